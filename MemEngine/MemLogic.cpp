#include "MemComponent.h"

#include <QByteArray>

#include <dlfcn.h>
#include <emmintrin.h>

#include <algorithm>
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
void forEachDifference(const std::vector<Cell>& a, const std::vector<Cell>& b, Visit&& visit)
{
    constexpr size_t kChunk = 64 / sizeof(Cell);
    const size_t size = a.size();
    const auto* pa = reinterpret_cast<const char*>(a.data());
    const auto* pb = reinterpret_cast<const char*>(b.data());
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
void forEachDifferenceBut(const std::vector<Cell>& a, const std::vector<Cell>& b, std::int64_t known, Visit&& visit)
{
    const size_t size = a.size();
    const size_t before = known < 0 ? size : size_t(known);
    const size_t after = known < 0 ? size : size_t(known) + 1;
    if (std::memcmp(a.data(), b.data(), before * sizeof(Cell)) == 0
        && (after >= size || std::memcmp(a.data() + after, b.data() + after, (size - after) * sizeof(Cell)) == 0)) {
        if (known >= 0 && a[size_t(known)] != b[size_t(known)])
            visit(size_t(known));
        return;
    }
    forEachDifference(a, b, visit);
}

// The parameters the component function reads, as the module that holds
// the descriptor declares them: element and parameter index pairs ended by
// 0xFFFF, or null.
const std::uint16_t* recalcInputsOf(const KXComponentDescriptor* descriptor)
{
    Dl_info info{};
    if (!dladdr(descriptor, &info) || !info.dli_fname)
        return nullptr;
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    using Lookup = const std::uint16_t* (*)(const void*);
    const std::uint16_t* inputs = nullptr;
    // Only the module's own symbol: the main program's search scope would
    // reach another database's lookup, which answers null for a descriptor
    // it does not hold, but need not be asked.
    if (info.dli_fbase) {
        if (auto lookup = reinterpret_cast<Lookup>(dlsym(module, "KXCptRecalcInputs"))) {
            Dl_info where{};
            if (dladdr(reinterpret_cast<void*>(lookup), &where) && where.dli_fbase == info.dli_fbase)
                inputs = lookup(descriptor);
        }
    }
    // The engine pins the module for as long as it keeps the component.
    dlclose(module);
    return inputs;
}

} // namespace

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
    const size_t slotCount = m_values.size();
    tables->idOfSlot.resize(slotCount);
    visitSlots([&](const KXPRM_ID& id, const MemParameter&, size_t slot) {
        tables->idOfSlot[slot] = id;
        tables->idOfSlot[slot].cpt = 0;
    });
    tables->paired.assign(slotCount, false);
    std::vector<int> selections[2] = {selectedElements(select, 0, elementCount),
                                      selectedElements(select, 1, elementCount)};
    for (int which = 0; which < 2; ++which) {
        MemLogicTables::Layout& layout = tables->layouts[which];
        layout.cellOfSlot.assign(slotCount, -1);
        layout.instanceOfSlot.assign(slotCount, -1);
        for (const int e : selections[which]) {
            const MemElement& element = std::as_const(m_elements)[e];
            const ElementFn function = descriptor->elements[e].elementFn;
            // The tables count an element's instances channel by channel
            // inside each per-channel index; the values lie the other way.
            for (WORD y = 0; y < element.perChannel; ++y) {
                for (WORD x = 0; x < element.channels; ++x) {
                    const auto instance = std::int32_t(layout.instances.size());
                    layout.instances.push_back({std::uint32_t(layout.slotOfCell.size()), function});
                    const size_t first =
                        element.firstValue + (DWORD(x) * element.perChannel + y) * element.valuesPerInstance;
                    for (const MemParameter& p : element.parameters) {
                        for (DWORD i = 0; i < p.count; ++i) {
                            const size_t slot = first + p.offset + i;
                            layout.cellOfSlot[slot] = std::int32_t(layout.slotOfCell.size());
                            layout.instanceOfSlot[slot] = instance;
                            const DWORD cells = p.isText() ? (DWORD(p.maximum) + 3) / 4 : 1;
                            for (DWORD c = 0; c < cells; ++c) {
                                layout.slotOfCell.push_back(std::uint32_t(slot));
                                layout.codeOfCell.push_back(p.isText() ? 0 : std::uint8_t(p.code));
                            }
                        }
                    }
                }
            }
        }
    }
    if (tables->component) {
        if (const std::uint16_t* inputs = recalcInputsOf(descriptor)) {
            tables->recalcInput.assign(slotCount, false);
            // A bound only stops a damaged list.
            for (int k = 0; k < 65536 && inputs[0] != 0xFFFF; ++k, inputs += 2) {
                if (qsizetype(inputs[0]) >= m_elements.size()
                    || qsizetype(inputs[1]) >= std::as_const(m_elements)[inputs[0]].parameters.size()) {
                    // A list that does not fit the tables declares nothing.
                    tables->recalcInput.clear();
                    break;
                }
                const MemElement& element = std::as_const(m_elements)[inputs[0]];
                const MemParameter& p = element.parameters[inputs[1]];
                const DWORD instances = DWORD(element.perChannel) * element.channels;
                for (DWORD instance = 0; instance < instances; ++instance) {
                    for (DWORD i = 0; i < p.count; ++i)
                        tables->recalcInput[element.firstValue + instance * element.valuesPerInstance + p.offset + i] =
                            true;
                }
            }
        }
    }
    for (size_t slot = 0; slot < slotCount; ++slot)
        tables->paired[slot] = (tables->layouts[0].cellOfSlot[slot] < 0) != (tables->layouts[1].cellOfSlot[slot] < 0);
    m_logic.tables = std::move(tables);
}

