#include "UserDefinedManagerDlg.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "Windows1252.h"

#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>

#include <cstring>

namespace {

constexpr AccessRights rightGroups = 0x01;
const QString emptySlotText = QStringLiteral("---");
constexpr int columnWidth = 158;
// The last field of a group the dialog makes.
constexpr DWORD newGroupMark = DWORD(-1);

// The slot a group's number stands for, -1 for a number the table has no
// slot for.
int slotOf(const tagKXGP& group)
{
    const LONG slot = LONG(group.type) - UserDefinedManagerDlg::firstNumber;
    return slot >= 0 && slot < UserDefinedManagerDlg::slotCount ? int(slot) : -1;
}

} // namespace

UserDefinedManagerDlg::UserDefinedManagerDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(320, 323));
    pushButtonView->setEnabled(false);
    pushButtonChannelView->setEnabled(false);
    tableUserDefine->setRowCount(slotCount);
    for (int row = 0; row < slotCount; ++row)
        tableUserDefine->setItem(row, 0, new QTableWidgetItem(emptySlotText));
    tableUserDefine->setColumnWidth(0, columnWidth);
    // Rows of one line, so that more of the 32 slots are in sight.
    tableUserDefine->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tableUserDefine->setCurrentCell(0, 0);
    tableUserDefine->installEventFilter(this);
    connect(tableUserDefine, &QTableWidget::cellPressed, this, &UserDefinedManagerDlg::tableUserDefine_pressed);
    connect(tableUserDefine, &QTableWidget::cellChanged, this, &UserDefinedManagerDlg::tableUserDefine_valueChanged);
    connect(tableUserDefine, &QTableWidget::itemSelectionChanged, this,
            &UserDefinedManagerDlg::tableUserDefine_selectionChanged);
    connect(pushButtonAdd, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonAdd_clicked);
    connect(pushButtonDelete, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonDelete_clicked);
    connect(pushButtonRename, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonRename_clicked);
    connect(pushButtonView, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonView_clicked);
    connect(pushButtonChannelView, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonChannelView_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonCancel_clicked);
}

UserDefinedManagerDlg::~UserDefinedManagerDlg()
{
    for (auto& group : m_slots)
        group.reset();
    m_clientServices.reset();
    m_eventList.reset();
    m_host.reset();
}

bool UserDefinedManagerDlg::setDocument(IUnknown* document, const QString&)
{
    return setup(document);
}

bool UserDefinedManagerDlg::setup(IUnknown* host)
{
    if (host) {
        m_host = KXComPtr<IUnknown>(host);
        m_eventList = m_host.query<IKXEventList>();
        if (m_eventList)
            m_clientServices = m_host.query<IKXClientServices>();
    }
    if (!m_eventList || !m_clientServices || !loadGroups()) {
        disableDialog();
        return false;
    }
    return true;
}

void UserDefinedManagerDlg::disableDialog()
{
    m_editable = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{tableUserDefine, pushButtonAdd, pushButtonDelete, pushButtonRename,
                                         pushButtonView, pushButtonChannelView, pushButtonOK})
        control->setEnabled(false);
}

bool UserDefinedManagerDlg::loadGroups()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    m_area = current.record()->area.id;
    if (m_area == GUID_NULL)
        return false;
    KXStrInfo path(guidToString(m_area));
    if (!getDocRecords(m_eventList.get(), &DocGuid::Group, path.record(), m_loaded.list()))
        return false;
    for (ULONG i = 0; i < m_loaded.count(); ++i) {
        const tagKXGP& group = m_loaded.items()[i];
        const int slot = slotOf(group);
        // A second group of one number has no row to stand in: OK leaves it alone.
        if (slot < 0 || m_slots[std::size_t(slot)])
            continue;
        setRowText(slot, wideToString(group.label));
        m_slots[std::size_t(slot)] = std::make_unique<KXGpInfo>(group);
        m_shown.append(i);
    }
    m_editable = hasAccessRight(m_eventList, rightGroups);
    for (QWidget* button : {pushButtonAdd, pushButtonDelete, pushButtonRename, pushButtonOK})
        button->setEnabled(m_editable);
    updateButtons(tableUserDefine->currentRow());
    return true;
}

