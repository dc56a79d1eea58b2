/*
 * Builds the device, amplifier and component tree from flat string lists that the host fills in
 * through signals, and reads the user's choice back from it. fillList makes the rows down to the
 * components; a component's parameters are requested only when it is first expanded or when one of
 * them is to be preselected. m_items ties each row to its addresses, key and kind, and the kind
 * decides what a row can be chosen for. KXECptAssignList offers the components themselves as the
 * choice.
 */
#include "AssignList.h"

#include "GuidPath.h"
#include "PropDlgHelper.h"
#include "WidgetsLog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Marks a component row whose parameters have not been requested yet; fillParameters acts only
// while the mark is there.
const QString kPlaceholderText = QStringLiteral("------");

// Labels starting with an underscore are kept out of the parameter list, whether they name a
// component, an element or a parameter.
bool isInternalLabel(const QString& label)
{
    return label.startsWith(QLatin1Char('_'));
}

Qt::ItemFlags rowFlags(bool selectable)
{
    return selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemFlags(Qt::ItemIsEnabled);
}

} // namespace

// Orders group rows by number instead of by text, so that "EQ/2" comes before "EQ/10" and "EQ/2/9"
// before "EQ/2/10". Texts with different names, different part counts or no number fall back to
// the usual text order. With more than three parts neither row is less, so they count as equal.
bool AssignGroupItem::operator<(const QTreeWidgetItem& other) const
{
    const QStringList mine = text(0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList theirs = other.text(0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (mine.size() != theirs.size() || mine.size() < 2 || mine[0] != theirs[0])
        return QTreeWidgetItem::operator<(other);
    int difference = mine[1].toInt() - theirs[1].toInt();
    if (mine.size() == 3 && difference == 0)
        difference = mine[2].toInt() - theirs[2].toInt();
    else if (mine.size() > 3)
        difference = 0;
    return difference < 0;
}

KXEPrmAssignList::KXEPrmAssignList(QWidget* parent, const char* name, int type) : QTreeWidget(parent), m_type(type)
{
    setObjectName(QLatin1String(name));
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Device / Amp / Parameter")});
    setRootIsDecorated(true);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { checkSelectionItem(item); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { expandComponent(item); });
}

KXEPrmAssignList::~KXEPrmAssignList() = default;

const AssignItemInfo* KXEPrmAssignList::itemInfo(QTreeWidgetItem* item) const
{
    const auto it = m_items.constFind(item);
    return it == m_items.constEnd() ? nullptr : &*it;
}

void KXEPrmAssignList::setItemInfo(QTreeWidgetItem* item, const QStringList& addresses, const QString& key, int kind)
{
    m_items.insert(item, AssignItemInfo{addresses, key, kind});
}

QTreeWidgetItem* KXEPrmAssignList::findComponent(const QString& address) const
{
    // The kind has to be checked as well: device and amplifier rows are registered under the
    // address of the component that first brought them in, so the address alone could match one of
    // those.
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (it->kind == AssignItemInfo::Component && it->addresses.contains(address))
            return it.key();
    }
    return nullptr;
}

// Starts from nothing each time. The override cursor must be restored on every way out, so the
// loop skips bad entries and does not return early.
void KXEPrmAssignList::fillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clear();
    // The keys are pointers to the rows that clear() has just deleted, so both must be emptied
    // together.
    m_items.clear();
    QStringList list;
    // The receiver fills list before emit returns; with nobody connected it stays empty and the
    // tree has no rows.
    emit getCptList(m_type, list);

    QHash<QString, QTreeWidgetItem*> devices;
    QHash<QString, QTreeWidgetItem*> amps;
    QHash<QString, QTreeWidgetItem*> components;
    // Four strings per component: address, device name, amplifier name, component name. An
    // incomplete group at the end is ignored, so 9 strings give two components.
    for (int i = 0; i + 3 < list.size(); i += 4) {
        const QString& address = list[i];
        const QStringList parts = address.split(QLatin1Char('/'));
        // The address starts with the device and amplifier GUIDs. Turning them back into text
        // gives one key per GUID however it was spelled, so that its components share a row.
        const GUID deviceId = guidOrNull(parts.value(0));
        const GUID ampId = guidOrNull(parts.value(1));
        const QString deviceKey = guidToString(deviceId);
        const QString ampKey = guidToString(ampId);

        if (deviceId != GUID_NULL && !devices.contains(deviceKey)) {
            auto* item = new QTreeWidgetItem(this, {list[i + 1]});
            item->setFlags(rowFlags(isDeviceSelectable()));
            item->setExpanded(true);
            devices.insert(deviceKey, item);
            setItemInfo(item, {address}, QString(), AssignItemInfo::Device);
        }
        if (ampId != GUID_NULL && !amps.contains(ampKey)) {
            QTreeWidgetItem* device = devices.value(deviceKey);
            if (!device) {
                // The host never sends an amplifier without its device.
                qCWarning(lcWidgets, "ASSERT failure: pDevItem != NULL: amplifier without a device in %s",
                          qPrintable(address));
            } else {
                auto* item = new QTreeWidgetItem(device, {list[i + 2]});
                item->setFlags(rowFlags(isAmpSelectable()));
                item->setExpanded(true);
                amps.insert(ampKey, item);
                setItemInfo(item, {address}, QString(), AssignItemInfo::Amp);
            }
        }
        if (components.contains(address))
            continue;
        // A null amplifier GUID means that the component hangs directly under its device.
        QTreeWidgetItem* parent = ampId != GUID_NULL ? amps.value(ampKey) : devices.value(deviceKey);
        if (!parent) {
            qCWarning(lcWidgets, "ASSERT failure: pParent != NULL: no device or amplifier for %s", qPrintable(address));
            continue;
        }
        // A component with an internal label gets no row and is not registered, though its device
        // and amplifier rows stay.
        if (QTreeWidgetItem* item = createComponentItem(parent, list[i + 3])) {
            components.insert(address, item);
            setItemInfo(item, {address}, QString(), AssignItemInfo::Component);
        }
    }
    // Sorted once at the end, as the host's order need not be alphabetical.
    sortItems(0, Qt::AscendingOrder);
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem* KXEPrmAssignList::createComponentItem(QTreeWidgetItem* parent, const QString& label)
{
    if (!parent || isInternalLabel(label))
        return nullptr;
    auto* item = new QTreeWidgetItem(parent, {label});
    item->setFlags(rowFlags(false));
    // Qt's tree draws no expand mark for a row whose only child is hidden, so
    // the placeholder is a mark on the row that still shows the expand mark.
    item->setData(0, AssignItemRole::Placeholder, kPlaceholderText);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void KXEPrmAssignList::expandComponent(QTreeWidgetItem* item)
{
    // Device and amplifier rows expand too, but have no parameters to request.
    const AssignItemInfo* info = itemInfo(item);
    if (info && info->kind == AssignItemInfo::Component)
        fillParameters(item, info->addresses, QString());
}

void KXEPrmAssignList::fillParameters(QTreeWidgetItem* item, const QStringList& addresses, const QString& selectKey)
{
    if (!item)
        return;
    if (item->data(0, AssignItemRole::Placeholder).toString() != kPlaceholderText)
        return;
    // Cleared before any request, so the rows are built only once. Expanding the chosen row's
    // parents below comes back here through itemExpanded and then stops at the check above.
    item->setData(0, AssignItemRole::Placeholder, QVariant());
    QTreeWidgetItem* chosen = nullptr;
    for (const QString& address : addresses) {
        QStringList list;
        emit getParameterList(address, list);
        // Both tables start afresh for each address, so equal group names from two addresses get
        // separate rows.
        QHash<QString, QTreeWidgetItem*> groups;
        QHash<QString, QTreeWidgetItem*> parameters;
        // Three strings per parameter: a slash-separated number list, the element name and the
        // label.
        for (int i = 0; i + 2 < list.size(); i += 3) {
            const QStringList numbers = list[i].split(QLatin1Char('/'));
            const QString& element = list[i + 1];
            const QString& label = list[i + 2];
            if (isInternalLabel(element) || isInternalLabel(label))
                continue;
            // Field 5 being 1 leaves field 1 out of the group name, and field 6 being 1 leaves out
            // field 2. For element "EQ", "3/1/2/0/4/1/4" gives "EQ/2", and with 4 in both places
            // it gives "EQ/1/2". A missing field reads as 0, so its number is shown.
            const bool oneFirst = numbers.value(5).toUInt() == 1;
            const bool oneSecond = numbers.value(6).toUInt() == 1;
            QString group = element;
            if (oneFirst && !oneSecond)
                group += QLatin1Char('/') + numbers.value(2);
            else if (!oneFirst && oneSecond)
                group += QLatin1Char('/') + numbers.value(1);
            else if (!oneFirst && !oneSecond)
                group += QLatin1Char('/') + numbers.value(1) + QLatin1Char('/') + numbers.value(2);

            QTreeWidgetItem* groupItem = groups.value(group);
            if (!groupItem) {
                groupItem = new AssignGroupItem(item, QStringList{group});
                groupItem->setFlags(rowFlags(false));
                groups.insert(group, groupItem);
                setItemInfo(groupItem, {element}, QString(), AssignItemInfo::Group);
            }
            // The first five fields identify the parameter, in the same form that setCurrentItem
            // builds from a named address.
            const QString key = numbers.mid(0, 5).join(QLatin1Char('/'));
            const QString parameterKey = label + QLatin1Char('/') + key;
            // The label is part of the test: one key under two labels gives two rows, and only an
            // exact repeat is dropped.
            if (parameters.contains(parameterKey))
                continue;
            auto* parameter = new QTreeWidgetItem(groupItem, {label});
            parameter->setFlags(rowFlags(true));
            parameters.insert(parameterKey, parameter);
            setItemInfo(parameter, {address}, key, AssignItemInfo::Parameter);
            if (!selectKey.isEmpty() && key == selectKey)
                chosen = parameter;
        }
    }
    // From here the expand mark depends on real children, so a component without parameters loses
    // it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // An item sorts only its own children: the groups' parameter rows too.
    item->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->sortChildren(0, Qt::AscendingOrder);
    if (chosen) {
        // Every ancestor is opened first, so that the chosen row is visible when the view scrolls
        // to it.
        for (QTreeWidgetItem* p = chosen->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(chosen);
        chosen->setSelected(true);
        scrollToItem(chosen);
    }
}

void KXEPrmAssignList::setCurrentItem(const QString& address)
{
    if (address.isEmpty())
        return;
    QString id;
    // The receiver translates the named address into a component address. An empty answer leaves
    // the selection as it is.
    emit getID(address, id);
    if (id.isEmpty())
        return;
    // Drops the first number and joins the rest with slashes: "_7_3_1_2_0_4_" becomes "3/1/2/0/4",
    // the key format of the parameter rows.
    QStringList parts = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    parts.removeFirst();
    const QString key = parts.join(QLatin1Char('/'));
    if (QTreeWidgetItem* component = findComponent(id))
        fillParameters(component, itemInfo(component)->addresses, key);
}

void KXEPrmAssignList::checkChosen(QTreeWidgetItem* item, int kind)
{
    // A click on a row that cannot be selected, such as a group, ends here and announces nothing.
    if (!item || item != currentItem() || !item->isSelected())
        return;
    const AssignItemInfo* info = itemInfo(item);
    if (info && info->kind == kind)
        emit selectionItem();
}

void KXEPrmAssignList::checkSelectionItem(QTreeWidgetItem* item)
{
    checkChosen(item, AssignItemInfo::Parameter);
}

void KXEPrmAssignList::keyPressEvent(QKeyEvent* event)
{
    // The tree handles the key first, so the check below sees the current row as it stands
    // afterwards.
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        checkSelectionItem(currentItem());
}

// The three outputs are written only when the result is true. Single selection makes the first
// selected row the only one.
bool KXEPrmAssignList::selectedParameter(QString& cptAddress, QString& prmKey, QString& label) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return false;
    const AssignItemInfo* info = itemInfo(selected.first());
    if (!info || info->kind != AssignItemInfo::Parameter)
        return false;
    cptAddress = info->addresses.value(0);
    prmKey = info->key;
    label = selected.first()->text(0);
    return true;
}

KXECptAssignList::KXECptAssignList(QWidget* parent, const char* name, int type) : KXEPrmAssignList(parent, name, type)
{
    setHeaderLabels({QStringLiteral("Device / Amp / Component")});
}

// Unlike the parameter list, this keeps components with internal labels and makes the row
// selectable. It sets no placeholder, so expanding the row never requests parameters.
QTreeWidgetItem* KXECptAssignList::createComponentItem(QTreeWidgetItem* parent, const QString& label)
{
    auto* item = new QTreeWidgetItem(parent, {label});
    item->setFlags(rowFlags(true));
    item->setExpanded(true);
    return item;
}

void KXECptAssignList::setCurrentItem(const QString& cptAddress)
{
    if (cptAddress.isEmpty())
        return;
    // The argument is already a component address, so no getID request is needed; an unknown one
    // leaves the selection unchanged.
    if (QTreeWidgetItem* component = findComponent(cptAddress)) {
        component->setSelected(true);
        QTreeWidget::setCurrentItem(component);
    }
}

void KXECptAssignList::checkSelectionItem(QTreeWidgetItem* item)
{
    checkChosen(item, AssignItemInfo::Component);
}

bool KXECptAssignList::selectedComponent(QString& cptAddress, QString& label) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return false;
    // Device and amplifier rows carry an address too, so the kind is checked before one is
    // reported as a component.
    const AssignItemInfo* info = itemInfo(selected.first());
    if (!info || info->kind != AssignItemInfo::Component)
        return false;
    cptAddress = info->addresses.value(0);
    label = selected.first()->text(0);
    return true;
}
