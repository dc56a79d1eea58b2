#pragma once
// The scene links of an area: a link ties scenes of several amplifiers
// together under one number, one item per amplifier naming the device, the
// amplifier and the scene to recall there. Links are keyed by their number in
// decimal, items by the lower-case "<device>/<amplifier>" text. A recall
// stores nothing: it only announces the link, and the root recalls each
// item's scene on that change.
//
// In the area's "SLinkMap" section a link is an "SLink" element with one
// "SLinkItem" per item.
//
// Not thread-safe: called inside the document's update transaction.

#include "KXInfo.h"
#include "LinkCollection.h"

#include <QDomElement>

class SLink : public DocItem {
public:
    // Deep-copies the record; no items.
    explicit SLink(const tagKXSLINK& record);
    ~SLink() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Drops the items whose key begins with the path (exact prefix).
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;
    virtual bool writeXml(QDomElement& parent) const;

    [[nodiscard]] const tagKXSLINK* record() const { return m_info.record(); }

    // The reading of one "SLink" element: null with `error` set when an item
    // names no device, amplifier or scene GUID; `skipped` when it has no "Id".
    static std::unique_ptr<SLink> readLink(const QDomElement& element, bool& skipped, QString& error);

private:
    KXSLinkInfo m_info;
    DocItemMap<KXSLinkItemInfo, tagKXSLINK_ITEM> m_items;
};

class SLinks : public LinkMap<SLink, tagKXSLINK> {
public:
    SLinks();
    ~SLinks() override;

    // {ACDAE9E2}: every link's record in key order.
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    // {ACDAE9E2}: a link under the path; E_FAIL when the key is taken.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {ACDAE9E2} with a one-part path: the link and its items (the change is written first).
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    virtual bool writeXml(QDomElement& parent) const;
    // The section is checked whole first: a damaged one is refused with
    // E_FAIL and changes nothing.
    HRESULT readXml(const QDomElement& section);
    static bool checkXml(const QDomElement& section, QString& error);
};
