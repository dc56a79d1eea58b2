#pragma once
// The main window: the strip at the top of the screen with its form, menus
// and panel buttons, and the slots its form, menus and windows reach. The
// window is a shell: behind its slots stand collaborators that each own their
// state and know nothing of one another, which the window wires together:
//   ProjectCommands       the project's folder, the File menu's commands, the
//                         recent projects and auto-save
//   UserLogOn             the log-on before a project opens
//   StatusDisplay         caption, busy lamp, online image, device states
//                         and the controls the user's rights allow
//   SceneLinkDisplay      the current area's scene links on the panel
//   AreaSolo              the current area and its solo
//   CustomPanelMenu       the custom control panels of the View menu
//   NetworkAdapterChoice  the network adapter, the address server and the
//                         device search
//   SubWindowHost         the window table, the tool windows and where the
//                         windows stand
//   DialogLauncher        the dialogs of the menus and their guarded runs
//   PanelStateDocument    the panel state document, its elements handed over
//                         as sections by the window
// and MainPanelLook gives the form its colours, pictures and tips.
// The window's state keeps its names on the window, as references into the
// collaborator that owns it. The servers are connected by the derived
// Velmora2MainWindow; this class talks to the document only through the
// interfaces it is given.
//
// GUI thread only. Notifications arrive inside document calls and are only
// posted here; the handlers run later from the event loop (customEvent).
//
// Why the class is this large: its design names some 250 slots, commands and
// operations of the main window (the form's and the menus' slots, the
// display routines, the project, panel state and dialog operations), and
// other code and the tests reach it by them. They stay its public face, most
// as a forward of one line to the collaborator that does the work, so the
// class declares more than 100 functions and MainPanel.cpp runs past 1,000
// lines; the form's menus stay here too, since the form owns its actions.
// Spreading the forwards over further files would split one class over topic
// files without making it smaller.

#include "AutoIpAssignHost.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "KXMainWindow.h"
#include "KXNotificationSink.h"
#include "MainDocument.h"
#include "NicList.h"
#include "OnlineState.h"
#include "SubWindows.h"
#include "ui_MainPanel.h"

#include <QDomDocument>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QSplashScreen>
#include <QStringList>

#include <memory>

class AlertDlg;
class AreaSolo;
class AutoIpAssignDlg;
class CustomPanelMenu;
class DialogLauncher;
class KXCCPanelInfo;
class KXSLinkInfo;
class KXSoloInfo;
class KXUserInfo;
class KXIpInfo;
class NetworkAdapterChoice;
class NotifyData;
class PanelStateDocument;
class ProjectCommands;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QMoveEvent;
class QLabel;
class QTimer;
class SceneLinkDisplay;
class StatusDisplay;
class SubWindowHost;
class UserLogOn;
struct tagKXCUR;

using KXSTATE_TYPE = int;

class MainPanel : public KXMainWindow, public Ui_MainPanel, public KXNotificationReceiver, public AutoIpAssignHost {
    Q_OBJECT
    Q_DISABLE_COPY(MainPanel)
public:
    explicit MainPanel(QWidget* parent = nullptr, const QString& name = QString());
    ~MainPanel() override;

    // The notification entry: forwards to the sub-windows held, then posts
    // what the main window reacts to. 0 taken, 1 refused for a wrong size.
    HRESULT documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    // The sub-window of a row of the sub-window table, a project window that
    // waits to be wanted made now; null while not held.
    [[nodiscard]] QWidget* subWindow(SubWindowId id) const;
    // Creates every sub-window of the table that is not held yet, hides the
    // splash screen the first time, and places the windows as the panel
    // state preference says.
    void createSubWindows();

    void setSplashScreen(QSplashScreen* splash);
    // The pictures the window shows from its making, in the order it looks
    // them up (names for embeddedImage and paths for lookupImage), so that
    // a start can decode them ahead of it.
    [[nodiscard]] static QStringList startPictures();
    [[nodiscard]] QSplashScreen* splashScreen() const;

