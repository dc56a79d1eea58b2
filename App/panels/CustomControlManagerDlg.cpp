/*
 * Manages the custom control panels of the current area and, on a second tab, the full-screen
 * choices. initialize() fetches the interfaces from the host and load() reads the records. Edits
 * then change the working copies in m_copies, each tied to its row, and reach the document when OK
 * calls writePanels(). Requests to open or close a panel's window go out at once. m_settingRow
 * marks changes made by the code itself, so the itemChanged handler takes the others as the
 * user's, and m_editRight decides whether edits are accepted.
 */
#include "CustomControlManagerDlg.h"

#include "AccessRules.h"
#include "AppGuids.h"
#include "CustomControlNewDlg.h"
#include "DocQueries.h"
#include "FullScreenPanels.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace {

constexpr AccessRights rightPanels = 0x01;
constexpr int checkColumn = 0;
constexpr int nameColumn = 1;

// The check column holds no text to edit: only its box changes.
class CheckOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows are made editable as a whole, not by column, so the delegate has to refuse the editor
    // here.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// A partly checked box counts as off. For the root this means that a click on a mixed list turns
// the panels on.
bool isOn(const QTreeWidgetItem* row)
{
    return row->checkState(checkColumn) == Qt::Checked;
}

} // namespace

CustomControlManagerDlg::CustomControlManagerDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(370, 363));
    // The view does not take ownership of a delegate, so the list is also given as its parent.
    listViewCustomControl->setItemDelegateForColumn(checkColumn, new CheckOnlyDelegate(listViewCustomControl));
    listViewCustomControl->header()->setSectionsClickable(true);
    listViewCustomControl->header()->setSortIndicatorShown(true);
    listViewFullScreen->header()->setSortIndicatorShown(true);
    // Set before the handler below is connected, so this places the arrow without sorting the
    // rows.
    listViewCustomControl->header()->setSortIndicator(checkColumn, Qt::AscendingOrder);
    listViewFullScreen->sortByColumn(0, Qt::AscendingOrder);
    // The check column is as wide as its header's text.
    listViewCustomControl->resizeColumnToContents(checkColumn);
    // The root row stays expanded: the user cannot fold it away.
    listViewCustomControl->setItemsExpandable(false);

    connect(pushButtonNew, &QPushButton::clicked, this, &CustomControlManagerDlg::pushButtonNew_clicked);
    connect(pushButtonDelete, &QPushButton::clicked, this, &CustomControlManagerDlg::pushButtonDelete_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &CustomControlManagerDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &CustomControlManagerDlg::pushButtonCancel_clicked);
    // Sorting is asked for by the header alone, so that a changed row keeps
    // its place until the next click.
    connect(listViewCustomControl->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { listViewCustomControl->sortItems(column, order); });
    // A mouse click arrives as press, then a changed item if the box toggled, then clicked. The
    // flag carries the middle step to the last.
    connect(listViewCustomControl, &QTreeWidget::itemPressed, this, [this] { m_toggledInClick = false; });
    // A toggled box (mouse or keyboard) and a renamed cell both arrive as a
    // changed item; a click that toggled nothing is a press all the same.
    connect(listViewCustomControl, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Without this test, setting a box or label from code would run the user's handlers again.
        if (m_settingRow)
            return;
        if (column == checkColumn) {
            m_toggledInClick = true;
            listViewCustomControl_pressed(item, QPoint(), column);
        } else if (column == nameColumn) {
            listViewCustomControl_itemRenamed(item, column, item->text(column));
        }
    });
    connect(listViewCustomControl, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        // A toggled box was already handled as a changed item. Handling it twice would flip the
        // root back to where it was.
        if (!m_toggledInClick)
            listViewCustomControl_pressed(item, QPoint(), column);
        m_toggledInClick = false;
    });
    connect(listViewCustomControl, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { listViewCustomControl_doubleClicked(item); });
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { tabWidget_selected(tabWidget->tabText(index)); });
    connect(listViewFullScreen, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int column) { listViewFullScreen_pressed(item, QPoint(), column); });
    prepareLists();
}

CustomControlManagerDlg::~CustomControlManagerDlg()
{
    // The full-screen helper goes while the list it works on still exists, since child widgets die
    // later in the base destructor. The interfaces are released after it, the host last.
    m_copies.clear();
    m_fullScreen.reset();
    m_editor.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_host.reset();
}

