#include "LogFileSave.h"

#include "AlertDataSet.h"
#include "AlertLevel.h"
#include "AppPreference.h"
#include "FilesLog.h"
#include "SharedGuids.h"

#include <FolderFunctions.h>
#include <Windows1252.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace {

const char kHeader[] = "Log ID,Alert Type,Alert,Status,Device Label,Model,ID,Date,Time,Count\r\n";

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString hexId(const QString& id)
{
    const int arrow = int(id.indexOf(QLatin1Char('>')));
    if (arrow >= 0 && id.count(QLatin1Char('>')) == 1)
        return toHexText(id.left(arrow).toUInt()) + QLatin1Char('>') + toHexText(id.mid(arrow + 1).toUInt());
    return toHexText(id.toUInt());
}

} // namespace

CLogFileSave::CLogFileSave(const AlertDataSet* alerts, IKXClientServices* services)
    : m_alerts(alerts), m_services(services)
{
    if (m_services)
        m_services->AddRef();
}

CLogFileSave::~CLogFileSave()
{
    m_events.clear();
    if (m_services)
        m_services->Release();
}

void CLogFileSave::addEvent(const QString& unitPath, const QString& idText, const LogEntryRecord& entry,
                            const QString& label, const QString& model, const QString& note, const QString& alertText)
{
    auto event = std::make_shared<CLogEvent>();
    event->entry = entry;
    event->unitPath = unitPath;
    event->idText = idText;
    event->label = label;
    event->model = model;
    event->note = note;
    event->alertText = alertText;
    const auto at = std::find_if(m_events.begin(), m_events.end(),
                                 [&](const std::shared_ptr<CLogEvent>& e) { return e->entry.logId >= entry.logId; });
    m_events.insert(at, event);
}

void CLogFileSave::appendEvent(std::unique_ptr<CLogEvent> event)
{
    m_events.append(std::shared_ptr<CLogEvent>(std::move(event)));
}

bool CLogFileSave::save(const QString& path)
{
    QFile file(path);
    // Unbuffered, so that a write stopped short (a full disk) tells how much
    // of it reached the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 start = file.size();
    QByteArray out;
    // An empty file, new or left by an append cut back below, takes the header.
    if (start == 0)
        out.append(kHeader);
    const qint64 headerEnd = out.size();
    const bool hexIds = idPreference();
    QList<qint64> lineEnds;
    lineEnds.reserve(m_events.size());
    for (const auto& event : std::as_const(m_events)) {
        out.append(encodeWindows1252(csvLine(*event, hexIds)));
        lineEnds.append(out.size());
    }
    const qint64 written = std::max<qint64>(file.write(out), 0);
    if (written == out.size()) {
        m_events.clear();
        return true;
    }
    // A torn append: the events whose lines are in the file whole are done;
    // the torn rest is cut off, so that the next attempt writes each of the
    // others once.
    const auto whole = std::upper_bound(lineEnds.cbegin(), lineEnds.cend(), written);
    const qsizetype done = whole - lineEnds.cbegin();
    const qint64 kept = done > 0 ? lineEnds.at(done - 1) : (written >= headerEnd ? headerEnd : 0);
    if (kept != written && !file.resize(start + kept))
        qCWarning(lcFiles) << "a torn line stays at the end of" << path;
    m_events.erase(m_events.begin(), m_events.begin() + done);
    return false;
}

void CLogFileSave::dropOldestEvents(int count)
{
    m_events.erase(m_events.begin(), m_events.begin() + std::clamp<qsizetype>(count, 0, m_events.size()));
}

QString CLogFileSave::csvLine(const CLogEvent& event, bool hexIds) const
{
    const LogEntryRecord& e = event.entry;
    QString alert = event.alertText;
    if (alert.isEmpty() && m_alerts)
        alert = m_alerts->alertText(e.alertNo, e.detailValue, true);
    const QDate date(e.year, e.month, e.day);
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(e.hour, 2, 10, QLatin1Char('0'))
                             .arg(e.minute, 2, 10, QLatin1Char('0'))
                             .arg(e.second, 2, 10, QLatin1Char('0'));
    const QStringList fields = {
        QString::number(e.logId),
        alertTypeText(e.alertType),
        alert,
        e.status == 0 ? QStringLiteral("Resolved") : QStringLiteral("Occurred"),
        event.label,
        event.model,
        hexIds ? hexId(event.idText) : event.idText,
        QLocale().toString(date, QLocale::ShortFormat),
        time,
        QString::number(e.count),
    };
    QStringList quotedFields;
    for (const QString& field : fields)
        quotedFields.append(quoted(field));
    return quotedFields.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

bool CLogFileSave::idPreference() const
{
    KXPrefInfo preference;
    return readAppPreference(m_services, DocGuid::HexIdPreference, preference)
           && preference.record()->value.value.u32 != 0;
}

bool CLogFileSave::ensureDirPath(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned.isEmpty())
        return false;
    return QDir(cleaned).exists() || makeDirPath(cleaned);
}

QString CLogFileSave::defaultLogFolder(const QString& sub)
{
    const QString folder = tarnelDocumentsFolder(sub);
    return folder.isEmpty() ? QString() : folder;
}

quint32 CLogFileSave::alertTypeToMask(quint32 type)
{
    return alertLevelOfType(type);
}

quint32 CLogFileSave::maskToAlertType(quint32 mask)
{
    return alertTypeOfLevel(mask);
}
