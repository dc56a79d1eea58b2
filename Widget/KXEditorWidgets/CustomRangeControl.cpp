#include "CustomRangeControl.h"

#include "GuidPath.h"
#include "NumberCast.h"
#include "PrmValueOps.h"
#include "StepTables.h"
#include "WidgetsLog.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstdint>

using namespace KXWidgets;

namespace {

constexpr int kGainPageStep = 103; // table entries
constexpr float kLogPageStep = 25; // grid steps

bool isIntegerCode(DWORD type)
{
    return (type >= KXPrmType::Int8 && type <= KXPrmType::UInt16)
        || (type >= KXPrmType::Bits8 && type <= KXPrmType::Bits32);
}

bool hasNumber(int type)
{
    return type >= 1 && type <= 12 && type != static_cast<int>(KXPrmType::Text);
}

// The integer range reads the byte of codes 4 and 7 and the 16 bits of code 5
// unsigned, the others signed.
int intOf(const KXPRM_VAL& v)
{
    switch (v.type) {
    case KXPrmType::Int8:
        return v.value.i8;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return v.value.i16;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return v.value.i32;
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return v.value.u8;
    case KXPrmType::UInt16:
        return v.value.u16;
    default:
        return 0;
    }
}

void storeInt(KXPRM_VAL* v, long long number)
{
    switch (v->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        v->value.u8 = static_cast<BYTE>(number);
        break;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        v->value.u16 = static_cast<WORD>(number);
        break;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        v->value.u32 = static_cast<DWORD>(number);
        break;
    default:
        break;
    }
}

KXPRM_VAL emptyOf(int type)
{
    KXPRM_VAL v{};
    v.type = static_cast<DWORD>(type);
    return v;
}

template <class T>
KXTypedRange<T> freshRange(T maximum)
{
    return {0, 0, 0, maximum, 1, 10, 0};
}

template <class T>
T clampInto(T v, T lo, T hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

DWORD saturatedUInt(std::uint64_t v)
{
    return v > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(v);
}

// The page step of a plain range: a tenth of the range, rounded up; at least
// twice the step (1 for a step of 0 or less); for integer types a multiple of
// the line step.
template <class T>
T integerPage(T range, T step, T line)
{
    T page = range / 10 + (range % 10 != 0 ? 1 : 0);
    if (page <= step)
        page = step > 0 ? 2 * step : 1;
    if (line != 0 && page % line != 0)
        page = line * (page / line + 1);
    return page;
}

template <class T>
T floatPage(T range, T step)
{
    T page = range / 10;
    if (page <= step)
        page = step > 0 ? 2 * step : 1;
    return page;
}

// Where p of n falls in a range of d above its minimum, before snapping:
// p * d / n with the remainder rounded half up. 64 bits hold p * d for any
// int position and 32-bit range.
template <class T>
T scaledOffset(int p, T d, int n)
{
    const T product = static_cast<T>(p) * d;
    const T n64 = static_cast<T>(n);
    T offset = product / n64;
    const T remainder = product % n64;
    if (remainder != 0 && remainder >= n64 / 2)
        ++offset;
    return offset;
}

// The float offset of position p of n, snapped to the line step.
template <class T>
T snappedOffset(int p, T d, int n, T line)
{
    const T offset = d * static_cast<T>(p) / static_cast<T>(n);
    if (line == 0)
        return offset;
    return static_cast<T>(std::trunc(offset / line + 0.5)) * line;
}

// The position of a snapped offset, count * offset / range; 128 bits since an
// offset snapped past the range can push the product beyond 64.
int positionOf(int count, __int128 offset, __int128 range)
{
    const __int128 p = count * offset / range;
    return p > INT_MAX ? INT_MAX : (p < INT_MIN ? INT_MIN : static_cast<int>(p));
}

} // namespace

CustomRangeControl::CustomRangeControl() = default;

CustomRangeControl::~CustomRangeControl() = default;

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

template <class Pick>
KXPRM_VAL CustomRangeControl::typedField(int integer, Pick pick) const
{
    KXPRM_VAL v = emptyOf(m_valueType);
    if (isIntegerCode(v.type))
        storeInt(&v, integer);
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
    if (!hasNumber(type))
        return;
    m_valueType = type;
    if (type == static_cast<int>(KXPrmType::UInt32) && !m_uintRange)
        m_uintRange = freshRange<DWORD>(99);
    else if (type == static_cast<int>(KXPrmType::Float) && !m_floatRange)
        m_floatRange = freshRange<float>(50.0f);
    else if (type == static_cast<int>(KXPrmType::Double) && !m_doubleRange)
        m_doubleRange = freshRange<double>(50.0);
}

void CustomRangeControl::setPrmInfo(const QStringList& info)
{
    if (info.size() < kPrmInfoSize) {
        qCWarning(lcWidgets) << "description list with" << info.size() << "entries refused for" << m_namedAddress;
        return;
    }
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

    const auto parsed = [this](const QString& text) {
        KXPRM_VAL v = emptyOf(m_valueType);
        strToPrmVal(text, &v);
        return v;
    };
    const KXPRM_VAL a = parsed(info.at(1));
    const KXPRM_VAL b = parsed(info.at(2));
    // Integer ends are ordered as the integer range will hold them: a code-7
    // byte orders as signed but loads unsigned, and ordering 0 and 200 as 0
    // and -56 would collapse the range to one point.
    bool swapped = false;
    if (isIntegerCode(a.type) && a.type == b.type)
        swapped = intOf(a) > intOf(b);
    else
        swapped = comparePrmVal(a, b) > 0;
    setMinPrmValue(swapped ? b : a);
    setMaxPrmValue(swapped ? a : b);

    KXPRM_VAL defaultValue = parsed(info.at(3));
    if (defaultValue.type == KXPrmType::Float && (m_prmFlags & KXPrmFlag::LogFrequency)) {
        // Below the grid logValueToStep fails with step 0: the default then
        // snaps to the grid's first frequency.
        int step = 0;
        logValueToStep(&step, defaultValue.value.f);
        stepToLogValue(&defaultValue.value.f, step);
    }
    setDefaultPrmValue(defaultValue);

    const QString stepText = info.at(4) == QLatin1String("0") ? QStringLiteral("1") : info.at(4);
    const KXPRM_VAL step = parsed(stepText);
    setLineStepPrmValue(step);
    setPageStepPrmValue(step);

    m_infoText7 = info.at(7);
    setValueText(info.at(6));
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
    if (values.at(0) != m_namedAddress)
        return;
    setValueStr(values.at(1));
    setValueText(values.at(2));
    bool changed = false;
    bool ok = false;
    const DWORD flags = static_cast<DWORD>(values.at(3).toInt(&ok));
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
    KXPRM_VAL v = emptyOf(m_valueType);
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
    if (isIntegerCode(value.type))
        setMaxValue(intOf(value));
    else
        storeTyped(value, [](auto& r) -> auto& { return r.maximum; });
}

void CustomRangeControl::setMinPrmValue(const KXPRM_VAL& value)
{
    if (isIntegerCode(value.type))
        setMinValue(intOf(value));
    else
        storeTyped(value, [](auto& r) -> auto& { return r.minimum; });
}

void CustomRangeControl::setLineStepPrmValue(const KXPRM_VAL& value)
{
    if (isIntegerCode(value.type))
        setSteps(intOf(value), pageStep());
    else
        storeTyped(value, [](auto& r) -> auto& { return r.lineStep; });
}

void CustomRangeControl::setDefaultPrmValue(const KXPRM_VAL& value)
{
    if (isIntegerCode(value.type))
        m_defaultValue = intOf(value);
    else
        storeTyped(value, [](auto& r) -> auto& { return r.defaultValue; });
}

void CustomRangeControl::setPageStepPrmValue(const KXPRM_VAL& step)
{
    const DWORD type = step.type;
    if ((type == KXPrmType::Int16 || type == KXPrmType::Bits16) && (m_prmFlags & KXPrmFlag::GainTable)) {
        setSteps(lineStep(), kGainPageStep);
        return;
    }
    if (isIntegerCode(type)) {
        // 64 bits: the range of a full 32-bit span and twice a large step do
        // not fit an int.
        const long long range = static_cast<long long>(maxValue()) - minValue();
        setSteps(lineStep(), clampToInt(integerPage<long long>(range, intOf(step), lineStep())));
        return;
    }
    KXPRM_VAL page = emptyOf(static_cast<int>(type));
    switch (type) {
    case KXPrmType::UInt32:
        if (!hasUIntRange())
            return;
        page.value.u32 = saturatedUInt(integerPage<std::uint64_t>(
            m_uintRange->maximum - m_uintRange->minimum, step.value.u32, m_uintRange->lineStep));
        break;
    case KXPrmType::Float:
        if (!hasFloatRange())
            return;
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
    storeTyped(page, [](auto& r) -> auto& { return r.pageStep; });
}

void CustomRangeControl::setPrmValue(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::UInt32:
        setUIntValue(value.value.u32);
        break;
    case KXPrmType::Float:
        setFloatValue(value.value.f);
        break;
    case KXPrmType::Double:
        setDoubleValue(value.value.d);
        break;
    default:
        if (isIntegerCode(value.type))
            setValue(intOf(value));
        break;
    }
}

void CustomRangeControl::directSetPrmValue(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::UInt32:
        directSetUIntValue(value.value.u32);
        break;
    case KXPrmType::Float:
        directSetFloatValue(value.value.f);
        break;
    case KXPrmType::Double:
        directSetDoubleValue(value.value.d);
        break;
    default:
        if (isIntegerCode(value.type))
            directSetValue(intOf(value));
        break;
    }
}

