#pragma once
// The setup data of a project as plain files: a small folder-tree family that
// lists a folder recursively and copies or removes it, the free functions on
// top of it, and the copier that writes a project's new setup copy beside the
// old one and then puts it in place.
//
// Listings take folders and files, not hidden entries. Symbolic links are
// taken as files: removing one removes the link, never what it points to, and
// copying one fails, as copies take regular files only.
// Two files are equal when both are regular files (not links) with the same
// permissions, size and bytes.
// Used on the thread that calls the document; no locks.

#include <QString>
#include <QStringList>

#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class CopyInFlight;
class KXDoc;
class KXDocCore;

// One node of a folder tree. A failure inside the tree is thrown as
// Dir::Except and caught by the free functions below.
class Dir {
public:
    enum Except { Failed = 0 };

    Dir(QString parentPath, QString name);
    virtual ~Dir();
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;

    // Full paths of the files below whose name ends in `suffix` (every file
    // when it is empty), case-sensitive.
    virtual void collectFiles(const QString& suffix, QStringList& list) const;
    virtual void scan();
    // Copies the node into the folder `destination`; a root copies only its
    // content. A file equal to the one of its name in `older` (the folder of
    // an earlier copy that stands where `destination` stands; empty for none)
    // is hard-linked from there instead of written again.
    virtual void copyTo(const QString& destination, const QString& older) const;
    // Removes the node; a root keeps its own folder.
    virtual void remove();

    [[nodiscard]] QString fullPath() const;
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] bool isRoot() const { return m_parentPath.isEmpty(); }

private:
    QString m_parentPath;
    QString m_name;
};

// The children of a folder node, in the order added; owns them.
using DirList = std::vector<std::unique_ptr<Dir>>;

class DirNode : public Dir {
public:
    using Dir::Dir;

    void collectFiles(const QString& suffix, QStringList& list) const override;
    void scan() override;
    void copyTo(const QString& destination, const QString& older) const override;
    void remove() override;

private:
    DirList m_children;
};

class DirFileNode : public Dir {
public:
    using Dir::Dir;

    void collectFiles(const QString& suffix, QStringList& list) const override;
    void copyTo(const QString& destination, const QString& older) const override;
    // A read-only file loses its read-only state first.
    void remove() override;
};

// One level: the parent must exist.
bool createFolder(const QString& path);
// Everything below the folder goes, the folder stays, and so does the entry
// named `keep` at its top when one is given. False when the folder does not
// exist or something cannot be removed.
bool clearFolder(const QString& folder, const QString& keep = QString());
// clearFolder, then the folder itself.
bool removeFolder(const QString& folder);
// The folder and everything below it, hidden entries too; a link is removed,
// never followed. True when nothing of it is left.
bool removeTree(const QString& path);
// The folder `path`, everything below it and its own entry in the folder
// that holds it are on disk; links are not followed. A file that is the
// `older` copy's own under the same name is taken to be on disk already (its
// save synced it): only its name is, with its folder.
bool syncTree(const QString& path, const QString& older = QString());
// The entries of the folder (renames, new and removed names) are on disk.
bool syncFolderEntries(const QString& folder);
// The tree below `source` into `destination` (made as needed, files of the
// same name overwritten, other files kept). Files equal to those at the same
// place below `older` are hard-linked from there where the file system allows.
bool copyFolder(const QString& destination, const QString& source, const QString& older = QString());
// Whether the two trees hold the same folders and equal files. Hidden entries
// of `source` are left out, as a copy leaves them; any of `destination` make
// the trees differ.
bool sameTree(const QString& destination, const QString& source);
// The first entry at or below `folder` (the folder itself included) that a
// copy would stop at: one that is neither a folder nor a regular file (a
// symbolic link to anything, a FIFO, a device or a socket), or that this user
// cannot list or read. Empty when there is none; `why` says what is wrong with
// it. Hidden entries, which copies leave out, are not looked at.
[[nodiscard]] QString firstUncopiableEntry(const QString& folder, QString* why = nullptr);
// Brings `destination` level with `source`: equal files and their folders
// stay as they are, differing ones are replaced, entries that `source` lacks
// go, missing ones are copied. A missing file its owner may write is linked
// from `source` where the file system allows, so the two names are one file
// until a writer puts a new file in its place (none writes one in place).
// The folders must exist.
bool syncFolder(const QString& destination, const QString& source);
// A new file `target`, which must not exist yet, with the bytes and
// permission bits of the regular file `source` (not a link), copied inside
// the kernel and not synced; a failure removes what was written.
bool copyNewFile(const QString& source, const QString& target);
// Where the working setup folder `setup` keeps its spare folders: a hidden
// folder beside it, which clearing the working folder leaves, holding only
// folders.
[[nodiscard]] QString spareFoldersOf(const QString& setup);
// Empties the working setup folder `setup` for the next project: its files
// go, its folders are kept out of sight as its spare folders (replacing
// older ones) for the next open's copy to take, and `setup` is left empty.
// False when something cannot be removed; what is left is then removed as
// removeTree does, and `setup` is empty all the same where it can be.
bool retireSetupFolder(const QString& setup);
// The same for `tree`, a working setup folder that an open over the open
// project kept aside until it went ahead: its files go and its folders
// become the spare folders of the working setup folder `setup`, replacing
// older ones. False when something cannot be removed; `tree` is then
// removed as removeTree does.
bool retireSetupFolderAside(const QString& tree, const QString& setup);
// How many pairs of equal files this thread remembers, so that they need not
// be read again while both stay unchanged.
[[nodiscard]] qsizetype rememberedEqualPairs();

