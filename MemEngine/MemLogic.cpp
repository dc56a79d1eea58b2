#include "MemComponent.h"

#include <QByteArray>

#include <dlfcn.h>
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The function attribute that chooses the elements of an amplifier mode, or
// null. The list is a run of entries read byte-wise: it is packed.
ElmSelectFn selectionOf(const void* functionAttributes)
{
    const auto* at = static_cast<const unsigned char*>(functionAttributes);
    // A list is short; the bound only stops a damaged one.
    for (int entry = 0; at && entry < 64; ++entry) {
        KXAttributeHeader header;
        std::memcpy(&header, at, sizeof header);
        if (header.size == 0 || std::strncmp(header.name, kxAttributeEnd, sizeof header.name) == 0)
            return nullptr;
        if (std::strncmp(header.name, "_FNC_ElmSelect", sizeof header.name) == 0
            && header.size == sizeof(ElmSelectFn)) {
            ElmSelectFn select = nullptr;
            std::memcpy(&select, at + sizeof header, sizeof select);
            return select;
        }
        at += sizeof header + header.size;
    }
    return nullptr;
}

std::vector<int> selectedElements(ElmSelectFn select, std::int32_t mode, int elementCount)
{
    std::vector<int> out;
    if (!select) {
        for (int e = 0; e < elementCount; ++e)
            out.push_back(e);
        return out;
    }
    const std::int32_t needed = select(0, 0, &mode, nullptr);
    if (needed <= 0 || needed > 4096)
        return out;
    std::vector<std::int16_t> list(size_t(needed), -1);
    select(0, 0, &mode, list.data());
    for (const std::int16_t e : list) {
        if (e < 0)
            break;
        if (e < elementCount)
            out.push_back(e);
    }
    return out;
}

bool anyFunction(const KXComponentDescriptor& d)
{
    if (d.initFn || d.componentFn)
        return true;
    for (std::uint32_t e = 0; e < d.elementCount; ++e) {
        if (d.elements[e].elementFn)
            return true;
    }
    return false;
}

// Where a cell differs from another block's, 64 bytes at a time: a write
// changes a few cells of a block of hundreds, and a scan a cell at a time
// cost more than the functions.
template <typename Cell, typename Visit>
void forEachDifference(const Cell* a, const Cell* b, size_t size, Visit&& visit)
{
    constexpr size_t kChunk = 64 / sizeof(Cell);
    const auto* pa = reinterpret_cast<const char*>(a);
    const auto* pb = reinterpret_cast<const char*>(b);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + kChunk <= size; i += kChunk) {
        const char* x = pa + i * sizeof(Cell);
        const char* y = pb + i * sizeof(Cell);
        const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const __m128i d0 = _mm_or_si128(_mm_xor_si128(load(x), load(y)), _mm_xor_si128(load(x + 16), load(y + 16)));
        const __m128i d1 =
            _mm_or_si128(_mm_xor_si128(load(x + 32), load(y + 32)), _mm_xor_si128(load(x + 48), load(y + 48)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(d0, d1), zero)) == 0xFFFF)
            continue;
        for (size_t k = i; k < i + kChunk; ++k) {
            if (a[k] != b[k])
                visit(k);
        }
    }
    for (; i < size; ++i) {
        if (a[i] != b[i])
            visit(i);
    }
}

// forEachDifference where one cell, `known`, is expected to differ (the
// written one, -1 for none): the blocks either side of it are compared whole
// first, which is all that a write the functions derive nothing from costs.
template <typename Cell, typename Visit>
void forEachDifferenceBut(const Cell* a, const Cell* b, size_t size, std::int64_t known, Visit&& visit)
{
    const size_t before = known < 0 ? size : size_t(known);
    const size_t after = known < 0 ? size : size_t(known) + 1;
    if (std::memcmp(a, b, before * sizeof(Cell)) == 0
        && (after >= size || std::memcmp(a + after, b + after, (size - after) * sizeof(Cell)) == 0)) {
        if (known >= 0 && a[size_t(known)] != b[size_t(known)])
            visit(size_t(known));
        return;
    }
    forEachDifference(a, b, size, visit);
}

// A list the module that holds the descriptor declares through `symbol`
// (KXCptRecalcInputs: what the component function reads; KXCptRecalcOutputs:
// what it may write; KXElmRecalcInputs: what the element functions read):
// element and parameter index pairs ended by 0xFFFF, or null.
const std::uint16_t* recalcListOf(const KXComponentDescriptor* descriptor, const char* symbol)
{
    Dl_info info{};
    if (!dladdr(descriptor, &info) || !info.dli_fname)
        return nullptr;
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    using Lookup = const std::uint16_t* (*)(const void*);
    const std::uint16_t* list = nullptr;
    // Only the module's own symbol: the main program's search scope would
    // reach another database's lookup, which answers null for a descriptor
    // it does not hold, but need not be asked.
    if (info.dli_fbase) {
        if (auto lookup = reinterpret_cast<Lookup>(dlsym(module, symbol))) {
            Dl_info where{};
            if (dladdr(reinterpret_cast<void*>(lookup), &where) && where.dli_fbase == info.dli_fbase)
                list = lookup(descriptor);
        }
    }
    // The engine pins the module for as long as it keeps the component.
    dlclose(module);
    return list;
}

