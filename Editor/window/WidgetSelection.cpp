// The selection of an editor window in edit mode: which widgets can be
// selected, the frames that show them, the rectangle selection, and moving,
// aligning and spacing the selected widgets. Every finished arrangement is
// one "Move Objects".

#include "WidgetMng.h"

#include "GuidPath.h"
#include "KXEditorMngCore.h"

#include <QStackedWidget>

#include <algorithm>

namespace {

// QObject::inherits goes by class name and also accepts derived classes, so these controls are
// recognised without their headers. The object must not be null.
bool inheritsAny(const QObject* object, std::initializer_list<const char*> classes)
{
    return std::any_of(classes.begin(), classes.end(), [object](const char* c) { return object->inherits(c); });
}

// The stack that holds a page's widget on the form, or null.
const QStackedWidget* pageStackOf(const QWidget* widget, const QWidget* form)
{
    // A stacked widget is the parent of its pages, so a widget lying directly on a page has the
    // stack as its grandparent. Anything nested deeper yields null.
    const QWidget* page = widget->parentWidget();
    const auto* stack = page ? qobject_cast<const QStackedWidget*>(page->parentWidget()) : nullptr;
    return stack && stack->parentWidget() == form ? stack : nullptr;
}

} // namespace

// addToSelection asks this for each widget, so a rule added here holds for single clicks, the
// rectangle and select all alike.
bool CWidgetMng::isSelectable(const QWidget* widget) const
{
    if (!widget || !m_core || !m_core->editMode())
        return false;
    if (inheritsAny(widget, {"KXEXbarMix", "KXEAddressText", "KXEChannelSelectMenu", "KXEUnifiedButton"}))
        return false;
    if (m_editorType == EDITOR_AMP_SGPR)
        return false;
    // Memory 17 of a component editor holds the fixed settings.
    if (m_editorType == EDITOR_CPT && pathPart(m_path, 2) == QLatin1String("17"))
        return false;
    if (inheritsAny(widget, {"KXEGroupName", "KXETerminalMark", "KXELinkMarker", "KXESpinbox"}))
        return false;
    // User pictures are refused in component editors only; the other editor types that get this
    // far let them be selected.
    return !(m_editorType == EDITOR_CPT && widget->inherits("KXEUserPicture"));
}

bool CWidgetMng::isSelected(const QWidget* widget) const
{
    // The null test matters: an entry whose widget was destroyed reads as null and would otherwise
    // match a null argument. The cast only serves the comparison.
    return widget && m_selection.contains(const_cast<QWidget*>(widget));
}

// Returns a copy in the order of selection, without entries whose widgets have been destroyed.
// Callers may therefore change m_selection while they walk the result.
QList<QWidget*> CWidgetMng::selectedWidgets() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& widget : m_selection) {
        if (widget)
            result.append(widget);
    }
    return result;
}

bool CWidgetMng::showSelectFrame(QWidget* widget, bool on)
{
    // Setting an undeclared property would silently create a dynamic one, so widgets without this
    // property are left alone and reported as false.
    if (!widget || !widget->property("drawSelectFrame").isValid())
        return false;
    widget->setProperty("drawSelectFrame", on);
    return true;
}

// Does not refresh the tool palette, so that selectInRect can add many widgets and refresh once.
// Whoever calls this refreshes afterwards.
void CWidgetMng::addToSelection(QWidget* widget)
{
    if (!isSelectable(widget) || isSelected(widget))
        return;
    m_selection.append(widget);
    showSelectFrame(widget, true);
}

void CWidgetMng::deselectWidget(QWidget* widget)
{
    m_selection.removeAll(widget);
    showSelectFrame(widget, false);
}

// True only if the widget changed to the requested state. It is false when the widget was already
// in that state, and also when isSelectable refused it.
bool CWidgetMng::selectWidget(QWidget* widget, bool select)
{
    if (select == isSelected(widget))
        return false;
    if (select)
        addToSelection(widget);
    else
        deselectWidget(widget);
    refreshSelection();
    return isSelected(widget) == select;
}

