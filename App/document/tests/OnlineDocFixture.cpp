/*
 * Sets up a document in this process that talks to simulated devices. SetUp copies the device
 * models into an application folder and registers the databases and the Translator server, all
 * before a document exists. startAndDiscover then starts the simulator, publishes its port, makes
 * the document and requests discovery, in that order.
 */
#include "OnlineDocFixture.h"

#include "DocPath.h"
#include "DocumentDiscovery.h"
#include "OnlineDocPaths.h"
#include "TestDatabases.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    // The test body's locals are gone by now, so a notification sent while the document ends must
    // not reach a callback that captured them.
    sink1.onNotify = nullptr;
    DocFixture::TearDown();
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());
}

bool OnlineDocFixture::startAndDiscover(QList<SimDeviceProfile> profiles, const std::function<bool()>& beforeDiscovery)
{
    for (SimDeviceProfile& profile : profiles) {
        // Overwrites the first identity entry, so each profile must bring at least one.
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
    // A call that succeeds but hands back no object counts as a failure too.
    if (FAILED(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()))
        || !trans)
        return false;
    return requestDiscovery(trans.get(), loopback(1));
}

bool OnlineDocFixture::waitForPresentDevices(int count)
{
    return waitForPresentDocumentDevices(list.get(), count);
}
