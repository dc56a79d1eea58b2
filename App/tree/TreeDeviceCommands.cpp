// The device tree's own commands behind the context menu, the tab widget's
// new-device command and the Delete key: inserting devices or amplifiers,
// choosing cards, deleting, disengaging devices from their area, moving
// unmatched devices into the area within its limits, resetting the fault
// output, and handing the utility, scene manager and alert setup requests to
// the tree window. They only write the document (or ask the Translator or the
// tree window); the rows change when the document's notifications come back.
#include "TreeDeviceCommands.h"

#include "TreeDeviceListView.h"

#include "AppGuids.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "InsertNewAmpDlg.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NZCardSelectDlg.h"
#include "SharedGuids.h"
#include "TreeArea.h"
#include "TreeContext.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "UpdateGuard.h"

#include <QMetaObject>

#include <memory>
#include <vector>

namespace {

// Takes the amplifier's place in a "<device GUID>/<amp GUID>" path when a command addresses the
// device as a whole.
const QString commandNullGuid = QLatin1String(kxNullGuidText);

// An area holds at most 32 WOP3 control devices among its devices.
constexpr int areaControlLimit = 32;

// Yes/No with Yes the default; true for Yes.
bool confirm(QWidget* parent, const QString& text)
{
    return infoBox(parent, text, MyButton::Yes | MyButton::Default, MyButton::No) == MyButton::Yes;
}

// One or two paths take the singular text: the selection counts amplifier and
// card rows too, so two paths may well be one device and its amplifier.
const QString& choose(const QStringList& paths, const QString& one, const QString& many)
{
    // The result refers to one of the arguments. Callers pass temporaries, so it must be used
    // within the same full expression, as in confirm(parent, choose(...)), and not be kept in a
    // reference.
    return paths.size() > 2 ? many : one;
}

} // namespace

// ---- inserting ------------------------------------------------------------------------------

bool TreeDeviceCommands::insertNewDevices(const QStringList& paths)
{
    // Only the first path decides where the new entries go. Its leading part is the row's kind, an
    // area or a device, and the rest is the path handed to the dialog; an amplifier or card row is
    // refused.
    if (paths.isEmpty())
        return false;
    const QString& path = paths.first();
    GUID parentType{};
    switch (firstPathPart(path).toInt()) {
    case CTreeDeviceListView::AreaKind:
        parentType = DocGuid::Area;
        break;
    case CTreeDeviceListView::DeviceKind:
        parentType = DocGuid::Device;
        break;
    default:
        return false;
    }
    QTreeWidgetItem* item = m_view.findItemByPath(path);
    if (!item)
        return false;
    {
        GuardedRun<CInsertNewAmpDlg> dialog(new CInsertNewAmpDlg(&m_view, nullptr, false, kDialogFrameFlags));
        // The guard is tested again after init because the dialog can be destroyed while init
        // runs, and the calls below would then use a dead object.
        if (!dialog->init(m_view.document(), m_view.treeModel(), parentType, removeFirstPathPart(path)) || !dialog)
            return false;
        QPoint place;
        if (!m_view.placeDialog(item, &m_view, dialog->frameGeometry().width(), dialog->frameGeometry().height(),
                                place))
            return false;
        dialog->move(place);
        dialog.exec();
        // Gone with its owner: this view is gone as well.
        if (!dialog)
            return false;
    }
    // The paths passed in date from before the dialog ran, so the selection is read afresh. An
    // empty one hands null to chkSelectedItem.
    QStringList now;
    m_view.selectedPaths(now, CTreeDeviceListView::PathColumn);
    m_view.chkSelectedItem(now.isEmpty() ? nullptr : m_view.findItemByPath(now.first()));
    return true;
}

void TreeDeviceCommands::selectCards(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString& path = paths.first();
    // A device row gives "<device GUID>/<null GUID>", a path with no particular amplifier. A row
    // of another kind hands setDevice an empty path.
    const QString devicePath = firstPathPart(path).toInt() == CTreeDeviceListView::DeviceKind
                                   ? appendPath(removeFirstPathPart(path), commandNullGuid)
                                   : QString();
    QTreeWidgetItem* item = m_view.findItemByPath(path);
    if (!item)
        return;
    GuardedRun<CNZCardSelectDlg> dialog(new CNZCardSelectDlg(&m_view, nullptr, false, kDialogFrameFlags));
    if (!dialog->setDevice(m_view.document(), m_view.treeModel(), devicePath) || !dialog)
        return;
    QPoint place;
    if (!m_view.placeDialog(item, &m_view, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place))
        return;
    dialog->move(place);
    dialog.exec();
}

// ---- deleting -------------------------------------------------------------------------------

