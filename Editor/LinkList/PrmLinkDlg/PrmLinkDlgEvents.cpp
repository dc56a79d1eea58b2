/*
 * Keeps the rows of the window's four trees in step with single changes in the document. A handler
 * receives a slash-separated path, lets takeEvent split it, rearranges the parts into the key its
 * page's map uses, and changes, makes or removes the row found there. While the window is hidden
 * nothing is applied and a flag records that a refresh is due. Handlers of the GP and GC pages
 * also drop events of an area other than the current one. A link's row has to exist before GP, LP
 * or GC items can be added to it, and map and tree have to change together, since later events
 * look rows up by key.
 */
#include "PrmLinkDlg.h"

#include "KXEListViewItem.h"
#include "KXInfo.h"
#include "KXMemData.h"
#include "PrmLinkDlgRows.h"
#include "PrmLinkMng.h"

#include <cstring>

// ---- link events ------------------------------------------------------------------------------------------

namespace {

// The events that name a global link by area and number warn on another
// form of path and go on with what they have.
bool twoParts(const QStringList& ids, int line)
{
    // A path of three parts warns and still passes; a single part warns and gives false. After
    // true a caller may therefore read ids[0] and ids[1].
    if (ids.count() != 2) {
        const char* file = std::strrchr(__FILE__, '/');
        qWarning("ASSERT: \"%s\" in %s (%d)", "ids.count() == 2", file ? file + 1 : __FILE__, line);
    }
    return ids.count() >= 2;
}
// A macro, so that __LINE__ is the line of the handler that asked and the warning points there,
// not into twoParts.
#define TWO_PARTS(ids) twoParts((ids), __LINE__)

// A component link record names its component in its component item.
int cptNumber(const tagKXLINK& link)
{
    return int(link.componentItem.prm.cpt);
}

// Looks at direct children only and returns the first match. A null parent gives null, so the
// result of a failed lookup can be passed straight in, as updateLCLink does.
KXEListViewItem* childOfKind(const QTreeWidgetItem* parent, int kind)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        auto* child = dynamic_cast<KXEListViewItem*>(parent->child(i));
        if (child && child->m_nKind == kind)
            return child;
    }
    return nullptr;
}

} // namespace

// True means ids holds the path's parts; false means the event is to be dropped. A split gives at
// least one part even for an empty path, so ids[0] can be read after true, but any further part
// needs a count check.
bool KXEPrmLinkDlg::takeEvent(const QString& path, QStringList& ids)
{
    // ids is left untouched here, so handlers have to test the result before they read ids. That
    // fixes the order of their conditions: takeEvent, then the count, then the area.
    if (!isVisible()) {
        m_bNeedRefresh = true;
        return false;
    }
    ids = path.split(QLatin1Char('/'));
    // The rows are keyed by the GUID texts the reads give; the document's
    // paths may spell them in the other case.
    for (QString& part : ids) {
        // "{ab}/{cd}/3" becomes "{AB}/{CD}/3"; numbers and other parts without a brace stay as
        // they are.
        if (part.startsWith(QLatin1Char('{')))
            part = part.toUpper();
    }
    return true;
}

bool KXEPrmLinkDlg::isCurrentArea(const QString& area) const
{
    // takeEvent has put the path's GUID in upper case; ignoring case means that the spelling of
    // m_strAreaId does not matter.
    return area.compare(m_strAreaId, Qt::CaseInsensitive) == 0;
}

// With a parent the row goes below it, and list and cptMode are not used; without one it becomes a
// top row of list.
KXEListViewItem* KXEPrmLinkDlg::newDeviceRow(QTreeWidget* list, KXEListViewItem* parent, const QString& dev,
                                             bool cptMode)
{
    QString name = m_deviceNames.value(dev);
    QString model = m_deviceModels.value(dev);
    // A device shown under several links is read once. A failed read is not cached: this row gets
    // an empty name, and the next row made for the device tries the read again.
    if (!m_deviceNames.contains(dev)) {
        KXDevInfo record;
        if (m_pPrmLinkMng->getDev(dev, record)) {
            name = wideToString(record.record()->label);
            model = wideToString(record.record()->desc);
            m_deviceNames.insert(dev, name);
            m_deviceModels.insert(dev, model);
        }
    }
    if (parent)
        return new KXEListViewItem(parent, name, dev, model);
    return new KXEListViewItem(list, name, dev, model, cptMode);
}

