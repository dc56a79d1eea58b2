// The main window's commands over a real document: scene links, tool windows,
// the dialog table, panel roles, adapters and the address server, window
// requests and the language dialog.
#include "AccessManagementDlg.h"
#include "AccessRules.h"
#include "AreaSolo.h"
#include "AutoIpAssignDlg.h"
#include "CustomControlManagerDlg.h"
#include "KXPanelCreatorDlg.h"
#include "CustomControlNewDlg.h"
#include "DocQueries.h"
#include "EventSchedulerDlg.h"
#include "FirmwareUpdateDlg.h"
#include "MainTestSupport.h"
#include "NetworkAdapterChoice.h"
#include "NewAlertSetup.h"
#include "RecordingServers.h"

#include "AppGuids.h"
#include "DeviceInformationDlg.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "AppPreference.h"
#include "KXInfo.h"
#include "LanguageDlg.h"
#include "NotifyEvent.h"
#include "PowerSequenceSetupDlg.h"
#include "SPLibraryManagerDlg.h"
#include "SceneLinkDisplay.h"
#include "SceneLinkDlg.h"
#include "SceneMemoryManager.h"
#include "SyncDirect.h"
#include "TestDatabases.h"
#include "TreeView.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"
#include "WordClockDlg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

// Main window for the command tests. It publishes inherited members through using-declarations,
// supplies doubles for the Translator and the address server, and answers the folder, solo and
// direction questions from its fields, so that a command can run to its end without a user.
class CommandWindow : public DocumentWindow {
public:
    using MainPanel::adapterMacs;
    using MainPanel::adapters;
    using MainPanel::areaSolo;
    using MainPanel::askSyncDirection;
    using MainPanel::autoIpAssignDlg;
    using MainPanel::checkNICinfo;
    using MainPanel::currentSceneLinkIndex;
    using MainPanel::getSceneLinkList;
    using MainPanel::loadPanelList;
    using MainPanel::maskRoles;
    using MainPanel::networkAdapters;
    using MainPanel::notifyArea;
    using MainPanel::notifyAskSyncDir;
    using MainPanel::notifyOpenWnd;
    using MainPanel::openPanel;
    using MainPanel::panelActions;
    using MainPanel::panels;
    using MainPanel::redrawMainPanel;
    using MainPanel::roleBit;
    using MainPanel::sceneLinkDisplay;
    using MainPanel::sceneLinks;
    using MainPanel::selectedAdapter;

    // Both doubles are members, so the pointers handed out below stay valid as long as the window
    // does.
    RecordingAddressServer server;
    RecordingTrans trans;
    // The devices named in the latest direction question; a later question replaces them.
    QStringList directionDevices;
    // The answer to the folder question. Empty stands for a question where no folder was chosen.
    QString firmwareFolder;
    // The texts of the solo questions in the order they were asked.
    QStringList asked;
    // With 4 the solo master stays as it is; the solo test sets 3 to confirm and sees the state go
    // to 1.
    int soloAnswer = 4;
    // The mode that chooseSoloMode gives back. A test sets it before it opens the popup.
    int modeChoice = -1;
    // Counts how often the mode popup was wanted, so a test can also prove that it did not open.
    int popups = 0;
    // The direction question is the real dialog.
    bool realDirectionDialog = false;
    // The window requests this window heard, byte for byte.
    QList<QByteArray> windowRequests;
    // Runs parallel to windowRequests: the path at an index belongs to the request at the same
    // index. A null path is kept as an empty string to hold the two lists in step.
    QStringList windowRequestPaths;

    // Listens in on window requests and then passes the call on unchanged, with the base's result
    // as its own. Other events, and requests without data, are passed on without being recorded.
    HRESULT documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data) override
    {
        if (event && *event == DocGuid::WindowRequest && data) {
            // The bytes are copied, since the caller's buffer need not live longer than this call.
            windowRequests << QByteArray(static_cast<const char*>(data), size);
            windowRequestPaths << (path ? wideToString(path->str) : QString());
        }
        return DocumentWindow::documentNotify(event, path, size, data);
    }

protected:
    // The method is const but the interface it returns is not, because the double records what it
    // is told. The cast is allowed since the windows in these tests are not const objects.
    IKXTrans* translatorInterface() const override { return const_cast<RecordingTrans*>(&trans); }
    IIPAdrsAssign* addressServerInterface() const override { return const_cast<RecordingAddressServer*>(&server); }
    // Notes the devices in both modes. Without the real dialog the answer is 1, which reaches the
    // Translator as the bytes 01 00 00 00.
    int askSyncDirection(const QStringList& devices) override
    {
        directionDevices = devices;
        return realDirectionDialog ? MainPanel::askSyncDirection(devices) : 1;
    }
    QString askFirmwareFolder(const QString&) override { return firmwareFolder; }
    // Takes the place of a message box: the text is kept for the test to compare and the prepared
    // answer comes back at once.
    int askSolo(const QString& text) override
    {
        asked << text;
        return soloAnswer;
    }
    int chooseSoloMode() override
    {
        ++popups;
        return modeChoice;
    }
};

// Fixture with a started CommandWindow on a document of its own. The helpers write areas, devices
// and links straight into that document, so what a test sees in the window has come through the
// document.
class MainCommandsTest : public MainFixture {
protected:
    // withDoubles is read here, so a derived fixture has to set it in its constructor. A test that
    // decides later must drop the window, register again and make a new one.
    void SetUp() override
    {
        MainFixture::SetUp();
        registerDocument(withDoubles);
        window = std::make_unique<CommandWindow>();
        ASSERT_TRUE(window->startedUp());
        ASSERT_TRUE(showStarted(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        MainFixture::TearDown();
    }

    // Reads the area from the document at each call, so the text follows a change of area. The
    // check inside is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    [[nodiscard]] QString currentArea() const
    {
        KXCurInfo current;
        EXPECT_TRUE(readCurrent(window->eventList.get(), CurrentPart::Area, *current.record()));
        return guidToString(current.record()->area.id);
    }

    // Puts the links into the current area in the order given, under the area's path with the
    // number behind it. The name comes from the number: 10 becomes "L10".
    void addSceneLinks(std::initializer_list<DWORD> numbers)
    {
        for (DWORD number : numbers) {
            KXStrInfo path(appendPath(currentArea(), QString::number(number)));
            KXSLinkInfo link;
            link.record()->number = number;
            link.setName(QStringLiteral("L%1").arg(number));
            ASSERT_TRUE(
                insertDocRecord(window->eventList.get(), &DocGuid::SceneLink, path.record(), link.record(), nullptr));
        }
    }

    // A device of the current area in the state the Translator reports.
    void addOnlineDevice(DWORD state)
    {
        addDevice(QStringLiteral("{0D000000-0000-4000-8000-000000000001}"), currentArea(), state);
    }

    // Inserts the device first and sets its state afterwards, because the state is a separate
    // record under the device's path. Label and number are the same for all devices made here; the
    // id tells them apart.
    void addDevice(const QString& id, const QString& area, DWORD state)
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        stringToGuid(area, device.record()->area);
        device.setLabel(QStringLiteral("Rack"));
        // A model without a description: the device needs only its state, and
        // a shipped model's memories would need component databases this
        // registry does not hold.
        device.record()->desc = toWideString(QStringLiteral("NoSuchModel"));
        device.record()->no = 1;
        KXStrInfo path(id);
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
        setStatus(id, state);
    }

    // The state fills the first bytes of an otherwise empty record. The path is the device id with
    // the null GUID behind it. The window may hear of the change through posted events, so callers
    // send those before they look.
    void setStatus(const QString& id, DWORD state)
    {
        KXStrInfo statusPath(appendPath(id, QLatin1String(kxNullGuidText)));
        KXRecordArea status{};
        std::memcpy(status.bytes, &state, sizeof state);
        ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::DeviceStatus, statusPath.record(), status.bytes));
    }

    // Returns a copy of the record, which stays valid after the local KXSoloInfo is gone.
    [[nodiscard]] tagKXSOLO solo()
    {
        QString area;
        KXSoloInfo record;
        EXPECT_TRUE(window->areaSolo().readAreaSolo(area, record));
        return *record.record();
    }

    std::unique_ptr<CommandWindow> window;
    // Register the Translator and editor doubles beside the document.
    bool withDoubles = false;
};