QString UserDefinedManagerDlg::slotName(int slot) const
{
    if (slot < 0 || slot >= slotCount || !m_slots[std::size_t(slot)])
        return QString();
    return wideToString(m_slots[std::size_t(slot)]->record()->label);
}

void UserDefinedManagerDlg::updateButtons(int row)
{
    // Looking at a group needs no right to change it.
    if (tableUserDefine->isEnabled()) {
        pushButtonView->setEnabled(documentGroupAt(row) != nullptr);
        pushButtonChannelView->setEnabled(pushButtonView->isEnabled());
    }
    if (!m_editable || row < 0 || row >= slotCount)
        return;
    const bool held = m_slots[std::size_t(row)] != nullptr;
    pushButtonAdd->setEnabled(!held);
    pushButtonDelete->setEnabled(held);
    pushButtonRename->setEnabled(held);
    tableUserDefine->setEditTriggers(held ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::SelectedClicked
                                          : QAbstractItemView::NoEditTriggers);
}

const tagKXGP* UserDefinedManagerDlg::documentGroupAt(int row) const
{
    if (row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return nullptr;
    const GUID& held = m_slots[std::size_t(row)]->record()->id;
    for (ULONG index : m_shown) {
        if (m_loaded.items()[index].id == held)
            return &m_loaded.items()[index];
    }
    return nullptr;
}

void UserDefinedManagerDlg::setRowText(int row, const QString& text)
{
    m_settingText = true;
    tableUserDefine->item(row, 0)->setText(text);
    m_settingText = false;
}

QString UserDefinedManagerDlg::nameFault(const QString& text)
{
    if (text.isEmpty())
        return tr("Enter name.");
    if (encodeWindows1252(text).size() > nameBytesMax)
        return tr("The name is too long (max. 18 characters).");
    return QString();
}

QString UserDefinedManagerDlg::groupPath(const GUID& group) const
{
    return appendPath(guidToString(m_area), guidToString(group));
}

bool UserDefinedManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tableUserDefine && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int row = tableUserDefine->currentRow();
        if (key == Qt::Key_Up && row > 0)
            --row;
        else if (key == Qt::Key_Down && row < slotCount - 1)
            ++row;
        updateButtons(row);
    }
    return QDialog::eventFilter(watched, event);
}

void UserDefinedManagerDlg::tableUserDefine_pressed(int row, int)
{
    updateButtons(row);
}

void UserDefinedManagerDlg::tableUserDefine_selectionChanged()
{
    updateButtons(tableUserDefine->currentRow());
}

void UserDefinedManagerDlg::tableUserDefine_valueChanged(int row, int)
{
    if (m_settingText || row < 0 || row >= slotCount)
        return;
    KXGpInfo* group = m_slots[std::size_t(row)].get();
    if (!group) {
        setRowText(row, emptySlotText);
        return;
    }
    const QString text = tableUserDefine->item(row, 0)->text();
    const QString fault = nameFault(text);
    if (fault.isEmpty()) {
        group->setName(text);
        return;
    }
    showWarning(fault);
    setRowText(row, wideToString(group->record()->label));
}

void UserDefinedManagerDlg::pushButtonAdd_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (row < 0 || row >= slotCount)
        return;
    if (!m_slots[std::size_t(row)]) {
        const QString name = QStringLiteral("User Defined %1").arg(row + 1);
        auto group = std::make_unique<KXGpInfo>();
        CoCreateGuid(&group->record()->id);
        group->record()->type = DWORD(row + firstNumber);
        group->setName(name);
        group->record()->no = newGroupMark;
        m_slots[std::size_t(row)] = std::move(group);
        setRowText(row, name);
    }
    if (row < slotCount - 1)
        tableUserDefine->setCurrentCell(row + 1, 0);
    updateButtons(tableUserDefine->currentRow());
}

void UserDefinedManagerDlg::pushButtonDelete_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (row < 0 || row >= slotCount)
        return;
    if (m_slots[std::size_t(row)] && confirmDelete()) {
        m_slots[std::size_t(row)].reset();
        setRowText(row, emptySlotText);
    }
    updateButtons(row);
}

