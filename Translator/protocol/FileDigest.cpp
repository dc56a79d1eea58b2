#include "FileDigest.h"

#include "MD5.h"

#include <QFile>
#include <QFileInfo>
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

bool fileMd5(const QString &path, QString &text)
{
    if (!QFileInfo::exists(path))
        return true;
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    if (!readFileRaw(path, buffer, length))
        return false;
    return md5Text(buffer.get(), quint32(length), text);
}

bool fileMd5Bytes(const QString &path, quint32 &outLength, std::unique_ptr<quint8[]> &outBuffer)
{
    if (!QFileInfo::exists(path))
        return true;
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    if (!readFileRaw(path, buffer, length))
        return false;
    return md5Bytes(buffer.get(), quint32(length), outLength, outBuffer);
}
