#pragma once
// A collection whose items each keep one record of the collection's own
// request type (users, roles, panels). The collection answers that type's list
// itself and hands every other request to the item the first path part names;
// inserting and removing an item by record are the same for all of them and
// live here, while each collection decides which paths it takes.
//
// Not thread-safe: the document's update transaction keeps callers apart.

#include "DocObjMap.h"
#include "KXInfo.h"

#include <memory>
#include <new>

// An item of such a collection: a DocItem that keeps its record in the holder
// of the record's kind.
template <class Info, class Record>
class RecordItem : public DocItem {
public:
    [[nodiscard]] const Record* record() const { return m_info.record(); }

protected:
    explicit RecordItem(const Record& record) : m_info(record) {}

    Info m_info;
};

template <class Item, class Record>
class RecordCollection : public DocItem, public DocObjMap<Item, Record> {
public:
    using Map = DocObjMap<Item, Record>;

    HRESULT Get(const GUID* type, const QString& path, void* out) override { return Map::Get(type, path, out); }
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return Map::Set(type, path, record, change);
    }
    // The record type lists every item's record, in key order.
    HRESULT GetList(const GUID* type, const QString& path, void* out) override
    {
        if (!isRequestType(type, m_recordType))
            return Map::GetList(type, path, out);
        if (!out)
            return E_POINTER;
        return this->getList(static_cast<typename Map::List*>(out));
    }

protected:
    explicit RecordCollection(const GUID& recordType) : m_recordType(recordType) {}

    // Stores a new item made from the record under the key and announces
    // `inserted`. The caller has checked that the key is free.
    HRESULT insertRecord(const QString& key, const void* record, const GUID& inserted, GUID* change)
    {
        if (!record)
            return E_POINTER;
        try {
            this->storeItem(key, std::make_unique<Item>(*static_cast<const Record*>(record)));
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        reportChange(change, inserted);
        return S_OK;
    }
    // Deletes the item stored under exactly this key and announces `removed`;
    // E_FAIL, and no announcement, when there is none.
    HRESULT removeRecord(const QString& key, const GUID& removed, GUID* change)
    {
        if (!this->contains(key))
            return E_FAIL;
        reportChange(change, removed);
        return this->removeItem(key) ? S_OK : E_FAIL;
    }

private:
    GUID m_recordType;
};
