#pragma once
#include "CommandData.h"
#include "ProByteArray.h"

// A command record being written.
class TxCommandData
{
public:
    TxCommandData() = default;
    virtual ~TxCommandData();
    TxCommandData(const TxCommandData &) = delete;
    TxCommandData &operator=(const TxCommandData &) = delete;

    // Writes the header, its checksum, the blocks (one or more serialized
    // parameter blocks back to back) and the record checksum. blockCount is
    // written as given. False when memory runs out.
    bool build(quint16 sequence, quint8 headerByte, quint16 command, quint16 commandClass,
               quint16 subClass, quint16 blockCount, const ProByteArray &blocks);

    // Sum of bytes 0 to 10; 0 while the record holds fewer than 11 bytes.
    [[nodiscard]] quint8 headerChecksum() const;
    // Sum of every byte written so far.
    [[nodiscard]] quint8 checksum() const;
    [[nodiscard]] const ProByteArray &record() const { return m_record; }

private:
    ProByteArray m_record;
};
