// The folder tree, its free functions and the setup copy with its backup and
// rollback, on real folders.

#include "SetupFolderCopy.h"

#include "CopyInFlight.h"
#include "FileClockAhead.h"
#include "FileStamp.h"
#include "FolderFunctions.h"
#include "ProjectTestSupport.h"
#include "TreeRemoval.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class SetupFolders : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void put(const QString& relative, const QByteArray& bytes = "x")
    {
        const QString file = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contentOf(const QString& relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Relative paths of the files below a folder, hidden ones too, sorted.
    QStringList filesBelow(const QString& relative) const
    {
        QStringList files;
        const QDir base(path(relative));
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& info :
                 QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
                if (info.isDir() && !info.isSymLink())
                    walk(info.filePath());
                else
                    files << base.relativeFilePath(info.filePath());
            }
        };
        walk(base.path());
        return files;
    }
    QStringList entries(const QString& relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(SetupFolders, ClearingKeepsTheFolderAndWhatIsHiddenAtItsTop)
{
    EXPECT_FALSE(clearFolder(path("absent")));
    ASSERT_TRUE(QDir().mkpath(path("empty")));
    EXPECT_TRUE(clearFolder(path("empty")));

    put("full/a.dat");
    put("full/sub/b.dat");
    put("full/.top");
    put("full/locked.dat");
    QFile::setPermissions(path("full/locked.dat"), QFileDevice::ReadOwner);
    EXPECT_TRUE(clearFolder(path("full")));
    EXPECT_EQ(entries("full"), QStringList{".top"});

    // A hidden file is not listed, so its folder cannot be removed.
    put("hidden/sub/.inner");
    EXPECT_FALSE(clearFolder(path("hidden")));
    EXPECT_FALSE(removeFolder(path("hidden")));
}

TEST_F(SetupFolders, ALinkIsRemovedNeverFollowed)
{
    put("outside/keep.dat");
    put("tree/a.dat");
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/link")));
    EXPECT_TRUE(removeFolder(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_EQ(contentOf("outside/keep.dat"), "x");
}

TEST_F(SetupFolders, CopyingOverwritesFilesOfTheSameNameAndKeepsTheOthers)
{
    put("source/a.dat", "new");
    put("source/sub/b.dat", "b");
    put("target/a.dat", "old");
    put("target/other.dat", "other");
    EXPECT_TRUE(copyFolder(path("target"), path("source")));
    EXPECT_EQ(filesBelow("target"), (QStringList{"a.dat", "other.dat", "sub/b.dat"}));
    EXPECT_EQ(contentOf("target/a.dat"), "new");
    EXPECT_FALSE(copyFolder(path("target"), path("absent")));
    // A missing destination is made.
    EXPECT_TRUE(copyFolder(path("made"), path("source")));
    EXPECT_EQ(filesBelow("made"), (QStringList{"a.dat", "sub/b.dat"}));
}

TEST_F(SetupFolders, CollectingFilesComparesTheSuffixCaseSensitively)
{
    put("tree/A.DAT");
    put("tree/a.dat");
    put("tree/sub/B.DAT");
    DirNode root(QString(), path("tree"));
    root.scan();
    QStringList found;
    root.collectFiles(".DAT", found);
    found.sort();
    EXPECT_EQ(found, (QStringList{path("tree/A.DAT"), path("tree/sub/B.DAT")}));
    found.clear();
    root.collectFiles(QString(), found);
    EXPECT_EQ(found.size(), 3);
}

TEST_F(SetupFolders, ACopyWithBackupReplacesTheOldCopy)
{
    put("work/fresh.dat", "fresh");
    ASSERT_TRUE(QDir().mkpath(path("project")));
    {
        SetupFolderCopy first(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
        EXPECT_EQ(first.copyWithBackup(false, "-1"), SetupFolderCopy::Done);
    }
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    put("project/Tarnel Setup/stale.dat");
    {
        SetupFolderCopy second(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
        EXPECT_EQ(second.copyWithBackup(false, "-2"), SetupFolderCopy::Done);
        EXPECT_TRUE(second.backupPath().isEmpty());
    }
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), QStringList{"fresh.dat"});

    SetupFolderCopy kept(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
    EXPECT_EQ(kept.copyWithBackup(true, "-3"), SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), (QStringList{"Tarnel Setup", "Tarnel Setup-3"}));
}

TEST_F(SetupFolders, AFailedCopyLeavesTheOldCopyWhereItWas)
{
    // A source that cannot be listed, and one whose copy stops part-way at a
    // link to nothing after the fresh copy has begun.
    put("partial/a.dat");
    put("partial/sub/b.dat");
    // A link to a folder is taken as a file, which cannot be copied.
    ASSERT_TRUE(QFile::link(path("partial/sub"), path("partial/zz-folder-link")));
    put("project/Tarnel Setup/old.dat", "old");
    const ino_t old = inodeOf(path("project/Tarnel Setup"));
    for (const char* source : {"absent", "partial"}) {
        SCOPED_TRACE(source);
        {
            SetupFolderCopy copy(nullptr, nullptr, path(source), path("project/Tarnel Setup"));
            EXPECT_EQ(copy.copyWithBackup(false, "-1"), SetupFolderCopy::CopyFailed);
            EXPECT_TRUE(copy.backupPath().isEmpty());
            EXPECT_TRUE(copy.preparedPath().isEmpty());
        }
        EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
        EXPECT_EQ(filesBelow("project/Tarnel Setup"), QStringList{"old.dat"});
        EXPECT_EQ(inodeOf(path("project/Tarnel Setup")), old);
    }
}

TEST_F(SetupFolders, APreparedCopyIsRemovedUnlessItsSwitchStartedWithAStamp)
{
    put("work/fresh.dat", "fresh");
    put("project/Tarnel Setup/old.dat", "old");
    const QString prepared = path("project/Tarnel Setup-1.new");
    {
        SetupFolderCopy copy(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
        ASSERT_TRUE(copy.prepare("-1", "digest"));
        EXPECT_EQ(copy.preparedPath(), prepared);
        EXPECT_EQ(filesBelow("project/Tarnel Setup-1.new"), (QStringList{".project-digest", "fresh.dat"}));
        EXPECT_EQ(contentOf("project/Tarnel Setup-1.new/.project-digest"), "digest\n-1\n");
    }
    // Never switched in: no project file can name it.
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});

    // A switch that cannot move the old copy aside leaves the stamped new one
    // for the open to put in place.
    put("project/Tarnel Setup-2/taken.dat");
    {
        SetupFolderCopy copy(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
        ASSERT_TRUE(copy.prepare("-2", "digest"));
        EXPECT_EQ(copy.switchOver(false), SetupFolderCopy::NotMovedAside);
    }
    EXPECT_EQ(entries("project"), (QStringList{"Tarnel Setup", "Tarnel Setup-2", "Tarnel Setup-2.new"}));
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), QStringList{"old.dat"});
}

TEST_F(SetupFolders, TheBackupGoesWithItsHiddenEntries)
{
    put("work/fresh.dat");
    put("project/Tarnel Setup/sub/.pinned");
    put("project/Tarnel Setup/.project-digest");
    SetupFolderCopy copy(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
    EXPECT_EQ(copy.copyWithBackup(false, "-1"), SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), QStringList{"fresh.dat"});
}

TEST_F(SetupFolders, ACopyReplacingEmptiesTheDestinationFirst)
{
    put("project/Tarnel Setup/a.dat");
    put("work/left.dat");
    EXPECT_TRUE(SetupFolderCopy(nullptr, nullptr, path("project/Tarnel Setup"), path("work")).copyReplacing());
    EXPECT_EQ(filesBelow("work"), QStringList{"a.dat"});
    EXPECT_TRUE(SetupFolderCopy(nullptr, nullptr, QString(), path("work")).copyReplacing());
    EXPECT_TRUE(filesBelow("work").isEmpty());
    EXPECT_FALSE(SetupFolderCopy(nullptr, nullptr, path("project/Tarnel Setup"), path("absent")).copyReplacing());
    EXPECT_FALSE(SetupFolderCopy(nullptr, nullptr, path("absent"), path("work")).copyReplacing());
}

// ---- copies that keep what is already equal --------------------------------------------------

TEST_F(SetupFolders, TreesAreEqualOnlyWithTheSameFoldersAndFiles)
{
    const struct {
        const char* name;
        std::function<void()> change;
        bool same;
    } cases[] = {
        {"unchanged", [] {}, true},
        {"a hidden source file, which a copy leaves out", [this] { put("a/.hidden"); }, true},
        {"one byte", [this] { put("b/sub/two.dat", "tw0"); }, false},
        {"the size", [this] { put("b/sub/two.dat", "two!"); }, false},
        {"a file the source lacks", [this] { put("b/extra.dat"); }, false},
        {"a hidden file in the copy", [this] { put("b/sub/.pinned"); }, false},
        {"an empty folder the copy lacks", [this] { QDir().mkpath(path("a/empty")); }, false},
        {"a folder where the copy has a file",
         [this] {
             QFile::remove(path("a/one.dat"));
             put("a/one.dat/inner.dat");
         },
         false},
        {"the permissions", [this] { QFile::setPermissions(path("b/one.dat"), QFileDevice::ReadOwner); }, false},
        {"a link in the source",
         [this] {
             QFile::remove(path("a/one.dat"));
             QFile::link(path("b/one.dat"), path("a/one.dat"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeFolder(path("a"));
        removeFolder(path("b"));
        for (const char* side : {"a", "b"}) {
            put(QString("%1/one.dat").arg(side), "one");
            put(QString("%1/sub/two.dat").arg(side), "two");
        }
        c.change();
        EXPECT_EQ(sameTree(path("b"), path("a")), c.same);
    }
    EXPECT_FALSE(sameTree(path("absent"), path("a")));
    EXPECT_FALSE(sameTree(path("b"), QString()));
}

TEST_F(SetupFolders, FilesFoundEqualBeforeAreComparedAgainOnceChanged)
{
    for (const char* side : {"a", "b"}) {
        put(QString("%1/one.dat").arg(side), "one");
        put(QString("%1/sub/two.dat").arg(side), "two");
    }
    // Only files left alone for a few seconds are remembered as equal, so
    // that a change within the same tick of the file's clock is not missed:
    // the comparisons that remember them run an hour on.
    bool equal = false;
    {
        const FileClockAhead ahead;
        equal = sameTree(path("b"), path("a")) && sameTree(path("b"), path("a"));
    }
    ASSERT_TRUE(equal);

    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"the same size written in place", [this] { put("b/sub/two.dat", "tw0"); }},
        {"written in place with the old modification time put back",
         [this] {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path("a/one.dat")).constData(), &before), 0);
             put("a/one.dat", "0ne");
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("a/one.dat")).constData(), times, 0), 0);
         }},
        {"the permissions", [this] { QFile::setPermissions(path("b/one.dat"), QFileDevice::ReadOwner); }},
        {"replaced by another file",
         [this] {
             put("b/other.dat", "tw0");
             ASSERT_EQ(::rename(QFile::encodeName(path("b/other.dat")).constData(),
                                QFile::encodeName(path("b/sub/two.dat")).constData()),
                       0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_FALSE(sameTree(path("b"), path("a")));
        // Put back as it was: equal again.
        for (const char* side : {"a", "b"}) {
            const QString one = QString("%1/one.dat").arg(side);
            QFile::setPermissions(path(one), QFileInfo(path("a/sub/two.dat")).permissions());
            put(one, "one");
            put(QString("%1/sub/two.dat").arg(side), "two");
        }
        EXPECT_TRUE(sameTree(path("b"), path("a")));
    }
}

// A copy beside an older one keeps its own record of the pairs it linked
// (the next test): they would only fill the memo of equal pairs.
TEST_F(SetupFolders, PairsWithAnOlderCopyAreNotRemembered)
{
    for (const char* side : {"work", "old"}) {
        put(QString("%1/one.dat").arg(side), "one");
        put(QString("%1/sub/two.dat").arg(side), "two");
    }
    const FileClockAhead ahead;
    const qsizetype before = rememberedEqualPairs();
    ASSERT_TRUE(createFolder(path("new")));
    ASSERT_TRUE(copyFolder(path("new"), path("work"), path("old")));
    EXPECT_EQ(inodeOf(path("new/sub/two.dat")), inodeOf(path("old/sub/two.dat")));
    EXPECT_EQ(rememberedEqualPairs(), before);
    // The copy's own pairs are remembered, as ever.
    EXPECT_TRUE(sameTree(path("new"), path("work")));
    EXPECT_EQ(rememberedEqualPairs(), before + 2);
}

TEST_F(SetupFolders, ASecondCopyWritesOnlyWhatChanged)
{
    put("work/same.dat", "same");
    put("work/sub/changed.dat", "before");
    put("work/locked.dat", "locked");
    QFile::setPermissions(path("work/locked.dat"), QFileDevice::ReadOwner);
    const QString copyPath = path("project/Tarnel Setup");
    ASSERT_TRUE(QDir().mkpath(path("project")));
    ASSERT_EQ(SetupFolderCopy(nullptr, nullptr, path("work"), copyPath).copyWithBackup(false, "-1"),
              SetupFolderCopy::Done);
    const ino_t same = inodeOf(copyPath + "/same.dat");
    const ino_t changed = inodeOf(copyPath + "/sub/changed.dat");

    // Nothing changed: the writable files are the old copy's, linked, and no
    // backup stays.
    ASSERT_EQ(SetupFolderCopy(nullptr, nullptr, path("work"), copyPath).copyWithBackup(false, "-2"),
              SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(inodeOf(copyPath + "/sub/changed.dat"), changed);
    // Taken while the file stands, so that its number cannot come back for the next copy.
    const ino_t locked = inodeOf(copyPath + "/locked.dat");

    // One file changed: the equal writable file is the old copy's, linked; the
    // read-only one is copied, since removing the backup would unlock it.
    put("work/sub/changed.dat", "after");
    ASSERT_EQ(SetupFolderCopy(nullptr, nullptr, path("work"), copyPath).copyWithBackup(false, "-3"),
              SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), (QStringList{"locked.dat", "same.dat", "sub/changed.dat"}));
    EXPECT_EQ(contentOf("project/Tarnel Setup/sub/changed.dat"), "after");
    EXPECT_EQ(inodeOf(copyPath + "/same.dat"), same);
    EXPECT_NE(inodeOf(copyPath + "/locked.dat"), locked);
    EXPECT_EQ(contentOf("project/Tarnel Setup/locked.dat"), "locked");
    EXPECT_FALSE(QFile::permissions(copyPath + "/locked.dat").testFlag(QFileDevice::WriteOwner));
}

// A save links the settled files it found equal last time without reading
// them again, but only while neither the working file nor the saved one has
// changed: a rewrite of the same size on either side is found and copied.
TEST_F(SetupFolders, AResaveTrustsALinkedPairOnlyWhileBothFilesStayAsTheyWere)
{
    const QString copyPath = path("project/Tarnel Setup");
    ASSERT_TRUE(QDir().mkpath(path("project")));
    auto resave = [&](const char* suffix) {
        return SetupFolderCopy(nullptr, nullptr, path("work"), copyPath).copyWithBackup(false, suffix);
    };
    // Rewritten in place, as a later tick of the file clock would stamp it.
    auto rewrite = [&](const QString& relative, const QByteArray& bytes) {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        QByteArray expected;
    } cases[] = {
        {"nothing changed", [] {}, "same"},
        {"the working file rewritten", [&] { rewrite("work/sub/a.dat", "next"); }, "next"},
        {"the saved file rewritten", [&] { rewrite("project/Tarnel Setup/sub/a.dat", "gone"); }, "next"},
    };
    put("work/sub/a.dat", "same");
    const FileClockAhead ahead;
    ASSERT_EQ(resave("-1"), SetupFolderCopy::Done);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Found equal (by its bytes, the first time), linked and remembered.
        ASSERT_EQ(resave("-2"), SetupFolderCopy::Done);
        const ino_t before = inodeOf(copyPath + "/sub/a.dat");
        c.change();
        ASSERT_EQ(resave("-3"), SetupFolderCopy::Done);
        EXPECT_EQ(contentOf("project/Tarnel Setup/sub/a.dat"), c.expected);
        EXPECT_EQ(inodeOf(copyPath + "/sub/a.dat") == before, std::string(c.name) == "nothing changed");
        EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    }
}

