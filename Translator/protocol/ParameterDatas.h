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
    ParameterDatas(ParameterDatas &&other) noexcept;
    ParameterDatas &operator=(ParameterDatas &&other) noexcept;
    ParameterDatas(const ParameterDatas &) = delete;
    ParameterDatas &operator=(const ParameterDatas &) = delete;

    void append(std::unique_ptr<ParameterData> parameter);
    // Room for count elements in all, so that appending them allocates no list.
    void reserve(int count) { m_items.reserve(size_t(qMax(count, 0))); }
    // Room for count elements made by appendNew, in one block the list owns:
    // a decoded reply then costs one allocation, not one per parameter. The
    // list keeps the block until it is cleared or destroyed.
    bool reserveNew(int count);
    // A new, empty element at the end, made in the reserved block while it
    // has room and on its own otherwise; null when memory runs out. Stays at
    // its address, like every element, until the list is cleared.
    ParameterData *appendNew()
    {
        // Inline while the block and the list have room, as for every
        // parameter of a decoded reply.
        if (m_blockUsed < m_blockCapacity && m_items.size() < m_items.capacity()) {
            ParameterData *made = new (m_block + m_blockUsed) ParameterData;
            ++m_blockUsed;
            m_items.push_back(made);
            return made;
        }
        return appendNewSlowly();
    }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    // Null when index is out of range: replies come from devices, so check
    // count() or the result before reading a parameter.
    [[nodiscard]] ParameterData *at(int index) const;

    // Deletes every element, the last first.
    void clear();
    // Empties output (keeping its memory) and writes the block: count (16-bit), each encoding, the
    // block checksum. False when the list is longer than the count field holds.
    bool serialize(ProByteArray &output) const;
    // Appends a deep copy of every element to target; on a memory failure the
    // target is emptied and the result is false.
    bool copyTo(ParameterDatas &target) const;
    [[nodiscard]] static quint8 checksum(const ProByteArray &buffer);

private:
    // Elements in order; those outside m_block are owned one by one.
    [[nodiscard]] bool inBlock(const ParameterData *item) const;
    ParameterData *appendNewSlowly();

    std::vector<ParameterData *, ProAllocator<ParameterData *>> m_items;
    // Raw room for m_blockCapacity elements, the first m_blockUsed of them made.
    ParameterData *m_block = nullptr;
    quint32 m_blockUsed = 0;
    quint32 m_blockCapacity = 0;
};
