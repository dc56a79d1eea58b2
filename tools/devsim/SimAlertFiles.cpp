/*
 * Makes, reads and checks the scrambled XML that carries a unit's alert password. The maker builds
 * the document and then scrambles it; the reader undoes both steps in reverse. The write check
 * looks at the path first and then hands the content to that same reader, so a written file passes
 * on the terms on which it can later be read.
 */
#include "SimAlertFiles.h"

#include <SafeXml.h>
#include <ScopedBuffer.h>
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
    // The test above ignores case and folder so that a misplaced write still reaches this exact
    // one: "g:\AMP07\ALERT\ALRT_SECURITY.DAT" matches, "g:\AMP7\ALERT\ALRT_SECURITY.DAT" is
    // reported.
    static const QRegularExpression securityFile(QStringLiteral("^g:\\\\AMP[0-9]{2}\\\\ALERT\\\\ALRT_SECURITY\\.DAT$"));
    if (!securityFile.match(path).hasMatch()) {
        deviations.append(origin + QStringLiteral(": alert security file written to \"%1\"").arg(path));
        return;
    }
    QString password, problem;
    if (!simAlertSecurityPassword(block.at(1).value, password, &problem))
        deviations.append(origin + QStringLiteral(": alert security file ") + problem);
}

QByteArray simAlertSecurityFile(const QString& password)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("AlertSecurity"));
    QDomElement entry = document.createElement(QStringLiteral("Password"));
    entry.setAttribute(QStringLiteral("Pass"), password);
    root.appendChild(entry);
    document.appendChild(root);
    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!scrambler.scrambleText(document.toString(-1), &bytes, &length))
        return QByteArray();
    // The explicit length copies zero bytes too, and the copy is made while scrambler is still
    // alive.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

bool simAlertSecurityPassword(const QByteArray& bytes, QString& password, QString* problem)
{
    QString text;
    QDomDocument document;
    if (!unscrambleText(bytes.constData(), DWORD(bytes.size()), text) || !setXmlContent(document, text)) {
        if (problem)
            *problem = QStringLiteral("that is no scrambled XML");
        return false;
    }
    const QDomElement root = document.documentElement();
    const QDomElement entry = root.firstChildElement(QStringLiteral("Password"));
    if (root.tagName() != QLatin1String("AlertSecurity") || entry.isNull()
        || !entry.hasAttribute(QStringLiteral("Pass")) || !entry.nextSiblingElement().isNull()) {
        if (problem)
            *problem = QStringLiteral("without its one password");
        return false;
    }
    // Assigned only after every check, so a failure leaves the caller's password as it was. An
    // empty "Pass" is accepted, since only its presence is tested.
    password = entry.attribute(QStringLiteral("Pass"));
    return true;
}
