/*
 * Checks the scrambled container in memory through ScopedBuffer and on disk through
 * readScrambledXml. A container is the scrambled bytes followed by a four-byte trailer, low byte
 * first, whose bits 12 to 15 hold a position index that tells where in the trailer the key row is
 * found. The helpers scrambled and unscrambled copy results into vectors, so tests can cut, patch
 * and compare containers freely, and trailerOf and setTrailer read and rewrite the trailer word.
 */
#include "ScopedBuffer.h"
#include "ScrambledFile.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes scrambled(const Bytes& plain)
{
    ScopedBuffer holder;
    BYTE* out = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(holder.scramble(plain.data(), static_cast<DWORD>(plain.size()), &out, &length));
    // Copied while holder is still in scope, so the result does not depend on the holder's
    // lifetime.
    return Bytes(out, out + length);
}

// Unscrambles from an exactly sized heap copy, so that a read past its end
// shows up under the address sanitizer.
bool unscrambled(const Bytes& container, Bytes& plain)
{
    const Bytes exact(container);
    ScopedBuffer holder;
    BYTE* out = nullptr;
    // The length goes in as the container size and comes back as the plain size.
    DWORD length = static_cast<DWORD>(exact.size());
    // Row -1 means that the trailer names the row. On refusal plain keeps its former content.
    if (!holder.unscramble(exact.empty() ? nullptr : exact.data(), &length, &out, -1))
        return false;
    plain.assign(out, out + length);
    return true;
}

// The container needs at least four bytes, since the unsigned subtraction would wrap below that.
// Trailing bytes 78 56 34 12 (hex) read as 0x12345678.
DWORD trailerOf(const Bytes& container)
{
    const std::size_t at = container.size() - 4;
    return DWORD(container[at]) | DWORD(container[at + 1]) << 8 | DWORD(container[at + 2]) << 16
           | DWORD(container[at + 3]) << 24;
}

// The inverse of trailerOf, under the same size precondition: b = 1 writes bits 8 to 15 into the
// second trailer byte.
void setTrailer(Bytes& container, DWORD word)
{
    const std::size_t at = container.size() - 4;
    for (int b = 0; b < 4; ++b)
        container[at + b] = static_cast<BYTE>(word >> (8 * b));
}

TEST(ScrambledContainer, RandomBuffersRoundTrip)
{
    // The fixed seed makes a failure repeatable. The lengths lie below, on and just past the
    // 64-byte key row, and the last needs more than 16 bits.
    QRandomGenerator random(42);
    for (std::size_t length : {1u, 2u, 63u, 64u, 65u, 128u, 1000u, 70000u}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        for (BYTE& b : plain)
            b = static_cast<BYTE>(random.bounded(256));
        const Bytes container = scrambled(plain);
        ASSERT_EQ(container.size(), length + 4);
        EXPECT_NE(Bytes(container.begin(), container.end() - 4), plain);
        Bytes back;
        ASSERT_TRUE(unscrambled(container, back));
        EXPECT_EQ(back, plain);
    }
}

TEST(ScrambledContainer, KeyRowRepeatsEvery64Bytes)
{
    // With equal input bytes throughout, a difference between byte k and byte k + 64 could only
    // come from the key.
    const Bytes zeros(128, 0);
    const Bytes container = scrambled(zeros);
    for (std::size_t k = 0; k < 64; ++k)
        EXPECT_EQ(container[k], container[k + 64]) << k;
}

TEST(ScrambledContainer, ScramblesDifferButBothReadBack)
{
    const Bytes text{'H', 'a', 'l', 'l', ' ', '1'};
    const Bytes first = scrambled(text);
    const Bytes second = scrambled(text);
    // The comparison covers the trailers too, so a difference in either part is enough.
    EXPECT_NE(first, second);
    Bytes back;
    ASSERT_TRUE(unscrambled(first, back));
    EXPECT_EQ(back, text);
    ASSERT_TRUE(unscrambled(second, back));
    EXPECT_EQ(back, text);
}

TEST(ScrambledContainer, EmptyAndShortInputs)
{
    ScopedBuffer holder;
    BYTE* out = nullptr;
    // The start value differs from the expected 4, so the call must have written the length
    // itself.
    DWORD length = 99;
    ASSERT_TRUE(holder.scramble(nullptr, 0, &out, &length));
    EXPECT_EQ(length, 4u);
    const Bytes empty(out, out + length);

    Bytes back;
    // Size 4 is the whole container of an empty text: scrambling nothing succeeds, but reading it
    // back is refused just like the cut-off ones.
    for (std::size_t size = 0; size <= 4; ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(unscrambled(Bytes(empty.begin(), empty.begin() + size), back));
    }
    // One argument is unusable in each call: no place for the output, none for the length, then a
    // null source with a nonzero length. A null source with length 0 was accepted above.
    EXPECT_FALSE(holder.scramble("x", 1, nullptr, &length));
    EXPECT_FALSE(holder.scramble("x", 1, &out, nullptr));
    EXPECT_FALSE(holder.scramble(nullptr, 1, &out, &length));
    EXPECT_FALSE(holder.scrambleText(QString(), &out, &length));
    DWORD shortLength = 3;
    EXPECT_FALSE(holder.unscramble("abc", &shortLength, &out, -1));
    // A refused call leaves the caller's length as it was.
    EXPECT_EQ(shortLength, 3u);
    EXPECT_FALSE(holder.unscramble("abcdefgh", nullptr, &out, -1));
}

