#include "DevSeqClock.h"

#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>

#include <cstring>

namespace {

constexpr int kDateTimeReply = 9;
constexpr int kRuleReply = 10;

constexpr int kDateTimeEvent = DevSeqBase::kFirstReplyEvent;
constexpr int kRuleEvent = DevSeqBase::kFirstReplyEvent + 1;
constexpr int kWaitDateTime = 1;
constexpr int kWaitRule = 2;

constexpr quint16 kUnused = 0xFFFF;
// The last week of the month is week 5 in the record and 255 on the wire.
constexpr quint8 kLastWeek = 5;
constexpr quint16 kLastWeekOnWire = 255;

// The record's fields that have no name in tagKXCLOCK: the date and time of
// a read, over the bytes a clock setup leaves reserved.
constexpr size_t kYearOffset = 6;
constexpr size_t kMonthOffset = 8;
constexpr size_t kDayOffset = 9;
constexpr size_t kHourOffset = 10;
constexpr size_t kMinuteOffset = 11;
constexpr size_t kSecondOffset = 12;

void putWord(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

quint16 wordAt(const QByteArray& bytes, int index)
{
    return quint16((quint8(bytes.at(2 * index)) << 8) | quint8(bytes.at(2 * index + 1)));
}

QByteArray point(const tagKXCLOCK& clock, bool end)
{
    const BYTE* rule = clock.dstDates;
    QByteArray out;
    if (clock.dstByDay == 1) {
        const int at = end ? 2 : 0;
        putWord(out, quint16(rule[at] + 1));
        putWord(out, quint16(rule[at + 1] + 1));
        putWord(out, kUnused);
        putWord(out, kUnused);
    } else {
        const int at = end ? 3 : 0;
        const quint8 week = rule[at + 1];
        putWord(out, quint16(rule[at] + 1));
        putWord(out, kUnused);
        putWord(out, week == kLastWeek ? kLastWeekOnWire : quint16(week + 1));
        putWord(out, rule[at + 2]);
    }
    putWord(out, end ? clock.dstEndHour : clock.dstStartHour);
    putWord(out, end ? clock.dstEndMinute : clock.dstStartMinute);
    return out;
}

void readWeekPoint(const QByteArray& p, BYTE* rule)
{
    const quint16 week = wordAt(p, 2);
    rule[0] = BYTE(wordAt(p, 0) - 1);
    rule[1] = week == kLastWeekOnWire ? kLastWeek : BYTE(week - 1);
    rule[2] = BYTE(wordAt(p, 3));
}

} // namespace

namespace ClockWire {

QByteArray dateTimeBlock(const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime local = now.toTimeZone(zone);
    QDateTime wall(local.date(), local.time(), QTimeZone::utc());
    if (zone.isDaylightTime(now))
        wall = wall.addSecs(-zone.daylightTimeOffset(now));
    const QDate d = wall.date();
    const QTime t = wall.time();
    QByteArray out;
    putWord(out, quint16(d.year()));
    out.append(char(d.month()));
    out.append(char(d.day()));
    out.append(char(d.dayOfWeek() % 7)); // Qt counts Sunday as 7
    out.append(char(t.hour()));
    out.append(char(t.minute()));
    out.append(char(t.second()));
    out.append('\0');
    return out;
}

QByteArray startPoint(const tagKXCLOCK& clock)
{
    return point(clock, false);
}

QByteArray endPoint(const tagKXCLOCK& clock)
{
    return point(clock, true);
}

qint16 offsetMinutes(const tagKXCLOCK& clock)
{
    return qint16(clock.dstOffsetHour * 60 + clock.dstOffsetMinute);
}

bool readDateTime(const QByteArray& block, tagKXCLOCK& clock)
{
    if (block.size() < kDateTimeReadLength)
        return false;
    auto* bytes = reinterpret_cast<unsigned char*>(&clock);
    const quint16 year = wordAt(block, 0);
    std::memcpy(bytes + kYearOffset, &year, sizeof year);
    bytes[kMonthOffset] = quint8(block.at(2));
    bytes[kDayOffset] = quint8(block.at(3));
    bytes[kHourOffset] = quint8(block.at(5));
    bytes[kMinuteOffset] = quint8(block.at(6));
    bytes[kSecondOffset] = quint8(block.at(7));
    return true;
}

bool readRule(quint8 enable, const QByteArray& start, const QByteArray& end, quint16 offset, tagKXCLOCK& clock)
{
    if (start.size() < kPointLength || end.size() < kPointLength)
        return false;
    clock.dstEnable = enable;
    clock.dstOffsetHour = BYTE(offset / 60);
    clock.dstOffsetMinute = BYTE(offset % 60);
    clock.dstStartHour = BYTE(wordAt(start, 4));
    clock.dstStartMinute = BYTE(wordAt(start, 5));
    clock.dstEndHour = BYTE(wordAt(end, 4));
    clock.dstEndMinute = BYTE(wordAt(end, 5));
    BYTE* rule = clock.dstDates;
    if (wordAt(start, 1) == kUnused) {
        clock.dstByDay = 0;
        readWeekPoint(start, rule);
        readWeekPoint(end, rule + 3);
    } else {
        clock.dstByDay = 1;
        rule[0] = BYTE(wordAt(start, 0) - 1);
        rule[1] = BYTE(wordAt(start, 1) - 1);
        rule[2] = BYTE(wordAt(end, 0) - 1);
        rule[3] = BYTE(wordAt(end, 1) - 1);
    }
    return true;
}

} // namespace ClockWire

// ---- writing ------------------------------------------------------------------------------

DevSeqClock::DevSeqClock(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqClock::~DevSeqClock() = default;

int DevSeqClock::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::Clock}, {kDateTimeReply, kRuleReply});
}

