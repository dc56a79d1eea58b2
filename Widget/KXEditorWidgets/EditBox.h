#pragma once
// KXEBaseEditBox: the drawn box that shows one parameter's value as centred
// text and changes it by typing (an in-place editor), the arrow and page
// keys, the wheel, a mouse drag and the spin control beside it. The number
// boxes that forms place derive from it.
//
// As every bound control, the box only asks: a step goes to the host through
// valueChanged and the text changes when the host sends the value back. A
// typed text is not parsed (except on logarithmic frequency ranges): it goes
// to the host as a text value, which the host turns into a parameter value.
//
// Each gesture (a held key, a held spin button, a wheel turn, a drag) reports
// with press state 1 while it lasts and ends with one more report of the
// value with press state 0; a wheel turn ends 600 ms after its last notch.
//
// The spin control is a child of the box's parent, so that it can lie
// outside the box; the box owns it. GUI thread only.

#include "RangeControlWidget.h"
#include "Spinbox.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
class QLineEdit;

class KXEBaseEditBox : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QColor textColor READ focusOutTextColor WRITE setFocusOutTextColor)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor)
    Q_PROPERTY(bool showSpinbox READ showSpinbox WRITE setShowSpinbox)
    Q_PROPERTY(int spinboxMode READ spinboxMode WRITE setSpinboxMode)
    Q_PROPERTY(int sensitivity READ sensitivity WRITE setSensitivity)
    Q_DISABLE_COPY(KXEBaseEditBox)

public:
    static constexpr int kTimerMs = 100;
    // Wheel ticks before a turn counts as settled.
    static constexpr int kWheelSettleTicks = 6;
    static constexpr int kSpinboxWidth = 11;
    static constexpr int kSpinboxHeight = 30;
    // Shift-drag travel that makes no step.
    static constexpr int kShiftDeadBand = 10;

    explicit KXEBaseEditBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBaseEditBox() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QColor& baseColor() const { return m_baseColor; }
    [[nodiscard]] const QColor& focusInTextColor() const { return m_focusInTextColor; }
    [[nodiscard]] const QColor& focusOutTextColor() const { return m_focusOutTextColor; }
    [[nodiscard]] bool showSpinbox() const { return m_showSpinbox; }
    [[nodiscard]] int spinboxMode() const { return m_spinboxMode; }
    [[nodiscard]] int sensitivity() const { return m_sensitivity; }

    // Null until first shown.
    [[nodiscard]] KXESpinbox* spinbox() const { return m_spinbox; }
    [[nodiscard]] QLineEdit* lineEdit() const { return m_lineEdit; }
    [[nodiscard]] int wheelTimerId() const { return m_wheelTimer; }
    [[nodiscard]] int hoverTimerId() const { return m_hoverTimer; }

    // True while a gesture lasts: a drag, a held key or spin button, a wheel
    // turn not yet settled.
    [[nodiscard]] int fixedStatus() const override;
    void currentValueChanged(const QString& address) override;
    // What the box shows; null for none.
    [[nodiscard]] virtual QString viewText() const;

public slots:
    virtual void setBaseColor(const QColor& colour);
    virtual void setFocusInTextColor(const QColor& colour);
    virtual void setFocusOutTextColor(const QColor& colour);
    // Takes effect the next time the spin control is placed.
    virtual void setShowSpinbox(bool show);
    // -1 while the pointer is over the box or it has the focus, 0 never, 1
    // always.
    virtual void setSpinboxMode(int mode);
    // Pointer travel per drag step; 0 switches dragging and the wheel off.
    virtual void setSensitivity(int pixels);
    virtual void setPropertyStatus(bool open);
    virtual void spinboxClicked(bool upper, bool repeat);
    virtual void destroyedSpinbox();

protected:
    virtual void drawBase(QPainter* p);
    virtual void drawText(QPainter* p);
    // The editor's text goes to setValueFromText; the editor is emptied.
    virtual void setValueFromLineEdit();
    virtual void setValueFromText(const QString& text);

    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void mouseMove(QMouseEvent* e) override;
    void mouseDoubleClick(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void changeEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

    void startEdit();
    // Hides a shown editor, which sends its text.
    void endEdit();
    // The box's font at the pixel size it has on a 96 dpi screen.
    [[nodiscard]] QFont scaledFont() const;
    // The fill that drawBase uses: the base colour, or the dark fill of a
    // disabled parameter.
    [[nodiscard]] bool darkFill() const;
    // The spin control's state for the current value: 2 at the top, 1 at
    // the bottom, else 3.
    [[nodiscard]] int spinStateOfValue() const;
    void updateSpinbox();
    void hideSpinbox();
    void reportCurrentValue();

private:
    void dragStep(int d, bool shift);
    void stopTimer(int& id);

    QColor m_baseColor{51, 51, 102};
    QColor m_focusInTextColor{238, 145, 204};
    QColor m_focusOutTextColor{153, 255, 255};
    QPoint m_lastPoint;
    bool m_keyRepeating = false;
    bool m_spinRepeating = false;
    bool m_wheelActive = false;
    int m_wheelCountdown = 0;
    int m_wheelTimer = 0;
    int m_hoverTimer = 0;
    QLineEdit* m_lineEdit = nullptr;
    QPointer<KXESpinbox> m_spinbox;
    bool m_showSpinbox = true;
    int m_spinboxMode = -1;
    int m_sensitivity = 1;
};
