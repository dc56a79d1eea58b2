// The transfers' device flags, labels, id, language, word clock, flag resets,
// edit marks and recall against the simulated device: what each direction
// writes, and how a refused answer or a missing project value ends it.

#include "OnlineFixture.h"

#include <KXRecords.h>

#include <functional>
#include <optional>

namespace onlineflags {

// These tests run whole transfers between a project and a simulated device with one amplifier,
// then read what was left on each side: flag and parameter commands in the simulator's log, stored
// device values, and records posted to the document. A test calls startDevice first, which makes
// both sides agree, then changes one side and runs a request such as 3/2, project to devices, or
// 3/3, devices to project. The parameterised suites break a chosen step, by a replaced reply or a
// missing project value, and expect the error text built from that state, step and code.
KX_DEFINE_GUID(kWordClockFs, 0x75282A26, 0x29F3, 0x4688, 0x83, 0x1A, 0x5E, 0x78, 0x8A, 0x13, 0x43, 0xE9);

// These are tails of a document path: a unit key goes in front, the first number is the memory and
// the other six are the parameter id. So /0/1/0/0/0/4/0 is the parameter the simulator keys as
// 1/0/0/0/4/0.
const char kMasterId[] = "/0/1/0/0/0/4/0";
const char kAutoScanId[] = "/0/1/0/0/0/3/0";
// Memory 1, id 2/0/1/0/2/0, whose third number is x = 1, the channel. On the device the same
// parameter sits at unit address 0x0102: memory 1 in the high byte, unit 2 in the low byte.
const char kAmpChannelId[] = "/1/2/0/1/0/2/0";

// The value goes on the wire as one raw byte after the equals sign, not as a digit, so a flag set
// to 0 ends in a NUL byte that belongs to the text.
QByteArray flagBytes(const char* text, char value)
{
    return QByteArray(text) + value;
}

class OnlineFlagsTest : public OnlineSequenceTest {
protected:
    // The texts of the flag commands sent with that command code, in order.
    [[nodiscard]] QList<QByteArray> flagTexts(quint16 command) const
    {
        // Reads and changes of flags share command class 0xF1/0x00 and differ only in the command
        // code, hence the filter. The flag text is the first parameter of the first block.
        QList<QByteArray> out;
        for (const SimRequest& r : sent(0xF1, 0x00)) {
            if (r.record.command == command)
                out.append(r.record.blocks.at(0).at(0).value);
        }
        return out;
    }
    [[nodiscard]] int parameterWrites() const
    {
        // Parameter reads travel under the same class as writes, so only change commands are
        // counted.
        int count = 0;
        for (const SimRequest& r : sent(0x01, 0x00))
            count += r.record.command == kSimChange ? 1 : 0;
        return count;
    }
    [[nodiscard]] QPair<quint16, QByteArray> deviceValue(quint16 unit, const char* id) const
    {
        return sim.parameterValue(0, simAddress(unit, id));
    }
    [[nodiscard]] QString unit(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }
    // What the sequence posted to the document as received under type at path.
    [[nodiscard]] QList<FakeDocument::Note> receivedAt(const GUID& type, const QString& path) const
    {
        QList<FakeDocument::Note> out;
        for (const FakeDocument::Note& n : doc.received) {
            if (n.event == type && n.path == path)
                out.append(n);
        }
        return out;
    }
};

TEST_F(OnlineFlagsTest, ProjectToDevicesWritesTheProjectsSettingsAndSetsThenClearsTheFlags)
{
    // The edits must follow startDevice, which copies the project's label and id into the
    // simulator. Made earlier, they would be on both sides and nothing would differ.
    startDevice();
    doc.devices[0].label = QStringLiteral("Front of house");
    doc.devices[0].no = 300;
    online.ampLabels.insert(kAmpKey, QStringLiteral("Amp two"));
    online.texts.insert(kAmpKey + QLatin1String(kAmpChannelId), QStringLiteral("Left"));
    online.numbers.insert(kMainKey + QLatin1String(kMasterId), 2);
    online.numbers.insert(kMainKey + QLatin1String(kAutoScanId), 1);
    // Above 255 on purpose: the flag carries one byte, so 260 (0x0104) is sent as 4.
    online.currentScene = 260;
    // A mark is sent as set or not set: 5 becomes EDIT_FLAG[2]=1, while the main unit, which has
    // no mark here, sends 0.
    online.editMarks.insert(unit(kAmpKey), 5);
    online.language = 1;

    const FakeDocument::Note last = run(QStringLiteral("3/2"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    // A finished run moves both units from status 1, Offline, to 3.
    EXPECT_EQ(statusOf(kMainKey), 3u);
    EXPECT_EQ(statusOf(kAmpKey), 3u);

    // Set while the files move, cleared after; the scene number in its low
    // byte; the edit marks last.
    EXPECT_EQ(flagTexts(kSimChange),
              QList<QByteArray>({flagBytes("SYNCHRONISING[0]=", 1), flagBytes("SYNCHRONISING[2]=", 1),
                                 flagBytes("CURSCNNO[0]=", 4), flagBytes("CURSCNNO[2]=", 4),
                                 flagBytes("SYNCHRONISING[0]=", 0), flagBytes("SYNCHRONISING[2]=", 0),
                                 flagBytes("EDIT_FLAG[0]=", 0), flagBytes("EDIT_FLAG[2]=", 1)}));
    EXPECT_EQ(sim.textFlag(0, "SYNCHRONISING[2]"), QByteArray(1, '\0'));
    EXPECT_EQ(flagTexts(kSimRead).last(), QByteArray("LASTFS"));
    EXPECT_EQ(sim.scenes(0).unitCommands, (QList<QPair<quint8, quint16>>{{0, 0}, {kAmpIndex, 0}}));

    // Labels and id where they differ; all four channel labels and both
    // word-clock values, which a forced run does not compare; the language.
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/1/0"),
              qMakePair(quint16(0x0301), textBytes(QStringLiteral("Front of house"))));
    // 300 is 0x012C and is written as a two-byte value of type 0x0102, although startDevice had
    // stored the id as four bytes of type 0x0104.
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/2/0"), qMakePair(quint16(0x0102), QByteArray::fromHex("012C")));
    EXPECT_EQ(deviceValue(0x0102, "2/0/0/0/1/0"), qMakePair(quint16(0x0301), textBytes(QStringLiteral("Amp two"))));
    EXPECT_EQ(deviceValue(0x0102, "2/0/1/0/2/0"), qMakePair(quint16(0x0301), textBytes(QStringLiteral("Left"))));
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/4/0"), qMakePair(quint16(0x0104), QByteArray::fromHex("00000002")));
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/3/0"), qMakePair(quint16(0x0104), QByteArray::fromHex("00000001")));
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/5/0"), qMakePair(quint16(0x0104), QByteArray::fromHex("00000001")));
    // One device label, one device id, one amplifier label, four channel labels, two word-clock
    // values and one language make ten.
    EXPECT_EQ(parameterWrites(), 10);

    // The word clock read back into the project.
    const QList<FakeDocument::Note> master =
        receivedAt(onlinedoc::kParameterType, unit(kMainKey) + QLatin1String(kMasterId));
    // Asserted rather than expected, because the next lines index the first entry.
    ASSERT_EQ(master.size(), 1);
    EXPECT_EQ(master.at(0).parameter.vals[kxPrmValueSlot].type, 6u);
    EXPECT_EQ(master.at(0).parameter.vals[kxPrmValueSlot].value.u32, 2u);
    EXPECT_EQ(master.at(0).parameter.select, 16u);
    const QList<FakeDocument::Note> fs = receivedAt(kWordClockFs, device->guidString());
    ASSERT_EQ(fs.size(), 1);
    // The test sets no frequency, so 48000 is the simulated device's own answer to the LASTFS
    // read.
    EXPECT_EQ(fs.at(0).value, 48000u);
    // The project itself is left as it was.
    EXPECT_EQ(online.writes.size(), 2);
}

TEST_F(OnlineFlagsTest, ACheckedRunWritesOnlyWhatDiffers)
{
    // After this only the amplifier's label is changed, so the device's label and id already match
    // and must not be written again.
    startDevice();
    online.ampLabels.insert(kAmpKey, QStringLiteral("Amp two"));
    const FakeDocument::Note last = run(QStringLiteral("3/0"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    // The amplifier's label and the language; no scene number.
    EXPECT_EQ(parameterWrites(), 2);
    EXPECT_EQ(deviceValue(0x0102, "2/0/0/0/1/0"), qMakePair(quint16(0x0301), textBytes(QStringLiteral("Amp two"))));
    // With no edit marks in the project both edit flags are still sent, as 0, and no CURSCNNO
    // command appears between setting and clearing the sync flags.
    EXPECT_EQ(flagTexts(kSimChange),
              QList<QByteArray>({flagBytes("SYNCHRONISING[0]=", 1), flagBytes("SYNCHRONISING[2]=", 1),
                                 flagBytes("SYNCHRONISING[0]=", 0), flagBytes("SYNCHRONISING[2]=", 0),
                                 flagBytes("EDIT_FLAG[0]=", 0), flagBytes("EDIT_FLAG[2]=", 0)}));
}

TEST_F(OnlineFlagsTest, DevicesToProjectWritesTheDevicesSettingsAndReadsTheEditFlags)
{
    startDevice();
    // A copy, not a reference: the label and id are overwritten just below, and these original
    // values are the ones the device still holds and must bring back.
    const FakeDocument::Device before = doc.devices.at(0);
    doc.devices[0].label = QStringLiteral("Old");
    doc.devices[0].no = 300;
    online.ampLabels.insert(kAmpKey, QStringLiteral("Old amp"));
    // The device has no edit flag set for its main unit, so this mark must be cleared by the
    // transfer, not merely left alone.
    online.editMarks.insert(unit(kMainKey), 7);
    sim.setParameterValue(0, simAddress(0x0102, "2/0/1/0/2/0"), 0x0301, textBytes(QStringLiteral("Right")));
    // Any value but zero counts as edited: the 2 read here ends as mark 1 in the project.
    sim.setTextFlag(0, "EDIT_FLAG[2]", QByteArray(1, '\x02'));
    // Stands for a flag still set when the run begins. The transfer must clear it, and it sends
    // the reset for both units without ever setting the flag itself.
    sim.setTextFlag(0, "SYNCHRONISING[2]", QByteArray(1, '\x01'));

    const FakeDocument::Note last = run(QStringLiteral("3/3"));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded);
    EXPECT_EQ(doc.devices.at(0).label, before.label);
    EXPECT_EQ(doc.devices.at(0).no, before.no);
    EXPECT_EQ(online.ampLabels.value(kAmpKey), QStringLiteral("Amp 2"));
    const QList<FakeDocument::Note> channel =
        receivedAt(onlinedoc::kParameterType, unit(kAmpKey) + QLatin1String(kAmpChannelId));
    ASSERT_EQ(channel.size(), 1);
    EXPECT_EQ(channel.at(0).valueText, QStringLiteral("Right"));
    EXPECT_EQ(channel.at(0).parameter.id.x, 1);
    EXPECT_EQ(channel.at(0).parameter.vals[kxPrmValueSlot].type, 11u);

    // The edit marks come from the devices; only the flag reset and the
    // language go to them.
    EXPECT_EQ(online.editMarks.value(unit(kMainKey)), 0u);
    EXPECT_EQ(online.editMarks.value(unit(kAmpKey)), 1u);
    EXPECT_EQ(flagTexts(kSimChange),
              QList<QByteArray>({flagBytes("SYNCHRONISING[0]=", 0), flagBytes("SYNCHRONISING[2]=", 0)}));
    EXPECT_TRUE(flagTexts(kSimRead).contains("EDIT_FLAG[2]"));
    // The language is the one setting that travels to the devices in this direction too; labels
    // and id must cause no write.
    EXPECT_EQ(parameterWrites(), 1);
    EXPECT_EQ(deviceValue(0x0000, "1/0/0/0/5/0"), qMakePair(quint16(0x0104), QByteArray::fromHex("00000001")));
    EXPECT_TRUE(sent(0x00, 0x05).isEmpty());
}

// One answer replaced from a step on; the step must close with code 2.
struct RejectCase {
    const char* name;
    const char* request;
    // State and step choose both the moment the reply is replaced, through progressPercent, and
    // the expected message, through internalErrorText. State 2 is used with request 3/2 and state
    // 3 with 3/3.
    int state;
    int step;
    quint16 commandClass;
    quint16 subClass;
    // Given in answer to commands of the class above once the step has begun, so earlier steps
    // that use the same class still get normal answers.
    QList<SimBlock> blocks;
    // The project holds a device label other than the device's.
    bool labelDiffers;
};

// Fields follow the order of simAddress: unit, then the six id numbers, then the value's type word
// and bytes. The first id number is fixed at 1 and the others but prm at 0, so prm 3 with unit 0
// answers for 1/0/0/0/3/0.
SimBlock parameterReply(quint32 status, quint16 unit, quint16 prm, quint16 word, const QByteArray& value)
{
    return {SimParam::u32(status), SimParam::u16(unit), SimParam::u32(1), SimParam::u16(0),    SimParam::u16(0),
            SimParam::u16(0),      SimParam::u16(prm),  SimParam::u32(0), SimParam::u16(word), SimParam::blob(value)};
}

// Status 0x80000000 is a refusal. The cases with status 0 show that an accepted command is not
// enough: the reply must also name the same flag, unit or address and be complete. In 3/2 the
// steps run from setting the sync flags (1) through labels (2, 5), scene number (11) and word
// clock (14) to the reset (17), edit flags (20), language (21) and the closing reads (22, 23).
const RejectCase kRejectCases[] = {
    {"SyncFlagRefused",
     "3/2",
     2,
     1,
     0xF1,
     0x00,
     {{SimParam::u32(0x80000000), SimParam::blob(flagBytes("SYNCHRONISING[0]=", 1))}},
     false},
    {"SyncFlagOfAnotherUnit",
     "3/2",
     2,
     1,
     0xF1,
     0x00,
     {{SimParam::u32(0), SimParam::blob(flagBytes("SYNCHRONISING[2]=", 1))}},
     false},
    {"SyncFlagWithoutText", "3/2", 2, 1, 0xF1, 0x00, {{SimParam::u32(0)}}, false},
    {"SceneFlagShorterThanItsName",
     "3/2",
     2,
     11,
     0xF1,
     0x00,
     {{SimParam::u32(0), SimParam::blob("CURSCNNO[0")}},
     false},
    {"ResetRefused",
     "3/2",
     2,
     17,
     0xF1,
     0x00,
     {{SimParam::u32(0x80000000), SimParam::blob(flagBytes("SYNCHRONISING[0]=", 0))}},
     false},
    {"SynchronizedOfAnotherUnit",
     "3/2",
     2,
     18,
     0x00,
     0x05,
     {{SimParam::u32(0), SimParam::u8(kAmpIndex), SimParam::u16(0)}},
     false},
    {"SynchronizedRefused",
     "3/2",
     2,
     18,
     0x00,
     0x05,
     {{SimParam::u32(0x80000000), SimParam::u8(0), SimParam::u16(0)}},
     false},
    {"EditFlagOfAnotherStep",
     "3/2",
     2,
     20,
     0xF1,
     0x00,
     {{SimParam::u32(0), SimParam::blob(flagBytes("CURSCNNO[0]=", 0))}},
     false},
    {"DeviceLabelOfAnotherAddress",
     "3/2",
     2,
     2,
     0x01,
     0x00,
     {parameterReply(0, 0, 9, 0x0301, QByteArray(1, '\0'))},
     true},
    {"ChannelLabelRefused",
     "3/2",
     2,
     5,
     0x01,
     0x00,
     {parameterReply(0x80000000, 0x0102, 2, 0x0301, QByteArray(1, '\0'))},
     false},
    {"WordClockWriteRefused",
     "3/2",
     2,
     14,
     0x01,
     0x00,
     {parameterReply(0x80000000, 0, 3, 0x0104, QByteArray(4, '\0'))},
     false},
    {"LanguageRefused",
     "3/2",
     2,
     21,
     0x01,
     0x00,
     {parameterReply(0x80000000, 0, 5, 0x0104, QByteArray(4, '\0'))},
     false},
    {"MasterReadOfAnotherAddress",
     "3/2",
     2,
     22,
     0x01,
     0x00,
     {parameterReply(0, 0, 3, 0x0104, QByteArray(4, '\0'))},
     false},
    {"LastFsWithoutEquals", "3/2", 2, 23, 0xF1, 0x00, {{SimParam::u32(0), SimParam::blob("LASTFS")}}, false},
    {"EditFlagReadRefused",
     "3/3",
     3,
     15,
     0xF1,
     0x00,
     {{SimParam::u32(0x80000000), SimParam::blob(flagBytes("EDIT_FLAG[0]=", 0))}},
     false},
    {"EditFlagReadWithoutValue",
     "3/3",
     3,
     15,
     0xF1,
     0x00,
     {{SimParam::u32(0), SimParam::blob("EDIT_FLAG[0]=")}},
     false},
    {"ResetBeforeResyncRefused",
     "3/3",
     3,
     1,
     0xF1,
     0x00,
     {{SimParam::u32(0x80000000), SimParam::blob(flagBytes("SYNCHRONISING[0]=", 0))}},
     false},
};

class OnlineFlagsRejectTest : public OnlineFlagsTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(OnlineFlagsRejectTest, ClosesWithTheStepsInternalError)
{
    const RejectCase& c = GetParam();
    startDevice();
    // The device label is written only when it differs, so without this change the label step
    // would send no command for the replaced reply to answer.
    if (c.labelDiffers)
        doc.devices[0].label = QStringLiteral("Another");
    // The step's progress comes before its first command.
    const quint32 at = DevSeqOnline::progressPercent(c.state, c.step);
    doc.onNotify = [this, &c, at](const GUID& event, const QString&, int, void* data) {
        // The cast is made for every event, but the pointer is read only after the event is known
        // to be a result; the order of the tests in the condition matters.
        const auto* result = static_cast<const KXRESULT*>(data);
        if (event == TransGuid::Result && result->result == DevSeqBase::kInProgress && result->progress == at)
            sim.setReplyBlocks(0, c.commandClass, c.subClass, c.blocks);
    };
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    // The hook captures locals of this test by reference, so it is removed before they go out of
    // scope.
    doc.onNotify = nullptr;
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, error(c.state, c.step, 2));
    // A failed run must not leave the amplifier in sync mode, and its status stays at 1, Offline,
    // rather than 3.
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
    EXPECT_EQ(statusOf(kAmpKey), 1u);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Online, OnlineFlagsRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

// What the project lacks or refuses: the step closes with code 1 when it
// cannot start, with 2 when the reply cannot be stored.
struct StartCase {
    const char* name;
    const char* request;
    int state;
    int step;
    int code;
    // Takes something away from the project, or puts an unusable value on the device, after both
    // have been set up and before the request runs.
    std::function<void(OnlineDocument&, FakeDocument&, DeviceSimulator&)> lack;
};

// The same failEditMarks gives two codes: sending to the devices needs the mark before step 20 can
// send anything (code 1), while reading from them fails only when step 15 stores the answer (code
// 2).
const StartCase kStartCases[] = {
    {"NoLanguage", "3/2", 2, 21, 1,
     [](OnlineDocument& online, FakeDocument&, DeviceSimulator&) { online.language.reset(); }},
    {"NoLanguageFromDevices", "3/3", 3, 16, 1,
     [](OnlineDocument& online, FakeDocument&, DeviceSimulator&) { online.language.reset(); }},
    {"EditMarkUnreadable", "3/2", 2, 20, 1,
     [](OnlineDocument& online, FakeDocument&, DeviceSimulator&) { online.failEditMarks = true; }},
    {"EditMarkNotWritable", "3/3", 3, 15, 2,
     [](OnlineDocument& online, FakeDocument&, DeviceSimulator&) { online.failEditMarks = true; }},
    {"AmpRecordUnreadable", "3/2", 2, 4, 1,
     [](OnlineDocument& online, FakeDocument&, DeviceSimulator&) { online.ampLabels.remove(kAmpKey); }},
    {"DeviceRecordUnreadable", "3/3", 3, 3, 1,
     [](OnlineDocument&, FakeDocument& doc, DeviceSimulator&) { doc.devices.clear(); }},
    // An id the project's 16 bits cannot hold is not stored cut short.
    {"DeviceIdTooWide", "3/3", 3, 4, 1,
     [](OnlineDocument&, FakeDocument&, DeviceSimulator& sim) {
         // 0x00011170 is 70000; its low 16 bits alone would be 0x1170, or 4464, a valid-looking
         // but different id.
         sim.setParameterValue(0, simAddress(0x0000, "1/0/0/0/2/0"), 0x0104, QByteArray::fromHex("00011170"));
     }},
};

class OnlineFlagsStartTest : public OnlineFlagsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(OnlineFlagsStartTest, ClosesWhenAStepCannotStart)
{
    const StartCase& c = GetParam();
    startDevice();
    // Must come after startDevice, which reads the project's device record and seeds the id
    // address that one of the cases overwrites.
    c.lack(online, doc, sim);
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, error(c.state, c.step, c.code));
    EXPECT_EQ(sim.syncMode(0, kAmpIndex), 0);
}

INSTANTIATE_TEST_SUITE_P(Online, OnlineFlagsStartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(OnlineFlagsTest, TheLastFrequencyIsPostedAsANumberOrLeftAlone)
{
    struct Case {
        const char* name;
        SimBlock answer;
        // Empty means that no frequency is posted at all, which is different from posting 0.
        std::optional<quint32> posted;
    };
    // Text that is no number is posted as 0. A refusal posts nothing and, unlike a refusal in the
    // steps of the reject table, lets the run succeed.
    const Case cases[] = {
        {"Frequency", {SimParam::u32(0), SimParam::blob("LASTFS=44100")}, 44100},
        {"NotANumber", {SimParam::u32(0), SimParam::blob("LASTFS=abc")}, 0},
        {"Refused", {SimParam::u32(0x80000000), SimParam::blob("")}, std::nullopt},
    };
    startDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device and document are shared by all the cases, so notes of the previous pass would
        // spoil the count below.
        doc.received.clear();
        const quint32 at = DevSeqOnline::progressPercent(2, 23);
        doc.onNotify = [this, &c, at](const GUID& event, const QString&, int, void* data) {
            const auto* result = static_cast<const KXRESULT*>(data);
            if (event == TransGuid::Result && result->result == DevSeqBase::kInProgress && result->progress == at)
                sim.setReplyBlocks(0, 0xF1, 0x00, {c.answer});
        };
        // The previous pass left the units at status 3; this request takes them back so that the
        // next 3/2 transfers again. On the first pass they are still Offline, and it must succeed
        // there too.
        const FakeDocument::Note last = run(QStringLiteral("1/0"));
        ASSERT_EQ(last.result, DevSeqBase::kSucceeded);
        EXPECT_EQ(run(QStringLiteral("3/2")).result, DevSeqBase::kSucceeded);
        doc.onNotify = nullptr;
        // The replacement outlasts the run. Left in place, it would answer the next pass's first
        // flag commands, which share class 0xF1/0x00, with a LASTFS text they reject.
        sim.setReplyBlocks(0, 0xF1, 0x00, {});
        const QList<FakeDocument::Note> fs = receivedAt(kWordClockFs, device->guidString());
        ASSERT_EQ(fs.size(), c.posted ? 1 : 0);
        if (c.posted) {
            EXPECT_EQ(fs.at(0).value, *c.posted);
        }
    }
}

} // namespace onlineflags
