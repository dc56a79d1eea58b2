#include "ZoneDstRule.h"

#include <cstdlib>

// Named, as the sources of this library are compiled in batches.
namespace zone_rule {

// A rule in force shifts into and out of daylight saving once a year each; a
// zone that does not within this span has no daylight saving in force.
constexpr qint64 searchSpanDays = 400;
// "Last" and "Fourth" are told apart over this many years: in a month of 30 or
// 31 days the last of a weekday falls after the 28th at least once in seven.
constexpr int yearsToTellLast = 7;
constexpr int lastWeekIndex = 5;

enum class Kind { IntoDaylight, OutOfDaylight };

bool isKind(const QTimeZone::OffsetData& t, Kind kind)
{
    return (t.daylightTimeOffset != 0) == (kind == Kind::IntoDaylight);
}

std::optional<QTimeZone::OffsetData> nextOfKind(const QTimeZone& zone, const QDateTime& after, Kind kind)
{
    const QDateTime limit = after.addDays(searchSpanDays);
    QDateTime from = after;
    for (;;) {
        const QTimeZone::OffsetData t = zone.nextTransition(from);
        if (!t.atUtc.isValid() || t.atUtc > limit || t.atUtc <= from)
            return std::nullopt;
        if (isKind(t, kind))
            return t;
        from = t.atUtc;
    }
}

// A transition as the zone's rule states it: in the local wall-clock time
// that was in force just before it.
QDateTime wallClockBefore(const QTimeZone& zone, const QDateTime& atUtc)
{
    const int offsetBefore = zone.offsetFromUtc(atUtc.addSecs(-1));
    return atUtc.addSecs(offsetBefore);
}

int weekIndex(const QTimeZone& zone, const QTimeZone::OffsetData& first, Kind kind)
{
    const int firstWeek = (wallClockBefore(zone, first.atUtc).date().day() - 1) / 7;
    QTimeZone::OffsetData t = first;
    for (int year = 0; year < yearsToTellLast; ++year) {
        if ((wallClockBefore(zone, t.atUtc).date().day() - 1) / 7 == 4)
            return lastWeekIndex;
        const std::optional<QTimeZone::OffsetData> next = nextOfKind(zone, t.atUtc, kind);
        if (!next)
            break;
        t = *next;
    }
    return firstWeek;
}

} // namespace zone_rule

std::optional<ZoneDstRule> zoneDstRule(const QTimeZone& zone, const QDateTime& nowUtc)
{
    if (!zone.isValid() || !zone.hasDaylightTime())
        return std::nullopt;
    using namespace zone_rule;
    const std::optional<QTimeZone::OffsetData> start = nextOfKind(zone, nowUtc, Kind::IntoDaylight);
    const std::optional<QTimeZone::OffsetData> end = nextOfKind(zone, nowUtc, Kind::OutOfDaylight);
    if (!start || !end)
        return std::nullopt;
    ZoneDstRule rule;
    rule.offsetMinutes = std::abs(start->daylightTimeOffset) / 60;
    const QDateTime from = wallClockBefore(zone, start->atUtc);
    const QDateTime to = wallClockBefore(zone, end->atUtc);
    rule.startDate = from.date();
    rule.startTime = from.time();
    rule.startWeek = weekIndex(zone, *start, Kind::IntoDaylight);
    rule.endDate = to.date();
    rule.endTime = to.time();
    rule.endWeek = weekIndex(zone, *end, Kind::OutOfDaylight);
    return rule;
}

int weekDayIndex(const QDate& date)
{
    return date.dayOfWeek() % 7;
}
