#include "MemEngine.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXTables.h"
#include "MemFile.h"
#include "RecordRoutines.h"

#include <QDataStream>
#include <QIODevice>
#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lcMemEngine, "tarnel.memengine")

namespace {

bool is(const GUID* type, const GUID& guid)
{
    return type && *type == guid;
}

} // namespace

CMemEngine::CMemEngine(IUnknown* outer, KXServerCounts& counts)
    : m_inner(this), m_outer(outer ? outer : &m_inner), m_counts(counts)
{
    m_counts.objectCreated();
}

CMemEngine::~CMemEngine()
{
    m_counts.objectDestroyed();
}

HRESULT CMemEngine::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = &m_inner;
    } else if (riid == IID_IKXMemEngine) {
        *ppv = static_cast<IKXMemEngine*>(this);
    } else if (riid == IID_IKXInitialize) {
        *ppv = static_cast<IKXInitialize*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(*ppv)->AddRef();
    return S_OK;
}

ULONG CMemEngine::NonDelegatingRelease()
{
    const ULONG n = m_refs.decrement();
    if (n == 0)
        delete this;
    return n;
}

HRESULT CMemEngine::Initialize(IUnknown* host)
{
    m_host = host;
    return S_OK;
}

HRESULT CMemEngine::Uninitialize()
{
    m_host = nullptr;
    return S_OK;
}

HRESULT CMemEngine::addCpt(DWORD number, const tagKXCPTDB* record)
{
    if (!record)
        return E_POINTER;
    if (m_cpts.count(number))
        return E_INVALIDARG;
    QString error;
    auto component = MemComponent::fromDescriptor(wideToString(record->name),
                                                  static_cast<const KXComponentDescriptor*>(record->descriptor), error);
    if (!component) {
        qCWarning(lcMemEngine).noquote() << error;
        return E_INVALIDARG;
    }
    m_cpts.emplace(number, std::move(component));
    ++m_changes;
    return S_OK;
}

HRESULT CMemEngine::removeCpt(DWORD number)
{
    if (m_cpts.erase(number) == 0)
        return E_INVALIDARG;
    m_store.dropComponent(number);
    ++m_changes;
    return S_OK;
}

HRESULT CMemEngine::get(const GUID* type, void* area)
{
    if (!type || !area)
        return E_POINTER;
    if (is(type, KXMEM_PARAMETER))
        return getParameter(static_cast<tagKXPRM*>(area));
    if (is(type, KXMEM_CURRENT_DATA))
        return handOut(saveCurrentValues(), static_cast<tagKXPRESET*>(area));
    if (const HRESULT hr = getStored(*type, area); hr != E_NOTIMPL)
        return hr;
    return E_NOTIMPL;
}

HRESULT CMemEngine::set(const GUID* type, void* record)
{
    if (!type || !record)
        return E_POINTER;
    if (is(type, KXMEM_PARAMETER))
        return setParameter(static_cast<const tagKXPRM*>(record));
    if (is(type, KXMEM_MEMORY_TYPE)) {
        const auto* memType = static_cast<const tagKXMEMTYPE*>(record);
        m_path = wideToString(memType->path);
        m_flag = memType->flag;
        return S_OK;
    }
    if (is(type, KXMEM_RECALL_DATA)) {
        const auto* preset = static_cast<const tagKXPRESET*>(record);
        if (!preset->data && preset->size)
            return E_POINTER;
        return loadCurrentValues(QByteArray(reinterpret_cast<const char*>(preset->data), int(preset->size)),
                                 preset->flag != 0);
    }
    if (const HRESULT hr = setStored(*type, record); hr != E_NOTIMPL)
        return hr;
    return E_NOTIMPL;
}

HRESULT CMemEngine::getList(const GUID* type, void* key, void* list)
{
    if (!type || !list)
        return E_POINTER;
    if (const HRESULT hr = listStored(*type, key, list); hr != E_NOTIMPL)
        return hr;
    return E_NOTIMPL;
}

