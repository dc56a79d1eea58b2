/*
 * Shows a parameter's value as text on a bevelled face and lets the user change it by keys, wheel,
 * dragging, spin arrows or a line editor laid over the box. Steps go through the add and subtract
 * calls or dragStep, while typed text goes through setValueFromText to notifyValueChanged. Flags
 * mark a gesture that is still running, and key repeat, wheel and drag end with a report of the
 * settled value. The line editor is a child of the box; the spin control is a sibling on the box's
 * parent, made on first need, so the box must place, show and hide it itself.
 */
#include "EditBox.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "PrmValueOps.h"
#include "RelativeControlWidget.h"
#include "Spinbox.h"
#include "StepTables.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor kDisabledTextColor(155, 155, 155);
const QColor kDisabledFill(17, 17, 17);
constexpr int kDarken = 51;
constexpr int kLighten = 102;
constexpr int kLightenDark = 51;
constexpr int kScreenResolution = 96;
// Drag grid of ordinary ranges: 128 steps, found among 1280.
constexpr int kDragSteps = 128;
constexpr int kFineSteps = 1280;

// Each channel is clamped on its own: (17, 17, 17) shifted by -51 gives 0 in each channel, and
// shifted by 51 gives 68.
QColor shifted(const QColor& c, int delta)
{
    auto channel = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

} // namespace

KXEBaseEditBox::KXEBaseEditBox(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    // The box paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_overlayFrame = true;
    static const QFont boxFont(QStringLiteral("Sorvek PJN7 Bold"), 7);
    setFont(boxFont);
}

KXEBaseEditBox::~KXEBaseEditBox()
{
    // The spin control lives on the box's parent, which outlives the box.
    delete m_spinbox.data();
}

int KXEBaseEditBox::fixedStatus() const
{
    // The result is 1 while a drag, key repeat, wheel turn or held spin arrow is under way. The
    // key and wheel code clears its flag before the closing report, so that the report is made
    // with that gesture already over.
    return (m_moved || m_keyRepeating || m_wheelActive || m_spinRepeating) ? 1 : 0;
}

// ---- properties ----------------------------------------------------------------------------------------

void KXEBaseEditBox::setBaseColor(const QColor& colour)
{
    if (colour == m_baseColor)
        return;
    m_baseColor = colour;
    if (!isHidden())
        update();
}

void KXEBaseEditBox::setFocusInTextColor(const QColor& colour)
{
    if (colour == m_focusInTextColor)
        return;
    m_focusInTextColor = colour;
    if (!isHidden())
        update();
}

void KXEBaseEditBox::setFocusOutTextColor(const QColor& colour)
{
    if (colour == m_focusOutTextColor)
        return;
    m_focusOutTextColor = colour;
    if (!isHidden())
        update();
}

void KXEBaseEditBox::setShowSpinbox(bool show)
{
    m_showSpinbox = show;
}

void KXEBaseEditBox::setSpinboxMode(int mode)
{
    if (mode == m_spinboxMode)
        return;
    // The mode is stored first because hideSpinbox does nothing in mode 1, so a change from 1 to 0
    // would otherwise leave the control on screen. Mode 0 shows no control, mode 1 keeps it up
    // without hover or focus, and mode -1 needs an enabled box outside edit mode.
    m_spinboxMode = mode;
    if (mode == 0)
        hideSpinbox();
    else if (mode == 1)
        updateSpinbox();
}

void KXEBaseEditBox::setSensitivity(int pixels)
{
    // This is the number of pixels the mouse must travel for one drag step. 0 turns off both
    // dragging and the wheel, and negative numbers are refused.
    if (pixels < 0 || pixels == m_sensitivity)
        return;
    m_sensitivity = pixels;
}

void KXEBaseEditBox::setPropertyStatus(bool open)
{
    if (open)
        openProperty();
}

void KXEBaseEditBox::destroyedSpinbox()
{
    m_spinbox = nullptr;
}

// ---- value ---------------------------------------------------------------------------------------------

int KXEBaseEditBox::spinStateOfValue() const
{
    if (isAtTop())
        return KXESpinbox::kLowerEnabled;
    if (isAtBottom())
        return KXESpinbox::kUpperEnabled;
    return KXESpinbox::kUpperEnabled | KXESpinbox::kLowerEnabled;
}

