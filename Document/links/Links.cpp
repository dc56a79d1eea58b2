/*
 * Answers document requests for parameter links and carries a global link's members, offsets and
 * ranges out to the device memories. In the collection, the first path part finds the link and the
 * rest is the member key inside it. The link then sends its own requests to the device collection
 * under lower-case device paths, with each record it writes there laid out in a separate buffer. A
 * global member is added in a fixed order: link, member, own list, then range.
 */
#include "Links.h"

#include "CoreGuids.h"
#include "DocXml.h"
#include "LinkGuids.h"
#include "LinkRecords.h"

#include <QSet>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The device collection keys its devices, amplifiers and memories by
// lower-case text, as the document hands every path on.
QString devicePathOf(const tagKXLINK_ITEM& member)
{
    return linkItemToPath(member).toLower();
}

} // namespace

bool sameParameter(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
}

// ---- Link ----------------------------------------------------------------------------------

Link::Link(const tagKXLINK& record) : BasicLink(record) {}

Link::~Link() = default;

HRESULT Link::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestTypeOf(type, {DocGuid::GlobalLink, DocGuid::Link, DocGuid::GlobalCptLink, DocGuid::GroupLink}))
        return copyRecordTo(out);
    return DocItem::Get(type, path, out);
}

HRESULT Link::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestTypeOf(type, {DocGuid::GlobalLinkMember, DocGuid::LinkData, DocGuid::GroupLinkMember}))
        return listMembers(out);
    return DocItem::GetList(type, path, out);
}

bool Link::hasParameter(const KXPRM_ID& address) const
{
    for (const KXLinkItemInfo* member : m_items) {
        if (sameParameter(member->record()->prm, address))
            return true;
    }
    return false;
}

HRESULT Link::setOffsets(const QString& path, const tagKXLINK_OFFSET& offset, DocItem& devices)
{
    KXLinkOffsetInfo info(offset);
    // Holds the lower-case paths already written, so members that resolve to the same device path
    // get the offset once.
    QSet<QString> handled;
    for (const KXLinkItemInfo* member : m_items) {
        const QString p = devicePathOf(*member->record());
        if (p.compare(path, Qt::CaseInsensitive) == 0 || handled.contains(p))
            continue;
        handled.insert(p);
        // One offset record serves all the writes; only its parameter address changes from member
        // to member.
        info.record()->prm = member->record()->prm;
        KXRecordArea area{};
        std::memcpy(area.bytes, info.record(), sizeof(tagKXLINK_OFFSET));
        // Offsets written before a refused one stay in place; nothing is rolled back.
        if (FAILED(devices.Set(&DocGuid::LinkOffset, p, area.bytes, nullptr)))
            return E_FAIL;
    }
    return S_OK;
}

bool Link::addGlobalItem(const QString& path, const tagKXLINK_ITEM& item, DocItem& devices)
{
    // Part 3 of the path gives way to the link number, so the memory is addressed by link: for
    // link 12 that part becomes "12".
    const QString devicePath = replacePathPart(3, path, QString::number(m_info.record()->id)).toLower();
    {
        KXLinkInfo copy(*m_info.record());
        KXRecordArea area{};
        std::memcpy(area.bytes, copy.record(), sizeof(tagKXLINK));
        // The answer is left unread; the member insert below decides whether the memory has taken
        // the link.
        devices.Insert(&DocGuid::GlobalLink, devicePath, area.bytes, nullptr, nullptr);
    }
    KXRecordArea area{};
    std::memcpy(area.bytes, m_info.record(), sizeof(tagKXLINK));
    // The member sits behind the link record at kxLinkRecordSize, so one buffer hands over both.
    std::memcpy(area.bytes + kxLinkRecordSize, &item, sizeof item);
    if (FAILED(devices.Insert(&DocGuid::GlobalLinkMember, devicePath, area.bytes, nullptr, nullptr)))
        return false;
    if (!addItem(path, item))
        return false;
    // Comes last because the range is computed over m_items, which must already hold the new
    // member.
    updateRange(devices);
    return true;
}

// Works in two passes: the first gathers the limits of the members into one range, the second
// sends it out. The passes cannot be merged, since a memory written early would get a range that
// lacks the later members.
bool Link::updateRange(DocItem& devices)
{
    // The parameter records live until the range has gone out: a text
    // value's string belongs to them.
    std::vector<std::unique_ptr<KXPrmInfo>> parameters;
    LinkRange range(m_info.record()->id);
    for (const KXLinkItemInfo* member : m_items) {
        auto parameter = std::make_unique<KXPrmInfo>();
        // A member whose parameter cannot be read adds nothing to the range, but its memory still
        // receives the result below.
        if (FAILED(devices.Get(&DocGuid::Parameter, devicePathOf(*member->record()), parameter->record())))
            continue;
        range.add(*parameter->record());
        parameters.push_back(std::move(parameter));
    }
    QSet<QString> memories;
    for (const KXLinkItemInfo* member : m_items) {
        // The first three path parts name the memory: members under d/a/m/4 and d/a/m/7 share
        // d/a/m, which gets the range once.
        const QString memory = pathHead(3, devicePathOf(*member->record()));
        if (memories.contains(memory))
            continue;
        memories.insert(memory);
        KXRecordArea area{};
        std::memcpy(area.bytes, &range.record(), sizeof(tagKXLINK_RANGE));
        devices.Set(&DocGuid::LinkRange, memory, area.bytes, nullptr);
    }
    return true;
}

HRESULT Link::writeXml(QDomElement& parent) const
{
    const tagKXLINK* r = m_info.record();
    QDomElement e = docxml::appendElement(parent, QStringLiteral("Links"));
    e.setAttribute(QStringLiteral("Id"), QString::number(r->id));
    e.setAttribute(QStringLiteral("Type"), QString::number(r->type));
    e.setAttribute(QStringLiteral("Flags"), QString::number(r->flags));
    e.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    e.setAttribute(QStringLiteral("Mode"), QString::number(r->mode));
    return S_OK;
}

// ---- Links ---------------------------------------------------------------------------------

Links::Links() = default;

Links::~Links()
{
    clearItems();
}

HRESULT Links::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::Link)) {
        if (!record)
            return E_POINTER;
        return insertLink(path, *static_cast<const tagKXLINK*>(record));
    }
    return Map::Insert(type, path, record, index, change);
}

HRESULT Links::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::Link))
        return removeItem(path) ? S_OK : E_FAIL;
    return Map::Remove(type, path, record, change);
}

HRESULT Links::insertLink(const QString& key, const tagKXLINK& record)
{
    // Checked first because storeItem would replace a link already held under the key.
    if (contains(key))
        return E_FAIL;
    try {
        storeItem(key, std::make_unique<Link>(record));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

bool Links::addItemToLink(const QString& path, const tagKXLINK_ITEM& item)
{
    QString rest;
    Link* link = findItem(path, rest);
    return link && link->addItem(rest, item);
}

bool Links::addGlobalItemToLink(const QString& path, const tagKXLINK_ITEM& item, DocItem& devices)
{
    QString rest;
    Link* link = findItem(path, rest);
    return link && link->addGlobalItem(rest, item, devices);
}

DWORD Links::findLinkByParameter(const KXPRM_ID& address) const
{
    for (auto it = begin(); it != end(); ++it) {
        // The number is read back from the key text: "17" gives 17, and a key that is no number
        // gives 0, the same answer as no match.
        if (it.value()->hasParameter(address))
            return it.key().toUInt();
    }
    return 0;
}