    [[nodiscard]] bool isOnlineState() const override { return isOnlineOrMonitoring(onlineState); }
    [[nodiscard]] OnlineState currentOnlineState() const { return onlineState; }
    [[nodiscard]] QLabel* busyLampLabel() const { return busyLamp; }
    [[nodiscard]] bool busyLampOn() const;
    [[nodiscard]] QString currentProjectPath() const { return projectPath; }

    // Closes the window without the questions of closeEvent: the system asks
    // the program to stop, and nobody is there to answer.
    void closeWithoutQuestions();
    [[nodiscard]] bool closingWithoutQuestions() const { return m_closeWithoutQuestions; }
    // The same for a stop request of the system (SIGTERM, SIGINT). A signal
    // is nobody's decision to save: with auto-save on, the unsaved changes
    // are saved as the auto-save saves them (into the project's folder, an
    // untitled project into a new folder, saveFolderOnStop); otherwise they
    // go to a recovery copy, never over the project. A window closed already
    // had its questions answered: nothing is written then. Where the changes
    // went is logged, and so is a write that failed or was not the user's to
    // make.
    void closeOnStopRequest();
    // At the start: asks about each recovery copy a stop request left, opens
    // the one taken as the project it belongs to and discards the declined.
    void offerRecovery();
    // An untitled project's new folder: beside the project opened last, else
    // in the documents folder, named after the untitled project and the time.
    [[nodiscard]] QString saveFolderOnStop();

    // The project commands of the File menu. Each true when the project was
    // saved; askSaveChanges true when the caller may go on, saved set when the
    // project was saved on the way.
    bool saveProject();
    bool saveProjectAs();
    bool askSaveChanges(bool& saved);

    // Opening and saving through the document. Paths keep the native
    // separator; false when nothing was opened or saved (the user was told).
    bool openProject(const QString& path, bool flag);
    // `projectKept`, when given, tells whether a failed load left the open
    // project as it was: the document refused the folder before letting it go.
    bool loadProjectFile(const QString& path, bool* projectKept = nullptr);
    bool saveProjectFile(const QString& path);
    // The folder the user picks (empty when cancelled); false only without a
    // folder to start in.
    bool chooseFolder(QString& folder, const QString& caption);
    bool saveProjectForAutoSave();

    // The recent projects of the File menu, as the preferences last read
    // held them: the non-empty entries in key order.
    bool loadRecentFiles();
    [[nodiscard]] const QStringList& recentFileList() const { return recentFiles; }
    [[nodiscard]] static QString preferenceText(const tagKXPREFERENCES& preferences, const GUID& key);

    // The panel state document: windows' places and visibility, the folders
    // some dialogs last used, the synchronisation dialog's option and size,
    // the custom control panels open.
    void writePanelState(QDomDocument& document);
    void readPanelState(const QDomDocument& document);
    void readPanelStateWithVisibility(const QDomDocument& document);
    void writeMainPanelGeometry(QDomElement& root);
    void readMainPanelGeometry(QDomElement& root);
    [[nodiscard]] static bool readShowFlag(const QDomElement& element);
    // Where a window whose frame is `frame` may stand: its own corner, or the
    // work area's top left 30 pixels down when that corner is out of reach.
    [[nodiscard]] static QPoint fitToScreen(const QRect& frame);
    [[nodiscard]] int synchronizationCloseFlag() const { return syncDialogFlag; }
    [[nodiscard]] QRect synchronizationRect() const { return syncDialogRect; }
    [[nodiscard]] QStringList ccPanelOpenList() const;
    [[nodiscard]] QString logFolder() const;

    // A dropped or handed-over file: its folder opens as the project.
    [[nodiscard]] static bool isShortcutFile(const QString& path);
    // The project folder a path names: the folder itself, or the folder
    // that holds the file.
    [[nodiscard]] static QString projectFolderOf(const QString& path);
    bool resolveShortcut(const QString& path, QString& target);
    // Windows-1252 conversions of the fixed-width texts (see DECISIONS on
    // the platform; ProjectShortcuts.h).
    static bool multiByteToWide(const char* text, int size, LPWSTR& result);
    static int wideToMultiByte(LPCWSTR text, int size, char* buffer);