void CustomRangeControl::directSetUIntValue(DWORD value)
{
    if (!hasUIntRange())
        return;
    m_uintRange->prevValue = m_uintRange->value;
    m_uintRange->value = clampInto(value, m_uintRange->minimum, m_uintRange->maximum);
}

void CustomRangeControl::directSetFloatValue(float value)
{
    if (!hasFloatRange())
        return;
    m_floatRange->prevValue = m_floatRange->value;
    m_floatRange->value = clampInto(value, m_floatRange->minimum, m_floatRange->maximum);
}

void CustomRangeControl::directSetDoubleValue(double value)
{
    if (!hasDoubleRange())
        return;
    m_doubleRange->prevValue = m_doubleRange->value;
    m_doubleRange->value = clampInto(value, m_doubleRange->minimum, m_doubleRange->maximum);
}

void CustomRangeControl::setUIntValue(DWORD value)
{
    if (!hasUIntRange())
        return;
    directSetUIntValue(value);
    if (m_uintRange->value != m_uintRange->prevValue)
        valueChange();
}

void CustomRangeControl::setFloatValue(float value)
{
    if (!hasFloatRange())
        return;
    directSetFloatValue(value);
    if (m_floatRange->value != m_floatRange->prevValue)
        valueChange();
}

void CustomRangeControl::setDoubleValue(double value)
{
    if (!hasDoubleRange())
        return;
    directSetDoubleValue(value);
    if (m_doubleRange->value != m_doubleRange->prevValue)
        valueChange();
}

