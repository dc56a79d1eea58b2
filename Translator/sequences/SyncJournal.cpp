#include "SyncJournal.h"

#include "SequencesLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies what is left of from into to, a piece at a time.
bool copyRest(QIODevice& from, QIODevice& to)
{
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray piece;
    while (!from.atEnd()) {
        piece = from.read(kPiece);
        if (piece.isEmpty() || to.write(piece) != piece.size())
            return false;
    }
    return true;
}

} // namespace

SyncJournal::SyncJournal() = default;
SyncJournal::~SyncJournal() = default;

bool SyncJournal::keepFile(const QString& path)
{
    bool exists = false;
    return keep(path, true, exists);
}

bool SyncJournal::keepFileToRemove(const QString& path, bool& exists)
{
    return keep(path, false, exists);
}

bool SyncJournal::keep(const QString& path, bool keepAbsent, bool& exists)
{
    const QString key = QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
    if (m_kept.contains(key)) {
        // Only a removal asks whether a file kept before is still there.
        exists = !keepAbsent && QFileInfo::exists(path);
        return true;
    }
    Entry entry;
    entry.kind = Entry::File;
    entry.path = path;
    // Opened at once rather than asked first whether it exists: a
    // synchronisation keeps a file before each of the many it writes.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    const bool absent = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
    entry.existed = !absent;
    exists = entry.existed;
    if (absent && !keepAbsent)
        return true;
    // A file kept as empty would come back truncated: one that cannot be
    // read whole is not kept, and the caller leaves it alone.
    if (entry.existed && !readInto(fd, path, entry)) {
        qCWarning(lcSequences) << "a file the synchronisation would change could not be read:" << path;
        return false;
    }
    m_kept.insert(key);
    m_entries.push_back(std::move(entry));
    return true;
}

bool SyncJournal::readInto(int fd, const QString& path, Entry& entry) const
{
    if (fd < 0)
        return false;
    // The usual file, a small one, is read through its descriptor: the
    // synchronisation keeps one before each of the many files it writes.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMemoryLimit) {
        QFile file;
        // The file closes the descriptor once it has taken it; one it
        // refused is closed here.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return spoolInto(file, path, entry);
    }
    const qint64 size = qint64(info.st_size);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    bool whole = true;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = false;
            break;
        }
        done += got;
    }
    // A file that grew while it was read would come back cut short.
    char more = 0;
    if (whole && ::read(fd, &more, 1) != 0)
        whole = false;
    ::close(fd);
    if (!whole)
        return false;
    entry.bytes = std::move(bytes);
    return true;
}

bool SyncJournal::spoolInto(QFile& file, const QString& path, Entry& entry) const
{
    const qint64 size = file.size();
    if (size <= kMemoryLimit) {
        entry.bytes = file.readAll();
        return file.error() == QFileDevice::NoError && entry.bytes.size() == size;
    }
    const QString folder = m_spoolFolder.isEmpty() ? QFileInfo(path).path() : m_spoolFolder;
    auto spool = std::make_shared<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("sync-kept-XXXXXX")));
    if (!spool->open() || !copyRest(file, *spool) || spool->size() != size || !spool->flush())
        return false;
    entry.spool = std::move(spool);
    return true;
}

bool SyncJournal::makeFolder(const QString& path)
{
    if (m_folders.contains(path))
        return true;
    if (!makeFolderNow(path))
        return false;
    m_folders.insert(path);
    return true;
}

bool SyncJournal::makeFolderNow(const QString& path)
{
    // The missing folders from the outermost in, so that restoring (in
    // reverse) removes the innermost first.
    QStringList missing;
    QString folder = QFileInfo(QDir::cleanPath(path)).absoluteFilePath();
    // Most files a synchronisation writes go into a folder that is there.
    if (QFileInfo(folder).isDir())
        return true;
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    if (!QDir().mkpath(path))
        return false;
    for (const QString& made : std::as_const(missing)) {
        const QString key = QStringLiteral("dir:") + made;
        if (m_kept.contains(key))
            continue;
        m_kept.insert(key);
        Entry entry;
        entry.kind = Entry::Folder;
        entry.path = made;
        m_entries.push_back(std::move(entry));
    }
    return true;
}

void SyncJournal::keepValue(const QString& key, std::function<void()> undo)
{
    const QString id = QStringLiteral("value:") + key;
    if (m_kept.contains(id) || !undo)
        return;
    m_kept.insert(id);
    Entry entry;
    entry.kind = Entry::Value;
    entry.path = key;
    entry.undo = std::move(undo);
    m_entries.push_back(std::move(entry));
}

bool SyncJournal::putBack(const Entry& entry)
{
    if (!entry.existed)
        return !QFile::exists(entry.path) || QFile::remove(entry.path);
    QSaveFile file(entry.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (entry.spool) {
        if (!entry.spool->seek(0) || !copyRest(*entry.spool, file))
            return false;
    } else if (file.write(entry.bytes) != entry.bytes.size()) {
        return false;
    }
    return file.commit();
}

bool SyncJournal::restore()
{
    bool ok = true;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        switch (it->kind) {
        case Entry::Value:
            it->undo();
            break;
        case Entry::Folder:
            // Only when the synchronisation left it empty: rmdir refuses otherwise.
            QDir().rmdir(it->path);
            break;
        case Entry::File:
            if (!putBack(*it)) {
                qCWarning(lcSequences) << "a file changed by the synchronisation could not be put back:" << it->path;
                ok = false;
            }
            break;
        }
    }
    commit();
    return ok;
}

void SyncJournal::commit()
{
    m_entries.clear();
    m_kept.clear();
    m_folders.clear();
}
