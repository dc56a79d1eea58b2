#pragma once
// KXEMeter: the base of the meters the plug-in draws itself, a vertical bar
// with an optional scale and up to two threshold markers, bound to several
// addresses at once. Each address has a role (MeterRole) that the kind maps
// from its index; a changed value runs the update of its role.
//
// The host writes meterValue and peakValue at every meter refresh
// (kNoMeterValue for no value, which puts the bar or the peak at the bottom
// of its range); the meter keeps no peak of its own. Everything that changes
// the scale or the layout posts kSetupEvent, and the set-up runs once from
// the event loop however many requests came before it.
//
// The kinds (MeterKinds.h) choose the painter, the roles, the value-to-level
// curve and the scale. GUI thread only.

#include "BaseAlertLamp.h"
#include "MeterPainter.h"
#include "MultiAddressControl.h"
#include "RangeControlWidget.h"

#include <QColor>
#include <QEvent>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

// The roles an address can have for a drawn meter.
enum class MeterRole {
    None = -1,
    Meter = 0,
    Peak = 1,
    Threshold1 = 2,
    Threshold2 = 3,
    ThresholdSwitch = 4,
    ScaleReference = 5,
};

class KXEMeter : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(bool showScale READ showScale WRITE setShownScale)
    Q_PROPERTY(bool showThreshold READ showThreshold WRITE setShownThreshold)
    Q_PROPERTY(int scaleType READ scaleType WRITE setScaleType)
    Q_PROPERTY(int scalePos READ scalePos WRITE setScalePos)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QString meterType READ meterType WRITE setMeterType)
    Q_PROPERTY(int meterValue READ meterValue WRITE setMeterValue DESIGNABLE false)
    Q_PROPERTY(int peakValue READ peakValueProperty WRITE setPeakValue DESIGNABLE false)
    Q_DISABLE_COPY(KXEMeter)

public:
    // Posted to itself whenever the scale or the layout must be rebuilt.
    static constexpr QEvent::Type kSetupEvent = QEvent::Type(1007);

    explicit KXEMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEMeter() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] bool showScale() const { return m_painter->showScale; }
    [[nodiscard]] bool showThreshold() const { return m_painter->showThreshold; }
    [[nodiscard]] int scaleType() const { return m_painter->scaleType; }
    [[nodiscard]] int scalePos() const { return m_painter->scalePos; }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] bool fillBackground() const { return m_painter->fillBackground; }
    [[nodiscard]] QColor fillColor() const { return m_painter->fillColor; }
    [[nodiscard]] const QString& meterType() const { return m_meterType; }
    // Write-only for the host: reading gives 0.
    [[nodiscard]] int meterValue() const { return 0; }
    [[nodiscard]] int peakValueProperty() const { return 0; }
    // The peak last set (or reset).
    [[nodiscard]] int peakValue() const { return m_peakValue; }
    [[nodiscard]] bool peakHold() const { return m_peakHold; }
    [[nodiscard]] const MeterPainter& painter() const { return *m_painter; }
    [[nodiscard]] KXEMultiAddressControl* multiControl() const { return m_pMultiControl.get(); }

    // The range control of the first address that has the role; null when
    // none has.
    [[nodiscard]] virtual CustomRangeControl* getRangeControl(MeterRole role) const;
    [[nodiscard]] virtual MeterRole addrToType(const QString& address) const;
    // The role of the address at index: by the kind's table, else 0 the
    // meter value, 1 threshold 1 and 2 the threshold switch.
    [[nodiscard]] virtual MeterRole roleOfIndex(int index) const;

    void currentValueChanged(const QString& address) override;
    void currentRangeChanged(const QString& address) override;
    void refreshSelectFrame() override;
    void drawControl(QPainter* p) override;
    void initWidget() override;
    void checkFlags() override;

public slots:
    virtual void setPropertyStatus(bool open);
    void openProperty() override;
    void setNamedAddress(const QString& address) override;
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    virtual void updateParam(int step);
    virtual void setScaleNumber(int number);
    virtual void setShownScale(bool shown);
    virtual void setShownThreshold(bool shown);
    virtual void setScaleType(int type);
    virtual void setScalePos(int position);
    virtual void setFillBackground(bool fill);
    virtual void setFillColor(const QColor& colour);
    virtual void setMeterType(const QString& type);
    virtual void widgetCategory(const QWidget* widget, int category, bool* result);
    virtual void setMeterValue(int value);
    virtual void setPeakValue(int value);
    virtual void setPeakHold(bool hold);
    virtual void setMeterEnabled(bool enabled);
    virtual void updateValue() {}