KXPRM_ID MemComponent::idOfSlot(std::size_t slot) const
{
    return m_logic.tables ? m_logic.tables->idOfSlot[slot] : KXPRM_ID{};
}

int MemComponent::layoutNow() const
{
    const long long mode = m_logic.tables->modeSlot;
    return mode >= 0 && m_values[size_t(mode)].number == 1 ? 1 : 0;
}

std::uint32_t MemComponent::cellOf(std::size_t slot, std::uint32_t part) const
{
    const MemValue& v = m_values[slot];
    const MemLogicTables::Layout& layout = m_logic.tables->layouts[m_logic.layout];
    const std::uint8_t code = layout.codeOfCell[size_t(layout.cellOfSlot[slot]) + part];
    if (code == 0) {
        // A text's bytes as the device holds them, zero-filled.
        const QByteArray bytes = v.text.toLatin1();
        std::uint32_t cell = 0;
        const qsizetype from = qsizetype(part) * 4;
        if (from < bytes.size())
            std::memcpy(&cell, bytes.constData() + from, size_t(std::min<qsizetype>(4, bytes.size() - from)));
        return cell;
    }
    if (code == KXPrmType::Float) {
        const float f = float(v.number);
        std::uint32_t cell = 0;
        std::memcpy(&cell, &f, sizeof cell);
        return cell;
    }
    if (code == 6)
        return std::uint32_t(static_cast<long long>(v.number));
    return std::uint32_t(std::int32_t(static_cast<long long>(v.number)));
}

void MemComponent::fillBlock(const MemLogicTables::Layout& layout, std::vector<std::uint32_t>& out) const
{
    const size_t cells = layout.slotOfCell.size();
    out.resize(cells);
    const std::uint32_t* cellSlots = layout.slotOfCell.data();
    const std::uint8_t* codes = layout.codeOfCell.data();
    const MemValue* values = m_values.data();
    for (size_t c = 0; c < cells; ++c) {
        const double n = values[cellSlots[c]].number;
        switch (codes[c]) {
        case 0: {
            // A text's cells, all of them at once.
            const size_t first = c;
            while (c + 1 < cells && cellSlots[c + 1] == cellSlots[first] && codes[c + 1] == 0)
                ++c;
            for (size_t part = 0; first + part <= c; ++part)
                out[first + part] = cellOf(cellSlots[first], std::uint32_t(part));
            break;
        }
        case KXPrmType::Float: {
            const float f = float(n);
            std::memcpy(&out[c], &f, sizeof f);
            break;
        }
        case 6:
            out[c] = std::uint32_t(static_cast<long long>(n));
            break;
        default:
            out[c] = std::uint32_t(std::int32_t(static_cast<long long>(n)));
            break;
        }
    }
}

