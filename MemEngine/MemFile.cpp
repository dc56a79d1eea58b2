#include "MemFile.h"

#include <QtEndian>

#include <isa-l/crc.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr char kMagic[4] = {'T', 'M', 'E', 'M'};

} // namespace

std::uint32_t MemFile::crc32(const QByteArray& bytes)
{
    // The reflected IEEE CRC-32 of zlib and gzip, the format's, in the
    // library's carry-less multiply folding: faster than copying the bytes,
    // where zlib's table-driven one takes a dozen times as long.
    return std::uint32_t(
        ::crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(bytes.constData()), std::uint64_t(bytes.size())));
}

namespace {

constexpr int kSectionHeaderSize = 6;

// The header before a payload that is already in place behind it.
void writeHeader(QByteArray& file, MemFile::Kind kind)
{
    uchar* h = reinterpret_cast<uchar*>(file.data());
    const qsizetype length = file.size() - MemFile::headerSize;
    std::copy(std::begin(kMagic), std::end(kMagic), file.data());
    qToLittleEndian<std::uint16_t>(MemFile::version, h + 4);
    qToLittleEndian<std::uint16_t>(std::uint16_t(kind), h + 6);
    qToLittleEndian<std::uint32_t>(std::uint32_t(length), h + 8);
    qToLittleEndian<std::uint32_t>(
        MemFile::crc32(QByteArray::fromRawData(file.constData() + MemFile::headerSize, length)), h + 12);
}

void appendSections(QByteArray& out, const QList<MemFile::Part>& parts)
{
    for (const MemFile::Part& part : parts) {
        uchar head[kSectionHeaderSize];
        qToLittleEndian<std::uint16_t>(part.tag, head);
        qToLittleEndian<std::uint32_t>(std::uint32_t(part.bytes.size()), head + 2);
        out.append(reinterpret_cast<const char*>(head), sizeof head);
        out.append(part.bytes);
    }
}

} // namespace

QByteArray MemFile::wrap(Kind kind, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(headerSize + payload.size());
    out.resize(headerSize);
    out.append(payload);
    writeHeader(out, kind);
    return out;
}

QByteArray MemFile::wrapSections(Kind kind, const QList<Part>& parts)
{
    qsizetype size = headerSize;
    for (const Part& part : parts)
        size += kSectionHeaderSize + part.bytes.size();
    QByteArray out;
    out.reserve(size);
    out.resize(headerSize);
    appendSections(out, parts);
    writeHeader(out, kind);
    return out;
}

QByteArray MemFile::wrapSections(Kind kind, std::uint16_t firstTag, qsizetype firstSize,
                                 const std::function<void(QByteArray&)>& writeFirst, const QList<Part>& rest)
{
    QByteArray out;
    wrapSectionsInto(out, kind, firstTag, firstSize, writeFirst, rest);
    return out;
}

void MemFile::wrapSectionsInto(QByteArray& out, Kind kind, std::uint16_t firstTag, qsizetype firstSize,
                               const std::function<void(QByteArray&)>& writeFirst, const QList<Part>& rest)
{
    qsizetype size = headerSize + kSectionHeaderSize + firstSize;
    for (const Part& part : rest)
        size += kSectionHeaderSize + part.bytes.size();
    out.resize(0);
    out.reserve(size);
    out.resize(headerSize + kSectionHeaderSize);
    writeFirst(out);
    auto* head = reinterpret_cast<uchar*>(out.data()) + headerSize;
    qToLittleEndian<std::uint16_t>(firstTag, head);
    qToLittleEndian<std::uint32_t>(std::uint32_t(out.size() - headerSize - kSectionHeaderSize), head + 2);
    appendSections(out, rest);
    writeHeader(out, kind);
}

bool MemFile::unwrap(const QByteArray& buffer, Kind kind, QByteArray& payload, QString& error)
{
    if (!unwrapInPlace(buffer, kind, payload, error))
        return false;
    payload = buffer.mid(headerSize);
    return true;
}

bool MemFile::unwrapInPlace(const QByteArray& buffer, Kind kind, QByteArray& payload, QString& error)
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
    if (crc32(QByteArray::fromRawData(buffer.constData() + headerSize, buffer.size() - headerSize))
        != qFromLittleEndian<std::uint32_t>(h + 12)) {
        error = QStringLiteral("the memory data is damaged (checksum mismatch)");
        return false;
    }
    payload = QByteArray::fromRawData(buffer.constData() + headerSize, buffer.size() - headerSize);
    return true;
}

QByteArray MemFile::packSections(const QList<Part>& parts)
{
    QByteArray out;
    appendSections(out, parts);
    return out;
}

bool MemFile::unpackSections(const QByteArray& payload, QList<Part>& parts, QString& error)
{
    if (!unpackSectionsInPlace(payload, parts, error))
        return false;
    for (Part& part : parts)
        part.bytes = QByteArray(part.bytes.constData(), part.bytes.size());
    return true;
}

bool MemFile::unpackSectionsInPlace(const QByteArray& payload, QList<Part>& parts, QString& error)
{
    parts.clear();
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const qsizetype size = payload.size();
    qsizetype at = 0;
    while (at < size) {
        if (size - at < kSectionHeaderSize) {
            error = QStringLiteral("a section header at byte %1 is cut short").arg(at);
            return false;
        }
        const std::uint16_t tag = qFromLittleEndian<std::uint16_t>(p + at);
        const std::uint32_t length = qFromLittleEndian<std::uint32_t>(p + at + 2);
        at += kSectionHeaderSize;
        if (length > std::uint64_t(size - at)) {
            error = QStringLiteral("section %1 claims %2 bytes, %3 remain").arg(tag).arg(length).arg(size - at);
            return false;
        }
        parts.append({tag, QByteArray::fromRawData(payload.constData() + at, qsizetype(length))});
        at += qsizetype(length);
    }
    return true;
}
