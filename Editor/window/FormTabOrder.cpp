/*
 * Numbers the form's edit boxes with badges and reorders them by clicks. Turning the mode on loads
 * the stored display order from the form's meta data, completes it with edit boxes not yet in it
 * and creates the badges. Each click then rebuilds the front of the order from the list of clicks
 * so far, stores it and renumbers the badges; turning the mode off forgets the clicks but keeps
 * the order.
 */
#include "FormTabOrder.h"

#include "MetaDataBase.h"
#include "OrderIndicator.h"
#include "WidgetMng.h"

namespace {

bool takesTabOrderBadge(const QWidget* widget)
{
    return !widget->isHidden() && widget->focusPolicy() != Qt::NoFocus && widget->inherits("KXEBaseEditBox");
}

} // namespace

FormTabOrder::FormTabOrder(CWidgetMng& window) : m_window(window) {}

void FormTabOrder::setMode(int on)
{
    m_tabOrderMode = on ? 1 : 0;
    if (on) {
        m_window.clearSelection();
        showOrderIndicators();
    } else {
        m_tabOrderClicks.clear();
        clearOrderIndicators();
    }
}

QList<QWidget*> FormTabOrder::tabOrder() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& widget : m_tabOrder) {
        if (widget)
            result.append(widget);
    }
    return result;
}

QList<OrderIndicator*> FormTabOrder::orderIndicators() const
{
    QList<OrderIndicator*> result;
    for (const QPointer<OrderIndicator>& badge : m_orderIndicators) {
        if (badge)
            result.append(badge);
    }
    return result;
}

void FormTabOrder::showOrderIndicators()
{
    clearOrderIndicators();
    QWidget* form = m_window.formWidget();
    if (!form)
        return;
    // Taken after the old badges are deleted and before new ones are made: badges are children of
    // the form, so the list would otherwise hold dangling or unwanted entries.
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    m_tabOrder.clear();
    for (QWidget* widget : MetaDataBase::displayOrder(form))
        m_tabOrder.append(widget);
    int n = 1;
    bool added = false;
    const bool stored = !m_tabOrder.isEmpty();
    if (stored) {
        for (QWidget* widget : tabOrder())
            m_orderIndicators.append(new OrderIndicator(form, n++, widget));
    }
    // Edit boxes missing from the stored order continue its numbering: with A and B stored, a new
    // C gets badge 3 and the order A, B, C is written back.
    for (QWidget* widget : all) {
        if (!takesTabOrderBadge(widget) || (stored && m_tabOrder.contains(widget)))
            continue;
        m_orderIndicators.append(new OrderIndicator(form, n++, widget));
        if (!m_tabOrder.contains(widget)) {
            m_tabOrder.append(widget);
            added = true;
        }
    }
    if (added)
        MetaDataBase::setDisplayOrder(form, tabOrder());
}

void FormTabOrder::clearOrderIndicators()
{
    const QList<QPointer<OrderIndicator>> badges = m_orderIndicators;
    m_orderIndicators.clear();
    for (const QPointer<OrderIndicator>& badge : badges)
        delete badge.data();
}

void FormTabOrder::renumberOrderIndicators()
{
    int n = 1;
    for (QWidget* widget : tabOrder()) {
        // A hidden widget uses up no number but shares that of the next visible one: with B
        // hidden, A, B, C get 1, 2, 2.
        if (widget->isHidden()) {
            for (OrderIndicator* badge : orderIndicators())
                badge->setOrder(n, widget);
            continue;
        }
        for (OrderIndicator* badge : orderIndicators())
            badge->setOrder(n, widget);
        ++n;
    }
}

void FormTabOrder::click(QWidget* widget)
{
    if (!widget || widget->isHidden() || widget->focusPolicy() == Qt::NoFocus) {
        setMode(0);
        return;
    }
    m_tabOrderClicks.removeAll(widget);
    m_tabOrderClicks.append(widget);
    // Walking backwards while prepending leaves the earliest click in front. From A B C D,
    // clicking C and then B gives C B A D; clicking C again makes it the latest click and gives B
    // C A D.
    for (int i = int(m_tabOrderClicks.size()) - 1; i >= 0; --i) {
        QWidget* clicked = m_tabOrderClicks[i];
        if (!clicked || !m_tabOrder.contains(clicked))
            continue;
        m_tabOrder.removeAll(clicked);
        m_tabOrder.prepend(clicked);
    }
    if (QWidget* form = m_window.formWidget())
        MetaDataBase::setDisplayOrder(form, tabOrder());
    renumberOrderIndicators();
    m_window.setModified(true);
}
