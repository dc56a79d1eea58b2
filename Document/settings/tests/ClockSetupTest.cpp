// The clock setup: defaults from a time zone's rule, the record's get and set,
// and its "Clock" section of the project file.

#include "ClockSetup.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Dates = std::array<int, 6>;

struct Expected {
    int enable;
    int offsetHour, offsetMinute;
    int startHour, startMinute, endHour, endMinute;
    int byDay;
    Dates dates;
};

tagKXCLOCK clockOf(const CClockSetup& setup)
{
    tagKXCLOCK r{};
    EXPECT_EQ(setup.getClock(&r), S_OK);
    return r;
}

void expectClock(const tagKXCLOCK& r, const Expected& e)
{
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.hour, 0);
    EXPECT_EQ(r.minute, 0);
    EXPECT_EQ(r.dstEnable, e.enable);
    EXPECT_EQ(r.dstOffsetHour, e.offsetHour);
    EXPECT_EQ(r.dstOffsetMinute, e.offsetMinute);
    EXPECT_EQ(r.dstStartHour, e.startHour);
    EXPECT_EQ(r.dstStartMinute, e.startMinute);
    EXPECT_EQ(r.dstEndHour, e.endHour);
    EXPECT_EQ(r.dstEndMinute, e.endMinute);
    EXPECT_EQ(r.dstByDay, e.byDay);
    Dates dates{};
    for (int i = 0; i < 6; ++i)
        dates[i] = r.dstDates[i];
    EXPECT_EQ(dates, e.dates);
}

// Month, week (0 to 3 the first to the fourth, 5 the last) and weekday (0
// Sunday) of the start, then of the end.
TEST(ClockSetup, DefaultsComeFromTheZonesRuleInWeekMode)
{
    struct Case {
        const char* zone;
        Expected expected;
    };
    const Case cases[] = {
        // Last Sunday of March 2:00 to last Sunday of October 3:00, one hour.
        {"CET-1CEST,M3.5.0,M10.5.0/3", {1, 1, 0, 2, 0, 3, 0, 0, {2, 5, 0, 9, 5, 0}}},
        // Second Sunday of March to first Sunday of November, both at 2:00.
        {"EST5EDT,M3.2.0,M11.1.0", {1, 1, 0, 2, 0, 2, 0, 0, {2, 1, 0, 10, 0, 0}}},
        // Southern hemisphere: first Sunday of October to first Sunday of April.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", {1, 1, 0, 2, 0, 3, 0, 0, {9, 0, 0, 3, 0, 0}}},
        // The fourth Friday is not the last, even in the years it falls last.
        {"XST-2XDT,M3.4.5/1:30,M9.4.5/2:45", {1, 1, 0, 1, 30, 2, 45, 0, {2, 3, 5, 8, 3, 5}}},
        // A 90-minute shift.
        {"YST0YDT-1:30,M3.5.0,M10.5.0/3", {1, 1, 30, 2, 0, 3, 0, 0, {2, 5, 0, 9, 5, 0}}},
        // No daylight saving: zero in day mode.
        {"JST-9", {0, 0, 0, 0, 0, 0, 0, 1, {0, 0, 0, 0, 0, 0}}},
        {"Not/AZone", {0, 0, 0, 0, 0, 0, 0, 1, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        CClockSetup setup(nullptr, QTimeZone(c.zone));
        expectClock(clockOf(setup), c.expected);
    }
}

TEST(ClockSetup, RecordsPassWholeAndNullOnesAreRefused)
{
    CClockSetup setup(nullptr, QTimeZone("JST-9"));
    tagKXCLOCK r{};
    r.flags = 2;
    r.hour = 23;
    r.minute = 59;
    for (int i = 0; i < 10; ++i)
        r.reserved6[i] = BYTE(0xA0 + i);
    r.reserved38[1] = 0x55;
    ASSERT_EQ(setup.setClock(&r), S_OK);
    const tagKXCLOCK back = clockOf(setup);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    EXPECT_EQ(setup.setClock(nullptr), E_FAIL);
    EXPECT_EQ(setup.getClock(nullptr), E_FAIL);

    // The uninterpreted bytes are not saved.
    QDomDocument doc;
    QDomElement section = doc.createElement("Clock");
    ASSERT_EQ(setup.writeXml(section), S_OK);
    CClockSetup loaded(nullptr, QTimeZone("JST-9"));
    ASSERT_EQ(loaded.readXml(section), S_OK);
    tagKXCLOCK expected = r;
    std::memset(expected.reserved6, 0, sizeof expected.reserved6);
    expected.reserved38[1] = 0;
    const tagKXCLOCK reloaded = clockOf(loaded);
    EXPECT_EQ(std::memcmp(&reloaded, &expected, sizeof expected), 0);
}

QString canonical(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml));
    return doc.toString(1);
}

