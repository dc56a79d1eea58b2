/*
 * Makes the rows of an alert list and turns rule values into cell texts and back. A row remembers
 * its last check state, and noteChange compares against it to tell a new state from other reports
 * for the same column. The text functions for fault and GPI outputs work in pairs, so walkLevel
 * can read again what applyRule wrote into a cell.
 */
#include "MyAlertCheckItem.h"

#include <QTreeWidget>

namespace {

constexpr quint8 kGpiAssigned = 1;
constexpr quint8 kGpiUnassigned = 2;

} // namespace

MyAlertCheckItem::MyAlertCheckItem(QTreeWidget* list, const QString& text, Type type) : QTreeWidgetItem(list)
{
    init(text, type);
}

MyAlertCheckItem::MyAlertCheckItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text, Type type)
    : QTreeWidgetItem(parent, after)
{
    init(text, type);
}

void MyAlertCheckItem::init(const QString& text, Type type)
{
    Qt::ItemFlags f = flags() | Qt::ItemIsUserCheckable;
    if (type == Type::TriState)
        f |= Qt::ItemIsAutoTristate;
    setFlags(f);
    setText(AlertColumn::Name, text);
    setCheckState(0, Qt::Unchecked);
    m_lastState = Qt::Unchecked;
}

void MyAlertCheckItem::noteChange(int column)
{
    bool changed = false;
    if (column == AlertColumn::Name) {
        const Qt::CheckState state = checkState(0);
        changed = state != m_lastState;
        m_lastState = state;
    } else {
        changed = column == AlertColumn::Type || column == AlertColumn::GpiOut || column == AlertColumn::FaultOut;
    }
    // Rows without an id, such as the root, are not marked. Setting the mark reports a change once
    // more, now for the Modified column, which leaves `changed` false and ends the chain.
    if (changed && !text(AlertColumn::AlertId).isEmpty() && !isModified())
        setText(AlertColumn::Modified, QStringLiteral("1"));
}

QString faultOutText(int value)
{
    if (value == 0)
        return QStringLiteral("Off");
    return value == 1 ? QStringLiteral("On") : QString();
}

int faultOutValue(const QString& text)
{
    if (text == QLatin1String("Off"))
        return 0;
    // The -1 makes walkLevel leave the row out of the rules.
    return text == QLatin1String("On") ? 1 : -1;
}

QString gpiOutText(const AlertGpiFlags& flags)
{
    for (int i = 0; i < kAlertGpiOutputs; ++i) {
        if (flags[size_t(i)] == kGpiAssigned)
            return QStringLiteral("CH %1").arg(i + 1);
    }
    return QStringLiteral("---");
}

AlertGpiFlags gpiOutFlags(const QString& text)
{
    AlertGpiFlags flags;
    flags.fill(kGpiUnassigned);
    if (text == QLatin1String("---"))
        return flags;
    // "CH 3" sets entry 2 to 1 and leaves the others at 2; "CH 17" is out of range and leaves all
    // at 2.
    const int n = QString(text).remove(QStringLiteral("CH")).trimmed().toInt();
    if (n >= 1 && n <= kAlertGpiOutputs)
        flags[size_t(n - 1)] = kGpiAssigned;
    return flags;
}

QString alertChannelName(int kind, int index)
{
    if (kind == 1)
        return QStringLiteral("CH %1").arg(index + 1);
    // Index 2 gives "CH C" here, but "CH 3" for kind 1.
    return QStringLiteral("CH %1").arg(QChar(u'A' + index));
}
