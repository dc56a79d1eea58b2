/*
 * Ties components of one type together through numbered sub-links, each gathering the matching
 * parameter of the components added. The collection finds the link by the first path part and
 * hands component requests to it. The link has a temporary memory expand the component, then
 * copies the outcome into its own base class as sub-links and members. The list of components and
 * their common type are kept in step with those members: both are set at the end of an addition,
 * and the type is cleared with the sub-links when the last component goes.
 */
#include "SameCLinks.h"

#include "DocLog.h"
#include "DocXml.h"
#include "KXData.h"
#include "KXLinkRecords.h"
#include "LinkCollection.h"
#include "LinkGuids.h"
#include "LinkSection.h"
#include "LinkRecords.h"
#include "MemoryGuids.h"

#include <cstring>
#include <new>

namespace {

const QString gsCLinkTag = QStringLiteral("GSCLink");
const QString cptTag = QStringLiteral("CPT");
const QString subLinkTag = QStringLiteral("GSLink");

} // namespace

// ---- SameCLink -----------------------------------------------------------------------------

SameCLink::SameCLink(const tagKXLINK& record) : m_info(record) {}

SameCLink::~SameCLink() = default;

HRESULT SameCLink::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SameCptLink)) {
        if (!out)
            return E_POINTER;
        auto* record = static_cast<tagKXLINK*>(out);
        if (!copyLinkRecord(m_info.record(), record))
            return E_FAIL;
        // Set in the caller's copy only; the stored record, and with it the saved Flags attribute,
        // keeps its own value.
        record->flags |= KXLinkFlag::SameLinkListMask;
        return S_OK;
    }
    if (isRequestType(type, DocGuid::SameSubLink)) {
        if (!out)
            return E_POINTER;
        // Sub-links are held by the base as ordinary same-value links, so the request goes on
        // under the base's type with the path unchanged.
        return SameLinks::Get(&DocGuid::SameLink, path, out);
    }
    return SameLinks::Get(type, path, out);
}

HRESULT SameCLink::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SameSubLink)) {
        if (!out)
            return E_POINTER;
        return SameLinks::GetList(&DocGuid::SameLink, path, out);
    }
    if (isRequestType(type, DocGuid::SameSubLinkMembers)) {
        if (!out)
            return E_POINTER;
        return SameLinks::GetList(&DocGuid::SameLinkMember, path, out);
    }
    return SameLinks::GetList(type, path, out);
}

HRESULT SameCLink::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SameCptLink)) {
        if (!record)
            return E_POINTER;
        reportChange(change, DocGuid::SameCptLinkChanged);
        setHeader(*static_cast<const tagKXLINK*>(record));
        return S_OK;
    }
    if (isRequestType(type, DocGuid::SameSubLink)) {
        reportChange(change, DocGuid::SameSubLinkChanged);
        // The base gets no change pointer, so the sub-link change written above is the one the
        // caller sees.
        return SameLinks::Set(&DocGuid::SameLink, path, record, nullptr);
    }
    return DocItem::Set(type, path, record, change);
}

// Neither the type nor the record is looked at: a broadcast counts as the removal of whatever lies
// under path. The path d/a takes out both d/a/m/3 and d/a/m/4, and an empty path matches all
// components.
HRESULT SameCLink::Broadcast(const GUID*, const QString& path, void*, GUID* change)
{
    // The keys are collected first because removeComponent shortens m_components, which must not
    // happen while a loop walks over it.
    QStringList gone;
    for (const QString& key : std::as_const(m_components)) {
        if (key.startsWith(path) && !gone.contains(key))
            gone << key;
    }
    for (const QString& key : std::as_const(gone))
        removeComponent(key, change);
    return S_OK;
}

