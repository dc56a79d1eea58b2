/*
 * Holds one component's parameters: it lays them out from a descriptor table, reads and writes
 * their values and attribute words, and keeps the tables used for files. Every array entry of
 * every instance has one slot number, which indexes the numbers, flags and marks and keys the
 * texts and overrides. An identifier is turned into a slot first, and a failed lookup ends the
 * call before anything is stored. Writes pass the range or length check before they reach a slot.
 * Overrides must go through markOverridden, since reads look at the parameter's overridden mark
 * before they search the override maps, and the file tables are dropped there.
 */
#include "MemComponent.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXTables.h"
#include "MemStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Used both as a parameter's code and as the type of a KXPRM_VAL, so one comparison tells a text
// from a number.
constexpr DWORD kTextCode = 11;

// The database's value types (size in the low byte, 0x100 unsigned, 0x400
// float) as value type codes.
DWORD codeOf(std::uint32_t valueType)
{
    switch (valueType) {
    case 0x0001:
        return 1;
    case 0x0002:
        return 2;
    case 0x0004:
        return 3;
    case 0x0101:
        return 4;
    case 0x0102:
        return 5;
    case 0x0104:
        return 6;
    case 0x0404:
        return 10;
    case 0x0301:
        return kTextCode;
    // Zero means "unknown" and makes fromDescriptor refuse the whole component.
    default:
        return 0;
    }
}

double tableNumber(const KXValue32& v, DWORD code)
{
    if (code == 10)
        return v.f;
    // The cell holds a signed integer. For the unsigned 32-bit code, the bits of -1 have to be
    // read as 4294967295; the smaller unsigned types fit into the signed cell as they are.
    if (code == 6)
        return double(std::uint32_t(v.i));
    return v.i;
}

// A text written to a number: a decimal number in the C form, blanks around it
// allowed (the description's solo and preset texts arrive so).
bool numberOfText(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

// A number's text where the database has no formatter for it.
QString plainNumberText(DWORD code, double number)
{
    if (code == 10)
        return QString::number(double(float(number)), 'g', 6);
    // The cast cuts the fraction off toward zero: 2.9 is shown as "2" and -2.9 as "-2".
    return QString::number(static_cast<long long>(number));
}

// A text value owning a task-memory copy of `text`; false when memory runs out.
bool textRecord(const QString& text, KXPRM_VAL& out)
{
    // Built in a local first, so that `out` is unchanged when the allocation fails. The string
    // belongs to whoever holds the record and is released with CoTaskMemFree.
    KXPRM_VAL v{};
    v.type = kTextCode;
    v.value.str = toWideString(text);
    if (!v.value.str)
        return false;
    out = v;
    return true;
}

} // namespace

