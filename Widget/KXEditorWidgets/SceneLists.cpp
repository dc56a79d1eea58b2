/*
 * Fills two sorted one-column trees from lists of records and turns the current row back into its
 * record. Each filling method clears the rows and m_entries together, makes one group row per
 * device or amplifier id, and appends a pair of record copy and row pointer for each row that can
 * be reported. Lookups in both directions walk those pairs, so sorting the rows does not disturb
 * them. In the store tree a click or Return goes through checkSelectionItem, which emits the
 * record and then the signal without arguments.
 */
#include "SceneLists.h"

#include "GuidPath.h"

#include <QDebug>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

void setUpSceneTree(QTreeWidget* tree, const char* name, const QString& column)
{
    // A null name, the default of both constructors, gives an empty object name.
    tree->setObjectName(QLatin1String(name));
    tree->setColumnCount(1);
    tree->setHeaderLabels({column});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setRootIsDecorated(true);
    tree->header()->setStretchLastSection(true);
    // The rows keep the order of their texts, whatever the order of the
    // records.
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
}

// A null parent puts the row at the top level of the tree.
QTreeWidgetItem* newRow(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, bool selectable)
{
    auto* row = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    if (!selectable)
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
    return row;
}

// The open, unselectable row of a device or amplifier, made on first use.
QTreeWidgetItem* groupRow(QTreeWidget* tree, QHash<QString, QTreeWidgetItem*>& rows, QTreeWidgetItem* parent,
                          const GUID& id, const QString& label, bool selectable, bool* made = nullptr)
{
    // The reference points into the hash, where first use inserts a null pointer, so assigning to
    // row below also records it for the next call. Nothing may be inserted into rows before that
    // assignment, or the reference could dangle.
    QTreeWidgetItem*& row = rows[guidToString(id)];
    if (made)
        *made = !row;
    // Only the first record of an id decides the label, the parent and whether the row can be
    // selected; later calls with the same id get the existing row and their other arguments are
    // ignored.
    if (!row) {
        row = newRow(tree, parent, label, selectable);
        row->setExpanded(true);
    }
    return row;
}

// Finds the record by comparing row pointers. When it returns false, info is left untouched.
template <class Entries>
bool currentRecord(const QTreeWidget* tree, const Entries& entries, typename Entries::value_type::first_type& info)
{
    QTreeWidgetItem* row = tree->currentItem();
    // A row can be current without being selected, for example a group row that lacks the
    // selectable flag, so both are required.
    if (!row || !row->isSelected())
        return false;
    for (const auto& e : entries) {
        if (e.second == row) {
            info = e.first;
            return true;
        }
    }
    return false;
}

} // namespace

// ---- KXERecallSceneList ---------------------------------------------------------

KXERecallSceneList::KXERecallSceneList(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    setUpSceneTree(this, name, QStringLiteral("Device / Amp / Scene"));
}

QString KXERecallSceneList::sceneText(int number, const QString& name)
{
    QString n = QString::number(number);
    // The padding makes 07 sort before 12 as text. Longer numbers are not padded further, so 100
    // comes before 20.
    if (n.size() == 1)
        n.prepend(QLatin1Char('0'));
    // Both values go into one arg call, so a "%1" inside a scene name stays as it is and is not
    // replaced.
    return QStringLiteral("%1 : %2").arg(n, name);
}

