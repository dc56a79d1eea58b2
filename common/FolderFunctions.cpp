#include "FolderFunctions.h"

#include "CommonLog.h"
#include "CopyInFlight.h"
#include "GuidPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString applicationFolder()
{
    const QString overridden = qEnvironmentVariable("TARNEL_APPDIR");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath();
}

QString personalDocumentsFolder()
{
    QString personal = qEnvironmentVariable("TARNEL_DOCUMENTS");
    if (personal.isEmpty())
        personal = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!personal.isEmpty())
        QDir().mkpath(personal);
    return personal;
}

QString tarnelDocumentsFolder(const QString& subPath)
{
    const QString personal = personalDocumentsFolder();
    if (personal.isEmpty())
        return QString();
    QString folder = personal + QLatin1String("/SORVEK/Tarnel/");
    if (!subPath.isEmpty()) {
        folder += subPath;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
    }
    QDir().mkpath(QDir::cleanPath(folder));
    return folder;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) && !name.contains(QChar(u'\0'));
}

QString devicesDirPath()
{
    return applicationFolder() + QLatin1String("/Devices");
}

bool isModelDescriptionName(const QString& name)
{
    static const QRegularExpression other(
        QStringLiteral("^(UIType\\d+|CptLock\\d+|.+_VerDesc|.+_GPI-OUT\\.PLT|alert\\d+\\.LST)$"),
        QRegularExpression::CaseInsensitiveOption);
    return !name.isEmpty() && !other.match(name).hasMatch();
}

QString deviceFilePath(const QString& name)
{
    if (!isPlainFileName(name)) {
        qCWarning(lcCommon) << "Refused a device description name that is not a plain file name:" << name;
        return QString();
    }
    // Concatenated rather than filled into a "%1" template, so that a folder
    // name holding "%1" stays as it is.
    return devicesDirPath() + QLatin1Char('/') + name;
}

