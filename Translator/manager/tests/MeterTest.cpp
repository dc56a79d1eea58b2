// Meters: registering blocks, the meter switch, daily renewal, meter bytes
// to notifications, and the request interval that follows the load.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "TranslatorGuids.h"

#include <DeviceInterface.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TransportTestSupport.h>

#include <QFile>

namespace {

constexpr int kMeterControl = 3;

// A load that gives the percentages it is handed, one per sample.
class ScriptedLoad : public ProcessorLoad {
public:
    // The list stays the test's own and has to outlive this object; a test can refill it while an
    // adjuster samples from it.
    ScriptedLoad(bool measurable, QList<quint32>* loads) : m_measurable(measurable), m_loads(loads) {}
    bool start() override { return m_measurable; }
    bool next(quint32& percent) override
    {
        if (m_loads->isEmpty())
            return false;
        percent = m_loads->takeFirst();
        return true;
    }

private:
    bool m_measurable;
    QList<quint32>* m_loads;
};

tagKXPREFERENCE meterSwitch(quint32 on)
{
    tagKXPREFERENCE preference{};
    preference.kind = TransGuid::MeterSwitch;
    preference.value.value.u32 = on;
    return preference;
}

} // namespace

class MeterTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // Set before startWithOneDevice, whose start() moves the load into the manager. The list
        // is still empty, so samples fail until a test fills it.
        load = std::make_unique<ScriptedLoad>(true, &loads);
        device = startWithOneDevice();
        ASSERT_NE(device, nullptr);
        // Drops what was journalled during discovery, so that sent() sees the test's own requests
        // only.
        journal.entries.clear();
        unitPath = device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    }

    bool startMeters(int elementSize, QList<DWORD> blocks, bool stop = false)
    {
        QList<tagKXCPT> records(blocks.size(), tagKXCPT{});
        for (qsizetype i = 0; i < blocks.size(); ++i)
            records[i].number = blocks.at(i);
        tagKXCPTS list{ULONG(records.size()), records.data()};
        // Registering is given a lower-cased path with a last part that names no block, while
        // key() uses unitPath as it stands, so the tests also check that keys come from the unit
        // and the block numbers whatever that last part says.
        KXStrInfo path(unitPath.toLower() + QStringLiteral("/0/ignored"));
        MeterManager& meters = manager->meterManager();
        return stop ? meters.stop(GUID{}, path.record(), elementSize, &list)
                    : meters.start(GUID{}, path.record(), elementSize, &list);
    }

    void setSwitch(quint32 on)
    {
        tagKXPREFERENCE preference = meterSwitch(on);
        ASSERT_TRUE(manager->meterManager().setPreference(TransGuid::MeterPreference, nullptr, int(kxPrefRecordSize),
                                                          &preference));
    }

    // The meter requests dispatched so far, as "duration/interval/key".
    QStringList sent()
    {
        // Waits until the sequence has nothing left to do, since requests are journalled as it
        // works. The journal is not cleared here: a second call returns the earlier requests again
        // unless the test clears the entries between. A time-out is not reported and gives what
        // was journalled so far.
        DeviceManagerSequence* seq = device->sequencer();
        pumpUntil([&] {
            return seq->eventCount() == 0 && seq->requestCount() == 0 && !seq->isRunning()
                   && (seq->state() == DeviceManagerSequence::State::Idle
                       || seq->state() == DeviceManagerSequence::State::Online);
        });
        QStringList requests;
        for (const SeqJournal::Entry& e : journal.entries) {
            if (e.event == kMeterControl && !e.meter.isEmpty())
                requests.append(e.meter);
        }
        return requests;
    }

    QString key(int block) const { return unitPath + QStringLiteral("/0/") + QString::number(block); }

    DeviceManager* device = nullptr;
    QString unitPath;
    QList<quint32> loads;
};

