// The lock service's switch-off of the links that hold a parameter that has
// become locked: the memory's own links, and the same-value links and
// same-value component links of the device's area. The memberships are mapped
// once per operation, so that a link is written and announced once.

#include "CptLockCore.h"

#include "KXData.h"
#include "KXLinkRecords.h"
#include "LinkGuids.h"
#include "LinkRecords.h"

namespace {

// A link write that switches the link off and changes nothing else.
constexpr DWORD kSwitchOff = KXLinkFlag::ApplyOn;
// Passed to notify as the size of the record that goes out with a change: one link record.
constexpr int kLinkNoteSize = int(kxLinkRecordSize);

// Builds "device/amp/mem/prm" in lower case. deactivateInArea looks a parameter up by its
// lower-cased path, so the order of the parts and the case here must match the paths its callers
// pass, or no link is found.
QString memberKey(const tagKXLINK_ITEM& member)
{
    return concatPath(concatPath(guidToString(member.device), guidToString(member.amp)),
                      concatPath(QString::number(member.mem), prmIdToString(member.prm)))
        .toLower();
}

bool isOn(const tagKXLINK& link)
{
    return link.flags & KXLinkFlag::On;
}

// Enters every member of the link at `path` that lies on the amplifier, with a
// copy of the link; a list that cannot be read enters nothing.
void mapMembers(DocItem& areas, const GUID& type, const QString& path, const tagKXLINK& link, const QString& device,
                const QString& amp, CCptLockCore::SameLinkMap& map)
{
    KXLinkItemData members;
    if (FAILED(areas.GetList(&type, path, members.list())))
        return;
    for (ULONG m = 0; m < members.count(); ++m) {
        const tagKXLINK_ITEM& member = members.items()[m];
        // Just the member's side is lowered here, so `device` and `amp` must arrive in lower case.
        // A parameter that is a member of several links keeps the one mapped last, since the
        // assignment replaces the earlier copy.
        if (guidToString(member.device).toLower() == device && guidToString(member.amp).toLower() == amp)
            map[memberKey(member)] = std::make_unique<KXLinkInfo>(link);
    }
}

} // namespace

// Maps the lower-cased address of a component's parameters to the path of the link that holds
// them. Links that are off are entered too, unlike in the two same-link maps. If one parameter is
// in two links, the later link in the list replaces the earlier.
void CCptLockCore::mapMemoryLinks(const QString& memoryPath, const QString& component,
                                  QMap<QString, QString>& map) const
{
    KXLinkData links;
    if (!m_devs || FAILED(m_devs->GetList(&DocGuid::Link, memoryPath, links.list())))
        return;
    for (ULONG i = 0; i < links.count(); ++i) {
        const tagKXLINK& link = links.items()[i];
        const QString linkPath = concatPath(memoryPath, QString::number(link.id));
        // The holder path tells deactivateMemoryLink which kind of link it has. For the memory
        // "d/a/3", link 7 gives "d/a/3/7", and link 7 of component link 2 gives "d/a/3/2/7". The
        // members are read below "d/a/3/7" in both cases.
        const QString holder = link.cLinkId != 0 ? concatPath(concatPath(memoryPath, QString::number(link.cLinkId)),
                                                              QString::number(link.id))
                                                 : linkPath;
        KXLinkItemData members;
        // A link whose members cannot be read is passed over, and the remaining links are still
        // mapped.
        if (FAILED(m_devs->GetList(&DocGuid::LinkData, linkPath, members.list())))
            continue;
        for (ULONG m = 0; m < members.count(); ++m) {
            const QString address = prmIdToString(members.items()[m].prm);
            if (firstPathPart(address) == component)
                map.insert(address.toLower(), holder);
        }
    }
}

void CCptLockCore::mapSameLinks(const QString& area, const QString& device, const QString& amp, SameLinkMap& map) const
{
    KXLinkData links;
    if (!m_areas || FAILED(m_areas->GetList(&DocGuid::SameLink, area, links.list())))
        return;
    for (ULONG i = 0; i < links.count(); ++i) {
        const tagKXLINK& link = links.items()[i];
        // A link that is already off needs no write, so its members are not even read.
        if (!isOn(link))
            continue;
        mapMembers(*m_areas, DocGuid::SameLinkMember, concatPath(area, QString::number(link.id)), link, device, amp,
                   map);
    }
}