namespace {

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The deepest level is tried first and its ancestors only when it has none,
// so that a folder whose parent is there costs one call, not a look at each
// level. A path's first part is never made: with no existing ancestor there
// is nowhere to make it.
bool makeLevels(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return isFolder(path);
    if (::mkdir(path.constData(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return isFolder(path);
    if (errno != ENOENT || !makeLevels(path.left(slash)))
        return false;
    return ::mkdir(path.constData(), 0777) == 0 || (errno == EEXIST && isFolder(path));
}

} // namespace

bool makeDirPath(const QString& path)
{
    // A folder made while a copy this thread started still runs could be
    // taken by that copy for one its source lacks.
    CopyInFlight::awaitCurrent();
    return !path.isEmpty() && makeLevels(QFile::encodeName(path));
}

bool ensureFolder(const QString& path)
{
    return makePath(QDir::cleanPath(path));
}

// The writers here change folders that a copy this thread started may still
// be making: each waits for that copy first.
bool replaceFileContent(const QString& path, const QByteArray& bytes)
{
    CopyInFlight::awaitCurrent();
    QSaveFile file(path);
    // Unbuffered: a buffered write stopped short (a full disk, a size limit)
    // fails its flush without an error, and commit would then rename the
    // truncated file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

// A hidden temporary beside `target`, made for writing; -1 when none can be.
// Named by the process and the thread, which write one at a time each: no
// live writer shares the name, so it needs no random tries. A file of that
// name is then a killed program's leftover (or another system's process of
// the same numbers on a shared folder), left alone for a random name.
// Created with the mode any file gets, so that it needs no change of mode.
// Named from the target's bytes: a file's info to split its name costs more
// than the write of a small file.
int openWorkingTemporary(const QByteArray& target, QByteArray& temporary)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray stem = target.left(slash + 1) + '.' + target.mid(slash + 1);
    temporary = stem + '.' + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(qint64(::gettid()));
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    do
        fd = ::open(temporary.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    temporary = stem + ".XXXXXX";
    fd = ::mkstemp(temporary.data());
    // mkstemp gives 0600; a working file is made as any other file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (fd >= 0 && ::fchmod(fd, 0666 & ~mask) != 0) {
        ::close(fd);
        ::unlink(temporary.constData());
        return -1;
    }
    return fd;
}

// A file that is not there yet is made under its own name: no reader can
// hold it, no saved project links it, and the copies that could take a
// part of it (this thread's) have ended, so a temporary renamed would only
// add a second entry of the folder and a rename. A write that fails removes
// it again (made exclusively, it is this write's own); one a killed program
// left goes with the working folder at the next start. Exists, with nothing
// changed, where the name is taken (a link included).
NewWorkingFile writeNewFile(const QByteArray& target, const QByteArray& bytes)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    do
        fd = ::open(target.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == EEXIST   ? NewWorkingFile::Exists
               : errno == ENOENT ? NewWorkingFile::NoFolder
                                 : NewWorkingFile::Failed;
    const bool written = writeAllBytes(fd, bytes.constData(), size_t(bytes.size()));
    if (::close(fd) == 0 && written)
        return NewWorkingFile::Written;
    ::unlink(target.constData());
    return NewWorkingFile::Failed;
}

// Hidden until renamed: copies of the working folder leave hidden entries
// out, and one a killed program left goes with the folder at the next start.
// A target gone meanwhile is made by the rename, whole all the same.
bool renameWorkingTemporary(const QByteArray& target, const QByteArray& bytes)
{
    QByteArray temporary;
    const int fd = openWorkingTemporary(target, temporary);
    if (fd < 0)
        return false;
    const bool written = writeAllBytes(fd, bytes.constData(), size_t(bytes.size()));
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// A working file not there yet is made at once: only one found there needs
// its old bytes replaced. Nullopt: it exists.
std::optional<bool> madeNew(const QByteArray& target, const QByteArray& bytes)
{
    switch (writeNewFile(target, bytes)) {
    case NewWorkingFile::Written:
        return true;
    case NewWorkingFile::Failed:
    case NewWorkingFile::NoFolder:
        return false;
    case NewWorkingFile::Exists:
        break;
    }
    return std::nullopt;
}

} // namespace

bool replaceWorkingFileContent(const QString& path, const QByteArray& bytes)
{
    CopyInFlight::awaitCurrent();
    const QByteArray target = QFile::encodeName(path);
    if (const std::optional<bool> made = madeNew(target, bytes))
        return *made;
    return renameWorkingTemporary(target, bytes);
}

bool rewriteKeptWorkingFile(const QString& path, const QByteArray& bytes)
{
    CopyInFlight::awaitCurrent();
    const QByteArray target = QFile::encodeName(path);
    if (const std::optional<bool> made = madeNew(target, bytes))
        return *made;
    int fd = -1;
    do
        fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // A link (or a pipe, which no-one reads), or a name gone meanwhile, is
    // replaced as replaceWorkingFileContent would.
    if (fd < 0)
        return renameWorkingTemporary(target, bytes);
    // The old bytes are read first, to be put back should the write stop part
    // way (a full disk, a size limit): the file then ends as it was, as a
    // replacement leaves it. A large file is replaced instead.
    constexpr qsizetype kInPlaceLimit = 1024 * 1024;
    struct stat info {};
    QByteArray old;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_size > kInPlaceLimit
        || !readToEnd(fd, qsizetype(info.st_size), kInPlaceLimit, old)) {
        ::close(fd);
        return renameWorkingTemporary(target, bytes);
    }
    const auto writeFromStart = [fd](const QByteArray& content) {
        return ::lseek(fd, 0, SEEK_SET) == 0 && writeAllBytes(fd, content.constData(), size_t(content.size()))
               && ::ftruncate(fd, off_t(content.size())) == 0;
    };
    if (writeFromStart(bytes))
        return ::close(fd) == 0;
    (void)writeFromStart(old);
    ::close(fd);
    return false;
}

NewWorkingFile writeNewWorkingFile(const QString& path, const QByteArray& bytes)
{
    CopyInFlight::awaitCurrent();
    return writeNewFile(QFile::encodeName(path), bytes);
}

bool replaceExistingWorkingFileContent(const QString& path, const QByteArray& bytes)
{
    CopyInFlight::awaitCurrent();
    return renameWorkingTemporary(QFile::encodeName(path), bytes);
}

bool removeDirTree(const QString& path)
{
    CopyInFlight::awaitCurrent();
    const QFileInfo top(path);
    if (top.isSymLink()) {
        QFile::remove(path);
        return true;
    }
    const QDir dir(path);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QString entryPath = path + QLatin1Char('/') + entry;
        const QFileInfo info(entryPath);
        // A link to a folder is removed as a link: following it would empty a
        // folder outside the tree.
        if (info.isDir() && !info.isSymLink())
            removeDirTree(entryPath);
        else
            QFile::remove(entryPath);
    }
    QDir().rmdir(path);
    return true;
}

bool writeAllBytes(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readToEnd(int fd, qsizetype expected, qsizetype most, QByteArray& bytes)
{
    QByteArray read(std::max<qsizetype>(expected, 0) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == read.size()) {
            if (read.size() > most)
                return false;
            read.resize(read.size() * 2);
        }
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    read.truncate(done);
    bytes = std::move(read);
    return true;
}

bool reverseBytes(void* buffer, unsigned int length)
{
    if (length == 0)
        return true;
    if (!buffer)
        return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::reverse(bytes, bytes + length);
    return true;
}

QString toHexText(unsigned int value)
{
    return QString::asprintf("%02Xh", value & 0xFFFFu);
}

WORD fromHexText(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('h'));
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    return ok ? static_cast<WORD>(value & 0xFFFFu) : 0;
}
