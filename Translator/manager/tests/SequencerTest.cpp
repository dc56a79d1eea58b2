// A device's request sequencer against a simulated device: its event table,
// the control connection around queued work, held parameter changes, aborts,
// failed openings and the calibration latch.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "ManagerRequests.h"
#include "TranslatorGuids.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <GuidPath.h>
#include <TransportTestSupport.h>

namespace {

constexpr int kGetClock = 22;
constexpr int kGetBattery = 23;
constexpr int kAbsmem = 63;
constexpr int kCalibration = 60;

GUID newGuid()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return guid;
}

} // namespace

class SequencerTest : public ManagerFixture {
protected:
    void startDevice()
    {
        device = startWithOneDevice();
        ASSERT_NE(device, nullptr);
        seq = device->sequencer();
        logOns = requestsOf(0, 0x00, 0x01);
        journal.entries.clear();
    }

    // Replies of the class and sub-class wait until released, so that a
    // state between request and reply can be looked at.
    void hold(quint16 commandClass, quint16 subClass)
    {
        sim.setReplyMode(0, commandClass, subClass, SimReplyMode::Hold);
    }
    void release(quint16 commandClass, quint16 subClass)
    {
        sim.setReplyMode(0, commandClass, subClass, SimReplyMode::Normal);
        sim.releaseHeldReplies(0);
    }

    void setOnline(bool online)
    {
        doc.statuses.insert(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, online ? 3 : 1);
    }

    GUID request(int code, std::unique_ptr<DevSeqData> data = nullptr)
    {
        const GUID guid = newGuid();
        device->dispatch(0, code, std::move(data), guid);
        return guid;
    }

    void abort(const GUID& guid)
    {
        device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
        device->runSequencer();
    }

    bool settle(DeviceManagerSequence::State state)
    {
        return pumpUntil([&] { return seq->state() == state && !seq->isRunning() && seq->requestCount() == 0; });
    }

    [[nodiscard]] QStringList started() const
    {
        QStringList guids;
        for (const SeqJournal::Entry& e : journal.entries) {
            if (e.kind == 0 && e.code == e.event && !guids.contains(e.guid))
                guids.append(e.guid);
        }
        return guids;
    }

    DeviceManager* device = nullptr;
    DeviceManagerSequence* seq = nullptr;
    int logOns = 0;
};

TEST(SequencerEvents, RequestsRepliesAndNotificationsMapToTheirEventNumbers)
{
    const struct {
        int kind, code, event;
    } cases[] = {
        {0, 0, 56},  {0, 1, 1},   {0, 55, 55}, {0, 56, 57}, {0, 57, 0}, {0, -1, 0}, {1, 0, 58},
        {1, 25, 58}, {1, 26, 59}, {1, 33, 66}, {1, 34, 0},  {1, -1, 0}, {2, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceManagerSequence::eventNumber(c.kind, c.code), c.event) << c.kind << "/" << c.code;
}

// Two requests while idle: the first opens the control connection, the
// second waits. A device that is not online gets the connection closed and
// opened again between them; an online or monitored one keeps it open.
class SequencerConnectionTest : public SequencerTest, public ::testing::WithParamInterface<quint32> {};

TEST_P(SequencerConnectionTest, RequestsFromIdleWaitForTheConnectionInTurn)
{
    const bool online = GetParam() != DeviceManager::kStatusPresent;
    startDevice();
    doc.statuses.insert(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, GetParam());
    const int before = requestsOf(0, 0x00, 0x01);
    hold(0x00, 0x01);
    const GUID first = request(kGetClock);
    const GUID second = request(kGetBattery);
    device->runSequencer();
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Opening);
    EXPECT_EQ(seq->requestCount(), 2);
    release(0x00, 0x01);
    ASSERT_TRUE(settle(online ? DeviceManagerSequence::State::Online : DeviceManagerSequence::State::Idle));
    EXPECT_EQ(started(), (QStringList{guidToString(first), guidToString(second)}));
    // Log-on open and close around each request, or one open in all.
    EXPECT_EQ(requestsOf(0, 0x00, 0x01) - before, online ? 1 : 4);
    EXPECT_EQ(device->isConnected(), online);
}

