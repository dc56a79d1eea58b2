#pragma once
// The same-value component links of an area: a `SameCLink` gangs whole
// components of one name. For every parameter of the component it keeps one
// sub-link (a same-value link keyed by its index in decimal) whose members are
// that parameter in each linked component. Which parameters pair up, the
// device memory decides: a component that joins is expanded in a scratch
// memory and its memory links are read back.
//
// In the area's "GSCLinkMap" section a component link is a "GSCLink" element
// with a "CPT" per component, then its sub-links as "GSLink" elements.
//
// Not thread-safe: called inside the document's update transaction.

#include "LinkMemories.h"
#include "SameLinks.h"

class SameCLink : public SameLinks {
public:
    // Deep-copies the record; no components, no sub-links.
    explicit SameCLink(const tagKXLINK& record);
    ~SameCLink() override;

    // {A1506E66}: the record, flags with 0x80150000 set; {5E2AF193}: a sub-link's record.
    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    // {5E2AF193}: the sub-links; {9D7C15E4}: the members of the sub-link at the path.
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    // {A1506E66}: masked write on the link and every sub-link; {5E2AF193}: on one sub-link.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Removes every component whose key begins with the path.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Appends the "GSCLink" element.
    bool writeXml(QDomElement& parent) const override;

    // Adds the component of which `item` names any parameter. E_FAIL before
    // anything changes when it is in the link already, its record cannot be
    // read, its name is not the link's or the memory cannot expand it.
    HRESULT addComponent(DocItem& devices, LinkMemories& memories, const tagKXLINK_ITEM& item, GUID* change);
    // Removes the component at the path (its first four parts) from every
    // sub-link; the last component takes the sub-links with it.
    HRESULT removeComponent(const QString& path, GUID* change);
    void setHeader(const tagKXLINK& in);
    void removeSubLinks();

    [[nodiscard]] const tagKXLINK* record() const { return m_info.record(); }
    [[nodiscard]] const QStringList& components() const { return m_components; }
    [[nodiscard]] const QString& componentType() const { return m_componentType; }

    // The reading of one "GSCLink" element: null with `error` set when it is
    // damaged, `skipped` when it has no "ID".
    static std::unique_ptr<SameCLink> readCptLink(const QDomElement& element, bool& skipped, QString& error);

private:
    KXLinkInfo m_info;
    QStringList m_components;
    QString m_componentType;
};

class SameCLinks : public LinkCollection<SameCLink, tagKXLINK> {
public:
    // {A1506E66}: a component link under the path, announcing {57D1790D};
    // its removal announces {2A68428B}. `devices` and `memories` are the
    // area's, not owned.
    SameCLinks(DocItem* devices, LinkMemories* memories);
    ~SameCLinks() override;

    // {1AC79807}: a component.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {1AC79807}: "<link>/<component key>".
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // The section is checked whole first: a damaged one is refused with
    // E_FAIL and changes nothing.
    HRESULT readXml(const QDomElement& section);
    static bool checkXml(const QDomElement& section, QString& error);
    HRESULT collectSameCLinks(const QString& path, QStringList& list) const;

protected:
    [[nodiscard]] std::unique_ptr<SameCLink> makeLink(const tagKXLINK& record) const override;

private:
    DocItem* m_devs;
    LinkMemories* m_memories;
};
