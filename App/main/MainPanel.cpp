// The main window's slots and operations under the names of its design;
// most forward to the collaborator that owns the work. Why this file is
// longer than 1,000 lines: MainPanel.h.
#include "MainPanel.h"

#include "AccessRules.h"
#include "AppGuids.h"
#include "AreaSolo.h"
#include "AutoIpAssignDlg.h"
#include "CustomPanelMenu.h"
#include "DeviceInformationDlg.h"
#include "DialogFrames.h"
#include "DialogLauncher.h"
#include "DocQueries.h"
#include "EventLogDlg.h"
#include "FolderDialog.h"
#include "KXInfo.h"
#include "GuardedRun.h"
#include "LibraryCopy.h"
#include "LibrarySelectDlg.h"
#include "MainEvents.h"
#include "MainLog.h"
#include "MainPanelLook.h"
#include "MyMessageBox.h"
#include "NetworkAdapterChoice.h"
#include "NotificationIntake.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "PanelStateDocument.h"
#include "ProjectCommands.h"
#include "ProjectShortcuts.h"
#include "SceneLinkDisplay.h"
#include "SceneLinkDlg.h"
#include "SceneMemoryManager.h"
#include "SharedGuids.h"
#include "StatusDisplay.h"
#include "SubWindowHost.h"
#include "TreeView.h"
#include "UserLogOn.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QSplashScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

// Runs a step once a window is first exposed, after the event that exposes it
// (and paints it) has been handled; a window system that never exposes it
// lets the step run after the longest wait.
class AfterFirstExpose : public QObject {
public:
    // The object is a child of `context`, so it goes when the context goes, and the timers set on
    // `this` then lapse unrun. The window is only watched, not owned.
    AfterFirstExpose(QWindow* window, QObject* context, std::function<void()> step)
        : QObject(context), m_window(window), m_step(std::move(step))
    {
        constexpr int kLongestWaitMs = 1000;
        // The expose event is seen through an event filter, before the window itself gets it. Qt
        // drops a filter by itself when the filtering object is destroyed, so a wait cut short by
        // the context leaves nothing installed.
        window->installEventFilter(this);
        // The fallback starts at construction and is not stopped when the expose comes first. If
        // the window is exposed after 200 ms, run() does its work then, and the timer can find
        // m_ran set or the object already deleted; either way the step runs once.
        QTimer::singleShot(kLongestWaitMs, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends Expose events for hiding and covering too, so the event type alone does not
        // show that the window can be seen; isExposed() decides. The zero timer puts run() behind
        // the handling of this event. A direct call would run the step before the window had
        // painted.
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            QTimer::singleShot(0, this, [this] { run(); });
        // False lets the event go on to the window. Answering true would swallow the expose, and
        // with it the paint this class waits for.
        return false;
    }

private:
    void run()
    {
        // Several expose events can each queue a run() before the first has been carried out, and
        // the longest wait queues another. The flag is set before the step, so a step that runs an
        // event loop of its own cannot start it a second time.
        if (m_ran)
            return;
        m_ran = true;
        // A window destroyed during the wait leaves this pointer null. The step still runs then,
        // from the timer, as long as the context lives.
        if (m_window)
            m_window->removeEventFilter(this);
        m_step();
        deleteLater();
    }

    // Held weakly, because the native window may be destroyed and made anew while the wait lasts.
    // Once null it matches no watched object in eventFilter.
    QPointer<QWindow> m_window;
    std::function<void()> m_step;
    bool m_ran = false;
};

// `step` at once for a window that stands exposed (or has no window yet),
// else after its first expose; `context` ends the wait when it goes.
void afterFirstExpose(QWindow* window, QObject* context, std::function<void()> step)
{
    // A null window counts as nothing to wait for, so the step runs inside this call. Callers have
    // to be ready for both cases: the step may have finished when this returns, or may not have
    // begun.
    if (!window || window->isExposed())
        step();
    else
        new AfterFirstExpose(window, context, std::move(step));
}

// Bits, so that a row can combine them. About has Text | Menu | Tip, which is 7, and 7 & Tip gives
// 4, so buildMenus sets a tool tip for it; a row with Text | Menu is 3, and 3 & Tip gives 0.
enum SetAs : unsigned { Text = 1, Menu = 2, Tip = 4 };

// One row holds what buildMenus needs to create and connect an action, and destroyMenus walks the
// same rows to delete it. An action put in a menu needs a row here: without one its member would
// not have been set when makeMenu adds it.
struct ActionRow {
    // A pointer to member, because the table is static and shared while the action belongs to one
    // window; `this->*row.member` picks the field of the window at hand.
    QAction* MainPanel::*member;
    const char* text;
    unsigned setAs;
    const char* accel; // null: none; "": explicitly empty
    bool toggle;
    // Connected to QAction::triggered, which a menu choice, a shortcut or trigger() sends, but
    // setChecked() does not. The checkable solo rows use this one, so showing a solo mode by
    // setting the check mark runs no solo command.
    void (MainPanel::*activated)();
    // Connected to QAction::toggled, which comes with each change of the check mark, also one made
    // by setChecked(). The tool window rows use it, so a menu choice, a tool button and a restored
    // panel state all reach the same slot.
    void (MainPanel::*toggled)(bool);
};

using P = MainPanel;

// In the order the menu builders create them.
const ActionRow actionRows[] = {
    {&P::actionNew, "&New", Text | Menu, "Ctrl+N", false, &P::actionNew_activated, nullptr},
    {&P::actionOpen, "&Open...", Text | Menu, "Ctrl+O", false, &P::actionOpen_activated, nullptr},
    {&P::actionSave, "&Save", Text | Menu, "Ctrl+S", false, nullptr, nullptr},
    {&P::actionSaveAs, "Save &As...", Text | Menu, nullptr, false, &P::actionSaveAs_activated, nullptr},
    {&P::actionPreference, "&Preferences...", Text | Menu, nullptr, false, &P::actionPreference_activated, nullptr},
    {&P::actionLogOff, "&Log Off", Text | Menu, nullptr, false, &P::actionLogOff_activated, nullptr},
    {&P::actionExit, "E&xit", Text | Menu, nullptr, false, &P::actionExit_activated, nullptr},
    {&P::actionTree, "&Tree", Text, nullptr, true, nullptr, &P::actionTree_toggled},
    {&P::actionCustomControlPanel, "&New Custom Control Panel...", Menu, nullptr, false,
     &P::actionCustomControlPanel_activated, nullptr},
    {&P::actionEventLog, "&Event Log", Text, nullptr, true, nullptr, &P::actionEventLog_toggled},
    {&P::actionDeviceInformation, "&Device Information", Text, nullptr, true, nullptr,
     &P::actionDeviceInformation_toggled},
    {&P::actionSceneManager, "&Scene Manager", Text, "Ctrl+1", true, nullptr, &P::actionSceneManager_toggled},
    {&P::actionAlertSetup, "&Alert Setup...", Text, nullptr, false, &P::actionAlertSetup_activated, nullptr},
    {&P::actionWordClock, "&Word Clock...", Text, nullptr, false, &P::actionWordClock_activated, nullptr},
    {&P::actionSpeakerLibraryManager, "Speaker &Processor Library Manager", Text, nullptr, false,
     &P::actionSpeakerLibraryManager_activated, nullptr},
    {&P::actionClock, "&Clock...", Text, nullptr, false, &P::actionClock_activated, nullptr},
    {&P::actionLanguage, "&Language...", Text, nullptr, false, &P::actionLanguage_activated, nullptr},
    {&P::actionGPI, "&GPI...", Text, nullptr, false, &P::actionGPI_activated, nullptr},
    {&P::actionUtility, "&Utility...", Text, nullptr, false, &P::actionUtility_activated, nullptr},
    {&P::actionIPAddress, "&IP Address...", Text | Tip, nullptr, false, &P::actionIPAddress_activated, nullptr},
    {&P::actionExternalDevicePort, "IP C&ontrol Port No....", Text, nullptr, false,
     &P::actionExternalDevicePort_activated, nullptr},
    {&P::actionPowerSequenceSetup, "&Power On Sequence Setup...", Text, nullptr, false,
     &P::actionPowerSequenceSetup_activated, nullptr},
    {&P::actionEventScheduler, "&Event Scheduler...", Text, nullptr, false, &P::actionEventScheduler_activated,
     nullptr},
    {&P::actionFirmUpdate, "&Firmware Update...", Text, nullptr, false, &P::actionFirmUpdate_activated, nullptr},
    {&P::actionRecoveryUpdate, "&Recovery Update...", Text, nullptr, false, &P::actionRecoveryUpdate_activated,
     nullptr},
    {&P::actionSceneLinkManager, "&Scene Link Manager", Text, nullptr, true, nullptr,
     &P::actionSceneLinkManager_toggled},
    {&P::actionParameterLink, "&Parameter Link", Text, nullptr, false, &P::actionParameterLink_activated, nullptr},
    {&P::actionNetworkSetup, "&Network Setup...", Text, nullptr, false, &P::actionNetworkSetup_activated, nullptr},
    {&P::actionUserDefinedManager, "&User Defined Group Manager...", Text, nullptr, false,
     &P::actionUserDefinedManager_activated, nullptr},
    {&P::actionAccessManagement, "&Access Management...", Text, nullptr, false, &P::actionAccessManagement_activated,
     nullptr},
    {&P::actionRestoreFromDevices, "&Restore From Devices...", Text, nullptr, false,
     &P::actionRestoreFromDevices_activated, nullptr},
    {&P::actionSynchronization, "&Synchronization", Text | Menu, "Ctrl+4", false, &P::actionSynchronization_activated,
     nullptr},
    {&P::actionSolo, "S&olo", Text, nullptr, false, nullptr, nullptr},
    {&P::actionSoloMasterEnable, "Solo Master &Enable", Text, nullptr, true, &P::actionSoloMasterEnable_activated,
     nullptr},
    {&P::actionSoloMasterDisable, "Solo Master &Disable", Text, nullptr, true, &P::actionSoloMasterDisable_activated,
     nullptr},
    {&P::actionSoloMix, "&Mix Solo", Text, nullptr, true, &P::actionSoloMix_activated, nullptr},
    {&P::actionSoloLast, "&Last Solo", Text, nullptr, true, &P::actionSoloLast_activated, nullptr},
    {&P::actionCustomControlPanelManager, "&Custom Control Panel Manager...", Text, nullptr, false,
     &P::actionCustomControlPanelManager_activated, nullptr},
    {&P::actionSystemViewCreator, "System &View Creator...", Text, nullptr, false,
     &P::actionSystemViewCreator_activated, nullptr},
    {&P::actionSPLibraryConverter, "Speaker Processor &Library Converter...", Text, nullptr, false,
     &P::actionSPLibraryConverter_activated, nullptr},
    {&P::actionAbout, "&About Tarnel", Text | Menu | Tip, "", false, &P::actionAbout_activated, nullptr},
};

// Menu entries: an action member, or null for a separator.
using Entries = std::initializer_list<QAction * MainPanel::*>;

// The event log is enabled in the View menu, and opened by its tool button, when hasAccessRight
// finds this right in the event list.
constexpr DWORD rightEventLog = 0x08;
// The tool windows whose visibility a project's panel state restores: the
// action and its toggle slot.
struct ToolToggle {
    SubWindowId window;
    QAction* MainPanel::*action;
    void (MainPanel::*toggled)(bool);
};

// Looked up by window when a project's panel state is read. A window that restoresVisibility names
// but that has no row here would keep the visibility it had.
const ToolToggle toolToggles[] = {
    {SubWindowId::SceneMemoryManager, &P::actionSceneManager, &P::actionSceneManager_toggled},
    {SubWindowId::SceneLinkDlg, &P::actionSceneLinkManager, &P::actionSceneLinkManager_toggled},
    {SubWindowId::DeviceInformationDlg, &P::actionDeviceInformation, &P::actionDeviceInformation_toggled},
    {SubWindowId::TreeView, &P::actionTree, &P::actionTree_toggled},
    {SubWindowId::EventLogDlg, &P::actionEventLog, &P::actionEventLog_toggled},
};

} // namespace

