#include "FolderFunctions.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <FileSizeLimit.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <unistd.h>

namespace {

void touch(const QString& path)
{
    writeTestFile(path, QByteArrayLiteral("x"));
}

QByteArray folderTestBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FolderFunctions, ApplicationFolderComesFromTheEnvironmentWhenSet)
{
    qunsetenv("TARNEL_APPDIR");
    EXPECT_EQ(applicationFolder(), QCoreApplication::applicationDirPath());
    const TempAppDir app;
    EXPECT_EQ(applicationFolder(), app.path());
    EXPECT_EQ(devicesDirPath(), app.path() + QStringLiteral("/Devices"));
    EXPECT_EQ(deviceFilePath(QStringLiteral("GRx4")), app.path() + QStringLiteral("/Devices/GRx4"));
}

TEST(FolderFunctions, OnlyPlainFileNamesBecomeDescriptionPaths)
{
    const TempAppDir app;
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"GRx4", true},  {"RLQ8-D", true}, {"UIType2", true},  {"GRx4_VerDesc", true}, {"", false},
        {".", false},    {"..", false},    {"../GRx4", false}, {"a/b", false},         {"/etc/passwd", false},
        {"a\\b", false}, {"..\\x", false}, {"x..y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(isPlainFileName(name), c.plain);
        EXPECT_EQ(deviceFilePath(name).isEmpty(), !c.plain);
    }
    EXPECT_FALSE(isPlainFileName(QStringLiteral("GRx4") + QChar(u'\0') + QStringLiteral("x")));
}

