#include "ParameterDatas.h"

ParameterDatas::~ParameterDatas()
{
    clear();
}

void ParameterDatas::append(std::unique_ptr<ParameterData> parameter)
{
    m_items.push_back(std::move(parameter));
}

ParameterData *ParameterDatas::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[size_t(index)].get();
}

void ParameterDatas::clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

quint8 ParameterDatas::checksum(const ProByteArray &buffer)
{
    return byteSum(buffer.data(), buffer.length());
}

bool ParameterDatas::serialize(ProByteArray &output) const
{
    output.clear();
    if (m_items.size() > 0xFFFF)
        return false;
    quint64 size = 2 + 1;
    for (const auto &item : m_items)
        size += item->size();
    if (!output.reserve(size) || !output.appendUInt16(quint16(m_items.size())))
        return false;
    for (const auto &item : m_items) {
        if (!output.append(item->data(), item->size()))
            return false;
    }
    return output.appendUInt8(checksum(output));
}

bool ParameterDatas::copyTo(ParameterDatas &target) const
{
    for (const auto &item : m_items) {
        auto copy = std::make_unique<ParameterData>();
        if (!item->copyTo(*copy)) {
            target.clear();
            return false;
        }
        target.append(std::move(copy));
    }
    return true;
}