// Members such as projectPath and onlineState are initialised from the state of a collaborator, so
// the collaborators have to be declared before them in the class: C++ follows the declaration
// order, not this list. The callbacks capture `this` and look up m_logOn, m_windows and the others
// when called. A collaborator must therefore not ask from its own constructor, where the one that
// answers may not have been built yet.
MainPanel::MainPanel(QWidget* parent, const QString& name)
    : KXMainWindow(parent, name.isEmpty() ? QStringLiteral("MainPanel") : name),
      m_document(std::make_unique<MainDocument>(this, eventList, clientServices,
                                                MainDocument::Servers{[this] { return translatorInterface(); },
                                                                      [this] { return editorInterface(); },
                                                                      [this] { return addressServerInterface(); }})),
      m_project(std::make_unique<ProjectCommands>(
          *m_document, ProjectCommands::Asks{
                           [this](const QString& folder, KXUserInfo& user, bool& loggedOn) {
                               return m_logOn->logOnToProject(folder, user, loggedOn);
                           },
                           [this](const GUID& user) { return m_logOn->setLoggedOnUser(user); },
                           [this] { return selectLibraryFiles(); },
                           [this](const QString& reason) { return askOpenSetupAsItIs(reason); },
                           [this] { return isOnlineState(); },
                       })),
      m_logOn(std::make_unique<UserLogOn>(*m_document)), m_status(std::make_unique<StatusDisplay>(*m_document)),
      m_sceneLinks(std::make_unique<SceneLinkDisplay>(*m_document)),
      m_solo(std::make_unique<AreaSolo>(*m_document, AreaSolo::Asks{
                                                         [this] { return onlineState; },
                                                         [this](const QString& text) { return askSolo(text); },
                                                         [this] { return chooseSoloMode(); },
                                                     })),
      m_panels(std::make_unique<CustomPanelMenu>(*m_document)),
      m_network(std::make_unique<NetworkAdapterChoice>(*m_document)),
      m_windows(std::make_unique<SubWindowHost>(*m_document)),
      m_dialogs(std::make_unique<DialogLauncher>(*m_document,
                                                 DialogLauncher::Asks{
                                                     [this](SubWindowId id) { return m_windows->makeTracked(id); },
                                                     [this](const QString& start) { return askFirmwareFolder(start); },
                                                     [this](const QString& start) { return askLibraryFiles(start); },
                                                 })),
      autoSaveTimer(m_project->state().autoSaveTimer), projectPath(m_project->state().projectPath),
      recentFiles(m_project->state().recentFiles), onlineState(m_status->state().onlineState),
      deviceStates(m_status->state().deviceStates), flashWritingDevices(m_status->state().flashWritingDevices),
      busyLamp(m_status->state().busyLamp), busyLampMenuId(m_status->state().busyLampMenuId),
      sceneLinks(m_sceneLinks->state().sceneLinks), currentSceneLinkIndex(m_sceneLinks->state().currentSceneLinkIndex),
      areaNames(m_solo->state().areaNames), areaIds(m_solo->state().areaIds),
      currentAreaIndex(m_solo->state().currentAreaIndex), currentAreaId(m_solo->state().currentAreaId),
      currentAreaName(m_solo->state().currentAreaName), soloAvailable(m_solo->state().soloAvailable),
      soloMode(m_solo->state().soloMode), panels(m_panels->state().panels),
      panelActions(m_panels->state().panelActions), adapters(m_network->state().adapters),
      adapterMacs(m_network->state().adapterMacs), selectedAdapter(m_network->state().selectedAdapter),
      selectedAdapterIp(m_network->state().selectedAdapterIp),
      assignStartAddress(m_network->state().assignStartAddress),
      addressServerCounter(m_network->state().addressServerCounter), alertDlg(m_windows->state().alertDlg),
      subWindowsCreated(m_windows->state().subWindowsCreated), syncDialogFlag(m_dialogs->state().syncDialogFlag),
      syncDialogRect(m_dialogs->state().syncDialogRect), synchronizationDlg(m_dialogs->state().synchronizationDlg),
      syncDirectDlg(m_dialogs->state().syncDirectDlg), subWindowMutex(m_dialogs->state().subWindowMutex),
      spConvertOpenPath(m_dialogs->state().spConvertOpenPath), spConvertSavePath(m_dialogs->state().spConvertSavePath),
      firmUpdatePath(m_dialogs->state().firmUpdatePath), deviceMatching(m_logOn->state().deviceMatching)
{
    const QString objectName = this->objectName();
    setupUi(this);
    // setupUi names the window after the form; a name the creator gave wins.
    setObjectName(objectName);
    languageChange();
    // Equal minimum and maximum sizes fix the strip at 668 by 65. The resize after them cannot
    // leave these bounds: a size hint of 700 by 40 is expanded to 700 by 65 and then cut back to
    // 668 by 65.
    setMinimumSize(668, 65);
    setMaximumSize(668, 65);
    resize(minimumSizeHint().expandedTo(QSize(668, 65)));
    // The other windows, the editor's too, and every dialog open clear of
    // its menus and buttons.
    WindowPlacement::markAsStrip(this);
    WindowPlacement::placeDialogsClearOfStrip();
    // The button slots use actions that initMainPanel creates only afterwards. Connecting first
    // works because no click is delivered before the constructor has returned to the event loop.
    connectWidgets();
    initMainPanel();
}

// The teardown runs here, while the window is still a complete MainPanel. Left to the base class,
// the child objects would go only after the members of this class had been destroyed.
MainPanel::~MainPanel()
{
    teardownMainPanel();
}

// ---- set-up and teardown -----------------------------------------------------------------------

void MainPanel::initMainPanel()
{
    // The menus come first, since the later steps take what is made here: wireCollaborators hands
    // the actions and menus to the collaborators, setUpAppearance sets the state of the solo
    // actions, and connectMenus connects the menus' signals.
    if (!buildMenus())
        qCWarning(lcMain) << "the menus could not be built";
    m_windows->makeAlertWindow();
    makePanelState();
    wireCollaborators();
    setUpAppearance();
    connectMenus();
}

// Each section is an element name with a function that writes the element and one that reads it.
// The reader's flag tells whether the element comes from a project or from the workstation's own
// state. The functions capture `this` and call the collaborators, so teardownMainPanel drops
// m_panelState before any of those.
void MainPanel::makePanelState()
{
    using Section = PanelStateDocument::Section;
    // The workstation's folders and synchronisation option are not a
    // project's.
    const auto folders = [this](QDomElement& element, bool project) {
        // Serves four sections: SpLibraryConvert, FirmUpdate, Synchronization and
        // SpLibraryManager. Only the element is passed on, so readFolders has nothing but that to
        // tell them apart. With `project` true the element is left unread and the workstation's
        // folders stay as they are.
        if (!project)
            m_dialogs->readFolders(element);
    };
    QList<Section> sections{
        {QStringLiteral("NetworkSetup"), [this](QDomElement& e) { m_network->saveSetting(e); },
         [this](QDomElement& e, bool project) { m_network->loadSetting(e, project); }},
        {QStringLiteral("SpLibraryConvert"), [this](QDomElement& e) { saveAPPSPConvertPath(e); }, folders},
        {QStringLiteral("LogSetup"), [this](QDomElement& e) { saveAPPGetLogPath(e); },
         [this](QDomElement& e, bool project) {
             // A project's log folder is passed over. QDomElement::attribute gives an empty string
             // for an absent attribute, so an element without Path sets an empty folder and does
             // not keep the former one.
             if (!project)
                 m_windows->setLogFolder(e.attribute(QStringLiteral("Path")));
         }},
        {QStringLiteral("FirmUpdate"), [this](QDomElement& e) { saveAPPFirmUpdatePath(e); }, folders},
        {QStringLiteral("Synchronization"), [this](QDomElement& e) { saveAPPSynchronizationInfo(e); }, folders},
        {QStringLiteral("SpLibraryManager"), [this](QDomElement& e) { saveAPPSpLibraryManagerAddPath(e); }, folders},
        {QStringLiteral("CCPanelOpen"), [this](QDomElement& e) { saveAPPCCPanelOpen(e); },
         [this](QDomElement& e, bool) { setCCPanelOpenList(e); }},
    };
    PanelStateDocument::Windows windows{
        [this] { m_windows->placeWindows(); },
        [this](QDomElement& root) { m_windows->writeToolWindows(root); },
        [this](const QDomElement& element, bool project) {
            // The stored state is read before the window is shown or hidden, and the window is
            // fitted last, after its visibility has been settled. Reading and fitting happen for a
            // workstation's element too; only the visibility is restricted to projects.
            m_windows->readToolWindowState(element);
            SubWindowId id{};
            // `id` means something only when restoresVisibility answers true; the test of
            // `project` comes first, so for a workstation's element it is not even asked.
            if (project && SubWindowHost::restoresVisibility(element.tagName(), id)) {
                for (const ToolToggle& toggle : toolToggles) {
                    if (toggle.window != id)
                        continue;
                    // Take a stored flag of true. If the action is unchecked, setChecked(true)
                    // runs the slot and the direct call runs it again, both with true; if it is
                    // checked already, only the direct call runs it. The slot therefore has to
                    // bear being called twice with the same value.
                    const bool show = readShowFlag(element);
                    // Setting the action runs its toggled slot when it
                    // changes; the direct call opens or closes the window
                    // either way.
                    (this->*toggle.action)->setChecked(show);
                    (this->*toggle.toggled)(show);
                }
            }
            m_windows->fitToolWindow(element.tagName());
        },
        [this](QDomElement& root) { writeMainPanelGeometry(root); },
        [this](QDomElement& root) { readMainPanelGeometry(root); },
    };
    m_panelState = std::make_unique<PanelStateDocument>(*m_document, std::move(windows), std::move(sections));
}

