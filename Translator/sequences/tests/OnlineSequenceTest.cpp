// The online synchronisation against a simulated device with two units (the
// device itself and one amplifier): taking units offline and online, the
// check's eleven steps and their progress, the direction each sub-mode and
// each kind of difference leads to, and every failure ending through the
// closing state.

#include "OnlineFixture.h"

#include <FileClockAhead.h>

TEST_F(OnlineSequenceTest, TakesUnitsOfflineAndOnlineWithoutACommand)
{
    startDevice();
    doc.statuses.insert(device->guidString() + QLatin1Char('/') + kAmpKey, 2);
    doc.statuses.insert(device->guidString() + QLatin1Char('/') + kMainKey, 3);
    FakeDocument::Note last = run(QStringLiteral("1/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(last.guid, CommandGuid::GoOnline);
    // Online units first, then Monitor ones, each once.
    QStringList changed;
    for (const FakeDocument::Note& n : doc.notesOf(TransGuid::DeviceStatus))
        changed.append(lastPathPart(n.path) + QLatin1Char('=') + QString::number(n.value));
    EXPECT_EQ(changed, QStringList({kMainKey + QStringLiteral("=1"), kAmpKey + QStringLiteral("=1")}));

    last = run(QStringLiteral("3/4"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(statusOf(kMainKey), 3u);
    EXPECT_EQ(statusOf(kAmpKey), 3u);
    EXPECT_EQ(results().size(), 2);

    // A direction the sequence does not know fails at once, asking nothing.
    for (const char* request : {"0", "4/1", "x/0"}) {
        last = run(QString::fromLatin1(request));
        EXPECT_EQ(last.result, DevSeqBase::kFailed) << request;
        EXPECT_EQ(last.message, error(0, 0, DevSeqOnline::kStartFailed)) << request;
    }
    EXPECT_EQ(results().size(), 5);
    EXPECT_EQ(syncCommands(), 0);
    EXPECT_EQ(statusOf(kMainKey), 3u);
}

// Monitoring edits nothing: whichever way is asked, and even where the
// project differs so that editing would write it, the devices' side comes
// in and nothing of the project goes out; the units end monitored, and go
// offline from there.
class OnlineMonitorTest : public OnlineSequenceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OnlineMonitorTest, TakesTheDevicesSideAndLeavesTheUnitsMonitored)
{
    startDevice();
    doc.devices[0].label = QStringLiteral("Another");
    const FakeDocument::Note last = run(QString::fromLatin1(GetParam()));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    QList<quint32> progress;
    for (const FakeDocument::Note& n : results()) {
        if (n.result == DevSeqBase::kInProgress)
            progress.append(n.progress);
    }
    // State 3's first step posts 52.
    EXPECT_EQ(progress.value(11), 52u);
    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Stage"));
    int changes = 0;
    for (const SimRequest& r : sent(0x01, 0x00))
        changes += r.record.command == kSimChange ? 1 : 0;
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(sent(0x02, 0x01).isEmpty());
    EXPECT_TRUE(sent(0x02, 0x02).isEmpty());
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kMonitor);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kMonitor);

    EXPECT_EQ(run(QStringLiteral("1/0")).result, DevSeqBase::kSucceeded);
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kOffline);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kOffline);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineMonitorTest, ::testing::Values("2/0", "2/1", "2/2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param)
                                 .replace(QLatin1Char('/'), QLatin1Char('_'))
                                 .prepend(QStringLiteral("Request"))
                                 .toStdString();
                         });

