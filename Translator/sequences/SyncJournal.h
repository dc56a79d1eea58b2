#pragma once
// What a synchronisation changed in the project, kept so that a transfer
// that does not run to its end can put the project back as it found it.
//
// Each local file is kept once, before its first change (its bytes, or that
// it did not exist); each folder made on the way is kept so that it can go
// again when it is left empty; each document value is kept as the action
// that writes the old value back. Restoring runs in the reverse order of
// keeping; committing forgets everything.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFile;
class QTemporaryFile;

class SyncJournal {
public:
    // Files larger than this are kept in a temporary file in the spool
    // folder, not in memory.
    static constexpr qint64 kMemoryLimit = 1024 * 1024;

    SyncJournal();
    ~SyncJournal();
    SyncJournal(const SyncJournal&) = delete;
    SyncJournal& operator=(const SyncJournal&) = delete;

    // Where large files are kept: beside the project, so that they need not
    // fit into memory nor into a small temporary file system. Empty keeps a
    // large file beside itself.
    void setSpoolFolder(const QString& folder) { m_spoolFolder = folder; }

    // Call before the file at path is written, replaced or removed. False,
    // keeping nothing, when the file exists but could not be read whole (or
    // spooled): the caller must then leave it alone, as it could not be put
    // back.
    [[nodiscard]] bool keepFile(const QString& path);
    // For a file about to be removed: kept as keepFile keeps it when it is
    // there, nothing kept when it is not (a file made later by someone else
    // then stays on restoring). exists tells which, as the keeping finds it
    // out anyway: the caller needs no look of its own.
    [[nodiscard]] bool keepFileToRemove(const QString& path, bool& exists);
    // Makes the folder and every missing parent, keeping those it made.
    // A folder found or made once is taken to stay until forgetFolders,
    // commit or restore: a synchronisation writes many files into each of a
    // few folders, and looking at the folder before each write cost a stat
    // for every file. A write that fails for a folder gone since calls
    // forgetFolders and tries once more.
    bool makeFolder(const QString& path);
    void forgetFolders() { m_folders.clear(); }
    // Call before a document value is changed; the first undo kept under a
    // key wins, so the value from before the synchronisation comes back.
    void keepValue(const QString& key, std::function<void()> undo);

    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    // Puts back every file, folder and value kept; false when a file could
    // not be put back (the others still are).
    bool restore();
    // Forgets everything kept, the project staying as it is now.
    void commit();

private:
    struct Entry {
        enum Kind { File, Folder, Value } kind = File;
        QString path;
        bool existed = false;
        QByteArray bytes;
        // The bytes of a file above kMemoryLimit instead.
        std::shared_ptr<QTemporaryFile> spool;
        std::function<void()> undo;
    };
    // Reads the open descriptor's file (path names it) and closes it; false
    // for no descriptor or a file that cannot be read whole.
    bool readInto(int fd, const QString& path, Entry& entry) const;
    // What readInto does through a file: a large file is spooled.
    bool spoolInto(QFile& file, const QString& path, Entry& entry) const;
    static bool putBack(const Entry& entry);
    bool keep(const QString& path, bool keepAbsent, bool& exists);
    // What makeFolder does when the folder is not remembered.
    bool makeFolderNow(const QString& path);

    std::vector<Entry> m_entries;
    QSet<QString> m_kept;
    // The folders makeFolder found or made, as it was given them.
    QSet<QString> m_folders;
    QString m_spoolFolder;
};
