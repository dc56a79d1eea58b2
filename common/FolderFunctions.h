#pragma once
// The application folder with its "Devices" folder, folder creation and
// removal, whole-file writes, byte order and the hexadecimal form of device identifiers.
// Stateless; safe on any thread except where Qt's application object is read.

#include "WinTypes.h"

#include <QByteArray>
#include <QString>

// The folder that holds "Devices": TARNEL_APPDIR when set, else the folder of
// the running program.
QString applicationFolder();

// The user's documents folder: TARNEL_DOCUMENTS when set, else the platform's;
// created when missing. Empty when there is none.
QString personalDocumentsFolder();
// The personal documents folder, "SORVEK/Tarnel/" and the sub-path with a
// closing "/" (none added after a closing "\\"), every missing level created.
// Empty when there is no documents folder.
QString tarnelDocumentsFolder(const QString& subPath);

// True when the name can stand as one component of a path: not empty, not "."
// and free of "/", "\\", ".." and NUL. Names that come from project files or
// device answers must pass this before they become part of a path.
[[nodiscard]] bool isPlainFileName(const QString& name);

// The folder of the device descriptions: <application folder>/Devices.
QString devicesDirPath();
// Whether a file of the Devices folder is a model's description. Beside them
// the folder holds the control-page ("UIType<n>") and lock ("CptLock<n>")
// descriptions, the version descriptions ("<model>_VerDesc"), the default GPI
// output tables ("<model>_GPI-OUT.PLT") and the alert lists ("alert<n>.LST"),
// which readers of the models must pass over.
[[nodiscard]] bool isModelDescriptionName(const QString& name);
// <application folder>/Devices/<name>; the empty text (with a warning) when the
// name is not a plain file name, so that a reader of the result finds nothing.
QString deviceFilePath(const QString& name);

// True when the folder exists afterwards; creates every missing level below the
// nearest existing ancestor. An empty path gives false.
bool makeDirPath(const QString& path);
// The library window's name for makeDirPath, the same function.
inline bool createFolderPath(const QString& path)
{
    return makeDirPath(path);
}
// makeDirPath of the cleaned path ("a//b/../c" is "a/c").
bool ensureFolder(const QString& path);
// Removes the folder with everything below it. Symbolic links are removed as
// links and never followed, so nothing outside the tree is touched. Single
// failures are ignored; always true.
bool removeDirTree(const QString& path);

// Gives the file at `path` the content `bytes` through a temporary file beside
// it that is renamed over it once the bytes are on disk. False when any step
// fails (a full disk, a file-size limit, a folder that cannot be written); the
// old file is then left as it was, never truncated or half written.
[[nodiscard]] bool replaceFileContent(const QString& path, const QByteArray& bytes);
// replaceFileContent for a file of the working folder: the same temporary
// file renamed over the old one, so that a reader, or the project's file
// linked to the old one, never sees a part of the new bytes, but without
// waiting for the disk. The working folder is no project: the save puts each
// file of the project's copy on disk itself, and a program that is killed
// leaves its written files to the system all the same. A file that is not
// there yet is written under its own name, there being no old bytes to keep
// whole for anyone; one that fails to be written whole is removed again.
[[nodiscard]] bool replaceWorkingFileContent(const QString& path, const QByteArray& bytes);
// replaceWorkingFileContent for a file the caller has just found there: it
// goes straight to the temporary renamed over it, without first trying to
// make the file under its own name. A file gone meanwhile is made by the
// rename, whole all the same; only a folder gone too fails it.
[[nodiscard]] bool replaceExistingWorkingFileContent(const QString& path, const QByteArray& bytes);

// replaceWorkingFileContent for a writer that has kept the file's old bytes
// itself and puts them back when a write fails (the synchronisation's
// journal): a file there that no other name links (so no saved project's
// file) takes the bytes in place. A replacement costs a new file and frees
// the old one, whose blocks a file system mounted with discard waits for the
// disk to discard, and on one that looks past every inode freed in the last
// minute each file made after it costs more. A file that is not there is
// made, a link, a file with other names or a large one replaced, as by
// replaceWorkingFileContent. False when any step fails; a write that stops
// part way puts the old bytes back.
[[nodiscard]] bool rewriteKeptWorkingFile(const QString& path, const QByteArray& bytes);

// The first step of replaceWorkingFileContent alone, for a writer that has
// something to weigh before it replaces a file that is there: the file made
// under its own name with `bytes` when it is not there yet (Written; on a
// failure, Failed, and no file is left), else nothing changed: Exists where
// the name is taken (a link included), NoFolder where a level of its folder
// is missing.
enum class NewWorkingFile { Written, Exists, NoFolder, Failed };
[[nodiscard]] NewWorkingFile writeNewWorkingFile(const QString& path, const QByteArray& bytes);

// Writes all `size` bytes of `data` to the descriptor, again after a signal
// and after a short write; false on an error or a write that takes nothing.
[[nodiscard]] bool writeAllBytes(int fd, const char* data, size_t size);
// Reads the descriptor to its end into `bytes`, again after a signal: into
// `expected` + 1 bytes first (a file's size as its status gave it, so that one
// read more sees its end), twice as many whenever they fill, while no more
// than `most` have come. False on an error or a file longer than that;
// `bytes` is then left as it was.
[[nodiscard]] bool readToEnd(int fd, qsizetype expected, qsizetype most, QByteArray& bytes);

// Reverses the order of length bytes in place (device byte order <-> host).
// False only for a null buffer with a non-zero length.
bool reverseBytes(void* buffer, unsigned int length);

// The low 16 bits as at least two upper-case hexadecimal digits and "h": 5
// gives "05h", 0x12345 gives "2345h".
QString toHexText(unsigned int value);
// Every lower-case "h" dropped, the rest read as hexadecimal; the low 16 bits,
// or 0 when the text is no hexadecimal number.
WORD fromHexText(const QString& text);
