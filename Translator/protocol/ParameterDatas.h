#pragma once
#include "ParameterData.h"
#include "ProByteArray.h"

#include <memory>
#include <vector>

// An ordered list of parameters that owns its elements: the contents of one
// parameter block.
//
// A list filled from received bytes (setEncoded) keeps those bytes and makes
// its elements only when one is first asked for, or the list is changed: a
// reply is mostly copied on or read in part, and making an object per
// parameter took a third of decoding a small frame. Reading a list is
// therefore not safe from two threads at once; like every codec object, a
// list is used by one thread at a time.
class ParameterDatas {
public:
    // Provided, so that an empty const list can be declared without an
    // initialiser that would clear the received-bytes buffer.
    ParameterDatas() {}
    virtual ~ParameterDatas();
    ParameterDatas(ParameterDatas&& other) noexcept;
    ParameterDatas& operator=(ParameterDatas&& other) noexcept;
    ParameterDatas(const ParameterDatas&) = delete;
    ParameterDatas& operator=(const ParameterDatas&) = delete;

    void append(std::unique_ptr<ParameterData> parameter);
    // Room for count elements in all, so that appending them allocates no list.
    void reserve(int count)
    {
        materialize();
        m_items.reserve(size_t(qMax(count, 0)));
    }
    // Room for count elements made by appendNew, in one block the list owns:
    // a decoded reply then costs one allocation, not one per parameter. The
    // list keeps the block until it is cleared or destroyed.
    bool reserveNew(int count);
    // A new, empty element at the end, made in the reserved block while it
    // has room and on its own otherwise; null when memory runs out. Stays at
    // its address, like every element, until the list is cleared.
    ParameterData* appendNew()
    {
        // Inline while the block and the list have room, as for every
        // parameter of a decoded reply.
        if (m_blockUsed < m_blockCapacity && m_items.size() < m_items.capacity()) {
            ParameterData* made = new (m_block + m_blockUsed) ParameterData;
            ++m_blockUsed;
            m_items.push_back(made);
            return made;
        }
        return appendNewSlowly();
    }
    [[nodiscard]] int count() const { return m_pending ? int(m_pending) : int(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return count() == 0; }
    // Null when index is out of range: replies come from devices, so check
    // count() or the result before reading a parameter.
    [[nodiscard]] ParameterData* at(int index) const;

    // Deletes every element, the last first.
    void clear()
    {
        if (m_pending || !m_items.empty() || m_block)
            clearSlowly();
    }
    // The same, but the memory that held received bytes is kept for the
    // next setEncoded when it is no more than bytes: a list that takes
    // reply after reply then costs no allocation, and one large reply does
    // not stay held.
    void clearKeeping(quint32 bytes)
    {
        // Inline for a list that holds only received bytes, as a reply's does.
        if (m_items.empty() && !m_block && m_encoded.capacity() <= bytes) {
            m_pending = 0;
            m_encoded.reset();
            return;
        }
        clearKeepingSlowly(bytes);
    }
    // Bytes of memory held for received bytes (setEncoded).
    [[nodiscard]] quint32 encodedCapacity() const { return m_encoded.capacity(); }
    // Empties output (keeping its memory) and writes the block: count (16-bit), each encoding, the
    // block checksum. False when the list is longer than the count field holds.
    bool serialize(ProByteArray& output) const;
    // The same block appended to what output holds, with its checksum byte
    // given in checksum: a record is written in one buffer, and its own sum
    // needs no second read of the block (the block's bytes add up to twice
    // that byte). False, output unchanged, when the list is too long or
    // memory runs out.
    bool appendSerialized(ProByteArray& output, quint8& checksum) const;
    // Appends a deep copy of every element to target; on a memory failure the
    // target is emptied and the result is false.
    bool copyTo(ParameterDatas& target) const;
    [[nodiscard]] static quint8 checksum(const ProByteArray& buffer);

    // Replaces the contents with count parameters encoded back to back in
    // length bytes, as a block carries them; each must lie wholly inside
    // (see encodedLength). The bytes are copied, into the memory that held
    // the last received bytes when it is large enough and no more than
    // kKeptBytes or twice length. False when memory runs out, the list then being empty.
    bool setEncoded(const quint8* encoded, quint32 length, quint16 count);
    // What a list taking replies keeps: room for two frames' payloads.
    static constexpr quint32 kKeptBytes = 8192;
    // Bytes the parameter encoded at data takes, type byte included; 0 when
    // it does not lie wholly inside the available bytes.
    [[nodiscard]] static quint32 encodedLength(const quint8* data, quint32 available)
    {
        if (available == 0)
            return 0;
        const quint8 type = data[0];
        if (type == quint8(ParameterType::Bytes)) {
            if (available < 5)
                return 0;
            const quint32 length =
                (quint32(data[1]) << 24) | (quint32(data[2]) << 16) | (quint32(data[3]) << 8) | data[4];
            return length <= available - 5 ? 5 + length : 0;
        }
        // A block is walked parameter by parameter, each type byte saying
        // where the next begins: the width is taken from the type's low
        // bits, and whether the type has one is a branch beside it, so that
        // the next step waits for neither a table read nor the check.
        quint32 width = type & 0x0Fu;
        if (Q_UNLIKELY(!isFixedWidthType(type)))
            width = 0;
        return width < available ? 1 + width : 0;
    }

private:
    // Bytes the block takes: count, encodings, checksum.
    [[nodiscard]] quint64 serializedLength() const;
    // Elements in order; those outside m_block are owned one by one.
    [[nodiscard]] bool inBlock(const ParameterData* item) const;
    ParameterData* appendNewSlowly();
    void clearSlowly();
    void clearKeepingSlowly(quint32 bytes);
    // Makes the elements of received bytes still held encoded.
    void materialize() const
    {
        if (m_pending)
            materializeSlowly();
    }
    void materializeSlowly() const;

    // Mutable, since a list holding received bytes makes its elements when
    // they are first read.
    mutable std::vector<ParameterData*, ProAllocator<ParameterData*>> m_items;
    // Raw room for m_blockCapacity elements, the first m_blockUsed of them made.
    mutable ParameterData* m_block = nullptr;
    mutable quint32 m_blockUsed = 0;
    mutable quint32 m_blockCapacity = 0;
    // Received parameters not yet made, and their bytes; while there are
    // any, m_items is empty.
    mutable quint32 m_pending = 0;
    mutable ProByteArray m_encoded;
};
