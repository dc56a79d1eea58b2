/*
 * Turns clicks, the context menu, the Delete key and the source dialog into writes to the link
 * manager. The handlers check that the window may edit, work out the new state from the row's
 * fields and name the link by a path of joined ids; they don't change the rows themselves. When a
 * local link would become both on and absolute and has several possible sources, the write is put
 * off: selectAbsoluteSource() shows a dialog and absSrcSelected() finishes the command.
 * m_pMenuItem carries the target row through both the menu and that dialog, and is null once its
 * tree has been rebuilt.
 */
#include "PrmLinkDlg.h"

#include "KXEListViewItem.h"
#include "PrmLinkDlgRows.h"
#include "PrmLinkMng.h"
#include "PrmLinkSelDlg.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

// ---- clicks, the context menu and the source dialog -------------------------------------------------------

namespace {

// The mode words the commands write: change mask above, values below.
constexpr int kModeOn = int(0x80008000u);
// A mask bit is its value bit shifted up by 16: 0x8000 becomes 0x80000000. Off is therefore the
// mask with the value bit clear, not 0, which would name no change at all. Words for different
// settings can be joined with |.
constexpr int kModeOff = int(0x80000000u);
constexpr int kModeAbsolute = 0x100010;
constexpr int kModeRelative = 0x100000;
constexpr int kModeKeepOffsetOn = 0x10001;
constexpr int kModeKeepOffsetOff = 0x10000;

// The menu's ids.
constexpr int kMenuLinkOff = 256;
constexpr int kMenuLinkOn = 257;
constexpr int kMenuType = 0;
constexpr int kMenuRelative = 16;
constexpr int kMenuKeepOffsetOn = 17;
constexpr int kMenuKeepOffsetOff = 18;
constexpr int kMenuAbsolute = 32;
constexpr int kMenuDelete = 512;

// Restriction bits of a component link's rows.
constexpr int kKeepOffsetFixedOn = 0x100;
// Fixed on forbids turning keep offset off, and fixed off forbids turning it on. With both bits
// set, an absolute row can't go back to relative.
constexpr int kKeepOffsetFixedOff = 0x200;
constexpr int kLinkDlgNoAbsolute = 0x400;

// Values of a row's m_nType. The third one, 0, is relative without keep offset.
constexpr int kTypeKeepOffset = 1;
constexpr int kTypeAbsolute = 2;

// Compared with what columnAt() returns, so the order must match the columns of the trees.
enum Column { ColumnName = 0, ColumnLink = 1, ColumnType = 2, ColumnKeepOffset = 3 };

// Gives null for a null item as well as for a row of another class, so callers test the result
// once.
KXEListViewItem* linkRowOf(QTreeWidgetItem* item)
{
    return dynamic_cast<KXEListViewItem*>(item);
}

// The component rows directly below a component link row.
int componentCount(const QTreeWidgetItem* link)
{
    // link may be null, since grandparent() returns null for a row too near the top; the count is
    // then 0. Direct children alone are counted, which fits local links. In the global component
    // tree the component rows lie one level deeper, below the device rows.
    int count = 0;
    for (int i = 0; link && i < link->childCount(); ++i) {
        const auto* child = dynamic_cast<const KXEListViewItem*>(link->child(i));
        if (child && child->m_nKind == LinkTreeRow::KindComponent)
            ++count;
    }
    return count;
}

// The members of a parameter link: the children of its component rows.
int memberCount(const QTreeWidgetItem* link)
{
    // Two component rows with 3 and 1 parameters give 4. This holds for local parameter links; a
    // global one has device rows at the first level, so callers keep global rows out. link must
    // not be null.
    int count = 0;
    for (int i = 0; i < link->childCount(); ++i)
        count += link->child(i)->childCount();
    return count;
}

// The link row of a component link's parameter row: its grandparent.
const QTreeWidgetItem* grandparent(const QTreeWidgetItem* row)
{
    return row->parent() ? row->parent()->parent() : nullptr;
}

// The rows under a component link's "Parameter" row.
QList<const KXEListViewItem*> parameterRows(const QTreeWidgetItem* link)
{
    QList<const KXEListViewItem*> rows;
    for (int i = 0; i < link->childCount(); ++i) {
        const auto* group = dynamic_cast<const KXEListViewItem*>(link->child(i));
        if (!group || group->m_nKind != LinkTreeRow::KindGroup)
            continue;
        for (int j = 0; j < group->childCount(); ++j) {
            if (const auto* row = dynamic_cast<const KXEListViewItem*>(group->child(j)))
                rows << row;
        }
    }
    return rows;
}

// m_nCptKind holds the memory number in these rows, whatever its name suggests. Fields not set
// here stay zero. The component comes from the address, and callers that need another one
// overwrite prm.cpt afterwards.
tagKXLINK_ITEM sourceRecord(const KXEListViewItem* from)
{
    tagKXLINK_ITEM source{};
    stringToGuid(from->m_strDevId, source.device);
    stringToGuid(from->m_strAmpId, source.amp);
    source.mem = DWORD(from->m_nCptKind);
    source.prm = LinkTreeOps::parsePrmId(from->m_strPrmAddress);
    return source;
}

} // namespace

