#include "PresetStock.h"

#include "FolderFunctions.h"
#include "PresetCopies.h"
#include "SetupFolderOps.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using SetupFolderOps::OpenFd;

namespace {

// A search's amplifiers come milliseconds apart; two placings further apart
// than this are taken for amplifiers added one at a time.
constexpr auto soonAfter = std::chrono::seconds(2);
// How long the thread waits for more to make before it ends.
constexpr auto idleEnd = std::chrono::milliseconds(250);
// Trees kept ready per shape: a search's amplifiers come faster than one is
// made only now and then.
constexpr qsizetype keptTrees = 4;
// Shapes remembered; past this, those without trees are forgotten.
constexpr qsizetype keptShapes = 64;

bool isLevelName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

OpenFd openHandle(int parent, const char* name)
{
    return OpenFd(::openat(parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

PresetStock::PresetStock(PresetCopies& copies) : m_copies(copies) {}

PresetStock::~PresetStock()
{
    stop();
}

PresetPlan presetPlanOf(const QStringList& scenes, const QStringList& memories)
{
    PresetPlan plan;
    for (const QString& scene : scenes) {
        QList<PresetFile>& group = plan.emplace_back();
        for (const QString& memory : memories)
            group.append(PresetFile{memory, scene});
    }
    for (const QString& memory : memories)
        plan.append(QList<PresetFile>{PresetFile{memory, QStringLiteral("safe")}});
    return plan;
}

bool PresetStock::shapeOf(const QString& source, const QString& target, const PresetPlan& plan, Shape& shape,
                          QString& key)
{
    // <base>/<device>/<inner>, the device's level the one a tree stands for.
    const qsizetype innerSlash = target.lastIndexOf(QLatin1Char('/'));
    if (innerSlash <= 0 || plan.isEmpty())
        return false;
    const qsizetype deviceSlash = target.lastIndexOf(QLatin1Char('/'), innerSlash - 1);
    if (deviceSlash <= 0)
        return false;
    const QString inner = target.mid(innerSlash + 1);
    if (!isLevelName(inner) || !isLevelName(target.mid(deviceSlash + 1, innerSlash - deviceSlash - 1)))
        return false;
    shape.source = source;
    shape.base = target.left(deviceSlash);
    shape.inner = inner;
    shape.plan = plan;
    key.clear();
    key.reserve(source.size() + target.size() + 64 * plan.size());
    key += source;
    key += QChar(0x1f);
    key += shape.base;
    key += QChar(0x1f);
    key += inner;
    for (const QList<PresetFile>& group : plan) {
        key += QChar(0x1e);
        for (const PresetFile& file : group) {
            key += file.folder;
            key += QLatin1Char('/');
            key += file.name;
            key += QChar(0x1d);
        }
    }
    return true;
}

std::optional<PresetStock::Tree> PresetStock::take(const QString& key)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_shapes.find(key);
    if (found == m_shapes.end() || found->ready.isEmpty())
        return std::nullopt;
    // The newest: where one is stale, the older ones are too.
    return found->ready.takeLast();
}

void PresetStock::discard(const QString& key, Tree tree, Unused why)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_discarded.append(std::move(tree));
    const auto found = m_shapes.find(key);
    if (found != m_shapes.end()) {
        if (why == Unused::Stale) {
            m_discarded.append(found->ready);
            found->ready.clear();
        } else if (why == Unused::Refused) {
            found->unusable = true;
        }
    }
    ensureRunning();
    m_wake.notify_one();
}

void PresetStock::noteUse(const QString& key, const Shape& shape, bool made)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_shapes.find(key);
    if (found == m_shapes.end()) {
        if (m_shapes.size() >= keptShapes) {
            for (auto it = m_shapes.begin(); it != m_shapes.end();)
                it = it->ready.isEmpty() ? m_shapes.erase(it) : std::next(it);
        }
        m_shapes.insert(key, ShapeState{shape, {}, now, false, false, false});
        return;
    }
    found->hot = now - found->lastUse <= soonAfter;
    found->lastUse = now;
    if (made)
        found->stalled = false;
    if (found->hot && !found->stalled && !found->unusable && found->ready.size() < keptTrees) {
        ensureRunning();
        m_wake.notify_one();
    }
}

void PresetStock::awaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running || !busy(std::chrono::steady_clock::now()); });
}

void PresetStock::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
    QList<Tree> unused;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
        unused = std::exchange(m_discarded, {});
        for (const ShapeState& state : std::as_const(m_shapes))
            unused.append(state.ready);
        m_shapes.clear();
    }
    for (const Tree& tree : std::as_const(unused))
        removeTree(tree);
}

// Under m_mutex.
void PresetStock::ensureRunning()
{
    if (m_running || m_stopping)
        return;
    // One that ended on its own has nothing left to do.
    if (m_thread.joinable())
        m_thread.join();
    try {
        m_thread = std::thread([this] { run(); });
        m_running = true;
    } catch (const std::system_error&) {
        // Without a thread there is no stock: every placing is made here.
    }
}

// Under m_mutex: the shape to make a tree of now, if any.
QString PresetStock::nextWanted(std::chrono::steady_clock::time_point now) const
{
    for (auto it = m_shapes.cbegin(); it != m_shapes.cend(); ++it) {
        const ShapeState& state = it.value();
        if (state.hot && !state.stalled && !state.unusable && state.ready.size() < keptTrees
            && now - state.lastUse <= soonAfter)
            return it.key();
    }
    return QString();
}

