/*
 * Shows the state of the devices in the rows of the device tree: the Identify and Alert cells, the
 * amplifier colours, the ID texts and the row pictures. Document events and clicks arrive through
 * the view, which also gives access to the rows and to the tree model; these are looked up afresh,
 * so no pointer to a row is kept between calls. What does last between calls is the hex
 * preference, the mark for a pending Identify request, and the restart watch, which tells expected
 * losses from those that raise an alert.
 */
#include "TreeDeviceStateDisplay.h"

#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "RestartWatch.h"
#include "SharedGuids.h"
#include "TreeDeviceListView.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "UpdateGuard.h"

namespace {

const QString displayNullGuid = QLatin1String(kxNullGuidText);

} // namespace

TreeDeviceStateDisplay::TreeDeviceStateDisplay(CTreeDeviceListView& view)
    : m_view(view), m_restarts(new CRestartWatch(&view))
{
}

// An empty ID stays empty, since reading it as a number would give 0. The preference is read at
// first use and kept in m_hexIds until onPreferencesChanged. When it cannot be read, nothing is
// kept, the decimal text is returned and the next call tries again.
QString TreeDeviceStateDisplay::deviceIdText(const QString& decimalId) const
{
    if (decimalId.isEmpty())
        return decimalId;
    if (!m_hexIds) {
        bool hex = false;
        if (!m_view.readHexIdPreference(hex))
            return decimalId;
        m_hexIds = hex;
    }
    return *m_hexIds ? toHexText(decimalId.toUInt()) : decimalId;
}

void TreeDeviceStateDisplay::identifyClicked(const QString& deviceGuid, bool pressed, QTreeWidgetItem*)
{
    if (deviceState(m_view.eventList(), appendPath(deviceGuid, displayNullGuid)) == 0)
        return;
    const CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(deviceGuid) : nullptr;
    if (!entry || !entry->info())
        return;
    const bool on = entry->iconFlag1() != 0;
    // A click that asks for what the model's flag already shows sends nothing.
    if (pressed == on)
        return;
    // After an "on" request sent from a click, the next click that differs from the flag only
    // clears the mark; the one after it sends again.
    if (m_identifyPending) {
        m_identifyPending = false;
        return;
    }
    sendIdentify(deviceGuid, wideToString(entry->info()->record()->desc), !on, false);
}

bool TreeDeviceStateDisplay::sendIdentify(const QString& deviceGuid, const QString& model, bool on, bool fromMenu)
{
    if (!m_view.translator())
        return false;
    // The value is four bytes with the switch in the first: 1, 0, 0, 0 for on and all zero for
    // off.
    BYTE value[4] = {BYTE(on ? 1 : 0), 0, 0, 0};
    const GUID& command = model.contains(QLatin1String("RLQ")) ? DocGuid::IdentifyRLQ : DocGuid::Identify;
    KXStrInfo where(deviceGuid);
    if (FAILED(m_view.translator()->Request(&command, where.record(), int(sizeof value), value)))
        return false;
    // Requests from the menu and requests to switch off leave the mark alone, and a failed request
    // has returned before this point.
    if (!fromMenu && on)
        m_identifyPending = true;
    return true;
}

bool TreeDeviceStateDisplay::clearAlert(const QString& path)
{
    QString documentPath;
    if (!m_view.documentPathOf(path, documentPath))
        return false;
    QTreeWidgetItem* item = m_view.findItemByPath(path);
    if (!item)
        return false;
    // The icon goes first, so false can also mean that only the row was cleared because the model
    // has no such entry. For a device row the document path ends in the null GUID, under which
    // findAmp looks for the device's own entry.
    item->setIcon(CTreeDeviceListView::AlertColumn, QIcon());
    CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(firstPathPart(documentPath)) : nullptr;
    CTreeAmp* amp = entry ? entry->findAmp(lastPathPart(documentPath)) : nullptr;
    if (!amp)
        return false;
    amp->setLogMark(0);
    return true;
}

bool TreeDeviceStateDisplay::updateItemIcons(QTreeWidgetItem* item, int state)
{
    if (!item)
        return false;
    // State 0 empties both cells. State 1 redraws the Identify cell from the model's flags, on
    // device rows only. Other cases leave the row as it is and still return true.
    if (state == 0) {
        item->setIcon(CTreeDeviceListView::IdentifyColumn, QIcon());
        item->setIcon(CTreeDeviceListView::AlertColumn, QIcon());
    } else if (state == 1
               && firstPathPart(item->text(CTreeDeviceListView::PathColumn)).toInt()
                      == CTreeDeviceListView::DeviceKind) {
        const CTreeDevice* entry =
            m_view.treeModel()
                ? m_view.treeModel()->findDevice(lastPathPart(item->text(CTreeDeviceListView::PathColumn)))
                : nullptr;
        if (!entry || !m_view.iconManager())
            return false;
        m_view.showPicture(item, CTreeDeviceListView::IdentifyColumn,
                           m_view.iconManager()->identifyPixmap(entry->iconFlag1() != 0, entry->iconFlag2() != 0));
    }
    return true;
}

