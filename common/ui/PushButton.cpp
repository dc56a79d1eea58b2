/*
 * Draws a button as one frame of an image strip, picked by m_column and m_row. Pointer entry and
 * exit start a timer that walks the column; a left press starts another that walks the row and
 * refits the mask. takeStrip derives the limits of both walks, so nothing animates until image and
 * pattern size are both known, and painting falls back to QPushButton while either is unset.
 * IconPushButton keeps the ordinary look and paints an icon over it.
 */
#include "PushButton.h"

#include "EmbeddedImages.h"
#include "TipLabel.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

PushButton::PushButton(QWidget* parent, const QString& name)
    : QPushButton(parent), m_pointerTimer(new QTimer(this)), m_pressTimer(new QTimer(this)),
      m_tipLabel(new MyTipLabel(nullptr, QString()))
{
    setObjectName(name);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Window, QColor(231, 231, 239));
    pal.setColor(QPalette::Button, QColor(231, 231, 239));
    setPalette(pal);

    m_pointerTimer->setObjectName(QStringLiteral("pointerTimer"));
    m_pressTimer->setObjectName(QStringLiteral("pressTimer"));
    connect(m_pointerTimer, &QTimer::timeout, this, &PushButton::pointerTick);
    connect(m_pressTimer, &QTimer::timeout, this, &PushButton::pressTick);

    // The tip is a window of its own on the button's screen, in the system's
    // tool-tip colours.
    if (QScreen* s = screen())
        m_tipLabel->setScreen(s);
    QPalette tipPalette = m_tipLabel->palette();
    tipPalette.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    tipPalette.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    m_tipLabel->setPalette(tipPalette);
    m_tipLabel->setAutoFillBackground(true);
    m_tipLabel->hide();
    m_tipLabel->setText(m_tooltip);
    m_tipLabel->adjustSize();
    // Without tracking, moves arrive only while a mouse button is down, and the tip would not
    // appear on hovering.
    setMouseTracking(true);
}

PushButton::~PushButton()
{
    // The tip was created without a parent, so no parent deletes it; the timers are children and
    // go with the button.
    delete m_tipLabel;
}

int PushButton::columnCount() const
{
    // Whole frames only: a strip 210 wide with a pattern of 50 has 4 columns.
    return m_patternSize.width() > 0 ? m_image.width() / m_patternSize.width() : 0;
}

int PushButton::rowCount() const
{
    return m_patternSize.height() > 0 ? m_image.height() / m_patternSize.height() : 0;
}

void PushButton::takeStrip(int columnsReached)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // columnsReached counts back from the number of columns: with 4 columns, 1 lets the pointer
    // walk end at column 3 and 2 ends it at column 2, short of the disabled look. The qMax keeps
    // an empty strip at 0.
    m_lastColumn = qMax(0, columnCount() - columnsReached);
    m_lastRow = qMax(0, rowCount() - 1);
}

void PushButton::setImageFileName(const QString& name)
{
    m_imageFileName = name;
    m_image = QPixmap::fromImage(lookupImage(name));
    if (!patternValid())
        return;
    // Loaded after its pattern, a strip keeps its last column for the
    // disabled look only.
    takeStrip(2);
    resize(m_patternSize);
}

void PushButton::setPatternSize(const QSize& size)
{
    m_patternSize = size;
    // The size is only stored here; setImageFileName completes the setup when the image comes.
    if (m_image.isNull())
        return;
    takeStrip(1);
    resize(m_patternSize);
}

void PushButton::setPixmapAt(const QPixmap& image, const QSize& size)
{
    if (image.isNull() || size.width() < 0 || size.height() < 0)
        return;
    // The picture it shows already, taken the same way: the main window sets
    // its sync button's picture for every state notification, a repaint each
    // time for nothing.
    if (image.cacheKey() == m_image.cacheKey() && size == m_patternSize && testAttribute(Qt::WA_NoSystemBackground)
        && m_lastColumn == qMax(0, columnCount() - 1) && m_lastRow == qMax(0, rowCount() - 1))
        return;
    m_image = image;
    m_patternSize = size;
    takeStrip(1);
    update();
}

