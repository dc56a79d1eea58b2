#include "LogManager.h"

#include "FilesLog.h"

#include <DocumentAccess.h>
#include <GuidPath.h>
#include <TranslatorGuids.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kTickMs = 1000;

// The names updateFileName gives: only these are ever deleted as old logs.
const QRegularExpression& logFileName()
{
    static const QRegularExpression pattern(QStringLiteral("^LOG(\\d{4}-\\d{2}-\\d{2})(-\\d+)?\\.csv$"));
    return pattern;
}

} // namespace

CLogManager::CLogManager(const AlertDataSet* alerts, IKXClientServices* services) : CLogFileSave(alerts, services)
{
    m_endOfDay = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, &CLogManager::slotTimeOut);
}

CLogManager::~CLogManager()
{
    m_timer.stop();
    if (enabled() && !flush())
        qCWarning(lcFiles) << "buffered alerts could not be written to" << m_currentPath;
    releaseInterfaces();
}

void CLogManager::releaseInterfaces()
{
    if (m_eventList)
        m_eventList->Release();
    if (m_services2)
        m_services2->Release();
    m_eventList = nullptr;
    m_services2 = nullptr;
}

QDateTime CLogManager::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

QDateTime CLogManager::endOfToday() const
{
    return QDateTime(currentDateTime().date(), QTime(23, 59, 59));
}

bool CLogManager::setInterfaces(IKXEventList* events, IKXClientServices* services)
{
    releaseInterfaces();
    if (!events || !services)
        return false;
    events->AddRef();
    services->AddRef();
    m_eventList = events;
    m_services2 = services;
    tagKXLOGSETUP setup{};
    if (FAILED(services->Get(&TransGuid::LogSetup, nullptr, int(sizeof setup), &setup)))
        return false;
    freeLogSetupRecord(m_setup.record());
    *m_setup.record() = setup;
    removeOldFiles();
    return true;
}

void CLogManager::startLogging()
{
    m_timer.stop();
    if (!enabled())
        return;
    m_dayCount = 0;
    m_endOfDay = endOfToday();
    m_timer.start(kTickMs);
    updateFileName();
}

HRESULT CLogManager::setLogSetup(int size, const tagKXLOGSETUP* setup)
{
    if (size != int(sizeof(tagKXLOGSETUP)) || !setup)
        return E_FAIL;
    if (enabled())
        flush();
    tagKXLOGSETUP copy{};
    if (!copyLogSetupRecord(setup, &copy))
        return E_FAIL;
    freeLogSetupRecord(m_setup.record());
    *m_setup.record() = copy;
    m_timer.stop();
    if (enabled())
        startLogging();
    return S_OK;
}

bool CLogManager::addAlertLog(const QString& path, const tagKXLOG* record)
{
    if (!enabled())
        return true;
    if (!record)
        return false;
    const QString deviceKey = pathPart(path, 0);
    const QString unitKey = pathPart(path, 1);
    KXStrInfo devicePath(deviceKey);
    KXDevInfo device;
    if (!eventListGet(TransGuid::Device, devicePath.record(), device.record()))
        return false;
    QString idText = QString::number(device.record()->no);
    QString label = wideToString(device.record()->label);
    QString model = wideToString(device.record()->desc);
    if (unitKey != QLatin1String(kxNullGuidText)) {
        KXStrInfo unitPath(appendPath(deviceKey, unitKey));
        KXAmpInfo unit;
        if (!eventListGet(TransGuid::Amplifier, unitPath.record(), unit.record()))
            return false;
        label = wideToString(unit.record()->label);
        model = wideToString(unit.record()->desc);
        idText += QLatin1Char('>') + QString::number(int(unit.record()->no) - 1);
    }
    auto event = std::make_unique<CLogEvent>();
    LogEntryRecord& e = event->entry;
    e.logId = record->logId;
    e.alertType = quint16(maskToAlertType(record->alertType));
    e.status = quint16(record->status);
    e.count = quint16(record->count);
    e.year = record->year;
    e.month = record->month;
    e.day = record->day;
    e.hour = record->hour;
    e.minute = record->minute;
    e.second = record->second;
    event->unitPath = appendPath(deviceKey, unitKey);
    event->idText = idText;
    event->label = label;
    event->model = model;
    event->alertText = wideToString(record->text);
    appendEvent(std::move(event));
    if (eventCount() > kMaxBufferedEvents) {
        updateFileName();
        if (save(m_currentPath))
            m_droppedEvents = 0;
        else
            dropBeyondCap();
    }
    return true;
}

void CLogManager::dropBeyondCap()
{
    const int excess = eventCount() - kMaxKeptEvents;
    if (excess <= 0)
        return;
    if (m_droppedEvents == 0)
        qCWarning(lcFiles) << "the alert log cannot be written to" << m_currentPath
                           << "; the oldest buffered alerts are dropped";
    dropOldestEvents(excess);
    m_droppedEvents += excess;
}

bool CLogManager::flush()
{
    if (eventCount() == 0)
        return true;
    if (m_currentPath.isEmpty())
        updateFileName();
    if (!save(m_currentPath)) {
        updateFileName();
        if (!save(m_currentPath))
            return false;
    }
    m_droppedEvents = 0;
    return true;
}

void CLogManager::slotTimeOut()
{
    const QDateTime now = currentDateTime();
    if (m_endOfDay.addSecs(1) <= now) {
        countDay();
        m_endOfDay.setDate(now.date());
        updateFileName();
    } else if (now.date().daysTo(m_endOfDay.date()) >= 2) {
        m_endOfDay.setDate(now.date());
        updateFileName();
    }
}

void CLogManager::countDay()
{
    ++m_dayCount;
    const quint32 recDay = m_setup.record()->recDay;
    if (recDay != 0 && quint32(m_dayCount) % recDay == 0) {
        if (!save(m_currentPath)) {
            updateFileName();
            save(m_currentPath);
        }
        updateFileName();
    }
    removeOldFiles();
}

void CLogManager::updateFileName()
{
    tagKXLOGSETUP* setup = m_setup.record();
    QString folder = wideToString(setup->folder);
    if (!ensureDirPath(folder)) {
        folder = QDir::cleanPath(defaultLogFolder(QString()));
        CoTaskMemFree(setup->folder);
        setup->folder = toWideString(folder);
    }
    if (folder.isEmpty()) {
        // No folder to write into: saving then fails and keeps the alerts.
        m_currentPath.clear();
        return;
    }
    const QString base = folder + QLatin1String("/LOG") + m_endOfDay.date().toString(Qt::ISODate);
    QString name = base;
    for (int n = 1;; ++n) {
        const QFileInfo info(name + QLatin1String(".csv"));
        if (!info.exists() || info.size() == 0)
            break;
        name = base + QStringLiteral("-%1").arg(n);
    }
    m_currentPath = name + QLatin1String(".csv");
}

void CLogManager::removeOldFiles()
{
    const tagKXLOGSETUP* setup = m_setup.record();
    const QString folder = wideToString(setup->folder);
    if (setup->autoDel == 0 || folder.isEmpty())
        return;
    const QDate cutoff = m_endOfDay.date().addDays(-qint64(setup->delDay));
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("LOG*.csv")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = logFileName().match(name);
        if (!match.hasMatch())
            continue;
        const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
        if (date.isValid() && date <= cutoff)
            dir.remove(name);
    }
}