const DevSeqClock::Table& DevSeqClock::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqClock::start},
        {kWaitDateTime, kDateTimeEvent, &DevSeqClock::dateTimeSet},
        {kWaitRule, kRuleEvent, &DevSeqClock::ruleSet},
    };
    return rows;
}

GUID DevSeqClock::resultGuid() const
{
    return CommandGuid::ClockSetup;
}

void DevSeqClock::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDClock*>(data);
    if (!request || !request->clock)
        return;
    *m_clock.record() = *request->clock->record();
    SeqParams params;
    params.block(ClockWire::dateTimeBlock(QDateTime::currentDateTimeUtc(), m_zone));
    if (send(DeviceCommand::CmdF005, kChangeCommand, params))
        setState(kWaitDateTime);
    else
        finish(kFailed);
}

void DevSeqClock::dateTimeSet(DevSeqData* data)
{
    if (!checkStatusReply(data, {kU32, kBlock})) {
        finish(kFailed);
        return;
    }
    const tagKXCLOCK& clock = *m_clock.record();
    SeqParams params;
    params.u8(clock.dstEnable == 1 ? 1 : 0)
        .block(ClockWire::startPoint(clock))
        .block(ClockWire::endPoint(clock))
        .i16(ClockWire::offsetMinutes(clock));
    if (send(DeviceCommand::CmdF004, kChangeCommand, params))
        setState(kWaitRule);
    else
        finish(kFailed);
}

void DevSeqClock::ruleSet(DevSeqData* data)
{
    finish(checkStatusReply(data, {kU32, kU8, kBlock, kBlock, kS16}) ? kSucceeded : kFailed);
}

// ---- reading ------------------------------------------------------------------------------

DevSeqGetClock::DevSeqGetClock(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqGetClock::~DevSeqGetClock() = default;

int DevSeqGetClock::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::GetClock}, {kDateTimeReply, kRuleReply});
}

const DevSeqGetClock::Table& DevSeqGetClock::table()
{
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqGetClock::start},
        {kWaitDateTime, kDateTimeEvent, &DevSeqGetClock::dateTimeRead},
        {kWaitRule, kRuleEvent, &DevSeqGetClock::ruleRead},
    };
    return rows;
}

GUID DevSeqGetClock::resultGuid() const
{
    return CommandGuid::GetClock;
}

void DevSeqGetClock::start(DevSeqData*)
{
    const SeqParams none;
    if (send(DeviceCommand::CmdF005, kReadCommand, none))
        setState(kWaitDateTime);
    else
        finish(kFailed);
}

void DevSeqGetClock::dateTimeRead(DevSeqData* data)
{
    if (!checkReplyPrefix(data, {}, 2)
        || !ClockWire::readDateTime(blockBytes(*receivedMessage(data)->parameters.at(1)), *m_clock.record())) {
        finish(kFailed);
        return;
    }
    const SeqParams none;
    if (send(DeviceCommand::CmdF004, kReadCommand, none))
        setState(kWaitRule);
    else
        finish(kFailed);
}

void DevSeqGetClock::ruleRead(DevSeqData* data)
{
    tagKXCLOCK& clock = *m_clock.record();
    if (!checkReplyPrefix(data, {}, 5)) {
        finish(kFailed);
        return;
    }
    const ParameterDatas& p = receivedMessage(data)->parameters;
    if (!ClockWire::readRule(p.at(1)->toUInt8(), blockBytes(*p.at(2)), blockBytes(*p.at(3)), p.at(4)->toUInt16(),
                             clock)) {
        finish(kFailed);
        return;
    }
    // The date and time first, then the rule; the flags tell them apart.
    clock.flags = kDateTimeFlags;
    notify(CommandGuid::GetClock, managerPath(), int(kxClockRecordSize), &clock);
    clock.flags = kRuleFlags;
    notify(CommandGuid::GetClock, managerPath(), int(kxClockRecordSize), &clock);
    setState(0);
}
