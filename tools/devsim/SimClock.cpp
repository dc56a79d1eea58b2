// The device's clock: (0xF0, 0x05) reads or sets the date and time, (0xF0,
// 0x04) the daylight-saving rule. A read of the date and time with no
// parameter is also the suite's keep-alive.

#include "SimDevice.h"

#include <QTimeZone>

namespace {

constexpr quint8 kS16 = 0x82;

// Year as two bytes, then month, day, day of week, hour, minute, second and a spare byte.
constexpr int kDateTimeLength = 9;
// Six big-endian words: month, day, week, day of week, hour, minute.
constexpr int kPointLength = 12;
constexpr quint16 kUnused = 0xFFFF;
constexpr quint16 kLastWeek = 255;

// The index counts words, not bytes: index 4 reads bytes 8 and 9. The caller must have checked the
// length.
quint16 word(const QByteArray& bytes, int index)
{
    return quint16((quint8(bytes.at(2 * index)) << 8) | quint8(bytes.at(2 * index + 1)));
}

QByteArray encodeDateTime(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QByteArray out;
    out.append(char(d.year() >> 8)).append(char(d.year() & 0xFF));
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // others.
    out.append(char(d.month())).append(char(d.day())).append(char(d.dayOfWeek() % 7));
    out.append(char(t.hour())).append(char(t.minute())).append(char(t.second())).append('\0');
    return out;
}

// The date and time a set block names; invalid when any field is out of
// range, the day of week does not fit the date or the spare byte is not 0.
QDateTime decodeDateTime(const QByteArray& b)
{
    if (b.size() != kDateTimeLength || b.at(8) != 0)
        return {};
    const QDate date(int(word(b, 0)), quint8(b.at(2)), quint8(b.at(3)));
    const QTime time(quint8(b.at(5)), quint8(b.at(6)), quint8(b.at(7)));
    if (!date.isValid() || !time.isValid() || quint8(b.at(4)) != date.dayOfWeek() % 7)
        return {};
    // UTC serves as a zone without clock changes: each valid time exists in it, and adding
    // milliseconds later moves the fields evenly.
    return QDateTime(date, time, QTimeZone::utc());
}

// A daylight-saving point in either form: month 1-12, then day 1-31 with the
// week words unused, or the day unused with week 1-5 or 255 and a day of week
// 0-6; hour and minute of the day.
bool validPoint(const QByteArray& p)
{
    if (p.size() != kPointLength)
        return false;
    const quint16 month = word(p, 0);
    const quint16 day = word(p, 1);
    const quint16 week = word(p, 2);
    const quint16 weekday = word(p, 3);
    if (month < 1 || month > 12 || word(p, 4) > 23 || word(p, 5) > 59)
        return false;
    // The day word picks the form. In the week form below, an unused day of week fails, as 0xFFFF
    // is above 6.
    if (day != kUnused)
        return day >= 1 && day <= 31 && week == kUnused && weekday == kUnused;
    return ((week >= 1 && week <= 5) || week == kLastWeek) && weekday <= 6;
}

QByteArray defaultPoint()
{
    QByteArray p;
    for (quint16 w : {quint16(1), quint16(1), kUnused, kUnused, quint16(0), quint16(0)})
        p.append(char(w >> 8)).append(char(w & 0xFF));
    return p;
}

SimParam s16(qint16 v)
{
    // The cast to unsigned comes before the shift so that a negative value keeps its two's
    // complement bytes: -60 becomes FF C4.
    QByteArray b;
    b.append(char(quint16(v) >> 8)).append(char(quint16(v) & 0xFF));
    return {kS16, b};
}

} // namespace

