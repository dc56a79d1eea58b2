#include "GLinks.h"

#include "CoreGuids.h"
#include "KXData.h"
#include "LinkCollection.h"
#include "LinkGuids.h"
#include "LinkRecords.h"

#include <cstring>
#include <new>
#include <vector>

// ---- expansion of a component --------------------------------------------------------------

HRESULT Links::addComponentItems(const tagKXLINK& record, DocItem& devices, LinkMemories& memories)
{
    const tagKXLINK_ITEM& item = record.componentItem;
    const QString ampPath = concatPath(guidToString(item.device), guidToString(item.amp));
    KXAmpInfo amp;
    if (FAILED(devices.Get(&DocGuid::Amplifier, ampPath.toLower(), amp.record())))
        return E_FAIL;
    std::unique_ptr<DocItem> mems = memories.amplifierMemories(wideToString(amp.record()->desc), ampPath);
    if (!mems)
        return E_FAIL;
    const QString memKey = QString::number(item.mem);

    // The memory expands a component into its own links only under its
    // component-link type (a plain link would stay one link without members);
    // it hands back the number that its expansion links carry.
    DWORD cLink = 0;
    {
        KXLinkInfo copy(record);
        KXRecordArea area{};
        std::memcpy(area.bytes, copy.record(), sizeof(tagKXLINK));
        int index[2] = {0, 0};
        // A memory number the description does not have fails here.
        if (FAILED(mems->Insert(&DocGuid::LinkEntry, memKey, area.bytes, index, nullptr)) || index[1] <= 0)
            return E_FAIL;
        cLink = DWORD(index[1]);
    }
    KXLinkData memLinks;
    if (FAILED(mems->GetList(&DocGuid::Link, concatPath(memKey, QString::number(cLink)), memLinks.list())))
        return E_FAIL;

    // Later components find the global link by the address without the
    // component number; the member keeps the real address, since a device
    // memory takes only addresses it has.
    std::vector<KXPRM_ID> addresses;
    for (ULONG i = 0; i < memLinks.count(); ++i) {
        // The memory lists all its links; only those of this expansion count.
        if (memLinks.items()[i].cLinkId != cLink)
            continue;
        KXLinkItemData members;
        const QString linkKey = concatPath(memKey, QString::number(memLinks.items()[i].id));
        if (FAILED(mems->GetList(&DocGuid::LinkItems, linkKey, members.list())))
            return E_FAIL;
        if (members.count() != 0)
            addresses.push_back(members.items()[0].prm);
    }
    // A later component whose parameters find no link is of another kind: it
    // joins nothing, rather than putting its members into number 0, which is
    // every memory's own link.
    const bool hadLinks = !isEmpty();
    if (hadLinks) {
        for (const KXPRM_ID& address : addresses) {
            if (findLinkByParameter(address) == 0)
                return E_FAIL;
        }
    }
    for (const KXPRM_ID& address : addresses) {
        DWORD n = 0;
        if (hadLinks)
            n = findLinkByParameter(address);
        else if (!memories.takeGlobalLinkNumber(n))
            return E_FAIL;
        tagKXLINK global{};
        global.id = n;
        insertLink(QString::number(n), global);
        tagKXLINK_ITEM member{};
        member.device = item.device;
        member.amp = item.amp;
        member.mem = item.mem;
        member.prm = address;
        const QString path = QStringLiteral("%1/%2/%3/%4/%5")
                                 .arg(QString::number(n), guidToString(item.device), guidToString(item.amp),
                                      memKey, prmIdToString(address));
        if (!addGlobalItemToLink(path, member, devices))
            return E_FAIL;
    }
    return S_OK;
}

// ---- GLinks --------------------------------------------------------------------------------

GLinks::GLinks(DocItem* devices, LinkMemories* memories) : m_devs(devices), m_memories(memories) {}

GLinks::~GLinks() = default;

HRESULT GLinks::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::GlobalLink))
        return listLinkRecords(*this, out);
    return Links::GetList(type, path, out);
}

HRESULT GLinks::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::LinkOffset)) {
        if (!record)
            return E_POINTER;
        QString rest;
        Link* link = findItem(path, rest);
        if (!link || !m_devs)
            return E_FAIL;
        return link->setOffsets(rest, *static_cast<const tagKXLINK_OFFSET*>(record), *m_devs);
    }
    return Links::Set(type, path, record, change);
}

