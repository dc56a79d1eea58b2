/*
 * Keeps the awaited paths in a map and the failed ones in a separate list; recording a failure
 * does not end the wait, which removePending does.
 */
#include "PasteTarget.h"

void PasteTarget::addTarget(const QString& path)
{
    if (!failed.contains(path))
        failed.append(path);
}

void PasteTarget::addPending(const QString& path)
{
    // Replaces the path's list, so entries already awaited there are dropped.
    pending.insert(path, QStringList());
}

void PasteTarget::addPending(const QString& path, const QString& entry)
{
    pending[path].append(entry);
}

void PasteTarget::removePending(const QString& path, const QString& entry)
{
    const auto it = pending.find(path);
    if (it == pending.end())
        return;
    it->removeAll(entry);
    if (it->isEmpty())
        pending.erase(it);
}

bool PasteTarget::removePending(const QString& path)
{
    return pending.remove(path) > 0;
}

void PasteTarget::clear()
{
    command.clear();
    pending.clear();
    failed.clear();
}
