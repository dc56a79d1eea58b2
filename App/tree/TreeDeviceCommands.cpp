// The device tree's own commands behind the context menu, the tab widget's
// new-device command and the Delete key: inserting devices or amplifiers,
// choosing cards, deleting, disengaging devices from their area, moving
// unmatched devices into the area within its limits, resetting the fault
// output, and handing the utility, scene manager and alert setup requests to
// the tree window. They only write the document (or ask the Translator or the
// tree window); the rows change when the document's notifications come back.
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
    return paths.size() > 2 ? many : one;
}

} // namespace

// ---- inserting ------------------------------------------------------------------------------

bool CTreeDeviceListView::insertNewDevices(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString& path = paths.first();
    GUID parentType{};
    switch (firstPathPart(path).toInt()) {
    case AreaKind:
        parentType = DocGuid::Area;
        break;
    case DeviceKind:
        parentType = DocGuid::Device;
        break;
    default:
        return false;
    }
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    {
        GuardedRun<CInsertNewAmpDlg> dialog(new CInsertNewAmpDlg(this, nullptr, false, kDialogFrameFlags));
        if (!dialog->init(document(), treeModel(), parentType, removeFirstPathPart(path)) || !dialog)
            return false;
        QPoint place;
        if (!placeDialog(item, this, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place))
            return false;
        dialog->move(place);
        dialog.exec();
        // Gone with its owner: this view is gone as well.
        if (!dialog)
            return false;
    }
    QStringList now;
    selectedPaths(now, PathColumn);
    chkSelectedItem(now.isEmpty() ? nullptr : findItemByPath(now.first()));
    return true;
}

void CTreeDeviceListView::selectCards(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString& path = paths.first();
    const QString devicePath =
        firstPathPart(path).toInt() == DeviceKind ? appendPath(removeFirstPathPart(path), commandNullGuid) : QString();
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return;
    GuardedRun<CNZCardSelectDlg> dialog(new CNZCardSelectDlg(this, nullptr, false, kDialogFrameFlags));
    if (!dialog->setDevice(document(), treeModel(), devicePath) || !dialog)
        return;
    QPoint place;
    if (!placeDialog(item, this, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place))
        return;
    dialog->move(place);
    dialog.exec();
}

// ---- deleting -------------------------------------------------------------------------------

void CTreeDeviceListView::deleteSelected(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    switch (firstPathPart(paths.first()).toInt()) {
    case DeviceKind:
        deleteDevices(paths);
        break;
    case AmpKind:
        deleteAmps(paths);
        break;
    default:
        // Areas are not deleted.
        break;
    }
}

bool CTreeDeviceListView::deleteDevices(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    if (!confirm(this, choose(paths, QStringLiteral("Are you sure you want to delete this device?"),
                              QStringLiteral("Are you sure you want to delete these devices?"))))
        return true;
    QStringList keys = paths;
    const int count = deviceRowCount(keys);
    filterMovable(keys, {1, 3, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(this, QStringLiteral("Can not delete device: only virtual devices can be deleted."));
    KXCurInfo current;
    if (!readCurrent(eventList(), CurrentPart::Device, *current.record()))
        return false;
    const QString currentDevice = guidToString(current.record()->dev.id);
    bool ok = true;
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key).toInt() == DeviceKind) {
            const QString device = removeFirstPathPart(key);
            ok = deleteDevice(device, device == currentDevice) && ok;
        }
    }
    return ok;
}

