/*
 * Answers requests to list or look up a memory's components, elements and parameters, and parses
 * tables of slash-separated addresses. Request keys arrive as untyped bytes, which are copied into
 * locals and checked against the component's tables before they index anything. Each list is built
 * in a local that reaches the caller only when complete, so a failed call frees what it built and
 * leaves the output alone. The single and the grid parameter listings fill their records through
 * one shared helper and differ in the request word they pass. No state is kept between calls.
 */
#include "MemElements.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "RecordRoutines.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copied rather than read through a cast pointer, so the key needs no particular alignment.
DWORD firstWord(const void* area)
{
    DWORD value = 0;
    std::memcpy(&value, area, sizeof value);
    return value;
}

template <class T>
T* allocateArray(size_t count)
{
    // A count of 0 still asks for one item, so a null result can be taken as memory running out.
    auto* items = static_cast<T*>(CoTaskMemAlloc(std::max<size_t>(1, count) * sizeof(T)));
    if (items)
        std::memset(static_cast<void*>(items), 0, std::max<size_t>(1, count) * sizeof(T));
    return items;
}

// The element record; false when memory runs out.
bool fillElement(DWORD cpt, WORD elm, const MemElement& element, tagKXELM& out)
{
    out.word0 = cpt;
    out.elm = elm;
    out.rows = element.channels;
    out.cols = element.perChannel;
    out.prmCount = element.listedCount;
    out.name = toWideString(element.name);
    return out.name != nullptr;
}

// The listed parameters of one element instance, in parameter order, each at
// array index 0, filled as a read with `select` fills them.
HRESULT fillInstance(const MemComponent& component, DWORD cpt, WORD elm, WORD x, WORD y, DWORD select,
                     std::int32_t rateSelector, tagKXPRMS& out)
{
    // The caller must have checked the 1-based `elm` against the element list, as nothing here
    // does.
    const MemElement& element = component.elements()[elm - 1];
    out = tagKXPRMS{};
    if (element.listedCount == 0)
        return S_OK;
    // The loop below has no bound check of its own: `listedCount` has to cover every parameter
    // marked as listed.
    out.items = allocateArray<tagKXPRM>(element.listedCount);
    if (!out.items)
        return E_OUTOFMEMORY;
    for (int p = 0; p < element.parameters.size(); ++p) {
        if (!element.parameters[p].listed)
            continue;
        tagKXPRM& record = out.items[out.count];
        // The parameter number counts unlisted parameters too: if the first of three is unlisted,
        // items 0 and 1 carry the numbers 2 and 3.
        record.id = KXPRM_ID{WORD(cpt), elm, x, y, WORD(p + 1), 0, 0};
        record.select = select;
        const HRESULT hr = component.getParameter(record, rateSelector);
        if (FAILED(hr)) {
            // The failed record is not yet in `count`, so it is freed here; the finished ones
            // before it stay in `out` for the caller to free.
            freePrmRecord(&record);
            return hr;
        }
        ++out.count;
    }
    return S_OK;
}

} // namespace