INSTANTIATE_TEST_SUITE_P(Sequencer, SequencerConnectionTest,
                         ::testing::Values(DeviceManager::kStatusPresent, DeviceManager::kStatusMonitor,
                                           DeviceManager::kStatusOnline),
                         [](const ::testing::TestParamInfo<quint32>& info) {
                             return "Status" + std::to_string(info.param);
                         });

// Identify requests need no connection: from idle they run at once, while a
// sequence runs they wait behind it and then run without a connection.
TEST_F(SequencerTest, RequestsWithoutConnectionRunAtOnceOrAfterTheRunningOne)
{
    scripts.insert(kGetClock, SeqScript::Hang);
    startDevice();
    hold(0xF0, 0x04);
    request(16);
    device->runSequencer();
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Running);
    release(0xF0, 0x04);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(requestsOf(0, 0x00, 0x01), logOns);

    const GUID hanging = request(kGetClock);
    ASSERT_TRUE(pumpUntil([&] { return seq->state() == DeviceManagerSequence::State::Running; }));
    request(16);
    device->runSequencer();
    EXPECT_EQ(seq->requestCount(), 1);
    EXPECT_EQ(seq->firstRequestMode(), 4);
    abort(hanging);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(journal.count(16, 0), 2);
}

// A notification that needs no connection runs at once from idle; queued,
// it would wait for a device reply nothing has asked for.
TEST_F(SequencerTest, NotificationWithoutConnectionRunsAtOnceFromIdle)
{
    startDevice();
    hold(0xF0, 0x04);
    auto message = std::make_unique<DSDReceiveMsg>();
    device->dispatch(1, 30, std::move(message), GUID{});
    device->runSequencer();
    EXPECT_EQ(journal.count(kAbsmem, 1), 1);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Running);
    release(0xF0, 0x04);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(requestsOf(0, 0x00, 0x01), logOns);
}

// Changes of one parameter within a tick coalesce into one change with the
// last value; two parameters give two changes, in path order; a change that
// asks for an answer goes at once.
TEST_F(SequencerTest, HeldParameterChangesGoOutOncePerPathOnTheTick)
{
    startDevice();
    for (const quint16 value : {1, 2, 3})
        device->dispatch(0, kParameterRequest, parameterChange(device, value, false, 7), GUID{});
    device->dispatch(0, kParameterRequest, parameterChange(device, 40, false, 5), GUID{});
    device->dispatch(0, kParameterRequest, std::make_unique<DSDAbort>(QStringLiteral("{}")), GUID{});
    device->runSequencer();
    EXPECT_EQ(seq->heldCount(), 2);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Idle);
    EXPECT_EQ(journal.count(kParameterRequest), 0);

    manager->housekeepingTick();
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(journal.count(kParameterRequest, 0), 2);
    const QList<SimRequest> requests = sim.requests(0);
    QList<quint32> sent; // parameter number and value of each change
    for (const SimRequest& r : requests) {
        if (r.record.commandClass == 0x01 && r.record.subClass == 0x00) {
            EXPECT_EQ(r.record.command, 0x0000);
            const SimBlock& p = r.record.blocks.at(0);
            sent.append((p.at(5).toU32() << 16)
                        | quint32(quint8(p.at(8).value.at(0)) << 8 | quint8(p.at(8).value.at(1))));
        }
    }
    EXPECT_EQ(sent, (QList<quint32>{(5u << 16) | 40, (7u << 16) | 3}));

    device->dispatch(0, kParameterRequest, parameterChange(device, 9, true, 7), GUID{});
    device->runSequencer();
    EXPECT_EQ(seq->heldCount(), 0);
    // The simulator may answer while the pass still runs, which ends the
    // request within it: queued or done, never held for the tick.
    EXPECT_LE(seq->requestCount(), 1);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(journal.count(kParameterRequest, 1), 1);
}

// An abort while the connection opens takes the named request out and
// abandons the opening. Its test has a device of its own: the close ends on
// the answer to the log-on, so the answer to the log-off comes after it and
// would reach whatever opening came next, whenever it arrives.
TEST_F(SequencerTest, AbortWhileOpeningTakesOutTheRequestAndTheOpening)
{
    scripts.insert(kGetClock, SeqScript::Hang);
    startDevice();
    hold(0x00, 0x01);
    const GUID opening = request(kGetClock);
    device->runSequencer();
    ASSERT_EQ(seq->state(), DeviceManagerSequence::State::Opening);
    abort(opening);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Closing);
    EXPECT_EQ(seq->requestCount(), 0);
    EXPECT_EQ(journal.count(kGetClock, 0), 1);
    release(0x00, 0x01);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
}

