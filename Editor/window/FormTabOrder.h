#pragma once
// The tab order mode of an editor window's form: numbered badges on the
// edit boxes show the order the focus takes, and clicking the controls one
// after another puts them first in that order, the last click first of all.
// The order is kept in the form meta data (its display order), so that it is
// written with the form.
//
// GUI thread only. The window owns its tab order; the badges are children of
// the form, deleted when the mode ends.

#include <QList>
#include <QPointer>
#include <QWidget>

class CWidgetMng;
class OrderIndicator;

class FormTabOrder {
public:
    explicit FormTabOrder(CWidgetMng& window);
    FormTabOrder(const FormTabOrder&) = delete;
    FormTabOrder& operator=(const FormTabOrder&) = delete;

    void setMode(int on);
    [[nodiscard]] int mode() const { return m_tabOrderMode; }
    void showOrderIndicators();
    void clearOrderIndicators();
    void renumberOrderIndicators();
    // A left click on a control while the mode is on.
    void click(QWidget* widget);
    [[nodiscard]] QList<OrderIndicator*> orderIndicators() const;
    [[nodiscard]] QList<QWidget*> tabOrder() const;

private:
    CWidgetMng& m_window;
    int m_tabOrderMode = 0;
    QList<QPointer<OrderIndicator>> m_orderIndicators;
    QList<QPointer<QWidget>> m_tabOrderClicks;
    QList<QPointer<QWidget>> m_tabOrder;
};
