/*
 * Fits the common meter to each quantity it can show. A constructor hands setKind the painter, the
 * number of scale points and, where the default ones do not fit, the address roles; after that the
 * base calls the overrides. A new value is stored in the range control of the Meter role, then
 * updateMeter or updatePeak turns it into a painter level and asks for a repaint. Scales are built
 * apart from the bar, often from the control of another address, so a change to a curve in
 * MeterCurves needs the same change in the matching makeScaleMap.
 */
#include "MeterKinds.h"

#include "MeterCurves.h"
#include "WidgetsLog.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The decibel offsets of the level scales' points, bottom to top.
constexpr int kLevelOffsets[5] = {-60, -36, -18, -6, 0};

// Entry i is the role of the address at index i, so reordering a table rebinds the addresses.
// setKind keeps a pointer to the table instead of a copy, so the table needs static storage.
constexpr MeterRole kImpedanceRoles[] = {MeterRole::Meter, MeterRole::Threshold1, MeterRole::Threshold2,
                                         MeterRole::ThresholdSwitch};
constexpr MeterRole kThermalRoles[] = {MeterRole::Meter, MeterRole::Peak, MeterRole::Threshold1};
constexpr MeterRole kOverLevelRoles[] = {MeterRole::Meter, MeterRole::Threshold1, MeterRole::ThresholdSwitch,
                                         MeterRole::ScaleReference};
constexpr MeterRole kFanSpeedRoles[] = {MeterRole::Meter, MeterRole::Peak};
constexpr MeterRole kLineVoltRoles[] = {MeterRole::Meter, MeterRole::Threshold1, MeterRole::Threshold2,
                                        MeterRole::Peak};
constexpr MeterRole kGainReductionRoles[] = {MeterRole::Meter, MeterRole::Threshold1};

// A scale point without a typed value.
tagScaleInfo labelOnly(const QString& text)
{
    tagScaleInfo info;
    info.text = text;
    return info;
}

// The level scale's five points, bottom to top, each labelled from its
// decibel offset.
template <class Label>
void levelScale(MeterScaleMap& map, int span, Label&& label)
{
    // Positions count from the top, hence the subtraction from span, and adding 2 rounds the
    // quarter to the nearest pixel. With span 102, i = 1 (-36) gives 102 - 104 / 4 = 76 and i = 4
    // gives 0.
    for (int i = 0; i <= 4; ++i)
        map.insert(span - (span * i + 2) / 4, labelOnly(label(kLevelOffsets[i])));
}

// A level scale label against the maximum top of rc, in tenths of a
// decibel: decibels, volts, or none for another unit type.
QString levelLabel(int unitType, int offset, int top, const CustomRangeControl& rc)
{
    // The offset is in whole decibels, top in tenths: top 400 and offset -18 read "22".
    if (unitType == KXEBaseOutputLevelMeter::kDecibels)
        return QString::number(top / 10 + offset);
    // The level is bounded to the range of rc, so with a range shorter than 60 dB the lower points
    // repeat the voltage of the minimum.
    if (unitType == KXEBaseOutputLevelMeter::kVolts)
        return MeterCurves::voltScaleLabel(rc.bound(10 * offset + top));
    return QString();
}

// The threshold text of rc by the unit type: its own text in decibels, the
// voltage in volts, none for another unit type.
QString levelThresholdText(int unitType, const CustomRangeControl& rc)
{
    if (unitType == KXEBaseOutputLevelMeter::kDecibels)
        return rc.infoText7();
    if (unitType == KXEBaseOutputLevelMeter::kVolts)
        return MeterCurves::voltThresholdText(rc.bound(rc.value()));
    return QString();
}

// Fixed labels at the fifths of the span, top first.
void fifthsScale(MeterScaleMap& map, int span, const QStringList& labels)
{
    map.clear();
    // Six labels fill the span exactly: i = 0 lands on 0 and i = 5 on span. Adding 2 rounds to the
    // nearest pixel.
    for (int i = 0; i < labels.size(); ++i)
        map.insert((span * i + 2) / 5, labelOnly(labels.at(i)));
}

} // namespace

// ---- impedance ------------------------------------------------------------------------

KXEBaseImpedanceMeter::KXEBaseImpedanceMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    setKind(std::make_unique<MeterPainter>(), 6, kImpedanceRoles);
}

int KXEBaseImpedanceMeter::valueLevel(int value, const CustomRangeControl&) const
{
    // The curve is fixed, so the range of the control plays no part in the level.
    return MeterCurves::impedanceLevel(value, barHeight());
}

