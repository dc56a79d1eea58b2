/*
 * Copies, compares, syncs and removes setup folder trees, and swaps a finished copy in for an
 * older one by renames. In SetupFolderCopy, prepare builds and syncs a whole tree beside the
 * destination before switchOver moves it into place. An open's copy is made in place by
 * copyReplacing, or ahead of time by StagedSetupCopy, which fills a hidden sibling folder on
 * another thread and renames it onto the empty destination once landed. Walks below throw
 * Dir::Failed, which the free functions turn into false. Folders emptied of their files are kept
 * as spares for a later staged copy.
 */
#include "SetupFolderCopy.h"

#include "BackgroundFileWork.h"
#include "CopyInFlight.h"
#include "DocLog.h"
#include "FileStamp.h"
#include "GuidPath.h"
#include "ProjectFolder.h"
#include "SetupFolderOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Adds to m_children without emptying it, so a node is scanned once; a second scan would list each
// entry twice. An unreadable folder anywhere below ends the whole scan by the throw.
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
        // A link to a folder becomes a file node, so the walk never follows it: it cannot loop,
        // and a removal takes the link and leaves what it points to.
        if (entry.isDir() && !entry.isSymLink()) {
            auto node = std::make_unique<DirNode>(path, name);
            node->scan();
            m_children.push_back(std::move(node));
        } else {
            m_children.push_back(std::make_unique<DirFileNode>(path, name));
        }
    }
}

// The root's content goes straight into `destination`, any other folder into one of its own name
// there: a child Devs copied to /p/Setup lands in /p/Setup/Devs.
void DirNode::copyTo(const QString& destination, const QString& older) const
{
    const QString target = isRoot() ? destination : appendPath(destination, lastPathPart(name()));
    // Made once: a folder that stands already is taken as it is.
    if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0 && (errno != EEXIST || !QFileInfo(target).isDir()))
        throw Dir::Failed;
    // The older copy's path goes down in step with the target, so that each file meets its
    // namesake. An empty path stays empty all the way down, which turns linking off.
    const QString olderTarget = isRoot() || older.isEmpty() ? older : appendPath(older, lastPathPart(name()));
    for (const auto& child : m_children)
        child->copyTo(target, olderTarget);
}

void DirNode::remove()
{
    // Children go first, since rmdir takes empty folders only. An entry the scan did not list,
    // such as a hidden one, keeps its folder from going and ends the removal with the throw.
    for (const auto& child : m_children)
        child->remove();
    if (!isRoot() && !QDir().rmdir(fullPath()))
        throw Dir::Failed;
}

// ---- files -----------------------------------------------------------------------------------

void DirFileNode::collectFiles(const QString& suffix, QStringList& list) const
{
    // An empty suffix takes every file. The match minds case: ".dat" does not take "A.DAT".
    if (suffix.isEmpty() || name().endsWith(suffix, Qt::CaseSensitive))
        list << fullPath();
}

void DirFileNode::copyTo(const QString& destination, const QString& older) const
{
    using namespace SetupFolderOps;
    const QString target = appendPath(destination, lastPathPart(name()));
    // The copy overwrites: an older file of that name goes first.
    const QFileInfo existing(target);
    // exists() looks through a link and is false for one whose target is gone; isSymLink() catches
    // that one, which would otherwise still occupy the name.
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
    // A link is left out because setPermissions would change the file it points to.
    if (!info.isSymLink() && !info.isWritable())
        QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!QFile::remove(path))
        throw Dir::Failed;
}

// ---- free functions --------------------------------------------------------------------------

bool copyNewFile(const QString& source, const QString& target)
{
    using namespace SetupFolderOps;
    return copyFile(source, target);
}

qsizetype rememberedEqualPairs()
{
    using namespace SetupFolderOps;
    return equalPairs().size();
}

// Makes one level: false when the parent is missing, and also when the folder stands already.
// prepare relies on the latter to keep out of a tree it did not make.
bool createFolder(const QString& path)
{
    return QDir().mkdir(path);
}

