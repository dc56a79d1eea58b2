#include "SimAlertFiles.h"

#include <SafeXml.h>
#include <ScrambledFile.h>

#include <QDomDocument>
#include <QRegularExpression>

void simCheckAlertFileWrite(const SimBlock& block, const QString& origin, QStringList& deviations)
{
    if (block.size() != 2)
        return;
    const QString path = QString::fromLatin1(block.at(0).value);
    if (!path.contains(QLatin1String("ALRT_SECURITY.DAT"), Qt::CaseInsensitive))
        return;
    static const QRegularExpression securityFile(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\ALERT\\\\ALRT_SECURITY\\.DAT$"));
    if (!securityFile.match(path).hasMatch()) {
        deviations.append(origin + QStringLiteral(": alert security file written to \"%1\"").arg(path));
        return;
    }
    const QByteArray& bytes = block.at(1).value;
    QString text;
    QDomDocument document;
    if (!unscrambleText(bytes.constData(), DWORD(bytes.size()), text) || !setXmlContent(document, text)) {
        deviations.append(origin + QStringLiteral(": alert security file that is no scrambled XML"));
        return;
    }
    const QDomElement root = document.documentElement();
    const QDomElement password = root.firstChildElement(QStringLiteral("Password"));
    if (root.tagName() != QLatin1String("AlertSecurity") || password.isNull()
        || !password.hasAttribute(QStringLiteral("Pass")) || !password.nextSiblingElement().isNull())
        deviations.append(origin + QStringLiteral(": alert security file without its one password"));
}
