/*
 * Builds the access management dialog, loads its data from the document and keeps the edits in
 * memory until OK. The constructor prepares the lists and cell editors; initialize then obtains
 * the document's interfaces and runs loadData, which fills m_users and m_roleSets first and the
 * widgets from them. A press on an editable cell opens a combo box over it, whose slot takes the
 * choice. Function rights and role names edited here go straight into the role sets. OK runs the
 * write-back and then either closes the dialog or starts sending to the devices.
 */
#include "AccessManagementDlg.h"

#include "AccessLog.h"
#include "AccessRules.h"
#include "AppDocAccess.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <cstring>

namespace {

// Function bits of a role's security word.
constexpr DWORD editBit = 1;
// Each function has a bit of its own, so a security word of 5 (1 + 4) means Edit and Scene Store
// without Scene Recall.
constexpr DWORD sceneRecallBit = 2;
constexpr DWORD sceneStoreBit = 4;
constexpr DWORD viewLogBit = 8;

// A user's "Save" flag in its security word.
constexpr DWORD saveFlag = 1;

// Columns of the user list before the area columns.
constexpr int firstAreaColumn = 2;

// The parameter tree's state icons, files of the program's "image" folder.
struct IconFile {
    QPixmap AccessManagementDlg::*member;
    const char* file;
};

} // namespace

// The form is set up first, since the connections need its widgets, and init() comes last. The
// signals are therefore live while init() clears the controls, and their slots must cope with
// empty lists.
AccessManagementDlg::AccessManagementDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(590, 661), [this] {
        setSizeGripEnabled(true);
        // What the form format has no place for: the function list's header can
        // neither sort nor be resized, and the right buttons show their pictures.
        listViewDeviceFunc->header()->setSectionsClickable(false);
        listViewDeviceFunc->header()->setSectionResizeMode(QHeaderView::Fixed);
        // The four rows fit the group's fixed height only without a horizontal
        // scroll bar: narrow columns, the notes taking what is left.
        listViewDeviceFunc->header()->setStretchLastSection(true);
        listViewDeviceFunc->setColumnWidth(0, 120);
        for (int role = 1; role <= 4; ++role)
            listViewDeviceFunc->setColumnWidth(role, 56);
        // The parameter tree's names sit four levels deep: room for them, the
        // role columns as wide as their icons and titles need.
        listViewDevicePrm->setColumnWidth(0, 230);
        for (int role = 1; role <= 4; ++role)
            listViewDevicePrm->setColumnWidth(role, 66);
        const QIcon edit(QPixmap::fromImage(embeddedImage(QStringLiteral("accessEdit.png"))));
        const QIcon view(QPixmap::fromImage(embeddedImage(QStringLiteral("accessView.png"))));
        const QIcon hide(QPixmap::fromImage(embeddedImage(QStringLiteral("accessHide.png"))));
        for (QPushButton* button :
             {pushButtonDpEditRole1, pushButtonDpEditRole2, pushButtonDpEditRole3, pushButtonDpEditRole4})
            button->setIcon(edit);
        for (QPushButton* button :
             {pushButtonDpViewRole1, pushButtonDpViewRole2, pushButtonDpViewRole3, pushButtonDpViewRole4})
            button->setIcon(view);
        for (QPushButton* button :
             {pushButtonDpDisableRole1, pushButtonDpDisableRole2, pushButtonDpDisableRole3, pushButtonDpDisableRole4})
            button->setIcon(hide);
    });

    connect(listViewUser, &QTreeWidget::itemPressed, this, &AccessManagementDlg::listViewUser_pressed);
    connect(listViewUser, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { listViewUser_selectionChanged(current); });
    connect(listViewDeviceFunc, &QTreeWidget::itemPressed, this, &AccessManagementDlg::listViewDeviceFunc_pressed);
    connect(listViewDevicePrm, &QTreeWidget::itemPressed, this, &AccessManagementDlg::listViewDevicePrm_pressed);
    connect(listViewDevicePrm, &QTreeWidget::itemDoubleClicked, this,
            &AccessManagementDlg::listViewDevicePrm_doubleClicked);
    // The double click's slot opens and closes a row itself.
    listViewDevicePrm->setExpandsOnDoubleClick(false);
    const struct {
        QPushButton* button;
        void (AccessManagementDlg::*slot)();
    } rightButtons[] = {
        {pushButtonDpEditRole1, &AccessManagementDlg::pushButtonDpEditRole1_clicked},
        {pushButtonDpEditRole2, &AccessManagementDlg::pushButtonDpEditRole2_clicked},
        {pushButtonDpEditRole3, &AccessManagementDlg::pushButtonDpEditRole3_clicked},
        {pushButtonDpEditRole4, &AccessManagementDlg::pushButtonDpEditRole4_clicked},
        {pushButtonDpViewRole1, &AccessManagementDlg::pushButtonDpViewRole1_clicked},
        {pushButtonDpViewRole2, &AccessManagementDlg::pushButtonDpViewRole2_clicked},
        {pushButtonDpViewRole3, &AccessManagementDlg::pushButtonDpViewRole3_clicked},
        {pushButtonDpViewRole4, &AccessManagementDlg::pushButtonDpViewRole4_clicked},
        {pushButtonDpDisableRole1, &AccessManagementDlg::pushButtonDpDisableRole1_clicked},
        {pushButtonDpDisableRole2, &AccessManagementDlg::pushButtonDpDisableRole2_clicked},
        {pushButtonDpDisableRole3, &AccessManagementDlg::pushButtonDpDisableRole3_clicked},
        {pushButtonDpDisableRole4, &AccessManagementDlg::pushButtonDpDisableRole4_clicked},
    };
    for (const auto& right : rightButtons)
        connect(right.button, &QPushButton::clicked, this, right.slot);
    connect(pushButtonAdd, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonAdd_clicked);
    connect(pushButtonDelete, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonDelete_clicked);
    connect(pushButtonChangePass, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonChangePass_clicked);
    connect(pushButtonAutoLogin, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonAutoLogin_clicked);
    connect(pushButtonChangeRolePass, &QPushButton::clicked, this,
            &AccessManagementDlg::pushButtonChangeRolePass_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonSend_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &AccessManagementDlg::pushButtonCancel_clicked);
    connect(lineEditRole1, &QLineEdit::textChanged, this, &AccessManagementDlg::lineEditRole1_textChanged);
    connect(lineEditRole2, &QLineEdit::textChanged, this, &AccessManagementDlg::lineEditRole2_textChanged);
    connect(lineEditRole3, &QLineEdit::textChanged, this, &AccessManagementDlg::lineEditRole3_textChanged);
    connect(lineEditRole4, &QLineEdit::textChanged, this, &AccessManagementDlg::lineEditRole4_textChanged);
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { tabWidget_selected(tabWidget->tabText(index)); });
    // The tab order is the form's.

    init();
}

