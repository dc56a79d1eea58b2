/*
 * Checks MD5 digests at three levels: the incremental CMD5, the one-call helpers over a memory
 * buffer, and the helpers that read or digest a file. Published digests pin down the buffer
 * helpers, which then serve as the reference for the file tests. The return value and the output
 * are checked separately, because a null buffer of length 0 and an absent file both count as
 * success with nothing produced. Text digests are appended to the caller's string, so comparing a
 * digest on its own needs a string that starts empty.
 */
#include "FileDigest.h"
#include "ScopedBuffer.h"
#include "MD5.h"
#include "ProtocolTestUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

TEST(Md5, TextOfTheRfc1321TestSuite)
{
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Declared inside the loop because md5Text appends: a string kept across cases would hold
        // the earlier digests as well.
        QString text;
        ASSERT_TRUE(md5Text(c.input, quint32(std::strlen(c.input)), text));
        EXPECT_EQ(text, QLatin1String(c.digest));
    }

    // md5Text refuses an empty buffer; the RFC's empty-string digest comes from CMD5 itself.
    CMD5 md5;
    md5.init();
    quint8 digest[kMd5Length];
    md5.finish(digest);
    EXPECT_EQ(hexOf(digest, kMd5Length), "D4 1D 8C D9 8F 00 B2 04 E9 80 09 98 EC F8 42 7E");

    // Starting with text shows that neither a refusal nor the null case touches the output. A null
    // pointer with length 0 means there is nothing to digest and succeeds, while a non-null
    // pointer with length 0, or a null one with length 3, is refused.
    QString text = QStringLiteral("kept");
    EXPECT_TRUE(md5Text(nullptr, 0, text));
    EXPECT_FALSE(md5Text("", 0, text));
    EXPECT_FALSE(md5Text(nullptr, 3, text));
    EXPECT_EQ(text, QStringLiteral("kept"));

    ASSERT_TRUE(md5Text("a", 1, text));
    EXPECT_EQ(text, QStringLiteral("kept0CC175B9C0F1B6A831C399E269772661")) << "appends";
}

TEST(Md5, DigestInPiecesAndAsBytes)
{
    // Runs that straddle the 64-byte blocks give the digest of the whole.
    const QByteArray data(1000, 'q');
    CMD5 md5;
    md5.init();
    // 27 runs of 37 bytes make 999, so the last run is a single byte. The second run covers bytes
    // 37 to 73 and crosses the first block boundary at 64, which makes CMD5 carry a part-filled
    // block between calls.
    for (int at = 0; at < data.size(); at += 37)
        md5.update(data.constData() + at, quint32(qMin(37, int(data.size()) - at)));
    quint8 pieces[kMd5Length];
    md5.finish(pieces);

    quint32 length = 0;
    std::unique_ptr<quint8[]> whole;
    ASSERT_TRUE(md5Bytes(data.constData(), quint32(data.size()), length, whole));
    ASSERT_EQ(length, kMd5Length);
    EXPECT_EQ(hexOf(pieces, kMd5Length), hexOf(whole.get(), kMd5Length));

    // finish starts afresh.
    md5.update("abc", 3);
    // No init comes before this update. The digest of "abc" alone shows that the 1000 bytes hashed
    // earlier left nothing behind in the object.
    md5.finish(pieces);
    EXPECT_EQ(hexOf(pieces, kMd5Length), "90 01 50 98 3C D2 4F B0 D6 96 3F 7D 28 E1 7F 72");

    std::unique_ptr<quint8[]> none;
    // Reset because the successful call above left the digest length here; the 0 checked below
    // must hold after both the refused and the null call.
    length = 0;
    EXPECT_FALSE(md5Bytes("", 0, length, none));
    EXPECT_TRUE(md5Bytes(nullptr, 0, length, none));
    EXPECT_FALSE(none);
    EXPECT_EQ(length, 0u);
}

TEST(FileDigest, MissingEmptyAndRealFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("missing.dat");
    const QString empty = dir.filePath("empty.dat");
    const QString real = dir.filePath("scene.dat");
    // Opening for writing creates the file, and the temporary QFile closes it at once, leaving it
    // with zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        // The scope closes the file, which flushes Qt's write buffer, before anything below reads
        // it through its path.
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("message digest");
    }

    QString text;
    // One string serves these three calls because none of them may write to it. The empty file is
    // refused just as md5Text refuses a non-null buffer of length 0, so a caller can tell it from
    // an absent file by the result.
    EXPECT_TRUE(fileMd5(missing, text)) << "absent is not a failure";
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(fileMd5(empty, text));
    EXPECT_FALSE(fileMd5(dir.path(), text)) << "a folder cannot be read as a file";
    EXPECT_TRUE(text.isEmpty());
    ASSERT_TRUE(fileMd5(real, text));
    EXPECT_EQ(text, QStringLiteral("F96B697D7CB7938D525A2F31AAF161D0"));

    quint32 length = 0;
    std::unique_ptr<quint8[]> bytes;
    EXPECT_TRUE(fileMd5Bytes(missing, length, bytes));
    EXPECT_FALSE(bytes);
    ASSERT_TRUE(fileMd5Bytes(real, length, bytes));
    ASSERT_EQ(length, kMd5Length);
    EXPECT_EQ(hexOf(bytes.get(), length), "F9 6B 69 7D 7C B7 93 8D 52 5A 2F 31 AA F1 61 D0");

    std::unique_ptr<quint8[]> raw;
    qint32 rawLength = 0;
    ASSERT_TRUE(readFileRaw(real, raw, rawLength));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw.get()), rawLength), "message digest");
}