void TreeDeviceCommands::deleteSelected(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The kind of the first path picks the command for the whole selection. In a mixed selection
    // the chosen command skips rows of the other kinds: with a device first, amplifier rows are
    // not deleted on their own account.
    switch (firstPathPart(paths.first()).toInt()) {
    case CTreeDeviceListView::DeviceKind:
        deleteDevices(paths);
        break;
    case CTreeDeviceListView::AmpKind:
        deleteAmps(paths);
        break;
    default:
        // Areas are not deleted.
        break;
    }
}

bool TreeDeviceCommands::deleteDevices(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    // Declining counts as success, as does an empty selection; false is left for a failed read or
    // deletion.
    if (!confirm(&m_view, choose(paths, QStringLiteral("Are you sure you want to delete this device?"),
                                 QStringLiteral("Are you sure you want to delete these devices?"))))
        return true;
    QStringList keys = paths;
    // The device rows are counted before filterMovable works on the list. A different size
    // afterwards brings up the message once, and the devices still in the list are deleted all the
    // same.
    const int count = m_moves.deviceRowCount(keys);
    m_moves.filterMovable(keys, {1, 3, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(&m_view, QStringLiteral("Can not delete device: only virtual devices can be deleted."));
    KXCurInfo current;
    if (!readCurrent(m_view.eventList(), CurrentPart::Device, *current.record()))
        return false;
    // The current device is read once, before the first deletion, because deleting it clears that
    // very state in the document.
    const QString currentDevice = guidToString(current.record()->dev.id);
    bool ok = true;
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key).toInt() == CTreeDeviceListView::DeviceKind) {
            const QString device = removeFirstPathPart(key);
            // deleteDevice stands before ok in the expression so that one failure does not
            // short-circuit the deletions still to come; ok stays false from then on.
            ok = deleteDevice(device, device == currentDevice) && ok;
        }
    }
    return ok;
}

// Works in three stages: copy every amplifier record, remove the amplifiers, then remove the
// device itself. The current parts are cleared along the way, the amplifier's by deleteAmp and the
// device's here, each only once its own record is gone.
bool TreeDeviceCommands::deleteDevice(const QString& deviceKey, bool current)
{
    const CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(deviceKey) : nullptr;
    if (!entry || !entry->info())
        return false;
    // Stays empty unless the device is the current one, as only then can one of its amplifiers
    // need its current state cleared.
    QString currentAmp;
    if (current) {
        KXCurInfo state;
        if (!readCurrent(m_view.eventList(), CurrentPart::Amplifier, *state.record()))
            return false;
        currentAmp = guidToString(state.record()->amp.id);
    }
    // Every amplifier entry is checked against the document before anything
    // goes: one without its record would otherwise stop the walk with the
    // device half deleted.
    std::vector<std::pair<QString, std::unique_ptr<KXAmpInfo>>> amps;
    // The keys and records go into a separate list, so the walk over the model's map has ended
    // before the first removal, whose notifications may change that map.
    for (auto it = entry->amps().cbegin(); it != entry->amps().cend(); ++it) {
        if (!it.value() || !it.value()->info())
            return false;
        auto amp = std::make_unique<KXAmpInfo>();
        KXStrInfo where(appendPath(deviceKey, it.key()));
        if (!getDocRecord(m_view.eventList(), &DocGuid::Amplifier, where.record(), amp->record()))
            return false;
        amps.emplace_back(it.key(), std::move(amp));
    }
    // A private copy, so the record handed to the final removal does not depend on the model's
    // entry surviving the amplifier removals.
    const KXDevInfo device(*entry->info()->record());
    for (const auto& [ampKey, amp] : amps)
        deleteAmp(appendPath(deviceKey, ampKey), *amp->record(), current && ampKey == currentAmp);
    KXStrInfo where(deviceKey);
    const bool removed = removeDocRecord(m_view.eventList(), &DocGuid::Device, where.record(), device.record());
    // If the document refuses the removal, the device still exists and remains the current one.
    if (removed && current)
        clearCurrent(CurrentPart::Device);
    return removed;
}