void KXEBaseImpedanceMeter::makeScaleMap(MeterScaleMap& map)
{
    // The labels are the points of the impedanceLevel curve in ohms, top first. Both have to
    // change together, or the bar no longer agrees with its scale.
    fifthsScale(map, scaleSpan(),
                {QStringLiteral("250"), QStringLiteral("16"), QStringLiteral("8"), QStringLiteral("4"),
                 QStringLiteral("2"), QStringLiteral("0")});
}

// ---- thermal ----------------------------------------------------------------------------

KXEBaseThermalMeter::KXEBaseThermalMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    // The final true makes the peak follow the address at index 1 instead of a peak written by the
    // host. The level stays the linear one of the base.
    setKind(std::make_unique<TemperatureMeterPainter>(), 6, kThermalRoles, true);
}

// ---- power --------------------------------------------------------------------------------

KXEBasePowerMeter::KXEBasePowerMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    // No role table is given, so the default roles apply: meter value, threshold 1, threshold
    // switch.
    setKind(std::make_unique<PowerMeterPainter>(), 5);
}

int KXEBasePowerMeter::valueLevel(int value, const CustomRangeControl& rc) const
{
    return MeterCurves::powerLevel(value, rc.maxValue(), barHeight());
}

QString KXEBasePowerMeter::valueText(const KXPRM_VAL& value)
{
    const QString text = KXEMeter::valueText(value);
    bool ok = false;
    const long long number = text.toLongLong(&ok);
    // Only a text that is a plain integer is shortened; one with a decimal point or a unit fails
    // the conversion and stays as it is.
    return ok && number >= 1000 ? MeterCurves::kiloText(number) : text;
}

void KXEBasePowerMeter::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    // The labels come from the maximum of the threshold-1 control, while the bar is drawn against
    // the maximum of the control passed to valueLevel. Bar and labels agree only while both maxima
    // are equal. Without the control the scale stays empty.
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        return;
    const int s = scaleSpan();
    const double m = rc->maxValue();
    map.insert(0, labelOnly(MeterCurves::kiloText(rc->maxValue())));
    // These are the segment limits of powerLevel, each a fifth of the one before. A maximum of
    // 2500 gives the labels 2.5k, 500, 100, 20, 4 and 0.
    const double fractions[] = {20.0 / 100, 4.0 / 100, 8.0 / 1000, 16.0 / 10000};
    for (int i = 0; i < 4; ++i)
        map.insert((s * (i + 1) + 2) / 5, labelOnly(MeterCurves::powerScaleLabel(m * fractions[i])));
    map.insert(s, labelOnly(QStringLiteral("0")));
}

// ---- output level -----------------------------------------------------------------------

KXEBaseOutputLevelMeter::KXEBaseOutputLevelMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    setKind(std::make_unique<LevelMeterPainter>(), 5);
}

void KXEBaseOutputLevelMeter::setUnitType(int type)
{
    if (type == m_unitType)
        return;
    // Stored before the rebuild, because makeScaleMap and updateThresholdText read the unit type.
    m_unitType = type;
    rebuildScale();
}

int KXEBaseOutputLevelMeter::valueLevel(int value, const CustomRangeControl& rc) const
{
    return MeterCurves::decibelLevel(value, rc.maxValue(), barHeight());
}

void KXEBaseOutputLevelMeter::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        return;
    // In tenths of a decibel; this is the 0 dB point of the scale, at its top.
    const int top = rc->maxValue();
    levelScale(map, scaleSpan(), [&](int offset) { return levelLabel(m_unitType, offset, top, *rc); });
}

void KXEBaseOutputLevelMeter::updateThresholdText(int which)
{
    if (which != 0 && which != 1)
        return;
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        return;
    const QString text = levelThresholdText(m_unitType, *rc);
    // An empty text, as for an unknown unit type, leaves the marker text as it was.
    if (!text.isEmpty())
        meterPainter().threshold1Text = text;
}

// ---- over level ----------------------------------------------------------------------------

KXEBaseOverLevelMeter::KXEBaseOverLevelMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    setKind(std::make_unique<OverLevelMeterPainter>(), 5, kOverLevelRoles);
}

OverLevelMeterPainter& KXEBaseOverLevelMeter::overPainter() const
{
    // The downcast relies on the constructor having installed an OverLevelMeterPainter; a subclass
    // that set a painter of another type would make it undefined behaviour. The const_cast lets
    // the const getters share this accessor.
    return static_cast<OverLevelMeterPainter&>(const_cast<KXEBaseOverLevelMeter*>(this)->meterPainter());
}

bool KXEBaseOverLevelMeter::isOver() const
{
    return overPainter().over;
}