TEST_F(MainCommandsTest, SceneLinksSortByNumberAndTheMenuCountsTheSeparator)
{
    // The numbers go in unsorted, and 10 is among them on purpose: sorted as text the order would
    // be 1, 10, 2.
    addSceneLinks({10, 2, 1});
    ASSERT_TRUE(window->getSceneLinkList());
    QList<DWORD> numbers;
    for (const KXSLinkInfo* link : std::as_const(window->sceneLinks))
        numbers << link->record()->number;
    EXPECT_EQ(numbers, (QList<DWORD>{1, 2, 10}));
    QList<QPair<QString, int>> items;
    int checked = 0;
    window->sceneLinkDisplay().sceneLinkMenuItems(items, checked);
    // Three links, a separator and "New..." make five items.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.at(0).first, QStringLiteral("01 : L1"));
    // The separator is at index 3 and carries -1 in place of an id. It still takes a position, so
    // "New..." gets 4 and not 3.
    EXPECT_EQ(items.at(3).second, -1);
    EXPECT_EQ(items.at(4), qMakePair(QStringLiteral("New..."), 4));
}

TEST_F(MainCommandsTest, AnAreaWithoutSceneLinksOffersOnlyNewWithIdZero)
{
    // An area without links makes the call return false. The menu can still be built; it then has
    // neither link nor separator, and "New..." moves up to id 0.
    EXPECT_FALSE(window->getSceneLinkList());
    QList<QPair<QString, int>> items;
    int checked = 0;
    window->sceneLinkDisplay().sceneLinkMenuItems(items, checked);
    EXPECT_EQ(items, (QList<QPair<QString, int>>{{QStringLiteral("New..."), 0}}));
}

// Numbers 2, 5 and 9 with 5 current: position 1, not number - 1 = 4.
TEST_F(MainCommandsTest, TheCurrentSceneLinkIsFoundByItsNumber)
{
    addSceneLinks({2, 5, 9});
    ASSERT_TRUE(window->getSceneLinkList());
    // The area's current scene link is the one last recalled.
    KXSLinkInfo recall;
    recall.record()->number = 5;
    recall.setName(QStringLiteral("L5"));
    KXStrInfo path(appendPath(currentArea(), QStringLiteral("5")));
    // Recalling goes through the document as a record of its own kind. The position is read after
    // an explicit redraw of the panel.
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::SceneLinkRecall, path.record(), recall.record()));
    window->redrawMainPanel();
    EXPECT_EQ(window->currentSceneLinkIndex, 1);
    // isVisibleTo asks whether the number display would show with its window, so the answer does
    // not depend on the window being on the screen.
    EXPECT_TRUE(window->lCDSlinkId->isVisibleTo(window.get()));
    EXPECT_EQ(window->lCDSlinkId->intValue(), 5);
    // The picture is for looking at. Neither mkpath nor save is checked, so a folder that cannot
    // be written does not fail the test.
    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    window->grab().save(out.filePath(QStringLiteral("MainPanelSceneLink.png")));
}

