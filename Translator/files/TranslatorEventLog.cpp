#include "TranslatorEventLog.h"

#include <DocumentAccess.h>

TranslatorEventLog::TranslatorEventLog() : m_log(&m_alerts, getClientServices())
{
    // The logs that devices keep name their alerts by number only: the
    // texts of the CSV files come from the installation's alert lists.
    m_alerts.loadAll();
    m_log.setInterfaces(getEventList(), getClientServices());
    m_log.startLogging();
}

HRESULT TranslatorEventLog::setLogSetup(int size, const tagKXLOGSETUP* setup)
{
    return m_log.setLogSetup(size, setup);
}

bool TranslatorEventLog::addAlertLog(const QString& path, const tagKXLOG* record)
{
    return m_log.addAlertLog(path, record);
}

void TranslatorEventLog::finishLog()
{
    if (m_log.logSetup().enable == 0)
        return;
    m_log.updateFileName();
    m_log.countDay();
}
