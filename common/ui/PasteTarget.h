#pragma once
// The targets of one paste whose device results are still awaited, and those
// that answered with an error. The paste dialog and the power-on sequence
// each keep one by value while their request runs. Paths are target paths
// ("<device GUID>/<amplifier GUID>"); a target may await several entries
// (the power-on sequence's parameter requests), and stays pending while it
// has one. Plain data; GUI thread.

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
    // Appends the entry to the path's awaited entries (doubles allowed).
    void addPending(const QString& path, const QString& entry);
    // Whether the path was pending; it no longer is afterwards, whatever it
    // still awaited.
    bool removePending(const QString& path);
    // Every equal entry leaves the path's list; a path left with none is no
    // longer pending. Nothing for a path that is not pending.
    void removePending(const QString& path, const QString& entry);
    [[nodiscard]] QStringList pendingTargets() const { return pending.keys(); }
    [[nodiscard]] int pendingCount() const { return int(pending.size()); }
    void clear();

private:
    // Ordered by path as the reports list silent targets; each path's
    // awaited entries, empty for a paste.
    QMap<QString, QStringList> pending;
    QStringList failed;
    QString command;
};
