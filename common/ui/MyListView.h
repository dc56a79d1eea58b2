#pragma once
// The list of the main program's dialogs in which the user chooses the
// columns to see and drags rows from one list to another (device lists,
// sequence lists, event logs, device information). GUI thread.
//
// Rows travel as the "/"-joined texts of one column, one Latin-1 byte per
// character, under a format name that both lists agree on: the dragging
// list's dragName, the receiving list's dropName.

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QMap>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

class QMenu;

// The drag data: one format and its bytes.
class MyDragItem : public QMimeData {
    Q_OBJECT
    Q_DISABLE_COPY(MyDragItem)
public:
    // The text's characters as Latin-1 bytes, no terminator.
    MyDragItem(const QString& format, const QString& text);
    ~MyDragItem() override;
};

class MyListView : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(MyListView)
public:
    explicit MyListView(QWidget* parent = nullptr, const QString& name = QString());
    ~MyListView() override;

    // A right click on the header opens the column menu; the owner sets it
    // after construction.
    bool headerMenuEnabled = false;

    // Rows drag under `name` (the object name when it is empty), carrying the
    // texts of `column`. With selectCurrent, a drag from a multi-selection
    // list first reduces the selection to the current row. Off: nothing drags.
    void setDragEnable(const bool& enable, const QString& name = QString(), const int& column = 0,
                       const bool& selectCurrent = false);
    // Drops are accepted only when they carry `name` (the object name when it
    // is empty) and come out through dropped(); off refuses every drop.
    void setDropEnable(const bool& enable, const QString& name = QString());
    // A fixed column is never offered in the column menu. Column 0 starts fixed.
    void setColumnFixed(const int& column, const bool& fixed);
    // Hides a visible column as the column menu does, so that showing it
    // restores its width and resize mode; for restoring a saved layout.
    // Columns out of range and hidden ones are left alone.
    void hideColumnKeepingWidth(const int& column);

    // On: the rows are laid out as of one height (uniform row heights) while
    // every row is as tall as every other, and each as tall as its own cells
    // once one differs (a message of several lines, a row without a
    // picture), so that they look as without it. A list whose rows may
    // differ lays every row out by measuring each of its cells on every
    // change; one whose rows are alike measures only the cells that changed.
    // Each cell's size is kept with its row until the model reports the
    // cell changed, and dropped for every row when the view's font, style,
    // picture size or columns change; the delegates and word wrap are taken
    // as set before the rows come. The list's uniformRowHeights is this one's to set
    // while it is on, and off after it.
    void setKeptRowHeights(bool on);
    [[nodiscard]] bool keptRowHeights() const { return m_keptRowHeights; }
    // Whether keptCellSize gives what the view's own measure of a column
    // takes (sizeHintForIndex): the view measures a column and a row with
    // options that differ only in width, and without word wrap the stock
    // delegate and the styles size a cell by its content alone, as the
    // list's delegates are taken to. Then the column fitting shares the
    // cell sizes measured for the rows.
    [[nodiscard]] bool sharesCellSizes() const { return m_keptRowHeights && !wordWrap(); }
    // The cell's size hint, measured once while the cell stays unchanged
    // and kept with the row heights.
    [[nodiscard]] QSize keptCellSize(const QModelIndex& index) const;
    // The cells of the row of index are measured again, for a look the
    // model does not report.
    void forgetCellSizes(const QModelIndex& index);

    void doItemsLayout() override;
    void reset() override;

    // The drag data of the selected rows, or null when dragging is off. The
    // caller owns it.
    [[nodiscard]] MyDragItem* dragObject();

    [[nodiscard]] const QString& dragName() const { return m_dragName; }
    [[nodiscard]] const QString& dropName() const { return m_dropName; }
    [[nodiscard]] int dragColumn() const { return m_dragColumn; }
    [[nodiscard]] bool selectCurrentOnDrag() const { return m_selectCurrentOnDrag; }
    [[nodiscard]] QMenu* columnMenu() const { return m_columnMenu; }

signals:
    // A drop in the format dropName. The owner reads the data from the event
    // with the same format name, as text.
    void dropped(QDropEvent* event);

protected slots:
    // Hides a shown column or shows a hidden one (the column menu's choice).
    void activated(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    struct HiddenColumnState {
        int width = 0;
        QHeaderView::ResizeMode resizeMode = QHeaderView::Interactive;
    };

    void showColumnMenu();
    void saveAndHideColumn(int column);
    void restoreColumn(int column);
    [[nodiscard]] bool acceptsDrag(const QMimeData* data) const;
    // The columns the view's own measure of a row takes now.
    [[nodiscard]] QList<int> measuredColumns() const;
    // The height that measure gives the item's row now: the tallest of its
    // cells in those columns, from the kept cell sizes; -1 where a cell
    // has an editor, whose height the view takes from the editor.
    [[nodiscard]] int keptRowHeight(const QTreeWidgetItem* item, const QList<int>& columns) const;
    // The kept size of the item's cell in column, measured if unknown; the
    // item's row is first, of the model's count columns.
    [[nodiscard]] QSize cellSize(const QTreeWidgetItem* item, const QModelIndex& first, int column, int count) const;
    // Whether every row is as tall as the others, from the kept heights; the
    // view is told so.
    void chooseUniformHeights();
    // Whether the item's row and every row below it are as tall as the
    // uniform height.
    [[nodiscard]] bool rowsAlike(const QTreeWidgetItem* item, const QList<int>& columns) const;
    // Whether the rows that came since the last layout are as tall as the
    // uniform height.
    [[nodiscard]] bool cameRowsAlike();
    void forgetHeights(const QTreeWidgetItem* item);
    void forgetAllHeights();

    QString m_dragName;
    bool m_selectCurrentOnDrag = false;
    QString m_dropName;
    int m_dragColumn = 0;
    QMap<int, HiddenColumnState> m_hiddenColumns;
    // A column is fixed when it has an entry, whatever the value.
    QMap<int, bool> m_fixedColumns;
    QMenu* m_columnMenu;
    bool m_keptRowHeights = false;
    // The height of every row while the rows are laid out as uniform, else -1.
    int m_uniformHeight = -1;
    // A check whether the rows became alike is due at the next turn.
    bool m_heightsCheckDue = false;
    // Every row is known to be of the uniform height, measured in
    // m_checkedColumns: a layout need not look at each row again.
    bool m_heightsChecked = false;
    QList<int> m_checkedColumns;
    // The rows that came since the last layout, while every other row was
    // of the uniform height.
    QList<QPersistentModelIndex> m_cameRows;
    // Each row's cell sizes by column (unmeasured where unknown).
    mutable QHash<const QTreeWidgetItem*, QList<QSize>> m_cellSizes;
    // The view's item option for measuring, made once a pass over the rows.
    mutable QStyleOptionViewItem m_measureOption;
    mutable bool m_measureOptionMade = false;
};
