#pragma once
// KXESpinbox: the two stacked step buttons (up above, down below) that a
// number box places beside itself. It is bound to nothing: it only tells the
// box which button was used, clicked(upper, repeat), repeat true for the
// auto-repeat steps of a held button and false for the one step at release.
//
// A press alone sends nothing; the button under the pointer at release gets
// the step, so a release outside both buttons sends none. A held button
// repeats first after 500 ms and then every 100 ms, until its release or
// until the control is hidden or disabled. GUI thread only.

#include "StepButtonPart.h"

#include <QRect>
#include <QWidget>

class KXESpinbox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXESpinbox)

public:
    static constexpr int kRepeatMs = 100;
    // Ticks before the first repeat step.
    static constexpr int kRepeatDelayTicks = 4;
    // bit 0: the upper button is enabled; bit 1: the lower one.
    static constexpr int kUpperEnabled = 0x1;
    static constexpr int kLowerEnabled = 0x2;

    explicit KXESpinbox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXESpinbox() override;

    void setButtonState(int state);
    [[nodiscard]] int buttonState() const { return m_buttonState; }
    // 0 none, 1 upper, 2 lower.
    [[nodiscard]] int pressedButton() const { return m_pressedButton; }
    [[nodiscard]] int repeatTimerId() const { return m_repeatTimer; }
    [[nodiscard]] QRect upperRect() const;
    [[nodiscard]] QRect lowerRect() const;

signals:
    void clicked(bool upper, bool repeat);

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // A hidden or disabled control never sees the release of a button held
    // on it: the auto-repeat ends there.
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void dropPress();
    void stopRepeat();

    StepButtonPart m_upperFace;
    StepButtonPart m_lowerFace;
    int m_pressedButton = 0;
    int m_buttonState = kUpperEnabled | kLowerEnabled;
    int m_repeatTimer = 0;
    int m_repeatDelay = 0;
};
