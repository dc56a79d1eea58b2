// The one-step commands against a simulated device: what each sends, what
// each posts, and the reply checks that set them apart.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqOneStep.h>

namespace onestep {

// A unit of the device at index 3, so that calibration shows it sends the
// unit's own index and posts under the unit's key.
const QString kUnitKey = QStringLiteral("{6A1D1C7E-0B9E-4E1B-9C55-3D2F4A6B7C80}");
constexpr quint8 kUnitIndex = 3;

// Serves both DSDStCalib and DSDStopCalib, so Request must have a path and a value record. The
// value is a whole DWORD here, while the wire carries one byte of it: the start case passes 0x107
// and expects "01:07".
template <class Request>
std::unique_ptr<DevSeqData> calibration(const QString& path, DWORD value)
{
    auto data = std::make_unique<Request>();
    // text and v end with this function while the returned data lives on into the sequence, so
    // both are handed over through HeldRecord.
    KXStrInfo text(path);
    data->path = HeldRecord<KXStrInfo>(*text.record());
    tagKXDWORD v{value};
    data->value = HeldRecord<KXDwordInfo>(v);
    return data;
}

// Works for each request type with an on member; the 1 that the tests pass is expected on the wire
// as the 16-bit "02:0001".
template <class Request>
std::unique_ptr<DevSeqData> identify(quint8 on)
{
    auto data = std::make_unique<Request>();
    data->on = on;
    return data;
}

// The parameters of one request as (type, value bytes) in hex.
QStringList wire(const SimRecord& r)
{
    // Reads the first block only. A record without blocks gives an empty list, because value(0)
    // then returns a default block.
    QStringList out;
    for (const SimParam& p : r.blocks.value(0))
        out << QStringLiteral("%1:%2").arg(p.type, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(p.value.toHex()));
    return out;
}

TEST(OneStepBattery, DeviceTextBecomesTheStateTheUserReads)
{
    // The "=" decides whether a reply is readable: "BATTERY=" passes with an empty text, "BATTERY"
    // fails. Only the part up to a second "=" counts, so "LOW=1" still reads as LOW. The match is
    // case-sensitive, and a state without a translation passes through unchanged, as "low" and
    // "FULL" do.
    const struct {
        const char* reply;
        bool ok;
        const char* text;
    } cases[] = {
        {"BATTERY=LOW", true, "Low Battery"},
        {"BATTERY=EMPTY", true, "No Battery"},
        {"BATTERY=FULL", true, "FULL"},
        {"BATTERY=", true, ""},
        {"BATTERY=low", true, "low"},
        {"BATTERY=LOW=1", true, "Low Battery"},
        {"BATTERY", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        QString text;
        EXPECT_EQ(DevSeqGetBattery::batteryText(QString::fromLatin1(c.reply), text), c.ok);
        // After a refusal the content of text is left open, so only the return value is checked.
        if (c.ok) {
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
}

// Registers the six one-step commands and the RLQ variant under the codes that request() takes,
// and gathers what they send and post. Battery texts are caught while the notification runs, since
// its data is a raw record pointer.
class OneStepTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        device->registerUnit(kUnitIndex, kUnitKey, DevExistInfo());
        // The numbers are the codes the tests hand to request(); a code changed here must change
        // in the case tables too.
        use<DevSeqGetBattery>(23);
        use<DevSeqResetPeakHold>(10);
        use<DevSeqStartSCCalib>(27);
        use<DevSeqStopSCCalib>(28);
        use<DevSeqIdentify>(16);
        use<DevSeqIdentifyRLQ>(17);
        use<DevSeqFaultOutput>(50);
        doc.onNotify = [this](const GUID& event, const QString&, int size, void* data) {
            // The size check comes before the cast: GetBattery is also the GUID of a failure
            // result, whose data must not be read as a text record.
            if (event == CommandGuid::GetBattery && size == int(kxStrRecordSize))
                batteryTexts << wideToString(static_cast<tagKXSTR*>(data)->str);
        };
    }

public:
    // The unit the calibration cases address; the cases' data makers read it.
    [[nodiscard]] QString calibrationPath() const { return device->guidString() + QLatin1Char('/') + kUnitKey; }

protected:
    [[nodiscard]] QString mainPath() const
    {
        return device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    }

    // The last request of the class and sub-class the device received.
    [[nodiscard]] SimRecord lastRequest(quint16 commandClass, quint16 subClass) const
    {
        // Stays a default record when nothing matches; StartDataOfTheWrongKind relies on its
        // command being 0 to show that nothing was sent. Later matches replace earlier ones, which
        // matters because calibration start and stop share 0x00/0x07 and differ only in the
        // command.
        SimRecord last;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == commandClass && r.record.subClass == subClass)
                last = r.record;
        }
        return last;
    }