// `keep` is compared with the names directly in `folder`, not with those further down. The folder
// itself stays, and after a failure whatever was removed before it stays removed.
bool clearFolder(const QString& folder, const QString& keep)
{
    using namespace SetupFolderOps;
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
    // Where clearFolder passes over an entry, rmdir fails and the folder stays with that entry in
    // it; removeTree is the one that goes by the open folder instead.
    return clearFolder(folder) && QDir().rmdir(folder);
}

bool removeTree(const QString& path)
{
    using namespace SetupFolderOps;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // A path that does not exist counts as removed, so callers can clear a place without asking
    // first. lstat looks at the path itself: a link is unlinked below and its target left alone.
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

QString spareFoldersOf(const QString& setup)
{
    // cleanPath drops a trailing slash, with which fileName() would be empty: /w/Setup/ gives
    // /w/.Setup.spare. Lying in the same parent folder, the spares can be moved there and back by
    // a plain rename.
    const QFileInfo place(QDir::cleanPath(setup));
    return place.absolutePath() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".spare");
}

// Takes the files out of the setup folder, moves the remaining folders to the spare place and
// leaves an empty folder where they were. False means that nothing was kept as spare from this
// call.
bool retireSetupFolder(const QString& setup)
{
    using namespace SetupFolderOps;
    const QByteArray name = QFile::encodeName(setup);
    // The mode read here goes to the folder that takes this one's place. mkdir cuts it by the
    // umask (0775 under 022 gives 0755), so chmod sets it again afterwards.
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    std::vector<LevelEntry> entries;
    {
        const OpenFd top(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!top.valid() || !listLevel(top.get(), entries, Hidden::Listed))
            return false;
        // With nothing to keep, spare folders from an earlier call are left as they are.
        if (entries.empty())
            return true;
        // Only what holds no file is kept: nothing of the project it held.
        if (!scrubBelow(top.get(), Sharing::WideLevel)) {
            removeBelow(top.get(), Sharing::WideLevel);
            return false;
        }
    }
    const QByteArray spare = QFile::encodeName(spareFoldersOf(setup));
    // An empty folder left in its place and the kept ones moved aside: a
    // rename onto the spare folders would need them empty.
    if (!removeTree(QFile::decodeName(spare)) || ::rename(name.constData(), spare.constData()) != 0
        || ::mkdir(name.constData(), status.st_mode & 07777) != 0) {
        // Reached with the old folders still in place, or moved away with no new folder made.
        // removeTree is true for a missing path too, so both cases come to the second mkdir.
        if (removeTree(setup))
            ::mkdir(name.constData(), status.st_mode & 07777);
        return false;
    }
    ::chmod(name.constData(), status.st_mode & 07777);
    return true;
}

// Like retireSetupFolder, for a tree that has already been moved away from `setup`: no empty
// folder is left in its place. When it cannot become the spare, it is removed instead.
bool retireSetupFolderAside(const QString& tree, const QString& setup)
{
    using namespace SetupFolderOps;
    const QByteArray name = QFile::encodeName(tree);
    {
        const OpenFd top(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!top.valid() || !scrubBelow(top.get(), Sharing::WideLevel)) {
            removeTree(tree);
            return false;
        }
    }
    const QString spare = spareFoldersOf(setup);
    if (!removeTree(spare) || ::rename(name.constData(), QFile::encodeName(spare).constData()) != 0) {
        removeTree(tree);
        return false;
    }
    return true;
}

