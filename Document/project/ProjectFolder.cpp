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

// A digest in hex, a suffix and two line breaks; anything larger is no stamp of ours.
constexpr qint64 stampLimit = 256;

bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool belongs(const QString& tree, const QByteArray& digest)
{
    return isRealFolder(tree) && readStamp(tree).digest == digest;
}

// A leftover's name: the setup folder's, the save's suffix (time stamp and
// GUID text), and ".new" for a new copy.
const QRegularExpression& leftoverName()
{
    static const QRegularExpression name(
        QStringLiteral("^%1([0-9]{8}-[0-9]{6}(\\{[0-9A-Fa-f-]{36}\\})?)(%2)?$")
            .arg(QRegularExpression::escape(QLatin1String(ProjectFile::setupFolderName)),
                 QRegularExpression::escape(QLatin1String(newTreeMark))));
    return name;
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

bool writeStamp(const QString& tree, const QByteArray& digest, const QString& suffix)
{
    QFile file(appendPath(tree, QLatin1String(stampName)));
    const QByteArray lines = digest + '\n' + suffix.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(lines) == lines.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

Stamp readStamp(const QString& tree)
{
    const QString path = appendPath(tree, QLatin1String(stampName));
    // A FIFO or a device here would block the open or never end it.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > stampLimit)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(stampLimit).split('\n');
    Stamp stamp;
    stamp.digest = lines.value(0).trimmed();
    if (stamp.digest.isEmpty())
        return {};
    stamp.suffix = QString::fromUtf8(lines.value(1).trimmed());
    stamp.written = info.lastModified();
    return stamp;
}

QStringList leftovers(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (leftoverName().match(entry.fileName()).hasMatch())
            found << entry.filePath();
    }
    return found;
}

void removeOwnLeftovers(const QString& folder, const QString& settledSuffix, const QString& keep)
{
    const QString kept = QFileInfo(keep).fileName();
    for (const QString& tree : leftovers(folder)) {
        if (!kept.isEmpty() && QFileInfo(tree).fileName() == kept)
            continue;
        const QRegularExpressionMatch match = leftoverName().match(QFileInfo(tree).fileName());
        const bool newCopy = match.hasCaptured(3);
        if (!newCopy && (settledSuffix.isEmpty() || match.captured(1) != settledSuffix)) {
            qCInfo(lcDoc).noquote() << "the folder" << tree
                                    << "was left by an earlier save and is kept: it may hold the setup data of an "
                                       "earlier project file";
            continue;
        }
        if (!removeTree(tree))
            qCWarning(lcDoc).noquote() << "the leftover setup copy" << tree << "cannot be removed";
    }
    const QString unfinished = QLatin1String(".tnp") + QLatin1String(ProjectFile::temporarySuffix);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (entry.fileName().endsWith(unfinished) && !QFile::remove(entry.filePath()))
            qCWarning(lcDoc).noquote() << "the unfinished project file" << entry.filePath() << "cannot be removed";
    }
}

QString settle(const QString& folder, const QByteArray& digest, QString& error, Settled* settled, bool asItIs)
{
    auto answer = [settled](Settled state, const QString& tree) {
        if (settled)
            *settled = state;
        return tree;
    };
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
            error = QStringLiteral("it has no setup folder \"%1\"").arg(QLatin1String(ProjectFile::setupFolderName));
            return answer(Settled::NoSetupFolder, QString());
        }
        if (!readStamp(setup).digest.isEmpty()) {
            error = QStringLiteral("its setup folder belongs to another project file");
            // Taken as it is, nothing of the folder is moved or removed: the
            // leftovers may be what the file belongs with.
            return asItIs ? answer(Settled::OfAnotherFile, setup) : answer(Settled::OfAnotherFile, QString());
        }
        // Saved before stamps: the only setup copy there is.
        chosen = setup;
    }
    // The save that wrote the chosen tree: its new copy's name or its stamp.
    const QRegularExpressionMatch chosenName = leftoverName().match(QFileInfo(chosen).fileName());
    const QString suffix = chosenName.hasMatch() ? chosenName.captured(1) : readStamp(chosen).suffix;
    if (chosen != setup) {
        // A save stopped after its project file was on disk, before its new
        // setup copy took the old one's place: finish the switch, the old
        // copy going where that save would have put it. Where the folder
        // refuses renames, the project opens from where the copy stands.
        QString aside = setup + suffix;
        if (suffix.isEmpty() || QFileInfo::exists(aside))
            aside = setup + backupSuffix();
        const QFileInfo old(setup);
        const bool moved = !(old.exists() || old.isSymLink()) || QDir().rename(setup, aside);
        if (moved && QDir().rename(chosen, setup)) {
            syncFolderEntries(folder);
            chosen = setup;
        } else {
            qCWarning(lcDoc).noquote() << "the setup copy" << chosen << "cannot be put in place of" << setup;
        }
    }
    removeOwnLeftovers(folder, suffix, chosen);
    return answer(Settled::Found, chosen);
}

} // namespace ProjectFolder
