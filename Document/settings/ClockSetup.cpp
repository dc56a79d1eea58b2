/*
 * Keeps one clock record, fills it with the summer-time rule of a time zone as defaults, and moves
 * it to and from XML. Callers exchange the record whole through getClock and setClock, while the
 * XML side goes through tables that pair attribute names with byte offsets, so reading and writing
 * follow the same list. The dates inside the record have two layouts, and dstByDay tells which one
 * holds; it must be known before the date bytes are read or written.
 */
#include "ClockSetup.h"

#include "ZoneDstRule.h"

#include <QDateTime>

#include <cstddef>
#include <cstring>

namespace {

// The byte fields of the record and the attributes that carry them.
struct ByteField {
    const char* name;
    std::size_t offset;
};
constexpr ByteField timeFields[] = {{"Hour", offsetof(tagKXCLOCK, hour)}, {"Min", offsetof(tagKXCLOCK, minute)}};
// StartM and EndM are minutes here but months in the two date tables; they do not clash because
// each table belongs to its own element.
constexpr ByteField dstFields[] = {
    {"OffsetH", offsetof(tagKXCLOCK, dstOffsetHour)}, {"OffsetM", offsetof(tagKXCLOCK, dstOffsetMinute)},
    {"StartH", offsetof(tagKXCLOCK, dstStartHour)},   {"StartM", offsetof(tagKXCLOCK, dstStartMinute)},
    {"EndH", offsetof(tagKXCLOCK, dstEndHour)},       {"EndM", offsetof(tagKXCLOCK, dstEndMinute)}};
constexpr std::size_t dates = offsetof(tagKXCLOCK, dstDates);
// Both date forms share the bytes from dates on. By day they are month, day, month, day; by week
// month, week, weekday, twice over, so StartD lies at dates + 1 in one and at dates + 2 in the
// other.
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
    // For example 300 is kept as 44, while 70000 does not fit 16 bits and reads 0.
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
    // A stored -1 comes back as -1; toUInt would turn it into 0.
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
    // Clears everything first, so a zone without a rule ends with summer time off, by-day mode and
    // zero dates, and the call still succeeds.
    r = tagKXCLOCK{};
    r.dstByDay = 1;
    const std::optional<ZoneDstRule> rule = zoneDstRule(m_zone);
    if (!rule)
        return S_OK;

    r.dstEnable = rule->offsetMinutes != 0 ? 1 : 0;
    // An offset of 90 minutes becomes 1 hour and 30 minutes.
    r.dstOffsetHour = BYTE(rule->offsetMinutes / 60);
    r.dstOffsetMinute = BYTE(rule->offsetMinutes % 60);
    r.dstStartHour = BYTE(rule->startTime.hour());
    r.dstStartMinute = BYTE(rule->startTime.minute());
    r.dstEndHour = BYTE(rule->endTime.hour());
    r.dstEndMinute = BYTE(rule->endTime.minute());

    // Week mode: the rules zones state are "the n-th (or last) weekday of a
    // month", which a day of the month cannot express from one year to the next.
    r.dstByDay = 0;
    // Months are stored from 0, so March is 2.
    r.dstDates[0] = BYTE(rule->startDate.month() - 1);
    r.dstDates[1] = BYTE(rule->startWeek);
    r.dstDates[2] = BYTE(weekDayIndex(rule->startDate));
    r.dstDates[3] = BYTE(rule->endDate.month() - 1);
    r.dstDates[4] = BYTE(rule->endWeek);
    r.dstDates[5] = BYTE(weekDayIndex(rule->endDate));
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
    // Only the form in use is written; the other element does not appear at all.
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
    // Works on the record in place: an element that is missing leaves its fields as they were,
    // while a missing attribute of an element that is there sets 0.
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
            // The switch has to be read first, as it decides which date element counts.
            r.dstByDay = readSigned(e, "Day");
            readDstDay(e, r.dstByDay != 0);
        }
    }
    return S_OK;
}

// A child of the other form is passed over, leaving dstDates alone. The day form fills four bytes,
// so the last two keep what they held.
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
