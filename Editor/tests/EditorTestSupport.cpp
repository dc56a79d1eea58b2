/*
 * Answers the editor server's COM calls from plain members a test fills, and logs what came in as
 * text and bytes the test can compare. Event-list calls that carry a path go through one record
 * helper; Get and GetList log first and ask their callback afterwards, so a failing answer still
 * leaves its entry. The keyed Get picks its answer by key and record size. The host is also its
 * own connection point and holds one sink from Advise to Unadvise. The stream works on a single
 * buffer, where reads move a position and writes append.
 */
#include "EditorTestSupport.h"

#include "ComRuntime.h"
#include "DocPath.h"
#include "EditorGuids.h"
#include "GuidPath.h"

#include <algorithm>
#include <cstring>

// The result also serves as lookup key for texts and the preference maps, whose keys compare
// case-sensitively, so a test has to write its GUID keys in exactly this form.
QString guidText(const GUID& guid)
{
    return guidToString(guid);
}

// ---- RecordingTranslator ----------------------------------------------------------------------

HRESULT RecordingTranslator::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IKXTrans) {
        *ppv = static_cast<IKXTrans*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The first four bytes of the data are logged as a number, or 0 when there is no data or fewer
// than four bytes: a size of 2 logs 0. They are copied out with memcpy because the data's type and
// alignment are unknown here.
HRESULT RecordingTranslator::record(const char* what, const GUID* command, tagKXSTR* path, int size, const void* data)
{
    DWORD first = 0;
    if (data && size >= int(sizeof first))
        std::memcpy(&first, data, sizeof first);
    calls.append(
        QStringLiteral("%1 %2 %3 %4 %5")
            .arg(QLatin1String(what), command ? guidText(*command) : QStringLiteral("<null>"), DocPath::text(path))
            .arg(size)
            .arg(first));
    return result;
}

HRESULT RecordingTranslator::Query(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return record("Query", command, path, size, data);
}

HRESULT RecordingTranslator::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    return record("Request", command, path, size, data);
}

// ---- RecordingHost ------------------------------------------------------------------------------

HRESULT RecordingHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Several bases bring their own IUnknown, so one of them has to be chosen, and it must stay
    // the same one because COM compares objects by this pointer. The casts matter as ppv is
    // untyped: each base has its own address within the object. IUnknown is answered even when
    // both offer flags are off.
    if (riid == IID_IUnknown)
        *ppv = static_cast<IKXEventList*>(this);
    else if (riid == IID_IKXEventList && offerEventList)
        *ppv = static_cast<IKXEventList*>(this);
    else if (riid == IID_IKXClientServices && offerServices)
        *ppv = static_cast<IKXClientServices*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Returns S_OK so that callers can log and answer in one statement. Extra text is set off by a
// space, and an empty one adds nothing.
HRESULT RecordingHost::record(const QString& what, const GUID* type, tagKXSTR* path, const QString& extra)
{
    QString entry = what + QLatin1Char(' ') + (type ? guidText(*type) : QStringLiteral("<null>")) + QLatin1Char(' ')
                    + DocPath::text(path);
    if (!extra.isEmpty())
        entry += QLatin1Char(' ') + extra;
    calls.append(entry);
    return S_OK;
}

HRESULT RecordingHost::BeginUpdate(int mode)
{
    // Logged before the answer, so a refused update shows up in calls as well.
    calls.append(QStringLiteral("Begin%1").arg(mode));
    return beginResult;
}

HRESULT RecordingHost::EndUpdate()
{
    calls.append(QStringLiteral("End"));
    return S_OK;
}

HRESULT RecordingHost::Get(const GUID* type, tagKXSTR* path, void* out)
{
    record(QStringLiteral("Get"), type, path);
    // The callback takes the GUID by reference, so a null type goes to getResult even when a
    // callback is set.
    if (onGet && type)
        return onGet(*type, DocPath::text(path), out);
    return getResult;
}

HRESULT RecordingHost::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    record(QStringLiteral("GetList"), type, path);
    if (onGetList && type)
        return onGetList(*type, DocPath::text(path), out);
    // getResult has no effect here: without a callback the call succeeds and leaves out untouched.
    return S_OK;
}

