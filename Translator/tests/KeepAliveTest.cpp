// The keep-alive thread against a simulated device, its ticks stepped by hand.
// TCP keeps order, so once the simulator has the keep-alive of tick 50, any
// earlier one would already be counted: exact counts prove there was none.

#include "DeviceLinkFixture.h"

#include <ActiveSenseManager.h>

class KeepAliveTest : public DeviceLinkFixture {
protected:
    // Steps n ticks, then waits until the device has seen `expected`
    // keep-alives of the given kind.
    void stepAndExpect(int n, quint16 commandClass, quint16 subClass, SimTransport transport, int expected)
    {
        ASSERT_TRUE(ticks.step(n));
        EXPECT_TRUE(sim.waitUntil([&] { return requestsOf(commandClass, subClass, transport) >= expected; }));
        EXPECT_EQ(requestsOf(commandClass, subClass, transport), expected);
    }
};

TEST_F(KeepAliveTest, IdleConnectedDeviceGetsOneOnTcpEvery50Ticks)
{
    openControlConnection();
    owner.connected = true;
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks - 1));
    stepAndExpect(1, 0xF0, 0x05, SimTransport::Tcp, 1);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks - 1));
    stepAndExpect(1, 0xF0, 0x05, SimTransport::Tcp, 2);
    const SimRecord keepAlive = sim.requests(0).back().record;
    EXPECT_EQ(keepAlive.command, 0x8010);
    ASSERT_EQ(keepAlive.blocks.size(), 1);
    EXPECT_TRUE(keepAlive.blocks.at(0).isEmpty());
    // The device answers with class 0xF0, sub-class 0x05: message code 9.
    ASSERT_TRUE(owner.waitForMessages(3));
    EXPECT_EQ(owner.messages().back().code, 9);
    EXPECT_EQ(requestsOf(0x00, 0x00, SimTransport::Udp), 0);
}

// The thread sleeps through the ticks on which nothing comes due: with one
// per device, counting every tick awake would cost a venue's worth of
// devices hundreds of wakes a second.
TEST_F(KeepAliveTest, TheThreadWakesOnlyWhenACountComesDue)
{
    openControlConnection();
    owner.connected = true;
    ASSERT_TRUE(ticks.settle());
    const int before = ticks.waits();
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks - 1));
    EXPECT_EQ(ticks.waits(), before);
    stepAndExpect(1, 0xF0, 0x05, SimTransport::Tcp, 1);
    EXPECT_LE(ticks.waits(), before + 2);
}

TEST_F(KeepAliveTest, DeviceSentARequestEvery25TicksGetsNone)
{
    openControlConnection();
    owner.connected = true;
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(ticks.step(25));
        const size_t before = owner.messages().size();
        sendAndWaitForDevice([&] { return device->send(DeviceCommand::CmdF004, 0, ParameterDatas(), 1); });
        // Answered before the next ticks: a device silent for 50 ticks is
        // asked, however busy.
        ASSERT_TRUE(owner.waitForMessages(before + 1));
    }
    // The only keep-alive comes 50 idle ticks after the last request.
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks - 1));
    stepAndExpect(1, 0xF0, 0x05, SimTransport::Tcp, 1);
}

// Changes sent without an answer keep the device from idling but not from
// being silent: it is asked every 50 silent ticks, not on every tick, and
// its answers keep it.
TEST_F(KeepAliveTest, UnansweredRequestsOnEveryTickLeaveRoomForTheKeepAlive)
{
    openControlConnection();
    owner.connected = true;
    constexpr int kTicks = ActiveSenseManager::kCheckTicks + ActiveSenseManager::kKeepAliveTicks / 2;
    for (quint16 tick = 1; tick <= kTicks; ++tick) {
        const quint8 value[2] = {quint8(tick >> 8), quint8(tick)};
        const ParameterDatas change = parameters({u16(0), u32(1), u16(2), u16(3), u16(4), u16(5), u32(6), u16(0x0102),
                                                  blob(QByteArray(reinterpret_cast<const char*>(value), 2))});
        // Command index 3: the change wants no answer.
        sendAndWaitForDevice([&] { return device->send(DeviceCommand::Cmd0100, 3, change, 0); });
        ASSERT_TRUE(ticks.step(1));
    }
    EXPECT_TRUE(sim.waitUntil([&] { return requestsOf(0xF0, 0x05) == 3; }));
    EXPECT_EQ(requestsOf(0xF0, 0x05), 3);
    EXPECT_EQ(owner.removals(), 0);
}

