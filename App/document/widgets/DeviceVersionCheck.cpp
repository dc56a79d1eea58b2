/*
 * Decides which devices may be used, by their firmware. getDeviceList reads the records at a path,
 * splitDevicesByVersion sorts copies of them into two lists, and the compatible ones are
 * deep-copied into the caller's array while the others can be shown in a dialog.
 * checkDeviceVersion applies the same tests to one device, but refuses it when its version cannot
 * be read, where the list path keeps it. Both start with queryInterfaces and give up if it fails.
 */
#include "DeviceVersionCheck.h"

#include "AppGuids.h"
#include "DialogFlags.h"
#include "AppDocAccess.h"
#include "UpdateGuard.h"
#include "DocQueries.h"
#include "ErrorVersionDlg.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "VersionDesc.h"

#include <cstring>

namespace {

struct DocumentInterfaces {
    KXComPtr<IKXEventList> list;
    KXComPtr<IKXClientServices> services;
    KXComPtr<IKXTrans> translator;
};

HRESULT queryInterfaces(IUnknown* document, DocumentInterfaces& out)
{
    if (!document)
        return E_POINTER;
    if (const HRESULT hr = document->QueryInterface(IID_IKXEventList, out.list.putVoid()); FAILED(hr))
        return hr;
    if (const HRESULT hr = document->QueryInterface(IID_IKXClientServices, out.services.putVoid()); FAILED(hr))
        return hr;
    // Comes last because the Translator is looked up through the client services just obtained.
    if (const HRESULT hr = documentTranslator(out.services.get(), out.translator); FAILED(hr))
        return hr;
    // A lookup that succeeds without yielding a Translator becomes E_FAIL, so after success
    // callers can use all three pointers unchecked.
    return out.translator ? S_OK : E_FAIL;
}

bool isSupported(VersionDesc& versions, const tagKXDEV& device, const QString& version)
{
    return versions.isSupported(wideToString(device.desc), version);
}

} // namespace

bool readFirmwareVersion(IKXTrans* translator, const QString& deviceGuidText, QString& version)
{
    if (!translator)
        return false;
    KXStrInfo path(deviceGuidText);
    KXStrInfo answer;
    if (FAILED(translator->Configure(&DocGuid::FirmwareVersion, path.record(), int(kxStrRecordSize), answer.record())))
        return false;
    // Assigned only after success, so a failed command leaves the caller's text as it was.
    version = wideToString(answer.record()->str);
    return true;
}

bool isDeviceOnline(IKXEventList* list, const QString& deviceGuidText)
{
    return isDeviceOnline(list, deviceGuidText, QLatin1String(kxNullGuidText));
}

bool isDeviceOnline(IKXEventList* list, const QString& deviceGuidText, const QString& ampGuidText)
{
    if (!list)
        return false;
    KXRecordArea record{};
    KXStrInfo path(appendPath(deviceGuidText, ampGuidText));
    if (!getDocRecord(list, &DocGuid::DeviceStatus, path.record(), record.bytes))
        return false;
    LONG status = 0;
    // The status is the leading LONG of the raw record; copying it out avoids reading a byte
    // buffer through a pointer of another type.
    std::memcpy(&status, record.bytes, sizeof status);
    return status >= 1 && status <= 3;
}

bool splitDevicesByVersion(IKXEventList* list, IKXTrans* translator, const tagKXDEVS& devices,
                           KXDevInfoList& compatible, KXDevInfoList& incompatible)
{
    if (!translator)
        return false;
    VersionDesc versions;
    for (ULONG i = 0; i < devices.count && devices.items; ++i) {
        const tagKXDEV& device = devices.items[i];
        const QString id = guidToString(device.id);
        bool usable = true;
        QString version;
        // The online test comes first, so no version command goes out for an offline device. If
        // either test fails, usable stays true; only a version that was read and refused sends the
        // device to incompatible.
        if (isDeviceOnline(list, id) && readFirmwareVersion(translator, id, version))
            usable = isSupported(versions, device, version);
        (usable ? compatible : incompatible).push_back(std::make_unique<KXDevInfo>(device));
    }
    return true;
}

void devListToArray(const KXDevInfoList& devices, tagKXDEVS& target)
{
    if (devices.empty())
        return;
    // The old array pointer is overwritten, not freed, so target must not own an array on entry.
    // With count zeroed first, a failed allocation leaves a consistent empty list.
    target.count = 0;
    target.items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * devices.size()));
    if (!target.items)
        return;
    std::memset(target.items, 0, sizeof(tagKXDEV) * devices.size());
    // count doubles as the write index: three devices fill items 0 to 2 and leave it at 3.
    for (const auto& device : devices)
        copyDevRecord(device->record(), &target.items[target.count++]);
}

void showIncompatibleDevices(QWidget* parent, IUnknown* document, const KXDevInfoList& devices)
{
    if (devices.empty())
        return;
    KXDevData array;
    devListToArray(devices, *array.list());
    GuardedRun<ErrorVersionDlg> dialog(new ErrorVersionDlg(parent, nullptr, false, kDialogFrameFlags));
    if (dialog->initialize(document, array.count(), array.items()))
        dialog.exec();
}

HRESULT getDeviceList(QWidget* parent, IUnknown* document, const QString& path, tagKXDEVS& target, bool report)
{
    DocumentInterfaces doc;
    if (const HRESULT hr = queryInterfaces(document, doc); FAILED(hr))
        return hr;
    KXDevData devices;
    KXStrInfo listPath(path);
    if (!getDocRecords(doc.list.get(), &DocGuid::Device, listPath.record(), devices.list()))
        return E_FAIL;
    KXDevInfoList compatible;
    KXDevInfoList incompatible;
    if (splitDevicesByVersion(doc.list.get(), doc.translator.get(), *devices.list(), compatible, incompatible)) {
        if (report)
            showIncompatibleDevices(parent, document, incompatible);
        devListToArray(compatible, target);
    } else {
        copyDevRecords(devices.list(), &target);
    }
    // Also the result when every device was refused, so the caller has to look at target's count,
    // which it must have set to zero beforehand.
    return S_OK;
}

bool checkDeviceVersion(QWidget* parent, IUnknown* document, const tagKXDEV& device, bool report)
{
    DocumentInterfaces doc;
    if (FAILED(queryInterfaces(document, doc)))
        return false;
    const QString id = guidToString(device.id);
    if (!isDeviceOnline(doc.list.get(), id))
        return true;
    QString version;
    if (!readFirmwareVersion(doc.translator.get(), id, version))
        return false;
    VersionDesc versions;
    if (isSupported(versions, device, version))
        return true;
    if (report) {
        KXDevInfoList one;
        one.push_back(std::make_unique<KXDevInfo>(device));
        showIncompatibleDevices(parent, document, one);
    }
    return false;
}
