#pragma once
// The folder and file operations the setup copy is built from: open, list,
// link, clone or copy, remove and sync, through open folders where a tree is
// large, and the threads that share a wide level. Private to the setup
// copy's own sources; a failure inside a tree is thrown as Dir::Except.

#include "FileStamp.h"
#include "SetupFolderCopy.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include <unistd.h>

namespace SetupFolderOps {

// The listing a copy or removal works on: folders and files, links among
// them, no hidden entries.
constexpr QDir::Filters copiedEntries = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot;
// Everything there is, for a destination that must hold nothing else.
constexpr QDir::Filters allEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
constexpr qint64 compareChunk = 64 * 1024;

// The mode bits alone: the "User" flags say what this process may do, which
// for root is everything, and would add write bits to a read-only copy.
QFileDevice::Permissions modeOf(const QFileInfo& entry);
bool isFolder(const QFileInfo& entry);

// Pairs of files found equal, by their paths, with the stamps they had then.
// Saving and opening compare the same thousands of unchanged files each time;
// a pair of settled files whose stamps are still the same is equal without
// reading it again. Pairs with a file of an older copy, which stands under a
// name of its own each save, are never asked for again and not remembered.
struct EqualPair {
    FileStamp first;
    FileStamp second;
};

// A copy made on a thread of its own for another thread compares with that
// thread's pairs, which that thread leaves alone until the copy is done.
extern thread_local FileMemo<EqualPair>* lentEqualPairs;
FileMemo<EqualPair>& equalPairs();

enum class PairMemo { Use, Skip };

// Regular files (not links) with the same permission bits, size and bytes.
bool sameFile(const QFileInfo& first, const QFileInfo& second, PairMemo memo = PairMemo::Use);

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

OpenFd openFolderAt(int parent, const char* name);
OpenFd openFolder(const QString& path);

// A file system that cannot clone says so for every file: a thread asks once
// per tree it copies.
void resetClones();

// A new file `name` in the folder `to` with the bytes and permission bits of
// the regular file `name` in the folder `from` (AT_FDCWD and full paths do
// too). Unlike QFile::copy it does not sync each file to disk: a save syncs
// its whole copy once at the end, and the working folder needs no sync. A
// failure removes what was written.
bool copyFileAt(int from, const char* source, int to, const char* target);
bool copyFile(const QString& source, const QString& target);

// Removes one entry of a listing, a folder with everything below it.
void removeEntry(const QString& folder, const QFileInfo& entry);

// One entry of a folder's listing. Hidden names are left out, as copies
// leave them out; links are never followed.
struct LevelEntry {
    enum class Kind { Folder, File, Link, Other };
    QByteArray name;
    Kind kind;
};

enum class Hidden { Left, Listed };

// The entries of the open folder, read from its start.
bool listLevel(int folder, std::vector<LevelEntry>& entries, Hidden hidden = Hidden::Left);

// `work` for every index below `count`, by this thread and up to `threads` - 1
// others, each taking the next index left; whether every call succeeded, none
// throwing. A thread that cannot be started leaves its share to the others.
bool shareOut(size_t count, int threads, const std::function<bool(size_t)>& work);

// A wide level, the first under `shared`, copied by several threads: making
// folders and links is the file system's work, on a processor of its own for
// each thread. True when this level was that one and every entry is copied
// by `copy`; a failure of any entry throws, as one thread's copy would.
bool copiedByThreads(std::atomic<bool>& shared, const std::vector<LevelEntry>& entries,
                     const std::function<void(const LevelEntry&)>& copy);

// Links that fail for one file of a tree fail for all of it: a thread asks
// once per tree it copies.
void resetLinks();

// Set on a thread whose copy may be called off: it stops at the next folder.
extern thread_local const std::atomic<bool>* copyCalledOff;

// Set on a thread whose copy may share its first wide level with other
// threads; the first level that takes it clears it for the rest of the tree.
extern thread_local std::atomic<bool>* wideLevelShared;

// The content of the open folder `from` into the open folder `to`, which
// holds none of it; files are linked where the file system allows.
void copyLevel(int to, int from);
QString childPath(const QString& folder, const QByteArray& name);

// The content of the open folder `from` into the open folder `to`, which
// holds only folders (a spare tree of an earlier copy, or nothing): a folder
// it holds is taken for one of the same name, else renamed to one that is
// missing, and only what is still missing then is made; folders left over
// go. Folders come from the file system's search for a free inode, which
// skips every inode freed in the last while, so reusing them spares that
// search right after the last copy's folders were let go.
void fillLevel(int to, int from);

// Brings the folder `to` (at `toPath`) level with `from` (at `fromPath`).
void syncLevel(int to, int from, const QString& toPath, const QString& fromPath);

enum class Sharing { None, WideLevel };

// Everything below the open folder, hidden entries too; links are removed,
// never followed. Goes on past what cannot be removed.
bool removeBelow(int folder, Sharing sharing = Sharing::None);

// Everything below the open folder but its folders, hidden entries too;
// links are removed, never followed. False when something cannot be removed.
bool scrubBelow(int folder, Sharing sharing = Sharing::None);

// What the copy would stop at, looked for before the open lets the previous
// project go.
QString firstUncopiableBelow(int folder, const QString& path, QString& why);

} // namespace SetupFolderOps