    // Copies library files into the open project's setup folder below their
    // "Library" folder; newNames receives the project-side paths of copies
    // that had to take a free name. False only without a setup folder.
    bool copyLibraryFiles(const QString& projectFolder, const QStringList& entries, QStringList& newNames);
    [[nodiscard]] static QString makeUniqueFileName(const QString& path);

    // Replays a key pressed in another window on this one; true when an
    // action took it. The tool windows reach it through their
    // accelKeyPressed signals.
    bool forwardAccelKey(const tagKXACCELKEY* key);
    // Reads the parts of the current-state record the selector names.
    bool readCurrentState(tagKXCUR* info, DWORD selector);
    // The rights of the user's role in the area (see DECISIONS on access).
    bool getRoleSecurity(const GUID& user, const GUID& area, DWORD& rights);

    // Actions (created by buildMenus, deleted by destroyMenus).
    QAction* actionNew = nullptr;
    QAction* actionOpen = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionSaveAs = nullptr;
    QAction* actionPreference = nullptr;
    QAction* actionLogOff = nullptr;
    QAction* actionExit = nullptr;
    QAction* actionTree = nullptr;
    QAction* actionCustomControlPanel = nullptr;
    QAction* actionEventLog = nullptr;
    QAction* actionDeviceInformation = nullptr;
    QAction* actionSceneManager = nullptr;
    QAction* actionAlertSetup = nullptr;
    QAction* actionWordClock = nullptr;
    QAction* actionSpeakerLibraryManager = nullptr;
    QAction* actionClock = nullptr;
    QAction* actionLanguage = nullptr;
    QAction* actionGPI = nullptr;
    QAction* actionUtility = nullptr;
    QAction* actionIPAddress = nullptr;
    QAction* actionExternalDevicePort = nullptr;
    QAction* actionPowerSequenceSetup = nullptr;
    QAction* actionEventScheduler = nullptr;
    QAction* actionFirmUpdate = nullptr;
    QAction* actionRecoveryUpdate = nullptr;
    QAction* actionSceneLinkManager = nullptr;
    QAction* actionParameterLink = nullptr;
    QAction* actionNetworkSetup = nullptr;
    QAction* actionUserDefinedManager = nullptr;
    QAction* actionAccessManagement = nullptr;
    QAction* actionRestoreFromDevices = nullptr;
    QAction* actionSynchronization = nullptr;
    QAction* actionSolo = nullptr;
    QAction* actionSoloMasterEnable = nullptr;
    QAction* actionSoloMasterDisable = nullptr;
    QAction* actionSoloMix = nullptr;
    QAction* actionSoloLast = nullptr;
    QAction* actionCustomControlPanelManager = nullptr;
    QAction* actionSystemViewCreator = nullptr;
    QAction* actionSPLibraryConverter = nullptr;
    QAction* actionAbout = nullptr;

    QMenu* fileMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* customControlPanelMenu = nullptr;
    QMenu* deviceSetupMenu = nullptr;
    QMenu* firmwareUpdateMenu = nullptr;
    QMenu* systemMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QMenu* soloMenu = nullptr;
    QMenu* aboutMenu = nullptr;

protected:
    // The document's interfaces, null until the derived window connected
    // them; declared before the collaborators, which refer to them.
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;

private:
    // What the collaborators share of the document and the servers.
    std::unique_ptr<MainDocument> m_document;
    std::unique_ptr<ProjectCommands> m_project;
    std::unique_ptr<UserLogOn> m_logOn;
    std::unique_ptr<StatusDisplay> m_status;
    std::unique_ptr<SceneLinkDisplay> m_sceneLinks;
    std::unique_ptr<AreaSolo> m_solo;
    std::unique_ptr<CustomPanelMenu> m_panels;
    std::unique_ptr<NetworkAdapterChoice> m_network;
    std::unique_ptr<SubWindowHost> m_windows;
    std::unique_ptr<DialogLauncher> m_dialogs;
    std::unique_ptr<PanelStateDocument> m_panelState;

public:
    // The auto-save timer (ProjectCommands).
    QTimer*& autoSaveTimer;

public slots:
    void customEvent(QEvent* e) override;

