/*
 * Fills the four link trees from the link manager's records: parameter links and component links,
 * both in an area-wide and a per-device form. refreshLinkTree() picks the trees, and each builder
 * hands its fill step to rebuild(), which empties the tree and its item map first and turns
 * sorting back on afterwards. Rows are found again through the map, whose keys join ids, so
 * records that share a unit, component or group also share a row. The device name tables are
 * refilled by startBuild() and drive the walk over local links, so a fill step depends on that
 * call having succeeded.
 */
#include "PrmLinkDlg.h"

#include "KXEListViewItem.h"
#include "KXEListViewStateRecorder.h"
#include "KXInfo.h"
#include "KXMemData.h"
#include "PrmLinkDlgRows.h"
#include "PrmLinkMng.h"

#include <QHeaderView>

// ---- rebuilds --------------------------------------------------------------------------------------------

void KXEPrmLinkDlg::refreshLinkTree(int pages)
{
    // The area id must be set before a builder runs: startBuild() keeps the devices of this area
    // alone, and the global reads take the id as their argument. pages is a bit mask, so kGP | kLC
    // rebuilds those two trees and leaves the other two as they are. Without a manager the id is
    // empty and the rebuilt trees end up with no rows.
    m_strAreaId = m_pPrmLinkMng ? m_pPrmLinkMng->currentAreaId() : QString();
    if (pages & kGP)
        buildGPLinkTree();
    if (pages & kLP)
        buildLPLinkTree();
    if (pages & kGC)
        buildGCLinkTree();
    if (pages & kLC)
        buildLCLinkTree();
    buttonClicked(pressedPage());
}

// Wraps the fill of one tree. startBuild() empties the map, so the recorder has to be given the
// map before that call. The inner block keeps it alive until the rows are sorted and the columns
// fitted.
void KXEPrmLinkDlg::rebuild(QTreeWidget* list, ItemMap& map, const std::function<void()>& fill)
{
    {
        const KXEListViewStateRecorder recorder(&map);
        // Sorting is switched back on even when startBuild() fails, because that call has switched
        // it off by then. The tree is just left empty.
        if (startBuild(list, map))
            fill();
        list->setSortingEnabled(true);
        fitColumns(list);
    }
}

// Returns false, with the tree, the map and the name tables empty, when there is no manager or the
// device list can't be read. The fill steps use m_pPrmLinkMng without a test of their own and rely
// on this.
bool KXEPrmLinkDlg::startBuild(QTreeWidget* list, ItemMap& map)
{
    // clear() deletes the rows, so a remembered target in this tree would dangle. Dropping it
    // makes linkTreeMenuSelected() and absSrcSelected() return early when the tree is rebuilt
    // while the menu or the source dialog is open. A target in another tree is kept.
    if (m_pMenuItem && m_pMenuItem->treeWidget() == list)
        m_pMenuItem = nullptr;
    // A row added to a sorting tree is placed among rows that may not be
    // complete yet: the tree sorts once, when the build is done.
    list->setSortingEnabled(false);
    // The row pointers in the map go stale with clear(), so tree and map are emptied together.
    list->clear();
    map.clear();
    m_deviceNames.clear();
    m_deviceModels.clear();
    KXDevData devices;
    if (!m_pPrmLinkMng || !m_pPrmLinkMng->getDeviceList(devices))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // Devices of other areas stay out of both tables. forEachLocalLink() therefore never
        // visits them, and a name lookup for such a device in the global trees gives an empty
        // text.
        if (guidToString(device.area).compare(m_strAreaId, Qt::CaseInsensitive) != 0)
            continue;
        const QString id = guidToString(device.id);
        m_deviceNames.insert(id, wideToString(device.label));
        m_deviceModels.insert(id, wideToString(device.desc));
    }
    return true;
}