KXEListViewItem* KXEPrmLinkDlg::newAmpRow(KXEListViewItem* parent, const QString& dev, const QString& amp)
{
    // A failed read leaves a zeroed record, as in the full build.
    KXAmpInfo record;
    // The row is made whatever getAmp returns. Nothing is cached, so each new amplifier row reads
    // its label afresh.
    m_pPrmLinkMng->getAmp(dev, amp, record);
    return new KXEListViewItem(parent, ampText(*record.record()), amp, wideToString(record.record()->desc));
}

// Returns the row the caller hangs its own rows on: the amplifier's, or the device's when amp is
// the null GUID. keyTail keeps copies of a unit apart. The GP tree passes the link number, so
// device D under links 5 and 6 has the keys "D/5" and "D/6"; the LP tree passes nothing and has
// one row "D".
KXEListViewItem* KXEPrmLinkDlg::unitRow(ItemMap& map, const QString& dev, const QString& amp,
                                        const QStringList& keyTail, const std::function<KXEListViewItem*()>& makeDevice,
                                        const std::function<KXEListViewItem*(KXEListViewItem*)>& makeAmp)
{
    KXEListViewItem* devRow = foundOrMade(map, joinKey(QStringList{dev} + keyTail), makeDevice);
    if (amp == kNullGuid)
        return devRow;
    return foundOrMade(map, joinKey(QStringList{dev, amp} + keyTail), [&] { return makeAmp(devRow); });
}

void KXEPrmLinkDlg::updateGPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    // The word goes in as it came, with the change bits it carries. readState would mark further
    // properties as changed.
    if (KXEListViewItem* row = found(m_itemMapGP, ids[1]))
        row->setModeWord(link.flags);
}

void KXEPrmLinkDlg::updateLPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    // The path has the same order as the link key addLPLink builds, device/amplifier/memory/link,
    // so joining the parts gives the key.
    if (KXEListViewItem* row = found(m_itemMapLP, joinKey(ids)))
        row->setModeWord(readState(link.flags));
}

// A path area/link switches all parameter rows of the link; area/link/record switches only the
// rows whose m_nLinkId is that record. Longer paths change nothing.
void KXEPrmLinkDlg::updateGCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    // Only a write of the on state changes the rows here.
    if ((link.flags & (LinkMode::On << LinkMode::ChangeShift)) == 0)
        return;
    const int on = (link.flags & LinkMode::On) ? 1 : 0;
    // addGCComponent enters the group row under this key, "5/Parameter" for link 5. Without a
    // group there are no parameter rows to switch.
    KXEListViewItem* group = found(m_itemMapGC, joinKey({ids[1], kParameterRow}));
    if (!group || ids.count() > 3)
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        auto* row = static_cast<KXEListViewItem*>(group->child(i));
        if (ids.count() == 2) {
            row->setOn(on);
        } else if (row->m_nLinkId == ids[2].toInt()) {
            row->setOn(on);
            m_treeOps.refreshMemberStates(row);
        }
    }
}

// Five path parts name one row, which takes its state from link. Four parts name a whole component
// link: its records are read again and each parameter row takes the flags of its own record, so
// link itself is not used.
void KXEPrmLinkDlg::updateLCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    if (ids.count() == 5) {
        // The last two path parts come first in this key: D/A/2/7/4 looks up "7/4/D/A/2".
        // Component rows are filed in another order, with the component number at the end.
        if (KXEListViewItem* row = found(m_itemMapLC, joinKey({ids[3], ids[4], ids[0], ids[1], ids[2]}))) {
            row->setModeWord(readState(link.flags));
            m_treeOps.refreshMemberStates(row);
        }
        return;
    }
    if (ids.count() != 4)
        return;
    KXEListViewItem* group = childOfKind(found(m_itemMapLC, joinKey(ids)), LinkTreeRow::KindGroup);
    KXLinkData records;
    if (!group || !m_pPrmLinkMng->getLCLinkRecords(ids[0], ids[1], ids[2].toInt(), records))
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        auto* row = static_cast<KXEListViewItem*>(group->child(i));
        if (row->m_nKind != LinkTreeRow::KindParameter)
            continue;
        for (ULONG r = 0; r < records.count(); ++r) {
            const tagKXLINK& record = records.items()[r];
            // Both numbers have to match, because the records of a memory may belong to different
            // component links: a row with id 3 and index 7 takes the flags of record 3 with
            // cLinkId 7, not 8. The test for 0 keeps records without a component link from
            // matching a row whose index is 0.
            if (record.cLinkId != 0 && int(record.id) == row->m_nLinkId && int(record.cLinkId) == row->m_nLinkIndex)
                row->setModeWord(readState(record.flags));
        }
    }
}

