// The device interface against a simulated device on loopback: requests and
// their replies, message codes, time-outs in ticks, fragment pacing.

#include "DeviceLinkFixture.h"
#include "ProtocolTestUtil.h"

#include <DeviceMessageCodes.h>
#include <TxCommandData.h>
#include <TxPacketData.h>

using DeviceInterfaceTest = DeviceLinkFixture;
using SendOne = DeviceCommand;

TEST_F(DeviceInterfaceTest, RequestGetsItsReplyUnderItsMessageCode)
{
    struct Case {
        const char* name;
        SendOne send;
        int index;
        std::vector<std::function<bool(ParameterData&)>> list;
        int code;
        const char* replyTypes; // every parameter's type byte, in order
        // Unasked messages the device sends after the reply: a scene
        // command done is reported (code 26).
        int reports = 0;
    };
    const Case cases[] = {
        {"0003 update mode", DeviceCommand::Cmd0003, 2, {u8(1)}, 6, "04 01"},
        {"0005", DeviceCommand::Cmd0005, 2, {u8(0), u16(0)}, 4, "04 01 02"},
        {"0006 scene store",
         DeviceCommand::Cmd0006,
         2,
         {u16(1), u8(0), u16(1), blob("NAME=A"), blob("PROTECT=OFF")},
         5,
         "04 02 01 02",
         1},
        {"0007 calibration start", DeviceCommand::Cmd0007, 2, {u8(0), u8(1)}, 3, "04 01 01"},
        {"0100 parameter change",
         DeviceCommand::Cmd0100,
         2,
         {u16(0x0100), u32(1), u16(2), u16(3), u16(4), u16(5), u32(6), u16(0x0102), blob("\x12\x34")},
         24,
         "04 02 04 02 02 02 02 04 02 80"},
        {"0100 read-back",
         DeviceCommand::Cmd0100,
         0,
         {u16(0x0100), u32(1), u16(2), u16(3), u16(4), u16(5), u32(6), u16(0x0102)},
         24,
         "04 02 04 02 02 02 02 04 02 80"},
        {"0110", DeviceCommand::Cmd0110, 0, {}, 21, "04"},
        {"0111", DeviceCommand::Cmd0111, 0, {}, 22, "04"},
        {"0112", DeviceCommand::Cmd0112, 0, {}, 23, "04"},
        {"0118", DeviceCommand::Cmd0118, 0, {}, 18, "04"},
        {"0119", DeviceCommand::Cmd0119, 0, {}, 19, "04"},
        {"011A", DeviceCommand::Cmd011A, 0, {}, 20, "04"},
        {"0120 component preset", DeviceCommand::Cmd0120, 2, {u16(0x0100), u32(3), blob("p")}, 17, "04 02 04 80"},
        {"0201 file write", DeviceCommand::Cmd0201, 2, {blob("g:\\a.dat"), blob("xyz")}, 14, "04 80 04"},
        {"0200 file read", DeviceCommand::Cmd0200, 0, {blob("g:\\a.dat")}, 13, "04 80 80"},
        {"0204 digest", DeviceCommand::Cmd0204, 0, {blob("g:\\a.dat")}, 12, "04 80 04 80"},
        {"0201 second file", DeviceCommand::Cmd0201, 2, {blob("g:\\b.dat"), blob("b")}, 14, "04 80 04"},
        {"0202 file delete", DeviceCommand::Cmd0202, 2, {blob("g:\\b.dat")}, 15, "04 80"},
        {"0300 meters", DeviceCommand::Cmd0300, 0, {u32(0), u32(200), u16(0x0100), u32(3)}, 16, "04"},
        {"E020 fault output", DeviceCommand::CmdE020, 2, {u16(0)}, 25, "04 02"},
        {"F001 identify", DeviceCommand::CmdF001, 2, {u16(1)}, 8, "04 02"},
        {"F001 identify, RLQ form", DeviceCommand::CmdF001, 2, {u16(0), u16(0xFFFF)}, 8, "04 02 02"},
        {"F004 daylight-saving read", DeviceCommand::CmdF004, 0, {}, 10, "04 01 80 80 82"},
    };
    // The scene command wants extended access.
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0000, 2, parameters({u8(1), blob("Administrator"), blob("")}), 1));
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0002, 2, parameters({u8(1)}), 1));
    size_t expected = 2;
    ASSERT_TRUE(owner.waitForMessages(expected));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterDatas list;
        for (const auto& set : c.list) {
            auto p = std::make_unique<ParameterData>();
            set(*p);
            list.append(std::move(p));
        }
        ASSERT_TRUE(device->send(c.send, c.index, list, 1));
        expected += 1 + size_t(c.reports);
        ASSERT_TRUE(owner.waitForMessages(expected));
        const std::vector<FakeDeviceOwner::Message> messages = owner.messages();
        for (size_t i = expected - size_t(c.reports); i < expected; ++i)
            EXPECT_EQ(messages.at(i).code, 26);
        const FakeDeviceOwner::Message reply = messages.at(expected - 1 - size_t(c.reports));
        EXPECT_EQ(reply.kind, 1);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.timedOut, 0);
        const QByteArray types = hexBytes(c.replyTypes);
        EXPECT_EQ(reply.types, std::vector<quint8>(types.begin(), types.end()));
        EXPECT_EQ(reply.first, 0u);
        const SimRecord request = sim.requests(0).back().record;
        EXPECT_EQ(request.command, commandCode(c.index));
        EXPECT_EQ(request.blocks.size(), 1);
        EXPECT_EQ(request.blocks.at(0).size(), qsizetype(c.list.size()));
    }
    // The file written above reached the device whole.
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\a.dat")), QByteArray("xyz"));
}

