#pragma once
// The manager's alert data set and continuous event log, built by the module
// that makes the manager (the file work links the manager, not the other way
// round) and owned by the manager from then on.

#include "AlertDataSet.h"
#include "LogManager.h"

#include <EventLogHost.h>

class TranslatorEventLog final : public EventLogHost {
public:
    // Starts logging with the document the manager is attached to; without
    // the document's interfaces nothing is recorded.
    TranslatorEventLog();

    HRESULT setLogSetup(int size, const tagKXLOGSETUP* setup) override;
    bool addAlertLog(const QString& path, const tagKXLOG* record) override;
    void finishLog() override;
    [[nodiscard]] const AlertDataSet* alertDataSet() const override { return &m_alerts; }

    [[nodiscard]] CLogManager& logManager() { return m_log; }

private:
    AlertDataSet m_alerts;
    // After the alert data set, which it reads while it writes on deletion.
    CLogManager m_log;
};
