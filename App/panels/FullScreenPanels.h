#pragma once
// The full-screen page of the custom control panel manager: one row per user
// (in the document's user order, shown sorted by text) with the name of the
// user's full-screen panel or "---", and the drop-down over a pressed row
// that offers "---" and the current area's panels the row's user reaches,
// in natural order. Choices stay here until the manager's OK saves them.
//
// The document keeps one full-screen entry per user, for one area; saving
// writes only the rows the user changed (or whose panel was deleted), for
// the current area, so a user whose entry lies in another area keeps it.
// The panels of the current area are the manager's working copies, asked
// for through Copies. GUI thread.

#include "KXInterfaces.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class FullScreenPanels {
public:
    // The manager's working copies of the current area's panels.
    using Copies = std::function<QList<const tagKXCCPANEL*>()>;

    // Makes the (hidden) drop-down as a child of list.
    FullScreenPanels(QTreeWidget* list, Copies copies);
    ~FullScreenPanels();
    FullScreenPanels(const FullScreenPanels&) = delete;
    FullScreenPanels& operator=(const FullScreenPanels&) = delete;

    [[nodiscard]] QComboBox* combo() const { return m_combo; }

    // What the rows are read from; user is the logged-on user, all-zero
    // for nobody.
    void setDocument(IKXEventList* list, const GUID& area, const GUID& user, const QList<GUID>& areas,
                     const QList<GUID>& users);
    // One row per user with the panel the document holds for it.
    void fillRows();
    // The rows show the working copies' current names; "---" for none.
    void refreshRows();
    // Rows pointing to the deleted panel point to none.
    void panelDeleted(const GUID& panel);
    // Writes the changed rows' choices for the current area; a failed
    // write ends the writes for that row only.
    void save();

    // A press on a row: the drop-down opens over it when the row may change.
    void pressed(QTreeWidgetItem* item, int column);
    // The drop-down's entry index was chosen.
    void activated(int index);
    void hideCombo();

    // The panel identifier a row stands for; all-zero for none or no row.
    [[nodiscard]] GUID panelOf(const QTreeWidgetItem* item) const;
    // The user a row stands for; all-zero for no row.
    [[nodiscard]] GUID userOf(const QTreeWidgetItem* item) const;
    [[nodiscard]] QTreeWidgetItem* loggedOnRow() const { return m_loggedOnRow; }
    // The rows in the order of the document's users.
    [[nodiscard]] const QList<QTreeWidgetItem*>& rows() const { return m_order; }

private:
    struct Row {
        GUID user{};
        GUID panel{};
        // Chosen by the user or cleared by a deletion: only such rows are saved.
        bool changed = false;
    };

    bool fillCombo(QTreeWidgetItem* item);
    void placeCombo(QTreeWidgetItem* item);
    [[nodiscard]] const tagKXCCPANEL* copyOf(const GUID& panel) const;
    [[nodiscard]] bool readRoleValue(const GUID& user, const GUID& area, DWORD& value) const;
    [[nodiscard]] QString userAreaPath(const GUID& user, const GUID& area) const;

    QTreeWidget* m_list;
    QComboBox* m_combo;
    Copies m_copies;
    IKXEventList* m_eventList = nullptr;
    GUID m_area{};
    GUID m_user{};
    QList<GUID> m_areas;
    QList<GUID> m_users;
    QHash<const QTreeWidgetItem*, Row> m_rows;
    QList<QTreeWidgetItem*> m_order;
    QTreeWidgetItem* m_loggedOnRow = nullptr;
    // The row the drop-down was opened for, and each entry's panel GUID text.
    QTreeWidgetItem* m_comboRow = nullptr;
    QStringList m_comboIds;
};
