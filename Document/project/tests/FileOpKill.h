#pragma once

#include <QByteArrayList>
// Kills this process with SIGKILL just before one of its file operations, for
// tests that let a child process die in the middle of a save, or makes
// operations fail as a failing disk would. The operations
// that can be chosen are those that change what a folder holds or what is on
// disk: renames, folders made and removed, names linked and unlinked, syncs;
// a name given relative to an open folder counts by its full path.
// This program's own definitions of those C library functions stand in for
// the library's, for the toolkit's calls too; disarmed they only pass on.
//
// Armed from one thread while no other file operation runs; the count, a
// kill or a failure armed may then be met on any thread. It can also list
// the syncs a program makes.

namespace FileOpKill {

enum class Op { MakeFolder, RemoveFolder, Link, Unlink, Rename, Sync };

// The n-th operation of the kind (n >= 1) on `folder` or below it (for a
// sync, the file or folder synced) kills the process.
void killAt(const char* folder, Op op, int n);
// The same, counting only operations on `path` itself.
void killAtExactly(const char* path, Op op, int n);
// The n-th operation of the kind on `folder` or below it and every later one
// fail with EIO, without doing anything, until failAt is called with n = 0.
void failAt(const char* folder, Op op, int n);
// Every operation of the kind on a path that ends in `ending` fails with EIO,
// wherever it is (a copy made in a hidden folder first, or in place), until
// failAt is called with n = 0.
void failAtEvery(const char* ending, Op op);
// The first rename onto a name that ends in `suffix` kills the process,
// after telling its temporary file's size on standard error.
void killAtRenameTo(const char* suffix);
// From now on each sync is listed, as "fsync <path>" (fdatasync too) or
// "syncfs <path>", in the order they end; the list so far is handed over
// and emptied.
void listSyncs();
[[nodiscard]] QByteArrayList takeSyncs();

} // namespace FileOpKill