// Under m_mutex.
bool PresetStock::busy(std::chrono::steady_clock::time_point now) const
{
    return m_working || !m_discarded.isEmpty() || !nextWanted(now).isEmpty();
}

void PresetStock::run()
{
    // Work made ahead in the time the processors have to spare: it must not
    // take the document's thread's. Its locks are held for one file at a
    // time.
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (!m_discarded.isEmpty()) {
            const Tree tree = m_discarded.takeLast();
            m_working = true;
            lock.unlock();
            removeTree(tree);
            lock.lock();
            m_working = false;
            continue;
        }
        const QString key = nextWanted(std::chrono::steady_clock::now());
        if (key.isEmpty()) {
            m_idle.notify_all();
            const bool more = m_wake.wait_for(lock, idleEnd, [this] {
                return m_stopping || !m_discarded.isEmpty() || !nextWanted(std::chrono::steady_clock::now()).isEmpty();
            });
            if (!more)
                break;
            continue;
        }
        const Shape shape = m_shapes.value(key).shape;
        m_working = true;
        lock.unlock();
        Tree tree;
        const Made made = build(shape, tree);
        const bool keep = made == Made::Done;
        lock.lock();
        m_working = false;
        const auto state = m_shapes.find(key);
        if (made == Made::Failed && state != m_shapes.end())
            state->stalled = true;
        if (keep && !m_stopping && state != m_shapes.end()) {
            state->ready.append(std::move(tree));
            continue;
        }
        lock.unlock();
        removeTree(tree);
        lock.lock();
    }
    m_running = false;
    m_idle.notify_all();
}

// The same folders and files as PresetCopies::Placing::place would make for
// the plan, each file a link of the shared copy place() would link; a file
// that place() would copy instead fails the tree.
PresetStock::Made PresetStock::build(const Shape& shape, Tree& tree)
{
    const QByteArray base = QFile::encodeName(shape.base);
    const QByteArray prefix = base + "/.presets." + QByteArray::number(qint64(::getpid())) + '.';
    for (int tries = 0;; ++tries) {
        tree.path = prefix + QByteArray::number(++m_serial);
        if (::mkdir(tree.path.constData(), 0777) == 0)
            break;
        // A folder of that name is a killed program's leftover.
        if (errno != EEXIST || tries >= 8) {
            tree.path.clear();
            return Made::Failed;
        }
    }
    const OpenFd source = openHandle(AT_FDCWD, QFile::encodeName(shape.source).constData());
    const QByteArray inner = QFile::encodeName(shape.inner);
    if (!source.valid() || ::mkdirat(AT_FDCWD, (tree.path + '/' + inner).constData(), 0777) != 0)
        return Made::Failed;
    tree.folders.append(inner);
    const OpenFd amp = openHandle(AT_FDCWD, (tree.path + '/' + inner).constData());
    if (!amp.valid())
        return Made::Failed;
    QSet<QString> made;
    for (const QList<PresetFile>& group : shape.plan) {
        for (const PresetFile& wanted : group) {
            if (m_stopping)
                return Made::Stopped;
            File file;
            file.relative = QFile::encodeName(wanted.folder) + '/' + QFile::encodeName(wanted.name);
            file.installedPath = shape.source + QLatin1Char('/') + wanted.folder + QLatin1Char('/') + wanted.name;
            struct stat installed {};
            if (::fstatat(source.get(), file.relative.constData(), &installed, 0) != 0 || !S_ISREG(installed.st_mode)) {
                tree.files.append(std::move(file));
                break;
            }
            if (!made.contains(wanted.folder)) {
                const QByteArray folder = QFile::encodeName(wanted.folder);
                if (::mkdirat(amp.get(), folder.constData(), 0777) != 0)
                    return Made::Failed;
                tree.folders.append(inner + '/' + folder);
                made.insert(wanted.folder);
            }
            if (!m_copies.linkForStock(file.installedPath, installed, amp.get(), file.relative, file)) {
                // Linked or not, it goes with the tree.
                file.placed = ::faccessat(amp.get(), file.relative.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
                tree.files.append(std::move(file));
                return Made::Failed;
            }
            file.placed = true;
            tree.files.append(std::move(file));
        }
    }
    return Made::Done;
}

// Each file is unlinked as the copies' own removal, so that the status time
// the removal gives the shared copy stays one they know; what else may be
// there goes as removeDirTree removes it.
void PresetStock::removeTree(const Tree& tree)
{
    if (tree.path.isEmpty())
        return;
    const QByteArray amp = tree.folders.isEmpty() ? tree.path : tree.path + '/' + tree.folders.first();
    for (const File& file : tree.files) {
        if (file.placed)
            m_copies.unlinkStockFile(amp + '/' + file.relative, file);
    }
    for (qsizetype i = tree.folders.size(); i-- > 0;)
        ::rmdir((tree.path + '/' + tree.folders.at(i)).constData());
    if (::rmdir(tree.path.constData()) != 0 && errno != ENOENT)
        removeDirTree(QFile::decodeName(tree.path));
}
