#include "FileDigest.h"

#include "MD5.h"
#include "ScopedBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>
#include <new>

bool readFileRaw(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    QFile file(path);
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<qint32>::max())
        return false;
    if (!file.open(QIODevice::ReadOnly))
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

bool readFileUnscrambled(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length)
{
    std::unique_ptr<quint8[]> container;
    qint32 containerLength = 0;
    if (!readFileRaw(path, container, containerLength))
        return false;
    ScopedBuffer plain;
    DWORD plainLength = DWORD(containerLength);
    BYTE* plainBytes = nullptr;
    if (!plain.unscramble(container.get(), &plainLength, &plainBytes))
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

namespace {

// Plain files are read in pieces of this size: a firmware package's files
// may be as large as 2 GiB.
constexpr qint64 kDigestPiece = 64 * 1024;

// The digest of the file's bytes, read piece by piece. False for an empty
// file, one that cannot be read whole, one larger than a signed 32-bit count,
// or one whose size changes while it is read.
bool streamDigest(const QString& path, quint8* digest)
{
    QFile file(path);
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<qint32>::max() || !file.open(QIODevice::ReadOnly))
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
    found = QFileInfo::exists(path);
    if (!found)
        return true;
    if (!scrambled)
        return streamDigest(path, digest);
    // Scrambled files are the suite's own small files: their scrambling is
    // removed from the whole.
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    if (!readFileUnscrambled(path, buffer, length) || length == 0)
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
