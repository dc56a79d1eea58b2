#include "EmbeddedImages.h"

#include "CommonLog.h"
#include "EmbeddedImageTable.h"
#include "FolderFunctions.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

// Outside any namespace: the resource initialiser is a global function. The
// reference also keeps the linker from dropping the compiled-in images out of
// the static library.
static void initImageResources()
{
    Q_INIT_RESOURCE(images);
}

namespace {

// The table is compared by its UTF-8 bytes, so "Area.png" never matches
// "Area.PNG" whatever the file system or resource system would allow.
const EmbeddedImageEntry* findEntry(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    for (const EmbeddedImageEntry& entry : kEmbeddedImages) {
        if (std::strcmp(entry.name, utf8.constData()) == 0)
            return &entry;
    }
    return nullptr;
}

QImage decode(const EmbeddedImageEntry& entry)
{
    static const bool resourcesReady = (initImageResources(), true);
    Q_UNUSED(resourcesReady);
    QImage image;
    const QString path = QLatin1String(":/images/") + QLatin1String(entry.file);
    if (!image.load(path, "PNG"))
        qCWarning(lcCommon) << "The embedded image" << entry.name << "cannot be decoded";
    return image;
}

struct ImageCache {
    QMutex mutex;
    QHash<QString, QImage> images;
};

ImageCache& cache()
{
    static ImageCache instance;
    return instance;
}

} // namespace

QImage findEmbeddedImage(const QString& name)
{
    const EmbeddedImageEntry* entry = findEntry(name);
    return entry ? decode(*entry) : QImage();
}

QImage embeddedImage(const QString& name)
{
    ImageCache& c = cache();
    QMutexLocker lock(&c.mutex);
    const auto found = c.images.constFind(name);
    if (found != c.images.constEnd())
        return *found;
    const QImage image = findEmbeddedImage(name);
    if (!image.isNull())
        c.images.insert(name, image);
    return image;
}

QImage lookupImage(const QString& name)
{
    const QImage embedded = embeddedImage(name);
    if (!embedded.isNull() || name.isEmpty())
        return embedded;
    return QImage(name);
}

QString imageFolderPath()
{
    return applicationFolder() + QLatin1String("/image");
}
