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

// How a collection's links stand in its section: the tag of a link element,
// the attribute whose text (lower case) keys the link, the reading of one
// element (null with `error` set when it is damaged, `skipped` when it is
// passed over) and what a warning calls the links.
template <class Item>
struct LinkSectionForm {
    QString tag;
    QString idAttribute;
    std::unique_ptr<Item> (*read)(const QDomElement& element, bool& skipped, QString& error);
    const char* what;
};

template <class Item>
bool readLinkElements(const QDomElement& section, const LinkSectionForm<Item>& form, ReadLinks<Item>& links,
                      QString& error)
{
    for (QDomElement e = section.firstChildElement(form.tag); !e.isNull(); e = e.nextSiblingElement(form.tag)) {
        bool skipped = false;
        std::unique_ptr<Item> link = form.read(e, skipped, error);
        if (skipped)
            continue;
        if (!link)
            return false;
        links.emplace_back(e.attribute(form.idAttribute).toLower(), std::move(link));
    }
    return true;
}

// Reads the section into the map (a later link of the same id replaces the
// earlier); E_FAIL and a warning when it is damaged.
template <class Item, class Map>
HRESULT readLinkSection(const QDomElement& section, const LinkSectionForm<Item>& form, Map& map)
{
    ReadLinks<Item> links;
    QString error;
    try {
        if (!readLinkElements(section, form, links, error)) {
            qCWarning(lcDoc).noquote() << form.what << "section refused:" << error;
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
template <class Item>
bool checkLinkSection(const QDomElement& section, const LinkSectionForm<Item>& form, QString& error)
{
    ReadLinks<Item> links;
    return readLinkElements(section, form, links, error);
}