// The scene windows are made when first wanted, not with the project: the
// links the document gained before the manager was made are in it when its
// action opens it, as in one made before they came that was told of each.
TEST_F(MainCommandsTest, TheSceneLinkManagerMadeWhenOpenedShowsTheLinksAddedBeforeIt)
{
    // findChild looks without creating. Asking subWindow here would make the manager and spoil
    // what the test is about.
    EXPECT_EQ(window->findChild<SceneLinkDlg*>(), nullptr);
    EXPECT_EQ(window->findChild<SceneMemoryManager*>(), nullptr);
    struct Case {
        const char* name;
        bool madeFirst;
        // The two cases use different numbers because they share one document: the links 2 and 5
        // from the first case are still there when the second adds 12 and 15.
        QList<DWORD> numbers;
    };
    const Case cases[] = {{"made first", true, {2, 5}}, {"made when opened", false, {12, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project's windows anew, as an open makes them.
        window->createSubWindows();
        // Asking subWindow for the manager is what makes it, so in this case it exists before the
        // links are added.
        if (c.madeFirst)
            ASSERT_TRUE(window->subWindow(SubWindowId::SceneLinkDlg));
        for (DWORD number : c.numbers)
            addSceneLinks({number});
        // In the second case this also shows that createSubWindows removed the manager left over
        // from the first.
        EXPECT_EQ(window->findChild<SceneLinkDlg*>() != nullptr, c.madeFirst);
        window->actionSceneLinkManager->setChecked(true);
        auto* links = window->findChild<SceneLinkDlg*>();
        ASSERT_TRUE(links);
        EXPECT_TRUE(links->isVisible());
        EXPECT_TRUE(window->pushBtnSceneLinkDlg->isChecked());
        // Sends what is queued for the manager, so that the one made first has heard of the links
        // before its rows are read.
        QCoreApplication::sendPostedEvents(links);
        for (DWORD number : c.numbers) {
            ASSERT_TRUE(links->row(number));
            EXPECT_EQ(links->row(number)->text(SceneLinkDlg::ColTitle), QStringLiteral("L%1").arg(number));
        }
        links->pushButtonClose->click();
        EXPECT_FALSE(window->actionSceneLinkManager->isChecked());
    }
}

// The manager is reached from its action and the panel's "New...", hands its
// shortcuts over, and its store moves the panel's link, kept by position:
// numbers 2, 5 and 9 put 9 at position 2.
TEST_F(MainCommandsTest, TheSceneLinkManagerOpensFromTheMainWindowAndItsStoreMovesThePanelsLink)
{
    addSceneLinks({2, 5, 9});
    ASSERT_TRUE(window->getSceneLinkList());
    // This call makes the manager, after the three links are already in the document.
    auto* links = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
    ASSERT_TRUE(links);
    QCoreApplication::sendPostedEvents(links);
    EXPECT_EQ(links->row(9)->text(SceneLinkDlg::ColTitle), "L9");

    window->actionSceneLinkManager->setChecked(true);
    EXPECT_TRUE(links->isVisible());
    EXPECT_EQ(links->windowTitle(), "Scene Link Manager");
    links->pushButtonClose->click();
    EXPECT_FALSE(window->actionSceneLinkManager->isChecked());
    EXPECT_FALSE(window->pushBtnSceneLinkDlg->isChecked());

    // The signal stands in for choosing "New..." on the panel. The manager then has row 1 current,
    // a number that none of the links 2, 5 and 9 uses.
    emit window->newSceneLinkMainPanel();
    EXPECT_EQ(links->listViewSceneLink->currentItem(), links->row(1));

    // A shortcut pressed on the manager's list reaches the main window.
    ASSERT_FALSE(window->actionSceneManager->isChecked());
    // The event is sent straight to the list, past the focus and the window system. It therefore
    // reaches the main window only if the manager hands it on.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(links->listViewSceneLink, &press);
    EXPECT_TRUE(window->actionSceneManager->isChecked());

    // The panel's index counts positions in the sorted list, so storing number 9 gives 2, while
    // the display shows the number itself.
    emit links->setSceneLinkStore(9, QStringLiteral("L9"));
    EXPECT_EQ(window->currentSceneLinkIndex, 2);
    EXPECT_EQ(window->lCDSlinkId->intValue(), 9);
    EXPECT_EQ(window->textLabelSceneName->text(), "L9");

    // The width is set to a known value so that the saved attribute can be compared; attributes
    // are text, hence "360" as a string.
    links->resize(360, 500);
    QDomDocument state;
    window->writePanelState(state);
    EXPECT_EQ(state.documentElement()
                  .firstChildElement(QStringLiteral("SceneLink"))
                  .firstChildElement(QStringLiteral("SceneLinkDlg"))
                  .attribute(QStringLiteral("width")),
              "360");
}

TEST_F(MainCommandsTest, ClosingAToolWindowUnchecksItsActionAndButton)
{
    // A new project shows the tree window.
    QWidget* tree = window->subWindow(SubWindowId::TreeView);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(window->toolBtnTreeView->isChecked());
    // The pointer is used again after this, so closing has to hide the window and not delete it.
    tree->close();
    EXPECT_FALSE(window->actionTree->isChecked());
    EXPECT_FALSE(window->toolBtnTreeView->isChecked());
    EXPECT_FALSE(tree->isVisible());
}

TEST_F(MainCommandsTest, UtilityIsDisabledOffline)
{
    window->onlineState = OnlineState::Lost;
    // The action's state is refreshed when the menu is about to open, so changing onlineState
    // alone would not show. The signal stands in for opening the menu.
    emit window->deviceSetupMenu->aboutToShow();
    EXPECT_FALSE(window->actionUtility->isEnabled());
    window->onlineState = OnlineState::Monitor;
    emit window->deviceSetupMenu->aboutToShow();
    EXPECT_TRUE(window->actionUtility->isEnabled());
}

// The library manager runs as a tracked window: the main window holds it
// while it runs and lets it go afterwards.
TEST_F(MainCommandsTest, TheLibraryManagerIsHeldOnlyWhileItRuns)
{
    QStringList shown;
    bool held = false;
    // The command below blocks in the dialog's own event loop. The timer is set beforehand and
    // fires inside that loop, where it inspects the dialog and ends it. Captures by reference are
    // fine because the locals outlive the blocking call.
    QTimer::singleShot(0, window.get(), [&] {
        auto* manager = qobject_cast<SPLibraryManagerDlg*>(QApplication::activeModalWidget());
        shown << (manager ? QStringLiteral("SPLibraryManagerDlg") : QStringLiteral("none"));
        held = manager && window->subWindow(SubWindowId::SPLibraryManagerDlg) == manager;
        if (manager)
            manager->reject();
    });
    window->openSPLibraryManagerDialog();
    EXPECT_EQ(shown, QStringList{"SPLibraryManagerDlg"});
    EXPECT_TRUE(held);
    // For this dialog subWindow makes nothing new when asked: it gives null once the run is over.
    EXPECT_FALSE(window->subWindow(SubWindowId::SPLibraryManagerDlg));
    // No events are sent in between, so the manager must be gone by the time the command returns
    // and not merely be marked for deletion.
    EXPECT_TRUE(window->findChildren<SPLibraryManagerDlg*>().isEmpty());
}

// The event scheduler command runs the real window modally on the document,
// whatever its preparation gave, and deletes it afterwards.
TEST_F(MainCommandsTest, TheEventSchedulerCommandRunsTheSchedulerWindow)
{
    QString title;
    bool modal = false;
    // The title is copied while the dialog lives, since the dialog is deleted before the command
    // returns.
    QTimer::singleShot(0, window.get(), [&] {
        auto* shown = qobject_cast<EventSchedulerDlg*>(QApplication::activeModalWidget());
        modal = shown != nullptr;
        if (!shown)
            return;
        title = shown->windowTitle();
        shown->reject();
    });
    window->actionEventScheduler->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Event Scheduler"));
    EXPECT_TRUE(window->findChildren<EventSchedulerDlg*>().isEmpty());
}

// The alert setup command runs the real window modally on the document and
// lets it go when it closes.
TEST_F(MainCommandsTest, TheAlertSetupCommandRunsTheAlertSetupWindow)
{
    bool real = false;
    bool modal = false;
    QTimer::singleShot(0, window.get(), [&] {
        QWidget* held = window->subWindow(SubWindowId::NewAlertSetup);
        real = qobject_cast<NewAlertSetup*>(held);
        modal = held && QApplication::activeModalWidget() == held;
        // Whatever dialog is held gets closed, even if the type check above failed. Otherwise a
        // wrong type would leave the modal run without an end instead of giving a failed check.
        if (held)
            static_cast<QDialog*>(held)->reject();
    });
    window->actionAlertSetup->trigger();
    EXPECT_TRUE(real);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(window->subWindow(SubWindowId::NewAlertSetup));
}

// The menu runs the word clock dialog itself, modally, holds it while it
// runs so that it hears the document, and lets it go when it closes.
TEST_F(MainCommandsTest, TheWordClockMenuRunsTheWordClockDialog)
{
    // A QPointer turns null when its object is deleted, which lets the test tell a deleted dialog
    // from a hidden one after the command.
    QPointer<WordClockDlg> running;
    bool real = false;
    bool modal = false;
    QTimer::singleShot(0, window.get(), [&] {
        QWidget* held = window->subWindow(SubWindowId::WordClockDlg);
        running = qobject_cast<WordClockDlg*>(held);
        real = running;
        modal = held && QApplication::activeModalWidget() == held;
        if (held)
            static_cast<QDialog*>(held)->reject();
    });
    window->actionWordClock->trigger();
    EXPECT_TRUE(real);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(running.isNull()) << "the dialog is deleted when it closes";
    EXPECT_FALSE(window->subWindow(SubWindowId::WordClockDlg));
}

// The access management command runs the real dialog modally on the
// document, holds it while it runs and lets it go when it closes.
TEST_F(MainCommandsTest, TheAccessManagementCommandRunsTheAccessDialog)
{
    bool held = false;
    bool okEnabled = false;
    QString firstUser;
    QTimer::singleShot(0, window.get(), [&] {
        auto* running = qobject_cast<AccessManagementDlg*>(QApplication::activeModalWidget());
        held = running && window->subWindow(SubWindowId::AccessManagementDlg) == running;
        if (!running)
            return;
        okEnabled = running->pushButtonOK->isEnabled();
        // With an empty user list firstUser stays empty, and the comparison after the run reports
        // it.
        if (QTreeWidgetItem* row = running->listViewUser->topLevelItem(0))
            firstUser = row->text(0);
        // This run ends through OK, not through a rejection, so the accepting path has to release
        // the dialog too.
        running->pushButtonOK->click();
    });
    window->openAccessManagementDialog();
    EXPECT_TRUE(held);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(firstUser, QStringLiteral("Administrator"));
    EXPECT_FALSE(window->subWindow(SubWindowId::AccessManagementDlg));
}

// The clock, network setup and utility commands open the real dialogs; the
// clock and utility dialogs are held, and hear the document, only while they
// run.
TEST_F(MainCommandsTest, ClockNetworkSetupAndUtilityOpenTheirRealDialogs)
{
    QStringList opened;
    QList<bool> held;
    // Closes each dialog once it runs modally; its preparation may run the
    // event loop before that (the network dialog asks the Translator).
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened << QString::fromLatin1(dialog->metaObject()->className());
        // Compares with the slots of the two tracked dialogs. The network dialog is in neither and
        // gives false, hence true, false, true in the order the dialogs are opened.
        held << (window->subWindow(SubWindowId::ClockSetupDlg) == dialog
                 || window->subWindow(SubWindowId::UtilityDlg) == dialog);
        dialog->reject();
    });
    closer.start(5);
    window->actionClock->trigger();
    EXPECT_FALSE(window->subWindow(SubWindowId::ClockSetupDlg));
    // The Translator (a double here) gives the network dialog the address to
    // show.
    window->actionIPAddress->trigger();
    // The utility dialog with the item to preselect.
    window->openUtilityDialog(QStringLiteral("{D1}"));
    EXPECT_FALSE(window->subWindow(SubWindowId::UtilityDlg));
    EXPECT_EQ(opened, (QStringList{"ClockSetupDlg", "NetworkSetupDlg", "UtilityDlg"}));
    EXPECT_EQ(held, (QList<bool>{true, false, true}));
}

// The external port command and the restoration open their real dialogs,
// each held, and so told the document's notifications, only while it runs.
TEST_F(MainCommandsTest, ThePortAndRestorationCommandsOpenTheirRealDialogs)
{
    QStringList opened;
    QList<bool> held;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog that is modal but not yet shown is left for a later tick, so it is not rejected
        // while it is still being set up.
        if (!dialog || !dialog->isVisible())
            return;
        opened << QString::fromLatin1(dialog->metaObject()->className());
        held << (window->subWindow(SubWindowId::ExternalDevicePortDlg) == dialog
                 || window->subWindow(SubWindowId::ReconstructFromDeviceDlg) == dialog);
        dialog->reject();
    });
    closer.start(5);
    window->actionExternalDevicePort->trigger();
    window->openReconstructDeviceDialog();
    EXPECT_EQ(opened, (QStringList{"ExternalDevicePortDlg", "ReconstructFromDeviceDlg"}));
    // Here both dialogs are tracked, so both entries are true; the slots are empty again once the
    // commands have returned.
    EXPECT_EQ(held, (QList<bool>{true, true}));
    EXPECT_FALSE(window->subWindow(SubWindowId::ExternalDevicePortDlg));
    EXPECT_FALSE(window->subWindow(SubWindowId::ReconstructFromDeviceDlg));
}

