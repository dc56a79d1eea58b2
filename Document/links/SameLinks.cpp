/*
 * Keeps gangs of parameters that share one value, answers requests on them and carries them to and
 * from XML. A request is chosen by its type GUID: types a link knows are handled here, the rest go
 * on to the base class. Members are looked up by lower-case path, so Insert, Remove and readLink
 * lower the text before they touch the map, while writeXml writes the path built from the stored
 * record. The question which paths are ganged runs from collectSameLinks through collectLinked to
 * covers, which compares the path as given and so needs it in lower case.
 */
#include "SameLinks.h"

#include "DocLog.h"
#include "DocXml.h"
#include "KXLinkRecords.h"
#include "LinkCollection.h"
#include "LinkGuids.h"
#include "LinkSection.h"
#include "LinkRecords.h"
#include "PrmValue.h"

#include <new>

namespace {

const QString gsLinkTag = QStringLiteral("GSLink");
const QString gsLinkItemTag = QStringLiteral("GSLinkItem");

// The member path without its parts 5 (x) and/or 6 (y).
QString reducedPath(const QString& path, bool withoutX, bool withoutY)
{
    QStringList parts = path.split(QLatin1Char('/'));
    // Part 6 has to go before part 5; the other way round y would slide to place 5 and the second
    // removal would take the part behind it. With both flags a/b/1/4/2/-1/-1/0/7 becomes
    // a/b/1/4/2/0/7.
    if (withoutY && parts.size() > 6)
        parts.removeAt(6);
    if (withoutX && parts.size() > 5)
        parts.removeAt(5);
    return parts.join(QLatin1Char('/'));
}

// The member a "GSLinkItem" names: two GUID texts, the memory number and the
// six numbers of the address. False for anything else.
bool parseMember(const QString& text, tagKXLINK_ITEM& member)
{
    // A refused text can leave the member half filled, so its contents count only when the result
    // is true.
    member = {};
    bool ok = false;
    if (pathPartCount(text) != 9)
        return false;
    if (!stringToGuid(pathPart(text, 0), member.device) || !stringToGuid(pathPart(text, 1), member.amp))
        return false;
    member.mem = pathPart(text, 2).toUInt(&ok);
    return ok && stringToPrmId(&member.prm, pathTail(6, text));
}

} // namespace

void applyMaskedLinkWrite(const tagKXLINK& request, tagKXLINK& stored)
{
    // A switch changes only when its mask bit is set too: flags 0x80008000 turn bit 15 on,
    // 0x80000000 turn it off, and 0x00008000 alone leaves it as it was. The mask bits themselves
    // are not stored.
    const DWORD in = request.flags;
    const auto take = [&stored, in](DWORD mask, DWORD bit) {
        if (in & mask)
            stored.flags = (stored.flags & ~bit) | (in & bit);
    };
    take(KXLinkFlag::ApplySwitch0, KXLinkFlag::Switch0);
    take(KXLinkFlag::ApplySwitch2, KXLinkFlag::Switch2);
    take(KXLinkFlag::ApplySwitch4, KXLinkFlag::Switch4);
    take(KXLinkFlag::ApplyOn, KXLinkFlag::On);
    if (in & KXLinkFlag::ApplyLabel) {
        // The copy is made before the old label is freed, so a request whose label is the stored
        // one still works.
        LPWSTR label = duplicateWideString(request.label);
        CoTaskMemFree(stored.label);
        stored.label = label;
    }
}

// ---- SameLink ------------------------------------------------------------------------------

SameLink::SameLink(const tagKXLINK& record) : BasicLink(record) {}

SameLink::~SameLink() = default;

HRESULT SameLink::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SameLink))
        return copyRecordTo(out);
    return DocItem::Get(type, path, out);
}

HRESULT SameLink::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::SameLinkMember))
        return listMembers(out);
    return DocItem::GetList(type, path, out);
}

HRESULT SameLink::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SameLink)) {
        if (!record)
            return E_POINTER;
        reportChange(change, DocGuid::SameLinkChanged);
        applyMaskedLinkWrite(*static_cast<const tagKXLINK*>(record), *m_info.record());
        return S_OK;
    }
    return DocItem::Set(type, path, record, change);
}

HRESULT SameLink::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::SameLinkMember)) {
        if (!record)
            return E_POINTER;
        const auto* member = static_cast<const tagKXLINK_ITEM*>(record);
        // A member that is in the link already is refused here, before the change is reported.
        if (!addItem(linkItemToPath(*member).toLower(), *member))
            return E_FAIL;
        reportChange(change, DocGuid::SameMemberAdded);
        return S_OK;
    }
    return DocItem::Insert(type, path, record, index, change);
}

HRESULT SameLink::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SameLinkMember)) {
        if (!m_items.removeItem(path.toLower()))
            return E_FAIL;
        reportChange(change, DocGuid::SameMemberRemoved);
        return S_OK;
    }
    return DocItem::Remove(type, path, record, change);
}