HRESULT RecordingHost::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    // A whole record area is copied whatever the type, so the caller must pass a buffer of at
    // least that size. A null one adds no record, and setRecords then has fewer entries than calls
    // has Set lines.
    if (in)
        setRecords.append(QByteArray(static_cast<const char*>(in), int(sizeof(KXRecordArea))));
    return record(QStringLiteral("Set"), type, path);
}

HRESULT RecordingHost::SetParams(const GUID* type, tagKXSTR* path, void* data)
{
    const auto* list = static_cast<const tagKXSOLO_ITEMS*>(data);
    // The items are copied by value, as the log must outlast the caller's array; a batch of 3
    // becomes 3 * sizeof(tagKXSOLO_ITEM) bytes.
    if (list && list->items)
        batches.append(
            QByteArray(reinterpret_cast<const char*>(list->items), int(list->count * sizeof(tagKXSOLO_ITEM))));
    return record(QStringLiteral("SetParams"), type, path);
}

HRESULT RecordingHost::Insert(const GUID* type, tagKXSTR* path, const void*, int* index)
{
    // Two numbers are written, so a caller that passes index needs room for two ints. They differ
    // so that a test can tell which one was used.
    if (index) {
        index[0] = 41;
        index[1] = 42;
    }
    return record(QStringLiteral("Insert"), type, path, index ? QStringLiteral("index") : QStringLiteral("no index"));
}

HRESULT RecordingHost::Remove(const GUID* type, tagKXSTR* path, const void* in)
{
    if (in)
        removeRecords.append(QByteArray(static_cast<const char*>(in), int(sizeof(KXRecordArea))));
    return record(QStringLiteral("Remove"), type, path);
}

HRESULT RecordingHost::Get(const GUID* key, tagKXSTR*, int size, void* data)
{
    if (!key || !data)
        return E_FAIL;
    const QString k = guidText(*key);
    if (*key == DocGuid::TranslatorInterface && size == int(kxStrRecordSize) && translator) {
        // The reference belongs to the caller, whose missing Release would show in the
        // translator's refs().
        translator->AddRef();
        *static_cast<IKXTrans**>(data) = translator;
        return S_OK;
    }
    if (size == int(kxStrRecordSize) && texts.contains(k)) {
        static_cast<tagKXSTR*>(data)->str = toWideString(texts.value(k));
        return S_OK;
    }
    if (size != int(kxPrefRecordSize))
        return E_FAIL;
    if (*key == EditorGuid::Preference) {
        // The record works both ways: the caller fills in the kind and gets the value back in the
        // same record. A kind present in both maps is answered as text.
        auto* pref = static_cast<tagKXPREFERENCE*>(data);
        const QString kind = guidText(pref->kind);
        if (preferences.contains(kind)) {
            pref->value.type = KXPrmType::Text;
            pref->value.value.str = toWideString(preferences.value(kind));
            return S_OK;
        }
        if (numberPreferences.contains(kind)) {
            pref->value.type = KXPrmType::UInt32;
            pref->value.value.u32 = numberPreferences.value(kind);
            return S_OK;
        }
        return E_FAIL;
    }
    if (!preferenceLists.contains(k))
        return E_FAIL;
    const QMap<QString, DWORD> values = preferenceLists.value(k);
    auto* list = static_cast<tagKXPREFERENCES*>(data);
    list->count = ULONG(values.size());
    // Allocated with the COM task allocator, so the receiver frees it with CoTaskMemFree. An empty
    // list still asks for room for one item, which avoids a zero-sized request, while count stays
    // 0.
    list->items = static_cast<tagKXPREFERENCE*>(CoTaskMemAlloc(sizeof(tagKXPREFERENCE) * std::max(1u, list->count)));
    std::memset(static_cast<void*>(list->items), 0, sizeof(tagKXPREFERENCE) * list->count);
    ULONG i = 0;
    // Items come out in the order of their GUID texts, not in the order the test inserted them.
    for (auto it = values.begin(); it != values.end(); ++it, ++i) {
        stringToGuid(it.key(), list->items[i].kind);
        list->items[i].value.type = KXPrmType::UInt32;
        list->items[i].value.value.u32 = it.value();
    }
    return S_OK;
}

