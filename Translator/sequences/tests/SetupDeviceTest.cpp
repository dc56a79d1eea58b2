// The restart, the identify state read and the meter request against a
// simulated device: what each sends, what each posts and what ends it.

#include "SetupFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqSetupDevice.h>
#include <ManagerRequests.h>

#include <QCoreApplication>

namespace setupdevicetest {

using namespace setup;

class SetupDeviceTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        use<DevSeqReboot>(42);
        use<DevSeqGetIdentify>(18);
        use<DevSeqMeterCtrl>(3);
    }
};

// The restart goes out as "REBOOT" with the change code; the simulated
// device restarts and closes its connection.
TEST_F(SetupDeviceTest, RestartSendsTheRestartText)
{
    request(42, std::make_unique<DSDReboot>());
    ASSERT_TRUE(pumpUntil([&] { return sim.reboots(0) == 1; }));
    EXPECT_EQ(wireOf(blocksOf(0xF1, 0x00, 0x8000).value(0)), QStringList{"80:" + QByteArray("REBOOT").toHex()});
}

// The reply check of the restart, driven by hand: a refusing status fails
// and keeps the device, an abort posts the abort; the time-out of a device
// that restarts without answering is success, and its manager goes.
TEST_F(SetupDeviceTest, RestartResultsFromItsReply)
{
    const struct {
        const char* name;
        std::unique_ptr<DSDReceiveMsg> reply;
        quint32 result;
    } cases[] = {
        {"status -1", replyOf(false, {{0x04, 0xFFFFFFFF}, {0x80, 0}}), 0x80000000},
        {"one parameter", replyOf(false, {{0x04, 0}}), 0x80000000},
        {"abort", nullptr, 0x80000001},
        {"answered", replyOf(false, {{0x04, 0}, {0x80, 0}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        DevSeqReboot reboot(device, CommandGuid::Reboot);
        DSDReboot start;
        ASSERT_EQ(reboot.handle(0, 42, &start), 1);
        EXPECT_EQ(c.reply ? reboot.handle(1, 11, c.reply.get()) : reboot.handle(0, 0, nullptr), 0);
        EXPECT_EQ(resultCodes(), std::vector<quint32>{c.result});
        if (c.result != 0) {
            manager->housekeepingTick();
            EXPECT_EQ(manager->managerCount(), 1);
        }
        EXPECT_EQ(results().at(0).guid, CommandGuid::Reboot);
        EXPECT_EQ(results().at(0).path, device->guidString());
    }

    doc.notes.clear();
    DevSeqReboot reboot(device, CommandGuid::Reboot);
    DSDReboot start;
    ASSERT_EQ(reboot.handle(0, 42, &start), 1);
    const auto timedOut = replyOf(true, {{0x04, 0x80000000}});
    EXPECT_EQ(reboot.handle(1, 11, timedOut.get()), 0);
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);
    device = nullptr;
}

// A device restarts at once without answering, or answers and restarts a
// moment later (as the real ones do): either way it is searched for and
// found again once it is back, under its project identity.
TEST_F(SetupDeviceTest, ARestartedDeviceIsFoundAgainWithOrWithoutALag)
{
    const QString mainUnit = unitPath();
    const struct {
        const char* name;
        qint64 lagMs;
    } cases[] = {{"at once, unanswered", -1}, {"answered, later", 60000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setRestartLag(0, c.lagMs);
        device = managerOf(0);
        ASSERT_NE(device, nullptr);
        const int reboots = sim.reboots(0);
        int accepted = sim.acceptedConnections(0);
        doc.notes.clear();
        request(42, std::make_unique<DSDReboot>());
        if (c.lagMs >= 0) {
            // Its manager goes on the answer; the device, still up, is found
            // again before it restarts.
            ASSERT_TRUE(tickUntilFoundAgain(accepted));
            EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
            EXPECT_EQ(sim.reboots(0), reboots);
            accepted = sim.acceptedConnections(0);
            sim.advanceClock(c.lagMs);
        }
        ASSERT_TRUE(pumpUntil([&] { return sim.reboots(0) == reboots + 1; }));
        ASSERT_TRUE(tickUntilFoundAgain(accepted));
        EXPECT_EQ(pathPart(mainUnit, 0), managerOf(0)->guidString());
        EXPECT_EQ(doc.statuses.value(mainUnit), 1u);
    }
    device = managerOf(0);
    seq = device->sequencer();
}

// The state the device reports is notified as its own identify message
// would be; a reply of another shape, an abort or a time-out post nothing.
TEST_F(SetupDeviceTest, IdentifyStateIsNotifiedOrNothingIs)
{
    sim.editDevice(0, [](SimDevice& d) { d.setup().identify = 1; });
    std::vector<quint32> values;
    doc.onNotify = [&](const GUID& event, const QString& path, int size, void* data) {
        if (event == CommandGuid::Identify && size == 4 && path == device->guidString())
            values.push_back(*static_cast<const quint32*>(data));
    };
    request(18, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(values, std::vector<quint32>{1});
    EXPECT_EQ(blocksOf(0xF0, 0x01, 0x8010).size(), 1);

    sim.setReplyBlocks(0, 0xF0, 0x01, {{SimParam::u32(0), SimParam::u32(1)}});
    request(18, nullptr);
    ASSERT_TRUE(settle());
    sim.setReplyMode(0, 0xF0, 0x01, SimReplyMode::Silent);
    request(18, nullptr);
    timeOut();
    const GUID aborted = request(18, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(aborted)), GUID{});
    ASSERT_TRUE(settle());
    EXPECT_EQ(values.size(), 1);
    EXPECT_TRUE(results().isEmpty());

    // A second start while waiting is not a second read. The count is taken
    // once the device holds every read sent so far, the four above and this
    // one: they are on their way while the sequences have long finished.
    DevSeqGetIdentify direct(device, GUID{});
    ASSERT_EQ(direct.handle(0, 18, nullptr), 1);
    const int reads = 5;
    ASSERT_TRUE(pumpUntil([&] { return blocksOf(0xF0, 0x01, 0x8010).size() == reads; }));
    EXPECT_EQ(direct.handle(0, 18, nullptr), 1);
    ASSERT_TRUE(pumpUntil([&] { return blocksOf(0xF0, 0x01, 0x8010).size() == reads; }));
}

// A meter path of four parts is sent as duration, interval, unit address
// and meter number; any other count sends nothing. Nothing is ever posted.
TEST_F(SetupDeviceTest, MeterRequestSendsItsFourNumbersOrNothing)
{
    const QString dev = device->guidString();
    const QString unit = DeviceManager::kMainUnitKey;
    const struct {
        const char* name;
        quint32 duration;
        QString path;
        QStringList sent; // empty: nothing sent
    } cases[] = {
        {"start", 259200000, dev + "/" + unit + "/3/17", {"04:0f731400", "04:000003e8", "02:0300", "04:00000011"}},
        {"stop", 0, dev + "/" + unit + "/3/17", {"04:00000000", "04:000003e8", "02:0300", "04:00000011"}},
        {"meter number not a number",
         5,
         dev + "/" + unit + "/3/x",
         {"04:00000005", "04:000003e8", "02:0300", "04:00000000"}},
        {"three parts", 5, dev + "/" + unit + "/3", {}},
        {"five parts", 5, dev + "/" + unit + "/3/17/1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = blocksOf(0x03, 0x00).size();
        request(3, std::make_unique<DSDMeter>(c.duration, 1000, c.path));
        ASSERT_TRUE(settle());
        const QList<SimBlock> blocks = blocksOf(0x03, 0x00);
        if (c.sent.isEmpty()) {
            EXPECT_EQ(blocks.size(), before);
        } else {
            ASSERT_EQ(blocks.size(), before + 1);
            EXPECT_EQ(wireOf(blocks.last()), c.sent);
        }
    }
    sim.setReplyMode(0, 0x03, 0x00, SimReplyMode::Silent);
    request(3, std::make_unique<DSDMeter>(0, 1000, dev + "/" + unit + "/3/17"));
    timeOut();
    const GUID aborted = request(3, std::make_unique<DSDMeter>(0, 1000, dev + "/" + unit + "/3/17"));
    ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(aborted)), GUID{});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
}

} // namespace setupdevicetest
