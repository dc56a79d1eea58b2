#pragma once
// The group meters: one bar for the amplifiers of a user or channel group,
// showing the greatest (level type 1) or the smallest of their values. Each
// stands on its kind base (MeterKinds.h) for the painter, the curve and the
// roles; its addresses come from the host's templates, each template entry a
// ","-joined list, and every address of column 0 is described as a 16-bit
// value from 0 to 1024. Group meters draw no threshold markers.
//
// The impedance, power, output-level, over-level and line-voltage groups
// collect the meter values of a second and show one of them at each tick; an
// amplifier without a value (kNoMeterValue) counts as the range minimum. The
// thermal and fan-speed groups follow their parameter values at once.
//
// The column layout is the group address control's: its stride is 1 once the
// templates are set, so every address lies in column 0, and column 1 covers
// every address after the first.
//
// The power, output-level and over-level groups scale over the ranges of
// column 1: the power group in decades down from its greatest maximum, the
// level groups in equal steps from its smallest minimum to its greatest
// maximum. Without a column-1 address they show no scale.
//
// GUI thread only.

#include "MeterKinds.h"
#include "MultiAddressControl.h"

#include <QList>
#include <QTimer>

// The group behaviour over a kind base.
template <class Base>
class KXEGroupMeterBase : public Base {
public:
    static constexpr int kTickMs = 1000;

    KXEGroupMeterBase(QWidget* parent, const char* name, bool ticks, MeterRole secondRole);

    [[nodiscard]] QStringList templateNamedAddressList() const { return group()->namedAddressList(); }
    [[nodiscard]] QString templateNamedID() const { return group()->templateNamedID(); }
    [[nodiscard]] int levelType() const { return m_levelType; }
    [[nodiscard]] QString groupID() const { return group()->groupID(); }
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }
    [[nodiscard]] int linkID() const { return group()->linkID(); }
    [[nodiscard]] bool hasTicks() const { return m_ticks; }
    [[nodiscard]] const QList<int>& pendingValues() const { return m_pending; }

    // Shows the greatest or smallest value collected since the last tick;
    // nothing when none came. The widget's timer calls it every second.
    void tick();

    [[nodiscard]] MeterRole roleOfIndex(int index) const override;
    void setShownThreshold(bool) override;
    void setMeterValue(int value) override;

protected:
    void groupSetNamedAddressList(const QStringList& list);
    void groupSetTemplateNamedID(const QString& id) { group()->setTemplateNamedID(id); }
    void groupSetGroupID(const QString& id) { group()->setGroupID(id); }
    void groupSetLinkID(int id) { group()->setLinkID(id); }
    void groupSetWidgetIndex(int index) { m_widgetIndex = index; }
    void groupSetLevelType(int type);

    void updateMeter() override;
    void updatePeak() override;

    [[nodiscard]] KXEGroupAddressControl* group() const
    {
        return static_cast<KXEGroupAddressControl*>(this->multiControl());
    }
    // The level groups' scale: steps = scale number - 1 equal steps from the
    // smallest minimum to the greatest maximum of column 1, by the unit type
    // (1 decibels, 0 volts, any other no label). roundedSteps gives each
    // step's value rounded to the nearest, else truncated.
    void levelScaleMap(MeterScaleMap& map, int unitType, bool roundedSteps);

private:
    // The bar level of value over [minimum, maximum], rounded.
    [[nodiscard]] int linearLevel(int value, int minimum, int maximum) const;
    // The greatest or smallest control of a column, by the level type.
    [[nodiscard]] const CustomRangeControl* chosen(int column) const;

    const bool m_ticks;
    const MeterRole m_secondRole;
    int m_levelType = 1;
    int m_widgetIndex = 0;
    QList<int> m_pending;
    QTimer m_timer;
};

// The designer properties and setter slots every group meter class declares
// for itself: moc reads them per class, so they cannot live in the template.
#define KXE_GROUP_METER_MEMBERS(Class)                                                                                 \
    Q_PROPERTY(                                                                                                        \
        QStringList templateNamedAddressList READ templateNamedAddressList WRITE setNamedAddressList DESIGNABLE false) \
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)                                  \
    Q_PROPERTY(int levelType READ levelType WRITE setLevelType DESIGNABLE false)                                       \
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)                                         \
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)                                                  \
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)                                                \
    Q_DISABLE_COPY(Class)                                                                                              \
                                                                                                                       \
public:                                                                                                                \
    explicit Class(QWidget* parent = nullptr, const char* name = nullptr);                                             \
                                                                                                                       \
public Q_SLOTS:                                                                                                        \
    void setNamedAddressList(const QStringList& list)                                                                  \
    {                                                                                                                  \
        this->groupSetNamedAddressList(list);                                                                          \
    }                                                                                                                  \
    void setTemplateNamedID(const QString& id)                                                                         \
    {                                                                                                                  \
        this->groupSetTemplateNamedID(id);                                                                             \
    }                                                                                                                  \
    void setLevelType(int type)                                                                                        \
    {                                                                                                                  \
        this->groupSetLevelType(type);                                                                                 \
    }                                                                                                                  \
    void setGroupID(const QString& id)                                                                                 \
    {                                                                                                                  \
        this->groupSetGroupID(id);                                                                                     \
    }                                                                                                                  \
    void setWidgetIndex(int index)                                                                                     \
    {                                                                                                                  \
        this->groupSetWidgetIndex(index);                                                                              \
    }                                                                                                                  \
    void setLinkID(int id)                                                                                             \
    {                                                                                                                  \
        this->groupSetLinkID(id);                                                                                      \
    }                                                                                                                  \
                                                                                                                       \
private:

class KXEGroupImpedanceMeter : public KXEGroupMeterBase<KXEBaseImpedanceMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupImpedanceMeter)
};

class KXEGroupThermalMeter : public KXEGroupMeterBase<KXEBaseThermalMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupThermalMeter)
};

class KXEGroupPowerMeter : public KXEGroupMeterBase<KXEBasePowerMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupPowerMeter)

protected:
    void makeScaleMap(MeterScaleMap& map) override;
};

class KXEGroupOutputLevelMeter : public KXEGroupMeterBase<KXEBaseOutputLevelMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupOutputLevelMeter)

protected:
    void makeScaleMap(MeterScaleMap& map) override;
};

class KXEGroupOverLevelMeter : public KXEGroupMeterBase<KXEBaseOverLevelMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupOverLevelMeter)

protected:
    void makeScaleMap(MeterScaleMap& map) override;
};

class KXEGroupFanSpeedMeter : public KXEGroupMeterBase<KXEBaseFanSpeedMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupFanSpeedMeter)
};

class KXEGroupLineVoltMeter : public KXEGroupMeterBase<KXEBaseLineVoltMeter> {
    Q_OBJECT
    KXE_GROUP_METER_MEMBERS(KXEGroupLineVoltMeter)
};