// Leaves the tool palette as it is; clearSelection is the variant that refreshes it.
void CWidgetMng::emptySelection()
{
    for (QWidget* widget : selectedWidgets()) {
        if (!widget->isHidden())
            showSelectFrame(widget, false);
    }
    m_selection.clear();
}

void CWidgetMng::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    emptySelection();
    refreshSelection();
}

void CWidgetMng::refreshSelection()
{
    refreshToolPalette();
}

// Adds to the present selection and never clears it. With `all` set, the rectangle only has to be
// valid and its position is ignored.
void CWidgetMng::selectInRect(const QRect& rect, bool all)
{
    // A rectangle whose left lies beyond its right, or top beyond bottom, is invalid, so one
    // dragged backwards must be normalized by the caller.
    if (!rect.isValid() || !m_formWidget)
        return;
    for (QWidget* widget : m_formWidget->findChildren<QWidget*>()) {
        const QStackedWidget* stack = pageStackOf(widget, m_formWidget);
        const bool direct = widget->parentWidget() == m_formWidget;
        // findChildren returns descendants of every depth. Only the form's direct children stay,
        // and widgets on the page a stack is showing; those on its other pages are not visible.
        if (!direct && !(stack && widget->isVisible()))
            continue;
        if (qobject_cast<QStackedWidget*>(widget) || !widget->isEnabled() || widget->isHidden())
            continue;
        // The window's own helpers on the form are no form widgets.
        if (widget == m_rubberBand.data() || widget == m_positionLabel.data() || widget == m_tipLabel.data())
            continue;
        // Library and snap areas are refused here but not by isSelectable, so selectWidget can
        // still take them.
        if (inheritsAny(widget, {"KXELibraryArea", "KXESnapArea", "KXETerminalMark", "KXELinkMarker", "KXESpinbox"}))
            continue;
        if (all) {
            addToSelection(widget);
            continue;
        }
        // A page widget's geometry is relative to its page. Adding the stack's position gives form
        // coordinates: (10, 5) in a stack at (100, 50) becomes (110, 55).
        const QRect area = stack ? widget->geometry().translated(stack->pos()) : widget->geometry();
        const QRect common = area.intersected(rect);
        // Touching the rectangle is enough, but a widget that covers all of it is left out. A 20
        // by 20 rectangle drawn inside a 100 by 100 widget does not select that widget.
        if (!common.isEmpty() && common != rect)
            addToSelection(widget);
    }
    refreshSelection();
}

void CWidgetMng::selectAll()
{
    if (!m_formWidget)
        return;
    clearSelection();
    selectInRect(m_formWidget->rect(), true);
}

// Once the list is filled, moveSelection and distributeSelection do not record again, so the
// positions from before the first step survive a move made of many steps.
void CWidgetMng::noteStartPositions()
{
    m_startPositions.clear();
    for (QWidget* widget : selectedWidgets())
        m_startPositions.append({widget, widget->pos()});
}

// With `relative`, x and y are an offset. Otherwise the mode picks which one is used, as an edge
// or centre line, and the widget keeps its other coordinate.
void CWidgetMng::moveSelection(int x, int y, bool relative, int mode)
{
    const QList<QWidget*> widgets = selectedWidgets();
    if (widgets.isEmpty())
        return;
    // Read before the loop, because the loop itself fills the list and would otherwise record only
    // the first widget.
    const bool first = m_startPositions.isEmpty();
    if (first)
        emit showSizeHandle(false);
    for (QWidget* widget : widgets) {
        if (first)
            m_startPositions.append({widget, widget->pos()});
        if (relative) {
            widget->move(widget->pos() + QPoint(x, y));
            continue;
        }
        QPoint to = widget->pos();
        switch (mode) {
        case ArrangeMode::Left:
            to.setX(x);
            break;
        case ArrangeMode::CentreX:
            to.setX(x - (widget->width() - 1) / 2);
            break;
        case ArrangeMode::Right:
            // QRect counts its right edge as part of the widget, hence the minus one: width 50
            // aligned to right edge 199 starts at 150 and covers 150 to 199.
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
    if (m_core)
        m_core->setModified(true);
}

// The meaning of the result depends on the mode. Edge modes fill one coordinate and put -1 in the
// other, centre modes give the middle of the bounding rectangle, and spacing modes return two
// lengths instead of a point.
QPoint CWidgetMng::arrangeTarget(int mode) const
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
        // Total span and summed widths: widgets covering 0 to 49 and 100 to 149 give (150, 100),
        // which alignSelection turns into 50 free pixels.
        return QPoint(bounds.width(), widths);
    case ArrangeMode::SpaceY:
        return QPoint(bounds.height(), heights);
    default:
        return QPoint((bounds.left() + bounds.right()) / 2, (bounds.top() + bounds.bottom()) / 2);
    }
}

