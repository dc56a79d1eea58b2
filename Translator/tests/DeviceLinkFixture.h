#pragma once
// One simulated device on loopback and the suite's side of it: the shared
// UDP server and a device interface connected to the device. Every test gets
// its own ports, so tests run side by side.

#include "TransportTestSupport.h"

#include <DeviceSimulator.h>

#include <gtest/gtest.h>

class DeviceLinkFixture : public ::testing::Test {
protected:
    static constexpr int kLocalAddress = 2;
    static constexpr int kDeviceAddress = 10;
    static inline const QString kLocalMac = QStringLiteral("021122334455");

    void SetUp() override
    {
        sim.addDevice(SimDeviceProfile::numbered(0, loopback(kDeviceAddress)));
        ASSERT_TRUE(sim.start());
        ASSERT_TRUE(udp.startServer(loopback(kLocalAddress), 0));
        udp.setManager(&manager);
        owner.udp = &udp;
        device = std::make_unique<DeviceInterface>(&owner, &ticks);
        device->setDevicePort(sim.port());
        ASSERT_TRUE(
            device->open(kLocalMac, loopback(kLocalAddress), macDigits(sim.profile(0).mac), loopback(kDeviceAddress)));
        ASSERT_TRUE(sim.waitUntil([&] { return sim.openConnections(0) == 1; }));
    }

    void TearDown() override
    {
        device.reset();
        udp.setManager(nullptr);
        udp.stopServer();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    // Sends one request and waits until the simulator has taken it in.
    template <typename Send>
    void sendAndWaitForDevice(Send send)
    {
        const qsizetype before = sim.requests(0).size();
        ASSERT_TRUE(send());
        ASSERT_TRUE(sim.waitUntil([&] { return sim.requests(0).size() > before; }));
    }

    // Opens the plain control connection, as the connect sequence does first.
    void openControlConnection()
    {
        const size_t before = owner.messages().size();
        const ParameterDatas open = parameters({u8(1), blob("Administrator"), blob("")});
        ASSERT_TRUE(device->send(DeviceCommand::Cmd0000, 2, open, 1));
        ASSERT_TRUE(owner.waitForMessages(before + 1));
        ASSERT_EQ(owner.messages().back().code, 0);
    }

    [[nodiscard]] int requestsOf(quint16 commandClass, quint16 subClass,
                                 SimTransport transport = SimTransport::Tcp) const
    {
        return sim.countRequests(0, commandClass, subClass, transport);
    }

    DeviceSimulator sim;
    UdpReceiveQueue udp;
    FakeUdpManager manager;
    FakeDeviceOwner owner;
    ManualTickSource ticks;
    std::unique_ptr<DeviceInterface> device;
};
