// The device information window's side of the document's notifications:
// copied and posted from inside the document's broadcast, handled later from
// the event loop.
#include "DeviceInformationDlg.h"

#include "FittedColumns.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"

#include <cstring>

namespace {

// Rows without a record take the notification whatever its size.
constexpr int anySize = -1;
// A NotifyData kind that carries no record.
constexpr int noRecord = -1;

constexpr DWORD currentAreaChanged = 0x01;
constexpr DWORD currentUserChanged = 0x08;

} // namespace

struct DeviceInformationDlg::NotifyRow {
    GUID event;
    int size;
    int kind; // NotifyData kind of the copied record
    int code;
    bool (DeviceInformationDlg::*react)(const NotifyData&);
};

const DeviceInformationDlg::NotifyRow DeviceInformationDlg::notifyTable[] = {
    {DocGuid::AreaInserted, anySize, noRecord, 1003, &DeviceInformationDlg::reactAreaChanged},
    {DocGuid::AreaRemoved, anySize, noRecord, 1004, &DeviceInformationDlg::reactAreaChanged},
    {DocGuid::AreaRenamed, anySize, noRecord, 1005, &DeviceInformationDlg::reactAreaChanged},
    {DocGuid::DeviceInserted, int(kxDevRecordSize), 17, 1006, &DeviceInformationDlg::reactDeviceAdded},
    {DocGuid::DeviceRemoved, int(kxDevRecordSize), 17, 1007, &DeviceInformationDlg::reactDeviceRemoved},
    {DocGuid::DeviceChanged, int(kxDevRecordSize), 17, 1008, &DeviceInformationDlg::reactDeviceChanged},
    {DocGuid::GroupInserted, anySize, noRecord, 1025, &DeviceInformationDlg::reactRefill},
    {DocGuid::GroupRemoved, anySize, noRecord, 1026, &DeviceInformationDlg::reactRefill},
    {DocGuid::GroupSet, anySize, noRecord, 1027, &DeviceInformationDlg::reactRefill},
    {DocGuid::GroupMemberInserted, int(kxGpItemRecordSize), 23, 1028, &DeviceInformationDlg::reactNothing},
    {DocGuid::GroupMemberRemoved, anySize, noRecord, 1029, &DeviceInformationDlg::reactNothing},
    {DocGuid::GroupMemberChanged, int(kxGpItemRecordSize), 23, 1030, &DeviceInformationDlg::reactNothing},
    {DocGuid::CardCptAdded, int(kxCptRecordSize), 10, 1031, &DeviceInformationDlg::reactComponent},
    {DocGuid::CptRemoved, int(kxCptRecordSize), 10, 1032, &DeviceInformationDlg::reactComponent},
    {DocGuid::AlertRecord, int(kxLogRecordSize), 30, 1040, &DeviceInformationDlg::reactAlert},
    {DocGuid::CurrentState, int(kxCurRecordSize), 14, 1044, &DeviceInformationDlg::reactCurrentState},
    {DocGuid::DeviceStatus, int(kxDwordRecordSize), 51, 1045, &DeviceInformationDlg::reactDeviceState},
    {DocGuid::ShortTextRecord, int(kxStrRecordSize), 52, 1057, &DeviceInformationDlg::reactNothing},
    {DocGuid::AppPreferences, anySize, noRecord, 1061, &DeviceInformationDlg::reactPreferences},
};

void DeviceInformationDlg::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (!event)
        return;
    for (const NotifyRow& row : notifyTable) {
        if (row.event != *event)
            continue;
        if (row.size != anySize && (size != row.size || !record))
            return;
        const QString itemPath = path ? wideToString(path->str) : QString();
        if (row.kind == noRecord) {
            postNotifyData(this, row.code, new NotifyData(noRecord, itemPath));
            return;
        }
        KXRecordArea copy{};
        std::memcpy(copy.bytes, record, std::size_t(size));
        postNotifyData(this, row.code, new NotifyData(row.kind, itemPath, copy));
        return;
    }
}

void DeviceInformationDlg::customEvent(QEvent* event)
{
    auto* notification = dynamic_cast<NotifyEvent*>(event);
    if (!notification) {
        QDialog::customEvent(event);
        return;
    }
    bool refill = false;
    for (const NotifyRow& row : notifyTable) {
        if (row.code == notification->code() && notification->data()) {
            refill = (this->*row.react)(*notification->data());
            break;
        }
    }
    // The event owns the payload and frees it when it is destroyed. A fit
    // measures every row: a discovery's hundreds of notifications share one,
    // and a hidden window fits when it shows.
    if (refill)
        fillList();
    else
        m_columns->schedule();
    updateButtons();
}

bool DeviceInformationDlg::reactAreaChanged(const NotifyData&)
{
    loadCurrentArea();
    return true;
}

