#pragma once
// The month calendar of the scheduler's dialogs: the date of a one-shot event
// and of a date exception. No date is ever shown bold or coloured, and a date
// picked with the mouse gives the calendar the keyboard focus once the click
// is done (through its own event 1000), so that the arrow keys move on from
// there. The navigation keys, Ctrl ones included, are the calendar's own.
// GUI thread.

#include <QCalendarWidget>
#include <QDate>

class Calender : public QCalendarWidget {
    Q_OBJECT
    Q_DISABLE_COPY(Calender)
public:
    // The custom event that hands the calendar the focus after a click.
    static constexpr int focusEventType = 1000;

    explicit Calender(QWidget* parent = nullptr, const char* name = nullptr);
    ~Calender() override;

    virtual void setDate(const QDate& date);
    [[nodiscard]] virtual QDate date() const;

protected:
    void customEvent(QEvent* event) override;

private:
    void plainFormats();
};