TEST_F(MainCommandsTest, AFirmwareFolderWithoutItsPartsIsRefused)
{
    const QString folder = dir.filePath(QStringLiteral("fw"));
    ASSERT_TRUE(QDir().mkpath(folder));
    window->firmwareFolder = folder;
    {
        // The script answers the modal windows that come up and keeps their texts in seen. The
        // braces end it before the next part starts a script of its own.
        ModalScript script({ModalScript::cancel()});
        window->actionFirmUpdate->trigger();
        ASSERT_EQ(script.seen.size(), 1);
        EXPECT_TRUE(script.seen.at(0).endsWith(QStringLiteral("It is not a firm update folder.")));
    }
    // With FirmUpdate alone the recovery update is still refused. The next test adds Prog beside
    // it, and there both actions open.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("FirmUpdate")));
    {
        ModalScript script({ModalScript::cancel()});
        window->actionRecoveryUpdate->trigger();
        ASSERT_EQ(script.seen.size(), 1);
        EXPECT_TRUE(script.seen.at(0).endsWith(QStringLiteral("It is not a program folder and component folder.")));
    }
    // No folder chosen: nothing opens.
    window->firmwareFolder.clear();
    // A script without steps still records, so a window that should not open would turn up in
    // seen.
    ModalScript none;
    window->actionFirmUpdate->trigger();
    EXPECT_EQ(none.seen, QStringList());
}

// The firmware actions open the real dialog on the chosen folder in their
// mode, held as the main window's firmware dialog while it runs; it needs the
// Translator the document makes.
TEST_F(MainCommandsTest, TheFirmwareActionsOpenTheFirmwareDialog)
{
    // The fixture has already started a window on a document without doubles. That window must be
    // gone before the document is registered again with them.
    window.reset();
    registerDocument(true);
    window = std::make_unique<CommandWindow>();
    ASSERT_TRUE(window->startedUp());
    window->show();
    const QString folder = dir.filePath(QStringLiteral("fw"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("FirmUpdate")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Prog")));
    window->firmwareFolder = folder;
    for (QAction* action : {window->actionFirmUpdate, window->actionRecoveryUpdate}) {
        const bool firmware = action == window->actionFirmUpdate;
        SCOPED_TRACE(firmware);
        QStringList opened;
        // The step runs while the action's trigger is still blocked in the dialog. A failed
        // assertion inside leaves the step alone, not the test.
        ModalScript script({[&](QWidget* w) {
            auto* dialog = qobject_cast<FirmwareUpdateDlg*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(window->subWindow(SubWindowId::FirmwareUpdateDlg), dialog);
            opened << dialog->firmwarePath() << QString::number(dialog->mode());
            dialog->reject();
        }});
        action->trigger();
        EXPECT_EQ(script.seen, QStringList{firmware ? QStringLiteral("dialog:Firmware Update")
                                                    : QStringLiteral("dialog:Recovery Update")});
        // Both modes are given the FirmUpdate folder; what differs is the mode number, 0 for the
        // firmware update and 1 for the recovery.
        EXPECT_EQ(opened, (QStringList{folder + QStringLiteral("/FirmUpdate"),
                                       firmware ? QStringLiteral("0") : QStringLiteral("1")}));
        EXPECT_FALSE(window->subWindow(SubWindowId::FirmwareUpdateDlg));
    }
}

// A plain TEST without the fixture: the role functions are static and need neither window nor
// document.
TEST(MainCommandRoles, APanelMaskAllowsTheRolesWhoseBitItHolds)
{
    struct Case {
        DWORD roleId;
        bool allowed;
    };
    // The mask 0x5 is made of the bits 1 and 4, so the ids 1 and 4 pass while 2 and 8 do not. Id 0
    // has to pass as well.
    const Case cases[] = {{1, true}, {4, true}, {2, false}, {8, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roleId);
        // The id is turned into a role number and back into a bit. The mask allows it when masking
        // leaves that bit unchanged: 4 in 0x5 stays 4, while 2 becomes 0.
        const DWORD bit = CommandWindow::roleBit(DWORD(roleNumberFromBit(c.roleId)));
        EXPECT_EQ(CommandWindow::maskRoles(0x5, bit) == bit, c.allowed);
    }
}

TEST_F(MainCommandsTest, AdaptersSkipLoopbackAndARememberedOneIsTakenWithoutTheDialog)
{
    // Each entry gives the address, six MAC bytes and the netmask. The first is the loopback
    // address, which must not appear among the choices.
    window->server.adapters = {{0x7F000001, {1, 2, 3, 4, 5, 6}, 0x00FFFFFF},
                               {0xC0A8000A, {0x00, 0xA0, 0xDE, 0x01, 0x02, 0xFF}, 0x00FFFFFF},
                               {0x0A000005, {9, 9, 9, 9, 9, 9}, 0x000000FF}};
    AutoIpAssignDlg* dialog = window->autoIpAssignDlg();
    ASSERT_TRUE(dialog);
    // Number and address both match the third entry, so the choice can be made without a question.
    dialog->savedNicNo = 2;
    dialog->savedIpAddress = 0x0A000005;
    window->trans.calls.clear();
    ModalScript script;
    window->checkNICinfo();
    ASSERT_EQ(window->adapters.count(), 2);
    // value3 holds the adapter's index in the server's own list. With the loopback left out, the
    // positions 0 and 1 stand for the server's adapters 1 and 2.
    EXPECT_EQ(window->adapters.value3(0), 1);
    EXPECT_EQ(window->adapters.value3(1), 2);
    // The selection is the server's index as well: 2, although the adapter is at position 1 of the
    // shortened list.
    EXPECT_EQ(window->selectedAdapter, 2);
    EXPECT_TRUE(script.seen.isEmpty());
    // Each adapter has room for the 8 bytes the server writes.
    EXPECT_EQ(window->adapterMacs.size(), 3 * 8);
    EXPECT_EQ(window->trans.lastIp.ip, 0x0A000005u);
    // The address is passed on as it came, while the netmask has its bytes reversed: 0x000000FF
    // becomes 0xFF000000.
    EXPECT_EQ(window->trans.lastIp.netmask, 0xFF000000u);

    KXIpInfo record;
    // The argument is a position in the shortened list, so 0 means the server's second adapter.
    // Its MAC bytes are written in decimal: A0 gives 160 and DE gives 222.
    ASSERT_TRUE(window->networkAdapters().buildIpRecord(0, record));
    EXPECT_EQ(wideToString(record.record()->mac), QStringLiteral("0/160/222/1/2/255"));
    // Without bytes the text still has six parts, all zero.
    EXPECT_EQ(NetworkAdapterChoice::macText(nullptr), QStringLiteral("0/0/0/0/0/0"));
}

TEST_F(MainCommandsTest, TheInterfaceRecordCarriesAddressAndNetmaskInOneOrder)
{
    window->server.adapters = {{0xC0A80114, {1, 2, 3, 4, 5, 6}, 0x00FFFFFF}};
    window->autoIpAssignDlg()->savedNicNo = 0;
    window->autoIpAssignDlg()->savedIpAddress = 0xC0A80114;
    ModalScript script;
    window->checkNICinfo();
    EXPECT_TRUE(script.seen.isEmpty());
    EXPECT_EQ(window->trans.lastIp.ip, 0xC0A80114u);
    // The server gave the mask as 0x00FFFFFF. Reversed it is 0xFFFFFF00, with the network part on
    // the high side just as in the address.
    EXPECT_EQ(window->trans.lastIp.netmask, 0xFFFFFF00u);
    EXPECT_EQ(window->trans.lastMac, QStringLiteral("1/2/3/4/5/6"));
}

TEST_F(MainCommandsTest, ASecondProjectRecreatesTheProjectWindowsOnly)
{
    // The QPointers notice when the old windows are deleted. They are null right after
    // createSubWindows, without any events sent, so the deletion is immediate.
    QPointer<QWidget> tree = window->subWindow(SubWindowId::TreeView);
    QPointer<QWidget> log = window->subWindow(SubWindowId::EventLogDlg);
    AutoIpAssignDlg* address = window->autoIpAssignDlg();
    window->createSubWindows();
    EXPECT_FALSE(tree);
    EXPECT_FALSE(log);
    EXPECT_TRUE(window->subWindow(SubWindowId::TreeView));
    // The same pointer as before shows that the address dialog is left alone when the project's
    // windows are renewed.
    EXPECT_EQ(window->autoIpAssignDlg(), address);
}

TEST_F(MainCommandsTest, TheDirectionQuestionListsTheDevicesOfThePath)
{
    // A null notification is ignored: no question is asked.
    window->notifyAskSyncDir(nullptr);
    EXPECT_TRUE(window->directionDevices.isEmpty());
    KXRecordArea none{};
    NotifyData data(0, QStringLiteral("A/B//C"), none);
    window->trans.calls.clear();
    window->notifyAskSyncDir(&data);
    // The doubled slash gives an empty part, which is dropped and does not become a device without
    // a name.
    EXPECT_EQ(window->directionDevices, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(window->trans.calls, QStringList{"request:{4895E7F7-F9C8-4D2E-A96C-944DD8EF62DE}"});
    // The length is given because the record contains zero bytes; without it the array would end
    // at the first of them.
    EXPECT_EQ(window->trans.lastRecord, QByteArray("\x01\x00\x00\x00", 4));
}

// The ask-direction event runs the real question: OK answers the direction
// (0 towards the devices), everything else aborts the running sequences.
TEST_F(MainCommandsTest, TheDirectionQuestionAnswersTheTranslator)
{
    // One way of leaving the dialog, with the request the Translator must get for it and the exact
    // bytes of that request's record.
    struct Case {
        const char* what;
        std::function<void(SyncDirect*)> answer;
        const char* command;
        QByteArray record;
    };
    // Apart from the GUID the record is all zero. It is compared over its full size, so a stray
    // value in another field fails too.
    KXRESULT aborted{};
    aborted.guid = kxGuid("{2CE569FF-E0B4-45F4-98C3-D16E19343575}");
    const QByteArray abort(reinterpret_cast<const char*>(&aborted), int(kxResultRecordSize));
    const Case cases[] = {
        {"untouched OK", [](SyncDirect* d) { d->buttonOk->click(); }, "{4895E7F7-F9C8-4D2E-A96C-944DD8EF62DE}",
         QByteArray("\x00\x00\x00\x00", 4)},
        {"the other direction",
         [](SyncDirect* d) {
             d->radioButtonDevicetoDU2->click();
             d->buttonOk->click();
         },
         "{4895E7F7-F9C8-4D2E-A96C-944DD8EF62DE}", QByteArray("\x01\x00\x00\x00", 4)},
        {"Skip", [](SyncDirect* d) { d->buttonSkip->click(); }, "{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}", abort},
        {"Escape", [](SyncDirect* d) { QTest::keyClick(d, Qt::Key_Escape); }, "{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}",
         abort},
        {"close button", [](SyncDirect* d) { d->close(); }, "{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}", abort},
    };
    // From here the base class's dialog is run, and the Translator gets its answer in place of the
    // fixed 1.
    window->realDirectionDialog = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->trans.calls.clear();
        QStringList rows;
        QString name;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<SyncDirect*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // Name and rows are read before the answer is given, since the dialog need not exist
            // once it has been answered.
            name = dialog->objectName();
            for (int i = 0; i < dialog->listViewDiff->topLevelItemCount(); ++i)
                rows << dialog->listViewDiff->topLevelItem(i)->text(0);
            c.answer(dialog);
        });
        // The notification is handed over with the event, and the test does not delete it. Sending
        // just this window's events of type 1075 then runs the handler, which returns when the
        // timer's answer has closed the dialog.
        postNotifyData(window.get(), 1075, new NotifyData(0, QStringLiteral("A/B")));
        QCoreApplication::sendPostedEvents(window.get(), 1075);
        EXPECT_EQ(name, "Synchro Direction");
        EXPECT_EQ(rows, (QStringList{"A", "B"}));
        // The recorded calls were cleared at the start of the case, so this compares the whole
        // traffic: one request and nothing besides.
        EXPECT_EQ(window->trans.calls, QStringList{QStringLiteral("request:") + c.command});
        EXPECT_EQ(window->trans.lastRecord, c.record);
    }
}