AccessManagementDlg::~AccessManagementDlg()
{
    destroy();
}

void AccessManagementDlg::languageChange()
{
    FormDialog::languageChange();
    // The designer's sample rows; init replaces them before the dialog shows.
    // They stay out of the form: a retranslated form would write into the
    // rows that replaced them.
    listViewUser->clear();
    new QTreeWidgetItem(listViewUser, {tr("Administrator")});
    new QTreeWidgetItem(listViewUser, {tr("Jane Smith")});
    new QTreeWidgetItem(listViewUser, {tr("John Smith")});
    listViewDeviceFunc->clear();
    auto* edit = new QTreeWidgetItem(listViewDeviceFunc, {tr("Edit")});
    edit->setText(5, tr("\"GPI\",\"Event Scheduler\""));
    new QTreeWidgetItem(edit, {tr("Scene Recall")});
    new QTreeWidgetItem(edit, {tr("Scene Store")});
    new QTreeWidgetItem(listViewDeviceFunc, {tr("View Log Window")});
}

// ---- start ---------------------------------------------------------------------------------

void AccessManagementDlg::init()
{
    // The order matters: createCellCombos connects the timer that initMembers creates, and
    // buildFunctionList adds rows that clearControls would otherwise remove. initMembers also sets
    // anyDeviceOnline to false before the role fields are cleared, so their textChanged signals
    // cannot enable the Send button.
    initMembers();
    clearControls();
    createCellCombos();
    setupEventFilter();
    buildFunctionList();
}