HRESULT CMemEngine::getState(void* area)
{
    if (!area)
        return E_POINTER;
    const KXMemState state{DWORD(m_cpts.size()), m_changes, 0, m_flag};
    std::memcpy(area, &state, sizeof state);
    return S_OK;
}

HRESULT CMemEngine::insert(const GUID*, void*, void*)
{
    return E_NOTIMPL;
}

HRESULT CMemEngine::remove(const GUID*, void*, void*)
{
    return E_NOTIMPL;
}

HRESULT CMemEngine::setStrings(const GUID*, void*, tagKXSTRS*)
{
    return E_NOTIMPL;
}

HRESULT CMemEngine::getParameter(tagKXPRM* record) const
{
    const auto found = m_cpts.find(record->id.cpt);
    if (found == m_cpts.end())
        return E_INVALIDARG;
    const HRESULT hr = found->second->getParameter(*record);
    if (SUCCEEDED(hr))
        record->flags = m_store.flags(record->id);
    return hr;
}

HRESULT CMemEngine::setParameter(const tagKXPRM* record)
{
    const auto found = m_cpts.find(record->id.cpt);
    if (found == m_cpts.end())
        return E_INVALIDARG;
    if (record->select & kxPrmSelectFlags) {
        if (found->second->slotIndex(record->id) < 0)
            return E_INVALIDARG;
        if (m_store.setFlags(record->id, record->flags))
            ++m_changes;
        if (!(record->select & kxPrmSelectValue))
            return S_OK;
    }
    bool changed = false;
    const HRESULT hr = found->second->setParameter(record->id, record->vals[kxPrmValueSlot], &changed);
    if (SUCCEEDED(hr) && changed)
        ++m_changes;
    return hr;
}

void CMemEngine::reportChanges(const std::vector<KXPRM_ID>& changed)
{
    if (!m_host || m_flag == 0 || changed.empty())
        return;
    KXComPtr<IKXClientServices> services;
    if (FAILED(m_host->QueryInterface(IID_IKXClientServices, services.putVoid())) || !services)
        return;
    tagKXPRMS list{};
    list.items = static_cast<tagKXPRM*>(CoTaskMemAlloc(changed.size() * sizeof(tagKXPRM)));
    if (!list.items)
        return;
    std::memset(list.items, 0, changed.size() * sizeof(tagKXPRM));
    for (const KXPRM_ID& id : changed) {
        tagKXPRM& record = list.items[list.count];
        record.id = id;
        if (SUCCEEDED(getParameter(&record)))
            ++list.count;
        else
            std::memset(&record, 0, sizeof record);
    }
    if (list.count > 0) {
        const QString path = m_path;
        tagKXSTR pathRecord{toWideString(path)};
        services->Notify(&KXMEM_PARAMETERS_CHANGED, &pathRecord, int(kxPrmRecordSize), &list);
        CoTaskMemFree(pathRecord.str);
    }
    freePrmRecords(&list);
}

HRESULT CMemEngine::handOut(const QByteArray& buffer, tagKXPRESET* out) const
{
    auto* data = static_cast<BYTE*>(CoTaskMemAlloc(std::max<qsizetype>(1, buffer.size())));
    if (!data)
        return E_OUTOFMEMORY;
    std::memcpy(data, buffer.constData(), size_t(buffer.size()));
    out->size = DWORD(buffer.size());
    out->data = data;
    return S_OK;
}

QByteArray CMemEngine::valuesSection() const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto writeText = [&out](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        out << quint16(utf8.size());
        out.writeRawData(utf8.constData(), int(utf8.size()));
    };
    for (const auto& [number, component] : m_cpts) {
        out << quint32(number);
        writeText(component->name());
        quint32 count = 0;
        component->forEachValue([&count](const KXPRM_ID&, const MemParameter&, const MemValue&) { ++count; });
        out << count;
        component->forEachValue([&](const KXPRM_ID& id, const MemParameter& parameter, const MemValue& value) {
            out << quint16(id.elm) << quint16(id.x) << quint16(id.y) << quint16(id.prm) << quint32(id.index)
                << quint8(parameter.code);
            if (parameter.isText())
                writeText(value.text);
            else
                out << value.number;
        });
    }
    return payload;
}

