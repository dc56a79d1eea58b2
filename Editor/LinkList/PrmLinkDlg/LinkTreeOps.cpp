#include "LinkTreeOps.h"

#include "KXEListViewItem.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

KXEListViewItem* row(QTreeWidgetItem* item)
{
    return dynamic_cast<KXEListViewItem*>(item);
}

// The component rows of a component link: below its device rows for a
// global link, its own component children for a local one.
QList<KXEListViewItem*> linkComponents(const KXEListViewItem* link)
{
    QList<KXEListViewItem*> components;
    if (!link)
        return components;
    for (int i = 0; i < link->childCount(); ++i) {
        KXEListViewItem* child = row(link->child(i));
        if (!child)
            continue;
        if (link->m_bGlobal && child->m_nKind == LinkTreeRow::KindDevice) {
            for (int j = 0; j < child->childCount(); ++j) {
                KXEListViewItem* component = row(child->child(j));
                if (component && component->m_nKind == LinkTreeRow::KindComponent)
                    components << component;
            }
        } else if (!link->m_bGlobal && child->m_nKind == LinkTreeRow::KindComponent) {
            components << child;
        }
    }
    return components;
}

// The first row of the tree that matches, looked up afresh each time.
template <class Match>
KXEListViewItem* firstRow(QTreeWidget* list, Match match)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        KXEListViewItem* item = row(*it);
        if (item && match(item))
            return item;
    }
    return nullptr;
}

QString ampPath(const KXEListViewItem* item)
{
    return item->m_strDevId + QLatin1Char('/') + item->m_strAmpId;
}

} // namespace

LinkTreeOps::LinkTreeOps(LinkTreeReads& reads, DeleteHook aboutToDelete)
    : m_reads(reads), m_aboutToDelete(std::move(aboutToDelete))
{
}

KXEListViewItem* LinkTreeOps::insertParameterRow(KXEListViewItem* group, ItemMap& map, const QString& dev,
                                                 const QString& amp, int memory, const KXPRM_ID& prmAddress, int row,
                                                 int link)
{
    if (!group)
        return nullptr;
    const QString key =
        QStringList{QString::number(link), QString::number(row), dev, amp, QString::number(memory)}.join(
            QLatin1Char('/'));
    if (map.contains(key))
        return nullptr;
    // Names beginning with "_" are the device's own, never offered to a user.
    const QString element =
        m_reads.elementName(dev, amp, memory, prmAddress.cpt, prmAddress.elm, prmAddress.x, prmAddress.y);
    if (element.startsWith(QLatin1Char('_')))
        return nullptr;
    const QString name = m_reads.prmName(dev, amp, memory, prmAddress);
    if (name.startsWith(QLatin1Char('_')))
        return nullptr;
    const QString text = QStringLiteral("%1/%2/%3/%4").arg(element).arg(prmAddress.x).arg(prmAddress.y).arg(name);
    auto* made = new KXEListViewItem(group, text, LinkTreeRow::KindParameter, row, dev, amp, memory, prmAddress.cpt,
                                     prmAddressText(prmAddress), link);
    map.insert(key, made);
    const PrmRangeTexts range = m_reads.prmRangeTexts(dev, amp, memory, prmAddress);
    made->setRangeTexts(range.first, range.second);
    made->setTwoState(range.twoState);
    const int state = m_reads.prmLinkState(dev, amp, memory, prmAddress);
    if (state == 1 || state == 2)
        made->setDisabled(true);
    return made;
}

int LinkTreeOps::memberState(const KXEListViewItem* member, const QList<KXEListViewItem*>& components)
{
    int greatest = 0;
    for (const KXEListViewItem* component : components) {
        KXPRM_ID id = parsePrmId(member->m_strPrmAddress);
        id.cpt = WORD(component->m_nCptIndex);
        greatest = qMax(greatest,
                        m_reads.prmLinkState(component->m_strDevId, component->m_strAmpId, component->m_nCptKind, id));
    }
    return greatest;
}

void LinkTreeOps::refreshGroup(KXEListViewItem* group)
{
    KXEListViewItem* link = row(group->parent());
    QList<KXEListViewItem*> components;
    if (link && link->m_bGlobal) {
        components = linkComponents(link);
    } else if (link) {
        for (int i = 0; i < link->childCount(); ++i) {
            KXEListViewItem* sibling = row(link->child(i));
            if (sibling && sibling->m_nKind == LinkTreeRow::KindComponent)
                components << sibling;
        }
    }
    if (components.isEmpty())
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        if (KXEListViewItem* member = row(group->child(i)))
            member->setDisabled(memberState(member, components) != 0);
    }
}

