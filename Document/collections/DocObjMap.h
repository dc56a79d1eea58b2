#pragma once
// The keyed item map every collection of the document is built on, in three
// layers: NewObjMap owns the items, DocItemMap adds the list form of their
// records, DocObjMap adds the forwarding of requests to the item that the
// first path part names.
//
// Keys are compared exactly, code unit by code unit, and iterated in that
// order (QMap<QString>), so the ids "1", "10", "2" come in that order. The map
// never changes the case of a key: the root lower-cases paths before they get
// here.
//
// How a collection uses it: it derives from DocItem first and from its
// DocObjMap instance second. Both bases declare the six request operations
// with the same signatures, so one override in the collection serves both;
// the override answers the collection's own request types and hands the rest
// to the template's forwarding (`DocObjMap::Get(...)`). An operation the
// collection does not override stays two: through DocItem it reaches the
// collection's own registrations (usually none), through DocObjMap the items.
//
// Not thread-safe: the document's update transaction keeps callers apart.

#include "ComRuntime.h"
#include "DocItem.h"
#include "GuidPath.h"
#include "KXRecords.h"
#include "RecordRoutines.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <cstring>
#include <memory>
#include <utility>

// A map from key text to the items it owns; it deletes them when they leave.
template <class Item>
class NewObjMap {
public:
    using Map = QMap<QString, Item*>;

    NewObjMap() = default;
    virtual ~NewObjMap() { clearItems(); }
    NewObjMap(const NewObjMap&) = delete;
    NewObjMap& operator=(const NewObjMap&) = delete;

    // Stores the item under the key. An item already stored there is deleted:
    // readers replace earlier entries of the same key, and nothing may leak.
    void storeItem(const QString& key, std::unique_ptr<Item> item)
    {
        Item* previous = m_map.value(key, nullptr);
        m_map.insert(key, item.release());
        delete previous;
    }
    // Deletes the item stored under exactly this key; false when there is none.
    bool removeItem(const QString& key)
    {
        const auto it = m_map.find(key);
        if (it == m_map.end())
            return false;
        Item* item = it.value();
        m_map.erase(it);
        delete item;
        return true;
    }
    // Deletes every item whose key begins with the text (exact, case-sensitive).
    void removeItemsWithPrefix(const QString& prefix)
    {
        for (auto it = m_map.begin(); it != m_map.end();) {
            if (it.key().startsWith(prefix)) {
                Item* item = it.value();
                it = m_map.erase(it);
                delete item;
            } else {
                ++it;
            }
        }
    }
    // Deletes every item and empties the map.
    void clearItems()
    {
        const Map items = std::exchange(m_map, Map());
        for (Item* item : items)
            delete item;
    }

    [[nodiscard]] Item* item(const QString& key) const { return m_map.value(key, nullptr); }
    [[nodiscard]] bool contains(const QString& key) const { return m_map.contains(key); }
    [[nodiscard]] int count() const { return static_cast<int>(m_map.size()); }
    [[nodiscard]] bool isEmpty() const { return m_map.isEmpty(); }
    [[nodiscard]] QStringList keys() const { return m_map.keys(); }
    // Key order.
    typename Map::const_iterator begin() const { return m_map.cbegin(); }
    typename Map::const_iterator end() const { return m_map.cend(); }

private:
    Map m_map;
};

// Adds the list form: Item must give its record with `const Record* record() const`.
template <class Item, class Record>
class DocItemMap : public NewObjMap<Item> {
public:
    using List = KXRecordList<Record>;