void CustomRangeControl::setValueAtPosition(int position, int count)
{
    KXPRM_VAL v{};
    if (prmValueAtStep(&position, count, &v))
        setPrmValue(v);
}

void CustomRangeControl::addPageValue()
{
    move(Move::Page, 1);
}

void CustomRangeControl::addLineValue()
{
    move(Move::Line, 1);
}

void CustomRangeControl::subtractPageValue()
{
    move(Move::Page, -1);
}

void CustomRangeControl::subtractLineValue()
{
    move(Move::Line, -1);
}

void CustomRangeControl::move(Move kind, int direction)
{
    const bool line = kind == Move::Line;
    if (m_prmFlags & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency)) {
        if ((m_prmFlags & KXPrmFlag::GainTable) && m_valueType == static_cast<int>(KXPrmType::Int16)) {
            int index = 0;
            if (lookupStepTable(&index, value(), minValue(), maxValue()) != S_OK)
                return;
            const long long next = index + static_cast<long long>(direction) * (line ? 1 : pageStep());
            int tableValue = 0;
            stepTableValue(&tableValue, static_cast<int>(clampInto<long long>(next, 0, kGainTableSize - 1)),
                           minValue(), maxValue());
            setValue(tableValue);
        } else if ((m_prmFlags & KXPrmFlag::LogFrequency) && m_valueType == static_cast<int>(KXPrmType::Float)) {
            int step = 0;
            if (logValueToStep(&step, floatValue()) != S_OK)
                return;
            const double next = std::trunc(step + direction * (line ? 1.0 : static_cast<double>(floatPageStep())));
            float frequency = 0;
            stepToLogValue(&frequency, truncToInt(clampInto(next, 0.0, kLogGridSize - 1.0)));
            setFloatValue(frequency);
        }
        return;
    }
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        const DWORD step = line ? uintLineStep() : uintPageStep();
        const DWORD current = uintValue();
        if (direction > 0)
            setUIntValue(saturatedUInt(std::uint64_t{current} + step));
        else
            setUIntValue(step > current ? 0 : current - step);
        break;
    }
    case KXPrmType::Float:
        setFloatValue(floatValue() + direction * (line ? floatLineStep() : floatPageStep()));
        break;
    case KXPrmType::Double:
        setDoubleValue(doubleValue() + direction * (line ? doubleLineStep() : doublePageStep()));
        break;
    default:
        if (!isIntegerCode(m_valueType))
            break;
        if (line)
            direction > 0 ? addLine() : subtractLine();
        else
            direction > 0 ? addPage() : subtractPage();
        break;
    }
}

