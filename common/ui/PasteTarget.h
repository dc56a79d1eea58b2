#pragma once
// The targets of one paste whose device results are still awaited, and those
// that answered with an error. The paste dialog and the power-on sequence
// each keep one by value while their request runs. Paths are target paths
// ("<device GUID>/<amplifier GUID>"). Plain data; GUI thread.

#include <QMap>
#include <QString>
#include <QStringList>

class PasteTarget {
public:
    // The GUID text of the device command whose results are awaited.
    [[nodiscard]] QString name() const { return command; }
    void setName(const QString& text) { command = text; }
    // The targets that reported an error, in the order they did, no repeats.
    [[nodiscard]] QStringList targets() const { return failed; }
    void addTarget(const QString& path);
    void addPending(const QString& path);
    // Whether the path was pending; it no longer is afterwards.
    bool removePending(const QString& path);
    [[nodiscard]] QStringList pendingTargets() const { return pending.keys(); }
    [[nodiscard]] int pendingCount() const { return int(pending.size()); }
    void clear();

private:
    // Ordered by path as the report lists silent targets; the values stay
    // empty.
    QMap<QString, QStringList> pending;
    QStringList failed;
    QString command;
};
