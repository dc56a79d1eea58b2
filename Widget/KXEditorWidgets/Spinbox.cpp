/*
 * Turns left-button input on two stacked areas into clicked signals and paints both areas. A press
 * stores the button and starts a timer, timerEvent sends the repeat steps, and release, hiding and
 * disabling all end in dropPress, which clears both. The stored button decides the pressed look
 * and the direction of the repeats, while the step at release depends on the pointer's position
 * alone.
 */
#include "Spinbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

namespace {
const QColor kFaceColor(102, 102, 102);
const QColor kPressedColor(255, 153, 0);
// StepButtonPart's mark types.
constexpr int kMarkUp = StepButtonPart::kStepUp;
constexpr int kMarkDown = StepButtonPart::kStepDown;
} // namespace

KXESpinbox::KXESpinbox(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Every pixel is painted here.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (StepButtonPart* face : {&m_upperFace, &m_lowerFace}) {
        face->setOffColor(kFaceColor);
        face->setOnColor(kPressedColor);
    }
    m_upperFace.setMarkType(kMarkUp);
    m_lowerFace.setMarkType(kMarkDown);
}

KXESpinbox::~KXESpinbox() = default;

QRect KXESpinbox::upperRect() const
{
    // The corners are inclusive. At height 20 this covers rows 0 to 8 and lowerRect rows 11 to 19;
    // the gap between them belongs to neither button and shows the plain face colour.
    return QRect(QPoint(0, 0), QPoint(width() - 1, height() / 2 - 2));
}

QRect KXESpinbox::lowerRect() const
{
    // Measured from the bottom so both parts stay equally high: at height 21 this is rows 12 to
    // 20, nine rows like the upper part, and the gap grows to three.
    return QRect(QPoint(0, height() - height() / 2 + 1), QPoint(width() - 1, height() - 1));
}

void KXESpinbox::setButtonState(int state)
{
    if (state == m_buttonState)
        return;
    m_buttonState = state;
    m_upperFace.setEnabled((state & kUpperEnabled) != 0);
    m_lowerFace.setEnabled((state & kLowerEnabled) != 0);
    update();
}

void KXESpinbox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    if (upperRect().contains(at) && (m_buttonState & kUpperEnabled))
        m_pressedButton = 1;
    else if (lowerRect().contains(at) && (m_buttonState & kLowerEnabled))
        m_pressedButton = 2;
    if (m_pressedButton != 0 && m_repeatTimer == 0) {
        // The first four ticks only count down and the fifth emits, which makes 5 * 100 = 500 ms
        // before the first repeat.
        m_repeatDelay = kRepeatDelayTicks;
        m_repeatTimer = startTimer(kRepeatMs);
    }
    update();
}

void KXESpinbox::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_repeatTimer || m_repeatTimer == 0)
        return;
    if (m_repeatDelay > 0) {
        --m_repeatDelay;
        return;
    }
    // The direction stays that of the pressed button, even if the pointer has moved off it
    // meanwhile.
    emit clicked(m_pressedButton == 1, true);
}

void KXESpinbox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    // The step goes to the button under the pointer now, which need not be
    // the one pressed.
    if (upperRect().contains(at) && (m_buttonState & kUpperEnabled))
        emit clicked(true, false);
    else if (lowerRect().contains(at) && (m_buttonState & kLowerEnabled))
        emit clicked(false, false);
    // Runs after the signal, so a slot called directly still sees the pressed button and the
    // running timer.
    dropPress();
}

void KXESpinbox::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    dropPress();
}

void KXESpinbox::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        dropPress();
}

void KXESpinbox::dropPress()
{
    m_pressedButton = 0;
    stopRepeat();
    update();
}

void KXESpinbox::stopRepeat()
{
    if (m_repeatTimer != 0)
        killTimer(m_repeatTimer);
    // Must return to 0, as a press starts a timer only when none is recorded.
    m_repeatTimer = 0;
}

void KXESpinbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kFaceColor);
    const struct {
        const StepButtonPart& face;
        QRect area;
        bool pressed;
    } buttons[] = {{m_upperFace, upperRect(), m_pressedButton == 1}, {m_lowerFace, lowerRect(), m_pressedButton == 2}};
    for (const auto& b : buttons) {
        // Below a height of 4 both areas are empty, and a painter cannot open on a null pixmap.
        if (b.area.isEmpty())
            continue;
        QPixmap face(b.area.size());
        {
            // The inner block ends this painter before the pixmap is drawn. The face draws from
            // its own origin, so the pixmap is what moves it to its area.
            QPainter fp(&face);
            b.face.draw(&fp, b.area.size(), b.pressed);
        }
        p.drawPixmap(b.area.topLeft(), face);
    }
}
