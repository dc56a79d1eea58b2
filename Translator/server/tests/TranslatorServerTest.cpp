// The COM shell and the external interface: identity and counts, the
// slots' refusals before a network interface is set, the network-interface
// command, discovery end to end, persistence and notification routing.

#include "ServerFixture.h"

#include "DevSeq.h"
#include "DevSeqFactory.h"
#include "DevSeqFirmUpdate.h"
#include "DevSeqPrm.h"
#include "DeviceManager.h"
#include "ExternalInterface.h"
#include "TranslatorFactory.h"
#include "TranslatorManager.h"

#include <TranslatorGuids.h>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <cstdlib>

#include <CommandGuids.h>
#include <ComStreams.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <TransportTestSupport.h>

namespace {

// The pointer returned owns the reference that QueryInterface added, so a test must drop it before
// it can expect the object to be gone. A refusal is recorded but doesn't stop the test.
KXComPtr<IUnknown> queried(IUnknown* from, REFIID iid)
{
    KXComPtr<IUnknown> result;
    EXPECT_EQ(from->QueryInterface(iid, result.putVoid()), S_OK);
    return result;
}

} // namespace

TEST_F(ServerFixture, OneIdentityAndCountWhicheverInterfaceIsHeld)
{
    create();
    KXComPtr<IUnknown> persist = queried(init.get(), IID_IPersistStream);
    KXComPtr<IUnknown> fromTrans = queried(trans.get(), IID_IKXInitialize);
    // Asking through another interface must lead back to the very pointer the factory gave.
    EXPECT_EQ(fromTrans.get(), static_cast<IUnknown*>(init.get()));
    KXComPtr<IUnknown> unknown = queried(persist.get(), IID_IUnknown);
    // COM identity is defined on IUnknown alone: whichever interface is asked, this pointer must
    // be the same. The temporary gives its reference back at the end of the statement.
    EXPECT_EQ(unknown.get(), queried(trans.get(), IID_IUnknown).get());
    // Starts as a non-null value, so that the check below shows the refusal itself clearing it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(init->QueryInterface(IID_IKXNotificationSink, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(TranslatorInit::serverCounts().canUnloadNow(), S_FALSE);
    // Every interface taken above holds a reference, and one left over would keep the count at
    // S_FALSE. TearDown copes with init being empty afterwards.
    persist.reset();
    fromTrans.reset();
    unknown.reset();
    trans.reset();
    init->Uninitialize();
    init.reset();
    EXPECT_EQ(TranslatorInit::serverCounts().canUnloadNow(), S_OK);
}

TEST_F(ServerFixture, InitializeNeedsAHostWithTheDocumentsInterfaces)
{
    ASSERT_TRUE(sim.start());
    create();
    // create() has already initialised the object, so it is taken back to its state without a host
    // first.
    init->Uninitialize();
    EXPECT_EQ(init->Initialize(nullptr), E_POINTER);
    // A host with neither the event list nor the client services.
    KXComPtr<IUnknown> bare = queried(trans.get(), IID_IUnknown);
    // The object serves as its own unsuitable host. A null host gives E_POINTER, an unsuitable one
    // E_FAIL.
    EXPECT_EQ(init->Initialize(bare.get()), E_FAIL);
    // A refused host must leave nothing half made: no external interface and no cookie, and so the
    // network-interface command fails as well.
    EXPECT_EQ(object->externalInterface(), nullptr);
    EXPECT_EQ(object->cookie(), 0u);
    EXPECT_EQ(setNetworkInterface(), E_FAIL);
}

