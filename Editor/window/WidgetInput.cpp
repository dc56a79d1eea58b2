// Edit-mode pointer and keyboard input of an editor window: a click
// selects, a drag moves the selection in grid steps, a drag on the empty
// form draws a rubber band, the arrow keys nudge, the shortcuts cut, copy,
// paste, delete, undo and redo, and controls travel between windows by drag
// and drop. Positions are taken from the pointer's global position, since
// the filter sees the events of the form and of its controls alike.

#include "WidgetMng.h"

#include "CommandHistory.h"
#include "KXEditorMngCore.h"
#include "ToolPaletteDrag.h"
#include "UiWriter.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStackedWidget>

namespace {

// The light yellow of the position label and the rectangle's tip.
const QColor kTipColour(255, 255, 128);
// How far the position label sits right of and below the pointer.
constexpr int kLabelOffset = 16;

// The label is a child of the form and is deleted with it, so whoever keeps a pointer to it must
// cope with its disappearance.
QLabel* makeTipLabel(QWidget* form)
{
    auto* label = new QLabel(form);
    label->hide();
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this the label would not paint its background colour, and the form would show
    // through behind the text.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kTipColour);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // The label follows close to the pointer; letting mouse events through keeps it from taking
    // those meant for the form and its controls.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPoint globalPos(const QMouseEvent* event)
{
    return event->globalPosition().toPoint();
}

} // namespace

QRubberBand* CWidgetMng::rubberBand() const
{
    return m_rubberBand;
}

QLabel* CWidgetMng::positionLabel() const
{
    return m_positionLabel;
}

// Must not run before a drag to another window has ended, because the drop reads m_dragText from
// the source window.
void CWidgetMng::clearMouseState()
{
    m_dragText.clear();
    m_mouseGrabber = nullptr;
    m_mouseDown = false;
}

// ---- mouse ------------------------------------------------------------------------------------------

void CWidgetMng::mousePressOnForm(QMouseEvent* event, QWidget* widget)
{
    if (event->button() != Qt::LeftButton || !m_core || !m_core->editMode() || !m_formWidget || !widget)
        return;
    if (m_tabOrderMode) {
        tabOrderClick(widget);
        return;
    }
    m_mouseDown = true;
    // This choice holds until the release: it decides there and in each move between moving
    // controls and drawing a rubber band.
    m_pressedOnWidget = widget != m_formWidget.data();
    m_moveShown = false;
    if (!m_positionLabel)
        m_positionLabel = makeTipLabel(m_formWidget);
    m_startPositions.clear();
    // A negative size stands for "no rectangle yet", which no rectangle spanned by two points can
    // equal.
    m_rubberRect = QRect(0, 0, -2, -2);
    const QPoint formPos = m_formWidget->mapFromGlobal(globalPos(event));
    if (!m_pressedOnWidget) {
        clearSelection();
        // Mode 1 follows the pointer exactly and shows no size tip; mode 0 snaps to the grid and
        // shows one.
        startRect(formPos, 1);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift toggles; only a widget that became selected starts a move.
        selectWidget(widget, !isSelected(widget));
        // If Shift has just deselected the control, the button counts as not pressed, and the
        // moves that follow do nothing.
        m_mouseDown = isSelected(widget);
    } else if (!isSelected(widget)) {
        // Only a press on an unselected control replaces the selection. A press on a selected one
        // leaves the group whole, so that it can be dragged together.
        clearSelection();
        selectWidget(widget, true);
    }
    if (isSelected(widget)) {
        // From here on this rectangle follows the pointer without snapping, while the control
        // itself sits on the grid. The difference between the two is what carries a partial step
        // over to the next move.
        m_pressGeometry = widget->geometry();
        m_pressOffset = widget->mapFromGlobal(globalPos(event));
        // Kept for a drop in another window, where copySelectionTo works out from it at which
        // point the group was gripped.
        m_pressFormPos = formPos;
    }
}

bool CWidgetMng::mouseMoveOnForm(QMouseEvent* event, QWidget* widget)
{
    // A move event names no button of its own, so the set of held buttons is tested.
    if (!(event->buttons() & Qt::LeftButton) || !m_mouseDown || !m_formWidget || !widget)
        return false;
    if (!m_pressedOnWidget) {
        continueRect(m_formWidget->mapFromGlobal(globalPos(event)), 1);
        return true;
    }
    const bool hasSelection = !selectedWidgets().isEmpty();
    if (m_editorType != EDITOR_CCPANEL) {
        // Controls of other windows are copied by drag and drop, never
        // moved.
        if (!hasSelection) {
            clearMouseState();
            return true;
        }
        // Moves can still arrive while the drag runs; they must not start a second one.
        if (m_dragging)
            return false;
        startWindowDrag();
        return true;
    }
    if (!hasSelection || !isSelected(widget))
        return true;
    const QSize step = gridSize();
    // An example with a step of 8: the press was at (20,10) inside the control, the pointer is now
    // at (31,12). dx is -11 and counts; dy is -2, less than a step, so it becomes 0 and p.y goes
    // back to 10. The tracked corner moves from (40,40) to (51,40). If that snaps to (48,40), the
    // control moves by 8 and the stored offset ends as (23,10), which is where the pointer then
    // lies horizontally.
    QPoint p = widget->mapFromGlobal(globalPos(event));
    int dx = m_pressOffset.x() - p.x();
    int dy = m_pressOffset.y() - p.y();
    // A movement shorter than a step is not lost. The old offset is kept, so small moves add up:
    // 3, 6 and then 9 pixels, of which the 9 is the first to count at a step of 8.
    if (qAbs(dx) < step.width()) {
        dx = 0;
        p.setX(m_pressOffset.x());
    }
    if (qAbs(dy) < step.height()) {
        dy = 0;
        p.setY(m_pressOffset.y());
    }
    m_pressOffset = p;
    m_pressGeometry.moveTopLeft(m_pressGeometry.topLeft() - QPoint(dx, dy));
    const QPoint target = snapToGrid(m_pressGeometry.topLeft());
    const QPoint cursor = m_formWidget->mapFromGlobal(globalPos(event));
    // Remembered so that the offset can be corrected at the end by the distance the control really
    // moved, not by the distance asked for.
    const QPoint before = widget->pos();
    // A background drawn again during the move takes the label away.
    if (!m_positionLabel)
        m_positionLabel = makeTipLabel(m_formWidget);
    // The grid position has not changed, so only the label follows the pointer; before the first
    // real step it stays hidden.
    if (target == before) {
        m_positionLabel->move(
            keepInsideForm(QRect(cursor + QPoint(kLabelOffset, kLabelOffset), m_positionLabel->size())).topLeft());
        return true;
    }
    if (!m_moveShown) {
        m_moveShown = true;
        m_formWidget->update();
    }
    // The distance is worked out for the control under the pointer alone and then asked for the
    // whole selection.
    moveSelection(target.x() - before.x(), target.y() - before.y(), true, 0);
    // The position is read back after the move, so the label tells where the control ended up.
    m_positionLabel->setText(QStringLiteral("%1/%2").arg(widget->x()).arg(widget->y()));
    // The new text can change the label's size, which the next call needs to keep it inside the
    // form.
    m_positionLabel->adjustSize();
    m_positionLabel->move(
        keepInsideForm(QRect(cursor + QPoint(kLabelOffset, kLabelOffset), m_positionLabel->size())).topLeft());
    m_positionLabel->raise();
    m_positionLabel->show();
    // The pointer now lies that much further left and up inside the
    // moved widget.
    m_pressOffset -= widget->pos() - before;
    return true;
}

void CWidgetMng::mouseReleaseOnForm(QMouseEvent*, QWidget*)
{
    m_mouseDown = false;
    if (m_pressedOnWidget) {
        if (m_positionLabel)
            m_positionLabel->hide();
        if (m_moveShown) {
            m_moveShown = false;
            if (m_formWidget)
                m_formWidget->update();
        }
        checkMoveCommand();
    } else {
        // Has to come before endRect, which resets the rectangle.
        selectInRect(m_rubberRect, false);
        endRect();
    }
    m_pressedOnWidget = false;
}

void CWidgetMng::mouseDoubleClickOnForm(QMouseEvent*, QWidget*) {}

void CWidgetMng::startWindowDrag()
{
    if (!m_core || !m_formWidget)
        return;
    // Set before the drag starts, because events are handled while it runs and mouseMoveOnForm
    // checks this flag.
    m_dragging = true;
    // Only the window's place in the list travels with the drag. The receiver looks the source up
    // by it, so the list must keep its order until the drop. A window not in the list gives -1,
    // which dragEnterFromEditor refuses.
    const int index = int(m_core->windows().indexOf(static_cast<EditorWindow*>(this)));
    UiWriter writer(this);
    // The selection is written out before the drag begins; the drop pastes this text, not the
    // state of the controls at that time.
    m_dragText = writer.copySelection();
    // The window or the drag object may be gone when the drag returns. Both are watched, and no
    // member is touched once the window has been deleted.
    const QPointer<CWidgetMng> self(this);
    const QPointer<CSecretDrag> drag = new CSecretDrag(QString::number(index), m_formWidget);
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->dragCopy();
    if (drag)
        drag->deleteLater();
    if (!self)
        return;
    m_dragging = false;
    clearMouseState();
}

// ---- rectangles -------------------------------------------------------------------------------------

void CWidgetMng::startRect(const QPoint& point, int mode)
{
    if (!m_formWidget)
        return;
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, m_formWidget);
    m_rubberBand->hide();
    m_rubberStart = mode == 0 ? snapToGrid(point) : point;
    m_rubberRect = QRect(m_rubberStart, QSize(0, 0));
    if (mode == 0)
        drawTip(point, tr("Use Size Hint"));
}

