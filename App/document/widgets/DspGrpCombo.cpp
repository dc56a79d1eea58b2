/*
 * Fills a picker with the devices of one area that have GPI ports in both directions.
 * setInterfaces has to come first, since fillList reads the ID preference and the device records
 * through the stored interfaces. Each fill clears the old rows and consults the description files
 * again.
 */
#include "DspGrpCombo.h"

#include "AppPreference.h"
#include "DevDesc.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"

DspGrpCombo::DspGrpCombo(QWidget* parent, const QString& name)
    : DevicePickerCombo(parent, name, {QStringLiteral("Device Selected"), false, true, true})
{
}

DspGrpCombo::~DspGrpCombo() = default;

void DspGrpCombo::setInterfaces(IKXEventList* list, IKXClientServices* services)
{
    eventList = KXComPtr<IKXEventList>(list);
    clientServices = KXComPtr<IKXClientServices>(services);
}

bool DspGrpCombo::fillList(const GUID& area)
{
    clearRows();
    hasRows = 0;
    KXPrefInfo hexPreference;
    if (!readAppPreference(clientServices.get(), DocGuid::HexIdPreference, hexPreference))
        return false;
    const bool hexIds = hexPreference.record()->value.value.u32 != 0;
    KXDevData devices;
    if (!readDevices(eventList.get(), devices) || area == GUID_NULL)
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // The area is compared first, so description files are loaded only for devices of this
        // area.
        if (device.area != area || !checkGpiDevice(wideToString(device.desc)))
            continue;
        new SortedListViewItem(listView(), deviceLabel(device.no, wideToString(device.label), hexIds),
                               guidToString(device.id));
        hasRows = 1;
    }
    // Sorting precedes appendTopLevelEntries, so that call meets the rows in their final order.
    sortRows();
    appendTopLevelEntries();
    return hasRows == 1;
}

bool DspGrpCombo::checkGpiDevice(const QString& deviceName)
{
    DevDesc description;
    description.load(deviceFilePath(deviceName));
    unsigned int inputs = 0;
    unsigned int outputs = 0;
    // Two inputs and no outputs, for example, is not enough.
    return description.getGpiPorts(inputs, outputs) && inputs != 0 && outputs != 0;
}