TEST_F(OnlineSequenceTest, ChecksInElevenStepsAndTakesTheDevicesWhenNothingDiffers)
{
    startDevice();
    const FakeDocument::Note last = run(QStringLiteral("3/0"));

    QList<quint32> progress;
    for (const FakeDocument::Note& n : results()) {
        if (n.result == DevSeqBase::kInProgress) {
            progress.append(n.progress);
            EXPECT_EQ(n.message, QStringLiteral("Synchronizing"));
            EXPECT_EQ(n.guid, CommandGuid::GoOnline);
            EXPECT_EQ(n.path, device->guidString());
        }
    }
    // Nothing differs: the devices' side is read into the project (state 3,
    // whose first step is at 52).
    EXPECT_EQ(progress.mid(0, 12), QList<quint32>({4, 9, 13, 18, 22, 27, 31, 36, 40, 45, 50, 52}));
    EXPECT_EQ(last.progress, 100u);

    // One sync-mode command for both units into SYNC; the last one puts them back.
    const QList<SimRequest> modes = sent(0x00, 0x04);
    ASSERT_GE(modes.size(), 2);
    for (const SimRequest& mode : {modes.first(), modes.last()}) {
        ASSERT_EQ(mode.record.blocks.size(), 2);
        EXPECT_EQ(mode.record.blocks.at(1).at(0).toU32(), kAmpIndex);
    }
    EXPECT_EQ(modes.first().record.blocks.at(0).at(1).toU32(), 1u);
    EXPECT_EQ(modes.last().record.blocks.at(0).at(1).toU32(), 0u);
    EXPECT_EQ(sim.syncMode(0, 0), 0);
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);

    // The digests of every listed file in one command, in listing order; the
    // missing recall-safe file of memory 1 asked for again as the current one.
    const QList<SimRequest> digests = sent(0x02, 0x04);
    ASSERT_EQ(digests.size(), 3);
    QStringList names;
    for (const SimBlock& block : digests.at(0).record.blocks)
        names.append(block.at(0).toText());
    EXPECT_EQ(names, QStringList({"CURRENT:\\0100\\CURRENT.PST", "g:\\AMP00\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST",
                                  "CURRENT:\\0300\\CURRENT.PST", "g:\\AMP00\\SCENE\\SCN_LST.DAT", "g:\\GPI-OUT.PLT",
                                  "CURRENT:\\0102\\CURRENT.PST", "g:\\AMP02\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST",
                                  "CURRENT:\\0302\\CURRENT.PST", "g:\\AMP02\\SCENE\\SCN_LST.DAT"}));
    EXPECT_EQ(digests.at(1).record.blocks.at(0).at(0).toText(), QStringLiteral("CURRENT:\\0100\\GLOBAL_SAFE.PST"));
    EXPECT_EQ(digests.at(2).record.blocks.at(0).at(0).toText(), QStringLiteral("CURRENT:\\0102\\GLOBAL_SAFE.PST"));

    // The channel labels of both units in one read; the flags one unit at a
    // time: four reads of the check, then the transfer's two resets, two
    // edit marks and the frequency read.
    int channelReads = 0;
    for (const SimRequest& r : sent(0x01, 0x00))
        channelReads = qMax(channelReads, int(r.record.blocks.size()));
    EXPECT_EQ(channelReads, 4);
    EXPECT_EQ(sent(0xF1, 0x00).size(), 9);

    // The project's default GPI output table was copied in before digesting.
    QFile gpi(localPath(QStringLiteral("GPI-OUT.PLT")));
    ASSERT_TRUE(gpi.open(QIODevice::ReadOnly));
    EXPECT_EQ(gpi.readAll(), kGpiOut);
    // Both units were marked as being synchronised.
    ASSERT_EQ(online.writes.size(), 2);
    EXPECT_EQ(online.writes.at(0).path, device->guidString() + QLatin1Char('/') + kMainKey);
    EXPECT_EQ(online.writes.at(0).value, 15u);
}