// Cells [first, end) added to those a bounded compare visits, which stay
// in cell order, each once: merged in, as a sort of the whole list on every
// write would cost more than the compare it saves.
void addCells(std::vector<std::uint32_t>& visit, std::uint32_t first, std::uint32_t end)
{
    if (first >= end)
        return;
    if (visit.empty() || visit.back() < first) {
        for (std::uint32_t c = first; c < end; ++c)
            visit.push_back(c);
        return;
    }
    const auto from = std::lower_bound(visit.begin(), visit.end(), first);
    if (end - first == 1) {
        if (*from != first)
            visit.insert(from, first);
        return;
    }
    const std::ptrdiff_t start = from - visit.begin();
    const auto middle = std::ptrdiff_t(visit.size());
    for (std::uint32_t c = first; c < end; ++c)
        visit.push_back(c);
    std::inplace_merge(visit.begin() + start, visit.begin() + middle, visit.end());
    visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
}

// The slots of every instance of the parameters a list names; empty when
// the list does not fit the component's tables (it then declares nothing).
std::vector<bool> slotsOfList(const std::uint16_t* list, const QList<MemElement>& elements, size_t slotCount)
{
    std::vector<bool> marked(slotCount, false);
    // A bound only stops a damaged list.
    for (int k = 0; k < 65536 && list[0] != 0xFFFF; ++k, list += 2) {
        if (qsizetype(list[0]) >= elements.size() || qsizetype(list[1]) >= elements[list[0]].parameters.size())
            return {};
        const MemElement& element = elements[list[0]];
        const MemParameter& p = element.parameters[list[1]];
        const DWORD instances = DWORD(element.perChannel) * element.channels;
        for (DWORD instance = 0; instance < instances; ++instance) {
            for (DWORD i = 0; i < p.count; ++i)
                marked[element.firstValue + instance * element.valuesPerInstance + p.offset + i] = true;
        }
    }
    return marked;
}

} // namespace

MemComponent::LogicId::LogicId()
{
    static std::atomic<std::uint64_t> next{1};
    value = next.fetch_add(1, std::memory_order_relaxed);
}

