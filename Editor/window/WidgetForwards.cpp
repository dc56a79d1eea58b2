// What other code and the tests call of the window's selection, edit-mode
// input, tab order and parameter links; FormSelection, FormEditInput,
// FormTabOrder and WindowParameterLinks do it.

#include "WidgetMng.h"

#include "FormEditInput.h"
#include "FormSelection.h"
#include "FormTabOrder.h"
#include "WindowParameterLinks.h"

// Passes each call on unchanged to one of four helper objects the window holds, and hands back
// whatever the helper returns. Selection calls go to m_formSelection, key, rubber band and drag
// calls to m_editInput, link calls to m_parameterLinks and tab order calls to m_tabOrder. The
// methods touch no other state of the window and test no pointer first, so all four helpers must
// exist before the first call.
bool CWidgetMng::isSelected(const QWidget* widget) const
{
    return m_formSelection->isSelected(widget);
}

QList<QWidget*> CWidgetMng::selectedWidgets() const
{
    return m_formSelection->selectedWidgets();
}

void CWidgetMng::addToSelection(QWidget* widget)
{
    m_formSelection->add(widget);
}

void CWidgetMng::deselectWidget(QWidget* widget)
{
    m_formSelection->deselect(widget);
}

bool CWidgetMng::selectWidget(QWidget* widget, bool select)
{
    return m_formSelection->select(widget, select);
}

void CWidgetMng::clearSelection()
{
    m_formSelection->clear();
}

void CWidgetMng::selectInRect(const QRect& rect, bool all)
{
    m_formSelection->selectInRect(rect, all);
}

void CWidgetMng::selectAll()
{
    m_formSelection->selectAll();
}

void CWidgetMng::noteStartPositions()
{
    m_formSelection->noteStartPositions();
}

// With relative set, x and y are distances, not a position: a control dragged from x 40 to x 48
// asks for 8 with relative true.
void CWidgetMng::moveSelection(int x, int y, bool relative, int mode)
{
    m_formSelection->moveSelection(x, y, relative, mode);
}

void CWidgetMng::alignSelection(int mode)
{
    m_formSelection->align(mode);
}

void CWidgetMng::keyPressOnForm(QKeyEvent* event)
{
    m_editInput->keyPressOnForm(event);
}

void CWidgetMng::keyReleaseOnForm(QKeyEvent* event)
{
    m_editInput->keyReleaseOnForm(event);
}

QRubberBand* CWidgetMng::rubberBand() const
{
    return m_editInput->rubberBand();
}

QLabel* CWidgetMng::positionLabel() const
{
    return m_editInput->positionLabel();
}

bool CWidgetMng::isDragging() const
{
    return m_editInput->isDragging();
}

void CWidgetMng::setDragRunner(const std::function<void(QDrag*)>& runner)
{
    m_editInput->setDragRunner(runner);
}

// Hands on a reference, not a copy, so a caller that needs the text beyond the current drag must
// copy it.
const QString& CWidgetMng::dragText() const
{
    return m_editInput->dragText();
}

int CWidgetMng::linkBlockFlags(const QObject* widget) const
{
    return m_parameterLinks->linkBlockFlags(widget);
}

QString CWidgetMng::readParameterName(const QString& memPath, const KXPRM_ID& id)
{
    return m_parameterLinks->readParameterName(memPath, id);
}

void CWidgetMng::joinLink(int id, QWidget* widget, bool global)
{
    m_parameterLinks->joinLink(id, widget, global);
}

// The mode travels as an int both ways, so a value other than 0 or 1 reaches the helper without
// being narrowed to a bool.
void CWidgetMng::setTabOrderMode(int on)
{
    m_tabOrder->setMode(on);
}

int CWidgetMng::tabOrderMode() const
{
    return m_tabOrder->mode();
}

void CWidgetMng::renumberOrderIndicators()
{
    m_tabOrder->renumberOrderIndicators();
}

void CWidgetMng::tabOrderClick(QWidget* widget)
{
    m_tabOrder->click(widget);
}

QList<OrderIndicator*> CWidgetMng::orderIndicators() const
{
    return m_tabOrder->orderIndicators();
}

QList<QWidget*> CWidgetMng::tabOrder() const
{
    return m_tabOrder->tabOrder();
}
