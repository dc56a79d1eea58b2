/*
 * Brings up a TranslatorManager against simulated devices and drives it from the test's own
 * thread. SetUp prepares folders, COM, a document and manual ticks; a test then adds devices to
 * sim and calls start(), which hands the simulator's port, the ticks and any scripted load to the
 * manager. The wait helpers turn the loop themselves: each turn drains the queue and delivers
 * posted events before it tests its condition, and only some also run the sequence pass or a
 * housekeeping tick. stopManager ends it all in an order that keeps the queue from reaching a
 * manager that is gone.
 */
#include "ManagerFixture.h"

#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "DocumentAccess.h"
#include "DevSeqFactory.h"
#include "DiscoveryFrame.h"
#include "ManagerRequests.h"

#include <GuidPath.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

bool useTestFolders(const QTemporaryDir& dir)
{
    qputenv("TARNEL_APPDIR", dir.filePath(QStringLiteral("app")).toLocal8Bit());
    qputenv("TARNEL_DOCUMENTS", dir.filePath(QStringLiteral("documents")).toLocal8Bit());
    qputenv("TARNEL_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit());
    return dir.isValid() && QDir().mkpath(dir.filePath(QStringLiteral("app/Devices")));
}

bool addTestModel(const QTemporaryDir& dir, const QString& model)
{
    // A description as the shipped ones are, a file named after the model,
    // holding nothing beyond the model itself.
    QFile file(dir.filePath(QStringLiteral("app/Devices/") + model));
    const QByteArray text = "<DeviceDescription><Dev model=\"" + model.toUtf8() + "\"/></DeviceDescription>\n";
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

void ManagerFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // CoInitialize gives S_FALSE when the thread is already initialized, so an earlier test that
    // left out its CoUninitialize fails here.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(useTestFolders(dir));
    addModel(QStringLiteral("RLQ-8"));
    GUID area{};
    ASSERT_EQ(CoCreateGuid(&area), S_OK);
    doc.areas.append(area);
    ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&doc)));
    ticks = std::make_unique<ManualTickSource>();
}

void ManagerFixture::TearDown()
{
    stopManager();
    // Counted after stopManager has released the document: a reference still held elsewhere would
    // show as 2 or more.
    EXPECT_EQ(doc.refs(), 1u);
    CoUninitialize();
}

// TearDown runs this too, so each step has to bear being repeated after a test has called it
// itself.
void ManagerFixture::stopManager()
{
    // The socket thread lets go of the manager before it goes.
    queue.setManager(nullptr);
    manager.reset();
    queue.stopServer();
    sim.stop();
    releaseDocument();
    removeTestSequences();
    EXPECT_EQ(sim.deviations(), QStringList());
}

void ManagerFixture::addModel(const QString& model)
{
    ASSERT_TRUE(addTestModel(dir, model));
}

void ManagerFixture::start()
{
    installTestSequences(&journal, scripts);
    ASSERT_TRUE(sim.start());
    ASSERT_TRUE(queue.startServer(loopback(kLocalAddress), 0));
    TranslatorManager::Options options;
    options.timers = managerTimers;
    options.devicePort = sim.port();
    options.keepAliveTicks = ticks.get();
    // The load moves into the manager's options, so a test has to set it before start();
    // afterwards the fixture's pointer is null.
    options.load = std::move(load);
    manager = std::make_unique<TranslatorManager>(kLocalMac, loopback(kLocalAddress), std::move(options));
    queue.setManager(manager.get());
    manager->setUdpServer(&queue);
    manager->installEventFilter(&removals);
}

void ManagerFixture::discover()
{
    ProByteArray bytes;
    ASSERT_TRUE(buildDiscoveryFrame(kLocalMac, bytes));
    ASSERT_TRUE(queue.sendTo(0x7FFFFFFF, sim.port(), bytes.data(), int(bytes.length())));
}

bool ManagerFixture::pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    return waitFor(
        [&] {
            queue.drainReceiveQueue();
            if (manager)
                manager->seqTimer();
            QCoreApplication::processEvents();
            return done();
        },
        timeoutMs);
}

bool RemovalWatch::eventFilter(QObject*, QEvent* event)
{
    seen = seen || event->type() == QEvent::Type(TranslatorManager::kRemovalEvent);
    return false;
}

bool ManagerFixture::waitForRemoval(int timeoutMs)
{
    removals.seen = false;
    return waitFor(
        [&] {
            queue.drainReceiveQueue();
            QCoreApplication::processEvents();
            return removals.seen;
        },
        timeoutMs);
}

bool ManagerFixture::tickUntilFoundAgain(int accepted, int timeoutMs)
{
    manager->setDeviceSearch([this] {
        discover();
        return true;
    });
    return waitFor(
        [&] {
            queue.drainReceiveQueue();
            manager->seqTimer();
            QCoreApplication::processEvents();
            manager->housekeepingTick();
            // The manager is looked up afresh each turn, as the old one may have been removed.
            // With accepted at 1, only a second connection counts, and exactly one open connection
            // rules out an old one that still lingers.
            const DeviceManager* found = managerOf(0);
            return found && found->sequencer() && manager->lostDevices().isEmpty()
                   && sim.acceptedConnections(0) > accepted && sim.openConnections(0) == 1;
        },
        timeoutMs);
}

DeviceManager* ManagerFixture::managerOf(int device) const
{
    return manager ? manager->managerOfMac(frameKey(sim.profile(device).mac)) : nullptr;
}

void ManagerFixture::discoverAll()
{
    discover();
    const int count = sim.deviceCount();
    ASSERT_TRUE(pumpUntil([&] {
        for (int n = 0; n < count; ++n) {
            DeviceManager* m = managerOf(n);
            const DeviceManagerSequence* seq = m ? m->sequencer() : nullptr;
            // Being found is not enough: a sequence, event or request still pending would mix its
            // traffic with what the test does next.
            if (!seq || seq->state() != DeviceManagerSequence::State::Idle || seq->isRunning() || seq->eventCount()
                || seq->requestCount())
                return false;
        }
        return true;
    }));
}

DeviceManager* ManagerFixture::startWithOneDevice()
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    start();
    discoverAll();
    DeviceManager* device = managerOf(0);
    // A fatal assertion cannot be used in a function that returns a value, so callers check for
    // null.
    EXPECT_NE(device, nullptr);
    return device;
}

std::unique_ptr<DevSeqData> ManagerFixture::parameterChange(DeviceManager* device, quint16 value, bool immediate,
                                                            int prm)
{
    tagKXPRM record{};
    // prm goes into both the record and the path, which must name the same parameter: 5 gives
    // 1/2/3/4/5/6 in the path, while the record has a further 0 before the 6.
    record.id = {1, 2, 3, 4, WORD(prm), 0, 6};
    record.vals[4].type = 5;
    record.vals[4].value.u16 = value;
    record.select = immediate ? 0x80000000u : 0;
    const QString path = QStringList{device->guidString(), DeviceManager::kMainUnitKey, QStringLiteral("0"),
                                     QStringLiteral("1/2/3/4/%1/6").arg(prm)}
                             .join(QLatin1Char('/'));
    return std::make_unique<DSDPrm>(path, record);
}

int ManagerFixture::requestsOf(int device, quint16 commandClass, quint16 subClass) const
{
    return sim.countRequests(device, commandClass, subClass, SimTransport::Tcp);
}
