/*
 * Holds the range, steps, default and value of one numeric parameter, either in a plain int range
 * or in a separate record for DWORD, float or double, chosen by the value type. A KXPRM_VAL, a
 * value tagged with its type, carries numbers between callers and whichever form is active.
 * setPrmInfo() loads a whole description from strings and setValueStr() later updates the value,
 * its text and the flags. Values are clamped on the way in; the set methods of the typed records
 * report a real change through valueChange(), their direct counterparts do not.
 */
#include "CustomRangeControl.h"

#include "GuidPath.h"
#include "NumberCast.h"
#include "PrmValueOps.h"
#include "RangeValue.h"
#include "StepTables.h"
#include "WidgetsLog.h"

#include <cstdint>

namespace {

constexpr int kGainPageStep = 103; // table entries
constexpr float kLogPageStep = 25; // grid steps

template <class T>
KXTypedRange<T> freshRange(T maximum)
{
    return {0, 0, 0, maximum, 1, 10, 0};
}

// The typed records' value change: the previous value kept, the new one
// clamped; true when it differs.
template <class T>
bool assignClamped(KXTypedRange<T>& r, T value)
{
    // With a range of 0 to 99 and a value of 99, setting 150 clamps to 99 and returns false. The
    // previous value is overwritten even then, so afterwards it equals the current one.
    r.prevValue = r.value;
    r.value = KXWidgets::clampInto(value, r.minimum, r.maximum);
    return r.value != r.prevValue;
}

// The page step of an integer range: a tenth of the range, rounded up; at
// least twice the step (1 for a step of 0 or less); a multiple of the line step.
template <class T>
T integerPage(T range, T step, T line)
{
    // Range 99 with step 1 and line step 4: the tenth rounded up is 10, which is no multiple of 4,
    // so the page becomes 4 * (10 / 4 + 1) = 12. Range 5 with step 1 and line step 1 gives 1,
    // which is not above the step, so the page becomes 2.
    T page = range / 10 + (range % 10 != 0 ? 1 : 0);
    if (page <= step)
        page = step > 0 ? 2 * step : 1;
    if (line != 0 && page % line != 0)
        page = line * (page / line + 1);
    return page;
}

// As integerPage for floats and doubles, without rounding.
template <class T>
T floatPage(T range, T step)
{
    // Range 50 with step 0.5 gives a page of 5; with step 10 the tenth is too small and the page
    // becomes 20.
    T page = range / 10;
    if (page <= step)
        page = step > 0 ? 2 * step : 1;
    return page;
}

} // namespace

CustomRangeControl::CustomRangeControl() = default;

CustomRangeControl::~CustomRangeControl() = default;

// Writes one field of the active record. pick returns a reference to the field, so one generic
// lambda serves all three record types. A value whose type is not the active one is dropped, since
// the has...Range() checks also look at the value type. The number is stored as it is, without
// clamping.
template <class Pick>
void CustomRangeControl::storeTyped(const KXPRM_VAL& value, Pick pick)
{
    switch (value.type) {
    case KXPrmType::UInt32:
        if (hasUIntRange())
            pick(*m_uintRange) = value.value.u32;
        break;
    case KXPrmType::Float:
        if (hasFloatRange())
            pick(*m_floatRange) = value.value.f;
        break;
    case KXPrmType::Double:
        if (hasDoubleRange())
            pick(*m_doubleRange) = value.value.d;
        break;
    default:
        break;
    }
}

// The reading counterpart of storeTyped(). The caller passes the int field along with pick, and
// the active value type decides which of the two is used. The result carries that type as its tag.
template <class Pick>
KXPRM_VAL CustomRangeControl::typedField(int integer, Pick pick) const
{
    KXPRM_VAL v = KXWidgets::emptyOf(m_valueType);
    if (KXWidgets::isIntegerCode(v.type))
        KXWidgets::storeInt(&v, integer);
    else if (hasUIntRange())
        v.value.u32 = pick(*m_uintRange);
    else if (hasFloatRange())
        v.value.f = pick(*m_floatRange);
    else if (hasDoubleRange())
        v.value.d = pick(*m_doubleRange);
    return v;
}

// ---- setters -----------------------------------------------------------------