TEST(ClockSetup, TheClockSectionReadsAndWritesTheExample)
{
    const QString example =
        QStringLiteral("<Clock>"
                       "<ClockSetup flags=\"0\" Hour=\"0\" Min=\"0\"/>"
                       "<DST Enable=\"1\" OffsetH=\"1\" OffsetM=\"0\" StartH=\"2\" StartM=\"0\" EndH=\"3\" EndM=\"0\"/>"
                       "<DSTDay Day=\"1\"><Day StartM=\"2\" StartD=\"0\" EndM=\"9\" EndD=\"0\"/></DSTDay>"
                       "</Clock>");
    QDomDocument source;
    ASSERT_TRUE(source.setContent(example));
    CClockSetup setup(nullptr, QTimeZone("JST-9"));
    ASSERT_EQ(setup.readXml(source.documentElement()), S_OK);
    expectClock(clockOf(setup), {1, 1, 0, 2, 0, 3, 0, 1, {2, 0, 9, 0, 0, 0}});

    QDomDocument written;
    QDomElement section = written.createElement("Clock");
    written.appendChild(section);
    ASSERT_EQ(setup.writeXml(section), S_OK);
    EXPECT_EQ(written.toString(1), canonical(example));

    // Week mode writes and reads its six fields.
    CClockSetup weekly(nullptr, QTimeZone("EST5EDT,M3.2.0,M11.1.0"));
    QDomDocument weekDoc;
    QDomElement weekSection = weekDoc.createElement("Clock");
    ASSERT_EQ(weekly.writeXml(weekSection), S_OK);
    EXPECT_EQ(weekSection.firstChildElement("DSTDay").attribute("Day"), "0");
    EXPECT_FALSE(weekSection.firstChildElement("DSTDay").firstChildElement("DayOfWeek").isNull());
    CClockSetup reread(nullptr, QTimeZone("JST-9"));
    ASSERT_EQ(reread.readXml(weekSection), S_OK);
    const tagKXCLOCK a = clockOf(weekly);
    const tagKXCLOCK b = clockOf(reread);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(ClockSetup, ReadingKeepsWhatTheSectionDoesNotName)
{
    struct Case {
        const char* name;
        const char* xml;
        Expected expected;
    };
    // Every case starts from the March/October defaults.
    const Case cases[] = {
        {"no section", "<Clock/>", {1, 1, 0, 2, 0, 3, 0, 0, {2, 5, 0, 9, 5, 0}}},
        {"day mode with only a Day child keeps the dates",
         "<Clock><DSTDay Day=\"0\"><Day StartM=\"7\" StartD=\"7\" EndM=\"7\" EndD=\"7\"/></DSTDay></Clock>",
         {1, 1, 0, 2, 0, 3, 0, 0, {2, 5, 0, 9, 5, 0}}},
        {"bytes keep their low 8 bits; bad numbers read 0",
         "<Clock><DST Enable=\"x\" OffsetH=\"300\" OffsetM=\"70000\"/></Clock>",
         {0, 44, 0, 0, 0, 0, 0, 0, {2, 5, 0, 9, 5, 0}}},
        {"the later of two elements wins",
         "<Clock><DSTDay Day=\"1\"/><DSTDay Day=\"0\"/><DSTDay Day=\"1\"/></Clock>",
         {1, 1, 0, 2, 0, 3, 0, 1, {2, 5, 0, 9, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClockSetup setup(nullptr, QTimeZone("CET-1CEST,M3.5.0,M10.5.0/3"));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.xml)));
        ASSERT_EQ(setup.readXml(doc.documentElement()), S_OK);
        expectClock(clockOf(setup), c.expected);
    }

    // "Hour" keeps the low 8 bits of a 16-bit number.
    CClockSetup setup(nullptr, QTimeZone("JST-9"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Clock><ClockSetup flags=\"2\" Hour=\"300\" Min=\"5\"/></Clock>")));
    setup.readXml(doc.documentElement());
    const tagKXCLOCK r = clockOf(setup);
    EXPECT_EQ(r.flags, 2u);
    EXPECT_EQ(r.hour, 44);
    EXPECT_EQ(r.minute, 5);

    // Clearing the project brings the zone's rule back.
    setup.setTimeZone(QTimeZone("EST5EDT,M3.2.0,M11.1.0"));
    ASSERT_EQ(setup.resetToDefaults(), S_OK);
    expectClock(clockOf(setup), {1, 1, 0, 2, 0, 2, 0, 0, {2, 1, 0, 10, 0, 0}});
}

} // namespace