void LinkTreeOps::refreshMemberStates(KXEListViewItem* item)
{
    if (!item)
        return;
    if (item->m_nKind == LinkTreeRow::KindGroup) {
        refreshGroup(item);
    } else if (item->m_nKind == LinkTreeRow::KindParameter && item->m_bCptMode) {
        const KXEListViewItem* link = item->parent() ? row(item->parent()->parent()) : nullptr;
        item->setDisabled(memberState(item, linkComponents(link)) != 0);
    } else if (item->m_nKind == LinkTreeRow::KindComponent && item->m_bCptMode) {
        QTreeWidgetItem* link =
            item->m_bGlobal ? (item->parent() ? item->parent()->parent() : nullptr) : item->parent();
        if (!link)
            return;
        for (int i = 0; i < link->childCount(); ++i) {
            KXEListViewItem* child = row(link->child(i));
            if (child && child->m_nKind == LinkTreeRow::KindGroup)
                refreshGroup(child);
        }
    }
}

KXPRM_ID LinkTreeOps::parsePrmId(const QString& address)
{
    KXPRM_ID id{};
    const QStringList parts = address.split(QLatin1Char('/'));
    if (parts.size() != 6)
        return id;
    id.cpt = WORD(parts.at(0).toUShort());
    id.elm = WORD(parts.at(1).toUShort());
    id.x = WORD(parts.at(2).toUShort());
    id.y = WORD(parts.at(3).toUShort());
    id.prm = WORD(parts.at(4).toUShort());
    id.index = DWORD(parts.at(5).toUInt());
    return id;
}

QString LinkTreeOps::prmAddressText(const KXPRM_ID& id)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6").arg(id.cpt).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm).arg(id.index);
}

bool LinkTreeOps::allMembersEnabled(const KXEListViewItem* item)
{
    if (!item)
        return false;
    if (item->m_nKind == LinkTreeRow::KindGroup) {
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->isDisabled())
                return false;
        }
        return true;
    }
    if (item->m_nKind == LinkTreeRow::KindLink && item->m_bCptMode) {
        for (int i = 0; i < item->childCount(); ++i) {
            const KXEListViewItem* child = row(item->child(i));
            if (child && child->m_nKind == LinkTreeRow::KindGroup)
                return allMembersEnabled(child);
        }
    }
    return false;
}

void LinkTreeOps::deleteRow(KXEListViewItem* item)
{
    if (m_aboutToDelete)
        m_aboutToDelete(item);
    delete item;
}

void LinkTreeOps::removeItemTree(ItemMap& map, KXEListViewItem* item)
{
    if (!item)
        return;
    QStringList keys;
    collectItemKeys(keys, item, map);
    for (const QString& key : std::as_const(keys))
        map.remove(key);
    KXEListViewItem* parent = row(item->parent());
    deleteRow(item);
    pruneEmptyParents(map, parent);
}

void LinkTreeOps::pruneEmptyParents(ItemMap& map, KXEListViewItem* item)
{
    // Link rows stay: a link without members is still a link.
    while (item && item->m_nKind != LinkTreeRow::KindLink && item->childCount() == 0) {
        const QString key = itemKey(item, map);
        if (!key.isEmpty())
            map.remove(key);
        KXEListViewItem* parent = row(item->parent());
        deleteRow(item);
        item = parent;
    }
}

void LinkTreeOps::collectItemKeys(QStringList& keys, const QTreeWidgetItem* item, const ItemMap& map)
{
    const QString key = itemKey(item, map);
    if (!key.isEmpty())
        keys << key;
    for (int i = 0; i < item->childCount(); ++i)
        collectItemKeys(keys, item->child(i), map);
}

QString LinkTreeOps::itemKey(const QTreeWidgetItem* item, const ItemMap& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return QString();
}

void LinkTreeOps::setNodeTexts(QTreeWidget* list, const QString& path, int mode, const QString& text)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        KXEListViewItem* item = row(*it);
        if (!item)
            continue;
        if ((mode == 1 && item->m_nKind == LinkTreeRow::KindDevice && item->m_strDevId == path)
            || (mode == 2 && item->m_nKind == LinkTreeRow::KindAmp && ampPath(item) == path))
            item->setText(0, text);
    }
}

void LinkTreeOps::removeDeviceNodes(ItemMap& map, QTreeWidget* list, const QString& device)
{
    while (KXEListViewItem* node = firstRow(list, [&](const KXEListViewItem* item) {
               return item->m_nKind == LinkTreeRow::KindDevice && item->m_strDevId == device;
           })) {
        // Link rows are never pruned, so a global component link parent
        // outlives the removal.
        KXEListViewItem* parent = row(node->parent());
        const bool underGlobalCptLink =
            parent && parent->m_nKind == LinkTreeRow::KindLink && parent->m_bCptMode && parent->m_bGlobal;
        removeItemTree(map, node);
        // A global component link whose last device went keeps only its
        // "Parameter" row, which then stands for nothing.
        if (underGlobalCptLink && parent->childCount() == 1)
            removeItemTree(map, row(parent->child(0)));
    }
}

void LinkTreeOps::removeAmpNodes(ItemMap& map, QTreeWidget* list, const QString& path)
{
    while (KXEListViewItem* node = firstRow(list, [&](const KXEListViewItem* item) {
               return item->m_nKind == LinkTreeRow::KindAmp && ampPath(item) == path;
           }))
        removeItemTree(map, node);
}