void KXEBaseEditBox::currentValueChanged(const QString&)
{
    // A disabled box keeps its arrows as changeEvent left them; they are set from the value again
    // once the box is enabled.
    if (isEnabled() && m_spinbox)
        m_spinbox->setButtonState(spinStateOfValue());
    repaint();
}

QString KXEBaseEditBox::viewText() const
{
    return replaceInfinity(valueText().trimmed(), font());
}

void KXEBaseEditBox::setValueFromText(const QString& text)
{
    KXPRM_VAL v{};
    // A frequency that can be read here is sent as a number. Text that fails this reading is not
    // dropped but goes on to the text report below.
    if ((prmFlags() & KXPrmFlag::LogFrequency) && frequencyTextToPrmVal(&v, text)) {
        notifyValueChanged(v);
        return;
    }
    // The host parses the text; the value it is sent in is the box's, so it
    // is freed once the report returned.
    v.type = KXPrmType::Text;
    v.value.str = toWideString(text);
    if (!v.value.str)
        return;
    notifyValueChanged(v);
    CoTaskMemFree(v.value.str);
}

void KXEBaseEditBox::setValueFromLineEdit()
{
    if (!m_lineEdit || m_lineEdit->displayText().isEmpty())
        return;
    // The text is taken and the editor emptied before the report, so if the report hides the
    // editor again, nothing is sent twice. An empty editor sends nothing, which is how Escape
    // cancels.
    const QString text = m_lineEdit->displayText();
    m_lineEdit->clear();
    setValueFromText(text);
}

void KXEBaseEditBox::reportCurrentValue()
{
    KXPRM_VAL v{};
    if (prmValue(&v))
        notifyValueChanged(v);
}

// ---- drawing -------------------------------------------------------------------------------------------

bool KXEBaseEditBox::darkFill() const
{
    return (prmFlags() & KXPrmFlag::Disabled) && !(prmExFlags() & KXPrmExFlag::Disabled2);
}

QFont KXEBaseEditBox::scaledFont() const
{
    QFont f = font();
    const int resolution = paintResolution();
    // Cancels a device resolution other than 96, so the text keeps its size in pixels: 7 points at
    // 192 become 3.5. A resolution of 0 or less leaves the font alone.
    if (resolution != kScreenResolution && resolution > 0)
        f.setPointSizeF(f.pointSizeF() * kScreenResolution / resolution);
    return f;
}

void KXEBaseEditBox::drawControl(QPainter* p)
{
    drawBase(p);
    drawText(p);
    drawFrames(p);
}

void KXEBaseEditBox::drawBase(QPainter* p)
{
    const bool dark = darkFill();
    const QColor fill = dark ? kDisabledFill : m_baseColor;
    const int w = width();
    const int h = height();
    p->fillRect(rect(), fill);
    // The bevel is a tenth of the height, held between 1 and 5 pixels: a height of 8 gives 1, 20
    // gives 2 and 80 gives 5. The corners passed to QRect are inclusive, hence the - 1 in the
    // strips below.
    const int t = std::clamp(h / 10, 1, 5);
    const QColor shadow = shifted(fill, -kDarken);
    const QColor light = shifted(fill, dark ? kLightenDark : kLighten);
    p->fillRect(QRect(QPoint(0, 0), QPoint(w - 1, t - 1)), shadow);
    p->fillRect(QRect(QPoint(0, 0), QPoint(t - 1, h - 1)), shadow);
    p->fillRect(QRect(QPoint(t, h - t), QPoint(w - 1, h - 1)), light);
    p->fillRect(QRect(QPoint(w - t, t), QPoint(w - 1, h - 1)), light);
}

void KXEBaseEditBox::drawText(QPainter* p)
{
    if ((prmFlags() & KXPrmFlag::Disabled) || (prmExFlags() & KXPrmExFlag::Disabled2))
        return;
    p->setPen(!isEnabled() ? kDisabledTextColor : hasFocus() ? m_focusInTextColor : m_focusOutTextColor);
    p->setFont(scaledFont());
    p->drawText(QRect(0, 1, width(), height()), Qt::AlignCenter | Qt::TextSingleLine,
                replaceInfinity(viewText().trimmed(), font()));
}

// ---- in-place editor -----------------------------------------------------------------------------------