TEST(FolderFunctions, MakeDirPathCreatesTheMissingLevels)
{
    QTemporaryDir root;
    const QString base = root.path() + QStringLiteral("/a");
    ASSERT_TRUE(QDir().mkdir(base));

    EXPECT_TRUE(makeDirPath(base + QStringLiteral("/b/c")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/b/c")).isDir());
    EXPECT_TRUE(makeDirPath(base));
    EXPECT_FALSE(makeDirPath(QString()));
    EXPECT_FALSE(makeDirPath(QStringLiteral("tarnel-missing-relative-folder")));
    // With no existing ancestor nothing is made, not even the first level.
    EXPECT_FALSE(makeDirPath(QStringLiteral("tarnel-missing-relative-folder/b/c")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("tarnel-missing-relative-folder")));
    EXPECT_FALSE(makeDirPath(QStringLiteral("/tarnel-missing-top-folder/b")));
    // A file where a level should be cannot become a folder, the last level
    // included; a link to a folder is one.
    touch(base + QStringLiteral("/file"));
    EXPECT_FALSE(makeDirPath(base + QStringLiteral("/file/d")));
    EXPECT_FALSE(makeDirPath(base + QStringLiteral("/file")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/b"), base + QStringLiteral("/link")));
    EXPECT_TRUE(makeDirPath(base + QStringLiteral("/link")));
    EXPECT_TRUE(makeDirPath(base + QStringLiteral("/link/d/")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/b/d")).isDir());
}

TEST(FolderFunctions, RemoveDirTreeRemovesEverythingBelow)
{
    QTemporaryDir root;
    const QString tree = root.path() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/sub/deeper")));
    touch(tree + QStringLiteral("/file"));
    touch(tree + QStringLiteral("/.hidden"));
    touch(tree + QStringLiteral("/sub/deeper/file"));

    EXPECT_TRUE(removeDirTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(removeDirTree(root.path() + QStringLiteral("/never-there")));
}

TEST(FolderFunctions, RemoveDirTreeNeverFollowsSymbolicLinks)
{
    QTemporaryDir root;
    const QString outside = root.path() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/keep")));
    touch(outside + QStringLiteral("/keep/precious"));
    touch(outside + QStringLiteral("/precious"));

    const QString tree = root.path() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(tree));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/folderLink")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious"), tree + QStringLiteral("/fileLink")));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone"), tree + QStringLiteral("/danglingLink")));

    EXPECT_TRUE(removeDirTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep/precious")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious")));

    // A link given as the tree itself goes, its target stays whole.
    const QString topLink = root.path() + QStringLiteral("/topLink");
    ASSERT_TRUE(QFile::link(outside, topLink));
    EXPECT_TRUE(removeDirTree(topLink));
    EXPECT_FALSE(QFileInfo(topLink).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep/precious")));
}

TEST(FolderFunctions, ReplacingAFileKeepsTheOldOneWhenTheWriteFails)
{
    const struct {
        const char* name;
        bool (*replace)(const QString&, const QByteArray&);
    } writers[] = {{"synced", replaceFileContent},
                   {"working", replaceWorkingFileContent},
                   // Told that every file is there: the new ones below are
                   // files gone since, which must end whole or not at all.
                   {"working, known there", replaceExistingWorkingFileContent}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data"));
        writeTestFile(path, QByteArrayLiteral("old content"));
        // A link made to the old file (as a save links unchanged files) keeps
        // the old bytes: the new ones come in a file of their own.
        const QString linked = dir.filePath(QStringLiteral("linked"));
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(linked).constData()), 0);
        ASSERT_TRUE(writer.replace(path, QByteArrayLiteral("new content")));
        EXPECT_EQ(folderTestBytes(path), "new content");
        EXPECT_EQ(folderTestBytes(linked), "old content");
        EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOther) << "made as any other file";
        ASSERT_TRUE(writer.replace(dir.filePath(QStringLiteral("fresh")), QByteArray()));
        EXPECT_EQ(folderTestBytes(dir.filePath(QStringLiteral("fresh"))), "");
        EXPECT_FALSE(writer.replace(dir.filePath(QStringLiteral("missing/data")), QByteArrayLiteral("x")));

        // A file-size limit fails the write past its first bytes as a full disk
        // would; set in a child, so that this process keeps writing.
        GTEST_FLAG_SET(death_test_style, "fast");
        EXPECT_EXIT(
            {
                const bool replaced = withFileSizeLimit(
                    4, [&] { return writer.replace(path, QByteArrayLiteral("a longer content than the limit")); });
                // A new file that cannot be written whole is not there at all.
                const bool created = withFileSizeLimit(4, [&] {
                    return writer.replace(dir.filePath(QStringLiteral("new")), QByteArrayLiteral("longer than it"));
                });
                std::fprintf(stderr, "replaced %d created %d\n", int(replaced), int(created));
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "replaced 0 created 0");
        EXPECT_EQ(folderTestBytes(path), "new content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("data"), QStringLiteral("fresh"), QStringLiteral("linked")}));
    }
}

// A working file's temporary is named by the writing thread; one of that name
// left by a killed program, or a link in its place, is passed by, untouched.
TEST(FolderFunctions, AWorkingFileIsWrittenPastWhatHoldsItsTemporarysName)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("precious"));
    writeTestFile(outside, QByteArrayLiteral("precious"));
    const QString temporary =
        dir.filePath(QStringLiteral(".data.%1.%2").arg(qint64(::getpid())).arg(qint64(::gettid())));
    const struct {
        const char* name;
        std::function<bool()> make;
    } leftovers[] = {
        {"file",
         [&] {
             writeTestFile(temporary, QByteArrayLiteral("left"));
             return true;
         }},
        {"link", [&] { return QFile::link(outside, temporary); }},
    };
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        QFile::remove(temporary);
        ASSERT_TRUE(leftover.make());
        const QString path = dir.filePath(QStringLiteral("data"));
        ASSERT_TRUE(replaceWorkingFileContent(path, QByteArrayLiteral("new content")));
        EXPECT_EQ(folderTestBytes(path), "new content");
        EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOther) << "made as any other file";
        EXPECT_EQ(folderTestBytes(outside), "precious");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3)
            << "no other temporary left";
    }
    QFile::remove(temporary);
    ASSERT_TRUE(replaceWorkingFileContent(dir.filePath(QStringLiteral("data")), QByteArrayLiteral("again")));
    EXPECT_FALSE(QFileInfo::exists(temporary)) << "its own name renamed away";
}

// A link where the working file goes, to a file or to nothing, is replaced
// as a link: what it points to keeps its bytes, and nothing is made there.
TEST(FolderFunctions, AWorkingFileTakesThePlaceOfALinkWithoutFollowingIt)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("precious"));
    writeTestFile(outside, QByteArrayLiteral("precious"));
    const QString nowhere = dir.filePath(QStringLiteral("nowhere"));
    const QString path = dir.filePath(QStringLiteral("data"));
    const struct {
        bool (*replace)(const QString&, const QByteArray&);
        const QString& target;
    } cases[] = {{replaceWorkingFileContent, outside},
                 {replaceWorkingFileContent, nowhere},
                 {replaceExistingWorkingFileContent, outside},
                 {replaceExistingWorkingFileContent, nowhere},
                 {rewriteKeptWorkingFile, outside},
                 {rewriteKeptWorkingFile, nowhere}};
    for (const auto& [replace, target] : cases) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        ASSERT_TRUE(replace(path, QByteArrayLiteral("new content")));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(folderTestBytes(path), "new content");
        EXPECT_EQ(folderTestBytes(outside), "precious");
        EXPECT_FALSE(QFileInfo::exists(nowhere));
    }
}

