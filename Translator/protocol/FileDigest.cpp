#include "FileDigest.h"

#include "MD5.h"
#include "ScopedBuffer.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_fd >= 0)
            return;
        // Absent is what cannot be seen at all, as by a look at the path
        // (a folder on the way that cannot be searched hides the file); a
        // file that is there but cannot be opened is no absent one.
        struct stat info {};
        m_absent = errno == ENOENT || errno == ENOTDIR || ::stat(name.constData(), &info) != 0;
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    // Nothing at the path (or a file where a folder of it should be).
    [[nodiscard]] bool absent() const { return m_absent; }
    // The size of a regular file; -1 for anything else or a failed stat.
    [[nodiscard]] qint64 regularSize() const
    {
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return -1;
        return qint64(info.st_size);
    }
    // Up to length bytes; 0 at the end of the file, -1 on an error.
    qint64 read(char* into, qint64 length) const
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, into, size_t(length));
            if (got >= 0 || errno != EINTR)
                return qint64(got);
        }
    }

private:
    int m_fd = -1;
    bool m_absent = false;
};

// The file's whole content, its size checked; see readFileRaw.
bool readOpenFile(const OpenFile& file, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    const qint64 size = file.regularSize();
    if (size <= 0 || size > std::numeric_limits<qint32>::max())
        return false;
    std::unique_ptr<quint8[]> bytes(new (std::nothrow) quint8[size_t(size)]);
    if (!bytes)
        return false;
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char*>(bytes.get()) + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    buffer = std::move(bytes);
    length = qint32(size);
    return true;
}

// The plain content of a scrambled container read whole.
bool unscrambleInto(const quint8* container, qint32 containerLength, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    ScopedBuffer plain;
    DWORD plainLength = DWORD(containerLength);
    BYTE* plainBytes = nullptr;
    if (!plain.unscramble(container, &plainLength, &plainBytes))
        return false;
    std::unique_ptr<quint8[]> bytes(new (std::nothrow) quint8[plainLength ? plainLength : 1]);
    if (!bytes)
        return false;
    if (plainLength)
        std::memcpy(bytes.get(), plainBytes, plainLength);
    buffer = std::move(bytes);
    length = qint32(plainLength);
    return true;
}

} // namespace

// The synchronisations read and digest many small project files: each is
// opened at once, without asking first whether it exists or how large it
// is by its name, and read through its descriptor.
bool readFileRaw(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    const OpenFile file(path);
    return file.isOpen() && readOpenFile(file, buffer, length);
}

bool readFileUnscrambled(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    std::unique_ptr<quint8[]> container;
    qint32 containerLength = 0;
    return readFileRaw(path, container, containerLength)
           && unscrambleInto(container.get(), containerLength, buffer, length);
}

namespace {

// Plain files are read in pieces of this size: a firmware package's files
// may be as large as 2 GiB.
constexpr qint64 kDigestPiece = 64 * 1024;

// The digest of the file's bytes, read piece by piece. False for an empty
// file, one that cannot be read whole, one larger than a signed 32-bit count,
// or one whose size changes while it is read.
bool streamDigest(const OpenFile& file, quint8* digest)
{
    const qint64 size = file.regularSize();
    if (size <= 0 || size > std::numeric_limits<qint32>::max())
        return false;
    std::unique_ptr<char[]> piece(new (std::nothrow) char[kDigestPiece]);
    if (!piece)
        return false;
    CMD5 md5;
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(piece.get(), qMin(kDigestPiece, size - done));
        if (got <= 0)
            return false;
        md5.update(piece.get(), quint32(got));
        done += got;
    }
    // A file that grew while it was read has more to give.
    char more = 0;
    if (file.read(&more, 1) != 0)
        return false;
    md5.finish(digest);
    return true;
}

// The file's digest (of its plain content when scrambled). An absent file
// is no failure and gives no digest: found is then false.
bool digestFile(const QString& path, bool scrambled, quint8* digest, bool& found)
{
    const OpenFile file(path);
    found = !file.absent();
    if (!found)
        return true;
    if (!file.isOpen())
        return false;
    if (!scrambled)
        return streamDigest(file, digest);
    // Scrambled files are the suite's own small files: their scrambling is
    // removed from the whole.
    std::unique_ptr<quint8[]> container;
    qint32 containerLength = 0;
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    if (!readOpenFile(file, container, containerLength)
        || !unscrambleInto(container.get(), containerLength, buffer, length) || length == 0)
        return false;
    md5Digest(buffer.get(), quint32(length), digest);
    return true;
}

} // namespace

bool fileMd5(const QString& path, QString& text, bool scrambled)
{
    quint8 digest[kMd5Length];
    bool found = false;
    if (!digestFile(path, scrambled, digest, found))
        return false;
    if (found)
        appendMd5Text(digest, text);
    return true;
}

bool fileMd5Bytes(const QString& path, quint32& outLength, std::unique_ptr<quint8[]>& outBuffer, bool scrambled)
{
    quint8 digest[kMd5Length];
    bool found = false;
    if (!digestFile(path, scrambled, digest, found))
        return false;
    if (!found)
        return true;
    std::unique_ptr<quint8[]> bytes(new (std::nothrow) quint8[kMd5Length]);
    if (!bytes)
        return false;
    std::memcpy(bytes.get(), digest, kMd5Length);
    outBuffer = std::move(bytes);
    outLength = kMd5Length;
    return true;
}
