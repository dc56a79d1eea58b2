#pragma once
// The knobs: KXEBaseDial (a knob cut from a strip of 121 pre-rendered frames,
// tinted to the knob colour and scaled to the widget, an optional strip of
// sign marks under it, and a pointer that turns it in the drag mode the host
// chooses) and the three that forms place: KXEDial (with its property
// exchange and its conversion to a fader), KXEFsDial (whose sign row follows
// the sampling rate) and KXESignDial (whose signs are its range's own end
// texts, and whose knob set follows the range). The delay knob is in
// DelayDial.h.
//
// A dial never turns its knob on its own: every gesture is a request reported
// through valueChanged with press state 1, ended by one more report with
// press state 0, and the knob shows only what the host sends back through
// setValueStr.
//
// Geometry, w and h the widget's size: the knob area is the widget less the
// 11 bottom rows of the sign strip when one is shown (lowerSignIndex not -1
// and showScale), h' high; the knob is the largest square of it, centred
// across its longer side. Knobs up to 27 pixels are cut from the 27-pixel
// strips, larger ones from the 121-pixel strips, scaled.
//
// Knob positions run from 0 (the left stop) to 120 (the right stop) over 300
// degrees of travel. GUI thread only.

#include "RangeControlWidget.h"

#include <QColor>
#include <QEvent>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class KXEBaseDial : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(int lowerSignIndex READ lowerSignIndex WRITE setLowerSignIndex)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor knobColor READ knobColor WRITE setKnobColor)
    Q_PROPERTY(bool showScale READ showScale WRITE setShowScale)
    Q_PROPERTY(int knobType READ knobType WRITE setKnobType)
    Q_PROPERTY(bool changeNamedAddress READ changeNamedAddress WRITE setChangeNamedAddress DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseDial)

public:
    static constexpr int kPositions = 120;
    static constexpr int kTravelDegrees = 300;
    static constexpr int kSignHeight = 11;
    // The grey of the knob pictures that becomes the knob colour.
    static constexpr QRgb kTintKey = 0xFFA1A1A1;
    // A Shift drag steps once the pointer has moved more than this.
    static constexpr int kStepPixels = 10;
    // The host's knob-operation settings.
    static constexpr int kRotaryDrag = 0;
    static constexpr int kLinearDrag = 1;

    explicit KXEBaseDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBaseDial() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] int lowerSignIndex() const { return m_lowerSignIndex; }
    [[nodiscard]] bool fillBackground() const { return m_fillBackground; }
    [[nodiscard]] const QColor& fillColor() const { return m_fillColor; }
    [[nodiscard]] const QColor& knobColor() const { return m_knobColor; }
    [[nodiscard]] bool showScale() const { return m_showScale; }
    [[nodiscard]] int knobType() const { return m_knobType; }
    [[nodiscard]] bool changeNamedAddress() const { return m_changeNamedAddress; }

    // The frame shown now, 0 to 120.
    [[nodiscard]] int knobPosition() const { return m_knobPosition; }
    // The knob position of the current value, or -1 when none can be
    // computed: linear, value-table and logarithmic ranges, mirrored for a
    // reversed one (its maximum at the left stop).
    [[nodiscard]] virtual int calcIndex() const;
    // The drag mode that the last host answered, shared by every dial:
    // kRotaryDrag (initially) or kLinearDrag.
    [[nodiscard]] static int dragMode();

    // The knob area (the widget less the sign strip when one is shown), the
    // sign strip's rows, and the knob square inside the knob area.
    [[nodiscard]] QRect knobRect() const;
    [[nodiscard]] QRect signRect() const;
    [[nodiscard]] QRect knobSquare() const;
    // 0 for the 27-pixel pictures, 1 for the 121-pixel ones.
    [[nodiscard]] int knobSizeIndex() const;
    // The knob strip for the knob set, the size and whether the dial is
    // enabled and described; empty for a knob set other than 0 and 1.
    [[nodiscard]] QString knobImageName() const;

    // Whether two range end texts are those of a range symmetric about zero
    // ("-12.0" and "+12.0", "L63" and "R63", "- 8192" and "8191"): knob set 1.
    [[nodiscard]] static bool isSymmetricRange(const QString& minimum, const QString& maximum);

public slots:
    virtual void setPropertyStatus(bool status);
    virtual void setLowerSignIndex(int index);
    virtual void setFillBackground(bool fill);
    virtual void setFillColor(const QColor& colour);
    virtual void setKnobColor(const QColor& colour);
    virtual void setShowScale(bool shown);
    virtual void setKnobType(int type);
    // Only stored: the sign strip reads it when it is drawn.
    virtual void setChangeNamedAddress(bool changed);
    void setPrmInfo(const QStringList& info) override;

signals:
    // Asked at every press with kKnobOperationType; unanswered stays -1.
    void operationType(GUID key, int& type);