void MemComponent::attachLogic(const KXComponentDescriptor* descriptor, const void* functionAttributes)
{
    m_logic = LogicState();
    const ElmSelectFn select = selectionOf(functionAttributes);
    if (!descriptor || (!anyFunction(*descriptor) && !select))
        return;
    auto tables = std::make_shared<MemLogicTables>();
    tables->init = descriptor->initFn;
    tables->component = descriptor->componentFn;
    tables->n = int(std::uint16_t(descriptor->sizeN >> 16));
    tables->m = int(std::uint16_t(descriptor->sizeM));
    tables->selects = select != nullptr;
    const int elementCount = int(m_elements.size());
    if (select) {
        for (int e = 0; e < elementCount && tables->modeSlot < 0; ++e) {
            const MemElement& element = std::as_const(m_elements)[e];
            if (element.name != QLatin1String("Mode"))
                continue;
            for (const MemParameter& p : element.parameters) {
                if (!p.isText()
                    && (p.name == QLatin1String("PowerAmpMode") || p.name == QLatin1String("_PowerAmpMode"))) {
                    tables->modeSlot = p.firstSlot;
                    break;
                }
            }
        }
    }
    const size_t slotCount = m_numbers.size();
    tables->idOfSlot.resize(slotCount);
    visitSlots([&](const KXPRM_ID& id, const MemParameter&, size_t slot) {
        tables->idOfSlot[slot] = id;
        tables->idOfSlot[slot].cpt = 0;
    });
    std::vector<bool> input;
    std::vector<bool> output;
    if (tables->component) {
        if (const std::uint16_t* inputs = recalcListOf(descriptor, "KXCptRecalcInputs"))
            input = slotsOfList(inputs, std::as_const(m_elements), slotCount);
        if (const std::uint16_t* outputs = recalcListOf(descriptor, "KXCptRecalcOutputs"))
            output = slotsOfList(outputs, std::as_const(m_elements), slotCount);
    }
    // An element function runs only for a write to what it reads, where its
    // element declares that; an element that declares nothing is called on
    // every write to its instance.
    std::vector<bool> elementInput;
    std::vector<bool> elementDeclares(size_t(elementCount), false);
    if (const std::uint16_t* inputs = recalcListOf(descriptor, "KXElmRecalcInputs")) {
        elementInput = slotsOfList(inputs, std::as_const(m_elements), slotCount);
        for (const std::uint16_t* at = inputs; !elementInput.empty() && at[0] != 0xFFFF; at += 2)
            elementDeclares[at[0]] = true;
    }
    tables->declaresInputs = !input.empty();
    tables->declaresOutputs = !output.empty();
    tables->paired.assign(slotCount, false);
    std::vector<int> selections[2] = {selectedElements(select, 0, elementCount),
                                      selectedElements(select, 1, elementCount)};
    for (int which = 0; which < 2; ++which) {
        MemLogicTables::Layout& layout = tables->layouts[which];
        layout.slotCells.assign(slotCount, MemLogicTables::SlotCell());
        for (const int e : selections[which]) {
            const MemElement& element = std::as_const(m_elements)[e];
            const ElementFn function = descriptor->elements[e].elementFn;
            // The tables count an element's instances channel by channel
            // inside each per-channel index; the values lie the other way.
            for (WORD y = 0; y < element.perChannel; ++y) {
                for (WORD x = 0; x < element.channels; ++x) {
                    const auto instance = std::int32_t(layout.instances.size());
                    const auto firstCell = std::uint32_t(layout.slotOfCell.size());
                    const size_t first =
                        element.firstValue + (DWORD(x) * element.perChannel + y) * element.valuesPerInstance;
                    for (const MemParameter& p : element.parameters) {
                        for (DWORD i = 0; i < p.count; ++i) {
                            const size_t slot = first + p.offset + i;
                            const DWORD cells = p.isText() ? (DWORD(p.maximum) + 3) / 4 : 1;
                            MemLogicTables::SlotCell& at = layout.slotCells[slot];
                            at.cell = std::int32_t(layout.slotOfCell.size());
                            at.instance = instance;
                            at.cells = std::uint16_t(cells);
                            at.code = p.isText() ? 0 : std::uint8_t(p.code);
                            at.input = !input.empty() && input[slot];
                            at.elementInput = function && (!elementDeclares[size_t(e)] || elementInput[slot]);
                            for (DWORD c = 0; c < cells; ++c) {
                                if (!output.empty() && output[slot])
                                    layout.outputCells.push_back(std::uint32_t(layout.slotOfCell.size()));
                                layout.slotOfCell.push_back(std::uint32_t(slot));
                                layout.codeOfCell.push_back(at.code);
                            }
                        }
                    }
                    layout.instances.push_back({firstCell, std::uint32_t(layout.slotOfCell.size()), function});
                }
            }
        }
    }
    for (size_t slot = 0; slot < slotCount; ++slot)
        tables->paired[slot] =
            (tables->layouts[0].slotCells[slot].cell < 0) != (tables->layouts[1].slotCells[slot].cell < 0);
    for (MemLogicTables::Layout& layout : tables->layouts) {
        for (size_t slot = 0; slot < slotCount; ++slot) {
            MemLogicTables::SlotCell& at = layout.slotCells[slot];
            const bool runs = at.cell >= 0 && (at.elementInput || (tables->component && (input.empty() || at.input)));
            at.quiet = (long long)slot != tables->modeSlot && at.code != 0 && !runs;
        }
    }
    m_logic.tables = std::move(tables);
}

KXPRM_ID MemComponent::idOfSlot(std::size_t slot) const
{
    return m_logic.tables ? m_logic.tables->idOfSlot[slot] : KXPRM_ID{};
}

int MemComponent::layoutNow() const
{
    const long long mode = m_logic.tables->modeSlot;
    return mode >= 0 && m_numbers[size_t(mode)] == 1 ? 1 : 0;
}

void MemComponent::cellsOf(const MemValue& value, std::uint8_t code, std::uint32_t* out, std::size_t cells)
{
    if (code == 0)
        textCells(value.text, out, cells);
    else
        *out = numberCell(value.number, code);
}

void MemComponent::textCells(const QString& text, std::uint32_t* out, std::size_t cells)
{
    // A text's bytes as the device holds them, zero-filled.
    const QByteArray bytes = text.toLatin1();
    std::memset(out, 0, cells * sizeof *out);
    std::memcpy(out, bytes.constData(), std::min(size_t(bytes.size()), cells * sizeof *out));
}

void MemComponent::fillCells(const MemLogicTables::Layout& layout, std::size_t from, std::size_t to,
                             MemLogicScratch& s) const
{
    const std::uint32_t* cellSlots = layout.slotOfCell.data();
    const std::uint8_t* codes = layout.codeOfCell.data();
    std::uint32_t* values = s.values.data();
    std::uint16_t* flags = s.flags.data();
    for (size_t c = from; c < to; ++c) {
        const size_t slot = cellSlots[c];
        const std::uint16_t flag = (m_marks[slot] & KXPrmLogic::Fixed) ? 1 : 0;
        if (codes[c] == 0) {
            // A text's cells, all of them at once; a range never splits one.
            const size_t first = c;
            while (c + 1 < to && cellSlots[c + 1] == slot)
                ++c;
            slotCells(slot, 0, values + first, c + 1 - first);
            std::fill(flags + first, flags + c + 1, flag);
            continue;
        }
        values[c] = numberCell(m_numbers[slot], codes[c]);
        flags[c] = flag;
    }
    std::memcpy(s.previous.data() + from, values + from, (to - from) * sizeof *values);
    std::memcpy(s.previousFlags.data() + from, flags + from, (to - from) * sizeof *flags);
}