    void displayOutInitMainPanel();
    void displayOutPjFileName(QString path, const bool& busy);
    void displayOutCurrentUserName();
    void displayOutUserName(const QString& userName);
    void displayOutSyncState(const KXSTATE_TYPE& state);
    void displayOutCurrentUserSecurity();
    void displayOutUserSecurity(const DWORD& security);
    void displayOutCurrentRoleSecurity();
    void displayOutRoleSecurity(const DWORD& security);
    void setEnableSPLibConverterAction(bool on);
    void setSLinkStore(DWORD number, QString name);

    void fileMenuAboutToShow();
    void updateRecentFilesMenu(bool enable);
    void UpdateRecentFile(const QString& fileName);
    void loadAPPPrefInfo();
    void saveAPPPrefInfo();
    void saveAPPSPConvertPath(QDomElement& element);
    void saveAPPGetLogPath(QDomElement& element);
    void saveAPPFirmUpdatePath(QDomElement& element);
    void saveAPPSynchronizationInfo(QDomElement& element);
    void saveAPPSpLibraryManagerAddPath(QDomElement& element);
    void saveAPPCCPanelOpen(QDomElement& element);
    void setCCPanelOpenList(QDomElement& element);
    void saveDlgState(QDomElement element, bool show);
    void seqFileNew(const bool noQuestion);
    void seqFileOpen();
    void actionLogOff_activated();
    void viewMenuAboutToShow();
    void deviceSetupMenuAboutToShow();
    void toolsMenuAboutToShow() {}
    void aboutMenuAboutToShow() {}
    void menuAboutToHide() {}

    // The commands of the form's actions and buttons.
    virtual void actionNew_activated();
    virtual void actionOpen_activated();
    virtual bool actionSave_activated();
    virtual void actionSaveAs_activated();
    virtual void actionPreference_activated();
    void actionExit_activated();
    virtual void actionTree_toggled(bool);
    virtual void actionCustomControlPanel_activated();
    virtual void actionEventLog_toggled(bool);
    virtual void actionDeviceInformation_toggled(bool);
    virtual void actionSceneManager_toggled(bool);
    virtual void actionAlertSetup_activated();
    virtual void actionWordClock_activated();
    virtual void actionSpeakerLibraryManager_activated();
    virtual void actionClock_activated();
    virtual void actionLanguage_activated();
    virtual void actionGPI_activated();
    virtual void actionUtility_activated();
    virtual void actionIPAddress_activated();
    virtual void actionExternalDevicePort_activated();
    virtual void actionPowerSequenceSetup_activated();
    virtual void actionEventScheduler_activated();
    virtual void actionFirmUpdate_activated();
    virtual void actionRecoveryUpdate_activated();
    virtual void actionSceneLinkManager_toggled(bool);
    virtual void actionParameterLink_activated();
    virtual void actionNetworkSetup_activated();
    virtual void actionUserDefinedManager_activated();
    virtual void actionAccessManagement_activated();
    virtual void actionRestoreFromDevices_activated();
    virtual void actionSynchronization_activated();
    virtual void actionSoloMasterEnable_activated();
    virtual void actionSoloMasterDisable_activated();
    virtual void actionSoloMix_activated();
    virtual void actionSoloLast_activated();
    virtual void actionCustomControlPanelManager_activated();
    virtual void actionSystemViewCreator_activated();
    virtual void actionSPLibraryConverter_activated();
    virtual void actionAbout_activated();

