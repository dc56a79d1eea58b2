#pragma once
// The envelope of every buffer the engine hands out for a file: a 16-byte
// header (magic, format version, kind, payload length, CRC-32 of the payload)
// before the payload, all little-endian. A buffer is accepted whole or not at
// all, so that a damaged file never half-loads a memory.

#include <QByteArray>
#include <QString>

#include <QList>

#include <cstdint>
#include <functional>

class MemFile {
public:
    enum class Kind : std::uint16_t {
        CurrentValues = 1,
        ExtraBits = 2,
        RecallSafe = 3,
        ComponentPreset = 4,
        ElementPreset = 5,
    };
    static constexpr std::uint16_t version = 1;
    static constexpr int headerSize = 16;

    [[nodiscard]] static QByteArray wrap(Kind kind, const QByteArray& payload);
    // The payload of `buffer`; false with `error` naming the fault when the
    // buffer is short, not ours, of another version or kind, or damaged.
    [[nodiscard]] static bool unwrap(const QByteArray& buffer, Kind kind, QByteArray& payload, QString& error);
    // The same without a copy: `payload` refers to the bytes of `buffer`,
    // which must outlive it and stay unchanged while it is used.
    [[nodiscard]] static bool unwrapInPlace(const QByteArray& buffer, Kind kind, QByteArray& payload, QString& error);

    [[nodiscard]] static std::uint32_t crc32(const QByteArray& bytes);
    // The ways the checksum can be folded; crc32 takes the fastest this
    // processor runs. Another is taken only where canFold says it runs.
    enum class Fold { Library, Wide256 };
    [[nodiscard]] static bool canFold(Fold fold);
    [[nodiscard]] static std::uint32_t crc32(const QByteArray& bytes, Fold fold);

    // A current-values payload is a run of tagged sections, one per part of
    // the memory's state, so that a reader skips the parts a later build adds
    // instead of refusing the whole file.
    enum class Section : std::uint16_t { Values = 1, Links = 2, Presets = 3, Blocks = 4 };
    struct Part {
        std::uint16_t tag;
        QByteArray bytes;
    };
    [[nodiscard]] static QByteArray packSections(const QList<Part>& parts);
    // wrap(kind, packSections(parts)) in one buffer, without the copies.
    [[nodiscard]] static QByteArray wrapSections(Kind kind, const QList<Part>& parts);
    // The same with a first section that `writeFirst` appends in place to the
    // buffer it is handed, about `firstSize` bytes: a large section then
    // never exists in a buffer of its own.
    [[nodiscard]] static QByteArray wrapSections(Kind kind, std::uint16_t firstTag, qsizetype firstSize,
                                                 const std::function<void(QByteArray&)>& writeFirst,
                                                 const QList<Part>& rest);
    // The same into `out`, whose bytes it replaces and whose room it keeps.
    static void wrapSectionsInto(QByteArray& out, Kind kind, std::uint16_t firstTag, qsizetype firstSize,
                                 const std::function<void(QByteArray&)>& writeFirst, const QList<Part>& rest);
    // False with `error` when a section overruns the payload.
    [[nodiscard]] static bool unpackSections(const QByteArray& payload, QList<Part>& parts, QString& error);
    // The same with each part referring to the bytes of `payload`, under
    // unwrapInPlace's terms.
    [[nodiscard]] static bool unpackSectionsInPlace(const QByteArray& payload, QList<Part>& parts, QString& error);
};
