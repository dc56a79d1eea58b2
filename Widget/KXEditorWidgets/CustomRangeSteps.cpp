// Positions, line and page moves, step queries and typed frequencies of the
// range control.
#include "CustomRangeControl.h"

#include "NumberCast.h"
#include "PrmValueOps.h"
#include "RangeValue.h"
#include "StepTables.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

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
    // The zero test matters for n = 1: n64 / 2 is then 0, and an exact quotient would otherwise be
    // raised by one.
    if (remainder != 0 && remainder >= n64 / 2)
        ++offset;
    return offset;
}

// The float offset of position p of n, snapped to the line step.
template <class T>
T snappedOffset(int p, T d, int n, T line)
{
    const T offset = d * static_cast<T>(p) / static_cast<T>(n);
    // A step of 0 means no snapping, and returning here keeps it out of the division below.
    if (line == 0)
        return offset;
    // Adding 0.5 before truncating picks the nearest multiple. Position 3 of 8 in a range of 10
    // gives 3.75; with a step of 0.5 that is 7.5 steps, which becomes 8 and so 4.0. The result can
    // pass the end of the range, so callers clamp the sum.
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

void CustomRangeControl::setValueAtPosition(int position, int count)
{
    KXPRM_VAL v{};
    // position is this method's own copy, so the adjusted position that prmValueAtStep() writes
    // back is dropped here; only the value counts.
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
    // Integer types without a table flag move through the base class. Everything else gets its
    // target from neighbour() and then goes through setPrmValue(), which clamps and notifies.
    const bool plain = !(m_prmFlags & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency));
    if (plain && KXWidgets::isIntegerCode(m_valueType)) {
        if (kind == Move::Line)
            direction > 0 ? addLine() : subtractLine();
        else
            direction > 0 ? addPage() : subtractPage();
        return;
    }
    KXPRM_VAL next{};
    if (neighbour(kind, direction, &next))
        setPrmValue(next);
}

bool CustomRangeControl::neighbour(Move kind, int direction, KXPRM_VAL* value) const
{
    const bool line = kind == Move::Line;
    *value = KXWidgets::emptyOf(m_valueType);
    // Either flag rules out plain arithmetic. A flag whose value type does not fit, such as a gain
    // table on a float, ends at the false below, and the control does not move.
    if (m_prmFlags & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency)) {
        if ((m_prmFlags & KXPrmFlag::GainTable) && m_valueType == static_cast<int>(KXPrmType::Int16)) {
            int index = 0;
            if (KXWidgets::lookupStepTable(&index, this->value(), minValue(), maxValue()) != S_OK)
                return false;
            // Here the page step counts table entries, not value units. The sum is widened so that
            // a large page step cannot overflow before the index is clamped to the table.
            const long long next = index + static_cast<long long>(direction) * (line ? 1 : pageStep());
            int tableValue = 0;
            KXWidgets::stepTableValue(
                &tableValue, static_cast<int>(KXWidgets::clampInto<long long>(next, 0, KXWidgets::kGainTableSize - 1)),
                minValue(), maxValue());
            value->value.i16 = static_cast<SHORT>(tableValue);
            return true;
        }
        if ((m_prmFlags & KXPrmFlag::LogFrequency) && m_valueType == static_cast<int>(KXPrmType::Float)) {
            int step = 0;
            if (KXWidgets::logValueToStep(&step, floatValue()) != S_OK)
                return false;
            // A fractional page step counts once added, not before.
            const double next = std::trunc(step + direction * (line ? 1.0 : static_cast<double>(floatPageStep())));
            // Clamping happens while the number is still a double, before it becomes an int. From
            // grid step 10 with a page step of 2.5, up lands on 12 and down on 7.
            KXWidgets::stepToLogValue(
                &value->value.f, KXWidgets::truncToInt(KXWidgets::clampInto(next, 0.0, KXWidgets::kLogGridSize - 1.0)));
            return true;
        }
        return false;
    }
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        // Unsigned arithmetic would wrap at both ends. The sum is therefore formed in 64 bits, and
        // a step larger than the current value goes straight to the minimum: 3 less 10 must not
        // become a huge number.
        const DWORD step = line ? uintLineStep() : uintPageStep();
        const DWORD current = uintValue();
        if (direction > 0)
            value->value.u32 = boundUInt(KXWidgets::saturatedUInt(std::uint64_t{current} + step));
        else
            value->value.u32 = step > current ? uintMinimum() : boundUInt(current - step);
        return true;
    }
    case KXPrmType::Float:
        value->value.f = boundFloat(floatValue() + direction * (line ? floatLineStep() : floatPageStep()));
        return true;
    case KXPrmType::Double:
        value->value.d = boundDouble(doubleValue() + direction * (line ? doubleLineStep() : doublePageStep()));
        return true;
    default:
        // move() sends plain integers to the base class, so for them this branch serves the page
        // step queries. Codes without a number also arrive here and have no neighbour.
        if (!KXWidgets::isIntegerCode(m_valueType))
            return false;
        KXWidgets::storeInt(
            value, bound(KXWidgets::clampToInt(static_cast<long long>(this->value())
                                               + direction * static_cast<long long>(line ? lineStep() : pageStep()))));
        return true;
    }
}