void CustomRangeControl::setValueType(int type)
{
    // A type without a number leaves the former type and its range in force.
    if (!KXWidgets::hasNumber(type))
        return;
    m_valueType = type;
    // A record is created the first time its type is chosen and kept from then on. Going from
    // UInt32 to another type and back finds the earlier range and value again, not the fresh 0 to
    // 99.
    if (type == static_cast<int>(KXPrmType::UInt32) && !m_uintRange)
        m_uintRange = freshRange<DWORD>(99);
    else if (type == static_cast<int>(KXPrmType::Float) && !m_floatRange)
        m_floatRange = freshRange<float>(50.0f);
    else if (type == static_cast<int>(KXPrmType::Double) && !m_doubleRange)
        m_doubleRange = freshRange<double>(50.0);
}

// Entries: 0 type, 1 and 2 the range ends in either order, 3 default, 4 step, 5 value, 6 value
// text, 7 and 8 further texts, 9 and 10 the two flag words. The order of loading matters: the type
// decides how the numbers are read, the flags affect the default and the page step, and the ends
// must be in place before the value is clamped to them.
void CustomRangeControl::setPrmInfo(const QStringList& info)
{
    if (info.size() < kPrmInfoSize) {
        qCWarning(lcWidgets) << "description list with" << info.size() << "entries refused for" << m_namedAddress;
        return;
    }
    // Cleared first and set again only at the end, so a load that stops at an unreadable type or
    // flag word leaves the control not ready.
    m_ready = false;
    bool ok = false;
    const int type = info.at(0).toInt(&ok);
    if (!ok)
        return;
    setValueType(type);
    const int flags = info.at(9).toInt(&ok);
    if (!ok)
        return;
    m_prmFlags = static_cast<DWORD>(flags);
    const int exFlags = info.at(10).toInt(&ok);
    if (!ok)
        return;
    m_prmExFlags = static_cast<DWORD>(exFlags);
    checkFlags();

    // Reads a text as the type just set. Qt's conversions give 0 for text that is not a number, so
    // such an entry counts as 0.
    const auto parsed = [this](const QString& text) {
        KXPRM_VAL v = KXWidgets::emptyOf(m_valueType);
        strToPrmVal(text, &v);
        return v;
    };
    const KXPRM_VAL a = parsed(info.at(1));
    const KXPRM_VAL b = parsed(info.at(2));
    // Integer ends are ordered as the integer range will hold them: a code-7
    // byte orders as signed but loads unsigned, and ordering 0 and 200 as 0
    // and -56 would collapse the range to one point.
    bool swapped = false;
    if (KXWidgets::isIntegerCode(a.type) && a.type == b.type)
        swapped = KXWidgets::intOf(a) > KXWidgets::intOf(b);
    else
        swapped = KXWidgets::comparePrmVal(a, b) > 0;
    setMinPrmValue(swapped ? b : a);
    setMaxPrmValue(swapped ? a : b);

    KXPRM_VAL defaultValue = parsed(info.at(3));
    if (defaultValue.type == KXPrmType::Float && (m_prmFlags & KXPrmFlag::LogFrequency)) {
        // Below the grid KXWidgets::logValueToStep fails with step 0: the default then
        // snaps to the grid's first frequency.
        int step = 0;
        KXWidgets::logValueToStep(&step, defaultValue.value.f);
        KXWidgets::stepToLogValue(&defaultValue.value.f, step);
    }
    setDefaultPrmValue(defaultValue);

    // A line step of 0 would move nothing, so 1 takes its place. The comparison is made on the
    // text, so only an entry of exactly "0" is replaced.
    const QString stepText = info.at(4) == QLatin1String("0") ? QStringLiteral("1") : info.at(4);
    const KXPRM_VAL step = parsed(stepText);
    // The line step goes first because setPageStepPrmValue() rounds the page to a multiple of it.
    setLineStepPrmValue(step);
    setPageStepPrmValue(step);

    m_infoText7 = info.at(7);
    setValueText(info.at(6));
    // The value comes after both ends because it is clamped to them. The direct path is used, so
    // loading a description is not reported as a change of a typed value.
    directSetPrmValue(parsed(info.at(5)));
    m_infoText8 = info.at(8);
    m_valid = true;
    m_ready = true;
}

