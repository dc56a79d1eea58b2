#pragma once
// A list row with a check box in column 0 whose columns may each carry a text
// colour; black or no colour paints as any row does.

#include <QColor>
#include <QMap>
#include <QTreeWidgetItem>

class CCheckListItem : public QTreeWidgetItem {
public:
    explicit CCheckListItem(QTreeWidget* parent);
    ~CCheckListItem() override;

    [[nodiscard]] bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

    void setColor(int column, const QColor& color);
    [[nodiscard]] QColor color(int column) const { return m_colors.value(column); }

    [[nodiscard]] QVariant data(int column, int role) const override;

private:
    QMap<int, QColor> m_colors;
};