void KXEPrmLinkDlg::updateDeviceName(const QString& path, const tagKXDEV& device)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    // The cache has to follow the new name even if no tree shows the device now, or newDeviceRow
    // would label later rows with the old one.
    m_deviceNames.insert(joinKey(ids), wideToString(device.label));
    for (int page : {kGP, kLP, kGC, kLC})
        LinkTreeOps::setNodeTexts(listView(page), joinKey(ids), 1, wideToString(device.label));
}

void KXEPrmLinkDlg::updateAmpName(const QString& path, const tagKXAMP& amp)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    // There is no cache to update here, as newAmpRow reads the record for each row it makes.
    for (int page : {kGP, kLP, kGC, kLC})
        LinkTreeOps::setNodeTexts(listView(page), joinKey(ids), 2, ampText(amp));
}

void KXEPrmLinkDlg::addGPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    // A repeated add for a link already in the tree is dropped. Without the last test a second row
    // would appear and its map entry would replace the first one's, which no key would then reach.
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]) || found(m_itemMapGP, ids[1]))
        return;
    auto* row = new KXEListViewItem(m_pListViewGPLink, linkName(link, link.id), LinkTreeRow::KindLink, true, false,
                                    int(link.id), kNullGuid, kNullGuid, 0, 0, QString(), 0);
    m_itemMapGP.insert(ids[1], row);
    // readState flags every property as changed, so the new row takes over the whole state and not
    // just a part of it.
    row->setModeWord(readState(link.flags));
    showItem(row);
}

// Makes whatever is missing on the way down from the link: device, amplifier if there is one,
// component, then the member itself. An item whose link has no row is dropped.
void KXEPrmLinkDlg::addGPLinkItem(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGP;
    const int id = ids[1].toInt();
    const QString linkKey = number(id);
    KXEListViewItem* linkRow = found(map, linkKey);
    if (!linkRow)
        return;
    const QString dev = guidToString(item.device);
    const QString amp = guidToString(item.amp);
    const int memory = int(item.mem);
    KXEListViewItem* parent = unitRow(
        map, dev, amp, {linkKey}, [&] { return newDeviceRow(nullptr, linkRow, dev, false); },
        [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
    // The link number at the end sets the same component apart under different links: "D/A/2/9/5"
    // for link 5, "D/A/2/9/6" for link 6.
    const QString cptKey = joinKey({dev, amp, number(memory), number(item.prm.cpt), linkKey});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(parent, m_pPrmLinkMng->cptName(dev, amp, memory, item.prm.cpt),
                                   LinkTreeRow::KindComponent, id, dev, amp, 0, 0, QString(), 0);
    });
    // Null means that the link row has been removed, so there is nothing left to show.
    if (KXEListViewItem* member = replaceMemberRow(map, linkRow, cptRow, linkKey, dev, amp, memory, item.prm))
        showItem(member);
}

