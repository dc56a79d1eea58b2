// What keeps a device manager alive and what ends it: a rekey onto another
// device's key, a removal asked for before a rekey, a manager deleted while a
// sequence pass runs, and a device deleted from the project that answers
// again while its old connection still delivers.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "TranslatorGuids.h"

#include <GuidPath.h>
#include <KXInfo.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>

#include <atomic>
#include <thread>

namespace {

constexpr int kLifetimeClockRead = 22;

// The device notification the document sends when a device record changes.
bool notifyDeviceRecord(TranslatorManager& manager, const QString& mac, const GUID& id, const QString& label)
{
    KXDevInfo record;
    record.record()->id = id;
    record.record()->label = toWideString(label);
    record.setMac(mac);
    KXStrInfo path(guidToString(id));
    return manager.notifyDevice(TransGuid::Device, path.record(), int(kxDevRecordSize), record.record());
}

} // namespace

using ManagerLifetimeTest = ManagerFixture;

// A device record that moves one device onto the key of another: the other
// manager goes, its connection with it, and its hardware address no longer
// resolves to the manager that took its key.
TEST_F(ManagerLifetimeTest, RekeyOntoAnotherDevicesKeyEndsThatDevicesManager)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    sim.addDevice(SimDeviceProfile::numbered(1, loopback(11)));
    start();
    discoverAll();
    DeviceManager* moving = managerOf(0);
    DeviceManager* displaced = managerOf(1);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(displaced, nullptr);
    const QString takenKey = displaced->guidString();
    GUID taken{};
    ASSERT_TRUE(stringToGuid(takenKey, taken));

    notifyDeviceRecord(*manager, sim.profile(0).mac, taken, QStringLiteral("Rack 1"));
    EXPECT_EQ(manager->managerCount(), 1);
    EXPECT_EQ(manager->managerOfKey(takenKey), moving);
    EXPECT_EQ(managerOf(0), moving);
    EXPECT_EQ(managerOf(1), nullptr);
    EXPECT_TRUE(sim.waitUntil([&] { return sim.openConnections(1) == 0; }));
}

// A removal asked for from another thread names the manager, not its key:
// a rekey before the removal is carried out does not save the manager.
TEST_F(ManagerLifetimeTest, RemovalAskedForBeforeARekeyStillRemovesTheManager)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    std::thread other([&] { device->postRemoval(); });
    other.join();
    GUID moved{};
    ASSERT_EQ(CoCreateGuid(&moved), S_OK);
    notifyDeviceRecord(*manager, sim.profile(0).mac, moved, QStringLiteral("Rack 1"));
    ASSERT_EQ(manager->managerOfKey(guidToString(moved)), device);
    QCoreApplication::processEvents();
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);
    EXPECT_EQ(managerOf(0), nullptr);
}

// A sequence's work deletes another manager in the middle of the sequence pass:
// the pass skips the manager that went.
TEST_F(ManagerLifetimeTest, ManagerDeletedDuringTheSequencePassIsSkipped)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    sim.addDevice(SimDeviceProfile::numbered(1, loopback(11)));
    start();
    discoverAll();
    DeviceManager* first = managerOf(0);
    DeviceManager* second = managerOf(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The pass goes through the managers in key order: the later one goes.
    if (second->guidString() < first->guidString())
        std::swap(first, second);
    const QString goingKey = second->guidString();
    bool deleted = false;
    journal.onEntry = [&](const SeqJournal::Entry&) {
        if (!std::exchange(deleted, true))
            manager->removeManagerOfKey(goingKey);
    };
    first->dispatch(0, kLifetimeClockRead, nullptr, GUID{});
    EXPECT_TRUE(pumpUntil([&] { return deleted; }));
    journal.onEntry = nullptr;
    EXPECT_EQ(manager->managerCount(), 1);
    EXPECT_EQ(manager->managerOfKey(goingKey), nullptr);
}

// A device deleted from the project answers the next discovery while its old
// connection still delivers messages: the old connection ends before the
// manager's sequencer is replaced, and the device is connected afresh.
TEST_F(ManagerLifetimeTest, DeviceDeletedFromTheProjectIsConnectedAfresh)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(sim.acceptedConnections(0), 1);
    doc.devices.clear();
    doc.statuses.clear();
    // Unasked messages keep the old connection's thread posting into the
    // sequencer while the answer is handled.
    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        for (quint32 i = 0; streaming.load() && i < 20000; ++i)
            sim.sendMessage(0, 0x8010, 0x00, 0x06, {{SimParam::u32(i)}});
    });
    discover();
    const bool reconnected = pumpUntil([&] { return doc.devices.size() == 1 && sim.acceptedConnections(0) == 2; });
    streaming.store(false);
    stream.join();
    ASSERT_TRUE(reconnected);
    EXPECT_EQ(managerOf(0), device);
    EXPECT_TRUE(sim.waitUntil([&] { return sim.openConnections(0) == 1; }));
    ASSERT_NE(device->sequencer(), nullptr);
    EXPECT_TRUE(device->deviceInterface() != nullptr);
}
