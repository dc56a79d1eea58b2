#pragma once
// A check-list row whose cells may carry their own text colour, base colour
// and font weight (maps by column, filled by the dialog that uses the row; an
// empty map means the defaults) and that sorts in natural order. The copy
// dialog's tree uses it, as do other dialogs of the program. GUI thread.

#include <QColor>
#include <QMap>
#include <QTreeWidgetItem>

class CCustomCheckListItem : public QTreeWidgetItem {
public:
    // A check box, or a controller whose state follows its children's.
    enum Type { CheckBox, CheckBoxController };

    CCustomCheckListItem(QTreeWidget* parent, const QString& text, Type type);
    CCustomCheckListItem(QTreeWidgetItem* parent, const QString& text, Type type);

    [[nodiscard]] QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;

    [[nodiscard]] bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

    QMap<int, QColor> textColors;
    QMap<int, QColor> baseColors;
    QMap<int, int> fontWeights;

private:
    void init(const QString& text, Type type);
};