bool CTreeDeviceListView::deleteDevice(const QString& deviceKey, bool current)
{
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(deviceKey) : nullptr;
    if (!entry || !entry->info())
        return false;
    QString currentAmp;
    if (current) {
        KXCurInfo state;
        if (!readCurrent(eventList(), CurrentPart::Amplifier, *state.record()))
            return false;
        currentAmp = guidToString(state.record()->amp.id);
    }
    // Every amplifier entry is checked against the document before anything
    // goes: one without its record would otherwise stop the walk with the
    // device half deleted.
    std::vector<std::pair<QString, std::unique_ptr<KXAmpInfo>>> amps;
    for (auto it = entry->amps().cbegin(); it != entry->amps().cend(); ++it) {
        if (!it.value() || !it.value()->info())
            return false;
        auto amp = std::make_unique<KXAmpInfo>();
        KXStrInfo where(appendPath(deviceKey, it.key()));
        if (!getDocRecord(eventList(), &DocGuid::Amplifier, where.record(), amp->record()))
            return false;
        amps.emplace_back(it.key(), std::move(amp));
    }
    const KXDevInfo device(*entry->info()->record());
    for (const auto& [ampKey, amp] : amps)
        deleteAmp(appendPath(deviceKey, ampKey), *amp->record(), current && ampKey == currentAmp);
    KXStrInfo where(deviceKey);
    const bool removed = removeDocRecord(eventList(), &DocGuid::Device, where.record(), device.record());
    if (removed && current)
        clearCurrent(CurrentPart::Device);
    return removed;
}

bool CTreeDeviceListView::deleteAmps(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    if (!confirm(this, choose(paths, QStringLiteral("Are you sure you want to delete this amplifier?"),
                              QStringLiteral("Are you sure you want to delete these amplifiers?"))))
        return true;
    KXCurInfo current;
    if (!readCurrent(eventList(), CurrentPart::Amplifier, *current.record()))
        return false;
    const QString currentAmp = guidToString(current.record()->amp.id);
    bool refused = false;
    for (const QString& path : paths) {
        if (firstPathPart(path).toInt() != AmpKind)
            continue;
        QTreeWidgetItem* item = findItemByPath(path);
        QTreeWidgetItem* parent = item ? item->parent() : nullptr;
        if (!parent)
            continue;
        const QString ampPath = appendPath(removeFirstPathPart(parent->text(PathColumn)), removeFirstPathPart(path));
        if (deviceState(eventList(), ampPath) != 0) {
            refused = true;
            continue;
        }
        KXAmpInfo amp;
        KXStrInfo where(ampPath);
        if (getDocRecord(eventList(), &DocGuid::Amplifier, where.record(), amp.record()))
            deleteAmp(ampPath, *amp.record(), guidToString(amp.record()->id) == currentAmp);
    }
    if (refused)
        criticalBoxWithTexts(this, QStringLiteral("Can not delete amp: only virtual amplifiers can be deleted."));
    return true;
}

bool CTreeDeviceListView::deleteAmp(const QString& ampPath, const tagKXAMP& record, bool current)
{
    KXStrInfo where(ampPath);
    const bool removed = removeDocRecord(eventList(), &DocGuid::Amplifier, where.record(), &record);
    if (removed && current)
        clearCurrent(CurrentPart::Amplifier);
    return removed;
}

bool CTreeDeviceListView::clearCurrent(DWORD parts)
{
    // The fields named by the mask are written with null GUIDs.
    KXCurInfo change;
    change.record()->flags = parts;
    KXStrInfo empty{QString()};
    return setDocRecord(eventList(), &DocGuid::CurrentState, empty.record(), change.record());
}

// ---- disengaging and moving -----------------------------------------------------------------

void CTreeDeviceListView::removeSelected(const QStringList& paths)
{
    if (!paths.isEmpty() && firstPathPart(paths.first()).toInt() == DeviceKind)
        removeDevices(paths);
}

bool CTreeDeviceListView::removeDevices(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    if (!confirm(this, choose(paths, QStringLiteral("Are you sure you want to remove this device?"),
                              QStringLiteral("Are you sure you want to remove these devices?"))))
        return true;
    QStringList keys = paths;
    const int count = deviceRowCount(keys);
    filterMovable(keys, {3, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(this, QStringLiteral("Cannot move device: only offline devices can be moved."));
    if (unmatchedItem) {
        setCurrentItem(unmatchedItem);
        unmatchedItem->setSelected(false);
    }
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key).toInt() == DeviceKind)
            removeDevice(removeFirstPathPart(key));
    }
    return true;
}

