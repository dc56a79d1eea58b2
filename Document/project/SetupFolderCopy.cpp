#include "SetupFolderCopy.h"

#include "DocLog.h"
#include "GuidPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Dir::Dir(QString parentPath, QString name) : m_parentPath(std::move(parentPath)), m_name(std::move(name)) {}

Dir::~Dir() = default;

void Dir::collectFiles(const QString&, QStringList&) const {}
void Dir::scan() {}
void Dir::copyTo(const QString&) const {}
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
        if (entry.isDir() && !entry.isSymLink()) {
            auto node = std::make_unique<DirNode>(path, name);
            node->scan();
            m_children.push_back(std::move(node));
        } else {
            m_children.push_back(std::make_unique<DirFileNode>(path, name));
        }
    }
}

void DirNode::copyTo(const QString& destination) const
{
    const QString target = isRoot() ? destination : appendPath(destination, lastPathPart(name()));
    if (!QFileInfo::exists(target) && !QDir().mkdir(target))
        throw Dir::Failed;
    for (const auto& child : m_children)
        child->copyTo(target);
}

void DirNode::remove()
{
    for (const auto& child : m_children)
        child->remove();
    if (!isRoot() && !QDir().rmdir(fullPath()))
        throw Dir::Failed;
}

// ---- files -----------------------------------------------------------------------------------

void DirFileNode::collectFiles(const QString& suffix, QStringList& list) const
{
    if (suffix.isEmpty() || name().endsWith(suffix, Qt::CaseSensitive))
        list << fullPath();
}

void DirFileNode::copyTo(const QString& destination) const
{
    const QString target = appendPath(destination, lastPathPart(name()));
    // The copy overwrites: an older file of that name goes first.
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target))
        throw Dir::Failed;
    if (!QFile::copy(fullPath(), target))
        throw Dir::Failed;
}

void DirFileNode::remove()
{
    const QString path = fullPath();
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.isWritable())
        QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!QFile::remove(path))
        throw Dir::Failed;
}

// ---- free functions --------------------------------------------------------------------------

bool createFolder(const QString& path)
{
    return QDir().mkdir(path);
}

bool clearFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    try {
        DirNode root(QString(), folder);
        root.scan();
        root.remove();
        return true;
    } catch (Dir::Except) {
        return false;
    }
}

bool removeFolder(const QString& folder)
{
    return clearFolder(folder) && QDir().rmdir(folder);
}

bool copyFolder(const QString& destination, const QString& source)
{
    try {
        DirNode root(QString(), source);
        root.scan();
        root.copyTo(destination);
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
    if (m_backupPath.isEmpty())
        return;
    // A partial copy in the destination would block the rename back.
    if (QFileInfo(m_destination).isDir() && !removeFolder(m_destination))
        qCWarning(lcDoc).noquote() << "the partial setup copy" << m_destination << "cannot be removed";
    if (!QDir().rename(m_backupPath, m_destination))
        qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << m_backupPath;
}

int SetupFolderCopy::copyWithBackup(bool keepBackup, const QString& suffix)
{
    const QString backup = m_destination + suffix;
    bool moved = false;
    if (QFileInfo(m_destination).isDir()) {
        if (!QDir().rename(m_destination, backup)) {
            if (!createFolder(backup) || !copyFolder(backup, m_destination) || !removeFolder(m_destination))
                return NotMovedAside;
        }
        m_backupPath = backup;
        moved = true;
    }
    if (!createFolder(m_destination) || !copyFolder(m_destination, m_source))
        return CopyFailed;
    m_backupPath.clear();
    // The new copy is complete: a backup that cannot be removed is left beside
    // it and does not fail the save.
    if (moved && !keepBackup && !removeFolder(backup))
        qCWarning(lcDoc).noquote() << "the previous setup copy stays in" << backup;
    return Done;
}

bool SetupFolderCopy::copyReplacing()
{
    if (!clearFolder(m_destination))
        return false;
    if (m_source.isEmpty())
        return true;
    return copyFolder(m_destination, m_source);
}