namespace MemElements {

// Any rate other than the four named, 0 included, gives 3, so the result is always from 2 to 5.
std::int32_t rateSelector(DWORD rate)
{
    switch (rate) {
    case 44100:
        return 2;
    case 48000:
        return 3;
    case 88200:
        return 4;
    case 96000:
        return 5;
    default:
        // Until the device's rate is known (an amplifier tells only its
        // second memory, and offline nothing does) the texts are those of
        // 48 kHz, the rate the sampling-rate controls assume too; no
        // selector would leave the release times without a text.
        return 3;
    }
}

HRESULT getElement(const MemComponents& components, void* area)
{
    // The key is taken out first because the answer overwrites the same area.
    DWORD key[2] = {};
    std::memcpy(key, area, sizeof key);
    const MemComponent* component = memComponentAt(components, key[0]);
    // Checked at full width, before the cast to WORD: with 3 elements, 65537 is refused here,
    // whereas narrowed first it would pass as element 1.
    if (!component || key[1] < 1 || key[1] > DWORD(component->elements().size()))
        return E_INVALIDARG;
    tagKXELM record{};
    if (!fillElement(key[0], WORD(key[1]), component->elements()[int(key[1]) - 1], record))
        return E_OUTOFMEMORY;
    // The name's allocation passes to the caller along with the copied bytes.
    std::memcpy(area, &record, sizeof record);
    return S_OK;
}

HRESULT listElements(const MemComponents& components, const void* key, tagKXELMS* out)
{
    const DWORD cpt = firstWord(key);
    const MemComponent* component = memComponentAt(components, cpt);
    if (!component)
        return E_INVALIDARG;
    const QList<MemElement>& elements = component->elements();
    tagKXELMS list{};
    if (!elements.isEmpty()) {
        list.items = allocateArray<tagKXELM>(size_t(elements.size()));
        if (!list.items)
            return E_OUTOFMEMORY;
        for (int e = 0; e < elements.size(); ++e) {
            if (!fillElement(cpt, WORD(e + 1), elements[e], list.items[e])) {
                freeElmRecords(&list);
                return E_OUTOFMEMORY;
            }
            // Raised only after a fill succeeds: an element whose name could not be allocated owns
            // nothing and stays out of the count.
            list.count = ULONG(e + 1);
        }
    }
    *out = list;
    return S_OK;
}

HRESULT listElementsEx(const MemComponents& components, const void* key, std::int32_t rateSelector, tagKXELM_EXS* out)
{
    const DWORD cpt = firstWord(key);
    const MemComponent* component = memComponentAt(components, cpt);
    if (!component)
        return E_INVALIDARG;
    const QList<MemElement>& elements = component->elements();
    tagKXELM_EXS list{};
    if (elements.isEmpty()) {
        *out = list;
        return S_OK;
    }
    list.items = allocateArray<tagKXELM_EX>(size_t(elements.size()));
    if (!list.items)
        return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (int e = 0; e < elements.size() && SUCCEEDED(hr); ++e) {
        const MemElement& element = elements[e];
        tagKXELM_EX& record = list.items[e];
        // Counted before it is filled, unlike in the plain listing: an entry that fails halfway
        // may already own its name and some parameter lists, and the cleanup has to reach them.
        list.count = ULONG(e + 1);
        if (!fillElement(cpt, WORD(e + 1), element, record.elm)) {
            hr = E_OUTOFMEMORY;
            break;
        }
        // One list per channel and instance: 2 channels of 3 instances take 6 lists, and cell (1,
        // 2) is at 2 * 2 + 1 = 5.
        record.lists = allocateArray<tagKXPRMS>(size_t(element.channels) * element.perChannel);
        if (!record.lists) {
            hr = E_OUTOFMEMORY;
            break;
        }
        // Cell (x, y) sits at channels * y + x: the channels of the first
        // instance row first.
        for (WORD y = 0; y < element.perChannel && SUCCEEDED(hr); ++y) {
            for (WORD x = 0; x < element.channels && SUCCEEDED(hr); ++x)
                hr = fillInstance(*component, cpt, WORD(e + 1), x, y, MemAsk::All, rateSelector,
                                  record.lists[size_t(element.channels) * y + x]);
        }
    }
    if (FAILED(hr)) {
        freeElmExRecords(&list);
        return hr;
    }
    *out = list;
    return S_OK;
}

HRESULT listParameters(const MemComponents& components, const void* key, std::int32_t rateSelector, tagKXPRMS* out)
{
    DWORD cpt = 0;
    WORD place[3] = {};
    std::memcpy(&cpt, key, sizeof cpt);
    // Element, x and y follow the four bytes of the component number, so the key must be at least
    // 10 bytes long.
    std::memcpy(place, static_cast<const char*>(key) + 4, sizeof place);
    const MemComponent* component = memComponentAt(components, cpt);
    if (!component || place[0] < 1 || place[0] > component->elements().size())
        return E_INVALIDARG;
    const MemElement& element = component->elements()[place[0] - 1];
    // Unlike the element number, x and y count from 0, so a value equal to the size is already
    // outside.
    if (place[1] >= element.channels || place[2] >= element.perChannel)
        return E_INVALIDARG;
    tagKXPRMS list{};
    const HRESULT hr = fillInstance(*component, cpt, place[0], place[1], place[2], 0, rateSelector, list);
    if (FAILED(hr)) {
        // The records filled before the failing one are still in `list`.
        freePrmRecords(&list);
        return hr;
    }
    *out = list;
    return S_OK;
}

HRESULT listComponents(const MemComponents& components, tagKXCPTS* out)
{
    tagKXCPTS list{};
    if (!components.empty()) {
        list.items = allocateArray<tagKXCPT>(components.size());
        if (!list.items)
            return E_OUTOFMEMORY;
        for (const auto& [number, component] : components) {
            // Counted at once, so that if either text fails to allocate, the cleanup also covers
            // this record and the text it did get.
            tagKXCPT& record = list.items[list.count++];
            const MemComponentInfo& info = component->info();
            record.number = number;
            record.name = toWideString(info.name);
            record.dbType = toWideString(info.typeName);
            record.version = info.version;
            record.inputs = info.inputs;
            record.outputs = info.outputs;
            record.inMask = info.inMask;
            record.outMask = info.outMask;
            if (!record.name || !record.dbType) {
                freeCptRecords(&list);
                return E_OUTOFMEMORY;
            }
        }
    }
    *out = list;
    return S_OK;
}

HRESULT findParameter(const MemComponents& components, tagKXPRM* record)
{
    const MemComponent* component = memComponentAt(components, record->id.cpt);
    // The name to look for comes in one of the record's own value slots, and is read as a string
    // only if its type says Text.
    const KXPRM_VAL& name = record->vals[kMemNameSlot];
    if (!component || name.type != KXPrmType::Text)
        return E_INVALIDARG;
    const WORD number = component->parameterNumber(record->id.elm, wideToString(name.value.str));
    if (number == 0)
        return E_INVALIDARG;
    // Written only on success; the rest of the record stays as the caller sent it.
    record->id.prm = number;
    return S_OK;
}

} // namespace MemElements

