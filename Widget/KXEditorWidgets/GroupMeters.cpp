/*
 * Shows many addresses of one group as a single bar, by laying a group control over an ordinary
 * meter class. The addresses form columns: the first feeds the bar, the second a threshold or the
 * peak. Meters that tick queue incoming values and show one extreme of them at each timer beat,
 * while the others read the extreme from the group control when updated. Level type 1 picks the
 * greatest value, any other type the smallest. The scales that are built here take their range
 * from the second column.
 */
#include "GroupMeters.h"

#include "MeterCurves.h"

#include <algorithm>
#include <cmath>

namespace {

// The key of point i of a scale of steps equal steps over span pixels, the
// top point (i = steps) at 0.
[[nodiscard]] int stepKey(int span, int i, int steps)
{
    // Rounds to the nearest pixel and counts from the top. With a span of 100 and 3 steps, point 1
    // gives 100 - 101 / 3 = 67, and points 0 and 3 give exactly 100 and 0. steps must be positive.
    return span - (span * i + steps / 2) / steps;
}

[[nodiscard]] tagScaleInfo labelled(const QString& text)
{
    tagScaleInfo info;
    info.text = text;
    return info;
}

} // namespace

template <class Base>
KXEGroupMeterBase<Base>::KXEGroupMeterBase(QWidget* parent, const char* name, bool ticks, MeterRole secondRole)
    : Base(parent, name), m_ticks(ticks), m_secondRole(secondRole)
{
    this->setMultiControl(std::make_unique<KXEGroupAddressControl>(this));
    this->meterPainter().showThreshold = false;
    if (m_ticks) {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        // Only ticking meters start the timer; in the others m_pending stays empty.
        m_timer.start(kTickMs);
    }
}

template <class Base>
MeterRole KXEGroupMeterBase<Base>::roleOfIndex(int index) const
{
    // With a stride of 3, indices 0, 3 and 6 feed the bar, 1 and 4 take the second role, and 2 and
    // 5 are ignored. The lower limit of 1 prevents a division by zero.
    const int stride = std::max(group()->columnStride(), 1);
    switch (index % stride) {
    case 0:
        return MeterRole::Meter;
    case 1:
        return m_secondRole;
    default:
        return MeterRole::None;
    }
}

template <class Base>
void KXEGroupMeterBase<Base>::setShownThreshold(bool)
{
    // A group has no one threshold to show.
    this->meterPainter().showThreshold = false;
}

template <class Base>
void KXEGroupMeterBase<Base>::groupSetNamedAddressList(const QStringList& list)
{
    group()->setNamedAddressList(list);
    group()->setColumnPrmInfo(0, {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1024"), QStringLiteral("0"),
                                  QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QString(), QString(),
                                  QStringLiteral("0"), QStringLiteral("0")});
    // The range is known now: lay out and scale the bar.
    if (group()->allValid() && !this->isInitialised())
        this->initWidget();
    else
        this->currentRangeChanged(QString());
}

template <class Base>
void KXEGroupMeterBase<Base>::groupSetLevelType(int type)
{
    if (type == m_levelType)
        return;
    m_levelType = type;
    // A ticking meter is merely repainted here; the new type counts from the next tick that finds
    // values. The others pick their bar and peak again at once.
    updateMeter();
    if (!m_ticks)
        updatePeak();
}

template <class Base>
void KXEGroupMeterBase<Base>::setMeterValue(int value)
{
    // Queued values do not touch the bar until tick reduces them to one.
    if (m_ticks)
        m_pending.append(value);
    else
        Base::setMeterValue(value);
}

// Maps a value to bar pixels, rounded to the nearest. For 0 to 1024 and a height of 100, 520 gives
// (52000 + 512) / 1024 = 51. The 64-bit arithmetic keeps wide ranges from overflowing, and an
// empty range gives 0.
template <class Base>
int KXEGroupMeterBase<Base>::linearLevel(int value, int minimum, int maximum) const
{
    const long long span = (long long)maximum - minimum;
    if (span <= 0)
        return 0;
    const long long height = this->painter().barRect.height();
    return this->clampedLevel(int(((value - (long long)minimum) * height + span / 2) / span));
}

template <class Base>
void KXEGroupMeterBase<Base>::tick()
{
    // Without new values the bar keeps its last level instead of dropping.
    if (m_pending.isEmpty())
        return;
    const CustomRangeControl* rc = this->getRangeControl(MeterRole::Meter);
    const int minimum = rc ? rc->minValue() : 0;
    const int maximum = rc ? rc->maxValue() : 1024;
    QList<int> values = m_pending;
    m_pending.clear();
    // A missing value counts as the minimum. From 300, missing and 700 on a range starting at 0,
    // level type 1 shows 700 and the other types show 0.
    for (int& v : values)
        if (v == kNoMeterValue)
            v = minimum;
    const int shown = m_levelType == 1 ? *std::max_element(values.begin(), values.end())
                                       : *std::min_element(values.begin(), values.end());
    this->meterPainter().level = linearLevel(std::clamp(shown, minimum, maximum), minimum, maximum);
    if (this->isVisible())
        this->update(this->painter().barRect);
}

template <class Base>
const CustomRangeControl* KXEGroupMeterBase<Base>::chosen(int column) const
{
    // The result can be null; updateMeter and updatePeak then keep the level they had.
    return m_levelType == 1 ? group()->maxValueControl(column) : group()->minValueControl(column);
}

