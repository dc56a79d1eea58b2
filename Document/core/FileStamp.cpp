/*
 * Records a file's identity, size, mode and times, so that two stamps can be compared to see
 * whether the file changed in between; settled() tells whether its times are old enough for that
 * comparison to be relied on.
 */
#include "FileStamp.h"

#include <QFile>

namespace {

// Longer than the coarsest file clock, so that a settled file's next write
// cannot fall in the tick of its last one.
constexpr time_t settledSeconds = 3;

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
    device = st.st_dev;
    inode = st.st_ino;
    size = st.st_size;
    mode = st.st_mode;
    modified = st.st_mtim;
    changed = st.st_ctim;
    return true;
}

bool FileStamp::settled(const struct timespec& now) const
{
    // With now at 100 s, a time of 96 s counts as settled and 97 s does not; a time in the future
    // never does.
    return changed.tv_sec < now.tv_sec - settledSeconds && modified.tv_sec < now.tv_sec - settledSeconds;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && mode == other.mode
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

struct timespec FileStamp::now()
{
    struct timespec time {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return time;
}
