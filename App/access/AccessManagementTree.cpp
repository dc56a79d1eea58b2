// The parameter rights tree of the "Security Settings" page: for the device
// or amplifier chosen in comboBoxAmp, a root row, its components, their
// element instances and their parameters, with one state icon per role.
// Parameter rows show the role's rights record; the rows above them show the
// state that dominates below them (updateRoleColumn). A press on a role cell
// steps that row's state and carries it down; the twelve buttons set one.
#include "AccessManagementDlg.h"

#include "AccessLog.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QCursor>

namespace {

// States of a parameter for a role.
constexpr int stateEdit = 0;
constexpr int stateView = 1;
constexpr int stateDisable = 2;

// Column 5 keeps a component's or an element's number; the root keeps its
// summed state of role r in column r + 5. Neither is shown: the list has
// five columns.
constexpr int numberColumn = 5;
constexpr int rootStateColumn = 5;

// The next state of a press; -1 for a stored value outside 0 to 2, which is
// never stepped.
int nextState(int state)
{
    switch (state) {
    case stateEdit:
        return stateView;
    case stateView:
        return stateDisable;
    case stateDisable:
        return stateEdit;
    default:
        return -1;
    }
}

// The wait cursor while one tree is built, removed on every way out.
class WaitCursor {
public:
    explicit WaitCursor(bool show) : m_shown(show)
    {
        if (m_shown)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Qt keeps override cursors on a stack, so a restore must run exactly once for each cursor
    // that was set. m_shown ties the two together: built with false, the object neither sets nor
    // restores anything.
    ~WaitCursor()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time when it is destroyed, and so take one off the
    // stack that someone else had set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

// ---- the summing rules ---------------------------------------------------------------------

int AccessManagementDlg::dominantState(unsigned edit, unsigned view, unsigned disable) const
{
    // The largest count wins, and a tie is settled by the order of the tests: view beats edit,
    // disable beats view, and edit beats disable. Counts 2, 2, 1 for edit, view, disable give
    // view; 1, 2, 2 give disable; 2, 1, 2 give edit. Three zeros also give edit, so a row with
    // nothing to sum still gets a valid state that can index the count arrays in updateRoleColumn.
    if (disable < view)
        return view >= edit ? stateView : stateEdit;
    return edit < disable ? stateDisable : stateEdit;
}

bool AccessManagementDlg::isUniformState(int total, int edit, int view, int disable) const
{
    // Compares the number of children with the count of each state. With 5 children, counts 5, 0,
    // 0 are uniform, while 3, 2, 0 match neither test and end at the last line, where edit is not
    // 0, so they are mixed. With total 0 and all counts 0 the first test holds and the row is
    // uniform.
    if (total == edit)
        return view == 0 && disable == 0;
    if (total == view)
        return edit == 0 && disable == 0;
    return edit == 0 && view == 0;
}

QPixmap AccessManagementDlg::securityIcon(bool parameterRow, bool mixed, int state) const
{
    // The first index is the state, so the order of the lines must follow stateEdit, stateView and
    // stateDisable. The second is 0 for a parameter row, 1 for a summed row of one state and 2 for
    // a mixed one; mixed has no effect on a parameter row.
    const QPixmap* const icons[3][3] = {
        {&iconEditChild, &iconEdit1, &iconEdit2},
        {&iconViewChild, &iconView1, &iconView2},
        {&iconDisableChild, &iconDisable1, &iconDisable2},
    };
    // Stored rights reach this method unchecked from addElementItems. A value outside 0 to 2 must
    // not index the table, so it yields a null pixmap, which the callers turn into an empty cell.
    if (state < stateEdit || state > stateDisable)
        return QPixmap();
    return *icons[state][parameterRow ? 0 : (mixed ? 2 : 1)];
}

bool AccessManagementDlg::isVisibleName(const QString& name) const
{
    // Names with a leading underscore stay out of the tree, for elements as well as parameters. An
    // empty name counts as visible.
    return !name.startsWith(QLatin1Char('_'));
}

void AccessManagementDlg::showStateIcon(QTreeWidgetItem* row, int role, bool parameterRow, int state)
{
    // The picture itself, not an icon made of it: what a row shows can be
    // compared with the dialog's pictures.
    const QPixmap icon = securityIcon(parameterRow, false, state);
    // An invalid QVariant clears the decoration, so a cell never keeps the picture of an earlier
    // state. The mixed flag is always false here: callers have just given the row one state, and
    // updateRoleColumn puts the mixed picture in later where it applies.
    row->setData(role, Qt::DecorationRole, icon.isNull() ? QVariant() : QVariant(icon));
}

// ---- building the tree ---------------------------------------------------------------------

bool AccessManagementDlg::loadMemories(const QString& model, MyMemToAttrs& memories) const
{
    // The model name comes from the project: only a plain file name may
    // become a path.
    if (!isPlainFileName(model)) {
        qCWarning(lcAccess) << "a device's model name is no plain file name; its parameters are not listed";
        return false;
    }
    // A description that cannot be read loads as an empty document.
    DevDesc description;
    // The chain stops at the first failure, so memories is filled only from a description that
    // loaded and has a root element. On false the caller builds no rows at all.
    return description.load(deviceFilePath(model)) && !description.documentElement().isNull()
           && description.getMemAttrs(memories);
}

void AccessManagementDlg::discardPrmTree()
{
    // Runs from the leaves to the root. Deleting a tree row also deletes its children, so the
    // other direction would leave the maps with rows that are already gone, and the next clear
    // would delete them again.
    clearPrmItems();
    clearElementItems();
    clearComponentItems();
    delete prmTopItem;
    // The sums and the press handlers test this pointer, so it must be null as long as no tree
    // exists, also when buildPrmTree returns early.
    prmTopItem = nullptr;
    listViewDevicePrm->clear();
}

void AccessManagementDlg::comboBoxAmp_activated(int index)
{
    discardPrmTree();
    const QString guidText = comboBoxAmp->itemGuidText(index);
    comboBoxAmp->selectItem(index);
    const WaitCursor wait(true);
    buildPrmTree(guidText);
}

void AccessManagementDlg::comboBoxAmp_activated(const QString& guidText)
{
    // The old tree goes before the new target is checked. If buildPrmTree then finds no device,
    // model or description, the list stays empty and does not show the rows of the former choice.
    discardPrmTree();
    buildPrmTree(guidText);
}

void AccessManagementDlg::buildPrmTree(const QString& guidText)
{
    GUID target{};
    // The rows read m_roleSets by role number without a further check, so too few role sets end
    // the build here, before anything is created.
    if (!stringToGuid(guidText, target) || m_roleSets.size() < std::size_t(roleCount))
        return;
    bool isDevice = false;
    QString parentText;
    QString model;
    if (!findDeviceModel(isDevice, guidText, parentText, model))
        return;
    // A device is addressed as its own id followed by the null GUID, an amplifier as the id of its
    // device followed by its own. The memory key and the component number are appended to this
    // path further down.
    const QString ampPath =
        isDevice ? appendPath(guidText, QLatin1String(kxNullGuidText)) : appendPath(parentText, guidText);
    // Role set 1 is asked on behalf of all the sets. The rights must be built before the rows are
    // made, because addElementItems looks up each row's record once and keeps the pointer.
    if (!m_roleSets[1]->hasDeviceSecurity(target)) {
        GUID parent{};
        if (isDevice)
            buildPrmRights(target, GUID_NULL, model);
        else if (stringToGuid(parentText, parent))
            buildPrmRights(parent, target, model);
    }
    MyMemToAttrs memories;
    if (!loadMemories(model, memories))
        return;

    auto* root = new CListViewItemColor(listViewDevicePrm);
    prmTopItem = root;
    root->setText(0, tr("All Parameter"));
    root->setText(1, QString());
    for (int column = 0; column <= 4; ++column)
        root->setBackgroundColor(column, greyDark);
    root->setExpanded(true);
    bool any = false;
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        // The call stands to the left of the ||, so it runs for each role memory. With any first,
        // the memories after the first success would be skipped and their components would be
        // missing.
        if (isRoleMemory(it.value()))
            any = addComponentItems(root, appendPath(ampPath, it.key()), target, it.key().toInt()) || any;
    }
    // Children show in natural order of their names, whatever the order in
    // which they were made.
    listViewDevicePrm->sortItems(0, Qt::AscendingOrder);
    // Until this first summing the rows above the parameters have no icons and the root has no
    // stored state. It has to follow the building, since it reads the finished rows and maps.
    if (any)
        updateAllRoleColumns();
}

bool AccessManagementDlg::findDeviceModel(bool& isDevice, const QString& idText, QString& parentIdText, QString& model)
{
    KXDevData devices;
    KXStrInfo root{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return false;
    for (ULONG d = 0; d < devices.count(); ++d) {
        // A device is compared before its amplifiers are read, so a match on the device needs no
        // second list. In that case parentIdText stays as the caller passed it; it is set only
        // together with isDevice = false.
        const tagKXDEV& device = devices.items()[d];
        const QString deviceText = guidToString(device.id);
        if (deviceText == idText) {
            isDevice = true;
            model = wideToString(device.desc);
            return true;
        }
        KXAmpData amps;
        KXStrInfo devicePath(deviceText);
        // A device whose amplifier list cannot be read is passed over, and the search goes on with
        // the next one.
        if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, devicePath.record(), amps.list()))
            continue;
        // The list's first amplifier stands for the device itself.
        for (ULONG a = 1; a < amps.count(); ++a) {
            if (guidToString(amps.items()[a].id) == idText) {
                isDevice = false;
                parentIdText = deviceText;
                model = wideToString(amps.items()[a].desc);
                return true;
            }
        }
    }
    return false;
}

bool AccessManagementDlg::addComponentItems(QTreeWidgetItem* root, const QString& memoryPath, const GUID& target,
                                            int memId)
{
    KXCptData components;
    KXStrInfo path(memoryPath);
    // Read directly, outside an update transaction, as the document allows
    // for component and element lists.
    if (FAILED(eventList->GetList(&DocGuid::Component, path.record(), components.list())))
        return false;
    QTreeWidgetItem* previous = nullptr;
    for (ULONG c = 0; c < components.count(); ++c) {
        const tagKXCPT& component = components.items()[c];
        auto* row = new CListViewItemColor(root, previous);
        row->setText(0, wideToString(component.label));
        row->setText(numberColumn, QString::number(component.number));
        for (int column = 0; column <= 4; ++column)
            row->setBackgroundColor(column, greyMid);
        // The component row must exist first, as it is the parent of the element rows. False means
        // that no element row was kept below it, so the row can be deleted without leaving a
        // pointer in a map.
        if (addElementItems(row, appendPath(memoryPath, QString::number(component.number)), target, memId)) {
            // The row goes into the maps of all four roles with edit as a placeholder, which
            // updateRoleColumn replaces by the sum. The same keys in each map let other methods
            // look only in map 0 to learn what kind of row they have.
            for (RowStateMap& map : componentRights)
                map.insert(row, stateEdit);
            // Only a kept row becomes the predecessor of the next one. A row deleted below would
            // leave previous pointing at freed memory.
            previous = row;
        } else {
            delete row;
        }
    }
    // True means that the component list was read, not that a row was made.
    return true;
}

bool AccessManagementDlg::addElementItems(QTreeWidgetItem* componentRow, const QString& componentPath,
                                          const GUID& target, int memId)
{
    KXElmExData elements;
    KXStrInfo path(componentPath);
    if (FAILED(eventList->GetList(&DocGuid::ElementExtension, path.record(), elements.list())))
        return false;
    bool madeParameters = false;
    QTreeWidgetItem* previous = nullptr;
    for (ULONG e = 0; e < elements.count(); ++e) {
        const tagKXELM_EX& element = elements.items()[e];
        if (!element.lists)
            continue;
        // There is one parameter list for each cell of the rows by cols grid, so 2 rows and 3 cols
        // give indexes 0 to 5. If either is 0, the loop does not run.
        const int instances = int(element.elm.rows) * int(element.elm.cols);
        for (int i = 0; i < instances; ++i) {
            const tagKXPRMS& parameters = element.lists[i];
            if (!parameters.items || parameters.count == 0)
                continue;
            // The first parameter supplies the x and y of the whole instance, which is why empty
            // lists are skipped before this line.
            const KXPRM_ID& first = parameters.items[0].id;
            const QString x = QString::number(first.x);
            const QString y = QString::number(first.y);
            QString text = wideToString(element.elm.name);
            // The element's own name is the default. getElementLabel replaces it only when the
            // document has a label for this instance, so its result needs no test.
            getElementLabel(componentPath + QStringLiteral("/%1/%2/%3").arg(element.elm.elm).arg(x, y), text);
            // A coordinate is added only in a direction with more than one instance. With 4 rows
            // and 1 col just x is appended; a single instance keeps its bare name.
            if (element.elm.rows != 1)
                text = appendPath(text, x);
            if (element.elm.cols != 1)
                text = appendPath(text, y);
            if (!isVisibleName(text))
                continue;
            auto* row = new CListViewItemColor(componentRow, previous);
            row->setText(0, text);
            row->setText(numberColumn, QString::number(element.elm.elm));
            for (int column = 0; column <= 4; ++column)
                row->setBackgroundColor(column, greyLight);
            bool rowHasParameters = false;
            for (ULONG p = 0; p < parameters.count; ++p) {
                const tagKXPRM& parameter = parameters.items[p];
                const QString name = wideToString(parameter.vals[kxPrmNameSlot].value.str);
                if (!isVisibleName(name))
                    continue;
                auto* prmRow = new SortedListViewItem(row, name);
                for (int role = 1; role <= 4; ++role) {
                    CDevPrmSecurity* record =
                        m_roleSets[std::size_t(role)]->findPrmSecurity(target, memId, parameter.id);
                    // The record can be null when the role has no right stored for this parameter.
                    // The cell then stays empty, but the row still goes into the map with a null
                    // pointer, so clearPrmItems and setPrmRight find it in map 0.
                    if (record)
                        showStateIcon(prmRow, role, true, record->right);
                    prmRights[role - 1].insert(prmRow, record);
                }
                rowHasParameters = true;
            }
            // No visible parameter means that nothing was put into prmRights for this row, so it
            // can be deleted without touching the maps.
            if (!rowHasParameters) {
                delete row;
                continue;
            }
            for (RowStateMap& map : elementRights)
                map.insert(row, stateEdit);
            previous = row;
            madeParameters = true;
        }
    }
    return madeParameters;
}

bool AccessManagementDlg::getElementLabel(const QString& elementPath, QString& label)
{
    KXStrInfo path(elementPath);
    KXStrInfo text;
    // label is written only after a successful read; on failure the caller's text stays as it was.
    if (!getDocRecord(eventList.get(), &DocGuid::ElementName, path.record(), text.record()))
        return false;
    label = wideToString(text.record()->str);
    return true;
}

// ---- summing -------------------------------------------------------------------------------

void AccessManagementDlg::updateAllRoleColumns()
{
    for (int role = 1; role <= 4; ++role)
        updateRoleColumn(role, componentRights[role - 1], elementRights[role - 1], prmRights[role - 1]);
}

void AccessManagementDlg::updateRoleColumn(int role, RowStateMap& components, RowStateMap& elements,
                                           PrmRowMap& parameters)
{
    if (!prmTopItem || !isRole(role))
        return;
    // Draws a summed row: state picks the picture's colour group and the counts decide between
    // uniform and mixed. The counts are those of the direct children, so a component whose
    // elements all sum to view looks uniform even if one of those elements is mixed itself.
    const auto show = [this, role](QTreeWidgetItem* row, int state, int total, int counts[3]) {
        const QPixmap icon = securityIcon(false, !isUniformState(total, counts[0], counts[1], counts[2]), state);
        row->setData(role, Qt::DecorationRole, icon.isNull() ? QVariant() : QVariant(icon));
    };
    // Sums from the bottom up, since each level counts the states just found one level below. An
    // element counts once in its component, however many parameters it has: three elements that
    // sum to edit, edit and disable make the component edit and mixed.
    int rootCounts[3] = {0, 0, 0};
    const int componentCount = prmTopItem->childCount();
    for (int c = 0; c < componentCount; ++c) {
        QTreeWidgetItem* component = prmTopItem->child(c);
        int componentCounts[3] = {0, 0, 0};
        for (int e = 0; e < component->childCount(); ++e) {
            QTreeWidgetItem* element = component->child(e);
            if (!elements.contains(element))
                continue;
            // A parameter without a record of this role shows no icon and
            // counts in none of the role's sums.
            int counts[3] = {0, 0, 0};
            int total = 0;
            for (int p = 0; p < element->childCount(); ++p) {
                const CDevPrmSecurity* record = parameters.value(element->child(p), nullptr);
                // Leaving out values outside 0 to 2 also protects the next line, which uses the
                // right as an index into counts.
                if (!record || record->right < stateEdit || record->right > stateDisable)
                    continue;
                ++counts[record->right];
                ++total;
            }
            const int state = dominantState(unsigned(counts[0]), unsigned(counts[1]), unsigned(counts[2]));
            elements.insert(element, state);
            show(element, state, total, counts);
            ++componentCounts[state];
        }
        const int state =
            dominantState(unsigned(componentCounts[0]), unsigned(componentCounts[1]), unsigned(componentCounts[2]));
        if (components.contains(component))
            components.insert(component, state);
        show(component, state, component->childCount(), componentCounts);
        ++rootCounts[state];
    }
    const int state = dominantState(unsigned(rootCounts[0]), unsigned(rootCounts[1]), unsigned(rootCounts[2]));
    // The root is in none of the maps, so its state is kept as text: role 3 in column 8.
    // cycleDeviceRight reads it back from there at the next press.
    prmTopItem->setText(role + rootStateColumn, QStringLiteral("%1").arg(state));
    show(prmTopItem, state, componentCount, rootCounts);
}

// ---- editing -------------------------------------------------------------------------------

void AccessManagementDlg::listViewDevicePrm_pressed(QTreeWidgetItem* row, int column)
{
    if (!row)
        return;
    if (column == 0)
        return;
    if (isRole(column)) {
        const int r = column - 1;
        if (row == prmTopItem) {
            cycleDeviceRight(column);
        } else {
            // A row is a key in the maps of one level only, so at most one of these three calls
            // acts and the others return at their lookup.
            cycleComponentRight(row, column, componentRights[r]);
            cycleElementRight(row, column, elementRights[r]);
            cyclePrmRight(row, column, prmRights[r]);
        }
    }
    roleDataChanged();
    // Must follow the change: the cycle methods set the pressed row and those below it, while the
    // rows above get their new sums and mixed pictures only here.
    updateAllRoleColumns();
}

void AccessManagementDlg::listViewDevicePrm_doubleClicked(QTreeWidgetItem* row, int column)
{
    // By default Qt also toggles a row with children on a double click, and this toggle cancels
    // that one, so a quick second press on a role cell does not fold or unfold the row.
    if (row && isRole(column))
        row->setExpanded(!row->isExpanded());
    listViewDevicePrm_pressed(row, column);
}

void AccessManagementDlg::cycleDeviceRight(int role)
{
    if (!prmTopItem || !isRole(role))
        return;
    bool number = false;
    // An empty text would convert to 0 and pass for edit. The number flag tells the two apart, so
    // a root that was never summed is not stepped.
    const int state = nextState(prmTopItem->text(role + rootStateColumn).toInt(&number));
    if (!number || state < 0)
        return;
    prmTopItem->setText(role + rootStateColumn, QString::number(state));
    showStateIcon(prmTopItem, role, false, state);
    for (int c = 0; c < prmTopItem->childCount(); ++c)
        setComponentRight(prmTopItem->child(c), role, state, componentRights[role - 1]);
}

void AccessManagementDlg::cycleComponentRight(QTreeWidgetItem* row, int role, RowStateMap& components)
{
    const auto found = components.find(row);
    if (found == components.end() || !isRole(role))
        return;
    // The step starts from the stored sum, not from the single parameters. A component with
    // elements at view, view and edit is stored as view, so a press sets everything below it to
    // disable.
    const int state = nextState(found.value());
    if (state < 0)
        return;
    found.value() = state;
    showStateIcon(row, role, false, state);
    for (int e = 0; e < row->childCount(); ++e)
        setElementRight(row->child(e), role, state, elementRights[role - 1]);
}

void AccessManagementDlg::cycleElementRight(QTreeWidgetItem* row, int role, RowStateMap& elements)
{
    const auto found = elements.find(row);
    if (found == elements.end() || !isRole(role))
        return;
    const int state = nextState(found.value());
    if (state < 0)
        return;
    // The iterator refers to the entry in the role's own map, so this assignment changes the
    // stored state for one role and leaves the other three maps alone.
    found.value() = state;
    showStateIcon(row, role, false, state);
    setPrmRightsOfElement(row, role, state, prmRights[role - 1]);
}

void AccessManagementDlg::cyclePrmRight(QTreeWidgetItem* row, int role, PrmRowMap& parameters)
{
    CDevPrmSecurity* record = parameters.value(row, nullptr);
    if (!record)
        return;
    const int state = nextState(record->right);
    if (state < 0)
        return;
    // The record belongs to the role set and the map only points to it, so the new right is in the
    // role's data at once, without a later copying step.
    record->right = state;
    showStateIcon(row, role, true, state);
}

void AccessManagementDlg::setComponentRight(QTreeWidgetItem* row, int role, int state, RowStateMap& components)
{
    const auto found = components.find(row);
    if (found == components.end() || !isRole(role))
        return;
    // Unlike cycleComponentRight, the given state is written whatever was stored before. That
    // brings all elements to one state even if they differed.
    found.value() = state;
    showStateIcon(row, role, false, state);
    for (int e = 0; e < row->childCount(); ++e)
        setElementRight(row->child(e), role, state, elementRights[role - 1]);
}

void AccessManagementDlg::setElementRight(QTreeWidgetItem* row, int role, int state, RowStateMap& elements)
{
    const auto found = elements.find(row);
    if (found == elements.end() || !isRole(role))
        return;
    found.value() = state;
    showStateIcon(row, role, false, state);
    setPrmRightsOfElement(row, role, state, prmRights[role - 1]);
}

void AccessManagementDlg::setPrmRightsOfElement(QTreeWidgetItem* element, int role, int state, PrmRowMap& parameters)
{
    for (int p = 0; p < element->childCount(); ++p) {
        QTreeWidgetItem* row = element->child(p);
        CDevPrmSecurity* record = parameters.value(row, nullptr);
        // Parameters without a record for this role are passed over; no record is created for them
        // and their cells stay empty.
        if (!record)
            continue;
        record->right = state;
        showStateIcon(row, role, true, state);
    }
}

void AccessManagementDlg::setPrmRight(QTreeWidgetItem* row, int role, int state)
{
    if (!row || !isRole(role))
        return;
    const int r = role - 1;
    if (row == prmTopItem) {
        // The root has no map entry, so the state goes to each component in turn. Its stored text
        // is not touched here; the updateRoleColumn call in prmRightButton rewrites it from the
        // new sums.
        for (int c = 0; c < row->childCount(); ++c)
            setComponentRight(row->child(c), role, state, componentRights[r]);
        if (row->childCount() > 0)
            showStateIcon(row, role, false, state);
        return;
    }
    // Map 0 is enough to recognise the kind of row for any role, because each row is entered in
    // the maps of all four roles. The state itself goes into map r.
    if (componentRights[0].contains(row)) {
        setComponentRight(row, role, state, componentRights[r]);
        return;
    }
    if (elementRights[0].contains(row)) {
        setElementRight(row, role, state, elementRights[r]);
    } else if (prmRights[0].contains(row)) {
        CDevPrmSecurity* record = prmRights[r].value(row, nullptr);
        if (!record)
            return;
        record->right = state;
        showStateIcon(row, role, true, state);
    } else {
        return;
    }
    updateAllRoleColumns();
}

void AccessManagementDlg::prmRightButton(int role, int state)
{
    hideCellCombos();
    roleDataChanged();
    const QList<QTreeWidgetItem*> selected = listViewDevicePrm->selectedItems();
    if (selected.isEmpty())
        return;
    setPrmRight(selected.first(), role, state);
    // Needed for root and component rows, for which setPrmRight returns before its own update.
    // Role must be 1 to 4 here, as it indexes the arrays directly; the button slots pass just
    // these values.
    updateRoleColumn(role, componentRights[role - 1], elementRights[role - 1], prmRights[role - 1]);
}

void AccessManagementDlg::pushButtonDpEditRole1_clicked()
{
    prmRightButton(1, stateEdit);
}

void AccessManagementDlg::pushButtonDpEditRole2_clicked()
{
    prmRightButton(2, stateEdit);
}

void AccessManagementDlg::pushButtonDpEditRole3_clicked()
{
    prmRightButton(3, stateEdit);
}

void AccessManagementDlg::pushButtonDpEditRole4_clicked()
{
    prmRightButton(4, stateEdit);
}

void AccessManagementDlg::pushButtonDpViewRole1_clicked()
{
    prmRightButton(1, stateView);
}

void AccessManagementDlg::pushButtonDpViewRole2_clicked()
{
    prmRightButton(2, stateView);
}

void AccessManagementDlg::pushButtonDpViewRole3_clicked()
{
    prmRightButton(3, stateView);
}

void AccessManagementDlg::pushButtonDpViewRole4_clicked()
{
    prmRightButton(4, stateView);
}

void AccessManagementDlg::pushButtonDpDisableRole1_clicked()
{
    prmRightButton(1, stateDisable);
}

void AccessManagementDlg::pushButtonDpDisableRole2_clicked()
{
    prmRightButton(2, stateDisable);
}

void AccessManagementDlg::pushButtonDpDisableRole3_clicked()
{
    prmRightButton(3, stateDisable);
}

void AccessManagementDlg::pushButtonDpDisableRole4_clicked()
{
    prmRightButton(4, stateDisable);
}

// ---- discarding rows -----------------------------------------------------------------------

void AccessManagementDlg::clearPrmItems()
{
    // Records belong to the role sets; only the rows go.
    const QList<QTreeWidgetItem*> rows = prmRights[0].keys();
    for (PrmRowMap& map : prmRights)
        map.clear();
    qDeleteAll(rows);
}

void AccessManagementDlg::clearElementItems()
{
    // Parameter rows go with their element rows.
    for (PrmRowMap& map : prmRights)
        map.clear();
    // The keys must be copied before the loop below clears the map they come from. Deleting an
    // element row takes it out of its component as well.
    const QList<QTreeWidgetItem*> rows = elementRights[0].keys();
    for (RowStateMap& map : elementRights)
        map.clear();
    qDeleteAll(rows);
}

void AccessManagementDlg::clearComponentItems()
{
    // What is still below a component row goes with it: empty the lower
    // maps first, so that none of them points at a deleted row.
    for (PrmRowMap& map : prmRights)
        map.clear();
    for (RowStateMap& map : elementRights)
        map.clear();
    // Only the component rows are deleted here; Qt deletes their remaining children with them. The
    // root stays and is deleted separately in discardPrmTree.
    const QList<QTreeWidgetItem*> rows = componentRights[0].keys();
    for (RowStateMap& map : componentRights)
        map.clear();
    qDeleteAll(rows);
}
