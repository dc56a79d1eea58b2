#pragma once
// The rows of an alert list: one check item per alert, level, step or
// channel, with the columns below; and the texts the rows show for the values
// of a rule. Texts are shown as they stand, never translated. GUI thread.

#include "AlertLevel.h"

#include <QString>
#include <QTreeWidgetItem>

#include <array>

class QTreeWidget;

namespace AlertColumn {
enum : int {
    Name = 0,
    Type = 1,
    GpiOut = 2,
    FaultOut = 3,
    // Hidden: the alert id and kind in decimal; kinds 1 and 2 the parameter
    // path, kinds 5 and 6 the sub-index; kinds 1 and 2 the channel index;
    // the modified mark "1".
    AlertId = 4,
    Kind = 5,
    Path = 6,
    Channel = 7,
    Modified = 8,
    Count = 9
};
} // namespace AlertColumn

constexpr int kAlertGpiOutputs = 16;
using AlertGpiFlags = std::array<quint8, kAlertGpiOutputs>;

class MyAlertCheckItem : public QTreeWidgetItem {
public:
    enum class Type { CheckBox, TriState };

    MyAlertCheckItem(QTreeWidget* list, const QString& text, Type type);
    // Inserted after `after` among the parent's children (first when null).
    MyAlertCheckItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text, Type type);

    [[nodiscard]] bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    [[nodiscard]] bool isModified() const { return text(AlertColumn::Modified) == QLatin1String("1"); }

    // What itemChanged reports for this item: a new check state (also one
    // that a parent or child passed on) or an edited Type, GPI Out or Fault
    // Out cell marks an item with an alert id modified.
    void noteChange(int column);

private:
    void init(const QString& text, Type type);

    Qt::CheckState m_lastState = Qt::Unchecked;
};

// 0 "Off", 1 "On", else empty; and back, -1 for no value.
[[nodiscard]] QString faultOutText(int value);
[[nodiscard]] int faultOutValue(const QString& text);
// "CH n" for the first output whose flag is 1, "---" for none; and back.
[[nodiscard]] QString gpiOutText(const AlertGpiFlags& flags);
[[nodiscard]] AlertGpiFlags gpiOutFlags(const QString& text);
// Kind 1 "CH 1" to "CH 26", any other kind "CH A" to "CH Z".
[[nodiscard]] QString alertChannelName(int kind, int index);