void AccessManagementDlg::initMembers()
{
    userColumn = 0;
    funcColumn = 0;
    hasEditRight = false;
    adminPassword.clear();
    autoLogOnUser.clear();
    // The parameter tree is filled only when its tab is first opened; tabWidget_selected then
    // clears this flag.
    prmTreePending = true;
    deviceListValid = true;
    anyDeviceOnline = false;
    sendTimer = new QTimer(this);
    sendTimer->setObjectName(QStringLiteral("sendTimer"));
    expectedResults = 0;
    receivedResults = 0;
    sendFailed = false;
    sendErrorText = QStringLiteral("Could not send data to the device.\n");
    static const IconFile icons[] = {
        {&AccessManagementDlg::iconEdit1, "Button_Edit_prm1.png"},
        {&AccessManagementDlg::iconEdit2, "Button_Edit_prm2.png"},
        {&AccessManagementDlg::iconEditChild, "Button_Edit_prm_child.png"},
        {&AccessManagementDlg::iconView1, "Button_View_prm1.png"},
        {&AccessManagementDlg::iconView2, "Button_View_prm2.png"},
        {&AccessManagementDlg::iconViewChild, "Button_View_prm_child.png"},
        {&AccessManagementDlg::iconDisable1, "Button_Disable_prm1.png"},
        {&AccessManagementDlg::iconDisable2, "Button_Disable_prm2.png"},
        {&AccessManagementDlg::iconDisableChild, "Button_Disable_prm_child.png"},
    };
    for (const IconFile& icon : icons)
        this->*icon.member =
            QPixmap::fromImage(lookupImage(imageFolderPath() + QLatin1Char('/') + QLatin1String(icon.file)));
    greyDark = QColor(225, 225, 225);
    greyMid = QColor(235, 235, 235);
    greyLight = QColor(245, 245, 245);
    pushButtonSend->hide();
}

void AccessManagementDlg::clearControls()
{
    listViewUser->clear();
    for (QLineEdit* edit : {lineEditRole1, lineEditRole2, lineEditRole3, lineEditRole4})
        edit->clear();
    listViewDeviceFunc->clear();
    listViewDevicePrm->clear();
    comboBoxAmp->clear();
}

// The three combo boxes are children of the lists, not of their viewports, and stay hidden until
// showCellCombo places one over a cell. They are connected to activated, which Qt emits only for a
// choice by the user, so presetting an entry with setCurrentIndex runs no slot.
void AccessManagementDlg::createCellCombos()
{
    cmbSave = new QComboBox(listViewUser);
    cmbSave->hide();
    cmbSave->addItems({tr("ON"), tr("OFF")});
    connect(cmbSave, qOverload<int>(&QComboBox::activated), this, &AccessManagementDlg::cmbSave_activated);
    // Left empty here, because its entries contain the role names; fillUserList adds them.
    cmbAssignRoles = new QComboBox(listViewUser);
    cmbAssignRoles->hide();
    connect(cmbAssignRoles, qOverload<int>(&QComboBox::activated), this,
            &AccessManagementDlg::cmbAssignRoles_activated);
    cmbDfOperation = new QComboBox(listViewDeviceFunc);
    cmbDfOperation->hide();
    connect(cmbDfOperation, qOverload<int>(&QComboBox::activated), this,
            &AccessManagementDlg::cmbDfOperation_activated);
    for (QTreeWidget* list : {listViewUser, listViewDeviceFunc, listViewDevicePrm}) {
        // The boxes do not move with the scrolled rows, so one left open would end up over the
        // wrong cell.
        connect(list->horizontalScrollBar(), &QScrollBar::sliderPressed, this, &AccessManagementDlg::hideCellCombos);
        connect(list->verticalScrollBar(), &QScrollBar::sliderPressed, this, &AccessManagementDlg::hideCellCombos);
    }
    connect(comboBoxAmp, qOverload<int>(&QComboBox::activated), this,
            qOverload<int>(&AccessManagementDlg::comboBoxAmp_activated));
    connect(sendTimer, &QTimer::timeout, this, &AccessManagementDlg::slotTimeOut);
}

void AccessManagementDlg::setupEventFilter()
{
    installEventFilter(this);
}

