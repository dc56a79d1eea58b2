// The document makes the Translator through the registry, as the suite
// does; the network-interface command and discovery then bring simulated
// devices into the document.
// The devices go into the document's own device collection, in the area a
// new project starts with.

#include "DeviceTestPaths.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "DocumentLists.h"
#include "KXInfo.h"
#include "TestPaths.h"
#include "TestDatabases.h"

#include <CoreGuids.h>
#include <DeviceSimulator.h>
#include <GuidPath.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const GUID kNetworkInterface = {0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
const GUID kDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

class DocumentEndToEnd : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString &name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER));
    }

    void TearDown() override
    {
        trans.reset();
        DocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
};

TEST_F(DocumentEndToEnd, DiscoveryBringsTwoDevicesIntoTheDocument)
{
    for (int n = 0; n < 2; ++n) {
        SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
        profile.identity[0].second = QStringLiteral("TestAmp");
        sim.addDevice(profile);
    }
    ASSERT_TRUE(sim.start());
    qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
    createDocument(Core::Ordinary);
    const QList<GUID> projectAreas = documentAreas(list.get());
    ASSERT_EQ(projectAreas.size(), 1);

    DocPath none(QString{});
    ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()),
              S_OK);
    ASSERT_TRUE(trans);
    KXIpInfo adapter;
    adapter.record()->ip = loopback(2);
    adapter.record()->netmask = 0xFF000000u;
    adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
    ASSERT_EQ(trans->Query(&kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()), S_OK);
    ASSERT_EQ(trans->Request(&kDiscovery, none.record(), 0, nullptr), S_OK);

    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        const auto found = documentDevices(list.get());
        if (found.size() != 2)
            return false;
        for (const DocumentDevice &device : found) {
            if (mainUnitStatus(list.get(), device.id) != 1)
                return false;
        }
        return true;
    }));
    QStringList macs;
    for (const DocumentDevice &device : documentDevices(list.get())) {
        macs.append(device.mac);
        EXPECT_EQ(device.area, projectAreas.at(0));
    }
    macs.sort();
    EXPECT_EQ(macs, (QStringList{sim.profile(0).mac, sim.profile(1).mac}));
}

} // namespace
