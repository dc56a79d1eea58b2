/*
 * Checks a calendar widget in a real window: how a click gives it the focus, how keys move its
 * date, that nothing in it is bold and that it ignores input while disabled. A click changes the
 * date at once but only posts an event for the focus, so the tests deliver posted events
 * themselves before they look at it.
 */
#include "Calender.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// The centre of a day's cell in the shown month; the day must appear once in
// the grid (from 15 to 21 it always does).
QPoint cellOf(QAbstractItemView* grid, int day)
{
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Row 0 holds the weekday names, so days are looked for from row 1 on.
            if (row > 0 && model->data(index).toInt() == day)
                return grid->visualRect(index).center();
        }
    }
    return {};
}

// The layout hands both child widgets to the window, which deletes them with itself.
struct CalendarWindow {
    CalendarWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(calendar);
        calendar->setFirstDayOfWeek(Qt::Sunday);
        calendar->setDate(QDate(2010, 3, 15));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts in the line edit, so the calendar can only have it later by taking it.
        other->setFocus();
        grid = calendar->findChild<QAbstractItemView*>();
    }
    QWidget window;
    QLineEdit* other = new QLineEdit;
    Calender* calendar = new Calender(nullptr, "calender");
    QAbstractItemView* grid = nullptr;
};

} // namespace

TEST(Calender, AClickedDateTakesTheFocusThroughItsOwnEvent)
{
    CalendarWindow w;
    ASSERT_TRUE(w.grid);
    // The grid alone takes no focus from a click: the posted event does.
    w.grid->setFocusPolicy(Qt::NoFocus);
    // The date changes within the click itself; the focus follows only when the posted event is
    // delivered below.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cellOf(w.grid, 18));
    EXPECT_EQ(w.calendar->date(), QDate(2010, 3, 18));
    EXPECT_FALSE(w.calendar->hasFocus());
    QCoreApplication::sendPostedEvents(w.calendar, Calender::focusEventType);
    EXPECT_TRUE(w.calendar->hasFocus());

    // Ctrl and the arrows move the date in the calendar itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.calendar->date(), QDate(2010, 3, 19));
    // Page Down moves on by one month and keeps the day: 19 March becomes 19 April.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(w.calendar->date(), QDate(2010, 4, 19));
}

TEST(Calender, NoDateIsBold)
{
    Calender calendar;
    EXPECT_NE(calendar.headerTextFormat().fontWeight(), QFont::Bold);
    // Qt numbers the weekdays from 1 for Monday to 7 for Sunday.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const QTextCharFormat format = calendar.weekdayTextFormat(Qt::DayOfWeek(day));
        EXPECT_NE(format.fontWeight(), QFont::Bold) << day;
        EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush)) << day;
    }
    EXPECT_TRUE(calendar.dateTextFormat().isEmpty());
}

TEST(Calender, DisabledTakesNoInput)
{
    CalendarWindow w;
    ASSERT_TRUE(w.grid);
    w.calendar->setEnabled(false);
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cellOf(w.grid, 18));
    QTest::keyClick(w.grid, Qt::Key_Right);
    // Delivers everything still queued, so a focus event posted by the click would take effect
    // before the checks.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(w.calendar->date(), QDate(2010, 3, 15));
    EXPECT_FALSE(w.calendar->hasFocus());
}
