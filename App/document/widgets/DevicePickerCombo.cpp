/*
 * Keeps the combo's entries and the list of their tree rows in step, so that one index serves
 * both. Filling reads the devices and the current area, builds the rows, sorts them and only then
 * appends the entries. A click comes back through closePopup, which turns the row into its index,
 * makes that entry current, closes the menu and reports the choice.
 */
#include "DevicePickerCombo.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

// The model name of the amplifier control device, whose amplifiers are
// offered one by one.
const QString controlDeviceModel = QStringLiteral("WOP3");

} // namespace

DevicePickerCombo::~DevicePickerCombo() = default;

QString DevicePickerCombo::keyAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->text(1) : QString();
}

void DevicePickerCombo::selectAt(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    listView()->setCurrentItem(m_rows.at(index));
}

void DevicePickerCombo::closePopup(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int index = m_rows.indexOf(item);
    if (index < 0)
        return;
    // By index, not by text: two entries may read the same (two devices of
    // one name), and the text would make the first of them current.
    setCurrentIndex(index);
    menu()->close();
    reportChoice(index, item);
}

void DevicePickerCombo::reportChoice(int index, QTreeWidgetItem* /*row*/)
{
    emit activated(index);
}

void DevicePickerCombo::appendEntry(QTreeWidgetItem* row, const QString& text)
{
    addItem(text);
    m_rows.append(row);
}

void DevicePickerCombo::appendTopLevelEntries()
{
    for (int i = 0; i < listView()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = listView()->topLevelItem(i);
        appendEntry(row, row->text(0));
    }
}

void DevicePickerCombo::clearRows()
{
    clear();
    listView()->clear();
    // The tree has just deleted its items, so these pointers must go as well.
    m_rows.clear();
}

bool DevicePickerCombo::readCurrentArea(IKXEventList* list, GUID& area)
{
    KXCurInfo current;
    if (!readCurrent(list, CurrentPart::Area, *current.record()))
        return false;
    area = current.record()->area.id;
    return true;
}

bool DevicePickerCombo::readDevices(IKXEventList* list, KXDevData& devices)
{
    KXStrInfo everything{QString()};
    return getDocRecords(list, &DocGuid::Device, everything.record(), devices.list());
}

bool DevicePickerCombo::fillDevicesAndAmps(IKXEventList* list, bool devicesFirst, int& hasRows)
{
    KXDevData devices;
    GUID area{};
    // The second read is skipped when the first fails, and no row has been made by then.
    const bool read = devicesFirst ? readDevices(list, devices) && readCurrentArea(list, area)
                                   : readCurrentArea(list, area) && readDevices(list, devices);
    if (!read)
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        const QString name = wideToString(device.label);
        const QString key = guidToString(device.id);
        auto* row = new SortedListViewItem(listView(), name, key);
        if (wideToString(device.desc) != controlDeviceModel) {
            // Set here but never reset, so a caller's 1 from an earlier fill carries over. A
            // control device's own row does not set it; its amplifiers do.
            hasRows = 1;
            continue;
        }
        row->setExpanded(true);
        setRowOffered(row, false);
        KXAmpData amps;
        KXStrInfo path(key);
        // A failed amplifier read does not end the fill; the greyed device row just stays without
        // children.
        if (!getDocRecords(list, &DocGuid::Amplifier, path.record(), amps.list()))
            continue;
        // The first amplifier record stands for the control device itself.
        for (ULONG a = 1; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            // The number shown is one less than the record's: number 2 gives "01:" before the
            // label. The zero keeps text order equal to number order up to 99.
            const QString label =
                QStringLiteral("%1:").arg(int(amp.no) - 1, 2, 10, QLatin1Char('0')) + wideToString(amp.label);
            new SortedListViewItem(row, label, guidToString(amp.id), name);
            hasRows = 1;
        }
    }
    // Has to come before the entries are appended, since their indexes follow the row order found
    // here.
    sortRows();
    for (int i = 0; i < listView()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = listView()->topLevelItem(i);
        if (isRowOffered(row)) {
            appendEntry(row, row->text(0));
            continue;
        }
        // A greyed device contributes only its amplifiers, each as "<device>/01:<label>", so that
        // the closed combo names the device too.
        for (int c = 0; c < row->childCount(); ++c)
            appendEntry(row->child(c), row->text(0) + QLatin1Char('/') + row->child(c)->text(0));
    }
    return hasRows == 1;
}
