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
#include <vector>

class SyncJournal
{
public:
    SyncJournal() = default;
    SyncJournal(const SyncJournal &) = delete;
    SyncJournal &operator=(const SyncJournal &) = delete;

    // Call before the file at path is written, replaced or removed.
    void keepFile(const QString &path);
    // Makes the folder and every missing parent, keeping those it made.
    bool makeFolder(const QString &path);
    // Call before a document value is changed; the first undo kept under a
    // key wins, so the value from before the synchronisation comes back.
    void keepValue(const QString &key, std::function<void()> undo);

    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    // Puts back every file, folder and value kept; false when a file could
    // not be put back (the others still are).
    bool restore();
    void commit();

private:
    struct Entry
    {
        enum Kind { File, Folder, Value } kind = File;
        QString path;
        bool existed = false;
        QByteArray bytes;
        std::function<void()> undo;
    };
    static bool putBack(const Entry &entry);

    std::vector<Entry> m_entries;
    QSet<QString> m_kept;
};