bool TreeDeviceCommands::deleteAmps(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    if (!confirm(&m_view, choose(paths, QStringLiteral("Are you sure you want to delete this amplifier?"),
                                 QStringLiteral("Are you sure you want to delete these amplifiers?"))))
        return true;
    KXCurInfo current;
    if (!readCurrent(m_view.eventList(), CurrentPart::Amplifier, *current.record()))
        return false;
    const QString currentAmp = guidToString(current.record()->amp.id);
    bool refused = false;
    // Rows are handled one by one: a row of another kind, one no longer in the tree or one without
    // a parent is passed over, and the rest go on.
    for (const QString& path : paths) {
        if (firstPathPart(path).toInt() != CTreeDeviceListView::AmpKind)
            continue;
        QTreeWidgetItem* item = m_view.findItemByPath(path);
        QTreeWidgetItem* parent = item ? item->parent() : nullptr;
        if (!parent)
            continue;
        // An amplifier row's path names no device, so the device GUID comes from the parent row. A
        // parent "<kind>/<device GUID>" and a row "<kind>/<amp GUID>" combine to "<device
        // GUID>/<amp GUID>".
        const QString ampPath =
            appendPath(removeFirstPathPart(parent->text(CTreeDeviceListView::PathColumn)), removeFirstPathPart(path));
        if (deviceState(m_view.eventList(), ampPath) != 0) {
            // Only noted here, so that several refused amplifiers bring up one message after the
            // loop instead of one each.
            refused = true;
            continue;
        }
        KXAmpInfo amp;
        KXStrInfo where(ampPath);
        // The record is fetched from the document rather than the model, and its id tells whether
        // this is the current amplifier. Without a record nothing is removed.
        if (getDocRecord(m_view.eventList(), &DocGuid::Amplifier, where.record(), amp.record()))
            deleteAmp(ampPath, *amp.record(), guidToString(amp.record()->id) == currentAmp);
    }
    if (refused)
        criticalBoxWithTexts(&m_view, QStringLiteral("Can not delete amp: only virtual amplifiers can be deleted."));
    return true;
}

bool TreeDeviceCommands::deleteAmp(const QString& ampPath, const tagKXAMP& record, bool current)
{
    KXStrInfo where(ampPath);
    const bool removed = removeDocRecord(m_view.eventList(), &DocGuid::Amplifier, where.record(), &record);
    if (removed && current)
        clearCurrent(CurrentPart::Amplifier);
    return removed;
}

bool TreeDeviceCommands::clearCurrent(DWORD parts)
{
    // The fields named by the mask are written with null GUIDs.
    KXCurInfo change;
    // The parts may be combined: removeDevice clears device and amplifier in one write, while the
    // delete commands clear one part at a time.
    change.record()->flags = parts;
    KXStrInfo empty{QString()};
    return setDocRecord(m_view.eventList(), &DocGuid::CurrentState, empty.record(), change.record());
}

// ---- disengaging and moving -----------------------------------------------------------------

void TreeDeviceCommands::removeSelected(const QStringList& paths)
{
    if (!paths.isEmpty() && firstPathPart(paths.first()).toInt() == CTreeDeviceListView::DeviceKind)
        removeDevices(paths);
}

bool TreeDeviceCommands::removeDevices(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    if (!confirm(&m_view, choose(paths, QStringLiteral("Are you sure you want to remove this device?"),
                                 QStringLiteral("Are you sure you want to remove these devices?"))))
        return true;
    QStringList keys = paths;
    const int count = m_moves.deviceRowCount(keys);
    m_moves.filterMovable(keys, {3, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(&m_view, QStringLiteral("Cannot move device: only offline devices can be moved."));
    // Makes the unmatched folder's row current but not selected before any device changes its
    // area. This changes the tree's selection, so the loop below works from the copied keys.
    if (m_view.unmatchedRow()) {
        m_view.setCurrentItem(m_view.unmatchedRow());
        m_view.unmatchedRow()->setSelected(false);
    }
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key).toInt() == CTreeDeviceListView::DeviceKind)
            removeDevice(removeFirstPathPart(key));
    }
    return true;
}

// Disengaging keeps the device and its amplifiers in the document; only the area in the device
// record is set to the null GUID.
bool TreeDeviceCommands::removeDevice(const QString& deviceKey)
{
    const CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(deviceKey) : nullptr;
    if (!entry)
        return false;
    KXCurInfo current;
    if (!readCurrent(m_view.eventList(), CurrentPart::Device, *current.record()) || !entry->info())
        return false;
    // The area is cleared in a copy. The model's own entry keeps the old area until the document's
    // notification arrives, so a refused write leaves the model as it was.
    KXDevInfo device(*entry->info()->record());
    device.record()->area = GUID{};
    KXStrInfo where(deviceKey);
    const bool written = setDocRecord(m_view.eventList(), &DocGuid::Device, where.record(), device.record());
    // The amplifiers are not deleted here, so no deleteAmp clears the current one; both parts are
    // therefore cleared together.
    if (written && guidToString(current.record()->dev.id) == deviceKey)
        clearCurrent(CurrentPart::Device | CurrentPart::Amplifier);
    return written;
}

