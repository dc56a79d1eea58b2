/*
 * Turns event and exception records into the texts a list shows for them. A single event gives its
 * local date and clock time; a repeating one gives its rule, followed by its exceptions in
 * brackets. The kind of an exception is not stored as such but follows from which of its fields
 * are in use. Values outside the known ranges give empty texts instead of errors.
 */
#include "EventTexts.h"

#include "GuidPath.h"
#include "WeekOrdinals.h"

#include <QDate>
#include <QLocale>

#include <iterator>

namespace {

// Marks a field as not in use. Zero could not serve, since hour 0 is midnight and index 0 is the
// first week.
constexpr BYTE unused = 0xFF;
constexpr WORD unusedYear = 0xFFFF;

// A date that does not exist, such as 30 February, gives an empty text.
QString localDate(int year, int month, int day)
{
    return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

QString clockText(int hour, int minute, int second)
{
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

// cycleDay has two meanings: the weekday if byWeekday is set, otherwise the day of the month
// counted from 0, so 14 reads "Day 15 every month".
QString ruleText(const tagKXEVT_ITEM& event)
{
    if (event.byWeekday != 0) {
        switch (event.cycle) {
        case 0:
            return QStringLiteral("%1 %2 of %3 every year")
                .arg(weekOrdinalWord(event.cycleWeek), dayName(event.cycleDay), monthName(event.cycleMonth));
        case 1:
            return QStringLiteral("%1 %2 of every month")
                .arg(weekOrdinalWord(event.cycleWeek), dayName(event.cycleDay));
        case 2:
            return QStringLiteral("%1 every week").arg(dayName(event.cycleDay));
        case 3:
            return QStringLiteral("Every day");
        case 4:
            return QStringLiteral("Every hour");
        default:
            return QString();
        }
    }
    switch (event.cycle) {
    case 0:
        return QStringLiteral("%1 %2 every year").arg(monthName(event.cycleMonth)).arg(int(event.cycleDay) + 1);
    case 1:
        return QStringLiteral("Day %1 every month").arg(int(event.cycleDay) + 1);
    case 3:
        return QStringLiteral("Every day");
    case 4:
        return QStringLiteral("Every hour");
    default:
        // A weekly rule needs its weekday: by day of the month it has none.
        return QString();
    }
}

} // namespace

QString weekOrdinalWord(int index)
{
    return index >= 0 && index < int(std::size(kWeekOrdinalWords)) ? QString::fromLatin1(kWeekOrdinalWords[index])
                                                                   : QString();
}

// Tests the ordinal first, so that an index out of range gives nothing instead of a lone " week".
QString weekWord(int index)
{
    const QString ordinal = weekOrdinalWord(index);
    return ordinal.isEmpty() ? QString() : ordinal + QStringLiteral(" week");
}

QString eventDateText(const tagKXEVT_ITEM& event)
{
    if (event.repeat == 0)
        return localDate(event.year, event.month, event.day);
    QString text = ruleText(event);
    // A count without an array is treated as no exceptions, which keeps the loop from reading
    // through null.
    if (event.exceptionCount == 0 || !event.exceptions)
        return text;
    text += QStringLiteral("\n(except ");
    for (DWORD i = 0; i < event.exceptionCount; ++i) {
        text += exceptionText(event.exceptions[i], event);
        // Leaving before the separator means that exactly four exceptions get no line break; with
        // five, the break follows the fourth.
        if (i + 1 == event.exceptionCount)
            break;
        text += QStringLiteral(", ");
        // Four exceptions to a line keep the column narrow.
        if (i % 4 == 3)
            text += QLatin1Char('\n');
    }
    return text + QLatin1Char(')');
}

QString eventTimeText(const tagKXEVT_ITEM& event)
{
    if (event.repeat == 0)
        return clockText(event.hour, event.minute, event.second);
    // An hourly event has no hour of its own: minute 15, second 0 reads "--:15:00".
    if (event.cycle == 4)
        return QString::asprintf("--:%02d:%02d", event.cycleMinute, event.cycleSecond);
    return clockText(event.cycleHour, event.cycleMinute, event.cycleSecond);
}

// The first field in use among week, weekday and hour decides; year and month are looked at after
// these.
QString exceptionText(const tagKXEX_EVT& exception, const tagKXEVT_ITEM& event)
{
    if (exception.week != unused)
        return weekWord(exception.week);
    if (exception.weekday != unused)
        return dayName(exception.weekday);
    // The exception names just the hour, the event supplies the rest: hour 9 of an event at 15:30
    // past the hour reads "09:15:30".
    if (exception.hour != unused)
        return clockText(exception.hour, event.cycleMinute, event.cycleSecond);
    const bool hasYear = exception.year != unusedYear;
    const bool hasMonth = exception.month != unused;
    if (hasYear && !hasMonth)
        return QString::number(exception.year);
    if (!hasYear && hasMonth)
        return monthName(exception.month);
    // A single date needs all three fields; a year and month without a day end in the empty text.
    if (hasYear && hasMonth && exception.day != unused)
        return localDate(exception.year, exception.month, exception.day);
    return QString();
}
