// The reading setup sequences: the word clock and GPI answers they parse,
// the parameter values they decode, the channel labels they hand on, and
// what each posts when the device refuses or the client aborts.

#include "SetupFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqSetupRead.h>
#include <ManagerRequests.h>

#include <cstring>

namespace reading {

using namespace setup;

// Checks the reading sequences on two levels: the SetupReadParse tests feed byte strings straight
// into the static decoders, and the SetupReadTest ones run whole requests against the simulated
// device. In the second group answers come back by different ways: number lists through the notify
// hook into lists, parameter records and labels through the document's notes or received values,
// failures and aborts as result codes. A read that succeeds posts no result, so an empty results()
// is part of what is checked.
std::vector<quint32> numbersOf(const void* data)
{
    const auto* list = static_cast<const tagKXDWORDS*>(data);
    std::vector<quint32> out;
    for (ULONG i = 0; i < list->count; ++i)
        out.push_back(list->items[i].value);
    return out;
}

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

SimBlock textAnswer(const QByteArray& text)
{
    return {SimParam::u32(0), SimParam::blob(text)};
}

// A parameter read of unit 0, memory 0, address 1/2/3/4/5/6 with the type.
std::unique_ptr<DevSeqData> readOf(const QString& device, DWORD type)
{
    tagKXPRM record{};
    // The sixth number of the id is 0 and has no counterpart in the path below, which goes from 5
    // straight to 6.
    record.id = {1, 2, 3, 4, 5, 0, 6};
    record.vals[kxPrmValueSlot].type = type;
    auto data = std::make_unique<DSDGetPrm>();
    data->path = device + QStringLiteral("/{00000000-0000-0000-0000-000000000000}/0/1/2/3/4/5/6");
    data->parameter = HeldRecord<KXPrmInfo>(record);
    return data;
}

// Has to name the same parameter as readOf(), or the device holds the value where the read does
// not look.
const QByteArray kReadAddress = simParameterAddress(0, 1, 2, 3, 4, 5, 6);

std::unique_ptr<DevSeqData> amplifier(quint16 no, const QString& model)
{
    KXAmpInfo amp;
    amp.record()->no = no;
    amp.record()->desc = toWideString(model);
    return std::make_unique<DSDGetChLabel>(*amp.record());
}

TEST(SetupReadParse, WordClockAnswers)
{
    // After the prefix each state takes two bytes and the second one counts: 0 1 0 0 gives 1 and
    // 0, and 9 FF gives FF. A single byte left at the end, like the 7, is dropped.
    const struct {
        const char* name;
        QByteArray answer;
        bool ok;
        QList<quint32> states;
    } cases[] = {
        {"two states", "WC_LOCK=" + bytes({0, 1, 0, 0}), true, {1, 0}},
        {"nothing after the prefix", "WC_LOCK=", true, {}},
        {"odd last byte ignored", "WC_LOCK=" + bytes({0, 1, 0, 1, 0, 0, 0, 1, 7}), true, {1, 1, 0, 1}},
        {"state bytes above 1", "WC_LOCK=" + bytes({9, 0xFF}), true, {0xFF}},
        {"no equals sign", "WC_LOCK:" + bytes({0, 1}), false, {}},
        {"shorter than the prefix", "WC_LOCK", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 99 must be gone afterwards: the case with nothing after the prefix expects an empty
        // list, not the old content.
        QList<quint32> states{99};
        ASSERT_EQ(DevSeqGetWc::lockStates(c.answer, states), c.ok);
        if (c.ok) {
            EXPECT_EQ(states.size(), c.states.size());
            EXPECT_TRUE(std::equal(states.begin(), states.end(), c.states.begin(), c.states.end()));
        }
    }
}

TEST(SetupReadParse, GpiVoltageAnswers)
{
    // The brackets must hold a number, and the value ends at a second equals sign, so 0=junk reads
    // as 0 volts. The text nan is refused although number parsers commonly accept it.
    const struct {
        const char* text;
        bool ok;
        int input;
        double volts;
    } cases[] = {
        {"GPIIN_VOLTAGE[0]=1.5", true, 0, 1.5},  {"GPIIN_VOLTAGE[2]=2.3456", true, 2, 2.3456},
        {"GPIIN_VOLTAGE[3]=0=junk", true, 3, 0}, {"GPIOUT_VOLTAGE[0]=1.5", false, 0, 0},
        {"GPIIN_VOLTAGE[x]=1.5", false, 0, 0},   {"GPIIN_VOLTAGE[1]=volts", false, 0, 0},
        {"GPIIN_VOLTAGE[1]", false, 0, 0},       {"GPIIN_VOLTAGE[1]=nan", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Neither -1 is an expected value, so an output left unfilled shows up even where 0 is the
        // right answer.
        int input = -1;
        double volts = -1;
        ASSERT_EQ(DevSeqGetCalib::inputVoltage(QString::fromLatin1(c.text), input, volts), c.ok);
        if (c.ok) {
            EXPECT_EQ(input, c.input);
            EXPECT_DOUBLE_EQ(volts, c.volts);
        }
    }
}

// A signed 32-bit answer is read big-endian, and the float word keeps the
// double the client asked for.
TEST(SetupReadParse, ParameterAnswersDecodeByWordAndAskedType)
{
    double d = 1.5;
    // Lays out 1.5, bits 3FF8000000000000, highest byte first. Shifting gives the same bytes
    // whatever the byte order of the host.
    quint64 dBits = 0;
    std::memcpy(&dBits, &d, 8);
    QByteArray doubleBytes;
    for (int i = 7; i >= 0; --i)
        doubleBytes.append(char((dBits >> (8 * i)) & 0xFF));
    // The float 3FC00000 is 1.5 as well, so when a double was asked for it must widen to the same
    // dBits. The signed -5 stays FFFFFFFB in raw, without sign extension to 64 bits, and a signed
    // answer of one byte still succeeds with 0.
    const struct {
        const char* name;
        quint16 word;
        DWORD asked;
        QByteArray value;
        bool ok;
        DWORD type;
        quint64 raw;
    } cases[] = {
        {"signed 32-bit -5", 0x0004, 3, bytes({0xFF, 0xFF, 0xFF, 0xFB}), true, 3, 0xFFFFFFFBu},
        {"signed 32-bit short", 0x0004, 3, bytes({0xFF}), true, 3, 0},
        {"double asked, eight bytes", 0x0404, 12, doubleBytes, true, 12, dBits},
        {"double asked, float answered", 0x0404, 12, bytes({0x3F, 0xC0, 0, 0}), true, 12, dBits},
        {"float", 0x0404, 10, bytes({0x3F, 0xC0, 0, 0}), true, 10, 0x3FC00000},
        {"unsigned 16-bit", 0x0102, 5, bytes({0x12, 0x34}), true, 5, 0x1234},
        {"unknown word", 0x0999, 5, bytes({0x12, 0x34}), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KXPRM_VAL out{};
        ASSERT_EQ(DevSeqGetPrm::decodeAnswer(c.word, c.asked, c.value, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.type, c.type);
            EXPECT_EQ(out.value.raw, c.raw);
        }
    }
}

class SetupReadTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        use<DevSeqGetWc>(40);
        use<DevSeqGetCalib>(41);
        use<DevSeqGetChLabel>(52);
        use<DevSeqGetPrm>(54);
        // The size of 4 doesn't measure the list: data points to a record with its own count,
        // which numbersOf() follows, so four voltages arrive with size 4 too. The numbers are
        // copied during the call.
        doc.onNotify = [this](const GUID& event, const QString& path, int size, void* data) {
            if ((event == CommandGuid::GetWordClock || event == CommandGuid::GetCalibration) && size == 4) {
                EXPECT_EQ(path, device->guidString());
                lists.push_back(numbersOf(data));
            }
        };
    }

    // Waits until the sequence runs, so that the abort meets a read in progress, then lets it end.
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    void abortRunning(const GUID& guid)
    {
        ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
        device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
        ASSERT_TRUE(settle());
    }

    // Gets one entry for each notified list and is never cleared, so a later size of 1 proves that
    // no further read posted one.
    std::vector<std::vector<quint32>> lists;
};

TEST_F(SetupReadTest, WordClockStatesAreNotifiedOrTheReadFails)
{
    sim.setTextFlag(0, "WC_LOCK", bytes({0, 1, 0, 0}));
    request(40, std::make_unique<DSDGetWc>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(wireOf(blocksOf(0xF1, 0x00, 0x8010).last()), QStringList{"80:" + QByteArray("WC_LOCK").toHex()});
    EXPECT_EQ(lists, (std::vector<std::vector<quint32>>{{1, 0}}));
    EXPECT_TRUE(results().isEmpty());

    sim.setReplyBlocks(0, 0xF1, 0x00, {textAnswer("WC_LOCK" + bytes({0, 1}))});
    request(40, std::make_unique<DSDGetWc>());
    ASSERT_TRUE(settle());
    sim.setReplyMode(0, 0xF1, 0x00, SimReplyMode::Silent);
    request(40, std::make_unique<DSDGetWc>());
    timeOut();
    // The device is still silent here, so it takes the abort to end this read.
    abortRunning(request(40, std::make_unique<DSDGetWc>()));
    EXPECT_EQ(resultCodes(), (std::vector<quint32>{0x80000000, 0x80000000, 0x80000001}));
    EXPECT_EQ(results().at(0).guid, CommandGuid::GetWordClock);
    EXPECT_EQ(lists.size(), 1u);
}

// Four inputs answering 1.5, 2.3456, 0.25 and 0 volts: four queries and one
// list {1500, 2345, 250, 0}.
TEST_F(SetupReadTest, GpiVoltagesAreReadInputByInput)
{
    // Volts are handed on in thousandths with the rest cut off, not rounded: 2.3456 becomes 2345,
    // where rounding would give 2346.
    const char* volts[] = {"1.5", "2.3456", "0.25", "0"};
    for (int i = 0; i < 4; ++i)
        sim.setTextFlag(0, QStringLiteral("GPIIN_VOLTAGE[%1]").arg(i).toLatin1(), volts[i]);
    request(41, std::make_unique<DSDGetCalib>());
    ASSERT_TRUE(settle());
    QStringList asked;
    for (const SimBlock& b : blocksOf(0xF1, 0x00, 0x8010))
        asked << b.at(0).toText();
    EXPECT_EQ(asked, (QStringList{"GPIIN_VOLTAGE[0]", "GPIIN_VOLTAGE[1]", "GPIIN_VOLTAGE[2]", "GPIIN_VOLTAGE[3]"}));
    EXPECT_EQ(lists, (std::vector<std::vector<quint32>>{{1500, 2345, 250, 0}}));
    EXPECT_TRUE(results().isEmpty());
}

// Answers naming another input fill nothing, yet the queries stop after the
// last input; another name fails; an abort between queries posts no list.
TEST_F(SetupReadTest, GpiAnswersThatDoNotFit)
{
    // The same answer meets each of the four queries. Input 9 is outside 0 to 3, so nothing is
    // stored, but the query counts as answered and the next one goes out.
    sim.setReplyBlocks(0, 0xF1, 0x00, {textAnswer("GPIIN_VOLTAGE[9]=1")});
    request(41, std::make_unique<DSDGetCalib>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(blocksOf(0xF1, 0x00, 0x8010).size(), 4);
    EXPECT_EQ(lists, (std::vector<std::vector<quint32>>{{0, 0, 0, 0}}));

    sim.setReplyBlocks(0, 0xF1, 0x00, {textAnswer("GPIOUT_VOLTAGE[0]=1")});
    request(41, std::make_unique<DSDGetCalib>());
    ASSERT_TRUE(settle());
    sim.setReplyBlocks(0, 0xF1, 0x00, {});
    sim.setTextFlag(0, "GPIIN_VOLTAGE[0]", "1");
    sim.setReplyMode(0, 0xF1, 0x00, SimReplyMode::Hold);
    const GUID aborted = request(41, std::make_unique<DSDGetCalib>());
    // The first query is held, the second goes unanswered.
    ASSERT_TRUE(pumpUntil([&] { return blocksOf(0xF1, 0x00, 0x8010).size() == 6; }));
    // The mode has to change before the release: the released answer makes the sequence send its
    // second query, which must find the device silent.
    sim.setReplyMode(0, 0xF1, 0x00, SimReplyMode::Silent);
    sim.releaseHeldReplies(0);
    // The blocks add up over the test: 4 from the first read, 1 from the read that failed on its
    // first answer and 1 held make 6. The seventh shows that the held answer was taken and the
    // next input asked.
    ASSERT_TRUE(pumpUntil([&] { return blocksOf(0xF1, 0x00, 0x8010).size() == 7; }));
    abortRunning(aborted);
    EXPECT_EQ(resultCodes(), (std::vector<quint32>{0x80000000, 0x80000001}));
    EXPECT_EQ(lists.size(), 1u);
}

// The value the device holds comes back in the record: as a notification
// to the asking command, else as a received value; a signed 32-bit value
// now reads; an answer for another address fails.
TEST_F(SetupReadTest, ParameterReadHandsBackTheRecord)
{
    sim.editDevice(0, [](SimDevice& d) { d.setParameterValue(kReadAddress, 0x0102, bytes({0x12, 0x34})); });
    // The third argument chooses the way back: with GetParameter the record comes as a
    // notification; without it, as in the next request, it lands in doc.received.
    request(54, readOf(device->guidString(), 5), CommandGuid::GetParameter);
    ASSERT_TRUE(settle());
    // These are the unit, the six address numbers and the format word, 0102 for the asked type 5.
    // The first and last address numbers are 32 bits wide, the others 16.
    EXPECT_EQ(
        wireOf(blocksOf(0x01, 0x00, 0x8010).last()),
        (QStringList{"02:0000", "04:00000001", "02:0002", "02:0003", "02:0004", "02:0005", "04:00000006", "02:0102"}));
    const QList<FakeDocument::Note> notes = doc.notesOf(CommandGuid::GetParameter);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0).path, unitPath() + "/0/1/2/3/4/5/6");
    EXPECT_EQ(notes.at(0).parameter.vals[kxPrmValueSlot].type, 5u);
    EXPECT_EQ(notes.at(0).parameter.vals[kxPrmValueSlot].value.u16, 0x1234);
    EXPECT_EQ(notes.at(0).parameter.id.prm, 5);

    sim.editDevice(0, [](SimDevice& d) { d.setParameterValue(kReadAddress, 0x0004, bytes({0xFF, 0xFF, 0xFF, 0xFB})); });
    request(54, readOf(device->guidString(), 3));
    ASSERT_TRUE(settle());
    ASSERT_EQ(doc.received.size(), 1);
    EXPECT_EQ(doc.received.at(0).parameter.vals[kxPrmValueSlot].type, 3u);
    EXPECT_EQ(qint32(doc.received.at(0).parameter.vals[kxPrmValueSlot].value.u32), -5);
    EXPECT_TRUE(results().isEmpty());

    // The reply has result 0 and matches the request except for the fifth address number, 9 in
    // place of 5, so the address check has to fail it.
    sim.setReplyBlocks(
        0, 0x01, 0x00,
        {{SimParam::u32(0), SimParam::u16(0), SimParam::u32(1), SimParam::u16(2), SimParam::u16(3), SimParam::u16(4),
          SimParam::u16(9), SimParam::u32(6), SimParam::u16(0x0102), SimParam::blob(bytes({0, 1}))}});
    request(54, readOf(device->guidString(), 5), CommandGuid::GetParameter);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::GetParameter);
    EXPECT_EQ(results().at(0).path, unitPath());
    EXPECT_EQ(doc.notesOf(CommandGuid::GetParameter).size(), 1);
}

// Four channels, two of them empty on the device: those take the
// description's default labels; a channel past the defaults stays empty.
TEST_F(SetupReadTest, EmptyChannelLabelsTakeTheDefaults)
{
    // The channel is the third address number, and 0x0200 carries the description's memory 2 in
    // its high byte.
    const auto channel = [](quint16 x) { return simParameterAddress(0x0200, 20, 2, x, 0, 1, 0); };
    sim.editDevice(0, [&](SimDevice& d) {
        // The lengths are given so that the zero bytes are stored. A label ends at its first zero,
        // so Right followed by junk must read as Right.
        d.setParameterValue(channel(0), 0x0301, QByteArray("Left\0", 5));
        d.setParameterValue(channel(2), 0x0301, QByteArray("Right\0junk", 10));
    });
    request(52, amplifier(0, kModel), GUID{});
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(0, 0x01, 0x00), 1);
    EXPECT_EQ(blocksOf(0x01, 0x00, 0x8010).size(), 4);
    QStringList labels;
    QStringList paths;
    for (const FakeDocument::Note& n : doc.received) {
        labels << n.valueText;
        paths << n.path;
        EXPECT_EQ(n.parameter.select, 16u);
        EXPECT_EQ(n.parameter.vals[kxPrmValueSlot].type, 11u);
    }
    EXPECT_EQ(labels, (QStringList{"Left", "CH B", "Right", "CH D"}));
    EXPECT_EQ(paths.value(1), unitPath() + "/2/20/2/1/0/1/0");
    EXPECT_TRUE(doc.notes.isEmpty());

