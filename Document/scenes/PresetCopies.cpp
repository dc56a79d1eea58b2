#include "PresetCopies.h"

#include "CopyInFlight.h"
#include "FolderFunctions.h"
#include "SetupFolderCopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool stampOf(const QString& path, bool followLink, struct stat& status)
{
    const QByteArray name = QFile::encodeName(path);
    return (followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) == 0;
}

bool sameStamp(const struct stat& status, dev_t device, ino_t inode, off_t size, const timespec& changed)
{
    return status.st_dev == device && status.st_ino == inode && status.st_size == size
           && status.st_ctim.tv_sec == changed.tv_sec && status.st_ctim.tv_nsec == changed.tv_nsec;
}

// A hidden name beside `path` for the new file until it is renamed over
// `path`: copies of the folder leave hidden entries out, and one that a
// crash left behind goes with the folder at the next start.
QString asideName(const QString& path)
{
    static qulonglong serial = 0;
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + QString::number(::getpid())
           + QLatin1Char('.') + QString::number(++serial);
}

bool renameOver(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    ::unlink(QFile::encodeName(from).constData());
    return false;
}

} // namespace

PresetCopies::Linked PresetCopies::linkInto(const Copy& copy, const QString& path)
{
    struct stat status {};
    if (!stampOf(copy.path, false, status)
        || !sameStamp(status, copy.placed.device, copy.placed.inode, copy.placed.size, copy.placed.changed))
        return Linked::No;
    // A new amplifier has no file of that name yet: the link is tried first
    // and what stands in its way looked at only then.
    const QByteArray from = QFile::encodeName(copy.path);
    if (::link(from.constData(), QFile::encodeName(path).constData()) == 0)
        return Linked::Yes;
    // The shared file was there a moment ago: what is missing is the folder.
    if (errno == ENOENT)
        return Linked::NoFolder;
    if (errno != EEXIST)
        return Linked::No;
    struct stat existing {};
    // Renaming a link over another name of the same file would leave both.
    if (stampOf(path, false, existing) && existing.st_dev == status.st_dev && existing.st_ino == status.st_ino)
        return Linked::Yes;
    const QString aside = asideName(path);
    if (::link(from.constData(), QFile::encodeName(aside).constData()) != 0 || !renameOver(aside, path))
        return Linked::No;
    return Linked::Yes;
}

bool PresetCopies::place(const QString& name, const QString& source, const QString& target)
{
    // Nothing goes into a folder that a copy this thread started may still
    // be making.
    CopyInFlight::awaitCurrent();
    const QString installedPath = source + QLatin1Char('/') + name;
    struct stat installed {};
    if (!stampOf(installedPath, true, installed) || !S_ISREG(installed.st_mode))
        return false;
    const QString path = target + QLatin1Char('/') + name;

    auto known = m_copies.find(installedPath);
    const bool linkable = known != m_copies.end()
                          && sameStamp(installed, known->installed.device, known->installed.inode,
                                       known->installed.size, known->installed.changed);
    // Every preset but an amplifier's first of a memory goes into a folder
    // that is there already: the link is tried first, and the folder made
    // only when the link finds none.
    Linked linked = linkable ? linkInto(*known, path) : Linked::No;
    if (linked == Linked::NoFolder) {
        if (!makeDirPath(target))
            return false;
        linked = linkInto(*known, path);
    }
    if (linked == Linked::Yes) {
        // The link changed the shared file's status: note it, or the next
        // amplifier would take the file for another.
        struct stat placed {};
        if (stampOf(known->path, false, placed))
            known->placed.changed = placed.st_ctim;
        return true;
    }

    if (!makeDirPath(target))
        return false;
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
    if (!stampOf(path, false, placed))
        return true;
    Copy copy;
    copy.installed = {installed.st_dev, installed.st_ino, installed.st_size, installed.st_ctim};
    copy.path = path;
    copy.placed = {placed.st_dev, placed.st_ino, placed.st_size, placed.st_ctim};
    m_copies.insert(installedPath, copy);
    return true;
}
