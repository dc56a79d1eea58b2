/*
 * Checks writes of alert setup files and plays out one alert against such a file. Writes are
 * judged by path and content, a refresh by whether the unit's file is there. Raising an alert
 * repeats the layout check, because its rule loop relies on the count in the header, then finds a
 * switched-on rule, builds the report entry and appends the log record. Running numbers and
 * occurrence counts are both worked out from the log's bytes, so the log must stay a row of whole
 * records.
 */
#include "SimAlertSetup.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kAlertSetupHeader = 40;
constexpr int kAlertRule = 48;
constexpr int kReportEntry = 68;
constexpr int kLogRecord = 44;
// The length words an alert report entry carries for its text and times.
constexpr quint16 kReportTextField = 36;
constexpr quint16 kReportTimeField = 24;

// How often the alert occurred in the unit's log so far: a log entry carries
// that count, and its resolution the count of what it resolves.
quint16 occurrences(const QByteArray& log, quint32 alertId, bool littleEndian)
{
    quint16 found = 0;
    // The bound admits whole records only; a shorter rest at the end is not read. An empty log
    // gives 0.
    for (qsizetype at = 0; at + kLogRecord <= log.size(); at += kLogRecord) {
        const char* r = log.constData() + at;
        const quint32 id = littleEndian ? qFromLittleEndian<quint32>(r + 8) : qFromBigEndian<quint32>(r + 8);
        const quint16 status = littleEndian ? qFromLittleEndian<quint16>(r + 12) : qFromBigEndian<quint16>(r + 12);
        // A status of 0 marks a resolution, which does not add to the count.
        if (id == alertId && status != 0)
            ++found;
    }
    return found;
}

// The chunk header, the rule count and the length agree.
bool wellFormedAlertSetup(const QByteArray& bytes)
{
    if (bytes.size() < kAlertSetupHeader)
        return false;
    const QByteArray tag = QByteArray("_ALRT_SETUP_").leftJustified(24, '\0');
    const char* at = bytes.constData();
    const quint32 count = qFromBigEndian<quint32>(at + 32);
    // The size is worked out in 64 bits so that a huge count cannot wrap round to a matching
    // length. Two rules need 40 + 2 * 48 = 136 bytes; a header alone with count 0 is well formed
    // too.
    return bytes.left(24) == tag && qFromBigEndian<quint32>(at + 24) == 1 && qFromBigEndian<quint32>(at + 28) == 100
           && qFromBigEndian<quint32>(at + 36) == kAlertRule
           && qint64(bytes.size()) == kAlertSetupHeader + qint64(count) * kAlertRule;
}

} // namespace

