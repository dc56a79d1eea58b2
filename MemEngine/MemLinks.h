#pragma once
// The links of one memory: numbered links with their items, link 0 (the
// memory's own range link), component links that tie whole components of one
// kind together, and the ganging of a parameter write over the items of the
// links that are on. Owned by the engine; used on its thread only
// (docs/memory-engine.md, "Links").

#include "KXRecords.h"
#include "KXLinkRecords.h"
#include "MemComponent.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Links and component links are numbered from 1 to this.
inline constexpr DWORD kLastLinkNumber = 65535;

struct MemLink {
    DWORD id = 0;
    // As the record gives it (a group word for a link of its own; the
    // component link's number for a link that a component link made).
    DWORD cLinkId = 0;
    // The component link that made this link and that takes it along when it
    // goes; 0 for a link of its own.
    DWORD owner = 0;
    LONG type = 0;
    // Only the stored switches (KXLinkFlag Switch0/2/4 and On); never the
    // write-mask bits.
    DWORD flags = 0;
    QString label;
    LONG mode = 0;
    // For a link that a component link made: the item of the first component,
    // the pattern whose address every later component adds.
    tagKXLINK_ITEM memberItem{};
    tagKXLINK_ITEM componentItem{};
    // Plain numbers only: a range never holds a text.
    KXPRM_VAL rangeMin{};
    KXPRM_VAL rangeMax{};
    std::vector<tagKXLINK_ITEM> items;

    [[nodiscard]] bool isOn() const { return flags & KXLinkFlag::On; }
};

// A component link: the component kind it gangs and the components that
// joined it. Its links are the MemLinks whose cLinkId is its number.
struct MemCptLink {
    LONG type = 0;
    DWORD flags = 0;
    QString label;
    LONG mode = 0;
    QString kind;                 // the database's component name
    std::vector<WORD> components; // in the order they joined
};

// Everything the links section of a current-values buffer holds; also what
// a checked buffer hands over to be committed.
struct MemLinkState {
    MemLink zero;                         // link 0
    std::map<DWORD, MemLink> links;       // 1..65535
    std::map<DWORD, MemCptLink> cptLinks; // 1..65535
};

class MemLinks {
public:
    // A parameter whose flag word carries a lock bit is never moved by a link.
    explicit MemLinks(MemComponents& components);

    // Whether `type` is one of the link request types; the operations answer
    // E_NOTIMPL for an operation a type does not have.
    [[nodiscard]] static bool handles(const GUID& type);
    HRESULT get(const GUID& type, void* area) const;
    HRESULT set(const GUID& type, const void* record);
    HRESULT getList(const GUID& type, const void* key, void* list) const;
    HRESULT insert(const GUID& type, const void* record, void* second);
    HRESULT remove(const GUID& type, const void* record, const void* second);

    // The value a write is about to replace, when the address is an item of a
    // link that is on; nothing otherwise (one hash lookup).
    [[nodiscard]] std::optional<MemValue> valueBeforeGang(const KXPRM_ID& id) const;
    // True while no link holds an item: no write can gang.
    [[nodiscard]] bool isEmpty() const { return m_byAddress.empty(); }
    // Applies the write of `written` (its value before was `before`) to the
    // other items of the links that are on and hold it. The answer is what to
    // report: empty when nothing changed, else `written` first and every other
    // item whose value changed.
    // `befores`, when given, receives each listed item's value before it
    // moved (the written one's as `before`).
    std::vector<KXPRM_ID> gang(const KXPRM_ID& written, const MemValue& before, bool writtenChanged,
                               std::vector<MemValue>* befores = nullptr);

    // Drops every item that addresses the component, and the component from
    // its component links (a component link left without components goes).
    void dropComponent(DWORD number);

    [[nodiscard]] QByteArray section() const;
    // Reads a links section whole; false when it is damaged. Items whose
    // address this memory does not have are left out of `state`.
    [[nodiscard]] bool checkSection(const QByteArray& bytes, MemLinkState& state) const;
    void commit(MemLinkState&& state);

private:
    struct AddressHash {
        size_t operator()(const KXPRM_ID& id) const;
    };
    struct AddressEqual {
        bool operator()(const KXPRM_ID& a, const KXPRM_ID& b) const;
    };

    [[nodiscard]] MemComponent* componentOf(const KXPRM_ID& id) const;
    [[nodiscard]] std::optional<MemValue> valueAt(const KXPRM_ID& id, const MemParameter** parameter = nullptr) const;
    [[nodiscard]] bool hasAddress(const KXPRM_ID& id) const { return valueAt(id).has_value(); }
    [[nodiscard]] MemLink* linkByNumber(DWORD number);
    [[nodiscard]] const MemLink* linkByNumber(DWORD number) const;

    HRESULT getLink(const MemLink& link, tagKXLINK* out) const;
    HRESULT listLinks(tagKXLINKS* out) const;
    HRESULT listItems(DWORD number, tagKXLINK_ITEMS* out) const;
    HRESULT insertLink(const tagKXLINK& record);
    HRESULT removeLink(DWORD number);
    HRESULT insertItem(DWORD number, const tagKXLINK_ITEM& item);
    HRESULT removeItem(DWORD number, const tagKXLINK_ITEM& item);
    HRESULT insertCptLink(const tagKXLINK& record);
    HRESULT removeCptLink(const tagKXLINK& record);
    HRESULT setRange(const tagKXLINK_RANGE& range);
    HRESULT getRange(tagKXLINK_RANGE* range) const;
    HRESULT applyOffset(const tagKXLINK_OFFSET& offset);
    static void applyMaskedWrite(const tagKXLINK& request, DWORD& flags, QString& label);

    void indexLink(DWORD number, const MemLink& link);
    void unindexLink(DWORD number, const MemLink& link);
    void rebuildIndex();
    // The smallest numbers 1..65535 that no link holds; fewer than `count`
    // when the number space is full.
    [[nodiscard]] std::vector<DWORD> freeNumbers(size_t count) const;

    MemComponents& m_components;
    MemLinkState m_state;
    // Address -> numbers of the links that hold it (0 for link 0), so that a
    // parameter write finds its links without walking them all.
    std::unordered_map<KXPRM_ID, std::vector<DWORD>, AddressHash, AddressEqual> m_byAddress;
};