// Puts the dialog in its blank state: no interfaces, no panels and an unchecked root row. Editing
// counts as allowed until load() finds otherwise.
void CustomControlManagerDlg::prepareLists()
{
    m_host.reset();
    m_eventList.reset();
    m_clientServices.reset();
    m_editor.reset();
    m_area = GUID{};
    m_user = GUID{};
    m_editRight = true;
    m_accepted = false;
    m_rootState = false;
    // The copies hold plain pointers to rows, which clear() deletes, so they have to go first.
    m_copies.clear();
    listViewCustomControl->clear();
    listViewFullScreen->clear();
    m_settingRow = true;
    m_root = new QTreeWidgetItem(listViewCustomControl);
    // The root lacks the editable flag, so it cannot be renamed.
    m_root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    m_root->setCheckState(checkColumn, Qt::Unchecked);
    m_root->setExpanded(true);
    m_settingRow = false;
    // The helper gets a function and not a list, so it sees panels added, renamed or deleted
    // since.
    m_fullScreen = std::make_unique<FullScreenPanels>(listViewFullScreen, [this] { return copies(); });
    connect(m_fullScreen->combo(), qOverload<int>(&QComboBox::activated), this,
            &CustomControlManagerDlg::cmbFullScreen_activated);
    listViewCustomControl->header()->setSectionsMovable(false);
    listViewCustomControl->installEventFilter(this);
    installEventFilter(this);
}

bool CustomControlManagerDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

// False means that an interface could not be obtained. A null host or a failed load still gives
// true, but with the controls disabled, so the dialog can be shown.
bool CustomControlManagerDlg::initialize(IUnknown* host)
{
    if (!host) {
        disableAll();
        return true;
    }
    KXComPtr<IUnknown> held(host);
    m_eventList = held.query<IKXEventList>();
    m_clientServices = held.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    IUnknown* server = nullptr;
    if (FAILED(m_clientServices->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server)) || !server)
        return false;
    m_editor = KXComPtr<IUnknown>::adopt(server).query<IKXEditor>();
    if (!m_editor)
        return false;
    // Kept once all interfaces are there; pushButtonNew_clicked passes it on to the dialog for a
    // new panel.
    m_host = held;
    if (!load())
        disableAll();
    return true;
}

// Cancel is not in the list, so the dialog can still be closed.
void CustomControlManagerDlg::disableAll()
{
    for (QWidget* control : std::initializer_list<QWidget*>{tabWidget, listViewCustomControl, pushButtonNew,
                                                            pushButtonDelete, pushButtonOK})
        control->setEnabled(false);
}

// Reads everything before filling any row, so a false result leaves both lists without panels.
// Roles, users and areas cover the project, while panels are read for the current area.
bool CustomControlManagerDlg::load()
{
    IKXEventList* list = m_eventList.get();
    KXStrInfo noPath{QString()};
    KXCurInfo current;
    if (!getDocRecords(list, &DocGuid::Role, noPath.record(), m_roles.list())
        || !getDocRecords(list, &DocGuid::User, noPath.record(), m_users.list())
        || !getDocRecords(list, &DocGuid::Area, noPath.record(), m_areas.list())
        || !readCurrent(list, CurrentPart::Area | CurrentPart::User, *current.record()))
        return false;
    m_area = current.record()->area.id;
    m_user = current.record()->user.id;
    // Panels are stored under an area, so without a current one there is nothing to list.
    if (m_area == GUID{})
        return false;
    KXStrInfo areaPath(guidToString(m_area));
    if (!getDocRecords(list, &DocGuid::CCPanel, areaPath.record(), m_loaded.list()))
        return false;
    m_editRight = hasAccessRight(m_eventList, rightPanels);
    // Without the right the panel list itself stays enabled: its rows can still be double-clicked
    // to open or close a window.
    if (!m_editRight) {
        tabWidget->setTabEnabled(tabWidget->indexOf(tab_2), false);
        for (QWidget* button : {pushButtonNew, pushButtonDelete, pushButtonOK})
            button->setEnabled(false);
    }
    fillPanelList();
    QList<GUID> areas;
    for (ULONG i = 0; i < m_areas.count(); ++i)
        areas << m_areas.items()[i].id;
    QList<GUID> users;
    for (ULONG i = 0; i < m_users.count(); ++i)
        users << m_users.items()[i].id;
    // Comes after fillPanelList, because the helper gets its panels from the copies made there.
    m_fullScreen->setDocument(list, m_area, m_user, areas, users);
    m_fullScreen->fillRows();
    return true;
}

