#include "OrderIndicator.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

OrderIndicator::OrderIndicator(QWidget* form, int number, QWidget* widget) : QWidget(form), m_widget(widget)
{
    setObjectName(QStringLiteral("order_indicator"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setOrder(number, widget);
}

void OrderIndicator::setOrder(int number, QWidget* widget)
{
    if (!widget || widget != m_widget)
        return;
    if (!widget->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    if (number == m_order) {
        show();
        raise();
        return;
    }
    m_order = number;
    const QFontMetrics metrics(font());
    const QString text = QString::number(number);
    const int width = metrics.horizontalAdvance(text) + 10;
    const int height = metrics.lineSpacing() * 3 / 2;
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    setFont(bold);
    resize(qMax(width, height), height);
    update();
    reposition();
    show();
    raise();
}

void OrderIndicator::reposition()
{
    if (!m_widget || !parentWidget())
        return;
    const QPoint at = parentWidget()->mapFromGlobal(m_widget->mapToGlobal(QPoint(0, 0)));
    move(at.x() - width() / 3, at.y() - height() / 3);
}

void OrderIndicator::mousePressEvent(QMouseEvent* event)
{
    if (m_widget)
        QCoreApplication::sendEvent(m_widget, event);
}

void OrderIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_order));
}
