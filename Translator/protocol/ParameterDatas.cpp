#include "ParameterDatas.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

ParameterDatas::~ParameterDatas()
{
    clear();
}

ParameterDatas::ParameterDatas(ParameterDatas &&other) noexcept
    : m_items(std::move(other.m_items)),
      m_block(std::exchange(other.m_block, nullptr)),
      m_blockUsed(std::exchange(other.m_blockUsed, 0)),
      m_blockCapacity(std::exchange(other.m_blockCapacity, 0))
{
    other.m_items.clear();
}

ParameterDatas &ParameterDatas::operator=(ParameterDatas &&other) noexcept
{
    if (this != &other) {
        clear();
        m_items = std::move(other.m_items);
        other.m_items.clear();
        m_block = std::exchange(other.m_block, nullptr);
        m_blockUsed = std::exchange(other.m_blockUsed, 0);
        m_blockCapacity = std::exchange(other.m_blockCapacity, 0);
    }
    return *this;
}

void ParameterDatas::append(std::unique_ptr<ParameterData> parameter)
{
    m_items.push_back(parameter.get());
    parameter.release();
}

bool ParameterDatas::inBlock(const ParameterData *item) const
{
    const std::less<const ParameterData *> before;
    return m_block && !before(item, m_block) && before(item, m_block + m_blockCapacity);
}

bool ParameterDatas::reserveNew(int count)
{
    if (count <= 0 || m_blockUsed < m_blockCapacity)
        return true;
    // One block per list: a list that already has one makes the rest alone.
    if (m_block)
        return true;
    m_items.reserve(m_items.size() + size_t(count));
    auto *block = static_cast<ParameterData *>(proMemory::allocate(size_t(count) * sizeof(ParameterData)));
    if (!block)
        return false;
    m_block = block;
    m_blockCapacity = quint32(count);
    return true;
}

ParameterData *ParameterDatas::appendNewSlowly()
{
    if (m_blockUsed < m_blockCapacity) {
        // The list grows first, doubling as push_back would, so that a failed
        // growth leaves no element made in the block.
        m_items.reserve(m_items.size() + std::max<size_t>(m_items.size(), 1));
        return appendNew();
    }
    auto made = std::unique_ptr<ParameterData>(new (std::nothrow) ParameterData);
    if (!made)
        return nullptr;
    ParameterData *item = made.get();
    append(std::move(made));
    return item;
}

ParameterData *ParameterDatas::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[size_t(index)];
}

void ParameterDatas::clear()
{
    while (!m_items.empty()) {
        ParameterData *item = m_items.back();
        m_items.pop_back();
        // Only appendNew makes elements in the block, each a plain ParameterData.
        if (inBlock(item))
            item->ParameterData::~ParameterData();
        else
            delete item;
    }
    proMemory::release(m_block, size_t(m_blockCapacity) * sizeof(ParameterData));
    m_block = nullptr;
    m_blockUsed = 0;
    m_blockCapacity = 0;
}

namespace {

constexpr quint32 kSummedWhileCopied = 256;

} // namespace

quint8 ParameterDatas::checksum(const ProByteArray &buffer)
{
    return byteSum(buffer.data(), buffer.length());
}

bool ParameterDatas::serialize(ProByteArray &output) const
{
    output.reset();
    if (m_items.size() > 0xFFFF)
        return false;
    quint64 size = 2 + 1;
    for (const ParameterData *item : m_items)
        size += item->size();
    if (!output.reserve(size) || !output.appendUInt16(quint16(m_items.size())))
        return false;
    // A long parameter is summed while it is copied, so that it is read once;
    // the runs of short ones between are summed afterwards in one pass,
    // which costs less than summing each on its own.
    quint8 sum = 0;
    quint32 unsummed = 0;
    for (const ParameterData *item : m_items) {
        if (item->size() < kSummedWhileCopied) {
            if (!output.append(item->data(), item->size()))
                return false;
            continue;
        }
        sum = quint8(sum + byteSum(output.data() + unsummed, output.length() - unsummed));
        if (!output.appendSummed(item->data(), item->size(), sum))
            return false;
        unsummed = output.length();
    }
    sum = quint8(sum + byteSum(output.data() + unsummed, output.length() - unsummed));
    return output.appendUInt8(sum);
}

bool ParameterDatas::copyTo(ParameterDatas &target) const
{
    for (const ParameterData *item : m_items) {
        auto copy = std::make_unique<ParameterData>();
        if (!item->copyTo(*copy)) {
            target.clear();
            return false;
        }
        target.append(std::move(copy));
    }
    return true;
}
