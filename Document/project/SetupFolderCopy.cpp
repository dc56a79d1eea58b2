#include "SetupFolderCopy.h"

#include "CopyInFlight.h"
#include "DocLog.h"
#include "FileStamp.h"
#include "GuidPath.h"
#include "ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The listing a copy or removal works on: folders and files, links among
// them, no hidden entries.
constexpr QDir::Filters copiedEntries = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot;
// Everything there is, for a destination that must hold nothing else.
constexpr QDir::Filters allEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
constexpr qint64 compareChunk = 64 * 1024;

// The mode bits alone: the "User" flags say what this process may do, which
// for root is everything, and would add write bits to a read-only copy.
QFileDevice::Permissions modeOf(const QFileInfo& entry)
{
    constexpr QFileDevice::Permissions userFlags =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return entry.permissions() & ~userFlags;
}

bool isFolder(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink();
}

// Pairs of files found equal, by their paths, with the stamps they had then.
// Saving and opening compare the same thousands of unchanged files each time;
// a pair of settled files whose stamps are still the same is equal without
// reading it again. Pairs with a file of an older copy, which stands under a
// name of its own each save, are never asked for again and not remembered.
struct EqualPair {
    FileStamp first;
    FileStamp second;
};

thread_local FileMemo<EqualPair> ownEqualPairs;
// A copy made on a thread of its own for another thread compares with that
// thread's pairs, which that thread leaves alone until the copy is done.
thread_local FileMemo<EqualPair>* lentEqualPairs = nullptr;

FileMemo<EqualPair>& equalPairs()
{
    return lentEqualPairs ? *lentEqualPairs : ownEqualPairs;
}

bool sameBytes(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    for (;;) {
        const QByteArray left = a.read(compareChunk);
        const QByteArray right = b.read(compareChunk);
        if (left != right || a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError)
            return false;
        if (left.isEmpty())
            return true;
    }
}

enum class PairMemo { Use, Skip };

// Regular files (not links) with the same permission bits, size and bytes.
bool sameFile(const QFileInfo& first, const QFileInfo& second, PairMemo memo = PairMemo::Use)
{
    const struct timespec now = FileStamp::now();
    FileStamp a;
    FileStamp b;
    if (!a.read(first.filePath(), false) || !b.read(second.filePath(), false) || !a.isRegularFile()
        || !b.isRegularFile() || a.size != b.size || (a.mode & 0777) != (b.mode & 0777))
        return false;
    // Two names of one file, as an open leaves the working copy of a saved one.
    if (a.device == b.device && a.inode == b.inode)
        return true;
    if (memo == PairMemo::Skip)
        return sameBytes(first.filePath(), second.filePath());
    const QString key = first.filePath() + QChar(0) + second.filePath();
    const EqualPair* known = equalPairs().find(key);
    if (known && known->first == a && known->second == b)
        return true;
    if (!sameBytes(first.filePath(), second.filePath()))
        return false;
    if (a.memorable(first.filePath(), now) && b.memorable(second.filePath(), now))
        equalPairs().remember(key, EqualPair{a, b});
    return true;
}