TEST_F(ServerFixture, EverySlotRefusesUntilTheNetworkInterfaceIsSet)
{
    ASSERT_TRUE(sim.start());
    create();
    // No simulated device is added, so this path names none. The refusals below come from the
    // missing network interface, as the same Identify request succeeds once it is set.
    KXStrInfo path(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    tagKXDWORD value{1};
    EXPECT_EQ(trans->Configure(&CommandGuid::SerialNumber, path.record(), int(kxStrRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Query(&CommandGuid::DeviceAddress, path.record(), int(kxDwordRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Identify, path.record(), int(kxDwordRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr), E_FAIL);
    EXPECT_EQ(object->externalInterface()->onNotify(&CommandGuid::ClockSetup, path.record(), 0, nullptr), E_FAIL);

    // The record itself is complete; only the stated size is four bytes short.
    EXPECT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68/85"), int(kxIpRecordSize) - 4), E_FAIL);
    // Five numbers where a hardware address needs six.
    EXPECT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68")), E_FAIL);
    // Neither refused command may leave a manager behind.
    EXPECT_EQ(object->externalInterface()->manager(), nullptr);

    ASSERT_EQ(setNetworkInterface(), S_OK);
    // The text holds decimal numbers and the result two hex digits for each: 2, 17, 34, 51, 68, 85
    // become 02, 11, 22, 33, 44, 55.
    EXPECT_EQ(object->externalInterface()->localHardwareAddress(), QStringLiteral("021122334455"));
    // Accepted although no device has this path: the answer says that the command was taken, not
    // that a device carried it out.
    EXPECT_EQ(trans->Request(&CommandGuid::Identify, path.record(), int(kxDwordRecordSize), &value), S_OK);
    // A GUID that is no command. The request slot refuses it, while a notification under it is
    // answered with S_OK.
    const GUID unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(trans->Request(&unknown, path.record(), 0, nullptr), E_FAIL);
    EXPECT_EQ(object->externalInterface()->onNotify(&unknown, path.record(), 0, nullptr), S_OK);
}

TEST_F(ServerFixture, DiscoveryFindsTwoDevicesThatAppearPresent)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    sim.addDevice(SimDeviceProfile::numbered(1, loopback(11)));
    ASSERT_TRUE(startAndDiscover());
    ASSERT_EQ(doc.devices.size(), 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // The status is kept under the device's key with the main unit's key appended; 1 is the
        // present state that startAndDiscover waits for.
        EXPECT_EQ(doc.statuses.value(appendPath(keyOf(n), DeviceManager::kMainUnitKey)), 1u);
        EXPECT_EQ(guidToString(doc.devices.at(n).id), keyOf(n));
    }
    // The discovery datagram reached the devices on the subnet's broadcast
    // address from the Translator's own socket.
    const quint16 port = object->externalInterface()->receiveQueue().serverPort();
    EXPECT_EQ(sim.udpPeer(0), qMakePair(loopback(kLocalAddress), port));

    // The same setting again keeps the devices; a project load drops them.
    DeviceManager* first = managerOf(0);
    ASSERT_EQ(setNetworkInterface(), S_OK);
    // The same pointer shows that the manager of device 0 was kept, not made again with equal
    // contents.
    EXPECT_EQ(managerOf(0), first);
    KXComPtr<IPersistStream> persist;
    ASSERT_EQ(init->QueryInterface(IID_IPersistStream, persist.putVoid()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // Load succeeds with a null stream, so it takes nothing from it; its effect is to drop the
    // manager, and the devices with it.
    EXPECT_EQ(persist->Load(nullptr), S_OK);
    EXPECT_EQ(object->externalInterface()->manager(), nullptr);
    // The dropped device's status in the document must have gone back to 0. The size check keeps
    // at(0) from being called on an empty list.
    EXPECT_EQ(doc.statuses.value(appendPath(doc.devices.size() ? guidToString(doc.devices.at(0).id) : QString(),
                                            DeviceManager::kMainUnitKey)),
              0u);
    // After a load the network interface has to be set again before there is a manager.
    ASSERT_EQ(setNetworkInterface(), S_OK);
    ASSERT_NE(object->externalInterface()->manager(), nullptr);
}

// A sink that a device's announcement reaches sets another network
// interface: the manager that is still handling the announcement is replaced
// after it, not under its own feet.
TEST_F(ServerFixture, NetworkInterfaceSetFromInsideTheManagersWorkReplacesItAfterwards)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    bool replaced = false;
    // Entered before the object is created, so that the first status announcement can't be missed.
    doc.onNotify = [&](const GUID& event, const QString&, int, void*) {
        // The exchange runs only for a device status, because the event is compared first. It sets
        // replaced before the command below is given, so a status announced during that command
        // doesn't give it a second time.
        if (event == TransGuid::DeviceStatus && !std::exchange(replaced, true)) {
            // The last number differs from the fixture's default, 86 against 85, which makes this
            // a change and not the same setting again. S_OK comes at once, though the manager is
            // replaced later.
            EXPECT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68/86")), S_OK);
        }
    };
    ASSERT_TRUE(sim.start());
    create();
    ASSERT_EQ(setNetworkInterface(), S_OK);
    // Held by QPointer: the replacing manager may take the freed one's address.
    const QPointer<TranslatorManager> first = object->externalInterface()->manager();
    ASSERT_NE(first, nullptr);
    KXStrInfo path(QString{});
    ASSERT_EQ(trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr), S_OK);
    // Waits for both halves of the change: the old manager deleted, which empties the QPointer,
    // and a new one in place.
    ASSERT_TRUE(pumpUntil([&] {
        const TranslatorManager* now = object->externalInterface()->manager();
        return replaced && now && !first;
    }));
    // The callback refers to this test's local variables, and the document can still be notified
    // in TearDown, after they are gone.
    doc.onNotify = nullptr;
    // 86 is 56 in hex, so the second address is the one in force.
    EXPECT_EQ(object->externalInterface()->localHardwareAddress(), QStringLiteral("021122334456"));
    EXPECT_TRUE(object->externalInterface()->receiveQueue().hasServer());
}

// Two objects on two documents: the end of the one made later leaves the
// other its document.
TEST_F(ServerFixture, AnotherObjectsEndLeavesThisObjectItsDocument)
{
    ASSERT_TRUE(sim.start());
    create();
    // Declared outside the block, so that it outlives the second object and its count can be read
    // afterwards.
    FakeDocument other;
    {
        // Default ports will do, as this object is never given a network interface.
        auto* factory = new TranslatorInitFactory(ExternalInterface::Ports{});
        IKXInitialize* made = nullptr;
        const HRESULT created = factory->CreateInstance(nullptr, IID_IKXInitialize, reinterpret_cast<void**>(&made));
        factory->Release();
        ASSERT_EQ(created, S_OK);
        const auto second = KXComPtr<IKXInitialize>::adopt(made);
        ASSERT_EQ(second->Initialize(static_cast<IKXEventList*>(&other)), S_OK);
        EXPECT_EQ(second->Uninitialize(), S_OK);
    }
    // Back to the document's own reference: the second object kept none.
    EXPECT_EQ(other.refs(), 1u);
    // The first object could not take this command without its host; it would answer E_FAIL, as it
    // does after a refused Initialize.
    EXPECT_EQ(setNetworkInterface(), S_OK);
}

TEST_F(ServerFixture, PersistenceWritesNothing)
{
    ASSERT_TRUE(sim.start());
    create();
    KXComPtr<IPersistStream> persist;
    ASSERT_EQ(init->QueryInterface(IID_IPersistStream, persist.putVoid()), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TranslatorInit);
    EXPECT_EQ(persist->GetClassID(nullptr), E_POINTER);
    // Save needs a stream even though it writes nothing to it, whereas GetSizeMax accepts a null
    // pointer.
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
    EXPECT_EQ(persist->GetSizeMax(nullptr), S_OK);
    KXComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    // The size is read from the stream, so the check doesn't rest on Save's return value alone.
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    // From here the persistence interface is still held but has no host behind it. The answers
    // change: Save gives E_NOTIMPL, IsDirty S_FALSE instead of S_OK, and Load E_FAIL.
    init->Uninitialize();
    EXPECT_EQ(persist->Save(stream.get(), TRUE), E_NOTIMPL);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    EXPECT_EQ(persist->Load(nullptr), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Discovery, nullptr, 0, nullptr), E_FAIL);
}

// The event log belongs to the manager: a new log setup from the document
// reaches it, and the alerts it holds are written when the manager goes with
// a change of network interface.
TEST_F(ServerFixture, EventLogFollowsTheLogSetupAndIsWrittenWhenTheManagerGoes)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    ASSERT_TRUE(startAndDiscover());
    const QString folder = dir.filePath(QStringLiteral("logs"));
    const QString unitPath = appendPath(keyOf(0), QString::fromLatin1(kxNullGuidText));
    KXStrInfo path(unitPath);
    // The codes come back as words in the written line: type 8 as Fault and status 1 as Occurred,
    // after the id 12.
    KXLogInfo alert;
    alert.record()->logId = 12;
    alert.record()->alertType = 8;
    alert.record()->status = 1;
    alert.record()->count = 1;
    alert.record()->year = 2024;
    alert.record()->month = 5;
    alert.record()->day = 1;
    alert.record()->text = toWideString(QStringLiteral("Fan stopped"));
    TranslatorManager* manager = object->externalInterface()->manager();
    ASSERT_NE(manager, nullptr);
    // The document holds no log setup, so nothing is recorded yet.
    EXPECT_NE(manager->alertDataSet(), nullptr);
    // True means that the record was well formed, not that it was kept: this alert is missing from
    // the file checked at the end. One byte less in the stated size is refused.
    EXPECT_TRUE(manager->logAlert(path.record(), int(kxLogRecordSize), alert.record()));
    EXPECT_FALSE(manager->logAlert(path.record(), int(kxLogRecordSize) - 1, alert.record()));

    KXLogSetup setup;
    setup.record()->enable = 1;
    setup.record()->recDay = 7;
    setup.record()->folder = toWideString(folder);
    ExternalInterface* external = object->externalInterface();
    // The setup goes in as a notification from the document, with no path, and must reach the
    // manager that already exists.
    ASSERT_EQ(external->onNotify(&TransGuid::LogSetup, nullptr, int(kxLogSetupRecordSize), setup.record()), S_OK);
    ASSERT_TRUE(manager->logAlert(path.record(), int(kxLogRecordSize), alert.record()));
    // A file may already be there, but it must be empty: alerts are held in memory until the
    // manager goes.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    for (const QString& name : before)
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).size(), 0) << name.toStdString();

    // Another hardware address, so the manager is replaced and its log is written on the way out.
    ASSERT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68/86")), S_OK);
    const QPointer<TranslatorManager> replacedManager = manager;
    // The file is complete only when the old manager has been deleted, so the test waits for that
    // before it reads the folder.
    ASSERT_TRUE(pumpUntil([&] { return replacedManager.isNull() && external->manager(); }));
    const QStringList written = QDir(folder).entryList({QStringLiteral("LOG*.csv")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    QFile file(QDir(folder).filePath(written.at(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header and one alert, each ended by a newline, split into three pieces. Had the alert
    // given before the setup been kept as well, there would be four.
    ASSERT_EQ(lines.size(), 3); // header, one alert, the empty rest
    // Only the leading fields are compared; what follows them in the line is left open.
    EXPECT_TRUE(lines.at(1).startsWith("\"12\",\"Fault\",\"Fan stopped\",\"Occurred\",\"Rack 1\""))
        << lines.at(1).constData();
}

// The server's own sequences replace whatever was entered before its first
// registration, and stay under whatever is entered after it. The check runs
// in a fresh process: the registration happens once per process, and the
// other tests here have made it already.
TEST(ServerSequences, FirstRegistrationWinsOverEarlierMakersOnly)
{
    // The threadsafe style runs the test program anew for the child, where a plain fork would
    // inherit a registration already made. This test uses no fixture for the same reason, since
    // SetUp registers the sequences.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            class Stand : public DevSeq {
            public:
                using DevSeq::DevSeq;
                // Never called here: only the type of the sequence made is looked at, which is why
                // a null owner is enough.
                int handle(int, int, DevSeqData*) override { return 0; }
            };
            const auto stand = [](DeviceManager* owner, const GUID& guid) {
                return std::unique_ptr<DevSeq>(new Stand(owner, guid));
            };
            const auto made = [](int event) { return DevSeqFactory::make(event, nullptr, GUID{}); };
            DevSeqFactory::setMaker(RequestCode::Parameter, stand);
            DevSeqFactory::setMaker(RequestCode::FirmwareUpdate, stand);
            ExternalInterface::registerSequences();
            const bool shipped = dynamic_cast<DevSeqPrm*>(made(RequestCode::Parameter).get())
                                 && dynamic_cast<DevSeqFirmUpdate*>(made(RequestCode::FirmwareUpdate).get());
            DevSeqFactory::setMaker(RequestCode::Parameter, stand);
            ExternalInterface::registerSequences();
            const bool kept = dynamic_cast<Stand*>(made(RequestCode::Parameter).get());
            std::exit(shipped && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