void MainPanel::wireCollaborators()
{
    // The controls are handed over as plain pointers, so this has to follow buildMenus. Some of
    // them go to more than one collaborator: actionEventLog and toolBtnEventLog are given both to
    // m_status and to m_windows, and a change to how either handles them has to be checked against
    // the other.
    m_project->setFileMenu({fileMenu, actionNew, actionOpen, actionLogOff});
    m_status->setControls({menuBar(), pushBtnSync, pushBtnSceneLinkList, toolBtnEventLog, actionSave, actionSaveAs,
                           actionFirmUpdate, actionRecoveryUpdate, actionEventLog, actionUtility,
                           actionSPLibraryConverter});
    m_sceneLinks->setControls({lCDSlinkId, textLabelSceneName, labeLEdit});
    m_solo->setControls({actionSolo, actionSoloMasterEnable, actionSoloMasterDisable, actionSoloMix, actionSoloLast,
                         pushBtnSolo, textLSoloMode});
    m_panels->setControls({viewMenu, customControlPanelMenu, actionCustomControlPanel, actionSystemViewCreator});
    m_windows->setToolControls(SubWindowId::TreeView, {actionTree, toolBtnTreeView});
    m_windows->setToolControls(SubWindowId::EventLogDlg, {actionEventLog, toolBtnEventLog});
    m_windows->setToolControls(SubWindowId::DeviceInformationDlg, {actionDeviceInformation, toolBtnDeviceInformation});
    m_windows->setToolControls(SubWindowId::SceneMemoryManager, {actionSceneManager, toolBtnSceneDlg});
    m_windows->setToolControls(SubWindowId::SceneLinkDlg, {actionSceneLinkManager, pushBtnSceneLinkDlg});

    // Connections from the collaborators' signals to the window. A signal sent before this point
    // reaches nobody here, so set-up work that relies on one of these reactions belongs after
    // wireCollaborators.
    connect(m_project.get(), &ProjectCommands::projectNamed, this,
            [this](const QString& path) { displayOutPjFileName(path, false); });
    connect(m_project.get(), &ProjectCommands::newProjectShown, this, &MainPanel::displayOutInitMainPanel);
    connect(m_project.get(), &ProjectCommands::projectOpened, this, &MainPanel::showOpenedProject);
    connect(m_project.get(), &ProjectCommands::loadFailed, this, &MainPanel::reportLoadFailure);
    connect(m_project.get(), &ProjectCommands::loadedWithNotice, this, &MainPanel::reportLoadNotice);
    connect(m_logOn.get(), &UserLogOn::aboutToAsk, m_windows.get(), &SubWindowHost::hideSplash);
    connect(m_logOn.get(), &UserLogOn::userLoggedOn, this, [this](const QString& name) {
        displayOutUserName(name);
        toolBtnEventLog->setOn(false);
    });
    connect(m_status.get(), &StatusDisplay::eventLogToggled, this, &MainPanel::actionEventLog_toggled);
    // The manager is opened before the signal goes out. SceneLinkDlg is connected to
    // newSceneLinkMainPanel only in wireSubWindow, once the window has been made; a signal sent
    // earlier could find no listener, and the wish for a new link would be lost.
    connect(m_sceneLinks.get(), &SceneLinkDisplay::newSceneLinkWanted, this, [this] {
        actionSceneLinkManager_toggled(true);
        emit newSceneLinkMainPanel();
    });
    // A tool window made before this connection stands would get none of the wiring in
    // wireSubWindow, which is why createSubWindows has to come after the set-up.
    connect(m_windows.get(), &SubWindowHost::windowMade, this, &MainPanel::wireSubWindow);
    // A panel that has just been created is opened at once, without waiting for a choice in the
    // menu.
    connect(m_dialogs.get(), &DialogLauncher::panelCreated, this,
            [this](const tagKXCCPANEL& panel) { openPanel(panel, true); });
    connect(m_dialogs.get(), &DialogLauncher::panelsChanged, this, [this] {
        loadPanelList();
        rebuildPanelMenu();
    });
    // While a dialog holds automatic saving the timer stands still. On release the setting is
    // applied afresh, so a change made in the meantime counts. Holds are not counted here: true,
    // true, false ends with the setting applied again.
    connect(m_dialogs.get(), &DialogLauncher::autoSaveHeld, this, [this](bool held) {
        if (held)
            autoSaveTimer->stop();
        else
            applyAutoSaveSetting();
    });
}