void CustomRangeControl::setValueStr(const QStringList& values)
{
    if (values.size() < kValueStrSize) {
        qCWarning(lcWidgets) << "value list with" << values.size() << "entries refused for" << m_namedAddress;
        return;
    }
    // Entry 0 names the parameter the list is meant for; a list for another address is ignored
    // without a message.
    if (values.at(0) != m_namedAddress)
        return;
    setValueStr(values.at(1));
    setValueText(values.at(2));
    bool changed = false;
    bool ok = false;
    const DWORD flags = static_cast<DWORD>(values.at(3).toInt(&ok));
    // A flag word that cannot be read leaves the stored one as it is. checkFlags() runs once at
    // the end, after both words are up to date, and only if one of them differs.
    if (ok && flags != m_prmFlags) {
        m_prmFlags = flags;
        changed = true;
    }
    const DWORD exFlags = static_cast<DWORD>(values.at(4).toInt(&ok));
    if (ok && exFlags != m_prmExFlags) {
        m_prmExFlags = exFlags;
        changed = true;
    }
    if (changed)
        checkFlags();
}

void CustomRangeControl::setValueStr(const QString& text)
{
    KXPRM_VAL v = KXWidgets::emptyOf(m_valueType);
    // Fails only for a type strToPrmVal() does not handle. The value is applied without
    // notification and clamped to the current range.
    if (strToPrmVal(text, &v))
        directSetPrmValue(v);
}

void CustomRangeControl::setInfoText7(const QString& text)
{
    m_infoText7 = text;
}

void CustomRangeControl::setNamedAddress(const QString& address)
{
    m_namedAddress = address;
}

void CustomRangeControl::setValueText(const QString& text)
{
    m_valueText = text;
}

void CustomRangeControl::setMaxPrmValue(const KXPRM_VAL& value)
{
    // The tag of the value, not the control's own type, chooses the form: integer codes go to the
    // int range, the rest to storeTyped(), which checks the tag against the active type.
    if (KXWidgets::isIntegerCode(value.type))
        setMaxValue(KXWidgets::intOf(value));
    else
        storeTyped(
            value, [](auto& r) -> auto& { return r.maximum; });
}

void CustomRangeControl::setMinPrmValue(const KXPRM_VAL& value)
{
    if (KXWidgets::isIntegerCode(value.type))
        setMinValue(KXWidgets::intOf(value));
    else
        storeTyped(
            value, [](auto& r) -> auto& { return r.minimum; });
}

void CustomRangeControl::setLineStepPrmValue(const KXPRM_VAL& value)
{
    if (KXWidgets::isIntegerCode(value.type))
        setSteps(KXWidgets::intOf(value), pageStep());
    else
        storeTyped(
            value, [](auto& r) -> auto& { return r.lineStep; });
}

void CustomRangeControl::setDefaultPrmValue(const KXPRM_VAL& value)
{
    if (KXWidgets::isIntegerCode(value.type))
        m_defaultValue = KXWidgets::intOf(value);
    else
        storeTyped(
            value, [](auto& r) -> auto& { return r.defaultValue; });
}

void CustomRangeControl::setPageStepPrmValue(const KXPRM_VAL& step)
{
    const DWORD type = step.type;
    // With the gain table flag the int range counts table entries, so the page is a fixed number
    // of them and the given step is not used.
    if ((type == KXPrmType::Int16 || type == KXPrmType::Bits16) && (m_prmFlags & KXPrmFlag::GainTable)) {
        setSteps(lineStep(), kGainPageStep);
        return;
    }
    if (KXWidgets::isIntegerCode(type)) {
        // 64 bits: the range of a full 32-bit span and twice a large step do
        // not fit an int.
        const long long range = static_cast<long long>(maxValue()) - minValue();
        setSteps(lineStep(), KXWidgets::clampToInt(integerPage<long long>(range, KXWidgets::intOf(step), lineStep())));
        return;
    }
    // The tag has to be set before the switch fills in a number, since storeTyped() at the end
    // picks the record by it.
    KXPRM_VAL page = KXWidgets::emptyOf(type);
    switch (type) {
    case KXPrmType::UInt32:
        if (!hasUIntRange())
            return;
        // The subtraction is made on unsigned numbers and relies on the minimum not being above
        // the maximum, which setPrmInfo() ensures by ordering the ends. The 64-bit type leaves
        // room for doubling a large step, and the result is cut back to 32 bits by saturation.
        page.value.u32 = KXWidgets::saturatedUInt(integerPage<std::uint64_t>(
            m_uintRange->maximum - m_uintRange->minimum, step.value.u32, m_uintRange->lineStep));
        break;
    case KXPrmType::Float:
        if (!hasFloatRange())
            return;
        // On the logarithmic grid the page is counted in grid steps, so neither the range nor the
        // given step enters into it.
        page.value.f = (m_prmFlags & KXPrmFlag::LogFrequency)
                           ? kLogPageStep
                           : floatPage(m_floatRange->maximum - m_floatRange->minimum, step.value.f);
        break;
    case KXPrmType::Double:
        if (!hasDoubleRange())
            return;
        page.value.d = floatPage(m_doubleRange->maximum - m_doubleRange->minimum, step.value.d);
        break;
    default:
        return;
    }
    storeTyped(
        page, [](auto& r) -> auto& { return r.pageStep; });
}

