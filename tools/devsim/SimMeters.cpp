#include "SimMeters.h"

#include <QtMath>

#include <algorithm>

namespace {

// Where each channel's level sits and how it swings, as fractions of a
// level meter's range: channel 0 swings between 0.5 and 0.9 over 8 s, each
// further channel a little lower and out of step, so that neighbouring
// meters are told apart at a glance.
constexpr double kLevelBase = 0.7;
constexpr double kLevelChannelStep = 0.05;
constexpr double kLevelSwing = 0.2;
constexpr double kLevelPeriodMs = 8000.0;
constexpr double kChannelPhase = 0.9;
// The limiter starts reducing above this level; the reduction reaches its
// full range at the top of the level meter.
constexpr double kLimiterThreshold = 0.85;
// A heat sink warms with the power it passes, some seconds later.
constexpr double kThermalBase = 0.3;
constexpr double kThermalGain = 0.5;
constexpr qint64 kThermalLagMs = 3000;
constexpr double kOtherSwing = 0.05;
constexpr double kOtherPeriodMs = 20000.0;
// The peak shows the highest value of this long, sampled this often.
constexpr qint64 kPeakWindowMs = 2000;
constexpr qint64 kPeakSampleMs = 100;

double levelFraction(quint16 channel, qint64 nowMs)
{
    const double phase = 2.0 * M_PI * double(nowMs) / kLevelPeriodMs + kChannelPhase * channel;
    return kLevelBase - kLevelChannelStep * (channel % 4) + kLevelSwing * std::sin(phase);
}

// The value at fraction of the way from one end of the range to the other.
qint32 along(qint32 from, qint32 to, double fraction)
{
    const double value = double(from) + std::clamp(fraction, 0.0, 1.0) * double(to - from);
    return qint32(std::lround(value));
}

} // namespace

bool simMeterKind(const QString& element, const QString& parameter, SimMeterKind& kind)
{
    if (parameter != QLatin1String("_Meter"))
        return false;
    // The element says what its "_Meter" measures.
    const QString name = element.toLower();
    if (name.contains(QLatin1String("reduction")))
        kind = SimMeterKind::GainReduction;
    else if (name.contains(QLatin1String("thermal")) || name.contains(QLatin1String("temperature")))
        kind = SimMeterKind::Thermal;
    else if (name.contains(QLatin1String("level")))
        kind = SimMeterKind::Level;
    else
        kind = SimMeterKind::Other;
    return true;
}

void SimMeters::addMeter(quint16 unit, quint32 block, const SimMeter& meter)
{
    m_blocks[{unit, block}].append(meter);
}

qint32 SimMeters::valueAt(const SimMeter& meter, qint64 nowMs)
{
    switch (meter.kind) {
    case SimMeterKind::Level:
        return along(meter.minimum, meter.maximum, levelFraction(meter.channel, nowMs));
    case SimMeterKind::GainReduction: {
        // No reduction is the end of the range nearer 0: a range of 0..n
        // counts the reduction up, one of -n..0 down.
        const bool negative = meter.maximum <= 0;
        const qint32 none = negative ? meter.maximum : meter.minimum;
        const qint32 full = negative ? meter.minimum : meter.maximum;
        const double over = levelFraction(meter.channel, nowMs) - kLimiterThreshold;
        return along(none, full, over / (1.0 - kLimiterThreshold));
    }
    case SimMeterKind::Thermal:
        return along(meter.minimum, meter.maximum,
                     kThermalBase + kThermalGain * levelFraction(meter.channel, nowMs - kThermalLagMs));
    case SimMeterKind::Other:
        break;
    }
    return along(meter.minimum, meter.maximum,
                 0.5 + kOtherSwing * std::sin(2.0 * M_PI * double(nowMs) / kOtherPeriodMs));
}

qint32 SimMeters::peakAt(const SimMeter& meter, qint64 nowMs)
{
    // A reduction's peak is its largest reduction, wherever its range lies.
    const bool lower = meter.kind == SimMeterKind::GainReduction && meter.maximum <= 0;
    qint32 peak = valueAt(meter, nowMs);
    for (qint64 back = kPeakSampleMs; back <= kPeakWindowMs; back += kPeakSampleMs) {
        const qint32 value = valueAt(meter, nowMs - back);
        peak = lower ? std::min(peak, value) : std::max(peak, value);
    }
    return peak;
}

QList<QPair<quint16, quint16>> SimMeters::values(quint16 unit, quint32 block, qint64 nowMs) const
{
    QList<QPair<quint16, quint16>> values;
    const QList<SimMeter> meters = m_blocks.value({unit, block});
    for (int m = 0; m < meters.size(); ++m) {
        const auto held = m_held.constFind({{unit, block}, m});
        const qint32 value = held != m_held.cend() ? *held : valueAt(meters.at(m), nowMs);
        const qint32 peak = held != m_held.cend() ? *held : peakAt(meters.at(m), nowMs);
        values.append({quint16(value), quint16(peak)});
    }
    return values;
}

const SimMeter* SimMeters::find(quint16 unit, quint32 block, int meter, QString& error) const
{
    const auto it = m_blocks.constFind({unit, block});
    if (it == m_blocks.cend()) {
        error = QStringLiteral("memory %1 has no meters in component %2").arg((unit >> 8) & 0xFF).arg(block);
        return nullptr;
    }
    if (meter < 0 || meter >= it->size()) {
        error = QStringLiteral("component %1 has meters 0 to %2").arg(block).arg(it->size() - 1);
        return nullptr;
    }
    return &it->at(meter);
}

bool SimMeters::hold(quint16 unit, quint32 block, int meter, qint32 value, QString& error)
{
    const SimMeter* found = find(unit, block, meter, error);
    if (!found)
        return false;
    if (value < found->minimum || value > found->maximum) {
        error = QStringLiteral("the meter's range is %1 to %2").arg(found->minimum).arg(found->maximum);
        return false;
    }
    m_held.insert({{unit, block}, meter}, value);
    return true;
}

bool SimMeters::release(quint16 unit, quint32 block, int meter, QString& error)
{
    if (!find(unit, block, meter, error))
        return false;
    m_held.remove({{unit, block}, meter});
    return true;
}