TEST_F(MainCommandsTest, TheLanguageDialogReadsAndWritesThePreference)
{
    ASSERT_TRUE(setPreference(window->clientServices.get(), DocGuid::LanguagePreference, 1));
    LanguageDlg dialog(window.get());
    // Without a document the dialog says no, and it can still be given a real one afterwards.
    EXPECT_FALSE(dialog.setDocument(nullptr));
    ASSERT_TRUE(dialog.setDocument(window->eventList.get()));
    EXPECT_EQ(dialog.comboBoxLanguage->currentText(), QStringLiteral("Japanese"));
    EXPECT_TRUE(dialog.pushButtonOK->isEnabled());
    // Fixed, never below 288 x 73, and big enough for every control to show
    // its longest text whole.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_GE(dialog.width(), 288);
    EXPECT_GE(dialog.height(), 73);
    dialog.comboBoxLanguage->setCurrentIndex(0);
    dialog.show();
    // The layout has to be carried out before the control sizes below mean anything.
    QCoreApplication::processEvents();
    for (QWidget* control :
         std::initializer_list<QWidget*>{dialog.comboBoxLanguage, dialog.pushButtonOK, dialog.pushButtonCancel}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(control->width(), control->sizeHint().width());
        EXPECT_GE(control->height(), control->sizeHint().height());
    }
    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    dialog.grab().save(out.filePath(QStringLiteral("LanguageDlg-longest.png")));
    dialog.comboBoxLanguage->setCurrentIndex(1);
    // The document is set to 0 while the box stands at 1. The 1 read back at the end can then only
    // have been written by OK.
    ASSERT_TRUE(setPreference(window->clientServices.get(), DocGuid::LanguagePreference, 0));
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    KXPrefInfo stored;
    ASSERT_TRUE(readAppPreference(window->clientServices.get(), DocGuid::LanguagePreference, stored));
    EXPECT_EQ(stored.record()->value.value.u32, 1u);
    dialog.grab().save(out.filePath(QStringLiteral("LanguageDlg.png")));
    window->grab().save(out.filePath(QStringLiteral("MainPanelCommands.png")));
}

// The rights to create panels and to change the language: granted to nobody
// while the project uses no access management, refused to a user whose role
// cannot be read once it does.
TEST_F(MainCommandsTest, RightsWithoutAUserHoldOnlyWithoutAccessManagement)
{
    // The actions' enabled state is worked out when the View menu is about to open, so the test
    // calls that handler itself, here and again after the user has been set.
    window->viewMenuAboutToShow();
    EXPECT_TRUE(window->actionCustomControlPanel->isEnabled());
    // The first click opens the log and the second closes it, so the later refusal starts from an
    // unchecked action.
    window->toolBtnEventLog->click();
    EXPECT_TRUE(window->actionEventLog->isChecked());
    window->toolBtnEventLog->click();
    EXPECT_FALSE(window->actionEventLog->isChecked());

    KXUserInfo user;
    user.record()->id = kxGuid("{0B7C4D2E-91A5-4F36-8E27-D41C5A6B3F08}");
    user.record()->name = toWideString(QStringLiteral("Operator"));
    KXStrInfo empty{QString()};
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::User, empty.record(), user.record(), nullptr));
    KXCurInfo current;
    current.record()->user.id = user.record()->id;
    // The flags name the part of the record that is meant, so the empty area in it is not taken
    // for a change of area.
    current.record()->flags = CurrentPart::User;
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::CurrentState, empty.record(), current.record()));
    window->viewMenuAboutToShow();
    EXPECT_FALSE(window->actionCustomControlPanel->isEnabled());
    EXPECT_FALSE(window->actionSystemViewCreator->isEnabled());
    // Nor may the event log be shown, from the button or the View menu.
    window->toolBtnEventLog->click();
    // The click must leave the action unchecked: the refusal has to undo or prevent what the
    // button would otherwise switch on.
    EXPECT_FALSE(window->actionEventLog->isChecked());
    EXPECT_FALSE(window->actionEventLog->isEnabled());
    LanguageDlg dialog(window.get());
    ASSERT_TRUE(dialog.setDocument(window->eventList.get()));
    EXPECT_FALSE(dialog.pushButtonOK->isEnabled());
}

