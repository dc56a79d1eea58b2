#include "SimAlertSetup.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

constexpr int kAlertSetupHeader = 40;
constexpr int kAlertRule = 48;

QString alertSetupPath(quint8 unit)
{
    return QStringLiteral("g:\\AMP%1\\ALERT\\ALRT_SETUP.DAT").arg(unit, 2, 10, QLatin1Char('0'));
}

// The chunk header, the rule count and the length agree.
bool wellFormedAlertSetup(const QByteArray& bytes)
{
    if (bytes.size() < kAlertSetupHeader)
        return false;
    const QByteArray tag = QByteArray("_ALRT_SETUP_").leftJustified(24, '\0');
    const char* at = bytes.constData();
    const quint32 count = qFromBigEndian<quint32>(at + 32);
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
        if (!memoryFile.match(path).hasMatch() || bytes.isEmpty())
            deviations.append(origin + QStringLiteral(": memory file %1 of %2 bytes").arg(path).arg(bytes.size()));
    }
}

void simCheckAlertSetupRefresh(const SimFiles& files, quint8 unit, const QString& origin, QStringList& deviations)
{
    if (!files.contains(alertSetupPath(unit)))
        deviations.append(origin + QStringLiteral(": unit %1 takes an alert setup it was not given").arg(unit));
}
