// The six menus of the main window and their actions, built from one table.
#include "MainPanel.h"

#include <QAction>
#include <QMenu>

namespace {

enum SetAs : unsigned { Text = 1, Menu = 2, Tip = 4 };

struct ActionRow {
    QAction* MainPanel::*member;
    const char* text;
    unsigned setAs;
    const char* accel; // null: none; "": explicitly empty
    bool toggle;
    void (MainPanel::*activated)();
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

} // namespace

bool MainPanel::buildMenus()
{
    for (const ActionRow& row : actionRows) {
        auto* action = new QAction(this);
        const QString text = QString::fromLatin1(row.text);
        // Qt keeps one text for button and menu: "menu text only" and "text"
        // end the same.
        action->setText(text);
        if (row.setAs & Tip)
            action->setToolTip(text);
        if (row.accel)
            action->setShortcut(QKeySequence(tr(row.accel)));
        action->setCheckable(row.toggle);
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
    makeMenu(&P::firmwareUpdateMenu, tr("&Firmware Update"), {&P::actionFirmUpdate, &P::actionRecoveryUpdate});
    deviceSetupMenu->addMenu(firmwareUpdateMenu);
    insertMenu(tr("&Device"), deviceSetupMenu);

    makeMenu(&P::systemMenu, tr("&System"),
             {&P::actionSceneLinkManager, nullptr, &P::actionParameterLink, nullptr, &P::actionNetworkSetup,
              &P::actionRestoreFromDevices, nullptr, &P::actionAccessManagement});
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

void MainPanel::destroyMenus()
{
    for (const ActionRow& row : actionRows) {
        if (QAction* action = this->*row.member) {
            disconnect(action, nullptr, this, nullptr);
            delete action;
            this->*row.member = nullptr;
        }
    }
    for (QMenu* MainPanel::*menu : {&P::customControlPanelMenu, &P::fileMenu, &P::viewMenu, &P::firmwareUpdateMenu,
                                    &P::deviceSetupMenu, &P::systemMenu, &P::soloMenu, &P::toolsMenu, &P::aboutMenu}) {
        delete (this->*menu);
        this->*menu = nullptr;
    }
}