void CustomRangeControl::checkFlags()
{
}

// ---- queries -----------------------------------------------------------------

bool CustomRangeControl::isValid() const
{
    return m_valid;
}

bool CustomRangeControl::prmValue(KXPRM_VAL* value) const
{
    if (!value)
        return false;
    *value = hasNumber(m_valueType) ? typedField(this->value(), [](const auto& r) { return r.value; }) : KXPRM_VAL{};
    return hasNumber(m_valueType);
}

bool CustomRangeControl::prevPrmValue(KXPRM_VAL* value) const
{
    if (!value)
        return false;
    *value = hasNumber(m_valueType) ? typedField(prevValue(), [](const auto& r) { return r.prevValue; }) : KXPRM_VAL{};
    return hasNumber(m_valueType);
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

DWORD CustomRangeControl::uintValue() const { return hasUIntRange() ? m_uintRange->value : 0; }
DWORD CustomRangeControl::uintMinimum() const { return hasUIntRange() ? m_uintRange->minimum : 0; }
DWORD CustomRangeControl::uintMaximum() const { return hasUIntRange() ? m_uintRange->maximum : 0; }
DWORD CustomRangeControl::uintLineStep() const { return hasUIntRange() ? m_uintRange->lineStep : 0; }
DWORD CustomRangeControl::uintPageStep() const { return hasUIntRange() ? m_uintRange->pageStep : 0; }
DWORD CustomRangeControl::uintDefault() const { return hasUIntRange() ? m_uintRange->defaultValue : 0; }
DWORD CustomRangeControl::uintPrevValue() const { return hasUIntRange() ? m_uintRange->prevValue : 0; }
float CustomRangeControl::floatValue() const { return hasFloatRange() ? m_floatRange->value : 0; }
float CustomRangeControl::floatMinimum() const { return hasFloatRange() ? m_floatRange->minimum : 0; }
float CustomRangeControl::floatMaximum() const { return hasFloatRange() ? m_floatRange->maximum : 0; }
float CustomRangeControl::floatLineStep() const { return hasFloatRange() ? m_floatRange->lineStep : 0; }
float CustomRangeControl::floatPageStep() const { return hasFloatRange() ? m_floatRange->pageStep : 0; }
float CustomRangeControl::floatDefault() const { return hasFloatRange() ? m_floatRange->defaultValue : 0; }
float CustomRangeControl::floatPrevValue() const { return hasFloatRange() ? m_floatRange->prevValue : 0; }
double CustomRangeControl::doubleValue() const { return hasDoubleRange() ? m_doubleRange->value : 0; }
double CustomRangeControl::doubleMinimum() const { return hasDoubleRange() ? m_doubleRange->minimum : 0; }
double CustomRangeControl::doubleMaximum() const { return hasDoubleRange() ? m_doubleRange->maximum : 0; }
double CustomRangeControl::doubleLineStep() const { return hasDoubleRange() ? m_doubleRange->lineStep : 0; }
double CustomRangeControl::doublePageStep() const { return hasDoubleRange() ? m_doubleRange->pageStep : 0; }
double CustomRangeControl::doubleDefault() const { return hasDoubleRange() ? m_doubleRange->defaultValue : 0; }
double CustomRangeControl::doublePrevValue() const { return hasDoubleRange() ? m_doubleRange->prevValue : 0; }

DWORD CustomRangeControl::boundUInt(DWORD value) const
{
    return hasUIntRange() ? clampInto(value, m_uintRange->minimum, m_uintRange->maximum) : 0;
}

float CustomRangeControl::boundFloat(float value) const
{
    return hasFloatRange() ? clampInto(value, m_floatRange->minimum, m_floatRange->maximum) : 0;
}

double CustomRangeControl::boundDouble(double value) const
{
    return hasDoubleRange() ? clampInto(value, m_doubleRange->minimum, m_doubleRange->maximum) : 0;
}

bool CustomRangeControl::isAtTop() const
{
    KXPRM_VAL current{};
    prmValue(&current);
    const KXPRM_VAL end = (m_prmFlags & KXPrmFlag::Reversed) ? minPrmValue() : maxPrmValue();
    return comparePrmVal(current, end) == 0;
}

bool CustomRangeControl::isAtBottom() const
{
    KXPRM_VAL current{};
    prmValue(&current);
    const KXPRM_VAL end = (m_prmFlags & KXPrmFlag::Reversed) ? maxPrmValue() : minPrmValue();
    return comparePrmVal(current, end) == 0;
}

bool CustomRangeControl::stepOfValue(int* position, int count) const
{
    KXPRM_VAL current{};
    if (!position || count <= 0 || !prmValue(&current))
        return false;
    if (comparePrmVal(current, minPrmValue()) == 0) {
        *position = 0;
        return true;
    }
    if (comparePrmVal(current, maxPrmValue()) == 0) {
        *position = count;
        return true;
    }
    // The typed records do not clamp their value when their ends move, so an
    // empty range can hold a value off its one point: that counts as step 0.
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        const std::int64_t range = std::int64_t{uintMaximum()} - uintMinimum();
        *position = range == 0 ? 0
                               : clampToInt(count * (std::int64_t{uintValue()} - uintMinimum()) / range);
        break;
    }
    case KXPrmType::Float: {
        const double range = static_cast<double>(floatMaximum()) - floatMinimum();
        *position = range == 0 ? 0 : truncToInt(count * (static_cast<double>(floatValue()) - floatMinimum()) / range);
        break;
    }
    case KXPrmType::Double: {
        const double range = doubleMaximum() - doubleMinimum();
        *position = range == 0 ? 0 : truncToInt(count * (doubleValue() - doubleMinimum()) / range);
        break;
    }
    default: {
        const long long range = static_cast<long long>(maxValue()) - minValue();
        *position = clampToInt(count * (static_cast<long long>(value()) - minValue()) / range);
        break;
    }
    }
    return true;
}

