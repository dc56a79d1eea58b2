/*
 * Drives the main window's caption, busy lamp, synchronisation picture and rights-dependent
 * controls from values its callers pass in or it reads from the document. Device reports go
 * through takeDeviceState and takeFlashWriting, which update the shared state and return whether
 * the lamp is to change; the caller then repaints through showProjectName. The read methods fetch
 * the user's access value and role rights, and the matching show methods apply them. setControls
 * has to come first, because several show methods use the controls without a null check.
 */
#include "StatusDisplay.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "KXInfo.h"
#include "MainDocument.h"
#include "PushButton.h"
#include "SharedGuids.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QWidget>

#include <utility>

namespace {

constexpr DWORD rightFirmwareUpdate = 0x01;
constexpr DWORD rightSceneLinkList = 0x02;
constexpr DWORD rightEventLog = 0x08;
// Has the same value as rightFirmwareUpdate but belongs to another mask: this one is tested on the
// user's access value, the three above on the role's rights. The two values must not be swapped.
constexpr DWORD userMaySave = 0x01;

} // namespace

// Only a reference is kept, so the document must outlive the display.
StatusDisplay::StatusDisplay(const MainDocument& document) : m_document(document) {}

StatusDisplay::~StatusDisplay() = default;

void StatusDisplay::setControls(const Controls& controls)
{
    m_controls = controls;
}

void StatusDisplay::showProjectName(QString path, bool busy)
{
    if (path.isEmpty())
        path = QStringLiteral("Untitled");
    // Project paths keep "\\" as their separator.
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    // "C:\Work\House" gives "Tarnel - House". A path ending in a separator has no file name, so
    // the whole path is shown.
    const QString caption = QStringLiteral("Tarnel - ") + (name.isEmpty() ? path : name);
    QWidget* window = m_document.window();
    // The window system shows the mark of unsaved changes in place of "[*]".
    window->setWindowTitle(caption + QStringLiteral("[*]"));
    scheduleModifiedMark();
    if (!m_state.busyLamp)
        m_state.busyLamp = new QLabel(caption, window);
    // The picture replaces the caption text the label was made with.
    m_state.busyLamp->setPixmap(QPixmap::fromImage(
        embeddedImage(busy ? QStringLiteral("device_busy_on.png") : QStringLiteral("device_busy_off.png"))));
    m_busyLampOn = busy;
    // busyLampMenuId serves as a placed-once flag. Without a menu bar it stays 0, and a later call
    // places the lamp.
    if (m_state.busyLampMenuId == 0 && m_controls.menuBar) {
        // The lamp sits at the right end of the menu bar.
        m_controls.menuBar->setCornerWidget(m_state.busyLamp, Qt::TopRightCorner);
        // The corner placement gives the lamp a new parent, which hides a widget until it is shown
        // again.
        m_state.busyLamp->show();
        m_state.busyLampMenuId = 1;
    }
}

void StatusDisplay::scheduleModifiedMark()
{
    // Asked after the call that led here: the document may be inside a
    // notification or an open.
    if (m_modifiedMarkPending)
        return;
    // Several requests before the event loop runs again share one query.
    m_modifiedMarkPending = true;
    QMetaObject::invokeMethod(this, &StatusDisplay::refreshModifiedMark, Qt::QueuedConnection);
}

void StatusDisplay::refreshModifiedMark()
{
    // Cleared before the document is asked, so that a change reported during the query can
    // schedule another.
    m_modifiedMarkPending = false;
    IKXClientServices* services = m_document.clientServices().get();
    QWidget* window = m_document.window();
    // The mark stays as it was when the flag cannot be read, or when the title has no "[*]", as
    // after showUserName; Qt needs that placeholder to show the mark.
    KXDwordInfo modified;
    if (services && SUCCEEDED(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), modified.record()))
        && window->windowTitle().contains(QLatin1String("[*]")))
        window->setWindowModified(modified.record()->value != 0);
}

void StatusDisplay::showUserName()
{
    m_document.window()->setWindowTitle(QStringLiteral("Tarnel"));
}

void StatusDisplay::showSyncState(int state)
{
    // Monitor leaves the button as it is; of the other states only Online gets the online picture.
    const OnlineState shown = onlineStateOf(state);
    if (shown == OnlineState::Monitor || !m_controls.syncButton)
        return;
    const bool online = shown == OnlineState::Online;
    const QString file =
        imageFolderPath() + (online ? QStringLiteral("/Button_Online.png") : QStringLiteral("/Button_Offline.png"));
    m_controls.syncButton->setPixmapAt(syncPicture(file, online), QSize(77, 19));
    m_controls.syncButton->setProperty("online", online);
}

QPixmap StatusDisplay::syncPicture(const QString& path, bool online)
{
    KeptPicture& kept = m_syncPictures[online ? 1 : 0];
    // One stat a state notification: the file's information through
    // QFileInfo (whether it is there, its size, its time in local time) was
    // most of the display's work in a search.
    FileStamp stamp;
    // While the file stays missing the kept picture is reused without comparing stamps. A null
    // picture is never reused, so the lookup is repeated on the next call.
    const bool there = stamp.read(path, true);
    if (!kept.pixmap.isNull() && kept.path == path && kept.there == there && (!there || kept.stamp == stamp))
        return kept.pixmap;
    // Stamped before it is read: a write meanwhile changes the stamp the
    // next notification finds.
    kept.pixmap = QPixmap::fromImage(lookupImage(path));
    kept.path = path;
    kept.there = there;
    kept.stamp = stamp;
    return kept.pixmap;
}

