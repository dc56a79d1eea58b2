#pragma once
// The GPI assignments of one device as the GPI window edits them and the GPI
// files store them: one table for the inputs and one for the outputs, each
// port's assignment record by port number, with what the file needs beside
// the record (the number of the port's amplifier, the label of its parameter).
// A table owns its records and frees them when it dies. GUI thread.

#include <KXInfo.h>

#include <QMap>
#include <QString>

#include <map>
#include <memory>

template <class Info, class Record>
class GpiPortTable {
public:
    explicit GpiPortTable(int portCount = 0) : count(portCount) {}
    GpiPortTable(const GpiPortTable&) = delete;
    GpiPortTable& operator=(const GpiPortTable&) = delete;

    // A deep copy of the port's record; all zeros when the port has none.
    [[nodiscard]] std::unique_ptr<Info> record(int port) const
    {
        const auto found = records.find(port);
        return found != records.end() ? std::make_unique<Info>(*found->second->record()) : std::make_unique<Info>();
    }
    // The port's scene number; 0 when the port has no record.
    [[nodiscard]] DWORD sceneNumber(int port) const
    {
        const auto found = records.find(port);
        return found != records.end() ? found->second->record()->sceneNo : 0;
    }
    // Stores a deep copy of record for the port, replacing an earlier one.
    void insertRecord(int port, const Record& record) { records[port] = std::make_unique<Info>(record); }

    // Port number to its assignment record.
    std::map<int, std::unique_ptr<Info>> records;
    // Port number to the 16-bit number of the amplifier the port acts on.
    QMap<int, WORD> ampNumbers;
    // Port number to the label of the port's parameter, as the file stores it.
    QMap<int, QString> prmData;
    // The device's number of ports of this kind.
    int count = 0;
};

// Inputs: a port without a record is "No Assign".
class GpiInPorts : public GpiPortTable<KXGpiInInfo, tagKXGPI_IN> {
public:
    using GpiPortTable::GpiPortTable;
};

// Outputs: every port starts as an "Alert" output with a 16-bit threshold 0.
class GpiOutPorts : public GpiPortTable<KXGpiOutInfo, tagKXGPI_OUT> {
public:
    explicit GpiOutPorts(int portCount = 0);
};
