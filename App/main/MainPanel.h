#pragma once
// The main window's form and behaviour: the strip at the top of the screen
// with its menus, panel buttons, status display, notification intake and event
// dispatch. The servers are connected by the derived Velmora2MainWindow; this
// class talks to the document only through the interfaces it is given.
//
// GUI thread only. Notifications arrive inside document calls and are only
// posted here; the handlers run later from the event loop (customEvent).

#include "KXInterfaces.h"
#include "KXMainWindow.h"
#include "KXNotificationSink.h"
#include "SubWindows.h"
#include "ui_MainPanel.h"

#include <QMap>
#include <QPointer>
#include <QSplashScreen>
#include <QStringList>

#include <array>

class KXCCPanelInfo;
class KXSLinkInfo;
class NotifyData;
class QAction;
class QLabel;
class QTimer;
struct tagKXCUR;

using KXSTATE_TYPE = int;

class MainPanel : public KXMainWindow, public Ui_MainPanel, public KXNotificationReceiver {
    Q_OBJECT
    Q_DISABLE_COPY(MainPanel)
public:
    explicit MainPanel(QWidget* parent = nullptr, const QString& name = QString());
    ~MainPanel() override;

    // The notification entry: forwards to the sub-windows held, then posts
    // what the main window reacts to. 0 taken, 1 refused for a wrong size.
    HRESULT documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    // The sub-window of a row of the sub-window table; null while not held.
    [[nodiscard]] QWidget* subWindow(SubWindowId id) const { return m_subWindows[std::size_t(id)]; }
    // Creates every sub-window of the table that is not held yet, hides the
    // splash screen the first time.
    void createSubWindows();

    void setSplashScreen(QSplashScreen* splash);
    [[nodiscard]] QSplashScreen* splashScreen() const { return m_splash; }

    [[nodiscard]] bool isOnlineState() const { return onlineState == 2 || onlineState == 3; }
    [[nodiscard]] int currentOnlineState() const { return onlineState; }
    [[nodiscard]] QLabel* busyLampLabel() const { return busyLamp; }
    [[nodiscard]] bool busyLampOn() const { return m_busyLampOn; }

    // Replays a key pressed in another window on this one; true when an
    // action took it.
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
    QAction* actionFirmUpdate = nullptr;
    QAction* actionRecoveryUpdate = nullptr;
    QAction* actionSceneLinkManager = nullptr;
    QAction* actionParameterLink = nullptr;
    QAction* actionNetworkSetup = nullptr;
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

    QTimer* autoSaveTimer = nullptr;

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
    void viewMenuAboutToShow() {}
    void deviceSetupMenuAboutToShow();
    void toolsMenuAboutToShow() {}
    void aboutMenuAboutToShow() {}
    void menuAboutToHide() {}

    // The commands of the form. Those whose windows and dialogs other work
    // builds do nothing yet.
    virtual void actionNew_activated() {}
    virtual void actionOpen_activated() {}
    virtual bool actionSave_activated() { return false; }
    virtual void actionSaveAs_activated() {}
    virtual void actionPreference_activated() {}
    void actionExit_activated();
    virtual void actionTree_toggled(bool) {}
    virtual void actionCustomControlPanel_activated() {}
    virtual void actionEventLog_toggled(bool) {}
    virtual void actionDeviceInformation_toggled(bool) {}
    virtual void actionSceneManager_toggled(bool) {}
    virtual void actionAlertSetup_activated() {}
    virtual void actionWordClock_activated() {}
    virtual void actionSpeakerLibraryManager_activated() {}
    virtual void actionClock_activated() {}
    virtual void actionLanguage_activated() {}
    virtual void actionGPI_activated() {}
    virtual void actionUtility_activated() {}
    virtual void actionIPAddress_activated() {}
    virtual void actionExternalDevicePort_activated() {}
    virtual void actionFirmUpdate_activated() {}
    virtual void actionRecoveryUpdate_activated() {}
    virtual void actionSceneLinkManager_toggled(bool) {}
    virtual void actionParameterLink_activated() {}
    virtual void actionNetworkSetup_activated() {}
    virtual void actionSynchronization_activated() {}
    virtual void actionSoloMasterEnable_activated() {}
    virtual void actionSoloMasterDisable_activated() {}
    virtual void actionSoloMix_activated() {}
    virtual void actionSoloLast_activated() {}
    virtual void actionCustomControlPanelManager_activated() {}
    virtual void actionSystemViewCreator_activated() {}
    virtual void actionSPLibraryConverter_activated() {}
    virtual void actionAbout_activated() {}