void TreeDeviceCommands::moveToArea()
{
    const CTreeArea* area =
        m_view.areaRow() && m_view.treeModel()
            ? m_view.treeModel()->findArea(removeFirstPathPart(m_view.areaRow()->text(CTreeDeviceListView::PathColumn)))
            : nullptr;
    if (!area)
        return;
    // Two budgets are worked out once and counted down in the loop. An area with 250 devices, 30
    // of them counted, leaves 253 - 250 = 3 places, of which 32 - 30 = 2 may go to control
    // devices.
    int controlLeft = areaControlLimit - area->countedDeviceCount();
    int devicesLeft = CTreeContext::areaDeviceLimit - area->deviceCount();
    QList<ushort> ids;
    // One list of free ids serves the whole loop and is passed to each move.
    m_moves.freeDeviceIds(m_view.areaRow(), ids);
    QStringList paths;
    // The selected paths are copied before the loop because making the area row current below
    // changes the selection.
    m_view.selectedPaths(paths, CTreeDeviceListView::PathColumn);
    for (const QString& path : std::as_const(paths)) {
        const CTreeDevice* entry = m_view.treeModel()->findDevice(removeFirstPathPart(path));
        if (!entry || !entry->info())
            continue;
        const KXDevInfo device(*entry->info()->record());
        // A true value for the record's desc exempts the device from the control limit, though not
        // from the device limit.
        const bool amplifier = m_view.treeModel()->boolValue(wideToString(device.record()->desc));
        // With 2 control places left, two successful moves bring the count to 0 and a third
        // control device gets this warning. The loop goes on, so an amplifier later in the
        // selection can still be moved.
        if (!amplifier && controlLeft == 0) {
            warningBoxWithTexts(&m_view, QStringLiteral("Maximum number of WOP3(%1) exceeded.").arg(areaControlLimit));
        } else if (devicesLeft != 0) {
            m_view.setCurrentItem(m_view.areaRow());
            m_view.areaRow()->setSelected(false);
            // Places are used up only by a move that succeeded; a failed one leaves both counts
            // for the next device.
            if (m_moves.moveDeviceToArea(*device.record(), m_view.areaRow(), ids)) {
                --devicesLeft;
                if (!amplifier)
                    --controlLeft;
            }
        } else {
            warningBoxWithTexts(
                &m_view, QStringLiteral("Maximum number of devices(%1) exceeded.").arg(CTreeContext::areaDeviceLimit));
        }
    }
}

// ---- the fault output -----------------------------------------------------------------------

void TreeDeviceCommands::resetFaultOutSelected(const QStringList& paths)
{
    if (!paths.isEmpty() && firstPathPart(paths.first()).toInt() == CTreeDeviceListView::DeviceKind)
        resetFaultOut(paths);
}

bool TreeDeviceCommands::resetFaultOut(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    QStringList keys = paths;
    const int count = m_moves.deviceRowCount(keys);
    m_moves.filterMovable(keys, {0, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(&m_view,
                             QStringLiteral("Cannot reset faultout: only network devices can be reset faultout"));
    for (const QString& key : std::as_const(keys)) {
        // The result of each request is dropped, so one that fails does not keep the remaining
        // devices from being asked, and the method still answers true.
        if (firstPathPart(key).toInt() == CTreeDeviceListView::DeviceKind)
            sendResetFaultOut(appendPath(removeFirstPathPart(key), commandNullGuid));
    }
    return true;
}

bool TreeDeviceCommands::sendResetFaultOut(const QString& devicePath)
{
    if (!m_view.translator())
        return false;
    KXStrInfo where(devicePath);
    // Without a translator nothing is sent. Otherwise a result of zero or above counts as
    // accepted, and the null GUID in the path addresses the device rather than one amplifier.
    return m_view.translator()->Request(&DocGuid::FaultOutput, where.record(), 0, nullptr) >= 0;
}

// ---- requests to the tree window ------------------------------------------------------------

void TreeDeviceCommands::showUtility(const QStringList& paths)
{
    QString documentPath;
    // The request goes out only when the first row has a document path; the other selected rows
    // play no part.
    if (!paths.isEmpty() && m_view.documentPathOf(paths.first(), documentPath))
        emit m_view.utilityRequested(documentPath);
}

void TreeDeviceCommands::showSceneManager(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && m_view.documentPathOf(paths.first(), documentPath))
        emit m_view.sceneManagerRequested(documentPath);
}

void TreeDeviceCommands::showAlertSetup(const QStringList& paths)
{
    QString documentPath;
    // Unlike the utility and scene manager requests, this one is emitted in every case. No
    // selection, or a row without a document path, sends an empty path, and clearing removes
    // anything the failed lookup may have left in the text.
    if (!paths.isEmpty() && !m_view.documentPathOf(paths.first(), documentPath))
        documentPath.clear();
    emit m_view.alertSetupRequested(documentPath);
}