void PushButton::setEnableMask(bool enable)
{
    m_maskEnabled = enable;
    if (!enable) {
        clearMask();
        return;
    }
    // The shape is where the strip has ink: opaque pixels that are not white.
    const QImage image = m_image.toImage().convertToFormat(QImage::Format_ARGB32);
    // As large as the strip, so updateMask can cut a frame at the same offsets that paintEvent
    // uses. It is built from the strip loaded at this moment, so the image has to be there before
    // the mask is enabled.
    m_maskImage = QImage(image.size(), QImage::Format_ARGB32);
    m_maskImage.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(m_maskImage.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(in[x]) >= 128 && (in[x] & 0xFFFFFFu) != 0xFFFFFFu)
                out[x] = qRgba(0, 0, 0, 255);
        }
    }
    updateMask();
}

void PushButton::updateMask()
{
    if (m_maskImage.isNull() || m_patternSize.width() <= 0 || m_patternSize.height() <= 0)
        return;
    // With a 20 by 10 pattern, column 2 and row 1 cut the frame at (40, 10).
    const QImage frame = m_maskImage.copy(m_column * m_patternSize.width(), m_row * m_patternSize.height(),
                                          m_patternSize.width(), m_patternSize.height());
    // Outside the mask the button is neither drawn nor hit by the mouse, so the shape must follow
    // each row change.
    setMask(QBitmap::fromImage(frame.createAlphaMask()));
}

void PushButton::setTooltip(const QString& text)
{
    m_tooltip = text;
    m_tipLabel->setText(text);
    m_tipLabel->adjustSize();
}

void PushButton::setOn(bool on)
{
    // Only a checkable button shows its state in the rows; with two rows it ends on row 1 when on
    // and row 0 when off.
    if (isCheckable()) {
        if (on && m_row < m_lastRow)
            ++m_row;
        else if (!on && m_row > 0)
            --m_row;
        if (m_maskEnabled)
            updateMask();
    }
    setChecked(on);
}

void PushButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling jumps to the strip's last column, even where m_lastColumn stops short of it;
        // enabling starts again from column 0.
        m_column = isEnabled() ? 0 : qMax(0, columnCount() - 1);
        update();
    }
    QPushButton::changeEvent(event);
}

void PushButton::startPointer(Direction direction)
{
    if (m_pointInterval == 0 || m_lastColumn == 0)
        return;
    m_pointerTimer->stop();
    // A disabled button starts no walk, so the pointer coming or going does not move it off its
    // disabled column. Otherwise the walk continues from the current column, and a quick exit
    // simply turns it round.
    if (isEnabled()) {
        m_pointerDirection = direction;
        m_pointerTimer->start(m_pointInterval);
    }
}

void PushButton::enterEvent(QEnterEvent* event)
{
    startPointer(Direction::Forward);
    QPushButton::enterEvent(event);
}

void PushButton::leaveEvent(QEvent* event)
{
    startPointer(Direction::Back);
    m_tipLabel->hide();
    QPushButton::leaveEvent(event);
}

void PushButton::pointerTick()
{
    if (m_pointerDirection == Direction::Forward && m_column < m_lastColumn) {
        ++m_column;
        update();
    } else if (m_pointerDirection == Direction::Back && m_column > 0) {
        --m_column;
        update();
    } else {
        // The tick after the last step ends the walk: with m_lastColumn 3, three ticks move and
        // the fourth stops the timer.
        m_pointerDirection = Direction::Still;
        m_pointerTimer->stop();
    }
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QPushButton::mousePressEvent(event);
    m_mouseState = int(event->buttons()) | int(event->modifiers());
    if (m_pressInterval == 0 || m_lastRow == 0)
        return;
    m_pressDirection = Direction::Forward;
    m_released = false;
    if (isCheckable()) {
        // Qt toggles a checkable button on release, so isChecked() still gives the old state here:
        // a checked button is about to go off and walks back to row 0.
        m_pressDirection = isChecked() ? Direction::Back : Direction::Forward;
        m_pressTimer->stop();
        m_pressTimer->start(m_pressInterval);
    } else if (!m_pressTimer->isActive()) {
        // A running timer is left alone: a new press during the way back only turns the direction
        // forward again.
        m_pressTimer->start(m_pressInterval);
    }
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (m_lastRow != 0)
        m_released = true;
    m_mouseState = int(event->buttons()) | int(event->modifiers());
}

