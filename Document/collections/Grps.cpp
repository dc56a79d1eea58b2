/*
 * Keeps a tree of groups, each holding child groups and members, and answers requests at any
 * depth. The map's forwarding strips the first path part and calls the group it names through
 * DocObjCalls; that group either answers for itself or passes the remaining path to its own
 * children. Grps is the top level of the tree and differs from a group in having no record and no
 * members. The XML functions walk the same tree recursively, and reading fills the maps directly
 * without reporting changes.
 */
#include "Grps.h"

#include "DocLog.h"
#include "DocXml.h"

#include <new>

namespace {

const QString gpTag = QStringLiteral("GP");
const QString gpItemTag = QStringLiteral("GPItem");

} // namespace

// ---- forwarding into child groups ----------------------------------------------------------

HRESULT DocObjCalls<Grp>::get(Grp* g, const GUID* type, const QString& path, void* out)
{
    return g->get(type, path, out);
}

HRESULT DocObjCalls<Grp>::set(Grp* g, const GUID* type, const QString& path, void* record, GUID* change)
{
    return g->set(type, path, record, change);
}

HRESULT DocObjCalls<Grp>::getList(Grp* g, const GUID* type, const QString& path, void* out)
{
    return g->getList(type, path, out);
}

HRESULT DocObjCalls<Grp>::insert(Grp* g, const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    return g->insert(type, path, record, index, change);
}

HRESULT DocObjCalls<Grp>::remove(Grp* g, const GUID* type, const QString& path, void* record, GUID* change)
{
    return g->remove(type, path, record, change);
}

// A broadcast reaches a group as a purge, so any broadcast sent into the groups removes members,
// whatever its type.
HRESULT DocObjCalls<Grp>::broadcast(Grp* g, const GUID* type, const QString& path, void* record, GUID* change)
{
    return g->purge(type, path, record, change);
}

// ---- Grp -----------------------------------------------------------------------------------

Grp::Grp(const tagKXGP& record) : m_info(record) {}

Grp::~Grp() = default;

// Serves both the top level and the child groups; the level passed in is the map that receives the
// new group.
HRESULT Grp::insertGroup(GrpMap& level, const QString& key, const void* record, GUID* change)
{
    if (!record)
        return E_POINTER;
    // storeItem would delete the group already there together with everything below it, so a taken
    // key is refused.
    if (level.contains(key))
        return E_FAIL;
    try {
        level.storeItem(key, std::make_unique<Grp>(*static_cast<const tagKXGP*>(record)));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The change is written only once the group is stored; a failed insert leaves it untouched.
    reportChange(change, groupInserted);
    return S_OK;
}

HRESULT Grp::get(const GUID* type, const QString& path, void* out)
{
    if (!out)
        return E_POINTER;
    if (isRequestType(type, groupType)) {
        // An empty path means this group itself. Anything longer starts with the key of a child
        // group.
        if (!path.isEmpty())
            return m_groups.Get(type, path, out);
        return copyGpRecord(m_info.record(), static_cast<tagKXGP*>(out)) ? S_OK : E_FAIL;
    }
    if (isRequestType(type, memberType)) {
        // A member key is itself a path of device, amplifier and channel, so the path alone does
        // not tell a member from a way down. Child groups are tried first: "g2/dev/amp/0" goes to
        // child g2, which has no child "dev" and finds "dev/amp/0" among its members.
        if (m_groups.contains(firstPathPart(path)))
            return m_groups.Get(type, path, out);
        const KXGpItemInfo* member = m_items.item(path);
        if (!member)
            return E_FAIL;
        // The record is copied byte for byte, so a pointer added to it later would be shared with
        // the caller.
        std::memcpy(out, member->record(), sizeof(tagKXGP_ITEM));
        return S_OK;
    }
    return E_FAIL;
}

HRESULT Grp::getList(const GUID* type, const QString& path, void* out)
{
    if (!out)
        return E_POINTER;
    if (isRequestType(type, groupType)) {
        // Lists the direct children only; deeper groups need a request of their own with the path
        // of their parent.
        if (path.isEmpty())
            return m_groups.getList(static_cast<tagKXGPS*>(out));
        return m_groups.GetList(type, path, out);
    }
    if (isRequestType(type, memberType)) {
        if (path.isEmpty())
            return m_items.getList(static_cast<tagKXGP_ITEMS*>(out));
        return m_groups.GetList(type, path, out);
    }
    return E_FAIL;
}

HRESULT Grp::set(const GUID* type, const QString& path, void* record, GUID* change)
{
    // Members have nothing to set; they are only inserted and removed.
    if (!isRequestType(type, groupType))
        return E_FAIL;
    if (!path.isEmpty())
        return m_groups.Set(type, path, record, change);
    if (!record)
        return E_POINTER;
    reportChange(change, groupSet);
    const auto* in = static_cast<const tagKXGP*>(record);
    m_info.setName(wideToString(in->label));
    // Only label and number are taken from the caller's record; id and type stay as they were at
    // insertion.
    m_info.record()->no = in->no;
    return S_OK;
}

HRESULT Grp::insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    // The number of parts decides where an insert lands. One part names a new child group of this
    // group, three parts name a new member of it. A member path "g2/dev/amp/0" has four parts here
    // and goes down, and g2 then sees the three that are left.
    const int parts = pathPartCount(path);
    if (isRequestType(type, groupType)) {
        if (parts == 1)
            return insertGroup(m_groups, path, record, change);
        return m_groups.Insert(type, path, record, index, change);
    }
    if (isRequestType(type, memberType)) {
        if (parts != 3)
            return m_groups.Insert(type, path, record, index, change);
        if (!record)
            return E_POINTER;
        // A duplicate member gives E_INVALIDARG, while a duplicate group gives E_FAIL.
        if (m_items.contains(path))
            return E_INVALIDARG;
        try {
            m_items.storeItem(path, std::make_unique<KXGpItemInfo>(*static_cast<const tagKXGP_ITEM*>(record)));
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        reportChange(change, memberInserted);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT Grp::remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, memberType)) {
        // Same order as in get: a child group with this key takes the request before the members
        // are searched.
        if (m_groups.contains(firstPathPart(path)))
            return m_groups.Remove(type, path, record, change);
        if (!m_items.removeItem(path))
            return E_FAIL;
        reportChange(change, memberRemoved);
        return S_OK;
    }
    if (isRequestType(type, groupType)) {
        if (pathPartCount(path) != 1)
            return m_groups.Remove(type, path, record, change);
        // Deleting the child deletes its members and nested groups too; only the one removal is
        // reported.
        if (!m_groups.removeItem(path))
            return E_FAIL;
        reportChange(change, groupRemoved);
        return S_OK;
    }
    return E_FAIL;
}