// Component links go by their group number, parameter links by their link id. Link 5 becomes area
// and 5 when global, and device, amp, memory and 5 when local, because local numbers repeat
// between memories.
QString KXEPrmLinkDlg::linkPath(const KXEListViewItem* item) const
{
    const int link = item->m_bCptMode ? item->m_nLinkIndex : item->m_nLinkId;
    if (item->m_bGlobal)
        return joinKey({m_strAreaId, number(link)});
    return joinKey({item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind), number(link)});
}

QString KXEPrmLinkDlg::basePath(const KXEListViewItem* item) const
{
    // The link path without its last number: the commands for single rows of a component link take
    // the group and row numbers as separate arguments.
    return item->m_bGlobal ? m_strAreaId : joinKey({item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind)});
}

// For a global link the first part names just the area, so the member's unit has to follow. For a
// local link the unit is then in the path twice.
QString KXEPrmLinkDlg::memberPath(const KXEListViewItem* item) const
{
    return joinKey(
        {linkPath(item), item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind), item->m_strPrmAddress});
}

// Meant for component links. The global form spells out the unit because a group can span devices;
// in the local form linkPath() has already named it.
QString KXEPrmLinkDlg::componentPath(const KXEListViewItem* item) const
{
    if (item->m_bGlobal)
        return joinKey({m_strAreaId, number(item->m_nLinkIndex), item->m_strDevId, item->m_strAmpId,
                        number(item->m_nCptKind), number(item->m_nCptIndex)});
    return joinKey({linkPath(item), number(item->m_nCptIndex)});
}

void KXEPrmLinkDlg::itemClicked(int button, QTreeWidgetItem* clicked, const QPoint&, int column)
{
    // A click beside the rows is reported whatever the button and even when editing is off, so
    // this comes before the tests below.
    if (!clicked) {
        itemSelected(nullptr);
        return;
    }
    KXEListViewItem* row = linkRowOf(clicked);
    // Every click writes; a window that may not edit writes nothing.
    if (button != Qt::LeftButton || !row || !row->isLinkRow() || !m_bEditable || !m_pPrmLinkMng)
        return;
    const bool absolute = row->m_nType == kTypeAbsolute;
    switch (column) {
    case ColumnLink:
        toggleLinkOn(row);
        return;
    case ColumnType: {
        // The restriction closes the way to absolute alone. A row that is already absolute may
        // still go back to relative.
        if (row->m_bGlobal || ((row->m_nRestrict & kLinkDlgNoAbsolute) && !absolute))
            return;
        if ((row->m_nRestrict & kKeepOffsetFixedOn) && (row->m_nRestrict & kKeepOffsetFixedOff) && absolute)
            return;
        if (row->m_bCptMode) {
            // A source is asked for when the row is on and there are at least two components to
            // choose from. A row that is off becomes absolute without a question; toggleLinkOn()
            // asks when it is switched on later.
            if (row->m_nOn && !absolute && componentCount(grandparent(row)) > 1) {
                selectAbsoluteSource(row, -1);
                return;
            }
            int word = absolute ? kModeRelative : kModeAbsolute;
            // Where keep offset may not be off, going back to relative has to turn it on in the
            // same write: 0x100000 | 0x10001 gives 0x110001.
            if (word == kModeRelative && (row->m_nRestrict & kKeepOffsetFixedOn))
                word |= kModeKeepOffsetOn;
            setLinkMode(row, word);
            return;
        }
        const bool toAbsolute = (row->m_nFlags & LinkMode::Absolute) == 0;
        if (row->m_nOn && toAbsolute && memberCount(row) > 1) {
            selectAbsoluteSource(row, -1);
            return;
        }
        m_pPrmLinkMng->setPrmLinkAbsolute(linkPath(row), toAbsolute, true, nullptr);
        return;
    }
    case ColumnKeepOffset:
        if (row->m_bGlobal || row->m_bTwoState || absolute)
            return;
        // Stops a click that would leave the one permitted state. With m_nRestrict 0x200 and type
        // 0 nothing happens, while a row of type 1 can still be turned off.
        if (((row->m_nRestrict & kKeepOffsetFixedOff) && row->m_nType == 0)
            || ((row->m_nRestrict & kKeepOffsetFixedOn) && row->m_nType == kTypeKeepOffset))
            return;
        if (row->m_bCptMode) {
            setLinkMode(row, row->m_nType != kTypeKeepOffset ? kModeKeepOffsetOn : kModeKeepOffsetOff);
            return;
        }
        m_pPrmLinkMng->setPrmLinkKeepOffset(linkPath(row), (row->m_nFlags & LinkMode::KeepOffset) == 0, true);
        return;
    // Clicks on the name or the range columns end here, as does the -1 that columnAt() gives to
    // the right of the last column.
    default:
        return;
    }
}

