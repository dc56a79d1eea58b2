#pragma once
// One component of a memory: its elements and parameters, copied out of the
// database's descriptor when the component is added, and the current value of
// every parameter. Owned by the engine; used on the engine's thread only.

#include "KXRecords.h"
#include "MemLogic.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct KXComponentDescriptor;

// The database's display-text formatter (LcdTextFn of the tables). The engine
// keeps its address: the database module stays loaded while its component is
// in a memory.
using MemFormatter = std::uint32_t (*)(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                       std::int32_t selector);

// The parts of a parameter record that a read fills, by the record's request
// word; a word without any of them asks for minimum, maximum, step and value.
namespace MemAsk {
constexpr DWORD Minimum = 0x01;
constexpr DWORD Maximum = 0x02;
constexpr DWORD Step = 0x08;
constexpr DWORD Value = 0x10;
constexpr DWORD Text = 0x20;
constexpr DWORD Name = 0x40;
constexpr DWORD Unit = 0x80;
constexpr DWORD Attributes = 0x100;
constexpr DWORD All = 0x1FF;
constexpr DWORD Default = Minimum | Maximum | Step | Value;
} // namespace MemAsk

// Flag bits of the request word that describe the parameter.
constexpr DWORD kMemFlagDisabled = 0x01000000;     // not offered, shown disabled
constexpr DWORD kMemFlagRangeChanged = 0x00800000; // in a report: flags or range to be read again
// The two lock bits the lock service copies into a parameter's flag word.
constexpr DWORD kxPrmLockBits = 0x1000 | 0x2000;
// The attribute bit that lets a parameter join a parameter link. The
// component databases carry no such bit: the engine derives it from the
// parameter itself (a number the memory lists, not a text and not an
// internal "_" parameter) and adds it to every read. It is never stored, so
// a flags write that hands a read's word back, and every file saved from the
// stored words, stays without it.
constexpr DWORD kMemFlagLinkable = 0x02000000;

// The value slots of tagKXPRM beyond those of KXRecords.h.
constexpr int kMemTextSlot = 5;
constexpr int kMemNameSlot = 6;
constexpr int kMemUnitSlot = 7;

struct MemParameter {
    QString name;
    QString unit;
    MemFormatter formatter = nullptr;
    std::uint16_t tableType = 0; // the database's value type, as the formatter reads the value
    DWORD code = 0;              // the KXPRM_VAL type code
    DWORD count = 1;             // values per instance (array length, 1 for a single value)
    double minimum = 0;          // for a text: 0
    double maximum = 0;          // for a text: its longest length
    double step = 0;
    double defaultNumber = 0;
    QString defaultText;
    // Minimum, maximum and step as a read gives them (a text's in code 6),
    // made once: most reads ask for them, and only a minimum the memory's
    // table overrides differs from these.
    KXPRM_VAL limits[3] = {};
    DWORD offset = 0;        // of its first value inside one instance
    DWORD firstSlot = 0;     // of its first value in the element's first instance
    bool listed = true;      // false for an internal parameter (name starting with "_")
    bool overridden = false; // the memory's name or minimum table names one of its values
    DWORD derivedFlags = 0;  // what every read adds to the stored attribute word (kMemFlagLinkable)
    [[nodiscard]] bool isText() const { return code == KXPrmType::Text; }
};

// A number as the value record of type `code` gives it. Inlined where it is
// used: every read of a number ends here, and a call costs as much as the
// conversion.
[[gnu::always_inline]] inline KXPRM_VAL memValueRecord(DWORD code, double number)
{
    // The bytes each integer code keeps of a 64-bit integer; the union's
    // other bytes stay zero, as a store into the narrow member leaves them.
    static constexpr ULONGLONG kKept[7] = {0, 0xFF, 0xFFFF, 0xFFFFFFFF, 0xFF, 0xFFFF, 0xFFFFFFFF};
    // Member by member rather than from a zero record, which the compiler
    // builds on the stack first.
    KXPRM_VAL v;
    v.type = code;
    v.reserved = 0;
    v.value.raw = 0;
    // Through a 64-bit integer: a table value outside the type keeps its low
    // bytes, as the device reads it, instead of an undefined conversion.
    if (code <= 6)
        v.value.raw = ULONGLONG(static_cast<long long>(number)) & kKept[code];
    else if (code == KXPrmType::Float)
        v.value.f = static_cast<float>(number);
    return v;
}

