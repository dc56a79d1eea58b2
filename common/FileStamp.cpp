#include "FileStamp.h"

#include <QFile>

#include <sys/vfs.h>

namespace {

// Longer than the coarsest file clock, so that a settled file's next write
// cannot fall in the tick of its last one.
constexpr time_t settledSeconds = 3;

thread_local struct timespec (*clockOfThread)() = nullptr;

// Local file systems with change times of a nanosecond or a few that every
// write, rename onto and mode change sets. Not here, so never trusted: FAT and
// exFAT (two-second times, no change time), NFS, SMB/CIFS and other network
// file systems (times cached by the client or set by the server), FUSE (the
// times are whatever the daemon says) and anything not known.
constexpr unsigned long changeTimeFileSystems[] = {
    0xEF53,     // ext2, ext3, ext4
    0x58465342, // XFS
    0x9123683E, // Btrfs
    0x01021994, // tmpfs
    0xF2F52010, // F2FS
    0x794C7630, // overlayfs (the times of the layer below, which is local)
    0x2FC12FC1, // ZFS
    0xCA451A4E, // bcachefs
};

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileStamp::read(const QString& path, bool followLink)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return false;
    *this = of(st);
    return true;
}

FileStamp FileStamp::of(const struct stat& status)
{
    FileStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.mode = status.st_mode;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

bool FileStamp::settled(const struct timespec& now) const
{
    return changed.tv_sec < now.tv_sec - settledSeconds && modified.tv_sec < now.tv_sec - settledSeconds;
}

namespace {

bool keepsTimes(const QString& path)
{
    struct statfs fs {};
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0
           && keepsChangeTimes(static_cast<unsigned long>(fs.f_type));
}

} // namespace

bool FileStamp::memorable(const QString& path, const struct timespec& now) const
{
    return settled(now) && keepsTimes(path);
}

bool FileStamp::contentMemorable(const QString& path, const struct timespec& now) const
{
    return modified.tv_sec < now.tv_sec - settledSeconds && keepsTimes(path);
}

bool FileStamp::sameContent(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && mode == other.mode
           && sameTime(modified, other.modified);
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && mode == other.mode
           && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

struct timespec FileStamp::now()
{
    if (clockOfThread)
        return clockOfThread();
    struct timespec time {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return time;
}

void FileStamp::setThreadClock(struct timespec (*clock)())
{
    clockOfThread = clock;
}

struct timespec (*FileStamp::threadClock())()
{
    return clockOfThread;
}

bool keepsChangeTimes(unsigned long fileSystemType)
{
    for (const unsigned long known : changeTimeFileSystems) {
        if (known == fileSystemType)
            return true;
    }
    return false;
}