    virtual void pushBtnSoloMode_clicked();
    virtual void pushBtnSceneLinkList_clicked();
    virtual void pushBtnSolo_clicked();
    virtual void pushBtnSceneLinkDlg_clicked();
    virtual void pushBtnSceneLinkDlg_released();
    virtual void pushBtnSync_clicked();
    virtual void toolBtnCustomControlPanel_clicked();
    virtual void toolBtnEventLog_clicked();
    virtual void toolBtnEventLog_released();
    virtual void toolBtnSceneManager_clicked();
    virtual void toolBtnSceneDlg_released();
    virtual void toolBtnTreeView_clicked();
    virtual void toolBtnTreeView_released();
    virtual void toolBtnDeviceInformation_clicked();
    virtual void toolBtnDeviceInformation_released();
    virtual void slotAutoSaveTimeOut();

    // Opening slots of the dialogs (DialogLauncher).
    void openAlertSetupDialog(QString deviceKey);
    void openPreferenceDialog();
    void openCustomControlNewDialog(const DWORD& roleNumber);
    void openUtilityDialog(QString deviceKey);
    void openIPAddressDialog();
    void openExternalDevicePortDialog();
    void openClockDialog();
    void openLanguageDialog();
    void openEventSchedulerDialog();
    void openGPIDialog();
    void openFirmwareUpdateDialog(const DWORD& mode, const QString& folder, const QStringList& devices);
    void openSynchronizationDialog();
    void openUserDefinedManagerDialog();
    void openCustomControlManagerDialog();
    void openDeviceSimpleViewWizard();
    void openAccessManagementDialog();
    void openPowerSequenceSetupDialog();
    void openNetworkSetupDialog();
    void openSPLibraryManagerDialog();
    void openReconstructDeviceDialog();
    void openWordClockDialog();
    void openAboutDialog();
    void openParameterLinkDialog();
    void seqFirmUpdate(int mode, QStringList devices);
    // Converts the designer's library files; the converter's folders are
    // kept ("\\" separated) for the next run and the panel state.
    void openSPLibraryConvertDialog(const QStringList& files);
    // Commands of the form that no menu reaches; they do nothing.
    void actionParameterList_activated() {}
    void debugNewSyncDialog_activated() {}
    void actionPowerSequence_activated() {}
    void openParameterListDialog() {}
    void openNewSyncDialog() {}

    // Custom control panels (CustomPanelMenu).
    void openCCPanel(int id);
    void openCCPanelFromOpenList();

    // Adapters and the device search (NetworkAdapterChoice).
    void checkNICinfo();
    void sendPCIPadrs(int no) override;
    void AutoIPUpdate() { searchDevices(); }

signals:
    void newSceneLinkMainPanel();
    // The window closed: the program ends with it.
    void mainWindowClosed();

protected slots:
    void languageChange();
    // A tool window reporting that it opened or closed: action and panel
    // button follow, an opened window becomes the active one.
    virtual void openTreeView(bool on);
    virtual void openSceneManager(bool on);
    void openSceneManager(const QString& deviceKey);
    virtual void openSceneLinkManager(bool on);
    virtual void openEventLog(bool on);
    virtual void openDeviceInformation(bool on);
    void openRecentFile(int id);

protected:
    // Handlers of the events whose work belongs to the areas, scene links,
    // solo, windows, auto-save, address server and project-opening code.
    // They re-read the document, so running one twice is harmless.
    virtual void notifyArea();
    virtual void refreshSceneLinks();
    virtual void notifySLinkRecall(NotifyData* data);
    virtual void notifySoloSet(NotifyData* data);
    virtual void notifyOpenWnd(NotifyData* data);
    // Starts the auto-save timer from the preferences, or stops it; false
    // when they cannot be read (the timer then stays as it was).
    virtual bool applyAutoSaveSetting();
    virtual void notifyMessage(NotifyData* data);
    virtual void notifySyncDir(NotifyData* data);
    virtual void notifyAskSyncDir(NotifyData* data);
    virtual void restartAddressServer();
    virtual void notifyAccelKey(NotifyData* data);
    // A project file dropped or handed over by a second start: refused with
    // a warning while online, otherwise, once the user may leave the open
    // project, the folder that holds it (or the shortcut's target) opens.
    virtual void loadProjectFileEvent(const QString& path);
    // Tells the user that a project could not be loaded; `reason` (the
    // document's: the file and what is wrong with it) follows the message.
    virtual void reportLoadFailure(const QString& reason);
    // Tells the user that a project was opened with defaults in place of
    // missing setup files; `notice` (the document's) names each file.
    virtual void reportLoadNotice(const QString& notice);
    // Whether the user opens a project whose setup folder was saved with
    // another project file all the same; `reason` says what differs.
    virtual bool askOpenSetupAsItIs(const QString& reason);
    // The library files the user picks for copying with a save (the library
    // manager's selection dialog); none when cancelled. A seam for tests.
    virtual QStringList selectLibraryFiles();
    // Whether the editor shows the custom control panel; false when it
    // cannot tell, which leaves the panel out of the panel state.
    virtual bool isPanelOpen(const tagKXCCPANEL& panel, bool& open);
    // One application preference of the given value type.
    bool readAppPreference(const GUID& kind, DWORD type, KXPrefInfo& out) const;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void setVisible(bool visible) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    virtual void refreshSoloState();
    // The solo's availability after one device state notification.
    virtual void takeSoloDeviceState(const QString& path, int value);
    // The Translator's answer to the device search request; E_POINTER
    // without a Translator.
    HRESULT searchDevices() override;
    virtual bool loadPanelList();
    virtual void rebuildPanelMenu();
    // Shows the scene link's number and name on the panel.
    virtual void displayOutSceneLink(DWORD number, const QString& name);