namespace onlineseq {

// What differs between the project and the device.
enum class Difference { None, DeviceLabel, Scene, File, ChannelLabel, CurrentScene };

struct DirectionCase {
    const char* name;
    const char* request;
    Difference difference;
    bool interrupted;
    // The transfer state chosen, or 0 for the message of a closing check.
    int state;
    const char* message;
};

const DirectionCase kDirectionCases[] = {
    {"SameSubMode0", "3/0", Difference::None, false, 3, nullptr},
    {"SameSubMode1Interrupted", "3/1", Difference::None, true, 3, nullptr},
    {"SameForcedToDevices", "3/2", Difference::None, false, 2, nullptr},
    {"SameForcedFromDevices", "3/3", Difference::None, false, 3, nullptr},
    {"LabelSubMode0", "3/0", Difference::DeviceLabel, false, 2, nullptr},
    {"LabelSubMode1", "3/1", Difference::DeviceLabel, false, 3, nullptr},
    {"LabelSubMode1Interrupted", "3/1", Difference::DeviceLabel, true, 0, "Incomplete synchronization"},
    {"LabelSubMode0Interrupted", "3/0", Difference::DeviceLabel, true, 2, nullptr},
    {"SceneSubMode0", "3/0", Difference::Scene, false, 2, nullptr},
    {"FileSubMode0", "3/0", Difference::File, false, 2, nullptr},
    {"ChannelLabelSubMode0", "3/0", Difference::ChannelLabel, false, 2, nullptr},
    {"CurrentSceneSubMode0", "3/0", Difference::CurrentScene, false, 2, nullptr},
    {"FileForcedFromDevices", "3/3", Difference::File, false, 3, nullptr},
    {"SubMode5WithADifference", "3/5", Difference::DeviceLabel, false, 0, "Internal error. (translator 0x80010B03)"},
};

} // namespace onlineseq

class OnlineDirectionTest : public OnlineSequenceTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(OnlineDirectionTest, LeadsTheRightWay)
{
    const DirectionCase& c = GetParam();
    QMap<QString, QByteArray> files;
    if (c.difference == Difference::File)
        files.insert(QStringLiteral("CURRENT:\\0102\\GLOBAL_SAFE.PST"), "recall-safe");
    startDevice(files);
    if (c.difference == Difference::DeviceLabel)
        doc.devices[0].label = QStringLiteral("Another");
    if (c.difference == Difference::Scene)
        online.scenes.insert(1, QStringLiteral("Opening"));
    if (c.difference == Difference::ChannelLabel)
        online.texts.insert(kAmpKey + QStringLiteral("/1/2/0/1/0/2/0"), QStringLiteral("Left"));
    if (c.difference == Difference::CurrentScene)
        online.currentScene = 3;
    if (c.interrupted)
        sim.setTextFlag(0, "SYNCHRONISING[2]", QByteArray(1, '\x01'));
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    if (c.state) {
        // The first step of state 2 posts 51, of state 3 52.
        QList<quint32> progress;
        for (const FakeDocument::Note& n : results()) {
            if (n.result == DevSeqBase::kInProgress)
                progress.append(n.progress);
        }
        EXPECT_EQ(progress.value(11), quint32(49 + c.state));
        EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
        EXPECT_EQ(last.message, QString());
    } else {
        EXPECT_EQ(last.result, DevSeqBase::kFailed);
        EXPECT_EQ(last.message, QString::fromLatin1(c.message));
        EXPECT_EQ(sent(0x00, 0x04).size(), 2);
    }
    // Every ending puts the units back in normal mode.
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineDirectionTest, ::testing::ValuesIn(kDirectionCases),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) {
                             return std::string(info.param.name);
                         });

