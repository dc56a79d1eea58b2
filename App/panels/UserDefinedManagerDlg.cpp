/*
 * Edits a private copy of the current area's groups and their members, then writes the difference
 * to the document on OK. Loading keeps two baselines, the group records and the member lists as
 * read, beside the slot copies that the handlers change. Handlers finish by passing the row to
 * updateButtons, which decides from the slot what may be pressed and which members are listed. On
 * OK the slots are compared with the baselines by GUID, not by slot number, so a group deleted and
 * added anew in one slot becomes a removal and an insertion. setup has to succeed before the
 * editing handlers have anything to work on.
 */
#include "UserDefinedManagerDlg.h"

#include "AppGuids.h"
#include "DevDesc.h"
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
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

constexpr AccessRights rightGroups = 0x01;
// Display text only: whether a slot is free is decided by its pointer in m_slots, so a group may
// even bear this name.
const QString emptySlotText = QStringLiteral("---");
constexpr int columnWidth = 158;
// The last field of a group the dialog makes.
constexpr DWORD newGroupMark = DWORD(-1);

// The slot a group's number stands for, -1 for a number the table has no
// slot for.
int slotOf(const tagKXGP& group)
{
    // The signed cast lets the numbers 0 and 1 come out negative. Number 2 gives slot 0, 33 gives
    // slot 31, and 34 gives 32, which is refused.
    const LONG slot = LONG(group.type) - UserDefinedManagerDlg::firstNumber;
    return slot >= 0 && slot < UserDefinedManagerDlg::slotCount ? int(slot) : -1;
}

// The member's key below its group's path, and the lists' item data.
QString memberKey(const tagKXGP_ITEM& member)
{
    // The first arg fills both GUIDs, the second the remaining %3. loadAreaChannels builds its
    // item data in the same form, and lookups compare these texts, so the two must change
    // together.
    return QStringLiteral("%1/%2/%3").arg(guidToString(member.dev), guidToString(member.amp)).arg(member.ch);
}

bool sameMember(const tagKXGP_ITEM& a, const tagKXGP_ITEM& b)
{
    // These three fields identify a member, the same three that memberKey writes.
    return a.dev == b.dev && a.amp == b.amp && a.ch == b.ch;
}

bool holdsMember(const QList<tagKXGP_ITEM>& members, const tagKXGP_ITEM& member)
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const tagKXGP_ITEM& held) { return sameMember(held, member); });
}

// How many channels the amplifier's model has, 0 when its description does not say.
int channelCount(const QString& model)
{
    DevDesc desc;
    QString key;
    if (!desc.load(deviceFilePath(model)) || !desc.deviceKey(key))
        return 0;
    // The count is the fourth part of the device key, as parts count from 0. A part that is no
    // number also yields 0, and the amplifier is then listed without channels.
    return pathPart(key, 3).toInt();
}

} // namespace

UserDefinedManagerDlg::UserDefinedManagerDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(720, 323));
    // These four depend on the selected row and stay off until updateButtons finds a group there.
    pushButtonView->setEnabled(false);
    pushButtonChannelView->setEnabled(false);
    pushButtonAddMember->setEnabled(false);
    pushButtonRemoveMember->setEnabled(false);
    // Each cell needs its item before setRowText runs, which uses the item without a null check.
    // Filling the cells ahead of the connections below also keeps these writes out of
    // tableUserDefine_valueChanged.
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
    connect(pushButtonAddMember, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonAddMember_clicked);
    connect(pushButtonRemoveMember, &QPushButton::clicked, this,
            &UserDefinedManagerDlg::pushButtonRemoveMember_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &UserDefinedManagerDlg::pushButtonCancel_clicked);
}

UserDefinedManagerDlg::~UserDefinedManagerDlg()
{
    // The interfaces obtained from the host are released before the host itself.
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
    // loadGroups comes last because it reads through the event list checked before it.
    if (!m_eventList || !m_clientServices || !loadGroups()) {
        disableDialog();
        return false;
    }
    return true;
}