// A file descriptor closed with its holder.
class OpenFd {
public:
    explicit OpenFd(int fd) : m_fd(fd) {}
    ~OpenFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFd(const OpenFd&) = delete;
    OpenFd& operator=(const OpenFd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

OpenFd openFolderAt(int parent, const char* name)
{
    return OpenFd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The bytes of `in` from its start into the empty `out`: a clone where the
// file system shares blocks copy-on-write (a later write to either file then
// gets blocks of its own, so the two never change together), else a copy
// inside the kernel, else through a buffer.
// A file system that cannot clone says so for every file: a thread asks once
// per tree it copies (resetClones).
thread_local bool clonesRefused = false;

void resetClones()
{
    clonesRefused = false;
}

bool copyBytes(int in, int out, off_t size)
{
    if (!clonesRefused) {
        if (::ioctl(out, FICLONE, in) == 0)
            return true;
        if (errno == EOPNOTSUPP || errno == EXDEV || errno == EINVAL || errno == ENOTTY)
            clonesRefused = true;
    }
    bool copied = false;
    off_t done = 0;
    for (;;) {
        // The size the source had when it was opened: once that is copied,
        // the call that would only find its end is saved.
        if (copied && done >= size)
            return true;
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0) {
            copied = true;
            done += n;
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Where the kernel cannot copy between these files it says so before
        // the first byte; a later failure is a failure of the copy.
        if (copied || (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL))
            return false;
        break;
    }
    char buffer[compareChunk];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// A new file `name` in the folder `to` with the bytes and permission bits of
// the regular file `name` in the folder `from` (AT_FDCWD and full paths do
// too). Unlike QFile::copy it does not sync each file to disk: a save syncs
// its whole copy once at the end, and the working folder needs no sync. A
// failure removes what was written.
bool copyFileAt(int from, const char* source, int to, const char* target)
{
    // A link could take in a file from anywhere, a FIFO or a device would
    // block the copy or never end it.
    const OpenFd in(::openat(from, source, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!in.valid() || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const OpenFd out(::openat(to, target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid())
        return false;
    // The mode bits alone, as modeOf takes them.
    if (copyBytes(in.get(), out.get(), status.st_size) && ::fchmod(out.get(), status.st_mode & 0777) == 0)
        return true;
    ::unlinkat(to, target, 0);
    return false;
}

bool copyFile(const QString& source, const QString& target)
{
    return copyFileAt(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData());
}

// Removes one entry of a listing, a folder with everything below it.
void removeEntry(const QString& folder, const QFileInfo& entry)
{
    if (isFolder(entry)) {
        DirNode node(folder, entry.fileName());
        node.scan();
        node.remove();
    } else {
        DirFileNode(folder, entry.fileName()).remove();
    }
}

// One entry of a folder's listing. Hidden names are left out, as copies
// leave them out; links are never followed.
struct LevelEntry {
    enum class Kind { Folder, File, Link, Other };
    QByteArray name;
    Kind kind;
};

enum class Hidden { Left, Listed };

// The kernel's own listing of the open folder, read from its start in a few
// calls: a setup tree has a thousand folders, and a directory stream would
// cost each of them a descriptor of its own and a status read.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

bool listLevel(int folder, std::vector<LevelEntry>& entries, Hidden hidden = Hidden::Left)
{
    if (::lseek(folder, 0, SEEK_SET) != 0)
        return false;
    alignas(8) char buffer[16 * 1024];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        for (long at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (hidden == Hidden::Left || name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status {};
                if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    return false;
                type = IFTODT(status.st_mode);
            }
            const LevelEntry::Kind kind = type == DT_DIR   ? LevelEntry::Kind::Folder
                                          : type == DT_REG ? LevelEntry::Kind::File
                                          : type == DT_LNK ? LevelEntry::Kind::Link
                                                           : LevelEntry::Kind::Other;
            entries.push_back({QByteArray(name), kind});
        }
    }
}

void copyLevel(int to, int from);

// A level with this many folders is worth sharing between threads.
constexpr size_t manyFolders = 8;

size_t countFolders(const std::vector<LevelEntry>& entries)
{
    return size_t(std::count_if(entries.begin(), entries.end(),
                                [](const LevelEntry& entry) { return entry.kind == LevelEntry::Kind::Folder; }));
}

// The processors this process may run on, two to four: the threads that
// share a copy's work.
int copyThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int available = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(available, 2, 4);
}

// `work` for every index below `count`, by this thread and up to `threads` - 1
// others, each taking the next index left; whether every call succeeded, none
// throwing. A thread that cannot be started leaves its share to the others.
bool shareOut(size_t count, int threads, const std::function<bool(size_t)>& work)
{
    std::atomic<size_t> next{0};
    std::atomic<bool> done{true};
    const auto take = [&] {
        for (size_t at = next++; at < count; at = next++) {
            try {
                if (!work(at))
                    done = false;
            } catch (...) {
                done = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    take();
    for (std::thread& helper : helpers)
        helper.join();
    return done;
}

// A wide level, the first under `shared`, copied by several threads: making
// folders and links is the file system's work, on a processor of its own for
// each thread. True when this level was that one and every entry is copied
// by `copy`; a failure of any entry throws, as one thread's copy would.
bool copiedByThreads(std::atomic<bool>& shared, const std::vector<LevelEntry>& entries,
                     const std::function<void(const LevelEntry&)>& copy)
{
    if (shared || countFolders(entries) < manyFolders || shared.exchange(true))
        return false;
    if (!shareOut(entries.size(), copyThreads(), [&](size_t at) {
            copy(entries[at]);
            return true;
        }))
        throw Dir::Failed;
    return true;
}

// The working folder's copy of a saved file: a second name of the same file
// where the file system allows, else a copy. A link costs no new file and no
// data written, and is safe because nothing writes into a working file in
// place: every writer puts a new file in its place, so the saved file keeps
// its bytes. Only a file its owner may write is shared: clearing the working
// folder would otherwise unlock it for its removal (DirFileNode::remove), and
// the saved file with it. The links fail for every file of a tree where the
// saved tree lies on another file system or this user may not link files he
// does not own: a thread then asks once per tree it copies (resetLinks).
thread_local bool linksRefused = false;

void resetLinks()
{
    linksRefused = false;
}

bool linkFileAt(int from, const char* name, int to)
{
    if (linksRefused)
        return false;
    struct stat status {};
    if (::fstatat(from, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || !(status.st_mode & S_IWUSR))
        return false;
    if (::linkat(from, name, to, name, 0) == 0)
        return true;
    if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP)
        linksRefused = true;
    return false;
}

// Set on a thread whose copy may be called off: it stops at the next folder.
thread_local const std::atomic<bool>* copyCalledOff = nullptr;

// One entry of the source folder `from` into the folder `to`, which lacks it.
// Each folder is made once, and a new folder's content needs no comparing.
void copyEntry(int to, int from, const LevelEntry& entry)
{
    const char* name = entry.name.constData();
    switch (entry.kind) {
    case LevelEntry::Kind::Folder: {
        if (copyCalledOff && copyCalledOff->load(std::memory_order_relaxed))
            throw Dir::Failed;
        if (::mkdirat(to, name, 0777) != 0)
            throw Dir::Failed;
        const OpenFd source = openFolderAt(from, name);
        const OpenFd target = openFolderAt(to, name);
        if (!source.valid() || !target.valid())
            throw Dir::Failed;
        copyLevel(target.get(), source.get());
        return;
    }
    case LevelEntry::Kind::File:
        if (!linkFileAt(from, name, to) && !copyFileAt(from, name, to, name))
            throw Dir::Failed;
        return;
    case LevelEntry::Kind::Link:
        // Copies take regular files only: a link could take in a file from anywhere.
        throw Dir::Failed;
    case LevelEntry::Kind::Other:
        // FIFOs, devices and sockets are not copied.
        return;
    }
}

// Set on a thread whose copy may share its first wide level with other
// threads; the first level that takes it clears it for the rest of the tree.
thread_local std::atomic<bool>* wideLevelShared = nullptr;

void copyLevel(int to, int from)
{
    std::vector<LevelEntry> entries;
    if (!listLevel(from, entries))
        throw Dir::Failed;
    const std::atomic<bool>* calledOff = copyCalledOff;
    if (wideLevelShared && copiedByThreads(*wideLevelShared, entries, [&](const LevelEntry& entry) {
            copyCalledOff = calledOff;
            copyEntry(to, from, entry);
        }))
        return;
    for (const LevelEntry& entry : entries)
        copyEntry(to, from, entry);
}

QString childPath(const QString& folder, const QByteArray& name)
{
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

// Brings the folder `to` (at `toPath`) level with `from` (at `fromPath`).
void syncLevel(int to, int from, const QString& toPath, const QString& fromPath)
{
    std::vector<LevelEntry> wanted;
    std::vector<LevelEntry> held;
    if (!listLevel(from, wanted) || !listLevel(to, held))
        throw Dir::Failed;
    QHash<QByteArray, size_t> index;
    index.reserve(qsizetype(wanted.size()));
    for (size_t i = 0; i < wanted.size(); ++i)
        index.insert(wanted[i].name, i);
    std::vector<bool> kept(wanted.size(), false);
    for (const LevelEntry& entry : held) {
        const auto match = index.constFind(entry.name);
        if (match != index.cend() && wanted[*match].kind == entry.kind) {
            const char* name = entry.name.constData();
            if (entry.kind == LevelEntry::Kind::Folder) {
                const OpenFd source = openFolderAt(from, name);
                const OpenFd target = openFolderAt(to, name);
                if (!source.valid() || !target.valid())
                    throw Dir::Failed;
                syncLevel(target.get(), source.get(), childPath(toPath, entry.name), childPath(fromPath, entry.name));
                kept[*match] = true;
                continue;
            }
            if (entry.kind == LevelEntry::Kind::File
                && sameFile(QFileInfo(childPath(fromPath, entry.name)), QFileInfo(childPath(toPath, entry.name)))) {
                kept[*match] = true;
                continue;
            }
        }
        if (entry.kind == LevelEntry::Kind::Folder)
            removeEntry(toPath, QFileInfo(childPath(toPath, entry.name)));
        else if (::unlinkat(to, entry.name.constData(), 0) != 0)
            throw Dir::Failed;
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!kept[i])
            copyEntry(to, from, wanted[i]);
    }
}

// ---- the save's copy beside the older one -----------------------------------------------------

// A working file and the file of the saved copy it was found equal to (and
// linked into the next copy from), by the two paths: the next save finds the
// same pair under the same paths, as each new copy takes the older one's name.
// The saved file's change time is left out (savedStampOf).
struct SavedPair {
    FileStamp working;
    FileStamp saved;
};

thread_local FileMemo<SavedPair> savedPairs;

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
    FileMemo<SavedPair>* pairs = &savedPairs;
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

// Removing a tree frees a block for each folder, and a file system mounted to
// discard freed blocks at once waits for the disk on every one: where asked,
// the first level with many folders is removed by a few threads, whose waits
// overlap.
// Threads that sync a tree's entries: a sync mostly waits for the disk,
// and beyond about this many waiting at once the disk gives no more.
constexpr size_t syncThreads = 8;

enum class Sharing { None, WideLevel };
constexpr int removalThreads = 4;

bool removeBelow(int folder, Sharing sharing = Sharing::None);

bool removeEntryAt(int folder, const LevelEntry& entry, Sharing sharing)
{
    const char* name = entry.name.constData();
    if (entry.kind != LevelEntry::Kind::Folder)
        return ::unlinkat(folder, name, 0) == 0;
    const OpenFd below = openFolderAt(folder, name);
    const bool emptied = below.valid() && removeBelow(below.get(), sharing);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 && emptied;
}

// Everything below the open folder, hidden entries too; links are removed,
// never followed. Goes on past what cannot be removed.
bool removeBelow(int folder, Sharing sharing)
{
    std::vector<LevelEntry> entries;
    if (!listLevel(folder, entries, Hidden::Listed))
        return false;
    if (sharing == Sharing::WideLevel && countFolders(entries) >= manyFolders) {
        return shareOut(entries.size(), removalThreads,
                        [&](size_t at) { return removeEntryAt(folder, entries[at], Sharing::None); });
    }
    bool removed = true;
    for (const LevelEntry& entry : entries)
        removed = removeEntryAt(folder, entry, sharing) && removed;
    return removed;
}

// What the copy would stop at, looked for before the open lets the previous
// project go.
QString firstUncopiableBelow(int folder, const QString& path, QString& why)
{
    std::vector<LevelEntry> entries;
    if (!listLevel(folder, entries)) {
        why = QStringLiteral("cannot be listed");
        return path;
    }
    std::sort(entries.begin(), entries.end(), [](const LevelEntry& a, const LevelEntry& b) { return a.name < b.name; });
    for (const LevelEntry& entry : entries) {
        if (entry.kind == LevelEntry::Kind::Folder) {
            const OpenFd below = openFolderAt(folder, entry.name.constData());
            if (!below.valid()) {
                why = QStringLiteral("cannot be opened");
                return childPath(path, entry.name);
            }
            const QString found = firstUncopiableBelow(below.get(), childPath(path, entry.name), why);
            if (!found.isEmpty())
                return found;
        } else if (entry.kind != LevelEntry::Kind::File) {
            why = QStringLiteral("is neither a folder nor a regular file");
            return childPath(path, entry.name);
        } else if (::faccessat(folder, entry.name.constData(), R_OK, 0) != 0) {
            why = QStringLiteral("cannot be read");
            return childPath(path, entry.name);
        }
    }
    return QString();
}

OpenFd openFolder(const QString& path)
{
    return OpenFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

Dir::Dir(QString parentPath, QString name) : m_parentPath(std::move(parentPath)), m_name(std::move(name)) {}

Dir::~Dir() = default;

void Dir::collectFiles(const QString&, QStringList&) const {}
void Dir::scan() {}
void Dir::copyTo(const QString&, const QString&) const {}
void Dir::remove() {}

QString Dir::fullPath() const
{
    return appendPath(m_parentPath, m_name);
}

// ---- folders ---------------------------------------------------------------------------------

void DirNode::collectFiles(const QString& suffix, QStringList& list) const
{
    for (const auto& child : m_children)
        child->collectFiles(suffix, list);
}

void DirNode::scan()
{
    const QString path = fullPath();
    const QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        throw Dir::Failed;
    // Hidden entries are not listed, so they take no part in a copy or removal.
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            auto node = std::make_unique<DirNode>(path, name);
            node->scan();
            m_children.push_back(std::move(node));
        } else {
            m_children.push_back(std::make_unique<DirFileNode>(path, name));
        }
    }
}

void DirNode::copyTo(const QString& destination, const QString& older) const
{
    const QString target = isRoot() ? destination : appendPath(destination, lastPathPart(name()));
    // Made once: a folder that stands already is taken as it is.
    if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0 && (errno != EEXIST || !QFileInfo(target).isDir()))
        throw Dir::Failed;
    const QString olderTarget = isRoot() || older.isEmpty() ? older : appendPath(older, lastPathPart(name()));
    for (const auto& child : m_children)
        child->copyTo(target, olderTarget);
}

void DirNode::remove()
{
    for (const auto& child : m_children)
        child->remove();
    if (!isRoot() && !QDir().rmdir(fullPath()))
        throw Dir::Failed;
}

// ---- files -----------------------------------------------------------------------------------

void DirFileNode::collectFiles(const QString& suffix, QStringList& list) const
{
    if (suffix.isEmpty() || name().endsWith(suffix, Qt::CaseSensitive))
        list << fullPath();
}

void DirFileNode::copyTo(const QString& destination, const QString& older) const
{
    const QString target = appendPath(destination, lastPathPart(name()));
    // The copy overwrites: an older file of that name goes first.
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target))
        throw Dir::Failed;
    if (!older.isEmpty()) {
        // A link costs no new file and no data written. Only a file its owner
        // may write is shared: removing the older copy would otherwise make the
        // shared file writable (see remove), and the new copy with it. Where
        // the file system has no links, the file is copied.
        const QFileInfo previous(appendPath(older, lastPathPart(name())));
        if (modeOf(previous).testFlag(QFileDevice::WriteOwner)
            && sameFile(QFileInfo(fullPath()), previous, PairMemo::Skip)
            && ::link(QFile::encodeName(previous.filePath()).constData(), QFile::encodeName(target).constData()) == 0)
            return;
    }
    if (!copyFile(fullPath(), target))
        throw Dir::Failed;
}

void DirFileNode::remove()
{
    const QString path = fullPath();
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.isWritable())
        QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!QFile::remove(path))
        throw Dir::Failed;
}

// ---- free functions --------------------------------------------------------------------------

bool copyNewFile(const QString& source, const QString& target)
{
    return copyFile(source, target);
}

qsizetype rememberedEqualPairs()
{
    return equalPairs().size();
}

bool createFolder(const QString& path)
{
    return QDir().mkdir(path);
}

bool clearFolder(const QString& folder, const QString& keep)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return false;
    try {
        for (const QFileInfo& entry : dir.entryInfoList(copiedEntries, QDir::Unsorted)) {
            if (keep.isEmpty() || entry.fileName() != keep)
                removeEntry(folder, entry);
        }
        return true;
    } catch (Dir::Except) {
        return false;
    }
}

bool removeFolder(const QString& folder)
{
    return clearFolder(folder) && QDir().rmdir(folder);
}

bool removeTree(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(name.constData()) == 0;
    // Through open folders: each entry is found and removed by its name in
    // its folder, not by a path walked again from the top.
    const OpenFd top(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const bool emptied = top.valid() && removeBelow(top.get(), Sharing::WideLevel);
    return emptied && ::rmdir(name.constData()) == 0;
}

// What the tree's folders and files hold is on disk: each one synced, by a
// few threads, whose waits for the disk overlap, and the folder that holds
// the tree last. A sync of the whole file system would be one call, but it
// writes whatever every other program left unwritten there too: behind a
// build it took seconds.
bool syncTree(const QString& path)
{
    std::vector<QByteArray> entries;
    std::vector<QByteArray> folders{QFile::encodeName(path)};
    for (size_t at = 0; at < folders.size(); ++at) {
        const OpenFd folder(::open(folders[at].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::vector<LevelEntry> level;
        if (!folder.valid() || !listLevel(folder.get(), level, Hidden::Listed))
            return false;
        for (const LevelEntry& entry : level) {
            const QByteArray below = folders[at] + '/' + entry.name;
            if (entry.kind == LevelEntry::Kind::Folder)
                folders.push_back(below);
            else if (entry.kind == LevelEntry::Kind::File)
                entries.push_back(below);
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

bool syncFolderEntries(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool copyFolder(const QString& destination, const QString& source, const QString& older)
{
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

bool sameTree(const QString& destination, const QString& source)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    const QDir from(source);
    const QDir to(destination);
    if (!from.exists() || !to.exists() || !from.isReadable() || !to.isReadable())
        return false;
    const QFileInfoList wanted = from.entryInfoList(copiedEntries, QDir::Name);
    const QFileInfoList held = to.entryInfoList(allEntries, QDir::Name);
    if (wanted.size() != held.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QFileInfo& a = wanted.at(i);
        const QFileInfo& b = held.at(i);
        if (a.fileName() != b.fileName() || isFolder(a) != isFolder(b))
            return false;
        if (isFolder(a) ? !sameTree(b.filePath(), a.filePath()) : !sameFile(a, b))
            return false;
    }
    return true;
}

QString firstUncopiableEntry(const QString& folder, QString* why)
{
    QString reason;
    QString found;
    const QFileInfo root(folder);
    if (!isFolder(root)) {
        reason = QStringLiteral("is no folder");
        found = folder;
    } else if (const OpenFd top = openFolder(folder); !top.valid()) {
        reason = QStringLiteral("cannot be opened");
        found = folder;
    } else {
        found = firstUncopiableBelow(top.get(), folder, reason);
    }
    if (why)
        *why = found.isEmpty() ? QString() : reason;
    return found;
}

bool syncFolder(const QString& destination, const QString& source)
{
    if (!QFileInfo(destination).isDir())
        return false;
    const OpenFd to = openFolder(destination);
    const OpenFd from = openFolder(source);
    if (!to.valid() || !from.valid())
        return false;
    resetClones();
    resetLinks();
    try {
        syncLevel(to.get(), from.get(), destination, source);
        return true;
    } catch (Dir::Except) {
        return false;
    }
}

// ---- the copier ------------------------------------------------------------------------------

SetupFolderCopy::SetupFolderCopy(KXDoc* doc, KXDocCore* core, QString source, QString destination)
    : m_doc(doc), m_core(core), m_source(std::move(source)), m_destination(std::move(destination))
{
}

SetupFolderCopy::~SetupFolderCopy()
{
    if (m_preparedPath.isEmpty() || (m_switchStarted && m_stamped))
        return;
    if (!removeTree(m_preparedPath))
        qCWarning(lcDoc).noquote() << "the unused setup copy" << m_preparedPath << "cannot be removed";
}

bool SetupFolderCopy::prepare(const QString& suffix, const QByteArray& digest)
{
    m_suffix = suffix;
    m_stamped = !digest.isEmpty();
    const QString prepared = m_destination + suffix + QLatin1String(ProjectFolder::newTreeMark);
    if (!createFolder(prepared))
        return false;
    // The stamp goes in last: a tree without one was never finished.
    if (copyFolder(prepared, m_source, m_destination)
        && (!m_stamped || ProjectFolder::writeStamp(prepared, digest, suffix)) && syncTree(prepared)) {
        m_preparedPath = prepared;
        return true;
    }
    if (!removeTree(prepared))
        qCWarning(lcDoc).noquote() << "the partial setup copy" << prepared << "cannot be removed";
    return false;
}

int SetupFolderCopy::switchOver(bool keepBackup)
{
    if (m_preparedPath.isEmpty())
        return CopyFailed;
    m_switchStarted = true;
    const QString backup = m_destination + m_suffix;
    const QFileInfo old(m_destination);
    const bool moving = old.exists() || old.isSymLink();
    if (moving) {
        if (!QDir().rename(m_destination, backup))
            return NotMovedAside;
        m_backupPath = backup;
    }
    if (!QDir().rename(m_preparedPath, m_destination)) {
        if (moving && QDir().rename(backup, m_destination))
            m_backupPath.clear();
        return CopyFailed;
    }
    m_preparedPath.clear();
    m_backupPath.clear();
    syncFolderEntries(old.absolutePath());
    if (moving && keepBackup)
        m_keptBackup = backup;
    else if (moving && !removeTree(backup))
        qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << backup;
    return Done;
}

int SetupFolderCopy::copyWithBackup(bool keepBackup, const QString& suffix)
{
    if (!prepare(suffix, QByteArray()))
        return CopyFailed;
    return switchOver(keepBackup);
}

namespace {

// The destination made to hold what the source holds and nothing else; an
// empty source empties it.
bool replaceContent(const QString& destination, const QString& source)
{
    if (source.isEmpty())
        return clearFolder(destination);
    // File by file, so that what the destination already holds of the source
    // is neither removed nor written again.
    return syncFolder(destination, source);
}

// replaceContent for another thread to run with this thread's remembered
// pairs of equal files and its clock, which this thread leaves alone until
// the copy is done.
std::function<bool()> replacingContentFor(QString destination, QString source)
{
    FileMemo<EqualPair>* pairs = &equalPairs();
    const auto clock = FileStamp::threadClock();
    return [pairs, clock, destination = std::move(destination), source = std::move(source)] {
        lentEqualPairs = pairs;
        FileStamp::setThreadClock(clock);
        return replaceContent(destination, source);
    };
}

} // namespace

bool SetupFolderCopy::copyReplacing()
{
    return replaceContent(m_destination, m_source);
}

std::unique_ptr<CopyInFlight> SetupFolderCopy::copyReplacingAside() const
{
    return std::make_unique<CopyInFlight>(m_destination, m_source, replacingContentFor(m_destination, m_source));
}

// ---- the open's copy started early ------------------------------------------------------------

struct StagedSetupCopy::Folders {
    QString source;
    QString destination;
    QString staging;
    int from = -1;
    int to = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::atomic<bool> calledOff{false};

    ~Folders()
    {
        for (const int fd : {from, to}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

StagedSetupCopy::StagedSetupCopy(std::shared_ptr<Folders> folders, std::shared_future<bool> copied)
    : m_folders(std::move(folders)), m_copied(std::move(copied))
{
}

std::unique_ptr<StagedSetupCopy> StagedSetupCopy::start(const QString& source, const QString& destination,
                                                        std::function<void()> first)
{
    // Only a destination that holds nothing can simply be replaced by the
    // staged folder; one that holds files is brought level file by file.
    struct stat held {};
    if (::lstat(QFile::encodeName(destination).constData(), &held) != 0 || !S_ISDIR(held.st_mode))
        return nullptr;
    {
        const OpenFd target = openFolder(destination);
        std::vector<LevelEntry> entries;
        if (!target.valid() || !listLevel(target.get(), entries, Hidden::Listed) || !entries.empty())
            return nullptr;
    }
    auto folders = std::make_shared<Folders>();
    folders->source = source;
    folders->destination = destination;
    folders->from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (folders->from < 0 || ::fstat(folders->from, &status) != 0)
        return nullptr;
    folders->device = status.st_dev;
    folders->inode = status.st_ino;
    // Hidden, so that clearing the working folder for the open leaves it, and
    // named afresh, so that no leftover of a killed open is taken for it.
    const QFileInfo place(destination);
    QByteArray name =
        QFile::encodeName(place.absolutePath() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(name.data()))
        return nullptr;
    folders->staging = QFile::decodeName(name);
    folders->to = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // It takes the destination's place with the destination's own mode.
    if (folders->to < 0 || ::fchmod(folders->to, held.st_mode & 07777) != 0) {
        ::rmdir(name.constData());
        return nullptr;
    }
    std::shared_future<bool> copied;
    try {
        // On a thread or not at all: what `first` gives is waited for
        // before the copy is.
        copied = std::async(std::launch::async, [folders, first = std::move(first)] {
                     if (first)
                         first();
                     copyCalledOff = &folders->calledOff;
                     resetClones();
                     resetLinks();
                     std::atomic<bool> shared{false};
                     wideLevelShared = &shared;
                     bool copied = true;
                     try {
                         copyLevel(folders->to, folders->from);
                     } catch (Dir::Except) {
                         copied = false;
                     }
                     wideLevelShared = nullptr;
                     return copied;
                 }).share();
    } catch (const std::system_error&) {
        ::rmdir(name.constData());
        return nullptr;
    }
    return std::unique_ptr<StagedSetupCopy>(new StagedSetupCopy(std::move(folders), std::move(copied)));
}

StagedSetupCopy::~StagedSetupCopy()
{
    if (m_landed)
        return;
    m_folders->calledOff = true;
    m_copied.wait();
    if (!removeTree(m_folders->staging))
        qCWarning(lcDoc).noquote() << "the unused setup copy" << m_folders->staging << "cannot be removed";
}

bool StagedSetupCopy::copies(const QString& source) const
{
    struct stat status {};
    return ::lstat(QFile::encodeName(source).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_dev == m_folders->device && status.st_ino == m_folders->inode;
}

std::unique_ptr<CopyInFlight> StagedSetupCopy::land()
{
    m_landed = true;
    return std::make_unique<CopyInFlight>(
        m_folders->destination, m_folders->source,
        [folders = m_folders, copied = m_copied,
         inPlace = replacingContentFor(m_folders->destination, m_folders->source)] {
            const QByteArray staging = QFile::encodeName(folders->staging);
            if (copied.get() && ::rename(staging.constData(), QFile::encodeName(folders->destination).constData()) == 0)
                return true;
            // Something came into the destination after all, or the staged
            // copy failed: the copy is made in place, as without staging.
            const bool copiedInPlace = inPlace();
            if (!removeTree(folders->staging))
                qCWarning(lcDoc).noquote() << "the unused setup copy" << folders->staging << "cannot be removed";
            return copiedInPlace;
        });
}