// Adds one parameter below its component row and files it under link, unit, memory and address.
// The link id is copied from cptRow, so that row must already carry the right one. hideLink is
// raised here but never lowered, so a caller may pass one flag through all members of a link.
KXEListViewItem* KXEPrmLinkDlg::addMemberRow(ItemMap& map, KXEListViewItem* cptRow, const QString& linkKey,
                                             const QString& dev, const QString& amp, int memory, const KXPRM_ID& id,
                                             bool& hideLink)
{
    const QString name = m_pPrmLinkMng->prmName(dev, amp, memory, id);
    // Element "Osc" at x 1 and y 2 with a parameter "Level" reads "Osc/1/2/Level".
    const QString text = QStringLiteral("%1/%2/%3/%4")
                             .arg(m_pPrmLinkMng->elementName(dev, amp, memory, id.cpt, id.elm, id.x, id.y))
                             .arg(id.x)
                             .arg(id.y)
                             .arg(name);
    const QString address = LinkTreeOps::prmAddressText(id);
    auto* row = new KXEListViewItem(cptRow, text, LinkTreeRow::KindParameter, cptRow->m_nLinkId, dev, amp, memory,
                                    id.cpt, address, 0);
    map.insert(joinKey({linkKey, dev, amp, number(memory), address}), row);
    const PrmRangeTexts range = m_pPrmLinkMng->prmRangeTexts(dev, amp, memory, id);
    row->setRangeTexts(range.first, range.second);
    row->setTwoState(range.twoState);
    // A parameter whose name begins with "_" is the device's own: a link
    // holding one is not the user's to see.
    hideLink = hideLink || name.startsWith(QLatin1Char('_'));
    return row;
}

void KXEPrmLinkDlg::buildGPLinkTree()
{
    // A global link can span several devices, so the units sit below the link: link, device, amp,
    // component, parameter. In the local tree the units are on top instead.
    QTreeWidget* list = m_pListViewGPLink;
    ItemMap& map = m_itemMapGP;
    rebuild(list, map, [&] {
        // Links to be dropped are gathered here and removed after the walk, because linkRow and
        // the rows below it are still in use while members are being added.
        QList<KXEListViewItem*> hidden;
        forEachAreaLink(&CPrmLinkMng::getGPLinks, [&](const tagKXLINK& link) {
            const int id = int(link.id);
            const QString linkKey = number(id);
            auto* linkRow = new KXEListViewItem(list, linkName(link, link.id), LinkTreeRow::KindLink, true, false, id,
                                                kNullGuid, kNullGuid, 0, 0, QString(), 0);
            map.insert(linkKey, linkRow);
            linkRow->setModeWord(readState(link.flags));
            KXLinkItemData members;
            // Returning from the visitor skips the members of this link alone: its row stays and
            // the walk goes on with the next link.
            if (!m_pPrmLinkMng->getGPLinkItems(m_strAreaId, id, members))
                return;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const QString dev = guidToString(member.device);
                const QString amp = guidToString(member.amp);
                const int memory = int(member.mem);
                // A failed amp read leaves a zeroed record: the row then
                // reads "-1:".
                KXEListViewItem* parent = unitRow(
                    map, dev, amp, {linkKey},
                    [&] {
                        return new KXEListViewItem(linkRow, m_deviceNames.value(dev), dev, m_deviceModels.value(dev));
                    },
                    [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
                // unitRow() is not given the memory, so the key has to tell memories apart:
                // component 2 used from memories 0 and 1 gets two rows.
                const QString cptKey = joinKey({dev, amp, number(memory), number(member.prm.cpt), linkKey});
                KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
                    return new KXEListViewItem(parent, m_pPrmLinkMng->cptName(dev, amp, memory, member.prm.cpt),
                                               LinkTreeRow::KindComponent, id, dev, amp, 0, 0, QString(), 0);
                });
                bool hide = false;
                addMemberRow(map, cptRow, linkKey, dev, amp, memory, member.prm, hide);
                // hide starts afresh for each member. Without the contains() test a link with two
                // hidden members would be listed twice, and the second removal would work on a row
                // that is already gone.
                if (hide && !hidden.contains(linkRow))
                    hidden << linkRow;
            }
        });
        for (KXEListViewItem* linkRow : std::as_const(hidden))
            m_treeOps.removeItemTree(map, linkRow);
    });
}