// Each step starts when the one before has settled with nothing of it in
// flight: the answer to the log-off of the abandoned opening goes to the new
// opening, ahead of the answers that opening waits for.
TEST_F(SequencerTest, AbortReachesTheRequestItNamesInEachBusyState)
{
    scripts.insert(kGetClock, SeqScript::Hang);
    scripts.insert(kGetBattery, SeqScript::Hang);
    scripts.insert(24, SeqScript::RefuseAbort);
    startDevice();

    // An abort for nothing known still abandons an opening; the waiting
    // request then gets an opening of its own.
    hold(0x00, 0x01);
    request(kGetBattery);
    device->runSequencer();
    abort(newGuid());
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Closing);
    EXPECT_EQ(seq->requestCount(), 1);
    release(0x00, 0x01);
    ASSERT_TRUE(pumpUntil([&] { return seq->state() == DeviceManagerSequence::State::Running; }));

    // Running: a queued request is taken out, the running one left alone
    // until it is named, and one that refuses keeps running.
    const GUID queued = request(kGetClock);
    device->runSequencer();
    abort(queued);
    EXPECT_EQ(seq->requestCount(), 0);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Running);
    abort(newGuid());
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Running);
    const QString running = started().last();
    GUID runningGuid{};
    ASSERT_TRUE(stringToGuid(running, runningGuid));
    abort(runningGuid);
    EXPECT_NE(seq->state(), DeviceManagerSequence::State::Running);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));

    const GUID refusing = request(24);
    ASSERT_TRUE(pumpUntil([&] { return seq->state() == DeviceManagerSequence::State::Running; }));
    abort(refusing);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Running);
    EXPECT_TRUE(seq->isRunning());
}

TEST_F(SequencerTest, AbortWhileClosingTakesOutTheWaitingRequest)
{
    scripts.insert(kGetClock, SeqScript::Hang);
    startDevice();
    const GUID running = request(kGetClock);
    ASSERT_TRUE(pumpUntil([&] { return seq->state() == DeviceManagerSequence::State::Running; }));
    // The log-on close is answered only when released.
    sim.setReplyMode(0, 0x00, 0x01, SimReplyMode::Hold);
    abort(running);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x01) == logOns + 2; }));
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Closing);
    const GUID waiting = request(kGetBattery);
    device->runSequencer();
    EXPECT_EQ(seq->requestCount(), 1);
    abort(waiting);
    EXPECT_EQ(seq->requestCount(), 0);
    EXPECT_EQ(seq->state(), DeviceManagerSequence::State::Closing);
    sim.setReplyMode(0, 0x00, 0x01, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    EXPECT_EQ(journal.count(kGetBattery), 1); // the abort, never a start
}

// An opening the device never answers fails the first waiting request with
// "The device was not found."; the next one tries a new opening.
TEST_F(SequencerTest, FailedOpeningFailsOnlyTheFirstRequest)
{
    startDevice();
    sim.setReplyMode(0, 0x00, 0x01, SimReplyMode::Silent);
    const GUID first = request(kGetClock);
    request(kGetBattery);
    device->runSequencer();
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x01) == logOns + 1; }));
    sim.setReplyMode(0, 0x00, 0x01, SimReplyMode::Normal);
    for (int i = 0; i < DeviceInterface::kTimeoutTicks; ++i)
        manager->housekeepingTick();
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    const QList<FakeDocument::Note> results = doc.notesOf(TransGuid::Result);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).result, 0x80000000u);
    EXPECT_EQ(results.at(0).message, QStringLiteral("The device was not found."));
    EXPECT_EQ(results.at(0).guid, first);
    EXPECT_EQ(results.at(0).path, device->guidString());
    EXPECT_EQ(journal.count(kGetClock), 0);
    EXPECT_EQ(journal.count(kGetBattery, 0), 1);
}