TEST_F(MeterTest, BlocksAreRequestedWhenMetersAreOnAndTheUnitOnline)
{
    // A record size other than kxCptRecordSize is refused and registers nothing. countdown() tells
    // the cases apart: -2 is an unregistered key, -1 one registered but not yet requested, and a
    // positive value the seconds left until renewal.
    EXPECT_FALSE(startMeters(44, {3}));
    EXPECT_EQ(manager->meterManager().countdown(key(3)), -2);

    // Registered while the switch is off: nothing goes out.
    ASSERT_TRUE(startMeters(int(kxCptRecordSize), {3, 4}));
    EXPECT_EQ(manager->meterManager().countdown(key(3)), -1);
    EXPECT_EQ(manager->meterManager().countdown(key(4)), -1);
    setSwitch(1);
    EXPECT_TRUE(sent().isEmpty()); // the unit is not online

    doc.statuses.insert(unitPath, 3);
    manager->meterDeviceState(unitPath, true);
    const QString interval = QString::number(ReqtimeAdjuster::kStartMs);
    EXPECT_EQ(sent(), (QStringList{"259200000/" + interval + "/" + key(3), "259200000/" + interval + "/" + key(4)}));
    EXPECT_EQ(manager->meterManager().countdown(key(3)), MeterManager::kRenewSeconds);

    // A day later each is renewed once.
    journal.entries.clear();
    // These ticks bring the countdown from kRenewSeconds down to 1 without a request; the next one
    // renews both blocks and sets it back to the full value.
    for (int s = 0; s < MeterManager::kRenewSeconds - 1; ++s)
        manager->meterManager().tick();
    EXPECT_TRUE(sent().isEmpty());
    manager->meterManager().tick();
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(manager->meterManager().countdown(key(4)), MeterManager::kRenewSeconds);

    // Off: stop requests for every key, which stays registered.
    journal.entries.clear();
    setSwitch(0);
    // A duration of 0 makes the request a stop; the interval is still sent along.
    EXPECT_EQ(sent(), (QStringList{"0/" + interval + "/" + key(3), "0/" + interval + "/" + key(4)}));
    EXPECT_EQ(manager->meterManager().countdown(key(3)), MeterManager::kRenewSeconds);

    // Stopping a block unregisters it.
    journal.entries.clear();
    setSwitch(1);
    ASSERT_TRUE(startMeters(int(kxCptRecordSize), {3}, true));
    EXPECT_EQ(manager->meterManager().countdown(key(3)), -2);
    // Switching on may have journalled requests since the clear, so only the last entry is
    // compared.
    EXPECT_EQ(sent().last(), "0/" + interval + "/" + key(3));
}

// A unit that goes online for monitoring is metered as an online one.
TEST_F(MeterTest, AMonitoredUnitIsMetered)
{
    ASSERT_TRUE(startMeters(int(kxCptRecordSize), {3}));
    setSwitch(1);
    // The state comes in through the device manager here, not by a direct meterDeviceState call,
    // and has to lead to the same request.
    device->notifyDevStatus(DeviceManager::kMainUnitKey, DeviceManager::kStatusMonitor);
    EXPECT_EQ(sent(), (QStringList{"259200000/" + QString::number(ReqtimeAdjuster::kStartMs) + "/" + key(3)}));
}

TEST_F(MeterTest, MeterBytesBecomeOneNotificationPerBlock)
{
    // Refused and empty are different outcomes: -1 expects no notification at all, 0 expects one
    // that holds no meters.
    const struct {
        const char* name;
        const char* bytes;
        int records; // -1: refused
    } cases[] = {
        {"two meters", "00 02 00 0A 00 0B 00 14 00 15", 2},
        {"count beyond the bytes", "00 05 00 0A 00 0B 00 14 00 15", -1},
        {"second value of the first meter only", "00 02 00 0A 00 0B", -1},
        {"shorter than one meter", "00 01 00 0A", -1},
        {"no meters", "00 00 00 00 00 00", 0},
    };
    const QString mac = frameKey(sim.profile(0).mac);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        manager->meterReplyReceived(mac, parameters({u16(0x0000), u32(3), blob(hexBytes(c.bytes))}));
        const QList<FakeDocument::Note> notes = doc.notesOf(TransGuid::Meters);
        // A count larger than the bytes can hold refuses the whole reply; meters that did arrive
        // complete are not passed on.
        if (c.records < 0) {
            EXPECT_TRUE(notes.isEmpty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes.at(0).path, key(3));
        // The same 6 is expected for two meters and for none, so it is the size of one record, not
        // of the list.
        EXPECT_EQ(notes.at(0).size, 6);
        ASSERT_EQ(notes.at(0).meters.size(), c.records);
        if (c.records == 2) {
            EXPECT_EQ(notes.at(0).meters.at(0).index, 0);
            EXPECT_EQ(notes.at(0).meters.at(0).first, 10);
            EXPECT_EQ(notes.at(0).meters.at(0).second, 11);
            EXPECT_EQ(notes.at(0).meters.at(1).index, 1);
            EXPECT_EQ(notes.at(0).meters.at(1).first, 20);
            EXPECT_EQ(notes.at(0).meters.at(1).second, 21);
        }
    }
    doc.notes.clear();
    // Two more replies that must notify nothing: one without its meter bytes, and a well-formed
    // one from a hardware address no device manager has.
    manager->meterReplyReceived(mac, parameters({u16(0), u32(3)}));
    manager->meterReplyReceived(QStringLiteral("0000000000AA"),
                                parameters({u16(0), u32(3), blob(hexBytes("00 00 00 00 00 00"))}));
    EXPECT_TRUE(doc.notesOf(TransGuid::Meters).isEmpty());
}

// A device streaming meter values by UDP: they arrive through the receive
// queue as notifications of the block.
TEST_F(MeterTest, StreamedValuesReachTheDocument)
{
    sim.setMeterValues(0, {{10, 11}, {20, 21}});
    // The request goes straight to the device interface, so neither a registered block nor the
    // meter switch is needed; the last parameter, 7, is the block that key(7) expects.
    ASSERT_TRUE(device->deviceInterface()->send(DeviceCommand::Cmd0300, 0,
                                                parameters({u32(1000), u32(50), u16(0x0000), u32(7)}), 1));
    ASSERT_TRUE(pumpUntil([&] { return !doc.notesOf(TransGuid::Meters).isEmpty(); }));
    const FakeDocument::Note note = doc.notesOf(TransGuid::Meters).first();
    EXPECT_EQ(note.path, key(7));
    ASSERT_EQ(note.meters.size(), 2);
    EXPECT_EQ(note.meters.at(1).second, 21);
    ASSERT_TRUE(pumpUntil([&] {
        return device->sequencer()->state() == DeviceManagerSequence::State::Idle && !device->sequencer()->isRunning();
    }));
}