namespace onlineseq {

// What reaches the sequence between the read of "Read table files." and
// the device's answer to it.
enum class Between { Nothing, GeneralText, ReadWordsUnasked, Ticks };

struct ReplyOrderCase {
    const char* name;
    Between between;
};

const ReplyOrderCase kReplyOrderCases[] = {
    {"ReplyAtOnce", Between::Nothing},
    // An unasked text in the class of the flag replies: a notification,
    // queued for after the synchronisation.
    {"GeneralTextFirst", Between::GeneralText},
    // An unasked message with the read's own words and another content for
    // the same file: no reply, so the transport drops it.
    {"ReadWordsUnaskedFirst", Between::ReadWordsUnasked},
    // The answer comes on the last tick before the file read's time-out.
    {"ReplyJustInTime", Between::Ticks},
};

// The case by name in test names and messages, not by its bytes.
void PrintTo(const ReplyOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace onlineseq

class OnlineReplyOrderTest : public OnlineSequenceTest, public ::testing::WithParamInterface<ReplyOrderCase> {};

// A file only the device holds, taken in by a forced transfer from the
// devices whatever comes between its read and the answer.
TEST_P(OnlineReplyOrderTest, StoresTheDevicesFileFromItsAnswer)
{
    const ReplyOrderCase& c = GetParam();
    const QString name = QStringLiteral("CURRENT:\\0102\\GLOBAL_SAFE.PST");
    startDevice({{name, "recall-safe"}});
    // Armed inside the step's progress post, before its read leaves.
    const auto holding = std::make_shared<bool>(false);
    const quint32 readStep = DevSeqOnline::progressPercent(DevSeqOnline::kFromDeviceState, 10);
    doc.onNotify = [this, holding, readStep](const GUID& event, const QString&, int, void* data) {
        const auto* result = static_cast<const KXRESULT*>(data);
        if (!*holding && event == TransGuid::Result && result && result->result == DevSeqBase::kInProgress
            && result->progress >= readStep) {
            sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Hold);
            *holding = true;
        }
    };
    goOnline(QStringLiteral("3/3"));
    ASSERT_TRUE(pumpUntil([&] {
        const QList<SimRequest> reads = sent(0x02, 0x00);
        return *holding && !reads.isEmpty() && reads.last().record.blocks.at(0).at(0).toText() == name;
    }));
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Normal);
    switch (c.between) {
    case Between::Nothing:
        break;
    case Between::GeneralText:
        sim.sendMessage(0, 0x0000, 0xF1, 0x05, {{SimParam::blob("WC_LOCK=1")}});
        break;
    case Between::ReadWordsUnasked:
        sim.sendMessage(0, 0x0000, 0x02, 0x00,
                        {{SimParam::u32(0), SimParam::blob(name.toLatin1()), SimParam::blob("stale")}});
        break;
    case Between::Ticks:
        tick(DeviceInterface::kFileTimeoutTicks - 1);
        break;
    }
    // Sent after whatever came between, on the same connection.
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());

    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(last.message, QString());
    QFile safe(localPath(kAmpKey + QStringLiteral("/1/recallsafe")));
    ASSERT_TRUE(safe.open(QIODevice::ReadOnly));
    EXPECT_EQ(safe.readAll(), "recall-safe");
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineReplyOrderTest, ::testing::ValuesIn(kReplyOrderCases),
                         [](const ::testing::TestParamInfo<ReplyOrderCase>& info) {
                             return std::string(info.param.name);
                         });

// Run for the restoration from the devices, the forced transfer from the
// device reports once, under the restoration's GUID at the device's own
// path, and no progress.
TEST_F(OnlineSequenceTest, ARestorationReportsOnceUnderItsOwnGuid)
{
    startDevice({{QStringLiteral("CURRENT:\\0102\\GLOBAL_SAFE.PST"), "recall-safe"}});
    goOnline(QStringLiteral("3/3"), RequestCode::Online, CommandGuid::Restoration);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
    const QString devicePath = device->guidString() + QLatin1Char('/') + QLatin1String(kxNullGuidText);
    QList<FakeDocument::Note> items = doc.notesOf(CommandGuid::Restoration);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).path, devicePath);
    EXPECT_EQ(items.at(0).size, int(kxResultRecordSize));
    EXPECT_EQ(items.at(0).result, DevSeqBase::kSucceeded);
    EXPECT_EQ(items.at(0).guid, CommandGuid::Restoration);
    // The device's file came into the project; the units are online.
    QFile safe(localPath(kAmpKey + QStringLiteral("/1/recallsafe")));
    ASSERT_TRUE(safe.open(QIODevice::ReadOnly));
    EXPECT_EQ(safe.readAll(), "recall-safe");
    EXPECT_EQ(statusOf(kMainKey), 3u);
}

