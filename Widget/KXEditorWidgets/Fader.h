#pragma once
// The linear faders: KXEBaseSlider (groove, notches, printed scale and a knob
// the user drags) and the three that forms place, KXEFader, KXEFsFader (whose
// scale follows the device's sampling rate) and KXEDelayFader (whose scale is
// printed in the delay unit the user works in).
//
// A fader never moves its knob on its own: every gesture is a request
// reported through valueChanged with press state 1, ended by one more report
// with press state 0, and the knob follows only what the host sends back
// through setValueStr.
//
// Geometry along the travel axis (y for vertical faders, x for horizontal
// ones): L the groove length, k the knob length, span = L - k the knob
// travel and half = (k + 1) / 2. An offset p runs from 0 at the minimum end
// to span at the maximum end; the knob centre of p lies at half + p
// (horizontal) or L - half - p (vertical), which is also the key of the notch
// map.
//
// Property setters only store their value outside edit mode; the next layout
// uses it. GUI thread only.

#include "DelaySubParameters.h"
#include "RangeControlWidget.h"

#include <QColor>
#include <QEvent>
#include <QMap>
#include <QPixmap>
#include <QSize>

class QTimerEvent;

// One notch of a fader's scale.
struct tagNotchInfo {
    // 0 a labelled notch, drawn solid; 1 a sub-notch without label, dotted.
    int kind = 0;
    // The value at the notch where the scale computes one, else type 0.
    KXPRM_VAL value{};
    QString text;
};
using NotchMap = QMap<int, tagNotchInfo>;

class KXEBaseSlider : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor)
    Q_PROPERTY(QColor notchColor READ notchColor WRITE setNotchColor)
    Q_PROPERTY(QColor scaleStringColor READ scaleStringColor WRITE setScaleStringColor)
    Q_PROPERTY(int direction READ direction WRITE setDirection)
    Q_PROPERTY(int notchNumber READ notchNumber WRITE setNotchNumber)
    Q_PROPERTY(QSize thumbSize READ knobSize WRITE setKnobSize)
    Q_PROPERTY(QColor thumbColor READ knobColor WRITE setKnobColor)
    Q_PROPERTY(bool showScale READ isShownScale WRITE setShownScale)
    Q_PROPERTY(bool fillBackground READ isFillBackground WRITE setFillBackground)
    Q_PROPERTY(int gainLawUnit READ gainLawUnit WRITE setGainLawUnit)
    Q_PROPERTY(QStringList convertWidgetList READ convertWidgetList DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseSlider)

public:
    // Posted to itself: run the layout once the descriptor is applied.
    static constexpr QEvent::Type kLayoutRequest = QEvent::Type(1003);
    // Auto-repeat period of a groove press that steps towards the pointer.
    static constexpr int kRepeatMs = 100;
    // Pointer travel of one line step while Shift is held.
    static constexpr int kShiftStepPixels = 11;

    explicit KXEBaseSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBaseSlider() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QColor& baseColor() const { return m_baseColor; }
    [[nodiscard]] const QColor& notchColor() const { return m_notchColor; }
    [[nodiscard]] const QColor& scaleStringColor() const { return m_scaleStringColor; }
    [[nodiscard]] int direction() const { return m_direction; }
    [[nodiscard]] int notchNumber() const { return m_notchNumber; }
    [[nodiscard]] QSize knobSize() const { return m_knobRect.size(); }
    [[nodiscard]] const QColor& knobColor() const { return m_knobColor; }
    [[nodiscard]] bool isShownScale() const { return m_showScale; }
    [[nodiscard]] bool isFillBackground() const { return m_fillBackground; }
    // Hundredths of a decibel per unit of a 16-bit level whose catalogue
    // range is not a gain table's (10 for tenths of a decibel); 0 keeps the
    // range linear. See levelLawApplies.
    [[nodiscard]] int gainLawUnit() const { return m_gainLawUnit; }
    [[nodiscard]] QStringList convertWidgetList() const;

    [[nodiscard]] bool isVertical() const { return m_direction == 0; }
    [[nodiscard]] const QRect& knobRect() const { return m_knobRect; }
    [[nodiscard]] const QRect& grooveRect() const { return m_grooveRect; }
    [[nodiscard]] const QRect& scaleRect() const { return m_scaleRect; }
    [[nodiscard]] const NotchMap& notchMap() const { return m_notchMap; }
    // Null while the scale must be generated anew.
    [[nodiscard]] const QString& scaleCacheKey() const { return m_scaleKey; }
    [[nodiscard]] bool isAttenuationScale() const { return m_attenuation; }

    // The fader laws (table scales and the logarithmic frequency scale) of
    // the current range. Each leaves *p or *value untouched and answers
    // false when a table look-up or grid conversion fails.
    bool tableValueToPos(int* p, int span) const;
    bool tablePosToValue(int p, int span, KXPRM_VAL* value) const;
    bool logValueToPos(float value, int* p, int span) const;
    bool logPosToValue(int p, int span, KXPRM_VAL* value) const;
    // The gain-table law for a level in gainLawUnit: the value is measured
    // in hundredths of a decibel against the gain table of its maximum, and
    // an offset gives back the nearest value of the line step, the bottom
    // end the range minimum.
    bool levelValueToPos(int* p, int span) const;
    bool levelPosToValue(int p, int span, KXPRM_VAL* value) const;
    // A 16-bit range without a law of its own whose maximum, in
    // gainLawUnit, is a gain table's top (0 dB or +10 dB).
    [[nodiscard]] bool levelLawApplies() const;