void UserDefinedManagerDlg::disableDialog()
{
    // Clearing the flag matters as much as disabling the controls: updateButtons stops at it, so a
    // later row change cannot switch the editing buttons on again. The disabled table likewise
    // keeps it from enabling the two view buttons.
    m_editable = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{tableUserDefine, pushButtonAdd, pushButtonDelete, pushButtonRename,
                                         pushButtonView, pushButtonChannelView, pushButtonOK, groupBoxMembers})
        control->setEnabled(false);
}

bool UserDefinedManagerDlg::loadGroups()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    m_area = current.record()->area.id;
    // Without a current area there is no path under which groups could be read or written.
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
        KXGpItemData members;
        KXStrInfo at(groupPath(group.id));
        // OK compares against these lists, so they must be complete: one that cannot be read fails
        // the whole load.
        if (!getDocRecords(m_eventList.get(), &DocGuid::GroupMember, at.record(), members.list()))
            return false;
        QList<tagKXGP_ITEM>& held = m_members[std::size_t(slot)];
        for (ULONG m = 0; m < members.count(); ++m)
            held.append(members.items()[m]);
        // This copy stays as read: later changes to the slot's list do not reach it, and
        // writeMembers finds the difference between the two.
        m_loadedMembers.insert(guidToString(group.id), held);
        setRowText(slot, wideToString(group.label));
        // The slot gets its own record, so a rename leaves the name in m_loaded as the document
        // gave it.
        m_slots[std::size_t(slot)] = std::make_unique<KXGpInfo>(group);
        m_shown.append(i);
    }
    // Must come before updateButtons, since the member texts are looked up in what this fills, and
    // Add Member needs a non-empty area list.
    loadAreaChannels();
    // A user without the right still gets the loaded groups to look at, so this does not fail the
    // load.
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

QStringList UserDefinedManagerDlg::slotMembers(int slot) const
{
    QStringList keys;
    if (slot < 0 || slot >= slotCount)
        return keys;
    for (const tagKXGP_ITEM& member : m_members[std::size_t(slot)])
        keys << memberKey(member);
    return keys;
}

void UserDefinedManagerDlg::loadAreaChannels()
{
    listViewArea->clear();
    m_ampTexts.clear();
    KXDevData devices;
    KXStrInfo all;
    // A failure here leaves the area list empty but the dialog usable: groups can still be named
    // and deleted, only adding members is off.
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return;
    // Finding a channel count loads a description file, so it is done once per model: eight
    // amplifiers of one model cost one load.
    QMap<QString, int> channelsOfModel;
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        if (device.area != m_area)
            continue;
        const QString deviceText = guidToString(device.id);
        KXAmpData amps;
        KXStrInfo at(deviceText);
        if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, at.record(), amps.list()))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            // The null entry is the device itself, which is the amplifier of
            // a one-amplifier model and stands beside the amplifiers of others.
            const tagKXAMP& amp = amps.items()[a];
            // A null entry on its own is listed. Beside two real amplifiers it is skipped, and the
            // device shows two rows.
            if (amp.id == GUID_NULL && amps.count() > 1)
                continue;
            const QString model = wideToString(amp.desc);
            if (!channelsOfModel.contains(model))
                channelsOfModel.insert(model, channelCount(model));
            const QString ampText = guidToString(amp.id);
            const QString text = QStringLiteral("%1 / %2").arg(wideToString(device.label), wideToString(amp.label));
            // Keyed by device and amplifier without the channel, which is how memberText looks it
            // up.
            m_ampTexts.insert(appendPath(deviceText, ampText), text);
            auto* ampItem = new QTreeWidgetItem(listViewArea, {text});
            // The amplifier row carries channel 0, so selecting it adds the amplifier as a whole.
            ampItem->setData(0, Qt::UserRole, QStringLiteral("%1/%2/0").arg(deviceText, ampText));
            const UpdateGuard read(m_eventList.get(), UpdateMode::Read);
            for (int channel = 1; channel <= channelsOfModel.value(model); ++channel) {
                QString name;
                // A title that is empty or cannot be read is replaced by a numbered one, such as
                // "Channel 3".
                if (!readChannelTitle(m_eventList.get(), deviceText, ampText, channel, name) || name.isEmpty())
                    name = tr("Channel %1").arg(channel);
                auto* channelItem = new QTreeWidgetItem(ampItem, {name});
                channelItem->setData(0, Qt::UserRole, QStringLiteral("%1/%2/%3").arg(deviceText, ampText).arg(channel));
            }
        }
    }
    listViewArea->expandAll();
}

