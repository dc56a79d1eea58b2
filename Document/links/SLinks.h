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

#include "BasicLink.h"
#include "KXInfo.h"
#include "LinkCollection.h"

#include <QDomElement>

class SLink : public BasicLink<KXSLinkInfo, KXSLinkItemInfo> {
public:
    // Deep-copies the record; no items.
    explicit SLink(const tagKXSLINK& record);
    ~SLink() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    virtual bool writeXml(QDomElement& parent) const;

    // The reading of one "SLink" element: null with `error` set when an item
    // names no device, amplifier or scene GUID; `skipped` when it has no "Id".
    static std::unique_ptr<SLink> readLink(const QDomElement& element, bool& skipped, QString& error);
};

class SLinks : public LinkCollection<SLink, tagKXSLINK> {
public:
    // {ACDAE9E2}: a link under the path, announcing {AABE640C}; its removal
    // (the change is written first) announces {54D702F0}.
    SLinks();
    ~SLinks() override;

    // {ACDAE9E2} removes a link only with a one-part path; a longer one goes
    // to the link it names.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // The section is checked whole first: a damaged one is refused with
    // E_FAIL and changes nothing.
    HRESULT readXml(const QDomElement& section);
    static bool checkXml(const QDomElement& section, QString& error);

protected:
    [[nodiscard]] std::unique_ptr<SLink> makeLink(const tagKXSLINK& record) const override;
};
