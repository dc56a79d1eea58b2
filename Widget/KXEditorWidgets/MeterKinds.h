#pragma once
// The kinds of drawn meter and the single meters that forms place. A kind
// base fixes the painter, the roles of the addresses, the value-to-level
// curve, the scale and the threshold texts; the single meter binds one
// amplifier through a plain address control.
//
// Roles by address index (0 meter value, 1 peak, 2 threshold 1, 3 threshold
// 2, 4 threshold switch, 5 scale reference):
//   impedance    0->0 1->2 2->3 3->4     thermal   0->0 1->1 2->2
//   power        0->0 1->2 2->4          output    0->0 1->2 2->4
//   over level   0->0 1->2 2->4 3->5     fan speed 0->0 1->1
//   line voltage 0->0 1->2 2->3 3->1
//
// The single impedance, power, output-level, over-level and line-voltage
// meters take the meter value's range from threshold 1: once address 1's
// description arrives, address 0 gets the same range at its minimum. The
// thermal and fan-speed meters take it from their peak, address 1 too: a
// meter address is no parameter, so nothing else describes it, and without
// a description the meter is never set up and paints no scale.
//
// KXEGRMeter and KXEOutputLevelMeter2 are the two meters of their own: the
// gain reduction as dots lit from the top, and the output level of
// amplifiers that report it as a 12-bit level code.
//
// GUI thread only.

#include "Meter.h"
#include "MultiAddressControl.h"

// What a single meter adds to its kind: one amplifier bound through a plain
// address control and, for the kinds that have no range of their own, the
// meter value's range taken from threshold 1 or from the held peak, the
// measured value's twin (both address 1).
enum class SingleMeterRange { Own, FromThreshold1, FromPeak };

template <class Kind, SingleMeterRange Range>
class KXESingleMeter : public Kind {
public:
    explicit KXESingleMeter(QWidget* parent = nullptr, const char* name = nullptr) : Kind(parent, name)
    {
        this->setMultiControl(std::make_unique<KXEMultiAddressControl>(this));
    }

    void setPrmInfoList(const QStringList& list) override
    {
        KXEMeter::setPrmInfoList(list);
        if constexpr (Range != SingleMeterRange::Own)
            this->copyMeterRange(list, false);
    }
};

class KXEBaseImpedanceMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBaseImpedanceMeter)

public:
    explicit KXEBaseImpedanceMeter(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    // Tenths of an ohm on the impedance curve.
    [[nodiscard]] int valueLevel(int value, const CustomRangeControl& rc) const override;
    void makeScaleMap(MeterScaleMap& map) override;
};

class KXEImpedanceMeter : public KXESingleMeter<KXEBaseImpedanceMeter, SingleMeterRange::FromThreshold1> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEImpedanceMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

class KXEBaseThermalMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBaseThermalMeter)

public:
    explicit KXEBaseThermalMeter(QWidget* parent = nullptr, const char* name = nullptr);
};

class KXEThermalMeter : public KXESingleMeter<KXEBaseThermalMeter, SingleMeterRange::FromPeak> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEThermalMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

class KXEBasePowerMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBasePowerMeter)

public:
    explicit KXEBasePowerMeter(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    // Fifths of the bar, each a factor of 5 below the control's maximum.
    [[nodiscard]] int valueLevel(int value, const CustomRangeControl& rc) const override;
    [[nodiscard]] QString valueText(const KXPRM_VAL& value) override;
    void makeScaleMap(MeterScaleMap& map) override;
};

class KXEPowerMeter : public KXESingleMeter<KXEBasePowerMeter, SingleMeterRange::FromThreshold1> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPowerMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

class KXEBaseOutputLevelMeter : public KXEMeter {
    Q_OBJECT
    Q_PROPERTY(int unitType READ unitType WRITE setUnitType DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseOutputLevelMeter)

public:
    // Unit types: the scale in volts (dBu read as 0.775 V at 0) or decibels.
    static constexpr int kVolts = 0;
    static constexpr int kDecibels = 1;

    explicit KXEBaseOutputLevelMeter(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] int unitType() const { return m_unitType; }

public slots:
    // A new unit type rebuilds the scale once the meter value has its range.
    virtual void setUnitType(int type);

protected:
    // Tenths of a decibel against the control's maximum.
    [[nodiscard]] int valueLevel(int value, const CustomRangeControl& rc) const override;
    void makeScaleMap(MeterScaleMap& map) override;
    void updateThresholdText(int which) override;

    int m_unitType = kVolts;
};

class KXEOutputLevelMeter : public KXESingleMeter<KXEBaseOutputLevelMeter, SingleMeterRange::FromThreshold1> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEOutputLevelMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

class KXEBaseOverLevelMeter : public KXEMeter {
    Q_OBJECT
    Q_PROPERTY(int unitType READ unitType WRITE setUnitType)
    Q_PROPERTY(int meterValueType READ meterValueType WRITE setMeterValueType)
    Q_DISABLE_COPY(KXEBaseOverLevelMeter)

public:
    // Unit types: volts, decibels against the reference of address 3, plain
    // decibels.
    static constexpr int kVolts = 0;
    static constexpr int kDecibels = 1;
    static constexpr int kPlainDecibels = 2;
    // Meter value types: tenths of a decibel, or a 12-bit level code.
    static constexpr int kTenthsDb = 0;
    static constexpr int kLevelCode = 1;

