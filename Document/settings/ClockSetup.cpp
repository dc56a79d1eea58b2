#include "ClockSetup.h"

#include <QDateTime>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A transition as the zone's rule states it: in the local wall-clock time
// that was in force just before it.
struct RuleDate {
    QDate date;
    QTime time;
};

// A rule in force shifts into and out of daylight saving once a year each; a
// zone that does not within this span has no daylight saving in force.
constexpr qint64 searchSpanDays = 400;
// "Last" and "Fourth" are told apart over this many years: in a month of 30 or
// 31 days the last of a weekday falls after the 28th at least once in seven.
constexpr int yearsToTellLast = 7;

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

RuleDate wallClockBefore(const QTimeZone& zone, const QDateTime& atUtc)
{
    const int offsetBefore = zone.offsetFromUtc(atUtc.addSecs(-1));
    const QDateTime local = atUtc.addSecs(offsetBefore);
    return {local.date(), local.time()};
}

// The week list of the clock dialog: 0 to 3 the first to the fourth, 5 the last.
BYTE weekIndex(const QTimeZone& zone, const QTimeZone::OffsetData& first, Kind kind)
{
    const int firstWeek = (wallClockBefore(zone, first.atUtc).date.day() - 1) / 7;
    QTimeZone::OffsetData t = first;
    for (int year = 0; year < yearsToTellLast; ++year) {
        if ((wallClockBefore(zone, t.atUtc).date.day() - 1) / 7 == 4)
            return 5;
        const std::optional<QTimeZone::OffsetData> next = nextOfKind(zone, t.atUtc, kind);
        if (!next)
            break;
        t = *next;
    }
    return BYTE(firstWeek);
}

BYTE weekDayIndex(const QDate& date)
{
    return BYTE(date.dayOfWeek() % 7); // 0 is Sunday
}

// The byte fields of the record and the attributes that carry them.
struct ByteField {
    const char* name;
    std::size_t offset;
};
constexpr ByteField timeFields[] = {{"Hour", offsetof(tagKXCLOCK, hour)}, {"Min", offsetof(tagKXCLOCK, minute)}};
constexpr ByteField dstFields[] = {
    {"OffsetH", offsetof(tagKXCLOCK, dstOffsetHour)}, {"OffsetM", offsetof(tagKXCLOCK, dstOffsetMinute)},
    {"StartH", offsetof(tagKXCLOCK, dstStartHour)},   {"StartM", offsetof(tagKXCLOCK, dstStartMinute)},
    {"EndH", offsetof(tagKXCLOCK, dstEndHour)},       {"EndM", offsetof(tagKXCLOCK, dstEndMinute)}};
constexpr std::size_t dates = offsetof(tagKXCLOCK, dstDates);
constexpr ByteField dayFields[] = {{"StartM", dates}, {"StartD", dates + 1}, {"EndM", dates + 2}, {"EndD", dates + 3}};
constexpr ByteField weekFields[] = {{"StartM", dates},   {"StartW", dates + 1}, {"StartD", dates + 2},
                                    {"EndM", dates + 3}, {"EndW", dates + 4},   {"EndD", dates + 5}};

void setNumber(QDomElement& element, const char* name, qlonglong value)
{
    element.setAttribute(QLatin1String(name), QString::number(value));
}

template <std::size_t N>
void writeBytes(QDomElement& element, const tagKXCLOCK& record, const ByteField (&fields)[N])
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    for (const ByteField& f : fields)
        setNumber(element, f.name, bytes[f.offset]);
}

// Byte fields are read as 16-bit numbers, of which the low 8 bits are kept;
// an absent attribute or one that is no such number reads 0.
template <std::size_t N>
void readBytes(const QDomElement& element, tagKXCLOCK& record, const ByteField (&fields)[N])
{
    auto* bytes = reinterpret_cast<BYTE*>(&record);
    for (const ByteField& f : fields)
        bytes[f.offset] = BYTE(element.attribute(QLatin1String(f.name)).toUShort() & 0xFF);
}

DWORD readUnsigned(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toUInt();
}

// The switch fields are written signed and so read back.
LONG readSigned(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

} // namespace

CClockSetup::CClockSetup(KXDoc* doc, const QTimeZone& zone) : m_doc(doc), m_zone(zone)
{
    resetToDefaults();
}

CClockSetup::~CClockSetup() = default;

