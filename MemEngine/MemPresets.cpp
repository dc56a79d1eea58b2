#include "MemPresets.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "MemFile.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcMemEngine)

namespace {

constexpr WORD kAllInstances = 0xFFFF;
// The smallest value record in a buffer, to bound what a count may reserve.
constexpr qsizetype kSmallestValue = 13;

// A value read from a preset buffer, checked against the component, not yet stored.
struct Pending {
    KXPRM_ID id;
    size_t slot;
    MemValue value;
};

std::vector<Pending> reserved(quint32 count, const QByteArray& payload)
{
    std::vector<Pending> out;
    out.reserve(std::min<qsizetype>(count, payload.size() / kSmallestValue));
    return out;
}

// Takes a value through the range rule; one the component cannot hold is
// passed over, as in every file the engine reads.
void take(const MemComponent& component, const KXPRM_ID& id, const MemValue& value, bool isText,
          std::vector<Pending>& values)
{
    MemValue checked;
    size_t slot = 0;
    if (SUCCEEDED(component.checkValue(id, value, isText, checked, slot)))
        values.push_back({id, slot, checked});
}

void storeValues(MemComponent& component, const std::vector<Pending>& values, std::vector<KXPRM_ID>& changed)
{
    for (const Pending& p : values) {
        if (component.valueAt(p.slot) == p.value)
            continue;
        component.storeValue(p.slot, p.value);
        changed.push_back(p.id);
    }
}

// The preset buffer of a get; the record's flag is always 0.
bool handOut(const QByteArray& buffer, tagKXPRESET& out)
{
    if (FAILED(handOutBuffer(buffer, out)))
        return false;
    out.flag = 0;
    return true;
}

// ---- component preset buffer ----------------------------------------------------
// {text component name; text preset name; u32 mask; u32 count;
//  count x {u16 elm, x, y, prm; u32 index; u8 code; double or text}}

QByteArray componentBuffer(const MemComponent& component, const MemStore::CptState* state)
{
    QByteArray payload;
    MemWriter out(payload);
    writeMemText(out, component.name());
    writeMemText(out, state ? state->presetName : QString());
    out << quint32(state ? state->mask : 0);
    writeMemValues(out, component);
    return MemFile::wrap(MemFile::Kind::ComponentPreset, payload);
}

struct ComponentPreset {
    QString presetName;
    quint32 mask = 0;
    std::vector<Pending> values;
};

bool readComponentBuffer(const QByteArray& buffer, DWORD number, const MemComponent& component, ComponentPreset& preset,
                         QString& error)
{
    QByteArray payload;
    if (!MemFile::unwrap(buffer, MemFile::Kind::ComponentPreset, payload, error))
        return false;
    MemReader in(payload);
    QString name;
    quint32 count = 0;
    if (!readMemText(in, name) || !readMemText(in, preset.presetName)) {
        error = QStringLiteral("the preset is cut short");
        return false;
    }
    in >> preset.mask >> count;
    if (!in.ok()) {
        error = QStringLiteral("the preset is cut short");
        return false;
    }
    if (name != component.name()) {
        error = QStringLiteral("the preset belongs to component \"%1\", not \"%2\"").arg(name, component.name());
        return false;
    }
    preset.values = reserved(count, payload);
    for (quint32 i = 0; i < count; ++i) {
        KXPRM_ID id{};
        MemValue value;
        bool isText = false;
        if (!readMemValueRecord(in, number, id, value, isText)) {
            error = QStringLiteral("value %1 of the preset overruns its data").arg(i + 1);
            return false;
        }
        take(component, id, value, isText, preset.values);
    }
    if (!in.atEnd()) {
        error = QStringLiteral("the preset has bytes after its last value");
        return false;
    }
    return true;
}

// ---- element preset buffer -------------------------------------------------------
// {text element name; u8 all instances; u32 count;
//  count x {u16 x, y, prm; text parameter name; u32 index; u8 code; double or text}}

bool allInstances(const tagKXELM_PRESET& record)
{
    return record.x == kAllInstances && record.y == kAllInstances;
}

// The element and instance range a record addresses; false when the memory
// has no such element or instance.
bool elementOf(const MemComponent& component, const tagKXELM_PRESET& record, const MemElement*& element)
{
    if (record.elm < 1 || record.elm > component.elements().size())
        return false;
    element = &component.elements()[record.elm - 1];
    return allInstances(record) || (record.x < element->channels && record.y < element->perChannel);
}

QByteArray elementBuffer(const MemComponent& component, const tagKXELM_PRESET& record, const MemElement& element)
{
    const bool all = allInstances(record);
    QByteArray values;
    MemWriter out(values);
    quint32 count = 0;
    for (WORD x = all ? 0 : record.x; x < (all ? element.channels : record.x + 1); ++x) {
        for (WORD y = all ? 0 : record.y; y < (all ? element.perChannel : record.y + 1); ++y) {
            for (int p = 0; p < element.parameters.size(); ++p) {
                const MemParameter& parameter = element.parameters[p];
                for (DWORD i = 0; i < parameter.count; ++i) {
                    const KXPRM_ID id{WORD(record.mem), record.elm, x, y, WORD(p + 1), 0, i};
                    out << quint16(all ? x : 0) << quint16(all ? y : 0) << quint16(p + 1);
                    writeMemText(out, parameter.name);
                    out << quint32(i);
                    writeMemValue(out, parameter, component.valueAt(size_t(component.slotIndex(id))));
                    ++count;
                }
            }
        }
    }
    QByteArray payload;
    MemWriter head(payload);
    writeMemText(head, element.name);
    head << quint8(all ? 1 : 0) << count;
    payload += values;
    return MemFile::wrap(MemFile::Kind::ElementPreset, payload);
}

// The parameter of `element` a preset value means: its own number when the
// name agrees there, else the first parameter of that name; 0 for none.
WORD matchParameter(const MemElement& element, const QHash<QString, WORD>& byName, quint16 prm, const QString& name)
{
    if (prm >= 1 && prm <= element.parameters.size() && element.parameters[prm - 1].name == name)
        return prm;
    return byName.value(name, 0);
}

bool readElementBuffer(const QByteArray& buffer, const MemComponent& component, const tagKXELM_PRESET& record,
                       const MemElement& element, std::vector<Pending>& values, QString& error)
{
    QByteArray payload;
    if (!MemFile::unwrap(buffer, MemFile::Kind::ElementPreset, payload, error))
        return false;
    MemReader in(payload);
    QString name;
    quint8 all = 0;
    quint32 count = 0;
    if (!readMemText(in, name)) {
        error = QStringLiteral("the element preset is cut short");
        return false;
    }
    in >> all >> count;
    if (!in.ok() || all > 1) {
        error = QStringLiteral("the element preset is cut short or malformed");
        return false;
    }
    if (name != element.name) {
        error = QStringLiteral("the preset belongs to element \"%1\", not \"%2\"").arg(name, element.name);
        return false;
    }
    if ((all == 1) != allInstances(record)) {
        error = all ? QStringLiteral("a preset of every instance cannot go to one instance")
                    : QStringLiteral("a preset of one instance cannot go to every instance");
        return false;
    }
    QHash<QString, WORD> byName;
    for (int p = element.parameters.size(); p > 0; --p)
        byName.insert(element.parameters[p - 1].name, WORD(p));
    values = reserved(count, payload);
    for (quint32 i = 0; i < count; ++i) {
        quint16 x = 0, y = 0, prm = 0;
        quint32 index = 0;
        QString prmName;
        MemValue value;
        bool isText = false;
        in >> x >> y >> prm;
        const bool named = readMemText(in, prmName);
        in >> index;
        if (!named || !readMemValue(in, value, isText)) {
            error = QStringLiteral("value %1 of the element preset overruns its data").arg(i + 1);
            return false;
        }
        const WORD target = matchParameter(element, byName, prm, prmName);
        if (target == 0)
            continue;
        const KXPRM_ID id{
            WORD(record.mem), record.elm, all ? WORD(x) : record.x, all ? WORD(y) : record.y, target, 0, index};
        take(component, id, value, isText, values);
    }
    if (!in.atEnd()) {
        error = QStringLiteral("the element preset has bytes after its last value");
        return false;
    }
    return true;
}

} // namespace

