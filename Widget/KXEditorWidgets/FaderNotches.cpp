// The fader laws of table and logarithmic ranges and the notch map of
// KXEBaseSlider.

#include "Fader.h"

#include "StepTables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

// Gain tables: the maximum that selects law A; any other selects law B.
constexpr int kLawAMaximum = 1000;

// Value to position: from the first row whose start lies below the table
// index i, p = span x ((i - start) x a + b) / d.
struct LawRow {
    // The row applies to indices above start, up to and including the start of the row before it.
    int start;
    int a;
    // b / d is the share of the travel already used at start. Law A's row 623 begins at 28800 /
    // 54400, the same 0.529 at which row 423 ends with (200 x 16 + 11200) / 27200. Neighbouring
    // rows must agree at their joint, or the cap jumps there.
    int b;
    int d;
};
// Rows run from the highest start to the lowest because the search takes the first match. Index
// 1023 gives (400 x 64 + 28800) / 54400 = 1, the whole travel.
constexpr LawRow kLawA[] = {{623, 64, 28800, 54400}, {423, 16, 11200, 27200}, {123, 48, 2400, 40800}, {0, 8, 0, 16728}};
constexpr LawRow kLawB[] = {{923, 13, 13300, 14600}, {823, 17, 11600, 14600}, {723, 15, 10100, 14600},
                            {623, 17, 8400, 14600},  {423, 24, 12000, 29200}, {323, 18, 4200, 14600},
                            {223, 16, 2600, 14600},  {173, 10, 800, 7300},    {123, 4, 600, 7300},
                            {0, 12, 0, 17958}};

// Position to value, in parts of a travel of K: from the first row with
// p x K > start x span, i = (p x K - start x span) x n / (m x span) + i0.
struct InverseRow {
    // In parts of K, at the same height as b / d of the matching LawRow: 72 / 136 equals 28800 /
    // 54400.
    int start;
    // The row spreads n table indices over m parts. Law A's second row covers 200 indices in 72 -
    // 56 = 16 parts.
    int n;
    int m;
    // The table index at the row's start, equal to start of the LawRow it inverts, so both tables
    // must change together.
    int i0;
};
constexpr int kLawAParts = 136;
constexpr int kLawBParts = 146;
constexpr InverseRow kInverseA[] = {{72, 400, 64, 623}, {56, 200, 16, 423}, {8, 300, 48, 123}, {0, 123, 8, 0}};
constexpr InverseRow kInverseB[] = {{133, 100, 13, 923}, {116, 100, 17, 823}, {101, 100, 15, 723}, {84, 100, 17, 623},
                                    {60, 200, 24, 423},  {42, 100, 18, 323},  {26, 100, 16, 223},  {16, 50, 10, 173},
                                    {12, 50, 4, 123},    {0, 123, 12, 0}};

struct ScaleMark {
    // The unit depends on the table: parts of K from the maximum end, hertz, or raw parameter
    // units.
    int at;
    const char* label;
};
// Table scales, positions in parts of K from the maximum end.
constexpr ScaleMark kTableMarksA[] = {{0, "10"},  {16, "5"},   {32, "0"},   {48, "5"},   {64, "10"},       {80, "20"},
                                      {96, "30"}, {112, "40"}, {120, "50"}, {128, "60"}, {136, "INFINITY"}};
constexpr int kTableSubMarksA[] = {9, 21, 25, 29, 37, 41, 45, 57, 73, 89, 105};
// Every mark but the first lies where a row of kInverseB starts, counted from the other end: 146 -
// 13 = 133, 146 - 30 = 116, down to 146 - 146 = 0. A changed law needs its marks moved too.
constexpr ScaleMark kTableMarksB[] = {{0, "0"},    {13, "5"},   {30, "10"},  {45, "15"},  {62, "20"},       {86, "30"},
                                      {104, "40"}, {120, "50"}, {130, "  "}, {134, "70"}, {146, "INFINITY"}};
constexpr int kTableSubMarksB[] = {7, 22, 38, 54, 74, 95, 112, 126};

