#pragma once
// Which setup copy belongs to a project folder's project file, and putting
// right what a killed save left in the folder.
//
// A save writes its new setup copy beside the old one, stamps it with the
// digest of the project file it writes next, and only then switches the two
// folders (ProjectStore::saveProject). Whatever instant a save stops at, one
// tree in the folder carries the stamp of the project file on disk, or the
// file is older than stamps and its setup copy has none. An open takes that
// tree and puts it in place of "Tarnel Setup" when it stands under a save's
// temporary name.
//
// Of the trees a save leaves for a while, only those this build's saves made
// go, once the tree the file names is settled: the new copies ("Tarnel
// Setup", time stamp, GUID text, ".new"), never named by a project file but
// the one settled, and the backup the settled tree's own save made of the
// old copy ("Tarnel Setup" and the same time stamp and GUID, which the stamp
// records). Any other backup may be where an older build's half-finished
// save left the only intact setup data: it stays, and is logged.
//
// Stateless; the thread that calls the document.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ProjectFolder {

// Hidden, so that no copy of a setup folder takes it along.
inline constexpr char stampName[] = ".project-digest";
inline constexpr char newTreeMark[] = ".new";

// "yyyyMMdd-hhmmss" of the local time and a new GUID's text: what the save
// puts after "Tarnel Setup" for its backup and its new copy.
[[nodiscard]] QString backupSuffix();
// The stamp's text for a project file's bytes: their SHA-256 digest in hex.
[[nodiscard]] QByteArray digestOf(const QByteArray& projectFileBytes);

// What a tree's stamp says: the digest of the project file saved with it,
// and the suffix of the save that wrote it (empty in stamps written before
// the suffix was recorded). Both empty for a tree without a stamp (a setup
// copy of a project saved before stamps) or whose stamp is not a small
// regular file.
struct Stamp {
    QByteArray digest;
    QString suffix;
    // When the stamp was written: when its tree was saved.
    QDateTime written;
};
// The stamp into the top of `tree`; false when it cannot be written whole.
bool writeStamp(const QString& tree, const QByteArray& digest, const QString& suffix);
[[nodiscard]] Stamp readStamp(const QString& tree);

// The folders of `folder` named as a save names its backups and new copies,
// full paths in name order.
[[nodiscard]] QStringList leftovers(const QString& folder);
// Removes the new copies, the backup of the save whose suffix is
// `settledSuffix` (none when it is empty), and the temporary files of project
// files that were never put in place; logs every other leftover, which stays.
// One that cannot be removed is logged and stays; the folder `keep` (the
// entry of `folder` of that name) is left alone.
void removeOwnLeftovers(const QString& folder, const QString& settledSuffix = QString(),
                        const QString& keep = QString());

enum class Settled {
    // A tree belongs to the file, or the file is older than stamps.
    Found,
    NoSetupFolder,
    // "Tarnel Setup" is stamped for another project file, and no tree is
    // stamped for this one.
    OfAnotherFile,
};
// The setup copy that belongs to the project file whose digest is given, put
// in place as "Tarnel Setup" where it can be, with this build's leftovers
// removed. Null, with `error` saying why and nothing changed, when no setup
// copy belongs to the file; with `asItIs`, a "Tarnel Setup" stamped for
// another file is taken all the same, and nothing is moved or removed.
[[nodiscard]] QString settle(const QString& folder, const QByteArray& digest, QString& error,
                             Settled* settled = nullptr, bool asItIs = false);

} // namespace ProjectFolder