    // The servers the derived window connected; null when absent.
    [[nodiscard]] virtual IKXTrans* translatorInterface() const { return nullptr; }
    [[nodiscard]] virtual IKXEditor* editorInterface() const { return nullptr; }
    [[nodiscard]] virtual IIPAdrsAssign* addressServerInterface() const { return nullptr; }

    // Areas and solo (the current area is written back while online).
    bool loadAreaList();
    bool syncCurrentArea();
    void displayOutSoloState(const bool& on);
    void showSoloModeMix();
    void showSoloModeLast();
    bool getSoloModeStatus(const QString& areaId, KXSoloInfo& solo);
    void setSoloModeStatus(const QString areaId, KXSoloInfo& solo);
    void clearSoloInAllAreas();
    // The mode popup's choice (0 Mix, 1 Last), -1 for none; a seam for tests.
    virtual int chooseSoloMode();
    // A question of the solo commands; the box's answer (Yes 3).
    virtual int askSolo(const QString& text);

    // Scene links.
    bool getSceneLinkList();
    void redrawMainPanel();
    int popupSceneLinkMenu();
    void recallSceneLink();
    void showSceneLinkManager();

    // The folder chooser of the firmware update; a seam for tests.
    virtual QString askFirmwareFolder(const QString& start);
    // The library files the user picks for conversion ("/" separated, none
    // when cancelled); a seam for tests.
    virtual QStringList askLibraryFiles(const QString& start);
    bool chooseFirmwareFolder(QString& folder);
    // Logs a user on: modes 0 and 1 with the users of the project file in
    // the folder userName, mode 2 without one with the open project's
    // Administrator. 0 logged on (user holds the record), 1 or 2 refused by
    // the user, 3 failed.
    int logOn(int mode, const QString& userName, KXUserInfo& user);
    // Asks the Administrator's password and writes it into the project;
    // false when the read or the write is refused.
    bool changeUserPassword();

    // Custom control panels.
    bool panelRoleAllowed(const tagKXCCPANEL& panel, bool& allowed);
    void openPanel(const tagKXCCPANEL& panel, bool open);
    [[nodiscard]] static DWORD roleBit(DWORD roleNumber);
    [[nodiscard]] static DWORD maskRoles(DWORD mask, DWORD bit) { return mask & bit; }

