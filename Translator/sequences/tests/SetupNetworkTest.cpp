// The language preference, fixed address, address mode and external port
// sequences against a simulated device: the exact sets each sends, the
// replies each accepts, and the descriptions that make them send nothing.

#include "SetupFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqSetupNetwork.h>
#include <ManagerRequests.h>

namespace setupnetworktest {

using namespace setup;

namespace network {

// Runs the network and language sequences against the fixture's simulated device and checks the
// blocks sent, the results posted and the ports notified. The helpers build request data and the
// expected wire text. A test hands the data to request() under a code registered in SetUp, lets
// the sequence end through settle() or timeOut(), then compares changeSets(), results() and ports.
// Sent blocks, reply modes and notes outlast a single request, so the tests clear the notes and
// look at the last set or count from a known start.
QStringList withValue(QStringList address, const char* valueHex)
{
    address << QStringLiteral("80:") + QLatin1String(valueHex);
    return address;
}

std::unique_ptr<DevSeqData> language(quint32 index)
{
    tagKXPREFERENCE pref{};
    pref.kind = CommandGuid::LanguagePreference;
    pref.value.type = 6;
    pref.value.value.u32 = index;
    auto data = std::make_unique<DSDAppPref>();
    data->preference = HeldRecord<KXPrefInfo>(pref);
    return data;
}

// Serves both DSDIP and DSDIPRLQ, since each has an address member. The first octet is the highest
// byte: 0x0A000001 is 10.0.0.1.
template <class Request>
std::unique_ptr<DevSeqData> address(quint32 value)
{
    auto data = std::make_unique<Request>();
    data->address = value;
    return data;
}

std::unique_ptr<DevSeqData> ipMode(quint8 on)
{
    auto data = std::make_unique<DSDIpMode>();
    data->on = on;
    return data;
}

std::unique_ptr<DevSeqData> port(quint32 value)
{
    auto data = std::make_unique<DSDSetExtPort>();
    data->value = value;
    return data;
}

// The sets of the fixed address: DHCP off, then the octets, then the mask.
QList<QStringList> addressSets(const QList<const char*>& octets, bool rlq)
{
    // The order counts, because the test compares the whole list: one DHCP set, four octet sets
    // and, with rlq, four mask sets, so 5 or 9 in all. octets must hold four entries.
    QList<QStringList> sets{withValue(addressWire(kMainUnit, 10, 3, 1, 0, 0x0102), "0000")};
    for (int i = 0; i < 4; ++i)
        sets << withValue(addressWire(kMainUnit, 10, 3, 2, quint32(i), 0x0102), octets.at(i));
    const char* mask[] = {"00ff", "00ff", "00ff", "0000"};
    for (int i = 0; rlq && i < 4; ++i)
        sets << withValue(addressWire(kMainUnit, 10, 3, 3, quint32(i), 0x0102), mask[i]);
    return sets;
}

const QString kNoDhcp =
    QStringLiteral("<Desc><Prm id=\"devSetupNetworkIpAddress\" mem=\"1\" address=\"10/3/0/0/2/0\"/>"
                   "<Prm id=\"devSetupNetworkSubnetMask\" mem=\"1\" address=\"10/3/0/0/3/0\"/></Desc>");

class SetupNetworkTest : public SetupFixture {
protected:
    // Each number given to use() is the code a test later passes to request(), so 1 runs the plain
    // address sequence and 2 the RLQ one.
    void SetUp() override
    {
        SetupFixture::SetUp();
        use<DevSeqIP>(1);
        use<DevSeqIPRLQ>(2);
        use<DevSeqIpMode>(44);
        use<DevSeqGetExtPort>(45);
        use<DevSeqSetExtPort>(46);
        use<DevSeqAppPref>(49);
        // The address sequences need this record and fail without sending anything when it is
        // absent.
        doc.amps.insert(unitPath(), FakeDocument::Amp{0, QString(), kModel});
        // The port is copied during the call, so nothing depends on how long data stays valid. The
        // size check keeps a record of another length from being read as a quint32.
        doc.onNotify = [this](const GUID& event, const QString&, int size, void* data) {
            if (event == CommandGuid::GetExtPort && size == 4)
                ports.push_back(*static_cast<const quint32*>(data));
        };
    }

