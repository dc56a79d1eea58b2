#pragma once
// Device event logs as CSV files: ten quoted columns, a header line when the
// file is new, Windows-1252 text and CR LF line ends.

#include <KXInterfaces.h>
#include <KXRecords.h>

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class AlertDataSet;

// One device log entry as the log retrieval sequence hands it over (native
// byte order). 44 bytes.
struct LogEntryRecord {
    quint32 logId;
    quint16 alertType; // 1 Fault, 2 Error, 3 Warning, 4 Information
    quint16 reserved6;
    quint32 alertNo;
    quint16 status; // 0 resolved
    quint16 count;
    quint16 year;
    quint8 month;
    quint8 day;
    quint8 reserved20;
    quint8 hour;
    quint8 minute;
    quint8 second;
    quint16 detailKind;
    quint16 detailValue; // fills the alert text's placeholders
    quint8 rest[16];
};
static_assert(sizeof(LogEntryRecord) == 44, "a log entry is 44 bytes");

class CLogEvent {
public:
    virtual ~CLogEvent() = default;
    LogEntryRecord entry{};
    QString unitPath;
    QString idText;
    QString label;
    QString model;
    QString note;
    QString alertText;
};

class CLogFileSave : public QObject {
public:
    // Takes a reference on services (may be null); alerts is not owned.
    CLogFileSave(const AlertDataSet* alerts, IKXClientServices* services);
    ~CLogFileSave() override;
    Q_DISABLE_COPY_MOVE(CLogFileSave)

    // Inserts before the first event whose log ID is equal or greater.
    virtual void addEvent(const QString& unitPath, const QString& idText, const LogEntryRecord& entry,
                          const QString& label, const QString& model, const QString& note, const QString& alertText);
    // Appends every event to path (the header first when the file is empty)
    // and then drops them. False when the file cannot be opened or not every
    // line reaches it: the events not in the file whole stay, and a line the
    // write cut short is taken out of the file again.
    virtual bool save(const QString& path);

    [[nodiscard]] int eventCount() const { return int(m_events.size()); }

    // Creates every missing level of the cleaned path; true when it exists.
    static bool ensureDirPath(const QString& path);
    // The suite's folder under the documents folder, with sub and a closing
    // "/"; the null text when there is none.
    static QString defaultLogFolder(const QString& sub);
    [[nodiscard]] static quint32 alertTypeToMask(quint32 type);
    [[nodiscard]] static quint32 maskToAlertType(quint32 mask);

protected:
    void appendEvent(std::unique_ptr<CLogEvent> event);
    // Drops the first `count` events (the oldest, for events appended).
    void dropOldestEvents(int count);
    [[nodiscard]] IKXClientServices* services() const { return m_services; }

private:
    [[nodiscard]] bool idPreference() const;
    [[nodiscard]] QString csvLine(const CLogEvent& event, bool hexIds) const;

    QList<std::shared_ptr<CLogEvent>> m_events;
    const AlertDataSet* m_alerts;
    IKXClientServices* m_services;
};
