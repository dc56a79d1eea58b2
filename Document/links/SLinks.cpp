/*
 * Keeps scene links with their items and moves them to and from the project file. The collection
 * handles whole links and passes item requests on to the link named by the path, which looks the
 * item up by its own key. Checking and reading a section share one form, so both accept the same
 * sections, and links are stored only after the last element has been read. A recall alters no
 * state and only reports its change.
 */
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

SLink::SLink(const tagKXSLINK& record) : BasicLink(record) {}

SLink::~SLink() = default;

HRESULT SLink::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SceneLink))
        return copyRecordTo(out);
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
    if (isRequestType(type, DocGuid::SceneLinkItem))
        return listMembers(out);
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
    // A recall needs no record, so null is accepted here, unlike in the cases before and after it.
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
        // Overwrites the item where it stands, under the key in path; the key is not derived from
        // the record again.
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
        try {
            // A refused item comes back as E_INVALIDARG, which keeps it apart from E_FAIL for lack
            // of memory. The change is written only once the item is in.
            if (!addItem(path, *static_cast<const tagKXSLINK_ITEM*>(record)))
                return E_INVALIDARG;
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
        // Written before the lookup, so the change is set even when no item is found; a caller has
        // to go by the result.
        reportChange(change, DocGuid::SceneLinkItemRemoved);
        return m_items.removeItem(path) ? S_OK : E_FAIL;
    }
    return DocItem::Remove(type, path, record, change);
}

bool SLink::writeXml(QDomElement& parent) const
{
    QDomElement link = docxml::appendElement(parent, sLinkTag);
    link.setAttribute(QStringLiteral("Id"), QString::number(m_info.record()->number));
    link.setAttribute(QStringLiteral("Label"), wideToString(m_info.record()->label));
    // The item's key is not saved as such: readLink builds it again from the Device and Amp
    // attributes.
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
    // Only a missing attribute skips the link; an Id that is present but empty is still read.
    skipped = !element.hasAttribute(QStringLiteral("Id"));
    if (skipped)
        return nullptr;
    const QString id = element.attribute(QStringLiteral("Id"));
    tagKXSLINK record{};
    record.number = docxml::toDword(id);
    // Owns the label text that record.label points to, so it has to outlive the construction of
    // the link, which makes its own copy. A missing Label becomes "SceneLink", while an empty one
    // stays empty.
    KXStrInfo label(element.attribute(QStringLiteral("Label"), QStringLiteral("SceneLink")));
    record.label = label.record()->str;
    auto link = std::make_unique<SLink>(record);
    for (QDomElement e = element.firstChildElement(sLinkItemTag); !e.isNull(); e = e.nextSiblingElement(sLinkItemTag)) {
        const QString device = e.attribute(QStringLiteral("Device"));
        const QString amp = e.attribute(QStringLiteral("Amp"));
        const QString scene = e.attribute(QStringLiteral("Scene"));
        tagKXSLINK_ITEM item{};
        // One unreadable GUID gives up the whole link. The null result with skipped still false
        // then makes readLinkElements refuse the section.
        if (!stringToGuid(device, item.device) || !stringToGuid(amp, item.amp) || !stringToGuid(scene, item.scene)) {
            error = QStringLiteral("the scene link %1 names the item \"%2/%3/%4\", which is no device, amplifier "
                                   "and scene")
                        .arg(id, device, amp, scene);
            return nullptr;
        }
        // The key is lowered to the form in which items are looked up, whatever case the file
        // uses; the record itself holds the parsed GUIDs.
        link->m_items.storeItem(concatPath(device, amp).toLower(), std::make_unique<KXSLinkItemInfo>(item));
    }
    return link;
}

// ---- SLinks --------------------------------------------------------------------------------

namespace {

// Copies sLinkTag during static initialisation and so has to stay below it: the constants of one
// source file are built from top to bottom.
const LinkSectionForm<SLink> sceneLinkSection{sLinkTag, QStringLiteral("Id"), &SLink::readLink, "Scene link"};

} // namespace

// The order matters: the type handled, then the change for an insert, then the change for a
// removal.
SLinks::SLinks() : LinkCollection({DocGuid::SceneLink, DocGuid::SceneLinkInserted, DocGuid::SceneLinkRemoved}) {}

SLinks::~SLinks() = default;

HRESULT SLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    // The path "3" removes link 3 itself. A path such as "3/<device>/<amplifier>" reaches inside
    // the link, so it bypasses the link removal of LinkCollection and is routed by Map.
    if (isRequestType(type, DocGuid::SceneLink) && pathPartCount(path) != 1)
        return Map::Remove(type, path, record, change);
    return LinkCollection::Remove(type, path, record, change);
}

std::unique_ptr<SLink> SLinks::makeLink(const tagKXSLINK& record) const
{
    return std::make_unique<SLink>(record);
}

bool SLinks::checkXml(const QDomElement& section, QString& error)
{
    // The links read for the check are dropped on return; only the verdict and the error text
    // remain.
    return checkLinkSection(section, sceneLinkSection, error);
}

HRESULT SLinks::readXml(const QDomElement& section)
{
    return readLinkSection(section, sceneLinkSection, *this);
}
