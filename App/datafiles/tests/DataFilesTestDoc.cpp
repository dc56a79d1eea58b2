/*
 * Answers document reads from containers that a test fills directly. Get and GetList fail unless
 * BeginUpdate has opened an update; they then turn the path into text and choose the answer by
 * type GUID and by the shape of the path. Both use ampAt to resolve the device and amplifier
 * parts. Lists leave through handOut, which allocates the records with the COM task allocator, so
 * freeing them falls to the receiver.
 */
#include "DataFilesTestDoc.h"

#include <ComRuntime.h>
#include <GuidPath.h>
#include <SharedGuids.h>

#include <cstring>

namespace {

template <class T>
HRESULT handOut(const QList<T>& records, void* out)
{
    // Nothing here can check this cast: out must point to a KXRecordList of exactly this T, which
    // the callers pick from the type GUID.
    auto* list = static_cast<KXRecordList<T>*>(out);
    list->count = ULONG(records.size());
    list->items = nullptr;
    // An empty list is a success with count 0 and null items, not a failure.
    if (records.isEmpty())
        return S_OK;
    list->items = static_cast<T*>(CoTaskMemAlloc(sizeof(T) * size_t(records.size())));
    for (qsizetype i = 0; i < records.size(); ++i)
        list->items[i] = records[i];
    return S_OK;
}

// Zeroed records of which only the number field is set.
template <class T>
HRESULT handOutNumbers(const QList<DWORD>& numbers, DWORD T::*field, void* out)
{
    QList<T> records;
    for (DWORD number : numbers) {
        T record{};
        record.*field = number;
        records << record;
    }
    return handOut(records, out);
}

} // namespace

HRESULT DataFilesTestDoc::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IKXEventList) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IKXEventList*>(this);
    AddRef();
    return S_OK;
}

HRESULT DataFilesTestDoc::BeginUpdate(int)
{
    // Updates do not nest: a second BeginUpdate fails until EndUpdate, which succeeds even when
    // nothing is open.
    if (m_open)
        return E_FAIL;
    m_open = true;
    return S_OK;
}

HRESULT DataFilesTestDoc::EndUpdate()
{
    m_open = false;
    return S_OK;
}

// The result points into amps, so it holds only until that entry changes. Parts after the second
// are ignored: "device/amp/1" finds the same amplifier as "device/amp", so callers count the
// slashes where the depth matters.
const DataFilesTestDoc::Amp* DataFilesTestDoc::ampAt(const QString& path) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return nullptr;
    const auto device = amps.constFind(parts[0]);
    if (device == amps.cend())
        return nullptr;
    for (const Amp& amp : device.value())
        if (guidToString(amp.id) == parts[1])
            return &amp;
    return nullptr;
}

HRESULT DataFilesTestDoc::Get(const GUID* type, tagKXSTR* path, void* out)
{
    if (!m_open || !type || !out)
        return E_FAIL;
    const QString where = wideToString(path ? path->str : nullptr);
    if (*type == DocGuid::Device && devices.contains(where)) {
        static_cast<tagKXDEV*>(out)->desc = toWideString(devices.value(where));
        return S_OK;
    }
    if (*type == DocGuid::Amplifier) {
        const Amp* amp = ampAt(where);
        if (!amp || where.count(QLatin1Char('/')) != 1)
            return E_FAIL;
        auto* record = static_cast<tagKXAMP*>(out);
        record->id = amp->id;
        record->no = amp->no;
        record->desc = toWideString(amp->model);
        return S_OK;
    }
    if (*type == DocGuid::Parameter) {
        auto* prm = static_cast<tagKXPRM*>(out);
        // Recorded before the lookup, so a read that fails is listed too.
        parameterReads << QStringLiteral("%1|%2").arg(where).arg(prm->select);
        const auto found = parameterTypes.constFind(where + QLatin1Char('|') + prmIdToString(prm->id));
        if (found == parameterTypes.cend())
            return E_FAIL;
        prm->vals[kxPrmValueSlot].type = found.value();
        if (prm->select == 136) {
            prm->vals[kxPrmStepSlot].type = KXPrmType::Text;
            prm->vals[kxPrmStepSlot].value.str = toWideString(QStringLiteral("dB"));
            prm->vals[7].type = KXPrmType::Int32;
            prm->vals[7].value.i32 = 7;
        }
        return S_OK;
    }
    return E_FAIL;
}

HRESULT DataFilesTestDoc::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    if (!m_open || !type || !out)
        return E_FAIL;
    const QString where = wideToString(path ? path->str : nullptr);
    // Tested before the type, so a listed path fails for every kind of list, even when amps has an
    // entry for it.
    if (failingLists.contains(where))
        return E_FAIL;
    if (*type == DocGuid::Amplifier && amps.contains(where)) {
        QList<tagKXAMP> records;
        // The records carry id and number but no model; that takes a Get on the amplifier's own
        // path.
        for (const Amp& amp : amps.value(where)) {
            tagKXAMP record{};
            record.id = amp.id;
            record.no = amp.no;
            records << record;
        }
        return handOut(records, out);
    }
    const Amp* amp = ampAt(where);
    if (!amp)
        return E_FAIL;
    if (*type == DocGuid::Scene && where.count(QLatin1Char('/')) == 1)
        return handOutNumbers(amp->scenes, &tagKXSCN::no, out);
    if (*type == DocGuid::Component && where.endsWith(QLatin1String("/1")) && where.count(QLatin1Char('/')) == 2)
        return handOutNumbers(amp->components, &tagKXCPT::number, out);
    return E_FAIL;
}