void MemComponent::fillBlock(const MemLogicTables::Layout& layout, std::vector<std::uint32_t>& out) const
{
    const size_t cells = layout.slotOfCell.size();
    out.resize(cells);
    for (size_t c = 0; c < cells;) {
        const size_t slot = layout.slotOfCell[c];
        const MemLogicTables::SlotCell& at = layout.slotCells[slot];
        slotCells(slot, at.code, out.data() + c, at.cells);
        c += std::max<size_t>(1, at.cells);
    }
}

void MemComponent::markSelection(std::vector<MemLogicChange>* changes)
{
    if (!m_logic.tables->selects)
        return;
    const MemLogicTables::Layout& layout = m_logic.tables->layouts[m_logic.layout];
    for (size_t slot = 0; slot < m_marks.size(); ++slot) {
        DWORD mark = m_marks[slot] & ~(kMarkOther | kMemFlagDisabled);
        if (layout.slotCells[slot].cell < 0)
            mark |= kMarkOther;
        if (mark & (kMarkHost | kMarkOther))
            mark |= kMemFlagDisabled;
        const bool changed = mark != m_marks[slot];
        m_marks[slot] = mark;
        if (changes && (changed || m_logic.tables->paired[slot]))
            changes->push_back({slot, true});
    }
}

void MemComponent::takeFlags(const std::vector<std::uint16_t>& flags, std::vector<MemLogicChange>* changes)
{
    const MemLogicTables::Layout& layout = m_logic.tables->layouts[m_logic.layout];
    for (size_t c = 0; c < flags.size(); ++c) {
        if (c > 0 && layout.slotOfCell[c] == layout.slotOfCell[c - 1])
            continue; // a text's further cells: its first cell's flag is the value's
        const size_t slot = layout.slotOfCell[c];
        const DWORD mark = flags[c] ? (m_marks[slot] | KXPrmLogic::Fixed) : (m_marks[slot] & ~KXPrmLogic::Fixed);
        if (mark != m_marks[slot]) {
            m_marks[slot] = mark;
            ++m_stamp;
            if (changes)
                changes->push_back({slot, true});
        }
    }
}

std::int32_t MemComponent::runAll(std::vector<std::uint32_t>& values, std::vector<std::uint16_t>& flags,
                                  bool initValues) const
{
    const MemLogicTables& t = *m_logic.tables;
    const MemLogicTables::Layout& layout = t.layouts[m_logic.layout];
    std::int32_t result = 0;
    flags.assign(values.size(), 0);
    if (t.init) {
        if (initValues) {
            result |= t.init(values.data(), flags.data(), t.n, t.m);
        } else {
            // The flags a new component starts with, whatever its values:
            // only init sets some of them.
            std::vector<std::uint32_t> scratch = values;
            result |= t.init(scratch.data(), flags.data(), t.n, t.m);
        }
    }
    if (result < 0)
        return result;
    // Mode 1 compares nothing; the previous blocks are the same cells.
    for (const MemLogicTables::Instance& instance : layout.instances) {
        if (!instance.function)
            continue;
        std::uint32_t* v = values.data() + instance.firstCell;
        std::uint16_t* f = flags.data() + instance.firstCell;
        const std::int32_t r = instance.function(v, f, v, f, 1);
        if (r < 0)
            return r;
    }
    if (t.component) {
        const std::int32_t r = t.component(values.data(), flags.data(), values.data(), flags.data(), t.n, t.m, 1);
        if (r < 0)
            return r;
    }
    return 1;
}

bool MemComponent::storeCell(std::size_t slot, std::uint8_t code, std::uint32_t cell)
{
    double n = 0;
    if (code == KXPrmType::Float) {
        float f = 0;
        std::memcpy(&f, &cell, sizeof f);
        n = f;
    } else if (code == 6) {
        n = cell;
    } else {
        n = std::int32_t(cell);
    }
    const KXPRM_ID& id = m_logic.tables->idOfSlot[slot];
    // Read-only access: a copy of a built component shares its elements.
    const MemParameter& p = std::as_const(m_elements)[id.elm - 1].parameters[id.prm - 1];
    // What the range rule refuses (a float that is no number) leaves the
    // value as it was.
    if (!rangeChecked(p, slot, n) || m_numbers[slot] == n)
        return false;
    m_numbers[slot] = n;
    ++m_stamp;
    return true;
}