bool CTreeDeviceListView::removeDevice(const QString& deviceKey)
{
    const CTreeDevice* entry = treeModel() ? treeModel()->findDevice(deviceKey) : nullptr;
    if (!entry)
        return false;
    KXCurInfo current;
    if (!readCurrent(eventList(), CurrentPart::Device, *current.record()) || !entry->info())
        return false;
    KXDevInfo device(*entry->info()->record());
    device.record()->area = GUID{};
    KXStrInfo where(deviceKey);
    const bool written = setDocRecord(eventList(), &DocGuid::Device, where.record(), device.record());
    if (written && guidToString(current.record()->dev.id) == deviceKey)
        clearCurrent(CurrentPart::Device | CurrentPart::Amplifier);
    return written;
}

void CTreeDeviceListView::moveToArea()
{
    const CTreeArea* area =
        areaItem && treeModel() ? treeModel()->findArea(removeFirstPathPart(areaItem->text(PathColumn))) : nullptr;
    if (!area)
        return;
    int controlLeft = areaControlLimit - area->countedDeviceCount();
    int devicesLeft = CTreeContext::areaDeviceLimit - area->deviceCount();
    QList<ushort> ids;
    freeDeviceIds(areaItem, ids);
    QStringList paths;
    selectedPaths(paths, PathColumn);
    for (const QString& path : std::as_const(paths)) {
        const CTreeDevice* entry = treeModel()->findDevice(removeFirstPathPart(path));
        if (!entry || !entry->info())
            continue;
        const KXDevInfo device(*entry->info()->record());
        const bool amplifier = treeModel()->boolValue(wideToString(device.record()->desc));
        if (!amplifier && controlLeft == 0) {
            warningBoxWithTexts(this, QStringLiteral("Maximum number of WOP3(%1) exceeded.").arg(areaControlLimit));
        } else if (devicesLeft != 0) {
            setCurrentItem(areaItem);
            areaItem->setSelected(false);
            if (moveDeviceToArea(*device.record(), areaItem, ids)) {
                --devicesLeft;
                if (!amplifier)
                    --controlLeft;
            }
        } else {
            warningBoxWithTexts(
                this, QStringLiteral("Maximum number of devices(%1) exceeded.").arg(CTreeContext::areaDeviceLimit));
        }
    }
}

// ---- the fault output -----------------------------------------------------------------------

void CTreeDeviceListView::resetFaultOutSelected(const QStringList& paths)
{
    if (!paths.isEmpty() && firstPathPart(paths.first()).toInt() == DeviceKind)
        resetFaultOut(paths);
}

bool CTreeDeviceListView::resetFaultOut(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    QStringList keys = paths;
    const int count = deviceRowCount(keys);
    filterMovable(keys, {0, 2});
    if (keys.size() != count)
        criticalBoxWithTexts(this, QStringLiteral("Cannot reset faultout: only network devices can be reset faultout"));
    for (const QString& key : std::as_const(keys)) {
        if (firstPathPart(key).toInt() == DeviceKind)
            sendResetFaultOut(appendPath(removeFirstPathPart(key), commandNullGuid));
    }
    return true;
}

bool CTreeDeviceListView::sendResetFaultOut(const QString& devicePath)
{
    if (!translator())
        return false;
    KXStrInfo where(devicePath);
    return translator()->Request(&DocGuid::FaultOutput, where.record(), 0, nullptr) >= 0;
}

// ---- requests to the tree window ------------------------------------------------------------

void CTreeDeviceListView::showUtility(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && documentPathOf(paths.first(), documentPath))
        emit utilityRequested(documentPath);
}

void CTreeDeviceListView::showSceneManager(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && documentPathOf(paths.first(), documentPath))
        emit sceneManagerRequested(documentPath);
}

void CTreeDeviceListView::showAlertSetup(const QStringList& paths)
{
    QString documentPath;
    if (!paths.isEmpty() && !documentPathOf(paths.first(), documentPath))
        documentPath.clear();
    emit alertSetupRequested(documentPath);
}