// std::round, without a call into the maths library on every write: below
// 2^52 the integer part and the fraction of a double are both exact.
[[gnu::always_inline]] inline double memRoundHalfAway(double n)
{
    constexpr double kExact = 4503599627370496.0; // 2^52
    const double magnitude = std::fabs(n);
    if (!(magnitude < kExact))
        return n;
    // A whole number, as nearly every value is, is its own result. Above
    // 2^52 a double holds whole numbers only, so adding 2^52 and taking it
    // away again gives a whole number, which equals the magnitude only when
    // the magnitude is whole: two additions, where the conversions to and
    // from an integer below take several times as long.
    if ((magnitude + kExact) - kExact == magnitude)
        return n;
    double whole = double(static_cast<long long>(n));
    const double fraction = n - whole;
    if (fraction >= 0.5)
        whole += 1;
    else if (fraction <= -0.5)
        whole -= 1;
    return whole == 0 ? std::copysign(0.0, n) : whole;
}

// The range rule for a finite number of a number parameter whose bounds,
// in order, are `low` and `high`: clamped between them, then made whole, or
// for a float parameter made a single-precision number.
[[gnu::always_inline]] inline double memRangeRule(double n, double low, double high, bool isFloat)
{
    n = std::clamp(n, low, high);
    return isFloat ? double(float(n)) : memRoundHalfAway(n);
}

// A value as it travels between the engine's parts (a value before a write,
// one read from a file); a component stores the two halves apart (m_numbers,
// m_texts).
struct MemValue {
    double number = 0;
    QString text;
    bool operator==(const MemValue& o) const { return number == o.number && text == o.text; }
};

struct MemElement {
    QString name;
    WORD channels = 1;    // x
    WORD perChannel = 1;  // y
    WORD listedCount = 0; // parameters a listing shows
    QList<MemParameter> parameters;
    DWORD valuesPerInstance = 0;
    DWORD firstValue = 0;    // of the element's block in the component's values
    DWORD channelStride = 0; // values of one channel: perChannel instances
};

// The number a value record carries; false for a text or an unknown type code.
// Inlined where it is used: a call costs as much as the conversion on the
// write path.
[[gnu::always_inline]] inline bool memNumberOf(const KXPRM_VAL& v, double& out)
{
    switch (v.type) {
    case 1:
        out = v.value.i8;
        return true;
    case 2:
        out = v.value.i16;
        return true;
    case 3:
        out = v.value.i32;
        return true;
    case 4:
    case 7:
        out = v.value.u8;
        return true;
    case 5:
    case 8:
        out = v.value.u16;
        return true;
    case 6:
    case 9:
        out = v.value.u32;
        return true;
    case 10:
        out = v.value.f;
        return true;
    case 12:
        out = v.value.d;
        return true;
    default:
        return false;
    }
}

// What a component database record says of the component besides its tables.
struct MemComponentInfo {
    QString name;
    QString typeName;
    DWORD version = 0;
    DWORD inputs = 0;
    DWORD outputs = 0;
    ULONGLONG inMask = 0;
    ULONGLONG outMask = 0;
};