void AccessManagementDlg::buildFunctionList()
{
    listViewUser->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* edit = new QTreeWidgetItem(listViewDeviceFunc, {tr("Edit")});
    edit->setText(5, tr("\"GPI\",\"Event Scheduler\""));
    auto* recall = new QTreeWidgetItem(edit, {tr("Scene Recall")});
    auto* store = new QTreeWidgetItem(edit, {tr("Scene Store")});
    auto* viewLog = new QTreeWidgetItem(listViewDeviceFunc, {tr("View Log Window")});
    edit->setExpanded(true);
    viewLog->setExpanded(true);
    // Other methods rely on this order: fillFunctionRights pairs it with its bit table by index,
    // and changeCmbDfOperation takes entries 1 and 2 as Scene Recall and Scene Store.
    functionItems = {edit, recall, store, viewLog};
    for (int column = 1; column <= 4; ++column)
        listViewDevicePrm->headerItem()->setTextAlignment(column, Qt::AlignCenter);
}

void AccessManagementDlg::destroy()
{
    // The row map goes before m_users, because its values are plain pointers to the users held
    // there.
    clearUserItems();
    discardPrmTree();
    m_users.clear();
    m_roleSets.clear();
    functionItems.clear();
    currentUser.reset();
    if (sendTimer)
        sendTimer->stop();
    m_pendingResults.clear();
}

// Empties only the map; the rows belong to the list widget. Call it before the rows are deleted or
// the users freed, or the map is left with dangling pointers.
void AccessManagementDlg::clearUserItems()
{
    userItems.clear();
}

// ---- loading -------------------------------------------------------------------------------

bool AccessManagementDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

// The lambda gives up at the first thing that is missing, a null host included, so that all
// failures meet in one place below. Members set before a failure keep their values: false does not
// mean an untouched dialog.
bool AccessManagementDlg::initialize(IUnknown* hostObject)
{
    const auto connectAndLoad = [this, hostObject] {
        if (!hostObject)
            return false;
        const KXComPtr<IUnknown> document(hostObject);
        eventList = document.query<IKXEventList>();
        if (!eventList)
            return false;
        clientServices = document.query<IKXClientServices>();
        if (!clientServices)
            return false;
        if (FAILED(documentTranslator(clientServices.get(), translator)))
            return false;
        host = document;
        return loadData();
    };
    if (connectAndLoad())
        return true;
    // What was loaded is incomplete: OK would write the gaps back over the
    // project (a user list that did not load removes every user).
    qCWarning(lcAccess) << "the access settings could not be loaded completely; OK is disabled";
    pushButtonOK->setEnabled(false);
    return false;
}

// The order follows the data: fillUserList marks the row of the user that loadCurrentUser found,
// and all three fill steps read what loadUsersAndRoles stored. The chain stops at a failure; the
// fill steps always return true, so only the first two can fail.
bool AccessManagementDlg::loadData()
{
    return loadCurrentUser() && loadUsersAndRoles() && fillUserList() && fillRoleNames() && fillFunctionRights();
}

// The administrator is the user with the null GUID, and counts as such only together with the edit
// right. While no current user has been loaded the answer is false.
bool AccessManagementDlg::isAdministrator() const
{
    return currentUser && currentUser->record()->id == GUID_NULL && hasEditRight;
}

bool AccessManagementDlg::loadCurrentUser()
{
    KXCurInfo current;
    current.record()->flags = CurrentPart::User;
    KXStrInfo root{QString()};
    if (!getDocRecord(eventList.get(), &DocGuid::CurrentState, root.record(), current.record()))
        return false;
    currentUser = std::make_unique<KXUserInfo>(current.record()->user);
    hasEditRight = hasAccessRight(eventList, editBit);
    const bool administrator = isAdministrator();
    tabWidget->setTabEnabled(1, administrator);
    tabWidget->setTabEnabled(2, administrator);
    if (!administrator) {
        for (QPushButton* button : {pushButtonAdd, pushButtonDelete, pushButtonAutoLogin, pushButtonSend})
            button->setEnabled(false);
        // Users other than the administrator keep the password and OK buttons only with both the
        // Save flag and the edit right: a security word of 1 with the right keeps them, a word of
        // 0 loses them.
        if (!(currentUser->record()->security & saveFlag) || !hasEditRight) {
            pushButtonChangePass->setEnabled(false);
            pushButtonOK->setEnabled(false);
        }
    }
    return true;
}

