/*
 * Defines the C library's rename, folder, link, unlink and sync functions inside the test program,
 * so that a chosen call can kill the process or fail with EIO, and successful syncs can be listed.
 * Each wrapper first asks the counting functions, which compare the operation and its path with
 * the one armed request; a call that is to fail never reaches the real function, the others are
 * passed on through dlsym. Arming again replaces the earlier request. Its plain fields have no
 * lock, so arm before starting the threads whose calls should count.
 */
#include "FileOpKill.h"

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A request is live while `countdown` is above zero or `failing` is set.
struct Armed {
    QByteArray folder;
    FileOpKill::Op op = FileOpKill::Op::Sync;
    // Only operations on the folder itself count, not those below it.
    bool exactly = false;
    // `folder` is the end of the paths that count, wherever they are.
    bool ending = false;
    // A save syncs on several threads at once.
    std::atomic<int> countdown{0};
    // Whether the n-th operation fails instead of killing, and whether it came.
    bool fails = false;
    // Stays set once the n-th operation has come, so later matches fail too, until the next arm().
    std::atomic<bool> failing{false};
};
Armed armed;
std::atomic<bool> listing{false};
std::mutex listLock;
QByteArrayList listed;
// Only the pointer is kept, so the text must outlive the renames it is compared with.
const char* killRenameSuffix = nullptr;

// Asked before any path is built, which spares unarmed runs the readlink for each descriptor.
[[nodiscard]] bool active()
{
    return armed.countdown.load() > 0 || armed.failing.load();
}

void arm(const char* folder, FileOpKill::Op op, int n, bool fails, bool exactly = false, bool ending = false)
{
    armed.folder = QByteArray(folder);
    armed.op = op;
    armed.exactly = exactly;
    armed.ending = ending;
    armed.fails = fails;
    armed.failing = false;
    // Set last, because a positive countdown is what makes the request live; the fields it relies
    // on are filled in by then.
    armed.countdown = n;
}

// Whether the operation is to fail.
bool count(FileOpKill::Op op, const QByteArray& path)
{
    // The added slash keeps neighbours out: for "/a/b", "/a/b" and "/a/b/c" count but "/a/bc" does
    // not.
    const bool below = armed.ending ? path.endsWith(armed.folder)
                                    : path == armed.folder || (!armed.exactly && path.startsWith(armed.folder + '/'));
    if (op != armed.op || !below)
        return false;
    if (armed.failing.load())
        return true;
    // fetch_sub returns the value before the subtraction, so just one thread sees 1 and is the
    // n-th. With n = 3 the calls see 3, 2 and 1, and the third is hit. Threads racing past may
    // push the countdown below zero, which counts as spent.
    if (armed.countdown.load() <= 0 || armed.countdown.fetch_sub(1) != 1)
        return false;
    if (!armed.fails)
        std::raise(SIGKILL);
    armed.failing = true;
    return true;
}

// The path is compared as the caller gave it; a relative one is not made full.
bool count(FileOpKill::Op op, const char* path)
{
    return active() && count(op, QByteArray(path));
}

int failed()
{
    errno = EIO;
    return -1;
}