TEST(ReqtimeAdjuster, IntervalFollowsTheLoadWithinItsBounds)
{
    // The rows bear out steps of +20 from 80% load, +10 from 60% and -10 below, held within 50 and
    // 1000: at 60% 200 becomes 210, at 59% it becomes 190, and at 30% 55 stops at 50 instead of
    // 45.
    const struct {
        quint32 load, from, to;
    } steps[] = {
        {85, 990, 1000}, {80, 200, 220}, {100, 981, 1000}, {70, 1000, 1000}, {60, 200, 210},
        {79, 991, 1000}, {30, 55, 50},   {59, 200, 190},   {0, 60, 50},      {0, 50, 50},
    };
    for (const auto& s : steps)
        EXPECT_EQ(ReqtimeAdjuster::nextInterval(s.load, s.from), s.to) << s.load << "% at " << s.from;

    // From the start, heavy load climbs in steps of 20 and never passes 1000.
    QList<quint32> loads(60, 95);
    loads += QList<quint32>(120, 10);
    ReqtimeAdjuster adjuster(std::make_unique<ScriptedLoad>(true, &loads));
    EXPECT_TRUE(adjuster.isMeasuring());
    int changes = 0;
    adjuster.setUpdateReqtime([&] { ++changes; });
    adjuster.adjust();
    EXPECT_EQ(adjuster.interval(), 220u);
    EXPECT_EQ(adjuster.lastLoad(), 95u);
    for (int i = 1; i < 60; ++i)
        adjuster.adjust();
    EXPECT_EQ(adjuster.interval(), 1000u);
    // From 200 to 1000 takes 40 steps of 20; the other 20 samples leave the interval at its limit
    // and must not run the callback.
    EXPECT_EQ(changes, 40);
    // Going down by 10, the way from 1000 to 50 takes 95 samples and the remaining 25 stay at 50.
    // This also uses up the list, so the adjust() after it finds no sample.
    for (int i = 0; i < 120; ++i)
        adjuster.adjust();
    EXPECT_EQ(adjuster.interval(), 50u);
    // A sample that cannot be read changes nothing.
    adjuster.adjust();
    EXPECT_EQ(adjuster.interval(), 50u);
}

TEST(ReqtimeAdjuster, WithoutALoadTheIntervalStaysAtItsStart)
{
    QList<quint32> loads{95, 95};
    ReqtimeAdjuster adjuster(std::make_unique<ScriptedLoad>(false, &loads));
    EXPECT_FALSE(adjuster.isMeasuring());
    EXPECT_EQ(adjuster.interval(), 200u);
}

TEST(ProcStatLoad, LoadIsTheBusyShareSinceThePreviousSample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stat"));
    const auto write = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 1 1 1\n");
    ProcStatLoad load(path);
    ASSERT_TRUE(load.start());
    // 300 more jiffies, of which 150 idle or waiting.
    write("cpu  200 0 150 800 150 0 0 0 0 0\n");
    // The total went from 1000 to 1300 and idle plus waiting from 800 to 950, so 150 of 300 were
    // busy: 50%.
    quint32 percent = 0;
    ASSERT_TRUE(load.next(percent));
    EXPECT_EQ(percent, 50u);
    write("intr 5\n");
    EXPECT_FALSE(load.next(percent));
    EXPECT_FALSE(ProcStatLoad(dir.filePath(QStringLiteral("missing"))).start());
    EXPECT_TRUE(ProcStatLoad().start());
}

// A changed interval sends every registered block again with it.
TEST_F(MeterTest, ChangedIntervalRepeatsTheRequests)
{
    // With the unit's status in the document and the switch on beforehand, registering is enough
    // to send the first request.
    doc.statuses.insert(unitPath, 3);
    setSwitch(1);
    ASSERT_TRUE(startMeters(int(kxCptRecordSize), {3}));
    EXPECT_EQ(sent().size(), 1);
    journal.entries.clear();
    // Refills the list the manager's load reads from: 70% takes 200 to 210, then 30% twice gives
    // 200 and 190. The journal is cleared only before the first, so three requests are counted at
    // the end.
    loads = {70, 30, 30};
    ReqtimeAdjuster& adjuster = manager->meterManager().adjuster();
    adjuster.adjust();
    EXPECT_EQ(sent(), QStringList{"259200000/210/" + key(3)});
    adjuster.adjust();
    adjuster.adjust();
    EXPECT_EQ(sent().size(), 3);
    EXPECT_EQ(sent().last(), "259200000/190/" + key(3));
}