void CustomControlManagerDlg::fillPanelList()
{
    if (!m_editRight)
        m_root->setDisabled(true);
    for (ULONG i = 0; i < m_loaded.count(); ++i)
        addPanelRow(m_loaded.items()[i], true);
    showRootState();
    // With two of three panels on, the root is partly checked and this is false, so the first
    // click on the root turns on all that can be changed.
    m_rootState = isOn(m_root);
}

// Adds a row and its working copy. Loaded panels pass true for sortedNaturally, and a panel made
// in this run passes false.
QTreeWidgetItem* CustomControlManagerDlg::addPanelRow(const tagKXCCPANEL& panel, bool sortedNaturally)
{
    m_settingRow = true;
    // Null while the root has no children; the new row then becomes the first.
    QTreeWidgetItem* last = m_root->childCount() ? m_root->child(m_root->childCount() - 1) : nullptr;
    QTreeWidgetItem* row = nullptr;
    if (sortedNaturally) {
        row = new SortedCheckListItem(m_root);
    } else {
        // A panel made in this run sorts by plain text order until it is saved.
        row = new QTreeWidgetItem(m_root, last);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    }
    row->setText(nameColumn, wideToString(panel.label));
    row->setCheckState(checkColumn, panel.open ? Qt::Checked : Qt::Unchecked);
    if (m_editRight)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    // Roles are judged for loaded panels. One just made stays enabled, whatever roles it was
    // given.
    if (sortedNaturally)
        row->setDisabled(!accessible(panel.role));
    // The copy is owned here, but the row belongs to the tree, so whoever deletes a row must drop
    // its entry as well.
    m_copies.push_back(PanelCopy{row, std::make_unique<KXCCPanelInfo>(panel)});
    m_settingRow = false;
    return row;
}

// Null for the root and for unknown rows. The result points into m_copies, so do not keep it while
// panels are added or deleted.
CustomControlManagerDlg::PanelCopy* CustomControlManagerDlg::findCopy(const QTreeWidgetItem* row)
{
    const auto it = std::find_if(m_copies.begin(), m_copies.end(), [row](const PanelCopy& c) { return c.row == row; });
    return it == m_copies.end() ? nullptr : &*it;
}

const tagKXCCPANEL* CustomControlManagerDlg::copyOf(const QTreeWidgetItem* row) const
{
    for (const PanelCopy& c : m_copies) {
        if (c.row == row)
            return c.copy->record();
    }
    return nullptr;
}

// Compares labels exactly, including upper and lower case, and returns the first match or null.
QTreeWidgetItem* CustomControlManagerDlg::rowOf(const QString& label) const
{
    for (const PanelCopy& c : m_copies) {
        if (wideToString(c.copy->record()->label) == label)
            return c.row;
    }
    return nullptr;
}

// The records are borrowed, not copied: a pointer is good until its panel is deleted or the dialog
// is reset. The order is that of m_copies, not of the sorted rows.
QList<const tagKXCCPANEL*> CustomControlManagerDlg::copies() const
{
    QList<const tagKXCCPANEL*> all;
    for (const PanelCopy& c : m_copies)
        all << c.copy->record();
    return all;
}

// Changes a box without the itemChanged handler taking it for the user's. It ends by clearing
// m_settingRow, so calling it inside another guarded stretch would end that guard early.
void CustomControlManagerDlg::setRowState(QTreeWidgetItem* row, bool on)
{
    m_settingRow = true;
    row->setCheckState(checkColumn, on ? Qt::Checked : Qt::Unchecked);
    m_settingRow = false;
}

void CustomControlManagerDlg::showRootState()
{
    // The root shows whether all, none or some of the panels open on startup.
    int on = 0;
    for (const PanelCopy& c : m_copies)
        on += isOn(c.row) ? 1 : 0;
    // Zero is tested first, so an empty list gives an unchecked root although "all" would match as
    // well.
    const Qt::CheckState state = on == 0                      ? Qt::Unchecked
                                 : on == int(m_copies.size()) ? Qt::Checked
                                                              : Qt::PartiallyChecked;
    m_settingRow = true;
    m_root->setCheckState(checkColumn, state);
    m_settingRow = false;
}