protected:
    // The value at position of a scale of count positions, requested: one of
    // the value table's entries, of the logarithmic grid's steps, or of
    // count equal parts of the range.
    void setValueAtPosition(int position, int count) override;

    virtual void dragLinear(const QPoint& pos);
    virtual void dragStep(const QPoint& pos);
    virtual void dragRotary(const QPoint& pos);
    virtual void drawKnob(QPainter* p);
    virtual void drawLowerSign(QPainter* p);
    // The pictures whose rows are the left and the right sign marks.
    [[nodiscard]] virtual QString signMinImageName() const;
    [[nodiscard]] virtual QString signMaxImageName() const;

    void currentValueChanged(const QString& address) override;
    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void mouseMove(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;
    void initWidget() override;

    // knobPosition follows calcIndex, unless that fails; true when it moved.
    bool updateKnobPosition();
    void repaintKnob() { update(knobRect()); }
    void repaintSign() { update(signRect()); }
    // Value-disabled and not merely locked: no signs then.
    [[nodiscard]] bool isValueHidden() const;
    [[nodiscard]] int knobAreaHeight() const;

private:
    [[nodiscard]] QPoint knobCenter() const;
    [[nodiscard]] double pointerAngle(const QPoint& pos) const;
    // The line steps of the range, one unit a step where the line step is 0.
    [[nodiscard]] long long lineStepCount() const;
    void requestAt(int position, int count);
    void drawBackground(QPainter* p);
    // A whole single picture (locked, value-disabled) tinted to colour.
    void drawKnobImage(QPainter* p, const QString& name, const QColor& colour);

    int m_lowerSignIndex = -1;
    bool m_fillBackground = true;
    QColor m_fillColor{41, 41, 41};
    QColor m_knobColor{0, 204, 204};
    int m_knobType = 0;
    bool m_showScale = true;
    int m_knobPosition = 0;
    // A press that asked for the default turns nothing when the pointer moves.
    bool m_dragging = false;
    QPoint m_lastPoint;
    int m_referencePosition = 0;
    double m_referenceAngle = 0;
    bool m_changeNamedAddress = false;
};

class KXEDial : public KXEBaseDial {
    Q_OBJECT
    Q_PROPERTY(QStringList convertWidgetList READ convertWidgetList DESIGNABLE false)
    Q_DISABLE_COPY(KXEDial)

public:
    explicit KXEDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDial() override;

    [[nodiscard]] QStringList convertWidgetList() const;

public slots:
    // Runs the knob property dialog of the plug-in's dialog registry and
    // applies what the user changed; nothing while the registry has none.
    void openProperty() override;
    // Takes the shared settings of the control this one replaces.
    virtual void setSrcWidget(const QWidget* source);
    // *same (when given) becomes whether widget is of this widget's class.
    virtual void widgetCategory(const QWidget* widget, int unused, bool* same);

signals:
    // Emitted just before the property dialog runs.
    void prepareProperty();
};

class KXEFsDial : public KXEDial {
    Q_OBJECT
    Q_PROPERTY(int fs READ fsType WRITE setFsType DESIGNABLE false)
    Q_PROPERTY(int signIndexOffset READ signIndexOffset WRITE setSignIndexOffset)
    Q_DISABLE_COPY(KXEFsDial)

public:
    explicit KXEFsDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEFsDial() override;

    // 44100, 48000, 88200 or 96000: the rate of the rate index.
    [[nodiscard]] int fsType() const;
    // 0 to 3 for 44100, 48000, 88200 and 96000 samples per second.
    [[nodiscard]] int rateIndex() const { return m_rateIndex; }
    [[nodiscard]] int signIndexOffset() const { return m_signIndexOffset; }

public slots:
    // Any rate but the four counts as 48000; the sign row becomes
    // signIndexOffset plus the rate index.
    virtual void setFsType(int rate);
    // Only stored: the sign row follows at the next setFsType.
    virtual void setSignIndexOffset(int offset);

protected:
    [[nodiscard]] QString signMinImageName() const override;
    [[nodiscard]] QString signMaxImageName() const override;
    // The rate index of a rate, 48000's for any other.
    [[nodiscard]] static int rateIndexOf(int rate);
    void setRateIndex(int index) { m_rateIndex = index; }

private:
    int m_rateIndex = 1;
    int m_signIndexOffset = 0;
};

class KXESignDial : public KXEDial {
    Q_OBJECT
    Q_DISABLE_COPY(KXESignDial)

public:
    // Posted to itself by every descriptor: choose the knob set once the host
    // can format the new range.
    static constexpr QEvent::Type kKnobSelect = QEvent::Type(1006);

    explicit KXESignDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESignDial() override;

    // The knob set from the range's end texts as the host writes them; false,
    // the set kept, when either text is empty.
    bool knobImageSelect();
    // The sign strip: the two end texts, the left stop's on the left, or
    // "------" when they cannot be drawn; width x 11.
    [[nodiscard]] QPixmap getSignImage();

public slots:
    void setPrmInfo(const QStringList& info) override;

protected:
    void customEvent(QEvent* e) override;
    void drawLowerSign(QPainter* p) override;
};
