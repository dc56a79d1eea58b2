#include "SetupFolderCopy.h"
#include "SetupFolderOps.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

// ---- the save's copy beside the older one -----------------------------------------------------

namespace SetupFolderOps {
namespace {

// A working file and the file of the saved copy it was found equal to (and
// linked into the next copy from), by the two paths: the next save finds the
// same pair under the same paths, as each new copy takes the older one's name.
// The saved file's change time is left out (savedStampOf).
struct SavedPair {
    FileStamp working;
    FileStamp saved;
};

thread_local FileMemo<SavedPair> savedPairs;
thread_local FileMemo<SavedPair>* lentSavedPairs = nullptr;

// What a save can take a file of its older copy to be without reading it: the
// file itself (a new inode for a replacement), its size, mode and last write.
// Its change time is left out, since the save's own links and removals change
// it every time; a write changes the write time, and only a file whose write
// time is settled is remembered, so that a later write falls in a later tick.
FileStamp savedStampOf(const struct stat& status)
{
    FileStamp stamp = FileStamp::of(status);
    stamp.changed = {};
    return stamp;
}

bool keepsTimes(int folder)
{
    struct statfs fs {};
    return ::fstatfs(folder, &fs) == 0 && keepsChangeTimes(static_cast<unsigned long>(fs.f_type));
}

bool sameBytesAt(int first, int second, const char* name)
{
    const OpenFd a(::openat(first, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const OpenFd b(::openat(second, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!a.valid() || !b.valid())
        return false;
    char left[compareChunk];
    char right[compareChunk];
    for (;;) {
        const ssize_t n = ::read(a.get(), left, sizeof left);
        if (n < 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t m = ::read(b.get(), right + done, size_t(n - done));
            if (m <= 0)
                return false;
            done += m;
        }
        if (std::memcmp(left, right, size_t(n)) != 0)
            return false;
        if (n == 0)
            return ::read(b.get(), right, 1) == 0;
    }
}

// One save's copy of a tree beside the older copy that stands where it is to
// go: each folder made once, each file equal to the older one's linked from
// there, every other file copied.
struct BesideCopy {
    struct timespec now {};
    bool workingKeepsTimes = false;
    bool olderKeepsTimes = false;
    FileMemo<SavedPair>* pairs = lentSavedPairs ? lentSavedPairs : &savedPairs;
    mutable std::mutex pairsLock;
    // Whether a level has been shared between threads: only the first wide
    // one is, each thread copying its folders whole.
    mutable std::atomic<bool> shared{false};

    // A file equal to its namesake in the older copy is linked from there: no
    // new file, no data written. Only a file its owner may write is shared:
    // removing the older copy would otherwise have to unlock it, and the new
    // copy with it. Where the file system has no links, the file is copied.
    bool linkEqual(int to, int from, int older, const QString& fromPath, const QString& olderPath,
                   const char* name) const
    {
        struct stat working {};
        struct stat saved {};
        if (::fstatat(from, name, &working, AT_SYMLINK_NOFOLLOW) != 0
            || ::fstatat(older, name, &saved, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(working.st_mode)
            || !S_ISREG(saved.st_mode) || working.st_size != saved.st_size
            || (working.st_mode & 0777) != (saved.st_mode & 0777) || !(saved.st_mode & S_IWUSR))
            return false;
        // The working file is the saved one itself where the open linked it.
        if (working.st_dev == saved.st_dev && working.st_ino == saved.st_ino)
            return ::linkat(older, name, to, name, 0) == 0;
        const QString key = fromPath + QChar(0) + olderPath;
        const FileStamp workingStamp = FileStamp::of(working);
        const FileStamp savedStamp = savedStampOf(saved);
        if (!knownEqual(key, workingStamp, savedStamp) && !sameBytesAt(from, older, name))
            return false;
        if (::linkat(older, name, to, name, 0) != 0)
            return false;
        // Without its change time the saved stamp is settled by its last write alone.
        if (workingKeepsTimes && olderKeepsTimes && workingStamp.settled(now) && savedStamp.settled(now)) {
            const std::lock_guard<std::mutex> hold(pairsLock);
            pairs->remember(key, SavedPair{workingStamp, savedStamp});
        }
        return true;
    }

    // The pairs are the calling thread's; the threads of a shared level take
    // turns at them.
    bool knownEqual(const QString& key, const FileStamp& working, const FileStamp& saved) const
    {
        const std::lock_guard<std::mutex> hold(pairsLock);
        const SavedPair* known = pairs->find(key);
        return known && known->working == working && known->saved == saved;
    }

    void copyLevel(int to, int from, int older, const QString& fromPath, const QString& olderPath) const
    {
        std::vector<LevelEntry> entries;
        if (!listLevel(from, entries))
            throw Dir::Failed;
        if (copiedByThreads(shared, entries,
                            [&](const LevelEntry& entry) { copyEntry(to, from, older, fromPath, olderPath, entry); }))
            return;
        for (const LevelEntry& entry : entries)
            copyEntry(to, from, older, fromPath, olderPath, entry);
    }

    void copyEntry(int to, int from, int older, const QString& fromPath, const QString& olderPath,
                   const LevelEntry& entry) const
    {
        const char* name = entry.name.constData();
        switch (entry.kind) {
        case LevelEntry::Kind::Folder: {
            // Made once: a folder that stands already is taken as it is.
            if (::mkdirat(to, name, 0777) != 0) {
                struct stat status {};
                if (errno != EEXIST || ::fstatat(to, name, &status, AT_SYMLINK_NOFOLLOW) != 0
                    || !S_ISDIR(status.st_mode))
                    throw Dir::Failed;
            }
            const OpenFd source = openFolderAt(from, name);
            const OpenFd target = openFolderAt(to, name);
            if (!source.valid() || !target.valid())
                throw Dir::Failed;
            const OpenFd below = older >= 0 ? openFolderAt(older, name) : OpenFd(-1);
            copyLevel(target.get(), source.get(), below.get(), childPath(fromPath, entry.name),
                      childPath(olderPath, entry.name));
            break;
        }
        case LevelEntry::Kind::File:
            copyOne(to, from, older, fromPath, olderPath, entry.name);
            break;
        case LevelEntry::Kind::Link:
            // Copies take regular files only: a link could take in a file from anywhere.
            throw Dir::Failed;
        case LevelEntry::Kind::Other:
            // FIFOs, devices and sockets are not copied.
            break;
        }
    }

    void copyOne(int to, int from, int older, const QString& fromPath, const QString& olderPath,
                 const QByteArray& entryName) const
    {
        const char* name = entryName.constData();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (older >= 0
                && linkEqual(to, from, older, childPath(fromPath, entryName), childPath(olderPath, entryName), name))
                return;
            if (copyFileAt(from, name, to, name))
                return;
            // The copy overwrites: an older file of that name goes first, once.
            struct stat status {};
            if (attempt > 0 || ::fstatat(to, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode)
                || ::unlinkat(to, name, 0) != 0)
                throw Dir::Failed;
        }
    }
};

// Threads that sync a tree's entries: a sync mostly waits for the disk,
// and beyond about this many waiting at once the disk gives no more.
constexpr size_t syncThreads = 8;

// Whether the entry is the older copy's own file under the same name: linked
// from there, its bytes were synced by the save that made that copy. A file
// with a second name elsewhere (one the working folder shares among its
// amplifiers, or one linked from the working folder into the copy) may never
// have been synced, and is synced here.
bool olderCopysOwn(int folder, int older, const char* name)
{
    if (older < 0)
        return false;
    struct stat here {};
    struct stat there {};
    return ::fstatat(folder, name, &here, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(here.st_mode) && here.st_nlink > 1
           && ::fstatat(older, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && here.st_dev == there.st_dev
           && here.st_ino == there.st_ino;
}

} // namespace
} // namespace SetupFolderOps

// What the tree's folders and files hold is on disk: each one synced, by a
// few threads, whose waits for the disk overlap, and the folder that holds
// the tree last. A sync of the whole file system would be one call, but it
// writes whatever every other program left unwritten there too: behind a
// build it took seconds.
// Each file the copy wrote is synced before the project file that names the
// copy is replaced: a rename can reach the disk before the data it publishes.
// Each folder is synced so that its names, and the folders below it, are
// found after a crash. A file that is the older copy's own, linked from it,
// had its bytes synced by the save that made that copy; its new name is on
// disk with its folder's sync, so it is not synced again (a re-save links
// about every file and would otherwise sync each one once more).
bool syncTree(const QString& path, const QString& older)
{
    using namespace SetupFolderOps;
    std::vector<QByteArray> entries;
    std::vector<QByteArray> folders{QFile::encodeName(path)};
    // The older copy's folder at the same place, empty where it has none.
    std::vector<QByteArray> olderFolders{older.isEmpty() ? QByteArray() : QFile::encodeName(older)};
    for (size_t at = 0; at < folders.size(); ++at) {
        const OpenFd folder(::open(folders[at].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::vector<LevelEntry> level;
        if (!folder.valid() || !listLevel(folder.get(), level, Hidden::Listed))
            return false;
        const QByteArray olderFolder = olderFolders[at];
        const OpenFd before(olderFolder.isEmpty()
                                ? -1
                                : ::open(olderFolder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        for (const LevelEntry& entry : level) {
            const QByteArray below = folders[at] + '/' + entry.name;
            if (entry.kind == LevelEntry::Kind::Folder) {
                folders.push_back(below);
                olderFolders.push_back(before.valid() ? olderFolder + '/' + entry.name : QByteArray());
            } else if (entry.kind == LevelEntry::Kind::File
                       && !olderCopysOwn(folder.get(), before.get(), entry.name.constData())) {
                entries.push_back(below);
            }
        }
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    const int threads = int(std::min<size_t>(entries.size(), syncThreads));
    const bool synced = shareOut(entries.size(), std::max(threads, 1), [&](size_t at) {
        const OpenFd entry(::open(entries[at].constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        return entry.valid() && ::fsync(entry.get()) == 0;
    });
    return synced && syncFolderEntries(QFileInfo(path).absolutePath());
}

bool copyFolder(const QString& destination, const QString& source, const QString& older)
{
    using namespace SetupFolderOps;
    const OpenFd from = openFolder(source);
    if (!from.valid())
        return false;
    // Made when it is missing; one that stands already is taken as it is.
    if (!QFileInfo::exists(destination))
        createFolder(destination);
    const OpenFd to = openFolder(destination);
    if (!to.valid())
        return false;
    const OpenFd before = older.isEmpty() ? OpenFd(-1) : openFolder(older);
    resetClones();
    BesideCopy copy;
    copy.now = FileStamp::now();
    copy.workingKeepsTimes = keepsTimes(from.get());
    copy.olderKeepsTimes = before.valid() && keepsTimes(before.get());
    try {
        copy.copyLevel(to.get(), from.get(), before.get(), source, older);
        return true;
    } catch (Dir::Except) {
        return false;
    }
}

FileMemoLoan::Memos FileMemoLoan::ofThisThread()
{
    using namespace SetupFolderOps;
    Memos memos;
    memos.equalPairs = &equalPairs();
    memos.savedPairs = lentSavedPairs ? lentSavedPairs : &savedPairs;
    memos.clock = FileStamp::threadClock();
    return memos;
}

FileMemoLoan::FileMemoLoan(const Memos& memos)
{
    using namespace SetupFolderOps;
    m_before.equalPairs = lentEqualPairs;
    m_before.savedPairs = lentSavedPairs;
    m_before.clock = FileStamp::threadClock();
    lentEqualPairs = static_cast<FileMemo<EqualPair>*>(memos.equalPairs);
    lentSavedPairs = static_cast<FileMemo<SavedPair>*>(memos.savedPairs);
    FileStamp::setThreadClock(memos.clock);
}

FileMemoLoan::~FileMemoLoan()
{
    using namespace SetupFolderOps;
    lentEqualPairs = static_cast<FileMemo<EqualPair>*>(m_before.equalPairs);
    lentSavedPairs = static_cast<FileMemo<SavedPair>*>(m_before.savedPairs);
    FileStamp::setThreadClock(m_before.clock);
}