TEST_F(SetupFolders, AFailedCopyAfterLinksLeavesTheOldCopyWhole)
{
    put("work/a.dat", "equal");
    put("work/sub/b.dat", "new");
    ASSERT_TRUE(QFile::link(path("work/sub"), path("work/zz-folder-link")));
    put("project/Tarnel Setup/a.dat", "equal");
    put("project/Tarnel Setup/sub/b.dat", "old");
    const ino_t kept = inodeOf(path("project/Tarnel Setup/a.dat"));
    {
        SetupFolderCopy copy(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
        EXPECT_EQ(copy.copyWithBackup(false, "-1"), SetupFolderCopy::CopyFailed);
    }
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), (QStringList{"a.dat", "sub/b.dat"}));
    EXPECT_EQ(contentOf("project/Tarnel Setup/a.dat"), "equal");
    EXPECT_EQ(contentOf("project/Tarnel Setup/sub/b.dat"), "old");
    EXPECT_EQ(inodeOf(path("project/Tarnel Setup/a.dat")), kept);
    EXPECT_TRUE(QFile::permissions(path("project/Tarnel Setup/a.dat")).testFlag(QFileDevice::WriteOwner));
}

// A level with many folders, as the devices of a project are, is copied and
// removed by several threads: the result is the same tree, and a failure in
// any one folder still fails the copy and leaves the old one whole.
TEST_F(SetupFolders, AWideTreeIsCopiedAndRemovedWholeByItsThreads)
{
    QStringList expected;
    for (int device = 0; device < 40; ++device) {
        for (const char* file : {"1/current", "1/ExBit", "2/current"}) {
            const QString relative = QStringLiteral("Devs/%1/%2").arg(device).arg(QLatin1String(file));
            put("work/" + relative, relative.toUtf8());
            expected << relative;
        }
    }
    expected.sort();
    const QString copyPath = path("project/Tarnel Setup");
    ASSERT_TRUE(QDir().mkpath(path("project")));
    auto save = [&](const char* suffix) {
        return SetupFolderCopy(nullptr, nullptr, path("work"), copyPath).copyWithBackup(false, suffix);
    };
    ASSERT_EQ(save("-1"), SetupFolderCopy::Done);
    const ino_t kept = inodeOf(copyPath + "/Devs/39/1/current");
    put("work/Devs/17/2/current", "changed");
    ASSERT_EQ(save("-2"), SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), expected);
    EXPECT_EQ(contentOf("project/Tarnel Setup/Devs/17/2/current"), "changed");
    EXPECT_EQ(contentOf("project/Tarnel Setup/Devs/3/1/ExBit"), "Devs/3/1/ExBit");
    EXPECT_EQ(inodeOf(copyPath + "/Devs/39/1/current"), kept);

    ASSERT_TRUE(QFile::link(path("work/Devs/20/1"), path("work/Devs/25/2/link")));
    EXPECT_EQ(save("-3"), SetupFolderCopy::CopyFailed);
    EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
    EXPECT_EQ(filesBelow("project/Tarnel Setup"), expected);
    EXPECT_EQ(contentOf("project/Tarnel Setup/Devs/17/2/current"), "changed");

    EXPECT_TRUE(removeTree(copyPath));
    EXPECT_TRUE(entries("project").isEmpty());
}

