#pragma once
// Keeps the columns of a tree or list view as wide as their content: after
// rows are added, changed, removed, opened or closed, each shown column takes
// the width its widest row and its header need, never less than the width it
// was given as its least. A column whose edge the user drags keeps the width
// the user gave it until the user double-clicks that edge, which fits it to
// its content again. The user's widths are what a window keeps with its
// layout (userWidths, setUserWidth).
//
// The fit runs from the event loop, once for any number of changes, and not
// at all while the view is hidden: a hidden view fits once when it shows.
// Measuring every row is the costly part, and a window that stays hidden
// through a thousand changes needs none of them. While rows keep coming (a
// discovery, a synchronisation's progress), the rows added, changed or opened
// widen their columns at the next turn of the event loop, measured alone, and
// the fit of every row follows at most every fullFitGapMs, so that the
// columns end as a fit of every row leaves them. Owned by the view (its
// parent); GUI thread.
//
// In a QTreeWidget each cell is measured once and its width kept with its
// row: a fit of every row measures only the cells the model reported
// changed (dataChanged) since, and ends with the widths the view's own
// measure of every row gives. The kept widths are dropped for a row that
// leaves the view or the model reset, and for every row when the view's
// font, style or picture size changes; the view's word wrap and its
// delegates are taken as set before the rows come. A look a row takes from
// outside its model (a font set by the row's own delegate) calls forgetRow.
// A list that keeps its row heights (MyListView) measures the same cells
// with an option that differs only in width: while their sizes do not hang
// on it, the fit takes the list's kept sizes instead of measuring again.
// Past the header's resize precision the view measures only some rows: the
// fit then asks the view, as does a view that is no QTreeWidget.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

class MyListView;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class FittedColumns : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(FittedColumns)
public:
    // The least time between two fits of every row while changes come.
    static constexpr int fullFitGapMs = 200;

    // leastWidths[c] is column c's least width; columns beyond the list have
    // none. The view must have its model already.
    FittedColumns(QTreeView* view, QList<int> leastWidths);

    // Fits every column the user has not sized, at once, shown or not.
    void fitNow();
    // Fits from the event loop, once however often it is called before, and
    // no sooner than fullFitGapMs after the last fit; a hidden view fits when
    // it shows.
    void schedule();
    // The columns the user has sized, with their widths.
    [[nodiscard]] QMap<int, int> userWidths() const;
    // Gives the column the width as if the user had dragged it there (a width
    // below 1 is ignored).
    void setUserWidth(int column, int width);
    // The cells of the row of index are measured again by the next fit, for
    // a look the model does not report; it schedules no fit.
    void forgetRow(const QModelIndex& index);

signals:
    // After each fit of every row, done or deferred ones alike (not after
    // the widening by the rows that changed).
    void fitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitIfShown();
    // The rows first..last under parent widen their columns at the next turn.
    void widenBy(const QModelIndex& parent, int first, int last);
    void widenByOpened(const QModelIndex& index);
    void widenNow();
    [[nodiscard]] bool isShownRow(const QModelIndex& index) const;
    [[nodiscard]] int widthOf(const QModelIndex& index) const;
    // The cell's size hint width, measured once while it stays unchanged.
    [[nodiscard]] int cellWidth(const QModelIndex& index) const;
    // What the view's measure of every row gives each column (-1 without
    // rows), from the kept widths where there are any.
    [[nodiscard]] QList<int> neededWidths() const;
    void forgetCells(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void forgetRows(const QModelIndex& parent, int first, int last);
    void forgetItem(const QTreeWidgetItem* item);
    void sectionResized(int column, int oldWidth, int newWidth);

    QTreeView* m_view;
    QList<int> m_least;
    QMap<int, int> m_user;
    QTimer m_timer;
    bool m_fitting = false;
    bool m_dragging = false;
    // A fit fell due while the view was hidden.
    bool m_pending = false;
    // A fit of every row is due once the gap since the last one has passed.
    bool m_fullDue = false;
    QElapsedTimer m_sinceFull;
    QList<QPersistentModelIndex> m_widening;
    // The view as a QTreeWidget, whose rows key the kept widths; null for
    // other views, which keep none.
    QTreeWidget* m_items = nullptr;
    // The view as a list whose kept row heights measure the same cells,
    // whose sizes the fit then takes (MyListView::sharesCellSizes).
    MyListView* m_list = nullptr;
    // Each measured row's cell widths by column (unmeasured where unknown).
    mutable QHash<const QTreeWidgetItem*, QList<int>> m_measured;
};
