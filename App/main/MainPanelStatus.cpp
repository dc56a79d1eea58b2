// The status display of the main window (caption, busy lamp, online image),
// the device states, the user's rights and the small operations.
#include "MainPanel.h"

#include "AppGuids.h"
#include "AutoIpAssignDlg.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>

#include <utility>

namespace {

constexpr DWORD rightFirmwareUpdate = 0x01;
constexpr DWORD rightSceneLinkList = 0x02;
constexpr DWORD rightEventLog = 0x08;
// A bit of the user's own security word, not of the role rights above. It shares its value with
// rightFirmwareUpdate, so the two words must not be mixed up.
constexpr DWORD userMaySave = 0x01;

} // namespace

// Puts the panel into the state of a new, unnamed project: tree open, other tool windows closed,
// saving allowed.
void MainPanel::displayOutInitMainPanel()
{
    projectPath.clear();
    // This sets the bare title "Tarnel", so it must come before displayOutPjFileName, which writes
    // the full caption with the "[*]" mark.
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

// Writes the caption and sets the busy lamp. A path ending in "\\Tour.dat" gives "Tarnel -
// Tour.dat[*]"; a path that ends in a separator has no file name and is shown whole.
void MainPanel::displayOutPjFileName(QString path, const bool& busy)
{
    if (path.isEmpty())
        path = QStringLiteral("Untitled");
    // Project paths keep "\\" as their separator.
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString caption = QStringLiteral("Tarnel - ") + (name.isEmpty() ? path : name);
    // The window system shows the mark of unsaved changes in place of "[*]".
    setWindowTitle(caption + QStringLiteral("[*]"));
    scheduleModifiedMark();
    // The lamp is made once and only changes its picture on later calls.
    if (!busyLamp)
        busyLamp = new QLabel(caption, this);
    busyLamp->setPixmap(QPixmap::fromImage(
        embeddedImage(busy ? QStringLiteral("device_busy_on.png") : QStringLiteral("device_busy_off.png"))));
    m_busyLampOn = busy;
    // busyLampMenuId serves as a flag that the lamp has been placed, so this runs once.
    if (busyLampMenuId == 0 && menuBar()) {
        // The lamp sits at the right end of the menu bar.
        menuBar()->setCornerWidget(busyLamp, Qt::TopRightCorner);
        busyLamp->show();
        busyLampMenuId = 1;
    }
}

void MainPanel::scheduleModifiedMark()
{
    // Asked after the call that led here: the document may be inside a
    // notification or an open.
    if (m_modifiedMarkPending)
        return;
    // Further calls before the queued one runs are merged into it.
    m_modifiedMarkPending = true;
    QMetaObject::invokeMethod(this, &MainPanel::refreshModifiedMark, Qt::QueuedConnection);
}

void MainPanel::refreshModifiedMark()
{
    // Cleared before the query, so that a request made meanwhile queues a new refresh.
    m_modifiedMarkPending = false;
    KXDwordInfo modified;
    // Qt warns when a window without "[*]" in its title is marked as modified; after
    // displayOutUserName the title has no such mark.
    if (clientServices
        && SUCCEEDED(clientServices->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()))
        && windowTitle().contains(QLatin1String("[*]")))
        setWindowModified(modified.record()->value != 0);
}

void MainPanel::displayOutCurrentUserName()
{
    KXCurInfo current;
    if (readCurrentState(current.record(), CurrentPart::User))
        displayOutUserName(wideToString(current.record()->user.name));
}

void MainPanel::displayOutUserName(const QString&)
{
    setWindowTitle(QStringLiteral("Tarnel"));
}

// State 2 leaves the button as it was. State 3 shows it online, any other state offline.
void MainPanel::displayOutSyncState(const KXSTATE_TYPE& state)
{
    if (state == 2)
        return;
    const QString file =
        imageFolderPath() + (state == 3 ? QStringLiteral("/Button_Online.png") : QStringLiteral("/Button_Offline.png"));
    pushBtnSync->setPixmapAt(QPixmap::fromImage(lookupImage(file)), QSize(77, 19));
    pushBtnSync->setProperty("online", state == 3);
}

void MainPanel::displayOutCurrentUserSecurity()
{
    KXCurInfo current;
    if (readCurrentState(current.record(), CurrentPart::User))
        displayOutUserSecurity(current.record()->user.security);
}

void MainPanel::displayOutUserSecurity(const DWORD& security)
{
    const bool maySave = security & userMaySave;
    actionSave->setEnabled(maySave);
    actionSaveAs->setEnabled(maySave);
}

// The rights depend on the pair of user and area, so both are read in one record.
void MainPanel::displayOutCurrentRoleSecurity()
{
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area | CurrentPart::User))
        return;
    DWORD rights = 0;
    if (getRoleSecurity(current.record()->user.id, current.record()->area.id, rights))
        displayOutRoleSecurity(rights);
}

