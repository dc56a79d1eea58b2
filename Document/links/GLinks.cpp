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
                                 .arg(QString::number(n), guidToString(item.device), guidToString(item.amp), memKey,
                                      prmIdToString(address));
        if (!addGlobalItemToLink(path, member, devices))
            return E_FAIL;
    }
    return S_OK;
}

// ---- GLinks --------------------------------------------------------------------------------

namespace {

// {CC13BEB2}: the link that the first path part names writes the offset from
// the member at the rest of the path, through `set`.
template <class Collection, class Item>
HRESULT setGlobalOffsetsAt(const Collection& links, const QString& path, void* record, DocItem* devices,
                           HRESULT (Item::*set)(const QString&, const tagKXLINK_OFFSET&, DocItem&))
{
    if (!record)
        return E_POINTER;
    QString rest;
    Item* link = links.findItem(path, rest);
    if (!link || !devices)
        return E_FAIL;
    return (link->*set)(rest, *static_cast<const tagKXLINK_OFFSET*>(record), *devices);
}

} // namespace

GLinks::GLinks(DocItem* devices, LinkMemories* memories)
    : LinkCollection({DocGuid::GlobalLink, DocGuid::GlobalLinkInserted, DocGuid::GlobalLinkRemoved}), m_devs(devices),
      m_memories(memories)
{
}

GLinks::~GLinks() = default;

HRESULT GLinks::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::LinkOffset))
        return setGlobalOffsetsAt(*this, path, record, m_devs, &Link::setOffsets);
    return LinkCollection::Set(type, path, record, change);
}

HRESULT GLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalLinkMember)) {
        if (!record)
            return E_POINTER;
        if (!m_devs || !addGlobalItemToLink(path, *static_cast<const tagKXLINK_ITEM*>(record), *m_devs))
            return E_FAIL;
        reportChange(change, DocGuid::GlobalMemberAdded);
        return S_OK;
    }
    return LinkCollection::Insert(type, path, record, index, change);
}

HRESULT GLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::GlobalLinkMember))
        return E_FAIL;
    return LinkCollection::Remove(type, path, record, change);
}

std::unique_ptr<Link> GLinks::makeLink(const tagKXLINK& record) const
{
    return std::make_unique<Link>(record);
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

GCLinks::GCLinks(DocItem* devices, LinkMemories* memories)
    : LinkCollection({DocGuid::GlobalCptLink, DocGuid::GlobalCptLinkInserted, DocGuid::GlobalCptLinkRemoved}),
      m_devs(devices), m_memories(memories)
{
}

GCLinks::~GCLinks() = default;

HRESULT GCLinks::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::LinkOffset))
        return setGlobalOffsetsAt(*this, path, record, m_devs, &GCLink::setComponentOffsets);
    return LinkCollection::Set(type, path, record, change);
}

HRESULT GCLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    // Numbered by the collection: the path is not read.
    if (isRequestType(type, m_kind.link)) {
        if (!record)
            return E_POINTER;
        try {
            KXLinkInfo copy(*static_cast<const tagKXLINK*>(record));
            copy.record()->id = ++m_lastNumber;
            if (index)
                index[0] = static_cast<int>(m_lastNumber);
            storeItem(QString::number(m_lastNumber), makeLink(*copy.record()));
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        reportChange(change, m_kind.inserted);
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
    return LinkCollection::Insert(type, path, record, index, change);
}

std::unique_ptr<GCLink> GCLinks::makeLink(const tagKXLINK& record) const
{
    return std::make_unique<GCLink>(record, m_memories);
}