// The record heads of one instance of an element, in the order of its value
// slots, which is the order a list holds them in: the first eight bytes of
// the head as one little-endian number (x and y zero), the index and the type
// code. A component makes them once per element (fileRecords), so that every
// record of a walk costs a few stores or compares and no lookup.
struct MemFileRecord {
    quint64 key; // elm, x, y, prm: OR in memFileInstanceKey for an instance
    // Bytes 5 to 12 of the head (y's high byte, prm, index, type code) as one
    // little-endian number (memFileTail): with the first eight, which take
    // x's bytes, they compare a whole head with two loads. In the table of one
    // instance those of y 0, in a table of whole channels (memFileChannel)
    // those of the record's y.
    quint64 tail;
    quint32 index;
    quint8 code;
    // A number parameter whose bounds are its own, the same for every slot:
    // `low` and `high` are then the range rule's bounds, in order.
    bool usualRange;
    bool isFloat;
    WORD y; // in a table of several instances, the record's y
    double low;
    double high;
    const MemParameter* parameter;
};

class MemComponent {
public:
    // The component built from a database descriptor, every value at its
    // default; null with `error` set when the descriptor is unusable.
    static std::unique_ptr<MemComponent> fromDescriptor(const QString& name, const KXComponentDescriptor* descriptor,
                                                        QString& error);

    [[nodiscard]] const QString& name() const { return m_info.name; }
    [[nodiscard]] const MemComponentInfo& info() const { return m_info; }
    void setInfo(const tagKXCPTDB& record);
    [[nodiscard]] const QList<MemElement>& elements() const { return m_elements; }
    [[nodiscard]] size_t valueCount() const { return m_numbers.size(); }