bool KXEBaseOverLevelMeter::isPeakOver() const
{
    return overPainter().peakOver;
}

void KXEBaseOverLevelMeter::setUnitType(int type)
{
    if (type == m_unitType)
        return;
    m_unitType = type;
    rebuildScale();
}

void KXEBaseOverLevelMeter::setMeterValue(int value)
{
    CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    int v = value;
    // kNoMeterValue is tested before the mask, which would otherwise turn it into an ordinary
    // level code.
    if (value == kNoMeterValue)
        v = rc->minValue();
    else if (m_meterValueType == kLevelCode)
        v = value & 0xFFFF;
    const int old = rc->value();
    const bool wasOver = overPainter().over;
    // The control holds the value within its range; the over lamp needs the
    // value as it came.
    m_meterValue = v;
    rc->directSetValue(v);
    // With a maximum of 100, going from 100 to 130 leaves the control at 100, so only the
    // comparison with wasOver notices that the lamp must light. Level codes need no such test,
    // since levelOf decides their over state from the bounded value.
    if (rc->value() != old || (m_meterValueType == kTenthsDb && (v > rc->maxValue()) != wasOver))
        updateMeter();
}

void KXEBaseOverLevelMeter::setPeakValue(int value)
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc || value == m_peakValue)
        return;
    // The peak is kept unbounded in tenths of a decibel, so that levelOf can still see that it
    // lies above the range.
    if (value == kNoMeterValue)
        m_peakValue = rc->minValue();
    else
        m_peakValue = m_meterValueType == kLevelCode ? (value & 0xFFFF) : value;
    updatePeak();
}

int KXEBaseOverLevelMeter::scaleSpan() const
{
    return height() - 14;
}

int KXEBaseOverLevelMeter::valueLevel(int value, const CustomRangeControl& rc) const
{
    // updateMeter and updatePeak use levelOf instead, which also converts level codes and reports
    // the over state.
    return MeterCurves::decibelLevel(value, rc.maxValue(), barHeight(), true);
}

void KXEBaseOverLevelMeter::levelOf(int value, const CustomRangeControl& rc, int* level, bool* over) const
{
    // Over is a value above the range, so it is decided before the value is
    // bounded to the range the bar shows.
    int x = rc.bound(value);
    int reference = rc.maxValue();
    // Codes are converted to tenths of a decibel against a reference of 0. Only codes from 4096 on
    // give 10, so 4095, which gives 0, fills the bar without being over.
    if (m_meterValueType == kLevelCode) {
        x = MeterCurves::levelCodeTenths(x);
        reference = 0;
        *over = x == 10;
    } else {
        *over = value > rc.maxValue();
    }
    *level = clampedLevel(MeterCurves::decibelLevel(x, reference, barHeight(), true));
}

QRect KXEBaseOverLevelMeter::overLampArea() const
{
    const OverLevelMeterPainter& p = overPainter();
    // Joins the lamp with the strip of the same height above the bar, so that one repaint covers
    // both when an over state changes.
    return p.overLampRect.united(QRect(p.barRect.x(), 2, p.barRect.width(), OverLevelMeterPainter::kLampHeight));
}

void KXEBaseOverLevelMeter::updateMeter()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    OverLevelMeterPainter& p = overPainter();
    const bool wasOver = p.over;
    // The value last set, unless the control has taken another since.
    const int value = rc->bound(m_meterValue) == rc->value() ? m_meterValue : rc->value();
    // If the host sent 130 with a maximum of 100, the control holds 100 and bound(130) equals it,
    // so 130 is used and the meter is over. If the control has since moved to 50, the two differ
    // and 50 is used.
    levelOf(value, *rc, &p.level, &p.over);
    update(p.barRect);
    // The lamp area lies partly outside barRect, so it needs its own repaint, but only when the
    // state flips.
    if (p.over != wasOver)
        update(overLampArea());
}

void KXEBaseOverLevelMeter::updatePeak()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    OverLevelMeterPainter& p = overPainter();
    const bool wasOver = p.peakOver;
    levelOf(m_peakValue, *rc, &p.peakLevel, &p.peakOver);
    update(p.barRect);
    if (p.peakOver != wasOver)
        update(overLampArea());
}

