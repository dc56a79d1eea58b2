// The clock's wire forms: the date and time block the device is given, the
// daylight-saving points in both forms, and reading both back into the
// document's record.

#include "DevSeqClock.h"
#include "WireWords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clockwire {

// A record with the rule bytes from 32 (month, day or week, day of week...).
tagKXCLOCK rule(LONG byDay, std::initializer_list<BYTE> dates, BYTE startH = 2, BYTE startM = 0, BYTE endH = 3,
                BYTE endM = 0)
{
    tagKXCLOCK c{};
    c.dstEnable = 1;
    c.dstByDay = byDay;
    c.dstStartHour = startH;
    c.dstStartMinute = startM;
    c.dstEndHour = endH;
    c.dstEndMinute = endM;
    int i = 0;
    for (BYTE b : dates)
        c.dstDates[i++] = b;
    return c;
}

TEST(ClockWire, DateTimeBlockIsStandardLocalTimeWithSundayZero)
{
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        GTEST_SKIP() << "no time-zone data";
    const struct {
        const char* name;
        QDateTime utc;
        QTimeZone zone;
        QByteArray block;
    } cases[] = {
        // Summer in Berlin: 14:05:09 local is sent as 13:05:09; a Sunday.
        {"daylight saving in effect", QDateTime(QDate(2026, 7, 5), QTime(12, 5, 9), QTimeZone::utc()), berlin,
         QByteArray::fromHex("07ea0705000d050900")},
        {"winter, a Saturday", QDateTime(QDate(2026, 12, 19), QTime(22, 59, 59), QTimeZone::utc()), berlin,
         QByteArray::fromHex("07ea0c1306173b3b00")},
        {"zone without daylight saving", QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0), QTimeZone::utc()),
         QTimeZone(9 * 3600), QByteArray::fromHex("07ea01010409000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClockWire::dateTimeBlock(c.utc, c.zone).toHex(), c.block.toHex());
    }
}

// Each form of a rule becomes its points and reads back into the same
// record; week 5 (the last) travels as 255.
TEST(ClockWire, RulePointsRoundTrip)
{
    const struct {
        const char* name;
        tagKXCLOCK clock;
        QByteArray start, end;
    } cases[] = {
        {"day form: 25 March to 28 October", rule(1, {2, 24, 9, 27}, 2, 0, 3, 30),
         wireWords({3, 25, 0xFFFF, 0xFFFF, 2, 0}), wireWords({10, 28, 0xFFFF, 0xFFFF, 3, 30})},
        {"week form: last Sunday of March to first Saturday of November", rule(0, {2, 5, 0, 10, 0, 6}),
         wireWords({3, 0xFFFF, 255, 0, 2, 0}), wireWords({11, 0xFFFF, 1, 6, 3, 0})},
        {"week form: fifth week is 5 on the wire", rule(0, {0, 4, 3, 11, 3, 1}, 23, 59, 0, 1),
         wireWords({1, 0xFFFF, 5, 3, 23, 59}), wireWords({12, 0xFFFF, 4, 1, 0, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClockWire::startPoint(c.clock).toHex(), c.start.toHex());
        EXPECT_EQ(ClockWire::endPoint(c.clock).toHex(), c.end.toHex());
        tagKXCLOCK back{};
        ASSERT_TRUE(ClockWire::readRule(1, c.start, c.end, 0, back));
        EXPECT_EQ(back.dstByDay, c.clock.dstByDay);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.dstDates), 6).toHex(),
                  QByteArray(reinterpret_cast<const char*>(c.clock.dstDates), 6).toHex());
        EXPECT_EQ(back.dstStartHour, c.clock.dstStartHour);
        EXPECT_EQ(back.dstStartMinute, c.clock.dstStartMinute);
        EXPECT_EQ(back.dstEndHour, c.clock.dstEndHour);
        EXPECT_EQ(back.dstEndMinute, c.clock.dstEndMinute);
    }
}

TEST(ClockWire, OffsetsAndShortBlocks)
{
    tagKXCLOCK c{};
    c.dstOffsetHour = 9;
    EXPECT_EQ(ClockWire::offsetMinutes(c), 540);
    c.dstOffsetHour = 1;
    c.dstOffsetMinute = 30;
    EXPECT_EQ(ClockWire::offsetMinutes(c), 90);

    tagKXCLOCK read{};
    const QByteArray point = wireWords({3, 25, 0xFFFF, 0xFFFF, 2, 0});
    ASSERT_TRUE(ClockWire::readRule(1, point, point, 330, read));
    EXPECT_EQ(read.dstOffsetHour, 5);
    EXPECT_EQ(read.dstOffsetMinute, 30);
    EXPECT_EQ(read.dstEnable, 1);

    tagKXCLOCK untouched{};
    EXPECT_FALSE(ClockWire::readRule(1, point.left(11), point, 60, untouched));
    EXPECT_FALSE(ClockWire::readDateTime(QByteArray::fromHex("07ea0c0d000830"), untouched));
    const tagKXCLOCK zero{};
    EXPECT_EQ(std::memcmp(&untouched, &zero, sizeof zero), 0);

    // Eight bytes suffice; the day of week is not kept.
    ASSERT_TRUE(ClockWire::readDateTime(QByteArray::fromHex("07ea0c0d03082a07"), read));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&read);
    quint16 year = 0;
    std::memcpy(&year, bytes + 6, sizeof year);
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes + 8), 5).toHex(), QByteArray("0c0d082a07"));
}

} // namespace clockwire