// The connect sequence's commands get replies that pass its checks: plain
// connection (code 0), log-on (code 1) and extended access (code 2).
TEST_F(DeviceInterfaceTest, ControlConnectionHandshakeIsAnswered)
{
    const QByteArray blank(16, '\0');
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0000, 2, parameters({u8(1), blob("Administrator"), blob("")}), 1));
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0002, 2, parameters({u8(1)}), 1));
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0002, 2, parameters({u8(0)}), 1));
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0000, 2, parameters({u8(0), blob("Administrator"), blob("")}), 1));
    ASSERT_TRUE(
        device->send(DeviceCommand::Cmd0001, 2, parameters({u8(1), blob(blank), u32(3), blob(blank), u32(0)}), 1));
    ASSERT_TRUE(
        device->send(DeviceCommand::Cmd0001, 2, parameters({u8(0), blob(blank), u32(3), blob(blank), u32(0)}), 1));
    ASSERT_TRUE(owner.waitForMessages(6));
    const std::vector<FakeDeviceOwner::Message> replies = owner.messages();
    const int codes[] = {0, 2, 2, 0, 1, 1};
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replies[i].code, codes[i]);
        EXPECT_EQ(replies[i].timedOut, 0);
        EXPECT_GE(qint32(replies[i].first), 0);
        if (codes[i] == 1)
            EXPECT_EQ(replies[i].types, (std::vector<quint8>{0x04, 0x01, 0x80, 0x04, 0x80, 0x04}));
        else
            EXPECT_EQ(replies[i].types, (std::vector<quint8>{0x04, 0x01}));
    }
}

// The record of a request with command index 2 and no parameters, byte for
// byte, in the frame that carries it.
TEST_F(DeviceInterfaceTest, FirstRequestIsFramedExactly)
{
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::Cmd0110, 2, ParameterDatas(), 1); });
    const QByteArray record = hexBytes("00 00 01 80 00 00 01 00 10 00 01 93 00 00 00 26");
    QByteArray frame = hexBytes("00 29 00 00");
    frame += hexBytes("00 00 00 00 5A 02"); // the device, 02:5A:00:00:00:00, last octet first
    frame += hexBytes("55 44 33 22 11 02"); // the suite, 021122334455
    frame += hexBytes("00 00 00 00 00 10 00 00 00 00");
    frame += record;
    quint8 sum = 0;
    for (qsizetype i = 2; i < frame.size(); ++i)
        sum = quint8(sum + quint8(frame.at(i)));
    frame += char(sum);
    const QList<DeviceSimulator::FrameLog> frames = sim.frames(0);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(hexOf(frames.at(0).decoded), hexOf(frame));
}