void KXEBaseOverLevelMeter::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc)
        return;
    // Index 3 is the ScaleReference entry of kOverLevelRoles. It may be absent; the labels then
    // show the range without an added reference.
    const CustomRangeControl* reference = addressControl(3);
    const int top = rc->maxValue();
    levelScale(map, scaleSpan(), [&](int offset) {
        if (m_unitType == kPlainDecibels)
            return QString::number(offset);
        if (!reference)
            return levelLabel(m_unitType, offset, top, *rc);
        // All three terms are in tenths. With offset -18, top 200 and reference 40 the sum is 60
        // and reads "6.0"; with offset -6 it is 180 and reads "18". Unlike in levelLabel the sum
        // is not bounded to the range of rc.
        const int sum = 10 * offset + top + reference->value();
        if (m_unitType == kDecibels) {
            const double db = sum / 10.0;
            return std::abs(db) >= 10 ? QString::number(std::lround(db)) : QString::number(db, 'f', 1);
        }
        return m_unitType == kVolts ? MeterCurves::voltScaleLabel(sum) : QString();
    });
}

void KXEBaseOverLevelMeter::updateThresholdText(int which)
{
    if (which != 0 && which != 1)
        return;
    const CustomRangeControl* rc = getRangeControl(MeterRole::Threshold1);
    if (!rc) {
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("%1: rc != NULL\n").arg(QLatin1String(metaObject()->className()));
        return;
    }
    const CustomRangeControl* reference = addressControl(3);
    QString text;
    if (reference) {
        const int sum = rc->value() + reference->value();
        if (m_unitType == kPlainDecibels)
            text = rc->infoText7();
        else if (m_unitType == kDecibels)
            text = QString::number(sum / 10.0, 'g', 6);
        else if (m_unitType == kVolts)
            text = MeterCurves::voltThresholdText(sum);
    } else {
        // levelThresholdText does not handle plain decibels, so they are passed as decibels, which
        // gives the control's own text.
        text = levelThresholdText(m_unitType == kPlainDecibels ? kDecibels : m_unitType, *rc);
    }
    if (!text.isEmpty())
        meterPainter().threshold1Text = text;
}

void KXEOverLevelMeter::setPrmInfoList(const QStringList& list)
{
    // The base has to take the description first, because copyMeterRange then gives address 0 the
    // range described for address 1, or the level-code range.
    KXEMeter::setPrmInfoList(list);
    copyMeterRange(list, m_meterValueType == kLevelCode);
}

// ---- fan speed and line voltage ---------------------------------------------------------------

KXEBaseFanSpeedMeter::KXEBaseFanSpeedMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    // Without a valueLevel override the bar is linear over the range of the control, and the peak
    // is read from the address at index 1.
    setKind(std::make_unique<MeterPainter>(), 6, kFanSpeedRoles, true);
}

KXEBaseLineVoltMeter::KXEBaseLineVoltMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    setKind(std::make_unique<MeterPainter>(), 5, kLineVoltRoles, true);
}

// ---- gain reduction ------------------------------------------------------------------------------

KXEGRMeter::KXEGRMeter(QWidget* parent, const char* name) : KXEMeter(parent, name)
{
    auto painter = std::make_unique<GainReductionMeterPainter>();
    // The painter is adjusted before it is moved into setKind; afterwards the local pointer is
    // null.
    painter->setShowThreshold(false);
    painter->fillColor = QColor(102, 102, 102);
    painter->scaleType = MeterPainter::kLabelsOnly;
    setKind(std::move(painter), 6, kGainReductionRoles);
    setMultiControl(std::make_unique<KXEMultiAddressControl>(this));
    // 0 is the top of the -360 to 0 range and means no reduction, so the peak starts at level 0.
    m_peakValue = 0;
}

void KXEGRMeter::setNamedAddress(const QString& address)
{
    KXEMeter::setNamedAddress(address);
    // The reduction needs no description from the host: 16-bit, -36.0 to 0 dB.
    multiControl()->setPrmInfo({QStringLiteral("2"), QStringLiteral("-360"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("1"), QStringLiteral("0"), QString(), QString(), QString(),
                                QStringLiteral("0"), QStringLiteral("0")});
    // Set here because the description was supplied locally and none from the host is awaited.
    m_initialised = true;
}

// Maps tenths of a decibel of reduction to a length that grows as the value falls: the first 8 dB
// take four fifths of the bar and the next 10 dB the last fifth. With a bar of 200, -40 gives 80
// and -130 gives 200 * -450 / -500 = 180. The segments meet at -80, and the points match the
// labels in makeScaleMap.
int KXEGRMeter::valueToLevel(int value) const
{
    const long long b = barHeight();
    long long level = 0;
    if (value >= -79)
        level = value * b / -100;
    else if (value < -179)
        level = b;
    else
        level = b * (value - 320) / -500;
    return clampedLevel(static_cast<int>(level));
}

void KXEGRMeter::setMeterValue(int value)
{
    CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int old = rc->value();
    // No value goes to the maximum, 0 dB, because here the empty bar belongs to the top of the
    // range, not to its minimum.
    rc->directSetValue(value == kNoMeterValue ? rc->maxValue() : value);
    if (rc->value() != old)
        updateMeter();
}

void KXEGRMeter::setPeakValue(int value)
{
    if (value == m_peakValue)
        return;
    // Without a control, kNoMeterValue leaves the stored peak unchanged.
    if (value != kNoMeterValue)
        m_peakValue = value;
    else if (const CustomRangeControl* rc = getRangeControl(MeterRole::Meter))
        m_peakValue = rc->maxValue();
    updatePeak();
}

void KXEGRMeter::makeScaleMap(MeterScaleMap& map)
{
    fifthsScale(map, scaleSpan(),
                {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                 QStringLiteral("8"), QStringLiteral("18")});
}

void KXEGRMeter::updateMeter()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int level = valueToLevel(rc->value());
    // Several values can share one pixel level, so the repaint is skipped when the level stays the
    // same.
    if (level == painter().level)
        return;
    meterPainter().level = level;
    update(painter().barRect);
}

