/*
 * Checks the texts made from an event record: its rule or date, its time, and the kinds of
 * exception. Records are filled by hand or by small helpers and passed to the text functions under
 * a pinned locale, and the whole string is compared, separators and line breaks included.
 */
#include "EventTexts.h"
#include "SchedulerTestSupport.h"

#include <gtest/gtest.h>

TEST(EventTexts, RuleTexts)
{
    PinnedLocale locale;
    struct Case {
        int cycle, byWeekday, month, week, day;
        const char* expected;
    };
    // Month, week and day count from 0 here: cycle 0 with month 2 and day 14 is March 15, and week
    // 5 is the last one. A weekly rule without a weekday and the unknown cycle 7 give an empty
    // text.
    const Case cases[] = {
        {0, 1, 0, 0, 0, "First Sunday of January every year"},
        {0, 0, 2, 0, 14, "March 15 every year"},
        {1, 1, 0, 5, 6, "Last Saturday of every month"},
        {1, 0, 0, 0, 4, "Day 5 every month"},
        {2, 1, 0, 0, 3, "Wednesday every week"},
        {2, 0, 0, 0, 3, ""},
        {3, 0, 0, 0, 0, "Every day"},
        {4, 1, 0, 0, 0, "Every hour"},
        {7, 1, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        tagKXEVT_ITEM event = repeatingEvent(c.cycle, c.byWeekday);
        event.cycleMonth = BYTE(c.month);
        event.cycleWeek = BYTE(c.week);
        event.cycleDay = BYTE(c.day);
        EXPECT_EQ(eventDateText(event), QString::fromLatin1(c.expected));
    }
}

TEST(EventTexts, ExceptionsBreakAfterEveryFourth)
{
    PinnedLocale locale;
    std::vector<tagKXEX_EVT> four = {yearException(2011), yearException(2012), monthException(2), yearException(2014)};
    EXPECT_EQ(eventDateText(repeatingEvent(3, 0, &four)), "Every day\n(except 2011, 2012, March, 2014)");

    // The break comes after the separator and waits for a fifth exception, so four end without
    // one.
    std::vector<tagKXEX_EVT> five = four;
    five.push_back(yearException(2015));
    EXPECT_EQ(eventDateText(repeatingEvent(3, 0, &five)), "Every day\n(except 2011, 2012, March, 2014, \n2015)");

    // An empty rule still opens the exceptions on a line of their own, and an
    // exception of no kind keeps its separator.
    std::vector<tagKXEX_EVT> blank = {exceptionRecord(), yearException(2020)};
    EXPECT_EQ(eventDateText(repeatingEvent(2, 0, &blank)), "\n(except , 2020)");
}

// repeat stays 0, which makes this a one-shot event, and the exception attached to it does not
// show. Its month counts from 1, unlike cycleMonth.
TEST(EventTexts, OneShotShowsOnlyItsDateAndTime)
{
    PinnedLocale locale;
    std::vector<tagKXEX_EVT> exceptions = {yearException(2011)};
    tagKXEVT_ITEM event{};
    event.year = 2010;
    event.month = 3;
    event.day = 15;
    event.hour = 7;
    event.minute = 5;
    event.second = 9;
    event.exceptions = exceptions.data();
    event.exceptionCount = 1;
    EXPECT_EQ(eventDateText(event), "3/15/10");
    EXPECT_EQ(eventTimeText(event), "07:05:09");
}

TEST(EventTexts, TimesAndExceptionKinds)
{
    PinnedLocale locale;
    // An hourly event shows dashes for its hour. An hour exception takes the hour from itself and
    // the minute from the event: hour 5 with minute 30 gives 05:30:00.
    tagKXEVT_ITEM hourly = repeatingEvent(4, 0);
    hourly.cycleHour = 9;
    hourly.cycleMinute = 30;
    EXPECT_EQ(eventTimeText(hourly), "--:30:00");
    tagKXEVT_ITEM daily = hourly;
    daily.cycle = 3;
    EXPECT_EQ(eventTimeText(daily), "09:30:00");

    // Week 5 is the last and 6 is out of range, which gives an empty text just as a record of no
    // kind does.
    tagKXEX_EVT week = exceptionRecord();
    week.week = 5;
    tagKXEX_EVT badWeek = exceptionRecord();
    badWeek.week = 6;
    tagKXEX_EVT weekday = exceptionRecord();
    weekday.weekday = 1;
    tagKXEX_EVT date = exceptionRecord();
    date.year = 2010;
    date.month = 3;
    date.day = 15;
    struct Case {
        tagKXEX_EVT exception;
        const char* expected;
    };
    const Case cases[] = {
        {hourException(5), "05:30:00"},
        {monthException(2), "March"},
        {date, "3/15/10"},
        {yearException(2012), "2012"},
        {week, "Last week"},
        {badWeek, ""},
        {weekday, "Monday"},
        {exceptionRecord(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(exceptionText(c.exception, hourly), QString::fromLatin1(c.expected));
    }
}