HRESULT SameLink::writeXml(QDomElement& parent) const
{
    const tagKXLINK* r = m_info.record();
    QDomElement link = docxml::appendElement(parent, gsLinkTag);
    link.setAttribute(QStringLiteral("ID"), QString::number(r->id));
    link.setAttribute(QStringLiteral("Name"), wideToString(r->label));
    link.setAttribute(QStringLiteral("Flags"), QString::number(r->flags));
    for (const KXLinkItemInfo* member : m_items) {
        QDomElement item = docxml::appendElement(link, gsLinkItemTag);
        item.setAttribute(QStringLiteral("ID"), linkItemToPath(*member->record()));
    }
    return S_OK;
}

bool SameLink::covers(const QString& path) const
{
    if (m_items.contains(path))
        return true;
    // A -1 in x or y matches whatever the member has there. The path a/b/1/4/2/-1/0/0/7 reaches
    // the member a/b/1/4/2/3/0/0/7, because both reduce to a/b/1/4/2/0/0/7. This takes a scan over
    // the members, since the map can find whole keys only.
    const bool wx = pathPart(path, 5) == QLatin1String("-1");
    const bool wy = pathPart(path, 6) == QLatin1String("-1");
    if (!wx && !wy)
        return false;
    const QString reduced = reducedPath(path, wx, wy);
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (reducedPath(it.key(), wx, wy) == reduced)
            return true;
    }
    return false;
}

void SameLink::collectLinked(const QString& path, QStringList& list) const
{
    // The written path itself is among the appended keys when it is a member, and nothing here
    // removes duplicates when two links cover the same path.
    if ((m_info.record()->flags & KXLinkFlag::On) && covers(path))
        list += m_items.keys();
}

// ---- SameLinks -----------------------------------------------------------------------------

namespace {

// Must stay below gsLinkTag: both are built at start-up, in the order in which they are defined in
// this file.
const LinkSectionForm<SameLink> sameLinkSection{gsLinkTag, QStringLiteral("ID"), &SameLinks::readLink,
                                                "Same-value link"};

} // namespace

SameLinks::SameLinks() : LinkCollection({DocGuid::SameLink, DocGuid::LinkAdded, DocGuid::SameLinkRemoved}) {}

SameLinks::~SameLinks() = default;

HRESULT SameLinks::GetList(const GUID* type, const QString& path, void* out)
{
    const HRESULT hr = LinkCollection::GetList(type, path, out);
    if (isRequestType(type, DocGuid::SameLink)) {
        auto* list = static_cast<tagKXLINKS*>(out);
        // Sets the mask bits 16, 18, 20 and 31, so a listed record that is written back through
        // Set applies its switches 0, 2, 4 and 15.
        for (ULONG i = 0; SUCCEEDED(hr) && list->items && i < list->count; ++i)
            list->items[i].flags |= KXLinkFlag::SameLinkListMask;
    }
    return hr;
}

std::unique_ptr<SameLink> SameLinks::makeLink(const tagKXLINK& record) const
{
    return std::make_unique<SameLink>(record);
}

std::unique_ptr<SameLink> SameLinks::readLink(const QDomElement& element, bool& skipped, QString& error)
{
    skipped = false;
    const QString id = element.attribute(QStringLiteral("ID"));
    // An element without a number is not damage: error stays untouched and skipped tells the two
    // null results apart.
    if (id.isEmpty()) {
        skipped = true;
        return nullptr;
    }
    tagKXLINK record{};
    record.id = docxml::toDword(id);
    record.flags = docxml::toDword(element.attribute(QStringLiteral("Flags")));
    // Owns the text that record.label points to, so it has to live until the SameLink below has
    // made its deep copy.
    KXStrInfo label(element.attribute(QStringLiteral("Name")));
    record.label = label.record()->str;
    auto link = std::make_unique<SameLink>(record);
    for (QDomElement e = element.firstChildElement(gsLinkItemTag); !e.isNull();
         e = e.nextSiblingElement(gsLinkItemTag)) {
        const QString text = e.attribute(QStringLiteral("ID"));
        tagKXLINK_ITEM member{};
        if (!parseMember(text, member)) {
            error = QStringLiteral("the link %1 names the member \"%2\", which is no member path").arg(id, text);
            return nullptr;
        }
        // The key is lower case, so two texts that differ only in the case of their GUIDs count as
        // the same member.
        if (!link->addItem(text.toLower(), member)) {
            error = QStringLiteral("the link %1 names the member \"%2\" twice").arg(id, text);
            return nullptr;
        }
    }
    return link;
}

bool SameLinks::checkXml(const QDomElement& section, QString& error)
{
    return checkLinkSection(section, sameLinkSection, error);
}

HRESULT SameLinks::readXml(const QDomElement& section)
{
    return readLinkSection(section, sameLinkSection, *this);
}

HRESULT SameLinks::collectSameLinks(const QString& path, QStringList& list) const
{
    // A path that no link covers leaves the list as it was and is still a success.
    for (const SameLink* link : *this)
        link->collectLinked(path, list);
    return S_OK;
}