QString UserDefinedManagerDlg::memberText(const tagKXGP_ITEM& member) const
{
    const QString amp = appendPath(guidToString(member.dev), guidToString(member.amp));
    // A member whose amplifier is not in the area list is shown by its GUID path, so it can still
    // be seen and removed.
    const QString ampText = m_ampTexts.value(amp, amp);
    if (member.ch == 0)
        return ampText;
    for (int i = 0; i < listViewArea->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* ampItem = listViewArea->topLevelItem(i);
        for (int c = 0; c < ampItem->childCount(); ++c) {
            if (ampItem->child(c)->data(0, Qt::UserRole).toString() == memberKey(member))
                return QStringLiteral("%1 / %2").arg(ampText, ampItem->child(c)->text(0));
        }
    }
    // Reached when the amplifier's rows do not include the channel, for instance when its model
    // gave a count of 0.
    return QStringLiteral("%1 / %2").arg(ampText, tr("Channel %1").arg(member.ch));
}

void UserDefinedManagerDlg::showMembers(int row)
{
    listViewMembers->clear();
    // An empty slot leaves the list cleared.
    if (row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return;
    for (const tagKXGP_ITEM& member : m_members[std::size_t(row)]) {
        auto* item = new QTreeWidgetItem(listViewMembers, {memberText(member)});
        item->setData(0, Qt::UserRole, memberKey(member));
    }
}

void UserDefinedManagerDlg::pushButtonAddMember_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (!m_editable || row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return;
    QList<tagKXGP_ITEM>& members = m_members[std::size_t(row)];
    for (const QTreeWidgetItem* item : listViewArea->selectedItems()) {
        const QString key = item->data(0, Qt::UserRole).toString();
        // Zeroed first, so that whatever the key does not supply has a defined value.
        tagKXGP_ITEM member{};
        if (!stringToGuid(pathPart(key, 0), member.dev) || !stringToGuid(pathPart(key, 1), member.amp))
            continue;
        member.ch = DWORD(pathPart(key, 2).toUInt());
        // A member already held is skipped silently. Channel 0 and channel 3 of one amplifier
        // count as different members, so a group can hold both.
        if (!holdsMember(members, member))
            members.append(member);
    }
    // Called directly because updateButtons rebuilds the list only when the row changes, and here
    // it stays the same.
    showMembers(row);
    updateButtons(row);
}

void UserDefinedManagerDlg::pushButtonRemoveMember_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (!m_editable || row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return;
    // The keys are copied out first, as showMembers deletes the list items they come from.
    QStringList leaving;
    for (const QTreeWidgetItem* item : listViewMembers->selectedItems())
        leaving << item->data(0, Qt::UserRole).toString();
    QList<tagKXGP_ITEM>& members = m_members[std::size_t(row)];
    // The members that stay keep their order; erase then cuts off the leftover tail.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&](const tagKXGP_ITEM& member) { return leaving.contains(memberKey(member)); }),
                  members.end());
    showMembers(row);
    updateButtons(row);
}