    // Clearing doc.notes does not empty this list, so it counts over the whole test.
    QStringList batteryTexts;
};

// Each member sends its one command with its parameters and posts success
// under its own GUID and path.
TEST_F(OneStepTest, EachCommandSendsItsParametersAndPostsItsResult)
{
    const struct {
        const char* name;
        int code;
        // A maker, so that each case builds its data from the running fixture. It sees the fixture
        // as a plain OneStepTest, through which a test body cannot reach protected members;
        // calibrationPath() is public for that reason.
        std::function<std::unique_ptr<DevSeqData>(const OneStepTest&)> data;
        quint16 commandClass, subClass, command;
        // Expected parameters in the form wire() gives. For the calibrations the first is the
        // unit's own index 3 and the second the value.
        QStringList sent;
        GUID result;
        bool underUnit; // the path names a unit: index 0's, or the calibrated one's
        QString unit;
    } cases[] = {
        {"peak-hold reset",
         10,
         [](const OneStepTest&) { return std::make_unique<DSDResetPeakHold>(); },
         0xF1,
         0x00,
         0x8000,
         {"80:" + QByteArray("PEAK_ALL_RST").toHex()},
         CommandGuid::ResetPeakHold,
         true,
         DeviceManager::kMainUnitKey},
        {"calibration start",
         27,
         [](const OneStepTest& t) { return calibration<DSDStCalib>(t.calibrationPath(), 0x107); },
         0x00,
         0x07,
         0x8000,
         {"01:03", "01:07"},
         CommandGuid::StartCalibration,
         true,
         kUnitKey},
        {"calibration stop",
         28,
         [](const OneStepTest& t) { return calibration<DSDStopCalib>(t.calibrationPath(), 2); },
         0x00,
         0x07,
         0x8002,
         {"01:03", "01:02"},
         CommandGuid::StopCalibration,
         true,
         kUnitKey},
        {"identify",
         16,
         [](const OneStepTest&) { return identify<DSDIdentify>(1); },
         0xF0,
         0x01,
         0x8000,
         {"02:0001"},
         CommandGuid::Identify,
         true,
         DeviceManager::kMainUnitKey},
        {"identify, RLQ series",
         17,
         [](const OneStepTest&) { return identify<DSDIdentifyRLQ>(1); },
         0xF0,
         0x01,
         0x8000,
         {"02:0001", "02:ffff"},
         CommandGuid::Identify,
         true,
         DeviceManager::kMainUnitKey},
        {"fault output",
         50,
         [](const OneStepTest&) { return std::unique_ptr<DevSeqData>(); },
         0xE0,
         0x20,
         0x8000,
         {"02:0000"},
         CommandGuid::FaultOutput,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the results of earlier cases would be counted in the size check below.
        doc.notes.clear();
        request(c.code, c.data(*this));
        ASSERT_TRUE(settle());
        const SimRecord sent = lastRequest(c.commandClass, c.subClass);
        EXPECT_EQ(sent.command, c.command);
        EXPECT_EQ(wire(sent), c.sent);
        const QList<FakeDocument::Note> r = results();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.at(0).result, 0u);
        EXPECT_EQ(r.at(0).guid, c.result);
        // The fault output posts under the bare device GUID, the others under device and unit key.
        EXPECT_EQ(r.at(0).path, c.underUnit ? device->guidString() + QLatin1Char('/') + c.unit : device->guidString());
    }
    // Checked once after the loop, so it covers the traffic of all cases.
    EXPECT_EQ(sim.deviations(), QStringList());
}

