// Each dialog the main window runs, with the main window itself deleted inside
// that dialog's nested loop: the dialog goes with the window, and the code
// that ran it returns without touching either again. Under the sanitizers a
// launcher that reads or frees anything of the window afterwards fails here.
#include "MainTestSupport.h"
#include "RecordingServers.h"

#include "KXInfo.h"
#include "MainEvents.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCoreApplication>

#include <functional>

namespace {

// The window with an address server that lists the adapters the test sets,
// so that the adapter choice has something to ask about.
class OwnerWindow : public DocumentWindow {
public:
    using MainPanel::checkNICinfo;
    RecordingAddressServer server;

protected:
    IIPAdrsAssign* addressServerInterface() const override { return const_cast<RecordingAddressServer*>(&server); }
};

struct Launcher {
    // The class of the dialog in whose loop the window goes.
    const char* dialog;
    std::function<void(OwnerWindow* window)> prepare;
    std::function<void(OwnerWindow* window)> launch;
};

void nothing(OwnerWindow*) {}

// The project is modified: the save question comes first.
void modify(OwnerWindow* window)
{
    KXAreaInfo area;
    area.record()->id = kxGuid("{1B2C3D4E-5F60-4718-92A3-B4C5D6E7F809}");
    ASSERT_TRUE(area.setName(QStringLiteral("Hall")));
    KXStrInfo root{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, root.record(), area.record(), nullptr));
}

// A menu action's dialog.
std::function<void(OwnerWindow*)> trigger(QAction* MainPanel::*action)
{
    return [action](OwnerWindow* window) { (window->*action)->trigger(); };
}

} // namespace

class DialogOwnerGone : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // The panel manager opens only beside an editor server.
        registerDocument(true);
    }
    void TearDown() override
    {
        window.reset();
        MainFixture::TearDown();
    }

    std::unique_ptr<OwnerWindow> window;
};

TEST_F(DialogOwnerGone, EveryDialogGoesWithTheWindowDeletedInItsLoop)
{
    using P = MainPanel;
    const Launcher launchers[] = {
        {"NewAlertSetup", nothing, trigger(&P::actionAlertSetup)},
        {"PreferencesDlg", nothing, trigger(&P::actionPreference)},
        {"CustomControlNewDlg", nothing, trigger(&P::actionCustomControlPanel)},
        {"UtilityDlg", nothing, [](OwnerWindow* w) { w->openUtilityDialog(QString()); }},
        {"NetworkSetupDlg", nothing, trigger(&P::actionIPAddress)},
        {"ExternalDevicePortDlg", nothing, trigger(&P::actionExternalDevicePort)},
        {"ClockSetupDlg", nothing, trigger(&P::actionClock)},
        {"LanguageDlg", nothing, trigger(&P::actionLanguage)},
        {"EventSchedulerDlg", nothing, trigger(&P::actionEventScheduler)},
        {"GpiDlg", nothing, trigger(&P::actionGPI)},
        {"FirmwareUpdateDlg", nothing,
         [](OwnerWindow* w) { w->openFirmwareUpdateDialog(0, QStringLiteral("/firmware"), {}); }},
        {"UserDefinedManagerDlg", nothing, [](OwnerWindow* w) { w->openUserDefinedManagerDialog(); }},
        {"CustomControlManagerDlg", nothing, trigger(&P::actionCustomControlPanelManager)},
        {"KXPanelCreatorDlg", nothing, trigger(&P::actionSystemViewCreator)},
        {"AccessManagementDlg", nothing, trigger(&P::actionAccessManagement)},
        {"PowerSequenceSetupDlg", nothing, trigger(&P::actionPowerSequenceSetup)},
        {"SPLibraryManagerDlg", nothing, trigger(&P::actionSpeakerLibraryManager)},
        {"ReconstructFromDeviceDlg", nothing, trigger(&P::actionRestoreFromDevices)},
        {"WordClockDlg", nothing, trigger(&P::actionWordClock)},
        {"AboutDlg", nothing, trigger(&P::actionAbout)},
        {"SynchronizationDlg", nothing, trigger(&P::actionSynchronization)},
        {"AutoIpAssignDlg", nothing, trigger(&P::actionNetworkSetup)},
        {"AutoIpAssignDlg",
         [](OwnerWindow* w) {
             w->server.adapters = {{0xC0A8000A, {1, 2, 3, 4, 5, 6}, 0x00FFFFFF}};
         },
         [](OwnerWindow* w) { w->checkNICinfo(); }},
        {"SyncDirect", nothing,
         [](OwnerWindow* w) {
             postNotifyData(w, MainEvent::AskSyncDir, new NotifyData(0, QStringLiteral("{A}/{B}")));
             QCoreApplication::sendPostedEvents(w, 0);
         }},
        {"LoginDlg", nothing,
         [](OwnerWindow* w) {
             KXUserInfo user;
             w->logOn(2, QString(), user);
         }},
        {"AddUserDemo", nothing, [](OwnerWindow* w) { w->changeUserPassword(); }},
        {"MyInputDlgWithChkBox", nothing, trigger(&P::actionSaveAs)},
        {"MyInputDlg", nothing, [](OwnerWindow* w) { w->saveProjectForAutoSave(); }},
        {"QMessageBox", modify, trigger(&P::actionNew)},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.dialog);
        window = std::make_unique<OwnerWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
        launcher.prepare(window.get());
        QString opened;
        ModalScript script({[this, &opened](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            window.reset();
        }});
        launcher.launch(window.get());
        EXPECT_EQ(opened, QLatin1String(launcher.dialog)) << qPrintable(script.seen.join('|'));
        EXPECT_FALSE(window);
        window.reset();
    }
}