// Each file is opened at once: what is at the path decides. Nothing there,
// or a file where a folder of the path should be, is absent; a folder and a
// named pipe (opened without waiting for a writer) cannot be read as files.
TEST(FileDigest, WhatIsAtThePathDecidesBetweenAbsentAndRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("plain.dat");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("message digest");
    }
    const QString pipe = dir.filePath("pipe");
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
    // here instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    struct Case {
        const char* name;
        QString path;
        // Doubles as the expected result of the digest helpers: true with no output for an absent
        // file, false for something that is there but cannot be read.
        bool absent;
    };
    const Case cases[] = {
        {"nothing there", dir.filePath("missing/scene.dat"), true},
        {"below a file", file + QStringLiteral("/scene.dat"), true},
        {"a folder", dir.path(), false},
        {"a named pipe", pipe, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both modes must agree, since the outcome depends on what is at the path and not on how
        // its content would be decoded.
        for (const bool scrambled : {false, true}) {
            QString text;
            EXPECT_EQ(fileMd5(c.path, text, scrambled), c.absent);
            EXPECT_TRUE(text.isEmpty());
            quint32 length = 0;
            std::unique_ptr<quint8[]> bytes;
            EXPECT_EQ(fileMd5Bytes(c.path, length, bytes, scrambled), c.absent);
            EXPECT_FALSE(bytes);
        }
        std::unique_ptr<quint8[]> raw;
        qint32 rawLength = 0;
        // The raw readers make no such distinction: an absent file is a failure for them too,
        // because they have no bytes to hand back.
        EXPECT_FALSE(readFileRaw(c.path, raw, rawLength));
        EXPECT_FALSE(readFileUnscrambled(c.path, raw, rawLength));
    }
}

// A file read in pieces has the digest of its whole content, however its
// length falls on the pieces.
TEST(FileDigest, LargeFilesHaveTheDigestOfTheirWholeContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("firmware.bin");
    // The sizes are 65536, 65537 and 196601 bytes: an exact multiple of 64 KiB, one byte over, and
    // seven bytes short of a multiple.
    for (int size : {64 * 1024, 64 * 1024 + 1, 3 * 64 * 1024 - 7}) {
        SCOPED_TRACE(size);
        QByteArray content(size, '\0');
        // The term i * 13 alone repeats every 256 bytes, which would make the 64 KiB stretches
        // identical. Adding i / 509 tells them apart: byte 0 is 0 and byte 65536 is 128, so a
        // stretch read twice or in the wrong order changes the digest.
        for (int i = 0; i < size; ++i)
            content[i] = char(i * 13 + i / 509);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(content), content.size());
        }
        QString whole;
        ASSERT_TRUE(md5Text(content.constData(), quint32(content.size()), whole));
        QString text;
        ASSERT_TRUE(fileMd5(path, text));
        EXPECT_EQ(text, whole);
        quint32 length = 0;
        std::unique_ptr<quint8[]> bytes;
        ASSERT_TRUE(fileMd5Bytes(path, length, bytes));
        QString fromBytes;
        // Turns the binary digest into the same hex text, so both file helpers can be compared
        // with the one in-memory reference.
        appendMd5Text(bytes.get(), fromBytes);
        EXPECT_EQ(fromBytes, whole);
    }
}

TEST(FileDigest, ScrambledFilesDigestTheirPlainContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray content = "<Scene no=\"3\"/>";
    // Writes the content scrambled and returns a copy of the bytes that went to disk, so that two
    // files can be compared after the scrambling buffer is gone.
    auto writeScrambled = [&](const QString& path) {
        ScopedBuffer scrambled;
        BYTE* bytes = nullptr;
        DWORD length = 0;
        EXPECT_TRUE(scrambled.scramble(content.constData(), DWORD(content.size()), &bytes, &length));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes), length);
        return QByteArray(reinterpret_cast<const char*>(bytes), length);
    };
    // The key row is random: write until two files differ on disk.
    const QString first = dir.filePath("a.dat");
    const QString second = dir.filePath("b.dat");
    const QByteArray firstBytes = writeScrambled(first);
    // The work is done in the condition: each pass rewrites b.dat and stops at the first
    // difference. Should 64 attempts all match, the loop ends anyway and the EXPECT_NE below
    // reports it.
    for (int i = 0; i < 64 && writeScrambled(second) == firstBytes; ++i) {}
    QString raw1, raw2, plain1, plain2, expected;
    ASSERT_TRUE(fileMd5(first, raw1));
    ASSERT_TRUE(fileMd5(second, raw2));
    EXPECT_NE(raw1, raw2) << "the bytes on disk differ";
    // The third argument asks for the digest of the unscrambled content. Two files that differ on
    // disk must therefore agree with each other and with the digest of the plain text.
    ASSERT_TRUE(fileMd5(first, plain1, true));
    ASSERT_TRUE(fileMd5(second, plain2, true));
    ASSERT_TRUE(md5Text(reinterpret_cast<const quint8*>(content.constData()), quint32(content.size()), expected));
    EXPECT_EQ(plain1, expected);
    EXPECT_EQ(plain2, expected);

    quint32 length = 0;
    std::unique_ptr<quint8[]> bytes;
    ASSERT_TRUE(fileMd5Bytes(first, length, bytes, true));
    EXPECT_EQ(length, kMd5Length);

    // Four bytes or less is no container, and neither is a trailer naming no row.
    const QString tiny = dir.filePath("tiny.dat");
    {
        QFile file(tiny);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02\x03\x04", 4);
    }
    QString text;
    EXPECT_FALSE(fileMd5(tiny, text, true));
    EXPECT_TRUE(fileMd5(tiny, text)) << "the raw bytes still have a digest";
    std::unique_ptr<quint8[]> plain;
    qint32 plainLength = 0;
    EXPECT_FALSE(readFileUnscrambled(tiny, plain, plainLength));
    EXPECT_FALSE(plain);
}

} // namespace
