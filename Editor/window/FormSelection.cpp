/*
 * Holds the selected form widgets and carries out moves on them. Single picks and the rectangle
 * selection both pass through add(), which applies isSelectable(), and each refreshes the tool
 * palette once its list is settled. A move has three phases: starts are noted, by
 * noteStartPositions() or by the first moveSelection() or distribute(), the widgets move, and
 * recordMove() turns starts and ends into one undo command. An empty start list marks the next
 * step as the first of a new move, so it has to be emptied between moves.
 */
#include "FormSelection.h"

#include "Command.h"
#include "FormEditInput.h"
#include "CommandHistory.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "WidgetMng.h"

#include <QStackedWidget>

#include <algorithm>

namespace {

bool inheritsAny(const QObject* object, std::initializer_list<const char*> classes)
{
    return std::any_of(classes.begin(), classes.end(), [object](const char* c) { return object->inherits(c); });
}

// The stack that holds a page's widget on the form, or null.
const QStackedWidget* pageStackOf(const QWidget* widget, const QWidget* form)
{
    // The chain has to be exactly widget, page, stack, form; a widget nested deeper in a page, or
    // a stack elsewhere than directly on the form, gives null.
    const QWidget* page = widget->parentWidget();
    const auto* stack = page ? qobject_cast<const QStackedWidget*>(page->parentWidget()) : nullptr;
    return stack && stack->parentWidget() == form ? stack : nullptr;
}

} // namespace

FormSelection::FormSelection(CWidgetMng& window) : m_window(window) {}

bool FormSelection::isSelectable(const QWidget* widget) const
{
    if (!widget || !m_window.core() || !m_window.core()->editMode())
        return false;
    if (inheritsAny(widget, {"KXEXbarMix", "KXEAddressText", "KXEChannelSelectMenu", "KXEUnifiedButton"}))
        return false;
    if (m_window.editorKind() == EDITOR_AMP_SGPR)
        return false;
    // Memory 17 of a component editor holds the fixed settings.
    if (m_window.editorKind() == EDITOR_CPT && pathPart(m_window.itemPath(), 2) == QLatin1String("17"))
        return false;
    if (inheritsAny(widget, {"KXEGroupName", "KXETerminalMark", "KXELinkMarker", "KXESpinbox"}))
        return false;
    return !(m_window.editorKind() == EDITOR_CPT && widget->inherits("KXEUserPicture"));
}

bool FormSelection::isSelected(const QWidget* widget) const
{
    return widget && m_selection.contains(const_cast<QWidget*>(widget));
}

QList<QWidget*> FormSelection::selectedWidgets() const
{
    // Widgets destroyed since they were selected leave null entries, which are dropped here. The
    // result is a copy, so a caller may change the selection while it walks the list.
    QList<QWidget*> result;
    for (const QPointer<QWidget>& widget : m_selection) {
        if (widget)
            result.append(widget);
    }
    return result;
}

bool FormSelection::showSelectFrame(QWidget* widget, bool on)
{
    // setProperty() on an undeclared name would create a dynamic property, so a widget without a
    // frame is turned away first.
    if (!widget || !widget->property("drawSelectFrame").isValid())
        return false;
    widget->setProperty("drawSelectFrame", on);
    return true;
}

// Leaves the tool palette alone, so that selectInRect() can add many widgets and refresh once.
// Refusing a widget that is already selected keeps the list free of duplicates.
void FormSelection::add(QWidget* widget)
{
    if (!isSelectable(widget) || isSelected(widget))
        return;
    m_selection.append(widget);
    showSelectFrame(widget, true);
}

void FormSelection::deselect(QWidget* widget)
{
    m_selection.removeAll(widget);
    showSelectFrame(widget, false);
}

bool FormSelection::select(QWidget* widget, bool select)
{
    // A widget already in the requested state gives false, so true means that this call made the
    // change.
    if (select == isSelected(widget))
        return false;
    if (select)
        add(widget);
    else
        deselect(widget);
    changed();
    return isSelected(widget) == select;
}

void FormSelection::empty()
{
    for (QWidget* widget : selectedWidgets()) {
        if (!widget->isHidden())
            showSelectFrame(widget, false);
    }
    m_selection.clear();
}

void FormSelection::clear()
{
    if (m_selection.isEmpty())
        return;
    empty();
    changed();
}

void FormSelection::changed()
{
    m_window.refreshToolPalette();
}