std::int32_t MemComponent::startLogic()
{
    if (!hasLogic())
        return 0;
    LogicState& l = m_logic;
    l.layout = layoutNow();
    markSelection(nullptr);
    const MemLogicTables::Layout& layout = l.tables->layouts[l.layout];
    std::vector<std::uint32_t> values;
    fillBlock(layout, values);
    std::vector<std::uint16_t> flags;
    const std::int32_t result = runAll(values, flags, true);
    if (result >= 0) {
        for (size_t c = 0; c < values.size(); ++c) {
            if (layout.codeOfCell[c] != 0)
                storeCell(layout.slotOfCell[c], layout.codeOfCell[c], values[c]);
        }
        takeFlags(flags, nullptr);
        // The functions may have set the mode itself.
        l.layout = layoutNow();
        markSelection(nullptr);
    }
    return result;
}

void MemComponent::takeValueCell(const MemLogicTables::Layout& layout, MemLogicScratch& s, std::size_t c,
                                 std::vector<MemLogicChange>& changes)
{
    const std::uint8_t code = layout.codeOfCell[c];
    if (code != 0) {
        const size_t slot = layout.slotOfCell[c];
        // The written cell, unchanged by the functions, holds its value already.
        const std::uint32_t now = numberCell(m_numbers[slot], code);
        if (s.values[c] != now) {
            if (storeCell(slot, code, s.values[c]))
                changes.push_back({slot, false});
            s.values[c] = numberCell(m_numbers[slot], code);
        }
    }
    s.previous[c] = s.values[c];
}

void MemComponent::takeFlagCell(const MemLogicTables::Layout& layout, MemLogicScratch& s, std::size_t c,
                                std::vector<MemLogicChange>& changes)
{
    const size_t slot = layout.slotOfCell[c];
    const bool first = c == 0 || layout.slotOfCell[c - 1] != slot;
    if (first) {
        const DWORD mark = s.flags[c] ? (m_marks[slot] | KXPrmLogic::Fixed) : (m_marks[slot] & ~KXPrmLogic::Fixed);
        if (mark != m_marks[slot]) {
            m_marks[slot] = mark;
            ++m_stamp;
            changes.push_back({slot, true});
        }
    }
    s.previousFlags[c] = s.flags[c];
}

std::int32_t MemComponent::logicAfterWriteOf(std::size_t slot, const MemValue& before, std::uint64_t stampBefore,
                                             MemLogicScratch& s, std::vector<MemLogicChange>& changes)
{
    const std::pair<std::size_t, MemValue> one{slot, before};
    return logicAfterWrite(&one, 1, stampBefore, s, changes);
}

void MemComponent::putBack(std::size_t slot, const MemValue& before, MemLogicScratch& s)
{
    storeValue(slot, before);
    s.owner = 0;
}

