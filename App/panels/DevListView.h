#pragma once
// The system view creator's list of the area's devices with their amplifiers
// as child rows, from which rows are dragged into the panel grid. The list
// knows no records: it asks its owner for the record of a row through getDev,
// which the owner answers before the signal returns. Rows sort in natural
// order and can never be collapsed. A drag starts at the first move after a
// press on an enabled row whose dragging is enabled, with no distance to
// cover. GUI thread.

#include "PanelDev.h"
#include "SortedListViewItem.h"

#include <QTreeWidget>

class KXDevListViewItem : public SortedListViewItem {
public:
    KXDevListViewItem(QTreeWidget* list, const QString& name, const QString& idText);
    // A child row; its parent opens.
    KXDevListViewItem(QTreeWidgetItem* parent, const QString& text, const QString& idText);

    // Whatever is asked, the row stays open.
    void setOpen(bool open);
    // A row whose dragging is disabled shows in the list's disabled text
    // colour, also while it is enabled.
    void setDragEnabled(bool enabled);
    [[nodiscard]] bool dragEnabled() const { return m_dragEnabled; }
    void setSelectable(bool selectable);
    // A disabled row can be neither selected nor dragged and shows greyed.
    // Each row keeps its own state: a disabled device leaves its amplifier
    // rows as they are, which the list's own enabled flag would not.
    void setRowEnabled(bool enabled);
    [[nodiscard]] bool rowEnabled() const { return m_enabled; }

private:
    void applyState();

    bool m_enabled = true;
    bool m_dragEnabled = true;
    bool m_selectable = true;
};

class KXDevListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit KXDevListView(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool dragArmed() const { return m_dragArmed; }

signals:
    // Answered synchronously: fills record with the row's record.
    void getDev(const QTreeWidgetItem* item, PANEL_DEV& record);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragArmed = false;
};