void MemComponent::markSelection(std::vector<MemLogicChange>* changes)
{
    if (!m_logic.tables->selects)
        return;
    const MemLogicTables::Layout& layout = m_logic.tables->layouts[m_logic.layout];
    for (size_t slot = 0; slot < m_marks.size(); ++slot) {
        DWORD mark = m_marks[slot] & ~(kMarkOther | kMemFlagDisabled);
        if (layout.cellOfSlot[slot] < 0)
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
    if (!rangeChecked(p, slot, n) || m_values[slot].number == n)
        return false;
    m_values[slot].number = n;
    return true;
}

void MemComponent::flagsFromMarks(std::vector<std::uint16_t>& out) const
{
    const MemLogicTables::Layout& layout = m_logic.tables->layouts[m_logic.layout];
    out.resize(layout.slotOfCell.size());
    for (size_t c = 0; c < out.size(); ++c)
        out[c] = (m_marks[layout.slotOfCell[c]] & KXPrmLogic::Fixed) ? 1 : 0;
}

void MemComponent::resetBlocks()
{
    LogicState& l = m_logic;
    fillBlock(l.tables->layouts[l.layout], l.values);
    flagsFromMarks(l.flags);
    l.previous = l.values;
    l.previousFlags = l.flags;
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
    resetBlocks();
    return result;
}

std::int32_t MemComponent::logicAfterWrite(const std::vector<std::pair<std::size_t, MemValue>>& before,
                                           std::vector<MemLogicChange>& changes)
{
    LogicState& l = m_logic;
    const MemLogicTables& t = *l.tables;
    const int oldLayout = l.layout;
    const int newLayout = layoutNow();
    if (newLayout != oldLayout) {
        // The previous blocks in the new layout hold the values as they were.
        std::vector<MemValue> after;
        after.reserve(before.size());
        for (const auto& [slot, value] : before) {
            after.push_back(m_values[slot]);
            m_values[slot] = value;
        }
        l.layout = newLayout;
        fillBlock(t.layouts[newLayout], l.previous);
        for (size_t i = 0; i < before.size(); ++i)
            m_values[before[i].first] = after[i];
        fillBlock(t.layouts[newLayout], l.values);
        flagsFromMarks(l.previousFlags);
        l.flags = l.previousFlags;
    } else {
        const MemLogicTables::Layout& layout = t.layouts[newLayout];
        // A write to the copy the mode does not select reaches no function.
        if (std::none_of(before.begin(), before.end(),
                         [&layout](const auto& entry) { return layout.cellOfSlot[entry.first] >= 0; }))
            return 1;
        for (const auto& entry : before) {
            const std::int32_t cell = layout.cellOfSlot[entry.first];
            if (cell < 0)
                continue;
            for (std::uint32_t part = 0;; ++part) {
                l.values[size_t(cell) + part] = cellOf(entry.first, part);
                const size_t next = size_t(cell) + part + 1;
                if (next >= layout.slotOfCell.size() || layout.slotOfCell[next] != entry.first)
                    break;
            }
        }
    }
    const MemLogicTables::Layout& layout = t.layouts[newLayout];
    std::int32_t failure = 0;
    // Whether a function says it changed something (result 1): the tables'
    // convention is 0 when nothing was changed, and the blocks need not be
    // compared then.
    bool derived = newLayout != oldLayout;
    // An element function sees only its instance's cells: when only one
    // instance's function and not the component function changed something,
    // only that instance's cells need comparing.
    std::int32_t changedInstance = -1;
    int changedInstances = 0;
    bool componentChanged = false;
    // Each instance once, in the order its first value was written.
    std::int32_t runFor[4] = {-1, -1, -1, -1};
    std::vector<std::int32_t> more;
    for (const auto& entry : before) {
        const std::int32_t instance = layout.instanceOfSlot[entry.first];
        if (instance < 0 || std::find(std::begin(runFor), std::end(runFor), instance) != std::end(runFor)
            || std::find(more.begin(), more.end(), instance) != more.end())
            continue;
        std::int32_t* free = std::find(std::begin(runFor), std::end(runFor), -1);
        if (free != std::end(runFor))
            *free = instance;
        else
            more.push_back(instance);
        const MemLogicTables::Instance& in = layout.instances[size_t(instance)];
        if (!in.function)
            continue;
        const std::int32_t r = in.function(l.values.data() + in.firstCell, l.flags.data() + in.firstCell,
                                           l.previous.data() + in.firstCell, l.previousFlags.data() + in.firstCell, 0);
        if (r < 0) {
            failure = r;
            break;
        }
        if (r != 0) {
            derived = true;
            changedInstance = instance;
            ++changedInstances;
        }
    }
    // On a consistent state the component function derives nothing unless
    // one of the cells it reads moved: the written ones, or what an element
    // function changed, which lies inside that function's instance (most
    // answer 1 whatever they did, so their result does not tell).
    bool componentReads = t.recalcInput.empty() || newLayout != oldLayout;
    const auto reachesInput = [&](std::int32_t instance) {
        const size_t first = layout.instances[size_t(instance)].firstCell;
        const size_t end = size_t(instance) + 1 < layout.instances.size()
                               ? layout.instances[size_t(instance) + 1].firstCell
                               : layout.slotOfCell.size();
        for (size_t c = first; c < end; ++c) {
            if ((l.values[c] != l.previous[c] || l.flags[c] != l.previousFlags[c])
                && t.recalcInput[layout.slotOfCell[c]])
                return true;
        }
        return false;
    };
    for (size_t k = 0; !componentReads && k < std::size(runFor) && runFor[k] >= 0; ++k)
        componentReads = reachesInput(runFor[k]);
    for (size_t k = 0; !componentReads && k < more.size(); ++k)
        componentReads = reachesInput(more[k]);
    if (failure == 0 && t.component && componentReads) {
        const std::int32_t r =
            t.component(l.values.data(), l.flags.data(), l.previous.data(), l.previousFlags.data(), t.n, t.m, 0);
        if (r < 0)
            failure = r;
        componentChanged = r != 0;
        derived = derived || componentChanged;
    }
    if (failure < 0) {
        for (const auto& [slot, value] : before)
            m_values[slot] = value;
        l.layout = oldLayout;
        resetBlocks();
        return failure;
    }
    if (!derived) {
        // Only the written cells moved.
        for (const auto& entry : before) {
            const std::int32_t cell = layout.cellOfSlot[entry.first];
            for (std::int32_t c = cell;
                 c >= 0 && size_t(c) < layout.slotOfCell.size() && layout.slotOfCell[size_t(c)] == entry.first; ++c)
                l.previous[size_t(c)] = l.values[size_t(c)];
        }
        return 1;
    }
    // A single number written: its one cell is the difference expected.
    std::int64_t written = -1;
    if (before.size() == 1 && newLayout == oldLayout) {
        const std::int32_t cell = layout.cellOfSlot[before.front().first];
        if (cell >= 0 && layout.codeOfCell[size_t(cell)] != 0)
            written = cell;
    }
    const auto takeValue = [&](size_t c) {
        const std::uint8_t code = layout.codeOfCell[c];
        if (code != 0) {
            const size_t slot = layout.slotOfCell[c];
            // The written cell, unchanged by the functions, holds its value already.
            const std::uint32_t held = cellOf(slot, 0);
            if (l.values[c] != held) {
                if (storeCell(slot, code, l.values[c]))
                    changes.push_back({slot, false});
                l.values[c] = cellOf(slot, 0);
            }
        }
        l.previous[c] = l.values[c];
    };
    const auto takeFlag = [&](size_t c) {
        const size_t slot = layout.slotOfCell[c];
        const bool first = c == 0 || layout.slotOfCell[c - 1] != slot;
        if (first) {
            const DWORD mark = l.flags[c] ? (m_marks[slot] | KXPrmLogic::Fixed) : (m_marks[slot] & ~KXPrmLogic::Fixed);
            if (mark != m_marks[slot]) {
                m_marks[slot] = mark;
                changes.push_back({slot, true});
            }
        }
        l.previousFlags[c] = l.flags[c];
    };
    const bool oneInstance = newLayout == oldLayout && !componentChanged && changedInstances == 1;
    if (oneInstance) {
        // The written cells outside that instance, then the instance's.
        for (const auto& entry : before) {
            const std::int32_t cell = layout.cellOfSlot[entry.first];
            for (std::int32_t c = cell;
                 c >= 0 && size_t(c) < layout.slotOfCell.size() && layout.slotOfCell[size_t(c)] == entry.first; ++c)
                takeValue(size_t(c));
        }
        const size_t first = layout.instances[size_t(changedInstance)].firstCell;
        const size_t end = size_t(changedInstance) + 1 < layout.instances.size()
                               ? layout.instances[size_t(changedInstance) + 1].firstCell
                               : layout.slotOfCell.size();
        for (size_t c = first; c < end; ++c) {
            if (l.values[c] != l.previous[c])
                takeValue(c);
            if (l.flags[c] != l.previousFlags[c])
                takeFlag(c);
        }
    } else {
        forEachDifferenceBut(l.values, l.previous, written, takeValue);
    }
    // A written cell that a function put back to its previous value shows
    // no difference between the blocks, yet its value moved.
    for (const auto& entry : before) {
        const std::int32_t cell = layout.cellOfSlot[entry.first];
        if (cell < 0 || layout.codeOfCell[size_t(cell)] == 0 || l.values[size_t(cell)] == cellOf(entry.first, 0))
            continue;
        if (storeCell(entry.first, layout.codeOfCell[size_t(cell)], l.values[size_t(cell)]))
            changes.push_back({entry.first, false});
        l.values[size_t(cell)] = l.previous[size_t(cell)] = cellOf(entry.first, 0);
    }
    if (!oneInstance)
        forEachDifferenceBut(l.flags, l.previousFlags, -1, takeFlag);
    if (newLayout != oldLayout)
        markSelection(&changes);
    return 1;
}

void MemComponent::deriveLogicFlags(std::vector<MemLogicChange>* changes)
{
    if (!hasLogic())
        return;
    LogicState& l = m_logic;
    const int oldLayout = l.layout;
    l.layout = layoutNow();
    fillBlock(l.tables->layouts[l.layout], l.values);
    std::vector<std::uint32_t> copy = l.values;
    std::vector<std::uint16_t> flags;
    if (runAll(copy, flags, false) >= 0)
        takeFlags(flags, changes);
    if (l.layout != oldLayout)
        markSelection(changes);
    // The values block is the values' already; the functions ran on a copy.
    flagsFromMarks(l.flags);
    l.previous = l.values;
    l.previousFlags = l.flags;
}
