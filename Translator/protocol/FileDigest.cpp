#include "FileDigest.h"

#include "MD5.h"
#include "ScopedBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>
#include <new>

bool readFileRaw(const QString &path, std::unique_ptr<quint8[]> &buffer, qint32 &length)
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
        const qint64 got = file.read(reinterpret_cast<char *>(bytes.get()) + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    buffer = std::move(bytes);
    length = qint32(size);
    return true;
}

bool readFileUnscrambled(const QString &path, std::unique_ptr<quint8[]> &buffer, qint32 &length)
{
    std::unique_ptr<quint8[]> container;
    qint32 containerLength = 0;
    if (!readFileRaw(path, container, containerLength))
        return false;
    ScopedBuffer plain;
    DWORD plainLength = DWORD(containerLength);
    BYTE *plainBytes = nullptr;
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

// Runs digest over the file's bytes (plain content when scrambled). An absent
// file is no failure and gives no digest.
template <class Digest>
bool digestFile(const QString &path, bool scrambled, Digest digest)
{
    if (!QFileInfo::exists(path))
        return true;
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    const bool read = scrambled ? readFileUnscrambled(path, buffer, length) : readFileRaw(path, buffer, length);
    return read && digest(buffer.get(), quint32(length));
}

} // namespace

bool fileMd5(const QString &path, QString &text, bool scrambled)
{
    return digestFile(path, scrambled,
                      [&](const quint8 *bytes, quint32 length) { return md5Text(bytes, length, text); });
}

bool fileMd5Bytes(const QString &path, quint32 &outLength, std::unique_ptr<quint8[]> &outBuffer, bool scrambled)
{
    return digestFile(path, scrambled, [&](const quint8 *bytes, quint32 length) {
        return md5Bytes(bytes, length, outLength, outBuffer);
    });
}