// Expands one component into members of the sub-links. The link is inserted into a temporary
// memory made for the component, the links that arise there are listed, and the first member of
// each supplies the parameter for the sub-link at the same position.
HRESULT SameCLink::addComponent(DocItem& devices, LinkMemories& memories, const tagKXLINK_ITEM& item, GUID* change)
{
    const QString v = linkItemToPath(item);
    // The first four parts (device, amplifier, memory, component) identify the component. The
    // lower-case text is what m_components holds, so adding the same component twice is refused.
    const QString u = pathHead(4, v).toLower();
    if (m_components.contains(u))
        return E_FAIL;
    KXCptInfo cpt;
    if (FAILED(devices.Get(&DocGuid::Component, u, cpt.record())))
        return E_FAIL;
    const QString t = wideToString(cpt.record()->name);
    // The first component sets the type and later ones have to match it; an empty type accepts
    // whatever comes.
    if (!m_componentType.isEmpty() && m_componentType != t)
        return E_FAIL;
    std::unique_ptr<DocItem> mem =
        memories.componentMemory(pathHead(3, v), pathPart(v, 3), t, wideToString(cpt.record()->dbName));
    if (!mem)
        return E_FAIL;

    {
        KXLinkInfo copy(*m_info.record());
        // Tells the memory which component to expand. It is set on a copy, so the link's own
        // record does not take on the address of the component added last.
        copy.record()->componentItem = item;
        KXRecordArea area{};
        std::memcpy(area.bytes, copy.record(), sizeof(tagKXLINK));
        int index[2] = {0, 0};
        GUID own = GUID_NULL;
        if (FAILED(mem->Insert(&DocGuid::SameCptLink, QString(), area.bytes, index, &own)))
            return E_FAIL;
    }
    KXLinkData memLinks;
    if (FAILED(mem->GetList(&DocGuid::SameCptLink, QString::number(m_info.record()->id), memLinks.list())))
        return E_FAIL;

    // Device, amplifier and memory are the same for all members of this component; only the
    // parameter is filled in anew for each sub-link.
    tagKXLINK_ITEM member{};
    member.device = item.device;
    member.amp = item.amp;
    member.mem = item.mem;
    for (ULONG i = 0; i < memLinks.count(); ++i) {
        const tagKXLINK& memLink = memLinks.items()[i];
        KXLinkItemData members;
        if (FAILED(mem->GetList(&DocGuid::SameCptComponent, QString::number(memLink.id), members.list())))
            return E_FAIL;
        // An empty link is passed over while i still counts on, so a sub-link's number is its
        // position in the list: if only links 0 and 2 have members, sub-links 0 and 2 arise. The
        // next component of the type finds its counterparts by the same positions.
        if (members.count() == 0)
            continue;
        const QString key = QString::number(i);
        {
            KXLinkInfo sub(memLink);
            sub.record()->id = i;
            sub.record()->flags |= KXLinkFlag::On;
            // The answer is not looked at, since an earlier component may already have brought
            // this sub-link; the member insert below decides.
            SameLinks::Insert(&DocGuid::SameLink, key, sub.record(), nullptr, nullptr);
        }
        member.prm = members.items()[0].prm;
        // Insert takes a writable pointer, so it is given a copy and member keeps its fields for
        // the next round.
        tagKXLINK_ITEM copy = member;
        if (FAILED(SameLinks::Insert(&DocGuid::SameLinkMember, concatPath(key, linkItemToPath(member).toLower()), &copy,
                                     nullptr, nullptr)))
            return E_FAIL;
    }
    // Reached only when each sub-link with members has taken its new one, so a component that
    // failed on the way is not listed and does not set the type.
    m_components << u;
    m_componentType = t;
    reportChange(change, DocGuid::SameCptAdded);
    return S_OK;
}

HRESULT SameCLink::removeComponent(const QString& path, GUID* change)
{
    // A path that goes on below the component is cut back to its four parts.
    const QString e = pathHead(4, path);
    if (!m_components.contains(e))
        return E_FAIL;
    KXLinkData subLinks;
    if (FAILED(SameLinks::GetList(&DocGuid::SameLink, QString(), subLinks.list())))
        return E_FAIL;
    for (ULONG i = 0; i < subLinks.count(); ++i) {
        const QString key = QString::number(subLinks.items()[i].id);
        KXLinkItemData members;
        if (FAILED(SameLinks::GetList(&DocGuid::SameLinkMember, key, members.list())))
            return E_FAIL;
        for (ULONG m = 0; m < members.count(); ++m) {
            const QString memberPath = linkItemToPath(members.items()[m]).toLower();
            // Compares the component part of the address alone, so a sub-link loses its members of
            // this component and keeps those of the others.
            if (pathHead(4, memberPath) != e)
                continue;
            if (FAILED(SameLinks::Remove(&DocGuid::SameLinkMember, concatPath(key, memberPath), nullptr, nullptr)))
                return E_FAIL;
        }
    }
    m_components.removeAll(e.toLower());
    // Without components the sub-links have no members left and are dropped as well. Clearing the
    // type lets the next component be of a different one.
    if (m_components.isEmpty()) {
        removeSubLinks();
        m_componentType.clear();
    }
    reportChange(change, DocGuid::SameCptRemoved);
    return S_OK;
}

void SameCLink::setHeader(const tagKXLINK& in)
{
    // The sub-links below are given the incoming record, not the merged own one, so they see just
    // what the caller sent.
    applyMaskedLinkWrite(in, *m_info.record());
    // Every sub-link, whatever its key: a memory link without members leaves
    // a gap in the numbering.
    for (SameLink* sub : *this)
        sub->Set(&DocGuid::SameLink, QString(), const_cast<tagKXLINK*>(&in), nullptr);
}

void SameCLink::removeSubLinks()
{
    clearItems();
}

