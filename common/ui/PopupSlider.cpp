/*
 * Wraps a SliderLabel in a popup frame: settings go down to the slider, and its confirmed values
 * come back through slotChangeVal and leave as changeVal. The slider checks the values and
 * supplies their texts, while the popup places the end texts around it. Keyboard input takes the
 * opposite route to the usual one, from the popup to its child.
 */
#include "PopupSlider.h"

#include "SliderLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Gap between the maximum's text and the popup's right edge, and the end
// texts' distance from the top.
constexpr int kPopupEndMargin = 5;
constexpr int kPopupEndTop = 12;

} // namespace

PopupSlider::PopupSlider(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    resize(250, 50);

    m_closeButton = new QPushButton(QStringLiteral("x"), this);
    m_closeButton->setFlat(true);
    m_closeButton->setGeometry(228, 1, 12, 12);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_sliderFrame = new QLabel(this);
    m_sliderFrame->setFrameStyle(QFrame::Box | QFrame::Raised);
    m_sliderFrame->setGeometry(10, 25, 230, 20);
    m_sliderFrame->setFocusPolicy(Qt::NoFocus);

    m_slider = new SliderLabel(this);
    m_slider->setGeometry(13, 28, 224, 14);
    // No child takes the focus, so keys arrive at the popup, whose keyPressEvent hands them on.
    m_slider->setFocusPolicy(Qt::NoFocus);
    connect(m_slider, &SliderLabel::changeVal, this, &PopupSlider::slotChangeVal);
    connect(m_slider, &SliderLabel::cancel, this, &QWidget::close);

    m_minLabel = new QLabel(QStringLiteral("Min"), this);
    m_minLabel->adjustSize();
    m_minLabel->move(m_slider->lowPos() + kPopupEndMargin, kPopupEndTop);
    m_minLabel->setFocusPolicy(Qt::NoFocus);
    m_maxLabel = new QLabel(QStringLiteral("Max"), this);
    m_maxLabel->adjustSize();
    // Only a starting place; setPrmValue moves the label once its real text and width are known.
    m_maxLabel->move(m_slider->width(), kPopupEndTop);
    m_maxLabel->setFocusPolicy(Qt::NoFocus);

    setMode(1);
}

PopupSlider::~PopupSlider() = default;

void PopupSlider::setMode(int mode)
{
    m_mode = mode;
    m_slider->setTwoHandles(mode != 0);
}

void PopupSlider::setCaption(const QString& caption)
{
    m_slider->setCaption(caption);
}

void PopupSlider::setParameter(IKXEventList* document, const KXPRM_ID* address, DWORD flags)
{
    m_slider->setParameter(document, address, flags);
}

bool PopupSlider::setPrmValue(KXPRM_VAL minimum, KXPRM_VAL maximum, KXPRM_VAL low, KXPRM_VAL high, const QString& unit)
{
    if (!m_slider->setValues(minimum, maximum, low, high))
        return false;
    // Both texts are fetched before either label changes, so a failure never leaves one old and
    // one new. The slider has already taken the values by then.
    const QString minText = m_slider->valueText(minimum);
    const QString maxText = m_slider->valueText(maximum);
    if (minText.isNull() || maxText.isNull())
        return false;
    m_minLabel->setText(minText + unit);
    m_minLabel->adjustSize();
    m_maxLabel->setText(maxText + unit);
    m_maxLabel->adjustSize();
    // Right-aligned, so it follows adjustSize: a 40-pixel text in the 250-pixel popup starts at
    // 250 - 40 - 5 = 205.
    m_maxLabel->move(width() - m_maxLabel->width() - kPopupEndMargin, kPopupEndTop);
    // The arrow keys, Return and Escape reach the slider through the popup.
    setFocus();
    return true;
}

void PopupSlider::slotChangeVal(int handle, KXPRM_VAL value)
{
    emit changeVal(handle, value);
}

void PopupSlider::keyPressEvent(QKeyEvent* event)
{
    QCoreApplication::sendEvent(m_slider, event);
}

void PopupSlider::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_slider->hide();
}
