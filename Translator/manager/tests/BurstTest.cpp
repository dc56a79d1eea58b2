// Many devices at once: a burst of parameter changes to 64 simulated
// devices reaches each of them whole and in order.

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"

#include <TransportTestSupport.h>

namespace {

constexpr int kDevices = 64;
constexpr int kChanges = 20;

} // namespace

using BurstTest = ManagerFixture;

TEST_F(BurstTest, ParameterChangesReachEveryDeviceInOrder)
{
    for (int n = 0; n < kDevices; ++n)
        sim.addDevice(SimDeviceProfile::numbered(n, loopback(10 + n)));
    start();
    discoverAll();
    ASSERT_EQ(manager->managerCount(), kDevices);

    QList<DeviceManager *> devices;
    for (int n = 0; n < kDevices; ++n) {
        devices.append(managerOf(n));
        ASSERT_NE(devices.last(), nullptr);
        // The document sends changes to online devices only.
        doc.statuses.insert(devices.last()->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, 3);
    }
    for (int value = 1; value <= kChanges; ++value) {
        for (DeviceManager *device : std::as_const(devices))
            device->dispatch(0, kParameterRequest, parameterChange(device, quint16(value), true), GUID{});
    }
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (DeviceManager *device : std::as_const(devices)) {
                const DeviceManagerSequence *seq = device->sequencer();
                if (seq->eventCount() || seq->requestCount() || seq->isRunning())
                    return false;
            }
            return true;
        },
        60000));

    QList<quint32> expected;
    for (int value = 1; value <= kChanges; ++value)
        expected.append(quint32(value));
    for (int n = 0; n < kDevices; ++n) {
        SCOPED_TRACE(n);
        QList<quint32> values;
        for (const SimRequest &r : sim.requests(n)) {
            if (r.record.commandClass == 0x01 && r.record.subClass == 0x00 && r.record.command == 0x8000) {
                const QByteArray v = r.record.blocks.at(0).at(8).value;
                values.append(quint32(quint8(v.at(0))) << 8 | quint8(v.at(1)));
            }
        }
        EXPECT_EQ(values, expected);
        // The control connection opened once and stayed open.
        EXPECT_EQ(requestsOf(n, 0x00, 0x02), 1);
    }
}