// The path of what the descriptor stands for.
QByteArray pathOf(int fd)
{
    char path[4096] = {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink adds no terminator, so the length it returns decides what is kept; a failure gives
    // an empty path.
    const ssize_t length = ::readlink(link.constData(), path, sizeof path - 1);
    return QByteArray(path, length > 0 ? int(length) : 0);
}

bool countSync(int fd)
{
    return active() && count(FileOpKill::Op::Sync, pathOf(fd));
}

void listSync(const char* kind, int fd, int result)
{
    // Leaving before any other call when the sync failed keeps the errno the real function set.
    if (!listing || result != 0)
        return;
    const QByteArray line = kind + (' ' + pathOf(fd));
    const std::lock_guard<std::mutex> hold(listLock);
    listed.append(line);
}

// A name taken relative to an open folder counts by its full path.
bool countAt(FileOpKill::Op op, int dir, const char* name)
{
    if (!active())
        return false;
    if (dir == AT_FDCWD || name[0] == '/')
        return count(op, QByteArray(name));
    return count(op, pathOf(dir) + '/' + name);
}

bool beforeRename(const char* from, const char* to, int toDir = AT_FDCWD)
{
    // Works apart from the armed request. The size is taken while the source still has its old
    // name, and is -1 where it cannot be read.
    if (killRenameSuffix && QByteArray(to).endsWith(killRenameSuffix)) {
        struct stat written {};
        const long size = ::stat(from, &written) == 0 ? long(written.st_size) : -1;
        std::fprintf(stderr, "killed with a temporary file of %ld bytes\n", size);
        // SIGKILL ends the process without flushing its streams, so the message has to be out
        // before it.
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
    // A rename counts by its target, not by its source.
    return countAt(FileOpKill::Op::Rename, toDir, to);
}

template <class Function>
Function next(const char* name)
{
    // RTLD_NEXT searches behind this program's own definitions; an ordinary lookup would find the
    // wrapper again and recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace FileOpKill {

void killAt(const char* folder, Op op, int n)
{
    arm(folder, op, n, false);
}

void killAtExactly(const char* path, Op op, int n)
{
    arm(path, op, n, false, true);
}

void failAt(const char* folder, Op op, int n)
{
    arm(folder, op, n, true);
}

void failAtEvery(const char* ending, Op op)
{
    // With n = 1 the first match already sets `failing`, so that one and those after it fail.
    arm(ending, op, 1, true, false, true);
}

void listSyncs()
{
    listing = true;
}

QByteArrayList takeSyncs()
{
    const std::lock_guard<std::mutex> hold(listLock);
    // Empties the list but leaves listing on, so the next call returns just the syncs made since.
    return std::exchange(listed, {});
}

void killAtRenameTo(const char* suffix)
{
    killRenameSuffix = suffix;
}

} // namespace FileOpKill

// The C library's functions, seen first by the toolkit in this program.
#define FILE_OP_KILL_EXPORT extern "C" __attribute__((visibility("default")))

FILE_OP_KILL_EXPORT int rename(const char* from, const char* to) noexcept
{
    if (beforeRename(from, to))
        return failed();
    // Looked up at the first call that is passed on, then kept.
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

FILE_OP_KILL_EXPORT int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    if (beforeRename(from, to, toDir))
        return failed();
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

FILE_OP_KILL_EXPORT int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    if (beforeRename(from, to, toDir))
        return failed();
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

FILE_OP_KILL_EXPORT int mkdir(const char* path, mode_t mode) noexcept
{
    if (count(FileOpKill::Op::MakeFolder, path))
        return failed();
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    return real(path, mode);
}

FILE_OP_KILL_EXPORT int mkdirat(int dir, const char* path, mode_t mode) noexcept
{
    if (countAt(FileOpKill::Op::MakeFolder, dir, path))
        return failed();
    static const auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    return real(dir, path, mode);
}

FILE_OP_KILL_EXPORT int rmdir(const char* path) noexcept
{
    if (count(FileOpKill::Op::RemoveFolder, path))
        return failed();
    static const auto real = next<int (*)(const char*)>("rmdir");
    return real(path);
}

FILE_OP_KILL_EXPORT int unlink(const char* path) noexcept
{
    if (count(FileOpKill::Op::Unlink, path))
        return failed();
    static const auto real = next<int (*)(const char*)>("unlink");
    return real(path);
}

FILE_OP_KILL_EXPORT int unlinkat(int dir, const char* path, int flags) noexcept
{
    // With AT_REMOVEDIR unlinkat removes a folder, so it counts as rmdir does.
    if (countAt((flags & AT_REMOVEDIR) ? FileOpKill::Op::RemoveFolder : FileOpKill::Op::Unlink, dir, path))
        return failed();
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    return real(dir, path, flags);
}

FILE_OP_KILL_EXPORT int link(const char* from, const char* to) noexcept
{
    // Counts by the new name, like a rename.
    if (count(FileOpKill::Op::Link, to))
        return failed();
    static const auto real = next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

FILE_OP_KILL_EXPORT int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    if (countAt(FileOpKill::Op::Link, toDir, to))
        return failed();
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

FILE_OP_KILL_EXPORT int fsync(int fd)
{
    if (countSync(fd))
        return failed();
    static const auto real = next<int (*)(int)>("fsync");
    const int result = real(fd);
    listSync("fsync", fd, result);
    return result;
}

FILE_OP_KILL_EXPORT int fdatasync(int fd)
{
    if (countSync(fd))
        return failed();
    static const auto real = next<int (*)(int)>("fdatasync");
    const int result = real(fd);
    // Listed under the same word as fsync, so a listing does not tell the two apart.
    listSync("fsync", fd, result);
    return result;
}

FILE_OP_KILL_EXPORT int syncfs(int fd) noexcept
{
    // Matched by the path the descriptor was opened on, although the call syncs the whole file
    // system that holds it.
    if (countSync(fd))
        return failed();
    static const auto real = next<int (*)(int)>("syncfs");
    const int result = real(fd);
    listSync("syncfs", fd, result);
    return result;
}
