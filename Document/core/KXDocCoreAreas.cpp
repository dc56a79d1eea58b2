// The root's area bookkeeping: devices and amplifiers that leave or join an
// area, the registration of their descriptions (component locks and solo
// items), and the reset of every area.

#include "KXDocCore.h"

#include "Areas.h"
#include "CoreGuids.h"
#include "CptLockCore.h"
#include "DescAttrMaps.h"
#include "DevDesc.h"
#include "DocLog.h"
#include "DocOperationScope.h"
#include "GuidPath.h"
#include "KXData.h"
#include "PrmValue.h"
#include "Solo.h"

namespace {

// The Translator's command that forgets every area.
constexpr GUID resetAreasCommand = DocGuid::ResetAreas;

QString lowerGuidText(const GUID& id)
{
    return guidToString(id).toLower();
}

} // namespace

struct KXDocCore::ParsedModel {
    // False when the description is missing or its solo values unreadable.
    bool usable = false;
    MySoloToAttrs solo;
};

void KXDocCore::purgeFromArea(const GUID& type, const GUID& area, const QString& path, void* record)
{
    // What the area's collections announce there is not passed on.
    if (DocItem* areas = collection(DocCollection::Areas)) {
        GUID ownChange = GUID_NULL;
        areas->Broadcast(&type, concatPath(guidToString(area), path).toLower(), record, &ownChange);
    }
}

HRESULT KXDocCore::removeDeviceOrAmp(Request& r)
{
    // The device's area drops what refers to it first.
    const QString lowered = preparePath(r.path);
    DocItem* devs = collection(DocCollection::Devs);
    KXDevInfo device;
    if (devs && SUCCEEDED(devs->Get(&DocGuid::Device, firstPathPart(lowered), device.record())))
        purgeFromArea(*r.type, device.record()->area, lowered, r.record);
    return route(r);
}

HRESULT KXDocCore::setDevice(Request& r)
{
    // A device that moves leaves the old area as if removed, and its
    // amplifiers register with the new one. Only a write that took place
    // moves anything: a refused one leaves the old area's references intact.
    const QString lowered = preparePath(r.path);
    DocItem* devs = collection(DocCollection::Devs);
    KXDevInfo before;
    const bool known = devs && r.record && SUCCEEDED(devs->Get(&DocGuid::Device, lowered, before.record()));
    const HRESULT hr = route(r);
    if (!known || FAILED(hr))
        return hr;
    const tagKXDEV& moved = *static_cast<const tagKXDEV*>(r.record);
    const GUID& old = before.record()->area;
    if (moved.area == old)
        return hr;
    if (old != GUID_NULL)
        purgeFromArea(*r.type, old, lowered, r.record);
    if (moved.area != GUID_NULL)
        registerDeviceInArea(moved);
    return hr;
}

void KXDocCore::registerDeviceInArea(const tagKXDEV& device)
{
    // An area that cannot be read gets no registrations; the device is
    // stored all the same.
    KXAreaInfo area;
    KXStrInfo areaPath(guidToString(device.area));
    if (FAILED(requestGet(&DocGuid::Area, areaPath.record(), area.record())))
        return;
    ModelCache models;
    registerAmplifiersOf(lowerGuidText(area.record()->id), device, models);
}

void KXDocCore::registerAmplifiersOf(const QString& area, const tagKXDEV& device, ModelCache& models)
{
    const QString deviceKey = lowerGuidText(device.id);
    KXAmpData amps;
    if (FAILED(DocItem::GetList(&DocGuid::Amplifier, deviceKey, amps.list())))
        return;
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        registerAmplifier(area, deviceKey, lowerGuidText(amp.id), wideToString(amp.desc), models);
    }
}

HRESULT KXDocCore::insertDevice(Request& r)
{
    // A device brings its default amplifier, whose every memory looks for its
    // databases and its description.
    const DocOperationScope operation;
    const HRESULT hr = route(r);
    if (SUCCEEDED(hr) && r.record) {
        const auto& device = *static_cast<const tagKXDEV*>(r.record);
        registerAmplifier(lowerGuidText(device.area), preparePath(r.path), QLatin1String(kxNullGuidText),
                          wideToString(device.desc));
    }
    return hr;
}