// Without a control connection the keep-alive leaves the shared UDP socket
// for the device's UDP port, and its answer restarts the device check.
TEST_F(KeepAliveTest, DeviceWithoutControlConnectionGetsItByUdp)
{
    manager.addDevice(frameKey(sim.profile(0).mac), device.get());
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks));
    ASSERT_TRUE(sim.waitUntil([&] { return requestsOf(0x00, 0x00, SimTransport::Udp) == 1; }));
    const SimRecord keepAlive = sim.requests(0).back().record;
    EXPECT_EQ(keepAlive.command, 0x8010);
    EXPECT_EQ(sim.udpPeer(0), qMakePair(loopback(kLocalAddress), udp.serverPort()));
    ASSERT_TRUE(waitFor([&] { return manager.keepAlives().size() == 1; }));
    EXPECT_EQ(manager.keepAlives().front(), frameKey(sim.profile(0).mac));
    // The answer restarted the check around tick 50 (just before or after
    // that tick's count): 150 silent ticks count from there. Keep-alives at
    // 100 and 150 go unanswered.
    sim.setUdpSilent(0, true);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks - 2));
    EXPECT_EQ(owner.removals(), 0);
    ASSERT_TRUE(ticks.step(2));
    EXPECT_EQ(owner.removals(), 1);
    EXPECT_EQ(requestsOf(0xF0, 0x05), 0);
}

TEST_F(KeepAliveTest, SilentDeviceIsGivenUpAfter150TicksAndCountedAgain)
{
    sim.setUdpSilent(0, true);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks - 1));
    EXPECT_EQ(owner.removals(), 0);
    ASSERT_TRUE(ticks.step(1));
    EXPECT_EQ(owner.removals(), 1);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks - 1));
    EXPECT_EQ(owner.removals(), 1);
    ASSERT_TRUE(ticks.step(1));
    EXPECT_EQ(owner.removals(), 2);
}

TEST_F(KeepAliveTest, DataFromTheDeviceRestartsTheCheck)
{
    sim.setUdpSilent(0, true);
    ASSERT_TRUE(ticks.step(100));
    sim.sendMessage(0, 0x8010, 0x00, 0x06, {{SimParam::u32(1)}});
    ASSERT_TRUE(owner.waitForMessages(1));
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks - 1));
    EXPECT_EQ(owner.removals(), 0);
    ASSERT_TRUE(ticks.step(1));
    EXPECT_EQ(owner.removals(), 1);
}

// While a record's second fragment waits for its acknowledgement the
// keep-alive is held back; the fragment that finally goes restarts the count.
TEST_F(KeepAliveTest, HeldBackWhileFragmentsWait)
{
    openControlConnection();
    owner.connected = true;
    sim.setHoldAcknowledgements(0, true);
    ASSERT_TRUE(
        device->send(DeviceCommand::Cmd0201, 2, parameters({blob("g:\\big.bin"), blob(QByteArray(6000, 'x'))}), 1));
    ASSERT_TRUE(sim.waitUntil([&] { return sim.frames(0).size() == 2; }));
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks + 10));
    sim.setHoldAcknowledgements(0, false);
    ASSERT_TRUE(owner.waitForMessages(2));
    EXPECT_EQ(owner.messages().back().code, 14);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kKeepAliveTicks - 1));
    stepAndExpect(1, 0xF0, 0x05, SimTransport::Tcp, 1);
}

// The devices of one tick source are counted on one thread: a device that
// comes later counts from its own start, and one that goes leaves the others'
// counts as they were.
TEST_F(KeepAliveTest, DevicesOfOneTickSourceKeepTheirOwnCounts)
{
    sim.setUdpSilent(0, true);
    constexpr int kLater = 60;
    ASSERT_TRUE(ticks.step(kLater));
    FakeDeviceOwner laterOwner;
    auto later = std::make_unique<DeviceInterface>(&laterOwner, &ticks);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks - kLater));
    EXPECT_EQ(owner.removals(), 1);
    EXPECT_EQ(laterOwner.removals(), 0);
    device.reset();
    ASSERT_TRUE(ticks.step(kLater - 1));
    EXPECT_EQ(laterOwner.removals(), 0);
    ASSERT_TRUE(ticks.step(1));
    EXPECT_EQ(laterOwner.removals(), 1);
    ASSERT_TRUE(ticks.step(ActiveSenseManager::kCheckTicks));
    EXPECT_EQ(laterOwner.removals(), 2);
    EXPECT_EQ(owner.removals(), 1);
}
