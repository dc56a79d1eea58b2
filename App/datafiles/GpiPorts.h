#pragma once
// The GPI assignments of one device as the GPI window edits them and the GPI
// files store them: one table for the inputs and one for the outputs, each
// port's assignment record by port number, with what the file needs beside
// the record (the number of the port's amplifier, the label of its parameter).
// A table owns its records and frees them when it dies. The setters change
// only a port that has a record and report false for one without; values are
// stored as deep copies. GUI thread.

#include <KXInfo.h>
#include <PrmValue.h>
#include <RecordRoutines.h>

#include <QMap>
#include <QString>

#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// Whether a record's holder frees its parameter (and an output's threshold):
// only the parameter functions own them.
inline bool gpiOwnsParameter(const tagKXGPI_IN& r)
{
    return r.function == 5 || r.function == 6;
}
inline bool gpiOwnsParameter(const tagKXGPI_OUT& r)
{
    return r.function == 4 || r.function == 5;
}
// A deep copy of value into target, freeing what target held when owned; a
// text goes only into an owned place, as no one else would free it.
bool storeGpiValue(KXPRM_VAL& target, const KXPRM_VAL& value, bool owned);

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
    [[nodiscard]] bool hasRecord(int port) const { return records.find(port) != records.end(); }

    // The port acts on one amplifier, whose number the file needs.
    bool setAmplifier(int port, const GUID& amp, WORD number)
    {
        Record* r = find(port);
        if (!r)
            return false;
        r->ampId = amp;
        r->allAmps = 0;
        ampNumbers.insert(port, number);
        return true;
    }
    bool setAllAmplifiers(int port, DWORD flag)
    {
        Record* r = find(port);
        if (!r)
            return false;
        r->allAmps = flag;
        r->ampId = GUID_NULL;
        return true;
    }
    bool setScene(int port, DWORD number)
    {
        Record* r = find(port);
        if (!r)
            return false;
        r->sceneNo = number;
        return true;
    }
    void removeAmpNumber(int port) { ampNumbers.remove(port); }
    void removePrmData(int port) { prmData.remove(port); }

    // A deep copy of the port's parameter; zeros without a record.
    [[nodiscard]] KXPrmInfo parameter(int port) const
    {
        const auto found = records.find(port);
        return found != records.end() ? KXPrmInfo(found->second->record()->prm) : KXPrmInfo();
    }
    // The port's parameter with scene number 1, replacing the one it had;
    // only a port whose function carries a parameter takes one.
    bool setParameter(int port, const tagKXPRM& prm)
    {
        Record* r = find(port);
        if (!r || !gpiOwnsParameter(*r))
            return false;
        r->sceneNo = 1;
        KXPrmInfo copy(prm);
        std::swap(r->prm, *copy.record());
        return true;
    }
    // The port keeps its function and amplifier but no parameter (nor an
    // output's threshold), as for an amplifier that offers none: nothing
    // of another amplifier's parameter may reach the file or the device.
    bool clearParameter(int port)
    {
        Record* r = find(port);
        if (!r)
            return false;
        if (gpiOwnsParameter(*r)) {
            freePrmRecord(&r->prm);
            if constexpr (std::is_same_v<Record, tagKXGPI_OUT>)
                freePrmVal(&r->threshold);
        }
        std::memset(static_cast<void*>(&r->prm), 0, sizeof r->prm);
        if constexpr (std::is_same_v<Record, tagKXGPI_OUT>)
            std::memset(static_cast<void*>(&r->threshold), 0, sizeof r->threshold);
        r->sceneNo = 0;
        removePrmData(port);
        return true;
    }
    // The minimum and maximum of the port's parameter: an input's range, an
    // output's lower and upper values.
    bool setMinimum(int port, const KXPRM_VAL& value) { return store(port, &Record::prm, kxPrmMinSlot, value); }
    bool setMaximum(int port, const KXPRM_VAL& value) { return store(port, &Record::prm, kxPrmMaxSlot, value); }

    // Port number to its assignment record.
    std::map<int, std::unique_ptr<Info>> records;
    // Port number to the 16-bit number of the amplifier the port acts on.
    QMap<int, WORD> ampNumbers;
    // Port number to the label of the port's parameter, as the file stores it.
    QMap<int, QString> prmData;
    // The device's number of ports of this kind.
    int count = 0;

protected:
    [[nodiscard]] Record* find(int port)
    {
        const auto found = records.find(port);
        return found != records.end() ? found->second->record() : nullptr;
    }
    bool store(int port, tagKXPRM Record::*prm, int slot, const KXPRM_VAL& value)
    {
        Record* r = find(port);
        return r && storeGpiValue((r->*prm).vals[slot], value, gpiOwnsParameter(*r));
    }
};

// Inputs: a port without a record is "No Assign".
class GpiInPorts : public GpiPortTable<KXGpiInInfo, tagKXGPI_IN> {
public:
    using GpiPortTable::GpiPortTable;

    // The port becomes No Assign.
    bool removeRecord(int port);
    // The function code with what the function does not use reset: the
    // scene number always, the trigger type for a direct value, the
    // parameter and its file label for the functions without one.
    bool setFunction(int port, DWORD code);
    [[nodiscard]] DWORD triggerTypeOf(int port) const;
    bool setTriggerType(int port, DWORD type);
    bool setDirectValue(int port, const KXPRM_VAL& value)
    {
        return store(port, &tagKXGPI_IN::prm, kxPrmValueSlot, value);
    }
};

// Outputs: every port starts as an "Alert" output with a 16-bit threshold 0.
class GpiOutPorts : public GpiPortTable<KXGpiOutInfo, tagKXGPI_OUT> {
public:
    explicit GpiOutPorts(int portCount = 0);

    // The function code with what it does not use reset: the scene number
    // always; the amplifier number and parameter label for any function but
    // No Assign; the output type for Alert; the parameter for the functions
    // without one.
    bool setFunction(int port, DWORD code);
    [[nodiscard]] LONG outputTypeOf(int port) const;
    // Output types 0 and 1 have no polarity: it returns to 0.
    bool setOutputType(int port, LONG type);
    bool setPolarity(int port, LONG polarity);
    bool setThreshold(int port, const KXPRM_VAL& value);
};