TEST_F(MainCommandsTest, SoloCommandsNeedADeviceOnlineAndAConfirmation)
{
    // With no device online neither button gets as far as a question or a popup.
    window->pushBtnSolo->click();
    window->pushBtnSoloMode->click();
    EXPECT_TRUE(window->asked.isEmpty());
    EXPECT_EQ(window->popups, 0);

    addOnlineDevice(3);
    // The test enables the action itself and so does not depend on the status notification having
    // been handled yet.
    window->actionSoloMasterEnable->setEnabled(true);
    window->actionSoloMasterEnable->trigger();
    ASSERT_EQ(window->asked.size(), 1);
    EXPECT_TRUE(window->asked.at(0).startsWith(QStringLiteral("Are you sure you want to enable Solo Master?")));
    // The prepared answer 4 declines: the question was asked once, but the action is unchecked
    // again and the document's state is still 0.
    EXPECT_FALSE(window->actionSoloMasterEnable->isChecked());
    EXPECT_EQ(solo().state, 0u);
    // No mode popup while solo is off.
    window->pushBtnSoloMode->click();
    EXPECT_EQ(window->popups, 0);

    // Now the answer confirms, and the state in the document becomes 1.
    window->soloAnswer = 3;
    window->pushBtnSolo->click();
    EXPECT_EQ(solo().state, 1u);
    // The mode that is set already writes nothing; the other one is written.
    window->modeChoice = int(solo().mode);
    window->pushBtnSoloMode->click();
    // The popup did open this time, as solo is on; choosing the mode already in force leaves it as
    // it was.
    EXPECT_EQ(window->popups, 1);
    EXPECT_EQ(solo().mode, DWORD(window->modeChoice));
    // Picks whichever of the modes 0 and 1 is not set, so the test does not depend on the mode a
    // new area starts with.
    window->modeChoice = solo().mode == 0 ? 1 : 0;
    window->pushBtnSoloMode->click();
    EXPECT_EQ(solo().mode, DWORD(window->modeChoice));
}

// The solo master is available while a device of the current area is
// online; the window follows the devices' state notifications, checked
// against the document's own answer at every step.
TEST_F(MainCommandsTest, TheSoloFollowsTheStateNotificationsOfTheCurrentAreasDevices)
{
    const QString rack = QStringLiteral("{0D000000-0000-4000-8000-000000000001}");
    const QString side = QStringLiteral("{0D000000-0000-4000-8000-000000000002}");
    const QString elsewhere = QStringLiteral("{0A000000-0000-4000-8000-000000000002}");
    KXAreaInfo area;
    stringToGuid(elsewhere, area.record()->id);
    area.record()->name = toWideString(QStringLiteral("Hall B"));
    KXStrInfo areaPath(elsewhere);
    // The second area has to exist before a device is put into it. It is not made the current one,
    // so its device must not count.
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, areaPath.record(), area.record(), nullptr));
    addDevice(rack, currentArea(), 0);
    addDevice(side, elsewhere, 0);
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_FALSE(window->actionSoloMasterEnable->isEnabled());

    // The device is held by reference to one of the two strings above, which live as long as the
    // table.
    struct Step {
        const char* what;
        const QString& device;
        DWORD state;
        bool available;
    };
    // State 3 counts as online, while 0, 1 and 2 do not. The fourth step is the telling one: the
    // rack is at 0 and the other area's device still at 3, so a count over all areas would wrongly
    // keep the solo available.
    const Step steps[] = {
        {"the rack found", rack, 1, false},
        {"the rack online", rack, 3, true},
        {"a device of another area online too", side, 3, true},
        {"the rack lost, the other area's still online", rack, 0, false},
        {"the rack online again", rack, 3, true},
        {"the other area's device offline", side, 1, true},
        {"the rack synchronising", rack, 2, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        setStatus(step.device, step.state);
        QCoreApplication::sendPostedEvents(window.get());
        EXPECT_EQ(window->actionSoloMasterEnable->isEnabled(), step.available);
        // anyDeviceInState3 works the answer out from the document afresh, so a state the window
        // has carried along wrongly shows up at the step where it went wrong.
        EXPECT_EQ(window->areaSolo().state().soloAvailable, anyDeviceInState3(window->eventList.get()));
    }
}

TEST_F(MainCommandsTest, WhileOnlineTheCurrentAreaIsWrittenBack)
{
    // Called while the first area is current, which is the area the window has to return to below.
    window->notifyArea();
    const QString first = currentArea();
    KXAreaInfo area;
    area.record()->id = kxGuid("{0A000000-0000-4000-8000-000000000002}");
    area.record()->name = toWideString(QStringLiteral("Hall B"));
    KXStrInfo path(guidToString(area.record()->id));
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
    KXCurInfo current;
    current.record()->area.id = area.record()->id;
    current.record()->flags = CurrentPart::Area;
    KXStrInfo root(QString{});
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::CurrentState, root.record(), current.record()));
    // Makes sure the change really took hold. Without this the next check could pass although
    // nothing had been written back.
    ASSERT_NE(currentArea(), first);
    window->onlineState = OnlineState::Online;
    window->notifyArea();
    EXPECT_EQ(currentArea(), first);
    // Offline a change stays.
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::CurrentState, root.record(), current.record()));
    window->onlineState = OnlineState::Lost;
    window->notifyArea();
    EXPECT_EQ(currentArea(), guidToString(area.record()->id));
}

TEST_F(MainCommandsTest, PanelsListInNaturalOrderAndTheirRequestsAreExact)
{
    const char* const ids[] = {"{CC000000-0000-4000-8000-000000000001}", "{CC000000-0000-4000-8000-000000000002}",
                               "{CC000000-0000-4000-8000-000000000003}"};
    // Natural order ignores case and compares digits as numbers: "amp 2" comes before "Amp 10",
    // and "Stage", though inserted first, comes last.
    const char* const names[] = {"Stage", "amp 2", "Amp 10"};
    for (int i = 0; i < 3; ++i) {
        KXCCPanelInfo panel;
        stringToGuid(QLatin1String(ids[i]), panel.record()->id);
        panel.setName(QLatin1String(names[i]));
        panel.record()->role = 0x5;
        // The id is put into the path in lower case, so the comparison of request paths further
        // down raises both sides to upper case.
        KXStrInfo path(appendPath(currentArea(), QString::fromLatin1(ids[i]).toLower()));
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr));
    }
    window->viewMenuAboutToShow();
    QStringList texts;
    for (QAction* action : window->customControlPanelMenu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"amp 2", "Amp 10", "Stage", "-", window->actionCustomControlPanel->text(),
                                  window->actionSystemViewCreator->text()}));
    EXPECT_EQ(window->panelActions.value(0)->data().toInt(), 1);

    window->windowRequests.clear();
    // Position 2 of the sorted list is "Stage", the panel with the first id, as the path check
    // below confirms.
    window->openPanel(*window->panels.value(2)->record(), true);
    ASSERT_EQ(window->windowRequests.size(), 1);
    const QByteArray request = window->windowRequests.at(0);
    // The shared request record, as the editor and the tree window build it.
    ASSERT_EQ(request.size(), int(kxOpenWndRecordSize));
    // The fields are copied out with memcpy because a byte array gives no promise about alignment.
    // The GUID takes the first 16 bytes.
    GUID kind;
    std::memcpy(&kind, request.constData(), sizeof kind);
    EXPECT_EQ(kind, DocGuid::CCPanel);
    // Reads one 32-bit value at a byte offset. The fields after the GUID start at 16, 20, 24 and
    // 28; the handle is at 24.
    const auto word = [&request](int at) {
        DWORD value;
        std::memcpy(&value, request.constData() + at, sizeof value);
        return value;
    };
    EXPECT_EQ(word(16), 0u);
    EXPECT_EQ(word(20), 0u);
    EXPECT_EQ(word(24), DWORD(window->winId()));
    EXPECT_EQ(word(28), 1u);
    EXPECT_EQ(window->windowRequestPaths.at(0).toUpper(), appendPath(currentArea(), QLatin1String(ids[0])).toUpper());

    // The parameter link window: its GUID and the handle, nothing else.
    window->windowRequests.clear();
    window->actionParameterLink->trigger();
    ASSERT_EQ(window->windowRequests.size(), 1);
    // Built from zeros, with the GUID at 0 and the handle at 24. The word at 28, which is 1 in the
    // panel request, therefore has to be 0 in this one.
    QByteArray expected(int(kxOpenWndRecordSize), '\0');
    const GUID parameterLink = kxGuid("{C1AA56BD-EFEA-493B-BB22-E343C0FBDD8F}");
    std::memcpy(expected.data(), &parameterLink, sizeof parameterLink);
    const LONG handle = LONG(window->winId());
    std::memcpy(expected.data() + 24, &handle, sizeof handle);
    EXPECT_EQ(window->windowRequests.at(0), expected);
}

