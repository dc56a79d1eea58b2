// The notification window and the real tree window on the document made with
// the Translator from the registry, against simulated devices on loopback: a
// device that drops its connection is reported lost by the tree and shown in
// the device-lost popup, and a device whose connection is refused shows the
// "Connect" header.
#include "DeviceLostDlg.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "DocumentLists.h"
#include "NotifyMessageDlg.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "TreeView.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

const GUID kOnlineNetworkInterface = {0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
const GUID kOnlineDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

class NotifyOnline : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_LOGS_DEVICE_MODELS));
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_LOGS_TRANSLATOR_SERVER));
        // The main window's sink: every window hears every notification in
        // the broadcast, the tree first.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            if (tree)
                tree->notify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
            if (messages)
                messages->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size,
                                         note.dataPointer);
        };
    }
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        messages.reset();
        tree.reset();
        DocFixture::TearDown();
        sim.stop();
    }

    // The simulated "TestAmp" device, discovered with the suite's adapter at
    // 127.0.0.1; true once the Translator took the discovery request. With
    // answerFrom, the device listens at its own address but answers from that
    // one.
    bool startAndDiscover(const SimDeviceProfile& device, quint32 answerFrom = 0)
    {
        SimDeviceProfile profile = device;
        profile.identity[0].second = QStringLiteral("TestAmp");
        sim.addDevice(profile);
        if (!sim.start())
            return false;
        if (answerFrom)
            sim.editDevice(0, [answerFrom](SimDevice& simulated) { simulated.setAddress(answerFrom); });
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        tree = std::make_unique<CTreeView>(nullptr, "CTreeView", false, CTreeView::mainWindowFlags);
        messages = std::make_unique<NotifyMessageDlg>(nullptr, "NotifyMessageDlg");
        if (!tree->attachDocument(KXComPtr<IUnknown>(init.get()).query<IUnknown>())
            || !messages->setDocument(init.get()))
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
        return SUCCEEDED(trans->Query(&kOnlineNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()))
               && SUCCEEDED(trans->Request(&kOnlineDiscovery, none.record(), 0, nullptr));
    }

    DeviceSimulator sim;
    std::unique_ptr<CTreeView> tree;
    std::unique_ptr<NotifyMessageDlg> messages;
};

TEST_F(NotifyOnline, ADeviceThatStopsAnsweringRaisesTheDeviceLostPopup)
{
    ASSERT_TRUE(startAndDiscover(SimDeviceProfile::numbered(0, loopback(10))));
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        const auto devices = documentDevices(list.get());
        return devices.size() == 1 && mainUnitStatus(list.get(), devices.at(0).id) == 1;
    }));
    const QString device = guidToString(documentDevices(list.get()).at(0).id);
    EXPECT_EQ(messages->deviceLostDialog(), nullptr);

    sim.closeConnection(0);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return messages->deviceLostDialog() != nullptr;
    }));
    DeviceLostDlg* popup = messages->deviceLostDialog();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->key(), device + QStringLiteral("/{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Rack 1"));
    EXPECT_EQ(sim.deviations(), QStringList());
}

TEST_F(NotifyOnline, ARefusedConnectionShowsTheConnectHeader)
{
    // The device answers the discovery from an address where nothing
    // listens, so the Translator's connection is refused.
    ASSERT_TRUE(startAndDiscover(SimDeviceProfile::numbered(0, loopback(10)), loopback(99)));
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return messages->NotifyMessageText->toPlainText().contains(QStringLiteral("Failed devices : "));
    }));
    const QString text = messages->NotifyMessageText->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("TCP connection failed.\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.99")));
    EXPECT_TRUE(messages->isVisible());
}

} // namespace