void FormSelection::selectInRect(const QRect& rect, bool all)
{
    QWidget* form = m_window.formWidget();
    if (!rect.isValid() || !form)
        return;
    // findChildren() descends the whole tree; the parent tests keep the form's direct children and
    // those on a stack's page. Widgets on pages behind the current one are not visible and drop
    // out.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const QStackedWidget* stack = pageStackOf(widget, form);
        const bool direct = widget->parentWidget() == form;
        if (!direct && !(stack && widget->isVisible()))
            continue;
        if (qobject_cast<QStackedWidget*>(widget) || !widget->isEnabled() || widget->isHidden())
            continue;
        // The window's own helpers on the form are no form widgets.
        if (m_window.editInput().isOwnHelper(widget))
            continue;
        if (inheritsAny(widget, {"KXELibraryArea", "KXESnapArea", "KXETerminalMark", "KXELinkMarker", "KXESpinbox"}))
            continue;
        if (all) {
            add(widget);
            continue;
        }
        // A page widget's geometry is relative to its page, so the stack's position is added: x 10
        // on a stack at x 200 becomes 210.
        const QRect area = stack ? widget->geometry().translated(stack->pos()) : widget->geometry();
        // The overlap equals the rectangle when that lies wholly inside the widget. Against a
        // widget covering 0 to 99 both ways, a rectangle from 10 to 29 selects nothing, while one
        // from 80 to 119 overlaps at 80 to 99 and selects it.
        const QRect common = area.intersected(rect);
        if (!common.isEmpty() && common != rect)
            add(widget);
    }
    changed();
}

void FormSelection::selectAll()
{
    QWidget* form = m_window.formWidget();
    if (!form)
        return;
    clear();
    selectInRect(form->rect(), true);
}

void FormSelection::noteStartPositions()
{
    m_startPositions.clear();
    for (QWidget* widget : selectedWidgets())
        m_startPositions.append({widget, widget->pos()});
}

// One step of a move, which may be repeated before recordMove(); later steps keep the starts noted
// first. A relative step ignores the mode, an absolute one changes just the axis that the mode
// names.
void FormSelection::moveSelection(int x, int y, bool relative, int mode)
{
    const QList<QWidget*> widgets = selectedWidgets();
    if (widgets.isEmpty())
        return;
    const bool first = m_startPositions.isEmpty();
    if (first)
        emit m_window.showSizeHandle(false);
    for (QWidget* widget : widgets) {
        if (first)
            m_startPositions.append({widget, widget->pos()});
        if (relative) {
            widget->move(widget->pos() + QPoint(x, y));
            continue;
        }
        QPoint to = widget->pos();
        // A widget's last pixel is at left + width - 1, hence the size less one: for x 199 and
        // width 50, Right gives 150 and the widget covers 150 to 199. For x 100 and width 21,
        // CentreX gives 90.
        switch (mode) {
        case ArrangeMode::Left:
            to.setX(x);
            break;
        case ArrangeMode::CentreX:
            to.setX(x - (widget->width() - 1) / 2);
            break;
        case ArrangeMode::Right:
            to.setX(x - (widget->width() - 1));
            break;
        case ArrangeMode::Top:
            to.setY(y);
            break;
        case ArrangeMode::CentreY:
            to.setY(y - (widget->height() - 1) / 2);
            break;
        case ArrangeMode::Bottom:
            to.setY(y - (widget->height() - 1));
            break;
        default:
            break;
        }
        widget->move(to);
    }
    if (m_window.core())
        m_window.core()->setModified(true);
}

// What the result means depends on the mode. Edge modes fill one coordinate and put -1 in the
// other, and centre modes give the middle of the rectangle around the whole selection. Spacing
// modes return no position: x is the total extent, y the sum of the widget sizes.
QPoint FormSelection::arrangeTarget(int mode) const
{
    const QList<QWidget*> widgets = selectedWidgets();
    if (widgets.isEmpty())
        return QPoint(-1, -1);
    QRect chosen = widgets.first()->geometry();
    QRect bounds = chosen;
    int widths = 0;
    int heights = 0;
    for (QWidget* widget : widgets) {
        const QRect r = widget->geometry();
        widths += r.width();
        heights += r.height();
        bounds = bounds.united(r);
        if ((mode == ArrangeMode::Left && r.left() < chosen.left())
            || (mode == ArrangeMode::Right && r.right() > chosen.right())
            || (mode == ArrangeMode::Top && r.top() < chosen.top())
            || (mode == ArrangeMode::Bottom && r.bottom() > chosen.bottom()))
            chosen = r;
    }
    switch (mode) {
    case ArrangeMode::Left:
        return QPoint(chosen.left(), -1);
    case ArrangeMode::Right:
        return QPoint(chosen.right(), -1);
    case ArrangeMode::Top:
        return QPoint(-1, chosen.top());
    case ArrangeMode::Bottom:
        return QPoint(-1, chosen.bottom());
    case ArrangeMode::SpaceX:
        return QPoint(bounds.width(), widths);
    case ArrangeMode::SpaceY:
        return QPoint(bounds.height(), heights);
    default:
        return QPoint((bounds.left() + bounds.right()) / 2, (bounds.top() + bounds.bottom()) / 2);
    }
}