bool CustomRangeControl::stepOfValue(int* position, int count) const
{
    KXPRM_VAL current{};
    if (!position || count <= 0 || !prmValue(&current))
        return false;
    // Both ends are compared exactly before any division, so rounding cannot hide them. The
    // minimum comes first: when both ends are equal, a value on that point answers 0, not count.
    if (KXWidgets::comparePrmVal(current, minPrmValue()) == 0) {
        *position = 0;
        return true;
    }
    if (KXWidgets::comparePrmVal(current, maxPrmValue()) == 0) {
        *position = count;
        return true;
    }
    // The typed records do not clamp their value when their ends move, so an
    // empty range can hold a value off its one point: that counts as step 0.
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        // The division truncates, so a value counts for the part it lies in. With a range of 0 to
        // 100 and 10 parts, 99 gives 9, and only 100 itself gives 10.
        const std::int64_t range = std::int64_t{uintMaximum()} - uintMinimum();
        *position = range == 0 ? 0 : KXWidgets::clampToInt(count * (std::int64_t{uintValue()} - uintMinimum()) / range);
        break;
    }
    case KXPrmType::Float: {
        const double range = static_cast<double>(floatMaximum()) - floatMinimum();
        *position = range == 0
                        ? 0
                        : KXWidgets::truncToInt(count * (static_cast<double>(floatValue()) - floatMinimum()) / range);
        break;
    }
    case KXPrmType::Double: {
        const double range = doubleMaximum() - doubleMinimum();
        *position = range == 0 ? 0 : KXWidgets::truncToInt(count * (doubleValue() - doubleMinimum()) / range);
        break;
    }
    default: {
        // The difference of two ints may not fit an int, hence the wider type. There is no zero
        // test: the division relies on the integer value lying within its range, so that an empty
        // range was already answered by the comparison with the minimum.
        const long long range = static_cast<long long>(maxValue()) - minValue();
        *position = KXWidgets::clampToInt(count * (static_cast<long long>(value()) - minValue()) / range);
        break;
    }
    }
    return true;
}

bool CustomRangeControl::prmValueAtStep(int* position, int count, KXPRM_VAL* value) const
{
    // A position above count is let through; the value is then clamped to the range.
    if (!position || !value || *position < 0 || count < 1 || !KXWidgets::hasNumber(m_valueType))
        return false;
    const int p = *position;
    // The ends bypass snapping, so the maximum stays reachable when the line step does not divide
    // the range, as with 0 to 10 in steps of 3.
    if (p == 0 || p == count) {
        *value = p == 0 ? minPrmValue() : maxPrmValue();
        return true;
    }
    KXPRM_VAL result = KXWidgets::emptyOf(m_valueType);
    switch (m_valueType) {
    case KXPrmType::UInt32: {
        if (uintMinimum() > uintMaximum())
            return false;
        const std::uint64_t range = uintMaximum() - uintMinimum();
        std::uint64_t offset = scaledOffset(p, range, count);
        // Unsigned offsets snap down to a multiple of the step, while the other integer types
        // below take the nearest one: with a step of 5, an offset of 8 gives 5 here and 10 there.
        if (const DWORD line = uintLineStep())
            offset = offset / line * line;
        result.value.u32 = boundUInt(KXWidgets::saturatedUInt(uintMinimum() + offset));
        // An empty range would divide by zero in positionOf(), so the position then stays as
        // passed in.
        if (range != 0)
            *position = positionOf(count, offset, range);
        break;
    }
    case KXPrmType::Float: {
        const float range = floatMaximum() - floatMinimum();
        // Written as a negated comparison so that a NaN range is refused along with empty and
        // inverted ones.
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
        // With a range of 10, 10 parts and a step of 4, position 3 has offset 3, which snaps to 4,
        // and the caller gets position 4 back.
        const long long line = lineStep();
        if (line > 1)
            offset = line * ((offset + line / 2) / line);
        KXWidgets::storeInt(&result, bound(KXWidgets::clampToInt(minValue() + offset)));
        *position = positionOf(count, offset, range);
        break;
    }
    }
    *value = result;
    return true;
}

void CustomRangeControl::stepUpPrmValue(KXPRM_VAL* value) const
{
    if (value)
        neighbour(Move::Page, 1, value);
}

void CustomRangeControl::stepDownPrmValue(KXPRM_VAL* value) const
{
    if (value)
        neighbour(Move::Page, -1, value);
}

bool CustomRangeControl::frequencyTextToPrmVal(KXPRM_VAL* value, const QString& text) const
{
    if (!value || text.isEmpty())
        return false;
    // Every part of the pattern is optional, so text without a leading number matches as an empty
    // string, which toFloat() then rejects. Only a lower-case k directly after the number
    // multiplies: "2.5k" is 2500, "2.5 k" is 2.5.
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
    frequency = KXWidgets::clampInto(frequency, floatMinimum(), floatMaximum());
    int step = 0;
    float snapped = 0;
    // Converting to a grid step and back does the snapping. *value is written only after both
    // conversions succeed, so a failure leaves the caller's value untouched.
    if (KXWidgets::logValueToStep(&step, frequency) != S_OK || KXWidgets::stepToLogValue(&snapped, step) != S_OK)
        return false;
    *value = KXWidgets::emptyOf(KXPrmType::Float);
    value->value.f = snapped;
    return true;
}
