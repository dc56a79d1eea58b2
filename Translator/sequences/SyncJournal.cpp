#include "SyncJournal.h"

#include "SequencesLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void SyncJournal::keepFile(const QString &path)
{
    const QString key = QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
    if (m_kept.contains(key))
        return;
    m_kept.insert(key);
    Entry entry;
    entry.kind = Entry::File;
    entry.path = path;
    QFile file(path);
    entry.existed = file.exists();
    if (entry.existed && file.open(QIODevice::ReadOnly))
        entry.bytes = file.readAll();
    m_entries.push_back(std::move(entry));
}

bool SyncJournal::makeFolder(const QString &path)
{
    // The missing folders from the outermost in, so that restoring (in
    // reverse) removes the innermost first.
    QStringList missing;
    QString folder = QFileInfo(QDir::cleanPath(path)).absoluteFilePath();
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    if (!QDir().mkpath(path))
        return false;
    for (const QString &made : std::as_const(missing)) {
        const QString key = QStringLiteral("dir:") + made;
        if (m_kept.contains(key))
            continue;
        m_kept.insert(key);
        Entry entry;
        entry.kind = Entry::Folder;
        entry.path = made;
        m_entries.push_back(std::move(entry));
    }
    return true;
}

void SyncJournal::keepValue(const QString &key, std::function<void()> undo)
{
    const QString id = QStringLiteral("value:") + key;
    if (m_kept.contains(id) || !undo)
        return;
    m_kept.insert(id);
    Entry entry;
    entry.kind = Entry::Value;
    entry.path = key;
    entry.undo = std::move(undo);
    m_entries.push_back(std::move(entry));
}

bool SyncJournal::putBack(const Entry &entry)
{
    if (!entry.existed)
        return !QFile::exists(entry.path) || QFile::remove(entry.path);
    QSaveFile file(entry.path);
    return file.open(QIODevice::WriteOnly) && file.write(entry.bytes) == entry.bytes.size() && file.commit();
}

bool SyncJournal::restore()
{
    bool ok = true;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        switch (it->kind) {
        case Entry::Value:
            it->undo();
            break;
        case Entry::Folder:
            // Only when the synchronisation left it empty: rmdir refuses otherwise.
            QDir().rmdir(it->path);
            break;
        case Entry::File:
            if (!putBack(*it)) {
                qCWarning(lcSequences) << "a file changed by the synchronisation could not be put back:" << it->path;
                ok = false;
            }
            break;
        }
    }
    commit();
    return ok;
}

void SyncJournal::commit()
{
    m_entries.clear();
    m_kept.clear();
}