void UserDefinedManagerDlg::updateButtons(int row)
{
    // One move of the cursor can arrive here by key, by mouse press and by selection change.
    // Rebuilding only for a new row keeps the user's selection in the member list.
    if (row != m_membersRow) {
        m_membersRow = row;
        showMembers(row);
    }
    // Looking at a group needs no right to change it.
    if (tableUserDefine->isEnabled()) {
        pushButtonView->setEnabled(documentGroupAt(row) != nullptr);
        pushButtonChannelView->setEnabled(pushButtonView->isEnabled());
    }
    if (!m_editable || row < 0 || row >= slotCount)
        return;
    const bool held = m_slots[std::size_t(row)] != nullptr;
    pushButtonAddMember->setEnabled(held && listViewArea->topLevelItemCount() > 0);
    pushButtonRemoveMember->setEnabled(held && !m_members[std::size_t(row)].isEmpty());
    pushButtonAdd->setEnabled(!held);
    pushButtonDelete->setEnabled(held);
    pushButtonRename->setEnabled(held);
    // The cell of an empty slot cannot be edited, so a group comes into being through Add alone.
    tableUserDefine->setEditTriggers(held ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::SelectedClicked
                                          : QAbstractItemView::NoEditTriggers);
}

const tagKXGP* UserDefinedManagerDlg::documentGroupAt(int row) const
{
    if (row < 0 || row >= slotCount || !m_slots[std::size_t(row)])
        return nullptr;
    // Compared by GUID because a slot may have been deleted and filled again: the new group has
    // another GUID and gives null here. The pointer returned leads into m_loaded and holds only as
    // long as that list is unchanged.
    const GUID& held = m_slots[std::size_t(row)]->record()->id;
    for (ULONG index : m_shown) {
        if (m_loaded.items()[index].id == held)
            return &m_loaded.items()[index];
    }
    return nullptr;
}

void UserDefinedManagerDlg::setRowText(int row, const QString& text)
{
    // setText emits cellChanged before it returns, and the flag makes tableUserDefine_valueChanged
    // ignore that signal.
    m_settingText = true;
    tableUserDefine->item(row, 0)->setText(text);
    m_settingText = false;
}

QString UserDefinedManagerDlg::nameFault(const QString& text)
{
    if (text.isEmpty())
        return tr("Enter name.");
    // Counts encoded bytes, not QString characters: 18 bytes pass, 19 are refused.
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
    // The filter sees the key before the table has moved, so the row it is about to reach is
    // worked out here: Down in row 4 updates for row 5, while Down in row 31 stays there. The
    // event is passed on, and the table makes the move itself.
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
    // Text that reaches an empty slot's cell is replaced by the placeholder and makes no group.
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
    // A refused text gives way to the last accepted name, which the record still holds.
    setRowText(row, wideToString(group->record()->label));
}