TEST(ScrambledContainer, DamagedTrailersAreRefused)
{
    const Bytes plain{1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes good = scrambled(plain);
    const DWORD word = trailerOf(good);
    Bytes back;
    // A position index of 6 or more names no key position.
    for (DWORD index = 6; index <= 15; ++index) {
        SCOPED_TRACE(index);
        Bytes damaged = good;
        // Only bits 12 to 15 are replaced: a word 0x12343678 with index 6 becomes 0x12346678.
        setTrailer(damaged, (word & ~0xF000u) | (index << 12));
        EXPECT_FALSE(unscrambled(damaged, back));
    }
    // With every other bit set, whichever position the index names holds the
    // row 15, and rows above 7 do not exist.
    for (DWORD index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        Bytes damaged = good;
        // Index 2, for example, gives 0xFFFF2FFF.
        setTrailer(damaged, 0xFFFF0FFFu | (index << 12));
        EXPECT_FALSE(unscrambled(damaged, back));
    }
    // An explicit row must name one of the eight rows.
    ScopedBuffer holder;
    BYTE* out = nullptr;
    // The values sit on both sides of the valid rows 0 to 7; -2 is used because -1 has its own
    // meaning.
    for (int row : {8, 15, -2}) {
        // Set anew for each row because the call may overwrite it.
        DWORD length = static_cast<DWORD>(good.size());
        EXPECT_FALSE(holder.unscramble(good.data(), &length, &out, row)) << row;
    }
}

TEST(ScrambledContainer, ExplicitRowOnlyReadsTheRightRow)
{
    // At 100 bytes the text runs past one 64-byte key row.
    const Bytes plain(100, 0x5A);
    const Bytes container = scrambled(plain);
    int matches = 0;
    for (int row = 0; row < 8; ++row) {
        ScopedBuffer holder;
        BYTE* out = nullptr;
        DWORD length = static_cast<DWORD>(container.size());
        ASSERT_TRUE(holder.unscramble(container.data(), &length, &out, row));
        ASSERT_EQ(length, plain.size());
        // A wrong row is no error: the call succeeds with the right length but gives other bytes.
        // Callers that pass a row therefore learn nothing from the return value about whether it
        // was the right one.
        matches += Bytes(out, out + length) == plain ? 1 : 0;
    }
    EXPECT_EQ(matches, 1);
}

TEST(ScrambledFile, XmlDocumentRoundTrip)
{
    QTemporaryDir dir;
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<FileInfo>\n <FileHeader Name=\"Halle Süd – Bühne\"/>\n <Main/>\n</FileInfo>\n");
    const QByteArray container = scrambledText(text);
    // The size is counted in UTF-8 bytes, not characters; the umlauts and the dash take more than
    // one byte each.
    EXPECT_EQ(container.size(), text.toUtf8().size() + 4);

    QString back;
    ASSERT_TRUE(unscrambleText(container.constData(), static_cast<DWORD>(container.size()), back));
    EXPECT_EQ(back, text);

    const QString path = dir.path() + QStringLiteral("/Hall.tnp");
    writeTestFile(path, container);
    QDomDocument document;
    QDomElement root;
    ASSERT_TRUE(readScrambledXml(path, document, root));
    EXPECT_EQ(root.tagName(), QStringLiteral("FileInfo"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("FileHeader")).attribute(QStringLiteral("Name")),
              QStringLiteral("Halle Süd – Bühne"));
}

TEST(ScrambledFile, FilesThatAreNoScrambledProjectAreRefused)
{
    QTemporaryDir dir;
    const QString plain = QStringLiteral("<FileInfo><Main/></FileInfo>");
    const QByteArray container = scrambledText(plain);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The last four bytes of any input are read as its trailer. Plain XML ends in "nfo>", which
    // reads as 0x3E6F666E and so holds position index 6, one of the refused ones. The half
    // container has 16 of 32 bytes, leaving 12 for text, too few for the document.
    const Case cases[] = {
        {"plain XML", plain.toUtf8()},
        {"another root", scrambledText(QStringLiteral("<Other/>"))},
        {"not XML", scrambledText(QStringLiteral("FileInfo"))},
        {"truncated to its trailer", container.left(4)},
        {"truncated below its trailer", container.left(3)},
        {"empty", QByteArray()},
        {"cut in the middle", container.left(container.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path() + QStringLiteral("/case.tnp");
        writeTestFile(path, c.bytes);
        QDomDocument document;
        QDomElement root;
        EXPECT_FALSE(readScrambledXml(path, document, root));
    }
    QDomDocument document;
    QDomElement root;
    EXPECT_FALSE(readScrambledXml(dir.path() + QStringLiteral("/missing.tnp"), document, root));
    // A folder is refused like a missing file.
    EXPECT_FALSE(readScrambledXml(dir.path(), document, root));
}

TEST(ScrambledFile, OversizedFilesAreNotReadIntoMemory)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/huge.tnp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sparse: no disk space is used.
    ASSERT_TRUE(file.resize(qint64(257) * 1024 * 1024));
    file.close();
    QString text;
    EXPECT_FALSE(readScrambledFileText(path, text));
}

// The folder's last part becomes the file name. "C:/" and the empty path have no last part and
// fall back to "qvd"; the folder text is kept as given and a slash is added, hence the double
// slash after "C:".
TEST(ScrambledFile, ProjectFileIsNamedAfterItsFolder)
{
    EXPECT_EQ(projectFilePath(QStringLiteral("/data/Projects/Hall")), QStringLiteral("/data/Projects/Hall/Hall.tnp"));
    EXPECT_EQ(projectFilePath(QStringLiteral("Hall")), QStringLiteral("Hall/Hall.tnp"));
    EXPECT_EQ(projectFilePath(QStringLiteral("C:/")), QStringLiteral("C://qvd.tnp"));
    EXPECT_EQ(projectFilePath(QString()), QStringLiteral("/qvd.tnp"));
}

} // namespace