void KXEBaseEditBox::startEdit()
{
    if (!m_lineEdit) {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setObjectName(QStringLiteral("%1_%2").arg(QStringLiteral("LineEdit"), objectName()));
        m_lineEdit->setAlignment(Qt::AlignCenter);
        m_lineEdit->setFrame(false);
        m_lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
        m_lineEdit->setFocusPolicy(Qt::StrongFocus);
        m_lineEdit->installEventFilter(this);
    }
    // The editor lies over the whole box on the box's own bevelled face.
    QPixmap face(size());
    {
        // The painter ends with this block, before the pixmap is used as a brush.
        QPainter fp(&face);
        drawBase(&fp);
    }
    QPalette pal = m_lineEdit->palette();
    pal.setBrush(QPalette::Base, QBrush(face));
    pal.setColor(QPalette::Text, m_focusInTextColor);
    m_lineEdit->setPalette(pal);
    m_lineEdit->setFont(scaledFont());
    m_lineEdit->setText(viewText());
    m_lineEdit->setGeometry(rect());
    // The editor exists even when it stays hidden here, so callers may use m_lineEdit straight
    // after startEdit.
    if (!isEnabled() || queryEditMode()) {
        m_lineEdit->hide();
        return;
    }
    m_lineEdit->show();
    m_lineEdit->raise();
    m_lineEdit->setFocus();
}

void KXEBaseEditBox::endEdit()
{
    if (m_lineEdit && m_lineEdit->isVisible())
        m_lineEdit->hide();
}

bool KXEBaseEditBox::eventFilter(QObject* watched, QEvent* e)
{
    if (m_spinbox && watched == m_spinbox.data()) {
        if (e->type() == QEvent::Leave && !hasFocus()) {
            hideSpinbox();
            return true;
        }
        return false;
    }
    if (!m_lineEdit || watched != m_lineEdit)
        return KXERangeControlWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The text must be cleared before the focus: clearFocus runs the FocusOut branch below,
        // which hides the editor, and hiding sends whatever it still holds.
        if (key == Qt::Key_Escape) {
            m_lineEdit->clear();
            m_lineEdit->setModified(false);
            m_lineEdit->clearFocus();
            m_lineEdit->hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_lineEdit->clearFocus();
            m_lineEdit->hide();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // The editor's own context menu keeps it open.
        if (reason == Qt::PopupFocusReason)
            return true;
        const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        // The box takes the focus back when the editor merely closed or Tab
        // moves on from the box; a widget the user clicked keeps it.
        if (tab || !QApplication::focusWidget())
            setFocus(Qt::OtherFocusReason);
        // Hiding sends the text before the focus moves on. It must also come before
        // focusNextChild, since a visible editor is itself a Tab stop inside the box and could
        // take the focus straight back.
        m_lineEdit->hide();
        if (reason == Qt::TabFocusReason)
            focusNextChild();
        else if (reason == Qt::BacktabFocusReason)
            focusPreviousChild();
        return true;
    }
    case QEvent::Hide:
        // Every way of closing the editor sends what it holds; Escape empties
        // it first.
        setValueFromLineEdit();
        return false;
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

void KXEBaseEditBox::mouseDoubleClick(QMouseEvent*)
{
    if (isShownSelectFrame() && queryEditMode()) {
        openProperty();
        return;
    }
    startEdit();
    m_lineEdit->selectAll();
}

// ---- keys and wheel ------------------------------------------------------------------------------------

void KXEBaseEditBox::keyPressEvent(QKeyEvent* e)
{
    if (queryEditMode()) {
        e->ignore();
        return;
    }
    // Text still in the editor is sent first, so that a step starts from the value just typed.
    endEdit();
    int key = e->key();
    // On a reversed parameter the keys trade places before the switch, so the cases below can
    // speak of raising and lowering the value; keys outside the table pass unchanged.
    if (prmFlags() & KXPrmFlag::Reversed) {
        static const QMap<int, int> swapped{{Qt::Key_Up, Qt::Key_Down},
                                            {Qt::Key_Down, Qt::Key_Up},
                                            {Qt::Key_PageUp, Qt::Key_PageDown},
                                            {Qt::Key_PageDown, Qt::Key_PageUp}};
        key = swapped.value(key, key);
    }
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    switch (key) {
    case Qt::Key_Up:
        // The flag is set before the step, so fixedStatus is already right while the step runs. A
        // first press is no auto-repeat and leaves the flag false.
        m_keyRepeating = e->isAutoRepeat();
        addLineValue();
        break;
    case Qt::Key_Down:
        m_keyRepeating = e->isAutoRepeat();
        subtractLineValue();
        break;
    case Qt::Key_PageUp:
        m_keyRepeating = e->isAutoRepeat();
        addPageValue();
        break;
    case Qt::Key_PageDown:
        m_keyRepeating = e->isAutoRepeat();
        subtractPageValue();
        break;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            notifyValueChanged(defaultPrmValue());
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Opens an empty editor; closing it without typing keeps the old value, because empty text
        // is not sent.
        if (!ctrl) {
            startEdit();
            m_lineEdit->clear();
        }
        break;
    default:
        if (ctrl) {
            if (key == Qt::Key_A) {
                startEdit();
                m_lineEdit->selectAll();
            } else if (key == Qt::Key_C) {
                QApplication::clipboard()->setText(valueText());
            } else if (key == Qt::Key_V) {
                setValueFromText(QApplication::clipboard()->text());
            }
        } else if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
            startEdit();
            m_lineEdit->setText(e->text());
        }
        break;
    }
    KXERangeControlWidget::keyPressEvent(e);
}

