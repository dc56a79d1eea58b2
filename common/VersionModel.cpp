/*
 * Turns one model's XML version description into a map from application version to accepted
 * firmware versions, and answers from that map. The constructor runs load, which hands matching
 * VersionFile elements to readVersionFile, which in turn stores one readApp list per app element.
 * isSupported looks up the list for the running application and searches it for the normalised
 * firmware text. Keys, entries and questions are all upper-cased, so case does not matter.
 */
#include "VersionModel.h"

#include "CommonLog.h"
#include "FolderFunctions.h"
#include "SafeXml.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

QString applicationVersionText()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property("version").toString() : QString();
}

VersionModel::VersionModel(const QString& modelName) : m_modelName(modelName)
{
    load();
}

VersionModel::~VersionModel() = default;

void VersionModel::load()
{
    // The model name comes from the project or from a device's answer.
    if (!isPlainFileName(m_modelName)) {
        qCWarning(lcCommon) << "Refused a version description for a model name that is not a plain file name:"
                            << m_modelName;
        return;
    }
    const QString path = deviceFilePath(m_modelName + QStringLiteral("_VerDesc"));
    QDomDocument document;
    QString error;
    // A failure without an error text passes silently; in either case the map stays empty.
    if (!readXmlFile(path, document, &error)) {
        if (!error.isEmpty())
            qCWarning(lcCommon) << "Version description" << path << "cannot be read:" << error;
        return;
    }
    for (QDomNode node = document.documentElement(); !node.isNull(); node = node.nextSibling()) {
        // A comment or other non-element node converts to a null element, whose empty tag name
        // fails the test below.
        const QDomElement element = node.toElement();
        if (element.tagName() == QLatin1String("VersionFile")
            && element.attribute(QStringLiteral("type")) == m_modelName)
            readVersionFile(element);
    }
}

void VersionModel::readVersionFile(const QDomElement& root)
{
    // insert overwrites, so of two app elements with the same version the later one's list stands.
    for (QDomElement app = root.firstChildElement(QStringLiteral("app")); !app.isNull();
         app = app.nextSiblingElement(QStringLiteral("app")))
        m_firmware.insert(app.attribute(QStringLiteral("ver")).toUpper(), readApp(app));
}

QStringList VersionModel::readApp(const QDomElement& app) const
{
    QStringList accepted;
    for (QDomElement child = app.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString version = child.attribute(QStringLiteral("ver"));
        if (child.tagName() == QLatin1String("firm")) {
            accepted.append(version.toUpper());
        } else if (child.tagName() == QLatin1String("firmBase")) {
            int major = 0;
            int minor = 0;
            int third = 0;
            QString suffix;
            // An entry that does not parse is skipped and the rest of the list is still read.
            if (!parseVersion(version, 1, major, minor, third, suffix))
                continue;
            // A base version stands for its own minor number and the later ones up to 9: V1.7 adds
            // V1.7, V1.8 and V1.9. A third digit in it has no effect.
            for (int i = minor; i <= 9; ++i)
                accepted.append(QStringLiteral("V%1.%2").arg(major).arg(i));
        }
    }
    return accepted;
}

// Walks the text one character at a time, skipping dots, and gives each other character the next
// component slot. V1.23 and V12.3 therefore both read as 1, 2, 3. A non-digit uses up its slot and
// leaves the component 0.
bool VersionModel::parseVersion(const QString& text, int n, int& major, int& minor, int& third, QString& suffix)
{
    major = 0;
    minor = 0;
    third = 0;
    suffix.clear();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0).toUpper();
    if (first != QLatin1Char('V') && first != QLatin1Char('R'))
        return false;
    int* const components[] = {&major, &minor, &third};
    int i = 0;
    // Positions past the end read as a non-digit, so the walk always reaches n.
    for (qsizetype pos = 1;; ++pos) {
        const QChar c = pos < text.size() ? text.at(pos) : QChar(u'\0');
        if (c == QLatin1Char('.'))
            continue;
        // isDigit also accepts digits of other scripts; the ASCII limit keeps the subtraction of
        // '0' within 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            if (i < 3)
                *components[i] = c.unicode() - '0';
            else
                suffix = QString(c);
        } else if (i == 3) {
            suffix = c.isNull() ? QString() : QString(c);
        }
        // The suffix in slot 3 is the last one, so a larger n also stops here.
        if (i >= n || i >= 3)
            return true;
        ++i;
    }
}

bool VersionModel::normalizeVersion(const QString& text, QString& normalized)
{
    int major = 0;
    int minor = 0;
    int third = 0;
    QString suffix;
    if (!parseVersion(text, 1, major, minor, third, suffix))
        return false;
    // The letter keeps its case here; isSupported upper-cases the result before comparing.
    normalized = QStringLiteral("%1%2.%3").arg(text.at(0)).arg(major).arg(minor);
    return true;
}

QString VersionModel::versionPrefix(const QString& text, int n)
{
    // Empty parts count, so "2..1" has three parts, and an empty text has one.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < n)
        return QString();
    if (parts.size() == n)
        return text;
    return parts.mid(0, n).join(QLatin1Char('.'));
}

bool VersionModel::isSupported(const QString& firmwareVersion) const
{
    if (firmwareVersion.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return true;
    // Only the first two parts matter: application versions 3.4.12 and 3.4.15 share the list
    // stored under 3.4.
    const QString key = versionPrefix(applicationVersionText(), 2).toUpper();
    const auto it = m_firmware.constFind(key);
    if (it == m_firmware.constEnd())
        return false;
    QString normalized;
    // A text that does not parse is compared as it stands, so it can still match a firm entry
    // spelled the same way.
    if (!normalizeVersion(firmwareVersion, normalized))
        normalized = firmwareVersion;
    return it.value().contains(normalized.toUpper());
}
