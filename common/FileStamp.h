#pragma once
// What stat says of a file's version, for remembering that a file was found
// to hold something without reading it again while it stays that version.
//
// A write, a rename over the file or a change of its mode changes the stamp,
// except within one tick of the file's clock (a clock tick; two seconds on
// FAT): only a file that has not changed for a few seconds is settled, and
// only a settled file's stamp is taken to stand for its content, so that any
// later write falls in a later tick. File systems whose change times cannot be
// relied on (FAT, exFAT, network and FUSE mounts: coarse, cached or set by a
// server) are not taken to stand for anything.

#include <QHash>
#include <QString>

#include <sys/stat.h>
#include <time.h>

#include <utility>

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    struct timespec modified {};
    struct timespec changed {};

    // False when the file cannot be looked at. A link is followed unless
    // `followLink` is false, when the link itself is stamped.
    bool read(const QString& path, bool followLink);
    // The stamp of what `status` describes.
    [[nodiscard]] static FileStamp of(const struct stat& status);
    [[nodiscard]] bool isRegularFile() const { return S_ISREG(mode); }
    // Unchanged for some seconds before `now` (the real-time clock, taken
    // before the file was read).
    [[nodiscard]] bool settled(const struct timespec& now) const;
    // Settled, and `path` (the file stamped) is on a file system that keeps
    // change times: only then may the stamp stand for the file's content.
    [[nodiscard]] bool memorable(const QString& path, const struct timespec& now) const;
    [[nodiscard]] bool operator==(const FileStamp& other) const;
    // The same file, unchanged but for its change time, which a link made or
    // removed sets too (every save links the working files into the
    // project's copy, and the removal of the copy before unlinks them). Only
    // for files that are replaced by a rename, never written in place with
    // their modification time put back.
    [[nodiscard]] bool sameContent(const FileStamp& other) const;
    // As memorable, by the modification time alone: for sameContent.
    [[nodiscard]] bool contentMemorable(const QString& path, const struct timespec& now) const;

    // The real-time clock: this thread's own when one was set, else the system's.
    [[nodiscard]] static struct timespec now();
    // Sets this thread's clock (null for the system's again), so that a test
    // can let files settle without waiting for them.
    static void setThreadClock(struct timespec (*clock)());
    // The clock set for this thread, null for the system's.
    [[nodiscard]] static struct timespec (*threadClock())();
};

// Whether a file system of this type (statfs's f_type) gives every change of a
// file a new change time of its own. Only the local kinds known to do so
// answer true.
[[nodiscard]] bool keepsChangeTimes(unsigned long fileSystemType);

// What a thread has found out about files, by a key of the caller's; an entry
// holds its files' stamps and stands only while they are unchanged. Bounded:
// past the limit it starts afresh, since names of removed files never match.
template <class Entry>
class FileMemo {
public:
    [[nodiscard]] const Entry* find(const QString& key) const
    {
        const auto found = m_entries.constFind(key);
        return found == m_entries.constEnd() ? nullptr : &found.value();
    }
    void remember(const QString& key, Entry entry)
    {
        if (m_entries.size() >= maxEntries)
            m_entries.clear();
        m_entries.insert(key, std::move(entry));
    }
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }

private:
    // Far more than the files of one project.
    static constexpr qsizetype maxEntries = 100000;
    QHash<QString, Entry> m_entries;
};