    // Fills what the record's request word asks for its address (MemAsk);
    // E_INVALIDARG for an address the component does not have. Texts are task
    // memory owned by the record. `rateSelector` is the sampling-rate code the
    // formatters take.
    // The usual read of a number (a memory is walked so) is inline, for the
    // engine's dispatch to take it without a further call: straight stores,
    // no text to make and nothing to look up.
    [[gnu::always_inline]] inline HRESULT getParameter(tagKXPRM& record, std::int32_t rateSelector) const
    {
        const MemElement* element = nullptr;
        const MemParameter* p = nullptr;
        if (!parameterOf(record.id, &element, &p) || record.id.index >= p->count || !isUsualRead(record, *p))
            return readParameter(record, rateSelector);
        fillUsual(record, *p, slotAt(*element, *p, record.id));
        return S_OK;
    }
    // Stores `value` under the range rule of docs/memory-engine.md; `changed`
    // tells whether the stored value differs from before.
    HRESULT setParameter(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed);
    // The usual write, a finite number to a number parameter that the
    // memory's tables do not override, stored as setParameter stores it;
    // false, with nothing stored, for any other write, which setParameter
    // then takes. Inline for the engine's dispatch, as the usual read is:
    // it calls nothing, so the write keeps no frame.
    // `slot` and `before`, when given, receive the value's slot and number
    // before the write.
    [[gnu::always_inline]] inline bool storeUsual(const KXPRM_ID& id, const KXPRM_VAL& value, bool& changed,
                                                  size_t* slot = nullptr, double* before = nullptr)
    {
        const MemParameter* p = nullptr;
        const long long found = slotOf(id, &p);
        double n = 0;
        if (found < 0 || p->isText() || p->overridden || !memNumberOf(value, n) || !rangeChecked(*p, size_t(found), n))
            return false;
        double& stored = m_numbers[size_t(found)];
        changed = stored != n;
        m_stamp += changed;
        if (slot)
            *slot = size_t(found);
        if (before)
            *before = stored;
        stored = n;
        return true;
    }
    // `value` converted to the parameter's own type by the range rule, in
    // place (a text's string is freed when it becomes a number); nothing stored.
    HRESULT convertValue(const KXPRM_ID& id, KXPRM_VAL& value) const;
    // The flag word (attribute word) of one value: the access fields and the
    // lock bits, stored as given but for the derived kMemFlagLinkable; `changed` tells whether it differs from before.
    HRESULT setFlags(const KXPRM_ID& id, DWORD flags, bool* changed);
    [[nodiscard]] DWORD flagsAt(size_t slot) const { return m_flags[slot]; }
    [[nodiscard]] bool isLocked(const KXPRM_ID& id) const
    {
        const long long slot = slotIndex(id);
        return slot >= 0 && (m_flags[size_t(slot)] & kxPrmLockBits) != 0;
    }
    // Every flag word by slot: the non-zero words of `flags`, zero elsewhere.
    void replaceFlags(const std::map<size_t, DWORD>& flags);
    // Marks the parameter instance at `id` (every index) not offered or offered
    // again; `changed` tells whether its flag differs from before.
    HRESULT setDisabled(const KXPRM_ID& id, bool disabled, bool* changed);
    // The component's logic (docs/memory-engine.md, "Component logic").
    [[nodiscard]] bool hasLogic() const { return m_logic.tables != nullptr; }
    // Takes the descriptor's functions and the function-attribute list's
    // selection; a component whose tables name none stays without logic.
    void attachLogic(const KXComponentDescriptor* descriptor, const void* functionAttributes);
    // A new component: the initial values, then every function in mode 1.
    // The function's result; values stay at their defaults when negative.
    std::int32_t startLogic();
    // After the host's write of the given slots (their values before in
    // `before`), the element functions of their instances and the component
    // function in mode 0, on the blocks of `scratch`. The cells the functions
    // changed are stored and listed; a negative result puts every value back
    // and is returned. `stampBefore` is logicStamp() before the first of the
    // writes (every change since then is one of `before`), 0 when not known.
    std::int32_t logicAfterWrite(const std::pair<std::size_t, MemValue>* before, std::size_t count,
                                 std::uint64_t stampBefore, MemLogicScratch& scratch,
                                 std::vector<MemLogicChange>& changes);
    // logicAfterOneWrite for a number written where no function runs, done
    // here: a scratch that holds this component's blocks takes the cell in.
    // False, with nothing done, for any other write.
    [[gnu::always_inline]] inline bool logicQuiet(std::size_t slot, std::uint64_t stampBefore, MemLogicScratch& s)
    {
        const MemLogicTables::SlotCell& at = m_logic.tables->layouts[m_logic.layout].slotCells[slot];
        if (!at.quiet)
            return false;
        if (s.owner == m_logicId.value && s.stamp == stampBefore && s.layout == m_logic.layout) {
            if (at.cell >= 0) {
                s.values[size_t(at.cell)] = s.previous[size_t(at.cell)] = numberCell(m_numbers[slot], at.code);
            }
            s.stamp = m_stamp;
        }
        return true;
    }
    // logicAfterWrite for the usual write, one value.
    std::int32_t logicAfterOneWrite(std::size_t slot, const MemValue& before, std::uint64_t stampBefore,
                                    MemLogicScratch& scratch, std::vector<MemLogicChange>& changes);
    // Moves on with every change of a value or an edit flag: a scratch
    // filled at one stamp holds the blocks of that state only.
    [[nodiscard]] std::uint64_t logicStamp() const { return m_stamp; }
    // Unique to this component among all the process's components, copies
    // included, so that a scratch knows whose blocks it holds.
    [[nodiscard]] std::uint64_t logicId() const { return m_logicId.value; }
    // The values stand as they are: only the edit flags and the selection are
    // derived from them (functions in mode 1 on a copy); the changes listed.
    void deriveLogicFlags(std::vector<MemLogicChange>* changes);
    // Every value, to be put back whole.
    struct ValuesCopy {
        std::vector<double> numbers;
        std::vector<std::pair<std::uint32_t, QString>> texts;
    };
    [[nodiscard]] ValuesCopy valuesCopy() const { return {m_numbers, m_texts}; }
    void restoreValues(const ValuesCopy& values)
    {
        m_numbers = values.numbers;
        m_texts = values.texts;
        ++m_stamp;
    }
    // The address of a value slot (component number 0).
    [[nodiscard]] KXPRM_ID idOfSlot(std::size_t slot) const;
    // The number of the element's first parameter with that database name, 0
    // when there is none.
    [[nodiscard]] WORD parameterNumber(WORD elm, const QString& name) const;

    // The memory's own names and minimums: overrides keyed by address. An
    // address the component does not have is ignored (false).
    void clearOverrides();
    bool overrideName(const KXPRM_ID& id, const QString& name);
    bool overrideMinimum(const KXPRM_ID& id, double minimum);

