#pragma once
#include "ParameterDatas.h"
#include "ProByteArray.h"
#include "ProMemory.h"

#include <QString>
#include <memory>
#include <vector>

// Command record layout, big-endian:
//   0 sequence | 2 header byte | 3 command code | 5 class | 7 sub-class |
//   9 block count | 11 header checksum (sum of bytes 0..10) | 12 blocks |
//   last: checksum of every preceding byte.
// A block: 16-bit parameter count, the parameters, the block checksum.
constexpr quint32 kCommandHeaderLength = 12;

// The fields of a record's header and its trailing checksum, which every
// block split from the record carries.
struct CommandHeader {
    quint16 sequence = 0;
    quint8 headerByte = 0;
    quint16 command = 0; // odd: a reply
    quint16 commandClass = 0;
    quint16 subClass = 0;
    quint16 blockCount = 0;
    quint8 headerChecksum = 0;
    quint8 trailingChecksum = 0;
};

// One received command record, or one parameter block of it after splitting.
class CommandData : public ProPooled, public CommandHeader {
public:
    // Provided, not defaulted (see ProPooled).
    CommandData() {}
    virtual ~CommandData();
    CommandData(const CommandData&) = delete;
    CommandData& operator=(const CommandData&) = delete;

    QString key;         // hardware address text of the frame that carried it
    quint8 timedOut = 0; // 1 only in the reply made up for an unanswered request
    ParameterDatas parameters;
    ProByteArray body; // blocks not yet split
};

using CommandDatas = std::vector<std::unique_ptr<CommandData>, ProAllocator<std::unique_ptr<CommandData>>>;
