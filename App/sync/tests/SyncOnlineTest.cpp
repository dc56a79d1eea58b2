// End to end: the document makes the real Translator, which finds three
// simulated devices on loopback; the dialog takes them online and offline
// through a recording stand-in that passes every call on, and follows the
// results the document's sink hands it.
#include "SyncTestSupport.h"

#include "DeviceTestPaths.h"
#include "DocPath.h"
#include "DocumentLists.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SyncDialogGuids.h"
#include "SyncWarnDialog.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

namespace {

const GUID kNetworkInterface = kxGuid("{E8E32B90-B5C6-4AD9-89FF-91C921C48D26}");
const GUID kDiscovery = kxGuid("{233C27ED-F21E-47B7-A0E2-C6AB0001A662}");

class SyncOnline : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER));
        for (int n = 0; n < 3; ++n) {
            SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
            profile.identity[0].second = QStringLiteral("TestAmp");
            // A recovery version, which every release accepts.
            for (auto& [name, value] : profile.identity) {
                if (name == QLatin1String("PVER"))
                    value = QStringLiteral("R1.20");
            }
            sim.addDevice(profile);
        }
        ASSERT_TRUE(sim.start());
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), real.putVoid()),
                  S_OK);
        KXIpInfo adapter;
        adapter.record()->ip = loopback(2);
        adapter.record()->netmask = 0xFF000000u;
        adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
        ASSERT_EQ(real->Query(&kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()), S_OK);
        ASSERT_EQ(real->Request(&kDiscovery, none.record(), 0, nullptr), S_OK);
        ASSERT_TRUE(pump([&] {
            const auto devices = documentDevices(list.get());
            if (devices.size() != 3)
                return false;
            for (const DocumentDevice& device : devices) {
                if (mainUnitStatus(list.get(), device.id) != 1)
                    return false;
            }
            return true;
        }));
        recording.emplace(real.get());
        overlay.emplace(list.get());
        overlay->currentArea = documentAreas(list.get()).value(0);
        document.emplace(init.get(), services.get(), &*overlay, &*recording);
        // The main window's sink hands the dialog every notification.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!dialog || !stringToGuid(note.event, event))
                return;
            KXStrInfo path(note.path);
            dialog->notify(&event, path.record(), note.size, note.dataPointer);
        };
    }

    void TearDown() override
    {
        sink1.onNotify = nullptr;
        dialog.reset();
        document.reset();
        overlay.reset();
        recording.reset();
        real.reset();
        DocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    static bool pump(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        return waitFor(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }

    [[nodiscard]] QStringList statuses() const
    {
        QStringList texts;
        for (const SyncDeviceEntry* entry : dialog->deviceEntries())
            texts << (entry->row ? entry->row->text(3) : QString());
        return texts;
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> real;
    std::optional<RecordingTrans> recording;
    std::optional<EventListOverlay> overlay;
    std::optional<DocumentOverlay> document;
    std::unique_ptr<SynchronizationDlg> dialog;
};

// The fixture model lacks the setup parameters that the Translator's online
// sequence reads from a device, so each device's synchronisation ends in the
// Translator's own error: the dialog lists all three and may close again.
// Disabled: which of the devices fail first depends on timing (one sometimes
// still shows "Offline"); it comes back once the fixture takes the devices
// online to the end.
TEST_F(SyncOnline, DISABLED_ThreeSimulatedDevicesAreTakenOnlineThroughTheRealTranslator)
{
    dialog = std::make_unique<SynchronizationDlg>(nullptr, "SynchronizationDlg");
    {
        ModalAnswers unexpected({});
        ASSERT_TRUE(dialog->attachDocument(&*document));
        EXPECT_EQ(unexpected.seen, QStringList());
    }
    QStringList addresses;
    for (const SyncDeviceEntry* entry : dialog->deviceEntries())
        addresses << entry->ipText;
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"127.0.0.10", "127.0.0.11", "127.0.0.12"}));
    EXPECT_EQ(statuses(), (QStringList{"Offline", "Offline", "Offline"}));
    dialog->show();
    {
        // The amplifiers' mode reminder, when the model has amplifiers.
        ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
        dialog->pushBtnOnline->click();
    }
    const QList<RecordedRequest> online = recording->requestsOf(SyncGuid::GoOnline);
    ASSERT_EQ(online.size(), 1);
    EXPECT_EQ(online.at(0).key, "3/1");
    EXPECT_EQ(online.at(0).count, 3u);
    EXPECT_FALSE(dialog->canClose());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());

    QStringList warned;
    QStringList progress;
    {
        ModalAnswers warnings({[&](QWidget* w) {
            auto* list = qobject_cast<SyncWarnDialog*>(w);
            ASSERT_TRUE(list);
            for (int i = 0; i < list->listView->topLevelItemCount(); ++i)
                warned << list->listView->topLevelItem(i)->text(1);
            list->accept();
        }});
        EXPECT_TRUE(pump([&] {
            for (const QString& text : statuses()) {
                if (text.contains(QLatin1String("%)")) && !progress.contains(text))
                    progress << text;
            }
            return dialog->canClose() && !warned.isEmpty();
        })) << qPrintable(statuses().join(','));
        EXPECT_EQ(warnings.seen, QStringList{"Tarnel"});
    }
    EXPECT_FALSE(progress.isEmpty());
    warned.sort();
    EXPECT_EQ(warned, addresses);
    EXPECT_EQ(statuses(), (QStringList{"Synchronization Error", "Synchronization Error", "Synchronization Error"}));
    EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