void StatusDisplay::showUserSecurity(DWORD security)
{
    const bool maySave = security & userMaySave;
    if (m_controls.save)
        m_controls.save->setEnabled(maySave);
    if (m_controls.saveAs)
        m_controls.saveAs->setEnabled(maySave);
}

// The rights are independent bits: 0x09 enables both update actions and the event log but disables
// the scene link list button.
void StatusDisplay::showRoleRights(DWORD security)
{
    const bool firmware = security & rightFirmwareUpdate;
    m_controls.firmwareUpdate->setEnabled(firmware);
    m_controls.recoveryUpdate->setEnabled(firmware);
    m_controls.sceneLinkListButton->setEnabled(security & rightSceneLinkList);
    const bool eventLog = security & rightEventLog;
    QAction* action = m_controls.eventLog;
    if (action->isChecked()) {
        // Setting it off already runs the toggled slot; on stays on quietly.
        const QSignalBlocker quiet(action);
        action->setChecked(eventLog);
        // Also sent with true when the right remains and the action stays checked, so the receiver
        // has to accept a repeated on.
        emit eventLogToggled(eventLog);
    }
    // Stands outside the blocker's scope, so that the action's change signal reaches the widgets
    // showing it.
    action->setEnabled(eventLog);
    m_controls.eventLogButton->setPointAnimationInterval(eventLog ? 1 : 0);
    m_controls.eventLogButton->setPressAnimationInterval(eventLog ? 1 : 0);
}

void StatusDisplay::showLibraryConverter(bool on)
{
    m_controls.libraryConverter->setEnabled(on);
}

bool StatusDisplay::readUserName(QString& name) const
{
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::User))
        return false;
    name = wideToString(current.record()->user.name);
    return true;
}

bool StatusDisplay::readUserSecurity(DWORD& security) const
{
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::User))
        return false;
    security = current.record()->user.security;
    return true;
}

bool StatusDisplay::readRoleRights(DWORD& rights) const
{
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area | CurrentPart::User))
        return false;
    return getRoleSecurity(current.record()->user.id, current.record()->area.id, rights);
}

// Returns false only without an event list, leaving rights untouched. Otherwise unreadable rights
// become 0 under access management, or all bits set without it.
bool StatusDisplay::getRoleSecurity(const GUID& user, const GUID& area, DWORD& rights) const
{
    const KXComPtr<IKXEventList>& list = m_document.eventList();
    if (!list)
        return false;
    if (getUserRights(list, user, area, rights))
        return true;
    // A user or role that cannot be read grants every right only while the
    // project uses no access management.
    rights = usesAccessManagement(list.get()) ? 0 : ~DWORD(0);
    return true;
}

bool StatusDisplay::takeDeviceState(const QString& device, int value)
{
    // Values outside the four states count for nothing.
    const auto count = [this](int state, int by) {
        if (isOnlineStateValue(state))
            m_stateCounts[std::size_t(state)] += by;
    };
    const auto held = m_state.deviceStates.constFind(device);
    // The old value leaves the counts before the new one enters: a device going from 1 to 2 lowers
    // count 1 and raises count 2. A value outside the states is stored but skipped both times, so
    // the counts stay balanced.
    if (held != m_state.deviceStates.cend())
        count(held.value(), -1);
    if (value != 0) {
        m_state.deviceStates.insert(device, value);
        count(value, 1);
    } else {
        m_state.deviceStates.remove(device);
    }
    OnlineState highest = OnlineState::Lost;
    for (int state = int(OnlineState::Online); state > int(OnlineState::Lost); --state) {
        if (m_stateCounts[std::size_t(state)] > 0) {
            highest = OnlineState(state);
            break;
        }
    }
    m_state.onlineState = highest;
    if (highest != OnlineState::Lost)
        return false;
    // Reached only when no device holds a counted state above Lost. The manager is the part of the
    // path before the first slash, "A" for "A/B"; other managers still listed keep the lamp on.
    m_state.flashWritingDevices.removeAll(device.section(QLatin1Char('/'), 0, 0));
    return m_state.flashWritingDevices.isEmpty();
}

// With A on, B on, A off, B off the results are true, false, false, true. A manager reported on
// twice is listed twice, yet one off removes both entries.
bool StatusDisplay::takeFlashWriting(const QString& manager, bool writing)
{
    QStringList& devices = m_state.flashWritingDevices;
    if (writing) {
        devices.append(manager);
        return devices.size() == 1;
    }
    devices.removeAll(manager);
    return devices.isEmpty();
}

void StatusDisplay::deviceSetupMenuAboutToShow()
{
    // Worked out at each opening of the menu, since takeDeviceState changes the overall state
    // without touching this action.
    m_controls.utility->setEnabled(isOnlineOrMonitoring(m_state.onlineState));
}