void simCheckAlertSetupWrite(const SimBlock& block, const QString& origin, QStringList& deviations)
{
    if (block.size() != 2)
        return;
    const QString path = QString::fromLatin1(block.at(0).value);
    const QByteArray& bytes = block.at(1).value;
    if (path.endsWith(QLatin1String("\\ALRT_SETUP.DAT"), Qt::CaseInsensitive)) {
        static const QRegularExpression setupFile(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\ALERT\\\\ALRT_SETUP\\.DAT$"));
        if (!setupFile.match(path).hasMatch())
            deviations.append(origin + QStringLiteral(": alert setup written to \"%1\"").arg(path));
        else if (!wellFormedAlertSetup(bytes))
            deviations.append(origin
                              + QStringLiteral(": alert setup of %1 bytes that is no rule list").arg(bytes.size()));
    } else if (path.contains(QLatin1String("\\MEMAPI\\"), Qt::CaseInsensitive)) {
        static const QRegularExpression memoryFile(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\MEMAPI\\\\ExBit$"));
        // Of the memory file only the path and that it is not empty are checked, not its layout.
        if (!memoryFile.match(path).hasMatch() || bytes.isEmpty())
            deviations.append(origin + QStringLiteral(": memory file %1 of %2 bytes").arg(path).arg(bytes.size()));
    }
}

void simCheckAlertSetupRefresh(const SimFiles& files, quint8 unit, const QString& origin, QStringList& deviations)
{
    if (!files.contains(simAlertSetupPath(unit)))
        deviations.append(origin + QStringLiteral(": unit %1 takes an alert setup it was not given").arg(unit));
}

QString simAlertSetupPath(quint16 unit)
{
    // Padded with zeros to two digits, so unit 7 gives "AMP07", the form the write check asks for.
    return QStringLiteral("g:\\AMP%1\\ALERT\\ALRT_SETUP.DAT").arg(unit, 2, 10, QLatin1Char('0'));
}

QString simAlertLogPath(quint16 unit)
{
    return QStringLiteral("LOG:\\AMP%1\\ALRT.LST").arg(unit, 2, 10, QLatin1Char('0'));
}

bool simRaiseAlert(const QByteArray& setup, const SimRaisedAlert& alert, bool littleEndian, QByteArray& log,
                   QByteArray& entry, QString& why)
{
    if (!wellFormedAlertSetup(setup)) {
        why = QStringLiteral("unit %1 holds no alert setup").arg(alert.unit);
        return false;
    }
    const char* at = setup.constData();
    const quint32 count = qFromBigEndian<quint32>(at + 32);
    quint16 level = 0;
    // The first switched-on rule for the alert with a level other than 0 decides. A level of 0
    // counts as no rule, so the search goes on past it. The layout check above keeps each rule
    // read here within the file.
    for (quint32 i = 0; i < count && level == 0; ++i) {
        const char* rule = at + kAlertSetupHeader + qsizetype(i) * kAlertRule;
        // An enabled rule's flag is the bytes 1, 0.
        if (qFromBigEndian<quint32>(rule) == alert.alertId && rule[4] == 1)
            level = qFromBigEndian<quint16>(rule + 6);
    }
    if (level == 0) {
        why = QStringLiteral("alert %1 is not switched on at unit %2").arg(alert.alertId).arg(alert.unit);
        return false;
    }
    // Numbers start at 1 and follow from the log's length: 88 bytes hold two records, so this one
    // is number 3.
    const quint32 number = quint32(log.size() / kLogRecord) + 1;
    const QDate date = alert.at.date();
    const QTime time = alert.at.time();

    // The report entry is big-endian for each family; only the log record below follows
    // littleEndian. Bytes not set stay 0.
    entry = QByteArray(kReportEntry, '\0');
    auto* e = reinterpret_cast<uchar*>(entry.data());
    qToBigEndian<quint16>(alert.unit, e);
    qToBigEndian<quint16>(kReportTextField, e + 2);
    // One byte less than the field, so that the text in bytes 4 to 39 always ends in a zero.
    const QByteArray text = alert.text.left(kReportTextField - 1);
    std::copy(text.cbegin(), text.cend(), entry.begin() + 4);
    // This field fills bytes 44 to 67, the rest of the entry. Its values stand where the log
    // record has them, 44 bytes further on: the alert id is at 8 there and at 52 here.
    qToBigEndian<quint16>(kReportTimeField, e + 40);
    qToBigEndian<quint32>(number, e + 44);
    qToBigEndian<quint16>(level, e + 48);
    qToBigEndian<quint32>(alert.alertId, e + 52);
    qToBigEndian<quint16>(alert.occurred ? 1 : 0, e + 56);
    qToBigEndian<quint16>(quint16(date.year()), e + 60);
    e[62] = uchar(date.month());
    e[63] = uchar(date.day());
    e[65] = uchar(time.hour());
    e[66] = uchar(time.minute());
    e[67] = uchar(time.second());

    QByteArray record(kLogRecord, '\0');
    auto* r = reinterpret_cast<uchar*>(record.data());
    const auto put32 = [littleEndian](quint32 value, uchar* to) {
        littleEndian ? qToLittleEndian(value, to) : qToBigEndian(value, to);
    };
    const auto put16 = [littleEndian](quint16 value, uchar* to) {
        littleEndian ? qToLittleEndian(value, to) : qToBigEndian(value, to);
    };
    put32(number, r);
    put16(level, r + 4);
    put32(alert.alertId, r + 8);
    put16(alert.occurred ? 1 : 0, r + 12);
    // The log does not hold this record yet, so an occurrence adds itself. After two earlier
    // occurrences a third carries 3, while a resolution carries 2.
    put16(occurrences(log, alert.alertId, littleEndian) + (alert.occurred ? 1 : 0), r + 14);
    put16(quint16(date.year()), r + 16);
    r[18] = uchar(date.month());
    r[19] = uchar(date.day());
    r[21] = uchar(time.hour());
    r[22] = uchar(time.minute());
    r[23] = uchar(time.second());
    // Both failures return before this point, so a refused alert leaves log and entry untouched.
    log.append(record);
    return true;
}