// The battery state reaches the clients as a notification of the text and
// no result; a text without "=" fails.
TEST_F(OneStepTest, BatteryReadNotifiesTheStateOrFails)
{
    sim.setBattery(0, QStringLiteral("EMPTY"));
    request(23, std::make_unique<DSDGetBattery>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(wire(lastRequest(0xF1, 0x00)), QStringList{"80:" + QByteArray("BATTERY").toHex()});
    EXPECT_EQ(lastRequest(0xF1, 0x00).command, 0x8010);
    EXPECT_EQ(batteryTexts, QStringList{QStringLiteral("No Battery")});
    EXPECT_EQ(doc.notesOf(CommandGuid::GetBattery).value(0).path, device->guidString());
    // results() leaves the text notification out, although doc.notes holds it.
    EXPECT_TRUE(results().isEmpty());

    // The status is 0, so the failure that follows comes from the missing "=" alone.
    sim.setReplyBlocks(0, 0xF1, 0x00, {{SimParam::u32(0), SimParam::text(QStringLiteral("BATTERY"))}});
    request(23, std::make_unique<DSDGetBattery>());
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::GetBattery);
    // Still the one text from the first read: the failed read notified nothing.
    EXPECT_EQ(batteryTexts.size(), 1);
}

// Replies that differ from the device's own in one respect: the members'
// checks accept or refuse them.
TEST_F(OneStepTest, RepliesPassOrFailTheMembersChecks)
{
    const SimParam u8 = SimParam::u8(3);
    // Each reply starts with a 32-bit status, refused once its top bit is set: 0x7FFFFFFF passes,
    // 0x80000000 does not. Stop compares the echoed unit and value with 3 and 2 but tolerates a
    // fourth parameter; start ignores the echoes, so 9 and 9 pass, but refuses a fourth.
    const struct {
        const char* name;
        int code;
        quint16 commandClass, subClass;
        SimBlock reply;
        quint32 result;
    } cases[] = {
        {"stop echoing another unit", 28, 0x00, 0x07, {SimParam::u32(0), SimParam::u8(4), SimParam::u8(2)}, 0x80000000},
        {"stop echoing another value", 28, 0x00, 0x07, {SimParam::u32(0), u8, SimParam::u8(1)}, 0x80000000},
        {"stop with a refusing status", 28, 0x00, 0x07, {SimParam::u32(0x80000000), u8, SimParam::u8(2)}, 0x80000000},
        {"stop with four parameters", 28, 0x00, 0x07, {SimParam::u32(0), u8, SimParam::u8(2), SimParam::u8(0)}, 0},
        {"start with four parameters", 27, 0x00, 0x07, {SimParam::u32(0), u8, SimParam::u8(2), u8}, 0x80000000},
        {"start echoing another unit", 27, 0x00, 0x07, {SimParam::u32(0), SimParam::u8(9), SimParam::u8(9)}, 0},
        {"start with the largest good status", 27, 0x00, 0x07, {SimParam::u32(0x7FFFFFFF), u8, u8}, 0},
        {"RLQ identify with a 32-bit third", 17, 0xF0, 0x01, {SimParam::u32(0), SimParam::u16(1), SimParam::u32(7)}, 0},
        {"RLQ identify with two parameters", 17, 0xF0, 0x01, {SimParam::u32(0), SimParam::u16(1)}, 0x80000000},
        {"identify with three parameters",
         16,
         0xF0,
         0x01,
         {SimParam::u32(0), SimParam::u16(1), SimParam::u16(0xFFFF)},
         0x80000000},
        {"peak-hold reset with a 16-bit second", 10, 0xF1, 0x00, {SimParam::u32(0), SimParam::u16(0)}, 0x80000000},
        {"fault output refused", 50, 0xE0, 0x20, {SimParam::u32(0xFFFFFFFF), SimParam::u16(0)}, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        sim.setReplyBlocks(0, c.commandClass, c.subClass, {c.reply});
        // Stays null for codes 10 and 50, which take nothing from the start data.
        std::unique_ptr<DevSeqData> data;
        if (c.code == 27)
            data = calibration<DSDStCalib>(calibrationPath(), 2);
        else if (c.code == 28)
            data = calibration<DSDStopCalib>(calibrationPath(), 2);
        else if (c.code == 16)
            data = identify<DSDIdentify>(1);
        else if (c.code == 17)
            data = identify<DSDIdentifyRLQ>(1);
        request(c.code, std::move(data));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
    }
}

// What the start data decides: the calibration start ends quietly on a
// request it cannot read, the stop and the identification fail; the others
// take nothing from it.
TEST_F(OneStepTest, StartDataOfTheWrongKind)
{
    const struct {
        const char* name;
        int code;
        // The table is const and a unique_ptr cannot be moved out of it, so the loop sends a
        // clone.
        std::unique_ptr<DevSeqData> data;
        // 0 means the sequence ends without posting, 1 that it posts a failure.
        int results;
    } cases[] = {
        {"start without a request", 27, nullptr, 0},
        {"start without its value", 27, std::make_unique<DSDStCalib>(), 0},
        {"start with a stop request", 27, calibration<DSDStopCalib>(QStringLiteral("x/y"), 1), 0},
        {"stop with a start request", 28, calibration<DSDStCalib>(QStringLiteral("x/y"), 1), 1},
        {"identify with the RLQ request", 16, identify<DSDIdentifyRLQ>(1), 1},
        {"RLQ identify without a request", 17, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        std::unique_ptr<DevSeqData> data;
        if (c.data) {
            ASSERT_TRUE(c.data->clone(data));
        }
        request(c.code, std::move(data));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), c.results);
        if (c.results) {
            EXPECT_EQ(results().at(0).result, 0x80000000u);
        }
    }
    // No case reached the device: both lookups find no request and return the default record.
    EXPECT_EQ(lastRequest(0x00, 0x07).command, 0);
    EXPECT_EQ(lastRequest(0xF0, 0x01).command, 0);
}

// An unanswered command fails on the transport's time-out; an abort before
// the start posts under the key of device index 0.
TEST_F(OneStepTest, TimeOutFailsAndAbortBeforeTheStartPostsUnderTheFirstUnit)
{
    sim.setReplyMode(0, 0xE0, 0x20, SimReplyMode::Silent);
    request(50, nullptr);
    // The ticks may start only once the request is out and the sequence waits for its reply;
    // earlier ones would not count against this command.
    ASSERT_TRUE(pumpUntil([&] { return lastRequest(0xE0, 0x20).command == 0x8000 && seq->isRunning(); }));
    tick(DeviceInterface::kTimeoutTicks);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::FaultOutput);

    doc.notes.clear();
    // Built directly and never started, so it has read no start data naming unit 3. Its abort
    // therefore lands on mainPath(), with 0x80000001 instead of the 0x80000000 of a failure.
    DevSeqStopSCCalib stop(device, newGuid());
    EXPECT_EQ(stop.handle(0, 0, nullptr), 0);
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000001u);
    EXPECT_EQ(results().at(0).path, mainPath());
    EXPECT_EQ(results().at(0).guid, CommandGuid::StopCalibration);
}

} // namespace onestep
