#include "MemFile.h"

#include <QtEndian>

#include <zlib.h>

namespace {

constexpr char kMagic[4] = {'T', 'M', 'E', 'M'};

} // namespace

std::uint32_t MemFile::crc32(const QByteArray& bytes)
{
    // zlib's CRC-32 (the same polynomial and conditioning as the format's)
    // runs at memory speed on current processors.
    return std::uint32_t(
        ::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())));
}

QByteArray MemFile::wrap(Kind kind, const QByteArray& payload)
{
    QByteArray out(headerSize, '\0');
    uchar* h = reinterpret_cast<uchar*>(out.data());
    std::copy(std::begin(kMagic), std::end(kMagic), out.data());
    qToLittleEndian<std::uint16_t>(version, h + 4);
    qToLittleEndian<std::uint16_t>(std::uint16_t(kind), h + 6);
    qToLittleEndian<std::uint32_t>(std::uint32_t(payload.size()), h + 8);
    qToLittleEndian<std::uint32_t>(crc32(payload), h + 12);
    return out + payload;
}

bool MemFile::unwrap(const QByteArray& buffer, Kind kind, QByteArray& payload, QString& error)
{
    if (buffer.size() < headerSize) {
        error = QStringLiteral("the memory data is too short (%1 bytes)").arg(buffer.size());
        return false;
    }
    const uchar* h = reinterpret_cast<const uchar*>(buffer.constData());
    if (!std::equal(std::begin(kMagic), std::end(kMagic), buffer.constData())) {
        error = QStringLiteral("the memory data is not in the memory file format");
        return false;
    }
    const std::uint16_t fileVersion = qFromLittleEndian<std::uint16_t>(h + 4);
    if (fileVersion != version) {
        error = QStringLiteral("the memory data has format version %1, this program reads %2")
                    .arg(fileVersion)
                    .arg(version);
        return false;
    }
    if (qFromLittleEndian<std::uint16_t>(h + 6) != std::uint16_t(kind)) {
        error = QStringLiteral("the memory data holds another kind of data");
        return false;
    }
    const std::uint32_t length = qFromLittleEndian<std::uint32_t>(h + 8);
    if (length != std::uint32_t(buffer.size() - headerSize)) {
        error = QStringLiteral("the memory data is %1 bytes long, its header says %2")
                    .arg(buffer.size() - headerSize)
                    .arg(length);
        return false;
    }
    QByteArray body = buffer.mid(headerSize);
    if (crc32(body) != qFromLittleEndian<std::uint32_t>(h + 12)) {
        error = QStringLiteral("the memory data is damaged (checksum mismatch)");
        return false;
    }
    payload = body;
    return true;
}

QByteArray MemFile::packSections(const QList<Part>& parts)
{
    QByteArray out;
    for (const Part& part : parts) {
        uchar head[6];
        qToLittleEndian<std::uint16_t>(part.tag, head);
        qToLittleEndian<std::uint32_t>(std::uint32_t(part.bytes.size()), head + 2);
        out.append(reinterpret_cast<const char*>(head), sizeof head);
        out.append(part.bytes);
    }
    return out;
}

bool MemFile::unpackSections(const QByteArray& payload, QList<Part>& parts, QString& error)
{
    parts.clear();
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const qsizetype size = payload.size();
    qsizetype at = 0;
    while (at < size) {
        if (size - at < 6) {
            error = QStringLiteral("a section header at byte %1 is cut short").arg(at);
            return false;
        }
        const std::uint16_t tag = qFromLittleEndian<std::uint16_t>(p + at);
        const std::uint32_t length = qFromLittleEndian<std::uint32_t>(p + at + 2);
        at += 6;
        if (length > std::uint64_t(size - at)) {
            error = QStringLiteral("section %1 claims %2 bytes, %3 remain").arg(tag).arg(length).arg(size - at);
            return false;
        }
        parts.append({tag, payload.mid(at, qsizetype(length))});
        at += qsizetype(length);
    }
    return true;
}