// Brings the names in the folder to disk, such as those a rename changed. What the files hold is
// not covered; syncTree syncs that file by file.
bool syncFolderEntries(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The two sides are listed with different filters, so the order of the arguments matters; the
// recursive call passes b, the destination's entry, first for that reason.
bool sameTree(const QString& destination, const QString& source)
{
    using namespace SetupFolderOps;
    if (source.isEmpty() || destination.isEmpty())
        return false;
    const QDir from(source);
    const QDir to(destination);
    if (!from.exists() || !to.exists() || !from.isReadable() || !to.isReadable())
        return false;
    const QFileInfoList wanted = from.entryInfoList(copiedEntries, QDir::Name);
    const QFileInfoList held = to.entryInfoList(allEntries, QDir::Name);
    // Equal counts keep held.at(i) in range below. Both lists are sorted by name, so comparing
    // them pair by pair finds any entry that one side lacks.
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
    using namespace SetupFolderOps;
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
    // `why` is written in either case, and emptied when nothing was found, so no reason from an
    // earlier call lingers in it.
    if (why)
        *why = found.isEmpty() ? QString() : reason;
    return found;
}

// The destination has to exist; it is not made here. A failure part way leaves it partly brought
// level, as nothing is rolled back.
bool syncFolder(const QString& destination, const QString& source)
{
    using namespace SetupFolderOps;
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
    // The path is still set when the tree was never switched in. It is kept only if a switch was
    // tried and the tree is stamped, for a later open to put in place; an unstamped tree goes even
    // after a failed switch.
    if (m_preparedPath.isEmpty() || (m_switchStarted && m_stamped))
        return;
    if (!removeTree(m_preparedPath))
        qCWarning(lcDoc).noquote() << "the unused setup copy" << m_preparedPath << "cannot be removed";
}

bool SetupFolderCopy::prepare(const QString& suffix, const QByteArray& digest)
{
    m_suffix = suffix;
    m_stamped = !digest.isEmpty();
    // For /p/Setup and the suffix ".b", the tree is /p/Setup.b followed by newTreeMark, while
    // /p/Setup.b itself stays free for the backup switchOver makes.
    const QString prepared = m_destination + suffix + QLatin1String(ProjectFolder::newTreeMark);
    if (!createFolder(prepared))
        return false;
    // The stamp goes in last: a tree without one was never finished.
    const bool copied = copyFolder(prepared, m_source, m_destination);
    BackgroundFileWork::setProgress(40);
    // The sync comes after the stamp so that it covers the stamp too. It gets the same older
    // folder as the copy did: files linked from there are the ones it may pass over.
    if (copied && (!m_stamped || ProjectFolder::writeStamp(prepared, digest, suffix))
        && syncTree(prepared, m_destination)) {
        // Set once the tree is complete and synced; switchOver refuses to run without it.
        m_preparedPath = prepared;
        return true;
    }
    if (!removeTree(prepared))
        qCWarning(lcDoc).noquote() << "the partial setup copy" << prepared << "cannot be removed";
    return false;
}

// Two renames: the destination to the backup name, then the prepared tree to the destination.
// NotMovedAside means the first one failed and the old copy still stands in its place.
int SetupFolderCopy::switchOver(bool keepBackup)
{
    if (m_preparedPath.isEmpty())
        return CopyFailed;
    // Set before the first rename, so that a stamped tree outlives a failure of either one (see
    // the destructor).
    m_switchStarted = true;
    const QString backup = m_destination + m_suffix;
    const QFileInfo old(m_destination);
    const bool moving = old.exists() || old.isSymLink();
    if (moving) {
        if (!QDir().rename(m_destination, backup))
            return NotMovedAside;
        // Names the older copy for as long as it is out of its place. If the second rename fails
        // and the older copy cannot be moved back either, the path stays set.
        m_backupPath = backup;
    }
    if (!QDir().rename(m_preparedPath, m_destination)) {
        if (moving && QDir().rename(backup, m_destination))
            m_backupPath.clear();
        return CopyFailed;
    }
    m_preparedPath.clear();
    m_backupPath.clear();
    // Comes before the backup is removed: otherwise a crash could lose the renames from disk when
    // the older copy's files are already deleted.
    syncFolderEntries(old.absolutePath());
    // The new copy is in place by now, so a backup that cannot be removed is logged and the result
    // is still Done.
    if (moving && keepBackup)
        m_keptBackup = backup;
    else if (moving && !removeTree(backup))
        qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << backup;
    return Done;
}

int SetupFolderCopy::copyWithBackup(bool keepBackup, const QString& suffix)
{
    // The empty digest leaves the tree unstamped, so the destructor removes it if the switch
    // fails.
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
    using namespace SetupFolderOps;
    // Both are fetched here, on the calling thread; inside the job they would be those of the
    // thread that runs it. The memo is held by pointer, so it has to outlive the job.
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
    // Device and inode identify the source folder itself, whatever its path comes to name later
    // (see copies).
    dev_t device = 0;
    ino_t inode = 0;
    // Set by the destructor of StagedSetupCopy while the copying thread may be reading it through
    // copyCalledOff, hence atomic.
    std::atomic<bool> calledOff{false};

    // Runs when the last holder lets go. The copying thread's job shares ownership, so neither
    // descriptor is closed under a running copy.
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

// Null means that nothing was staged, and the caller has to copy in the usual way. `first` runs on
// the copying thread, ahead of the copy.
std::unique_ptr<StagedSetupCopy> StagedSetupCopy::start(const QString& source, const QString& destination,
                                                        std::function<void()> first)
{
    using namespace SetupFolderOps;
    // Only a destination that holds nothing can simply be replaced by the
    // staged folder; one that holds files is brought level file by file.
    struct stat held {};
    if (::lstat(QFile::encodeName(destination).constData(), &held) != 0 || !S_ISDIR(held.st_mode))
        return nullptr;
    {
        // Hidden entries count as well: a rename onto a folder fails if it holds anything at all.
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
    // mkdtemp replaces the six X in the buffer itself, so `name` holds the real path from here on:
    // /w/Setup gives /w/.Setup. and six characters.
    if (!::mkdtemp(name.data()))
        return nullptr;
    // The spare folders take the fresh folder's place; the copy fills them.
    ::rename(QFile::encodeName(spareFoldersOf(destination)).constData(), name.constData());
    folders->staging = QFile::decodeName(name);
    // Opened after the rename: a descriptor taken before it would belong to the fresh folder that
    // the spare ones replaced. Without spare folders the rename fails and the fresh folder is
    // used.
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
                     // Lives on this thread's stack, so the pointer to it is taken back before the
                     // job returns. Catching Dir::Except around fillLevel makes sure that point is
                     // reached after a failure too.
                     std::atomic<bool> shared{false};
                     wideLevelShared = &shared;
                     bool copied = true;
                     try {
                         fillLevel(folders->to, folders->from);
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
    // The order matters: the copy is told to stop, then waited for, then its tree removed.
    // Removing it earlier would race with a thread still adding files.
    m_folders->calledOff = true;
    m_copied.wait();
    if (!removeTree(m_folders->staging))
        qCWarning(lcDoc).noquote() << "the unused setup copy" << m_folders->staging << "cannot be removed";
}

// True for the very folder that was opened at the start, not merely the same path: another folder
// moved there since gives false. The open descriptor keeps the inode number from being reused
// meanwhile.
bool StagedSetupCopy::copies(const QString& source) const
{
    struct stat status {};
    return ::lstat(QFile::encodeName(source).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_dev == m_folders->device && status.st_ino == m_folders->inode;
}

std::unique_ptr<CopyInFlight> StagedSetupCopy::land()
{
    // From here the job below owns the staged folder: it renames or removes it, and the destructor
    // neither calls the copy off nor waits for it.
    m_landed = true;
    return std::make_unique<CopyInFlight>(
        m_folders->destination, m_folders->source,
        [folders = m_folders, copied = m_copied,
         inPlace = replacingContentFor(m_folders->destination, m_folders->source)] {
            const QByteArray staging = QFile::encodeName(folders->staging);
            // get() waits for the staged copy to end. The rename then replaces the destination in
            // one step, which works as long as that is still an empty folder.
            if (copied.get() && ::rename(staging.constData(), QFile::encodeName(folders->destination).constData()) == 0)
                return true;
            // Something came into the destination after all, or the staged
            // copy failed: the copy is made in place, as without staging.
            const bool copiedInPlace = inPlace();
            if (!removeTree(folders->staging))
                qCWarning(lcDoc).noquote() << "the unused setup copy" << folders->staging << "cannot be removed";
            // The in-place copy alone decides the result; a staged folder that cannot be removed
            // is only logged.
            return copiedInPlace;
        });
}