// In this tree the links hang below the device or amplifier, not above it. The link number comes
// from the record, the unit and memory from the first three path parts. A repeated event makes no
// second row and only sets the flags again.
void KXEPrmLinkDlg::addLPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 3)
        return;
    ItemMap& map = m_itemMapLP;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int id = int(link.id);
    KXEListViewItem* parent = unitRow(
        map, dev, amp, {}, [&] { return newDeviceRow(m_pListViewLPLink, nullptr, dev, false); },
        [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
    const QString linkKey = joinKey({dev, amp, number(memory), number(id)});
    KXEListViewItem* linkRow = foundOrMade(map, linkKey, [&] {
        return new KXEListViewItem(parent, linkName(link, link.id), LinkTreeRow::KindLink, id, dev, amp, memory, 0,
                                   QString(), 0);
    });
    linkRow->setModeWord(readState(link.flags));
    showItem(linkRow);
}

// Adds the row of one parameter below cptRow and removes the one an earlier event made for the
// same address. On a null result linkRow has been removed with all below it, so a caller must
// touch neither linkRow nor cptRow afterwards.
KXEListViewItem* KXEPrmLinkDlg::replaceMemberRow(ItemMap& map, KXEListViewItem* linkRow, KXEListViewItem* cptRow,
                                                 const QString& linkKey, const QString& dev, const QString& amp,
                                                 int memory, const KXPRM_ID& id)
{
    // Looked up before addMemberRow works on the same map, so that it finds the earlier row and
    // not the one about to be added.
    KXEListViewItem* older = found(map, joinKey({linkKey, dev, amp, number(memory), LinkTreeOps::prmAddressText(id)}));
    bool hide = false;
    KXEListViewItem* member = addMemberRow(map, cptRow, linkKey, dev, amp, memory, id, hide);
    if (older)
        m_treeOps.removeItemTree(map, older);
    // As in the full build, a link holding a parameter the device keeps to
    // itself is not shown.
    if (!hide)
        return member;
    m_treeOps.removeItemTree(map, linkRow);
    itemSelected(nullptr);
    return nullptr;
}

void KXEPrmLinkDlg::addLPLinkItem(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 4)
        return;
    ItemMap& map = m_itemMapLP;
    // The first four path parts are the link key addLPLink uses. An item that arrives before its
    // link is dropped.
    KXEListViewItem* linkRow = found(map, joinKey(ids.mid(0, 4)));
    if (!linkRow)
        return;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int id = ids[3].toInt();
    const int cpt = item.prm.cpt;
    const QString cptKey = joinKey({dev, amp, number(memory), number(cpt), number(id)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent,
                                   id, dev, amp, memory, cpt, QString(), 0);
    });
    // The bare link number is passed as linkKey, so member keys start with it, as in
    // "5/D/A/2/...". removeLPLinkItem has to rebuild that order.
    KXEListViewItem* member = replaceMemberRow(map, linkRow, cptRow, number(id), dev, amp, memory, item.prm);
    if (!member)
        return;
    // The link follows the member added last. This has to come after the null check, since linkRow
    // no longer exists when replaceMemberRow returns null.
    linkRow->setTwoState(member->m_bTwoState);
    showItem(member);
}

void KXEPrmLinkDlg::addGCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]) || found(m_itemMapGC, ids[1]))
        return;
    // Component links are numbered by cLinkId, which goes in as the last argument while the link
    // id stays 0; addGPLink fills the two the other way round.
    auto* row = new KXEListViewItem(m_pListViewGCLink, linkName(link, link.cLinkId), LinkTreeRow::KindLink, true, true,
                                    0, kNullGuid, kNullGuid, 0, 0, QString(), int(link.cLinkId));
    m_itemMapGC.insert(ids[1], row);
    showItem(row);
}

void KXEPrmLinkDlg::addGCComponent(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGC;
    const int link = ids[1].toInt();
    const QString linkKey = number(link);
    KXEListViewItem* linkRow = found(map, linkKey);
    if (!linkRow)
        return;
    // The tree sorts its rows, so the group row is looked for among all.
    KXEListViewItem* group = childOfKind(linkRow, LinkTreeRow::KindGroup);
    // The group is made only while the link has no rows below it. removeGCComponent takes the
    // group away when nothing else is left, so the next component added makes and fills it anew.
    if (!group && linkRow->childCount() == 0) {
        group = new KXEListViewItem(linkRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid, kNullGuid, 0, 0,
                                    QString(), link);
        map.insert(joinKey({linkKey, kParameterRow}), group);
    }
    const QString dev = guidToString(item.device);
    const QString amp = guidToString(item.amp);
    const int memory = int(item.mem);
    const int cpt = item.prm.cpt;
    // Device and amplifier share one row here, directly below the link and labelled with the
    // device's name; there is no amplifier level.
    const QString devKey = joinKey({dev, amp, linkKey});
    KXEListViewItem* devRow = found(map, devKey);
    if (!devRow) {
        devRow = newDeviceRow(nullptr, linkRow, dev, true);
        // newDeviceRow knows nothing of links, so the number is set afterwards.
        devRow->m_nLinkIndex = link;
        map.insert(devKey, devRow);
    }
    const QString cptKey = joinKey({linkKey, dev, amp, number(memory), number(cpt)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(devRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent, 0,
                                   dev, amp, memory, cpt, QString(), link);
    });
    showItem(cptRow);
    m_treeOps.refreshMemberStates(cptRow);
    // Parameter rows are read once, for the component that finds the group empty. Components added
    // while the group has rows bring none of their own.
    if (!group || group->childCount() > 0)
        return;
    KXLinkData records;
    if (!m_pPrmLinkMng->getGCLinkRecords(m_strAreaId, link, records))
        return;
    for (ULONG r = 0; r < records.count(); ++r) {
        const tagKXLINK& record = records.items()[r];
        KXLinkItemData members;
        // A record whose items cannot be read is skipped, and the others still get their rows.
        if (!m_pPrmLinkMng->getGCLinkRecordItems(m_strAreaId, link, int(record.id), members))
            continue;
        for (ULONG j = 0; j < members.count(); ++j) {
            if (KXEListViewItem* row = m_treeOps.insertParameterRow(group, map, dev, amp, memory,
                                                                    members.items()[j].prm, int(record.id), link))
                row->setModeWord(readState(record.flags));
        }
    }
}

