/*
 * Turns the document's per-user full-screen entries into list rows and holds later choices until
 * they are written back. setDocument has to run before fillRows, which creates the rows and their
 * records; a press then builds the drop-down for one row, and the chosen index is translated back
 * through m_comboIds. Rows keep panel identifiers rather than pointers, and current-area panels
 * are looked up through the copies callback at each use, so renames and deletions in the working
 * copies take effect without rereading the document.
 */
#include "FullScreenPanels.h"

#include "AccessRules.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NaturalOrder.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

// The text of "no panel", which is also the empty full-screen record's label.
const QString noPanelText = QStringLiteral("---");

} // namespace

// The drop-down is a child of the list, so the list destroys it. No signal is connected here:
// pressed and activated run when the owner calls them.
FullScreenPanels::FullScreenPanels(QTreeWidget* list, Copies copies)
    : m_list(list), m_combo(new QComboBox(list)), m_copies(std::move(copies))
{
    m_combo->setObjectName(QStringLiteral("cmbFullScreen"));
    m_combo->hide();
}

FullScreenPanels::~FullScreenPanels()
{
    m_rows.clear();
    m_order.clear();
}

// Just stores the values; existing rows are not touched. The list pointer is kept raw, so the
// document must outlive its use by fillRows, pressed and save.
void FullScreenPanels::setDocument(IKXEventList* list, const GUID& area, const GUID& user, const QList<GUID>& areas,
                                   const QList<GUID>& users)
{
    m_eventList = list;
    m_area = area;
    m_user = user;
    m_areas = areas;
    m_users = users;
}

QString FullScreenPanels::userAreaPath(const GUID& user, const GUID& area) const
{
    return appendPath(guidToString(user), guidToString(area));
}

// Asks for the copies anew at each call. The result points at a copy this class does not own, so
// callers use it at once and store the identifier instead. Null for a panel of another area.
const tagKXCCPANEL* FullScreenPanels::copyOf(const GUID& panel) const
{
    for (const tagKXCCPANEL* copy : m_copies()) {
        if (copy->id == panel)
            return copy;
    }
    return nullptr;
}

bool FullScreenPanels::readRoleValue(const GUID& user, const GUID& area, DWORD& value) const
{
    KXStrInfo path(userAreaPath(user, area));
    KXRecordArea record{};
    if (!getDocRecord(m_eventList, &DocGuid::UserAreaRole, path.record(), record.bytes))
        return false;
    // The role value is the first DWORD of the record; copying the bytes avoids reading the buffer
    // through a pointer of another type. On failure value stays as the caller set it.
    std::memcpy(&value, record.bytes, sizeof value);
    return true;
}

GUID FullScreenPanels::panelOf(const QTreeWidgetItem* item) const
{
    const auto it = m_rows.constFind(item);
    return it == m_rows.cend() ? GUID{} : it->panel;
}

GUID FullScreenPanels::userOf(const QTreeWidgetItem* item) const
{
    const auto it = m_rows.constFind(item);
    return it == m_rows.cend() ? GUID{} : it->user;
}

// Appends one row per user and expects a list without earlier rows.
void FullScreenPanels::fillRows()
{
    for (const GUID& user : std::as_const(m_users)) {
        QString text;
        GUID panel{};
        bool found = false;
        for (const GUID& area : std::as_const(m_areas)) {
            KXCCPanelInfo record;
            KXStrInfo path(userAreaPath(user, area));
            if (!getDocRecord(m_eventList, &DocGuid::CustomPanelOfUser, path.record(), record.record())) {
                // An area without an entry must not wipe out a hit from an earlier one. With areas
                // A, B, C and an entry in B alone, A sets "---", B sets the label and found, and C
                // leaves both alone.
                if (!found) {
                    text = noPanelText;
                    panel = GUID{};
                }
                continue;
            }
            // The current area is resolved through the working copies, so an unsaved new name
            // already shows here.
            if (area == m_area) {
                if (const tagKXCCPANEL* copy = copyOf(record.record()->id)) {
                    text = wideToString(copy->label);
                    panel = copy->id;
                    found = true;
                }
                continue;
            }
            KXCCPanelData panels;
            KXStrInfo areaPath(guidToString(area));
            if (!getDocRecords(m_eventList, &DocGuid::CCPanel, areaPath.record(), panels.list()))
                break;
            for (ULONG i = 0; i < panels.count(); ++i) {
                if (panels.items()[i].id == record.record()->id) {
                    text = wideToString(panels.items()[i].label);
                    panel = panels.items()[i].id;
                    found = true;
                }
            }
        }
        // Each row is placed after the previous one, and m_order remembers that order even when
        // the list sorts its rows differently.
        auto* row = new QTreeWidgetItem(m_list, m_order.isEmpty() ? nullptr : m_order.last());
        row->setText(0, text);
        m_rows.insert(row, Row{user, panel, false});
        m_order.append(row);
        // Stays null when the logged-on user is not among m_users; pressed then refuses every row.
        if (user == m_user)
            m_loggedOnRow = row;
    }
}