// Answers a read and carries out a change. An accepted change falls through to the answer for a
// read, so the reply shows the state just stored; a refused one returns early and stores nothing
// of the request.
QList<SimBlock> SimDevice::clockCommand(const SimRecord& request, SimTransport transport, qint64 nowMs,
                                        QStringList& deviations)
{
    SimOneStepState& s = m_oneStep;
    // Must come before the refusal is built, which already carries both points. An accepted rule
    // stores 12 bytes for each, so the defaults do not replace it later.
    if (s.dstStart.isEmpty()) {
        s.dstStart = defaultPoint();
        s.dstEnd = defaultPoint();
    }
    const bool dateTime = request.subClass == 0x05;
    // A refusal has the same parameters as a success, so only the status tells them apart. For the
    // rule it gives the stored points, but on/off and offset as 0.
    const QList<SimBlock> refused =
        dateTime ? QList<SimBlock>{{SimParam::u32(kSimRefused), SimParam::blob(QByteArray(kDateTimeLength, '\0'))}}
                 : QList<SimBlock>{{SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::blob(s.dstStart),
                                    SimParam::blob(s.dstEnd), s16(0)}};
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return refused;
    }
    const SimBlock& p = request.blocks.at(0);

    if (request.command == kSimRead) {
        if (!expect(request, transport, kSimRead, {}, deviations))
            return refused;
        // Recorded only: the read is still answered with the time.
        if (dateTime && !controlOpen()) {
            deviations.append(describe(request, transport)
                              + QStringLiteral(": clock read or keep-alive on TCP without a control connection"));
        }
    } else if (dateTime) {
        if (!expect(request, transport, kSimChange, QByteArray(1, char(kSimBlob)), deviations))
            return refused;
        // Reading parameter 0 relies on expect having matched the parameter list first.
        const QDateTime set = decodeDateTime(p.at(0).value);
        if (!set.isValid()) {
            deviations.append(
                describe(request, transport)
                + QStringLiteral(": date and time block [%1]").arg(QString::fromLatin1(p.at(0).value.toHex(' '))));
            return refused;
        }
        // The time set and the moment of setting belong together, as later reads add the time
        // passed since. Set to 12:00:00 at nowMs 5000, the clock reads 12:01:00 at 65000.
        s.clockSet = set;
        s.clockSetAtMs = nowMs;
        ++s.clockWrites;
    } else {
        const QByteArray wanted("\x01\x80\x80\x82", 4); // on/off, start, end, offset
        if (!expect(request, transport, kSimChange, wanted, deviations))
            return refused;
        // Taken as signed before the range test, so FF C4 is refused and reported as -60 rather
        // than 65476. Offsets from 0 to 1440 pass.
        const qint16 offset = qint16(p.at(3).toU32());
        if (p.at(0).toU32() > 1 || !validPoint(p.at(1).value) || !validPoint(p.at(2).value) || offset < 0
            || offset > 24 * 60) {
            deviations.append(
                describe(request, transport)
                + QStringLiteral(": daylight-saving rule %1 [%2] [%3] offset %4")
                      .arg(p.at(0).toU32())
                      .arg(QString::fromLatin1(p.at(1).value.toHex(' ')), QString::fromLatin1(p.at(2).value.toHex(' ')))
                      .arg(offset));
            return refused;
        }
        // Stored only once all four values have passed, so a refused rule never mixes with the old
        // one.
        s.dstEnable = quint8(p.at(0).toU32());
        s.dstStart = p.at(1).value;
        s.dstEnd = p.at(2).value;
        s.dstOffset = offset;
        ++s.dstWrites;
    }

    if (!dateTime)
        return {{SimParam::u32(kSimOk), SimParam::u8(s.dstEnable), SimParam::blob(s.dstStart), SimParam::blob(s.dstEnd),
                 s16(s.dstOffset)}};
    QDateTime now;
    // A negative moment means the clock was not set yet. It then follows this machine's local time
    // and not nowMs; the fields are relabelled as UTC without being converted, so the reply shows
    // local wall time.
    if (s.clockSetAtMs >= 0) {
        now = s.clockSet.addMSecs(nowMs - s.clockSetAtMs);
    } else {
        const QDateTime local = QDateTime::currentDateTime();
        now = QDateTime(local.date(), local.time(), QTimeZone::utc());
    }
    return {{SimParam::u32(kSimOk), SimParam::blob(encodeDateTime(now))}};
}