void CustomRangeControl::setPrmValue(const KXPRM_VAL& value)
{
    applyPrmValue(value, true);
}

void CustomRangeControl::directSetPrmValue(const KXPRM_VAL& value)
{
    applyPrmValue(value, false);
}

void CustomRangeControl::applyPrmValue(const KXPRM_VAL& value, bool notify)
{
    const auto& v = value.value;
    // Each type goes to the setter of its own form, where it is clamped. A value without a number,
    // such as a text, changes nothing.
    switch (value.type) {
    case KXPrmType::UInt32:
        notify ? setUIntValue(v.u32) : directSetUIntValue(v.u32);
        break;
    case KXPrmType::Float:
        notify ? setFloatValue(v.f) : directSetFloatValue(v.f);
        break;
    case KXPrmType::Double:
        notify ? setDoubleValue(v.d) : directSetDoubleValue(v.d);
        break;
    default:
        if (KXWidgets::isIntegerCode(value.type))
            notify ? setValue(KXWidgets::intOf(value)) : directSetValue(KXWidgets::intOf(value));
        break;
    }
}

void CustomRangeControl::directSetUIntValue(DWORD value)
{
    if (hasUIntRange())
        assignClamped(*m_uintRange, value);
}

void CustomRangeControl::directSetFloatValue(float value)
{
    if (hasFloatRange())
        assignClamped(*m_floatRange, value);
}

void CustomRangeControl::directSetDoubleValue(double value)
{
    if (hasDoubleRange())
        assignClamped(*m_doubleRange, value);
}

void CustomRangeControl::setUIntValue(DWORD value)
{
    // The record is updated before valueChange() runs, so a handler already reads the new value
    // and the previous one. A value that clamps to the current one is not reported.
    if (hasUIntRange() && assignClamped(*m_uintRange, value))
        valueChange();
}

void CustomRangeControl::setFloatValue(float value)
{
    if (hasFloatRange() && assignClamped(*m_floatRange, value))
        valueChange();
}

void CustomRangeControl::setDoubleValue(double value)
{
    if (hasDoubleRange() && assignClamped(*m_doubleRange, value))
        valueChange();
}

// Called once new flags are stored. During setPrmInfo() the type and the flags are new at that
// moment, while the range, steps and value are still the old ones.
void CustomRangeControl::checkFlags() {}

// ---- queries -----------------------------------------------------------------

bool CustomRangeControl::isValid() const
{
    return m_valid;
}

bool CustomRangeControl::prmValue(KXPRM_VAL* value) const
{
    // Null is refused. Otherwise the target is always written: for a type without a number it
    // receives a zeroed value along with the result false.
    if (!value)
        return false;
    *value = KXWidgets::hasNumber(m_valueType) ? typedField(this->value(), [](const auto& r) { return r.value; })
                                               : KXPRM_VAL{};
    return KXWidgets::hasNumber(m_valueType);
}

bool CustomRangeControl::prevPrmValue(KXPRM_VAL* value) const
{
    if (!value)
        return false;
    *value = KXWidgets::hasNumber(m_valueType) ? typedField(prevValue(), [](const auto& r) { return r.prevValue; })
                                               : KXPRM_VAL{};
    return KXWidgets::hasNumber(m_valueType);
}

KXPRM_VAL CustomRangeControl::minPrmValue() const
{
    return typedField(minValue(), [](const auto& r) { return r.minimum; });
}

KXPRM_VAL CustomRangeControl::maxPrmValue() const
{
    return typedField(maxValue(), [](const auto& r) { return r.maximum; });
}

