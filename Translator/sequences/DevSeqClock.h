#pragma once
// Keeping a device's real-time clock and daylight-saving rule in step with
// the workstation and the project: DevSeqClock writes them, DevSeqGetClock
// reads them back for the document's clients. Both talk in two steps:
// (0xF0, 0x05) the date and time, then (0xF0, 0x04) the daylight-saving rule
// and the offset.
//
// States: 0 idle or finished, 1 waiting for the date and time, 2 for the
// rule. A start while waiting begins again at the first step.

#include "DevSeqSteps.h"

#include <KXInfo.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

// The wire forms of the clock, all big-endian.
namespace ClockWire {

// Date and time block: year (16 bits), month 1-12, day, day of week (Sunday
// 0), hour, minute, second and a spare 0.
constexpr int kDateTimeLength = 9;
// A reply's block must hold the first eight bytes.
constexpr int kDateTimeReadLength = 8;
// Daylight-saving point: six 16-bit words.
constexpr int kPointLength = 12;

// The block for the moment `now` in the zone: its local time, taken back to
// standard time while daylight saving is in effect, since the device applies
// the rule itself.
[[nodiscard]] QByteArray dateTimeBlock(const QDateTime& now, const QTimeZone& zone);
// The start and end points of the rule the record holds: month, day and two
// unused words in the day form; month, an unused word, week (255 for the
// last) and day of week in the week form; then hour and minute.
[[nodiscard]] QByteArray startPoint(const tagKXCLOCK& clock);
[[nodiscard]] QByteArray endPoint(const tagKXCLOCK& clock);
// The offset of daylight saving in minutes.
[[nodiscard]] qint16 offsetMinutes(const tagKXCLOCK& clock);

// Into a record: the date and time of a read block (at least eight bytes),
// and the rule of a read reply (points of at least twelve bytes). False and
// the record untouched when a block is too short.
bool readDateTime(const QByteArray& block, tagKXCLOCK& clock);
bool readRule(quint8 enable, const QByteArray& start, const QByteArray& end, quint16 offset, tagKXCLOCK& clock);

} // namespace ClockWire

class DevSeqClock final : public DevSeqSteps<DevSeqClock> {
public:
    DevSeqClock(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqClock() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

    // The zone whose time the device is given; the workstation's own unless
    // a test names another.
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }

protected:
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqClock>;
    void start(DevSeqData* data);
    void dateTimeSet(DevSeqData* data);
    void ruleSet(DevSeqData* data);

    KXClockInfo m_clock;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

class DevSeqGetClock final : public DevSeqSteps<DevSeqGetClock> {
public:
    DevSeqGetClock(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqGetClock() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

    // The flags words of the two notifications: the first says the record
    // carries the device's date and time, the second its rule.
    static constexpr quint32 kDateTimeFlags = 0x40000000;
    static constexpr quint32 kRuleFlags = 0x80000000;

protected:
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqGetClock>;
    void start(DevSeqData* data);
    void dateTimeRead(DevSeqData* data);
    void ruleRead(DevSeqData* data);

    KXClockInfo m_clock;
};