void KXEGRMeter::updatePeak()
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    // Without a control the raw peak is used; valueToLevel still clamps the level to the bar.
    const int level = valueToLevel(rc ? rc->bound(m_peakValue) : m_peakValue);
    if (level == painter().peakLevel)
        return;
    meterPainter().peakLevel = level;
    update(painter().barRect);
}

// ---- output level with level codes -------------------------------------------------------------------

KXEOutputLevelMeter2::KXEOutputLevelMeter2(QWidget* parent, const char* name) : KXEOutputLevelMeter(parent, name) {}

void KXEOutputLevelMeter2::setPrmInfoList(const QStringList& list)
{
    // Calls KXEMeter directly, so an override in KXEOutputLevelMeter would not run. The true below
    // gives address 0 the codes 0 to 4096 whatever range address 1 has.
    KXEMeter::setPrmInfoList(list);
    copyMeterRange(list, true);
}

void KXEOutputLevelMeter2::setMeterValue(int value)
{
    CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc)
        return;
    const int old = rc->value();
    // The low 16 bits are the code, so -1 arrives as 65535 and the control limits it to its range.
    // kNoMeterValue must be recognised before the mask.
    rc->directSetValue(value == kNoMeterValue ? rc->minValue() : (value & 0xFFFF));
    if (rc->value() != old)
        updateMeter();
}

void KXEOutputLevelMeter2::setPeakValue(int value)
{
    const CustomRangeControl* rc = getRangeControl(MeterRole::Meter);
    if (!rc || value == m_peakValue)
        return;
    m_peakValue = value == kNoMeterValue ? rc->minValue() : (value & 0xFFFF);
    updatePeak();
}

int KXEOutputLevelMeter2::valueLevel(int value, const CustomRangeControl&) const
{
    // The height comes from the step table, so the range of the control is not used.
    return MeterCurves::levelCodeLevel(value, barHeight());
}

void KXEOutputLevelMeter2::makeScaleMap(MeterScaleMap& map)
{
    map.clear();
    if (!getRangeControl(MeterRole::Meter))
        return;
    const CustomRangeControl* set = addressControl(1);
    if (!set)
        return;
    // The value of address 1 is the number of the label set, not a threshold. A text that is no
    // number converts to 0, which selects no set and leaves the scale empty.
    const QStringList labels = MeterCurves::levelCodeLabels(set->valueString().toInt(), m_unitType, m_doubleType);
    // Keeps the loop inside the position table, which has six entries.
    if (labels.size() != static_cast<int>(std::size(MeterCurves::kLevelCodeLabelPositions)))
        return;
    // Labels run top first but positions bottom first, hence the reversed index. With s = 120 and
    // decibel set 1, "-15" lands at 120 and "42" at 18.
    const int s = scaleSpan();
    for (int i = 0; i < labels.size(); ++i)
        map.insert(s * MeterCurves::kLevelCodeLabelPositions[i] / 120, labelOnly(labels.at(labels.size() - 1 - i)));
}

void KXEOutputLevelMeter2::updateThre1()
{
    // Address 1 has the threshold-1 role by default, but here its change means a new label set.
    // The cache key is cleared before the layout runs, so that the scale drawn for the old set is
    // not reused.
    meterPainter().scaleCacheKey.clear();
    updateLayout();
    // Passes no level, since address 1 holds no threshold that a marker could show.
    meterPainter().placeMarker1(kNoMeterValue);
    update();
}
