// The folder tree, its free functions and the setup copy with its backup and
// rollback, on real folders.

#include "SetupFolderCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST_F(SetupFolders, AFailedCopyPutsTheOldCopyBack)
{
    // A source that cannot be listed, and one whose copy stops part-way at a
    // link to nothing after the fresh copy has begun.
    put("partial/a.dat");
    put("partial/sub/b.dat");
    // A link to a folder is taken as a file, which cannot be copied.
    ASSERT_TRUE(QFile::link(path("partial/sub"), path("partial/zz-folder-link")));
    for (const char* source : {"absent", "partial"}) {
        SCOPED_TRACE(source);
        put("project/Tarnel Setup/old.dat", "old");
        {
            SetupFolderCopy copy(nullptr, nullptr, path(source), path("project/Tarnel Setup"));
            EXPECT_EQ(copy.copyWithBackup(false, "-1"), SetupFolderCopy::CopyFailed);
            EXPECT_EQ(copy.backupPath(), path("project/Tarnel Setup-1"));
        }
        EXPECT_EQ(entries("project"), QStringList{"Tarnel Setup"});
        EXPECT_EQ(filesBelow("project/Tarnel Setup"), QStringList{"old.dat"});
    }
}

TEST_F(SetupFolders, ABackupThatCannotBeRemovedStaysBesideTheCompleteCopy)
{
    put("work/fresh.dat");
    put("project/Tarnel Setup/sub/.pinned");
    SetupFolderCopy copy(nullptr, nullptr, path("work"), path("project/Tarnel Setup"));
    EXPECT_EQ(copy.copyWithBackup(false, "-1"), SetupFolderCopy::Done);
    EXPECT_EQ(entries("project"), (QStringList{"Tarnel Setup", "Tarnel Setup-1"}));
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

} // namespace
