#include "MemFile.h"

#include "CpuFeatures.h"

#include <QtEndian>

#include <isa-l/crc.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <iterator>

namespace {

constexpr char kMagic[4] = {'T', 'M', 'E', 'M'};

// The reflected IEEE CRC-32 of zlib and gzip, the format's, in the library's
// carry-less multiply folding, where zlib's table-driven one takes a dozen
// times as long. The state is inverted at both ends, as zlib's is.
std::uint32_t libraryCrc32(std::uint32_t crc, const unsigned char* bytes, std::uint64_t length)
{
    return std::uint32_t(::crc32_gzip_refl(crc, bytes, length));
}

#if defined(__x86_64__)

// The same CRC folded 256 bits at a time where the processor multiplies two
// 128-bit lanes in one instruction: a memory's values are checked on every
// load, and the library folds only one lane an instruction on a processor
// without the 512-bit registers it waits for, at half a copy's speed.
//
// A lane of 128 bits D bits before another is folded into it by multiplying
// its low and high halves by x^(D+32) and x^(D-32) modulo the polynomial,
// bit-reversed and moved up by one as the reflected product needs.
constexpr std::uint32_t reversed32(std::uint32_t v)
{
    std::uint32_t r = 0;
    for (int i = 0; i < 32; ++i)
        r |= ((v >> i) & 1u) << (31 - i);
    return r;
}

constexpr std::uint64_t foldConstant(unsigned power)
{
    std::uint64_t r = 1;
    for (unsigned i = 0; i < power; ++i) {
        r <<= 1;
        if (r >> 32)
            r ^= 0x104C11DB7ull;
    }
    return std::uint64_t(reversed32(std::uint32_t(r))) << 1;
}

constexpr int kWideBlock = 128; // four 256-bit registers of lanes a round
constexpr long long kLow1024 = static_cast<long long>(foldConstant(1024 + 32));
constexpr long long kHigh1024 = static_cast<long long>(foldConstant(1024 - 32));
constexpr long long kLow256 = static_cast<long long>(foldConstant(256 + 32));
constexpr long long kHigh256 = static_cast<long long>(foldConstant(256 - 32));
constexpr long long kLow128 = static_cast<long long>(foldConstant(128 + 32));
constexpr long long kHigh128 = static_cast<long long>(foldConstant(128 - 32));

#define TARNEL_WIDE_CLMUL __attribute__((target("avx2,vpclmulqdq,pclmul")))

TARNEL_WIDE_CLMUL inline __m256i load(const unsigned char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

TARNEL_WIDE_CLMUL inline __m256i foldWide(__m256i lanes, __m256i constants, __m256i next)
{
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(lanes, constants, 0x00),
                                             _mm256_clmulepi64_epi128(lanes, constants, 0x11)),
                            next);
}

TARNEL_WIDE_CLMUL inline __m128i foldLane(__m128i lane, __m128i constants, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00), _mm_clmulepi64_si128(lane, constants, 0x11)), next);
}

// For two blocks or more: the lanes are folded down to one, whose CRC with
// a zero state, then the bytes after it, the library finishes.
TARNEL_WIDE_CLMUL std::uint32_t wideCrc32(const unsigned char* p, std::uint64_t n)
{
    const __m256i k1024 = _mm256_set_epi64x(kHigh1024, kLow1024, kHigh1024, kLow1024);
    const __m256i k256 = _mm256_set_epi64x(kHigh256, kLow256, kHigh256, kLow256);
    const __m128i k128 = _mm_set_epi64x(kHigh128, kLow128);
    // The inverted initial state, xored into the first four bytes.
    __m256i a0 = _mm256_xor_si256(load(p), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, -1));
    __m256i a1 = load(p + 32);
    __m256i a2 = load(p + 64);
    __m256i a3 = load(p + 96);
    p += kWideBlock;
    n -= kWideBlock;
    for (; n >= kWideBlock; p += kWideBlock, n -= kWideBlock) {
        a0 = foldWide(a0, k1024, load(p));
        a1 = foldWide(a1, k1024, load(p + 32));
        a2 = foldWide(a2, k1024, load(p + 64));
        a3 = foldWide(a3, k1024, load(p + 96));
    }
    a1 = foldWide(a0, k256, a1);
    a2 = foldWide(a1, k256, a2);
    a3 = foldWide(a2, k256, a3);
    __m128i lane = foldLane(_mm256_castsi256_si128(a3), k128, _mm256_extracti128_si256(a3, 1));
    for (; n >= 16; p += 16, n -= 16)
        lane = foldLane(lane, k128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    alignas(16) unsigned char last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), lane);
    // The library inverts its state on the way in and out: a state of all
    // ones goes in as zero, and what comes out goes on as the state it was.
    return libraryCrc32(libraryCrc32(0xFFFFFFFFu, last, sizeof last), p, n);
}

#undef TARNEL_WIDE_CLMUL

#endif

} // namespace

bool MemFile::canFold(Fold fold)
{
#if defined(__x86_64__)
    if (fold == Fold::Wide256)
        return KXCpu::hasAvx2WideClmul();
#endif
    return fold == Fold::Library;
}

std::uint32_t MemFile::crc32(const QByteArray& bytes)
{
    // Where the processor has the 512-bit instructions the library folds
    // four lanes an instruction, twice as fast as the 256-bit folding.
    static const Fold best = canFold(Fold::Wide256) && !KXCpu::hasAvx512Clmul() ? Fold::Wide256 : Fold::Library;
    return crc32(bytes, best);
}

std::uint32_t MemFile::crc32(const QByteArray& bytes, Fold fold)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto length = std::uint64_t(bytes.size());
#if defined(__x86_64__)
    if (fold == Fold::Wide256 && length >= 2 * kWideBlock)
        return wideCrc32(data, length);
#endif
    return libraryCrc32(0, data, length);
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
