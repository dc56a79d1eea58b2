/*
 * Offers the current area's devices that pass the firmware screening and have a non-zero state.
 * setDocument must succeed before fillList, which lets getDeviceList do the screening and then
 * filters its result by area and state.
 */
#include "NetworkSetupCombo.h"

#include "AppPreference.h"
#include "DeviceVersionCheck.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <cstring>

NetworkSetupCombo::NetworkSetupCombo(QWidget* parent, const QString& name)
    : DevicePickerCombo(parent, name, {QStringLiteral("Amp Selected"), false, true, false})
{
}

NetworkSetupCombo::~NetworkSetupCombo() = default;

bool NetworkSetupCombo::setDocument(IUnknown* doc)
{
    if (!doc)
        return false;
    eventList.reset();
    if (FAILED(doc->QueryInterface(IID_IKXEventList, eventList.putVoid())))
        return false;
    clientServices.reset();
    if (FAILED(doc->QueryInterface(IID_IKXClientServices, clientServices.putVoid())))
        return false;
    document = KXComPtr<IUnknown>(doc);
    return true;
}

bool NetworkSetupCombo::fillList()
{
    // Without the preference the IDs only stay decimal.
    KXPrefInfo hexPreference;
    // The type is checked before the value is read as a 32-bit number, so a preference of another
    // type also means decimal IDs.
    const bool hexIds = readAppPreference(clientServices.get(), DocGuid::HexIdPreference, hexPreference)
                        && hexPreference.record()->value.type == KXPrmType::UInt32
                        && hexPreference.record()->value.value.u32 != 0;
    QWidget* host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    KXDevData devices;
    if (getDeviceList(host, document.get(), QString(), *devices.list(), true) != S_OK)
        return false;
    // Read after getDeviceList, whose dialog may have run an event loop, so the filter uses the
    // area that is current now.
    GUID area{};
    if (!readCurrentArea(eventList.get(), area))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        const QString key = guidToString(device.id);
        KXStrInfo path(appendPath(key, QLatin1String(kxNullGuidText)));
        KXRecordArea state{};
        if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, path.record(), state.bytes))
            return false;
        DWORD value = 0;
        std::memcpy(&value, state.bytes, sizeof value);
        // This is wider than isDeviceOnline, which accepts 1 to 3: a state of 4 is offered here.
        if (value != 0)
            new SortedListViewItem(listView(), deviceLabel(device.no, wideToString(device.label), hexIds), key);
    }
    sortRows();
    appendTopLevelEntries();
    return count() > 0;
}