void FullScreenPanels::refreshRows()
{
    for (QTreeWidgetItem* row : std::as_const(m_order)) {
        const auto it = m_rows.constFind(row);
        if (it == m_rows.cend())
            break;
        // A panel of another area has no working copy, so its row matches neither case and keeps
        // the text fillRows gave it.
        if (it->panel == GUID{})
            row->setText(0, noPanelText);
        else if (const tagKXCCPANEL* copy = copyOf(it->panel))
            row->setText(0, wideToString(copy->label));
    }
}

// Changes the row data but not the text, which follows at the next refreshRows. The changed flag
// makes save write the empty record for these users.
void FullScreenPanels::panelDeleted(const GUID& panel)
{
    for (Row& row : m_rows) {
        if (row.panel == panel) {
            row.panel = GUID{};
            row.changed = true;
        }
    }
}

void FullScreenPanels::hideCombo()
{
    m_combo->hide();
}

void FullScreenPanels::pressed(QTreeWidgetItem* item, int column)
{
    // The state of the previous press is dropped before any check, so a refused press leaves no
    // row that activated could still change.
    hideCombo();
    m_combo->clear();
    m_comboIds.clear();
    m_comboRow = nullptr;
    if (!item || column != 0)
        return;
    // A logged-on user may change just their own row; with nobody logged on, every row is open to
    // change.
    if (m_user != GUID{} && item != m_loggedOnRow)
        return;
    if (fillCombo(item))
        placeCombo(item);
}

bool FullScreenPanels::fillCombo(QTreeWidgetItem* item)
{
    const auto it = m_rows.constFind(item);
    if (it == m_rows.cend() || !m_eventList)
        return false;
    m_comboRow = item;
    m_combo->addItem(noPanelText);
    m_comboIds << guidToString(GUID{});
    DWORD currentRole = 0;
    for (const GUID& area : std::as_const(m_areas)) {
        DWORD value = 0;
        // One unreadable role in any area refuses the drop-down, although only the current area's
        // role decides what is offered.
        if (!readRoleValue(it->user, area, value))
            return false;
        if (area == m_area)
            currentRole = value;
    }
    QList<const tagKXCCPANEL*> offered;
    for (const tagKXCCPANEL* copy : m_copies()) {
        if (roleReachesPanel(copy->role, currentRole))
            offered.append(copy);
    }
    std::stable_sort(offered.begin(), offered.end(), [](const tagKXCCPANEL* a, const tagKXCCPANEL* b) {
        return naturalCompare(wideToString(a->label), wideToString(b->label)) < 0;
    });
    for (const tagKXCCPANEL* copy : std::as_const(offered)) {
        m_combo->addItem(wideToString(copy->label));
        // Entries and identifiers are added in step, so index i means the same panel in m_combo
        // and m_comboIds; index 0 is "no panel".
        m_comboIds << guidToString(copy->id);
    }
    const int chosen = int(m_comboIds.indexOf(guidToString(it->panel)));
    m_combo->setCurrentIndex(chosen < 0 ? 0 : chosen);
    // A row whose panel is not offered cannot be changed here.
    return chosen >= 0;
}

void FullScreenPanels::placeCombo(QTreeWidgetItem* item)
{
    // The cell's place in the list's own coordinates, past its frame and header.
    const QRect cell = m_list->visualItemRect(item);
    const QPoint at = m_list->viewport()->mapTo(m_list, cell.topLeft());
    m_combo->move(at);
    QSize size = m_combo->sizeHint();
    // At least as wide as the first column and as tall as the row, so the cell's text is covered.
    size = size.expandedTo(QSize(m_list->header()->sectionSize(0), cell.height()));
    m_combo->resize(size);
    m_combo->show();
    m_combo->raise();
    m_combo->showPopup();
}

void FullScreenPanels::activated(int index)
{
    hideCombo();
    m_combo->setCurrentIndex(index);
    // A null m_comboRow is not in m_rows, so a choice without an open row ends here.
    const auto it = m_rows.find(m_comboRow);
    if (it == m_rows.end() || index < 0 || index >= m_comboIds.size())
        return;
    m_comboRow->setText(0, m_combo->itemText(index));
    // Only the current area's panels are offered: the choice is one of the
    // working copies, or none.
    GUID panel{};
    if (!stringToGuid(m_comboIds[index], panel) || !copyOf(panel))
        panel = GUID{};
    it->panel = panel;
    // Set even when the same entry is picked again; save then writes it once more.
    it->changed = true;
}

void FullScreenPanels::save()
{
    if (!m_eventList)
        return;
    for (QTreeWidgetItem* item : std::as_const(m_order)) {
        const Row& row = m_rows[item];
        if (!row.changed)
            continue;
        KXCCPanelInfo empty;
        empty.record()->label = toWideString(noPanelText);
        // A panel that has no working copy any more is written as the empty record, just like a
        // choice of none.
        const tagKXCCPANEL* copy = row.panel == GUID{} ? nullptr : copyOf(row.panel);
        KXStrInfo path(userAreaPath(row.user, m_area));
        // A failed write leaves this user's entry as it was.
        (void)setDocRecord(m_eventList, &DocGuid::CustomPanelOfUser, path.record(), copy ? copy : empty.record());
    }
}