    explicit KXEBaseOverLevelMeter(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] int unitType() const { return m_unitType; }
    [[nodiscard]] int meterValueType() const { return m_meterValueType; }
    [[nodiscard]] bool isOver() const;
    [[nodiscard]] bool isPeakOver() const;

public slots:
    virtual void setUnitType(int type);
    virtual void setMeterValueType(int type) { m_meterValueType = type; }
    // With level codes only the low 16 bits count.
    void setMeterValue(int value) override;
    void setPeakValue(int value) override;

protected:
    [[nodiscard]] int scaleSpan() const override;
    [[nodiscard]] int valueLevel(int value, const CustomRangeControl& rc) const override;
    void makeScaleMap(MeterScaleMap& map) override;
    void updateThresholdText(int which) override;
    void updateMeter() override;
    void updatePeak() override;

    int m_unitType = kVolts;
    int m_meterValueType = kTenthsDb;

private:
    // The meter value as it was set, before the control bounded it.
    int m_meterValue = 0;
    // The bar level and over state of a meter value or peak, unbounded.
    void levelOf(int value, const CustomRangeControl& rc, int* level, bool* over) const;
    // The area the over lamp and its caption cover.
    [[nodiscard]] QRect overLampArea() const;
    [[nodiscard]] OverLevelMeterPainter& overPainter() const;
};

// Takes its range from threshold 1 in the units its meter value type gives.
class KXEOverLevelMeter : public KXESingleMeter<KXEBaseOverLevelMeter, SingleMeterRange::Own> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEOverLevelMeter)

public:
    using KXESingleMeter::KXESingleMeter;

public slots:
    void setPrmInfoList(const QStringList& list) override;
};

class KXEBaseFanSpeedMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBaseFanSpeedMeter)

public:
    explicit KXEBaseFanSpeedMeter(QWidget* parent = nullptr, const char* name = nullptr);
};

class KXEFanSpeedMeter : public KXESingleMeter<KXEBaseFanSpeedMeter, SingleMeterRange::FromPeak> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEFanSpeedMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

class KXEBaseLineVoltMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBaseLineVoltMeter)

public:
    explicit KXEBaseLineVoltMeter(QWidget* parent = nullptr, const char* name = nullptr);
};

class KXELineVoltMeter : public KXESingleMeter<KXEBaseLineVoltMeter, SingleMeterRange::FromThreshold1> {
    Q_OBJECT
    Q_DISABLE_COPY(KXELineVoltMeter)

public:
    using KXESingleMeter::KXESingleMeter;
};

// The gain reduction in tenths of a decibel (-360 to 0) as dots lit from
// the top; an optional second address is threshold 1. Gives its meter
// value its own range when its address is set.
class KXEGRMeter : public KXEMeter {
    Q_OBJECT
    Q_DISABLE_COPY(KXEGRMeter)

public:
    explicit KXEGRMeter(QWidget* parent = nullptr, const char* name = nullptr);
    // Pixels lit from the top for a reduction of v tenths of a decibel: 80 %
    // at -8.0 dB, all from -18.0 dB.
    [[nodiscard]] int valueToLevel(int value) const;

public slots:
    void setNamedAddress(const QString& address) override;
    // kNoMeterValue is no reduction.
    void setMeterValue(int value) override;
    // kNoMeterValue takes the peak back to no reduction as well.
    void setPeakValue(int value) override;

protected:
    void makeScaleMap(MeterScaleMap& map) override;
    void updateMeter() override;
    void updatePeak() override;
    [[nodiscard]] bool setsVisibility() const override { return false; }
};

// An output level meter of amplifiers that report a 12-bit level code. The
// scale is one of five label sets, chosen by the value of address 1 (the
// amplifier's output class) and by the double type.
class KXEOutputLevelMeter2 : public KXEOutputLevelMeter {
    Q_OBJECT
    Q_PROPERTY(int doubleType READ doubleType WRITE setDoubleType DESIGNABLE false)
    Q_DISABLE_COPY(KXEOutputLevelMeter2)

public:
    explicit KXEOutputLevelMeter2(QWidget* parent = nullptr, const char* name = nullptr);
    [[nodiscard]] int doubleType() const { return m_doubleType; }

public slots:
    void setPrmInfoList(const QStringList& list) override;
    void setMeterValue(int value) override;
    void setPeakValue(int value) override;
    virtual void setDoubleType(int type) { m_doubleType = type; }

protected:
    [[nodiscard]] int valueLevel(int value, const CustomRangeControl& rc) const override;
    void makeScaleMap(MeterScaleMap& map) override;
    // A new label-set index relabels the scale; no marker is placed.
    void updateThre1() override;

private:
    int m_doubleType = 1;
};
