#pragma once
// The daylight-saving rule a time zone has in force, in the terms of the
// clock record: the local wall-clock dates and times of the next shift into
// and out of daylight time, the week of the month as the clock dialog's week
// list counts it, and the daylight offset. The document's new clock setup and
// the clock dialog's defaults both start from it.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

struct ZoneDstRule {
    // The absolute daylight offset, minutes.
    int offsetMinutes = 0;
    QDate startDate;
    QTime startTime;
    // 0 to 3 the first to the fourth, 5 the last of its weekday in the month.
    int startWeek = 0;
    QDate endDate;
    QTime endTime;
    int endWeek = 0;
};

// Nothing when the zone is invalid or shifts neither into nor out of daylight
// time within the year after nowUtc.
[[nodiscard]] std::optional<ZoneDstRule> zoneDstRule(const QTimeZone& zone,
                                                     const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());
// 0 Sunday to 6 Saturday.
[[nodiscard]] int weekDayIndex(const QDate& date);
