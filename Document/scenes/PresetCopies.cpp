#include "PresetCopies.h"

#include "CopyInFlight.h"
#include "FolderFunctions.h"
#include "SetupFolderCopy.h"
#include "SetupFolderOps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

qulonglong nextSerial()
{
    static qulonglong serial = 0;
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

// A handle that only names the folder: enough to look at and link what is in
// it, and it needs no right to read the folder.
int openFolderHandle(int parent, const char* name)
{
    return ::openat(parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

PresetCopies::PresetCopies() = default;
PresetCopies::~PresetCopies() = default;

bool PresetCopies::linkInto(Copy& copy, int to, const QByteArray& name)
{
    const int from = copy.folder->get();
    const char* shared = copy.name.constData();
    struct stat status {};
    if (::fstatat(from, shared, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const Stamp& placed = copy.placed;
    const bool unchanged = copy.linkedBy.tv_sec == 0 && copy.linkedBy.tv_nsec == 0
                               ? sameStamp(status, placed.device, placed.inode, placed.size, placed.changed)
                               : status.st_dev == placed.device && status.st_ino == placed.inode
                                     && status.st_size == placed.size && notLater(placed.changed, status.st_ctim)
                                     && notLater(status.st_ctim, copy.linkedBy);
    if (!unchanged)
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

PresetCopies::Placing::Placing(PresetCopies& copies, const QString& source, const QString& target)
    : m_copies(copies), m_source(source), m_target(target)
{
}

PresetCopies::Placing::~Placing() = default;

bool PresetCopies::Placing::openSource()
{
    if (!m_sourceFolder && !m_sourceMissing) {
        m_sourceFolder = std::make_unique<OpenFd>(openFolderHandle(AT_FDCWD, QFile::encodeName(m_source).constData()));
        m_sourceMissing = !m_sourceFolder->valid();
    }
    return !m_sourceMissing;
}

// The amplifier's folder is made in one pass, from the deepest level that is
// there, and each folder below it with one call.
bool PresetCopies::Placing::makeFolder(const QString& folder)
{
    if (m_made.contains(folder))
        return true;
    if (!m_targetFolder || !m_targetFolder->valid()) {
        if (!makeDirPath(m_target))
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
    if (!openSource())
        return false;
    const QByteArray relative = QFile::encodeName(folder) + '/' + QFile::encodeName(name);
    struct stat installed {};
    if (::fstatat(m_sourceFolder->get(), relative.constData(), &installed, 0) != 0 || !S_ISREG(installed.st_mode))
        return false;
    if (!makeFolder(folder))
        return false;

    const QString installedPath = m_source + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    auto known = m_copies.m_copies.find(installedPath);
    if (known != m_copies.m_copies.end()
        && sameStamp(installed, known->installed.device, known->installed.inode, known->installed.size,
                     known->installed.changed)
        && linkInto(*known, m_targetFolder->get(), relative))
        return true;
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
    m_copies.m_copies.insert(installedPath, copy);
    return true;
}
