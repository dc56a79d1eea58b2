#include "OnlineDocFixture.h"

#include "DocPath.h"
#include "DocumentLists.h"
#include "OnlineDocPaths.h"
#include "TestDatabases.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const GUID kNetworkInterface = {0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
const GUID kDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

} // namespace

void OnlineDocFixture::SetUp()
{
    DocFixture::SetUp();
    const QString appDir = dir.filePath("app");
    const QDir fixtures(QString::fromUtf8(TARNEL_ONLINE_DEVICE_MODELS));
    ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_ONLINE_TRANSLATOR_SERVER));
}

void OnlineDocFixture::TearDown()
{
    sink1.onNotify = nullptr;
    DocFixture::TearDown();
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());
}

bool OnlineDocFixture::startAndDiscover(QList<SimDeviceProfile> profiles, const std::function<bool()>& beforeDiscovery)
{
    for (SimDeviceProfile& profile : profiles) {
        profile.identity[0].second = QStringLiteral("TestAmp");
        sim.addDevice(profile);
    }
    if (!sim.start())
        return false;
    qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
    createDocument(Core::Ordinary);
    if (beforeDiscovery && !beforeDiscovery())
        return false;
    DocPath none(QString{});
    KXComPtr<IKXTrans> trans;
    if (FAILED(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()))
        || !trans)
        return false;
    KXIpInfo adapter;
    adapter.record()->ip = loopback(1);
    adapter.record()->netmask = 0xFF000000u;
    adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
    return SUCCEEDED(trans->Query(&kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()))
           && SUCCEEDED(trans->Request(&kDiscovery, none.record(), 0, nullptr));
}

bool OnlineDocFixture::waitForPresentDevices(int count)
{
    return waitFor([&] {
        QCoreApplication::processEvents();
        const auto devices = documentDevices(list.get());
        if (devices.size() != count)
            return false;
        for (const DocumentDevice& device : devices) {
            if (mainUnitStatus(list.get(), device.id) != 1)
                return false;
        }
        return true;
    });
}
