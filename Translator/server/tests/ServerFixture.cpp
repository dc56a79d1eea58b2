/*
 * Builds the server object in the test's process against simulated devices and an in-memory
 * document, and puts recording sequences in the factory so a test can look up what its requests
 * carried. SetUp prepares folders, models and makers. A test then calls create() and sets a
 * network interface, or lets startAndDiscover() do both and pump the event loop until each
 * simulated device has a manager with status 1. TearDown releases the object before it stops the
 * simulator, then checks that the reference and object counts are back where they began.
 */
#include "ServerFixture.h"

#include "DevSeq.h"
#include "DevSeqFactory.h"
#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "ExternalInterface.h"
#include "ManagerFixture.h"
#include "TranslatorFactory.h"
#include "TranslatorManager.h"

#include <CommandGuids.h>
#include <GuidPath.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// Records what it is handed and ends at once, unless its request is the
// one to hang, which runs until it is aborted.
class RecordingSeq : public DevSeq {
public:
    RecordingSeq(DeviceManager* owner, const GUID& guid, int event, std::shared_ptr<QList<StartedRequest>> log,
                 bool hang)
        : DevSeq(owner, guid), m_event(event), m_log(std::move(log)), m_hang(hang)
    {
    }

    // Adds one entry per call, not per request: a sequence that hangs and is then aborted leaves
    // two. The result is also kept as the state, 1 for still running and 0 for ended.
    int handle(int kind, int code, DevSeqData* data) override
    {
        StartedRequest entry;
        entry.event = m_event;
        entry.guid = requestGuidString();
        // A call of another kind is logged with code -1, so that it can't be mistaken for a
        // request's code.
        entry.code = kind == 0 ? code : -1;
        if (data) {
            // The same typeid name that className<T>() gives, so a test can compare the two. It
            // stays set even when the clone below fails and data is left null.
            entry.dataClass = QString::fromLatin1(typeid(*data).name());
            std::unique_ptr<DevSeqData> copy;
            if (data->clone(copy))
                entry.data = std::move(copy);
        }
        m_log->append(entry);
        // Kind 0 with code 0 is the abort. A hanging sequence answers 1 to kind 0 with code 5,
        // say, and 0 to this one.
        const bool abort = kind == 0 && code == 0;
        m_state = m_hang && !abort ? 1 : 0;
        return m_state;
    }

private:
    int m_event;
    std::shared_ptr<QList<StartedRequest>> m_log;
    bool m_hang;
};

} // namespace

void ServerFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(useTestFolders(dir));
    ASSERT_TRUE(addTestModel(dir, QStringLiteral("RLQ-8")));
    ASSERT_TRUE(addTestModel(dir, QStringLiteral("GR8x")));
    GUID area{};
    ASSERT_EQ(CoCreateGuid(&area), S_OK);
    doc.areas.append(area);
    ticks = std::make_unique<ManualTickSource>();
    // The server enters its own sequences once per process; the recording
    // ones entered after that stay for every manager the test makes.
    ExternalInterface::registerSequences();
    // Event 0 gets no maker. With realSequences set, the condition fails at once and the server's
    // own makers stay.
    for (int event = 1; event < DevSeqFactory::kEventCount && !realSequences; ++event) {
        // The maker reads hangGuid when a sequence is made, so a test may set it after SetUp.
        // While it is all zero nothing hangs, not even a request under the null GUID.
        DevSeqFactory::setMaker(event, [this, event](DeviceManager* owner, const GUID& guid) {
            return std::make_unique<RecordingSeq>(owner, guid, event, started, hangGuid != GUID{} && guid == hangGuid);
        });
    }
}

void ServerFixture::TearDown()
{
    // The object's interfaces go first, while the document, the ticks and the simulator it was
    // given still exist.
    trans.reset();
    if (init)
        init->Uninitialize();
    init.reset();
    sim.stop();
    // The recording makers hold a pointer to this fixture, so they must not stay in the factory,
    // which outlives it.
    for (int event = 1; event < DevSeqFactory::kEventCount && !realSequences; ++event)
        DevSeqFactory::setMaker(event, nullptr);
    EXPECT_EQ(sim.deviations(), QStringList());
    // One reference is the document's own; a higher count means that the server kept one.
    EXPECT_EQ(doc.refs(), 1u);
    EXPECT_EQ(TranslatorInit::serverCounts().objects(), 0);
    CoUninitialize();
}

