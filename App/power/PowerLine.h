#pragma once
// One power line of the power-on sequence dialog: the power-on delay in
// seconds of each device path in the line and the order in which the line
// runs them. Owned by the dialog's line map; nothing of it is stored in the
// project.

#include <QMap>
#include <QString>
#include <QStringList>

class PowerLine {
public:
    [[nodiscard]] bool contains(const QString& path) const { return m_delays.contains(path); }
    // False, delay untouched, when the path is not in the line.
    bool delay(const QString& path, unsigned& delay) const;
    [[nodiscard]] const QStringList& order() const { return m_order; }
    void clear();

    // Stores the delay and appends the path to the order. A path already in
    // the line is not looked for: callers remove it first.
    void insert(const QString& path, unsigned delay);
    // Nothing for a path that is not in the line.
    void remove(const QString& path);
    void setOrder(const QStringList& order) { m_order = order; }

private:
    QMap<QString, unsigned> m_delays;
    QStringList m_order;
};
