// The pump and the sequence pass run only while there is work: an idle
// Translator keeps no fast timer armed, and a posted request or a queued
// datagram is handled by the next round of the event loop, not by a poll.
// Posted events are delivered alone (sendPostedEvents, no timers), so that
// what a timer would have done shows as not done.

#include "ServerFixture.h"

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "ExternalInterface.h"
#include "TranslatorManager.h"

#include <RequestCodes.h>
#include <TransportTestSupport.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// The Translator's own periodic timers run at 200 ms and slower; anything
// faster is the pump's or the pass's poll.
constexpr int kSlowestPollMs = 200;

// The intervals of the timers armed for root and every object below it.
QList<int> armedIntervals(QObject* root)
{
    QList<int> intervals;
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    for (QObject* object : std::as_const(objects)) {
        for (const QAbstractEventDispatcher::TimerInfo& timer :
             QAbstractEventDispatcher::instance()->registeredTimers(object))
            intervals.append(timer.interval);
    }
    return intervals;
}

int fastTimerCount(QObject* root)
{
    int fast = 0;
    for (int interval : armedIntervals(root))
        fast += interval < kSlowestPollMs ? 1 : 0;
    return fast;
}

} // namespace

class IdlePump : public ServerFixture {
protected:
    [[nodiscard]] ExternalInterface* external() const { return object->externalInterface(); }
    [[nodiscard]] TranslatorManager* manager() const { return external()->manager(); }

    // Nothing queued anywhere and nothing running.
    [[nodiscard]] bool settled() const
    {
        if (external()->receiveQueue().queuedCount() > 0)
            return false;
        for (int n = 0; n < sim.deviceCount(); ++n) {
            const DeviceManagerSequence* seq = managerOf(n) ? managerOf(n)->sequencer() : nullptr;
            if (!seq || seq->eventCount() || seq->requestCount() || seq->isRunning())
                return false;
        }
        return true;
    }

    [[nodiscard]] int fastTimers() const { return fastTimerCount(external()) + fastTimerCount(manager()); }
};

TEST_F(IdlePump, WithoutDevicesNothingButThePeriodicTimersIsArmed)
{
    ASSERT_TRUE(sim.start());
    create();
    ASSERT_EQ(setNetworkInterface(), S_OK);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fastTimers(), 0);
    // The 200 ms housekeeping tick stays.
    EXPECT_TRUE(armedIntervals(manager()).contains(kSlowestPollMs));
}

TEST_F(IdlePump, IdleDevicesArmNoPollAndAPostedRequestRunsAtTheNextRoundOfTheEventLoop)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    sim.addDevice(SimDeviceProfile::numbered(1, loopback(11)));
    ASSERT_TRUE(startAndDiscover());
    // Once the identity reads are over, the devices' sequencers hold nothing
    // and neither the pump nor the pass is armed.
    ASSERT_TRUE(pumpUntil([&] { return settled() && fastTimers() == 0; })) << fastTimers() << " fast timers";
    const int before = int(started->size());

    DeviceManager* device = managerOf(0);
    ASSERT_TRUE(device->dispatch(0, RequestCode::GetClock, nullptr, GUID{}));
    // Only posted events, never a timer, so a poll cannot be what runs it.
    // They are delivered more than once because a connection's thread may
    // have claimed the single pending wake just before this post and not
    // yet posted it; the request then runs when that wake lands.
    const auto taken = [&] { return int(started->size()) + device->sequencer()->requestCount() > before; };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        if (taken() || waited.elapsed() >= 2000)
            break;
        QThread::yieldCurrentThread();
    }
    EXPECT_TRUE(taken());
}

TEST_F(IdlePump, AQueuedDatagramIsDrainedAtTheNextRoundOfTheEventLoop)
{
    ASSERT_TRUE(sim.start());
    create();
    ASSERT_EQ(setNetworkInterface(), S_OK);
    QCoreApplication::sendPostedEvents();
    UdpReceiveQueue& queue = external()->receiveQueue();

    // Three datagrams wake the pump once; its pass takes all three.
    for (int n = 0; n < 3; ++n)
        queue.onDatagram(loopback(10), QByteArray("not a frame"));
    EXPECT_EQ(queue.queuedCount(), 3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(queue.queuedCount(), 0);
    EXPECT_EQ(fastTimers(), 0);
}