void CWidgetMng::continueRect(const QPoint& point, int mode)
{
    if (!m_rubberBand)
        return;
    const QPoint end = mode == 0 ? snapToGrid(point) : point;
    // Both corners belong to the rectangle: from (10,10) to (30,20) it is 21 wide and 11 high.
    // Normalizing lets the drag go left or up from its start.
    const QRect rect = QRect(m_rubberStart, end).normalized();
    // With snapping, the pointer can move within one grid step without changing the rectangle;
    // then only the tip has to follow.
    if (rect == m_rubberRect) {
        if (mode == 0)
            drawTip(point, QStringLiteral("%1/%2").arg(rect.width()).arg(rect.height()));
        return;
    }
    if (rect.width() <= 1 && rect.height() <= 1) {
        // A point is no rectangle.
        m_rubberBand->hide();
        if (mode == 0)
            drawTip(point, tr("Use Size Hint"));
        return;
    }
    m_rubberRect = rect;
    if (mode == 0)
        drawTip(point, QStringLiteral("%1/%2").arg(rect.width()).arg(rect.height()));
    m_rubberBand->setGeometry(rect);
    m_rubberBand->show();
    m_rubberBand->raise();
}

void CWidgetMng::endRect()
{
    if (m_rubberBand)
        m_rubberBand->hide();
    // An empty text hides the tip, so the point does not matter.
    drawTip(QPoint(), QString());
    m_rubberRect = QRect(0, 0, -2, -2);
}