// The window's class decides what is connected, not its ID, which is ignored; a window of another
// class is left as it is. Qt removes the connections with the window, so a window made again after
// deletion is wired once. Announcing the same window twice would double each connection, and one
// signal would then run its slot twice.
void MainPanel::wireSubWindow(SubWindowId, QWidget* window)
{
    if (auto* tree = qobject_cast<CTreeView*>(window)) {
        connect(tree, &CTreeView::showWindow, this, &MainPanel::openTreeView);
        connect(tree, &CTreeView::callDevInfo, this, &MainPanel::openDeviceInformation);
        connect(tree, &CTreeView::callAutoIPUpdate, this, &MainPanel::AutoIPUpdate);
        connect(tree, &CTreeView::callAlert, this, &MainPanel::openAlertSetupDialog);
        // openSceneManager exists with a bool and with a device key, so the overload has to be
        // named. This one makes the device current before it opens the window.
        connect(tree, &CTreeView::callSceneDlg, this, qOverload<const QString&>(&MainPanel::openSceneManager));
        connect(tree, &CTreeView::callUtility, this, &MainPanel::openUtilityDialog);
    } else if (auto* eventLog = qobject_cast<EventLogDlg*>(window)) {
        connect(eventLog, &EventLogDlg::openTreeView, this, &MainPanel::openTreeView);
        // The answer travels back through the reference `taken`, which works because a direct
        // connection runs the lambda before the emit returns. Through a queued connection the
        // window would read its answer too early. The other tool windows below use the same way.
        connect(eventLog, &EventLogDlg::accelKeyPressed, this,
                [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
    } else if (auto* scenes = qobject_cast<SceneMemoryManager*>(window)) {
        connect(scenes, &SceneMemoryManager::accelKeyPressed, this,
                [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
        connect(scenes, &SceneMemoryManager::sceneLinkManagerWanted, this, [this] { openSceneLinkManager(true); });
    } else if (auto* links = qobject_cast<SceneLinkDlg*>(window)) {
        connect(links, &SceneLinkDlg::accelKeyPressed, this,
                [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
        connect(links, &SceneLinkDlg::setSceneLinkStore, this, &MainPanel::setSLinkStore);
        // The one connection that runs from the main window to a tool window. It is sent from
        // wireCollaborators when a new scene link is wanted.
        connect(this, &MainPanel::newSceneLinkMainPanel, links, &SceneLinkDlg::newSceneLinkFromMainPanel);
    } else if (auto* information = qobject_cast<DeviceInformationDlg*>(window)) {
        connect(information, &DeviceInformationDlg::accelKeyPressed, this,
                [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
        connect(information, &DeviceInformationDlg::openFirmUpdateDialog, this, &MainPanel::seqFirmUpdate);
        connect(information, &DeviceInformationDlg::openUtilityDialog, this, &MainPanel::openUtilityDialog);
        connect(information, &DeviceInformationDlg::openEventLogDialog, this, &MainPanel::openEventLog);
    }
}

void MainPanel::teardownMainPanel()
{
    // The windows are deleted while all the collaborators still stand, so whatever they call on
    // their way out finds its partner. m_windows itself goes last of the collaborators, after
    // m_dialogs, whose requests for a tracked window lead to it.
    m_windows->deleteWindows();
    m_panelState.reset();
    // The collaborators go before the menus, whose actions some of them hold.
    m_dialogs.reset();
    // A unique_ptr's reset() clears the pointer before it deletes the object. A collaborator's
    // destructor must therefore not call back into a method of this class that uses the same
    // pointer, nor one that uses a collaborator reset further up.
    m_network.reset();
    m_panels.reset();
    m_solo.reset();
    m_sceneLinks.reset();
    m_status.reset();
    m_logOn.reset();
    m_project.reset();
    m_windows.reset();
    destroyMenus();
}

void MainPanel::languageChange()
{
    setWindowTitle(tr("Tarnel"));
    groupBase->setTitle(QString());
    for (QPushButton* b :
         {pushBtnSoloMode, pushBtnSceneLinkList, pushBtnSolo, pushBtnSceneLinkDlg, pushBtnSync,
          toolBtnCustomControlPanel, toolBtnEventLog, toolBtnSceneDlg, toolBtnDeviceInformation, toolBtnTreeView}) {
        b->setText(QString());
        // The image buttons show their tips in a window of their own; a
        // toolkit tip as well would lie over it.
        b->setToolTip(QString());
    }
    toolBtnTreeView->setText(tr("pushButton4"));
    // These labels belong to collaborators once the set-up is done: the scene name and number to
    // m_sceneLinks, the solo mode to m_solo. A later call of languageChange writes the start texts
    // over what they show.
    textLabelSceneName->setText(tr("---"));
    textLSoloMode->setText(tr(" Mix"));
    labeLEdit->setText(tr(" ---"));
}

// The lambdas drop the checked flag that clicked carries. Five buttons are connected to released
// as well. Qt sends released before clicked, and sends it alone when the pointer is dragged off
// the pressed button, so a released slot must not count on a click to follow.
void MainPanel::connectWidgets()
{
    connect(pushBtnSoloMode, &QPushButton::clicked, this, [this] { pushBtnSoloMode_clicked(); });
    connect(pushBtnSceneLinkList, &QPushButton::clicked, this, [this] { pushBtnSceneLinkList_clicked(); });
    connect(pushBtnSolo, &QPushButton::clicked, this, [this] { pushBtnSolo_clicked(); });
    connect(pushBtnSceneLinkDlg, &QPushButton::clicked, this, [this] { pushBtnSceneLinkDlg_clicked(); });
    connect(pushBtnSceneLinkDlg, &QPushButton::released, this, [this] { pushBtnSceneLinkDlg_released(); });
    connect(pushBtnSync, &QPushButton::clicked, this, [this] { pushBtnSync_clicked(); });
    connect(toolBtnCustomControlPanel, &QPushButton::clicked, this, [this] { toolBtnCustomControlPanel_clicked(); });
    connect(toolBtnEventLog, &QPushButton::clicked, this, [this] { toolBtnEventLog_clicked(); });
    connect(toolBtnEventLog, &QPushButton::released, this, [this] { toolBtnEventLog_released(); });
    connect(toolBtnSceneDlg, &QPushButton::clicked, this, [this] { toolBtnSceneManager_clicked(); });
    connect(toolBtnSceneDlg, &QPushButton::released, this, [this] { toolBtnSceneDlg_released(); });
    connect(toolBtnTreeView, &QPushButton::clicked, this, [this] { toolBtnTreeView_clicked(); });
    connect(toolBtnTreeView, &QPushButton::released, this, [this] { toolBtnTreeView_released(); });
    connect(toolBtnDeviceInformation, &QPushButton::clicked, this, [this] { toolBtnDeviceInformation_clicked(); });
    connect(toolBtnDeviceInformation, &QPushButton::released, this, [this] { toolBtnDeviceInformation_released(); });
}

QStringList MainPanel::startPictures()
{
    return MainPanelLook::pictures();
}

void MainPanel::setUpAppearance()
{
    MainPanelLook::apply(*this, *this);
    displayOutPjFileName(QString(), false);
    // Until m_solo shows another state the solo entries stand disabled, with Master Disable and
    // Mix marked. The marks can be set without side effects, because the solo rows are connected
    // to triggered, which setChecked does not send.
    actionSoloMasterEnable->setChecked(false);
    actionSoloMasterEnable->setEnabled(false);
    actionSoloMasterDisable->setChecked(true);
    actionSoloMasterDisable->setEnabled(false);
    actionSoloMix->setChecked(true);
    actionSoloMix->setEnabled(false);
    actionSoloLast->setCheckable(false);
    actionSoloLast->setEnabled(false);
}

void MainPanel::connectMenus()
{
    // Entries that depend on the project, the user or the devices are brought up to date just
    // before the menu opens. A shortcut does not open the menu, so a slot with a condition of its
    // own, such as actionNew_activated, still has to test it.
    connect(fileMenu, &QMenu::aboutToShow, this, &MainPanel::fileMenuAboutToShow);
    connect(viewMenu, &QMenu::aboutToShow, this, &MainPanel::viewMenuAboutToShow);
    connect(deviceSetupMenu, &QMenu::aboutToShow, this, &MainPanel::deviceSetupMenuAboutToShow);
    connect(toolsMenu, &QMenu::aboutToShow, this, &MainPanel::toolsMenuAboutToShow);
    connect(aboutMenu, &QMenu::aboutToShow, this, &MainPanel::aboutMenuAboutToShow);
    for (QMenu* menu : {fileMenu, viewMenu, deviceSetupMenu, toolsMenu, aboutMenu})
        connect(menu, &QMenu::aboutToHide, this, &MainPanel::menuAboutToHide);
}

// All actions are created before the first menu, because makeMenu reads them out of their members.
// Actions and menus are children of the window; destroyMenus deletes them earlier, once the
// collaborators that hold them are gone.
bool MainPanel::buildMenus()
{
    for (const ActionRow& row : actionRows) {
        auto* action = new QAction(this);
        const QString text = QString::fromLatin1(row.text);
        // Qt keeps one text for button and menu: "menu text only" and "text"
        // end the same.
        action->setText(text);
        // The bit changes the tool tip alone; Text and Menu have no test here, since one call of
        // setText serves both.
        if (row.setAs & Tip)
            action->setToolTip(text);
        // Passing the shortcut through tr lets a translation put another key in its place.
        // forwardAccelKey compares with the shortcut the action holds, so it follows such a change
        // by itself.
        if (row.accel)
            action->setShortcut(QKeySequence(tr(row.accel)));
        action->setCheckable(row.toggle);
        // The slot pointer is copied into the lambda, so the connection does not refer to the loop
        // variable. A row may name a slot for triggered, one for toggled, or neither: actionSave
        // has neither and is connected separately below.
        if (row.activated)
            connect(action, &QAction::triggered, this, [this, slot = row.activated] { (this->*slot)(); });
        if (row.toggled)
            connect(action, &QAction::toggled, this, [this, slot = row.toggled](bool on) { (this->*slot)(on); });
        this->*row.member = action;
    }
    // The synchronisation dialog switches the solo master off by this name.
    actionSoloMasterEnable->setObjectName(QStringLiteral("actionSoloMasterEnable"));
    // Save answers whether it saved; the action does not need the answer.
    connect(actionSave, &QAction::triggered, this, [this] { actionSave_activated(); });

    // Fills a menu from a list of action members, in which a null entry becomes a separator, and
    // stores it in its own member. It can add actions only. A submenu has to be added afterwards,
    // which is why View, Device and Tools are each put together in several steps.
    const auto makeMenu = [this](QMenu* MainPanel::*member, const QString& title, Entries entries) {
        auto* menu = new QMenu(title, this);
        for (QAction* MainPanel::*entry : entries) {
            if (entry)
                menu->addAction(this->*entry);
            else
                menu->addSeparator();
        }
        this->*member = menu;
        return menu;
    };

    // Log Off stands before Exit: the recent projects go in above the two.
    makeMenu(&P::fileMenu, tr("&File"),
             {&P::actionNew, &P::actionOpen, &P::actionSave, &P::actionSaveAs, nullptr, &P::actionPreference, nullptr,
              &P::actionLogOff, &P::actionExit});
    insertMenu(tr("&File"), fileMenu);

    // Made with Tree alone, so that the submenu of control panels can go in second, above Event
    // Log and Device Information. Listing all the actions at once would push the submenu to the
    // end.
    makeMenu(&P::viewMenu, tr("&View"), {&P::actionTree});
    makeMenu(&P::customControlPanelMenu, tr("&Custom Control Panel"), {&P::actionCustomControlPanel});
    viewMenu->addMenu(customControlPanelMenu);
    viewMenu->addAction(actionEventLog);
    viewMenu->addAction(actionDeviceInformation);
    insertMenu(tr("&View"), viewMenu);

    makeMenu(&P::deviceSetupMenu, tr("&Device"),
             {&P::actionSceneManager, &P::actionAlertSetup, nullptr, &P::actionWordClock, nullptr,
              &P::actionSpeakerLibraryManager, nullptr, &P::actionClock, &P::actionLanguage, nullptr, &P::actionGPI,
              &P::actionEventScheduler, &P::actionPowerSequenceSetup, nullptr, &P::actionUtility, nullptr,
              &P::actionIPAddress, &P::actionExternalDevicePort, nullptr});
    // The Device list ends with a null entry, so a separator already stands there when this
    // submenu is added as the last entry.
    makeMenu(&P::firmwareUpdateMenu, tr("&Firmware Update"), {&P::actionFirmUpdate, &P::actionRecoveryUpdate});
    deviceSetupMenu->addMenu(firmwareUpdateMenu);
    insertMenu(tr("&Device"), deviceSetupMenu);

    makeMenu(&P::systemMenu, tr("&System"),
             {&P::actionSceneLinkManager, nullptr, &P::actionParameterLink, &P::actionUserDefinedManager, nullptr,
              &P::actionNetworkSetup, &P::actionRestoreFromDevices, nullptr, &P::actionAccessManagement});
    insertMenu(tr("&System"), systemMenu);

    makeMenu(&P::toolsMenu, tr("&Tools"), {&P::actionSynchronization, nullptr});
    makeMenu(&P::soloMenu, tr("S&olo"),
             {&P::actionSoloMasterEnable, &P::actionSoloMasterDisable, nullptr, &P::actionSoloMix, &P::actionSoloLast});
    soloMenu->setIcon(actionSolo->icon());
    toolsMenu->addMenu(soloMenu);
    toolsMenu->addSeparator();
    toolsMenu->addAction(actionCustomControlPanelManager);
    toolsMenu->addAction(actionSystemViewCreator);
    toolsMenu->addSeparator();
    toolsMenu->addAction(actionSPLibraryConverter);
    insertMenu(tr("&Tools"), toolsMenu);

    makeMenu(&P::aboutMenu, tr("&About"), {&P::actionAbout});
    insertMenu(tr("&About"), aboutMenu);
    return true;
}

// The exact reverse of buildMenus is not needed: actions and menus are separate children of the
// window, and Qt takes a deleted action out of the menus that show it. Clearing each member makes
// a second call find nothing to delete.
void MainPanel::destroyMenus()
{
    for (const ActionRow& row : actionRows) {
        if (QAction* action = this->*row.member) {
            // Disconnected first, so that nothing the action sends while it is being destroyed can
            // reach a slot of a window whose collaborators have already been reset.
            disconnect(action, nullptr, this, nullptr);
            delete action;
            this->*row.member = nullptr;
        }
    }
    for (QMenu* MainPanel::*menu : {&P::customControlPanelMenu, &P::fileMenu, &P::viewMenu, &P::firmwareUpdateMenu,
                                    &P::deviceSetupMenu, &P::systemMenu, &P::soloMenu, &P::toolsMenu, &P::aboutMenu}) {
        // Adding a submenu to a menu does not hand over its ownership, so each menu is deleted
        // here by itself, and deleting it also takes it off the window's list of children.
        // Deleting a null pointer does nothing.
        delete (this->*menu);
        this->*menu = nullptr;
    }
}

// ---- notifications and events ------------------------------------------------------------------

HRESULT MainPanel::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    // The tool windows are told before the main window deals with the event, and also when
    // takeNotification then finds the size wrong.
    m_windows->tellWindows(event, path, size, data);
    // The document tells no change of its modified flag: any change may be
    // one.
    m_status->scheduleModifiedMark();
    switch (takeNotification(this, event, path, size, data)) {
    // A wrong size is answered with 1, which SUCCEEDED still counts as success; a caller that
    // wants to notice it has to compare the value.
    case IntakeResult::WrongSize:
        return 1;
    case IntakeResult::Quit:
        // The close may ask questions and may be refused in closeEvent; the document gets 0 in
        // either case. The questions run event loops in which the window may go, so no member is
        // used after this call.
        close();
        break;
    case IntakeResult::Taken:
        break;
    }
    return 0;
}

void MainPanel::customEvent(QEvent* e)
{
    if (!e)
        return;
    const int code = int(e->type());
    // Only NotifyEvents carry data; anything else posted with one of these
    // numbers reaches the handlers without it. The event owns its data and
    // frees it after this returns, whichever row ran.
    auto* notify = dynamic_cast<NotifyEvent*>(e);
    NotifyData* data = notify ? notify->data() : nullptr;
    // Posted events are delivered in the thread the window lives in, so the handlers may touch
    // widgets. A handler has to expect null data, and numbers without a row are dropped silently.
    switch (code) {
    case MainEvent::AreaInserted:
    case MainEvent::AreaRemoved:
    case MainEvent::AreaChanged:
        notifyArea();
        break;
    // The list is read again before the recall is shown, so notifySLinkRecall works with a list
    // that can hold the new link.
    case MainEvent::SceneLinkInserted:
        refreshSceneLinks();
        notifySLinkRecall(data);
        break;
    case MainEvent::SceneLinkRemoved:
    case MainEvent::SceneLinkChanged:
        refreshSceneLinks();
        break;
    case MainEvent::SceneLinkRecalled:
        notifySLinkRecall(data);
        break;
    case MainEvent::SoloChanged:
        notifySoloSet(data);
        break;
    case MainEvent::CurrentChanged:
        notifyCurrent(data);
        break;
    case MainEvent::DeviceState:
        notifyState(data);
        break;
    case MainEvent::OpenWindow:
        notifyOpenWnd(data);
        break;
    case MainEvent::AutoSavePreference:
    case MainEvent::PreferenceList:
        applyAutoSaveSetting();
        break;
    case MainEvent::FlashWriting:
        notifyFlashWriting(data);
        break;
    case MainEvent::Message:
        notifyMessage(data);
        break;
    case MainEvent::ShowDevice:
        if (data) {
            KXResultInfo result;
            data->copyRecord(data->record(), result.record());
            m_windows->showDeviceInTree(wideToString(result.record()->message));
        }
        break;
    case MainEvent::SyncDir:
        notifySyncDir(data);
        break;
    case MainEvent::AskSyncDir:
        notifyAskSyncDir(data);
        break;
    case MainEvent::RestartAddressServer:
        restartAddressServer();
        break;
    case MainEvent::AccelKey:
        notifyAccelKey(data);
        break;
    // Posted by dropEvent for a dropped file. The project opens from here, out of the event loop,
    // when the drop has long been answered.
    case MainEvent::ProjectPath:
        if (data)
            loadProjectFileEvent(data->path());
        break;
    default:
        break;
    }
}

// The current area is settled first. The scene links and the solo state are refreshed after it, so
// that they do not go by an area that has just been removed or changed.
void MainPanel::notifyArea()
{
    syncCurrentArea();
    refreshSceneLinks();
    refreshSoloState();
}

void MainPanel::refreshSceneLinks()
{
    m_sceneLinks->refreshSceneLinks();
}

void MainPanel::notifySLinkRecall(NotifyData* data)
{
    m_sceneLinks->notifySLinkRecall(data);
}

void MainPanel::notifySoloSet(NotifyData* data)
{
    m_solo->notifySoloSet(data);
}

void MainPanel::notifyOpenWnd(NotifyData* data)
{
    // Only the presence of data matters; its content is not read.
    if (data)
        openSynchronizationDialog();
}

void MainPanel::notifyMessage(NotifyData* data)
{
    m_windows->showNotification(data);
}

void MainPanel::notifySyncDir(NotifyData* data)
{
    if (!data)
        return;
    // The value is taken and not used.
    (void)firstWordOf(*data);
}

void MainPanel::notifyAskSyncDir(NotifyData* data)
{
    if (!data)
        return;
    // The path carries the device names, parted by slashes. "A//B/" gives the two devices A and B,
    // since empty parts are skipped, and an empty path gives an empty list; the question is asked
    // even then.
    const QString path = data->path();
    QStringList devices;
    for (int i = 0; i < splitCount(path, QLatin1Char('/')); ++i)
        devices << splitPart(path, i, QLatin1Char('/'));
    // The question runs a loop of its own, in which the window may go.
    const QPointer<MainPanel> alive(this);
    const int answer = askSyncDirection(devices);
    // Once the window has gone, m_dialogs has gone with it, and the answer is dropped.
    if (alive)
        m_dialogs->answerSyncDirection(answer);
}

int MainPanel::askSyncDirection(const QStringList& devices)
{
    return m_dialogs->askSyncDirection(devices);
}

// Counts the way splitPart numbers: both skip empty parts, so each index below this count names a
// part. If one of them kept empty parts, the loop in notifyAskSyncDir would miss names or read
// blanks.
int MainPanel::splitCount(const QString& text, QChar separator)
{
    return int(text.split(separator, Qt::SkipEmptyParts).size());
}

// An index outside the list gives an empty string, not an error. Each call splits the text again,
// which suits short lists.
QString MainPanel::splitPart(const QString& text, int n, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts).value(n);
}

void MainPanel::notifyAccelKey(NotifyData* data)
{
    if (!data)
        return;
    // The record is copied into a local one, and the answer of forwardAccelKey is dropped: a
    // posted key has nobody waiting to learn whether it was taken.
    KXAccelKey key;
    data->copyRecord(data->record(), key.record());
    forwardAccelKey(key.record());
}

// Answers whether an action took the key, so that the sending window knows whether the key is
// still its own. `state` and `key` are read as Qt's modifier and key values. Ctrl with N makes the
// sequence Ctrl+N and triggers New; Ctrl+Shift+N matches nothing, because the modifiers have to
// agree exactly.
bool MainPanel::forwardAccelKey(const tagKXACCELKEY* key)
{
    if (!key)
        return false;
    // Qt runs shortcuts from the window system's key events, not from events
    // sent to a widget: the key is matched against this window's actions.
    const QKeySequence pressed(QKeyCombination(Qt::KeyboardModifiers(key->state), Qt::Key(key->key)));
    // The search covers actions at any depth below the window, not only the rows of the table. A
    // disabled action is passed over and the search goes on; the first enabled match ends it.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcut() == pressed) {
            // trigger() acts as a menu choice does: a checkable action changes its mark as well,
            // so Ctrl+1 opens the scene manager and the next Ctrl+1 closes it.
            action->trigger();
            return true;
        }
    }
    return false;
}

bool MainPanel::readCurrentState(tagKXCUR* info, DWORD selector)
{
    return m_document->readCurrentState(info, selector);
}

bool MainPanel::readAppPreference(const GUID& kind, DWORD type, KXPrefInfo& out) const
{
    return m_document->readAppPreference(kind, type, out);
}

// ---- status display ----------------------------------------------------------------------------

void MainPanel::displayOutInitMainPanel()
{
    // The stored path goes before the title is set, so "Untitled" is not shown while the former
    // project's path still stands. The tool windows then return to their start arrangement, the
    // tree open and the other four closed, and the devices are searched for last.
    m_project->clearProjectPath();
    displayOutCurrentUserName();
    displayOutPjFileName(QStringLiteral("Untitled"), false);
    openTreeView(true);
    openSceneManager(false);
    openSceneLinkManager(false);
    openEventLog(false);
    openDeviceInformation(false);
    actionSave->setEnabled(true);
    actionSaveAs->setEnabled(true);
    searchDevices();
}

void MainPanel::displayOutPjFileName(QString path, const bool& busy)
{
    m_status->showProjectName(std::move(path), busy);
}

bool MainPanel::busyLampOn() const
{
    return m_status->busyLampOn();
}

void MainPanel::displayOutCurrentUserName()
{
    QString name;
    if (m_status->readUserName(name))
        displayOutUserName(name);
}

// The name is accepted only to fit the callers; m_status->showUserName takes none and goes by its
// own knowledge. Passing another user's name here would not show it.
void MainPanel::displayOutUserName(const QString&)
{
    m_status->showUserName();
}

void MainPanel::displayOutSyncState(const KXSTATE_TYPE& state)
{
    m_status->showSyncState(state);
}

// If the security cannot be read nothing is redrawn and the last display stays. The user's name
// and the role's rights are handled in the same way.
void MainPanel::displayOutCurrentUserSecurity()
{
    DWORD security = 0;
    if (m_status->readUserSecurity(security))
        displayOutUserSecurity(security);
}

void MainPanel::displayOutUserSecurity(const DWORD& security)
{
    m_status->showUserSecurity(security);
}

void MainPanel::displayOutCurrentRoleSecurity()
{
    DWORD rights = 0;
    if (m_status->readRoleRights(rights))
        displayOutRoleSecurity(rights);
}

void MainPanel::displayOutRoleSecurity(const DWORD& security)
{
    // The panel menu's entries depend on the role.
    loadPanelList();
    rebuildPanelMenu();
    m_status->showRoleRights(security);
}

void MainPanel::setEnableSPLibConverterAction(bool on)
{
    m_status->showLibraryConverter(on);
}

bool MainPanel::getRoleSecurity(const GUID& user, const GUID& area, DWORD& rights)
{
    return m_status->getRoleSecurity(user, area, rights);
}

void MainPanel::notifyState(NotifyData* data)
{
    if (!data)
        return;
    // takeDeviceState answers whether the title line has to be drawn again. It runs first, so that
    // the online state read below is the one after this device's change.
    if (m_status->takeDeviceState(data->path(), int(firstWordOf(*data))))
        displayOutPjFileName(projectPath, false);
    displayOutSyncState(int(onlineState));
    m_network->showOnlineState(onlineState);
    // The solo logic gets the single device's value, where the calls above it get the overall
    // online state.
    takeSoloDeviceState(data->path(), int(firstWordOf(*data)));
}

void MainPanel::notifyFlashWriting(NotifyData* data)
{
    if (!data)
        return;
    // Any first word other than 0 means that writing goes on. The title is redrawn only when
    // takeFlashWriting asks for it, and the flag then goes along as the busy mark.
    const bool writing = firstWordOf(*data) != 0;
    if (m_status->takeFlashWriting(data->path(), writing))
        displayOutPjFileName(projectPath, writing);
}

void MainPanel::notifyCurrent(NotifyData* data)
{
    if (!data)
        return;
    KXCurInfo current;
    data->copyRecord(data->record(), current.record());
    // Other parts of the current record can change as well; only a change of the user concerns the
    // display here, and the rest is ignored.
    if (current.record()->flags & CurrentPart::User) {
        // The announcement carries the record as its writer wrote it, which
        // a log-on fills with the user's ID only: the document's own record,
        // where it can be read, holds the user's flags.
        DWORD security = current.record()->user.security;
        // The result is not tested. `security` holds the announced flags beforehand, so a read
        // that leaves it untouched falls back on them.
        m_status->readUserSecurity(security);
        displayOutUserSecurity(security);
        displayOutCurrentRoleSecurity();
    }
}

void MainPanel::deviceSetupMenuAboutToShow()
{
    m_status->deviceSetupMenuAboutToShow();
}

// ---- project commands --------------------------------------------------------------------------

void MainPanel::showOpenedProject(DWORD userSecurity)
{
    // Runs when m_project reports an opened project. The user's security comes with the signal,
    // while the role's rights are read anew, since they decide which panels the menu offers. The
    // device search follows the display.
    displayOutCurrentUserName();
    displayOutPjFileName(projectPath, false);
    displayOutUserSecurity(userSecurity);
    displayOutCurrentRoleSecurity();
    searchDevices();
}

void MainPanel::actionNew_activated()
{
    // While online neither New nor Open does anything. The test has to stand here and not only in
    // the menu's enabling, because Ctrl+N and Ctrl+O, or a key forwarded from a tool window, come
    // in without the File menu being opened.
    if (onlineState != OnlineState::Online)
        seqFileNew(false);
}

void MainPanel::seqFileNew(const bool noQuestion)
{
    m_project->seqFileNew(noQuestion);
}

void MainPanel::actionOpen_activated()
{
    if (onlineState != OnlineState::Online)
        seqFileOpen();
}

void MainPanel::seqFileOpen()
{
    m_project->seqFileOpen();
}

bool MainPanel::actionSave_activated()
{
    return m_project->save();
}

void MainPanel::actionSaveAs_activated()
{
    saveProjectAs();
}

bool MainPanel::saveProject()
{
    return m_project->saveProject();
}

bool MainPanel::saveProjectAs()
{
    return m_project->saveProjectAs();
}

bool MainPanel::askSaveChanges(bool& saved)
{
    return m_project->askSaveChanges(saved);
}

void MainPanel::actionLogOff_activated()
{
    m_project->logOff();
}

void MainPanel::actionExit_activated()
{
    close();
}

// The flag is set before the close, since closeEvent reads it. It also works on a close already
// under way: closeEvent tests it again when its questions return. It is not cleared here, so no
// later close of this window asks either.
void MainPanel::closeWithoutQuestions()
{
    m_closeWithoutQuestions = true;
    close();
}

void MainPanel::closeOnStopRequest()
{
    // Saving comes before the close, because an accepted close announces the end of the window
    // through mainWindowClosed. A hidden window is taken as closed already, and its project is
    // left alone.
    if (isVisible())
        m_project->saveOnStopRequest();
    else
        qCInfo(lcMain) << "the window has closed already: nothing is written";
    closeWithoutQuestions();
    // A stop request that comes while the close questions are asked finds
    // the window closing already: the close does not run again, and the
    // program ends from here.
    if (isVisible())
        endWithWindow();
}

void MainPanel::offerRecovery()
{
    m_project->offerRecovery();
}

void MainPanel::endWithWindow()
{
    // Tool windows, dialogs and the servers' windows (a device's window
    // stands on its own) would keep the program running without its main
    // window; they are destroyed with the window and its servers.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // Hidden, not closed: hide() sends no close event, so no window can refuse or put a
        // question of its own. The main window is left out, since its own closing brought us here.
        if (other != this && other->isVisible())
            other->hide();
    }
    // Sent last. Whoever listens may bring the window down, so nothing in this class may touch a
    // member after it; both callers, closeEvent and closeOnStopRequest, end with this method.
    emit mainWindowClosed();
}

QString MainPanel::saveFolderOnStop()
{
    return m_project->saveFolderOnStop();
}

void MainPanel::closeEvent(QCloseEvent* event)
{
    // Without a document there is nothing to lose and nobody to ask.
    if (!m_closeWithoutQuestions && clientServices) {
        // The questions run loops of their own, in which the window may go,
        // or a stop request come that closes it whatever the answers.
        const QPointer<MainPanel> alive(this);
        const bool mayClose = m_project->mayClose(isOnlineState());
        // When the window has been destroyed during the questions, neither a member nor the event
        // may be touched any more.
        if (!alive)
            return;
        // Suppose the user cancels while a stop request has come in: mayClose is false, but
        // m_closeWithoutQuestions is now true, so the window closes all the same. With no such
        // request a refusal ignores the event and the window stays open.
        if (!mayClose && !m_closeWithoutQuestions) {
            event->ignore();
            return;
        }
    }
    event->accept();
    endWithWindow();
}

void MainPanel::fileMenuAboutToShow()
{
    // Passed as true while offline, in step with New and Open, which do nothing while online.
    m_project->fileMenuAboutToShow(!isOnlineState());
}

// The second argument has no effect.
bool MainPanel::openProject(const QString& path, bool)
{
    return m_project->openProject(path);
}

bool MainPanel::loadProjectFile(const QString& path, bool* projectKept)
{
    return m_project->loadProjectFile(path, projectKept);
}

bool MainPanel::saveProjectFile(const QString& path)
{
    return m_project->saveProjectFile(path);
}

bool MainPanel::chooseFolder(QString& folder, const QString& caption)
{
    return m_project->chooseFolder(folder, caption);
}

bool MainPanel::applyAutoSaveSetting()
{
    return m_project->applyAutoSaveSetting();
}

void MainPanel::slotAutoSaveTimeOut()
{
    m_project->autoSaveTimeOut();
}

bool MainPanel::saveProjectForAutoSave()
{
    return m_project->saveProjectForAutoSave();
}

void MainPanel::loadProjectFileEvent(const QString& path)
{
    m_project->openHandedOver(path);
}

void MainPanel::reportLoadFailure(const QString& reason)
{
    const QString message = tr("Failed loading project file.");
    // An empty reason leaves the message alone, so no blank second line appears.
    criticalBoxWithTexts(this, reason.isEmpty() ? message : message + QLatin1Char('\n') + reason);
}

void MainPanel::reportLoadNotice(const QString& notice)
{
    warningBoxWithTexts(this, tr("Setup files of the project are missing or damaged; default values stand in for them.")
                                  + QLatin1Char('\n') + notice);
}

// Only Yes gives true; every other way of leaving the box counts as No, and the project is then
// not opened with its folder as it is.
bool MainPanel::askOpenSetupAsItIs(const QString& reason)
{
    return questionBox(this,
                       reason + QStringLiteral("\n\n")
                           + tr("Open the project with its setup folder as it is? Nothing in the folder is deleted."),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

// An empty list can mean that the dialog could not be set up, that it was cancelled, or that
// nothing was chosen; m_project, which asks for the files, cannot tell these apart. The selection
// is read inside the callback, from the dialog that is passed in, and not after exec has returned.
QStringList MainPanel::selectLibraryFiles()
{
    GuardedRun<LibrarySelectDlg> dialog(new LibrarySelectDlg(this, nullptr, false, frameOf(0x1B0)));
    if (!dialog->setup(clientServices.get()))
        return {};
    QStringList chosen;
    dialog.exec([&chosen](LibrarySelectDlg& ran, int result) {
        if (result == QDialog::Accepted)
            chosen = ran.selectedLibraries();
    });
    return chosen;
}

bool MainPanel::loadRecentFiles()
{
    return m_project->loadRecentFiles();
}

QString MainPanel::preferenceText(const tagKXPREFERENCES& preferences, const GUID& key)
{
    return ProjectCommands::preferenceText(preferences, key);
}

void MainPanel::updateRecentFilesMenu(bool enable)
{
    m_project->updateRecentFilesMenu(enable);
}

void MainPanel::openRecentFile(int id)
{
    m_project->openRecentFile(id);
}

void MainPanel::UpdateRecentFile(const QString& fileName)
{
    m_project->updateRecentFile(fileName);
}

bool MainPanel::copyLibraryFiles(const QString& projectFolder, const QStringList& entries, QStringList& newNames)
{
    return ::copyLibraryFiles(this, clientServices.get(), projectFolder, entries, newNames);
}

QString MainPanel::makeUniqueFileName(const QString& path)
{
    // The leading :: picks the free function. Without it the name would find this method and call
    // it without end; the same holds for the shortcut and text conversion helpers below.
    return ::makeUniqueFileName(path);
}

// ---- dropped files and shortcuts ---------------------------------------------------------------

void MainPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is let in here, local or not; dropEvent sorts them. While a modal dialog is open
    // drops are refused, since opening a project would change the document beneath the dialog.
    if (!QApplication::activeModalWidget() && event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainPanel::dropEvent(QDropEvent* event)
{
    // Tested again, because a dialog may have opened between the entering of the drag and the
    // drop.
    if (QApplication::activeModalWidget() || !event->mimeData())
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        // The first local file names the project; the others are ignored.
        if (url.isLocalFile()) {
            // The path is posted and not opened on the spot. Opening a project may ask questions,
            // and the program the file was dragged from would have to wait for the end of the drop
            // meanwhile. A web link followed by two files posts the first file only.
            postNotifyData(this, MainEvent::ProjectPath, new NotifyData(0, url.toLocalFile()));
            event->acceptProposedAction();
            return;
        }
    }
}

bool MainPanel::isShortcutFile(const QString& path)
{
    return ::isShortcutFile(path);
}

QString MainPanel::projectFolderOf(const QString& path)
{
    return ::projectFolderOf(path);
}

bool MainPanel::resolveShortcut(const QString& path, QString& target)
{
    return ::resolveShortcut(path, target);
}

bool MainPanel::multiByteToWide(const char* text, int size, LPWSTR& result)
{
    return ::multiByteToWide(text, size, result);
}

int MainPanel::wideToMultiByte(LPCWSTR text, int size, char* buffer)
{
    return ::wideToMultiByte(text, size, buffer);
}

// ---- log-on ------------------------------------------------------------------------------------

int MainPanel::logOn(int mode, const QString& userName, KXUserInfo& user)
{
    return m_logOn->logOn(mode, userName, user);
}

bool MainPanel::changeUserPassword()
{
    return m_logOn->changeUserPassword();
}

// ---- solo and the current area -----------------------------------------------------------------

bool MainPanel::loadAreaList()
{
    return m_solo->loadAreaList();
}

bool MainPanel::syncCurrentArea()
{
    return m_solo->syncCurrentArea();
}

void MainPanel::refreshSoloState()
{
    m_solo->refreshSoloState();
}

void MainPanel::takeSoloDeviceState(const QString& path, int value)
{
    m_solo->takeDeviceState(path, value);
}

void MainPanel::displayOutSoloState(const bool& on)
{
    m_solo->displayOutSoloState(on);
}

void MainPanel::showSoloModeMix()
{
    m_solo->showSoloModeMix();
}

void MainPanel::showSoloModeLast()
{
    m_solo->showSoloModeLast();
}

bool MainPanel::getSoloModeStatus(const QString& areaId, KXSoloInfo& solo)
{
    return m_solo->getSoloModeStatus(areaId, solo);
}

void MainPanel::setSoloModeStatus(const QString areaId, KXSoloInfo& solo)
{
    m_solo->setSoloModeStatus(areaId, solo);
}

void MainPanel::clearSoloInAllAreas()
{
    m_solo->clearSoloInAllAreas();
}

// m_solo asks for the mode through a callback given to it in the constructor, and the callback
// leads here and back into m_solo. chooseModeFromMenu must therefore not use that callback itself,
// or the call would go round in a circle.
int MainPanel::chooseSoloMode()
{
    return m_solo->chooseModeFromMenu();
}

// Gives back the button's code and not a bool; AreaSolo has to compare it with MyButton::Yes.
int MainPanel::askSolo(const QString& text)
{
    return questionBox(this, text, MyButton::Yes, MyButton::No);
}

void MainPanel::pushBtnSolo_clicked()
{
    m_solo->soloButtonClicked();
}

void MainPanel::pushBtnSoloMode_clicked()
{
    m_solo->modeButtonClicked();
}

void MainPanel::actionSoloMasterEnable_activated()
{
    m_solo->masterEnable();
}

void MainPanel::actionSoloMasterDisable_activated()
{
    m_solo->masterDisable();
}

void MainPanel::actionSoloMix_activated()
{
    m_solo->mix();
}

void MainPanel::actionSoloLast_activated()
{
    m_solo->last();
}

// ---- scene links -------------------------------------------------------------------------------

bool MainPanel::getSceneLinkList()
{
    return m_sceneLinks->getSceneLinkList();
}

void MainPanel::displayOutSceneLink(DWORD number, const QString& name)
{
    m_sceneLinks->displayOutSceneLink(number, name);
}

void MainPanel::redrawMainPanel()
{
    m_sceneLinks->redrawMainPanel();
}

int MainPanel::popupSceneLinkMenu()
{
    return m_sceneLinks->popupSceneLinkMenu();
}

void MainPanel::recallSceneLink()
{
    m_sceneLinks->recallSceneLink();
}

void MainPanel::setSLinkStore(DWORD number, QString name)
{
    m_sceneLinks->setSLinkStore(number, name);
}

void MainPanel::pushBtnSceneLinkList_clicked()
{
    m_sceneLinks->listButtonClicked();
}

void MainPanel::showSceneLinkManager()
{
    m_windows->showSceneLinkManager();
}

// ---- custom control panels ---------------------------------------------------------------------

bool MainPanel::loadPanelList()
{
    return m_panels->loadPanelList();
}

void MainPanel::rebuildPanelMenu()
{
    m_panels->rebuildPanelMenu();
}

void MainPanel::openCCPanel(int id)
{
    m_panels->openCCPanel(id);
}

void MainPanel::openPanel(const tagKXCCPANEL& panel, bool open)
{
    m_panels->openPanel(panel, open);
}

void MainPanel::openCCPanelFromOpenList()
{
    m_panels->openCCPanelFromOpenList();
}

bool MainPanel::panelRoleAllowed(const tagKXCCPANEL& panel, bool& allowed)
{
    return m_panels->panelRoleAllowed(panel, allowed);
}

bool MainPanel::isPanelOpen(const tagKXCCPANEL& panel, bool& open)
{
    return m_panels->isPanelOpen(panel, open);
}

DWORD MainPanel::roleBit(DWORD roleNumber)
{
    return roleBitFromNumber(int(roleNumber));
}

QStringList MainPanel::ccPanelOpenList() const
{
    return m_panels->state().ccPanelsToOpen;
}

void MainPanel::toolBtnCustomControlPanel_clicked()
{
    m_panels->popUp();
}

void MainPanel::actionCustomControlPanel_activated()
{
    DWORD roleNumber = 0;
    // Without a role number the dialog for a new panel does not open and nothing is said.
    if (m_panels->currentRoleNumber(roleNumber))
        openCustomControlNewDialog(roleNumber);
}

void MainPanel::viewMenuAboutToShow()
{
    // The panels are read anew each time the menu opens, so changes made elsewhere show up at the
    // next opening. The list comes before the menu that is built from it.
    loadPanelList();
    rebuildPanelMenu();
    // The null test stands first, so without an event list no right is looked up and the entry is
    // simply disabled.
    actionEventLog->setEnabled(eventList && hasAccessRight(eventList, rightEventLog));
}

// ---- network adapters --------------------------------------------------------------------------

AutoIpAssignDlg* MainPanel::autoIpAssignDlg() const
{
    // createSubWindows has m_network make this dialog, so code that needs it has to run after
    // that.
    return m_network->dialog();
}

void MainPanel::checkNICinfo()
{
    m_network->checkNICinfo();
}

void MainPanel::loadAdapterList()
{
    m_network->loadAdapterList();
}

void MainPanel::sendPCIPadrs(int no)
{
    m_network->sendPCIPadrs(no);
}

void MainPanel::startAddressServer(int entry)
{
    m_network->startAddressServer(entry);
}

void MainPanel::stopAddressServer()
{
    m_network->stopAddressServer();
}

void MainPanel::restartAddressServer()
{
    m_network->restartAddressServer();
}

void MainPanel::storeNetworkSetup()
{
    // Saves the whole panel state, not the network section alone; the other sections are written
    // with the values they have at this moment.
    saveAPPPrefInfo();
}

HRESULT MainPanel::setAmpIpMode(bool dhcp)
{
    return m_network->setAmpIpMode(dhcp);
}

HRESULT MainPanel::searchDevices()
{
    return m_network->searchDevices();
}

LONG MainPanel::pollAddressServerCounter()
{
    return m_network->pollAddressServerCounter();
}

HRESULT MainPanel::sendIpMode(DWORD flag)
{
    return m_network->sendIpMode(flag);
}

void MainPanel::openNetworkSetupDialog()
{
    m_network->runNetworkSetup(onlineState);
}

// ---- tool windows ------------------------------------------------------------------------------

QWidget* MainPanel::subWindow(SubWindowId id) const
{
    // A window asked for is wanted: one waiting is made.
    return m_windows->window(id);
}

void MainPanel::createSubWindows()
{
    // The windows have to exist before loadAPPPrefInfo, which applies stored positions and
    // settings to them. Showing them comes after the load, so they appear in their stored places
    // and do not jump there.
    m_windows->createProjectWindows();
    m_network->makeDialog();
    loadAPPPrefInfo();
    // At the start they wait for the main window: shown before it, the tree
    // would stand alone on the screen before the window it belongs to.
    if (isVisible())
        m_windows->showCheckedToolWindows();
    else
        m_toolWindowsAwaitShow = true;
    redrawMainPanel();
    m_windows->finishCreation();
    checkNICinfo();
    searchDevices();
    // Takes one override cursor off Qt's stack, if there is one. A second one set elsewhere would
    // stay, and its owner has to restore it.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MainPanel::setVisible(bool visible)
{
    KXMainWindow::setVisible(visible);
    // Once the main window stands on the screen, not in its show event,
    // which comes before the window system shows it; and after its first
    // paint, which would otherwise wait for the tree's.
    if (visible && m_toolWindowsAwaitShow && isVisible()) {
        // Cleared before the wait begins, so hiding and showing the window again during the wait
        // does not queue the step a second time.
        m_toolWindowsAwaitShow = false;
        // The window is also the context of the wait: if it goes before the first expose the step
        // is dropped, and the captured `this` is not used.
        afterFirstExpose(windowHandle(), this, [this] {
            // Windows still waiting to be made are made first, so that the call after it can show
            // those whose actions are checked.
            m_windows->makeWindowsAfterExpose();
            m_windows->showCheckedToolWindows();
        });
    }
}

void MainPanel::setSplashScreen(QSplashScreen* splash)
{
    m_windows->setSplashScreen(splash);
}

QSplashScreen* MainPanel::splashScreen() const
{
    return m_windows->splashScreen();
}

void MainPanel::actionTree_toggled(bool on)
{
    m_windows->toggleToolWindow(SubWindowId::TreeView, on);
}

void MainPanel::actionEventLog_toggled(bool on)
{
    m_windows->toggleToolWindow(SubWindowId::EventLogDlg, on);
}

void MainPanel::actionDeviceInformation_toggled(bool on)
{
    m_windows->toggleToolWindow(SubWindowId::DeviceInformationDlg, on);
}

void MainPanel::actionSceneManager_toggled(bool on)
{
    m_windows->toggleToolWindow(SubWindowId::SceneMemoryManager, on);
}

void MainPanel::actionSceneLinkManager_toggled(bool on)
{
    m_windows->toggleToolWindow(SubWindowId::SceneLinkDlg, on);
}

void MainPanel::toolBtnTreeView_clicked()
{
    // The button changes only the action; the action's toggled slot then opens or closes the
    // window. Menu mark and window thus change along one path, as with the buttons for device
    // information, the scene manager and scene links.
    actionTree->toggle();
}

void MainPanel::toolBtnDeviceInformation_clicked()
{
    actionDeviceInformation->toggle();
}

void MainPanel::toolBtnSceneManager_clicked()
{
    actionSceneManager->toggle();
}

void MainPanel::pushBtnSceneLinkDlg_clicked()
{
    actionSceneLinkManager->toggle();
}

void MainPanel::toolBtnEventLog_clicked()
{
    // Closing needs no right, opening does. With the action checked, a click unchecks it and the
    // toggled slot closes the log; with it unchecked and the right missing, the action stays as it
    // is and no window opens.
    if (actionEventLog->isChecked())
        actionEventLog->setChecked(false);
    else if (eventList && hasAccessRight(eventList, rightEventLog))
        actionEventLog->setChecked(true);
}

void MainPanel::toolBtnTreeView_released()
{
    m_windows->toolButtonReleased(SubWindowId::TreeView);
}

void MainPanel::toolBtnEventLog_released()
{
    m_windows->toolButtonReleased(SubWindowId::EventLogDlg);
}

void MainPanel::toolBtnDeviceInformation_released()
{
    m_windows->toolButtonReleased(SubWindowId::DeviceInformationDlg);
}

void MainPanel::toolBtnSceneDlg_released()
{
    m_windows->toolButtonReleased(SubWindowId::SceneMemoryManager);
}

void MainPanel::pushBtnSceneLinkDlg_released()
{
    m_windows->toolButtonReleased(SubWindowId::SceneLinkDlg);
}

// Serves the tree's own showWindow signal, the event log's request for the tree, and the start
// arrangement of a new project. It goes to toolWindowReported, whereas actionTree_toggled goes to
// toggleToolWindow; the other tool windows have the same pair of ways.
void MainPanel::openTreeView(bool on)
{
    m_windows->toolWindowReported(SubWindowId::TreeView, on);
}

void MainPanel::openEventLog(bool on)
{
    m_windows->toolWindowReported(SubWindowId::EventLogDlg, on);
}

void MainPanel::openDeviceInformation(bool on)
{
    m_windows->toolWindowReported(SubWindowId::DeviceInformationDlg, on);
}

void MainPanel::openSceneManager(bool on)
{
    m_windows->toolWindowReported(SubWindowId::SceneMemoryManager, on);
}

void MainPanel::openSceneLinkManager(bool on)
{
    m_windows->toolWindowReported(SubWindowId::SceneLinkDlg, on);
}

void MainPanel::openSceneManager(const QString& deviceKey)
{
    // The device is made current before the window is opened, so that the scene manager comes up
    // with the device the tree asked for and not the former one.
    m_windows->setCurrentDevice(deviceKey);
    m_windows->toolWindowReported(SubWindowId::SceneMemoryManager, true);
}

void MainPanel::moveEvent(QMoveEvent* event)
{
    KXMainWindow::moveEvent(event);
    m_windows->mainWindowMoved();
}

// ---- the panel state document ------------------------------------------------------------------

QPoint MainPanel::fitToScreen(const QRect& frame)
{
    return SubWindowHost::fitToScreen(frame);
}

bool MainPanel::readShowFlag(const QDomElement& element)
{
    return SubWindowHost::readShowFlag(element);
}

void MainPanel::saveDlgState(QDomElement element, bool show)
{
    // A QDomElement is a handle to a shared node, so taking it by value still changes the caller's
    // document.
    SubWindowHost::saveDlgState(std::move(element), show);
}

QString MainPanel::logFolder() const
{
    return m_windows->logFolder();
}

void MainPanel::loadAPPPrefInfo()
{
    m_panelState->load();
}

void MainPanel::saveAPPPrefInfo()
{
    m_panelState->save();
}

void MainPanel::saveAPPSPConvertPath(QDomElement& element)
{
    m_dialogs->saveConverterFolders(element);
}

void MainPanel::saveAPPGetLogPath(QDomElement& element)
{
    // The LogSetup reader in makePanelState looks for this same attribute name. Changing it in one
    // place alone would lose the stored folder.
    element.setAttribute(QStringLiteral("Path"), m_windows->logFolder());
}

void MainPanel::saveAPPFirmUpdatePath(QDomElement& element)
{
    m_dialogs->saveFirmwareFolder(element);
}

void MainPanel::saveAPPSynchronizationInfo(QDomElement& element)
{
    m_dialogs->saveSynchronization(element);
}

void MainPanel::saveAPPSpLibraryManagerAddPath(QDomElement& element)
{
    m_dialogs->saveLibraryManagerFolder(element);
}

void MainPanel::saveAPPCCPanelOpen(QDomElement& element)
{
    m_panels->saveOpenPanels(element);
}

void MainPanel::setCCPanelOpenList(QDomElement& element)
{
    m_panels->setOpenList(element);
}

void MainPanel::writeMainPanelGeometry(QDomElement& root)
{
    m_windows->writeMainPanelGeometry(root);
}

void MainPanel::readMainPanelGeometry(QDomElement& root)
{
    m_windows->readMainPanelGeometry(root);
}

void MainPanel::writePanelState(QDomDocument& document)
{
    m_panelState->write(document);
}

void MainPanel::readPanelState(const QDomDocument& document)
{
    m_panelState->read(document);
}

void MainPanel::readPanelStateWithVisibility(const QDomDocument& document)
{
    m_panelState->readWithVisibility(document);
}

// ---- the dialogs of the menus ------------------------------------------------------------------

void MainPanel::actionPreference_activated()
{
    openPreferenceDialog();
}

void MainPanel::actionAlertSetup_activated()
{
    // The menu names no device, so the key is empty; the tree sends the key of its device to the
    // same method.
    openAlertSetupDialog(QString());
}

void MainPanel::actionWordClock_activated()
{
    openWordClockDialog();
}

void MainPanel::actionSpeakerLibraryManager_activated()
{
    openSPLibraryManagerDialog();
}

void MainPanel::actionClock_activated()
{
    openClockDialog();
}

void MainPanel::actionLanguage_activated()
{
    openLanguageDialog();
}

void MainPanel::actionUtility_activated()
{
    openUtilityDialog(QString());
}

void MainPanel::actionIPAddress_activated()
{
    openIPAddressDialog();
}

void MainPanel::actionExternalDevicePort_activated()
{
    openExternalDevicePortDialog();
}

void MainPanel::actionGPI_activated()
{
    openGPIDialog();
}

void MainPanel::actionEventScheduler_activated()
{
    openEventSchedulerDialog();
}

void MainPanel::actionPowerSequenceSetup_activated()
{
    openPowerSequenceSetupDialog();
}

void MainPanel::actionAccessManagement_activated()
{
    openAccessManagementDialog();
}

void MainPanel::actionRestoreFromDevices_activated()
{
    openReconstructDeviceDialog();
}

void MainPanel::actionParameterLink_activated()
{
    openParameterLinkDialog();
}

void MainPanel::actionUserDefinedManager_activated()
{
    openUserDefinedManagerDialog();
}

void MainPanel::actionNetworkSetup_activated()
{
    openNetworkSetupDialog();
}

void MainPanel::actionSynchronization_activated()
{
    openSynchronizationDialog();
}

void MainPanel::actionCustomControlPanelManager_activated()
{
    openCustomControlManagerDialog();
}

void MainPanel::actionSystemViewCreator_activated()
{
    openDeviceSimpleViewWizard();
}

void MainPanel::actionAbout_activated()
{
    openAboutDialog();
}

void MainPanel::actionFirmUpdate_activated()
{
    // The menu entries pass an empty device list and differ in the mode alone, 0 here and 1 for
    // the recovery update. DeviceInformationDlg reaches seqFirmUpdate with a mode and devices of
    // its own.
    seqFirmUpdate(0, {});
}

void MainPanel::actionRecoveryUpdate_activated()
{
    seqFirmUpdate(1, {});
}

void MainPanel::actionSPLibraryConverter_activated()
{
    m_dialogs->convertLibraries();
}

void MainPanel::pushBtnSync_clicked()
{
    openSynchronizationDialog();
}

void MainPanel::openAlertSetupDialog(QString deviceKey)
{
    m_dialogs->open(MainDialog::AlertSetup, deviceKey);
}

void MainPanel::openPreferenceDialog()
{
    m_dialogs->open(MainDialog::Preference);
}

void MainPanel::openCustomControlNewDialog(const DWORD& roleNumber)
{
    // DialogLauncher::open takes its argument as text, so role number 3 travels as "3". The names
    // of the existing panels go along as a list.
    m_dialogs->open(MainDialog::CustomControlNew, QString::number(roleNumber), m_panels->panelNames());
}

void MainPanel::openUtilityDialog(QString deviceKey)
{
    m_dialogs->open(MainDialog::Utility, deviceKey);
}

void MainPanel::openIPAddressDialog()
{
    m_dialogs->open(MainDialog::IPAddress);
}

void MainPanel::openExternalDevicePortDialog()
{
    m_dialogs->open(MainDialog::ExternalDevicePort);
}

void MainPanel::openClockDialog()
{
    m_dialogs->open(MainDialog::Clock);
}

void MainPanel::openLanguageDialog()
{
    m_dialogs->open(MainDialog::Language);
}

void MainPanel::openEventSchedulerDialog()
{
    m_dialogs->open(MainDialog::EventScheduler);
}

void MainPanel::openGPIDialog()
{
    m_dialogs->open(MainDialog::Gpi);
}

void MainPanel::openFirmwareUpdateDialog(const DWORD& mode, const QString& folder, const QStringList& devices)
{
    // Packs three values into one text: mode 1, folder C:/fw and devices A and B give
    // "1|C:/fw|A/B", and no devices give "1|C:/fw|". Folder and devices are filled in by one arg
    // call, so a %3 inside the folder's name is not taken for a place holder. A device name must
    // not hold a slash or a bar, or the reader would split it wrongly.
    m_dialogs->open(MainDialog::FirmwareUpdate,
                    QStringLiteral("%1|%2|%3").arg(mode).arg(folder, devices.join(QLatin1Char('/'))));
}

void MainPanel::openUserDefinedManagerDialog()
{
    m_dialogs->open(MainDialog::UserDefinedManager);
}

void MainPanel::openCustomControlManagerDialog()
{
    m_dialogs->open(MainDialog::CustomControlManager);
}

void MainPanel::openDeviceSimpleViewWizard()
{
    m_dialogs->open(MainDialog::PanelCreator);
}

void MainPanel::openAccessManagementDialog()
{
    m_dialogs->open(MainDialog::AccessManagement);
}

void MainPanel::openPowerSequenceSetupDialog()
{
    m_dialogs->openPowerSequenceSetup();
}

void MainPanel::openSPLibraryManagerDialog()
{
    m_dialogs->open(MainDialog::SPLibraryManager);
}

void MainPanel::openReconstructDeviceDialog()
{
    m_dialogs->open(MainDialog::ReconstructDevice);
}

void MainPanel::openWordClockDialog()
{
    m_dialogs->open(MainDialog::WordClock);
}

void MainPanel::openAboutDialog()
{
    m_dialogs->open(MainDialog::About);
}

void MainPanel::openSynchronizationDialog()
{
    m_dialogs->openSynchronization();
}

void MainPanel::openParameterLinkDialog()
{
    m_dialogs->openParameterLinkDialog();
}

void MainPanel::seqFirmUpdate(int mode, QStringList devices)
{
    m_dialogs->seqFirmUpdate(mode, devices);
}

bool MainPanel::chooseFirmwareFolder(QString& folder)
{
    return m_dialogs->chooseFirmwareFolder(folder);
}

// Called back by m_dialogs through the requests given to it in the constructor. The question is
// asked by the window, so the window is the dialog's parent.
QString MainPanel::askFirmwareFolder(const QString& start)
{
    return getExistingFolder(this, tr("Please select the folder containing the Firmware Update file."), start);
}

QStringList MainPanel::askLibraryFiles(const QString& start)
{
    // Qt gives an empty list when the user cancels, so m_dialogs has to take that as no choice.
    return QFileDialog::getOpenFileNames(this, tr("Select Library file"), start, tr("Library File (*.cel)"));
}

void MainPanel::openSPLibraryConvertDialog(const QStringList& files)
{
    m_dialogs->openSPLibraryConvertDialog(files);
}