// Here the path is not a way through the tree but the beginning of member keys: a device's key
// removes its members for every amplifier and channel. Broadcast hands the path on unshortened, so
// each level compares the same text. An empty path matches every member. The change is not
// written, and S_OK comes back even when nothing matched.
HRESULT Grp::purge(const GUID* type, const QString& path, void* record, GUID* change)
{
    m_items.removeItemsWithPrefix(path);
    m_groups.Broadcast(type, path, record, change);
    return S_OK;
}

void Grp::writeXml(QDomElement& parent) const
{
    QDomElement gp = docxml::appendElement(parent, gpTag);
    const tagKXGP* r = m_info.record();
    gp.setAttribute(QStringLiteral("ID"), guidToString(r->id));
    gp.setAttribute(QStringLiteral("Type"), QString::number(r->type));
    gp.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    gp.setAttribute(QStringLiteral("No"), QString::number(r->no));
    for (const KXGpItemInfo* member : m_items) {
        const tagKXGP_ITEM* m = member->record();
        QDomElement item = docxml::appendElement(gp, gpItemTag);
        item.setAttribute(QStringLiteral("Dev"), guidToString(m->dev));
        item.setAttribute(QStringLiteral("Amp"), guidToString(m->amp));
        item.setAttribute(QStringLiteral("CH"), QString::number(m->ch));
    }
    // Child groups nest inside this element after its members. readGroup takes the two kinds in
    // any order.
    for (const Grp* child : m_groups)
        child->writeXml(gp);
}