void KXERecallSceneList::setSceneRecallList(const SCENE_RECALL_LIST& list)
{
    if (list.isEmpty())
        return;
    // clear deletes the rows that m_entries points to, so the pairs must go with them.
    clear();
    m_entries.clear();
    QTreeWidgetItem* links = newRow(this, nullptr, QStringLiteral("Scene Link"), false);
    links->setExpanded(true);
    QHash<QString, QTreeWidgetItem*> devices;
    QHash<QString, QTreeWidgetItem*> amps;
    for (const SCENE_RECALL_INFO& e : list) {
        const QString text = sceneText(e.number, e.name);
        // Kind 0 is a scene link and goes under the link row, whatever its device and amplifier
        // ids say.
        if (e.kind == 0) {
            m_entries.append({e, newRow(this, links, text, true)});
            continue;
        }
        QTreeWidgetItem* device = nullptr;
        if (e.device != GUID_NULL)
            device = groupRow(this, devices, nullptr, e.device, e.deviceLabel, false);
        // With both ids the scene sits under device and amplifier, with a device alone directly
        // under the device, and with an amplifier alone under a top-level amplifier row. With
        // neither there is no place for it and the record is skipped.
        QTreeWidgetItem* parent = device;
        if (e.amp != GUID_NULL)
            parent = groupRow(this, amps, device, e.amp, e.ampLabel, false);
        if (!parent) {
            qDebug("[???] ampID is NULL. devID is NULL");
            continue;
        }
        m_entries.append({e, newRow(this, parent, text, true)});
    }
}

void KXERecallSceneList::setCurrentItem(const SCENE_RECALL_INFO& info)
{
    for (const auto& e : m_entries) {
        if (isSameScene(e.first, info)) {
            QTreeWidget::setCurrentItem(e.second);
            return;
        }
    }
}

bool KXERecallSceneList::getSceneRecallInfo(SCENE_RECALL_INFO& info) const
{
    return currentRecord(this, m_entries, info);
}

// ---- KXEStoreSceneList ----------------------------------------------------------

KXEStoreSceneList::KXEStoreSceneList(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    setUpSceneTree(this, name, QStringLiteral("Device / Amp"));
    connect(this, &QTreeWidget::itemClicked, this, &KXEStoreSceneList::checkSelectionItem);
    // Chains the signal with the record to the one without arguments. Both share a name, so
    // qOverload has to pick each one.
    connect(this, qOverload<SCENE_STORE_INFO&>(&KXEStoreSceneList::selectionItem), this,
            qOverload<>(&KXEStoreSceneList::selectionItem));
}

void KXEStoreSceneList::setSceneStoreList(const SCENE_STORE_LIST& list)
{
    if (list.isEmpty())
        return;
    clear();
    m_entries.clear();
    QHash<QString, QTreeWidgetItem*> devices;
    QHash<QString, QTreeWidgetItem*> amps;
    for (const SCENE_STORE_INFO& e : list) {
        bool made = false;
        QTreeWidgetItem* device = nullptr;
        if (e.device != GUID_NULL) {
            device = groupRow(this, devices, nullptr, e.device, e.deviceLabel, e.count == 0, &made);
            // Later records of the same device add no second pair for its row; they only
            // contribute their amplifier.
            if (made)
                m_entries.append({e, device});
        }
        if (e.amp != GUID_NULL) {
            QTreeWidgetItem* amp = groupRow(this, amps, device, e.amp, e.ampLabel, true, &made);
            if (made)
                m_entries.append({e, amp});
        }
    }
}

void KXEStoreSceneList::setCurrentItem(const SCENE_STORE_INFO& info)
{
    for (const auto& e : m_entries) {
        if (e.first.device == info.device && e.first.amp == info.amp) {
            QTreeWidget::setCurrentItem(e.second);
            // getSceneStoreInfo ignores a current row that is not selected.
            e.second->setSelected(true);
            return;
        }
    }
}

bool KXEStoreSceneList::getSceneStoreInfo(SCENE_STORE_INFO& info) const
{
    return currentRecord(this, m_entries, info);
}

// Accepts a null item, which keyPressEvent passes when there is no current row. The receivers get
// a reference to a local copy, so changing it does not alter m_entries.
void KXEStoreSceneList::checkSelectionItem(QTreeWidgetItem* item)
{
    SCENE_STORE_INFO info;
    if (item && item == currentItem() && item->isSelected() && getSceneStoreInfo(info))
        emit selectionItem(info);
}

void KXEStoreSceneList::keyPressEvent(QKeyEvent* event)
{
    // The base class handles the key first, so the check below sees the current row and selection
    // as that handling left them.
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        checkSelectionItem(currentItem());
}