bool TreeDeviceStateDisplay::updateAmpColors(const QString& deviceGuid)
{
    const CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(deviceGuid) : nullptr;
    QTreeWidgetItem* deviceItem = m_view.itemOf(CTreeDeviceListView::DeviceKind, deviceGuid);
    if (!entry || !deviceItem)
        return false;
    QStringList marked;
    entry->clashingAmps(marked);
    for (int i = 0; i < deviceItem->childCount(); ++i) {
        auto* child = dynamic_cast<CTreeListViewItem*>(deviceItem->child(i));
        if (!child
            || firstPathPart(child->text(CTreeDeviceListView::PathColumn)).toInt() != CTreeDeviceListView::AmpKind)
            continue;
        // Rows that are not in the list go back to black, so a row whose clash is gone loses its
        // red.
        child->setTextColor(marked.contains(lastPathPart(child->text(CTreeDeviceListView::PathColumn))) ? Qt::red
                                                                                                        : Qt::black);
    }
    m_view.viewport()->update();
    return true;
}

void TreeDeviceStateDisplay::applyMatch(const QString& deviceGuid, quint8 flag1, quint8 flag2,
                                        const QStringList& marked)
{
    QTreeWidgetItem* item = m_view.itemOf(CTreeDeviceListView::DeviceKind, deviceGuid);
    CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(deviceGuid) : nullptr;
    if (!item || !entry)
        return;
    entry->setIconFlag1(flag1);
    entry->setIconFlag2(flag2);
    if (m_view.iconManager())
        item->setIcon(CTreeDeviceListView::IdentifyColumn,
                      QIcon(m_view.iconManager()->identifyPixmap(flag1 != 0, flag2 != 0)));
    const QPixmap alert =
        m_view.iconManager() ? m_view.iconManager()->fixedPixmap(CTreeIconManager::alertImage) : QPixmap();
    for (const QString& text : marked) {
        // The text is "<number>/<model>". Number 0 means the device itself: its row gets the alert
        // icon, and its own entry, kept under the null GUID, gets the log mark. "3/M" goes to the
        // amplifier rows with number 3 and model M.
        const quint16 number = quint16(firstPathPart(text).toUInt());
        const QString modelName = lastPathPart(text);
        if (number == 0) {
            item->setIcon(CTreeDeviceListView::AlertColumn, QIcon(alert));
            CTreeAmp* own = entry->findAmp(displayNullGuid);
            if (!own)
                return;
            own->setLogMark(1);
        } else {
            markAmpAlert(item, number, modelName, alert, entry);
        }
    }
}

void TreeDeviceStateDisplay::markAmpAlert(QTreeWidgetItem* deviceItem, quint16 number, const QString& modelName,
                                          const QPixmap& alert, CTreeDevice* entry)
{
    for (int i = 0; i < deviceItem->childCount(); ++i) {
        QTreeWidgetItem* child = deviceItem->child(i);
        bool numeric = false;
        const QString label = child->text(CTreeDeviceListView::LabelColumn);
        // The number before the label's first colon counts from 0: for amplifier 3 a label such as
        // "2: Left" matches, as 2 equals 3 - 1. applyMatch handles 0 itself, so the subtraction
        // does not wrap. The model has to match as well.
        const uint shown = label.section(QLatin1Char(':'), 0, 0).toUInt(&numeric);
        if (!numeric || shown != uint(number) - 1 || child->text(CTreeDeviceListView::ModelColumn) != modelName)
            continue;
        child->setIcon(CTreeDeviceListView::AlertColumn, QIcon(alert));
        if (CTreeAmp* amp = entry->findAmp(removeFirstPathPart(child->text(CTreeDeviceListView::PathColumn))))
            amp->setLogMark(1);
    }
}

void TreeDeviceStateDisplay::refreshDeviceImage(QTreeWidgetItem* deviceItem, const QString& path)
{
    // Takes a card's path and drops the last two parts, the card key: "D/A/mem/uid" becomes "D/A".
    // When the status cannot be read, the row keeps its picture.
    const QString devicePath = removeLastPathPart(removeLastPathPart(path));
    KXStrInfo where(devicePath);
    DWORD state = 0;
    if (getDocRecord(m_view.eventList(), &DocGuid::DeviceStatus, where.record(), &state))
        m_view.setItemPixmap(deviceItem, int(state), devicePath, CTreeDeviceListView::LabelColumn);
}

bool TreeDeviceStateDisplay::onAlert(const QString& path)
{
    QTreeWidgetItem* item = m_view.deviceOrAmpItemOf(path);
    if (!item)
        return false;
    item->setIcon(CTreeDeviceListView::AlertColumn, QIcon(m_view.fixedImage(CTreeIconManager::alertImage)));
    return true;
}