    // The value at an address converted by the range rule, without storing it;
    // used to check a whole file before any of it is applied.
    // `isText` says which half of `value` is meant; a text for a number is read
    // as a decimal number, a number for a text is refused.
    HRESULT checkValue(const KXPRM_ID& id, const MemValue& value, bool isText, MemValue& result, size_t& slot) const;
    // checkValue for a number at a number parameter, a file's usual value,
    // converted in place; false wherever checkValue would refuse it or need
    // its text (the caller then asks checkValue).
    [[nodiscard]] bool checkNumber(const KXPRM_ID& id, double& number, size_t& slot) const;
    // checkNumber for a slot whose number parameter the caller already
    // holds, as a reader walking the component's slots in order does.
    [[nodiscard, gnu::always_inline]] inline bool checkNumberAt(const MemParameter& parameter, size_t slot,
                                                                double& number) const
    {
        return rangeChecked(parameter, slot, number);
    }
    void storeValue(size_t slot, const MemValue& value)
    {
        ++m_stamp;
        assignValue(slot, value);
    }
    // The number of a slot whose parameter is a number, which the caller knows.
    void storeNumber(size_t slot, double number)
    {
        ++m_stamp;
        m_numbers[slot] = number;
    }
    // The stored value at an address, or none when the component has none.
    [[nodiscard]] std::optional<MemValue> valueAt(const KXPRM_ID& id, const MemParameter** parameter = nullptr) const;
    // The value slot of an address, or -1 when the component has no such address.
    [[nodiscard]] long long slotIndex(const KXPRM_ID& id) const
    {
        const MemParameter* p = nullptr;
        return slotOf(id, &p);
    }
    [[nodiscard]] MemValue valueAt(size_t slot) const
    {
        const QString* text = textOf(slot);
        return text ? MemValue{m_numbers[slot], *text} : MemValue{m_numbers[slot], QString()};
    }
    [[nodiscard]] double numberAt(size_t slot) const { return m_numbers[slot]; }
    // The text of a text parameter's slot; null for a number's.
    [[nodiscard]] const QString* textOf(size_t slot) const
    {
        if (m_texts.empty())
            return nullptr;
        const auto found = std::lower_bound(m_texts.begin(), m_texts.end(), slot,
                                            [](const auto& entry, size_t s) { return entry.first < s; });
        return found != m_texts.end() && found->first == slot ? &found->second : nullptr;
    }
    // Every number and every flag word by slot, valueCount() of each (a text
    // parameter's number is 0).
    [[nodiscard]] const double* numbers() const { return m_numbers.data(); }
    [[nodiscard]] const DWORD* flagWords() const { return m_flags.data(); }
    // The record heads of one instance of the element (memFileRecords) and of
    // its first `instances` instances of a channel (memFileChannel), made
    // when first asked and kept until an override changes a parameter's
    // range rule: every save and load of the values walks every element.
    [[nodiscard]] const std::vector<MemFileRecord>& fileRecords(qsizetype element) const;
    [[nodiscard]] const std::vector<MemFileRecord>& fileChannel(qsizetype element, WORD instances) const;
    // Makes every table fileRecords and fileChannel give, the channel tables
    // for spans of up to `span` instances, so that the copies of this
    // component share them.
    void prepareFileTables(WORD span) const;
    // How many of the flag words are not zero.
    [[nodiscard]] size_t setFlagCount() const { return m_setFlags; }