// The View menu's new panel command puts the named panel into the current
// area at once, opens its window and lists it; the Tools menu's manager is
// the real dialog, beside the editor server it asks for open windows.
TEST_F(MainCommandsTest, TheNewPanelCommandMakesAndOpensThePanelAndTheManagerOpens)
{
    // The fixture's window was made without doubles, so it is dropped and remade on a document
    // that has them, as the manager asks the editor server for open windows.
    window.reset();
    registerDocument(true);
    window = std::make_unique<CommandWindow>();
    ASSERT_TRUE(window->startedUp());
    window->show();
    QStringList shown;
    // Answers the name dialog: the class is noted before the type is checked, so a wrong dialog is
    // still named in the result.
    const ModalScript::Step name = [&shown](QWidget* w) {
        shown << QString::fromLatin1(w->metaObject()->className());
        auto* made = qobject_cast<CustomControlNewDlg*>(w);
        ASSERT_TRUE(made);
        made->lineEditName->setText(QStringLiteral("Front"));
        made->pushButtonOK->click();
    };
    const ModalScript::Step cancel = [&shown](QWidget* w) {
        shown << QString::fromLatin1(w->metaObject()->className());
        ASSERT_TRUE(qobject_cast<CustomControlManagerDlg*>(w));
        ASSERT_TRUE(static_cast<CustomControlManagerDlg*>(w)->pushButtonOK->isEnabled());
        static_cast<QDialog*>(w)->reject();
    };
    // The steps are used up in order, one for each modal window: first the new panel dialog, then
    // the manager.
    ModalScript script({name, cancel});
    window->windowRequests.clear();
    window->actionCustomControlPanel->trigger();
    ASSERT_EQ(window->panels.size(), 1);
    // A reference into the window's own list, used before the next command runs.
    const tagKXCCPANEL& made = *window->panels.value(0)->record();
    EXPECT_EQ(wideToString(made.label), QStringLiteral("Front"));
    ASSERT_EQ(window->windowRequests.size(), 1);
    // The request must name the panel under the current area, with the id it was given when it was
    // made.
    EXPECT_EQ(window->windowRequestPaths.at(0).toUpper(), appendPath(currentArea(), guidToString(made.id)).toUpper());
    DWORD flag = 0;
    // Offset 28 is the same word that the request test above finds to be 1 for a panel opened
    // directly.
    std::memcpy(&flag, window->windowRequests.at(0).constData() + 28, sizeof flag);
    EXPECT_EQ(flag, 1u);
    window->actionCustomControlPanelManager->trigger();
    EXPECT_EQ(shown, (QStringList{"CustomControlNewDlg", "CustomControlManagerDlg"}));
    EXPECT_TRUE(window->findChildren<CustomControlManagerDlg*>().isEmpty()) << "deleted after its run";
}

// The names of the area's panels reach the new panel dialog whole, whatever
// they hold: "A|B" is taken, "A" is free.
TEST_F(MainCommandsTest, TheNewPanelDialogRefusesATakenNameThatHoldsABar)
{
    window.reset();
    registerDocument(true);
    window = std::make_unique<CommandWindow>();
    ASSERT_TRUE(window->startedUp());
    window->show();
    KXCCPanelInfo panel;
    stringToGuid(QStringLiteral("{CC000000-0000-4000-8000-000000000001}"), panel.record()->id);
    panel.setName(QStringLiteral("A|B"));
    KXStrInfo path(appendPath(currentArea(), guidToString(panel.record()->id)));
    ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr));
    // The panel was put into the document directly, so the list the dialog gets its names from is
    // loaded again by hand.
    window->loadPanelList();
    // Makes a step for a given name. The step holds the name by value, because it runs long after
    // this call has returned.
    const auto typeAndPress = [](const QString& name) {
        return [name](QWidget* w) {
            auto* made = qobject_cast<CustomControlNewDlg*>(w);
            ASSERT_TRUE(made);
            made->lineEditName->setText(name);
            // Later: the warning it may show is the script's next window.
            QMetaObject::invokeMethod(made->pushButtonOK, &QAbstractButton::click, Qt::QueuedConnection);
        };
    };
    const ModalScript::Step dismiss = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box && !box->buttons().isEmpty());
        box->buttons().first()->click();
    };
    // The third step meets the name dialog again: after the warning it is still there for another
    // try.
    ModalScript script({typeAndPress(QStringLiteral("A|B")), dismiss, typeAndPress(QStringLiteral("A"))});
    window->actionCustomControlPanel->trigger();
    // Three windows in all. Were the names joined with a bar and split again, "A" would count as
    // taken too and a second warning would follow.
    ASSERT_EQ(script.seen.size(), 3) << script.seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script.seen.at(1).endsWith(QStringLiteral("Name already exists.\nPlease type a new name.")))
        << script.seen.at(1).toStdString();
    QStringList names;
    for (const KXCCPanelInfo* listed : std::as_const(window->panels))
        names << wideToString(listed->record()->label);
    // Sorted so that the comparison does not depend on the order of the list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"A", "A|B"}));
}

// The Tools menu's System View Creator runs the real creator on the
// document and deletes it after its run.
TEST_F(MainCommandsTest, TheSystemViewCreatorCommandRunsTheCreator)
{
    window.reset();
    registerDocument(true);
    window = std::make_unique<CommandWindow>();
    ASSERT_TRUE(window->startedUp());
    window->show();
    QStringList shown;
    const ModalScript::Step look = [&shown](QWidget* w) {
        shown << QString::fromLatin1(w->metaObject()->className());
        auto* creator = qobject_cast<KXPanelCreatorDlg*>(w);
        ASSERT_TRUE(creator);
        // In a project without system views the creator suggests a name with the number 1.
        EXPECT_EQ(creator->lineEditName->text(), QStringLiteral("System View 1"));
        creator->reject();
    };
    ModalScript script({look});
    // Checked first, so that a command held back by missing rights is told apart from a creator
    // that fails to open.
    ASSERT_TRUE(window->actionSystemViewCreator->isEnabled());
    window->actionSystemViewCreator->trigger();
    EXPECT_EQ(shown, QStringList{"KXPanelCreatorDlg"});
    EXPECT_TRUE(window->findChildren<KXPanelCreatorDlg*>().isEmpty()) << "deleted after its run";
}

// A second request for a tracked dialog while it runs is ignored, whether it
// comes from the menu or from the document. The synchronisation dialog is
// the real one, which needs the document's Translator and runs a loop of its
// own: a zero-time shot inside that loop asks for a second one and closes it.
TEST_F(MainCommandsTest, ATrackedDialogOpensOnce)
{
    window.reset();
    registerDocument(true);
    window = std::make_unique<CommandWindow>();
    ASSERT_TRUE(window->startedUp());
    window->show();
    QStringList shown;
    // Has to be called before the dialog is opened, since opening blocks. The shot then runs
    // inside the dialog's loop and asks for it again in both ways. Had either request opened
    // another dialog, no shot would be left to close it.
    const auto whileSynchronizing = [&] {
        QTimer::singleShot(0, window.get(), [&] {
            QWidget* modal = QApplication::activeModalWidget();
            shown << QString::fromLatin1(modal ? modal->metaObject()->className() : "none");
            KXRawBlock raw{};
            NotifyData again(57, QString(), raw);
            window->notifyOpenWnd(&again);
            window->actionSynchronization->trigger();
            if (modal)
                modal->close();
        });
    };
    int managers = 0;
    // Runs inside the library manager's loop. It asks for the manager again, counts the managers,
    // and then opens the synchronisation dialog on top by a document request. When that has
    // closed, the manager is rejected and the outer call returns.
    QTimer::singleShot(0, window.get(), [&] {
        auto* manager = qobject_cast<SPLibraryManagerDlg*>(QApplication::activeModalWidget());
        shown << (manager ? QStringLiteral("SPLibraryManagerDlg") : QStringLiteral("none"));
        window->openSPLibraryManagerDialog();
        // Counted right after the repeated request: one manager means that it was ignored.
        managers = int(window->findChildren<SPLibraryManagerDlg*>().size());
        KXRawBlock raw{};
        NotifyData request(57, QString(), raw);
        whileSynchronizing();
        window->notifyOpenWnd(&request);
        if (manager)
            manager->reject();
    });
    window->openSPLibraryManagerDialog();
    EXPECT_EQ(shown, (QStringList{"SPLibraryManagerDlg", "SynchronizationDlg"}));
    EXPECT_EQ(managers, 1);
    // The second round opens the dialog from the menu, which also shows that the first run has
    // released its place.
    shown.clear();
    whileSynchronizing();
    window->actionSynchronization->trigger();
    EXPECT_EQ(shown, QStringList{"SynchronizationDlg"});
    EXPECT_FALSE(window->subWindow(SubWindowId::SynchronizationDlg));
}

