#pragma once
// The same-value links of an area: while a link is on (flag bit 15), a value
// written to one member is written to every member. `SameLinks` keeps the
// links keyed by their number in decimal; each `SameLink` keeps its members
// keyed by their lower-case member path. The root asks `collectSameLinks`
// which paths are ganged with a parameter it writes.
//
// In the area's "GSLinkMap" section a link is a "GSLink" element with one
// "GSLinkItem" per member.
//
// Not thread-safe: called inside the document's update transaction.

#include "BasicLink.h"
#include "KXInfo.h"
#include "LinkCollection.h"

#include <QDomElement>
#include <QStringList>

// Applies the write-mask bits of the request's flags onto the stored record:
// bits 16, 17, 18, 20 and 31 apply bit 0, the label, bit 2, bit 4 and bit 15.
void applyMaskedLinkWrite(const tagKXLINK& request, tagKXLINK& stored);

class SameLink : public BasicLink<KXLinkInfo, KXLinkItemInfo> {
public:
    // Deep-copies the record; no members.
    explicit SameLink(const tagKXLINK& record);
    ~SameLink() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // {272FF7A5}: the member keyed by its own lower-case member path; the path is not read.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {272FF7A5}: the member at the path, in any case.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Appends the "GSLink" element with its members.
    virtual HRESULT writeXml(QDomElement& parent) const;

    // Whether the link reaches the parameter path: a member's own path, or a
    // path whose x and/or y part is "-1" and that agrees with a member in
    // every other part.
    [[nodiscard]] bool covers(const QString& path) const;
    // Appends every member key when the link is on and covers the path.
    void collectLinked(const QString& path, QStringList& list) const;

    [[nodiscard]] QStringList memberKeys() const { return m_items.keys(); }
};

class SameLinks : public LinkCollection<SameLink, tagKXLINK> {
public:
    // {339233B3}: a link under the whole path, announcing {FA549640}; its
    // removal (the change is written first) announces {7EA307C2}.
    SameLinks();
    ~SameLinks() override;

    // {339233B3}: every link's record, flags with 0x80150000 set.
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;

    // Reads the "GSLink" children of the section. The section is checked
    // whole first: a damaged one is refused with E_FAIL and changes nothing.
    HRESULT readXml(const QDomElement& section);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& section, QString& error);
    HRESULT collectSameLinks(const QString& path, QStringList& list) const;

    // The reading of one "GSLink" element (also the sub-links of a component
    // link): null with `error` set when it is damaged; `skipped` when it has no "ID".
    static std::unique_ptr<SameLink> readLink(const QDomElement& element, bool& skipped, QString& error);

protected:
    [[nodiscard]] std::unique_ptr<SameLink> makeLink(const tagKXLINK& record) const override;
};
