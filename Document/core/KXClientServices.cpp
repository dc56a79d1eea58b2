#include "KXClientServices.h"

#include "ClockSetup.h"
#include "DocGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXDocCore.h"
#include "KXEventList.h"
#include "KXRxEvent.h"
#include "PostObj.h"
#include "PreferenceData.h"
#include "Trace.h"

#include <QCoreApplication>

#include <cstring>

namespace {

LONG firstLong(const void* data)
{
    LONG value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A task-memory copy of the text in the out record's string slot.
HRESULT giveText(void* out, const QString& text)
{
    LPWSTR copy = toWideString(text);
    if (!copy)
        return E_OUTOFMEMORY;
    static_cast<tagKXSTR*>(out)->str = copy;
    return S_OK;
}

} // namespace

KXClientServices::KXClientServices(KXDoc* doc) : DocInner(doc), m_postObj(std::make_unique<PostObj>(this))
{
    KXTrace("KXClientServices::KXClientServices() Constructor called - useCount: %u\n", 1u);
}

KXClientServices::~KXClientServices() = default;

KXEventList* KXClientServices::eventList() const
{
    KXDoc* doc = document();
    return doc ? doc->eventList() : nullptr;
}

HRESULT KXClientServices::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    if (!doc || !key || !data)
        return E_FAIL;
    const GUID& k = *key;

    if (k == DocGuid::NextGlobalLink) {
        const LONG next = m_nextGlobalLink.load();
        std::memcpy(data, &next, sizeof next);
        return S_OK;
    }
    if (k == DocGuid::TranslatorInterface || k == DocGuid::EditorInterface) {
        IUnknown* server = doc->getComponentInterface(k);
        if (!server)
            return E_FAIL;
        *static_cast<IUnknown**>(data) = server;
        return S_OK;
    }
    if (k == DocGuid::WorkingSetupFolder)
        return size == int(kxStrRecordSize) ? giveText(data, doc->workingSetupFolder()) : E_FAIL;
    if (k == DocGuid::ProjectPath)
        return size == int(kxStrRecordSize) ? giveText(data, doc->projectPath()) : E_FAIL;
    if (k == DocGuid::Modified) {
        if (size != int(kxDwordRecordSize))
            return E_FAIL;
        IPersistStream* editor = doc->editorPersist();
        const DWORD modified = (editor && editor->IsDirty() == S_OK) || doc->isModified() ? 1 : 0;
        std::memcpy(data, &modified, sizeof modified);
        return S_OK;
    }
    if (k == DocGuid::AutoLogin || k == DocGuid::LogSetup) {
        const int expected = int(k == DocGuid::AutoLogin ? kxStrRecordSize : kxLogSetupRecordSize);
        KXDocCore* core = doc->core();
        if (size != expected || !core)
            return E_FAIL;
        // The record's strings pass to the caller with it.
        KXRecordArea record{};
        if (FAILED(core->requestGet(key, path, record.bytes)))
            return E_FAIL;
        std::memcpy(data, record.bytes, std::size_t(expected));
        return S_OK;
    }
    if (isOneOf(k, {DocGuid::AppPreference, DocGuid::EditorPreference, DocGuid::MeterPreference})) {
        PreferenceData* store = doc->preferenceData();
        if (size != int(kxPrefRecordSize) || !store)
            return E_FAIL;
        // The caller names the preference by the kind at the start of its record.
        const QString kind = guidToString(static_cast<const tagKXPREFERENCE*>(data)->kind);
        return store->Get(key, kind, data);
    }
    if (isOneOf(k, {DocGuid::AppPreferences, DocGuid::EditorPreferences, DocGuid::MeterPreferences})) {
        PreferenceData* store = doc->preferenceData();
        if (size != int(kxPrefRecordSize) || !store)
            return E_FAIL;
        return store->GetList(key, QString(), data);
    }
    if (k == DocGuid::Clock) {
        CClockSetup* clock = doc->clockSetup();
        if (size != int(kxClockRecordSize) || !clock)
            return E_FAIL;
        KXRecordArea record{};
        if (FAILED(clock->getClock(reinterpret_cast<tagKXCLOCK*>(record.bytes))))
            return E_FAIL;
        std::memcpy(data, record.bytes, sizeof(tagKXCLOCK));
        return S_OK;
    }
    KXDocCore* core = doc->core();
    return core ? core->getComponentData(key, path, size, data) : E_FAIL;
}