void CWidgetMng::alignSelection(int mode)
{
    // Old positions must go first, or the move would take itself for a later step and keep them as
    // its start.
    m_startPositions.clear();
    const QPoint target = arrangeTarget(mode);
    if (mode == ArrangeMode::SpaceX || mode == ArrangeMode::SpaceY) {
        const int count = int(selectedWidgets().size());
        // Also guards the division below, which would divide by zero for a single widget.
        if (count >= 2) {
            // The free space between the widgets, shared out; touching or
            // overlapping widgets stay where they are.
            const int gap = (target.x() - target.y()) / (count - 1);
            // The division drops the remainder. Three widgets 40 wide in a span of 221 leave 101
            // free, so the gap is 50 and the last one ends a pixel further left, at 219 instead of
            // 220.
            if (gap > 0)
                distributeSelection(gap, mode);
        }
    } else {
        moveSelection(target.x(), target.y(), false, mode);
    }
    checkMoveCommand();
}

// On equal positions the widget earlier in the list wins. The result is null only for an empty
// list.
QWidget* CWidgetMng::firstInOrder(const QList<QWidget*>& widgets, int mode)
{
    QWidget* first = nullptr;
    for (QWidget* widget : widgets) {
        const int at = mode == ArrangeMode::SpaceX ? widget->x() : widget->y();
        if (!first || at < (mode == ArrangeMode::SpaceX ? first->x() : first->y()))
            first = widget;
    }
    return first;
}

// Works from left to right or top to bottom. The first widget stays put and anchors the rest.
void CWidgetMng::distributeSelection(int gap, int mode)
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
        if (placedOne) {
            // The edge is inclusive, so one more pixel is added: after right edge 39 with gap 50
            // the next widget starts at 90, leaving 40 to 89 free.
            if (mode == ArrangeMode::SpaceX)
                widget->move(previous.right() + gap + 1, widget->y());
            else
                widget->move(widget->x(), previous.bottom() + gap + 1);
        }
        // Taken after the move, so that the next widget is spaced from the new place and not the
        // old one.
        previous = widget->geometry();
        placedOne = true;
    }
    if (m_core)
        m_core->setModified(true);
}

QObject* CWidgetMng::widgetAt(const QPoint& point) const
{
    if (!m_formWidget)
        return nullptr;
    QWidget* child = m_formWidget->childAt(point);
    // The child directly on the form.
    while (child && child->parentWidget() != m_formWidget)
        child = child->parentWidget();
    const QList<QWidget*> selected = selectedWidgets();
    if (!child) {
        // childAt skips hidden widgets, so the selected ones are tried by geometry. Going
        // backwards, the latest selected wins where several overlap.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            if ((*it)->geometry().contains(point))
                return *it;
        }
        return nullptr;
    }
    // A hit on a marker counts for the selected widget at that point, or for the form if there is
    // none.
    if (inheritsAny(child, {"KXEResizeMarker", "KXETerminalMark", "KXELineDragMarker", "KXEBoxDragMarker",
                            "KXERouterResizeMarker"})) {
        for (QWidget* widget : selected) {
            if (widget->geometry().contains(point))
                return widget;
        }
        return m_formWidget;
    }
    return child;
}
