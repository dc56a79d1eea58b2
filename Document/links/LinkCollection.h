#pragma once
// The steps every link collection of an area takes alike: listing its own
// records, inserting a link under the path a caller gives, and removing one
// with its change written first (a caller announces only what succeeded).

#include "DocObjMap.h"

#include <new>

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
HRESULT insertLinkAt(Map& map, const QString& path, const void* record, Make make, const GUID& inserted,
                     GUID* change)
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
