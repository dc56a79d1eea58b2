/*
 * Fills one table per ui type number from XML description files and answers lookups from it.
 * Scanning picks files by name and loads each in turn; a lookup then splits the stored
 * "address/channel" text back into its two parts. Scanning has to come first, because lookups
 * never load anything.
 */
#include "UiTypeTables.h"

#include "GuidPath.h"
#include "SafeXml.h"

#include <QDir>
#include <QDomDocument>

namespace {

// The direct child elements of `parent` named `tag`.
template <class F>
void forEachChild(const QDomElement& parent, const QString& tag, F&& f)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Text and comment nodes convert to a null element and are skipped.
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == tag)
            f(element);
    }
}

} // namespace

void UiTypeTables::scanUiTypeFiles(const QString& folder)
{
    const QString key = QStringLiteral("uitype");
    const QDir dir(folder);
    // The sort order decides which file wins when two names give the same number.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile())
            continue;
        QString name = entry.fileName().toLower();
        if (name.count(key) != 1)
            continue;
        // "UIType12" is lowered to "uitype12", leaves "12" and loads as type 12.
        name.remove(key);
        loadUiTypeFile(entry.absoluteFilePath(), name.toInt());
    }
}

void UiTypeTables::loadUiTypeFile(const QString& path, int uiType)
{
    // A description's small file.
    QDomDocument document;
    // Returns before the table is touched, so a failed read keeps the earlier entries.
    if (!readXmlFile(path, document, nullptr, nullptr, smallXmlLimits))
        return;
    QMap<QString, QString>& table = m_tables[uiType];
    // Entries are never merged across files; a readable file with no usable types leaves an empty
    // table.
    table.clear();
    forEachChild(document.documentElement(), QStringLiteral("UIDesc"), [&table](const QDomElement& desc) {
        forEachChild(desc, QStringLiteral("PrmTypes"), [&table](const QDomElement& types) {
            forEachChild(types, QStringLiteral("PrmType"), [&table](const QDomElement& type) {
                const QString id = type.attribute(QStringLiteral("id"));
                const QString address = type.attribute(QStringLiteral("address"));
                QString channel = type.attribute(QStringLiteral("ch"));
                if (channel.isEmpty())
                    channel = QStringLiteral("0");
                // Within one file, a repeated id keeps its last entry.
                if (!id.isEmpty() && !address.isEmpty())
                    table.insert(id, address + QLatin1Char('/') + channel);
            });
        });
    });
}

bool UiTypeTables::lookupPrmType(int uiType, const QString& prmType, QString& address, QString& channel) const
{
    const auto table = m_tables.constFind(uiType);
    if (table == m_tables.constEnd())
        return false;
    // Stored texts contain at least the slash, so an empty text can only mean a missing
    // identifier.
    const QString text = table->value(prmType);
    if (text.isEmpty())
        return false;
    // The channel was appended last, so an address may itself contain slashes: "5/2" with channel
    // "1" is stored as "5/2/1".
    channel = lastPathPart(text);
    address = removeLastPathPart(text);
    return true;
}