// Goes two levels down, from the component link to its sub-links, and maps the sub-link's record
// rather than the outer one. Both levels must be on for a member to be entered.
void CCptLockCore::mapSameCptLinks(const QString& area, const QString& device, const QString& amp,
                                   SameLinkMap& map) const
{
    KXLinkData links;
    if (!m_areas || FAILED(m_areas->GetList(&DocGuid::SameCptLink, area, links.list())))
        return;
    for (ULONG i = 0; i < links.count(); ++i) {
        const tagKXLINK& outer = links.items()[i];
        if (!isOn(outer))
            continue;
        // The outer link is addressed by its cLinkId, not its id. deactivateInArea rebuilds this
        // path from the sub-link's own cLinkId, so the two numbers have to agree.
        const QString outerPath = concatPath(area, QString::number(outer.cLinkId));
        KXLinkData inner;
        if (FAILED(m_areas->GetList(&DocGuid::SameSubLink, outerPath, inner.list())))
            continue;
        for (ULONG s = 0; s < inner.count(); ++s) {
            const tagKXLINK& sub = inner.items()[s];
            if (!isOn(sub))
                continue;
            mapMembers(*m_areas, DocGuid::SameSubLinkMembers, concatPath(outerPath, QString::number(sub.id)), sub,
                       device, amp, map);
        }
    }
}

// Answers true when no link holds the parameter, as there is nothing to do then; false means that
// the write failed.
bool CCptLockCore::deactivateMemoryLink(const QString& memoryPath, const tagKXPRM& parameter,
                                        const QMap<QString, QString>& map)
{
    const auto it = map.constFind(prmIdToString(parameter.id).toLower());
    if (it == map.constEnd())
        return true;
    const QString& holder = it.value();
    const int parts = pathPartCount(holder);
    // The remaining fields stay zero: with ApplyOn as the one flag set, the write concerns the on
    // state alone.
    tagKXLINK link{};
    link.id = lastPathPart(holder).toUInt();
    link.type = 1;
    link.flags = kSwitchOff;
    // Five parts mean a component link: "d/a/3/2/7" gives cLinkId 2 from part 3, counted from 0,
    // and id 7 from the last part. With four parts cLinkId stays 0.
    if (parts > 4)
        link.cLinkId = pathPart(holder, 3).toUInt();
    GUID change = GUID_NULL;
    if (FAILED(m_devs->Set(&DocGuid::Link, memoryPath.toLower(), &link, &change)))
        return false;
    // The announced path repeats the one or two link numbers below the memory, such as "d/a/3/7"
    // or "d/a/3/2/7".
    if (change != GUID_NULL)
        notify(change, concatPath(memoryPath, pathTail(parts > 4 ? 2 : 1, holder)), kLinkNoteSize, &link);
    return true;
}

// Answers true just when a write went through. No link, a link already in `done` and a failed
// write all give false, so the caller cannot tell them apart. `componentLinks` must match the
// function that filled `map`, because it decides both the path and the record type.
bool CCptLockCore::deactivateInArea(const QString& area, const QString& prmPath, const SameLinkMap& map,
                                    QSet<QString>& done, bool componentLinks)
{
    const auto it = map.find(prmPath.toLower());
    if (it == map.end())
        return false;
    const tagKXLINK& found = *it->second->record();
    const QString linkPath =
        componentLinks ? concatPath(concatPath(area, QString::number(found.cLinkId)), QString::number(found.id))
                       : concatPath(area, QString::number(found.id));
    if (done.contains(linkPath))
        return false;
    // The write works on a copy, so the mapped record keeps the flags it was read with. The other
    // fields go out as they were read.
    KXLinkInfo write(found);
    write.record()->flags = kSwitchOff;
    GUID change = GUID_NULL;
    const GUID& type = componentLinks ? DocGuid::SameSubLink : DocGuid::SameLink;
    if (!m_areas || FAILED(m_areas->Set(&type, linkPath.toLower(), write.record(), &change)))
        return false;
    // A write that announces nothing is not done: a later parameter writes it again.
    if (change != GUID_NULL) {
        notify(change, linkPath, kLinkNoteSize, write.record());
        done.insert(linkPath);
    }
    return true;
}

bool CCptLockCore::deactivateSameLink(const QString& area, const QString& prmPath, const SameLinkMap& map,
                                      QSet<QString>& done)
{
    return deactivateInArea(area, prmPath, map, done, false);
}

bool CCptLockCore::deactivateSameCptLink(const QString& area, const QString& prmPath, const SameLinkMap& map,
                                         QSet<QString>& done)
{
    return deactivateInArea(area, prmPath, map, done, true);
}