void PushButton::stepRow(int delta)
{
    m_row += delta;
    if (m_maskEnabled)
        updateMask();
    update();
}

// With three rows, a plain button steps to rows 1 and 2, then keeps ticking there until m_released
// is set. One tick turns the direction, two step back to row 0, and the next stops the timer.
// Release is looked at only on the last row, so even a short click plays the whole press.
void PushButton::pressTick()
{
    if (m_pressDirection == Direction::Forward) {
        if (m_row < m_lastRow) {
            stepRow(1);
            return;
        }
        // A plain button holds its pressed look until the mouse is released.
        if (!isCheckable()) {
            if (m_released)
                m_pressDirection = Direction::Back;
            return;
        }
    } else if (m_pressDirection == Direction::Back && m_row > 0) {
        stepRow(-1);
        return;
    }
    // Reached by a checkable button on its last row, or by either kind once back on row 0.
    m_pressDirection = Direction::Still;
    m_pressTimer->stop();
}

void PushButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressInterval != 0) {
        if (!hitButton(event->position().toPoint())) {
            // Each move outside takes back one row; stopping the timer keeps it from walking
            // forward again.
            if (m_row > 0) {
                stepRow(-1);
                m_pressTimer->stop();
            }
            m_tipLabel->hide();
        } else if (m_tipLabel->isHidden()) {
            // Placed once, when it appears; later moves over the button leave it where it is.
            m_tipLabel->move(event->globalPosition().toPoint() + QPoint(2, 24));
            m_tipLabel->show();
            m_tipLabel->raise();
        }
    }
    QPushButton::mouseMoveEvent(event);
}

void PushButton::paintEvent(QPaintEvent* event)
{
    if (m_image.isNull() || !patternValid()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A source size of -1 means everything to the strip's right and bottom ends, and the widget's
    // own bounds cut that down to one frame. A button larger than its pattern would show
    // neighbouring frames too, which is why setImageFileName and setPatternSize resize it.
    painter.drawPixmap(0, 0, m_image, m_column * m_patternSize.width(), m_row * m_patternSize.height(), -1, -1);
    if (text().isEmpty())
        return;
    QRect r = rect();
    // The caption shifts by one pixel to look pressed in, as the strip itself carries no text.
    if (isChecked() || isDown())
        r.translate(1, 1);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Dark));
    painter.drawText(r, Qt::AlignCenter, text());
}

IconPushButton::IconPushButton(QWidget* parent, const QString& name) : QPushButton(parent)
{
    setObjectName(name);
}

IconPushButton::~IconPushButton() = default;

void IconPushButton::setIconState(STATE state)
{
    if (state == m_iconState)
        return;
    m_iconState = state;
    update();
}

void IconPushButton::setCostomIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void IconPushButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first, since its background would cover the icon.
    QPushButton::paintEvent(event);
    if (m_icon.isNull())
        return;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // May be smaller than asked for, so the placing below uses this size: a 16-pixel icon at the
    // right of a 100-pixel button starts at 100 - 16 - 5 = 79.
    const QSize size = m_icon.actualSize(QSize(side, side));
    const QPixmap pixmap = m_icon.pixmap(size, isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    const int x = m_iconState == Left ? 5 : width() - size.width() - 5;
    const int y = (height() - size.height()) / 2;
    QPainter painter(this);
    painter.drawPixmap(QRect(QPoint(x, y), size), pixmap);
}

QIcon transferArrowIcon(bool right, const QColor& color)
{
    QPixmap pixmap(11, 11);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The left arrow mirrors the right one by x = 11 - x, so 2 and 9 change places.
    const QPolygon arrow = right ? QPolygon({QPoint(2, 1), QPoint(9, 5), QPoint(2, 10)})
                                 : QPolygon({QPoint(9, 1), QPoint(2, 5), QPoint(9, 10)});
    painter.drawPolygon(arrow);
    return QIcon(pixmap);
}
