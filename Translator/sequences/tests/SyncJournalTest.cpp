// Putting back what a synchronisation changed: files written over, files
// and folders made, files removed, document values, each once and in the
// reverse order; committing forgets it all.

#include <SyncJournal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SyncJournalTest, RestorePutsFilesFoldersAndValuesBackAsTheyWereFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString changed = dir.filePath(QStringLiteral("changed"));
    const QString removed = dir.filePath(QStringLiteral("removed"));
    const QString folder = dir.filePath(QStringLiteral("1/3"));
    const QString made = folder + QStringLiteral("/CURRENT");
    ASSERT_TRUE(writeBytes(changed, "before"));
    ASSERT_TRUE(writeBytes(removed, "kept"));

    SyncJournal journal;
    QStringList values{QStringLiteral("old label")};
    ASSERT_TRUE(journal.keepFile(changed));
    ASSERT_TRUE(writeBytes(changed, "first"));
    // Kept once: the second change does not replace what came before the first.
    ASSERT_TRUE(journal.keepFile(changed));
    ASSERT_TRUE(writeBytes(changed, "second"));
    ASSERT_TRUE(journal.keepFile(removed));
    ASSERT_TRUE(QFile::remove(removed));
    ASSERT_TRUE(journal.makeFolder(folder));
    ASSERT_TRUE(journal.keepFile(made));
    ASSERT_TRUE(writeBytes(made, "new"));
    journal.keepValue(QStringLiteral("label"), [&values] { values.append(QStringLiteral("old label")); });
    journal.keepValue(QStringLiteral("label"), [&values] { values.append(QStringLiteral("later")); });
    values.append(QStringLiteral("device label"));

    EXPECT_TRUE(journal.restore());
    EXPECT_EQ(readBytes(changed), QByteArray("before"));
    EXPECT_EQ(readBytes(removed), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("1"))).exists());
    EXPECT_EQ(values.last(), QStringLiteral("old label"));
    EXPECT_EQ(values.size(), 3);
    EXPECT_TRUE(journal.isEmpty());
}

TEST(SyncJournalTest, CommitForgetsAndAFolderStillInUseStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    SyncJournal journal;
    ASSERT_TRUE(journal.keepFile(path));
    ASSERT_TRUE(writeBytes(path, "kept"));
    journal.commit();
    EXPECT_TRUE(journal.restore());
    EXPECT_EQ(readBytes(path), QByteArray("kept"));

    // A folder made by the journal that holds a file it did not keep stays.
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(journal.makeFolder(folder));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/other"), "x"));
    EXPECT_TRUE(journal.restore());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/other")));
}

// A file that exists but cannot be read would be kept as empty and come
// back truncated: it is refused, and nothing of it is kept.
TEST(SyncJournalTest, AFileThatCannotBeReadIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("not-a-file"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SyncJournal journal;
    EXPECT_FALSE(journal.keepFile(folder));
    EXPECT_TRUE(journal.isEmpty());

    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_TRUE(journal.keepFile(missing));
    EXPECT_FALSE(journal.isEmpty());
}

// An empty file is kept as a file: it comes back empty, not removed.
TEST(SyncJournalTest, AnEmptyFileComesBackEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(writeBytes(path, QByteArray()));
    SyncJournal journal;
    ASSERT_TRUE(journal.keepFile(path));
    ASSERT_TRUE(writeBytes(path, "device"));
    EXPECT_TRUE(journal.restore());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(readBytes(path), QByteArray());
}

// A file above the memory limit is kept in a temporary file of the spool
// folder, not in memory: without a usable spool folder it cannot be kept,
// while a small file still can. Kept there, it comes back whole.
TEST(SyncJournalTest, ALargeFileIsKeptBesideTheProjectNotInMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large"));
    QByteArray large(int(SyncJournal::kMemoryLimit) + 1, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    ASSERT_TRUE(writeBytes(path, large));
    const QString small = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(writeBytes(small, "small"));

    SyncJournal unusable;
    unusable.setSpoolFolder(dir.filePath(QStringLiteral("no-such-folder")));
    EXPECT_FALSE(unusable.keepFile(path));
    EXPECT_TRUE(unusable.keepFile(small));

    SyncJournal journal;
    journal.setSpoolFolder(dir.path());
    ASSERT_TRUE(journal.keepFile(path));
    ASSERT_TRUE(writeBytes(path, "changed"));
    EXPECT_TRUE(journal.restore());
    EXPECT_EQ(readBytes(path), large);
}

// A folder the journal has found is taken to stay: one removed behind it is
// made again only once the journal forgets its folders (as a write that
// failed makes it), and it still goes on restoring. A commit forgets them too.
TEST(SyncJournalTest, AFolderGoneBehindTheJournalIsMadeAgainOnceForgotten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("1/3"));
    SyncJournal journal;
    ASSERT_TRUE(journal.makeFolder(folder));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("1"))).removeRecursively());
    EXPECT_TRUE(journal.makeFolder(folder));
    EXPECT_FALSE(writeBytes(folder + QStringLiteral("/current"), "device"));
    journal.forgetFolders();
    ASSERT_TRUE(journal.makeFolder(folder));
    ASSERT_TRUE(journal.keepFile(folder + QStringLiteral("/current")));
    EXPECT_TRUE(writeBytes(folder + QStringLiteral("/current"), "device"));
    EXPECT_TRUE(journal.restore());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("1"))).exists());

    ASSERT_TRUE(journal.makeFolder(folder));
    journal.commit();
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("1"))).removeRecursively());
    ASSERT_TRUE(journal.makeFolder(folder));
    EXPECT_TRUE(QDir(folder).exists());
}

// A file about to be removed is kept when it is there and comes back; one
// that is not there is not kept, so that a file someone else makes later
// stays on restoring. Either way the caller learns whether it is there.
TEST(SyncJournalTest, AFileToRemoveIsKeptOnlyWhenItIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString there = dir.filePath(QStringLiteral("recallsafe"));
    const QString absent = dir.filePath(QStringLiteral("GPI-OUT.PLT"));
    ASSERT_TRUE(writeBytes(there, "project"));
    SyncJournal journal;
    bool exists = false;
    ASSERT_TRUE(journal.keepFileToRemove(there, exists));
    EXPECT_TRUE(exists);
    ASSERT_TRUE(QFile::remove(there));
    // Kept before: asked again, it tells that the file is gone now.
    ASSERT_TRUE(journal.keepFileToRemove(there, exists));
    EXPECT_FALSE(exists);
    exists = true;
    ASSERT_TRUE(journal.keepFileToRemove(absent, exists));
    EXPECT_FALSE(exists);
    ASSERT_TRUE(writeBytes(absent, "document"));

    EXPECT_TRUE(journal.restore());
    EXPECT_EQ(readBytes(there), QByteArray("project"));
    EXPECT_EQ(readBytes(absent), QByteArray("document"));
}