public slots:
    virtual void setPropertyStatus(bool status);
    virtual void setBaseColor(const QColor& colour);
    virtual void setNotchColor(const QColor& colour);
    virtual void setScaleStringColor(const QColor& colour);
    virtual void setDirection(int direction);
    virtual void setNotchNumber(int number);
    virtual void setKnobSize(const QSize& size);
    virtual void setKnobColor(const QColor& colour);
    virtual void setShownScale(bool shown);
    virtual void setFillBackground(bool fill);
    void setGainLawUnit(int unit);
    // *same (when given) becomes whether widget is of this widget's class.
    virtual void widgetCategory(const QWidget* widget, int unused, bool* same);
    void setPrmInfo(const QStringList& info) override;
    // Takes the shared settings of the control this one replaces.
    void setSrcWidget(const QWidget* source);

signals:
    // Asked at a groove press with kFaderOperationType; unanswered stays -1.
    void operationType(GUID key, int& type);
    // Emitted just before the property dialog runs.
    void prepareProperty();

protected:
    struct Travel {
        int length = 0; // L
        int knob = 0;   // k
        int span = 0;
        int half = 0;
    };
    [[nodiscard]] Travel travel() const;
    // The notch-map key of offset p.
    [[nodiscard]] int travelKey(const Travel& t, int p) const;

    virtual void pressKnob(const QPoint& pos);
    virtual void pressGroove(const QPoint& pos);
    virtual void pressScale(const QPoint& pos);
    virtual void drawGroove(QPainter* p);
    virtual void drawKnob(QPainter* p);
    virtual void drawScale(QPainter* p);
    virtual void drawCenterLine(QPainter* p);
    virtual void drawNotch(QPainter* p, int x, int y, int len);
    virtual void drawNotches(QPainter* p);
    virtual void drawSubNotch(QPainter* p, int x, int y, int len);
    virtual void calcKnobPosFromValue();
    virtual void setValueFromMousePos(const QPoint& pos);
    virtual void rampChange();
    [[nodiscard]] virtual int scaleMinWidth() const;
    [[nodiscard]] virtual int scaleMinHeight() const;
    virtual void makeNotchMap(NotchMap& map);

    void currentValueChanged(const QString& address) override;
    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void mouseMove(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;
    void controlResized() override;
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

    // False, value untouched, when the travel is not positive or a law fails.
    bool calcValueFromMousePos(const QPoint& pos, KXPRM_VAL* value) const;
    void postLayoutRequest();
    void calcLayout();
    // The printed scale from the cache, generated when the key is null or
    // gone; null when the notches carry fewer than two labels.
    QPixmap scalePixmap();
    void clearScaleCacheKey() { m_scaleKey = QString(); }
    void startRepeatTimer();
    void stopRepeatTimer();
    [[nodiscard]] int repeatTimerId() const { return m_repeatTimer; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    // Whether the value is hidden: value-disabled and not merely locked.
    [[nodiscard]] bool isValueHidden() const;
    // A property setter's effect applies only while the selection frame is
    // shown; relayout regenerates the scale when asked.
    void relayoutIfShown(bool regenerateScale);
    // The nine attenuation notches (0 to -INFINITY) over a range.
    void makeAttenuationNotchMap(NotchMap& map, int minimum, int maximum, int type) const;
    // What a fader that computes its own steps reads of a gesture.
    [[nodiscard]] const QPoint& grabOffset() const { return m_grabOffset; }
    [[nodiscard]] const QPoint& repeatTarget() const { return m_repeatTarget; }
    // The knob's offset along the travel axis (its top or left edge).
    void placeKnob(int offset);
    void endDrag()
    {
        m_dragging = false;
        m_groovePressed = false;
    }
    void resumeDrag() { m_dragging = true; }
    void setAttenuationScale(bool on) { m_attenuation = on; }

private:
    void makeTableNotchMap(NotchMap& map, const Travel& t, bool lawA) const;
    void makeOrdinaryNotchMap(NotchMap& map, const Travel& t);

    int m_direction = 0;
    QRect m_knobRect{0, 0, 23, 41};
    QRect m_grooveRect;
    QRect m_scaleRect;
    bool m_dragging = false;
    bool m_groovePressed = false;
    QPoint m_grabOffset;
    QPoint m_repeatTarget;
    QPoint m_lastPos;
    int m_repeatTimer = 0;
    int m_operationType = 1;
    QColor m_baseColor{102, 102, 102};
    QColor m_scaleStringColor{198, 198, 198};
    QColor m_knobColor{255, 255, 255};
    QColor m_notchColor{41, 41, 41};
    bool m_showScale = true;
    bool m_fillBackground = true;
    int m_notchNumber = 0;
    QString m_scaleKey;
    NotchMap m_notchMap;
    bool m_attenuation = false;
    int m_gainLawUnit = 0;
};

class KXEFader : public KXEBaseSlider {
    Q_OBJECT
    Q_PROPERTY(int lowerSignIndex READ lowerSignIndex WRITE setLowerSignIndex DESIGNABLE false)
    Q_PROPERTY(int knobType READ knobType WRITE setKnobType DESIGNABLE false)
    Q_PROPERTY(bool changeNamedAddress READ changeNamedAddress WRITE setChangeNamedAddress DESIGNABLE false)
    Q_DISABLE_COPY(KXEFader)

public:
    explicit KXEFader(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEFader() override;

    [[nodiscard]] int lowerSignIndex() const { return m_lowerSignIndex; }
    [[nodiscard]] int knobType() const { return m_knobType; }
    [[nodiscard]] bool changeNamedAddress() const { return m_changeNamedAddress; }

public slots:
    virtual void setLowerSignIndex(int index);
    virtual void setKnobType(int type);
    virtual void setChangeNamedAddress(bool changed);
    // Runs the slider property dialog of the plug-in's dialog registry and
    // applies what the user changed; nothing while the registry has none.
    void openProperty() override;

private:
    int m_lowerSignIndex = -1;
    int m_knobType = 0;
    bool m_changeNamedAddress = false;
};

class KXEFsFader : public KXEFader {
    Q_OBJECT
    Q_PROPERTY(int fs READ fs WRITE setFs DESIGNABLE false)
    Q_PROPERTY(int signIndexOffset READ signIndexOffset WRITE setSignIndexOffset)
    Q_DISABLE_COPY(KXEFsFader)

public:
    // The scale column a vertical sampling-rate fader keeps at least.
    static constexpr int kMinScaleWidth = 25;

    explicit KXEFsFader(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEFsFader() override;

    // Samples per second as the host gives it; 0 until it does.
    [[nodiscard]] int fs() const { return m_fs; }
    [[nodiscard]] int signIndexOffset() const { return m_signIndexOffset; }

public slots:
    // A new rate regenerates the scale, in edit mode or not.
    virtual void setFs(int fs);
    virtual void setSignIndexOffset(int offset);

protected:
    [[nodiscard]] int scaleMinWidth() const override;

private:
    int m_fs = 0;
    int m_signIndexOffset = 0;
};

// A delay fader moves over its own parameter, the delay in microseconds
// (unsigned 32-bit), and prints its scale in the unit of a second parameter:
// three sub-parameters of the same component come through
// namedAddressList, the third being the delay unit 0 to 5 of DelayUnits.h.
class KXEDelayFader : public KXEFsFader {
    Q_OBJECT
    Q_PROPERTY(QString namedAddressList READ namedAddressListStr WRITE setNamedAddressListStr DESIGNABLE false)
    Q_PROPERTY(QStringList prmInfoList READ emptyList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QStringList valueString READ emptyList WRITE setValueStr DESIGNABLE false)
    Q_PROPERTY(int delayType READ delayType WRITE setDelayType DESIGNABLE false)
    Q_DISABLE_COPY(KXEDelayFader)

public:
    static constexpr int kMinScaleWidth = 30;

    explicit KXEDelayFader(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDelayFader() override;

    [[nodiscard]] const QString& namedAddressListStr() const { return m_sub.addressList(); }
    [[nodiscard]] QStringList emptyList() const { return {}; }
    [[nodiscard]] int delayType() const { return m_delayType; }
    // Null before namedAddressList was set or past the third.
    [[nodiscard]] const CustomRangeControl* subRange(int index) const { return m_sub.range(index); }

    // A number text in the general format with at most 6 significant digits
    // ("2.50" -> "2.5"); any other text unchanged.
    [[nodiscard]] static QString checkFloatString(const QString& text);

    using KXEFsFader::setValueStr;

public slots:
    virtual void setNamedAddressListStr(const QString& list);
    // list[0] the sub-parameter index 0 to 2, list[1] to list[11] its
    // descriptor.
    virtual void setPrmInfoList(const QStringList& list);
    virtual void setDelayType(int type);
    // The fader's own address goes to the range; a sub-address's value that
    // changes what the scale shows regenerates it.
    void setValueStr(const QStringList& info) override;

protected:
    [[nodiscard]] int scaleMinWidth() const override;
    void makeNotchMap(NotchMap& map) override;

private:
    // The label of a delay in microseconds in the unit, with its step count.
    [[nodiscard]] tagNotchInfo delayNotch(DWORD delay, int unit, float factor) const;

    DelaySubParameters m_sub;
    int m_delayType = 0;
};
