#include "ProjectFolder.h"

#include "DocLog.h"
#include "GuidPath.h"
#include "ProjectFile.h"
#include "SetupFolderCopy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProjectFolder {

namespace {

// A digest in hex and a line break; anything larger is no stamp of ours.
constexpr qint64 stampLimit = 128;

bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool belongs(const QString& tree, const QByteArray& digest)
{
    return isRealFolder(tree) && readStamp(tree) == digest;
}

} // namespace

QString backupSuffix()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + newGuidText();
}

QByteArray digestOf(const QByteArray& projectFileBytes)
{
    return QCryptographicHash::hash(projectFileBytes, QCryptographicHash::Sha256).toHex();
}

bool writeStamp(const QString& tree, const QByteArray& digest)
{
    QFile file(appendPath(tree, QLatin1String(stampName)));
    const QByteArray line = digest + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(line) == line.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QByteArray readStamp(const QString& tree)
{
    const QString path = appendPath(tree, QLatin1String(stampName));
    // A FIFO or a device here would block the open or never end it.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > stampLimit)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(stampLimit).trimmed();
}

QStringList leftovers(const QString& folder, Leftovers which)
{
    static const QRegularExpression name(
        QStringLiteral("^%1[0-9]{8}-[0-9]{6}(\\{[0-9A-Fa-f-]{36}\\})?(%2)?$")
            .arg(QRegularExpression::escape(QLatin1String(ProjectFile::setupFolderName)),
                 QRegularExpression::escape(QLatin1String(newTreeMark))));
    QStringList found;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (match.hasMatch() && (which == Leftovers::All || match.hasCaptured(2)))
            found << entry.filePath();
    }
    return found;
}

void removeLeftovers(const QString& folder, Leftovers which, const QString& keep)
{
    for (const QString& tree : leftovers(folder, which)) {
        if (tree != keep && !removeTree(tree))
            qCWarning(lcDoc).noquote() << "the leftover setup copy" << tree << "cannot be removed";
    }
    const QString unfinished = QLatin1String(".tnp") + QLatin1String(ProjectFile::temporarySuffix);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (entry.fileName().endsWith(unfinished) && !QFile::remove(entry.filePath()))
            qCWarning(lcDoc).noquote() << "the unfinished project file" << entry.filePath() << "cannot be removed";
    }
}

QString settle(const QString& folder, const QByteArray& digest, QString& error)
{
    const QString setup = appendPath(folder, QLatin1String(ProjectFile::setupFolderName));
    QString chosen;
    if (belongs(setup, digest)) {
        chosen = setup;
    } else {
        for (const QString& tree : leftovers(folder)) {
            if (belongs(tree, digest)) {
                chosen = tree;
                break;
            }
        }
    }
    if (chosen.isEmpty()) {
        if (!QFileInfo(setup).isDir()) {
            error = QStringLiteral("it has no setup folder");
            return QString();
        }
        if (!readStamp(setup).isEmpty()) {
            error = QStringLiteral("its setup folder belongs to another project file");
            return QString();
        }
        // Saved before stamps: the only setup copy there is.
        chosen = setup;
    }
    if (chosen != setup) {
        // A save stopped after its project file was on disk, before its new
        // setup copy took the old one's place: finish the switch. Where the
        // folder refuses renames, the project opens from where the copy stands.
        const QString aside = setup + backupSuffix();
        const QFileInfo old(setup);
        const bool moved = !(old.exists() || old.isSymLink()) || QDir().rename(setup, aside);
        if (moved && QDir().rename(chosen, setup)) {
            syncFolderEntries(folder);
            chosen = setup;
        } else {
            qCWarning(lcDoc).noquote() << "the setup copy" << chosen << "cannot be put in place of" << setup;
        }
    }
    removeLeftovers(folder, Leftovers::All, chosen);
    return chosen;
}

} // namespace ProjectFolder
