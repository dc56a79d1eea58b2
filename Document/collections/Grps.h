#pragma once
// The groups of an area: named groups of amplifier channels, nested to any
// depth. `Grps` holds the top-level groups; each `Grp` holds its members and
// its child groups. Paths arrive lower-cased and without the area key: a group
// path is the group keys from the top down, a member path a group path
// followed by the member key "<device>/<amplifier>/<channel>".
//
// In the area's "GroupMap" section a group is a "GP" element whose "GPItem"
// members come before its nested "GP" groups.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDomElement>

class Grp;

// A group is no DocItem: the forwarding reaches a child group through its own
// lower-case operations, and a broadcast becomes its purge.
template <>
struct DocObjCalls<Grp> {
    static HRESULT get(Grp* g, const GUID* type, const QString& path, void* out);
    static HRESULT set(Grp* g, const GUID* type, const QString& path, void* record, GUID* change);
    static HRESULT getList(Grp* g, const GUID* type, const QString& path, void* out);
    static HRESULT insert(Grp* g, const GUID* type, const QString& path, void* record, int* index, GUID* change);
    static HRESULT remove(Grp* g, const GUID* type, const QString& path, void* record, GUID* change);
    static HRESULT broadcast(Grp* g, const GUID* type, const QString& path, void* record, GUID* change);
};

using GrpMap = DocObjMap<Grp, tagKXGP>;

class Grp {
public:
    // Request type of a group (tagKXGP) and of a group member (tagKXGP_ITEM).
    static constexpr GUID groupType = DocGuid::Group;
    static constexpr GUID memberType = DocGuid::GroupMember;
    // The changes a group write announces, at every depth.
    static constexpr GUID groupInserted = DocGuid::GroupInserted;
    static constexpr GUID groupSet = DocGuid::GroupSet;
    static constexpr GUID groupRemoved = DocGuid::GroupRemoved;
    static constexpr GUID memberInserted = DocGuid::GroupMemberInserted;
    static constexpr GUID memberRemoved = DocGuid::GroupMemberRemoved;

    // Deep-copies the record; the group starts without members or children.
    explicit Grp(const tagKXGP& record);
    virtual ~Grp();
    Grp(const Grp&) = delete;
    Grp& operator=(const Grp&) = delete;

    // `path` is what follows this group's key.
    HRESULT get(const GUID* type, const QString& path, void* out);
    HRESULT getList(const GUID* type, const QString& path, void* out);
    HRESULT set(const GUID* type, const QString& path, void* record, GUID* change);
    HRESULT insert(const GUID* type, const QString& path, void* record, int* index, GUID* change);
    HRESULT remove(const GUID* type, const QString& path, void* record, GUID* change);
    // Deletes every member whose key begins with the path text, here and in
    // every child group; S_OK.
    HRESULT purge(const GUID* type, const QString& path, void* record, GUID* change);

    // Appends this group's "GP" element, its members and its children to parent.
    virtual void writeXml(QDomElement& parent) const;

    [[nodiscard]] const tagKXGP* record() const { return m_info.record(); }

    // Reads every "GP" child of parent into level (Algorithms of the group
    // section); E_FAIL at the first damaged group, which `error` names; the
    // groups read before it stay.
    static HRESULT readGroups(const QDomElement& parent, GrpMap& level, QString& error);
    // Adds a group under the one-part path at this level: E_FAIL when the key
    // is taken; the record is deep-copied.
    static HRESULT insertGroup(GrpMap& level, const QString& key, const void* record, GUID* change);

private:
    static HRESULT readGroup(const QDomElement& element, GrpMap& level, QString& error);
    HRESULT readMember(const QDomElement& element, QString& error);

    GrpMap m_groups;
    KXGpInfo m_info;
    DocItemMap<KXGpItemInfo, tagKXGP_ITEM> m_items;
};

class Grps : public DocItem, public GrpMap {
public:
    Grps() = default;
    ~Grps() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // The notice that a device or amplifier leaves: every group drops its members.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Into the area's "GroupMap" element; always succeeds.
    virtual HRESULT writeXml(QDomElement& groupMap) const;
    // From the area's "GroupMap" element; E_FAIL for a damaged group.
    HRESULT readXml(const QDomElement& groupMap);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& groupMap, QString& error);
};