    // Every slot in address order (element, x, y, parameter, index), with its
    // address (component number 1), parameter and slot. A template, so that
    // a walk over a whole memory calls no function per value.
    template <typename Visit>
    void visitSlots(Visit&& visit) const
    {
        for (int e = 0; e < m_elements.size(); ++e) {
            const MemElement& element = m_elements[e];
            for (WORD x = 0; x < element.channels; ++x) {
                for (WORD y = 0; y < element.perChannel; ++y) {
                    const size_t instance =
                        element.firstValue + (DWORD(x) * element.perChannel + y) * element.valuesPerInstance;
                    for (int p = 0; p < element.parameters.size(); ++p) {
                        const MemParameter& parameter = element.parameters[p];
                        for (DWORD i = 0; i < parameter.count; ++i)
                            visit(KXPRM_ID{1, WORD(e + 1), x, y, WORD(p + 1), 0, i}, parameter,
                                  instance + parameter.offset + i);
                    }
                }
            }
        }
    }
    // Every value in address order (element, x, y, parameter, index); the
    // address's component number is 1.
    void forEachValue(const std::function<void(const KXPRM_ID&, const MemParameter&, const MemValue&)>& visit) const;
    // Every non-zero flag word in address order, with its value slot.
    void forEachFlag(const std::function<void(const KXPRM_ID&, size_t, DWORD)>& visit) const;

private:
    // The element and parameter of an address (index not checked); false when
    // the component has none. Forced inline, as slotOf: every read and write
    // starts here, and the compiler left it a call.
    [[nodiscard, gnu::always_inline]] inline bool parameterOf(const KXPRM_ID& id, const MemElement** element,
                                                              const MemParameter** parameter) const
    {
        // Numbers from 1: 0 wraps to the largest unsigned value.
        const unsigned elm = unsigned(id.elm) - 1u;
        if (elm >= unsigned(m_elements.size()))
            return false;
        const MemElement& e = m_elements[elm];
        const unsigned prm = unsigned(id.prm) - 1u;
        if (id.x >= e.channels || id.y >= e.perChannel || prm >= unsigned(e.parameters.size()))
            return false;
        *element = &e;
        *parameter = &e.parameters[prm];
        return true;
    }
    // The value slot of a valid address. Each product from a field of its
    // own, so that neither waits on the other: the slot is on the way to
    // every load a read or a write makes.
    [[nodiscard, gnu::always_inline]] static inline size_t slotAt(const MemElement& element,
                                                                  const MemParameter& parameter, const KXPRM_ID& id)
    {
        return size_t(parameter.firstSlot) + DWORD(id.x) * element.channelStride
               + DWORD(id.y) * element.valuesPerInstance + id.index;
    }
    // The slot of the address, or -1.
    [[nodiscard, gnu::always_inline]] inline long long slotOf(const KXPRM_ID& id, const MemParameter** parameter) const
    {
        const MemElement* element = nullptr;
        const MemParameter* p = nullptr;
        if (!parameterOf(id, &element, &p) || id.index >= p->count)
            return -1;
        *parameter = p;
        return static_cast<long long>(slotAt(*element, *p, id));
    }
    // Marks the parameter of a valid address as overridden by the memory's tables.
    void markOverridden(const KXPRM_ID& id);
    // Every slot in address order (component number 1).
    void forEachSlot(const std::function<void(const KXPRM_ID&, const MemParameter&, size_t)>& visit) const;
    [[nodiscard]] double minimumOf(const MemParameter& p, size_t slot) const;
    // A number for a number parameter under the range rule, in place; false
    // when refused. A plain result, not an optional: this is on every write.
    [[nodiscard, gnu::always_inline]] inline bool rangeChecked(const MemParameter& p, size_t slot, double& n) const;
    // setParameter for a text, or a write the usual path does not take; out of
    // line for the same reason as readParameter.
    [[gnu::noinline]] HRESULT storeChecked(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed);
    // A number read of minimum, maximum, step and value, of a parameter the
    // memory's tables do not override.
    [[nodiscard, gnu::always_inline]] static inline bool isUsualRead(const tagKXPRM& record, const MemParameter& p)
    {
        const DWORD asked = record.select & MemAsk::All;
        return (asked == 0 || asked == MemAsk::Default) && !p.overridden && !p.isText();
    }
    [[gnu::always_inline]] inline void fillUsual(tagKXPRM& record, const MemParameter& p, size_t slot) const
    {
        record.vals[kxPrmMinSlot] = p.limits[0];
        record.vals[kxPrmMaxSlot] = p.limits[1];
        record.vals[kxPrmStepSlot] = p.limits[2];
        record.vals[kxPrmValueSlot] = memValueRecord(p.code, m_numbers[slot]);
        const DWORD marks = m_marks[slot];
        record.flags = m_flags[slot] | p.derivedFlags | (marks & KXPrmLogic::Fixed);
        record.select = (record.select & ~kMemFlagDisabled) | (marks & kMemFlagDisabled);
    }
    // getParameter for every read but the usual one; kept out of line so
    // that the usual read is a short function.
    [[gnu::noinline]] HRESULT readParameter(tagKXPRM& record, std::int32_t rateSelector) const;
    HRESULT fillParameter(tagKXPRM& record, const MemParameter& parameter, size_t slot, DWORD asked,
                          std::int32_t rateSelector) const;
    [[nodiscard]] QString displayText(const MemParameter& p, const KXPRM_VAL& value, std::int32_t rateSelector) const;