void KXEBaseEditBox::keyReleaseEvent(QKeyEvent* e)
{
    if (isHidden())
        return;
    // Auto-repeat also sends release events, so only the real one ends the gesture. After a single
    // press the flag is false and no closing report follows.
    if (m_keyRepeating && !e->isAutoRepeat()) {
        m_keyRepeating = false;
        reportCurrentValue();
    }
    KXERangeControlWidget::keyReleaseEvent(e);
}

void KXEBaseEditBox::wheelEvent(QWheelEvent* e)
{
    if (!isActiveWindow() || queryEditMode() || isHidden() || !rect().contains(e->position().toPoint())
        || m_sensitivity == 0) {
        e->ignore();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // A wheel has no release event, so its end is timed: each turn refills the countdown, and
    // timerEvent sends the closing report once kWheelSettleTicks ticks pass without another turn.
    // The timer is started once and shared by the turns of one gesture.
    m_wheelActive = true;
    m_wheelCountdown = kWheelSettleTicks;
    if (m_wheelTimer == 0)
        m_wheelTimer = startTimer(kTimerMs);
    int delta = e->angleDelta().y();
    if (prmFlags() & KXPrmFlag::Reversed)
        delta = -delta;
    if (delta > 0)
        addLineValue();
    else
        subtractLineValue();
    e->accept();
}

void KXEBaseEditBox::stopTimer(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

void KXEBaseEditBox::timerEvent(QTimerEvent* e)
{
    if (m_wheelTimer != 0 && e->timerId() == m_wheelTimer) {
        if (--m_wheelCountdown > 0)
            return;
        stopTimer(m_wheelTimer);
        m_wheelActive = false;
        reportCurrentValue();
    } else if (m_hoverTimer != 0 && e->timerId() == m_hoverTimer) {
        // The hover timer fires once. By then the pointer may have crossed from the box to the
        // spin control, which therefore stays up while the pointer is over it or the box has the
        // focus.
        stopTimer(m_hoverTimer);
        if (!hasFocus() && !(m_spinbox && m_spinbox->underMouse()))
            hideSpinbox();
        if (queryEditMode())
            hideSpinbox();
    } else {
        KXERangeControlWidget::timerEvent(e);
    }
}

// ---- mouse ---------------------------------------------------------------------------------------------

void KXEBaseEditBox::mousePress(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    KXERangeControlWidget::mousePress(e);
    m_lastPoint = e->position().toPoint();
}

void KXEBaseEditBox::mouseMove(QMouseEvent* e)
{
    KXERangeControlWidget::mouseMove(e);
    if (!m_moved)
        return;
    const QPoint at = e->position().toPoint();
    // Rightward and upward count as up.
    int d = (at.x() - m_lastPoint.x()) + (m_lastPoint.y() - at.y());
    if (prmFlags() & KXPrmFlag::Reversed)
        d = -d;
    if (m_sensitivity == 0)
        return;
    // With a sensitivity of 4, a move of 3 returns and keeps m_lastPoint, so the next move adds to
    // it; a move of 10 gives 2 steps, and the remaining 2 pixels are dropped when m_lastPoint
    // advances.
    if (m_sensitivity > 1) {
        // Shorter moves add up.
        if (std::abs(d) < m_sensitivity)
            return;
        d /= m_sensitivity;
    }
    const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    // Small moves with Shift return before m_lastPoint changes, so they add up until they leave
    // the dead band; then dragStep makes one line step whatever the distance.
    if (shift && m_sensitivity == 1 && d >= -kShiftDeadBand && d <= kShiftDeadBand)
        return;
    if (d != 0)
        dragStep(d, shift && m_sensitivity == 1);
    m_lastPoint = at;
}

void KXEBaseEditBox::dragStep(int d, bool shift)
{
    if (shift) {
        if (d > 0)
            addLineValue();
        else
            subtractLineValue();
        return;
    }
    // Table and frequency ranges move by d entries from the one found for the current value; if
    // either lookup fails, the value stays as it is.
    if (prmFlags() & KXPrmFlag::GainTable) {
        int index = 0;
        int target = 0;
        if (KXWidgets::lookupStepTable(&index, value(), minValue(), maxValue()) != S_OK
            || KXWidgets::stepTableValue(&target, index + d, minValue(), maxValue()) != S_OK)
            return;
        setValue(target);
        return;
    }
    if (prmFlags() & KXPrmFlag::LogFrequency) {
        int step = 0;
        float target = 0;
        if (KXWidgets::logValueToStep(&step, floatValue()) != S_OK
            || KXWidgets::stepToLogValue(&target, step + d) != S_OK)
            return;
        setFloatValue(target);
        return;
    }
    int fine = 0;
    KXPRM_VAL current{};
    if (!stepOfValue(&fine, kFineSteps) || !prmValue(&current))
        return;
    // Rounds the fine position to the nearest of the 128 coarse steps and goes one further,
    // whatever the size of d: fine 644 gives 64, so next is 65 upward or 63 downward. Past either
    // end of the grid the line step takes over.
    int next = (fine + 5) / 10 + (d > 0 ? 1 : -1);
    KXPRM_VAL target{};
    // A grid neighbour that rounds to the value itself (a range finer than
    // the grid) would ask for nothing: one line step moves instead.
    if (next >= 0 && next <= kDragSteps && prmValueAtStep(&next, kDragSteps, &target)
        && KXWidgets::comparePrmVal(target, current) != 0) {
        setPrmValue(target);
    } else if (d > 0) {
        addLineValue();
    } else {
        subtractLineValue();
    }
}

void KXEBaseEditBox::mouseRelease(QMouseEvent* e)
{
    // Only a gesture the box began gets its closing report.
    const bool began = m_pressed;
    // m_pressed is read above, ahead of this call, so the test below does not depend on what the
    // base class does to the flag.
    KXERangeControlWidget::mouseRelease(e);
    if (began)
        reportCurrentValue();
}

// ---- spin control --------------------------------------------------------------------------------------

void KXEBaseEditBox::updateSpinbox()
{
    // Except in mode 1, the control appears only in the active window.
    if (m_spinboxMode != 1 && !isActiveWindow())
        return;
    if (m_spinboxMode == 0 || !m_showSpinbox || (m_spinboxMode == -1 && !isEnabled()))
        return;
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (!m_spinbox) {
        m_spinbox = new KXESpinbox(parent);
        m_spinbox->setObjectName(QStringLiteral("%1_%2").arg(QStringLiteral("Spinbox"), objectName()));
        // A click on the arrows would otherwise give the focus to the first
        // focusable parent (the window's scroll area), and the box losing it
        // hides the control under the held button, whose release is lost.
        m_spinbox->setFocusPolicy(Qt::ClickFocus);
        m_spinbox->setFocusProxy(this);
        m_spinbox->installEventFilter(this);
        connect(m_spinbox, &KXESpinbox::clicked, this, &KXEBaseEditBox::spinboxClicked);
        connect(m_spinbox, &QObject::destroyed, this, &KXEBaseEditBox::destroyedSpinbox);
        if (isAtTop())
            m_spinbox->setButtonState(KXESpinbox::kLowerEnabled);
        else if (isAtBottom())
            m_spinbox->setButtonState(KXESpinbox::kUpperEnabled);
    }
    QSize size(kSpinboxWidth, kSpinboxHeight);
    // A tall box gets a control of its own height and half as wide: if 60 is above kSpinboxHeight,
    // a box 60 high gets 30 by 60.
    if (height() > kSpinboxHeight)
        size = QSize(height() / 2, height());
    int x = geometry().right() + 1;
    // Near the right edge of a scrolled view the control goes to the box's
    // left, where it is seen.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(window())) {
        // Scrolling shifts the visible edge: a viewport 800 wide scrolled by 100 ends at 900, so a
        // control 20 wide at x = 890 would reach 910 and goes to the left side.
        const QScrollBar* bar = view->horizontalScrollBar();
        const int visibleRight = view->viewport()->width() + (bar ? bar->value() : 0);
        if (visibleRight < x + size.width())
            x = geometry().left() - size.width();
    }
    const int y = geometry().top() + (height() - size.height()) / 2;
    m_spinbox->setEnabled(isEnabled());
    m_spinbox->setGeometry(QRect(QPoint(x, y), size));
    if (isHidden() || (queryEditMode() && m_spinboxMode == -1)) {
        m_spinbox->hide();
        return;
    }
    m_spinbox->show();
    m_spinbox->raise();
}

void KXEBaseEditBox::hideSpinbox()
{
    if (m_spinbox && m_spinboxMode != 1)
        m_spinbox->hide();
}

void KXEBaseEditBox::spinboxClicked(bool upper, bool repeat)
{
    // Typed text is sent before the arrow steps the value.
    endEdit();
    if (queryEditMode() || !isEnabled())
        return;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_spinRepeating = repeat;
    if (prmFlags() & KXPrmFlag::Reversed)
        upper = !upper;
    if (upper)
        addLineValue();
    else
        subtractLineValue();
}

void KXEBaseEditBox::changeEvent(QEvent* e)
{
    KXERangeControlWidget::changeEvent(e);
    if (e->type() != QEvent::EnabledChange)
        return;
    if (isEnabled()) {
        if (m_spinbox)
            m_spinbox->setButtonState(spinStateOfValue());
        return;
    }
    // Unlike Escape, this does not empty the editor, so text still in it is sent when the editor
    // hides.
    if (m_lineEdit && m_lineEdit->isVisible()) {
        m_lineEdit->setModified(false);
        m_lineEdit->clearFocus();
        m_lineEdit->hide();
    }
    if (m_spinbox && m_spinbox->isVisible()) {
        if (m_spinboxMode != 1)
            m_spinbox->hide();
        else
            m_spinbox->setButtonState(0);
    }
}

bool KXEBaseEditBox::event(QEvent* e)
{
    switch (e->type()) {
    // As a sibling, the spin control does not move with the box, so it is placed again here.
    case QEvent::Move:
    case QEvent::Resize:
        if (m_spinbox && m_spinbox->isVisible())
            updateSpinbox();
        break;
    case QEvent::Show:
        if (m_spinboxMode == 1)
            updateSpinbox();
        break;
    case QEvent::Hide:
        // Hides the control directly, because hideSpinbox would leave it up in mode 1 after the
        // box has gone.
        if (m_spinbox)
            m_spinbox->hide();
        break;
    default:
        break;
    }
    return KXERangeControlWidget::event(e);
}

void KXEBaseEditBox::focusInEvent(QFocusEvent* e)
{
    KXERangeControlWidget::focusInEvent(e);
    updateSpinbox();
    update();
}

void KXEBaseEditBox::focusOutEvent(QFocusEvent* e)
{
    KXERangeControlWidget::focusOutEvent(e);
    // The box's own editor takes the focus while it is open.
    const bool toEditor = m_lineEdit && QApplication::focusWidget() == m_lineEdit;
    // A popup, such as a context menu, takes the focus for a moment and must not close the editor.
    if (e->reason() != Qt::PopupFocusReason && !toEditor)
        endEdit();
    if (!underMouse() && !toEditor)
        hideSpinbox();
    update();
}

void KXEBaseEditBox::enterEvent(QEnterEvent* e)
{
    KXERangeControlWidget::enterEvent(e);
    stopTimer(m_hoverTimer);
    updateSpinbox();
}

void KXEBaseEditBox::leaveEvent(QEvent* e)
{
    KXERangeControlWidget::leaveEvent(e);
    // The delay gives the pointer time to reach the spin control beside the box; coming back to
    // the box stops the timer in enterEvent.
    if (m_spinbox && m_spinbox->isVisible() && m_hoverTimer == 0)
        m_hoverTimer = startTimer(kTimerMs);
}