void TreeDeviceStateDisplay::onDeviceState(const QString& path, int state)
{
    QTreeWidgetItem* item = m_view.deviceOrAmpItemOf(path);
    if (!item)
        return;
    if (firstPathPart(item->text(CTreeDeviceListView::PathColumn)).toInt() == CTreeDeviceListView::DeviceKind) {
        const QString device = lastPathPart(item->text(CTreeDeviceListView::PathColumn));
        // A nonzero state tells the watch that the device is there. State 0 raises the alert
        // unless the watch expected the loss. The picture is updated in both cases, and for
        // amplifier rows it is the only step.
        if (state != 0) {
            m_restarts->deviceFound(device);
        } else if (!m_restarts->expectedLoss(device)) {
            // A device without a label is named by its ID, not left blank.
            const QString label = item->text(CTreeDeviceListView::LabelColumn);
            raiseDeviceLost(device, label.trimmed().isEmpty() ? CTreeDeviceListView::tr("ID %1").arg(
                                        item->text(CTreeDeviceListView::DecimalIdColumn))
                                                              : label);
        }
    }
    m_view.setItemPixmap(item, state, path, CTreeDeviceListView::LabelColumn);
}

void TreeDeviceStateDisplay::raiseDeviceLost(const QString& deviceGuid, const QString& label)
{
    if (!m_view.clientServices())
        return;
    // The same text serves as the place and as the message: "<device>/<null GUID>/<label>".
    const QString text = appendPath(appendPath(deviceGuid, displayNullGuid), label);
    KXRESULT message{};
    message.progress = 1;
    message.message = toWideString(text);
    message.guid = DocGuid::DeviceLost;
    KXStrInfo where(text);
    m_view.clientServices()->Notify(&DocGuid::Message, where.record(), int(kxResultRecordSize), &message);
    // The text is freed as soon as Notify returns, so a receiver that needs it longer must have
    // its own copy.
    CoTaskMemFree(message.message);
}

void TreeDeviceStateDisplay::onIdentifyState(const QString& path, bool on)
{
    QTreeWidgetItem* item = m_view.itemOf(CTreeDeviceListView::DeviceKind, path);
    const CTreeDevice* entry = m_view.treeModel() ? m_view.treeModel()->findDevice(path) : nullptr;
    if (!item || !entry || !m_view.iconManager())
        return;
    // The event's value decides the second flag of the picture; the first is taken from the model.
    // The path is a bare device GUID here.
    m_view.showPicture(item, CTreeDeviceListView::IdentifyColumn,
                       m_view.iconManager()->identifyPixmap(entry->iconFlag1() != 0, on));
}

void TreeDeviceStateDisplay::onPreferencesChanged()
{
    // The kept value is dropped before the new one is read. If the preference cannot be read,
    // deviceIdText tries again later and the rows keep their texts.
    m_hexIds.reset();
    bool hex = false;
    if (!m_view.readHexIdPreference(hex))
        return;
    m_hexIds = hex;
    applyIdDisplay(m_view.areaRow(), hex);
    applyIdDisplay(m_view.unmatchedRow(), hex);
}

void TreeDeviceStateDisplay::applyIdDisplay(QTreeWidgetItem* topItem, bool hex)
{
    if (!topItem)
        return;
    for (int i = 0; i < topItem->childCount(); ++i) {
        QTreeWidgetItem* child = topItem->child(i);
        if (firstPathPart(child->text(CTreeDeviceListView::PathColumn)).toInt() != CTreeDeviceListView::DeviceKind)
            continue;
        // The decimal column is the source and only the ID column is rewritten, so switching to
        // hex and back loses nothing.
        const QString decimal = child->text(CTreeDeviceListView::DecimalIdColumn);
        child->setText(CTreeDeviceListView::IdColumn, hex ? toHexText(decimal.toUInt()) : decimal);
        refreshAmpLabels(child);
    }
}

void TreeDeviceStateDisplay::refreshAmpLabels(QTreeWidgetItem* deviceItem)
{
    if (!deviceItem || !m_view.treeModel())
        return;
    const CTreeDevice* entry =
        m_view.treeModel()->findDevice(lastPathPart(deviceItem->text(CTreeDeviceListView::PathColumn)));
    for (int i = 0; i < deviceItem->childCount(); ++i) {
        QTreeWidgetItem* child = deviceItem->child(i);
        if (firstPathPart(child->text(CTreeDeviceListView::PathColumn)).toInt() != CTreeDeviceListView::AmpKind)
            continue;
        const CTreeAmp* amp =
            entry ? entry->findAmp(lastPathPart(child->text(CTreeDeviceListView::PathColumn))) : nullptr;
        // An amplifier without an entry or record in the model keeps its label. The number passed
        // on is one less than the record's, as in onAmpChanged.
        if (amp && amp->info())
            child->setText(CTreeDeviceListView::LabelColumn,
                           m_view.prefixedLabel(ulong(amp->info()->record()->no) - 1,
                                                wideToString(amp->info()->record()->label), false));
    }
}