    // Network adapters and the address server.
    void loadAdapterList();
    void startAddressServer(int entry) override;
    void stopAddressServer() override;
    void storeNetworkSetup() override;
    // The address mode of every connected amplifier (1 DHCP, 0 manual); the
    // request's answer, 0 without a Translator.
    HRESULT setAmpIpMode(bool dhcp) override;
    LONG pollAddressServerCounter();
    HRESULT sendIpMode(DWORD flag);
    [[nodiscard]] AutoIpAssignDlg* autoIpAssignDlg() const;

    // Window requests.
    static int splitCount(const QString& text, QChar separator);
    static QString splitPart(const QString& text, int n, QChar separator);
    // The direction question's answer: 1 devices to project, 0 project to
    // devices, -1 skipped. A seam for tests.
    virtual int askSyncDirection(const QStringList& devices);

    void notifyState(NotifyData* data);
    void notifyCurrent(NotifyData* data);
    void notifyFlashWriting(NotifyData* data);

    [[nodiscard]] bool buildMenus();
    void destroyMenus();

    // The collaborators, for tests of what they do on their own.
    [[nodiscard]] SceneLinkDisplay& sceneLinkDisplay() const { return *m_sceneLinks; }
    [[nodiscard]] AreaSolo& areaSolo() const { return *m_solo; }
    [[nodiscard]] NetworkAdapterChoice& networkAdapters() const { return *m_network; }

    // The window's state under its own names, each held by the collaborator
    // that owns it.
    // ProjectCommands: with "\\" as its separator; empty for a project
    // never saved.
    QString& projectPath;
    QStringList& recentFiles;
    // StatusDisplay.
    OnlineState& onlineState;
    QMap<QString, int>& deviceStates;
    QStringList& flashWritingDevices;
    QLabel*& busyLamp;
    int& busyLampMenuId;
    // SceneLinkDisplay: by position in display order; owned there.
    QMap<int, KXSLinkInfo*>& sceneLinks;
    int& currentSceneLinkIndex;
    // AreaSolo.
    QStringList& areaNames;
    QMap<int, QString>& areaIds;
    int& currentAreaIndex;
    GUID& currentAreaId;
    QString& currentAreaName;
    bool& soloAvailable;
    int& soloMode;
    // CustomPanelMenu: by position in display order; owned there.
    QMap<int, KXCCPanelInfo*>& panels;
    QMap<int, QAction*>& panelActions;
    // NetworkAdapterChoice.
    CNicList& adapters;
    QByteArray& adapterMacs;
    int& selectedAdapter;
    DWORD& selectedAdapterIp;
    DWORD& assignStartAddress;
    LONG& addressServerCounter;
    // SubWindowHost: built once at start, kept for the event log window.
    AlertDlg*& alertDlg;
    bool& subWindowsCreated;
    // DialogLauncher: the synchronisation dialog's option and size, the
    // dialogs open for a request, and the folders the panel state carries.
    int& syncDialogFlag;
    QRect& syncDialogRect;
    QPointer<QWidget>& synchronizationDlg;
    QPointer<QWidget>& syncDirectDlg;
    QMutex& subWindowMutex;
    QString& spConvertOpenPath;
    QString& spConvertSavePath;
    QString& firmUpdatePath;
    // UserLogOn: the "Use Device Matching" choice of the last log-on.
    bool& deviceMatching;

private:
    void initMainPanel();
    void teardownMainPanel();
    void setUpAppearance();
    void connectWidgets();
    void connectMenus();
    // The panel state document with the window's sections in it.
    void makePanelState();
    // The collaborators' signals to the window's slots.
    void wireCollaborators();
    // The signals of a window the table made to the slots they reach.
    void wireSubWindow(SubWindowId id, QWidget* window);
    // A project opened: what the panel shows of its user.
    void showOpenedProject(DWORD userSecurity);

    bool m_closeWithoutQuestions = false;

    // The window closed: every other window goes, and mainWindowClosed ends
    // the program.
    void endWithWindow();
    // The tool windows made before the main window first showed wait for it.
    bool m_toolWindowsAwaitShow = false;
};
