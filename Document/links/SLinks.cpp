#include "SLinks.h"

#include "DocLog.h"
#include "DocXml.h"
#include "LinkCollection.h"
#include "LinkGuids.h"
#include "LinkSection.h"
#include "SceneGuids.h"

#include <cstring>
#include <new>

namespace {

const QString sLinkTag = QStringLiteral("SLink");
const QString sLinkItemTag = QStringLiteral("SLinkItem");

} // namespace

// ---- SLink ---------------------------------------------------------------------------------

SLink::SLink(const tagKXSLINK& record) : m_info(record) {}

SLink::~SLink() = default;

HRESULT SLink::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SceneLink)) {
        if (!out)
            return E_POINTER;
        return copySLinkRecord(m_info.record(), static_cast<tagKXSLINK*>(out)) ? S_OK : E_FAIL;
    }
    if (isRequestType(type, DocGuid::SceneLinkItem)) {
        if (!out)
            return E_POINTER;
        const KXSLinkItemInfo* item = m_items.item(path);
        if (!item)
            return E_FAIL;
        std::memcpy(out, item->record(), sizeof(tagKXSLINK_ITEM));
        return S_OK;
    }
    return DocItem::Get(type, path, out);
}

HRESULT SLink::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SceneLinkItem)) {
        if (!out)
            return E_POINTER;
        return m_items.getList(static_cast<tagKXSLINK_ITEMS*>(out));
    }
    return DocItem::GetList(type, path, out);
}

HRESULT SLink::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SceneLink)) {
        if (!record)
            return E_POINTER;
        // The number is the link's key: only the label changes.
        m_info.setName(wideToString(static_cast<const tagKXSLINK*>(record)->label));
        reportChange(change, DocGuid::SceneLinkChanged);
        return S_OK;
    }
    if (isRequestType(type, DocGuid::SceneLinkRecall)) {
        reportChange(change, DocGuid::SceneLinkRecall);
        return S_OK;
    }
    if (isRequestType(type, DocGuid::SceneLinkItem)) {
        if (!record)
            return E_POINTER;
        KXSLinkItemInfo* item = m_items.item(path);
        if (!item)
            return E_FAIL;
        std::memcpy(item->record(), record, sizeof(tagKXSLINK_ITEM));
        reportChange(change, DocGuid::SceneLinkItemChanged);
        return S_OK;
    }
    return DocItem::Set(type, path, record, change);
}

HRESULT SLink::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::SceneLinkItem)) {
        if (!record)
            return E_POINTER;
        if (m_items.contains(path))
            return E_INVALIDARG;
        try {
            m_items.storeItem(path, std::make_unique<KXSLinkItemInfo>(*static_cast<const tagKXSLINK_ITEM*>(record)));
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        reportChange(change, DocGuid::SceneLinkItemInserted);
        return S_OK;
    }
    return DocItem::Insert(type, path, record, index, change);
}

HRESULT SLink::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SceneLinkItem)) {
        reportChange(change, DocGuid::SceneLinkItemRemoved);
        return m_items.removeItem(path) ? S_OK : E_FAIL;
    }
    return DocItem::Remove(type, path, record, change);
}

HRESULT SLink::Broadcast(const GUID*, const QString& path, void*, GUID*)
{
    m_items.removeItemsWithPrefix(path);
    return S_OK;
}

bool SLink::writeXml(QDomElement& parent) const
{
    QDomElement link = docxml::appendElement(parent, sLinkTag);
    link.setAttribute(QStringLiteral("Id"), QString::number(m_info.record()->number));
    link.setAttribute(QStringLiteral("Label"), wideToString(m_info.record()->label));
    for (const KXSLinkItemInfo* info : m_items) {
        const tagKXSLINK_ITEM* item = info->record();
        QDomElement e = docxml::appendElement(link, sLinkItemTag);
        e.setAttribute(QStringLiteral("Device"), guidToString(item->device));
        e.setAttribute(QStringLiteral("Amp"), guidToString(item->amp));
        e.setAttribute(QStringLiteral("Scene"), guidToString(item->scene));
    }
    return true;
}

std::unique_ptr<SLink> SLink::readLink(const QDomElement& element, bool& skipped, QString& error)
{
    skipped = !element.hasAttribute(QStringLiteral("Id"));
    if (skipped)
        return nullptr;
    const QString id = element.attribute(QStringLiteral("Id"));
    tagKXSLINK record{};
    record.number = docxml::toDword(id);
    KXStrInfo label(element.attribute(QStringLiteral("Label"), QStringLiteral("SceneLink")));
    record.label = label.record()->str;
    auto link = std::make_unique<SLink>(record);
    for (QDomElement e = element.firstChildElement(sLinkItemTag); !e.isNull(); e = e.nextSiblingElement(sLinkItemTag)) {
        const QString device = e.attribute(QStringLiteral("Device"));
        const QString amp = e.attribute(QStringLiteral("Amp"));
        const QString scene = e.attribute(QStringLiteral("Scene"));
        tagKXSLINK_ITEM item{};
        if (!stringToGuid(device, item.device) || !stringToGuid(amp, item.amp) || !stringToGuid(scene, item.scene)) {
            error = QStringLiteral("the scene link %1 names the item \"%2/%3/%4\", which is no device, amplifier "
                                   "and scene")
                        .arg(id, device, amp, scene);
            return nullptr;
        }
        link->m_items.storeItem(concatPath(device, amp).toLower(), std::make_unique<KXSLinkItemInfo>(item));
    }
    return link;
}

// ---- SLinks --------------------------------------------------------------------------------

SLinks::SLinks() = default;

SLinks::~SLinks()
{
    clearItems();
}

HRESULT SLinks::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SceneLink))
        return listLinkRecords(*this, out);
    return Map::GetList(type, path, out);
}

HRESULT SLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::SceneLink)) {
        const auto make = [record] { return std::make_unique<SLink>(*static_cast<const tagKXSLINK*>(record)); };
        return insertLinkAt(*this, path, record, make, DocGuid::SceneLinkInserted, change);
    }
    return Map::Insert(type, path, record, index, change);
}

HRESULT SLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SceneLink) && pathPartCount(path) == 1)
        return removeLinkAt(*this, path, DocGuid::SceneLinkRemoved, change);
    return Map::Remove(type, path, record, change);
}

bool SLinks::writeXml(QDomElement& parent) const
{
    for (const SLink* link : *this)
        link->writeXml(parent);
    return true;
}

bool SLinks::checkXml(const QDomElement& section, QString& error)
{
    return checkLinkSection<SLink>(section, sLinkTag, QStringLiteral("Id"), &SLink::readLink, error);
}

HRESULT SLinks::readXml(const QDomElement& section)
{
    return readLinkSection<SLink>(section, sLinkTag, QStringLiteral("Id"), &SLink::readLink, *this, "Scene link");
}
