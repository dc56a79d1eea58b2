#pragma once
#include "LogFileSave.h"

#include <KXInfo.h>

#include <QDateTime>
#include <QTimer>

// Continuous logging: every alert a device reports while online is kept in
// memory and written into dated files "LOG<yyyy-MM-dd>[-n].csv" of the log
// setup's folder, a new file every RecDay days; with AutoDel the log files
// dated DelDay or more days back are deleted. GUI thread only.
class CLogManager : public CLogFileSave {
public:
    // More buffered alerts than this are written at once.
    static constexpr int kMaxBufferedEvents = 2560;
    // While the log folder cannot be written, the buffer keeps the newest this
    // many alerts: older ones are dropped, with a warning.
    static constexpr int kMaxKeptEvents = 4 * kMaxBufferedEvents;

    CLogManager(const AlertDataSet* alerts, IKXClientServices* services);
    // Writes the alerts still buffered into the current file first.
    ~CLogManager() override;

    // Keeps both (counted) and reads the log setup; false (and both released)
    // when either is null or the setup cannot be read.
    bool setInterfaces(IKXEventList* events, IKXClientServices* services);
    void startLogging();
    // A new 24-byte log setup; buffered alerts go to the current file first.
    HRESULT setLogSetup(int size, const tagKXLOGSETUP* setup);
    // Records one 32-byte alert record of the unit at path (device key / unit
    // key); false when the device or unit record cannot be read.
    bool addAlertLog(const QString& path, const tagKXLOG* record);
    void updateFileName();
    void countDay();
    void removeOldFiles();
    // Writes the buffered alerts into the current file (a fresh name once when
    // that fails); true when nothing is left buffered.
    bool flush();
    // Every second: midnight and a clock set back.
    void slotTimeOut();

    [[nodiscard]] const tagKXLOGSETUP& logSetup() const { return *m_setup.record(); }
    [[nodiscard]] QString currentPath() const { return m_currentPath; }
    [[nodiscard]] QDateTime endOfDay() const { return m_endOfDay; }
    [[nodiscard]] bool isTimerActive() const { return m_timer.isActive(); }

protected:
    // The local date and time; tests step their own clock.
    [[nodiscard]] virtual QDateTime currentDateTime() const;

private:
    void releaseInterfaces();
    [[nodiscard]] QDateTime endOfToday() const;
    [[nodiscard]] bool enabled() const { return m_setup.record()->enable != 0; }
    // After a write that left alerts buffered: keeps the newest kMaxKeptEvents.
    void dropBeyondCap();

    IKXEventList* m_eventList = nullptr;
    IKXClientServices* m_services2 = nullptr;
    KXLogSetup m_setup;
    int m_dayCount = 0;
    QDateTime m_endOfDay;
    QString m_currentPath;
    // Alerts dropped since the buffer was last written whole; warned of once.
    qint64 m_droppedEvents = 0;
    QTimer m_timer;
};