bool CustomRangeControl::prmValueAtStep(int* position, int count, KXPRM_VAL* value) const
{
    if (!position || !value || *position < 0 || count < 1 || !hasNumber(m_valueType))
        return false;
    const int p = *position;
    if (p == 0 || p == count) {
        *value = p == 0 ? minPrmValue() : maxPrmValue();
        return true;
    }
    KXPRM_VAL result = emptyOf(m_valueType);
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        if (uintMinimum() > uintMaximum())
            return false;
        const std::uint64_t range = uintMaximum() - uintMinimum();
        std::uint64_t offset = scaledOffset(p, range, count);
        if (const DWORD line = uintLineStep())
            offset = offset / line * line;
        result.value.u32 = boundUInt(saturatedUInt(uintMinimum() + offset));
        if (range != 0)
            *position = positionOf(count, offset, range);
        break;
    }
    case KXPrmType::Float: {
        const float range = floatMaximum() - floatMinimum();
        if (!(range > 0))
            return false;
        result.value.f = boundFloat(floatMinimum() + snappedOffset(p, range, count, floatLineStep()));
        break;
    }
    case KXPrmType::Double: {
        const double range = doubleMaximum() - doubleMinimum();
        if (!(range > 0))
            return false;
        result.value.d = boundDouble(doubleMinimum() + snappedOffset(p, range, count, doubleLineStep()));
        break;
    }
    default: {
        const long long range = static_cast<long long>(maxValue()) - minValue();
        if (range < 1)
            return false;
        long long offset = scaledOffset(p, range, count);
        const long long line = lineStep();
        if (line > 1)
            offset = line * ((offset + line / 2) / line);
        storeInt(&result, bound(clampToInt(minValue() + offset)));
        *position = positionOf(count, offset, range);
        break;
    }
    }
    *value = result;
    return true;
}

