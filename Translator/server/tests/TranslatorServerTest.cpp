// The COM shell and the external interface: identity and counts, the
// slots' refusals before a network interface is set, the network-interface
// command, discovery end to end, persistence and notification routing.

#include "ServerFixture.h"

#include "DeviceManager.h"
#include "TranslatorManager.h"

#include <CommandGuids.h>
#include <ComStreams.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TransportTestSupport.h>

namespace {

KXComPtr<IUnknown> queried(IUnknown *from, REFIID iid)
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
    EXPECT_EQ(fromTrans.get(), static_cast<IUnknown *>(init.get()));
    KXComPtr<IUnknown> unknown = queried(persist.get(), IID_IUnknown);
    EXPECT_EQ(unknown.get(), queried(trans.get(), IID_IUnknown).get());
    void *none = reinterpret_cast<void *>(1);
    EXPECT_EQ(init->QueryInterface(IID_IKXNotificationSink, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(TranslatorInit::serverCounts().canUnloadNow(), S_FALSE);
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
    init->Uninitialize();
    EXPECT_EQ(init->Initialize(nullptr), E_POINTER);
    // A host with neither the event list nor the client services.
    KXComPtr<IUnknown> bare = queried(trans.get(), IID_IUnknown);
    EXPECT_EQ(init->Initialize(bare.get()), E_FAIL);
    EXPECT_EQ(object->externalInterface(), nullptr);
    EXPECT_EQ(object->cookie(), 0u);
    EXPECT_EQ(setNetworkInterface(), E_FAIL);
}

TEST_F(ServerFixture, EverySlotRefusesUntilTheNetworkInterfaceIsSet)
{
    ASSERT_TRUE(sim.start());
    create();
    KXStrInfo path(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    tagKXDWORD value{1};
    EXPECT_EQ(trans->Configure(&CommandGuid::SerialNumber, path.record(), int(kxStrRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Query(&CommandGuid::DeviceAddress, path.record(), int(kxDwordRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Identify, path.record(), int(kxDwordRecordSize), &value), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Discovery, path.record(), 0, nullptr), E_FAIL);
    EXPECT_EQ(object->externalInterface()->onNotify(&CommandGuid::ClockSetup, path.record(), 0, nullptr), E_FAIL);

    EXPECT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68/85"), int(kxIpRecordSize) - 4), E_FAIL);
    EXPECT_EQ(setNetworkInterface(QStringLiteral("2/17/34/51/68")), E_FAIL);
    EXPECT_EQ(object->externalInterface()->manager(), nullptr);

    ASSERT_EQ(setNetworkInterface(), S_OK);
    EXPECT_EQ(object->externalInterface()->localHardwareAddress(), QStringLiteral("021122334455"));
    EXPECT_EQ(trans->Request(&CommandGuid::Identify, path.record(), int(kxDwordRecordSize), &value), S_OK);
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
        EXPECT_EQ(doc.statuses.value(appendPath(keyOf(n), DeviceManager::kMainUnitKey)), 1u);
        EXPECT_EQ(guidToString(doc.devices.at(n).id), keyOf(n));
    }
    // The discovery datagram reached the devices on the subnet's broadcast
    // address from the Translator's own socket.
    const quint16 port = object->externalInterface()->receiveQueue().serverPort();
    EXPECT_EQ(sim.udpPeer(0), qMakePair(loopback(kLocalAddress), port));

    // The same setting again keeps the devices; a project load drops them.
    DeviceManager *first = managerOf(0);
    ASSERT_EQ(setNetworkInterface(), S_OK);
    EXPECT_EQ(managerOf(0), first);
    KXComPtr<IPersistStream> persist;
    ASSERT_EQ(init->QueryInterface(IID_IPersistStream, persist.putVoid()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    EXPECT_EQ(persist->Load(nullptr), S_OK);
    EXPECT_EQ(object->externalInterface()->manager(), nullptr);
    EXPECT_EQ(doc.statuses.value(appendPath(doc.devices.size() ? guidToString(doc.devices.at(0).id) : QString(),
                                            DeviceManager::kMainUnitKey)),
              0u);
    ASSERT_EQ(setNetworkInterface(), S_OK);
    ASSERT_NE(object->externalInterface()->manager(), nullptr);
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
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
    EXPECT_EQ(persist->GetSizeMax(nullptr), S_OK);
    KXComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    init->Uninitialize();
    EXPECT_EQ(persist->Save(stream.get(), TRUE), E_NOTIMPL);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    EXPECT_EQ(persist->Load(nullptr), E_FAIL);
    EXPECT_EQ(trans->Request(&CommandGuid::Discovery, nullptr, 0, nullptr), E_FAIL);
}