signals:
    void prepareProperty();

protected:
    // The kind's painter and address control; called once by its constructor.
    void setPainter(std::unique_ptr<MeterPainter> painter);
    // What a kind fixes, once, in its constructor: its painter with the
    // number of scale points, the roles of its addresses by index (None
    // past the table's end) in place of the default roles, and whether its
    // peak is the value of an address of its own (updatePeakFromAddress).
    template <std::size_t N>
    void setKind(std::unique_ptr<MeterPainter> painter, int scaleNumber, const MeterRole (&roles)[N],
                 bool peakFromAddress = false)
    {
        setKind(std::move(painter), scaleNumber);
        m_roles = roles;
        m_roleCount = int(N);
        m_peakFromAddress = peakFromAddress;
    }
    void setKind(std::unique_ptr<MeterPainter> painter, int scaleNumber);
    void setMultiControl(std::unique_ptr<KXEMultiAddressControl> control);
    [[nodiscard]] MeterPainter& meterPainter() { return *m_painter; }
    [[nodiscard]] CustomRangeControl* addressControl(int index) const;
    [[nodiscard]] int addressIndex(const QString& address) const;
    [[nodiscard]] int barHeight() const { return m_painter->barRect.height(); }
    // The span of the scale: the bar's height in the standard layout.
    [[nodiscard]] virtual int scaleSpan() const { return height() - 5; }
    // Whether the property dialog offers "showThreshold".
    [[nodiscard]] virtual bool offersThreshold() const;

    // The level of value on the bar, for the address control rc that it
    // belongs to (the meter-value control for the meter value and the peak);
    // linear over rc's range unless the kind has a curve. Not yet clamped.
    [[nodiscard]] virtual int valueLevel(int value, const CustomRangeControl& rc) const;
    // valueLevel kept inside the bar.
    [[nodiscard]] int clampedLevel(int level) const;
    // The label text of a scale value: the host's text for the meter's
    // second address, without a final ".0".
    [[nodiscard]] virtual QString valueText(const KXPRM_VAL& value);

    virtual void setupMeter();
    virtual void updateLayout();
    virtual void makeScaleMap(MeterScaleMap& map);
    virtual void updateThresholdText(int which);
    virtual void updateMeter();
    virtual void updatePeak();
    virtual void updateThre1();
    virtual void updateThre2();
    virtual void updateThresholdShown();
    virtual void resetScale();
    // After a resize once set up.
    virtual void shapeResized();
    void controlResized() override;
    // Recomputes the widget's shape: none with a filled background, else only
    // the painted parts.
    virtual void updateMask();
    void postSetup();
    // Draws the scale again (a new unit), once the meter value has its range.
    void rebuildScale();
    // After address 1's description (list as setPrmInfoList takes it, entry
    // 0 the index): address 0 takes its range at the minimum, or the level
    // codes 0 to 4096 at 0, and the stored peak goes to the same bottom.
    void copyMeterRange(const QStringList& list, bool levelCodes);
    // The peak as the value of the role-1 address while peak hold is on; at
    // the bottom otherwise.
    void updatePeakFromAddress();
    // Whether set-up ends by showing or hiding the widget by the threshold-1
    // control's disabled flag.
    [[nodiscard]] virtual bool setsVisibility() const { return true; }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    int m_peakValue = -1;
    bool m_peakHold = false;

private:
    // Places (or hides) a marker for the control of role.
    void updateThreshold(MeterRole role, int which);
    // The whole meter as drawControl paints it.
    [[nodiscard]] QPixmap renderAll();

    std::unique_ptr<MeterPainter> m_painter;
    std::unique_ptr<KXEMultiAddressControl> m_pMultiControl;
    const MeterRole* m_roles = nullptr;
    int m_roleCount = 0;
    bool m_peakFromAddress = false;
    QString m_meterType;
};
