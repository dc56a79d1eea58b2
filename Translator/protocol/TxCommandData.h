#pragma once
#include "CommandData.h"
#include "ParameterDatas.h"
#include "ProByteArray.h"

// A command record being written.
class TxCommandData {
public:
    TxCommandData() = default;
    virtual ~TxCommandData();
    TxCommandData(const TxCommandData&) = delete;
    TxCommandData& operator=(const TxCommandData&) = delete;

    // Writes the header, its checksum, the blocks (one or more serialized
    // parameter blocks back to back) and the record checksum. blockCount is
    // written as given. False when memory runs out.
    bool build(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
               quint16 blockCount, const ProByteArray& blocks);
    // The same record with the count lists serialized straight into it, one
    // block each, as a sender writes one: no block is built apart and copied.
    // False, the record empty, when a list is too long or memory runs out.
    bool build(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass, quint16 subClass,
               const ParameterDatas* lists, quint16 count);

    // Sum of bytes 0 to 10; 0 while the record holds fewer than 11 bytes.
    [[nodiscard]] quint8 headerChecksum() const;
    // Sum of every byte written so far.
    [[nodiscard]] quint8 checksum() const;
    [[nodiscard]] const ProByteArray& record() const { return m_record; }
    // Empties the record and frees its memory.
    void release() { m_record.clear(); }

private:
    // Empties the record and writes its header, with room for blocksLength
    // more bytes and the trailing checksum; sum is then the header's share
    // of the record's sum.
    bool writeHeader(quint64 blocksLength, quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass,
                     quint16 subClass, quint16 blockCount, quint8& sum);

    ProByteArray m_record;
};
