#include "KXEventList.h"

#include "CoreGuids.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXDocCore.h"
#include "LinkGuids.h"
#include "LogGuids.h"
#include "PreferenceGuids.h"
#include "RecordRoutines.h"
#include "RecordSize.h"
#include "SceneGuids.h"
#include "Trace.h"

#include <cstddef>
#include <cstring>

namespace {

const GUID& typeOf(const GUID* type)
{
    return type ? *type : GUID_NULL;
}

// The core works on a copy, so that what it changes never reaches the caller.
// A caller that gives no record gives a zero one.
void copyInput(const void* in, KXRecordArea& work)
{
    if (in)
        std::memcpy(work.bytes, in, sizeof work.bytes);
    else
        std::memset(work.bytes, 0, sizeof work.bytes);
}

// Tells every sink of a change, with the caller's record when the change is
// announced with one (its size from the size table).
void announce(KXDoc& doc, const GUID& change, tagKXSTR* path, const void* in)
{
    const int size = in ? recordSize(change) : 0;
    doc.broadcast(change, path, size, size != 0 ? in : nullptr);
}

// Writes whose effect a project file does not keep, or which belong to the
// workstation rather than to the project.
constexpr GUID unmodifyingTypes[] = {DocGuid::DeviceStatus,     DocGuid::AppPreference,     DocGuid::AppPreferences,
                                     DocGuid::EditorPreference, DocGuid::EditorPreferences, DocGuid::MeterPreference,
                                     DocGuid::MeterPreferences, DocGuid::AmpValue,          DocGuid::AmpState,
                                     DocGuid::DeviceValue,      DocGuid::LogSetup,          DocGuid::DeviceWord};

// New links whose notification carries the number the core gave them.
constexpr GUID numberedLinkChanges[] = {DocGuid::LinkNew, DocGuid::LinkCreate, DocGuid::LinkNumbered,
                                        DocGuid::LinkAdded};

// The parts of the current state that belong to the project: scene and
// scene-link selections.
constexpr DWORD projectStateParts = 0x30;

} // namespace

KXEventList::KXEventList(KXDoc* doc) : DocInner(doc)
{
    KXTrace("KXEventList::KXEventList() Constructor called - useCount: %u\n", 1u);
}

HRESULT KXEventList::BeginUpdate(int mode)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    if (mode != 0 && mode != 1)
        return E_INVALIDARG;
    return doc->updateLock().begin(mode) ? S_OK : E_FAIL;
}

HRESULT KXEventList::EndUpdate()
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    int mode = 0;
    if (!doc->updateLock().end(mode))
        return E_FAIL;
    // The lock is free before the sinks hear of it, so that they may open a
    // transaction of their own.
    if (mode == 1)
        doc->broadcast(DocGuid::EndOfUpdate, nullptr, 0, nullptr);
    return S_OK;
}

HRESULT KXEventList::Get(const GUID* type, tagKXSTR* path, void* out)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    if (!out)
        return E_POINTER;
    KXDocCore* core = doc->core();
    return core ? core->requestGet(&typeOf(type), path, out) : E_FAIL;
}

HRESULT KXEventList::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    KXDocCore* core = doc->core();
    return core ? core->requestGetList(&typeOf(type), path, out) : E_FAIL;
}

void KXEventList::applyModifiedRule(const GUID& type, tagKXSTR* path, const void* in)
{
    KXDoc* doc = document();
    if (isOneOf(type, unmodifyingTypes))
        return;
    if (type == DocGuid::CurrentState) {
        DWORD parts = 0;
        if (in)
            std::memcpy(&parts, static_cast<const BYTE*>(in) + offsetof(tagKXCUR, flags), sizeof parts);
        if (parts & projectStateParts)
            doc->setModified(true);
        return;
    }
    if (type == DocGuid::Device && in && !changesDevice(path, *static_cast<const tagKXDEV*>(in)))
        return;
    if (type == DocGuid::Parameter || type == DocGuid::ReceivedParameter) {
        KXDocCore* core = doc->core();
        if (core && core->isProjectParameter(path))
            doc->setModified(true);
        return;
    }
    doc->setModified(true);
}

bool KXEventList::changesDevice(tagKXSTR* path, const tagKXDEV& wanted)
{
    // The Translator writes a device's record each time it finds the device
    // on the network, to bind it by its MAC address. The binding is dropped
    // as the device goes away and made again as it comes back, neither of
    // which changes the project; only the fields a device write takes
    // besides it (Dev::updateRecord) do.
    KXDocCore* core = document()->core();
    KXRecordArea held{};
    if (!core || FAILED(core->requestGet(&DocGuid::Device, path, held.bytes)))
        return true;
    auto* now = reinterpret_cast<tagKXDEV*>(held.bytes);
    const bool changes =
        now->area != wanted.area || now->no != wanted.no || wideToString(now->label) != wideToString(wanted.label);
    freeDevRecord(now);
    return changes;
}