void KXEPrmLinkDlg::itemContextMenuRequested(QTreeWidgetItem* clicked, const QPoint& point, int column)
{
    KXEListViewItem* row = linkRowOf(clicked);
    if (!m_bEditable || !row || column != ColumnName)
        return;
    const int kind = row->m_nKind;
    // These are the row kinds deleteLinkItem() can remove, so "Delete" has something to act on
    // wherever the menu opens.
    const bool offered = row->m_bCptMode ? kind == LinkTreeRow::KindLink || kind == LinkTreeRow::KindComponent
                                         : kind == LinkTreeRow::KindLink || kind == LinkTreeRow::KindParameter;
    if (offered)
        showLinkTreeMenu(row, point);
}

void KXEPrmLinkDlg::makeLinkTreeMenu()
{
    // The entries are the same in every language.
    m_pLinkTreeMenu = new QMenu(this);
    auto entry = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { linkTreeMenuSelected(id); });
        return action;
    };
    // Submenus get an id but no handler. The id lets menuAction() find them so that they can be
    // hidden or disabled.
    auto submenu = [](QMenu* menu, const QString& text, int id) {
        QMenu* sub = menu->addMenu(text);
        sub->menuAction()->setData(id);
        return sub;
    };
    QMenu* link = submenu(m_pLinkTreeMenu, QStringLiteral("Link"), kMenuLinkOff);
    entry(link, QStringLiteral("ON"), kMenuLinkOn);
    entry(link, QStringLiteral("OFF"), kMenuLinkOff);
    QMenu* type = submenu(m_pLinkTreeMenu, QStringLiteral("Type"), kMenuType);
    QMenu* relative = submenu(type, QStringLiteral("Relative"), kMenuRelative);
    entry(relative, QStringLiteral("Keep Offset ON"), kMenuKeepOffsetOn);
    entry(relative, QStringLiteral("Keep Offset OFF"), kMenuKeepOffsetOff);
    entry(type, QStringLiteral("Absolute"), kMenuAbsolute);
    m_pLinkTreeMenu->addSeparator();
    entry(m_pLinkTreeMenu, QStringLiteral("Delete"), kMenuDelete);
}

QAction* KXEPrmLinkDlg::menuAction(int id) const
{
    if (!m_pLinkTreeMenu)
        return nullptr;
    QList<QMenu*> menus{m_pLinkTreeMenu};
    // The search goes level by level, and that matters: the "Link" submenu and its "OFF" entry
    // share id 256, and the submenu is met first. Separators are skipped because their unset data
    // reads as 0, which is the id of "Type".
    while (!menus.isEmpty()) {
        const QMenu* menu = menus.takeFirst();
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->data().toInt() == id)
                return action;
        }
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus << action->menu();
        }
    }
    return nullptr;
}