TEST_F(SetupFolders, ACopyReplacingKeepsOnlyWhatIsEqual)
{
    put("project/same.dat", "same");
    put("project/changed.dat", "new");
    put("project/sub/deep.dat", "deep");
    put("project/kind", "now a file");
    put("project/fresh/f.dat", "f");
    put("work/same.dat", "same");
    put("work/changed.dat", "old");
    put("work/sub/deep.dat", "deep");
    put("work/sub/gone.dat");
    put("work/kind/inner.dat");
    put("work/left.dat");
    put("work/.top");
    const ino_t same = inodeOf(path("work/same.dat"));
    const ino_t deep = inodeOf(path("work/sub/deep.dat"));
    EXPECT_TRUE(SetupFolderCopy(nullptr, nullptr, path("project"), path("work")).copyReplacing());
    EXPECT_EQ(filesBelow("work"),
              (QStringList{".top", "changed.dat", "fresh/f.dat", "kind", "same.dat", "sub/deep.dat"}));
    EXPECT_EQ(contentOf("work/changed.dat"), "new");
    EXPECT_EQ(contentOf("work/kind"), "now a file");
    EXPECT_EQ(inodeOf(path("work/same.dat")), same);
    EXPECT_EQ(inodeOf(path("work/sub/deep.dat")), deep);
    // A differing file gives way to a second name of the source's.
    EXPECT_EQ(inodeOf(path("work/changed.dat")), inodeOf(path("project/changed.dat")));
}