    virtual void pushBtnSoloMode_clicked() {}
    virtual void pushBtnSceneLinkList_clicked() {}
    virtual void pushBtnSolo_clicked() {}
    virtual void pushBtnSceneLinkDlg_clicked() {}
    virtual void pushBtnSceneLinkDlg_released() {}
    virtual void pushBtnSync_clicked() {}
    virtual void toolBtnCustomControlPanel_clicked() {}
    virtual void toolBtnEventLog_clicked() {}
    virtual void toolBtnEventLog_released() {}
    virtual void toolBtnSceneManager_clicked() {}
    virtual void toolBtnSceneDlg_released() {}
    virtual void toolBtnTreeView_clicked() {}
    virtual void toolBtnTreeView_released() {}
    virtual void toolBtnDeviceInformation_clicked() {}
    virtual void toolBtnDeviceInformation_released() {}
    virtual void slotAutoSaveTimeOut() {}

protected slots:
    void languageChange();

protected:
    // Handlers of the events whose work belongs to the areas, scene links,
    // solo, windows, auto-save, address server and project-opening code.
    // They re-read the document, so running one twice is harmless.
    virtual void notifyArea() {}
    virtual void refreshSceneLinks() {}
    virtual void notifySLinkRecall(NotifyData*) {}
    virtual void notifySoloSet(NotifyData*) {}
    virtual void notifyOpenWnd(NotifyData*) {}
    virtual void applyAutoSaveSetting() {}
    virtual void notifyMessage(NotifyData*) {}
    virtual void notifySyncDir(NotifyData*) {}
    virtual void notifyAskSyncDir(NotifyData*) {}
    virtual void restartAddressServer() {}
    virtual void notifyAccelKey(NotifyData* data);
    // A project file handed over by a second start: refused with a warning
    // while online, otherwise the folder that holds it is opened.
    virtual void loadProjectFileEvent(const QString& path);
    // Opens the project folder; false when it was not opened.
    virtual bool openProject(const QString& folder);
    virtual void refreshSoloState() {}
    virtual void searchDevices() {}
    virtual void loadPanelList() {}
    virtual void rebuildPanelMenu() {}
    // Shows the scene link's number and name on the panel.
    virtual void displayOutSceneLink(DWORD number, const QString& name);
    // Tool-window slots of the panel buttons; the windows do not exist yet.
    virtual void openTreeView(bool) {}
    virtual void openSceneManager(bool) {}
    virtual void openSceneLinkManager(bool) {}
    virtual void openEventLog(bool) {}
    virtual void openDeviceInformation(bool) {}

    void notifyState(NotifyData* data);
    void notifyCurrent(NotifyData* data);
    void notifyFlashWriting(NotifyData* data);
    void showDeviceInTree(NotifyData* data);

    [[nodiscard]] bool buildMenus();
    void destroyMenus();

    // The document's interfaces, null until the derived window connected them.
    KXComPtr<IKXEventList> eventList;

    QString projectPath;
    int onlineState = 0;
    QMap<QString, int> deviceStates;
    QStringList flashWritingDevices;
    QLabel* busyLamp = nullptr;
    int busyLampMenuId = 0;
    int soloMode = 0;
    int currentAreaIndex = -1;
    int currentSceneLinkIndex = -1;
    int syncDialogFlag = 0;
    bool subWindowsCreated = false;
    DWORD addressServerAdapter = 0xC0A80002;
    QRect syncDialogRect;
    // Scene links by number and custom control panels by id; owned.
    QMap<int, KXSLinkInfo*> sceneLinks;
    QMap<QString, KXCCPanelInfo*> panels;
    QMap<QString, QAction*> panelActions;

private:
    void initMainPanel();
    void teardownMainPanel();
    void setUpAppearance();
    void connectWidgets();
    void connectMenus();

    std::array<QPointer<QWidget>, subWindowCount> m_subWindows{};
    // The program deletes its splash once the window shows.
    QPointer<QSplashScreen> m_splash;
    bool m_busyLampOn = false;
};