std::unique_ptr<MemComponent> MemComponent::fromDescriptor(const QString& name, const KXComponentDescriptor* descriptor,
                                                           QString& error)
{
    // A descriptor with no elements at all is accepted and gives an empty component; a count
    // without a table is not.
    if (!descriptor || (descriptor->elementCount && !descriptor->elements)) {
        error = QStringLiteral("component %1 has no descriptor").arg(name);
        return nullptr;
    }
    auto component = std::make_unique<MemComponent>();
    component->m_info.name = name;
    DWORD total = 0;
    for (std::uint32_t e = 0; e < descriptor->elementCount; ++e) {
        const KXElementEntry& entry = descriptor->elements[e];
        MemElement element;
        element.name = QString::fromLatin1(entry.name);
        // The low half holds the channels and the high half the instances per channel: 0x00040002
        // means 2 channels of 4. A zero half counts as 1, so an element always has at least one
        // instance.
        element.channels = WORD(std::max<std::uint32_t>(1, entry.instances & 0xFFFF));
        element.perChannel = WORD(std::max<std::uint32_t>(1, entry.instances >> 16));
        for (std::uint32_t p = 0; p < entry.parameterCount; ++p) {
            const KXParameterRecord* record = entry.parameters ? entry.parameters[p] : nullptr;
            MemParameter parameter;
            // A missing record is treated like an unknown type: the component is given up as a
            // whole, because skipping one parameter would shift the numbers of those after it.
            parameter.code = record ? codeOf(record->valueType) : 0;
            if (parameter.code == 0) {
                error = QStringLiteral("component %1, element %2: parameter %3 has no known type")
                            .arg(name, element.name)
                            .arg(p + 1);
                return nullptr;
            }
            parameter.name = QString::fromLatin1(record->name);
            // Parameters with a leading underscore still get slots and can be addressed. They are
            // only left out of the listed count and of the linkable flag.
            parameter.listed = !parameter.name.startsWith(QLatin1Char('_'));
            parameter.unit = record->unit ? QString::fromLatin1(record->unit) : QString();
            parameter.formatter = record->formatter;
            parameter.tableType = std::uint16_t(record->valueType);
            parameter.count = std::max<std::uint32_t>(1, record->arrayCount);
            if (parameter.isText()) {
                // For a text, the maximum is the longest length allowed, read as unsigned; minimum
                // and step are not taken from the table.
                parameter.maximum = double(std::uint32_t(record->maximum.i));
                parameter.defaultText =
                    record->defaultValue.text ? QString::fromLatin1(record->defaultValue.text) : QString();
            } else {
                parameter.minimum = tableNumber(record->minimum, parameter.code);
                parameter.maximum = tableNumber(record->maximum, parameter.code);
                parameter.step = tableNumber(record->step, parameter.code);
                const double raw =
                    parameter.code == 10 ? double(record->defaultValue.f) : double(record->defaultValue.i);
                // Stored as the parameter's type reads it, so that a saved file
                // holds what a read gives.
                memNumberOf(memValueRecord(parameter.code, raw), parameter.defaultNumber);
            }
            // A text's limits are lengths, so they are handed out as unsigned 32-bit numbers and
            // not as texts.
            const DWORD limitCode = parameter.isText() ? 6 : parameter.code;
            parameter.limits[0] = memValueRecord(limitCode, parameter.minimum);
            parameter.limits[1] = memValueRecord(limitCode, parameter.maximum);
            parameter.limits[2] = memValueRecord(limitCode, parameter.step);
            // The offset is taken before the count is added. Parameters with counts 1 and 3 get
            // the offsets 0 and 1, and the instance has 4 values.
            parameter.offset = element.valuesPerInstance;
            element.valuesPerInstance += parameter.count;
            if (parameter.listed)
                ++element.listedCount;
            if (parameter.listed && !parameter.isText())
                parameter.derivedFlags = kMemFlagLinkable;
            element.parameters.append(parameter);
        }
        element.firstValue = total;
        // With 4 values per instance and 2 instances per channel the stride is 8. Two channels
        // then take 16 slots, and the next element begins 16 further on.
        element.channelStride = element.valuesPerInstance * element.perChannel;
        for (MemParameter& parameter : element.parameters)
            parameter.firstSlot = element.firstValue + parameter.offset;
        total += element.valuesPerInstance * element.channels * element.perChannel;
        component->m_elements.append(element);
    }
    // The arrays can be sized only now that the total is known, and must be before the defaults
    // are written into them.
    component->m_numbers.assign(total, 0);
    component->m_flags.assign(total, 0);
    component->m_marks.assign(total, 0);
    // Slots in increasing order, as the text table is kept.
    component->visitSlots([&](const KXPRM_ID&, const MemParameter& parameter, size_t slot) {
        if (parameter.isText())
            component->m_texts.emplace_back(std::uint32_t(slot), parameter.defaultText);
        else
            component->m_numbers[slot] = parameter.defaultNumber;
    });
    std::sort(component->m_texts.begin(), component->m_texts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    component->m_texts.shrink_to_fit();
    return component;
}

// Takes over what the database record knows about the component. The name given to fromDescriptor
// stays.
void MemComponent::setInfo(const tagKXCPTDB& record)
{
    m_info.typeName = wideToString(record.typeName);
    m_info.version = record.version;
    m_info.inputs = record.inputs;
    m_info.outputs = record.outputs;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    m_info.inMask = ULONGLONG(record.inMaskHigh) << 32 | record.inMaskLow;
    m_info.outMask = ULONGLONG(record.outMaskHigh) << 32 | record.outMaskLow;
}

// An empty result means that the identifier names no slot; `parameter` is then left untouched.
std::optional<MemValue> MemComponent::valueAt(const KXPRM_ID& id, const MemParameter** parameter) const
{
    const MemParameter* p = nullptr;
    const long long slot = slotOf(id, &p);
    if (slot < 0)
        return std::nullopt;
    if (parameter)
        *parameter = p;
    return valueAt(size_t(slot));
}

double MemComponent::minimumOf(const MemParameter& p, size_t slot) const
{
    // The mark belongs to the parameter, while overrides are kept per slot, and a renamed
    // parameter carries it too. A miss in the map is therefore normal and falls back to the
    // table's minimum.
    if (p.overridden) {
        const auto found = m_minimums.find(slot);
        if (found != m_minimums.end())
            return found->second;
    }
    return p.minimum;
}

QString MemComponent::displayText(const MemParameter& p, const KXPRM_VAL& value, std::int32_t rateSelector) const
{
    if (p.isText())
        return value.type == kTextCode ? wideToString(value.value.str) : QString();
    double number = 0;
    // A number parameter also accepts a text that reads as a number. Anything else gives a null
    // string.
    if (!memNumberOf(value, number)
        && !(value.type == kTextCode && numberOfText(wideToString(value.value.str), number)))
        return QString();
    if (!p.formatter)
        return plainNumberText(p.code, number);
    // The formatter reads the value as the table's type from a 32-bit cell.
    union {
        std::int32_t i;
        float f;
    } cell{};
    // A large unsigned value does not fit a direct conversion to int32. By way of long long,
    // 4294967295 ends up as the bits of -1, which are the same 32 bits.
    if (p.code == 10)
        cell.f = float(number);
    else
        cell.i = std::int32_t(static_cast<long long>(number));
    char text[64] = {};
    const std::uint32_t result = p.formatter(text, sizeof text, &cell, p.tableType, rateSelector);
    // A list formatter answers the length of its text plus one; failures have
    // the top bit set and leave the text empty.
    if (result & 0x80000000u)
        return QString();
    // Ends the text even if the formatter filled all 64 bytes.
    text[sizeof text - 1] = '\0';
    return QString::fromLatin1(text);
}

HRESULT MemComponent::readParameter(tagKXPRM& record, std::int32_t rateSelector) const
{
    const MemParameter* p = nullptr;
    const long long found = slotOf(record.id, &p);
    if (found < 0)
        return E_INVALIDARG;
    // Bits outside the known requests are dropped; a request with none left gets the default set.
    const DWORD asked = record.select & MemAsk::All;
    return fillParameter(record, *p, size_t(found), asked ? asked : MemAsk::Default, rateSelector);
}

// The slot must belong to the parameter, as nothing is checked here. When memory runs out, the
// parts filled so far stay in the record, and its flags and select words are not updated.
HRESULT MemComponent::fillParameter(tagKXPRM& record, const MemParameter& parameter, size_t slot, DWORD asked,
                                    std::int32_t rateSelector) const
{
    const MemParameter* p = &parameter;
    const double number = m_numbers[slot];
    const QString* storedText = p->isText() ? textOf(slot) : nullptr;
    const QString text = storedText ? *storedText : QString();
    // Only a number can have its own minimum; the others take the record prepared when the
    // component was built.
    if (asked & MemAsk::Minimum)
        record.vals[kxPrmMinSlot] =
            p->overridden && !p->isText() ? memValueRecord(p->code, minimumOf(*p, slot)) : p->limits[0];
    if (asked & MemAsk::Maximum)
        record.vals[kxPrmMaxSlot] = p->limits[1];
    if (asked & MemAsk::Step)
        record.vals[kxPrmStepSlot] = p->limits[2];
    if (asked & MemAsk::Value) {
        if (p->isText()) {
            if (!textRecord(text, record.vals[kxPrmValueSlot]))
                return E_OUTOFMEMORY;
        } else {
            record.vals[kxPrmValueSlot] = memValueRecord(p->code, number);
        }
    }
    if (asked & MemAsk::Text) {
        // A formatting request carries its own value; otherwise the stored one.
        QString shown;
        // If the value was asked for as well, the step above has just put the stored one here, so
        // a caller's own value is formatted only when the request leaves the value out.
        if (record.vals[kxPrmValueSlot].type != 0) {
            shown = displayText(*p, record.vals[kxPrmValueSlot], rateSelector);
        } else if (p->isText()) {
            shown = text;
        } else {
            shown = displayText(*p, memValueRecord(p->code, number), rateSelector);
        }
        if (!textRecord(shown, record.vals[kMemTextSlot]))
            return E_OUTOFMEMORY;
    }
    if (asked & MemAsk::Name) {
        QString name = p->name;
        // As with the minimum, the mark only says that looking is worthwhile; this slot may still
        // have no name of its own.
        if (p->overridden) {
            const auto over = m_names.find(slot);
            if (over != m_names.end())
                name = over->second;
        }
        if (!textRecord(name, record.vals[kMemNameSlot]))
            return E_OUTOFMEMORY;
    }
    if (asked & MemAsk::Unit) {
        if (!textRecord(p->unit, record.vals[kMemUnitSlot]))
            return E_OUTOFMEMORY;
    }
    // The attribute word is filled whatever is asked: the one last stored,
    // with the parameter's derived bits.
    const DWORD marks = m_marks[slot];
    record.flags = m_flags[slot] | p->derivedFlags | (marks & KXPrmLogic::Fixed);
    // The disabled bit is replaced by the slot's state, whatever the caller passed in. The other
    // request bits are handed back unchanged.
    record.select = (record.select & ~kMemFlagDisabled) | (marks & kMemFlagDisabled);
    return S_OK;
}

// Checks without storing. `slot` and `result` count only when the call succeeds.
HRESULT MemComponent::checkValue(const KXPRM_ID& id, const MemValue& value, bool isText, MemValue& result,
                                 size_t& slot) const
{
    const MemParameter* p = nullptr;
    const long long found = slotOf(id, &p);
    if (found < 0)
        return E_INVALIDARG;
    slot = size_t(found);
    // Emptied first, so that the half not used, number or text, has its default and cannot upset
    // the comparison in storeChecked.
    result = MemValue{};
    if (p->isText()) {
        // The two kinds are not treated alike: a text may be written to a number parameter if it
        // reads as a number, but a number is never turned into a text.
        if (!isText)
            return E_INVALIDARG;
        // A text is never cut: the device would show something else than asked.
        if (value.text.size() > p->maximum)
            return E_INVALIDARG;
        result.text = value.text;
        return S_OK;
    }
    double n = value.number;
    if (isText && !numberOfText(value.text, n))
        return E_INVALIDARG;
    if (!rangeChecked(*p, slot, n))
        return E_INVALIDARG;
    result.number = n;
    return S_OK;
}

// The same check for numbers alone, without building a MemValue. An unknown identifier, a text
// parameter and a number that fails the range check all answer false.
bool MemComponent::checkNumber(const KXPRM_ID& id, double& number, size_t& slot) const
{
    const MemParameter* p = nullptr;
    const long long found = slotOf(id, &p);
    if (found < 0 || p->isText())
        return false;
    slot = size_t(found);
    return rangeChecked(*p, slot, number);
}

HRESULT MemComponent::setParameter(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed)
{
    if (value.type != kTextCode) {
        // A number for a number parameter, the usual write, goes without
        // touching a text: such a slot never holds one.
        const MemParameter* p = nullptr;
        const long long found = slotOf(id, &p);
        double number = 0;
        // An unknown identifier, a text parameter or a value that is no number is left to
        // storeChecked, which works out the result for them.
        if (found >= 0 && !p->isText() && memNumberOf(value, number)) {
            if (!rangeChecked(*p, size_t(found), number))
                return E_INVALIDARG;
            double& stored = m_numbers[size_t(found)];
            // The comparisons have to come before the assignment below, because `stored` refers to
            // the slot itself.
            if (changed)
                *changed = stored != number;
            // The stamp goes up by one when the value differs and stays as it is when the same
            // number is written again.
            m_stamp += stored != number;
            stored = number;
            return S_OK;
        }
    }
    return storeChecked(id, value, changed);
}

HRESULT MemComponent::storeChecked(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed)
{
    MemValue in;
    if (value.type == kTextCode)
        in.text = wideToString(value.value.str);
    else if (!memNumberOf(value, in.number))
        return E_INVALIDARG;
    MemValue result;
    size_t slot = 0;
    const HRESULT hr = checkValue(id, in, value.type == kTextCode, result, slot);
    if (FAILED(hr))
        return hr;
    // Compared with the old value before storeValue replaces it. On failure `changed` is not
    // written.
    if (changed)
        *changed = !(valueAt(slot) == result);
    storeValue(slot, result);
    return S_OK;
}

// Brings a value into the form its parameter would store, without storing it: the text " 12 " for
// a parameter of code 5 becomes the number 12 of type 5, if its range allows that.
HRESULT MemComponent::convertValue(const KXPRM_ID& id, KXPRM_VAL& value) const
{
    MemValue in;
    const bool isText = value.type == kTextCode;
    if (isText)
        in.text = wideToString(value.value.str);
    else if (!memNumberOf(value, in.number))
        return E_INVALIDARG;
    MemValue result;
    size_t slot = 0;
    const HRESULT hr = checkValue(id, in, isText, result, slot);
    if (FAILED(hr))
        return hr;
    const MemParameter* p = nullptr;
    if (slotOf(id, &p) < 0 || p->isText())
        return S_OK; // a text that fits its parameter stays as it is
    // The text is released only after the checks have passed, so a failed call leaves the caller's
    // value whole. The string must come from task memory.
    if (isText)
        CoTaskMemFree(value.value.str);
    value = memValueRecord(p->code, result.number);
    return S_OK;
}

// Unlike in setParameter, `changed` is required here.
HRESULT MemComponent::setFlags(const KXPRM_ID& id, DWORD flags, bool* changed)
{
    const long long slot = slotIndex(id);
    if (slot < 0)
        return E_INVALIDARG;
    // A read's word handed back carries the derived bits: they are not the host's to store.
    flags &= ~(kMemFlagLinkable | KXPrmLogic::Fixed);
    DWORD& word = m_flags[size_t(slot)];
    *changed = word != flags;
    // Keeps count of the non-zero words and so needs the old word, before it is overwritten. Going
    // from 0 to 4 adds one, from 4 to 8 changes nothing, from 8 to 0 takes one away.
    m_setFlags = m_setFlags - (word != 0) + (flags != 0);
    word = flags;
    return S_OK;
}

// Replaces all words, not just those given: a slot missing from the map ends at 0, and one beyond
// the component's end is ignored.
void MemComponent::replaceFlags(const std::map<size_t, DWORD>& flags)
{
    std::fill(m_flags.begin(), m_flags.end(), 0);
    m_setFlags = 0;
    for (const auto& [slot, value] : flags) {
        if (slot < m_flags.size()) {
            m_flags[slot] = value & ~(kMemFlagLinkable | KXPrmLogic::Fixed);
            // Counted after masking, since a word made up of derived bits alone is stored as 0.
            m_setFlags += m_flags[slot] != 0;
        }
    }
}

HRESULT MemComponent::setDisabled(const KXPRM_ID& id, bool disabled, bool* changed)
{
    const MemParameter* p = nullptr;
    // The whole array is switched together, whichever entry the identifier names. Index 0 gives
    // the first of its `count` neighbouring slots.
    KXPRM_ID first = id;
    first.index = 0;
    const long long found = slotOf(first, &p);
    if (found < 0)
        return E_INVALIDARG;
    const auto begin = m_marks.begin() + found;
    *changed = ((*begin & kMarkHost) != 0) != disabled;
    for (auto it = begin; it != begin + p->count; ++it) {
        // The disabled bit is worked out anew from both marks. If the host enables a parameter
        // that also carries kMarkOther, the bit stays set, yet `changed` is true because it
        // follows the host's mark alone.
        DWORD mark = (*it & ~(kMarkHost | kMemFlagDisabled)) | (disabled ? kMarkHost : 0);
        if (mark & (kMarkHost | kMarkOther))
            mark |= kMemFlagDisabled;
        *it = mark;
    }
    return S_OK;
}

// Numbers count from 1, so 0 can mean "not found". The search goes by the table's name; a name set
// by overrideName is not considered.
WORD MemComponent::parameterNumber(WORD elm, const QString& name) const
{
    if (elm < 1 || elm > m_elements.size())
        return 0;
    const QList<MemParameter>& parameters = m_elements[elm - 1].parameters;
    for (int p = 0; p < parameters.size(); ++p) {
        if (parameters[p].name == name)
            return WORD(p + 1);
    }
    return 0;
}

void MemComponent::clearOverrides()
{
    m_names.clear();
    m_minimums.clear();
    // Looked at without writing first: a component copied from the one its
    // descriptor built shares its elements until one of them is changed.
    const auto overridden = [](const MemElement& element) {
        return std::any_of(element.parameters.cbegin(), element.parameters.cend(),
                           [](const MemParameter& p) { return p.overridden; });
    };
    // With nothing marked, the file tables still fit and are kept along with the shared elements.
    if (std::none_of(m_elements.cbegin(), m_elements.cend(), overridden))
        return;
    for (MemElement& element : m_elements) {
        for (MemParameter& p : element.parameters)
            p.overridden = false;
    }
    // The tables were made from the marked elements. Only this component's hold on them is
    // dropped; another one sharing them keeps its own.
    m_fileTables.reset();
}

// The element and parameter numbers count from 1 and are used here unchecked, so the identifier
// must have passed slotOf first.
void MemComponent::markOverridden(const KXPRM_ID& id)
{
    // Through the lists' writing access, which gives this component elements
    // of its own where it shares them.
    m_elements[id.elm - 1].parameters[id.prm - 1].overridden = true;
    m_fileTables.reset();
}

// Gives tables that may be written to: new ones if there are none, and a copy if another component
// shares them, so that filling them in does not change the other's.
MemComponent::FileTables& MemComponent::ownFileTables() const
{
    if (!m_fileTables)
        m_fileTables = std::make_shared<FileTables>();
    else if (m_fileTables.use_count() > 1)
        m_fileTables = std::make_shared<FileTables>(*m_fileTables);
    FileTables& tables = *m_fileTables;
    // One entry per element, each empty until it is first asked for.
    if (tables.records.empty())
        tables.records.resize(size_t(m_elements.size()));
    if (tables.channels.empty())
        tables.channels.resize(size_t(m_elements.size()));
    return tables;
}

// `element` counts from 0, unlike the element number passed on to memFileRecords. The reference
// may end when an override is set or cleared, as the tables are then dropped.
const std::vector<MemFileRecord>& MemComponent::fileRecords(qsizetype element) const
{
    // A finished table is read where it is. Going through ownFileTables at once would copy shared
    // tables for a mere read.
    if (m_fileTables && !m_fileTables->records.empty() && !m_fileTables->records[size_t(element)].empty())
        return m_fileTables->records[size_t(element)];
    std::vector<MemFileRecord>& table = ownFileTables().records[size_t(element)];
    if (table.empty())
        memFileRecords(WORD(element + 1), m_elements[element], table);
    return table;
}

// One table is kept per element, for the instance number last asked for. Asking for 4 and then for
// 2 remakes it in place, so a reference from the first call then shows the second table.
const std::vector<MemFileRecord>& MemComponent::fileChannel(qsizetype element, WORD instances) const
{
    if (m_fileTables && !m_fileTables->channels.empty()) {
        const auto& [madeFor, table] = m_fileTables->channels[size_t(element)];
        if (!table.empty() && madeFor == instances)
            return table;
    }
    FileTables& own = ownFileTables();
    std::vector<MemFileRecord>& records = own.records[size_t(element)];
    // The channel table is made from the element's records, so these have to be there first.
    if (records.empty())
        memFileRecords(WORD(element + 1), m_elements[element], records);
    auto& [madeFor, table] = own.channels[size_t(element)];
    if (table.empty() || madeFor != instances) {
        memFileChannel(records, instances, table);
        madeFor = instances;
    }
    return table;
}

// Makes the tables ahead of use, so that later calls for the same instance numbers find them
// ready.
void MemComponent::prepareFileTables(WORD span) const
{
    for (qsizetype e = 0; e < m_elements.size(); ++e) {
        static_cast<void>(fileRecords(e));
        // With 8 instances per channel and a span of 4, the table is made for 4. A single instance
        // gets no channel table.
        const WORD instances = std::min(m_elements[e].perChannel, span);
        if (instances > 1)
            static_cast<void>(fileChannel(e, instances));
    }
}

bool MemComponent::overrideName(const KXPRM_ID& id, const QString& name)
{
    const MemParameter* p = nullptr;
    const long long slot = slotOf(id, &p);
    if (slot < 0)
        return false;
    // The name holds for this one slot, though the mark set next covers the whole parameter.
    m_names[size_t(slot)] = name;
    markOverridden(id);
    return true;
}

bool MemComponent::overrideMinimum(const KXPRM_ID& id, double minimum)
{
    const MemParameter* p = nullptr;
    const long long slot = slotOf(id, &p);
    // A text has no minimum to replace, so it is refused like an unknown identifier.
    if (slot < 0 || p->isText())
        return false;
    m_minimums[size_t(slot)] = minimum;
    markOverridden(id);
    return true;
}

void MemComponent::forEachSlot(const std::function<void(const KXPRM_ID&, const MemParameter&, size_t)>& visit) const
{
    visitSlots(visit);
}

void MemComponent::forEachValue(
    const std::function<void(const KXPRM_ID&, const MemParameter&, const MemValue&)>& visit) const
{
    visitSlots(
        [&](const KXPRM_ID& id, const MemParameter& parameter, size_t slot) { visit(id, parameter, valueAt(slot)); });
}

void MemComponent::forEachFlag(const std::function<void(const KXPRM_ID&, size_t, DWORD)>& visit) const
{
    // Reports the words as stored, without the linkable and fixed bits that a read adds. Slots
    // whose word is 0 are passed over.
    visitSlots([&](const KXPRM_ID& id, const MemParameter&, size_t slot) {
        if (m_flags[slot])
            visit(id, slot, m_flags[slot]);
    });
}
