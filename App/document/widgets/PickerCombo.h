#pragma once
// The shape every picker combo of the main program shares: a read-only combo
// whose drop-down is a popup menu holding a one-column list of the document's
// devices or amplifiers, sorted in natural order (SortedListViewItem). The
// members fill the list and decide what a chosen row means; this class opens
// and places the popup. GUI thread.

#include <QComboBox>
#include <QString>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The list's look, per member.
struct PickerShape {
    // Text of the one column; the header stays hidden, so it never shows.
    QString header;
    // Open/close marks beside top-level rows.
    bool rootDecoration = false;
    // The column fills the list's width; otherwise it is as wide as its texts.
    bool fillWidth = false;
    // One empty entry after construction, which the host clears.
    bool emptyEntry = true;
};

class PickerCombo : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY(PickerCombo)

public:
    ~PickerCombo() override;

    // Opens the popup list on the next pass of the event loop instead of the
    // combo's own list: the popup's nested loop must not start inside the
    // mouse or key event that asked for it.
    void showPopup() override;

    [[nodiscard]] QTreeWidget* listView() const { return m_listView; }
    [[nodiscard]] QMenu* menu() const { return m_menu; }

    // The label of a device row: the ID in decimal, or "%02Xh" with hexIds,
    // ":" and the name (3:Rack A, 03h:Rack A).
    [[nodiscard]] static QString deviceLabel(unsigned int id, const QString& name, bool hexIds);
    // Rows that are not offered are shown greyed and cannot be selected.
    // Their children stay choosable, which a disabled QTreeWidgetItem would
    // not allow: it disables its children with it.
    static void setRowOffered(QTreeWidgetItem* row, bool offered);
    [[nodiscard]] static bool isRowOffered(const QTreeWidgetItem* row);

protected:
    PickerCombo(QWidget* parent, const QString& name, const PickerShape& shape);

    // Sorts the rows, children included, in natural order of their labels.
    void sortRows();

protected slots:
    // Shows the list below the combo, at least as wide as the combo and 250
    // pixels high, and returns when it closed: through closePopup, or through
    // a click outside it, which chooses nothing.
    void popupMenu();
    // A row was clicked or Return was pressed on it; null is ignored.
    virtual void closePopup(QTreeWidgetItem* item) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QMenu* m_menu;
    QTreeWidget* m_listView;
};