bool SameCLink::writeXml(QDomElement& parent) const
{
    const tagKXLINK* r = m_info.record();
    QDomElement link = docxml::appendElement(parent, gsCLinkTag);
    link.setAttribute(QStringLiteral("ID"), QString::number(r->cLinkId));
    link.setAttribute(QStringLiteral("Name"), wideToString(r->label));
    link.setAttribute(QStringLiteral("Flags"), QString::number(r->flags));
    link.setAttribute(QStringLiteral("Cpt"), m_componentType);
    for (const QString& key : m_components)
        docxml::appendElement(link, cptTag).setAttribute(QStringLiteral("ID"), key);
    // The base writes its sub-links into this element, next to the component entries, where
    // readCptLink looks for both.
    return SameLinks::writeXml(link);
}

std::unique_ptr<SameCLink> SameCLink::readCptLink(const QDomElement& element, bool& skipped, QString& error)
{
    skipped = false;
    const QString id = element.attribute(QStringLiteral("ID"));
    // A missing ID and an empty one both skip the link, as attribute() returns an empty text for
    // either.
    if (id.isEmpty()) {
        skipped = true;
        return nullptr;
    }
    tagKXLINK record{};
    record.cLinkId = docxml::toDword(id);
    record.flags = docxml::toDword(element.attribute(QStringLiteral("Flags")));
    KXStrInfo label(element.attribute(QStringLiteral("Name")));
    record.label = label.record()->str;
    // Has to be built while label is alive, because record.label points into its text.
    auto link = std::make_unique<SameCLink>(record);
    link->m_componentType = element.attribute(QStringLiteral("Cpt"));
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == cptTag) {
            link->m_components << e.attribute(QStringLiteral("ID"));
        } else if (e.tagName() == subLinkTag) {
            bool subSkipped = false;
            std::unique_ptr<SameLink> sub = SameLinks::readLink(e, subSkipped, error);
            // Null has two meanings here: with subSkipped set the sub-link is merely passed over,
            // without it the element is damaged and the whole component link is refused.
            if (!sub && !subSkipped) {
                // Puts the number of the enclosing link in front of the sub-link's own message, so
                // the warning shows where the damage lies.
                error = QStringLiteral("component link %1: %2").arg(id, error);
                return nullptr;
            }
            if (sub)
                link->storeItem(e.attribute(QStringLiteral("ID")).toLower(), std::move(sub));
        }
    }
    return link;
}

// ---- SameCLinks ----------------------------------------------------------------------------

namespace {

// Has to stay below gsCLinkTag, which is copied into it while the program starts.
const LinkSectionForm<SameCLink> sameCLinkSection{gsCLinkTag, QStringLiteral("ID"), &SameCLink::readCptLink,
                                                  "Same-value component link"};

} // namespace

// Neither pointer is owned. Either may be null; links can then still be kept, but adding a
// component to one fails.
SameCLinks::SameCLinks(DocItem* devices, LinkMemories* memories)
    : LinkCollection({DocGuid::SameCptLink, DocGuid::LinkNumbered, DocGuid::SameCptLinkRemoved}), m_devs(devices),
      m_memories(memories)
{
}

SameCLinks::~SameCLinks() = default;

HRESULT SameCLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::SameCptComponent)) {
        QString rest;
        SameCLink* link = findItem(path, rest);
        if (!link)
            return E_FAIL;
        // Written before the record and the two pointers are checked, so a set change does not
        // prove that the component was added; the result does.
        reportChange(change, DocGuid::SameCptAdded);
        if (!record)
            return E_POINTER;
        if (!m_devs || !m_memories)
            return E_FAIL;
        // The component is named by the record, so the rest of the path is not passed on.
        return link->addComponent(*m_devs, *m_memories, *static_cast<const tagKXLINK_ITEM*>(record), change);
    }
    return LinkCollection::Insert(type, path, record, index, change);
}

HRESULT SameCLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SameCptComponent)) {
        QString rest;
        SameCLink* link = findItem(path, rest);
        if (!link)
            return E_FAIL;
        reportChange(change, DocGuid::SameCptRemoved);
        // Here the rest of the path names the component, and the record is not used.
        return link->removeComponent(rest, change);
    }
    return LinkCollection::Remove(type, path, record, change);
}

std::unique_ptr<SameCLink> SameCLinks::makeLink(const tagKXLINK& record) const
{
    return std::make_unique<SameCLink>(record);
}

bool SameCLinks::checkXml(const QDomElement& section, QString& error)
{
    return checkLinkSection(section, sameCLinkSection, error);
}

HRESULT SameCLinks::readXml(const QDomElement& section)
{
    return readLinkSection(section, sameCLinkSection, *this);
}

HRESULT SameCLinks::collectSameCLinks(const QString& path, QStringList& list) const
{
    // The same list goes to each link in turn and is not emptied first, so entries the caller
    // already has in it are left alone here.
    for (const SameCLink* link : *this)
        link->collectSameLinks(path, list);
    return S_OK;
}