TEST_F(DeviceInterfaceTest, SequenceNumbersStartAtZeroAndWrapAfter65536Requests)
{
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 0); });
    // Requests that cannot be sent still use up their numbers.
    device->closeTcp();
    for (int i = 1; i < 0xFFFF; ++i)
        ASSERT_FALSE(device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 0));
    ASSERT_TRUE(device->connectTcp());
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 0); });
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 0); });
    const QList<SimRequest> requests = sim.requests(0);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].record.sequence, 0);
    EXPECT_EQ(requests[1].record.sequence, 0xFFFF);
    EXPECT_EQ(requests[2].record.sequence, 0);
}

TEST_F(DeviceInterfaceTest, UnansweredTrackedRequestTimesOutAfterItsTicks)
{
    struct Case {
        const char* name;
        SendOne send;
        int index;
        QByteArray path; // the one parameter, when there is one
        quint16 commandClass;
        quint16 subClass;
        quint32 tracked;
        int ticks; // 0: never
        int code;
    };
    const Case cases[] = {
        {"class 0x01", DeviceCommand::Cmd0110, 2, {}, 0x01, 0x10, 1, 51, 21},
        {"class 0x02", DeviceCommand::Cmd0204, 0, "g:\\a.dat", 0x02, 0x04, 1, 601, 12},
        {"untracked", DeviceCommand::Cmd0110, 0, {}, 0x01, 0x10, 0, 0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setReplyMode(0, c.commandClass, c.subClass, SimReplyMode::Silent);
        const ParameterDatas list = c.path.isEmpty() ? ParameterDatas() : parameters({blob(c.path)});
        const size_t before = owner.messages().size();
        sendAndWaitForDevice([&] { return device->send(c.send, c.index, list, c.tracked); });
        const int quiet = c.ticks ? c.ticks - 1 : 1000;
        for (int i = 0; i < quiet; ++i)
            device->checkTimeouts();
        EXPECT_EQ(owner.messages().size(), before);
        if (!c.ticks)
            continue;
        device->checkTimeouts();
        ASSERT_EQ(owner.messages().size(), before + 1);
        const FakeDeviceOwner::Message timeout = owner.messages().back();
        EXPECT_EQ(timeout.code, c.code);
        EXPECT_EQ(timeout.timedOut, 1);
        EXPECT_EQ(timeout.types, std::vector<quint8>{0x04});
        EXPECT_EQ(timeout.first, 0x80000000u);
        // One reply expected, one time-out: the entry is gone.
        for (int i = 0; i < 1000; ++i)
            device->checkTimeouts();
        EXPECT_EQ(owner.messages().size(), before + 1);
    }
}

TEST_F(DeviceInterfaceTest, ReplyAfterItsTimeOutIsDropped)
{
    sim.setReplyMode(0, 0x01, 0x10, SimReplyMode::Hold);
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::Cmd0110, 2, ParameterDatas(), 1); });
    for (int i = 0; i < DeviceInterface::kTimeoutTicks; ++i)
        device->checkTimeouts();
    ASSERT_EQ(owner.messages().size(), 1u);
    sim.releaseHeldReplies(0);
    // The connection keeps its order: once this reply is in, the late one was
    // handled before it.
    ASSERT_TRUE(device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1));
    ASSERT_TRUE(owner.waitForMessages(2));
    const std::vector<FakeDeviceOwner::Message> messages = owner.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].code, 21);
    EXPECT_EQ(messages[0].timedOut, 1);
    EXPECT_EQ(messages[1].code, 10);
}

// A request of three lists (the sync mode of three units) expects three
// replies: two leave its entry waiting for the third, which times out on its
// own.
TEST_F(DeviceInterfaceTest, RequestOfSeveralListsExpectsAReplyPerList)
{
    ParameterDatas lists[3];
    for (int i = 0; i < 3; ++i)
        lists[i] = parameters({u8(quint8(i)), u8(1)});
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0004, 2, lists, 3, 1));
    ASSERT_TRUE(owner.waitForMessages(3));
    for (int i = 0; i < 200; ++i)
        device->checkTimeouts();
    EXPECT_EQ(owner.messages().size(), 3u);

    sim.setReplyBlocks(0, 0x00, 0x04, {{SimParam::u32(0)}, {SimParam::u32(0)}});
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0004, 2, lists, 3, 1));
    ASSERT_TRUE(owner.waitForMessages(5));
    for (int i = 0; i < DeviceInterface::kTimeoutTicks - 1; ++i)
        device->checkTimeouts();
    EXPECT_EQ(owner.messages().size(), 5u);
    device->checkTimeouts();
    ASSERT_EQ(owner.messages().size(), 6u);
    EXPECT_EQ(owner.messages().back().timedOut, 1);
    EXPECT_EQ(owner.messages().back().code, 7);
    for (const FakeDeviceOwner::Message& m : owner.messages())
        EXPECT_EQ(m.code, 7);
}