HRESULT RecordingHost::Set(const GUID* key, tagKXSTR*, int size, void* data)
{
    if (!key || !data || size != int(kxPrefRecordSize))
        return E_FAIL;
    const auto* pref = static_cast<const tagKXPREFERENCE*>(data);
    calls.append(QStringLiteral("SetValue %1 %2").arg(guidText(*key), guidText(pref->kind)));
    // Other keys and value types are logged and accepted but not stored. A stored text is what the
    // keyed Get returns for that kind from then on.
    if (*key != EditorGuid::Preference || pref->value.type != KXPrmType::Text)
        return S_OK;
    preferences.insert(guidText(pref->kind), wideToString(pref->value.value.str));
    return S_OK;
}

HRESULT RecordingHost::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    notifications << QStringLiteral("%1 %2 %3")
                         .arg(key ? guidText(*key) : QStringLiteral("<null>"), DocPath::text(path))
                         .arg(size);
    // One entry is added per call, empty when there is no data, so that notifyRecords and
    // notifications share their indexes.
    notifyRecords << (data && size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray());
    return S_OK;
}

HRESULT RecordingHost::PostReceived(const GUID*, tagKXSTR*, int, void*)
{
    return E_NOTIMPL;
}

HRESULT RecordingHost::EnumConnectionPoints(IEnumConnectionPoints**)
{
    return E_NOTIMPL;
}

HRESULT RecordingHost::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    if (riid != IID_IKXNotificationSink)
        return CONNECT_E_NOCONNECTION;
    *ppCP = this;
    // The connection point is the host itself, so this reference counts in the host's own refs()
    // until the caller releases it.
    AddRef();
    return S_OK;
}

HRESULT RecordingHost::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = IID_IKXNotificationSink;
    return S_OK;
}

HRESULT RecordingHost::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = this;
    AddRef();
    return S_OK;
}

HRESULT RecordingHost::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink || !pdwCookie)
        return E_POINTER;
    // A second sink is refused until Unadvise has dropped the first, so the fixed cookie 7 is
    // unambiguous.
    if (m_sink)
        return CONNECT_E_ADVISELIMIT;
    m_sink = pUnkSink;
    m_sink->AddRef();
    *pdwCookie = 7;
    return S_OK;
}

HRESULT RecordingHost::Unadvise(DWORD dwCookie)
{
    if (dwCookie != 7 || !m_sink)
        return CONNECT_E_NOCONNECTION;
    // The member is cleared before Release runs, so advised() is already false if the sink calls
    // back from there.
    std::exchange(m_sink, nullptr)->Release();
    return S_OK;
}

HRESULT RecordingHost::EnumConnections(IEnumConnections**)
{
    return E_NOTIMPL;
}

// ---- ScriptedStream ------------------------------------------------------------------------------

HRESULT ScriptedStream::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT ScriptedStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (FAILED(readResult))
        return readResult;
    // With 10 bytes of data and the position at 8, a request for 4 finds 2 left: it counts one
    // overread, copies 2 bytes and still returns S_OK, so the short count is visible through
    // pcbRead alone.
    const int left = int(data.size()) - m_position;
    if (int(cb) > left)
        ++overreads;
    const int n = std::min(int(cb), left);
    if (n > 0)
        std::memcpy(pv, data.constData() + m_position, std::size_t(n));
    m_position += n;
    if (pcbRead)
        *pcbRead = ULONG(n);
    return S_OK;
}

HRESULT ScriptedStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (FAILED(writeResult))
        return writeResult;
    // The limit holds per call, not in total: with a limit of 4, two writes of 10 bytes append 4
    // each. Both return S_OK, and the shortfall shows in pcbWritten.
    const ULONG n = writeLimit < 0 ? cb : std::min(cb, ULONG(writeLimit));
    data.append(static_cast<const char*>(pv), int(n));
    if (pcbWritten)
        *pcbWritten = n;
    return S_OK;
}

HRESULT ScriptedStream::Stat(STATSTG* pstatstg, DWORD)
{
    if (FAILED(statResult))
        return statResult;
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    // This is the size of the whole buffer, not of what is left to read.
    pstatstg->cbSize.QuadPart = ULONGLONG(data.size());
    return S_OK;
}