std::int32_t MemComponent::logicAfterOneWrite(std::size_t slot, const MemValue& before, std::uint64_t stampBefore,
                                              MemLogicScratch& s, std::vector<MemLogicChange>& changes)
{
    const MemLogicTables& t = *m_logic.tables;
    const MemLogicTables::Layout& layout = t.layouts[m_logic.layout];
    const MemLogicTables::SlotCell& at = layout.slotCells[slot];
    const bool held =
        stampBefore != 0 && s.owner == m_logicId.value && s.stamp == stampBefore && s.layout == m_logic.layout;
    // A value of the copy the mode does not select reaches no function.
    if (at.cell < 0 && (long long)slot != t.modeSlot) {
        if (held)
            s.stamp = m_stamp;
        return 1;
    }
    // The mode (a new layout), a text, or blocks to build: the whole way.
    if (at.cell < 0 || at.code == 0 || (long long)slot == t.modeSlot || !held)
        return logicAfterWriteOf(slot, before, stampBefore, s, changes);
    const size_t c = size_t(at.cell);
    const MemLogicTables::Instance& in = layout.instances[size_t(at.instance)];
    std::uint32_t* values = s.values.data();
    std::uint16_t* flags = s.flags.data();
    std::uint32_t* previous = s.previous.data();
    std::uint16_t* previousFlags = s.previousFlags.data();
    values[c] = numberCell(m_numbers[slot], at.code);
    const std::uint32_t writtenCell = values[c];
    const auto fail = [&](std::int32_t r) {
        putBack(slot, before, s);
        return r;
    };
    std::int32_t element = 0;
    if (at.elementInput) {
        element = in.function(values + in.firstCell, flags + in.firstCell, previous + in.firstCell,
                              previousFlags + in.firstCell, 0);
        if (element < 0)
            return fail(element);
    }
    // The instance's cells that differ besides the written one: most often
    // none, which one pass without a branch finds. An element function
    // changes nothing outside its instance; a longer instance than the list
    // holds has every cell a candidate.
    constexpr size_t kMostCells = 64;
    std::uint16_t differing[kMostCells];
    size_t differ = 0;
    const size_t instanceCells = in.endCell - in.firstCell;
    const bool listed = instanceCells <= kMostCells;
    std::uint32_t moved = 0;
    for (size_t k = in.firstCell; element != 0 && k < in.endCell; ++k)
        moved |= ((values[k] ^ previous[k]) & (k == c ? 0u : ~0u)) | std::uint32_t(flags[k] ^ previousFlags[k]);
    if (moved != 0 && !listed) {
        differ = instanceCells;
    } else if (moved != 0) {
        for (size_t k = in.firstCell; k < in.endCell; ++k) {
            differing[differ] = std::uint16_t(k - in.firstCell);
            differ += (values[k] != previous[k]) | (flags[k] != previousFlags[k]);
        }
    }
    const auto differingCell = [&](size_t d) { return in.firstCell + (listed ? differing[d] : d); };
    // As logicAfterWrite decides it: the cells the function reads, among
    // the written one and what the element function changed.
    bool componentRuns = t.component && (!t.declaresInputs || at.input);
    for (size_t d = 0; t.component && !componentRuns && d < differ; ++d) {
        const size_t k = differingCell(d);
        componentRuns =
            (values[k] != previous[k] || flags[k] != previousFlags[k]) && layout.slotCells[layout.slotOfCell[k]].input;
    }
    std::int32_t component = 0;
    if (componentRuns) {
        component = t.component(values, flags, previous, previousFlags, t.n, t.m, 0);
        if (component < 0)
            return fail(component);
    }
    if (element == 0 && component == 0) {
        previous[c] = values[c];
        s.stamp = m_stamp;
        return 1;
    }
    if (component == 0) {
        // Only the element function's instance can differ: the written
        // cell first, as the report lists it.
        if (values[c] == writtenCell)
            previous[c] = writtenCell;
        else
            takeValueCell(layout, s, c, changes);
        for (size_t d = 0; d < differ; ++d) {
            const size_t k = differingCell(d);
            if (s.values[k] != s.previous[k])
                takeValueCell(layout, s, k, changes);
            if (s.flags[k] != s.previousFlags[k])
                takeFlagCell(layout, s, k, changes);
        }
    } else if (t.declaresOutputs) {
        // As logicAfterWrite bounds it: the declared cells, the instance's
        // when its function ran, and the written one.
        std::vector<std::uint32_t>& visit = s.visit;
        visit = layout.outputCells;
        if (at.elementInput)
            addCells(visit, in.firstCell, in.endCell);
        addCells(visit, std::uint32_t(c), std::uint32_t(c) + 1);
        for (const std::uint32_t k : visit) {
            if (values[k] != previous[k])
                takeValueCell(layout, s, k, changes);
        }
        takeValueCell(layout, s, c, changes);
        for (const std::uint32_t k : visit) {
            if (flags[k] != previousFlags[k])
                takeFlagCell(layout, s, k, changes);
        }
    } else {
        forEachDifferenceBut(values, previous, layout.slotOfCell.size(), std::int64_t(c),
                             [&](size_t k) { takeValueCell(layout, s, k, changes); });
        // A written cell that a function put back to its previous value
        // shows no difference between the blocks, yet its value moved.
        takeValueCell(layout, s, c, changes);
        forEachDifferenceBut(flags, previousFlags, layout.slotOfCell.size(), -1,
                             [&](size_t k) { takeFlagCell(layout, s, k, changes); });
    }
    s.stamp = m_stamp;
    return 1;
}