// 5000 bytes travel as 4096 + 904: the second fragment waits for the
// device's C0 C0, and a keep-alive asked for meanwhile does not cut in.
TEST_F(DeviceInterfaceTest, LargeRecordSendsItsSecondFragmentOnlyAfterAcknowledgement)
{
    sim.setHoldAcknowledgements(0, true);
    const QByteArray content(4966, 'k');
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0201, 2, parameters({blob("g:\\b.bin"), blob(content)}), 1));
    ASSERT_TRUE(sim.waitUntil([&] { return sim.frames(0).size() == 1; }));
    const DeviceSimulator::FrameLog first = sim.frames(0).at(0);
    EXPECT_EQ(first.totalLength, 5000u);
    EXPECT_EQ(first.fragmentOffset, 0u);

    EXPECT_TRUE(device->send(DeviceCommand::CmdF005IfIdle, 0, ParameterDatas(), 0));

    sim.setHoldAcknowledgements(0, false);
    ASSERT_TRUE(owner.waitForMessages(1));
    EXPECT_EQ(owner.messages().back().code, 14);
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\b.bin")), content);
    const QList<DeviceSimulator::FrameLog> frames = sim.frames(0);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.at(1).fragmentOffset, 4096u);
    EXPECT_EQ(frames.at(1).decoded.size(), 904 + 27);
    // Nothing was sent or numbered for the held-back keep-alive.
    sendAndWaitForDevice([&] { return device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1); });
    EXPECT_EQ(requestsOf(0xF0, 0x05), 0);
    EXPECT_EQ(sim.requests(0).back().record.sequence, 1);
}

// A reply of several fragments: the interface acknowledges each, and the
// sequence gets the whole record.
TEST_F(DeviceInterfaceTest, LargeReplyIsAcknowledgedAndDeliveredWhole)
{
    QByteArray content(9000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    sim.setReplyBlocks(0, 0x02, 0x00, {{SimParam::u32(0), SimParam::blob(content)}});
    ASSERT_TRUE(device->send(DeviceCommand::Cmd0200, 0, parameters({blob("g:\\scene.dat")}), 1));
    ASSERT_TRUE(owner.waitForMessages(1));
    const FakeDeviceOwner::Message reply = owner.messages().back();
    EXPECT_EQ(reply.code, 13);
    EXPECT_EQ(reply.blob, content);
}

TEST_F(DeviceInterfaceTest, UnaskedMessagesTakeTheirOwnCodesOrAreDropped)
{
    struct Case {
        quint16 command;
        quint16 commandClass;
        quint16 subClass;
        int code; // -1: dropped
    };
    const Case cases[] = {
        {0x8010, 0x00, 0x03, -1},                           // has a reply code, no message code
        {0x8010, 0x00, 0x06, 26}, {0x8011, 0x01, 0x00, -1}, // a reply nobody asked for
        {0x0000, 0xE0, 0x11, 31}, {0x8010, 0x42, 0x00, -1}, // unknown class
        {0x8010, 0xF1, 0x37, 33},
    };
    for (const Case& c : cases)
        sim.sendMessage(0, c.command, c.commandClass, c.subClass, {{SimParam::u32(9)}});
    std::vector<int> expected;
    for (const Case& c : cases) {
        if (c.code >= 0)
            expected.push_back(c.code);
    }
    ASSERT_TRUE(owner.waitForMessages(expected.size()));
    // A last round trip: anything still arriving would come before its reply.
    ASSERT_TRUE(device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1));
    expected.push_back(10);
    ASSERT_TRUE(owner.waitForMessages(expected.size()));
    std::vector<int> codes;
    for (const FakeDeviceOwner::Message& m : owner.messages()) {
        codes.push_back(m.code);
        EXPECT_EQ(m.timedOut, 0);
    }
    EXPECT_EQ(codes, expected);
}

