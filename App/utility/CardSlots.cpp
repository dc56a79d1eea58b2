#include "CardSlots.h"

#include "DevDesc.h"
#include "GuidPath.h"

CardSlots::Model CardSlots::of(const QString& path)
{
    FileStamp stamp;
    if (!stamp.read(path, true)) {
        m_models.remove(path);
        return read(path);
    }
    const auto kept = m_models.constFind(path);
    if (kept != m_models.constEnd() && kept->stamp == stamp)
        return kept->model;
    // Stamped before it is read: a write meanwhile changes the stamp the
    // next call sees, and the file is read again then.
    Kept entry{stamp, read(path)};
    m_models.insert(path, entry);
    return entry.model;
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