void CWidgetMng::drawTip(const QPoint& point, const QString& text)
{
    if (text.isEmpty()) {
        if (m_tipLabel)
            m_tipLabel->hide();
        return;
    }
    if (!m_formWidget)
        return;
    if (!m_tipLabel)
        m_tipLabel = makeTipLabel(m_formWidget);
    m_tipLabel->setText(text);
    m_tipLabel->resize(m_tipLabel->fontMetrics().boundingRect(text).size() + QSize(5, 5));
    m_tipLabel->move(keepInsideForm(QRect(point + QPoint(10, 10), m_tipLabel->size())).topLeft());
    m_tipLabel->raise();
    m_tipLabel->show();
}

// Shifts the rectangle without changing its size. On a form 100 wide, one that starts at 90 and is
// 20 wide would end at 109; its right edge is moved to 99, so it starts at 80.
QRect CWidgetMng::keepInsideForm(const QRect& rect) const
{
    if (!m_formWidget)
        return rect;
    QRect r = rect;
    const QSize form = m_formWidget->size();
    if (r.left() < 0)
        r.moveLeft(0);
    else if (r.right() >= form.width())
        r.moveRight(form.width() - 1);
    if (r.top() < 0)
        r.moveTop(0);
    else if (r.bottom() >= form.height())
        r.moveBottom(form.height() - 1);
    return r;
}

// ---- keys -------------------------------------------------------------------------------------------