// Nests device, amp, memory and link. A read that fails skips its own branch and the walk goes on.
// The visitor runs in the middle of an iteration over m_deviceNames, so it must not change that
// table. A return inside the visitor acts like a continue.
void KXEPrmLinkDlg::forEachLocalLink(const LocalLinkVisit& visit)
{
    for (auto device = m_deviceNames.cbegin(); device != m_deviceNames.cend(); ++device) {
        const QString& dev = device.key();
        KXAmpData amps;
        if (!m_pPrmLinkMng->getAmpList(dev, amps))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            const QString ampId = guidToString(amp.id);
            KXMemData memories;
            if (!m_pPrmLinkMng->getMemList(dev, ampId, memories))
                continue;
            for (ULONG m = 0; m < memories.count(); ++m) {
                const int memory = int(memories.items()[m].number);
                KXLinkData links;
                if (!m_pPrmLinkMng->getLocalLinks(dev, ampId, memory, links))
                    continue;
                for (ULONG i = 0; i < links.count(); ++i)
                    visit(dev, amp, ampId, memory, links.items()[i]);
            }
        }
    }
}

// Rows nest as device, amp, link, component, parameter. The link's key holds device, amp and
// memory besides its number, so link 3 of memory 0 and link 3 of memory 1 keep separate rows.
void KXEPrmLinkDlg::buildLPLinkTree()
{
    QTreeWidget* list = m_pListViewLPLink;
    ItemMap& map = m_itemMapLP;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> hidden;
        forEachLocalLink([&](const QString& dev, const tagKXAMP& ampRecord, const QString& amp, int memory,
                             const tagKXLINK& link) {
            // The same walk also yields the records of component links, which have a group number
            // other than 0. buildLCLinkTree() takes those and skips the rest, so each record lands
            // in one of the two trees.
            if (link.cLinkId != 0)
                return;
            const int id = int(link.id);
            KXEListViewItem* parent = unitRow(
                map, dev, amp, {},
                [&] {
                    return new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), false);
                },
                [&](KXEListViewItem* devRow) {
                    return new KXEListViewItem(devRow, ampText(ampRecord), amp, wideToString(ampRecord.desc));
                });
            auto* linkRow = new KXEListViewItem(parent, linkName(link, link.id), LinkTreeRow::KindLink, id, dev, amp,
                                                memory, 0, QString(), 0);
            map.insert(joinKey({dev, amp, number(memory), number(id)}), linkRow);
            linkRow->setModeWord(readState(link.flags));
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getLocalLinkItems(dev, amp, memory, id, members))
                return;
            // One flag serves the whole link, and it is looked at after the last member. The link
            // is thus listed once at most and needs no contains() test.
            bool hide = false;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const int cpt = member.prm.cpt;
                const QString cptKey = joinKey({dev, amp, number(memory), number(cpt), number(id)});
                KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
                    return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                               LinkTreeRow::KindComponent, id, dev, amp, memory, cpt, QString(), 0);
                });
                KXEListViewItem* memberRow = addMemberRow(map, cptRow, number(id), dev, amp, memory, member.prm, hide);
                // The link follows its last member's range.
                linkRow->setTwoState(memberRow->m_bTwoState);
            }
            if (hide)
                hidden << linkRow;
        });
        for (KXEListViewItem* linkRow : std::as_const(hidden))
            m_treeOps.removeItemTree(map, linkRow);
    });
}