// This thread's memories of equal and saved file pairs and its clock, lent
// to a thread that runs this thread's save in its stead: a loan made on
// that thread gives it them until the loan ends, and the lending thread
// leaves them alone meanwhile.
class FileMemoLoan {
public:
    struct Memos {
        void* equalPairs = nullptr;
        void* savedPairs = nullptr;
        struct timespec (*clock)() = nullptr;
    };
    [[nodiscard]] static Memos ofThisThread();

    explicit FileMemoLoan(const Memos& memos);
    ~FileMemoLoan();
    FileMemoLoan(const FileMemoLoan&) = delete;
    FileMemoLoan& operator=(const FileMemoLoan&) = delete;

private:
    Memos m_before;
};

// One save's or open's copy of the setup folder. A save writes the whole new
// copy beside the old one (`prepare`) and switches the two only once the
// project file that belongs to the new one is on disk (`switchOver`; the
// reason is in ProjectStore::saveProject).
class SetupFolderCopy {
public:
    enum Result { Done = 0, CopyFailed = 1, NotMovedAside = 2 };

    SetupFolderCopy(KXDoc* doc, KXDocCore* core, QString source, QString destination);
    // Removes a prepared copy that was never switched in, or one without a
    // stamp whose switch failed: no project file can name it.
    ~SetupFolderCopy();
    SetupFolderCopy(const SetupFolderCopy&) = delete;
    SetupFolderCopy& operator=(const SetupFolderCopy&) = delete;

    // Writes the complete copy of the source as destination + suffix +
    // ProjectFolder::newTreeMark, files of the old copy that equal the
    // source's linked rather than copied, then the stamp naming `digest` (none
    // when it is empty), and syncs it all to disk. False when any of it
    // fails; the partial copy is then removed and the destination untouched.
    bool prepare(const QString& suffix, const QByteArray& digest);
    // Puts the prepared copy in place: the old one is renamed to destination
    // + suffix and removed afterwards unless `keepBackup` is set (a backup
    // that cannot be removed stays and does not fail the switch; a kept one
    // is keptBackup()). A failed rename leaves the old copy where it was; the
    // prepared copy then stays when stamped, for the next open to put in
    // place.
    int switchOver(bool keepBackup);
    // prepare without a stamp, then switchOver.
    int copyWithBackup(bool keepBackup, const QString& suffix);
    // Makes the destination hold what the source holds and nothing else; an
    // empty source empties it.
    bool copyReplacing();
    // copyReplacing on a thread of its own, while this thread reads the
    // source's files in the destination's place (CopyInFlight); the copy is
    // finished with the result.
    [[nodiscard]] std::unique_ptr<CopyInFlight> copyReplacingAside() const;
    // The old copy while it stands under the backup name during a switch;
    // empty otherwise.
    [[nodiscard]] const QString& backupPath() const { return m_backupPath; }
    // The prepared copy while it stands beside the destination; empty otherwise.
    [[nodiscard]] const QString& preparedPath() const { return m_preparedPath; }
    // The old copy a switch with `keepBackup` left under the backup name;
    // empty when there was none.
    [[nodiscard]] const QString& keptBackup() const { return m_keptBackup; }

private:
    [[maybe_unused]] KXDoc* m_doc;
    [[maybe_unused]] KXDocCore* m_core;
    QString m_source;
    QString m_destination;
    QString m_suffix;
    QString m_preparedPath;
    QString m_backupPath;
    QString m_keptBackup;
    bool m_stamped = false;
    bool m_switchStarted = false;
};

// An open's copy of the project's setup folder, started before the open knows
// it will go ahead: when the working setup folder is empty, as after a new
// project, the copy is made on a thread of its own into a hidden folder
// beside it (its spare folders, retireSetupFolder, where there are any),
// while the project file is parsed and checked. The open lands it
// once it goes ahead; a copy that is not landed is called off and removed.
class StagedSetupCopy {
public:
    // Null when `destination` is not an empty folder or no thread can start.
    // `first`, when given, runs on the copy's thread before the copy.
    [[nodiscard]] static std::unique_ptr<StagedSetupCopy> start(const QString& source, const QString& destination,
                                                                std::function<void()> first = {});
    ~StagedSetupCopy();
    StagedSetupCopy(const StagedSetupCopy&) = delete;
    StagedSetupCopy& operator=(const StagedSetupCopy&) = delete;

    // Whether the folder standing at `source` now is the one being copied.
    [[nodiscard]] bool copies(const QString& source) const;
    // The copy as a CopyInFlight into the destination: its end puts the
    // staged folder in the destination's place, or, where the destination
    // holds something by then, copies into it as copyReplacing does.
    [[nodiscard]] std::unique_ptr<CopyInFlight> land();

private:
    struct Folders;
    StagedSetupCopy(std::shared_ptr<Folders> folders, std::shared_future<bool> copied);

    std::shared_ptr<Folders> m_folders;
    std::shared_future<bool> m_copied;
    bool m_landed = false;
};
