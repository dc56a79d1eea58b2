#pragma once
// Keeps the columns of a tree or list view as wide as their content: after
// rows are added, changed, removed, opened or closed, each shown column takes
// the width its widest row and its header need, never less than the width it
// was given as its least. A column whose edge the user drags keeps the width
// the user gave it until the user double-clicks that edge, which fits it to
// its content again. The user's widths are what a window keeps with its
// layout (userWidths, setUserWidth).
//
// The fit runs from the event loop, once for any number of changes. Owned by
// the view (its parent); GUI thread.

#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

class QTreeView;

class FittedColumns : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(FittedColumns)
public:
    // leastWidths[c] is column c's least width; columns beyond the list have
    // none. The view must have its model already.
    FittedColumns(QTreeView* view, QList<int> leastWidths);

    // Fits every column the user has not sized, at once.
    void fitNow();
    // The columns the user has sized, with their widths.
    [[nodiscard]] QMap<int, int> userWidths() const;
    // Gives the column the width as if the user had dragged it there (a width
    // below 1 is ignored).
    void setUserWidth(int column, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void sectionResized(int column, int oldWidth, int newWidth);

    QTreeView* m_view;
    QList<int> m_least;
    QMap<int, int> m_user;
    QTimer m_timer;
    bool m_fitting = false;
    bool m_dragging = false;
};
