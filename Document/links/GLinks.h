#pragma once
// The global links of an area (`GLinks`): links under document-wide numbers
// whose members, ranges and offsets are written into the members' device
// memories too; and its global component links (`GCLinks`): each `GCLink`
// keeps the global links into which its components were expanded, so that one
// parameter of every component of the link ends up in one global link.
// Neither is part of the project file.
//
// Not thread-safe: called inside the document's update transaction.

#include "LinkMemories.h"
#include "Links.h"

class GLinks : public LinkCollection<Link, tagKXLINK, Links> {
public:
    // {CFB563FF}: a link under the path, announcing {D7DF0336}; its removal
    // announces {1B4DD9E4}. `devices` and `memories` are the area's, not owned.
    GLinks(DocItem* devices, LinkMemories* memories);
    ~GLinks() override;

    // {CC13BEB2}: the offset from the member at the rest of the path to the others.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // {91290A5B}: "<link>/<member path>" a member.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {91290A5B}: refused, members cannot leave.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

protected:
    [[nodiscard]] std::unique_ptr<Link> makeLink(const tagKXLINK& record) const override;

private:
    DocItem* m_devs;
    [[maybe_unused]] LinkMemories* m_memories;
};

class GCLink : public Link {
public:
    GCLink(const tagKXLINK& record, LinkMemories* memories);
    ~GCLink() override;

    // Expands the component that `item` names into this link's global links.
    HRESULT addComponentItem(const tagKXLINK_ITEM& item, DocItem& devices);
    // "<link>/<member path>": the offset goes to the link of that number
    // inside this one; E_FAIL when it holds none.
    HRESULT setComponentOffsets(const QString& path, const tagKXLINK_OFFSET& offset, DocItem& devices);

    [[nodiscard]] const Links& links() const { return *m_links; }

private:
    std::unique_ptr<Links> m_links;
    LinkMemories* m_memories;
};

class GCLinks : public LinkCollection<GCLink, tagKXLINK> {
public:
    // {A866DF65}: its removal, with every global link the component link
    // holds, announces {0005D027}.
    GCLinks(DocItem* devices, LinkMemories* memories);
    ~GCLinks() override;

    // {CC13BEB2}: "<component link>/<link>/<member path>", the offset.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // {A866DF65}: a component link under the next number (also into index[0]),
    // announcing {D87BE076}; {B945EBC3}: "<component link>", a component given
    // by any of its parameters.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return DocItem::Broadcast(type, path, record, change);
    }

protected:
    [[nodiscard]] std::unique_ptr<GCLink> makeLink(const tagKXLINK& record) const override;

private:
    DocItem* m_devs;
    LinkMemories* m_memories;
    DWORD m_lastNumber = 0;
};