void CustomControlManagerDlg::setRowLabel(QTreeWidgetItem* row, const QString& label)
{
    m_settingRow = true;
    row->setText(nameColumn, label);
    m_settingRow = false;
}

// Reads the role value of the current user in the current area from the start of the stored
// record. On failure value is left as it was, so callers must check the result.
bool CustomControlManagerDlg::readRoleValue(DWORD& value) const
{
    KXStrInfo path(appendPath(guidToString(m_user), guidToString(m_area)));
    KXRecordArea record{};
    if (!m_eventList || !getDocRecord(m_eventList.get(), &DocGuid::UserAreaRole, path.record(), record.bytes))
        return false;
    std::memcpy(&value, record.bytes, sizeof value);
    return true;
}

bool CustomControlManagerDlg::accessible(DWORD panelRoles) const
{
    // Nobody logged on reaches every panel only in a project without access
    // management; there the null GUID is the administrator, who has no
    // role to judge by.
    if (m_user == GUID{})
        return !usesAccessManagement(m_eventList.get());
    DWORD value = 0;
    // A role that cannot be read gives no access.
    return readRoleValue(value) && roleReachesPanel(panelRoles, value);
}

QString CustomControlManagerDlg::panelPath(const GUID& panel) const
{
    return appendPath(guidToString(m_area), guidToString(panel));
}