    // Picks the blocks marked 0x8000, the sets; reads go out under 0x8010 and don't appear here.
    // The list runs from the start of the test, so a caller takes the last entry or skips the
    // earlier ones.
    [[nodiscard]] QList<QStringList> changeSets() const
    {
        QList<QStringList> sets;
        for (const SimBlock& b : blocksOf(0x01, 0x00, 0x8000))
            sets << wireOf(b);
        return sets;
    }

    // Clearing doc.notes leaves this list alone, so a test that reads several ports has to empty
    // it itself.
    std::vector<quint32> ports;
};

// 10.0.0.1 goes out as 00 0A / 00 00 / 00 00 / 00 01 with field 6 = 0 to 3
// after DHCP off; the RLQ form adds the four sets of the mask.
TEST_F(SetupNetworkTest, FixedAddressSendsEverySetInOneCommand)
{
    const struct {
        const char* name;
        int code;
        std::unique_ptr<DevSeqData> data;
        QList<QStringList> sets;
    } cases[] = {
        {"10.0.0.1", 1, address<DSDIP>(0x0A000001), addressSets({"000a", "0000", "0000", "0001"}, false)},
        {"RLQ 192.168.0.10", 2, address<DSDIPRLQ>(0xC0A8000A), addressSets({"00c0", "00a8", "0000", "000a"}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        // Sets pile up over the cases: the first leaves 5, so the RLQ case compares from index 5
        // on.
        const int before = changeSets().size();
        const int commands = requestsOf(0, 0x01, 0x00);
        std::unique_ptr<DevSeqData> data;
        // The case is const and its pointer can't be moved out, so the request gets a clone to
        // own.
        ASSERT_TRUE(c.data->clone(data));
        request(c.code, std::move(data));
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestsOf(0, 0x01, 0x00), commands + 1);
        EXPECT_EQ(changeSets().mid(before), c.sets);
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0u);
        EXPECT_EQ(results().at(0).guid, CommandGuid::DeviceAddress);
        EXPECT_EQ(results().at(0).path, device->guidString());
    }
}

// Every set's reply is awaited: one refused set fails the whole, and no
// reply of the command is left over for the request that follows.
TEST_F(SetupNetworkTest, FixedAddressFailsWhenAnySetIsRefusedOrUnanswered)
{
    // Refuses only the set of the third octet: the last 2 is the octet's index, counted from 0.
    // The other sets are not refused, and that must not be enough for success.
    refuse(simParameterAddress(kMainUnit, 10, 3, 0, 0, 2, 2), true, false);
    request(1, address<DSDIP>(0x0A000001));
    ASSERT_TRUE(settle());
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});

    doc.notes.clear();
    // The port read follows straight after the failure. A reply left over from the address command
    // could be mistaken for its answer; a clean end gives port 0 and no result.
    request(45, std::make_unique<DSDGetExtPort>());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(ports, std::vector<quint32>{0});

    doc.notes.clear();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    request(2, address<DSDIPRLQ>(0x0A000001));
    ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
    // Eight times the ordinary time-out passes without ending the command, so this sequence waits
    // longer for its replies. The failure comes only after timeOut(1).
    tick(DeviceInterface::kTimeoutTicks * 8);
    EXPECT_TRUE(seq->isRunning());
    EXPECT_TRUE(results().isEmpty());
    timeOut(1);
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});
}