void MainPanel::displayOutRoleSecurity(const DWORD& security)
{
    loadPanelList();
    rebuildPanelMenu();
    const bool firmware = security & rightFirmwareUpdate;
    actionFirmUpdate->setEnabled(firmware);
    actionRecoveryUpdate->setEnabled(firmware);
    pushBtnSceneLinkList->setEnabled(security & rightSceneLinkList);
    const bool eventLog = security & rightEventLog;
    // With the log open, a lost right unticks the action and the direct call hides the window. A
    // right still held shows and raises it.
    if (actionEventLog->isChecked()) {
        // Setting it off already runs the toggled slot; on stays on quietly.
        const QSignalBlocker quiet(actionEventLog);
        actionEventLog->setChecked(eventLog);
        actionEventLog_toggled(eventLog);
    }
    // The blocker ended with the block above, so this change is signalled as usual.
    actionEventLog->setEnabled(eventLog);
    toolBtnEventLog->setPointAnimationInterval(eventLog ? 1 : 0);
    toolBtnEventLog->setPressAnimationInterval(eventLog ? 1 : 0);
}

void MainPanel::setEnableSPLibConverterAction(bool on)
{
    actionSPLibraryConverter->setEnabled(on);
}

// False comes back only when there is no event list. If the rights cannot be read, the answer is
// either no bit or every bit, and the caller applies it like rights that were read.
bool MainPanel::getRoleSecurity(const GUID& user, const GUID& area, DWORD& rights)
{
    if (!eventList)
        return false;
    if (getUserRights(eventList, user, area, rights))
        return true;
    // A user or role that cannot be read grants every right only while the
    // project uses no access management.
    rights = usesAccessManagement(eventList.get()) ? 0 : ~DWORD(0);
    return true;
}

// Keeps one entry per device path and derives onlineState from all of them. A value of 0 removes
// the device.
void MainPanel::notifyState(NotifyData* data)
{
    if (!data)
        return;
    const QString device = data->path();
    const int value = int(firstWordOf(*data));
    if (value != 0)
        deviceStates.insert(device, value);
    else
        deviceStates.remove(device);
    onlineState = 0;
    for (int state : std::as_const(deviceStates)) {
        // The highest state from 1 to 3 wins and other values do not count: 1, 3 and 7 give 3.
        if (state >= 1 && state <= 3)
            onlineState = qMax(onlineState, state);
    }
    if (onlineState == 0) {
        // The part before the first "/" is the key under which notifyFlashWriting keeps a device:
        // "m1/d2" removes "m1". This ends the busy display even if no closing notification comes.
        flashWritingDevices.removeAll(device.section(QLatin1Char('/'), 0, 0));
        if (flashWritingDevices.isEmpty())
            displayOutPjFileName(projectPath, false);
    }
    displayOutSyncState(onlineState);
    if (AutoIpAssignDlg* dialog = autoIpAssignDlg())
        dialog->setDeviceStatus(onlineState);
    refreshSoloState();
}

void MainPanel::notifyFlashWriting(NotifyData* data)
{
    if (!data)
        return;
    const QString manager = data->path();
    if (firstWordOf(*data) != 0) {
        flashWritingDevices.append(manager);
        // The lamp is switched on only by the first entry; it is already lit for the later ones.
        if (flashWritingDevices.size() == 1)
            displayOutPjFileName(projectPath, true);
    } else {
        // A device may have been added more than once. One closing notification removes all its
        // entries, or the lamp would stay lit.
        flashWritingDevices.removeAll(manager);
        if (flashWritingDevices.isEmpty())
            displayOutPjFileName(projectPath, false);
    }
}

void MainPanel::notifyCurrent(NotifyData* data)
{
    if (!data)
        return;
    KXCurInfo current;
    data->copyRecord(data->record(), current.record());
    // The flags tell which parts the record carries; without the user part its user fields are not
    // used.
    if (current.record()->flags & CurrentPart::User) {
        displayOutUserSecurity(current.record()->user.security);
        // Reads user and area from the document again, since this record need not carry the area.
        displayOutCurrentRoleSecurity();
    }
}

void MainPanel::deviceSetupMenuAboutToShow()
{
    actionUtility->setEnabled(isOnlineState());
}

bool MainPanel::readCurrentState(tagKXCUR* info, DWORD selector)
{
    return info && readCurrent(eventList.get(), selector, *info);
}

// Called through the accelKeyPressed signals of the event log and device information windows. The
// return value tells them whether the key was taken.
bool MainPanel::forwardAccelKey(const tagKXACCELKEY* key)
{
    if (!key)
        return false;
    // Qt runs shortcuts from the window system's key events, not from events
    // sent to a widget: the key is matched against this window's actions.
    const QKeySequence pressed(QKeyCombination(Qt::KeyboardModifiers(key->state), Qt::Key(key->key)));
    for (QAction* action : findChildren<QAction*>()) {
        // The first enabled action with this shortcut runs at once and ends the search; a disabled
        // one does not block another with the same keys.
        if (action->isEnabled() && action->shortcut() == pressed) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void MainPanel::setSLinkStore(DWORD number, QString name)
{
    for (auto it = sceneLinks.cbegin(); it != sceneLinks.cend(); ++it) {
        if (it.value() && it.value()->record()->number == number)
            currentSceneLinkIndex = int(number);
    }
    displayOutSceneLink(number, name);
}