void UserDefinedManagerDlg::pushButtonAdd_clicked()
{
    const int row = tableUserDefine->currentRow();
    if (row < 0 || row >= slotCount)
        return;
    // On a slot already held, Add changes nothing and only moves on.
    if (!m_slots[std::size_t(row)]) {
        // Row 0 gives "User Defined 1" with number 2. The longest, "User Defined 32", has 15 bytes
        // and so keeps within the limit.
        const QString name = QStringLiteral("User Defined %1").arg(row + 1);
        auto group = std::make_unique<KXGpInfo>();
        // The GUID is needed at once: OK tells new groups from loaded ones by it, and the paths of
        // the group and its members contain it.
        CoCreateGuid(&group->record()->id);
        group->record()->type = DWORD(row + firstNumber);
        group->setName(name);
        group->record()->no = newGroupMark;
        m_slots[std::size_t(row)] = std::move(group);
        m_members[std::size_t(row)].clear();
        setRowText(row, name);
    }
    // Moving down lets repeated presses fill consecutive slots. In the last row nothing moves and
    // no selection signal comes, hence the explicit update below.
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
        m_members[std::size_t(row)].clear();
        setRowText(row, emptySlotText);
        // The row is the same as before, so updateButtons alone would leave the deleted group's
        // members on show.
        showMembers(row);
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
    // The record is set separately because setRowText suppresses the handler that would otherwise
    // take the name from the cell.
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
    // Read afresh, so the request carries the current record; if the group can no longer be read,
    // no request goes out.
    if (!getDocRecord(m_eventList.get(), &DocGuid::Group, path.record(), group.record()))
        return;
    tagKXOPENWND request{};
    request.kind = kind;
    request.flags = 1;
    // The group record is copied to the start of the request's item area, which must be at least
    // as large as tagKXGP.
    std::memcpy(request.item.bytes, group.record(), sizeof(tagKXGP));
    m_clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

void UserDefinedManagerDlg::pushButtonOK_clicked()
{
    // The role may have changed while the dialog was open.
    m_editable = m_editable && hasAccessRight(m_eventList, rightGroups);
    // With the right withdrawn nothing is written, and the dialog stays open with only Cancel left
    // to use.
    if (!m_editable) {
        disableDialog();
        return;
    }
    for (int row = 0; row < slotCount; ++row) {
        if (m_slots[std::size_t(row)])
            m_slots[std::size_t(row)]->setName(tableUserDefine->item(row, 0)->text());
    }
    // Groups go first, because a new group has to exist before members are inserted below its
    // path.
    writeGroups();
    writeMembers();
    accept();
}

void UserDefinedManagerDlg::writeGroups()
{
    // True only if the loaded group's own slot still holds the same GUID; an emptied or refilled
    // slot gives false.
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
    // Removing first frees the number: if slot 3 was deleted and refilled, the old group 5 goes
    // before the new group 5 is inserted. A failure ends this loop only, and the next two still
    // run.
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
        // Only a changed name is written, so untouched groups cause no write.
        if (wideToString(group.record()->label) == wideToString(loaded.label))
            continue;
        KXStrInfo path(groupPath(loaded.id));
        if (!setDocRecord(list, &DocGuid::Group, path.record(), group.record()))
            break;
    }
}

void UserDefinedManagerDlg::writeMembers()
{
    IKXEventList* list = m_eventList.get();
    const QList<tagKXGP_ITEM> none;
    // A group that is gone took its members with it.
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot])
            continue;
        const QString group = guidToString(m_slots[slot]->record()->id);
        // A group added in this opening has no entry here and yields an empty list: nothing to
        // remove, and everything to insert in the second pass. With A and B loaded and B and C
        // held now, A is removed, C inserted and B left alone.
        for (const tagKXGP_ITEM& member : m_loadedMembers.value(group, none)) {
            if (holdsMember(m_members[slot], member))
                continue;
            KXStrInfo path(appendPath(groupPath(m_slots[slot]->record()->id), memberKey(member)));
            const KXGpItemInfo record(member);
            if (!removeDocRecord(list, &DocGuid::GroupMember, path.record(), record.record()))
                return;
        }
    }
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot])
            continue;
        const QList<tagKXGP_ITEM> loaded = m_loadedMembers.value(guidToString(m_slots[slot]->record()->id), none);
        for (const tagKXGP_ITEM& member : m_members[slot]) {
            if (holdsMember(loaded, member))
                continue;
            KXStrInfo path(appendPath(groupPath(m_slots[slot]->record()->id), memberKey(member)));
            KXGpItemInfo record(member);
            if (!insertDocRecord(list, &DocGuid::GroupMember, path.record(), record.record(), nullptr))
                return;
        }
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
    // Cancel is the default button, and any answer but OK keeps the group.
    return infoBox(this, tr("Delete?"), MyButton::Ok, MyButton::Cancel | MyButton::Default) == MyButton::Ok;
}

bool UserDefinedManagerDlg::askName(QString& name)
{
    bool confirmed = false;
    const QString text = QInputDialog::getText(this, tr("Tarnel"), tr("Enter name of User Defined Group."),
                                               QLineEdit::Normal, name, &confirmed);
    // On Cancel the caller's name stays as it was passed in.
    if (confirmed)
        name = text;
    return confirmed;
}