void CWidgetMng::keyPressOnForm(QKeyEvent* event)
{
    // Key events arrive accepted; this leaves the key open to others unless something called later
    // accepts it.
    event->ignore();
    m_startPositions.clear();
    const bool editing = m_core && m_core->editMode();
    const bool panel = m_editorType == EDITOR_CCPANEL;
    if (editing && (event->modifiers() & Qt::ControlModifier)) {
        switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            break;
        // Copying and selecting work in every kind of window, while paste, cut and delete change
        // the form and are kept to the panel.
        case Qt::Key_C:
            copySelection();
            break;
        case Qt::Key_V:
            if (panel)
                pasteClipboard();
            break;
        case Qt::Key_X:
            if (panel)
                cutSelection();
            break;
        case Qt::Key_Y:
            m_commandHistory->redo();
            break;
        case Qt::Key_Z:
            m_commandHistory->undo();
            break;
        default:
            break;
        }
    } else if (editing && event->key() == Qt::Key_Delete && panel) {
        deleteSelection();
    }
    const int key = event->key();
    if (panel && (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)) {
        const QSize grid = gridSize();
        // Control with an arrow key passes through the switch above without effect and arrives
        // here, where it moves by one pixel instead of a grid step.
        const bool fine = event->modifiers() & Qt::ControlModifier;
        const int sx = fine ? 1 : grid.width();
        const int sy = fine ? 1 : grid.height();
        const int dx = key == Qt::Key_Left ? -sx : key == Qt::Key_Right ? sx : 0;
        const int dy = key == Qt::Key_Up ? -sy : key == Qt::Key_Down ? sy : 0;
        moveSelection(dx, dy, true, 0);
        if (m_formWidget)
            m_formWidget->update();
        // Arrow keys end here and do not reach the accelerators, whereas the shortcuts above go on
        // to them.
        return;
    }
    // The manager's accelerators work while a form has the focus.
    if (m_core)
        m_core->forwardAccelKey(*event);
}

void CWidgetMng::keyReleaseOnForm(QKeyEvent*)
{
    checkMoveCommand();
}

// ---- drag and drop ----------------------------------------------------------------------------------

bool CWidgetMng::dragEnterFromEditor(QDragEnterEvent* event)
{
    // A drag of another kind has no data in this format; the empty text fails to convert to a
    // number and the drag is refused.
    const QByteArray data = event->mimeData() ? event->mimeData()->data(CSecretDrag::kFormat) : QByteArray();
    bool ok = false;
    const int index = QString::fromLatin1(data).toInt(&ok);
    if (!m_core || !ok || index < 0 || index >= m_core->windows().size()) {
        event->ignore();
        return false;
    }
    showWindow(true);
    event->acceptProposedAction();
    return true;
}

void CWidgetMng::dropOnForm(QDropEvent* event, QWidget*)
{
    const QPoint at = event->position().toPoint();
    QString text;
    if (decodeWindowDrag(event, text)) {
        bool ok = false;
        const int index = text.toInt(&ok);
        if (!m_core || !ok || index < 0 || index >= m_core->windows().size())
            return;
        // The source does the copying, because it holds the dragged text and the point where the
        // group was gripped.
        if (auto* source = dynamic_cast<CWidgetMng*>(m_core->windows().at(index)))
            source->copySelectionTo(at.x(), at.y(), this);
        return;
    }
    // The control is created from a posted event, after the drop has been dealt with. Qt takes
    // over the event object and deletes it.
    if (decodeToolDrag(event, text))
        QCoreApplication::postEvent(this, new CreateWidgetEvent(text.toInt(), at.x(), at.y()));
}

void CWidgetMng::copySelectionTo(int x, int y, CWidgetMng* target)
{
    if (!target || !target->formWidget() || !m_formWidget)
        return;
    QRect bounds;
    for (QWidget* widget : selectedWidgets()) {
        QRect r = widget->geometry();
        // A page's widget lies offset by its stack.
        if (QWidget* page = widget->parentWidget(); page && page != m_formWidget.data()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
                r.translate(stack->pos());
        }
        bounds = bounds.isNull() ? r : bounds.united(r);
    }
    // Nothing is selected. Leaving before the cursor changes keeps each override paired with its
    // restore.
    if (bounds.isNull())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UiWriter writer(target);
    // The first difference is the grip inside the group: a press at (50,60) on a group starting at
    // (40,40) gives (10,20).
    writer.pasteAt(m_dragText, target->formWidget(), QPoint(x, y), m_pressFormPos - bounds.topLeft(), bounds.topLeft());
    target->reloadParameters(QString());
    QApplication::restoreOverrideCursor();
}