KXPRM_VAL CustomRangeControl::defaultPrmValue() const
{
    return typedField(m_defaultValue, [](const auto& r) { return r.defaultValue; });
}

KXPRM_VAL CustomRangeControl::stepPrmValue() const
{
    return typedField(lineStep(), [](const auto& r) { return r.lineStep; });
}

QString CustomRangeControl::valueString() const
{
    KXPRM_VAL v{};
    return prmValue(&v) ? prmValToStr(v) : QString();
}

bool CustomRangeControl::hasUIntRange() const
{
    // The record alone proves nothing, because it outlives a change of type. Both conditions must
    // hold before m_uintRange is used; the float and double checks follow the same rule.
    return m_valueType == static_cast<int>(KXPrmType::UInt32) && m_uintRange;
}

bool CustomRangeControl::hasFloatRange() const
{
    return m_valueType == static_cast<int>(KXPrmType::Float) && m_floatRange;
}

bool CustomRangeControl::hasDoubleRange() const
{
    return m_valueType == static_cast<int>(KXPrmType::Double) && m_doubleRange;
}

DWORD CustomRangeControl::uintValue() const
{
    // The typed getters return 0 when another type is active, which looks the same as a stored 0.
    // Callers that must tell the two apart ask hasUIntRange() or its counterparts first.
    return hasUIntRange() ? m_uintRange->value : 0;
}
DWORD CustomRangeControl::uintMinimum() const
{
    return hasUIntRange() ? m_uintRange->minimum : 0;
}
DWORD CustomRangeControl::uintMaximum() const
{
    return hasUIntRange() ? m_uintRange->maximum : 0;
}
DWORD CustomRangeControl::uintLineStep() const
{
    return hasUIntRange() ? m_uintRange->lineStep : 0;
}
DWORD CustomRangeControl::uintPageStep() const
{
    return hasUIntRange() ? m_uintRange->pageStep : 0;
}
DWORD CustomRangeControl::uintDefault() const
{
    return hasUIntRange() ? m_uintRange->defaultValue : 0;
}
DWORD CustomRangeControl::uintPrevValue() const
{
    return hasUIntRange() ? m_uintRange->prevValue : 0;
}
float CustomRangeControl::floatValue() const
{
    return hasFloatRange() ? m_floatRange->value : 0;
}
float CustomRangeControl::floatMinimum() const
{
    return hasFloatRange() ? m_floatRange->minimum : 0;
}
float CustomRangeControl::floatMaximum() const
{
    return hasFloatRange() ? m_floatRange->maximum : 0;
}
float CustomRangeControl::floatLineStep() const
{
    return hasFloatRange() ? m_floatRange->lineStep : 0;
}
float CustomRangeControl::floatPageStep() const
{
    return hasFloatRange() ? m_floatRange->pageStep : 0;
}
float CustomRangeControl::floatDefault() const
{
    return hasFloatRange() ? m_floatRange->defaultValue : 0;
}
float CustomRangeControl::floatPrevValue() const
{
    return hasFloatRange() ? m_floatRange->prevValue : 0;
}
double CustomRangeControl::doubleValue() const
{
    return hasDoubleRange() ? m_doubleRange->value : 0;
}
double CustomRangeControl::doubleMinimum() const
{
    return hasDoubleRange() ? m_doubleRange->minimum : 0;
}
double CustomRangeControl::doubleMaximum() const
{
    return hasDoubleRange() ? m_doubleRange->maximum : 0;
}
double CustomRangeControl::doubleLineStep() const
{
    return hasDoubleRange() ? m_doubleRange->lineStep : 0;
}
double CustomRangeControl::doublePageStep() const
{
    return hasDoubleRange() ? m_doubleRange->pageStep : 0;
}
double CustomRangeControl::doubleDefault() const
{
    return hasDoubleRange() ? m_doubleRange->defaultValue : 0;
}
double CustomRangeControl::doublePrevValue() const
{
    return hasDoubleRange() ? m_doubleRange->prevValue : 0;
}

DWORD CustomRangeControl::boundUInt(DWORD value) const
{
    // Without an active range of this type the result is 0, not the value passed in. The stored
    // value is not touched.
    return hasUIntRange() ? KXWidgets::clampInto(value, m_uintRange->minimum, m_uintRange->maximum) : 0;
}