bool parseStringTable(const tagKXSTRS* strings, bool numbers, std::vector<MemStringEntry>& out, QString& error)
{
    out.clear();
    // A null item array is accepted when the count is 0, and gives an empty table.
    if (!strings || (strings->count && !strings->items)) {
        error = QStringLiteral("no table");
        return false;
    }
    out.reserve(strings->count);
    for (ULONG i = 0; i < strings->count; ++i) {
        const QString entry = wideToString(strings->items[i].str);
        // The text itself may hold "/": everything after the sixth number is it.
        const QStringList parts = entry.split(QLatin1Char('/'));
        // Six parts are enough: "3/1/0/0/2/0" has an empty text, so it is left out without an
        // error.
        bool ok = parts.size() >= 6;
        MemStringEntry e;
        // These five fields are 16 bits wide, and toUShort refuses a negative number or one above
        // 65535. The index is parsed separately as a wider number.
        WORD* fields[5] = {&e.id.cpt, &e.id.elm, &e.id.x, &e.id.y, &e.id.prm};
        for (int f = 0; f < 5 && ok; ++f)
            *fields[f] = parts[f].toUShort(&ok);
        if (ok)
            e.id.index = parts[5].toUInt(&ok);
        // Rejoining restores slashes within the text: "3/1/0/0/2/0/L/R" splits into eight parts
        // and gives "L/R".
        if (ok)
            e.text = parts.mid(6).join(QLatin1Char('/'));
        // A text of blanks alone is not empty, so in a number table it reaches the conversion and
        // fails the entry.
        if (ok && numbers && !e.text.isEmpty()) {
            e.number = e.text.trimmed().toDouble(&ok);
            ok = ok && std::isfinite(e.number);
        }
        if (!ok) {
            error = QStringLiteral("entry %1 \"%2\" is not an address and a text").arg(i + 1).arg(entry);
            // One bad entry voids the whole table, including the entries already read.
            out.clear();
            return false;
        }
        if (!e.text.isEmpty())
            out.push_back(e);
    }
    return true;
}