// The logarithmic frequency scale, in hertz.
constexpr ScaleMark kFrequencyMarks[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
                                         {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
// The attenuation parameter (-805 to 0) with notchNumber 7.
constexpr ScaleMark kAttenuationMarks[] = {{0, "0"},      {-100, "-10"}, {-200, "-20"},
                                           {-300, "-30"}, {-400, "-40"}, {-500, "-50"},
                                           {-600, "-60"}, {-700, "-70"}, {-805, "-INFINITY"}};
// Seven notches between the two ends make the nine entries of kAttenuationMarks.
constexpr int kAttenuationNotches = 7;

KXPRM_VAL floatVal(float f)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Float;
    v.value.f = f;
    return v;
}

} // namespace

namespace {

// The law's offset of a table index: from the first row whose start lies
// below the index, p = span x ((i - start) x a + b) / d.
int lawOffset(int index, int span, bool lawA)
{
    const LawRow* rows = lawA ? kLawA : kLawB;
    const int count = lawA ? int(std::size(kLawA)) : int(std::size(kLawB));
    for (int r = 0; r < count; ++r) {
        // The comparison is strict, so index 623 of law A is still handled by the row starting at
        // 423. Index 0 matches no row and ends at offset 0.
        if (rows[r].start < index)
            return int(qint64(span) * ((index - rows[r].start) * rows[r].a + rows[r].b) / rows[r].d);
    }
    return 0;
}

// Inverse of lawOffset. With law A and a span of 136, p = 72 is not above row 72, so row 56 gives
// (72 - 56) x 200 / 16 + 423 = 623, and lawOffset turns 623 back into 72.
int lawIndex(int p, int span, bool lawA)
{
    // Positions at or beyond either end take the outermost table entries directly, so a drag past
    // the end still reaches them.
    if (p >= span)
        return KXWidgets::kGainTableSize - 1;
    if (p <= 0)
        return 0;
    const int parts = lawA ? kLawAParts : kLawBParts;
    const InverseRow* rows = lawA ? kInverseA : kInverseB;
    const int count = lawA ? int(std::size(kInverseA)) : int(std::size(kInverseB));
    const qint64 at = qint64(p) * parts;
    for (int r = 0; r < count; ++r) {
        const qint64 from = qint64(rows[r].start) * span;
        if (at > from)
            return int((at - from) * rows[r].n / (qint64(rows[r].m) * span)) + rows[r].i0;
    }
    return 0;
}

// The cast keeps 16 bits only, so v has to fit a SHORT already.
KXPRM_VAL int16Val(int v)
{
    KXPRM_VAL value{};
    value.type = KXPrmType::Int16;
    value.value.i16 = SHORT(v);
    return value;
}

// A level in hundredths of a decibel, saturated: ranges far below the
// tables' "off" entry still look their lowest value up.
int hundredths(int value, int unit)
{
    return int(std::clamp<qint64>(qint64(value) * unit, SHRT_MIN * 100LL, SHRT_MAX * 100LL));
}

} // namespace

// On failure *p is left as it was, so the result has to be checked before p is used.
bool KXEBaseSlider::tableValueToPos(int* p, int span) const
{
    int index = 0;
    if (KXWidgets::lookupStepTable(&index, value(), minValue(), maxValue()) != S_OK)
        return false;
    *p = lawOffset(index, span, maxValue() == kLawAMaximum);
    return true;
}

// Refuses a negative position or an empty travel, which could not be divided by; a position beyond
// span is accepted and gives the last table entry.
bool KXEBaseSlider::tablePosToValue(int p, int span, KXPRM_VAL* value) const
{
    if (p < 0 || span <= 0)
        return false;
    int tableValue = 0;
    if (KXWidgets::stepTableValue(&tableValue, lawIndex(p, span, maxValue() == kLawAMaximum), minValue(), maxValue())
        != S_OK)
        return false;
    *value = int16Val(tableValue);
    return true;
}