// A kept working file alone under its name takes the new bytes in place,
// longer or shorter; one another name links (a saved project's file) is
// replaced, the other name keeping the old bytes; a missing one is made.
TEST(FolderFunctions, AKeptWorkingFileIsRewrittenInPlaceOnlyWhenNothingElseLinksIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("current"));
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    ASSERT_TRUE(rewriteKeptWorkingFile(path, QByteArrayLiteral("made")));
    EXPECT_EQ(folderTestBytes(path), "made");
    const ino_t made = inode();
    ASSERT_TRUE(rewriteKeptWorkingFile(path, QByteArrayLiteral("longer content")));
    ASSERT_TRUE(rewriteKeptWorkingFile(path, QByteArrayLiteral("short")));
    EXPECT_EQ(folderTestBytes(path), "short");
    EXPECT_EQ(inode(), made);

    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(saved).constData()), 0);
    ASSERT_TRUE(rewriteKeptWorkingFile(path, QByteArrayLiteral("from the device")));
    EXPECT_EQ(folderTestBytes(path), "from the device");
    EXPECT_EQ(folderTestBytes(saved), "short");
    EXPECT_NE(inode(), made);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A write that stops part way, as on a full disk, leaves the old bytes,
    // longer or as long; set in a child, so that this process keeps writing.
    const QString alone = dir.filePath(QStringLiteral("alone"));
    writeTestFile(alone, QByteArrayLiteral("old content"));
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            const bool longer = withFileSizeLimit(
                4, [&] { return rewriteKeptWorkingFile(alone, QByteArrayLiteral("a longer content than the limit")); });
            const bool asLong =
                withFileSizeLimit(4, [&] { return rewriteKeptWorkingFile(alone, QByteArrayLiteral("new content")); });
            std::fprintf(stderr, "longer %d as long %d\n", int(longer), int(asLong));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "longer 0 as long 0");
    EXPECT_EQ(folderTestBytes(alone), "old content");
}

// A file's size from its status is only where the read starts: one that grew
// or shrank since is read whole all the same, and one longer than the
// caller takes leaves the caller's bytes as they were.
TEST(FolderFunctions, AReadToTheEndTakesTheFileAsItIsNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data"));
    const QByteArray content(100, 'a');
    writeTestFile(path, content);
    struct Case {
        const char* name;
        qsizetype expected;
        qsizetype most;
        bool read;
    };
    const Case cases[] = {
        {"the size the status gave", 100, 4096, true}, {"a file grown since", 3, 4096, true},
        {"a file shrunk since", 5000, 4096, true},     {"an empty start", 0, 4096, true},
        {"longer than taken", 10, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        QByteArray bytes = QByteArrayLiteral("before");
        EXPECT_EQ(readToEnd(fd, c.expected, c.most, bytes), c.read);
        EXPECT_EQ(bytes, c.read ? content : QByteArrayLiteral("before"));
        ::close(fd);
    }
}

TEST(FolderFunctions, ReverseBytes)
{
    unsigned char bytes[] = {1, 2, 3, 4};
    EXPECT_TRUE(reverseBytes(bytes, 4));
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_TRUE(reverseBytes(bytes, 0));
    EXPECT_EQ(bytes[0], 4);
    EXPECT_TRUE(reverseBytes(nullptr, 0));
    EXPECT_FALSE(reverseBytes(nullptr, 2));
}

TEST(FolderFunctions, HexTextBothWays)
{
    EXPECT_EQ(toHexText(5), QStringLiteral("05h"));
    EXPECT_EQ(toHexText(0x1A2B), QStringLiteral("1A2Bh"));
    EXPECT_EQ(toHexText(0x12345), QStringLiteral("2345h"));
    EXPECT_EQ(toHexText(0), QStringLiteral("00h"));

    struct Case {
        const char* text;
        WORD value;
    };
    const Case cases[] = {
        {"2345h", 0x2345},  {"1A2Bh", 0x1A2B}, {"1a2b", 0x1A2B}, {"0Ch", 0x0C},
        {"12345h", 0x2345}, {"xyz", 0},        {"", 0},          {"1A2BH", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromHexText(QString::fromLatin1(c.text)), c.value);
    }
}

} // namespace