template <class Base>
void KXEGroupMeterBase<Base>::updateMeter()
{
    // For a ticking meter the level belongs to tick, so this call only repaints.
    if (!m_ticks) {
        if (const CustomRangeControl* rc = chosen(0))
            this->meterPainter().level = linearLevel(rc->value(), rc->minValue(), rc->maxValue());
    }
    if (this->isVisible())
        this->update(this->painter().barRect);
}

template <class Base>
void KXEGroupMeterBase<Base>::updatePeak()
{
    // Ticking meters leave the peak to the base class; the others take it from the second column.
    if (m_ticks) {
        Base::updatePeak();
        return;
    }
    if (const CustomRangeControl* rc = chosen(1))
        this->meterPainter().peakLevel = linearLevel(rc->value(), rc->minValue(), rc->maxValue());
    if (this->isVisible())
        this->update(this->painter().barRect);
}

template <class Base>
void KXEGroupMeterBase<Base>::levelScaleMap(MeterScaleMap& map, int unitType, bool roundedSteps)
{
    map.clear();
    // A scale of n points has n - 1 steps. Fewer than two points, or no control in the second
    // column, leave the map empty.
    const int steps = this->painter().scaleNumber - 1;
    if (steps < 1 || !group()->maxValueControl(1))
        return;
    const long long m = group()->minRangeMinimum(1);
    const long long top = group()->maxRangeMaximum(1);
    const int span = this->scaleSpan();
    for (int i = 0; i <= steps; ++i) {
        // roundedSteps picks the nearest integer instead of cutting off: from 0 to 1000 in 3
        // steps, point 2 is 667 rounded and 666 cut. The offset m is added afterwards, so only the
        // distance from the minimum is rounded.
        const long long c = (roundedSteps ? ((top - m) * i + steps / 2) / steps : (top - m) * i / steps) + m;
        QString text;
        if (unitType == KXEBaseOutputLevelMeter::kDecibels)
            text = QString::number(c / 10);
        else if (unitType == KXEBaseOutputLevelMeter::kVolts)
            text = MeterCurves::voltScaleLabel(int(std::clamp(c, m, top)));
        // A unit type that matches neither case still gets its scale point, with empty text.
        map.insert(stepKey(span, i, steps), labelled(text));
    }
}

KXEGroupImpedanceMeter::KXEGroupImpedanceMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseImpedanceMeter>(parent, name, true, MeterRole::Threshold1)
{
}

// Does not tick: bar and peak are read straight from the group's first and second columns.
KXEGroupThermalMeter::KXEGroupThermalMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseThermalMeter>(parent, name, false, MeterRole::Peak)
{
}

KXEGroupPowerMeter::KXEGroupPowerMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBasePowerMeter>(parent, name, true, MeterRole::Threshold1)
{
}

void KXEGroupPowerMeter::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    // Decades down from the greatest maximum at the top: n points need at
    // least two to span the bar.
    const int n = painter().scaleNumber;
    if (n < 2 || !group()->maxValueControl(1))
        return;
    const double top = group()->maxRangeMaximum(1);
    const int span = scaleSpan();
    for (int i = 0; i < n; ++i) {
        // With a maximum of 1000 and 4 points this gives 1, 10, 100 and 1000 from bottom to top.
        // The points are evenly spaced on the bar although the values grow tenfold.
        const double d = top * std::pow(10.0, i - (n - 1));
        const QString text = d >= 1000 ? MeterCurves::kiloText(std::llround(d)) : QString::number(d, 'g', 6);
        map.insert(stepKey(span, i, n - 1), labelled(text));
    }
}

KXEGroupOutputLevelMeter::KXEGroupOutputLevelMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseOutputLevelMeter>(parent, name, true, MeterRole::Threshold1)
{
}

void KXEGroupOutputLevelMeter::makeScaleMap(MeterScaleMap& map)
{
    levelScaleMap(map, m_unitType, true);
}

KXEGroupOverLevelMeter::KXEGroupOverLevelMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseOverLevelMeter>(parent, name, true, MeterRole::Threshold1)
{
}

void KXEGroupOverLevelMeter::makeScaleMap(MeterScaleMap& map)
{
    // Plain decibels (unit type 2) have no label here: only 0 and 1 match.
    levelScaleMap(map, m_unitType, false);
}

KXEGroupFanSpeedMeter::KXEGroupFanSpeedMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseFanSpeedMeter>(parent, name, false, MeterRole::Peak)
{
}

KXEGroupLineVoltMeter::KXEGroupLineVoltMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseLineVoltMeter>(parent, name, true, MeterRole::Threshold1)
{
}

// The template's members are defined in this source file, so other sources can link only to the
// bases instantiated here. A group meter on a new base needs its own line.
template class KXEGroupMeterBase<KXEBaseImpedanceMeter>;
template class KXEGroupMeterBase<KXEBaseThermalMeter>;
template class KXEGroupMeterBase<KXEBasePowerMeter>;
template class KXEGroupMeterBase<KXEBaseOutputLevelMeter>;
template class KXEGroupMeterBase<KXEBaseOverLevelMeter>;
template class KXEGroupMeterBase<KXEBaseFanSpeedMeter>;
template class KXEGroupMeterBase<KXEBaseLineVoltMeter>;