// True for 16-bit ranges without a law flag of their own whose maximum, times m_gainLawUnit, is 0
// or 1000, the two maxima the level conversion uses. A maximum of 10 with unit 100 qualifies. The
// unit must be positive because levelPosToValue divides by it.
bool KXEBaseSlider::levelLawApplies() const
{
    if (m_gainLawUnit <= 0 || valueType() != int(KXPrmType::Int16)
        || (prmFlags() & (KXPrmFlag::GainTable | KXPrmFlag::LogFrequency)))
        return false;
    const qint64 top = qint64(maxValue()) * m_gainLawUnit;
    return top == 0 || top == kLawAMaximum;
}

// Same path as tableValueToPos, but value and limits are first scaled by m_gainLawUnit to the unit
// of the tables.
bool KXEBaseSlider::levelValueToPos(int* p, int span) const
{
    const int top = hundredths(maxValue(), m_gainLawUnit);
    int index = 0;
    if (KXWidgets::lookupStepTable(&index, hundredths(value(), m_gainLawUnit), hundredths(minValue(), m_gainLawUnit),
                                   top)
        != S_OK)
        return false;
    *p = lawOffset(index, span, top == kLawAMaximum);
    return true;
}

// Looks the level up in hundredths, then divides by m_gainLawUnit and snaps to the line step. With
// unit 10 and step 5, a table value of -1234 becomes -24.68 steps, rounded to -25, so -125.
bool KXEBaseSlider::levelPosToValue(int p, int span, KXPRM_VAL* value) const
{
    if (p < 0 || span <= 0)
        return false;
    const int top = hundredths(maxValue(), m_gainLawUnit);
    const int index = lawIndex(p, span, top == kLawAMaximum);
    if (index == 0) {
        // The tables' "off" entry: the range's own bottom, whatever the unit.
        *value = int16Val(minValue());
        return true;
    }
    int tableValue = 0;
    if (KXWidgets::stepTableValue(&tableValue, index, hundredths(minValue(), m_gainLawUnit), top) != S_OK)
        return false;
    // Nearest line step, half away from zero as the tables round.
    const int step = std::max(1, lineStep());
    const qint64 level = std::llround(double(tableValue) / m_gainLawUnit / step) * step;
    *value = int16Val(int(std::clamp<qint64>(level, minValue(), maxValue())));
    // The clamp before this matters when a limit is no multiple of the step, as rounding could
    // then pass it.
    return true;
}

// Works on grid steps, not on hertz: with first 0, last 100 and a span of 200, step 25 lands at
// 50.
bool KXEBaseSlider::logValueToPos(float value, int* p, int span) const
{
    int step = 0;
    int first = 0;
    int last = 0;
    if (KXWidgets::logValueToStep(&step, value) != S_OK || KXWidgets::logValueToStep(&first, floatMinimum()) != S_OK
        || KXWidgets::logValueToStep(&last, floatMaximum()) != S_OK)
        return false;
    // The ends are compared first so that they land exactly on 0 and span. This also answers the
    // one-step range when the value lies on that step.
    if (step == first) {
        *p = 0;
    } else if (step == last) {
        *p = span;
    } else {
        // A range of one grid step has no travel to divide.
        if (last == first)
            return false;
        *p = int(qint64(span) * (step - first) / (last - first));
    }
    return true;
}

// The factor last - first + 1 gives each step, the last included, a share of the travel. With
// steps 0 to 100 and a span of 200, p = 199 gives 199 x 101 / 200 = 100; as p is below span here,
// the result cannot pass last.
bool KXEBaseSlider::logPosToValue(int p, int span, KXPRM_VAL* value) const
{
    int first = 0;
    int last = 0;
    if (p < 0 || span <= 0 || KXWidgets::logValueToStep(&first, floatMinimum()) != S_OK
        || KXWidgets::logValueToStep(&last, floatMaximum()) != S_OK)
        return false;
    int step = first;
    if (p >= span)
        step = last;
    else if (p > 0)
        step = first + int(qint64(p) * (last - first + 1) / span);
    float frequency = 0;
    KXWidgets::stepToLogValue(&frequency, step);
    *value = floatVal(frequency);
    return true;
}

