#include "CardSlots.h"

#include "DevDesc.h"
#include "GuidPath.h"

#include <QFile>

CardSlots::Model CardSlots::of(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        m_models.remove(path);
        return read(path);
    }
    const auto kept = m_models.constFind(path);
    if (kept != m_models.constEnd() && sameFile(*kept, status))
        return kept->model;
    // Stamped before it is read: a write meanwhile changes the stamp the
    // next call sees, and the file is read again then.
    Kept entry;
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    entry.size = status.st_size;
    entry.modified = status.st_mtim;
    entry.changed = status.st_ctim;
    entry.model = read(path);
    m_models.insert(path, entry);
    return entry.model;
}

bool CardSlots::sameFile(const Kept& kept, const struct stat& status)
{
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return kept.device == status.st_dev && kept.inode == status.st_ino && kept.size == status.st_size
           && same(kept.modified, status.st_mtim) && same(kept.changed, status.st_ctim);
}

CardSlots::Model CardSlots::read(const QString& path)
{
    DevDesc description;
    description.load(path);
    MySlotToAttrs slotTable;
    Model model;
    if (!description.getSlotAttrs(slotTable))
        return model;
    model.hasSlots = true;
    for (auto it = slotTable.cbegin(); it != slotTable.cend(); ++it) {
        if (pathPart(it.value(), 0) == QLatin1String("removal"))
            model.removable.append({pathPart(it.value(), 1), pathPart(it.value(), 2)});
    }
    return model;
}