void ServerFixture::create()
{
    ExternalInterface::Ports ports;
    ports.device = sim.port();
    ports.local = 0;
    // A plain pointer: the fixture keeps ownership, and ticks is declared before init so that it
    // is destroyed after it.
    ports.keepAliveTicks = ticks.get();
    create(ports);
}

void ServerFixture::create(const ExternalInterfacePorts& ports)
{
    auto* factory = new TranslatorInitFactory(ports);
    IKXInitialize* made = nullptr;
    const HRESULT created = factory->CreateInstance(nullptr, IID_IKXInitialize, reinterpret_cast<void**>(&made));
    // Released before the check, because a failed ASSERT returns from here and would leave the
    // factory behind.
    factory->Release();
    ASSERT_EQ(created, S_OK);
    init = KXComPtr<IKXInitialize>::adopt(made);
    object = static_cast<TranslatorInit*>(made);
    ASSERT_EQ(init->QueryInterface(IID_IKXTrans, trans.putVoid()), S_OK);
    ASSERT_EQ(init->Initialize(static_cast<IKXEventList*>(&doc)), S_OK);
}

HRESULT ServerFixture::setNetworkInterface(const QString& addressText, int size)
{
    return setNetworkInterface(loopback(kLocalAddress), 0xFF000000u, addressText, size);
}

HRESULT ServerFixture::setNetworkInterface(quint32 address, quint32 netmask)
{
    return setNetworkInterface(address, netmask, QStringLiteral("2/17/34/51/68/85"), int(kxIpRecordSize));
}

// The record is always filled in whole; size is only what the command is told, so a test can claim
// a short record without building one.
HRESULT ServerFixture::setNetworkInterface(quint32 address, quint32 netmask, const QString& addressText, int size)
{
    KXIpInfo record;
    record.record()->ip = address;
    record.record()->netmask = netmask;
    record.record()->mac = toWideString(addressText);
    KXStrInfo path(QString{});
    return trans->Query(&CommandGuid::NetworkInterface, path.record(), size, record.record());
}

// create() reads the simulator's port, so the simulator is started first. With no devices added,
// the wait at the end holds on its first check.
bool ServerFixture::startAndDiscover()
{
    if (!sim.start())
        return false;
    create();
    if (setNetworkInterface() != S_OK)
        return false;
    KXStrInfo path(QString{});
    if (trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr) != S_OK)
        return false;
    return pumpUntil([&] {
        for (int n = 0; n < sim.deviceCount(); ++n) {
            DeviceManager* m = managerOf(n);
            if (!m || m->mainStatus() != 1)
                return false;
        }
        return true;
    });
}

bool ServerFixture::pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    return waitFor(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        timeoutMs);
}

// Finds the manager by the device's hardware address. Gives null before create(), while no network
// interface is set, and for a device not yet discovered.
DeviceManager* ServerFixture::managerOf(int device) const
{
    TranslatorManager* manager =
        object && object->externalInterface() ? object->externalInterface()->manager() : nullptr;
    return manager ? manager->managerOfMac(frameKey(sim.profile(device).mac)) : nullptr;
}

QString ServerFixture::keyOf(int device) const
{
    DeviceManager* manager = managerOf(device);
    return manager ? manager->guidString() : QString();
}

QList<StartedRequest> ServerFixture::startedFor(const GUID& command) const
{
    QList<StartedRequest> found;
    for (const StartedRequest& entry : std::as_const(*started)) {
        if (entry.guid == guidToString(command))
            found.append(entry);
    }
    return found;
}

// Passes on the server's answer without running the event loop itself.
HRESULT ServerFixture::request(const GUID& command, const QString& path, int size, void* record)
{
    KXStrInfo text(path);
    return trans->Request(&command, text.record(), size, record);
}
