#pragma once
// An item of the document's tree. Every item routes requests by request type to
// the child item registered for that type; collections route further by the
// first path section. A request type is keyed by its registry text with
// upper-case digits (guidToString); paths below the root are lower case.
//
// Contract of the six operations (all give an HRESULT):
// - `out` of Get is a record buffer of the type's layout, within a record area;
//   `out` of GetList is a list record {count, task-memory array} that the caller
//   frees.
// - `record` of Set, Insert and Remove is a writable copy in a record area.
// - `change` points to a GUID the caller has zeroed; the handling item writes
//   the change to announce there, or leaves it zero. `index` receives the
//   numbers the collection gives a new entry (two 32-bit words).
// - `index` and `change` may be null: the item then reports nothing through them.
// An item does not own the items it registers; whoever made them deletes them.
// Not thread-safe: callers hold the document's update transaction.

#include "GuidLiteral.h"
#include "WinTypes.h"

#include <QMap>
#include <QString>

#include <cstring>
#include <unordered_map>

class IUnknown;

class DocItem {
public:
    DocItem() = default;
    virtual ~DocItem() = default;
    DocItem(const DocItem&) = delete;
    DocItem& operator=(const DocItem&) = delete;

    virtual HRESULT Get(const GUID* type, const QString& path, void* out);
    virtual HRESULT GetList(const GUID* type, const QString& path, void* out);
    virtual HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change);
    virtual HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change);
    virtual HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change);
    // Hands the arguments to every registered item, in key order (an item
    // registered under n types is called n times); results are ignored: S_OK.
    virtual HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change);

    // What the root tells its collections about the project. A collection that
    // keeps nothing about it ignores them; the root knows no collection's type.
    // The document exists: `host` is its identity, which a collection hands to
    // the items that talk to the document. Not counted: the document outlives
    // its tree.
    virtual void attachDocument(IUnknown* host) { Q_UNUSED(host); }
    // A new project starts: the collection puts its defaults in place.
    virtual void startNewProject() {}
    // An area was inserted (`area`: its GUID text, lower case) or is about to
    // be removed (`areaPath`: the removal's routing path).
    virtual void areaInserted(const QString& area) { Q_UNUSED(area); }
    virtual void areaRemoved(const QString& areaPath) { Q_UNUSED(areaPath); }

    // Registers `item` for the request type whose GUID text is `type`. A null
    // item or a key already present is a programming error: warned, then stored
    // anyway (the later registration wins).
    void addFunc(const QString& type, DocItem* item);
    // The item registered for the type, or null (also for a null type).
    [[nodiscard]] DocItem* findFunc(const GUID* type) const;
    [[nodiscard]] int funcCount() const { return static_cast<int>(m_funcMap.size()); }

protected:
    // Text-ordered, so that Broadcast visits registrations in key order.
    QMap<QString, DocItem*> m_funcMap;

private:
    struct GuidKeyHash {
        std::size_t operator()(const GUID& guid) const noexcept;
    };
    // The registrations of m_funcMap whose text is a GUID's own text
    // (guidToString), by that GUID: every request is routed through several
    // items, and a lookup by text first makes the text of the request's
    // GUID. Written only with m_funcMap, in addFunc; a text that is no
    // GUID's own text is in m_funcMap alone, as no lookup could find it.
    std::unordered_map<GUID, DocItem*, GuidKeyHash> m_funcByGuid;
};

// Whether a request is of the given type (a null type is of none).
inline bool isRequestType(const GUID* type, const GUID& which)
{
    return type && *type == which;
}

// Whether a request is of one of the given types (a null type is of none).
inline bool isRequestTypeOf(const GUID* type, std::initializer_list<GUID> which)
{
    return type && isOneOf(*type, which);
}

// The first 32-bit word of a record (states, flags, numbers); 0 for none.
inline DWORD firstWord(const void* record)
{
    DWORD word = 0;
    if (record)
        std::memcpy(&word, record, sizeof word);
    return word;
}

// Writes the change to announce where the caller asked for one.
inline void reportChange(GUID* change, const GUID& what)
{
    if (change)
        *change = what;
}