HRESULT KXClientServices::Set(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    if (!doc || !key)
        return E_FAIL;
    const GUID& k = *key;

    if (k == DocGuid::NextGlobalLink) {
        if (!data)
            return E_FAIL;
        m_nextGlobalLink.store(firstLong(data));
        return S_OK;
    }
    if (k == DocGuid::SaveProject || k == DocGuid::OpenProject) {
        if (size != int(kxStrRecordSize) || !data)
            return E_FAIL;
        qCDebug(lcDoc) << "project save and open have no handler in this build";
        return E_NOTIMPL;
    }
    if (k == DocGuid::AutoLogin)
        return size == int(kxStrRecordSize) ? setAsEventList(k, path, size, data) : E_FAIL;
    if (k == DocGuid::LogSetup)
        return size == int(kxLogSetupRecordSize) ? setAsEventList(k, path, size, data) : E_FAIL;
    if (isOneOf(k, {DocGuid::AppPreference, DocGuid::EditorPreference, DocGuid::MeterPreference,
                    DocGuid::AppPreferences, DocGuid::EditorPreferences, DocGuid::MeterPreferences})) {
        PreferenceData* store = doc->preferenceData();
        if (size != int(kxPrefRecordSize) || !data || !store)
            return E_FAIL;
        return setPreference(k, path, data);
    }
    if (k == DocGuid::Clock) {
        CClockSetup* clock = doc->clockSetup();
        if (size != int(kxClockRecordSize) || !data || !clock)
            return E_FAIL;
        tagKXCLOCK record{};
        std::memcpy(&record, data, sizeof record);
        const HRESULT hr = clock->setClock(&record);
        // Every successful set is announced, also one that changed nothing.
        if (SUCCEEDED(hr))
            doc->broadcast(DocGuid::Clock, path, size, data);
        return hr;
    }
    return E_FAIL;
}

HRESULT KXClientServices::setPreference(const GUID& key, tagKXSTR* path, void* data)
{
    KXDoc* doc = document();
    PreferenceData* store = doc ? doc->preferenceData() : nullptr;
    if (!store)
        return E_FAIL;
    GUID change = GUID_NULL;
    HRESULT hr = E_FAIL;
    // A list's notification carries the 32-byte record size like a single
    // one's; its list record is shorter, so the sinks get it in a whole
    // record area rather than read past the caller's.
    KXRecordArea announced{};
    if (isOneOf(key, {DocGuid::AppPreferences, DocGuid::EditorPreferences, DocGuid::MeterPreferences})) {
        hr = store->setList(&key, static_cast<const tagKXPREFERENCES*>(data), &change);
        std::memcpy(announced.bytes, data, sizeof(tagKXPREFERENCES));
    } else {
        const QString kind = guidToString(static_cast<const tagKXPREFERENCE*>(data)->kind);
        hr = store->Set(&key, kind, data, &change);
        std::memcpy(announced.bytes, data, sizeof(tagKXPREFERENCE));
    }
    if (SUCCEEDED(hr) && change != GUID_NULL)
        doc->broadcast(change, path, int(kxPrefRecordSize), announced.bytes);
    return hr;
}

HRESULT KXClientServices::setAsEventList(const GUID& key, tagKXSTR* path, int size, const void* data)
{
    // The event list reads a whole record area; the caller's record is only
    // `size` bytes long.
    KXEventList* list = eventList();
    if (!list || !data)
        return E_FAIL;
    KXRecordArea record{};
    std::memcpy(record.bytes, data, std::size_t(size));
    return list->Set(&key, path, record.bytes);
}

HRESULT KXClientServices::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    if (!doc || !key)
        return E_FAIL;
    const GUID& k = *key;
    const bool oneWord = size == int(kxDwordRecordSize) && data;

    if (k == DocGuid::DeviceStatus)
        return oneWord ? setAsEventList(k, path, size, data) : E_FAIL;
    if (k == DocGuid::AmpValue) {
        if (!oneWord)
            return E_FAIL;
        const HRESULT hr = setAsEventList(k, path, size, data);
        if (FAILED(hr))
            return hr;
        DocPath amplifier(pathHead(2, DocPath::text(path)));
        doc->broadcast(DocGuid::SceneStateCleared, amplifier.record(), size, data);
        return hr;
    }
    doc->broadcast(k, path, size, data);
    return S_OK;
}

HRESULT KXClientServices::PostReceived(const GUID* type, tagKXSTR* path, int size, void* data)
{
    if (!document() || !type)
        return E_FAIL;
    // Without an application the toolkit drops sent events: the record would be
    // lost while the caller is told it arrived.
    if (!QCoreApplication::instance()) {
        qCWarning(lcDoc) << "received data dropped: there is no application object";
        return E_FAIL;
    }
    KXRxEvent event(*type, path, size, data);
    QCoreApplication::sendEvent(m_postObj.get(), &event);
    return S_OK;
}