namespace onlineseq {

// The project has no GPI output table of its own, so the check digests the
// model's default; what the device holds and the direction decide whether
// the project keeps the default, takes the device's or has none.
struct GpiDefaultCase {
    const char* name;
    const char* request;
    // The device's table; null when it holds none.
    QByteArray deviceTable;
    // The project's table at the end; null when it has none.
    QByteArray projectTable;
    // Whether the transfer writes the default into the device.
    bool sentToDevice;
};

const GpiDefaultCase kGpiDefaultCases[] = {
    {"NoneOnDeviceToDevices", "3/0", QByteArray(), kGpiOut, true},
    {"NoneOnDeviceFromDevices", "3/1", QByteArray(), QByteArray(), false},
    {"DeviceDiffersToDevices", "3/0", "gpi-out-device", kGpiOut, true},
    {"DeviceDiffersFromDevices", "3/1", "gpi-out-device", "gpi-out-device", false},
    {"SameForcedToDevices", "3/2", kGpiOut, kGpiOut, false},
    {"SameFromDevices", "3/1", kGpiOut, kGpiOut, false},
};

void PrintTo(const GpiDefaultCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace onlineseq

class OnlineGpiDefaultTest : public OnlineSequenceTest, public ::testing::WithParamInterface<GpiDefaultCase> {};

TEST_P(OnlineGpiDefaultTest, LeavesTheTableTheDirectionGives)
{
    const GpiDefaultCase& c = GetParam();
    const QString deviceName = QStringLiteral("g:\\GPI-OUT.PLT");
    startDevice({{deviceName, c.deviceTable}});
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();

    const QString local = localPath(QStringLiteral("GPI-OUT.PLT"));
    if (c.projectTable.isNull()) {
        EXPECT_FALSE(QFile::exists(local));
    } else {
        QFile table(local);
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        EXPECT_EQ(table.readAll(), c.projectTable);
    }
    // The device was asked for the table's digest in the check whatever it
    // holds, and got the project's only when the transfer went its way.
    bool digested = false;
    for (const SimBlock& block : sent(0x02, 0x04).value(0).record.blocks)
        digested = digested || block.at(0).toText() == deviceName;
    EXPECT_TRUE(digested);
    bool written = false;
    for (const SimRequest& r : sent(0x02, 0x01))
        written = written || r.record.blocks.at(0).at(0).toText() == deviceName;
    EXPECT_EQ(written, c.sentToDevice);
    EXPECT_EQ(sim.file(0, deviceName), c.sentToDevice ? kGpiOut : c.deviceTable);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineGpiDefaultTest, ::testing::ValuesIn(kGpiDefaultCases),
                         [](const ::testing::TestParamInfo<GpiDefaultCase>& info) {
                             return std::string(info.param.name);
                         });

// A transfer from the devices that fails after the check leaves the project
// without the default table it never had.
TEST_F(OnlineSequenceTest, AFailedReadOfTheDevicesTableLeavesTheProjectWithout)
{
    const QString deviceName = QStringLiteral("g:\\GPI-OUT.PLT");
    startDevice({{deviceName, "gpi-out-device"}});
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Silent);
    goOnline(QStringLiteral("3/1"));
    ASSERT_TRUE(pumpUntil([&] {
        const QList<SimRequest> reads = sent(0x02, 0x00);
        return !reads.isEmpty() && reads.last().record.blocks.at(0).at(0).toText() == deviceName;
    }));
    tick(DeviceInterface::kFileTimeoutTicks);
    ASSERT_TRUE(settle());

    EXPECT_EQ(results().last().result, DevSeqBase::kFailed);
    EXPECT_FALSE(QFile::exists(localPath(QStringLiteral("GPI-OUT.PLT"))));
    EXPECT_EQ(sim.file(0, deviceName), QByteArray("gpi-out-device"));
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

// The model's default is read once for the devices that lack a table while
// its file stays that version; one changed since is read again.
TEST_F(OnlineSequenceTest, AChangedModelDefaultIsReadAgain)
{
    // Files settle at once, so that the first read is remembered.
    const FileClockAhead ahead;
    const QString deviceName = QStringLiteral("g:\\GPI-OUT.PLT");
    startDevice({{deviceName, QByteArray()}});
    EXPECT_EQ(run(QStringLiteral("3/0")).result, DevSeqBase::kSucceeded);
    EXPECT_EQ(sim.file(0, deviceName), kGpiOut);

    const QByteArray changed("gpi-out-changed");
    ASSERT_EQ(changed.size(), kGpiOut.size());
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/GX-8_GPI-OUT.PLT")), changed));
    ASSERT_TRUE(QFile::remove(localPath(QStringLiteral("GPI-OUT.PLT"))));
    setStatuses(1);
    EXPECT_EQ(run(QStringLiteral("3/0")).result, DevSeqBase::kSucceeded);

    EXPECT_EQ(sim.file(0, deviceName), changed);
    QFile table(localPath(QStringLiteral("GPI-OUT.PLT")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.readAll(), changed);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// A unit the project takes out of Offline while the run waits for a reply
// (here to Monitor, as another request would) is no longer one of the
// units the run takes online: its status is asked again after every reply.
TEST_F(OnlineSequenceTest, AUnitTheProjectTakesOutOfOfflineMidRunKeepsItsStatus)
{
    startDevice();
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    goOnline(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x02, 0x04).size() == 1; }));
    doc.statuses.insert(device->guidString() + QLatin1Char('/') + kAmpKey, DevSeqOnline::kMonitor);
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());

    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_EQ(statusOf(kMainKey), DevSeqOnline::kOnline);
    EXPECT_EQ(statusOf(kAmpKey), DevSeqOnline::kMonitor);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

TEST_F(OnlineSequenceTest, ALostDeviceEndsTheCheckAndLeavesTheProjectAlone)
{
    startDevice();
    const QList<FakeDocument::Device> devices = doc.devices;
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    goOnline(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x01, 0x00).size() == 1; }));
    // The device stops answering altogether, the closing command included.
    sim.setReplyMode(0, 0x00, 0x04, SimReplyMode::Silent);
    tick(DeviceInterface::kTimeoutTicks);
    ASSERT_TRUE(pumpUntil([&] { return sent(0x00, 0x04).size() == 2; }));
    tick(DeviceInterface::kTimeoutTicks);
    ASSERT_TRUE(settle());

    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QString());
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(results().size(), 4); // steps 1 to 3, then the end
    EXPECT_TRUE(online.writes.isEmpty());
    EXPECT_EQ(statusOf(kMainKey), 1u);
    EXPECT_EQ(statusOf(kAmpKey), 1u);
    EXPECT_EQ(doc.devices.at(0).label, devices.at(0).label);
    EXPECT_FALSE(QFile::exists(localPath(QStringLiteral("GPI-OUT.PLT"))));
}