bool DeviceInformationDlg::reactDeviceAdded(const NotifyData& data)
{
    KXDevInfo device;
    data.copyRecord(data.record(), device.record());
    keepDeviceRecord(*device.record());
    addDeviceItem(*device.record());
    return false;
}

bool DeviceInformationDlg::reactDeviceRemoved(const NotifyData& data)
{
    KXDevInfo device;
    data.copyRecord(data.record(), device.record());
    dropDeviceRecord(device.record()->id);
    removeDeviceItem(*device.record());
    return false;
}

bool DeviceInformationDlg::reactDeviceChanged(const NotifyData& data)
{
    KXDevInfo device;
    data.copyRecord(data.record(), device.record());
    keepDeviceRecord(*device.record());
    if (device.record()->area == GUID_NULL)
        removeDeviceItem(*device.record());
    else if (hasDeviceItem(device.record()->id))
        updateDeviceItem(*device.record());
    else
        addDeviceItem(*device.record());
    return false;
}

bool DeviceInformationDlg::reactRefill(const NotifyData&)
{
    return true;
}

bool DeviceInformationDlg::reactNothing(const NotifyData&)
{
    updateGroupItem();
    return false;
}

bool DeviceInformationDlg::reactComponent(const NotifyData& data)
{
    GUID device{};
    QString model;
    if (stringToGuid(firstPathPart(data.path()), device) && getDeviceModel(device, model))
        updateCardType(device, model);
    return false;
}

bool DeviceInformationDlg::reactAlert(const NotifyData& data)
{
    if (!m_log)
        return false;
    KXLogInfo alert;
    data.copyRecord(data.record(), alert.record());
    GUID device{};
    if (stringToGuid(firstPathPart(data.path()), device))
        setDeviceMessage(device, wideToString(alert.record()->text));
    return false;
}

bool DeviceInformationDlg::reactCurrentState(const NotifyData& data)
{
    KXCurInfo current;
    data.copyRecord(data.record(), current.record());
    bool refill = false;
    if ((current.record()->flags & currentAreaChanged) && current.record()->area.id != m_currentArea) {
        m_currentArea = current.record()->area.id;
        refill = true;
    }
    if (current.record()->flags & currentUserChanged)
        updateRights();
    return refill;
}

bool DeviceInformationDlg::reactDeviceState(const NotifyData& data)
{
    const QString path = data.path();
    GUID device{};
    if (pathPart(path, 1) != QLatin1String(kxNullGuidText) || !stringToGuid(pathPart(path, 0), device))
        return false;
    updateDeviceState(device, firstWordOf(data));
    return false;
}

bool DeviceInformationDlg::reactPreferences(const NotifyData&)
{
    updateIdFormat();
    return false;
}

// ---- what the reactions change -------------------------------------------------------------------

void DeviceInformationDlg::updateDeviceState(const GUID& device, DWORD state)
{
    if (device == GUID_NULL)
        return;
    // A device the window's copy of the device array does not hold yet is
    // looked for in the document's: a state must not be lost for want of it.
    const tagKXDEV* found = deviceRecord(device);
    if (!found && loadDevices())
        found = deviceRecord(device);
    if (!found)
        return;
    const KXDevInfo record(*found);
    if (state == 0)
        removeDeviceItem(*record.record());
    else if (state <= 3 && hasDeviceItem(device))
        updateDeviceItem(*record.record());
    else if (state <= 3)
        addDeviceItem(*record.record());
}

void DeviceInformationDlg::setDeviceMessage(const GUID& device, const QString& text)
{
    const QList<SortedCheckListItem*> rows = rowsOf(guidToString(device));
    if (!rows.isEmpty())
        rows.first()->setText(Message, text);
}

bool DeviceInformationDlg::getDeviceModel(const GUID& device, QString& model)
{
    const tagKXDEV* record = deviceRecord(device);
    if (!record)
        return false;
    const QString name = wideToString(record->desc);
    if (!isPlainFileName(name))
        return false;
    if (!m_cardSlots.of(deviceFilePath(name)).hasSlots)
        return false;
    model = name;
    return true;
}

void DeviceInformationDlg::updateCardType(const GUID& device, const QString& model)
{
    for (SortedCheckListItem* item : rowsOf(guidToString(device))) {
        QString type;
        if (!getCardType(device, model, type))
            return;
        item->setText(CardType, type);
    }
}

void DeviceInformationDlg::updateIdFormat()
{
    bool hex = false;
    if (!readHexIdPreference(hex) || hex == m_hexIds)
        return;
    m_hexIds = hex;
    // Through the map: a sorted list moves a row whose ID changes.
    for (SortedCheckListItem* item : m_items.keys()) {
        const QString id = item->text(Id);
        item->setText(Id, hex ? toHexText(id.toUInt()) : QString::number(fromHexText(id)));
    }
}