// Rebuilds the map from nothing. The branches follow the law that places the cap, so that scale
// and cap agree; a plain linear range comes last.
void KXEBaseSlider::makeNotchMap(NotchMap& map)
{
    map.clear();
    const Travel t = travel();
    if (prmFlags() & KXPrmFlag::GainTable) {
        makeTableNotchMap(map, t, maxValue() == kLawAMaximum);
    } else if (levelLawApplies()) {
        makeTableNotchMap(map, t, hundredths(maxValue(), m_gainLawUnit) == kLawAMaximum);
    } else if (prmFlags() & KXPrmFlag::LogFrequency) {
        int p = 0;
        for (const ScaleMark& mark : kFrequencyMarks) {
            logValueToPos(float(mark.at), &p, t.span);
            map.insert(travelKey(t, p), {0, floatVal(float(mark.at)), QLatin1String(mark.label)});
        }
    } else if (m_attenuation && m_notchNumber == kAttenuationNotches) {
        makeAttenuationNotchMap(map, minValue(), maxValue(), valueType());
    } else {
        makeOrdinaryNotchMap(map, t);
    }
}

void KXEBaseSlider::makeAttenuationNotchMap(NotchMap& map, int minimum, int maximum, int type) const
{
    const Travel t = travel();
    const int range = maximum - minimum;
    for (const ScaleMark& mark : kAttenuationMarks) {
        // Measured from the maximum end.
        const int q = range != 0 ? int(qint64(maximum - mark.at) * t.span / range) : 0;
        KXPRM_VAL v{};
        v.type = DWORD(type);
        CustomRangeControl::strToPrmVal(QString::number(mark.at), &v);
        map.insert(isVertical() ? t.half + q : t.length - t.half - q, {0, v, QLatin1String(mark.label)});
    }
}

// Labels both ends and m_notchNumber points between them. With no notches the loop is skipped and
// only the ends remain.
void KXEBaseSlider::makeOrdinaryNotchMap(NotchMap& map, const Travel& t)
{
    const bool reversed = prmFlags() & KXPrmFlag::Reversed;
    auto labelled = [this](const KXPRM_VAL& v) { return tagNotchInfo{0, v, queryValueText(v).simplified()}; };
    map.insert(travelKey(t, 0), labelled(reversed ? maxPrmValue() : minPrmValue()));
    for (int k = 1; k <= m_notchNumber; ++k) {
        // Three notches on a span of 200 fall at 50, 100 and 150, as n notches cut the travel into
        // n + 1 pieces.
        int p = int(qint64(t.span) * k / (m_notchNumber + 1));
        KXPRM_VAL v{};
        if (!prmValueAtStep(&p, t.span, &v))
            continue;
        // The key is computed after prmValueAtStep, which receives p by address, so the line is
        // drawn where p stands after that call.
        const int key = travelKey(t, p);
        // A reversed range mirrors the key within the full length, half-cap margins included: key
        // 60 of length 220 becomes 160.
        map.insert(reversed ? t.length - key : key, labelled(v));
    }
    map.insert(isVertical() ? t.half : t.length - t.half, labelled(reversed ? minPrmValue() : maxPrmValue()));
}

// These marks carry no parameter value, just a place and a label; the sub-marks have kind 1 and no
// text.
void KXEBaseSlider::makeTableNotchMap(NotchMap& map, const Travel& t, bool lawA) const
{
    const int parts = lawA ? kLawAParts : kLawBParts;
    // Marks count from the maximum end, which is the top of a vertical fader but the far end of a
    // horizontal one. With law A, a span of 272 and half 10, mark 32 gets 10 + 64 = 74 when
    // vertical and 10 + 208 = 218 when horizontal.
    auto keyOf = [&](int at) {
        const int fromMaximum = isVertical() ? at : parts - at;
        return t.half + int(qint64(t.span) * fromMaximum / parts);
    };
    auto addMarks = [&](const auto& marks, const auto& subMarks) {
        for (const ScaleMark& mark : marks)
            map.insert(keyOf(mark.at), {0, KXPRM_VAL{}, QLatin1String(mark.label)});
        for (int at : subMarks)
            map.insert(keyOf(at), {1, KXPRM_VAL{}, QString()});
    };
    if (lawA)
        addMarks(kTableMarksA, kTableSubMarksA);
    else
        addMarks(kTableMarksB, kTableSubMarksB);
}