void KXEPrmLinkDlg::showLinkTreeMenu(KXEListViewItem* row, const QPoint& point)
{
    if (!m_bEditable || !row)
        return;
    if (!m_pLinkTreeMenu)
        makeLinkTreeMenu();
    // The mode entries act on a component link as a whole. For other rows both submenus are hidden
    // and "Delete" is what remains.
    const bool cptLink = row->m_bCptMode && row->m_nKind == LinkTreeRow::KindLink;
    QAction* link = menuAction(kMenuLinkOff);
    QAction* type = menuAction(kMenuType);
    link->setVisible(cptLink);
    type->setVisible(cptLink && !row->m_bGlobal);
    // For other rows the enabled states are left as they were, since those entries can't be
    // reached then.
    if (cptLink) {
        const bool enabled = LinkTreeOps::allMembersEnabled(row);
        link->setEnabled(enabled);
        type->setEnabled(enabled);
        const bool keepOn = (row->m_nRestrict & kKeepOffsetFixedOff) == 0;
        const bool keepOff = (row->m_nRestrict & kKeepOffsetFixedOn) == 0;
        menuAction(kMenuKeepOffsetOn)->setEnabled(keepOn);
        menuAction(kMenuKeepOffsetOff)->setEnabled(keepOff);
        menuAction(kMenuAbsolute)->setEnabled((row->m_nRestrict & kLinkDlgNoAbsolute) == 0);
        menuAction(kMenuRelative)->setEnabled(keepOn || keepOff);
    }
    // isVisible() reports the flag set just above, not whether the menu is on screen, so it can be
    // read before popup().
    for (QAction* action : m_pLinkTreeMenu->actions()) {
        if (action->isSeparator())
            action->setVisible(link->isVisible() || type->isVisible());
    }
    // popup() returns at once and the choice arrives later through linkTreeMenuSelected(), so the
    // target has to be stored first.
    m_pMenuItem = row;
    m_pLinkTreeMenu->popup(point);
}

void KXEPrmLinkDlg::linkTreeMenuSelected(int id)
{
    KXEListViewItem* row = m_pMenuItem;
    if (!row)
        return;
    // A local component link has the "Parameter" row plus one child per component, so more than
    // two children means at least two components to choose from.
    if (row->m_bCptMode && !row->m_bGlobal && row->m_nKind == LinkTreeRow::KindLink && row->childCount() > 2) {
        bool ask = false;
        for (const KXEListViewItem* member : parameterRows(row)) {
            const bool absolute = member->m_nType == kTypeAbsolute;
            // Asks if the command would make a member both on and absolute: one that is absolute
            // but off when switching on, or one that is on but relative when choosing absolute.
            // One such member is enough.
            if ((id == kMenuLinkOn && !member->m_nOn && absolute)
                || (id == kMenuAbsolute && member->m_nOn && !absolute))
                ask = true;
        }
        if (ask) {
            selectAbsoluteSource(row, id);
            return;
        }
    }
    switch (id) {
    case kMenuKeepOffsetOn:
        setLinkMode(row, kModeKeepOffsetOn);
        return;
    case kMenuKeepOffsetOff:
        setLinkMode(row, kModeKeepOffsetOff);
        return;
    case kMenuAbsolute:
        setLinkMode(row, kModeAbsolute);
        return;
    case kMenuLinkOff:
        setLinkMode(row, kModeOff);
        return;
    case kMenuLinkOn:
        setLinkMode(row, kModeOn);
        return;
    case kMenuDelete:
        deleteLinkItem(row);
        return;
    default:
        return;
    }
}

