#pragma once
#include "ParameterData.h"
#include "ProByteArray.h"

#include <memory>
#include <vector>

// An ordered list of parameters that owns its elements: the contents of one
// parameter block.
class ParameterDatas
{
public:
    ParameterDatas() = default;
    virtual ~ParameterDatas();
    ParameterDatas(ParameterDatas &&) noexcept = default;
    ParameterDatas &operator=(ParameterDatas &&) noexcept = default;
    ParameterDatas(const ParameterDatas &) = delete;
    ParameterDatas &operator=(const ParameterDatas &) = delete;

    void append(std::unique_ptr<ParameterData> parameter);
    // Room for count elements in all, so that appending them allocates no list.
    void reserve(int count) { m_items.reserve(size_t(qMax(count, 0))); }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    // Null when index is out of range: replies come from devices, so check
    // count() or the result before reading a parameter.
    [[nodiscard]] ParameterData *at(int index) const;

    // Deletes every element, the last first.
    void clear();
    // Empties output and writes the block: count (16-bit), each encoding, the
    // block checksum. False when the list is longer than the count field holds.
    bool serialize(ProByteArray &output) const;
    // Appends a deep copy of every element to target; on a memory failure the
    // target is emptied and the result is false.
    bool copyTo(ParameterDatas &target) const;
    [[nodiscard]] static quint8 checksum(const ProByteArray &buffer);

private:
    std::vector<std::unique_ptr<ParameterData>> m_items;
};
