/*
 * Makes the device sequences the manager tests run and keeps the journal they write to.
 * installTestSequences registers a maker per event number, and a DeviceManager that starts the
 * event gets a ScriptedSeq or a ParameterSeq. Their handle works out the new state, records it and
 * returns it; a state of 0 means that the sequence has ended or did not start. The makers and
 * sequences share one plain pointer to the journal, so it must outlive both, and
 * removeTestSequences has to run before the journal goes.
 */
#include "TestSequences.h"

#include "DevSeqFactory.h"
#include "DeviceManager.h"
#include "ManagerRequests.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <GuidPath.h>
#include <ParameterDatas.h>

namespace {

constexpr int kFirmwareReadReply = 10;
constexpr int kParameterReply = 24;

std::unique_ptr<ParameterData> param(const std::function<bool(ParameterData&)>& set)
{
    // The setter's result is not looked at: a parameter comes back either way, so the positions of
    // those after it in a list stay fixed.
    auto p = std::make_unique<ParameterData>();
    set(*p);
    return p;
}

class ScriptedSeq : public DevSeq {
public:
    ScriptedSeq(DeviceManager* owner, const GUID& guid, int event, SeqScript script, SeqJournal* journal)
        : DevSeq(owner, guid), m_event(event), m_script(script), m_journal(journal)
    {
    }

    int handle(int kind, int code, DevSeqData* data) override
    {
        // The step comes first, so that the entry shows the state after it: a start that waits is
        // recorded as 1, an end as 0.
        m_state = step(kind, code);
        int second = -1;
        const auto* message = dynamic_cast<const DSDReceiveMsg*>(data);
        // With fewer than two parameters second stays -1, which no 8-bit value can equal.
        if (message && message->parameters.count() > 1)
            second = message->parameters.at(1)->toUInt8();
        QString meter;
        if (const auto* request = dynamic_cast<const DSDMeter*>(data))
            meter = QStringLiteral("%1/%2/%3").arg(request->duration).arg(request->interval).arg(request->key);
        m_journal->add({m_event, requestGuidString(), kind, code, m_state, second, meter});
        return m_state;
    }

private:
    int step(int kind, int code)
    {
        const bool abort = kind == 0 && code == 0;
        // An abort that arrives before the start must not start the script; without this test Hang
        // would answer 1 and wait.
        if (m_state == 0 && abort)
            return 0;
        if (m_state == 0) {
            if (m_script == SeqScript::EndAtOnce)
                return 0;
            if (m_script == SeqScript::Command) {
                DeviceInterface* device = owner()->deviceInterface();
                // It waits for a reply only when the read went out; with no device or a failed
                // send it ends in the start step.
                return device && device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1) ? 1 : 0;
            }
            return 1;
        }
        if (abort)
            return m_script == SeqScript::RefuseAbort ? m_state : 0;
        if (m_script == SeqScript::Command && kind == 1 && code == kFirmwareReadReply)
            return 0;
        return m_state;
    }

    int m_event;
    SeqScript m_script;
    SeqJournal* m_journal;
};

// A parameter change as the device expects it: unit address, the six
// identifiers, the value type and a 16-bit value.
class ParameterSeq : public DevSeq {
public:
    ParameterSeq(DeviceManager* owner, const GUID& guid, int event, SeqJournal* journal)
        : DevSeq(owner, guid), m_event(event), m_journal(journal)
    {
    }

    int handle(int kind, int code, DevSeqData* data) override
    {
        // An abort in state 0 comes here too: its data is no DSDPrm, the cast gives null and start
        // answers 0.
        if (m_state == 0 && kind == 0)
            m_state = start(dynamic_cast<const DSDPrm*>(data));
        else if (kind == 1 && code == kParameterReply)
            m_state = 0;
        else if (kind == 0 && code == 0)
            m_state = 0;
        m_journal->add({m_event, requestGuidString(), kind, code, m_state, -1, {}});
        return m_state;
    }

private:
    int start(const DSDPrm* request)
    {
        DeviceInterface* device = owner()->deviceInterface();
        if (!request || !request->record || !device)
            return 0;
        const tagKXPRM& r = *request->record->record();
        const quint16 unit = owner()->unitAddress(pathPart(request->path, 1), pathPart(request->path, 2));
        const quint16 value = r.vals[4].value.u16;
        // High byte first: 40 becomes 0x00, 0x28.
        const quint8 bytes[2] = {quint8(value >> 8), quint8(value)};
        ParameterDatas list;
        list.append(param([&](ParameterData& p) { return p.setUInt16(unit); }));
        list.append(param([&](ParameterData& p) { return p.setUInt32(r.id.cpt); }));
        list.append(param([&](ParameterData& p) { return p.setUInt16(r.id.elm); }));
        list.append(param([&](ParameterData& p) { return p.setUInt16(r.id.x); }));
        list.append(param([&](ParameterData& p) { return p.setUInt16(r.id.y); }));
        list.append(param([&](ParameterData& p) { return p.setUInt16(r.id.prm); }));
        list.append(param([&](ParameterData& p) { return p.setUInt32(r.id.index); }));
        list.append(param([](ParameterData& p) { return p.setUInt16(0x0102); }));
        list.append(param([&](ParameterData& p) { return p.setBlob(bytes, 2); }));
        const bool answer = request->isImmediate();
        // The send stands before answer in the condition, so the change goes out in both cases. A
        // change that wants no answer then ends at once with 0, as a failed send does.
        return device->send(DeviceCommand::Cmd0100, answer ? 2 : 3, list, 1) && answer ? 1 : 0;
    }

    int m_event;
    SeqJournal* m_journal;
};

} // namespace

void SeqJournal::add(const Entry& entry)
{
    // The entry is in the list before onEntry runs, so the callback can already count it.
    entries.append(entry);
    if (onEntry)
        onEntry(entry);
}

int SeqJournal::count(int event, int kind) const
{
    // A negative kind, the default, counts entries of any kind.
    int n = 0;
    for (const Entry& e : entries)
        n += e.event == event && (kind < 0 || e.kind == kind) ? 1 : 0;
    return n;
}

void installTestSequences(SeqJournal* journal, const QMap<int, SeqScript>& scripts)
{
    // Event 0 stands for no sequence, so the makers begin at 1.
    for (int event = 1; event < DevSeqFactory::kEventCount; ++event) {
        if (event == 13 || event == 53) {
            DevSeqFactory::setMaker(event, [event, journal](DeviceManager* owner, const GUID& guid) {
                return std::make_unique<ParameterSeq>(owner, guid, event, journal);
            });
            continue;
        }
        const SeqScript script = scripts.value(event, SeqScript::Command);
        DevSeqFactory::setMaker(event, [event, script, journal](DeviceManager* owner, const GUID& guid) {
            return std::make_unique<ScriptedSeq>(owner, guid, event, script, journal);
        });
    }
}

void removeTestSequences()
{
    for (int event = 1; event < DevSeqFactory::kEventCount; ++event)
        DevSeqFactory::setMaker(event, nullptr);
}
