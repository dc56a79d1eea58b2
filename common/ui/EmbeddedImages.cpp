#include "EmbeddedImages.h"

#include "CommonLog.h"
#include "EmbeddedImageTable.h"
#include "FolderFunctions.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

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
    QImageReader reader(QLatin1String(":/images/") + QLatin1String(entry.file), "PNG");
    // Every embedded picture is a PNG: no plug-in is loaded to guess the
    // format from the bytes, which cost the start the loading of three.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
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

struct ImagePrefetch::State {
    struct Picture {
        QImage image;
        bool embedded = false;
        bool ready = false;
    };
    std::mutex mutex;
    std::condition_variable decoded;
    QHash<QString, Picture> pictures; // every listed name, ready or not
    bool stop = false;
};

namespace {

// The prefetch running now, if any; lookups on any thread hold a reference
// while they wait, so that the prefetch may end under them.
std::mutex activeMutex;
std::shared_ptr<ImagePrefetch::State> activePrefetch;

std::shared_ptr<ImagePrefetch::State> active()
{
    const std::lock_guard<std::mutex> lock(activeMutex);
    return activePrefetch;
}

// What the prefetch decoded under `name`, once the thread has come to it;
// nothing when the name is not listed or the prefetch ended first.
std::optional<ImagePrefetch::State::Picture> prefetched(const QString& name)
{
    const std::shared_ptr<ImagePrefetch::State> state = active();
    if (!state)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(state->mutex);
    const auto found = state->pictures.constFind(name);
    if (found == state->pictures.constEnd())
        return std::nullopt;
    state->decoded.wait(lock, [&] { return found->ready || state->stop; });
    if (!found->ready)
        return std::nullopt;
    return *found;
}

} // namespace

ImagePrefetch::ImagePrefetch(const QStringList& names) : m_state(std::make_shared<State>())
{
    for (const QString& name : names)
        m_state->pictures.insert(name, State::Picture{});
    {
        const std::lock_guard<std::mutex> lock(activeMutex);
        activePrefetch = m_state;
    }
    m_thread = std::thread([state = m_state, names] {
        for (const QString& name : names) {
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (state->stop)
                    return;
            }
            // What lookupImage gives for the name: the embedded picture,
            // else the file at that path.
            State::Picture picture;
            if (const EmbeddedImageEntry* entry = findEntry(name)) {
                picture.image = decode(*entry);
                picture.embedded = true;
            } else if (!name.isEmpty()) {
                picture.image = QImage(name);
            }
            picture.ready = true;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->pictures[name] = picture;
            }
            state->decoded.notify_all();
        }
    });
}

ImagePrefetch::~ImagePrefetch()
{
    {
        const std::lock_guard<std::mutex> lock(activeMutex);
        if (activePrefetch == m_state)
            activePrefetch.reset();
    }
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->decoded.notify_all();
    m_thread.join();
}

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
    // A picture the start's prefetch decodes is waited for outside the
    // cache's lock, which other lookups may need meanwhile.
    lock.unlock();
    const std::optional<ImagePrefetch::State::Picture> picture = prefetched(name);
    const QImage image = picture ? (picture->embedded ? picture->image : QImage()) : findEmbeddedImage(name);
    lock.relock();
    // Another thread may have stored it meanwhile: the first stored wins, as
    // one lookup at a time would have had it.
    const auto stored = c.images.constFind(name);
    if (stored != c.images.constEnd())
        return *stored;
    if (!image.isNull())
        c.images.insert(name, image);
    return image;
}

QImage lookupImage(const QString& name)
{
    const QImage embedded = embeddedImage(name);
    if (!embedded.isNull() || name.isEmpty())
        return embedded;
    const std::optional<ImagePrefetch::State::Picture> picture = prefetched(name);
    if (picture && !picture->embedded)
        return picture->image;
    return QImage(name);
}

QString imageFolderPath()
{
    return applicationFolder() + QLatin1String("/image");
}
