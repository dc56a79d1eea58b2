#pragma once
// A row of the library window's library list: its text drawn in the row's
// colour, or in the list's own while no colour is set. Black marks an entry
// received from the very device shown, red every other one. GUI thread.

#include <QColor>
#include <QTreeWidgetItem>

class MySortedViewItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~MySortedViewItem() override;

    void setColor(const QColor& color);
    [[nodiscard]] QColor color() const { return m_color; }

    [[nodiscard]] QVariant data(int column, int role) const override;

private:
    QColor m_color;
};