void FormSelection::align(int mode)
{
    // Starts left over from before would make this look like a continued move and be recorded as
    // its origin.
    m_startPositions.clear();
    const QPoint target = arrangeTarget(mode);
    if (mode == ArrangeMode::SpaceX || mode == ArrangeMode::SpaceY) {
        // Three widgets 20 wide across 100 pixels leave 40 free, so the gap is 40 / 2 = 20 and
        // they start at offsets 0, 40 and 80. Division drops any remainder. A single widget would
        // divide by zero.
        const int count = int(selectedWidgets().size());
        if (count >= 2) {
            // The free space between the widgets, shared out; touching or
            // overlapping widgets stay where they are.
            const int gap = (target.x() - target.y()) / (count - 1);
            if (gap > 0)
                distribute(gap, mode);
        }
    } else {
        moveSelection(target.x(), target.y(), false, mode);
    }
    recordMove();
}

QWidget* FormSelection::firstInOrder(const QList<QWidget*>& widgets, int mode)
{
    QWidget* first = nullptr;
    for (QWidget* widget : widgets) {
        const int at = mode == ArrangeMode::SpaceX ? widget->x() : widget->y();
        if (!first || at < (mode == ArrangeMode::SpaceX ? first->x() : first->y()))
            first = widget;
    }
    return first;
}

void FormSelection::distribute(int gap, int mode)
{
    QList<QWidget*> rest = selectedWidgets();
    const bool record = m_startPositions.isEmpty();
    QRect previous;
    bool placedOne = false;
    while (!rest.isEmpty()) {
        QWidget* widget = firstInOrder(rest, mode);
        rest.removeOne(widget);
        if (record)
            m_startPositions.append({widget, widget->pos()});
        // The first widget in order stays as the anchor. Each later one follows its predecessor's
        // new place: after one covering 0 to 19, a gap of 20 puts the next at 40.
        if (placedOne) {
            if (mode == ArrangeMode::SpaceX)
                widget->move(previous.right() + gap + 1, widget->y());
            else
                widget->move(widget->x(), previous.bottom() + gap + 1);
        }
        previous = widget->geometry();
        placedOne = true;
    }
    if (m_window.core())
        m_window.core()->setModified(true);
}

QObject* FormSelection::widgetAt(const QPoint& point) const
{
    QWidget* form = m_window.formWidget();
    if (!form)
        return nullptr;
    // childAt() gives the deepest visible child, perhaps an inner part of a control, so the loop
    // climbs from there; for a widget on a page it ends at the stack.
    QWidget* child = form->childAt(point);
    // The child directly on the form.
    while (child && child->parentWidget() != form)
        child = child->parentWidget();
    const QList<QWidget*> selected = selectedWidgets();
    if (!child) {
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            if ((*it)->geometry().contains(point))
                return *it;
        }
        return nullptr;
    }
    if (inheritsAny(child, {"KXEResizeMarker", "KXETerminalMark", "KXELineDragMarker", "KXEBoxDragMarker",
                            "KXERouterResizeMarker"})) {
        for (QWidget* widget : selected) {
            if (widget->geometry().contains(point))
                return widget;
        }
        return form;
    }
    return child;
}

// Works from the noted starts, not from the present selection, so a widget deselected during the
// move is still recorded. Noted starts are enough for a command, even if nothing changed place.
void FormSelection::recordMove()
{
    if (m_startPositions.isEmpty())
        return;
    QList<QWidget*> widgets;
    QList<QPoint> before;
    QList<QPoint> after;
    QWidget* form = m_window.formWidget();
    const QSize size = form ? form->size() : QSize();
    for (const auto& [widget, start] : std::as_const(m_startPositions)) {
        if (!widget)
            continue;
        // A widget left partly off the form's top or left comes back to the
        // edge; one that ended beyond the right or bottom edge meets it.
        QPoint end = widget->pos();
        end.setX(qMax(0, end.x()));
        end.setY(qMax(0, end.y()));
        // The test looks at the top-left corner: on a form 800 wide, a widget 50 wide left at 780
        // stays there, while one at 820 goes to 750.
        if (form && end.x() > size.width())
            end.setX(size.width() - widget->width());
        if (form && end.y() > size.height())
            end.setY(size.height() - widget->height());
        if (end != widget->pos())
            widget->move(end);
        widgets.append(widget);
        before.append(start);
        after.append(end);
    }
    // A move is recorded once; the next one notes its own start.
    m_startPositions.clear();
    if (widgets.isEmpty())
        return;
    m_window.commandHistory()->addCommand(
        new MoveCommand(CWidgetMng::tr("Move Objects"), &m_window, widgets, before, after));
    m_window.setModified(true);
    emit m_window.showSizeHandle(true);
}