std::int32_t MemComponent::logicAfterWrite(const std::pair<std::size_t, MemValue>* before, std::size_t count,
                                           std::uint64_t stampBefore, MemLogicScratch& s,
                                           std::vector<MemLogicChange>& changes)
{
    using SlotCell = MemLogicTables::SlotCell;
    const MemLogicTables& t = *m_logic.tables;
    const int oldLayout = m_logic.layout;
    const int newLayout = layoutNow();
    const bool relaid = newLayout != oldLayout;
    const MemLogicTables::Layout& layout = t.layouts[newLayout];
    const size_t cellCount = layout.slotOfCell.size();
    // The scratch holds this component's blocks as they were before the
    // write: only the written cells need taking in.
    const bool held =
        !relaid && stampBefore != 0 && s.owner == m_logicId.value && s.stamp == stampBefore && s.layout == oldLayout;
    // Each written instance once, in the order its first value was written.
    std::int32_t runFor[4] = {-1, -1, -1, -1};
    size_t runCount = 0;
    std::vector<std::int32_t> more;
    const auto instanceAt = [&](size_t k) { return k < std::size(runFor) ? runFor[k] : more[k - std::size(runFor)]; };
    // Per written instance: whether a write reached what its element
    // function reads.
    bool reached[std::size(runFor)] = {};
    std::vector<bool> moreReached;
    const auto functionRuns = [&](size_t k) {
        return k < std::size(runFor) ? reached[k] : bool(moreReached[k - std::size(runFor)]);
    };
    // The component function runs for a write it reads; where the database
    // declares nothing, for every write.
    bool componentRuns = t.component && (relaid || !t.declaresInputs);
    bool anyElementFunction = false;
    for (size_t w = 0; w < count; ++w) {
        const SlotCell& at = layout.slotCells[before[w].first];
        if (at.cell < 0)
            continue;
        componentRuns = componentRuns || (t.component && at.input);
        anyElementFunction = anyElementFunction || at.elementInput;
        size_t k = 0;
        while (k < runCount && instanceAt(k) != at.instance)
            ++k;
        if (k == runCount) {
            if (runCount < std::size(runFor)) {
                runFor[runCount] = at.instance;
            } else {
                more.push_back(at.instance);
                moreReached.push_back(false);
            }
            ++runCount;
        }
        if (k < std::size(runFor))
            reached[k] = reached[k] || at.elementInput;
        else if (at.elementInput)
            moreReached[k - std::size(runFor)] = true;
    }
    // The written cells, as the values now hold them.
    const auto takeWritten = [&](bool alsoPrevious) {
        for (size_t w = 0; w < count; ++w) {
            const SlotCell& at = layout.slotCells[before[w].first];
            if (at.cell < 0)
                continue;
            std::uint32_t* cells = s.values.data() + at.cell;
            slotCells(before[w].first, at.code, cells, at.cells);
            if (alsoPrevious)
                std::memcpy(s.previous.data() + at.cell, cells, at.cells * sizeof *cells);
        }
    };
    if (!relaid && !componentRuns && !anyElementFunction) {
        // No function runs: a scratch that holds the blocks stays in step.
        if (held) {
            takeWritten(true);
            s.stamp = m_stamp;
        }
        return 1;
    }
    const auto instanceEnd = [&](std::int32_t instance) { return layout.instances[size_t(instance)].endCell; };
    const auto instanceFirst = [&](std::int32_t instance) { return layout.instances[size_t(instance)].firstCell; };
    // The previous cells of the written values, as they were before the write.
    const auto putBefore = [&]() {
        for (size_t w = 0; w < count; ++w) {
            const SlotCell& at = layout.slotCells[before[w].first];
            if (at.cell >= 0)
                cellsOf(before[w].second, at.code, s.previous.data() + at.cell, at.cells);
        }
    };
    // The whole block, even where only an element function runs: the writes
    // that follow are most often to the same component, and find it filled.
    if (!held) {
        s.values.resize(cellCount);
        s.previous.resize(cellCount);
        s.flags.resize(cellCount);
        s.previousFlags.resize(cellCount);
        fillCells(layout, 0, cellCount, s);
        putBefore();
    }
    takeWritten(false);
    std::int32_t failure = 0;
    // Whether a function says it changed something (result 1): the tables'
    // convention is 0 when nothing was changed, and the blocks need not be
    // compared then.
    bool derived = relaid;
    // An element function sees only its instance's cells: when only element
    // functions changed something, only their instances' cells need comparing.
    int changedInstances = 0;
    bool componentChanged = false;
    for (size_t k = 0; k < runCount; ++k) {
        const MemLogicTables::Instance& in = layout.instances[size_t(instanceAt(k))];
        if (!functionRuns(k))
            continue;
        const std::int32_t r = in.function(s.values.data() + in.firstCell, s.flags.data() + in.firstCell,
                                           s.previous.data() + in.firstCell, s.previousFlags.data() + in.firstCell, 0);
        if (r < 0) {
            failure = r;
            break;
        }
        if (r != 0) {
            derived = true;
            ++changedInstances;
        }
    }
    // On a consistent state the component function derives nothing unless
    // one of the cells it reads moved: the written ones, or what an element
    // function changed, which lies inside that function's instance (most
    // answer 1 whatever they did, so their result does not tell).
    const auto reachesInput = [&](std::int32_t instance) {
        for (size_t c = instanceFirst(instance); c < instanceEnd(instance); ++c) {
            if ((s.values[c] != s.previous[c] || s.flags[c] != s.previousFlags[c])
                && layout.slotCells[layout.slotOfCell[c]].input)
                return true;
        }
        return false;
    };
    for (size_t k = 0; failure == 0 && t.component && !componentRuns && k < runCount; ++k)
        componentRuns = reachesInput(instanceAt(k));
    if (failure == 0 && componentRuns) {
        const std::int32_t r =
            t.component(s.values.data(), s.flags.data(), s.previous.data(), s.previousFlags.data(), t.n, t.m, 0);
        if (r < 0)
            failure = r;
        componentChanged = r != 0;
        derived = derived || componentChanged;
    }
    if (failure < 0) {
        for (size_t w = 0; w < count; ++w)
            assignValue(before[w].first, before[w].second);
        ++m_stamp;
        s.owner = 0;
        return failure;
    }
    m_logic.layout = newLayout;
    // The scratch is in step again when done.
    const auto settle = [&]() {
        s.owner = m_logicId.value;
        s.stamp = m_stamp;
        s.layout = newLayout;
    };
    if (!derived) {
        // Only the written cells moved.
        for (size_t w = 0; w < count; ++w) {
            const SlotCell& at = layout.slotCells[before[w].first];
            if (at.cell >= 0)
                std::memcpy(s.previous.data() + at.cell, s.values.data() + at.cell, at.cells * sizeof(std::uint32_t));
        }
        settle();
        return 1;
    }
    // A single number written: its one cell is the difference expected.
    std::int64_t written = -1;
    if (count == 1 && !relaid) {
        const SlotCell& at = layout.slotCells[before[0].first];
        if (at.cell >= 0 && at.code != 0)
            written = at.cell;
    }
    const auto takeValue = [&](size_t c) { takeValueCell(layout, s, c, changes); };
    const auto takeFlag = [&](size_t c) { takeFlagCell(layout, s, c, changes); };
    const bool byInstance = !relaid && !componentChanged;
    if (byInstance) {
        // Only the instances run changed anything; with one that changed, the
        // written cells outside it first, as the report lists them.
        if (changedInstances == 1) {
            for (size_t w = 0; w < count; ++w) {
                const SlotCell& at = layout.slotCells[before[w].first];
                for (size_t c = 0; at.cell >= 0 && c < at.cells; ++c)
                    takeValue(size_t(at.cell) + c);
            }
        }
        for (size_t k = 0; k < runCount; ++k) {
            const std::int32_t instance = instanceAt(k);
            for (size_t c = instanceFirst(instance); c < instanceEnd(instance); ++c) {
                if (s.values[c] != s.previous[c])
                    takeValue(c);
                if (s.flags[c] != s.previousFlags[c])
                    takeFlag(c);
            }
        }
    } else if (!relaid && t.declaresOutputs) {
        // The component function changed something, but only among the cells
        // it declares; the element functions only inside their instances;
        // and the written cells moved. The same cells in the same order as
        // the whole block's compare would find them.
        std::vector<std::uint32_t>& visit = s.visit;
        visit = layout.outputCells;
        for (size_t k = 0; k < runCount; ++k) {
            const std::int32_t instance = instanceAt(k);
            if (functionRuns(k))
                addCells(visit, instanceFirst(instance), instanceEnd(instance));
        }
        for (size_t w = 0; w < count; ++w) {
            const SlotCell& at = layout.slotCells[before[w].first];
            if (at.cell >= 0)
                addCells(visit, std::uint32_t(at.cell), std::uint32_t(at.cell) + at.cells);
        }
        for (const std::uint32_t c : visit) {
            if (s.values[c] != s.previous[c])
                takeValue(c);
        }
    } else {
        forEachDifferenceBut(s.values.data(), s.previous.data(), cellCount, written, takeValue);
    }
    // A written cell that a function put back to its previous value shows
    // no difference between the blocks, yet its value moved.
    for (size_t w = 0; w < count; ++w) {
        const size_t slot = before[w].first;
        const SlotCell& at = layout.slotCells[slot];
        if (at.cell < 0 || at.code == 0)
            continue;
        const std::uint32_t now = numberCell(m_numbers[slot], at.code);
        if (s.values[size_t(at.cell)] == now)
            continue;
        if (storeCell(slot, at.code, s.values[size_t(at.cell)]))
            changes.push_back({slot, false});
        s.values[size_t(at.cell)] = numberCell(m_numbers[slot], at.code);
        s.previous[size_t(at.cell)] = s.values[size_t(at.cell)];
    }
    if (!byInstance && !relaid && t.declaresOutputs) {
        for (const std::uint32_t c : s.visit) {
            if (s.flags[c] != s.previousFlags[c])
                takeFlag(c);
        }
    } else if (!byInstance) {
        forEachDifferenceBut(s.flags.data(), s.previousFlags.data(), cellCount, -1, takeFlag);
    }
    if (relaid)
        markSelection(&changes);
    settle();
    return 1;
}

void MemComponent::deriveLogicFlags(std::vector<MemLogicChange>* changes)
{
    if (!hasLogic())
        return;
    LogicState& l = m_logic;
    const int oldLayout = l.layout;
    l.layout = layoutNow();
    // The functions run on a copy of the values: only the flags are taken.
    std::vector<std::uint32_t> values;
    fillBlock(l.tables->layouts[l.layout], values);
    std::vector<std::uint16_t> flags;
    if (runAll(values, flags, false) >= 0)
        takeFlags(flags, changes);
    if (l.layout != oldLayout)
        markSelection(changes);
    ++m_stamp;
}
