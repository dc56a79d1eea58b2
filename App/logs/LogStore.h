#pragma once
// The device log store of the event log window: every log a device or one of
// its amplifiers reported while the project was online, kept in memory per
// log ID. Plain data without document access or display; GUI thread.
//
// A KXLOG is the document's tagKXLOG (its size is kxLogRecordSize, not the
// 32 bytes of a 32-bit build): log number, severity bits (bit 0 information,
// 1 warning, 2 error, 3 fault), log ID, occurred flag, sub-number, the
// device's time stamp and the alert text, which the store copies.

#include "KXInfo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>
#include <memory>

using KXLOG = tagKXLOG;

// One kept log.
struct tagLOGITEMS {
    DWORD logNo = 0;
    QString alertText;
    QDate deviceDate;
    QTime deviceTime;
    QDate receivedDate;
    QTime receivedTime;
    DWORD severity = 0;
    bool occurred = false;
    DWORD subNo = 0;
};

// All logs of one log ID in one entry, oldest first.
struct LogGroup {
    // Those of the log appended last.
    DWORD severity = 0;
    // Logs appended since the group was made; never decreased.
    DWORD count = 0;
    // When a log was appended while the count was 0.
    QDate firstDate;
    QTime firstTime;
    QList<tagLOGITEMS> items;
};

// The latest-log view of a group: a record made from its last item (the log
// ID and time fields 0, the text a copy this view owns) with the group's
// times and count.
struct LatestLog {
    KXLogInfo log;
    QDate firstDate;
    QTime firstTime;
    QDate lastDate;
    QTime lastTime;
    DWORD count = 0;
};

// The store entry of a device (amplifier record zero) or of one amplifier.
class CFromDeviceInfo {
public:
    // The computer's local date and time when a log arrives; replaceable so
    // that arrivals can be told apart without waiting.
    using Clock = std::function<QDateTime()>;

    explicit CFromDeviceInfo(const tagKXDEV& device);
    CFromDeviceInfo(const tagKXDEV& device, const tagKXAMP& amp);
    CFromDeviceInfo(const CFromDeviceInfo&) = delete;
    CFromDeviceInfo& operator=(const CFromDeviceInfo&) = delete;

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Appends to the group of logID, made when missing; the items it holds
    // afterwards.
    int appendLog(DWORD logID, const KXLOG& log);
    // Null when there is no group or it holds no item.
    [[nodiscard]] std::unique_ptr<LatestLog> latestLog(DWORD logID) const;
    // 0 when there is no group.
    [[nodiscard]] DWORD severityOf(DWORD logID) const;
    // Removes the oldest item; the items left (0 without a group).
    int dropOldestLog(DWORD logID);
    // Decimal log IDs, ascending, of the groups whose severity shares a bit
    // with mask.
    [[nodiscard]] QStringList logIds(DWORD mask) const;
    // Appends copies of the group's items, oldest first; false without a group.
    bool copyLogs(DWORD logID, QList<tagLOGITEMS>& out) const;
    // Area GUID text, label, model and decimal device ID.
    [[nodiscard]] QStringList displayStrings() const;
    // Replace the record copies; true unless what is shown of them (area,
    // label and ID; amplifier name and number) stayed the same.
    bool updateDevice(const tagKXDEV& device);
    bool updateAmp(const tagKXAMP& amp);

    [[nodiscard]] bool isAmpEntry() const;
    [[nodiscard]] const tagKXDEV& device() const { return *m_device.record(); }
    [[nodiscard]] const tagKXAMP& amp() const { return *m_amp.record(); }

private:
    KXDevInfo m_device;
    KXAmpInfo m_amp;
    std::map<DWORD, LogGroup> m_groups;
    Clock m_clock;
};