void UserDefinedManagerDlg::pushButtonRename_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return;
    KXGpInfo& group = *m_slots[std::size_t(row)];
    QString name = wideToString(group.record()->label);
    if (!askName(name))
        return;
    const QString fault = nameFault(name);
    if (!fault.isEmpty()) {
        showWarning(fault);
        return;
    }
    group.setName(name);
    setRowText(row, name);
}

void UserDefinedManagerDlg::pushButtonView_clicked()
{
    requestGroupWindow(DocGuid::Group);
}

void UserDefinedManagerDlg::pushButtonChannelView_clicked()
{
    requestGroupWindow(DocGuid::GroupChannelWindow);
}

void UserDefinedManagerDlg::requestGroupWindow(const GUID& kind)
{
    const tagKXGP* loaded = documentGroupAt(tableUserDefine->currentRow());
    if (!loaded || !m_clientServices)
        return;
    KXStrInfo path(groupPath(loaded->id));
    // The view shows the group as the document holds it, not this dialog's
    // unwritten name.
    KXGpInfo group;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Group, path.record(), group.record()))
        return;
    tagKXOPENWND request{};
    request.kind = kind;
    request.flags = 1;
    std::memcpy(request.item.bytes, group.record(), sizeof(tagKXGP));
    m_clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

void UserDefinedManagerDlg::pushButtonOK_clicked()
{
    // The role may have changed while the dialog was open.
    m_editable = m_editable && hasAccessRight(m_eventList, rightGroups);
    if (!m_editable) {
        disableDialog();
        return;
    }
    for (int row = 0; row < slotCount; ++row) {
        if (m_slots[std::size_t(row)])
            m_slots[std::size_t(row)]->setName(tableUserDefine->item(row, 0)->text());
    }
    writeGroups();
    accept();
}

void UserDefinedManagerDlg::writeGroups()
{
    const auto heldInSlot = [this](const tagKXGP& loaded) {
        const int slot = slotOf(loaded);
        return slot >= 0 && m_slots[std::size_t(slot)] && m_slots[std::size_t(slot)]->record()->id == loaded.id;
    };
    const auto wasLoaded = [this](const GUID& id) {
        for (ULONG i = 0; i < m_loaded.count(); ++i) {
            if (m_loaded.items()[i].id == id)
                return true;
        }
        return false;
    };
    IKXEventList* list = m_eventList.get();
    for (ULONG index : std::as_const(m_shown)) {
        const tagKXGP& loaded = m_loaded.items()[index];
        if (heldInSlot(loaded))
            continue;
        KXStrInfo path(groupPath(loaded.id));
        // The document reads a whole record area.
        const KXGpInfo record(loaded);
        if (!removeDocRecord(list, &DocGuid::Group, path.record(), record.record()))
            break;
    }
    for (const auto& group : m_slots) {
        if (!group || wasLoaded(group->record()->id))
            continue;
        KXStrInfo path(groupPath(group->record()->id));
        if (!insertDocRecord(list, &DocGuid::Group, path.record(), group->record(), nullptr))
            break;
    }
    for (ULONG index : std::as_const(m_shown)) {
        const tagKXGP& loaded = m_loaded.items()[index];
        if (!heldInSlot(loaded))
            continue;
        const KXGpInfo& group = *m_slots[std::size_t(slotOf(loaded))];
        if (wideToString(group.record()->label) == wideToString(loaded.label))
            continue;
        KXStrInfo path(groupPath(loaded.id));
        if (!setDocRecord(list, &DocGuid::Group, path.record(), group.record()))
            break;
    }
}

void UserDefinedManagerDlg::pushButtonCancel_clicked()
{
    reject();
}

void UserDefinedManagerDlg::showWarning(const QString& text)
{
    warningBoxWithTexts(this, text);
}

bool UserDefinedManagerDlg::confirmDelete()
{
    return infoBox(this, tr("Delete?"), MyButton::Ok, MyButton::Cancel | MyButton::Default) == MyButton::Ok;
}

bool UserDefinedManagerDlg::askName(QString& name)
{
    bool confirmed = false;
    const QString text = QInputDialog::getText(this, tr("Tarnel"), tr("Enter name of User Defined Group."),
                                               QLineEdit::Normal, name, &confirmed);
    if (confirmed)
        name = text;
    return confirmed;
}
