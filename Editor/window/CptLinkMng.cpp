/*
 * Builds the link menu for one component and adds the component to a chosen link. buildMenu works
 * out which local links of the component's memory and which global groups under the key may take
 * it, and fills the two number lists in the order of the menu entries. Those lists let a chosen
 * entry be turned back into the number that addToLink takes, where 0 means a new link or group.
 */
#include "CptLinkMng.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "MenuEntry.h"
#include "WidgetMng.h"

#include <QMenu>

namespace {

// Bits of the restriction words: the first two disable a menu part in buildMenu, the newLink ones
// steer the flags of a new link in addToLocalLink.
constexpr int noLocalLink = 0x2;
constexpr int noGlobalLink = 0x8;
constexpr int newLinkBit0 = 0x100;
constexpr int newLinkNotBit0 = 0x200;
constexpr int newLinkNotBit4 = 0x400;
// The flag word's upper half selects the bits its lower half sets.
constexpr DWORD setBit15 = 0x80008000;
constexpr DWORD setBit0 = 0x10001;
constexpr DWORD setBit4 = 0x100010;

QString linkName(const tagKXLINK& link, DWORD number)
{
    const QString name = wideToString(link.label);
    return name.isEmpty() ? QStringLiteral("Link%1").arg(number) : name;
}

} // namespace

CCptLinkMng::CCptLinkMng(CWidgetMng* window, CKXEditorMngCore* mng, const QString& key, const QString& cptPath,
                         bool enabled)
    : m_mng(mng), m_window(window), m_key(key), m_cptPath(cptPath), m_enabled(enabled)
{
    if (m_mng)
        m_mng->getCpt(m_cptPath, m_cpt);
}

// The preset is read from the parent path, with the component's number taken from the last part. A
// failed read counts as not blocked. m_mng is used unchecked here and in the two methods below, so
// it has to be tested before they are called.
bool CCptLinkMng::isBlockedPreset(const QString& cptPath)
{
    KXCptPresetInfo preset;
    preset.record()->number = lastPathPart(cptPath).toUInt();
    preset.record()->select = 2;
    return m_mng->getCptPreset(removeLastPathPart(cptPath), preset) && preset.record()->mask != 0;
}

bool CCptLinkMng::hasBlockedComponent(const KXLinkItemData& items)
{
    // Only neighbouring repeats are skipped, which saves a query for successive items of one
    // component; the result does not depend on the order.
    QString previous;
    for (ULONG i = 0; i < items.count(); ++i) {
        const QString component = pathHead(4, CKXEditorMngCore::linkItemToPath(items.items()[i]));
        if (component == previous)
            continue;
        previous = component;
        if (isBlockedPreset(component))
            return true;
    }
    return false;
}

bool CCptLinkMng::qualifies(const KXLinkItemData& items)
{
    // An empty link takes any component. Otherwise only the first item's component is compared by
    // name and dbName, while all items are searched for a blocked one.
    if (items.count() == 0)
        return true;
    const QString first = pathHead(4, CKXEditorMngCore::linkItemToPath(items.items()[0]));
    KXCptInfo member;
    if (!m_mng->getCpt(first, member))
        return false;
    return wideToString(member.record()->name) == wideToString(m_cpt.record()->name)
           && wideToString(member.record()->dbName) == wideToString(m_cpt.record()->dbName)
           && !hasBlockedComponent(items);
}