    doc.received.clear();
    // Channel 1 takes B, the default at its own position, although it is the first empty channel.
    writeDescription(QStringLiteral("<Desc><Prm id=\"ampSetupChLabel\" mem=\"2\" address=\"20/2/0/0/1/0\" x=\"3\" "
                                    "label=\"A/B\"/></Desc>"));
    request(52, amplifier(0, kModel), GUID{});
    ASSERT_TRUE(settle());
    labels.clear();
    for (const FakeDocument::Note& n : doc.received)
        labels << n.valueText;
    EXPECT_EQ(labels, (QStringList{"Left", "B", "Right"}));
}

// No channels, no element or an unknown model ask nothing; a second answer
// for one channel ends the read.
TEST_F(SetupReadTest, ChannelLabelReadsThatAskNothingOrStopEarly)
{
    const struct {
        const char* name;
        QString description;
        QString model;
    } cases[] = {
        {"x = 0",
         QStringLiteral("<Desc><Prm id=\"ampSetupChLabel\" mem=\"2\" address=\"20/2/0/0/1/0\" x=\"0\"/></Desc>"),
         kModel},
        {"no element", QStringLiteral("<Desc/>"), kModel},
        {"unknown model", kFullDescription, QStringLiteral("XX-1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeDescription(c.description);
        request(52, amplifier(0, c.model), GUID{});
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestsOf(0, 0x01, 0x00), 0);
    }

    writeDescription(kFullDescription);
    const SimBlock first{SimParam::u32(0),      SimParam::u16(0x0200),
                         SimParam::u32(20),     SimParam::u16(2),
                         SimParam::u16(0),      SimParam::u16(0),
                         SimParam::u16(1),      SimParam::u32(0),
                         SimParam::u16(0x0301), SimParam::blob(QByteArray("X\0", 2))};
    // Each of the four answers names channel 0. The first is handed on; the second repeats a
    // channel already answered and ends the read, without a failure being posted.
    sim.setReplyBlocks(0, 0x01, 0x00, {first, first, first, first});
    request(52, amplifier(0, kModel), GUID{});
    ASSERT_TRUE(settle());
    EXPECT_EQ(doc.received.size(), 1);
    EXPECT_TRUE(doc.notes.isEmpty());
}

} // namespace reading