HRESULT CClockSetup::resetToDefaults()
{
    tagKXCLOCK& r = *m_info.record();
    r = tagKXCLOCK{};
    r.dstByDay = 1;
    if (!m_zone.isValid() || !m_zone.hasDaylightTime())
        return S_OK;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<QTimeZone::OffsetData> start = nextOfKind(m_zone, now, Kind::IntoDaylight);
    const std::optional<QTimeZone::OffsetData> end = nextOfKind(m_zone, now, Kind::OutOfDaylight);
    if (!start || !end)
        return S_OK;

    const int offsetMinutes = std::abs(start->daylightTimeOffset) / 60;
    r.dstEnable = offsetMinutes != 0 ? 1 : 0;
    r.dstOffsetHour = BYTE(offsetMinutes / 60);
    r.dstOffsetMinute = BYTE(offsetMinutes % 60);

    const RuleDate from = wallClockBefore(m_zone, start->atUtc);
    const RuleDate to = wallClockBefore(m_zone, end->atUtc);
    r.dstStartHour = BYTE(from.time.hour());
    r.dstStartMinute = BYTE(from.time.minute());
    r.dstEndHour = BYTE(to.time.hour());
    r.dstEndMinute = BYTE(to.time.minute());

    // Week mode: the rules zones state are "the n-th (or last) weekday of a
    // month", which a day of the month cannot express from one year to the next.
    r.dstByDay = 0;
    r.dstDates[0] = BYTE(from.date.month() - 1);
    r.dstDates[1] = weekIndex(m_zone, *start, Kind::IntoDaylight);
    r.dstDates[2] = weekDayIndex(from.date);
    r.dstDates[3] = BYTE(to.date.month() - 1);
    r.dstDates[4] = weekIndex(m_zone, *end, Kind::OutOfDaylight);
    r.dstDates[5] = weekDayIndex(to.date);
    return S_OK;
}

HRESULT CClockSetup::getClock(tagKXCLOCK* record) const
{
    if (!record)
        return E_FAIL;
    std::memcpy(record, m_info.record(), sizeof(tagKXCLOCK));
    return S_OK;
}

HRESULT CClockSetup::setClock(const tagKXCLOCK* record)
{
    if (!record)
        return E_FAIL;
    std::memcpy(m_info.record(), record, sizeof(tagKXCLOCK));
    return S_OK;
}

HRESULT CClockSetup::writeXml(QDomElement& parent) const
{
    const tagKXCLOCK& r = *m_info.record();
    QDomDocument doc = parent.ownerDocument();

    QDomElement setup = doc.createElement(QStringLiteral("ClockSetup"));
    setNumber(setup, "flags", r.flags);
    writeBytes(setup, r, timeFields);
    parent.appendChild(setup);

    QDomElement dst = doc.createElement(QStringLiteral("DST"));
    setNumber(dst, "Enable", r.dstEnable);
    writeBytes(dst, r, dstFields);
    parent.appendChild(dst);

    QDomElement dstDay = doc.createElement(QStringLiteral("DSTDay"));
    setNumber(dstDay, "Day", r.dstByDay);
    QDomElement dateRule = doc.createElement(QLatin1String(r.dstByDay != 0 ? "Day" : "DayOfWeek"));
    if (r.dstByDay != 0)
        writeBytes(dateRule, r, dayFields);
    else
        writeBytes(dateRule, r, weekFields);
    dstDay.appendChild(dateRule);
    parent.appendChild(dstDay);
    return S_OK;
}

HRESULT CClockSetup::readXml(const QDomElement& parent)
{
    tagKXCLOCK& r = *m_info.record();
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("ClockSetup")) {
            r.flags = readUnsigned(e, "flags");
            readBytes(e, r, timeFields);
        } else if (tag == QLatin1String("DST")) {
            r.dstEnable = readSigned(e, "Enable");
            readBytes(e, r, dstFields);
        } else if (tag == QLatin1String("DSTDay")) {
            r.dstByDay = readSigned(e, "Day");
            readDstDay(e, r.dstByDay != 0);
        }
    }
    return S_OK;
}

void CClockSetup::readDstDay(const QDomElement& element, bool byDay)
{
    tagKXCLOCK& r = *m_info.record();
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (byDay && e.tagName() == QLatin1String("Day"))
            readBytes(e, r, dayFields);
        else if (!byDay && e.tagName() == QLatin1String("DayOfWeek"))
            readBytes(e, r, weekFields);
    }
}
