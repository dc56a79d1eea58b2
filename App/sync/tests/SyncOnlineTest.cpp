// End to end: the document makes the real Translator, which finds three
// simulated devices on loopback; the dialog takes them online and offline
// through a recording stand-in that passes every call on, and follows the
// results the document's sink hands it.
#include "SyncTestSupport.h"

#include "GuidPath.h"
#include "DocPath.h"
#include "DocumentDiscovery.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SyncDialogGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <DeviceSimulator.h>
#include <SimModel.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// A shipped model with a removable card slot and preset scenes.
const QString kSyncModel = QStringLiteral("GR8x");

class SyncOnline : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // The program's release, whose firmware the shipped version
        // descriptions accept.
        savedVersion = qApp->property("version");
        qApp->setProperty("version", QStringLiteral("V1.0.3"));
        // The shipped models with their preset scenes, which the document
        // recalls the startup scene from and the Translator compares with.
        qputenv("TARNEL_APPDIR", TARNEL_SYNC_SHIPPED_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER));
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(kSyncModel, model, error)) << qPrintable(error);
        ASSERT_TRUE(model.loadCurrentState(error)) << qPrintable(error);
        for (int n = 0; n < 3; ++n)
            sim.addDevice(model.profile(n, loopback(10 + n)));
        ASSERT_TRUE(sim.start());
        // Each device holds the model's preset scenes, the startup scene
        // current, as the project that gets the device does, and its
        // memories' current state, as a new device does.
        for (int n = 0; n < 3; ++n)
            model.makeNew(sim, n);
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), real.putVoid()),
                  S_OK);
        ASSERT_TRUE(discoverIntoDocument(real.get(), list.get(), 3, loopback(2), 10000));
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
        qApp->setProperty("version", savedVersion);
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

    // Go Online, which asks nothing here; the online requests so far.
    QList<RecordedRequest> clickOnline()
    {
        ModalAnswers unexpected({});
        dialog->pushBtnOnline->click();
        EXPECT_EQ(unexpected.seen, QStringList());
        return recording->requestsOf(DocGuid::OnlineDirection);
    }

    // Every device's main unit in the document has that status.
    [[nodiscard]] bool allDevicesAt(quint32 status) const
    {
        const auto devices = documentDevices(list.get());
        return std::all_of(devices.cbegin(), devices.cend(),
                           [&](const DocumentDevice& d) { return mainUnitStatus(list.get(), d.id) == status; });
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
    QVariant savedVersion;
};

// The three devices go online and end "Completed"; the dialog may not be
// closed while they are synchronised. Then they go offline again.
TEST_F(SyncOnline, ThreeSimulatedDevicesGoOnlineThroughTheRealTranslatorAndOfflineAgain)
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
    const QList<RecordedRequest> online = clickOnline();
    ASSERT_EQ(online.size(), 1);
    EXPECT_EQ(online.at(0).key, "3/1");
    EXPECT_EQ(online.at(0).count, 3u);
    EXPECT_FALSE(dialog->canClose());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());

    const QStringList completed{"Completed", "Completed", "Completed"};
    QStringList progress;
    {
        ModalAnswers unexpected({});
        EXPECT_TRUE(pump([&] {
            for (const QString& text : statuses()) {
                if (text.contains(QLatin1String("%)")) && !progress.contains(text))
                    progress << text;
            }
            return dialog->canClose() && statuses() == completed;
        })) << qPrintable(statuses().join(','));
        EXPECT_EQ(unexpected.seen, QStringList());
    }
    EXPECT_FALSE(progress.isEmpty());
    for (const DocumentDevice& device : documentDevices(list.get()))
        EXPECT_EQ(mainUnitStatus(list.get(), device.id), 3u);
    EXPECT_FALSE(dialog->pushBtnOnline->isEnabled());
    EXPECT_TRUE(dialog->pushBtnOffline->isEnabled());

    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
        dialog->pushBtnOffline->click();
        EXPECT_EQ(answers.seen, QStringList{"Going Offline.\nAre you sure?"});
    }
    const QList<RecordedRequest> offline = recording->requestsOf(DocGuid::OnlineDirection);
    ASSERT_EQ(offline.size(), 2);
    EXPECT_EQ(offline.at(1).key.section('/', 0, 0), "1");
    EXPECT_EQ(offline.at(1).count, 3u);
    {
        ModalAnswers unexpected({});
        EXPECT_TRUE(pump([&] { return dialog->canClose() && allDevicesAt(1); })) << qPrintable(statuses().join(','));
        EXPECT_EQ(unexpected.seen, QStringList());
    }
    EXPECT_EQ(statuses(), (QStringList{"Offline", "Offline", "Offline"}));
    EXPECT_TRUE(dialog->pushBtnOnline->isEnabled());
    EXPECT_FALSE(dialog->pushBtnOffline->isEnabled());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The dialog as a user whose role lacks the Edit function has it: the
// right is read at the attach, and the project here manages no access.
class ViewOnlySyncDlg : public SynchronizationDlg {
public:
    ViewOnlySyncDlg() : SynchronizationDlg(nullptr, "SynchronizationDlg") {}
    bool attachDocument(IUnknown* document) override
    {
        const bool attached = SynchronizationDlg::attachDocument(document);
        m_mayEdit = false;
        return attached;
    }
};

// A user who may not edit goes online for monitoring: the request ends, the
// devices are monitored and the dialog may be closed again.
TEST_F(SyncOnline, MonitoringEndsWithTheDevicesMonitored)
{
    dialog = std::make_unique<ViewOnlySyncDlg>();
    {
        ModalAnswers unexpected({});
        ASSERT_TRUE(dialog->attachDocument(&*document));
    }
    dialog->show();
    const QList<RecordedRequest> online = clickOnline();
    ASSERT_EQ(online.size(), 1);
    EXPECT_EQ(online.at(0).key.section('/', 0, 0), "2");
    {
        ModalAnswers unexpected({});
        EXPECT_TRUE(pump([&] { return dialog->canClose() && allDevicesAt(2); })) << qPrintable(statuses().join(','));
        EXPECT_EQ(unexpected.seen, QStringList());
    }
    EXPECT_EQ(statuses(), (QStringList{"Completed", "Completed", "Completed"}));
    EXPECT_TRUE(dialog->pushBtnOffline->isEnabled());
    EXPECT_TRUE(dialog->close());
}

} // namespace
