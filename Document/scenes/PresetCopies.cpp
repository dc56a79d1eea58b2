#include "PresetCopies.h"

#include "CopyInFlight.h"
#include "FolderFunctions.h"
#include "SetupFolderCopy.h"
#include "SetupFolderOps.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using SetupFolderOps::OpenFd;

namespace {

bool sameStamp(const struct stat& status, dev_t device, ino_t inode, off_t size, const timespec& changed)
{
    return status.st_dev == device && status.st_ino == inode && status.st_size == size
           && status.st_ctim.tv_sec == changed.tv_sec && status.st_ctim.tv_nsec == changed.tv_nsec;
}

bool notLater(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

// The stock's worker names asides too.
qulonglong nextSerial()
{
    static std::atomic<qulonglong> serial{0};
    return ++serial;
}

// A hidden name beside `folder/name` for the new file until it is renamed
// over it: copies of the folder leave hidden entries out, and one that a
// crash left behind goes with the folder at the next start.
QByteArray asideName(const QByteArray& folder, const QByteArray& name)
{
    return folder + "/." + name + '.' + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(nextSerial());
}

QString asideName(const QString& path)
{
    const QFileInfo info(path);
    return QFile::decodeName(asideName(QFile::encodeName(info.path()), QFile::encodeName(info.fileName())));
}

bool renameOver(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    ::unlink(QFile::encodeName(from).constData());
    return false;
}

// Presets are a few kilobytes; a larger file is read where it is recalled.
constexpr off_t keptBytesLimit = 1024 * 1024;

// The bytes of the file `placed` shows, while it is still that file: its
// status is looked at again after the read, so that a write meanwhile shows.
bool readAsPlaced(const QByteArray& path, const struct stat& placed, QByteArray& bytes)
{
    if (placed.st_size < 0 || placed.st_size > keptBytesLimit)
        return false;
    const OpenFd file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return false;
    QByteArray read;
    struct stat after {};
    if (!readToEnd(file.get(), qsizetype(placed.st_size), keptBytesLimit, read)
        || read.size() != qsizetype(placed.st_size) || ::fstat(file.get(), &after) != 0
        || !sameStamp(after, placed.st_dev, placed.st_ino, placed.st_size, placed.st_ctim))
        return false;
    bytes = std::move(read);
    return true;
}

// A handle that only names the folder: enough to look at and link what is in
// it, and it needs no right to read the folder.
int openFolderHandle(int parent, const char* name)
{
    return ::openat(parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

PresetCopies::PresetCopies() = default;

PresetCopies::~PresetCopies()
{
    stopStock();
}

namespace {

// Trivially destroyed: it can be asked after the thread's object is gone, as
// at a document's end in the program's own end.
thread_local PresetCopies* threadCopies = nullptr;

struct ThreadCopies {
    ThreadCopies() { threadCopies = &copies; }
    ~ThreadCopies() { threadCopies = nullptr; }
    PresetCopies copies;
};

} // namespace

PresetCopies& PresetCopies::ofThisThread()
{
    thread_local ThreadCopies copies;
    return copies.copies;
}

void PresetCopies::stopThisThreadsStock()
{
    if (threadCopies)
        threadCopies->stopStock();
}

PresetStock& PresetCopies::stock()
{
    if (!m_stock)
        m_stock = std::make_unique<PresetStock>(*this);
    return *m_stock;
}

void PresetCopies::stopStock()
{
    if (m_stock)
        m_stock->stop();
}

void PresetCopies::awaitStock()
{
    if (m_stock)
        m_stock->awaitIdle();
}

bool PresetCopies::placedBytesOnThisThread(const QString& path, QByteArray& bytes)
{
    return threadCopies && threadCopies->placedBytes(path, bytes);
}

bool PresetCopies::placedBytes(const QString& path, QByteArray& bytes)
{
    if (m_lastTarget.isEmpty() || !path.startsWith(m_lastTarget))
        return false;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The copy of the installed file that the placing put at that path.
    const QString installedPath = m_lastSource + path.mid(m_lastTarget.size());
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto known = m_copies.constFind(installedPath);
    if (known == m_copies.cend() || !known->bytesKnown || known->placed.device != status.st_dev
        || known->placed.inode != status.st_ino || !unchanged(*known, status))
        return false;
    bytes = known->bytes;
    return true;
}

bool PresetCopies::unchanged(const Copy& copy, const struct stat& status)
{
    const Stamp& placed = copy.placed;
    return copy.linkedBy.tv_sec == 0 && copy.linkedBy.tv_nsec == 0
               ? sameStamp(status, placed.device, placed.inode, placed.size, placed.changed)
               : status.st_dev == placed.device && status.st_ino == placed.inode && status.st_size == placed.size
                     && notLater(placed.changed, status.st_ctim) && notLater(status.st_ctim, copy.linkedBy);
}

bool PresetCopies::linkInto(Copy& copy, int to, const QByteArray& name)
{
    const int from = copy.folder->get();
    const char* shared = copy.name.constData();
    struct stat status {};
    if (::fstatat(from, shared, &status, AT_SYMLINK_NOFOLLOW) != 0 || !unchanged(copy, status))
        return false;
    // A new amplifier has no file of that name yet: the link is tried first
    // and what stands in its way looked at only then.
    bool linked = ::linkat(from, shared, to, name.constData(), 0) == 0;
    if (!linked) {
        if (errno != EEXIST)
            return false;
        struct stat existing {};
        // Renaming a link over another name of the same file would leave both.
        if (::fstatat(to, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && existing.st_dev == status.st_dev
            && existing.st_ino == status.st_ino)
            return true;
        const qsizetype slash = name.lastIndexOf('/');
        const QByteArray aside = asideName(name.left(slash), name.mid(slash + 1));
        if (::linkat(from, shared, to, aside.constData(), 0) != 0)
            return false;
        if (::renameat(to, aside.constData(), to, name.constData()) != 0) {
            ::unlinkat(to, aside.constData(), 0);
            return false;
        }
    }
    // The link changed the shared file's status time to one between the
    // look above and now.
    copy.placed.changed = status.st_ctim;
    ::clock_gettime(CLOCK_REALTIME, &copy.linkedBy);
    return true;
}

bool PresetCopies::linkForStock(const QString& installedPath, const struct stat& installed, int to,
                                const QByteArray& name, PresetStock::File& file)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    auto known = m_copies.find(installedPath);
    if (known == m_copies.end()
        || !sameStamp(installed, known->installed.device, known->installed.inode, known->installed.size,
                      known->installed.changed)
        || !linkInto(*known, to, name))
        return false;
    // A writer may have put another file under the shared name between the
    // look and the link: the tree must hold the one looked at.
    struct stat linked {};
    if (::fstatat(to, name.constData(), &linked, AT_SYMLINK_NOFOLLOW) != 0 || linked.st_dev != known->placed.device
        || linked.st_ino != known->placed.inode)
        return false;
    file.device = linked.st_dev;
    file.inode = linked.st_ino;
    return true;
}

void PresetCopies::unlinkStockFile(const QByteArray& path, const PresetStock::File& file)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    Copy* shared = nullptr;
    for (Copy& copy : m_copies) {
        if (copy.placed.device == file.device && copy.placed.inode == file.inode) {
            shared = &copy;
            break;
        }
    }
    // Only a copy that is still as placed is taken to be so after the
    // removal: a change before it must not pass for the removal's.
    struct stat status {};
    const bool unchangedBefore =
        shared && ::fstatat(shared->folder->get(), shared->name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && unchanged(*shared, status);
    if (::unlink(path.constData()) == 0 && unchangedBefore)
        ::clock_gettime(CLOCK_REALTIME, &shared->linkedBy);
}

bool PresetCopies::fits(const PresetStock::Tree& tree, int source)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    for (const PresetStock::File& file : tree.files) {
        struct stat installed {};
        const bool regular =
            ::fstatat(source, file.relative.constData(), &installed, 0) == 0 && S_ISREG(installed.st_mode);
        if (!file.placed) {
            if (regular)
                return false;
            continue;
        }
        if (!regular)
            return false;
        const auto known = m_copies.constFind(file.installedPath);
        if (known == m_copies.cend() || known->placed.device != file.device || known->placed.inode != file.inode
            || !sameStamp(installed, known->installed.device, known->installed.inode, known->installed.size,
                          known->installed.changed))
            return false;
        struct stat shared {};
        if (::fstatat(known->folder->get(), known->name.constData(), &shared, AT_SYMLINK_NOFOLLOW) != 0
            || !unchanged(*known, shared))
            return false;
    }
    return true;
}

PresetCopies::Placing::Placing(PresetCopies& copies, const QString& source, const QString& target)
    : m_copies(copies), m_source(source), m_target(target)
{
    // A placing without a folder places nothing to take bytes of.
    m_copies.m_lastSource = target.isEmpty() ? QString() : source + QLatin1Char('/');
    m_copies.m_lastTarget = target.isEmpty() ? QString() : target + QLatin1Char('/');
}

PresetCopies::Placing::~Placing()
{
    // Only an amplifier whose device's folder was made with it, as a search
    // makes them, counts towards the stock.
    if (!m_shapeKey.isEmpty() && (!m_stocked.isEmpty() || m_levelsMade == 2))
        m_copies.stock().noteUse(m_shapeKey, m_shape, m_stocked.isEmpty());
}

void PresetCopies::Placing::expect(const PresetPlan& plan)
{
    if (!PresetStock::shapeOf(m_source, m_target, plan, m_shape, m_shapeKey))
        return;
    std::optional<PresetStock::Tree> tree = m_copies.stock().take(m_shapeKey);
    if (!tree)
        return;
    // Nothing goes into a folder that a copy this thread started may still
    // be making.
    CopyInFlight::awaitCurrent();
    if (!openSource() || !m_copies.fits(*tree, m_sourceFolder->get())) {
        m_copies.stock().discard(m_shapeKey, std::move(*tree), PresetStock::Unused::Stale);
        return;
    }
    // The device's folder must not be there yet: a rename would replace an
    // empty one, whose mode and handles are not the tree's.
    const QByteArray target = QFile::encodeName(m_target);
    const QByteArray device = target.left(target.lastIndexOf('/'));
    if (::renameat2(AT_FDCWD, tree->path.constData(), AT_FDCWD, device.constData(), RENAME_NOREPLACE) != 0) {
        const bool inTheWay = errno == EEXIST || errno == ENOTEMPTY || errno == ENOTDIR || errno == ENOENT;
        m_copies.stock().discard(m_shapeKey, std::move(*tree),
                                 inTheWay ? PresetStock::Unused::InTheWay : PresetStock::Unused::Refused);
        return;
    }
    for (const PresetStock::File& file : std::as_const(tree->files))
        m_stocked.insert(file.relative, file.placed);
}

bool PresetCopies::Placing::openSource()
{
    if (!m_sourceFolder && !m_sourceMissing) {
        m_sourceFolder = std::make_unique<OpenFd>(openFolderHandle(AT_FDCWD, QFile::encodeName(m_source).constData()));
        m_sourceMissing = !m_sourceFolder->valid();
    }
    return !m_sourceMissing;
}

// The amplifier's folder as makeDirPath makes it, counting the levels made
// where they are its own and its device's.
bool PresetCopies::Placing::makeTarget()
{
    const QByteArray target = QFile::encodeName(m_target);
    const qsizetype slash = target.lastIndexOf('/');
    if (slash <= 0)
        return makeDirPath(m_target);
    if (::mkdir(target.constData(), 0777) == 0) {
        m_levelsMade = 1;
        return true;
    }
    if (errno == ENOENT && ::mkdir(target.left(slash).constData(), 0777) == 0
        && ::mkdir(target.constData(), 0777) == 0) {
        m_levelsMade = 2;
        return true;
    }
    return makeDirPath(m_target);
}

// The amplifier's folder is made in one pass, from the deepest level that is
// there, and each folder below it with one call.
bool PresetCopies::Placing::makeFolder(const QString& folder)
{
    if (m_made.contains(folder))
        return true;
    if (!m_targetFolder || !m_targetFolder->valid()) {
        if (!makeTarget())
            return false;
        m_targetFolder = std::make_unique<OpenFd>(openFolderHandle(AT_FDCWD, QFile::encodeName(m_target).constData()));
        if (!m_targetFolder->valid())
            return false;
    }
    const QByteArray name = QFile::encodeName(folder);
    struct stat status {};
    if (::mkdirat(m_targetFolder->get(), name.constData(), 0777) != 0
        && (errno != EEXIST || ::fstatat(m_targetFolder->get(), name.constData(), &status, 0) != 0
            || !S_ISDIR(status.st_mode)))
        return false;
    m_made.insert(folder, nullptr);
    return true;
}

std::shared_ptr<const OpenFd> PresetCopies::Placing::folderHandle(const QString& folder)
{
    auto& handle = m_made[folder];
    if (!handle) {
        auto opened = std::make_shared<const OpenFd>(
            openFolderHandle(m_targetFolder->get(), QFile::encodeName(folder).constData()));
        if (!opened->valid())
            return nullptr;
        handle = std::move(opened);
    }
    return handle;
}

bool PresetCopies::Placing::place(const QString& folder, const QString& name)
{
    // Nothing goes into a folder that a copy this thread started may still
    // be making.
    CopyInFlight::awaitCurrent();
    const QByteArray relative = QFile::encodeName(folder) + '/' + QFile::encodeName(name);
    if (!m_stocked.isEmpty()) {
        const auto stocked = m_stocked.constFind(relative);
        if (stocked != m_stocked.cend())
            return *stocked;
    }
    if (!openSource())
        return false;
    struct stat installed {};
    if (::fstatat(m_sourceFolder->get(), relative.constData(), &installed, 0) != 0 || !S_ISREG(installed.st_mode))
        return false;
    if (!makeFolder(folder))
        return false;

    const QString installedPath = m_source + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    {
        const std::lock_guard<std::mutex> lock(m_copies.m_lock);
        auto known = m_copies.m_copies.find(installedPath);
        if (known != m_copies.m_copies.end()
            && sameStamp(installed, known->installed.device, known->installed.inode, known->installed.size,
                         known->installed.changed)
            && linkInto(*known, m_targetFolder->get(), relative))
            return true;
    }
    return copyInto(folder, name, installedPath, installed);
}

bool PresetCopies::Placing::copyInto(const QString& folder, const QString& name, const QString& installedPath,
                                     const struct stat& installed)
{
    const QString path = m_target + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    // The copy reads the file itself, not a link to it.
    const QString real =
        QFileInfo(installedPath).isSymLink() ? QFileInfo(installedPath).canonicalFilePath() : installedPath;
    const QString aside = asideName(path);
    if (!copyNewFile(real, aside))
        return false;
    // An installation may be read-only; the amplifier's copy is its own,
    // which its scenes replace and the save links into the project.
    struct stat copied {};
    const QByteArray asideName8 = QFile::encodeName(aside);
    if (::stat(asideName8.constData(), &copied) != 0
        || ::chmod(asideName8.constData(), (copied.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
        ::unlink(asideName8.constData());
        return false;
    }
    if (!renameOver(aside, path))
        return false;
    struct stat placed {};
    auto handle = folderHandle(folder);
    if (!handle || ::lstat(QFile::encodeName(path).constData(), &placed) != 0)
        return true;
    Copy copy;
    copy.installed = {installed.st_dev, installed.st_ino, installed.st_size, installed.st_ctim};
    copy.folder = std::move(handle);
    copy.name = QFile::encodeName(name);
    copy.placed = {placed.st_dev, placed.st_ino, placed.st_size, placed.st_ctim};
    copy.bytesKnown = readAsPlaced(QFile::encodeName(path), placed, copy.bytes);
    const std::lock_guard<std::mutex> lock(m_copies.m_lock);
    m_copies.m_copies.insert(installedPath, copy);
    return true;
}