HRESULT GLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalLink)) {
        const auto make = [record] { return std::make_unique<Link>(*static_cast<const tagKXLINK*>(record)); };
        return insertLinkAt(*this, path, record, make, DocGuid::GlobalLinkInserted, change);
    }
    if (isRequestType(type, DocGuid::GlobalLinkMember)) {
        if (!record)
            return E_POINTER;
        if (!m_devs || !addGlobalItemToLink(path, *static_cast<const tagKXLINK_ITEM*>(record), *m_devs))
            return E_FAIL;
        reportChange(change, DocGuid::GlobalMemberAdded);
        return S_OK;
    }
    return Links::Insert(type, path, record, index, change);
}

HRESULT GLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalLink))
        return removeLinkAt(*this, path, DocGuid::GlobalLinkRemoved, change);
    if (isRequestType(type, DocGuid::GlobalLinkMember))
        return E_FAIL;
    return Links::Remove(type, path, record, change);
}

bool GLinks::writeXml(QDomElement& parent) const
{
    for (const Link* link : *this)
        link->writeXml(parent);
    return true;
}

// ---- GCLink --------------------------------------------------------------------------------

GCLink::GCLink(const tagKXLINK& record, LinkMemories* memories)
    : Link(record), m_links(std::make_unique<Links>()), m_memories(memories)
{
}

GCLink::~GCLink() = default;

HRESULT GCLink::addComponentItem(const tagKXLINK_ITEM& item, DocItem& devices)
{
    if (!m_memories)
        return E_FAIL;
    KXLinkInfo copy(*m_info.record());
    copy.record()->componentItem = item;
    return m_links->addComponentItems(*copy.record(), devices, *m_memories);
}

HRESULT GCLink::setComponentOffsets(const QString& path, const tagKXLINK_OFFSET& offset, DocItem& devices)
{
    if (!m_links)
        return E_FAIL;
    QString rest;
    Link* link = m_links->findItem(path, rest);
    if (!link)
        return E_FAIL;
    return link->setOffsets(rest, offset, devices);
}

// ---- GCLinks -------------------------------------------------------------------------------

GCLinks::GCLinks(DocItem* devices, LinkMemories* memories) : m_devs(devices), m_memories(memories) {}

GCLinks::~GCLinks()
{
    clearItems();
}

HRESULT GCLinks::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::GlobalCptLink))
        return listLinkRecords(*this, out);
    return Map::GetList(type, path, out);
}

HRESULT GCLinks::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::LinkOffset)) {
        if (!record)
            return E_POINTER;
        QString rest;
        GCLink* link = findItem(path, rest);
        if (!link || !m_devs)
            return E_FAIL;
        return link->setComponentOffsets(rest, *static_cast<const tagKXLINK_OFFSET*>(record), *m_devs);
    }
    return Map::Set(type, path, record, change);
}

HRESULT GCLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalCptLink)) {
        if (!record)
            return E_POINTER;
        try {
            KXLinkInfo copy(*static_cast<const tagKXLINK*>(record));
            copy.record()->id = ++m_lastNumber;
            if (index)
                index[0] = static_cast<int>(m_lastNumber);
            storeItem(QString::number(m_lastNumber), std::make_unique<GCLink>(*copy.record(), m_memories));
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        reportChange(change, DocGuid::GlobalCptLinkInserted);
        return S_OK;
    }
    if (isRequestType(type, DocGuid::GlobalCptAdd)) {
        if (!record)
            return E_POINTER;
        QString rest;
        GCLink* link = findItem(path, rest);
        if (!link || !m_devs)
            return E_FAIL;
        return link->addComponentItem(*static_cast<const tagKXLINK_ITEM*>(record), *m_devs);
    }
    return Map::Insert(type, path, record, index, change);
}

HRESULT GCLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalCptLink))
        return removeLinkAt(*this, path, DocGuid::GlobalCptLinkRemoved, change);
    return Map::Remove(type, path, record, change);
}

bool GCLinks::writeXml(QDomElement& parent) const
{
    for (const GCLink* link : *this)
        link->writeXml(parent);
    return true;
}
