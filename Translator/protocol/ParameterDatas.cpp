#include "ParameterDatas.h"

#include "ProVector.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

ParameterDatas::~ParameterDatas()
{
    clear();
}

ParameterDatas::ParameterDatas(ParameterDatas&& other) noexcept
    : m_items(std::move(other.m_items)), m_block(std::exchange(other.m_block, nullptr)),
      m_blockUsed(std::exchange(other.m_blockUsed, 0)), m_blockCapacity(std::exchange(other.m_blockCapacity, 0)),
      m_pending(std::exchange(other.m_pending, 0)), m_encoded(std::move(other.m_encoded))
{
    other.m_items.clear();
}

ParameterDatas& ParameterDatas::operator=(ParameterDatas&& other) noexcept
{
    if (this != &other) {
        clear();
        m_items = std::move(other.m_items);
        other.m_items.clear();
        m_block = std::exchange(other.m_block, nullptr);
        m_blockUsed = std::exchange(other.m_blockUsed, 0);
        m_blockCapacity = std::exchange(other.m_blockCapacity, 0);
        m_pending = std::exchange(other.m_pending, 0);
        m_encoded = std::move(other.m_encoded);
    }
    return *this;
}

void ParameterDatas::append(std::unique_ptr<ParameterData> parameter)
{
    materialize();
    m_items.push_back(parameter.get());
    parameter.release();
}

bool ParameterDatas::inBlock(const ParameterData* item) const
{
    const std::less<const ParameterData*> before;
    return m_block && !before(item, m_block) && before(item, m_block + m_blockCapacity);
}

bool ParameterDatas::reserveNew(int count)
{
    materialize();
    if (count <= 0 || m_blockUsed < m_blockCapacity)
        return true;
    // One block per list: a list that already has one makes the rest alone.
    if (m_block)
        return true;
    m_items.reserve(m_items.size() + size_t(count));
    auto* block = static_cast<ParameterData*>(proMemory::allocate(size_t(count) * sizeof(ParameterData)));
    if (!block)
        return false;
    m_block = block;
    m_blockCapacity = quint32(count);
    return true;
}

ParameterData* ParameterDatas::appendNewSlowly()
{
    if (m_pending) {
        materializeSlowly();
        return appendNew();
    }
    if (m_blockUsed < m_blockCapacity) {
        // The list grows first, doubling as push_back would, so that a failed
        // growth leaves no element made in the block.
        m_items.reserve(m_items.size() + std::max<size_t>(m_items.size(), 1));
        return appendNew();
    }
    auto made = std::unique_ptr<ParameterData>(new (std::nothrow) ParameterData);
    if (!made)
        return nullptr;
    ParameterData* item = made.get();
    append(std::move(made));
    return item;
}

ParameterData* ParameterDatas::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    materialize();
    // Only when memory ran out while making them are there fewer.
    if (size_t(index) >= m_items.size())
        return nullptr;
    return m_items[size_t(index)];
}

