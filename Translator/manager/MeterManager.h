#pragma once
#include "ReqtimeAdjuster.h"

#include <KXRecords.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class ParameterDatas;
class TranslatorManager;

// One meter reading as the document receives it: the meter's index in its
// block and its two values, native byte order.
struct tagKXMETER {
    WORD index;
    WORD first;
    WORD second;
};
static_assert(sizeof(tagKXMETER) == 6, "the meter record is 6 bytes");
using tagKXMETERS = KXRecordList<tagKXMETER>;
constexpr int kxMeterRecordSize = int(sizeof(tagKXMETER));

// The meter blocks the editor and the main program watch. Each registered
// block is streamed by its device for 72 hours at the adjuster's interval;
// the request is renewed daily, repeated when the unit comes online or the
// interval changes, and the streamed values become one document notification
// per block. GUI thread.
class MeterManager : public QObject {
public:
    // Streaming duration of a request, and the renewal period in seconds.
    static constexpr quint32 kDurationMs = 259200000;
    static constexpr qint32 kRenewSeconds = 86400;

    // ticking off: the host calls tick and the adjuster's adjust itself.
    explicit MeterManager(TranslatorManager* owner, std::unique_ptr<ProcessorLoad> load = nullptr, bool ticking = true);
    ~MeterManager() override;
    Q_DISABLE_COPY_MOVE(MeterManager)

    // The start- and stop-meters commands: elementSize must be that of a
    // component record and list a component list; one meter per component.
    bool start(const GUID& command, tagKXSTR* path, int elementSize, void* list);
    bool stop(const GUID& command, tagKXSTR* path, int elementSize, void* list);
    // The meter switch among the editor preferences, one or a list.
    bool setPreference(const GUID& notification, tagKXSTR* path, int size, void* record);
    bool setPreferences(const GUID& notification, tagKXSTR* path, int elementSize, void* list);
    // Sends (or stops) every meter whose device and unit part contains text.
    void deviceState(const QString& text, bool on);
    // Meter values from a device; false when they are dropped.
    bool meterReply(const QString& hardwareAddressText, const ParameterDatas& params);
    void resendAll(bool on);
    // One second of the renewal countdown.
    void tick();

    [[nodiscard]] ReqtimeAdjuster& adjuster() { return m_adjuster; }
    [[nodiscard]] bool metersOn() const { return m_metersOn != 0; }
    // Seconds until the meter's renewal; -1 idle; -2 when not registered.
    [[nodiscard]] qint32 countdown(const QString& key) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    [[nodiscard]] static bool meterKeys(tagKXSTR* path, int elementSize, void* list, QStringList& keys);
    void registerMeter(const QString& key);
    void unregisterMeter(const QString& key);
    // Reads the document and posts to the device: called without the meter
    // mutex, which it takes for the countdown only.
    bool sendMeterRequest(const QString& key, bool on);
    [[nodiscard]] QStringList meterList() const;
    void applySwitch(quint32 value);

    TranslatorManager* m_owner;
    QMap<QString, qint32> m_meters;
    mutable QMutex m_meterMutex;
    ReqtimeAdjuster m_adjuster;
    quint8 m_metersOn = 0;
    int m_timer = 0;
};