namespace MemPresets {

HRESULT getComponent(const MemComponents& components, const MemStore& store, tagKXCPT_PRESET& record)
{
    const MemComponent* component = memComponentAt(components, record.number);
    if (!component)
        return E_INVALIDARG;
    const MemStore::CptState* state = store.find(record.number);
    DWORD select = record.select ? record.select : kName | kMask | kValues;
    if (select & kValues)
        select |= kName | kMask;
    LPWSTR name = nullptr;
    if (select & kName) {
        name = toWideString(state ? state->presetName : QString());
        if (!name)
            return E_OUTOFMEMORY;
    }
    if (select & kValues) {
        if (!handOut(componentBuffer(*component, state), record.preset)) {
            CoTaskMemFree(name);
            return E_OUTOFMEMORY;
        }
    }
    if (select & kName)
        record.name = name;
    if (select & kMask)
        record.mask = state ? state->mask : 0;
    record.select = select;
    return S_OK;
}

HRESULT setComponent(MemComponents& components, MemStore& store, const tagKXCPT_PRESET& record,
                     std::vector<KXPRM_ID>& changed, bool& touched)
{
    touched = false;
    MemComponent* component = memComponentAt(components, record.number);
    if (!component)
        return E_INVALIDARG;
    const MemStore::CptState* current = store.find(record.number);
    QString name = current ? current->presetName : QString();
    DWORD mask = current ? current->mask : 0;
    ComponentPreset preset;
    bool withValues = false;
    if (record.select & kValues) {
        QByteArray buffer;
        const HRESULT hr = presetBytes(record.preset, buffer);
        if (FAILED(hr))
            return hr;
        if (buffer.isEmpty()) {
            name = wideToString(record.name);
            mask = record.mask;
        } else {
            QString error;
            if (!readComponentBuffer(buffer, record.number, *component, preset, error)) {
                qCWarning(lcMemEngine).noquote() << "component" << record.number << "refuses a preset:" << error;
                return E_INVALIDARG;
            }
            withValues = true;
            name = preset.presetName;
            mask = preset.mask;
        }
    }
    if (record.select & kName)
        name = wideToString(record.name);
    if (record.select & kMask)
        mask = record.mask;
    if (name.toUtf8().size() > kMemTextLimit)
        return E_INVALIDARG;

    const size_t before = changed.size();
    if (withValues)
        storeValues(*component, preset.values, changed);
    touched = changed.size() != before || !current || current->presetName != name || current->mask != mask;
    MemStore::CptState& state = store.state(record.number);
    state.presetName = name;
    state.mask = mask;
    return S_OK;
}

HRESULT compareComponent(const MemComponents& components, const tagKXCPT_PRESET& record)
{
    const MemComponent* component = memComponentAt(components, record.number);
    if (!component)
        return E_INVALIDARG;
    QByteArray buffer;
    const HRESULT hr = presetBytes(record.preset, buffer);
    if (FAILED(hr))
        return hr;
    ComponentPreset preset;
    QString error;
    if (!readComponentBuffer(buffer, record.number, *component, preset, error)) {
        qCWarning(lcMemEngine).noquote() << "component" << record.number << "cannot compare a preset:" << error;
        return E_INVALIDARG;
    }
    for (const Pending& p : preset.values) {
        if (!(component->valueAt(p.slot) == p.value))
            return S_FALSE;
    }
    return S_OK;
}

HRESULT getElement(const MemComponents& components, tagKXELM_PRESET& record)
{
    const MemComponent* component = memComponentAt(components, record.mem);
    const MemElement* element = nullptr;
    if (!component || !elementOf(*component, record, element))
        return E_INVALIDARG;
    return handOut(elementBuffer(*component, record, *element), record.preset) ? S_OK : E_OUTOFMEMORY;
}

HRESULT setElement(MemComponents& components, const tagKXELM_PRESET& record, std::vector<KXPRM_ID>& changed)
{
    MemComponent* component = memComponentAt(components, record.mem);
    const MemElement* element = nullptr;
    if (!component || !elementOf(*component, record, element))
        return E_INVALIDARG;
    QByteArray buffer;
    const HRESULT hr = presetBytes(record.preset, buffer);
    if (FAILED(hr))
        return hr;
    std::vector<Pending> values;
    QString error;
    if (!readElementBuffer(buffer, *component, record, *element, values, error)) {
        qCWarning(lcMemEngine).noquote() << "component" << record.mem << "element" << record.elm
                                         << "refuses a preset:" << error;
        return E_INVALIDARG;
    }
    storeValues(*component, values, changed);
    return S_OK;
}

HRESULT getLock(const MemComponents& components, const MemStore& store, tagKXCPTLOCK& record)
{
    if (!memComponentAt(components, record.number))
        return E_INVALIDARG;
    record.mask = store.stateOf(record.number).mask;
    return S_OK;
}

HRESULT setLock(const MemComponents& components, MemStore& store, const tagKXCPTLOCK& record, bool& touched)
{
    if (!memComponentAt(components, record.number))
        return E_INVALIDARG;
    touched = store.stateOf(record.number).mask != record.mask;
    store.state(record.number).mask = record.mask;
    return S_OK;
}

template <typename Record, typename Fill>
HRESULT listComponents(const MemComponents& components, KXRecordList<Record>& list, Fill fill)
{
    list.count = 0;
    list.items = nullptr;
    if (components.empty())
        return S_OK;
    auto* items = static_cast<Record*>(CoTaskMemAlloc(components.size() * sizeof(Record)));
    if (!items)
        return E_OUTOFMEMORY;
    std::memset(items, 0, components.size() * sizeof(Record));
    ULONG n = 0;
    for (const auto& entry : components)
        fill(entry.first, items[n++]);
    list.count = n;
    list.items = items;
    return S_OK;
}

HRESULT lockList(const MemComponents& components, const MemStore& store, KXRecordList<tagKXCPTLOCK>& list)
{
    return listComponents(components, list, [&store](DWORD number, tagKXCPTLOCK& r) {
        r.number = number;
        r.mask = store.stateOf(number).mask;
    });
}

HRESULT getSafe(const MemComponents& components, const MemStore& store, tagKXSAFE& record)
{
    if (!memComponentAt(components, record.word0))
        return E_INVALIDARG;
    record.word1 = store.stateOf(record.word0).safe;
    return S_OK;
}

HRESULT setSafe(const MemComponents& components, MemStore& store, const tagKXSAFE& record)
{
    if (!memComponentAt(components, record.word0))
        return E_INVALIDARG;
    store.state(record.word0).safe = record.word1;
    return S_OK;
}

HRESULT safeList(const MemComponents& components, const MemStore& store, tagKXSAFES& list)
{
    // Every component has a switch, so that a fresh memory lists its
    // components too (the recall-safe dialog shows only what is listed).
    return listComponents(components, list, [&store](DWORD number, tagKXSAFE& r) {
        r.word0 = number;
        r.word1 = store.stateOf(number).safe;
    });
}

} // namespace MemPresets