// While idle and online, a calibration notification whose third parameter
// is 1 stores its second; one whose third is 0 gets the stored value.
TEST_F(SequencerTest, CalibrationNotificationsCarryTheLatchedValue)
{
    scripts.insert(kCalibration, SeqScript::EndAtOnce);
    startDevice();
    setOnline(true);
    request(kGetClock);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Online));
    const auto calibration = [&](quint8 value, quint32 flag) {
        auto message = std::make_unique<DSDReceiveMsg>();
        message->parameters = parameters({u8(0), u8(value), u32(flag)});
        device->dispatch(1, 27, std::move(message), GUID{});
        device->runSequencer();
        return journal.entries.last().second;
    };
    EXPECT_EQ(calibration(5, 1), 5);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Online));
    EXPECT_EQ(calibration(9, 0), 5);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Online));
    EXPECT_EQ(seq->calibrationLatch(), 5);
}

// The device manager goes (its device lost, or the whole manager ending)
// while a sequence runs, another is queued, a request still waits as an
// event and a change is held: the three requests each end with one failure
// under their request GUIDs, the held change and the Translator's own work
// (null GUID) with none.
class SequencerLossTest : public SequencerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SequencerLossTest, EndsEachRequestWithOneFailure)
{
    const bool whole = GetParam();
    scripts.insert(kGetClock, SeqScript::RefuseAbort);
    startDevice();
    const GUID running = request(kGetClock);
    device->runSequencer();
    ASSERT_TRUE(pumpUntil([&] { return seq->state() == DeviceManagerSequence::State::Running; }));
    const GUID queued = request(kGetBattery);
    device->dispatch(0, kGetBattery, nullptr, GUID{});
    device->dispatch(0, kParameterRequest, parameterChange(device, 1, false), newGuid());
    device->runSequencer();
    const GUID waiting = request(kGetClock);
    const QString path = device->guidString();
    doc.notes.clear();
    if (whole) {
        stopManager();
    } else {
        manager->queueRemoval(device->guidString());
        manager->housekeepingTick();
        EXPECT_EQ(manager->managerCount(), 0);
    }
    QList<QPair<QString, QString>> failures;
    for (const FakeDocument::Note& n : doc.notesOf(TransGuid::Result)) {
        EXPECT_EQ(n.result, 0x80000000u);
        EXPECT_EQ(n.path, path);
        failures.append({guidToString(n.guid), n.message});
    }
    const QString notFound = QStringLiteral("The device was not found.");
    EXPECT_EQ(failures, (QList<QPair<QString, QString>>{{guidToString(running), notFound},
                                                        {guidToString(queued), notFound},
                                                        {guidToString(waiting), notFound}}));
}

INSTANTIATE_TEST_SUITE_P(Sequencer, SequencerLossTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WholeManagerEnds" : "DeviceLost");
                         });

// A change that goes at once makes the one of the same parameter held for
// the tick stale (a fader dragged, then let go): the held one is dropped, so
// that it cannot put the parameter back after the newer value.
TEST_F(SequencerTest, AnImmediateChangeDropsTheOlderHeldChangeOfItsParameter)
{
    startDevice();
    device->dispatch(0, kParameterRequest, parameterChange(device, 1, false, 7), GUID{});
    device->dispatch(0, kParameterRequest, parameterChange(device, 40, false, 5), GUID{});
    device->dispatch(0, kParameterRequest, parameterChange(device, 2, true, 7), GUID{});
    device->runSequencer();
    EXPECT_EQ(seq->heldCount(), 1);
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    manager->housekeepingTick();
    ASSERT_TRUE(settle(DeviceManagerSequence::State::Idle));
    QList<quint32> sent; // parameter number and value of each change, in order
    for (const SimRequest& r : sim.requests(0)) {
        if (r.record.commandClass == 0x01 && r.record.subClass == 0x00) {
            const SimBlock& p = r.record.blocks.at(0);
            sent.append((p.at(5).toU32() << 16)
                        | quint32(quint8(p.at(8).value.at(0)) << 8 | quint8(p.at(8).value.at(1))));
        }
    }
    EXPECT_EQ(sent, (QList<quint32>{(7u << 16) | 2, (5u << 16) | 40}));
}