// A path D/A/2/7 names link 7 of memory 2, and all rows missing for it are made, from the device
// down. Five parts go to addLCComponentNode, which adds a component only to a link already in the
// tree.
void KXEPrmLinkDlg::addLCComponent(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    if (ids.count() == 5) {
        addLCComponentNode(ids, link);
        return;
    }
    if (ids.count() != 4)
        return;
    ItemMap& map = m_itemMapLC;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int group = ids[3].toInt();
    const QString groupNumber = number(group);
    const int cpt = cptNumber(link);
    const int restrictions = restrictionBits(m_pPrmLinkMng->cptRestrictions(dev, memory, cpt));
    KXEListViewItem* linkRow = found(map, joinKey(ids));
    if (!linkRow) {
        KXEListViewItem* devRow =
            foundOrMade(map, joinKey({dev, amp}), [&] { return newDeviceRow(m_pListViewLCLink, nullptr, dev, true); });
        linkRow = new KXEListViewItem(devRow, QStringLiteral("Link%1").arg(group), LinkTreeRow::KindLink, 0, dev, amp,
                                      memory, 0, QString(), group);
        map.insert(joinKey(ids), linkRow);
    }
    const QString cptKey = joinKey({groupNumber, dev, amp, number(memory), number(cpt)});
    KXEListViewItem* cptRow = found(map, cptKey);
    if (!cptRow) {
        cptRow = new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent,
                                     0, dev, amp, memory, cpt, QString(), group);
        map.insert(cptKey, cptRow);
        // Set only when the component is new; a repeated event leaves the link row's restrictions
        // alone.
        linkRow->setRestrictions(restrictions);
    }
    showItem(cptRow);
    const QString parameterKey = joinKey({groupNumber, dev, amp, kParameterRow});
    // The parameter rows are read once, when the group row is made, and only members of this
    // event's component get one. Later components of the link find the key taken and add none.
    if (!found(map, parameterKey)) {
        auto* parameterRow = new KXEListViewItem(linkRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid,
                                                 kNullGuid, 0, 0, QString(), group);
        map.insert(parameterKey, parameterRow);
        KXLinkData records;
        if (!m_pPrmLinkMng->getLCLinkRecords(dev, amp, memory, records))
            return;
        for (ULONG r = 0; r < records.count(); ++r) {
            const tagKXLINK& record = records.items()[r];
            // Only this link's rows: a memory may hold several component
            // links.
            if (int(record.cLinkId) != group)
                continue;
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getLCLinkRecordItems(dev, amp, memory, int(record.id), members))
                continue;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                if (member.prm.cpt != cpt)
                    continue;
                if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory, member.prm,
                                                                        int(record.id), group)) {
                    row->setModeWord(readState(record.flags));
                    row->setRestrictions(restrictions);
                }
            }
        }
    }
    m_treeOps.refreshMemberStates(cptRow);
}

// The component number comes from the record; the fifth path part is not read.
void KXEPrmLinkDlg::addLCComponentNode(const QStringList& ids, const tagKXLINK& link)
{
    ItemMap& map = m_itemMapLC;
    KXEListViewItem* linkRow = found(map, joinKey(ids.mid(0, 4)));
    if (!linkRow)
        return;
    const int cpt = cptNumber(link);
    const int memory = ids[2].toInt();
    // Same order as in addLCComponent, link/device/amplifier/memory/component, so a component
    // added by either method is found by the other and by removeLCLinkItem.
    const QString cptKey = joinKey({ids[3], ids[0], ids[1], ids[2], number(cpt)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(ids[0], ids[1], memory, cpt),
                                   LinkTreeRow::KindComponent, 0, ids[0], ids[1], memory, cpt, QString(),
                                   ids[3].toInt());
    });
    showItem(cptRow);
    m_treeOps.refreshMemberStates(cptRow);
}

