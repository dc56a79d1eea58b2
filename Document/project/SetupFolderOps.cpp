#include "SetupFolderOps.h"

#include "FolderFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <functional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace SetupFolderOps {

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

thread_local FileMemo<EqualPair> ownEqualPairs;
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

bool sameFile(const QFileInfo& first, const QFileInfo& second, PairMemo memo)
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
        if (!writeAllBytes(out, buffer, size_t(n)))
            return false;
    }
}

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

bool listLevel(int folder, std::vector<LevelEntry>& entries, Hidden hidden)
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

thread_local std::atomic<bool>* wideLevelShared = nullptr;

bool removeEntryAt(int folder, const LevelEntry& entry, Sharing sharing);

namespace {

// `copy` for every entry of one level, the first wide level of a tree shared
// between threads, each of which may be called off as this one may.
void copyEntries(const std::vector<LevelEntry>& entries, const std::function<void(const LevelEntry&)>& copy)
{
    const std::atomic<bool>* calledOff = copyCalledOff;
    if (wideLevelShared && copiedByThreads(*wideLevelShared, entries, [&](const LevelEntry& entry) {
            copyCalledOff = calledOff;
            copy(entry);
        }))
        return;
    for (const LevelEntry& entry : entries)
        copy(entry);
}

} // namespace

void copyLevel(int to, int from)
{
    std::vector<LevelEntry> entries;
    if (!listLevel(from, entries))
        throw Dir::Failed;
    copyEntries(entries, [&](const LevelEntry& entry) { copyEntry(to, from, entry); });
}

void fillLevel(int to, int from)
{
    std::vector<LevelEntry> wanted;
    std::vector<LevelEntry> held;
    if (!listLevel(from, wanted) || !listLevel(to, held, Hidden::Listed))
        throw Dir::Failed;
    if (held.empty()) {
        copyEntries(wanted, [&](const LevelEntry& entry) { copyEntry(to, from, entry); });
        return;
    }
    // The folders held and not yet taken; anything else held goes.
    QSet<QByteArray> spare;
    for (const LevelEntry& entry : held) {
        if (entry.kind == LevelEntry::Kind::Folder)
            spare.insert(entry.name);
        else if (::unlinkat(to, entry.name.constData(), 0) != 0)
            throw Dir::Failed;
    }
    std::vector<bool> reused(wanted.size(), false);
    for (size_t i = 0; i < wanted.size(); ++i)
        reused[i] = wanted[i].kind == LevelEntry::Kind::Folder && spare.remove(wanted[i].name);
    auto next = held.cbegin();
    for (size_t i = 0; i < wanted.size() && !spare.isEmpty(); ++i) {
        if (wanted[i].kind != LevelEntry::Kind::Folder || reused[i])
            continue;
        while (next->kind != LevelEntry::Kind::Folder || !spare.contains(next->name))
            ++next;
        spare.remove(next->name);
        if (::renameat(to, next->name.constData(), to, wanted[i].name.constData()) != 0)
            throw Dir::Failed;
        reused[i] = true;
    }
    // What no folder of the source took, before a file of the same name is linked.
    for (const LevelEntry& entry : held) {
        if (spare.contains(entry.name) && !removeEntryAt(to, entry, Sharing::None))
            throw Dir::Failed;
    }
    copyEntries(wanted, [&](const LevelEntry& entry) {
        const size_t at = size_t(&entry - wanted.data());
        if (!reused[at]) {
            copyEntry(to, from, entry);
            return;
        }
        if (copyCalledOff && copyCalledOff->load(std::memory_order_relaxed))
            throw Dir::Failed;
        const OpenFd source = openFolderAt(from, entry.name.constData());
        const OpenFd target = openFolderAt(to, entry.name.constData());
        if (!source.valid() || !target.valid())
            throw Dir::Failed;
        fillLevel(target.get(), source.get());
    });
}

QString childPath(const QString& folder, const QByteArray& name)
{
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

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

// Removing a tree frees a block for each folder, and a file system mounted to
// discard freed blocks at once waits for the disk on every one: where asked,
// the first level with many folders is removed by a few threads, whose waits
// overlap.
constexpr int removalThreads = 4;

bool removeEntryAt(int folder, const LevelEntry& entry, Sharing sharing)
{
    const char* name = entry.name.constData();
    if (entry.kind != LevelEntry::Kind::Folder)
        return ::unlinkat(folder, name, 0) == 0;
    const OpenFd below = openFolderAt(folder, name);
    const bool emptied = below.valid() && removeBelow(below.get(), sharing);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 && emptied;
}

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

bool scrubBelow(int folder, Sharing sharing)
{
    std::vector<LevelEntry> entries;
    if (!listLevel(folder, entries, Hidden::Listed))
        return false;
    const auto scrub = [folder](const LevelEntry& entry) {
        const char* name = entry.name.constData();
        if (entry.kind != LevelEntry::Kind::Folder)
            return ::unlinkat(folder, name, 0) == 0;
        const OpenFd below = openFolderAt(folder, name);
        return below.valid() && scrubBelow(below.get(), Sharing::None);
    };
    // Files of the working copy that only it holds free their blocks.
    if (sharing == Sharing::WideLevel && countFolders(entries) >= manyFolders)
        return shareOut(entries.size(), removalThreads, [&](size_t at) { return scrub(entries[at]); });
    bool scrubbed = true;
    for (const LevelEntry& entry : entries)
        scrubbed = scrub(entry) && scrubbed;
    return scrubbed;
}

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

} // namespace SetupFolderOps
