#pragma once
// What every link collection of an area shares: the forwarding of requests
// to the link the first path part names (a collection overrides the
// operations for its own request types), listing its own records, inserting
// a link under the path a caller gives, and removing one with its change
// written first (a caller announces only what succeeded).

#include "DocObjMap.h"

#include <QDomElement>

#include <memory>
#include <new>

// A collection of links: both bases answer alike, each operation forwards to
// the link the first path part names. A broadcast reaches every link.
template <class Item, class Record>
class LinkMap : public DocItem, public DocObjMap<Item, Record> {
public:
    using Map = DocObjMap<Item, Record>;

    HRESULT Get(const GUID* type, const QString& path, void* out) override { return Map::Get(type, path, out); }
    HRESULT GetList(const GUID* type, const QString& path, void* out) override { return Map::GetList(type, path, out); }
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return Map::Set(type, path, record, change);
    }
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override
    {
        return Map::Insert(type, path, record, index, change);
    }
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return Map::Remove(type, path, record, change);
    }
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return Map::Broadcast(type, path, record, change);
    }
};

// The list of every item's record, in key order; E_POINTER for no output.
template <class Map>
HRESULT listLinkRecords(const Map& map, void* out)
{
    if (!out)
        return E_POINTER;
    return map.getList(static_cast<typename Map::List*>(out));
}

// Stores make() under the whole path when its first part names no link yet,
// and announces `inserted`.
template <class Map, class Make>
HRESULT insertLinkAt(Map& map, const QString& path, const void* record, Make make, const GUID& inserted, GUID* change)
{
    if (!record)
        return E_POINTER;
    if (map.contains(firstPathPart(path)))
        return E_FAIL;
    try {
        map.storeItem(path, make());
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    reportChange(change, inserted);
    return S_OK;
}

template <class Map>
HRESULT removeLinkAt(Map& map, const QString& path, const GUID& removed, GUID* change)
{
    reportChange(change, removed);
    return map.removeItem(path) ? S_OK : E_FAIL;
}

// What tells one collection's links apart in requests: the type that names a
// whole link, and the changes that its insert and its removal announce.
struct LinkKind {
    GUID link;
    GUID inserted;
    GUID removed;
};

// The collection of one kind of link, on top of `Base` (a LinkMap of the
// items, or a collection built on one). For its link type it lists every
// link's record, inserts a link under the path (E_FAIL when the first part
// is taken) and removes the link under exactly the path; every other request
// goes to `Base`.
template <class Item, class Record, class Base = LinkMap<Item, Record>>
class LinkCollection : public Base {
public:
    ~LinkCollection() override { this->clearItems(); }

    HRESULT GetList(const GUID* type, const QString& path, void* out) override
    {
        if (isRequestType(type, m_kind.link))
            return listLinkRecords(*this, out);
        return Base::GetList(type, path, out);
    }
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override
    {
        if (isRequestType(type, m_kind.link)) {
            const auto make = [this, record] { return makeLink(*static_cast<const Record*>(record)); };
            return insertLinkAt(*this, path, record, make, m_kind.inserted, change);
        }
        return Base::Insert(type, path, record, index, change);
    }
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        if (isRequestType(type, m_kind.link))
            return removeLinkAt(*this, path, m_kind.removed, change);
        return Base::Remove(type, path, record, change);
    }

    // Each link's element in key order.
    virtual bool writeXml(QDomElement& parent) const
    {
        for (const Item* link : *this)
            link->writeXml(parent);
        return true;
    }

protected:
    explicit LinkCollection(const LinkKind& kind) : m_kind(kind) {}

    // A new link of this collection holding a deep copy of the record.
    [[nodiscard]] virtual std::unique_ptr<Item> makeLink(const Record& record) const = 0;

    const LinkKind m_kind;
};