// read is a pointer to a member function, so one loop serves both global trees. If the read fails,
// visit is not called and the tree stays empty.
void KXEPrmLinkDlg::forEachAreaLink(bool (CPrmLinkMng::*read)(const QString&, KXLinkData&),
                                    const std::function<void(const tagKXLINK&)>& visit)
{
    KXLinkData links;
    if (!(m_pPrmLinkMng->*read)(m_strAreaId, links))
        return;
    for (ULONG i = 0; i < links.count(); ++i)
        visit(links.items()[i]);
}

// A group row holds one "Parameter" row, with a row per sub-link's parameter, and beside it the
// device rows with the components that take part.
void KXEPrmLinkDlg::buildGCLinkTree()
{
    QTreeWidget* list = m_pListViewGCLink;
    ItemMap& map = m_itemMapGC;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> parameterRows;
        forEachAreaLink(&CPrmLinkMng::getGCLinks, [&](const tagKXLINK& groupRecord) {
            // A component link's record names it by its group number;
            // its own link number means nothing.
            const int group = int(groupRecord.cLinkId);
            const QString groupKey = number(group);
            // Records that name the same group share one row.
            KXEListViewItem* groupRow = foundOrMade(map, groupKey, [&] {
                return new KXEListViewItem(list, linkName(groupRecord, groupRecord.cLinkId), LinkTreeRow::KindLink,
                                           true, true, 0, kNullGuid, kNullGuid, 0, 0, QString(), group);
            });
            KXLinkData subLinks;
            if (!m_pPrmLinkMng->getGCLinkRecords(m_strAreaId, group, subLinks))
                return;
            KXEListViewItem* parameterRow = nullptr;
            // A group without sub-links gets no "Parameter" row. parameterRow then stays null, but
            // the loop below doesn't run either, so the null is not passed on.
            if (subLinks.count() > 0) {
                const QString key = joinKey({groupKey, kParameterRow});
                parameterRow = foundOrMade(map, key, [&] {
                    return new KXEListViewItem(groupRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid, kNullGuid,
                                               0, 0, QString(), group);
                });
                parameterRows << parameterRow;
            }
            for (ULONG r = 0; r < subLinks.count(); ++r) {
                const tagKXLINK& subLink = subLinks.items()[r];
                KXLinkItemData members;
                if (!m_pPrmLinkMng->getGCLinkRecordItems(m_strAreaId, group, int(subLink.id), members))
                    continue;
                for (ULONG j = 0; j < members.count(); ++j) {
                    const tagKXLINK_ITEM& member = members.items()[j];
                    const QString dev = guidToString(member.device);
                    const QString amp = guidToString(member.amp);
                    const int memory = int(member.mem);
                    const int cpt = member.prm.cpt;
                    // The amp is in the key but not in the row's text, so a device that takes part
                    // with two amps shows as two rows of the same name.
                    const QString devKey = joinKey({dev, amp, groupKey});
                    KXEListViewItem* devRow = found(map, devKey);
                    if (!devRow) {
                        devRow =
                            new KXEListViewItem(groupRow, m_deviceNames.value(dev), dev, m_deviceModels.value(dev));
                        // The constructor used here takes no group number, so it is filled in by
                        // hand.
                        devRow->m_nLinkIndex = group;
                        map.insert(devKey, devRow);
                    }
                    const QString cptKey = joinKey({groupKey, dev, amp, number(memory), number(cpt)});
                    // Sub-links can repeat a component. The first member that names it makes the
                    // row and later ones leave it alone.
                    if (!found(map, cptKey)) {
                        map.insert(cptKey, new KXEListViewItem(devRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                                               LinkTreeRow::KindComponent, 0, dev, amp, memory, cpt,
                                                               QString(), group));
                    }
                    // One member stands for the sub-link's parameter.
                    if (j == 0) {
                        // Three sub-links of four members each give three calls, not twelve. The
                        // call may return null, and then there is no row to take the mode word.
                        if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory,
                                                                                member.prm, int(subLink.id), group))
                            row->setModeWord(readState(subLink.flags));
                    }
                }
            }
        });
        // Runs after the walk, when the rows below the "Parameter" rows are all in place.
        for (KXEListViewItem* row : std::as_const(parameterRows))
            m_treeOps.refreshMemberStates(row);
    });
}

