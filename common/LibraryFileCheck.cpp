/*
 * Unscrambles a library file, parses it as XML and searches the root's components for the wanted
 * kind and model; an unreadable file and a missing component both give false.
 */
#include "LibraryFileCheck.h"

#include "LibraryXmlNames.h"
#include "SafeXml.h"
#include "ScrambledFile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

LibraryFileCheck::~LibraryFileCheck() = default;

bool LibraryFileCheck::checkLibraryComponent(const QString& path, const QString& kind, const QString& model)
{
    return readLibraryFile(path, kind, model);
}

bool LibraryFileCheck::readLibraryFile(const QString& path, const QString& kind, const QString& model)
{
    QString text;
    if (!readScrambledFileText(path, text))
        return false;
    QDomDocument document;
    if (!setXmlContent(document, text))
        return false;
    const QDomElement root = document.documentElement();
    // Set before the search, so a file without a match still replaces the version; a failed read
    // or parse keeps the earlier one.
    m_version = root.attribute(QLatin1String(LibraryXml::Version));
    for (QDomElement component = root.firstChildElement(QLatin1String(LibraryXml::Component)); !component.isNull();
         component = component.nextSiblingElement(QLatin1String(LibraryXml::Component))) {
        const QString name = component.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        const QStringList sections = name.split(QLatin1Char('/'));
        // value() yields an empty text for a missing section, so a name without "/" matches only
        // an empty model.
        if (sections.value(0) == kind && sections.value(1) == model)
            return true;
    }
    return false;
}