// itemSelected(nullptr) runs even when the key has no row.
void KXEPrmLinkDlg::removeKeyedRow(ItemMap& map, const QString& key)
{
    if (KXEListViewItem* row = found(map, key))
        m_treeOps.removeItemTree(map, row);
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeGPLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    removeKeyedRow(m_itemMapGP, ids[1]);
}

void KXEPrmLinkDlg::removeGPLinkItem(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !isCurrentArea(ids[0]))
        return;
    // Without the area the path is already the member key replaceMemberRow looks up:
    // area/5/D/A/2/x gives "5/D/A/2/x".
    removeKeyedRow(m_itemMapGP, joinKey(ids.mid(1)));
}

void KXEPrmLinkDlg::removeLPLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    removeKeyedRow(m_itemMapLP, joinKey(ids));
}

void KXEPrmLinkDlg::removeLPLinkItem(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 8)
        return;
    // The link number moves to the front and parts 4 to 6 are left out: D/A/2/5/p/q/r/x gives
    // "5/D/A/2/x". mid(7) takes all that remains, so an address that itself holds slashes stays
    // whole.
    removeKeyedRow(m_itemMapLP, joinKey(QStringList{ids[3], ids[0], ids[1], ids[2]} + ids.mid(7)));
}

void KXEPrmLinkDlg::removeGCLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    removeKeyedRow(m_itemMapGC, ids[1]);
}

void KXEPrmLinkDlg::removeGCComponent(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGC;
    // Without the area the path has the order of the component key from addGCComponent,
    // link/device/amplifier/memory/component.
    KXEListViewItem* cptRow = found(map, joinKey(ids.mid(1)));
    if (cptRow) {
        m_treeOps.removeItemTree(map, cptRow);
        if (KXEListViewItem* linkRow = found(map, ids[1])) {
            // Counted after the removal: a single child of group kind means that no component is
            // left. Otherwise the group stays and its states are worked out again without the
            // removed component.
            auto* only = linkRow->childCount() == 1 ? static_cast<KXEListViewItem*>(linkRow->child(0)) : nullptr;
            if (only && only->m_nKind == LinkTreeRow::KindGroup) {
                // A global component link outlives its last component.
                m_treeOps.removeItemTree(map, only);
            } else {
                for (int i = 0; i < linkRow->childCount(); ++i) {
                    auto* child = static_cast<KXEListViewItem*>(linkRow->child(i));
                    if (child->m_nKind == LinkTreeRow::KindGroup)
                        m_treeOps.refreshMemberStates(child);
                }
            }
        }
    }
    itemSelected(nullptr);
}

// A record that names a component removes that component; component number 0 removes the row of
// the whole link, found by the full path.
void KXEPrmLinkDlg::removeLCLinkItem(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 4)
        return;
    if (cptNumber(link) != 0)
        removeLCComponent(joinKey({ids[3], ids[0], ids[1], ids[2], number(cptNumber(link))}));
    else if (KXEListViewItem* row = found(m_itemMapLC, joinKey(ids)))
        m_treeOps.removeItemTree(m_itemMapLC, row);
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeLCComponent(const QString& key)
{
    ItemMap& map = m_itemMapLC;
    KXEListViewItem* cptRow = found(map, key);
    if (!cptRow)
        return;
    // The parent has to be read before the removal, as cptRow must not be used after it.
    auto* linkRow = static_cast<KXEListViewItem*>(cptRow->parent());
    m_treeOps.removeItemTree(map, cptRow);
    if (!linkRow)
        return;
    // A local component link goes with its last component.
    if (linkRow->childCount() == 1 && childOfKind(linkRow, LinkTreeRow::KindGroup))
        m_treeOps.removeItemTree(map, linkRow);
    else if (linkRow->childCount() > 0)
        m_treeOps.refreshMemberStates(static_cast<KXEListViewItem*>(linkRow->child(0)));
}

void KXEPrmLinkDlg::removeDevice(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    // One device may have several rows on a page, such as "D/5" and "D/6" in the GP tree, so the
    // rows are searched for by GUID and not through a single key.
    for (int page : {kGP, kLP, kGC, kLC})
        m_treeOps.removeDeviceNodes(*itemMap(page), listView(page), joinKey(ids));
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeAmp(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    for (int page : {kGP, kLP, kGC, kLC})
        m_treeOps.removeAmpNodes(*itemMap(page), listView(page), joinKey(ids));
    itemSelected(nullptr);
}

#undef TWO_PARTS
