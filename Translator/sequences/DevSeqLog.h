#pragma once
// Fetching the alert logs of a device's units, one unit after another, into
// a CSV file on this computer. Each unit's log is the file
// "LOG:\AMP<nn>\ALRT.LST" of 44-byte records; the RLQ series stores their
// fields little-endian, every other family big-endian. Each unit gets a
// result of its own: 0 read and saved, 1 the unit keeps no log, 0x80000000
// failed, 0x80000001 aborted.
//
// States: 0 idle or between units, 1 the current unit's log requested.

#include "DevSeqSteps.h"

#include <LogFileSave.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace LogWire {

constexpr int kRecordLength = 44;

// The device's log file of the unit.
[[nodiscard]] QString logFileName(quint16 unit);
// One record of the device's bytes (at least kRecordLength) in this
// machine's byte order. Of the detail only the first word of kinds 1 to 7
// means something; the rest of it stays zero.
[[nodiscard]] LogEntryRecord decodeRecord(const char* bytes, bool littleEndian);

} // namespace LogWire

class DevSeqGetLog : public DevSeqSteps<DevSeqGetLog> {
public:
    DevSeqGetLog(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqGetLog() override;

    [[nodiscard]] int eventOf(int kind, int code) const;
    static const Table& table();

protected:
    DevSeqGetLog(DeviceManager* owner, const GUID& requestGuid, int requestCode, bool littleEndian);

    [[nodiscard]] GUID resultGuid() const override;
    // The unit under way and every unit not yet read fail, each under its
    // own path, as when their requests cannot be sent.
    void reportDropped(const QString& message) override;

private:
    friend class DevSeqSteps<DevSeqGetLog>;
    void start(DevSeqData* data);
    void logRead(DevSeqData* data);
    void abort(DevSeqData* data);

    // Requests the log of the next unit that remains; a unit whose request
    // does not leave fails at once and the next is tried.
    void nextUnit();
    void postUnit(quint16 unit, quint32 result, const QString& message = {});
    // Decodes one unit's file content and appends its entries to the file.
    [[nodiscard]] bool saveLog(quint16 unit, const QByteArray& content) const;
    [[nodiscard]] QString groupText(const GUID& area, const QString& manager, const QString& key) const;

    int m_requestCode;
    bool m_littleEndian;
    QList<quint16> m_units;
    QString m_file;
    QList<quint16> m_remaining;
    quint16 m_current = 0;
};

class DevSeqGetLogRLQ final : public DevSeqGetLog {
public:
    DevSeqGetLogRLQ(DeviceManager* owner, const GUID& requestGuid);
};
