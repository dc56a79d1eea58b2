#pragma once
// Which setup copy belongs to a project folder's project file, and putting
// right what a killed save left in the folder.
//
// A save writes its new setup copy beside the old one, stamps it with the
// digest of the project file it writes next, and only then switches the two
// folders (ProjectStore::saveProject). Whatever instant a save stops at, one
// tree in the folder carries the stamp of the project file on disk, or the
// file is older than stamps and its setup copy has none. An open takes that
// tree, puts it in place of "Tarnel Setup" when it stands under a save's
// temporary name, and removes the other trees a save leaves for a while: the
// new copies ("Tarnel Setup", time stamp, GUID text, ".new"), the backups
// of old ones (the same without ".new") and unfinished project files.
//
// Stateless; the thread that calls the document.

#include <QByteArray>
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
// The stamp into the top of `tree`; false when it cannot be written whole.
bool writeStamp(const QString& tree, const QByteArray& digest);
// The digest the tree's stamp names; empty when it has none (a setup copy of
// a project saved before stamps) or it is not a small regular file.
[[nodiscard]] QByteArray readStamp(const QString& tree);

enum class Leftovers { All, NewCopies };
// The folders of `folder` that a save leaves for a while, full paths in name order.
[[nodiscard]] QStringList leftovers(const QString& folder, Leftovers which = Leftovers::All);
// Removes them, except `keep`, and the temporary files of project files that
// were never put in place; one that cannot be removed is logged and stays.
void removeLeftovers(const QString& folder, Leftovers which = Leftovers::All, const QString& keep = QString());

// The setup copy that belongs to the project file whose digest is given, put
// in place as "Tarnel Setup" where it can be, with the leftovers removed.
// Null, with `error` saying why and nothing changed, when no setup copy
// belongs to the file: there is none, or the one there is stamped for
// another file.
[[nodiscard]] QString settle(const QString& folder, const QByteArray& digest, QString& error);

} // namespace ProjectFolder
