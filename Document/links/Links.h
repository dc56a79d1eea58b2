#pragma once
// Parameter links of the area: a `Link` holds its record and one member per
// linked parameter, keyed by a member key text; `Links` keeps links keyed by
// their number in decimal (or the text a caller inserted them under). The
// global links reach the device memories through the device collection they
// are handed (`devices`): every member, offset and range they write there is
// a DocItem request with a member path.
//
// Not thread-safe: called inside the document's update transaction.

#include "BasicLink.h"
#include "KXInfo.h"
#include "LinkCollection.h"

#include <QDomElement>

class LinkMemories;

class Link : public BasicLink<KXLinkInfo, KXLinkItemInfo> {
public:
    // Deep-copies the record; the link starts without members.
    explicit Link(const tagKXLINK& record);
    ~Link() override;

    // The record for the four link types; the members for the three member types.
    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    // Links hear of no removal, as their collections pass none on.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return DocItem::Broadcast(type, path, record, change);
    }

    // Whether a member has this address; the component number is not compared.
    [[nodiscard]] bool hasParameter(const KXPRM_ID& address) const;
    // Writes the offset to every member but the one at `path` (compared without
    // regard to case); the first refused write ends the walk with E_FAIL.
    HRESULT setOffsets(const QString& path, const tagKXLINK_OFFSET& offset, DocItem& devices);
    // Writes this link and the member into the member's memory, then keeps the
    // member under `path` and updates the range. False when the memory refuses
    // the member or the key is taken (the memory has been written then).
    bool addGlobalItem(const QString& path, const tagKXLINK_ITEM& item, DocItem& devices);
    // Sends the lowest lower and highest upper limit of the members to each
    // distinct memory of them.
    bool updateRange(DocItem& devices);
    // Appends a "Links" element with the record's fields; members are not written.
    virtual HRESULT writeXml(QDomElement& parent) const;

    [[nodiscard]] int memberCount() const { return m_items.count(); }
};

class Links : public LinkMap<Link, tagKXLINK> {
public:
    Links();
    ~Links() override;

    // {D25485F0}: insertLink (path, record); no change GUID.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {D25485F0}: the link under exactly this key; no change GUID.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Links hear of no removal: the area passes them no broadcast.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override
    {
        return DocItem::Broadcast(type, path, record, change);
    }

    // A new link from the record under the whole key; E_FAIL when the key is taken.
    HRESULT insertLink(const QString& key, const tagKXLINK& record);
    // The first part names the link, the rest is the member key.
    bool addItemToLink(const QString& path, const tagKXLINK_ITEM& item);
    bool addGlobalItemToLink(const QString& path, const tagKXLINK_ITEM& item, DocItem& devices);
    // The number of the first link (key order) with a member at the address,
    // the component number left out; 0 for none.
    [[nodiscard]] DWORD findLinkByParameter(const KXPRM_ID& address) const;
    // Expands the component that the record's componentItem names into global
    // links keyed by document-wide numbers (GLinks.cpp): a scratch memory of
    // the amplifier gangs the component under a component link, and each of
    // its expansion links with members becomes one global link whose member
    // carries the component's own address. Stops at the first failure with
    // E_FAIL; links and members made before it stay.
    HRESULT addComponentItems(const tagKXLINK& record, DocItem& devices, LinkMemories& memories);
};

// Whether the two addresses agree in everything but the component number.
bool sameParameter(const KXPRM_ID& a, const KXPRM_ID& b);