// A set the description cannot give stops the command before it is sent:
// a missing DHCP parameter no longer goes out as an empty set.
TEST_F(SetupNetworkTest, FixedAddressSendsNothingWithoutEverySet)
{
    const struct {
        const char* name;
        QString description;
        int code;
        bool ampRecord;
    } cases[] = {
        {"no DHCP parameter", kNoDhcp, 1, true},
        {"RLQ without the mask",
         QStringLiteral("<Desc><Prm id=\"devSetupNetworkDhcpOn\" mem=\"1\" address=\"1/1/0/0/1/0\"/>"
                        "<Prm id=\"devSetupNetworkIpAddress\" mem=\"1\" address=\"1/1/0/0/2/0\"/></Desc>"),
         2, true},
        {"no parameter at all", QStringLiteral("<Desc/>"), 1, true},
        {"address of five numbers",
         QStringLiteral("<Desc><Prm id=\"devSetupNetworkDhcpOn\" mem=\"1\" address=\"1/1/0/0/1\"/>"
                        "<Prm id=\"devSetupNetworkIpAddress\" mem=\"1\" address=\"1/1/0/0/2/0\"/></Desc>"),
         1, true},
        {"no amplifier record", kFullDescription, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        writeDescription(c.description);
        // The records are not put back within the loop, so the case without them has to come last.
        if (!c.ampRecord)
            doc.amps.clear();
        request(c.code, c.code == 1 ? address<DSDIP>(1) : address<DSDIPRLQ>(1));
        ASSERT_TRUE(settle());
        EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});
        EXPECT_EQ(requestsOf(0, 0x01, 0x00), 0);
    }
}

// Language 1 goes out as 01 00, low byte first; the reply must echo the
// address written; a device that does not answer fails it.
TEST_F(SetupNetworkTest, LanguageGoesOutLowByteFirstAndTheEchoDecides)
{
    const QStringList address = addressWire(kMainUnit, 10, 2, 7, 0, 0x0102);
    // 0x0302 has two different non-zero bytes, so 0203 shows both that the low byte leads and that
    // the high byte isn't dropped.
    for (const auto& [index, hex] : {std::pair{1u, "0100"}, std::pair{0u, "0000"}, std::pair{0x0302u, "0203"}}) {
        SCOPED_TRACE(hex);
        doc.notes.clear();
        request(49, language(index));
        ASSERT_TRUE(settle());
        EXPECT_EQ(changeSets().last(), withValue(address, hex));
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0u);
        EXPECT_EQ(results().at(0).guid, CommandGuid::Preference);
        EXPECT_EQ(results().at(0).path, unitPath());
    }

    doc.notes.clear();
    // The reply carries result 0 but names parameter 8 where the write went to 7. The status alone
    // would pass, so the failure has to come from comparing the address.
    sim.setReplyBlocks(0, 0x01, 0x00,
                       {{SimParam::u32(0), SimParam::u16(kMainUnit), SimParam::u32(10), SimParam::u16(2),
                         SimParam::u16(0), SimParam::u16(0), SimParam::u16(8), SimParam::u32(0), SimParam::u16(0x0102),
                         SimParam::blob(QByteArray(2, '\0'))}});
    request(49, language(1));
    ASSERT_TRUE(settle());
    // The empty list takes the canned reply away, so the next request meets silence and not the
    // wrong echo.
    sim.setReplyBlocks(0, 0x01, 0x00, {});
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    request(49, language(1));
    timeOut();
    EXPECT_EQ(resultCodes(), (std::vector<quint32>{0x80000000, 0x80000000}));
}

// DHCP on and off as 00 01 and 00 00; a device that goes quiet has switched,
// one that refuses has not.
TEST_F(SetupNetworkTest, AddressModeWritesTheSwitch)
{
    const QStringList address = addressWire(kMainUnit, 10, 3, 1, 0, 0x0102);
    const struct {
        const char* name;
        quint8 on;
        SimReplyMode mode;
        bool refused;
        const char* hex;
        quint32 result;
    } cases[] = {
        {"on", 5, SimReplyMode::Normal, false, "0001", 0},
        {"off", 0, SimReplyMode::Normal, false, "0000", 0},
        {"no answer", 1, SimReplyMode::Silent, false, "0001", 0},
        {"refused", 1, SimReplyMode::Normal, true, "0001", 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        // Set in each case because the mode stays: otherwise the refused case would still face the
        // silent device of the case before it.
        sim.setReplyMode(0, 0x01, 0x00, c.mode);
        if (c.refused)
            refuse(simParameterAddress(kMainUnit, 10, 3, 0, 0, 1, 0), true, false);
        request(44, ipMode(c.on ? 1 : 0));
        // A silent device sends nothing that could end the wait, so the test has to drive the
        // time-out itself.
        if (c.mode == SimReplyMode::Silent)
            timeOut();
        ASSERT_TRUE(settle());
        EXPECT_EQ(changeSets().last(), withValue(address, c.hex));
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).guid, CommandGuid::SetIpMode);
    }
    doc.notes.clear();
    // Data of another type under code 44 must end the sequence without a result being posted.
    request(44, std::make_unique<DSDReboot>());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
}