// A failed read of the users, areas, roles, auto log-on text or devices fails the whole load. A
// missing area role or a comboBoxAmp that cannot be filled does not, as each has a fallback.
bool AccessManagementDlg::loadUsersAndRoles()
{
    KXStrInfo root{QString()};
    if (!getDocRecords(eventList.get(), &DocGuid::User, root.record(), userData.list()))
        return false;
    if (!getDocRecords(eventList.get(), &DocGuid::Area, root.record(), areaData.list()))
        return false;
    // Area i sits in column 2 + i: with three areas the list has five columns, and the areas take
    // 2 to 4.
    listViewUser->setColumnCount(firstAreaColumn + int(areaData.count()));
    for (ULONG i = 0; i < areaData.count(); ++i) {
        const int column = firstAreaColumn + int(i);
        listViewUser->headerItem()->setText(column, wideToString(areaData.items()[i].name));
        listViewUser->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (!getDocRecords(eventList.get(), &DocGuid::Role, root.record(), roleData.list()))
        return false;

    for (ULONG u = 0; u < userData.count(); ++u) {
        const tagKXUESR& record = userData.items()[u];
        if (!record.name || !*record.name)
            continue;
        auto user = std::make_unique<CUserInfo>(record);
        // Area roles are read only for users with a GUID other than null; the null GUID's user
        // supplies adminPassword instead.
        if (record.id != GUID_NULL) {
            for (ULONG a = 0; a < areaData.count(); ++a) {
                const QString area = guidToString(areaData.items()[a].id);
                KXRecordArea role{};
                KXStrInfo path(appendPath(guidToString(record.id), area));
                // Stays in force when no role can be read for this user and area. A record that is
                // found replaces it with the id in its first bytes; memcpy avoids assuming that
                // the byte buffer is aligned for a DWORD.
                DWORD id = 1;
                if (getDocRecord(eventList.get(), &DocGuid::UserAreaRole, path.record(), role.bytes))
                    std::memcpy(&id, role.bytes, sizeof id);
                user->areaRoles.insert(area, id);
            }
        } else {
            adminPassword = wideToString(record.password);
        }
        m_users.push_back(std::move(user));
    }
    // Built in the order of roleData, so that one index serves both. The function list, the name
    // fields and the role combo box use sets 1 to 4 and pass over set 0.
    for (ULONG r = 0; r < roleData.count(); ++r)
        m_roleSets.push_back(std::make_unique<CRoleSet>(roleData.items()[r]));

    // A list that cannot be filled is no load error: the box shows one placeholder, and
    // deviceListValid keeps tabWidget_selected from filling the tree.
    comboBoxAmp->eventList = eventList;
    if (!comboBoxAmp->fillList()) {
        comboBoxAmp->addItem(tr("No Amp"));
        comboBoxAmp->setEnabled(false);
        listViewDevicePrm->setEnabled(false);
        deviceListValid = false;
    }

    KXStrInfo autoLogOnText;
    if (FAILED(clientServices->Get(&DocGuid::AutoLogin, root.record(), int(kxStrRecordSize), autoLogOnText.record())))
        return false;
    // The text is "<user>/<flag>". A flag of 0, or one that is no number, since toInt then gives
    // 0, leaves autoLogOnUser empty, which writeAutoLogOn stores as no user.
    const QString text = wideToString(autoLogOnText.record()->str);
    if (pathPart(text, 1).toInt() != 0)
        autoLogOnUser = firstPathPart(text);

    KXDevData devices;
    if (!getDocRecords(eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return false;
    for (ULONG d = 0; d < devices.count(); ++d) {
        if (isDeviceOnline(devices.items()[d].id, GUID_NULL))
            anyDeviceOnline = true;
    }
    pushButtonSend->setEnabled(anyDeviceOnline);
    return true;
}

bool AccessManagementDlg::fillRoleNames()
{
    // Role i belongs to field i - 1, since role 0 has none. With fewer role sets the remaining
    // fields stay as they are. A text that changes its field fires textChanged, so the label also
    // passes through changeRoleName.
    QLineEdit* const edits[] = {lineEditRole1, lineEditRole2, lineEditRole3, lineEditRole4};
    for (int i = 1; i <= 4 && i < int(m_roleSets.size()); ++i)
        edits[i - 1]->setText(m_roleSets[std::size_t(i)]->label());
    return true;
}

// ---- the user list -------------------------------------------------------------------------

QString AccessManagementDlg::roleText(int number) const
{
    // A role labelled "Guard" with number 2 reads "Guard (Role 2)". The arg call works on the
    // suffix alone, so a percent sign in a label is left as typed. A number past the last set
    // gives the suffix without a label.
    const QString label = number < int(m_roleSets.size()) ? m_roleSets[std::size_t(number)]->label() : QString();
    return label + QStringLiteral(" (Role %1)").arg(number);
}

CUserInfo* AccessManagementDlg::userOf(QTreeWidgetItem* row) const
{
    return row ? userItems.value(row, nullptr) : nullptr;
}

bool AccessManagementDlg::fillUserList()
{
    clearUserItems();
    listViewUser->clear();
    cmbAssignRoles->clear();
    QTreeWidgetItem* previous = nullptr;
    for (const auto& user : m_users) {
        auto* row = new CListViewItemColor(listViewUser, previous);
        previous = row;
        // Entered before setCurrentItem below, whose signal makes listViewUser_selectionChanged
        // look this row up.
        userItems.insert(row, user.get());
        const bool own = currentUser && user->id() == currentUser->record()->id;
        if (own) {
            row->bold = true;
            listViewUser->setCurrentItem(row);
            pushButtonDelete->setEnabled(false);
        }
        row->setText(0, user->name());
        if (user->id() != GUID_NULL) {
            row->setText(1, user->info.record()->security & saveFlag ? tr("ON") : tr("OFF"));
            for (ULONG a = 0; a < areaData.count(); ++a)
                row->setText(firstAreaColumn + int(a),
                             roleText(roleNumberFromBit(user->areaRole(areaData.items()[a].id))));
        } else {
            for (int column = 1; column < firstAreaColumn + int(areaData.count()); ++column)
                row->setText(column, QStringLiteral("---"));
        }
    }
    // Entry n - 1 stands for role n, as the preset in listViewUser_pressed expects. The entries
    // are rebuilt on each change to the user tab, so role names edited meanwhile show up here.
    for (int n = 1; n <= 4; ++n)
        cmbAssignRoles->addItem(roleText(n));
    return true;
}

void AccessManagementDlg::listViewUser_pressed(QTreeWidgetItem* row, int column)
{
    hideCellCombos();
    CUserInfo* user = userOf(row);
    if (!user || user->id() == GUID_NULL || !isAdministrator())
        return;
    if (column == 1) {
        cmbSave->setCurrentIndex(user->info.record()->security == 1 ? 0 : 1);
        showSaveCombo(row, column);
    } else if (column >= firstAreaColumn && column - firstAreaColumn < int(areaData.count())) {
        // Takes the fixed columns off again: a press in column 3 means area 1, the second one. The
        // check above keeps the index below the number of areas.
        const GUID& area = areaData.items()[column - firstAreaColumn].id;
        cmbAssignRoles->setCurrentIndex(roleNumberFromBit(user->areaRole(area)) - 1);
        showRoleCombo(row, column);
        userColumn = column;
    }
}

// The administrator may delete any user but the one with the null GUID, and the password button is
// left alone. Anyone else gets the password button only on their own row, under the same
// conditions that loadCurrentUser checks.
void AccessManagementDlg::listViewUser_selectionChanged(QTreeWidgetItem* row)
{
    CUserInfo* user = userOf(row);
    if (!user)
        return;
    if (isAdministrator()) {
        pushButtonDelete->setEnabled(user->id() != GUID_NULL);
        return;
    }
    const bool own = currentUser && user->id() == currentUser->record()->id;
    pushButtonChangePass->setEnabled(own && (currentUser->record()->security & saveFlag) && hasEditRight);
}

// ---- the function list ---------------------------------------------------------------------

bool AccessManagementDlg::fillFunctionRights()
{
    static const DWORD bits[] = {editBit, sceneRecallBit, sceneStoreBit, viewLogBit};
    for (int n = 1; n <= 4 && n < int(m_roleSets.size()); ++n) {
        for (int row = 0; row < functionItems.size(); ++row)
            functionItems[row]->setText(n,
                                        m_roleSets[std::size_t(n)]->hasRight(bits[row]) ? tr("Enable") : tr("Disable"));
    }
    return true;
}

void AccessManagementDlg::listViewDeviceFunc_pressed(QTreeWidgetItem* row, int column)
{
    cmbDfOperation->hidePopup();
    cmbDfOperation->hide();
    if (!row || column < 1 || column > 4)
        return;
    // cmbDfOperation_activated later takes its row from the list's current item and its column
    // from funcColumn, so both are set before the box opens. Column 0 (names) and column 5 (notes)
    // were turned away above.
    listViewDeviceFunc->setCurrentItem(row);
    funcColumn = column;
    prepareFuncCombo(row, column);
}

// Takes the present state from the cell's translated text and presets the box: entry 0 enables,
// entry 1 disables. Where the parent row forbids enabling, the box is filled but not shown, and
// false is returned.
bool AccessManagementDlg::prepareFuncCombo(QTreeWidgetItem* row, int column)
{
    cmbDfOperation->clear();
    cmbDfOperation->addItems({tr("Enable"), tr("Disable")});
    bool editable = true;
    if (row->text(column) == tr("Enable")) {
        cmbDfOperation->setCurrentIndex(0);
    } else {
        cmbDfOperation->setCurrentIndex(1);
        // "Scene Recall" and "Scene Store" may be enabled only under an
        // enabled "Edit"; they may always be disabled.
        editable = !row->parent() || row->parent()->text(column) == tr("Enable");
    }
    if (editable)
        showFuncCombo(row, column);
    return editable;
}

void AccessManagementDlg::cmbDfOperation_activated(int index)
{
    roleDataChanged();
    cmbDfOperation->hidePopup();
    cmbDfOperation->hide();
    cmbDfOperation->setCurrentIndex(index);
    QTreeWidgetItem* row = listViewDeviceFunc->currentItem();
    if (!row)
        return;
    // The cell must change along with the role set, because prepareFuncCombo reads the state from
    // the text and not from the security word.
    row->setText(funcColumn, cmbDfOperation->currentText());
    changeCmbDfOperation(row, index);
}

void AccessManagementDlg::changeCmbDfOperation(QTreeWidgetItem* row, int index)
{
    const int role = funcColumn;
    if (!row || role < 1 || role > 4 || role >= int(m_roleSets.size()) || index < 0 || index > 1)
        return;
    CRoleSet& set = *m_roleSets[std::size_t(role)];
    const bool enable = index == 0;
    const auto apply = [&set](DWORD bit, bool on) { set.info.record()->security = set.updateFunctionBit(bit, on); };
    const QString function = row->text(0);
    if (function == tr("Edit")) {
        // Turning Edit off takes a word of 15 to 14, then 12, then 8, which leaves View Log.
        // Turning it on again sets only its own bit, so the scene functions stay disabled until
        // they are enabled themselves.
        apply(editBit, enable);
        if (!enable) {
            // Without Edit the scene functions go too.
            functionItems[1]->setText(role, tr("Disable"));
            apply(sceneRecallBit, false);
            functionItems[2]->setText(role, tr("Disable"));
            apply(sceneStoreBit, false);
        }
    } else if (function == tr("Scene Recall")) {
        apply(sceneRecallBit, enable);
    } else if (function == tr("Scene Store")) {
        apply(sceneStoreBit, enable);
    } else if (function == tr("View Log Window")) {
        apply(viewLogBit, enable);
    }
}

// ---- cell editors --------------------------------------------------------------------------

void AccessManagementDlg::showSaveCombo(QTreeWidgetItem* row, int column)
{
    showCellCombo(cmbSave, listViewUser, row, column);
}

void AccessManagementDlg::showRoleCombo(QTreeWidgetItem* row, int column)
{
    showCellCombo(cmbAssignRoles, listViewUser, row, column);
}

void AccessManagementDlg::showFuncCombo(QTreeWidgetItem* row, int column)
{
    showCellCombo(cmbDfOperation, listViewDeviceFunc, row, column);
}

void AccessManagementDlg::showCellCombo(QComboBox* combo, QTreeWidget* list, QTreeWidgetItem* row, int column)
{
    // The cell in the list's own coordinates: the header's section position
    // less its scroll offset, the row's place in the scrolled contents, both
    // shifted by where the viewport lies below the frame and the header.
    const QRect cell = list->visualItemRect(row);
    // With the viewport at 1, a section at 150 and a scroll offset of 40, the box goes to 111.
    // visualItemRect already allows for vertical scrolling, so y needs only the viewport's place.
    const int x = list->viewport()->x() + list->header()->sectionPosition(column) - list->header()->offset();
    const int y = list->viewport()->y() + cell.y();
    combo->move(x, y);
    combo->adjustSize();
    // The box covers the whole cell and may be larger, since adjustSize has first given it the
    // size its entries need.
    combo->resize(qMax(combo->width(), list->columnWidth(column)), qMax(combo->height(), cell.height()));
    combo->show();
    combo->showPopup();
}

void AccessManagementDlg::hideCellCombos()
{
    // isHidden is used and not isVisible: a box on a tab page that is no longer shown is not
    // visible, yet it was not hidden itself and would come back with the page.
    for (QComboBox* combo : {cmbSave, cmbAssignRoles, cmbDfOperation}) {
        if (combo && !combo->isHidden()) {
            combo->hidePopup();
            combo->hide();
        }
    }
}

// Closes an open box on a press that reaches the dialog itself; presses taken by a child widget do
// not get here. The event then goes on to QDialog, so the filter swallows nothing of its own.
bool AccessManagementDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        hideCellCombos();
    return QDialog::eventFilter(watched, event);
}

// ---- roles ---------------------------------------------------------------------------------

void AccessManagementDlg::roleDataChanged()
{
    // The hidden Send button's enabled state marks role data waiting to be
    // sent; the rule never clears it.
    if (anyDeviceOnline)
        pushButtonSend->setEnabled(true);
}

// An empty name is not stored, so the set keeps its last one: erasing "Guard" letter by letter
// leaves "G". The role is checked against the sets, because the fields can change before any role
// has been loaded.
void AccessManagementDlg::changeRoleName(QLineEdit*, int role, const QString& text)
{
    roleDataChanged();
    if (!text.isEmpty() && role >= 1 && role < int(m_roleSets.size()))
        m_roleSets[std::size_t(role)]->setName(text);
}

void AccessManagementDlg::lineEditRole1_textChanged(const QString& text)
{
    changeRoleName(lineEditRole1, 1, text);
}

void AccessManagementDlg::lineEditRole2_textChanged(const QString& text)
{
    changeRoleName(lineEditRole2, 2, text);
}

void AccessManagementDlg::lineEditRole3_textChanged(const QString& text)
{
    changeRoleName(lineEditRole3, 3, text);
}

void AccessManagementDlg::lineEditRole4_textChanged(const QString& text)
{
    changeRoleName(lineEditRole4, 4, text);
}

void AccessManagementDlg::tabWidget_selected(const QString& title)
{
    hideCellCombos();
    if (title == tr("User Settings")) {
        fillUserList();
    } else if (title == tr("Security Settings") && deviceListValid && prmTreePending) {
        // setCurrentIndex does not emit activated, so the slot is called directly. Clearing the
        // flag afterwards makes this a one-time fill; later changes come from the box itself.
        comboBoxAmp->setCurrentIndex(0);
        comboBoxAmp_activated(0);
        prmTreePending = false;
    }
}

// ---- OK and Cancel -------------------------------------------------------------------------

void AccessManagementDlg::pushButtonOK_clicked()
{
    // This is the class's own accept(), the write-back, which returns nothing; m_writeFailed
    // carries its result. Closing takes the qualified QDialog::accept() below, as the unqualified
    // call would write everything again and leave the dialog open.
    accept();
    // A write-back that stopped part way sends nothing: the devices would
    // take what the project does not hold.
    if (m_writeFailed)
        return;
    // Role data wait to be sent: the send closes the dialog once the user
    // confirms how it ended.
    if (pushButtonSend->isEnabled())
        startSend(true);
    else
        QDialog::accept();
}

void AccessManagementDlg::pushButtonCancel_clicked()
{
    // Edits sit in m_users and m_roleSets until accept() writes them, so leaving this way drops
    // them.
    QDialog::reject();
}
