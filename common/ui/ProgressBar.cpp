/*
 * Paints a horizontal bar with a busy look, and a vertical level column. In ProgressBar,
 * setProgress and two timers settle the state that paintEvent turns into a bar or stripes: a known
 * value stops the stripes and restarts the stall countdown, and a countdown that runs out sets
 * m_stalled and starts the stripe timer. LengthProgressBar keeps QProgressBar's value handling and
 * replaces only the painting.
 */
#include "ProgressBar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QTimer>

namespace {
constexpr int kBusyIntervalMs = 30;
constexpr int kStripeStep = 4;
} // namespace

ProgressBar::ProgressBar(QWidget* parent, const QString& name)
    : QFrame(parent), m_busyTimer(new QTimer(this)), m_delayTimer(new QTimer(this))
{
    setObjectName(name);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // contents itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_busyTimer->setObjectName(QStringLiteral("busyTimer"));
    m_busyTimer->setInterval(kBusyIntervalMs);
    m_delayTimer->setObjectName(QStringLiteral("delayTimer"));
    m_delayTimer->setSingleShot(true);
    connect(m_busyTimer, &QTimer::timeout, this, &ProgressBar::busyTick);
    connect(m_delayTimer, &QTimer::timeout, this, &ProgressBar::delayTick);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::setTotal(int total)
{
    if (total < 0 || total == m_total)
        return;
    m_total = total;
    // Set directly, not through setProgress: a smaller total is no progress, so the stall state
    // and timers stay as they are.
    if (m_progress > m_total)
        m_progress = m_total;
    update();
}

void ProgressBar::setDelayActiveTime(int seconds)
{
    if (seconds == m_delayActiveTime)
        return;
    m_delayActiveTime = qMax(seconds, 0);
    // Counting starts at once, without waiting for the next progress. A countdown already running
    // keeps its old length until setProgress restarts it.
    if (m_delayActiveTime != 0 && !m_delayTimer->isActive())
        m_delayTimer->start(m_delayActiveTime * 1000);
    else if (m_delayActiveTime == 0)
        m_delayTimer->stop();
}

void ProgressBar::setProgress(int progress)
{
    // Reporting the stored value again does not count as progress, so the countdown runs on.
    if (progress == m_progress)
        return;
    m_progress = qMin(progress, m_total);
    m_stalled = false;
    if (progress >= 0) {
        m_busyTimer->stop();
        m_delayTimer->stop();
        if (m_delayActiveTime > 0)
            m_delayTimer->start(m_delayActiveTime * 1000);
    } else {
        startBusy();
    }
    update();
}

void ProgressBar::startBusy()
{
    if (!m_busyTimer->isActive())
        m_busyTimer->start();
}

void ProgressBar::busyTick()
{
    // One stripe and one gap span twice the contents height.
    const int period = 2 * contentsRect().height();
    // The pattern repeats after one period, so the wrap is invisible. At height 10 the period is
    // 20: the offset runs 4, 8, ... 20, then 20 - 20 + 4 = 4.
    if (period > 0 && m_stripeOffset >= period)
        m_stripeOffset -= period;
    m_stripeOffset += kStripeStep;
    update();
}

void ProgressBar::delayTick()
{
    // m_progress keeps its value; this flag alone makes paintEvent choose the stripes.
    m_stalled = true;
    startBusy();
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    QColor colour = pal.color(QPalette::Highlight);
    // An inactive window may give the highlight the background's colour.
    if (colour == pal.color(QPalette::Window))
        colour = pal.color(QPalette::Active, QPalette::Highlight);

    QPainter painter(this);
    drawFrame(&painter);
    const QRect contents = contentsRect();
    // The stripes begin left of the contents and run past the right side; the clip keeps them off
    // the frame.
    painter.setClipRect(contents);
    painter.fillRect(contents, pal.brush(QPalette::Window));
    if (m_progress < 0 || m_stalled)
        drawBusy(&painter, contents, colour);
    else
        drawBar(&painter, contents, colour);
}

void ProgressBar::drawBar(QPainter* painter, const QRect& rect, const QColor& colour)
{
    // A total of 0 has no proportion: the bar stays empty.
    if (m_total <= 0)
        return;
    QRect bar = rect;
    // The product is formed in 64 bits: width 300 times progress 10,000,000 exceeds an int, though
    // the quotient fits.
    bar.setWidth(int(qint64(rect.width()) * m_progress / m_total));
    if (bar.isNull() || bar.width() <= 0)
        return;
    painter->fillRect(bar, colour);
}

void ProgressBar::drawBusy(QPainter* painter, const QRect& rect, const QColor& colour)
{
    const int h = rect.height();
    if (h < 1)
        return;
    const int w = rect.width();
    const int y = rect.top();
    int x0 = rect.left() + m_stripeOffset;
    painter->setPen(colour);
    painter->setBrush(colour);
    // Contents of 100 by 10 get 11 stripes, 20 pixels apart. The first begins up to two heights
    // left of the edge, so no hole opens there as the pattern moves right.
    for (int i = 0; i <= w / h; ++i, x0 += 2 * h) {
        const QPoint stripe[] = {{x0 - 2 * h, y + h}, {x0 - h, y}, {x0, y}, {x0 - h, y + h}, {x0 - 2 * h, y + h}};
        painter->drawPolygon(stripe, 5);
    }
}

LengthProgressBar::LengthProgressBar(QWidget* parent, const QString& name) : QProgressBar(parent)
{
    setObjectName(name);
    setRange(0, 100);
    setValue(0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(220, 217, 201));
    setPalette(pal);
    setTextVisible(false);
}

LengthProgressBar::~LengthProgressBar() = default;

void LengthProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect contents = contentsRect();
    painter.fillRect(contents, palette().brush(QPalette::Window));

    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.rect = contents;
    style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, this);

    const int steps = maximum() - minimum();
    // Negative after QProgressBar::reset, which puts the value below the minimum; no column is
    // drawn then.
    const int done = value() - minimum();
    if (done > 0 && steps > 0) {
        const int height = contents.height();
        // Height 100 at value 50 of 100 gives 50: the column starts 52 pixels down and is 46 high,
        // ending 2 above the bottom.
        const int filled = int(qint64(height) * done / steps);
        // A column lower than its 2-pixel insets has nothing to show.
        if (filled > 4)
            painter.fillRect(
                QRect(contents.left() + 2, contents.top() + 2 + (height - filled), contents.width() - 4, filled - 4),
                QColor(0, 255, 0));
    }
    if (isTextVisible())
        style()->drawControl(QStyle::CE_ProgressBarLabel, &option, &painter, this);
}