QMenu* CCptLinkMng::buildMenu(QList<QMenu*>& menus, QList<int>& localNumbers, QList<int>& globalNumbers,
                              int restrictions)
{
    if (!m_mng)
        return nullptr;
    bool localBlocked = !m_enabled;
    bool globalBlocked = !m_enabled;
    int localLink = 0;
    int globalLink = 0;
    if (!localBlocked) {
        int second = 0;
        m_mng->findCptMemLink(m_cptPath, &localLink, &second);
        localBlocked = localLink != 0 || second != 0;
    }
    if (!globalBlocked) {
        int second = 0;
        m_mng->findCptKeyLink(appendPath(m_key, m_cptPath), &globalLink, &second);
        globalBlocked = globalLink != 0 || second != 0;
    }
    if (isBlockedPreset(m_cptPath))
        localBlocked = globalBlocked = true;

    // The local part: the memory's own links.
    const QString memPath = removeLastPathPart(m_cptPath);
    KXLinkData memLinks;
    if (!m_mng->getLinkList(memPath, memLinks.list()))
        return nullptr;
    auto* local = new QMenu;
    // Each menu enters the list at once, so the caller still holds it if a later step returns
    // nullptr. The menus have no parent and addMenu does not take them over, so they have to be
    // deleted through this list.
    menus << local;
    const bool localAllowed = !localBlocked && !(restrictions & noLocalLink);
    for (ULONG l = 0; l < memLinks.count(); ++l) {
        const tagKXLINK& link = memLinks.items()[l];
        // Several records can share one cLinkId; the first one met makes the entry and decides
        // whether it is enabled.
        if (link.type != 1 || link.cLinkId == 0 || localNumbers.contains(int(link.cLinkId)))
            continue;
        // The offset is taken before the number is appended: starting from an empty list, the
        // first entry gets localBase + 1 and belongs to localNumbers[0]. localBase itself is the
        // entry for a new link.
        QAction* entry = addMenuEntry(local, linkName(link, link.cLinkId), localBase + int(localNumbers.size()) + 1);
        localNumbers << int(link.cLinkId);
        entry->setEnabled(false);
        if (localAllowed) {
            KXLinkItemData items;
            if (m_mng->getLinkItemList(appendPath(memPath, QString::number(link.id)), items.list()) && qualifies(items))
                entry->setEnabled(true);
        }
        // A component already in link 3 gets that entry ticked but greyed, since a non-zero
        // localLink also set localBlocked.
        if (localLink != 0 && localLink == int(link.cLinkId)) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
    }
    local->addSeparator();
    addMenuEntry(local, tr("Add Group"), localBase)->setEnabled(localAllowed);

    // The global part: the key's groups of component links.
    KXLinkData groups;
    if (!m_mng->getCptLinkList(m_key, groups.list()))
        return nullptr;
    auto* global = new QMenu;
    menus << global;
    const bool globalAllowed = !globalBlocked && !(restrictions & noGlobalLink);
    for (ULONG g = 0; g < groups.count(); ++g) {
        const tagKXLINK& group = groups.items()[g];
        if (globalNumbers.contains(int(group.cLinkId)))
            continue;
        const QString groupPath = appendPath(m_key, QString::number(group.cLinkId));
        QAction* entry =
            addMenuEntry(global, linkName(group, group.cLinkId), globalBase + int(globalNumbers.size()) + 1);
        globalNumbers << int(group.cLinkId);
        entry->setEnabled(false);
        KXLinkData links;
        if (globalAllowed && m_mng->getCptPathLinkList(groupPath, links.list())) {
            // One qualifying link is enough to enable the group, so the search stops there.
            for (ULONG l = 0; l < links.count() && !entry->isEnabled(); ++l) {
                KXLinkItemData items;
                if (m_mng->getCptPathLinkItemList(appendPath(groupPath, QString::number(links.items()[l].id)),
                                                  items.list())
                    && qualifies(items))
                    entry->setEnabled(true);
            }
        }
        if (globalLink != 0 && globalLink == int(group.cLinkId)) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
    }
    global->addSeparator();
    addMenuEntry(global, tr("Add Group"), globalBase)->setEnabled(globalAllowed);

    auto* top = new QMenu;
    menus << top;
    global->setTitle(tr("Global Link"));
    local->setTitle(tr("Local Link"));
    top->addMenu(global);
    top->addMenu(local);
    return top;
}

void CCptLinkMng::addToLink(int number, bool local)
{
    if (local)
        addToLocalLink(number);
    else
        addToGlobalLink(number);
}

// Reads the path by position: parts 0 and 1 are the GUIDs of device and amp, part 2 is the memory
// and the last part the component. The other fields stay zero.
tagKXLINK_ITEM CCptLinkMng::componentItem() const
{
    tagKXLINK_ITEM item{};
    stringToGuid(pathPart(m_cptPath, 0), item.device);
    stringToGuid(pathPart(m_cptPath, 1), item.amp);
    item.mem = pathPart(m_cptPath, 2).toUInt();
    item.prm.cpt = WORD(lastPathPart(m_cptPath).toUInt());
    return item;
}

void CCptLinkMng::addToLocalLink(int number)
{
    if (!m_mng)
        return;
    const QString memPath = removeLastPathPart(m_cptPath);
    // With 0 the memory itself is the target and a new link is made; otherwise the path names the
    // existing link.
    const QString target = number != 0 ? appendPath(memPath, QString::number(number)) : memPath;
    tagKXLINK link{};
    link.cLinkId = DWORD(number);
    link.type = 1;
    link.componentItem = componentItem();
    int made = 0;
    if (!m_mng->insertCLink(target, &link, nullptr, &made) || number != 0)
        return;
    // A new link: the document gave it its number, which names it in the
    // record's component link word; the record names no link of its own
    // (the links the document made for the component link have theirs).
    tagKXLINK created{};
    created.cLinkId = DWORD(made);
    created.type = 1;
    created.flags = setBit15;
    const int restrictions = m_window ? m_window->componentLinkFlags(m_cptPath) : 0;
    // 0x100 alone gives the flags 0x80018001. With 0x200 added, bit 4 is set instead, giving
    // 0x80108010; with 0x400 as well, neither bit is set.
    if (restrictions & newLinkBit0) {
        if (!(restrictions & newLinkNotBit0))
            created.flags |= setBit0;
        else if (!(restrictions & newLinkNotBit4))
            created.flags |= setBit4;
    }
    m_mng->setLink(appendPath(memPath, QString::number(created.cLinkId)), &created);
}

void CCptLinkMng::addToGlobalLink(int number)
{
    if (!m_mng)
        return;
    // A new group is made first and number is switched to it, so the item goes in through the same
    // call as for an existing group. If making it fails, nothing is inserted.
    if (number == 0) {
        tagKXLINK group{};
        group.type = 0;
        int index = 0;
        int made = 0;
        if (!m_mng->insertCptLink(m_key, &group, &index, &made))
            return;
        group.id = DWORD(index);
        group.cLinkId = DWORD(made);
        number = made;
        group.flags = setBit15;
        m_mng->setCptLink(appendPath(m_key, QString::number(number)), &group);
    }
    const tagKXLINK_ITEM item = componentItem();
    m_mng->insertCptLinkItem(appendPath(m_key, QString::number(number)), &item);
}