// A request for an idle connection leaves from the thread that makes it: it
// waits for no wake of the connection's thread, even while that thread is
// busy with a message, and its answer comes once the thread is free.
TEST_F(DeviceInterfaceTest, RequestForAnIdleConnectionLeavesWithoutTheConnectionsThread)
{
    std::mutex latch;
    std::unique_lock<std::mutex> held(latch);
    std::atomic<bool> busy{false};
    owner.onDispatch = [&] {
        if (!busy.exchange(true)) {
            const std::lock_guard<std::mutex> wait(latch);
        }
    };
    sim.sendMessage(0, 0x8010, 0x00, 0x06, {{SimParam::u32(9)}});
    ASSERT_TRUE(waitFor([&] { return busy.load(); }));
    ASSERT_TRUE(device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1));
    EXPECT_TRUE(sim.waitUntil([&] { return requestsOf(0xF0, 0x04) == 1; }));
    // The thread is still inside the first message's dispatch.
    EXPECT_TRUE(owner.messages().empty());
    held.unlock();
    ASSERT_TRUE(owner.waitForMessages(2));
    EXPECT_EQ(requestsOf(0xF0, 0x04), 1);
    EXPECT_EQ(owner.messages().back().code, 10);
}

TEST_F(DeviceInterfaceTest, DeviceClosingItsConnectionAsksForRemovalOnce)
{
    sim.closeConnection(0);
    ASSERT_TRUE(waitFor([&] { return owner.removals() >= 1; }));
    // With the connection's thread stopped nothing can follow.
    device->closeTcp();
    EXPECT_EQ(owner.removals(), 1);
    EXPECT_FALSE(device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1));
}

TEST(DeviceInterfaceOpen, RefusesMalformedHardwareAddressesAndUnreachableDevices)
{
    FakeDeviceOwner owner;
    ManualTickSource ticks;
    DeviceInterface device(&owner, &ticks);
    EXPECT_FALSE(device.open(QStringLiteral("0211223344"), loopback(2), QStringLiteral("025A00000000"), loopback(3)));
    EXPECT_FALSE(
        device.open(QStringLiteral("021122334455"), loopback(2), QStringLiteral("02:5A:00:00:00:00"), loopback(3)));
    // Nothing listens there: the connection is refused at once.
    device.setDevicePort(1);
    EXPECT_FALSE(device.open(QStringLiteral("021122334455"), loopback(2), QStringLiteral("025A00000000"), loopback(3)));
    EXPECT_FALSE(device.send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1));
}

// The time-out tick also ends a received record left half-built: its last
// fragment kTimeoutTicks ticks later is dropped, one tick earlier it counts.
TEST(DeviceInterfaceReceive, HalfBuiltRecordTimesOutOnTheTimeOutTick)
{
    FakeDeviceOwner owner;
    ManualTickSource ticks;
    DeviceInterface device(&owner, &ticks);
    ProByteArray block;
    ASSERT_TRUE(parameters({blob(QByteArray(5000, 'x'))}).serialize(block));
    TxCommandData record;
    ASSERT_TRUE(record.build(0, 1, 0x8010, 0x00, 0x06, 1, block));
    const quint8 source[kMacLength] = {0x02, 0x5A, 0, 0, 0, 1};
    const quint8 suite[kMacLength] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    TxPacketDatas frames;
    ASSERT_TRUE(buildFragments(record.record(), suite, source, 0, frames));
    ASSERT_EQ(frames.size(), 2u);

    size_t delivered = 0;
    for (const quint64 idle : {PrmBuilder::kTimeoutTicks - 1, PrmBuilder::kTimeoutTicks}) {
        SCOPED_TRACE(idle);
        device.onTcpData(toQByteArray(frames[0]->bytes()));
        for (quint64 i = 0; i < idle; ++i)
            device.checkTimeouts();
        device.onTcpData(toQByteArray(frames[1]->bytes()));
        if (idle < PrmBuilder::kTimeoutTicks)
            ++delivered;
        EXPECT_EQ(owner.messages().size(), delivered);
    }
}

TEST(DeviceMessageCodes, CommandTableAndItsEdges)
{
    const int codes[] = {0x8010, 0x8012, 0x8000, 0x0000, 0x8002, 0x8020};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(commandCode(i), codes[i]);
    EXPECT_EQ(commandCode(-1), -1);
    EXPECT_EQ(commandCode(6), -1);
}