void ParameterDatas::clearSlowly()
{
    m_pending = 0;
    m_encoded.clear();
    while (!m_items.empty()) {
        ParameterData* item = m_items.back();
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

constexpr quint32 kVector = 16;
constexpr quint32 kVectorSlack = kVector;

} // namespace

quint8 ParameterDatas::checksum(const ProByteArray& buffer)
{
    return byteSum(buffer.data(), buffer.length());
}

quint64 ParameterDatas::serializedLength() const
{
    quint64 size = 2 + 1;
    if (m_pending) {
        size += m_encoded.length();
    } else {
        for (const ParameterData* item : m_items)
            size += item->size();
    }
    return size;
}

bool ParameterDatas::serialize(ProByteArray& output) const
{
    output.reset();
    quint8 checksum = 0;
    return appendSerialized(output, checksum);
}

bool ParameterDatas::appendSerialized(ProByteArray& output, quint8& checksum) const
{
    const quint32 count = quint32(m_pending ? m_pending : m_items.size());
    if (count > 0xFFFF)
        return false;
    const quint64 size = serializedLength();
    // The whole block is claimed at once and written through a pointer, with
    // sixteen bytes of slack for the whole-vector copies below.
    if (!output.reserve(quint64(output.length()) + size + kVectorSlack))
        return false;
    quint8* const start = output.appendRoom(quint32(size));
    start[0] = quint8(count >> 8);
    start[1] = quint8(count);
    quint8* to = start + 2;
    // Every parameter is summed while it is copied, from its own bytes: a
    // pass over the block afterwards would read, sixteen at a time, bytes
    // just written a few at a time, and wait for those stores.
    quint32 sum = (count >> 8) + (count & 0xFF);
    if (m_pending) {
        // Received bytes are already the encodings the elements would have.
        sum += copyAndByteSum(to, m_encoded.data(), m_encoded.length());
        to += m_encoded.length();
    }
    for (const ParameterData* item : m_items) {
        const quint32 length = item->size();
#if defined(__SSE2__)
        // A fixed-width value lies in its parameter's own sixteen bytes: it
        // is copied as one vector, the bytes past it landing in the slack
        // and being overwritten by the next, and summed under a mask. The
        // sum goes straight into the scalar total: a vector total would be
        // kept on the stack across the calls below, and every parameter
        // would wait for its store.
        if (length <= kVector && item->byteArray().capacity() >= kVector) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(item->data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
            sum += proVector::laneTotal(
                _mm_sad_epu8(_mm_and_si128(v, proVector::leadingBytes(length)), _mm_setzero_si128()));
            to += length;
            continue;
        }
#endif
        sum += copyAndByteSum(to, item->data(), length);
        to += length;
    }
    checksum = quint8(sum);
    *to = checksum;
    return true;
}

bool ParameterDatas::copyTo(ParameterDatas& target) const
{
    if (m_pending && target.isEmpty()) {
        if (target.setEncoded(m_encoded.data(), m_encoded.length(), quint16(m_pending)))
            return true;
        target.clear();
        return false;
    }
    materialize();
    for (const ParameterData* item : m_items) {
        auto copy = std::make_unique<ParameterData>();
        if (!item->copyTo(*copy)) {
            target.clear();
            return false;
        }
        target.append(std::move(copy));
    }
    return true;
}

void ParameterDatas::clearKeepingSlowly(quint32 bytes)
{
    if (m_encoded.capacity() == 0 || m_encoded.capacity() > bytes) {
        clear();
        return;
    }
    ProByteArray kept = std::move(m_encoded);
    clear();
    kept.reset();
    m_encoded = std::move(kept);
}

bool ParameterDatas::setEncoded(const quint8* encoded, quint32 length, quint16 count)
{
    // A large reply's memory serves the next one of about its size (the
    // builder keeps one such record); it never holds much more than it must.
    clearKeeping(quint32(std::clamp<quint64>(2 * quint64(length), kKeptBytes, UINT32_MAX)));
    if (count == 0)
        return true;
    if (!m_encoded.assign(encoded, length))
        return false;
    m_pending = count;
    return true;
}

void ParameterDatas::materializeSlowly() const
{
    const quint32 count = std::exchange(m_pending, 0);
    const ProByteArray encoded = std::move(m_encoded);
    // Made in one block, as a reply's parameters always were. Should memory
    // run out, the parameters made so far are the list.
    auto* self = const_cast<ParameterDatas*>(this);
    if (!self->reserveNew(int(count)))
        return;
    const quint8* at = encoded.data();
    quint32 left = encoded.length();
    for (quint32 i = 0; i < count; ++i) {
        const quint32 length = encodedLength(at, left);
        ParameterData* made = length ? self->appendNew() : nullptr;
        if (!made || !made->setEncoding(at, length))
            return;
        at += length;
        left -= length;
    }
}