float CustomRangeControl::boundFloat(float value) const
{
    return hasFloatRange() ? KXWidgets::clampInto(value, m_floatRange->minimum, m_floatRange->maximum) : 0;
}

double CustomRangeControl::boundDouble(double value) const
{
    return hasDoubleRange() ? KXWidgets::clampInto(value, m_doubleRange->minimum, m_doubleRange->maximum) : 0;
}

bool CustomRangeControl::isAtTop() const
{
    KXPRM_VAL current{};
    prmValue(&current);
    // On a reversed control the minimum lies at the top. Exact comparison works for floats and
    // doubles too, because clamping stores the end itself when a value goes beyond it.
    const KXPRM_VAL end = (m_prmFlags & KXPrmFlag::Reversed) ? minPrmValue() : maxPrmValue();
    return KXWidgets::comparePrmVal(current, end) == 0;
}

bool CustomRangeControl::isAtBottom() const
{
    KXPRM_VAL current{};
    prmValue(&current);
    const KXPRM_VAL end = (m_prmFlags & KXPrmFlag::Reversed) ? maxPrmValue() : minPrmValue();
    return KXWidgets::comparePrmVal(current, end) == 0;
}

int prmAccessMode(DWORD exFlags, DWORD role)
{
    // Each role has two bits of the word: role 0 the lowest pair, then roles 1, 2, 4 and 8 in
    // turn. For exFlags 0x24 (binary 10 01 00) role 0 gives 0, role 1 gives 1 and role 2 gives 2.
    // Roles are single bits, so a combination such as 3 falls to the default and gives 1.
    int shift = 0;
    switch (role) {
    case 0:
        shift = 0;
        break;
    case 1:
        shift = 2;
        break;
    case 2:
        shift = 4;
        break;
    case 4:
        shift = 6;
        break;
    case 8:
        shift = 8;
        break;
    default:
        return 1;
    }
    return static_cast<int>((exFlags >> shift) & 3u);
}

int CustomRangeControl::modeBits(DWORD role) const
{
    return prmAccessMode(m_prmExFlags, role);
}

bool CustomRangeControl::followsValue() const
{
    // The flag is a negative one: a control follows its value unless the flag is set.
    return !(m_prmExFlags & KXPrmExFlag::NoFollow);
}

// ---- text --------------------------------------------------------------------

bool CustomRangeControl::strToPrmVal(const QString& text, KXPRM_VAL* value)
{
    if (!value)
        return false;
    // The caller sets the type beforehand; it selects the member that is written. True means that
    // the type is handled, not that the text was a number: unreadable text, or a number too large
    // for the conversion, is stored as 0.
    auto& v = value->value;
    switch (value->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        // One conversion serves signed and unsigned bytes. "-56" and "200" both store the byte
        // 200, which reads as -56 through i8. Only the low eight bits are kept, so "300" becomes
        // 44.
        v.u8 = static_cast<BYTE>(text.toShort());
        return true;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        v.i16 = text.toShort();
        return true;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        v.i32 = text.toInt();
        return true;
    case KXPrmType::UInt16:
        v.u16 = text.toUShort();
        return true;
    case KXPrmType::UInt32:
        v.u32 = text.toUInt();
        return true;
    case KXPrmType::Float:
        v.f = text.toFloat();
        return true;
    case KXPrmType::Double:
        v.d = text.toDouble();
        return true;
    default:
        return false;
    }
}

QString CustomRangeControl::prmValToStr(const KXPRM_VAL& value)
{
    const auto& v = value.value;
    // The type selects the member, so the same byte 200 prints as "-56" for Int8 and as "200" for
    // UInt8.
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::Bits8:
        return QString::number(v.i8);
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return QString::number(v.i16);
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return QString::number(v.i32);
    case KXPrmType::UInt8:
        return QString::number(v.u8);
    case KXPrmType::UInt16:
        return QString::number(v.u16);
    case KXPrmType::UInt32:
        return QString::number(v.u32);
    case KXPrmType::Float:
        // Six significant digits hide the noise of the widening to double: 0.1f prints as "0.1".
        // Longer numbers are rounded, so 1234567 becomes "1.23457e+06" and does not read back
        // exactly.
        return QString::number(static_cast<double>(v.f), 'g', 6);
    case KXPrmType::Double:
        return QString::number(v.d, 'g', 6);
    case KXPrmType::Text:
        return wideToString(v.str);
    default:
        return QString();
    }
}