TEST_F(OnlineSequenceTest, ATimedOutReadClosesWithItsStepAndCode)
{
    startDevice();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    goOnline(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x01, 0x00).size() == 1; }));
    tick(DeviceInterface::kTimeoutTicks);
    ASSERT_TRUE(settle());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, error(1, 3, 2));
    EXPECT_EQ(sim.syncMode(0, 0), 0);
}

TEST_F(OnlineSequenceTest, AnAbortMidCheckPutsTheUnitsBackFirst)
{
    startDevice();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Hold);
    const GUID guid = goOnline(QStringLiteral("3/0"));
    ASSERT_TRUE(pumpUntil([&] { return sent(0x01, 0x00).size() == 1; }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    ASSERT_TRUE(settle());
    const FakeDocument::Note last = results().last();
    EXPECT_EQ(last.result, DevSeqBase::kAborted);
    EXPECT_EQ(last.message, QStringLiteral("Processing was aborted."));
    EXPECT_EQ(sent(0x00, 0x04).size(), 2);
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

namespace onlineseq {

enum class Failure { NoDataFolder, NoDefaultTable, MarksRefused };

struct FailureCase {
    const char* name;
    Failure failure;
    const char* message;
    int modeCommands;
};

const FailureCase kFailureCases[] = {
    // Without units to address the closing cannot send: the stored result
    // is posted directly.
    {"NoDataFolder", Failure::NoDataFolder, "Internal error. (translator 0x80000001)", 0},
    {"NoDefaultTable", Failure::NoDefaultTable, "Internal error. (translator 0x80010B03)", 2},
    {"MarksRefused", Failure::MarksRefused, "Internal error. (translator 0x80010B03)", 2},
};

} // namespace onlineseq

class OnlineFailureTest : public OnlineSequenceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OnlineFailureTest, ClosesWithItsSite)
{
    const FailureCase& c = GetParam();
    startDevice();
    if (c.failure == Failure::NoDataFolder)
        online.dataFolder.clear();
    if (c.failure == Failure::NoDefaultTable)
        QFile::remove(dir.filePath(QStringLiteral("app/Devices/GX-8_GPI-OUT.PLT")));
    if (c.failure == Failure::MarksRefused)
        online.failMarks = true;
    const FakeDocument::Note last = run(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QString::fromLatin1(c.message));
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(sent(0x00, 0x04).size(), c.modeCommands);
    EXPECT_EQ(results().size(), c.modeCommands == 0 ? 1 : 12);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

namespace onlineseq {

// A device that answers one command with the blocks given, whatever it was
// asked.
struct ReplyCase {
    const char* name;
    quint16 commandClass;
    quint16 subClass;
    QList<SimBlock> blocks;
    const char* message;
};

const ReplyCase kReplyCases[] = {
    {"FileWithAnError",
     0x02,
     0x04,
     {{SimParam::u32(0x80000000), SimParam::text(QStringLiteral("CURRENT:\\0100\\CURRENT.PST")), SimParam::u32(0),
       SimParam::blob({})}},
     "Internal error. (translator 0x80010202)"},
    {"FileNotAsked",
     0x02,
     0x04,
     {{SimParam::u32(0), SimParam::text(QStringLiteral("g:\\OTHER.DAT")), SimParam::u32(0), SimParam::blob({})}},
     "Internal error. (translator 0x80010202)"},
    {"SettingOfAnotherAddress",
     0x01,
     0x00,
     {{SimParam::u32(0), SimParam::u16(0), SimParam::u32(9), SimParam::u16(0), SimParam::u16(0), SimParam::u16(0),
       SimParam::u16(1), SimParam::u32(0), SimParam::u16(0x0301), SimParam::blob(QByteArray("x\0", 2))}},
     "Internal error. (translator 0x80010302)"},
    {"SettingWithNineParameters",
     0x01,
     0x00,
     {{SimParam::u32(0), SimParam::u16(0), SimParam::u32(1), SimParam::u16(0), SimParam::u16(0), SimParam::u16(0),
       SimParam::u16(1), SimParam::u32(0), SimParam::u16(0x0301)}},
     "Internal error. (translator 0x80010302)"},
    {"FlagOfAnotherUnit",
     0xF1,
     0x00,
     {{SimParam::u32(0), SimParam::blob(QByteArray("CURSCNNO[5]=\x01"))}},
     "Internal error. (translator 0x80010602)"},
    // The closing takes the same wrong answer: then the stored result is
    // never posted.
    {"SyncModeWrongMode", 0x00, 0x04, {{SimParam::u32(0), SimParam::u8(0), SimParam::u8(2)}}, ""},
    {"SyncModeRefused", 0x00, 0x04, {{SimParam::u32(0x80000000), SimParam::u8(0), SimParam::u8(1)}}, ""},
};

} // namespace onlineseq

class OnlineReplyTest : public OnlineSequenceTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(OnlineReplyTest, RejectsWhatDoesNotAnswerTheStep)
{
    const ReplyCase& c = GetParam();
    startDevice();
    sim.setReplyBlocks(0, c.commandClass, c.subClass, c.blocks);
    const FakeDocument::Note last = run(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QString::fromLatin1(c.message));
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(sent(0x00, 0x04).size(), 2);
    EXPECT_TRUE(online.writes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineReplyTest, ::testing::ValuesIn(kReplyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });
