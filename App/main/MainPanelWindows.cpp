// The tool windows in step with their actions and panel buttons, the menus'
// enabling, the windows made for each project and the document's window
// requests.
#include "MainPanel.h"

#include "AutoIpAssignDlg.h"
#include "DeviceInformationDlg.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "EventLogDlg.h"
#include "GuidLiteral.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "SyncDirect.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMutexLocker>

namespace {

// displayOutRoleSecurity tests the same bit through a constant of its own, so the two must stay
// equal.
constexpr DWORD rightEventLog = 0x08;

// Ties a tool window to its menu action and its panel button. Pointers to members let one constant
// table serve the panel object, which each method applies with this->*.
struct ToolWindowRow {
    SubWindowId window;
    QAction* MainPanel::*action;
    PushButton* Ui_MainPanel::*button;
    // showNormal also brings back a minimized or maximized window to its normal size, which show
    // does not.
    bool showNormal;
};

using P = MainPanel;

const ToolWindowRow toolWindows[] = {
    {SubWindowId::TreeView, &P::actionTree, &Ui_MainPanel::toolBtnTreeView, true},
    {SubWindowId::EventLogDlg, &P::actionEventLog, &Ui_MainPanel::toolBtnEventLog, false},
    {SubWindowId::DeviceInformationDlg, &P::actionDeviceInformation, &Ui_MainPanel::toolBtnDeviceInformation, false},
    {SubWindowId::SceneMemoryManager, &P::actionSceneManager, &Ui_MainPanel::toolBtnSceneDlg, false},
    {SubWindowId::SceneLinkDlg, &P::actionSceneLinkManager, &Ui_MainPanel::pushBtnSceneLinkDlg, false},
};

// An id without a row falls back to the first row, the tree window. NotifyMessageDlg has no row,
// so it must not be passed in.
const ToolWindowRow& toolRow(SubWindowId id)
{
    for (const ToolWindowRow& row : toolWindows) {
        if (row.window == id)
            return row;
    }
    return toolWindows[0];
}

// The windows made anew for each project, in the order they are made.
constexpr SubWindowId projectWindows[] = {
    SubWindowId::SceneMemoryManager,   SubWindowId::SceneLinkDlg, SubWindowId::EventLogDlg,
    SubWindowId::DeviceInformationDlg, SubWindowId::TreeView,     SubWindowId::NotifyMessageDlg,
};

// Signals of the project's windows and the main window's slots they reach;
// connected where the window has the signal.
struct SignalRow {
    // The row is used only while the window with this id is being made.
    SubWindowId sender;
    // Signal and slot are plain signatures without the prefix of Qt's SIGNAL and SLOT macros;
    // createSubWindows adds it.
    const char* signal;
    const char* slot;
};

// The compiler does not check these texts. After a slot is renamed or its parameters change, the
// connection fails only at run time, so the row must change with it.
const SignalRow signalRows[] = {
    {SubWindowId::SceneLinkDlg, "setSceneLinkStore(DWORD,QString)", "setSLinkStore(DWORD,QString)"},
    {SubWindowId::EventLogDlg, "openTreeView(bool)", "openTreeView(bool)"},
    {SubWindowId::DeviceInformationDlg, "openFirmUpdateDialog(int,QStringList)", "seqFirmUpdate(int,QStringList)"},
    {SubWindowId::DeviceInformationDlg, "openUtilityDialog(QString)", "openUtilityDialog(QString)"},
    {SubWindowId::DeviceInformationDlg, "openEventLogDialog(bool)", "openEventLog(bool)"},
    {SubWindowId::TreeView, "showWindow(bool)", "openTreeView(bool)"},
    {SubWindowId::TreeView, "callDevInfo(bool)", "openDeviceInformation(bool)"},
    {SubWindowId::TreeView, "callAutoIPUpdate()", "AutoIPUpdate()"},
    {SubWindowId::TreeView, "callAlert(QString)", "openAlertSetupDialog(QString)"},
    {SubWindowId::TreeView, "callSceneDlg(QString)", "openSceneManager(QString)"},
    {SubWindowId::TreeView, "callUtility(QString)", "openUtilityDialog(QString)"},
};

// The id is used directly as the index, so subWindowTable must keep the order of SubWindowId.
const SubWindowRow& tableRow(SubWindowId id)
{
    return subWindowTable[std::size_t(id)];
}

constexpr GUID syncDirectionRequest = kxGuid("{4895E7F7-F9C8-4D2E-A96C-944DD8EF62DE}");
constexpr GUID abortRequest = DocGuid::AbortRequest;
constexpr GUID synchronizationCommand = kxGuid("{2CE569FF-E0B4-45F4-98C3-D16E19343575}");

} // namespace

// Carries the state of an action over to its button and window. Without a window nothing changes,
// not even the button; createSubWindows catches up once the windows exist.
void MainPanel::toggleToolWindow(SubWindowId id, bool on)
{
    const ToolWindowRow& row = toolRow(id);
    QWidget* window = subWindow(id);
    if (!window)
        return;
    (this->*row.button)->setOn(on);
    if (!on) {
        window->hide();
        return;
    }
    window->raise();
    if (row.showNormal)
        window->showNormal();
    else
        window->show();
}

// The connections to the main window are cut first. Otherwise a window reporting itself hidden
// while it is destroyed could untick its action, and createSubWindows would not open it again. The
// QPointer turns null by itself.
void MainPanel::deleteSubWindow(QPointer<QWidget>& held)
{
    if (held)
        held->disconnect(this);
    delete held.data();
}

// The way back from toggleToolWindow: sets action and button to what the window reports. An action
// signals only a real change of its tick, so the two methods do not call each other endlessly.
void MainPanel::toolWindowReported(SubWindowId id, bool on)
{
    const ToolWindowRow& row = toolRow(id);
    (this->*row.action)->setChecked(on);
    (this->*row.button)->setOn(on);
    if (on) {
        if (QWidget* window = subWindow(id))
            window->activateWindow();
    }
}

// Finds the window by sender(), so it must be reached through a signal and not called directly.
void MainPanel::subWindowShownChanged(bool on)
{
    for (SubWindowId id : projectWindows) {
        if (subWindow(id) == sender())
            toolWindowReported(id, on);
    }
}

// The action holds the valid state; on release the button is set from it, whatever the click left
// behind.
void MainPanel::toolButtonReleased(SubWindowId id)
{
    const ToolWindowRow& row = toolRow(id);
    (this->*row.button)->setOn((this->*row.action)->isChecked());
}

void MainPanel::actionTree_toggled(bool on)
{
    toggleToolWindow(SubWindowId::TreeView, on);
}
void MainPanel::actionEventLog_toggled(bool on)
{
    toggleToolWindow(SubWindowId::EventLogDlg, on);
}
void MainPanel::actionDeviceInformation_toggled(bool on)
{
    toggleToolWindow(SubWindowId::DeviceInformationDlg, on);
}
void MainPanel::actionSceneManager_toggled(bool on)
{
    toggleToolWindow(SubWindowId::SceneMemoryManager, on);
}
void MainPanel::actionSceneLinkManager_toggled(bool on)
{
    toggleToolWindow(SubWindowId::SceneLinkDlg, on);
}

// The buttons only toggle their action, so menu and button share one path to the window.
void MainPanel::toolBtnTreeView_clicked()
{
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

// Closing the log needs no right, opening it does.
void MainPanel::toolBtnEventLog_clicked()
{
    if (actionEventLog->isChecked())
        actionEventLog->setChecked(false);
    else if (eventList && hasAccessRight(eventList, rightEventLog))
        actionEventLog->setChecked(true);
}

void MainPanel::toolBtnTreeView_released()
{
    toolButtonReleased(SubWindowId::TreeView);
}
void MainPanel::toolBtnEventLog_released()
{
    toolButtonReleased(SubWindowId::EventLogDlg);
}
void MainPanel::toolBtnDeviceInformation_released()
{
    toolButtonReleased(SubWindowId::DeviceInformationDlg);
}
void MainPanel::toolBtnSceneDlg_released()
{
    toolButtonReleased(SubWindowId::SceneMemoryManager);
}
void MainPanel::pushBtnSceneLinkDlg_released()
{
    toolButtonReleased(SubWindowId::SceneLinkDlg);
}

void MainPanel::openTreeView(bool on)
{
    toolWindowReported(SubWindowId::TreeView, on);
}
void MainPanel::openEventLog(bool on)
{
    toolWindowReported(SubWindowId::EventLogDlg, on);
}
void MainPanel::openDeviceInformation(bool on)
{
    toolWindowReported(SubWindowId::DeviceInformationDlg, on);
}
void MainPanel::openSceneManager(bool on)
{
    toolWindowReported(SubWindowId::SceneMemoryManager, on);
}
void MainPanel::openSceneLinkManager(bool on)
{
    toolWindowReported(SubWindowId::SceneLinkDlg, on);
}

// The device is set before the window is reported open. The slot is called by name, so the manager
// class must keep it invokable under this name.
void MainPanel::openSceneManager(const QString& deviceKey)
{
    if (QWidget* manager = subWindow(SubWindowId::SceneMemoryManager))
        QMetaObject::invokeMethod(manager, "setCurrentDeviceChange", Q_ARG(QString, deviceKey));
    toolWindowReported(SubWindowId::SceneMemoryManager, true);
}

void MainPanel::toolBtnCustomControlPanel_clicked()
{
    viewMenu->removeAction(actionCustomControlPanel);
    loadPanelList();
    rebuildPanelMenu();
    customControlPanelMenu->popup(QCursor::pos());
}

void MainPanel::pushBtnSync_clicked()
{
    openSynchronizationDialog();
}

void MainPanel::viewMenuAboutToShow()
{
    loadPanelList();
    rebuildPanelMenu();
    // The right is checked each time the menu opens, so the entry follows a change of user or
    // area.
    actionEventLog->setEnabled(eventList && hasAccessRight(eventList, rightEventLog));
}

// Replaces the windows of the former project with new ones, connects them and then opens those
// whose actions are ticked. It can run again for each project.
void MainPanel::createSubWindows()
{
    for (SubWindowId id : projectWindows) {
        // A reference into the array, so that the assignment below stores the new window for later
        // lookups.
        QPointer<QWidget>& held = m_subWindows[std::size_t(id)];
        deleteSubWindow(held);
        // The tree window stands on its own, the others belong to the main
        // window.
        held = tableRow(id).create(id == SubWindowId::TreeView ? nullptr : this, tableRow(id).className);
        // The program ends with the main window, whatever tool windows
        // still show.
        held->setAttribute(Qt::WA_QuitOnClose, false);
        // The event log window takes the file name for fetched logs and the
        // alert popup before the document.
        if (auto* eventLog = qobject_cast<EventLogDlg*>(held.data())) {
            eventLog->setGetLogPath(logPath);
            eventLog->setAlertDlg(alertDlg);
            connect(eventLog, &EventLogDlg::accelKeyPressed, this,
                    [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
        }
        if (auto* information = qobject_cast<DeviceInformationDlg*>(held.data()))
            connect(information, &DeviceInformationDlg::accelKeyPressed, this,
                    [this](const tagKXACCELKEY* key, bool& taken) { taken = forwardAccelKey(key); });
        // Runs before the table's connections are made, so signals sent during the preparation do
        // not reach the main window's slots through them.
        tableRow(id).prepare(held, eventList.get(), QString());
        for (const SignalRow& row : signalRows) {
            const QByteArray signal = QMetaObject::normalizedSignature(row.signal);
            // Only signals the window really has are connected; others would fail with a warning.
            // The "2" and "1" below are the prefixes that Qt's SIGNAL and SLOT macros put before a
            // signature.
            if (row.sender == id && held->metaObject()->indexOfSignal(signal.constData()) >= 0)
                connect(held, QByteArray("2" + signal).constData(), this,
                        QByteArray("1" + QMetaObject::normalizedSignature(row.slot)).constData());
        }
        // The message window has no row in toolWindows; its reports would end up at the tree
        // window's action and button.
        if (id != SubWindowId::NotifyMessageDlg && held->metaObject()->indexOfSignal("shownChanged(bool)") >= 0)
            connect(held, SIGNAL(shownChanged(bool)), this, SLOT(subWindowShownChanged(bool)));
    }
    // Made once and kept for later projects, unlike the windows above.
    if (!m_autoIpAssignDlg)
        m_autoIpAssignDlg = new AutoIpAssignDlg(this, nullptr, false, kDialogFrameFlags);
    loadAPPPrefInfo();
    // The actions may have been set before their windows existed. They show
    // once placed: a window the window system has not framed yet would take
    // its place as the place of its contents.
    for (const ToolWindowRow& row : toolWindows) {
        // The action is already ticked, so setting it again would signal nothing; the window is
        // opened by a direct call.
        if ((this->*row.action)->isChecked())
            toggleToolWindow(row.window, true);
    }
    redrawMainPanel();
    // The splash is hidden on the first run only, so the flag is set after this test.
    if (!subWindowsCreated && m_splash)
        m_splash->hide();
    checkNICinfo();
    searchDevices();
    subWindowsCreated = true;
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MainPanel::showSceneLinkManager()
{
    if (QWidget* manager = subWindow(SubWindowId::SceneLinkDlg)) {
        manager->raise();
        manager->show();
    }
}

void MainPanel::notifyOpenWnd(NotifyData* data)
{
    if (!data)
        return;
    openSynchronizationDialog();
}

// Makes the message window if none exists yet, so that a message arriving before createSubWindows
// is still shown. createSubWindows later replaces it with its own.
void MainPanel::notifyMessage(NotifyData* data)
{
    if (!data)
        return;
    QPointer<QWidget>& held = m_subWindows[std::size_t(SubWindowId::NotifyMessageDlg)];
    if (!held) {
        const SubWindowRow& row = tableRow(SubWindowId::NotifyMessageDlg);
        held = row.create(this, row.className);
        row.prepare(held, eventList.get(), QString());
    }
    // Within one thread invokeMethod calls the slot directly, so data is used before this method
    // returns.
    QMetaObject::invokeMethod(held, "showNotification", Q_ARG(NotifyData*, data));
    QMetaObject::invokeMethod(held, "showWhenIdle");
}

void MainPanel::notifySyncDir(NotifyData* data)
{
    if (!data)
        return;
    // The value is taken and not used.
    (void)firstWordOf(*data);
}

// Empty parts do not count: "/A//B/" has two parts.
int MainPanel::splitCount(const QString& text, QChar separator)
{
    return int(text.split(separator, Qt::SkipEmptyParts).size());
}

// Skips empty parts just as splitCount does, so the two agree on the numbering. An n beyond the
// last part gives an empty string.
QString MainPanel::splitPart(const QString& text, int n, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts).value(n);
}

// Returns 0 for project to devices, 1 for devices to project and -1 if the dialog is cancelled.
int MainPanel::askSyncDirection(const QStringList& devices)
{
    auto* dialog = new SyncDirect(this, QStringLiteral("Synchro Direction"), true);
    // syncDirectDlg points to the dialog only while it is open and is cleared after the delete, so
    // it does not dangle.
    syncDirectDlg = dialog;
    dialog->list << devices;
    dialog->fillList();
    // 0 sends the project to the devices, as the online request's direction.
    const int answer = dialog->exec() == QDialog::Accepted ? (dialog->toDevice ? 0 : 1) : -1;
    delete dialog;
    syncDirectDlg = nullptr;
    return answer;
}

// Asks the user for the direction and passes the answer to the translator. A cancelled dialog is
// answered too, with an abort.
void MainPanel::notifyAskSyncDir(NotifyData* data)
{
    if (!data)
        return;
    const QString path = data->path();
    QStringList devices;
    // The path is a list of devices here: "A/B" fills the dialog with A and B.
    for (int i = 0; i < splitCount(path, QLatin1Char('/')); ++i)
        devices << splitPart(path, i, QLatin1Char('/'));
    const int answer = askSyncDirection(devices);
    // Fetched after the dialog has closed, so the pointer is not held while the dialog's event
    // loop runs.
    IKXTrans* trans = translatorInterface();
    if (!trans)
        return;
    KXStrInfo key(QString{});
    // The test keeps -1 away from the cast to DWORD below.
    if (answer >= 0) {
        // 1 asks for the devices' data to come into the project.
        DWORD direction = DWORD(answer);
        trans->Request(&syncDirectionRequest, key.record(), int(sizeof direction), &direction);
    } else {
        // The abort names the command in the result record's GUID, where the
        // Translator reads it.
        KXRESULT result{};
        result.guid = synchronizationCommand;
        trans->Request(&abortRequest, key.record(), int(kxResultRecordSize), &result);
    }
}
