/*
 * Keeps a month grid free of text formats and takes the keyboard focus after a mouse click by
 * posting itself an event, which customEvent answers once the click has been processed.
 */
#include "Calender.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextCharFormat>

Calender::Calender(QWidget* parent, const char* name) : QCalendarWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    plainFormats();
    // Posted, not handled at once: the focus moves after the click itself is
    // processed.
    connect(this, &QCalendarWidget::clicked, this,
            [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::Type(focusEventType))); });
}

Calender::~Calender() = default;

void Calender::plainFormats()
{
    const QTextCharFormat plain;
    setHeaderTextFormat(plain);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), plain);
    // A null date stands for all dates here: it drops the formats set for single days.
    setDateTextFormat(QDate(), plain);
}

void Calender::setDate(const QDate& date)
{
    setSelectedDate(date);
}

QDate Calender::date() const
{
    return selectedDate();
}

void Calender::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(focusEventType)) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // Events of other types go on to the base class.
    QCalendarWidget::customEvent(event);
}
