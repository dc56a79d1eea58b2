#pragma once
// The reading of a links section of the project file, shared by the link
// collections: every element of the link tag is read before anything is
// stored, so a damaged section is refused whole and changes nothing.

#include "DocLog.h"

#include <QDomElement>
#include <QString>

#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class Item>
using ReadLinks = std::vector<std::pair<QString, std::unique_ptr<Item>>>;

// `read` (element, skipped, error) gives the link or null; an element it
// skips (no id) is passed over. Each link is keyed by its id text, lower case.
template <class Item, class Reader>
bool readLinkElements(const QDomElement& section, const QString& tag, const QString& idAttribute, Reader read,
                      ReadLinks<Item>& links, QString& error)
{
    for (QDomElement e = section.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag)) {
        bool skipped = false;
        std::unique_ptr<Item> link = read(e, skipped, error);
        if (skipped)
            continue;
        if (!link)
            return false;
        links.emplace_back(e.attribute(idAttribute).toLower(), std::move(link));
    }
    return true;
}

// Reads the section into the map (a later link of the same id replaces the
// earlier); E_FAIL and a warning naming `what` when it is damaged.
template <class Item, class Map, class Reader>
HRESULT readLinkSection(const QDomElement& section, const QString& tag, const QString& idAttribute, Reader read,
                        Map& map, const char* what)
{
    ReadLinks<Item> links;
    QString error;
    try {
        if (!readLinkElements<Item>(section, tag, idAttribute, read, links, error)) {
            qCWarning(lcDoc).noquote() << what << "section refused:" << error;
            return E_FAIL;
        }
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    for (auto& entry : links)
        map.storeItem(entry.first, std::move(entry.second));
    return S_OK;
}

// Whether readLinkSection would take the section; `error` says why not.
template <class Item, class Reader>
bool checkLinkSection(const QDomElement& section, const QString& tag, const QString& idAttribute, Reader read,
                      QString& error)
{
    ReadLinks<Item> links;
    return readLinkElements<Item>(section, tag, idAttribute, read, links, error);
}
