/*
 * Fills the list with the devices of the current area that pass the slot test, then answers for
 * its rows from the texts the fill stored in them. Column 1 ties the parts together: the fill
 * writes the device id there, and the key, the first device's record and the reported choice are
 * taken from it. Both reads of the fill go through eventList.
 */
#include "WordClockCombo.h"

#include "DevDesc.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QTreeWidget>

WordClockCombo::WordClockCombo(QWidget* parent, const QString& name)
    : DevicePickerCombo(parent, name, {QStringLiteral("Amp Selected"), false, true, true})
{
}

WordClockCombo::~WordClockCombo() = default;

bool WordClockCombo::fillList()
{
    KXDevData devices;
    GUID area{};
    if (!readDevices(eventList.get(), devices) || !readCurrentArea(eventList.get(), area))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area == area && hasRemovableSlot(wideToString(device.desc)))
            new SortedListViewItem(listView(), deviceLabel(device.no, wideToString(device.label), hexIds),
                                   guidToString(device.id));
    }
    // currentKey uses the entry index as a row index, so the rows must reach their final order
    // before the entries are made from them.
    sortRows();
    appendTopLevelEntries();
    for (int i = 0; i < rows().size(); ++i)
        rows().at(i)->setText(3, QString::number(i));
    return count() > 0;
}

bool WordClockCombo::hasRemovableSlot(const QString& name)
{
    DevDesc description;
    description.load(deviceFilePath(name));
    MySlotToAttrs slotAttrs;
    if (!description.getSlotAttrs(slotAttrs))
        return false;
    for (const QString& attributes : std::as_const(slotAttrs)) {
        if (pathPart(attributes, 0) == QLatin1String("removal"))
            return true;
    }
    return false;
}

QString WordClockCombo::currentKey()
{
    QTreeWidgetItem* row = listView()->topLevelItem(currentIndex());
    if (!row)
        return QString();
    row->setSelected(true);
    return row->text(1);
}

bool WordClockCombo::firstDevice(KXDevInfo& device) const
{
    QTreeWidgetItem* row = listView()->topLevelItem(0);
    KXStrInfo path(row ? row->text(1) : QString());
    KXDevInfo read;
    // The row test comes first, so the path built without a row is not used for a read. Reading
    // into a local record keeps device as it was on failure.
    if (!row || !getDocRecord(eventList.get(), &DocGuid::Device, path.record(), read.record()))
        return false;
    return copyDevRecord(read.record(), device.record());
}

void WordClockCombo::reportChoice(int /*index*/, QTreeWidgetItem* row)
{
    emit textActivated(row->text(1));
}