void CustomRangeControl::stepUpPrmValue(KXPRM_VAL* value) const
{
    stepPrmValue(1, value);
}

void CustomRangeControl::stepDownPrmValue(KXPRM_VAL* value) const
{
    stepPrmValue(-1, value);
}

void CustomRangeControl::stepPrmValue(int direction, KXPRM_VAL* value) const
{
    if (!value)
        return;
    *value = emptyOf(m_valueType);
    if (m_prmFlags & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency)) {
        if ((m_prmFlags & KXPrmFlag::GainTable) && m_valueType == static_cast<int>(KXPrmType::Int16)) {
            int index = 0;
            if (lookupStepTable(&index, this->value(), minValue(), maxValue()) != S_OK)
                return;
            const long long next = index + static_cast<long long>(direction) * pageStep();
            int tableValue = 0;
            stepTableValue(&tableValue, static_cast<int>(clampInto<long long>(next, 0, kGainTableSize - 1)),
                           minValue(), maxValue());
            value->value.i16 = static_cast<SHORT>(tableValue);
        } else if ((m_prmFlags & KXPrmFlag::LogFrequency) && m_valueType == static_cast<int>(KXPrmType::Float)) {
            int step = 0;
            if (logValueToStep(&step, floatValue()) != S_OK)
                return;
            const double next = std::trunc(step + direction * static_cast<double>(floatPageStep()));
            stepToLogValue(&value->value.f, truncToInt(clampInto(next, 0.0, kLogGridSize - 1.0)));
        }
        return;
    }
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        const DWORD page = uintPageStep();
        const DWORD current = uintValue();
        if (direction > 0)
            value->value.u32 = boundUInt(saturatedUInt(std::uint64_t{current} + page));
        else
            value->value.u32 = page > current ? uintMinimum() : boundUInt(current - page);
        break;
    }
    case KXPrmType::Float:
        value->value.f = boundFloat(floatValue() + direction * floatPageStep());
        break;
    case KXPrmType::Double:
        value->value.d = boundDouble(doubleValue() + direction * doublePageStep());
        break;
    default:
        if (isIntegerCode(m_valueType))
            storeInt(value, bound(clampToInt(static_cast<long long>(this->value()) + direction * static_cast<long long>(pageStep()))));
        break;
    }
}

int CustomRangeControl::modeBits(DWORD role) const
{
    int shift = -1;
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
        return 0;
    }
    return static_cast<int>((m_prmExFlags >> shift) & 3u);
}

bool CustomRangeControl::followsValue() const
{
    return !(m_prmExFlags & KXPrmExFlag::NoFollow);
}

bool CustomRangeControl::frequencyTextToPrmVal(KXPRM_VAL* value, const QString& text) const
{
    if (!value || text.isEmpty())
        return false;
    static const QRegularExpression number(QStringLiteral("\\d*\\.?\\d*k?"));
    const QRegularExpressionMatch match = number.match(text);
    QString taken = match.hasMatch() && match.capturedStart() == 0 ? match.captured() : QString();
    const bool thousands = taken.endsWith(QLatin1Char('k'));
    if (thousands)
        taken.chop(1);
    bool ok = false;
    float frequency = taken.toFloat(&ok);
    if (!ok)
        return false;
    if (thousands)
        frequency *= 1000;
    frequency = clampInto(frequency, floatMinimum(), floatMaximum());
    int step = 0;
    float snapped = 0;
    if (logValueToStep(&step, frequency) != S_OK || stepToLogValue(&snapped, step) != S_OK)
        return false;
    *value = emptyOf(KXPrmType::Float);
    value->value.f = snapped;
    return true;
}

// ---- text --------------------------------------------------------------------

bool CustomRangeControl::strToPrmVal(const QString& text, KXPRM_VAL* value)
{
    if (!value)
        return false;
    auto& v = value->value;
    switch (value->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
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
        return QString::number(static_cast<double>(v.f), 'g', 6);
    case KXPrmType::Double:
        return QString::number(v.d, 'g', 6);
    case KXPrmType::Text:
        return wideToString(v.str);
    default:
        return QString();
    }
}