    MemComponentInfo m_info;
    QList<MemElement> m_elements;
    // Every slot's number, 8 bytes a value; a text parameter's text lies in
    // m_texts, by slot, in slot order, one entry for each of its slots and for
    // no other: a number carries no text beside it, which took three
    // quarters of a memory's values.
    std::vector<double> m_numbers;
    std::vector<std::pair<std::uint32_t, QString>> m_texts;
    void assignValue(size_t slot, const MemValue& value)
    {
        m_numbers[slot] = value.number;
        if (!m_texts.empty()) {
            if (QString* text = const_cast<QString*>(textOf(slot)))
                *text = value.text;
        }
    }
    // Per value slot: the flag word, and the request word's bit that says the
    // value is not offered (kMemFlagDisabled or 0), kept as a word so that a
    // read merges it without a bit extraction.
    std::vector<DWORD> m_flags;
    // Counted as the words change: every save writes the words that are set,
    // and counting them took a fifth of a memory's save.
    size_t m_setFlags = 0;
    // Per value slot, what a read adds to the record: kMemFlagDisabled
    // (request word) while the host marks the value not offered or the
    // amplifier mode selects the element's other copy, KXPrmLogic::Fixed
    // (attribute word) while the logic's edit flag is 1; and which of the two
    // sets the request word's bit (kMarkHost, kMarkOther). Never stored in a
    // file: the edit flags are the logic's, derived again from the values.
    std::vector<DWORD> m_marks;
    static constexpr DWORD kMarkHost = 0x1;
    static constexpr DWORD kMarkOther = 0x2;
    // The logic's tables and the layout the amplifier mode selects
    // (MemLogic.cpp); the blocks are built from the values when a function
    // runs (MemLogicScratch).
    struct LogicState {
        std::shared_ptr<const MemLogicTables> tables;
        int layout = 0;
    };
    LogicState m_logic;
    // A new one for every copy: two copies never share a scratch's blocks.
    struct LogicId {
        std::uint64_t value;
        LogicId();
        LogicId(const LogicId&) : LogicId() {}
        LogicId& operator=(const LogicId&)
        {
            *this = LogicId();
            return *this;
        }
        LogicId& operator=(LogicId&&) = default;
    };
    LogicId m_logicId;
    std::uint64_t m_stamp = 1;
    [[nodiscard]] int layoutNow() const;
    // A cell the functions wrote, into its value under the range rule; true
    // when the value changed.
    bool storeCell(std::size_t slot, std::uint8_t code, std::uint32_t cell);
    // A number's cell: a 32-bit integer (unsigned for code 6) or a float.
    [[nodiscard, gnu::always_inline]] static inline std::uint32_t numberCell(double n, std::uint8_t code)
    {
        if (code == KXPrmType::Float) {
            const float f = float(n);
            std::uint32_t cell = 0;
            std::memcpy(&cell, &f, sizeof cell);
            return cell;
        }
        if (code == 6)
            return std::uint32_t(static_cast<long long>(n));
        return std::uint32_t(std::int32_t(static_cast<long long>(n)));
    }
    // The value's cells as the block holds them (code as SlotCell::code).
    static void cellsOf(const MemValue& value, std::uint8_t code, std::uint32_t* out, std::size_t cells);
    static void textCells(const QString& text, std::uint32_t* out, std::size_t cells);
    // cellsOf for the value a slot holds.
    void slotCells(std::size_t slot, std::uint8_t code, std::uint32_t* out, std::size_t cells) const
    {
        if (code != 0) {
            *out = numberCell(m_numbers[slot], code);
            return;
        }
        const QString* text = textOf(slot);
        textCells(text ? *text : QString(), out, cells);
    }
    // Cells [from, to) of the layout, values and flags, into both blocks of
    // `scratch` (the current and the previous alike).
    void fillCells(const MemLogicTables::Layout& layout, std::size_t from, std::size_t to,
                   MemLogicScratch& scratch) const;
    void fillBlock(const MemLogicTables::Layout& layout, std::vector<std::uint32_t>& out) const;
    // logicAfterOneWrite's ways out of line, so that the usual way keeps a
    // short frame: the whole way for one value, and a failure's undoing.
    [[gnu::noinline]] std::int32_t logicAfterWriteOf(std::size_t slot, const MemValue& before,
                                                     std::uint64_t stampBefore, MemLogicScratch& scratch,
                                                     std::vector<MemLogicChange>& changes);
    [[gnu::noinline]] void putBack(std::size_t slot, const MemValue& before, MemLogicScratch& scratch);
    // A cell that differs between the blocks of `scratch` taken into its
    // value under the range rule, or into its edit flag; the change listed.
    void takeValueCell(const MemLogicTables::Layout& layout, MemLogicScratch& scratch, std::size_t cell,
                       std::vector<MemLogicChange>& changes);
    void takeFlagCell(const MemLogicTables::Layout& layout, MemLogicScratch& scratch, std::size_t cell,
                      std::vector<MemLogicChange>& changes);
    // The selection's marks onto every slot; the slots whose mark changed.
    void markSelection(std::vector<MemLogicChange>* changes);
    // The block's flags onto the marks of its slots; the changes listed.
    void takeFlags(const std::vector<std::uint16_t>& flags, std::vector<MemLogicChange>* changes);
    // Runs init on a scratch copy and every function in mode 1 on `values`
    // (in the current layout): the flags a state of these values has.
    std::int32_t runAll(std::vector<std::uint32_t>& values, std::vector<std::uint16_t>& flags, bool initValues) const;
    // Shared by the copies of a component built from one descriptor, which
    // share its elements too: the one kept for copying has them all made
    // (prepareFileTables), and a copy then only reads them. Tables still to
    // be made are made in a set of the component's own, never in a shared
    // one, so that no two engines write the same.
    struct FileTables {
        std::vector<std::vector<MemFileRecord>> records;
        std::vector<std::pair<WORD, std::vector<MemFileRecord>>> channels;
    };
    mutable std::shared_ptr<FileTables> m_fileTables;
    FileTables& ownFileTables() const;
    std::unordered_map<size_t, QString> m_names;
    std::unordered_map<size_t, double> m_minimums;
};

inline bool MemComponent::rangeChecked(const MemParameter& p, size_t slot, double& n) const
{
    if (!std::isfinite(n))
        return false;
    const double minimum = p.overridden ? minimumOf(p, slot) : p.minimum;
    // A table whose bounds are the wrong way round still gives a range.
    n = memRangeRule(n, std::min(minimum, p.maximum), std::max(minimum, p.maximum), p.code == 10);
    return true;
}

// The components of a memory by their number in it.
using MemComponents = std::map<DWORD, std::unique_ptr<MemComponent>>;

// The component under `number`, or null.
inline MemComponent* memComponentAt(const MemComponents& components, DWORD number)
{
    const auto found = components.find(number);
    return found == components.end() ? nullptr : found->second.get();
}
