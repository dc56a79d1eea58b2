#include "GroupMeters.h"

#include <algorithm>

template <class Base>
KXEGroupMeterBase<Base>::KXEGroupMeterBase(QWidget* parent, const char* name, bool ticks, MeterRole secondRole)
    : Base(parent, name), m_ticks(ticks), m_secondRole(secondRole)
{
    this->setMultiControl(std::make_unique<KXEGroupAddressControl>(this));
    this->meterPainter().showThreshold = false;
    if (m_ticks) {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(kTickMs);
    }
}

template <class Base>
MeterRole KXEGroupMeterBase<Base>::roleOfIndex(int index) const
{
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
    updateMeter();
    if (!m_ticks)
        updatePeak();
}

template <class Base>
void KXEGroupMeterBase<Base>::setMeterValue(int value)
{
    if (m_ticks)
        m_pending.append(value);
    else
        Base::setMeterValue(value);
}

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
    if (m_pending.isEmpty())
        return;
    const CustomRangeControl* rc = this->getRangeControl(MeterRole::Meter);
    const int minimum = rc ? rc->minValue() : 0;
    const int maximum = rc ? rc->maxValue() : 1024;
    QList<int> values = m_pending;
    m_pending.clear();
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
    return m_levelType == 1 ? group()->maxValueControl(column) : group()->minValueControl(column);
}

template <class Base>
void KXEGroupMeterBase<Base>::updateMeter()
{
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
    if (m_ticks) {
        Base::updatePeak();
        return;
    }
    if (const CustomRangeControl* rc = chosen(1))
        this->meterPainter().peakLevel = linearLevel(rc->value(), rc->minValue(), rc->maxValue());
    if (this->isVisible())
        this->update(this->painter().barRect);
}

KXEGroupImpedanceMeter::KXEGroupImpedanceMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseImpedanceMeter>(parent, name, true, MeterRole::Threshold1)
{
}

KXEGroupThermalMeter::KXEGroupThermalMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseThermalMeter>(parent, name, false, MeterRole::Peak)
{
}

KXEGroupPowerMeter::KXEGroupPowerMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBasePowerMeter>(parent, name, true, MeterRole::Threshold1)
{
}

KXEGroupOutputLevelMeter::KXEGroupOutputLevelMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseOutputLevelMeter>(parent, name, true, MeterRole::Threshold1)
{
}

KXEGroupOverLevelMeter::KXEGroupOverLevelMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseOverLevelMeter>(parent, name, true, MeterRole::Threshold1)
{
}

KXEGroupFanSpeedMeter::KXEGroupFanSpeedMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseFanSpeedMeter>(parent, name, false, MeterRole::Peak)
{
}

KXEGroupLineVoltMeter::KXEGroupLineVoltMeter(QWidget* parent, const char* name)
    : KXEGroupMeterBase<KXEBaseLineVoltMeter>(parent, name, true, MeterRole::Threshold1)
{
}

template class KXEGroupMeterBase<KXEBaseImpedanceMeter>;
template class KXEGroupMeterBase<KXEBaseThermalMeter>;
template class KXEGroupMeterBase<KXEBasePowerMeter>;
template class KXEGroupMeterBase<KXEBaseOutputLevelMeter>;
template class KXEGroupMeterBase<KXEBaseOverLevelMeter>;
template class KXEGroupMeterBase<KXEBaseFanSpeedMeter>;
template class KXEGroupMeterBase<KXEBaseLineVoltMeter>;