// The open after a new project copies every file into an empty working folder:
// bytes and permission bits as the source's, a second name of each file its
// owner may write and a file of its own of each other, hidden entries left
// out, and a link anywhere in the source fails the copy.
TEST_F(SetupFolders, ACopyIntoAnEmptyFolderTakesBytesAndModesLinkingWritableFiles)
{
    QByteArray large(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 251);
    put("project/big.dat", large);
    put("project/empty.dat", QByteArray());
    put("project/a/b/c/deep.dat", "deep");
    put("project/a/locked.dat", "locked");
    put("project/a/.hidden", "hidden");
    QDir().mkpath(path("project/folder/without/files"));
    QFile::setPermissions(path("project/a/locked.dat"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(QDir().mkpath(path("work")));
    ASSERT_TRUE(SetupFolderCopy(nullptr, nullptr, path("project"), path("work")).copyReplacing());
    EXPECT_EQ(filesBelow("work"), (QStringList{"a/b/c/deep.dat", "a/locked.dat", "big.dat", "empty.dat"}));
    EXPECT_TRUE(QFileInfo(path("work/folder/without/files")).isDir());
    EXPECT_EQ(contentOf("work/big.dat"), large);
    EXPECT_EQ(contentOf("work/empty.dat"), QByteArray());
    EXPECT_EQ(contentOf("work/a/b/c/deep.dat"), "deep");
    EXPECT_EQ(QFile::permissions(path("work/a/locked.dat")) & 0x7777,
              QFile::permissions(path("project/a/locked.dat")) & 0x7777);
    EXPECT_EQ(QFile::permissions(path("work/big.dat")) & 0x7777, QFile::permissions(path("project/big.dat")) & 0x7777);
    for (const char* file : {"big.dat", "empty.dat", "a/b/c/deep.dat"})
        EXPECT_EQ(inodeOf(path(QString("work/") + file)), inodeOf(path(QString("project/") + file))) << file;
    // Clearing the working folder would unlock a read-only file, and the saved one with it.
    EXPECT_NE(inodeOf(path("work/a/locked.dat")), inodeOf(path("project/a/locked.dat")));
    // Replaced in the working folder, the project's file stays as it was.
    ASSERT_TRUE(replaceFileContent(path("work/big.dat"), "changed"));
    EXPECT_EQ(contentOf("work/big.dat"), "changed");
    EXPECT_EQ(contentOf("project/big.dat"), large);
    const QFileDevice::Permissions locked = QFile::permissions(path("project/a/locked.dat"));
    ASSERT_TRUE(clearFolder(path("work")));
    EXPECT_EQ(QFile::permissions(path("project/a/locked.dat")), locked);

    ASSERT_TRUE(QFile::link(path("outside.dat"), path("project/a/b/link.dat")));
    put("outside.dat", "outside");
    ASSERT_TRUE(removeFolder(path("work")));
    ASSERT_TRUE(QDir().mkpath(path("work")));
    EXPECT_FALSE(SetupFolderCopy(nullptr, nullptr, path("project"), path("work")).copyReplacing());
    EXPECT_EQ(firstUncopiableEntry(path("project")), path("project/a/b/link.dat"));
}

// The open after a new project starts its copy before it knows it will go
// ahead: into a hidden folder beside the empty working one, put in its place
// only when landed, and gone when the open stops first.
TEST_F(SetupFolders, AStagedCopyTakesTheEmptyFoldersPlaceOnlyWhenLanded)
{
    put("project/Devs/1/1/current", "one");
    put("project/Devs/2/1/current", "two");
    put("project/.stamp", "hidden");
    ASSERT_TRUE(QDir().mkpath(path("work/setup")));
    ASSERT_TRUE(QFile::setPermissions(path("work/setup"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ExeGroup));
    const QFileDevice::Permissions mode = QFile::permissions(path("work/setup"));
    const QStringList copied{"Devs/1/1/current", "Devs/2/1/current"};
    {
        std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
        ASSERT_TRUE(staged);
        EXPECT_TRUE(staged->copies(path("project")));
        const std::unique_ptr<CopyInFlight> copying = staged->land();
        EXPECT_EQ(CopyInFlight::readPath(path("work/setup/Devs/2/1/current")), path("project/Devs/2/1/current"));
        EXPECT_TRUE(copying->finish());
    }
    EXPECT_EQ(entries("work"), QStringList{"setup"});
    EXPECT_EQ(filesBelow("work/setup"), copied);
    EXPECT_EQ(inodeOf(path("work/setup/Devs/1/1/current")), inodeOf(path("project/Devs/1/1/current")));
    EXPECT_EQ(QFile::permissions(path("work/setup")), mode);

    // A folder that holds anything, hidden or not, is brought level file by
    // file instead.
    EXPECT_FALSE(StagedSetupCopy::start(path("project"), path("work/setup")));
    ASSERT_TRUE(removeFolder(path("work/setup")) && QDir().mkpath(path("work/setup")));
    put("work/setup/.left");
    EXPECT_FALSE(StagedSetupCopy::start(path("project"), path("work/setup")));
    EXPECT_FALSE(StagedSetupCopy::start(path("project"), path("work/absent")));
    ASSERT_TRUE(QFile::remove(path("work/setup/.left")));

    // Not landed: nothing of it stays.
    StagedSetupCopy::start(path("project"), path("work/setup")).reset();
    EXPECT_EQ(entries("work"), QStringList{"setup"});
    EXPECT_TRUE(entries("work/setup").isEmpty());

    // A folder put where the source stood is not the one copied.
    {
        std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
        ASSERT_TRUE(staged);
        ASSERT_TRUE(QDir().rename(path("project"), path("moved")));
        ASSERT_TRUE(QDir().mkpath(path("project")));
        EXPECT_FALSE(staged->copies(path("project")));
        EXPECT_TRUE(staged->copies(path("moved")));
        ASSERT_TRUE(removeFolder(path("project")) && QDir().rename(path("moved"), path("project")));
    }
    EXPECT_EQ(entries("work"), QStringList{"setup"});

    // Something written into the destination meanwhile: the copy is made in
    // place, and what the source lacks goes.
    {
        std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
        ASSERT_TRUE(staged);
        put("work/setup/Devs/9/stray", "stray");
        EXPECT_TRUE(staged->land()->finish());
    }
    EXPECT_EQ(entries("work"), QStringList{"setup"});
    EXPECT_EQ(filesBelow("work/setup"), copied);
}

// A retired setup folder keeps only its folders, out of sight; the next
// staged copy takes them by name, renames others to what it lacks, makes
// the rest, and removes what is left over before a file of the same name
// comes in. Either way the copy equals its source and nothing else stays.
TEST_F(SetupFolders, AStagedCopyReusesTheFoldersARetiredSetupKept)
{
    put("work/setup/Devs/1/1/current", "a1");
    put("work/setup/Devs/2/1/current", "a2");
    put("work/setup/Devs/2/SCHEDULER/.part", "hidden");
    put("work/setup/Devs/3/name", "a3");
    put("outside.dat", "outside");
    ASSERT_TRUE(QFile::link(path("outside.dat"), path("work/setup/Devs/1/link")));
    put("work/setup/top.dat", "top");
    const ino_t kept = inodeOf(path("work/setup/Devs/2"));

    ASSERT_TRUE(retireSetupFolder(path("work/setup")));
    EXPECT_TRUE(entries("work/setup").isEmpty());
    EXPECT_EQ(entries("work"), (QStringList{".setup.spare", "setup"}));
    EXPECT_TRUE(filesBelow("work/.setup.spare").isEmpty());
    EXPECT_EQ(contentOf("outside.dat"), "outside");
    EXPECT_EQ(inodeOf(path("work/.setup.spare/Devs/2")), kept);
    // Nothing to keep: the spare folders stay as they are.
    ASSERT_TRUE(retireSetupFolder(path("work/setup")));
    EXPECT_EQ(inodeOf(path("work/.setup.spare/Devs/2")), kept);

    struct Case {
        const char* what;
        QStringList files;
    };
    const Case cases[] = {
        {"more folders than kept, a file named as a kept folder",
         {"Devs/2/1/current", "Devs/3", "Devs/7/1/current", "Devs/7/2/current", "Devs/8/SCHEDULER/s", "Devs/9/n"}},
        {"fewer folders than kept, a file named as a leftover", {"Devs/2/1/current", "Devs/7", "top.dat/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(removeTree(path("project")));
        for (const QString& file : c.files)
            put("project/" + file, file.toUtf8());
        {
            std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
            ASSERT_TRUE(staged);
            EXPECT_TRUE(staged->land()->finish());
        }
        EXPECT_EQ(entries("work"), QStringList{"setup"});
        EXPECT_TRUE(sameTree(path("work/setup"), path("project")));
        EXPECT_EQ(filesBelow("work/setup"), c.files);
        EXPECT_EQ(inodeOf(path("work/setup/Devs/2")), kept);
        ASSERT_TRUE(retireSetupFolder(path("work/setup")));
        EXPECT_TRUE(filesBelow("work").isEmpty());
    }
}

// A level of many folders is shared between threads: all of it lands, and
// an entry that no copy takes fails the staged copy as it fails one made by
// one thread, leaving nothing staged behind.
TEST_F(SetupFolders, AStagedCopyOfAWideLevelLandsWhole)
{
    for (int device = 0; device < 24; ++device) {
        for (const char* file : {"1/current", "2/current", "name"})
            put(QString("project/Devs/%1/%2").arg(device).arg(file), QByteArray::number(device) + file);
    }
    ASSERT_TRUE(QDir().mkpath(path("work/setup")));
    {
        std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
        ASSERT_TRUE(staged);
        EXPECT_TRUE(staged->land()->finish());
    }
    EXPECT_EQ(entries("work"), QStringList{"setup"});
    EXPECT_TRUE(sameTree(path("work/setup"), path("project")));
    EXPECT_EQ(filesBelow("work/setup").size(), 72);

    ASSERT_TRUE(removeFolder(path("work/setup")) && QDir().mkpath(path("work/setup")));
    put("outside.dat", "outside");
    ASSERT_TRUE(QFile::link(path("outside.dat"), path("project/Devs/17/2/link.dat")));
    {
        std::unique_ptr<StagedSetupCopy> staged = StagedSetupCopy::start(path("project"), path("work/setup"));
        ASSERT_TRUE(staged);
        EXPECT_FALSE(staged->land()->finish());
    }
    EXPECT_EQ(entries("work"), QStringList{"setup"});
}

TEST_F(SetupFolders, OldCopiesAreRemovedOneAtATimeAndTheirEndIsWaitedFor)
{
    for (const char* tree : {"a", "b", "c"}) {
        for (int n = 0; n < 50; ++n)
            put(QString("%1/%2/file.dat").arg(tree).arg(n));
    }
    ASSERT_TRUE(QFile::link(path("kept.dat"), path("b/link")));
    put("kept.dat");
    {
        TreeRemoval removal;
        removal.wait();
        removal.start(path("a"));
        removal.start(path("b"));
        EXPECT_FALSE(QFileInfo::exists(path("a")));
        removal.wait();
        EXPECT_FALSE(QFileInfo::exists(path("b")));
        removal.start(path("c"));
        removal.start(path("missing"));
    }
    EXPECT_EQ(entries(QString()), QStringList{"kept.dat"});
}

TEST_F(SetupFolders, ClearingCanKeepOneEntry)
{
    put("work/Tarnel Setup/a.dat");
    put("work/other/b.dat");
    put("work/c.dat");
    EXPECT_TRUE(clearFolder(path("work"), "Tarnel Setup"));
    EXPECT_EQ(filesBelow("work"), QStringList{"Tarnel Setup/a.dat"});
}

} // namespace
