#include "PasteTarget.h"

void PasteTarget::addTarget(const QString& path)
{
    if (!failed.contains(path))
        failed.append(path);
}

void PasteTarget::addPending(const QString& path)
{
    pending.insert(path, QStringList());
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