// Rows nest as unit, group, and below the group one "Parameter" row beside the component rows.
// Each record is one sub-link, so the rows of a group build up over several visits.
void KXEPrmLinkDlg::buildLCLinkTree()
{
    QTreeWidget* list = m_pListViewLCLink;
    ItemMap& map = m_itemMapLC;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> parameterRows;
        forEachLocalLink(
            [&](const QString& dev, const tagKXAMP&, const QString& amp, int memory, const tagKXLINK& record) {
                if (record.cLinkId == 0)
                    return;
                const int group = int(record.cLinkId);
                const QString groupNumber = number(group);
                const QString devKey = joinKey({dev, amp});
                KXEListViewItem* devRow = foundOrMade(map, devKey, [&] {
                    return new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), true);
                });
                const QString groupKey = joinKey({dev, amp, number(memory), groupNumber});
                const QString parameterKey = joinKey({groupNumber, dev, amp, kParameterRow});
                KXEListViewItem* groupRow = found(map, groupKey);
                KXEListViewItem* parameterRow = found(map, parameterKey);
                // Both rows are made in one step, so a group row that is found comes with its
                // "Parameter" row, which insertParameterRow() needs below. linkTreeMenuSelected()
                // counts on that extra child when it works out how many components a link has.
                if (!groupRow) {
                    groupRow = new KXEListViewItem(devRow, linkName(record, record.cLinkId), LinkTreeRow::KindLink, 0,
                                                   dev, amp, memory, 0, QString(), group);
                    map.insert(groupKey, groupRow);
                    parameterRow = new KXEListViewItem(groupRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid,
                                                       kNullGuid, 0, 0, QString(), group);
                    map.insert(parameterKey, parameterRow);
                    parameterRows << parameterRow;
                }
                KXLinkItemData members;
                if (!m_pPrmLinkMng->getLCLinkRecordItems(dev, amp, memory, int(record.id), members))
                    return;
                for (ULONG j = 0; j < members.count(); ++j) {
                    const tagKXLINK_ITEM& member = members.items()[j];
                    const int cpt = member.prm.cpt;
                    // Looked up per component and put on the group row as well as the parameter
                    // rows, since the menu tests the former and the column clicks the latter.
                    const int restrictions = restrictionBits(m_pPrmLinkMng->cptRestrictions(dev, memory, cpt));
                    const QString cptKey = joinKey({groupNumber, dev, amp, number(memory), number(cpt)});
                    if (!found(map, cptKey)) {
                        map.insert(cptKey, new KXEListViewItem(groupRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                                               LinkTreeRow::KindComponent, 0, dev, amp, memory, cpt,
                                                               QString(), group));
                        groupRow->setRestrictions(restrictions);
                    }
                    // Unlike buildGCLinkTree(), this passes on every member and not just the first
                    // of a record.
                    if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory,
                                                                            member.prm, int(record.id), group)) {
                        row->setModeWord(readState(record.flags));
                        row->setRestrictions(restrictions);
                    }
                }
            });
        for (KXEListViewItem* row : std::as_const(parameterRows))
            m_treeOps.refreshMemberStates(row);
    });
}

// Widths are taken from the rows present, so this has to follow the fill. With six columns it fits
// columns 0, 4 and 5.
void KXEPrmLinkDlg::fitColumns(QTreeWidget* list)
{
    list->resizeColumnToContents(0);
    // "Min" and "Max" are the last two columns of every tree.
    list->resizeColumnToContents(list->columnCount() - 2);
    list->resizeColumnToContents(list->columnCount() - 1);
}