// The device information window is the real one; the action shows it and
// its Close turns the action off again.
TEST_F(MainCommandsTest, TheDeviceInformationActionShowsTheAreasDevices)
{
    auto* info = qobject_cast<DeviceInformationDlg*>(window->subWindow(SubWindowId::DeviceInformationDlg));
    ASSERT_TRUE(info);
    addOnlineDevice(3);
    // This document holds no Translator: the window lists what the document
    // holds all the same, and follows it.
    window->documentNotify(&DocGuid::AreaRenamed, nullptr, 0, nullptr);
    window->actionDeviceInformation->setChecked(true);
    EXPECT_TRUE(info->isVisible());
    QCoreApplication::sendPostedEvents(info);
    // One row is expected, because one device was added and it is in the current area.
    ASSERT_EQ(info->listViewDevice->topLevelItemCount(), 1);
    EXPECT_EQ(info->listViewDevice->topLevelItem(0)->text(DeviceInformationDlg::Device), "Rack");
    EXPECT_EQ(info->listViewDevice->topLevelItem(0)->text(DeviceInformationDlg::StateText), "On-line");
    // The window's own button has to turn off both the action and the tool button that mirrors it.
    info->pushButtonClose->click();
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(window->actionDeviceInformation->isChecked());
    EXPECT_FALSE(window->toolBtnDeviceInformation->isChecked());
}

// The scene manager is the real window: the action shows it, the tree's
// request shows it on the device asked for, and its layout comes back from
// the panel state.
TEST_F(MainCommandsTest, TheSceneManagerOpensFromTheActionAndTheTreeOnTheDevice)
{
    // A model with a scene memory and nothing the document would need
    // component databases for.
    const QString app = dir.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/Devices")));
    QFile description(app + QStringLiteral("/Devices/ScnFour"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    // The description declares four scenes, which is where the four rows expected in the list
    // further down come from.
    description.write("<DeviceDescription><Dev model=\"ScnFour\" version=\"V1.0\" type=\"Master\" ch=\"2\" "
                      "ui_type=\"1\" series=\"GRx\"/><Scns num=\"4\"/><Mems><Mem id=\"1\" storage=\"scn\" "
                      "role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Scenes\" safe=\"0\"/></Mems>"
                      "</DeviceDescription>");
    // Closed before any device uses the model, so that the whole text is on disk when it is read.
    description.close();
    // Set before the devices are inserted, because that is when the model is needed.
    qputenv("TARNEL_APPDIR", app.toLocal8Bit());
    // The document sets up the scene memory through the memory engine.
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    auto* scenes = qobject_cast<SceneMemoryManager*>(window->subWindow(SubWindowId::SceneMemoryManager));
    ASSERT_TRUE(scenes);
    QString device;
    for (const char* id : {"{0D000000-0000-4000-8000-000000000011}", "{0D000000-0000-4000-8000-000000000012}"}) {
        KXDevInfo record;
        device = QString::fromLatin1(id);
        stringToGuid(device, record.record()->id);
        stringToGuid(currentArea(), record.record()->area);
        // Characters 35 and 36 of the braced id are its last two digits, so the devices are
        // labelled "11" and "12" and numbered likewise.
        record.setLabel(device.mid(35, 2));
        record.record()->desc = toWideString(QStringLiteral("ScnFour"));
        record.record()->no = device.mid(35, 2).toUShort();
        KXStrInfo at(device);
        ASSERT_TRUE(insertDocRecord(window->eventList.get(), &DocGuid::Device, at.record(), record.record(), nullptr));
    }
    QCoreApplication::sendPostedEvents(scenes);
    // After the loop device still holds the second id. Asking for that one shows that the window
    // goes to the device requested and not simply to the first.
    const QString second = appendPath(device, QLatin1String(kxNullGuidText));

    window->actionSceneManager->setChecked(true);
    EXPECT_TRUE(scenes->isVisible());
    EXPECT_EQ(scenes->windowTitle(), "Scene Manager");
    scenes->close();
    EXPECT_FALSE(window->actionSceneManager->isChecked());
    EXPECT_FALSE(window->toolBtnSceneDlg->isChecked());

    auto* tree = qobject_cast<CTreeView*>(window->subWindow(SubWindowId::TreeView));
    ASSERT_TRUE(tree);
    // Emits what the tree sends for a device. The window must come up on that device, and the
    // action must follow, although it was not what opened the window.
    emit tree->callSceneDlg(second);
    EXPECT_TRUE(scenes->isVisible());
    EXPECT_TRUE(window->actionSceneManager->isChecked());
    EXPECT_EQ(scenes->shownPath(), second);
    EXPECT_EQ(scenes->listViewScene->topLevelItemCount(), 4);

    scenes->resize(430, 520);
    scenes->listViewScene->setColumnWidth(1, 150);
    QDomDocument state;
    window->writePanelState(state);
    EXPECT_EQ(state.documentElement()
                  .firstChildElement(QStringLiteral("SceneManager"))
                  .firstChildElement(QStringLiteral("SceneManagerDlg"))
                  .attribute(QStringLiteral("width")),
              "430");
    // Size and column are changed away from the saved values, so the checks after reading prove a
    // real restore.
    scenes->resize(300, 300);
    scenes->listViewScene->setColumnWidth(1, 40);
    window->readPanelState(state);
    EXPECT_EQ(scenes->size(), QSize(430, 520));
    EXPECT_EQ(scenes->listViewScene->columnWidth(1), 150);
    // The variable holds for the whole process, so it is removed before other tests run.
    qunsetenv("TARNEL_APPDIR");
}

TEST_F(MainCommandsTest, AShortcutPressedInTheDeviceInformationWindowReachesTheMainWindow)
{
    auto* info = qobject_cast<DeviceInformationDlg*>(window->subWindow(SubWindowId::DeviceInformationDlg));
    ASSERT_TRUE(info);
    ASSERT_FALSE(window->actionSceneManager->isChecked());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"));
    // The key goes to the information window itself and not to a child, so that window has to pass
    // it on to reach the action.
    QCoreApplication::sendEvent(info, &press);
    EXPECT_TRUE(window->actionSceneManager->isChecked());
}

// The power-on sequence dialog is the real one, held while it runs, and the
// lines it ends with are the ones it starts with the next time.
// With the Translator (a double) that the dialog needs.
class PowerSequenceCommand : public MainCommandsTest {
protected:
    // The constructor runs before SetUp, so the document is registered with the doubles from the
    // start and the window need not be made twice.
    PowerSequenceCommand() { withDoubles = true; }
};

TEST_F(PowerSequenceCommand, TheDialogRunsAndItsLinesComeBack)
{
    QList<QStringList> shownLines;
    QList<bool> tracked;
    // Remembers the dialog already handled, so that it is driven once though the timer keeps
    // firing. As a QPointer it turns null when the dialog is deleted, so a new one at the same
    // address is not mistaken for it.
    QPointer<PowerSequenceSetupDlg> last;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<PowerSequenceSetupDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last)
            return;
        last = dialog;
        tracked << (window->subWindow(SubWindowId::PowerSequenceSetupDlg) == dialog);
        QStringList lines;
        // The lines are read before any button is pressed, so they are those the dialog started
        // with.
        dialog->lineNumbers(lines);
        shownLines << lines;
        // Asked again while it runs: nothing more opens.
        window->openPowerSequenceSetupDialog();
        // Two added lines turn the first run's "1" into "1", "2", "3", and Close ends the run with
        // them.
        dialog->pushButtonAddLine->click();
        dialog->pushButtonAddLine->click();
        dialog->pushButtonClose->click();
    });
    driver.start(0);
    window->openPowerSequenceSetupDialog();
    EXPECT_FALSE(window->subWindow(SubWindowId::PowerSequenceSetupDlg));
    // The second run has to start with the lines the first one ended with, although the first
    // dialog is gone by then. Only the starting lines are recorded, so the two lines added in this
    // run do not show.
    window->openPowerSequenceSetupDialog();
    EXPECT_EQ(shownLines, (QList<QStringList>{{"1"}, {"1", "2", "3"}}));
    EXPECT_EQ(tracked, (QList<bool>{true, true}));
}

} // namespace