bool CMemEngine::checkValuesSection(const QByteArray& payload, MemLoad& load) const
{
    QDataStream in(payload);
    in.setByteOrder(QDataStream::LittleEndian);
    bool overrun = false;
    const auto readText = [&in, &overrun, &payload](QString& text) {
        quint16 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok || length > payload.size()) {
            overrun = true;
            return;
        }
        QByteArray utf8(length, '\0');
        if (in.readRawData(utf8.data(), length) != length) {
            overrun = true;
            return;
        }
        text = QString::fromUtf8(utf8);
    };
    while (!in.atEnd() && !overrun) {
        quint32 number = 0;
        quint32 count = 0;
        QString name;
        in >> number;
        readText(name);
        in >> count;
        if (overrun || in.status() != QDataStream::Ok)
            break;
        const auto found = m_cpts.find(number);
        // A value of a component the memory no longer has, or now holds under
        // another name, is read past, not applied.
        MemComponent* component =
            found != m_cpts.end() && found->second->name() == name ? found->second.get() : nullptr;
        for (quint32 i = 0; i < count && !overrun; ++i) {
            quint16 elm = 0, x = 0, y = 0, prm = 0;
            quint32 index = 0;
            quint8 code = 0;
            in >> elm >> x >> y >> prm >> index >> code;
            MemValue value;
            if (code == 11)
                readText(value.text);
            else
                in >> value.number;
            if (in.status() != QDataStream::Ok) {
                overrun = true;
                break;
            }
            if (!component)
                continue;
            const KXPRM_ID id{WORD(number), elm, x, y, prm, 0, index};
            if (load.recall && m_store.isRecallSafe(instanceOf(id)))
                continue;
            MemValue checked;
            size_t slot = 0;
            if (SUCCEEDED(component->checkValue(id, value, code == 11, checked, slot)))
                load.values.push_back({component, slot, checked, id});
        }
    }
    return !overrun && in.status() == QDataStream::Ok;
}

QByteArray CMemEngine::saveCurrentValues() const
{
    QList<MemFile::Part> parts;
    parts.append({quint16(MemFile::Section::Values), valuesSection()});
    parts.append({quint16(MemFile::Section::Presets), m_store.presetsSection(m_cpts)});
    parts.append({quint16(MemFile::Section::Blocks), m_store.blocksSection()});
    return MemFile::wrap(MemFile::Kind::CurrentValues, MemFile::packSections(parts));
}

HRESULT CMemEngine::loadCurrentValues(const QByteArray& buffer, bool recall)
{
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    if (!MemFile::unwrap(buffer, MemFile::Kind::CurrentValues, payload, error)
        || !MemFile::unpackSections(payload, parts, error)) {
        qCWarning(lcMemEngine).noquote() << "memory" << m_path << "refuses its current values:" << error;
        return E_INVALIDARG;
    }
    // Every section is checked before the first value is stored, so that a
    // damaged file never half-loads the memory.
    MemLoad load;
    load.recall = recall;
    for (const MemFile::Part& part : parts) {
        bool ok = true;
        switch (MemFile::Section(part.tag)) {
        case MemFile::Section::Values:
            ok = checkValuesSection(part.bytes, load);
            break;
        case MemFile::Section::Presets:
            ok = m_store.checkPresetsSection(part.bytes, m_cpts, recall, load.store);
            break;
        case MemFile::Section::Blocks:
            ok = m_store.checkBlocksSection(part.bytes, load.store);
            break;
        default:
            // A part that a later build added: not ours to read.
            break;
        }
        if (!ok) {
            qCWarning(lcMemEngine).noquote() << "memory" << m_path << "refuses its current values: section"
                                             << part.tag << "overruns its data";
            return E_INVALIDARG;
        }
    }
    std::vector<KXPRM_ID> changed;
    for (const PendingValue& p : load.values) {
        if (p.component->valueAt(p.slot) == p.value)
            continue;
        p.component->storeValue(p.slot, p.value);
        changed.push_back(p.id);
    }
    m_store.commit(load.store);
    ++m_changes;
    reportChanges(changed);
    return S_OK;
}