// A port outside 1 to 65535 is refused with a message and never sent; a
// port the device takes is read back as written.
TEST_F(SetupNetworkTest, ExternalPortWriteRefusesPortsOutOfRangeAndReadsBack)
{
    // 0 and 65536 lie directly outside the range. Cut to 16 bits 65536 would be 0, so the check
    // has to see the full value.
    for (quint32 bad : {0u, 65536u, 70000u}) {
        SCOPED_TRACE(bad);
        doc.notes.clear();
        request(46, port(bad));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_EQ(results().at(0).message, QString::fromLatin1(DevSeqSetExtPort::kPortOutOfRange));
        EXPECT_EQ(results().at(0).guid, CommandGuid::SetExtPort);
    }
    EXPECT_EQ(requestsOf(0, 0x01, 0x00), 0);

    doc.notes.clear();
    request(46, port(65535));
    ASSERT_TRUE(settle());
    EXPECT_EQ(changeSets().last(), withValue(addressWire(kMainUnit, 10, 3, 4, 0, 0x0102), "ffff"));
    // The notes aren't cleared after the write, so the single 0 in resultCodes() below is the
    // write's. A successful read reports through the port notification and posts no result.
    request(45, std::make_unique<DSDGetExtPort>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(wireOf(blocksOf(0x01, 0x00, 0x8010).last()), addressWire(kMainUnit, 10, 3, 4, 0, 0x0102));
    EXPECT_EQ(ports, std::vector<quint32>{65535});
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});

    // The write that goes unanswered has taken.
    doc.notes.clear();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    request(46, port(8000));
    timeOut();
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
}

// The read takes two value bytes under format word 0x0102 only.
TEST_F(SetupNetworkTest, ExternalPortReadChecksTheFormatWord)
{
    // Answers for the external port with result 0 and the right address, so only the format word
    // and the value bytes differ between cases.
    const auto reply = [](quint16 format, const QByteArray& value) {
        return QList<SimBlock>{{SimParam::u32(0), SimParam::u16(kMainUnit), SimParam::u32(10), SimParam::u16(3),
                                SimParam::u16(0), SimParam::u16(0), SimParam::u16(4), SimParam::u32(0),
                                SimParam::u16(format), SimParam::blob(value)}};
    };
    // 0x1f40 is 8000, high byte first. A single value byte gives port 0 and no failure, while the
    // other format word fails even though 8000 stands in the last two bytes. The explicit lengths
    // keep the zero bytes, which would otherwise end the string.
    const struct {
        const char* name;
        QList<SimBlock> reply;
        std::vector<quint32> ports;
        std::vector<quint32> results;
    } cases[] = {
        {"two bytes", reply(0x0102, QByteArray("\x1f\x40", 2)), {8000}, {}},
        {"one byte", reply(0x0102, QByteArray("\x1f", 1)), {0}, {}},
        {"another format word", reply(0x0104, QByteArray("\x00\x00\x1f\x40", 4)), {}, {0x80000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        ports.clear();
        sim.setReplyBlocks(0, 0x01, 0x00, c.reply);
        request(45, std::make_unique<DSDGetExtPort>());
        ASSERT_TRUE(settle());
        EXPECT_EQ(ports, c.ports);
        EXPECT_EQ(resultCodes(), c.results);
    }

    doc.notes.clear();
    sim.setReplyMode(0, 0x01, 0x00, SimReplyMode::Silent);
    const GUID aborted = request(45, std::make_unique<DSDGetExtPort>());
    // The abort must meet a read in progress, so the test waits until the sequence is running
    // against the silent device.
    ASSERT_TRUE(pumpUntil([&] { return seq->isRunning(); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(aborted)), GUID{});
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000001u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::GetExtPort);
}

} // namespace network

} // namespace setupnetworktest