HRESULT KXEventList::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    const GUID& t = typeOf(type);
    applyModifiedRule(t, path, in);
    KXDocCore* core = doc->core();
    if (!core)
        return E_FAIL;

    KXRecordArea work;
    copyInput(in, work);
    GUID change = GUID_NULL;
    const HRESULT hr = core->requestSet(&t, path, work.bytes, &change);
    if (FAILED(hr) || change == GUID_NULL)
        return hr;

    if (t == DocGuid::SceneLinkRecall)
        recallSceneLink(path);
    // The sinks get the caller's record, not the copy the core worked on.
    announce(*doc, change, path, in);
    if (t == DocGuid::SceneRecall || t == DocGuid::SceneStore) {
        // The amplifier's scene state starts again after a store or a recall.
        const tagKXDWORD cleared{0};
        DocPath parent(removeLastPathPart(DocPath::text(path)));
        doc->broadcast(DocGuid::SceneStateCleared, parent.record(), int(kxDwordRecordSize), &cleared);
    }
    return hr;
}

void KXEventList::recallSceneLink(tagKXSTR* path)
{
    KXDocCore* core = document()->core();
    tagKXSLINK_ITEMS items{0, nullptr};
    if (SUCCEEDED(core->requestGetList(&DocGuid::SceneLinkItem, path, &items))) {
        for (ULONG i = 0; i < items.count && items.items; ++i) {
            const tagKXSLINK_ITEM& item = items.items[i];
            DocPath scenePath(guidToString(item.device) + QLatin1Char('/') + guidToString(item.amp) + QLatin1Char('/')
                              + guidToString(item.scene));
            KXRecordArea scene{};
            if (SUCCEEDED(core->requestGet(&DocGuid::Scene, scenePath.record(), scene.bytes)))
                Set(&DocGuid::SceneRecall, scenePath.record(), scene.bytes);
            freeScnRecord(reinterpret_cast<tagKXSCN*>(scene.bytes));
        }
    }
    freeSLinkItemRecords(&items);
}

HRESULT KXEventList::SetParams(const GUID* type, tagKXSTR* path, void* data)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    doc->setModified(true);
    KXDocCore* core = doc->core();
    return core ? core->requestSetParams(&typeOf(type), path, data) : E_FAIL;
}

HRESULT KXEventList::Insert(const GUID* type, tagKXSTR* path, const void* in, int* index)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    doc->setModified(true);
    KXDocCore* core = doc->core();
    if (!core)
        return E_FAIL;

    KXRecordArea work;
    copyInput(in, work);
    GUID change = GUID_NULL;
    const GUID& t = typeOf(type);
    const HRESULT hr = core->requestInsert(&t, path, work.bytes, index, &change);
    if (FAILED(hr) || change == GUID_NULL)
        return hr;

    if (isOneOf(change, numberedLinkChanges)) {
        broadcastInsertedLink(change, path, in, index);
    } else {
        announce(*doc, change, path, in);
    }
    return hr;
}

void KXEventList::broadcastInsertedLink(const GUID& change, tagKXSTR* path, const void* in, const int* index)
{
    // A new link's notification carries the number the core gave it, in the
    // record and as a last path section, so that the sinks can address it.
    KXDoc* doc = document();
    const int size = int(kxLinkRecordSize);
    if (!index) {
        doc->broadcast(change, path, in ? size : 0, in);
        return;
    }
    tagKXLINK copy{};
    if (in)
        std::memcpy(&copy, in, sizeof copy);
    const QString text = DocPath::text(path);
    int number = 0;
    if (change == DocGuid::LinkNew || change == DocGuid::LinkAdded) {
        number = index[0];
        copy.id = DWORD(number);
    } else if (change == DocGuid::LinkNumbered || pathPartCount(text) == 3) {
        number = index[1];
        copy.cLinkId = DWORD(number);
    } else {
        doc->broadcast(change, path, size, &copy);
        return;
    }
    DocPath numbered(text + QLatin1Char('/') + QString::number(number));
    doc->broadcast(change, numbered.record(), size, &copy);
}

HRESULT KXEventList::Remove(const GUID* type, tagKXSTR* path, const void* in)
{
    KXDoc* doc = document();
    if (!doc)
        return E_FAIL;
    doc->setModified(true);
    KXDocCore* core = doc->core();
    if (!core)
        return E_FAIL;

    KXRecordArea work;
    copyInput(in, work);
    GUID change = GUID_NULL;
    const HRESULT hr = core->requestRemove(&typeOf(type), path, work.bytes, &change);
    if (SUCCEEDED(hr) && change != GUID_NULL) {
        announce(*doc, change, path, in);
    }
    return hr;
}