HRESULT Grp::readGroups(const QDomElement& parent, GrpMap& level, QString& error)
{
    for (QDomElement e = parent.firstChildElement(gpTag); !e.isNull(); e = e.nextSiblingElement(gpTag)) {
        // The first bad group ends the reading; groups stored before it stay in the level.
        if (FAILED(readGroup(e, level, error)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Grp::readGroup(const QDomElement& element, GrpMap& level, QString& error)
{
    const QString id = element.attribute(QStringLiteral("ID"));
    // A group without an ID is left out with everything inside it, and this is no error; an ID
    // that is present but no GUID fails the section.
    if (id.isEmpty())
        return S_OK;
    tagKXGP record{};
    if (!stringToGuid(id, record.id)) {
        error = QStringLiteral("the group ID \"%1\" is no GUID").arg(id);
        return E_FAIL;
    }
    record.type = docxml::toDword(element.attribute(QStringLiteral("Type")));
    record.no = docxml::toDword(element.attribute(QStringLiteral("No")));
    try {
        // The default applies only when the attribute is absent: an empty "Label" stays empty.
        KXStrInfo label(element.attribute(QStringLiteral("Label"), QStringLiteral("group")));
        record.label = label.record()->str;
        auto group = std::make_unique<Grp>(record);
        // The group is filled completely before it enters the level, so an error in a member or
        // nested group discards it whole. Elements with other tags are passed over.
        for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            HRESULT hr = S_OK;
            if (e.tagName() == gpItemTag)
                hr = group->readMember(e, error);
            else if (e.tagName() == gpTag)
                hr = readGroup(e, group->m_groups, error);
            if (FAILED(hr))
                return E_FAIL;
        }
        // When two groups of one level have the same ID, the later one replaces the earlier with
        // all its content.
        level.storeItem(id.toLower(), std::move(group));
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Grp::readMember(const QDomElement& element, QString& error)
{
    const QString dev = element.attribute(QStringLiteral("Dev"));
    const QString amp = element.attribute(QStringLiteral("Amp"));
    const QString ch = element.attribute(QStringLiteral("CH"));
    tagKXGP_ITEM member{};
    // Only texts that are present have to be GUIDs. This comes before the test for a missing
    // device, so a malformed "Amp" fails the section even in a member without "Dev".
    if ((!dev.isEmpty() && !stringToGuid(dev, member.dev)) || (!amp.isEmpty() && !stringToGuid(amp, member.amp))) {
        error = QStringLiteral("the group \"%1\" has the member \"%2/%3\", which names no device and amplifier")
                    .arg(guidToString(record()->id), dev, amp);
        return E_FAIL;
    }
    if (dev.isEmpty())
        return S_OK;
    if (amp.isEmpty())
        member.amp = GUID_NULL;
    member.ch = docxml::toDword(ch);
    // The key is made of the texts as the file has them.
    const QString key = appendPath(appendPath(dev, amp), ch).toLower();
    // The first of two equal members is kept, unlike groups, where the last one wins.
    if (!m_items.contains(key))
        m_items.storeItem(key, std::make_unique<KXGpItemInfo>(member));
    return S_OK;
}

// ---- Grps ----------------------------------------------------------------------------------

Grps::~Grps() = default;

HRESULT Grps::Get(const GUID* type, const QString& path, void* out)
{
    return GrpMap::Get(type, path, out);
}

HRESULT Grps::GetList(const GUID* type, const QString& path, void* out)
{
    // Only groups can be listed at the top. A member list needs a path, since members live inside
    // groups; with an empty one the forwarding finds no item and fails.
    if (isRequestType(type, Grp::groupType) && path.isEmpty()) {
        if (!out)
            return E_POINTER;
        return getList(static_cast<tagKXGPS*>(out));
    }
    return GrpMap::GetList(type, path, out);
}

HRESULT Grps::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    return GrpMap::Set(type, path, record, change);
}

HRESULT Grps::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    // One part creates a top-level group. For "g1/g2" the forwarding hands "g2" to g1, which
    // creates it as its own child.
    if (isRequestType(type, Grp::groupType) && pathPartCount(path) == 1)
        return Grp::insertGroup(*this, path, record, change);
    return GrpMap::Insert(type, path, record, index, change);
}

HRESULT Grps::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, Grp::groupType) && pathPartCount(path) == 1) {
        // At the top level the change is written first, also when nothing is
        // removed; the caller announces only what succeeded.
        reportChange(change, Grp::groupRemoved);
        return removeItem(path) ? S_OK : E_FAIL;
    }
    return GrpMap::Remove(type, path, record, change);
}

HRESULT Grps::Broadcast(const GUID* type, const QString& path, void* record, GUID* change)
{
    return GrpMap::Broadcast(type, path, record, change);
}

HRESULT Grps::writeXml(QDomElement& groupMap) const
{
    for (const Grp* group : *this)
        group->writeXml(groupMap);
    return S_OK;
}

HRESULT Grps::readXml(const QDomElement& groupMap)
{
    QString error;
    // Nothing is cleared beforehand, and after a failure the groups read so far remain in the
    // collection.
    if (FAILED(Grp::readGroups(groupMap, *this, error))) {
        qCWarning(lcDoc).noquote() << "Group section:" << error;
        return E_FAIL;
    }
    return S_OK;
}

bool Grps::checkXml(const QDomElement& groupMap, QString& error)
{
    // Reading into a collection of its own tests the section without touching the document; the
    // groups built are deleted on return.
    Grps scratch;
    return SUCCEEDED(Grp::readGroups(groupMap, scratch, error));
}