HRESULT KXDocCore::insertAmplifier(Request& r)
{
    const DocOperationScope operation;
    const HRESULT hr = route(r);
    if (FAILED(hr) || !r.record)
        return hr;
    const QString deviceKey = firstPathPart(preparePath(r.path));
    KXDevInfo device;
    KXStrInfo devicePath(deviceKey);
    if (FAILED(requestGet(&DocGuid::Device, devicePath.record(), device.record())))
        return hr;
    // The device collection files the amplifier under its record's GUID,
    // whatever the path names after the device, so that is its key here too.
    const auto& amp = *static_cast<const tagKXAMP*>(r.record);
    registerAmplifier(lowerGuidText(device.record()->area), deviceKey, lowerGuidText(amp.id), wideToString(amp.desc));
    return hr;
}

HRESULT KXDocCore::registerAmplifier(const QString& area, const QString& device, const QString& amp,
                                     const QString& description)
{
    ModelCache models;
    return registerAmplifier(area, device, amp, description, models);
}

HRESULT KXDocCore::registerAmplifier(const QString& area, const QString& device, const QString& amp,
                                     const QString& description, ModelCache& models)
{
    auto known = models.constFind(description);
    if (known == models.constEnd()) {
        // deviceFilePath refuses a name that is not one plain file name; the
        // empty document it then reads counts as a missing description.
        ParsedModel parsed;
        DevDesc desc;
        desc.load(deviceFilePath(description));
        if (!desc.documentElement().isNull()) {
            m_cptLock->registerDescription(description, desc);
            parsed.usable = getSoloAttrs(desc, parsed.solo);
        }
        known = models.insert(description, parsed);
    }
    if (!known->usable)
        return E_FAIL;
    return createSoloItems(area, device, amp, known->solo);
}

HRESULT KXDocCore::registerAllAmplifiers()
{
    DocItem* devs = collection(DocCollection::Devs);
    KXDevData devices;
    if (!devs || FAILED(devs->GetList(&DocGuid::Device, QString(), devices.list())))
        return E_FAIL;
    // Several amplifiers of one model read its description once.
    ModelCache models;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        registerAmplifiersOf(lowerGuidText(device.area), device, models);
    }
    return S_OK;
}

HRESULT KXDocCore::createSoloItems(const QString& area, const QString& device, const QString& amp,
                                   const MySoloToAttrs& solo)
{
    DocItem* devs = collection(DocCollection::Devs);
    DocItem* areas = collection(DocCollection::Areas);
    if (!devs || !areas)
        return E_FAIL;
    for (auto it = solo.constBegin(); it != solo.constEnd(); ++it) {
        const QString number = it.key().section(QLatin1Char('/'), 0, 0);
        const QString address = it.key().section(QLatin1Char('/'), 1);
        const QString on = it.value().section(QLatin1Char('/'), 0, 0);
        const QString off = it.value().section(QLatin1Char('/'), 1, 1);

        KXPrmInfo parameter;
        if (!stringToPrmId(&parameter.record()->id, address)) {
            qCWarning(lcDoc) << "a solo parameter of the description has no address of six numbers:" << address;
            return S_OK;
        }
        parameter.record()->select = readStoredValue;
        const QString prmPath = QStringList{device, amp, number, address}.join(QLatin1Char('/')).toLower();
        // A parameter the device lacks ends the pass: the entries after it
        // get no items either.
        if (FAILED(devs->Get(&DocGuid::Parameter, prmPath, parameter.record())))
            return S_OK;

        tagKXSOLO_ITEM item{};
        stringToGuid(device, item.device);
        stringToGuid(amp, item.amp);
        item.mem = number.toUInt();
        stringToPrmId(&item.prm, address);
        const KXPRM_VAL& current = parameter.record()->vals[kxPrmValueSlot];
        copyPrmVal(&current, &item.onValue);
        copyPrmVal(&current, &item.offValue);
        copyPrmVal(&current, &item.value);
        // Numbers that do not parse count as 0; a text parameter gets empty texts.
        setPrmValue(&item.onValue, on.toInt(), QLatin1String(""));
        setPrmValue(&item.offValue, off.toInt(), QLatin1String(""));
        const HRESULT hr = areas->Insert(&Solo::itemType, concatPath(area, prmPath), &item, nullptr, nullptr);
        freePrmVal(&item.onValue);
        freePrmVal(&item.offValue);
        freePrmVal(&item.value);
        if (FAILED(hr))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT KXDocCore::resetAreas(Request& r)
{
    auto* areas = dynamic_cast<Areas*>(collection(DocCollection::Areas));
    if (!areas)
        return E_FAIL;
    areas->clearItems();
    // The document no longer holds an area, whatever the Translator makes of
    // the request, so the reset is announced either way.
    if (m_translator)
        m_translator->Request(&resetAreasCommand, nullptr, 0, nullptr);
    if (r.change)
        *r.change = DocGuid::AreaReset;
    return S_OK;
}
