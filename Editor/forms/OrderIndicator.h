#pragma once
// The numbered badge that shows a control's place in its form's tab order
// while the editor window's tab order mode is on. A child of the form widget,
// placed over its control's top-left corner; a press on it goes to the
// control. The badge draws only its ellipse (the rest stays transparent) and
// takes the mouse over its whole rectangle.

#include <QPointer>
#include <QWidget>

class OrderIndicator : public QWidget {
public:
    OrderIndicator(QWidget* form, int number, QWidget* widget);
    Q_DISABLE_COPY(OrderIndicator)

    // Ignored unless `widget` is the badge's own control; hides the badge
    // while the control is not visible from the form; a new number resizes
    // the badge to fit it.
    void setOrder(int number, QWidget* widget);
    void reposition();
    [[nodiscard]] int order() const { return m_order; }
    [[nodiscard]] QWidget* target() const { return m_widget; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_order = -1;
    QPointer<QWidget> m_widget;
};