// request is the menu id when the target is a component link's own row. Clicks pass -1, because
// for their targets absSrcSelected() goes by the state of the row.
void KXEPrmLinkDlg::selectAbsoluteSource(KXEListViewItem* row, int request)
{
    if (!m_bEditable || !row)
        return;
    // Made and connected once, then reused. Connecting at each call would run absSrcSelected()
    // several times for one choice.
    if (!m_pPrmLinkSelDlg) {
        // Shown, not run: the choice comes back through selectOK while the
        // window goes on taking link events.
        m_pPrmLinkSelDlg =
            new KXEPrmLinkSelDlg(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        connect(m_pPrmLinkSelDlg, &KXEPrmLinkSelDlg::selectOK, this, &KXEPrmLinkDlg::absSrcSelected);
    }
    m_pPrmLinkSelDlg->setLinkItem(row);
    m_pPrmLinkSelDlg->m_nRequest = request;
    m_pMenuItem = row;
    m_pPrmLinkSelDlg->show();
}

// ---- the commands -----------------------------------------------------------------------------------------

void KXEPrmLinkDlg::toggleLinkOn(KXEListViewItem* item)
{
    if (!m_bEditable || !item || !m_pPrmLinkMng)
        return;
    if (!item->m_bGlobal) {
        // The count stays 0 for other row kinds, so they are never asked about. Switching off
        // doesn't ask either.
        int count = 0;
        if (!item->m_bCptMode && item->m_nKind == LinkTreeRow::KindLink)
            count = memberCount(item);
        else if (item->m_bCptMode && item->m_nKind == LinkTreeRow::KindParameter)
            count = componentCount(grandparent(item));
        if (!item->m_nOn && item->m_nType == kTypeAbsolute && count > 1) {
            selectAbsoluteSource(item, -1);
            return;
        }
    }
    const bool on = item->m_nOn == 0;
    const bool local = !item->m_bGlobal;
    if (!item->m_bCptMode && item->m_nKind == LinkTreeRow::KindLink)
        m_pPrmLinkMng->setPrmLinkOn(linkPath(item), on, local, nullptr);
    else if (item->m_bCptMode && item->m_nKind == LinkTreeRow::KindParameter)
        m_pPrmLinkMng->setCptRowOn(basePath(item), item->m_nLinkIndex, item->m_nLinkId, on, local, nullptr);
}

// Takes the rows of component links only; parameter links have their own commands. Component rows
// match neither branch and nothing is written. kModeOn and kModeOff are negative as int, and the
// cast to DWORD restores their bits.
void KXEPrmLinkDlg::setLinkMode(KXEListViewItem* item, int modeWord)
{
    // Every caller writes; a window that may not edit writes nothing.
    if (!m_bEditable || !item || !item->m_bCptMode || !m_pPrmLinkMng)
        return;
    const bool local = !item->m_bGlobal;
    if (item->m_nKind == LinkTreeRow::KindLink)
        m_pPrmLinkMng->setCptLinkMode(linkPath(item), DWORD(modeWord), local, nullptr);
    else if (item->m_nKind == LinkTreeRow::KindParameter)
        m_pPrmLinkMng->setCptRowMode(basePath(item), item->m_nLinkIndex, item->m_nLinkId, DWORD(modeWord), local,
                                     nullptr);
}

void KXEPrmLinkDlg::absSrcSelected()
{
    KXEListViewItem* target = m_pMenuItem;
    if (!target || target->m_bGlobal || !m_pPrmLinkSelDlg || !m_pPrmLinkMng || !m_bEditable)
        return;
    const auto* chosen = dynamic_cast<const KXEListViewItem*>(m_pPrmLinkSelDlg->selectedItem());
    if (!chosen)
        return;
    // Read now and not when the dialog was opened, since the dialog doesn't block and the link may
    // have changed meanwhile.
    const bool off = target->m_nOn == 0;
    const bool absolute = target->m_nType == kTypeAbsolute;
    if (!target->m_bCptMode) {
        if (target->m_nKind != LinkTreeRow::KindLink)
            return;
        const tagKXLINK_ITEM source = sourceRecord(chosen);
        // The link should end up on and absolute. If it is absolute but off, switching it on is
        // what is missing; otherwise it is made absolute.
        if (absolute && off)
            m_pPrmLinkMng->setPrmLinkOn(linkPath(target), true, true, &source);
        else
            m_pPrmLinkMng->setPrmLinkAbsolute(linkPath(target), true, true, &source);
        return;
    }
    if (target->m_nKind == LinkTreeRow::KindParameter) {
        // A parameter row stands for one parameter across the link's components. Unit, memory and
        // address therefore come from the target, and the chosen row adds just its component
        // index.
        tagKXLINK_ITEM source = sourceRecord(target);
        source.prm.cpt = WORD(chosen->m_nCptIndex);
        // A row that is off and relative, or already on and absolute, matches neither branch and
        // is left alone.
        if (off && absolute)
            m_pPrmLinkMng->setCptRowOn(basePath(target), target->m_nLinkIndex, target->m_nLinkId, true, true, &source);
        else if (!off && !absolute)
            m_pPrmLinkMng->setCptRowMode(basePath(target), target->m_nLinkIndex, target->m_nLinkId,
                                         DWORD(kModeAbsolute), true, &source);
        return;
    }
    if (target->m_nKind == LinkTreeRow::KindLink) {
        tagKXLINK_ITEM source = sourceRecord(chosen);
        source.prm.cpt = WORD(chosen->m_nCptIndex);
        // The members of a link can differ in state, so the stored menu id decides here and not
        // the target's own state. A request of -1 writes nothing.
        const int request = m_pPrmLinkSelDlg->m_nRequest;
        if (request != kMenuAbsolute && request != kMenuLinkOn)
            return;
        const int word = request == kMenuAbsolute ? kModeAbsolute : kModeOn;
        m_pPrmLinkMng->setCptLinkMode(linkPath(target), DWORD(word), true, &source);
    }
}

void KXEPrmLinkDlg::deleteLinkItem(KXEListViewItem* item)
{
    if (!m_bEditable || !item || !m_pPrmLinkMng)
        return;
    const bool local = !item->m_bGlobal;
    if (!item->m_bCptMode) {
        if (item->m_nKind == LinkTreeRow::KindLink) {
            // The record goes along with the path and has just the link number filled in; the
            // other fields are zero.
            tagKXLINK link{};
            link.id = DWORD(item->m_nLinkId);
            m_pPrmLinkMng->removePrmLink(linkPath(item), link, local);
        } else if (item->m_nKind == LinkTreeRow::KindParameter) {
            m_pPrmLinkMng->removePrmLinkItem(memberPath(item), local);
        }
        return;
    }
    if (item->m_nKind == LinkTreeRow::KindLink) {
        tagKXLINK link{};
        link.cLinkId = DWORD(item->m_nLinkIndex);
        // The record of a local link also has to name its unit, which for a global link is left
        // zero.
        if (local) {
            link.type = 1;
            stringToGuid(item->m_strDevId, link.componentItem.device);
            stringToGuid(item->m_strAmpId, link.componentItem.amp);
            link.componentItem.mem = DWORD(item->m_nCptKind);
        }
        m_pPrmLinkMng->removeCptLink(linkPath(item), link, local);
    } else if (item->m_nKind == LinkTreeRow::KindComponent) {
        // Parameter rows of a component link match neither branch, so the Delete key removes
        // nothing there.
        m_pPrmLinkMng->removeCptLinkCpt(componentPath(item), local);
    }
}

// Mouse events go to a tree's viewport and key presses to the tree itself, so two different
// objects are compared for each page.
bool KXEPrmLinkDlg::eventFilter(QObject* watched, QEvent* event)
{
    for (int page : {kGP, kLP, kGC, kLC}) {
        QTreeWidget* list = listView(page);
        if (event->type() == QEvent::MouseButtonRelease && watched == list->viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            // A click beside the rows selects none, in the view as in the
            // report.
            if (!list->itemAt(pos))
                list->clearSelection();
            itemClicked(int(mouse->button()), list->itemAt(pos), mouse->globalPosition().toPoint(),
                        list->columnAt(pos.x()));
            // The view still gets the event and does its own handling of the click.
            return false;
        }
        if (event->type() == QEvent::KeyPress && watched == list) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QList<QTreeWidgetItem*> rows = list->selectedItems();
            KXEListViewItem* selected = rows.isEmpty() ? nullptr : linkRowOf(rows.first());
            // Delete is swallowed when a row is selected, even if deleteLinkItem() then declines
            // it. Other keys go on to the tree, and accelKeyEvent() is sent in both cases.
            const bool consumed = key->key() == Qt::Key_Delete && selected;
            if (consumed)
                deleteLinkItem(selected);
            emit accelKeyEvent(key);
            return consumed;
        }
    }
    return FormDialog::eventFilter(watched, event);
}