    // Fills the caller's list with deep copies of every item's record in key
    // order; the caller frees it with the record's list routine. No items: S_OK,
    // count 0 and a null array. Out of memory: E_OUTOFMEMORY and an empty list;
    // a record that cannot be copied: E_FAIL, an empty list, nothing leaked.
    HRESULT getList(List* list) const
    {
        return getList(list, [](const Item&) { return true; });
    }
    // getList of the items `keep` (a predicate on an item) takes.
    template <class Keep>
    HRESULT getList(List* list, Keep keep) const
    {
        // One pass over the items: a list of a few taken from many is asked
        // for often.
        QVarLengthArray<const Item*, 16> kept;
        for (const Item* item : *this) {
            if (keep(*item))
                kept.append(item);
        }
        return copyList(list, kept);
    }
    // getList of the items given (a container of `const Item*`), in its order.
    template <class Items>
    HRESULT copyList(List* list, const Items& kept) const
    {
        list->count = static_cast<ULONG>(kept.size());
        list->items = nullptr;
        if (list->count == 0)
            return S_OK;
        auto* items = static_cast<Record*>(CoTaskMemAlloc(SIZE_T(list->count) * sizeof(Record)));
        if (!items) {
            list->count = 0;
            return E_OUTOFMEMORY;
        }
        std::memset(static_cast<void*>(items), 0, SIZE_T(list->count) * sizeof(Record));
        list->items = items;
        ULONG copied = 0;
        for (const Item* item : kept) {
            if (!KXRecordOps<Record>::copy(item->record(), &items[copied])) {
                list->count = copied;
                KXRecordOps<Record>::freeList(list);
                return E_FAIL;
            }
            ++copied;
        }
        return S_OK;
    }
};

// How the forwarding reaches an item: by default the item's DocItem operations.
// An item kind that is no DocItem specialises this.
template <class Item>
struct DocObjCalls {
    static HRESULT get(Item* i, const GUID* type, const QString& path, void* out) { return i->Get(type, path, out); }
    static HRESULT set(Item* i, const GUID* type, const QString& path, void* record, GUID* change)
    {
        return i->Set(type, path, record, change);
    }
    static HRESULT getList(Item* i, const GUID* type, const QString& path, void* out)
    {
        return i->GetList(type, path, out);
    }
    static HRESULT insert(Item* i, const GUID* type, const QString& path, void* record, int* index, GUID* change)
    {
        return i->Insert(type, path, record, index, change);
    }
    static HRESULT remove(Item* i, const GUID* type, const QString& path, void* record, GUID* change)
    {
        return i->Remove(type, path, record, change);
    }
    static HRESULT broadcast(Item* i, const GUID* type, const QString& path, void* record, GUID* change)
    {
        return i->Broadcast(type, path, record, change);
    }
};

template <class Item, class Record>
class DocObjMap : public DocItemMap<Item, Record> {
public:
    using Calls = DocObjCalls<Item>;

    // The forwarding operations: the item named by the first path part answers
    // with the rest of the path, every other argument unchanged; E_FAIL when no
    // item has that key.
    virtual HRESULT Get(const GUID* type, const QString& path, void* out)
    {
        QString rest;
        Item* item = findItem(path, rest);
        return item ? Calls::get(item, type, rest, out) : E_FAIL;
    }
    virtual HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change)
    {
        QString rest;
        Item* item = findItem(path, rest);
        return item ? Calls::set(item, type, rest, record, change) : E_FAIL;
    }
    virtual HRESULT GetList(const GUID* type, const QString& path, void* out)
    {
        QString rest;
        Item* item = findItem(path, rest);
        return item ? Calls::getList(item, type, rest, out) : E_FAIL;
    }
    virtual HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
    {
        QString rest;
        Item* item = findItem(path, rest);
        return item ? Calls::insert(item, type, rest, record, index, change) : E_FAIL;
    }
    virtual HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change)
    {
        QString rest;
        Item* item = findItem(path, rest);
        return item ? Calls::remove(item, type, rest, record, change) : E_FAIL;
    }
    // Hands the four values to every item in key order; results are ignored.
    virtual HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change)
    {
        // An item may not leave the map while it is told, but be safe if one does.
        const QStringList keys = this->keys();
        for (const QString& key : keys) {
            if (Item* item = this->item(key))
                Calls::broadcast(item, type, path, record, change);
        }
        return S_OK;
    }

    // The item keyed by the first part of the path (the whole path when it has
    // no "/"), or null; `rest` receives the path without that part.
    [[nodiscard]] Item* findItem(const QString& path, QString& rest) const
    {
        Item* item = this->item(firstPathPart(path));
        if (item)
            rest = removeFirstPathPart(path);
        return item;
    }
};