// Asks for the panel's window to be shown or closed. The outcome of the call is not passed on, so
// callers do not learn whether it happened.
void CustomControlManagerDlg::sendPanelRequest(const tagKXCCPANEL& panel, bool show)
{
    if (!m_clientServices)
        return;
    tagKXOPENWND request{};
    request.kind = DocGuid::CCPanel;
    request.word24 = LONG(winId());
    request.flags = show ? 1 : 0;
    // The request carries its own copy of the label, freed after the call.
    KXCCPanelInfo copy(panel);
    std::memcpy(request.item.bytes, copy.record(), sizeof(tagKXCCPANEL));
    KXStrInfo path(panelPath(panel.id));
    m_clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

bool CustomControlManagerDlg::panelWindowOpen(const GUID& panel) const
{
    // The editor lists its open panel windows under the panel type's GUID:
    // caption, then path area/panel, per window.
    KXStrData windows;
    KXStrInfo noPath{QString()};
    // Without an editor, or when it fails, the panel counts as not open, and a double click then
    // asks to show it.
    if (!m_editor
        || FAILED(m_editor->Execute(&DocGuid::CCPanel, noPath.record(), LONG(kxStrRecordSize), windows.list())))
        return false;
    const QString id = guidToString(panel);
    // Captions stand at 0, 2, 4 and paths at 1, 3, 5, so the loop starts at 1 and steps by two.
    // Part 1 of a path is the panel.
    for (ULONG i = 1; i < windows.count(); i += 2) {
        // The editor may keep paths as the document folds them to lower case.
        if (pathPart(wideToString(windows.items()[i].str), 1).compare(id, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Handles a click or a toggled box. A press on the root applies to the whole list, one on a panel
// to its own copy.
void CustomControlManagerDlg::listViewCustomControl_pressed(QTreeWidgetItem* item, const QPoint&, int)
{
    if (!item)
        return;
    if (item == m_root) {
        // The opposite of the remembered state is used, not the box itself, which the click may
        // already have changed or which may be partly checked.
        const bool state = !m_rootState;
        setRowState(m_root, state);
        m_rootState = state;
        for (PanelCopy& c : m_copies) {
            // Panels out of the user's reach keep their stored value. With one such panel closed
            // and two others, turning the root on gives two on and a partly checked root; the next
            // press turns those two off.
            if (!c.row->isDisabled())
                setRowState(c.row, state);
            else
                setRowState(c.row, c.copy->record()->open != 0);
            c.copy->record()->open = isOn(c.row) ? 1 : 0;
        }
        showRootState();
        return;
    }
    PanelCopy* copy = findCopy(item);
    if (!copy)
        return;
    if (m_editRight) {
        copy->copy->record()->open = isOn(item) ? 1 : 0;
        // The root remembers the last panel pressed: after one is checked, a press on the root
        // turns the panels off.
        m_rootState = isOn(item);
    } else {
        // Without the right the box goes back to what the copy holds.
        setRowState(item, copy->copy->record()->open != 0);
        m_rootState = copy->copy->record()->open != 0;
    }
    showRootState();
}

void CustomControlManagerDlg::listViewCustomControl_itemRenamed(QTreeWidgetItem* item, int, const QString& text)
{
    PanelCopy* copy = findCopy(item);
    if (!copy)
        return;
    const QString old = wideToString(copy->copy->record()->label);
    // The renamed panel's own copy still has its old label here, so it stands in the way of an
    // unchanged name alone, where restoring the text alters nothing.
    const bool taken = std::any_of(m_copies.begin(), m_copies.end(), [&text](const PanelCopy& c) {
        return wideToString(c.copy->record()->label) == text;
    });
    if (!m_editRight || text.isEmpty() || taken) {
        setRowLabel(item, old);
        return;
    }
    // Changes the working copy; the document learns the name on OK.
    copy->copy->setName(text);
}

void CustomControlManagerDlg::listViewCustomControl_doubleClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item == m_root) {
        m_root->setExpanded(true);
        return;
    }
    const tagKXCCPANEL* copy = copyOf(item);
    if (!copy || !m_eventList)
        return;
    // The panels are read again, so the role is judged as it is stored now. A panel made in this
    // run is not in the document yet, and a double click on it does nothing.
    KXCCPanelData panels;
    KXStrInfo areaPath(guidToString(m_area));
    if (!getDocRecords(m_eventList.get(), &DocGuid::CCPanel, areaPath.record(), panels.list()))
        return;
    for (ULONG i = 0; i < panels.count(); ++i) {
        const tagKXCCPANEL& stored = panels.items()[i];
        if (stored.id != copy->id)
            continue;
        // Works as a switch: an open window is asked to close and a closed one to open. The role
        // comes from the stored record, the rest of the request from the working copy.
        if (accessible(stored.role))
            sendPanelRequest(*copy, !panelWindowOpen(stored.id));
        return;
    }
}

void CustomControlManagerDlg::pushButtonNew_clicked()
{
    m_fullScreen->hideCombo();
    GuardedRun<CustomControlNewDlg> run(new CustomControlNewDlg(this, nullptr, true, windowFlags()));
    DWORD value = 0;
    // Role number 0 is passed when the user's role cannot be read.
    const int roleNumber = readRoleValue(value) ? roleNumberFromBit(value) : 0;
    if (!run->initialize(m_host.get(), roleNumber))
        return;
    QStringList names;
    // Taken from the copies and not the document, so names given since loading count as used too.
    for (const PanelCopy& c : m_copies)
        names << wideToString(c.copy->record()->label);
    run->setExistingNames(names);
    run.exec(
        [this](CustomControlNewDlg& made, int result) {
            if (result != QDialog::Accepted)
                return;
            KXCCPanelInfo panel;
            // The id is fixed now, since writePanels tells new panels from loaded ones by it.
            CoCreateGuid(&panel.record()->id);
            panel.setName(made.panelName());
            panel.record()->open = made.openOnStartup() ? 1 : 0;
            panel.record()->role = made.roleMask();
            addPanelRow(*panel.record(), false);
            // Adding a closed panel to a list that was all on makes the root partly checked.
            showRootState();
        },
        newDialogRunner());
}

void CustomControlManagerDlg::pushButtonDelete_clicked()
{
    m_fullScreen->hideCombo();
    QTreeWidgetItem* current = listViewCustomControl->currentItem();
    if (current == m_root)
        return;
    if (!confirmDelete())
        return;
    const auto it = std::find_if(m_copies.begin(), m_copies.end(),
                                 [current](const PanelCopy& c) { return current && c.row == current; });
    if (it == m_copies.end())
        return;
    // The window closes now, whatever OK or Cancel does later.
    sendPanelRequest(*it->copy->record(), false);
    // The id and the row are taken out first, because erase invalidates the iterator.
    const GUID id = it->copy->record()->id;
    QTreeWidgetItem* row = it->row;
    // The entry goes before its row, so m_copies never holds a pointer to a deleted row.
    m_copies.erase(it);
    delete row;
    showRootState();
    m_fullScreen->panelDeleted(id);
}

void CustomControlManagerDlg::pushButtonOK_clicked()
{
    m_fullScreen->hideCombo();
    // The role may have changed while the dialog was open.
    m_editRight = m_editRight && hasAccessRight(m_eventList, rightPanels);
    if (!m_editRight) {
        disableAll();
        return;
    }
    m_accepted = true;
    // Panels are written before the full-screen choices, so a choice for a new panel is saved
    // after the panel itself.
    writePanels();
    m_fullScreen->save();
    accept();
}

// Brings the document in line with the copies in three passes: remove, insert, update. If A, B and
// C were loaded, B deleted and D made, it removes B, inserts D and sets A and C. A failure ends
// its own pass, the following ones still run, and nothing is reported to the caller.
void CustomControlManagerDlg::writePanels()
{
    IKXEventList* list = m_eventList.get();
    const auto copyWithId = [this](const GUID& id) -> const KXCCPanelInfo* {
        for (const PanelCopy& c : m_copies) {
            if (c.copy->record()->id == id)
                return c.copy.get();
        }
        return nullptr;
    };
    const auto wasLoaded = [this](const GUID& id) {
        for (ULONG i = 0; i < m_loaded.count(); ++i) {
            if (m_loaded.items()[i].id == id)
                return true;
        }
        return false;
    };
    for (ULONG i = 0; i < m_loaded.count(); ++i) {
        const tagKXCCPANEL& loaded = m_loaded.items()[i];
        if (copyWithId(loaded.id))
            continue;
        KXStrInfo path(panelPath(loaded.id));
        // The document reads a whole record area.
        const KXCCPanelInfo record(loaded);
        if (!removeDocRecord(list, &DocGuid::CCPanel, path.record(), record.record()))
            break;
    }
    for (const PanelCopy& c : m_copies) {
        if (wasLoaded(c.copy->record()->id))
            continue;
        KXStrInfo path(panelPath(c.copy->record()->id));
        if (!insertDocRecord(list, &DocGuid::CCPanel, path.record(), c.copy->record(), nullptr))
            break;
    }
    // Panels both loaded and kept are written whether or not they changed.
    for (ULONG i = 0; i < m_loaded.count(); ++i) {
        const KXCCPanelInfo* copy = copyWithId(m_loaded.items()[i].id);
        if (!copy)
            continue;
        KXStrInfo path(panelPath(copy->record()->id));
        if (!setDocRecord(list, &DocGuid::CCPanel, path.record(), copy->record()))
            break;
    }
}

// The edited copies are dropped without touching the document. Windows already opened or closed
// stay as they are.
void CustomControlManagerDlg::pushButtonCancel_clicked()
{
    m_fullScreen->hideCombo();
    reject();
}

void CustomControlManagerDlg::tabWidget_selected(const QString& label)
{
    m_fullScreen->hideCombo();
    if (label == tabWidget->tabText(tabWidget->indexOf(tab))) {
        // Without the right the buttons stay disabled, as load() left them.
        if (m_editRight) {
            pushButtonNew->setEnabled(true);
            pushButtonDelete->setEnabled(true);
        }
    } else if (label == tabWidget->tabText(tabWidget->indexOf(tab_2))) {
        if (m_editRight) {
            pushButtonNew->setEnabled(false);
            pushButtonDelete->setEnabled(false);
        }
        // Panels may have been added, renamed or deleted on the first tab, so the rows are brought
        // up to date on each visit.
        m_fullScreen->refreshRows();
    }
}

void CustomControlManagerDlg::listViewFullScreen_pressed(QTreeWidgetItem* item, const QPoint&, int column)
{
    m_fullScreen->pressed(item, column);
}

void CustomControlManagerDlg::cmbFullScreen_activated(int index)
{
    m_fullScreen->activated(index);
}

bool CustomControlManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listViewCustomControl && event->type() == QEvent::KeyPress
        && listViewCustomControl->currentItem() == m_root) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys fold a tree row; swallowing them on the root keeps the panels in view. On
        // other rows they pass through.
        if (key == Qt::Key_Left || key == Qt::Key_Minus)
            return true;
    }
    // Sees presses on the dialog's own surface; the button handlers hide the combo box themselves.
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        m_fullScreen->hideCombo();
    return FormDialog::eventFilter(watched, event);
}

// True when the user chose Ok. Cancel is the default button, so a hasty Enter deletes nothing.
bool CustomControlManagerDlg::confirmDelete()
{
    return infoBox(this, tr("Delete?"), MyButton::Ok, MyButton::Cancel | MyButton::Default) == MyButton::Ok;
}

ModalRunner CustomControlManagerDlg::newDialogRunner()
{
    return {};
}
