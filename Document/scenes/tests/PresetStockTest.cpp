// Amplifier folders made ahead while a search places amplifiers of one model:
// an amplifier that takes one gets what the placing without them gives, and
// none is taken once what it links is no longer what would be linked.

#include "DeviceTestSupport.h"
#include "FolderFunctions.h"
#include "PresetCopies.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <functional>

namespace {

// Scene "b" is installed for memories 1 and 3 only: no scene of the model.
const char* const memories[] = {"1", "3", "5"};
// "safe" is not listed here because it is a file of each memory, not a scene; the plan adds it
// after the scenes' files.
const char* const scenes[] = {"a", "b", "c"};

// Three scenes in three memories and three safe files make twelve files, in six groups: one for
// each scene and one for each safe file.
PresetPlan planOfModel()
{
    return presetPlanOf({scenes[0], scenes[1], scenes[2]}, {memories[0], memories[1], memories[2]});
}

// A file that is not there reads as inode 0, so a comparison with an existing file's inode fails
// as it should.
struct Stat {
    ino_t inode = 0;
    nlink_t links = 0;
};

Stat statOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_ino, status.st_nlink};
}

// Linux lists one directory per thread of the process here, so a thread still running after a stop
// shows as a higher count.
int threadCount()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Places the same amplifiers through two PresetCopies: `copies` below work/Devs, where folders may
// be made ahead, and `plain` below plain/Devs, which is not told what to expect and so gives the
// result to compare with. Inodes tell whether a folder was renamed into place and whether a file
// is a link of the shared copy.
class Stock : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* memory : memories) {
            for (const char* name : {"a", "b", "c", "safe"}) {
                if (QByteArray(memory) == "5" && QByteArray(name) == "b")
                    continue;
                // The bytes name the memory and the file, for example "preset 3c", so a file that
                // lands in the wrong folder or under the wrong name is noticed.
                install(memory, name, QByteArray("preset ") + memory + name);
            }
        }
        ASSERT_TRUE(QDir().mkpath(devs("work")));
        ASSERT_TRUE(QDir().mkpath(devs("plain")));
        // Taken before the first placing, so it counts no thread that making folders ahead may
        // start.
        threadsBefore = threadCount();
    }

    void TearDown() override
    {
        // Runs also when an assertion ended the test early, so the work in the background is over
        // before the temporary folder goes.
        copies.stopStock();
        plain.stopStock();
    }

    [[nodiscard]] QString source() const { return root.filePath("install/Model"); }
    [[nodiscard]] QString devs(const char* work) const { return root.filePath(QString(work) + "/Devs"); }

    void install(const char* memory, const char* name, const QByteArray& bytes)
    {
        ASSERT_TRUE(ensureFolder(source() + "/" + memory));
        ASSERT_TRUE(replaceFileContent(source() + "/" + memory + "/" + name, bytes));
    }

    // An amplifier's placing as the scenes' loading makes it: a scene's files
    // until one is missing, then each memory's safe file. `ahead` says what
    // it will ask for, so that it may take a folder made ahead.
    static QList<bool> placeAmp(PresetCopies& into, const QString& source, const QString& ampFolder, bool ahead)
    {
        PresetCopies::Placing placing(into, source, ampFolder);
        const PresetPlan plan = planOfModel();
        if (ahead)
            placing.expect(plan);
        QList<bool> results;
        for (const QList<PresetFile>& group : plan) {
            for (const PresetFile& file : group) {
                results << placing.place(file.folder, file.name);
                // The failure itself is recorded, and only the rest of its group is skipped; the
                // next group is still asked for.
                if (!results.last())
                    break;
            }
        }
        return results;
    }

    QList<bool> place(int device, bool ahead = true)
    {
        // Each device number has a folder of its own with one amplifier "1" in it, so a new number
        // means that the whole device folder can come from a rename.
        return placeAmp(copies, source(), devs("work") + QString("/%1/1").arg(device), ahead);
    }

    // The hidden trees beside the devices' folders, by their inodes.
    [[nodiscard]] QSet<ino_t> hiddenTrees() const
    {
        // A rename keeps a folder's inode, so an inode noted here and found later at a device's
        // folder proves that the tree was moved there, not built anew.
        QSet<ino_t> trees;
        for (const QString& name : QDir(devs("work")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith('.'))
                trees.insert(statOf(devs("work") + "/" + name).inode);
        }
        return trees;
    }

    // Every entry below the folder, hidden ones too, with its bytes.
    static QMap<QString, QByteArray> treeOf(const QString& folder)
    {
        // Keyed by the path relative to the folder, so trees below different roots compare equal
        // when their entries and bytes do.
        QMap<QString, QByteArray> entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            entries.insert(QDir(folder).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<folder>")
                                                                : file.open(QIODevice::ReadOnly)
                                                                    ? file.readAll()
                                                                    : QByteArray("<unreadable>"));
        }
        return entries;
    }

    // Declared before the copies, so it is destroyed after them and their files' folder outlives
    // them.
    QTemporaryDir root;
    PresetCopies copies;
    PresetCopies plain;
    int threadsBefore = 0;
};

// Seven amplifiers are placed both ways. The first two find nothing made ahead; from the third on,
// four trees are ready before each placing and one of them becomes the device's folder.
TEST_F(Stock, AFolderMadeAheadIsTheFolderPlacingMakes)
{
    QList<bool> expected;
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        expected = placeAmp(plain, source(), devs("plain") + QString("/%1/1").arg(n), false);
        // Without the wait, the number of trees would depend on how far the background work had
        // got.
        copies.awaitStock();
        const QSet<ino_t> ready = hiddenTrees();
        EXPECT_EQ(ready.size(), n <= 2 ? 0 : 4) << "made once the second amplifier came soon after the first";
        ASSERT_EQ(place(n), expected);
        EXPECT_EQ(ready.contains(statOf(devs("work") + QString("/%1").arg(n)).inode), n >= 3)
            << "the device's folder taken by one rename";
    }
    // The single false is 5/b, the sixth file. It is the last of its group, so nothing is skipped
    // and all twelve results are there.
    EXPECT_EQ(expected, (QList<bool>{true, true, true, true, true, false, true, true, true, true, true, true}));

    // The trees still in stock hold links to the shared files and lie below work/Devs, so they
    // must go before link counts and trees are compared.
    copies.stopStock();
    EXPECT_TRUE(hiddenTrees().isEmpty());
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(treeOf(devs("work")), treeOf(devs("plain")));
    const QMap<QString, QByteArray> first = treeOf(devs("work") + "/1/1");
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it.value() == "<folder>")
            continue;
        const QString& file = it.key();
        SCOPED_TRACE(file.toStdString());
        const Stat shared = statOf(devs("work") + "/1/1/" + file);
        EXPECT_EQ(shared.links, statOf(devs("plain") + "/1/1/" + file).links);
        for (int n = 2; n <= 7; ++n)
            EXPECT_EQ(statOf(devs("work") + QString("/%1/1/").arg(n) + file).inode, shared.inode) << n;
    }
    // The first amplifier's copy and the links of the six others.
    EXPECT_EQ(statOf(devs("work") + "/1/1/1/a").links, nlink_t(7));
}

// Each case makes a stock with two amplifiers, changes one thing, and places a third. Only the
// unrelated change may leave the stock usable; after the others the third amplifier must get the
// right bytes from a folder that was not in the stock.
TEST_F(Stock, AChangeAfterTheStockWasMadeIsNotTaken)
{
    struct Case {
        const char* what;
        std::function<void(Stock&)> change;
        const char* file;
        QByteArray bytes;
        // The third amplifier's file is the second's, as with a link of the
        // shared copy, or a copy of its own.
        bool sharedWithSecond;
    };
    const Case cases[] = {
        {"the installed preset replaced", [](Stock& t) { t.install("1", "a", "new preset"); }, "1/a", "new preset",
         false},
        {"a missing preset installed", [](Stock& t) { t.install("5", "b", "late preset"); }, "5/b", "late preset",
         false},
        {"the shared copy replaced by the first amplifier's own scene",
         [](Stock& t) { ASSERT_TRUE(replaceFileContent(t.devs("work") + "/1/1/3/c", "first's own")); }, "3/c",
         "preset 3c", false},
        {"the shared copy written in place by another program",
         [](Stock& t) {
             // Later than the file system's clock tick of the last link.
             timespec linked{};
             ::clock_gettime(CLOCK_REALTIME, &linked);
             // File times come from the coarse clock, which lags behind the precise one. Waiting
             // until it has passed the time read above gives the write below a later time than the
             // last link.
             for (timespec now{};
                  ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0
                  && (now.tv_sec < linked.tv_sec || (now.tv_sec == linked.tv_sec && now.tv_nsec <= linked.tv_nsec));) {}
             QFile shared(t.devs("work") + "/2/1/1/safe");
             ASSERT_TRUE(shared.open(QIODevice::ReadWrite));
             // Overwrites the first six of twelve bytes without truncating, so the size stays the
             // same and cannot give the change away. The first amplifier's file changes too, being
             // the same inode.
             ASSERT_EQ(shared.write("PRESET"), 6);
         },
         "1/safe", "preset 1safe", false},
        {"an unrelated file changed", [](Stock& t) { t.install("3", "unused", "other"); }, "1/a", "preset 1a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stock of the case before is ended first, so that no tree is being made in the folder
        // while it is removed.
        copies.stopStock();
        ASSERT_TRUE(removeDirTree(devs("work")));
        ASSERT_TRUE(QDir().mkpath(devs("work")));
        place(1);
        place(2);
        copies.awaitStock();
        const QSet<ino_t> ready = hiddenTrees();
        ASSERT_FALSE(ready.isEmpty());
        c.change(*this);
        // Placed after the change, so the expected results follow it: with 5/b installed late, the
        // sixth result is true.
        const QList<bool> expected = placeAmp(plain, source(), devs("plain") + "/" + c.what + "/1", false);
        EXPECT_EQ(place(3), expected);
        EXPECT_EQ(fileContent(devs("work") + "/3/1/" + c.file), c.bytes);
        EXPECT_EQ(ready.contains(statOf(devs("work") + "/3").inode), c.sharedWithSecond);
        // For 5/b the second amplifier has no file, which reads as inode 0 and so differs from the
        // third's.
        EXPECT_EQ(statOf(devs("work") + "/3/1/" + c.file).inode == statOf(devs("work") + "/2/1/" + c.file).inode,
                  c.sharedWithSecond);
        // What the fallback placed is what the next amplifier shares.
        copies.awaitStock();
        place(4);
        EXPECT_EQ(fileContent(devs("work") + "/4/1/" + c.file), c.bytes);
        EXPECT_EQ(statOf(devs("work") + "/4/1/" + c.file).inode, statOf(devs("work") + "/3/1/" + c.file).inode);
        // Puts the installation back for the next case. Removing 5/b must succeed only in the case
        // that installed it; in the others it is not there and the failure is expected.
        install("1", "a", "preset 1a");
        install("3", "c", "preset 3c");
        ASSERT_TRUE(QFile::remove(source() + "/5/b") || QByteArray(c.file) != "5/b");
        QFile::remove(source() + "/3/unused");
    }
    copies.stopStock();
    EXPECT_TRUE(hiddenTrees().isEmpty());
}

TEST_F(Stock, ADeviceFolderInTheWayFallsBack)
{
    place(1);
    place(2);
    copies.awaitStock();
    const QSet<ino_t> ready = hiddenTrees();
    ASSERT_EQ(ready.size(), 4);
    // An empty folder that a rename would replace, and a file.
    ASSERT_TRUE(QDir().mkpath(devs("work") + "/3"));
    // rename() replaces an empty folder without an error, so only the unchanged inode shows that
    // the folder already there was kept.
    const ino_t before = statOf(devs("work") + "/3").inode;
    ASSERT_TRUE(replaceFileContent(devs("work") + "/4", "in the way"));
    const QList<bool> expected = placeAmp(plain, source(), devs("plain") + "/1/1", false);
    EXPECT_EQ(place(3), expected);
    EXPECT_EQ(statOf(devs("work") + "/3").inode, before);
    // Falling back does not cost the sharing: the files in the existing folder are still links of
    // the shared copy.
    EXPECT_EQ(statOf(devs("work") + "/3/1/3/c").inode, statOf(devs("work") + "/2/1/3/c").inode);
    // Each of the six groups stops at its first file, which gives six results instead of twelve.
    EXPECT_EQ(place(4), QList<bool>(6, false)) << "as without a folder made ahead";
    EXPECT_EQ(fileContent(devs("work") + "/4"), "in the way");
    copies.awaitStock();
    const QSet<ino_t> left = hiddenTrees();
    EXPECT_EQ(place(5), expected);
    EXPECT_TRUE(left.contains(statOf(devs("work") + "/5").inode)) << "the stock is still taken";

    copies.stopStock();
    EXPECT_TRUE(hiddenTrees().isEmpty());
    EXPECT_EQ(threadCount(), threadsBefore);
    // Devices 1, 2, 3 and 5 share the file; device 4 got none.
    EXPECT_EQ(statOf(devs("work") + "/1/1/1/a").links, nlink_t(4));
}

// Covers three situations in which no folders are made ahead: a single amplifier, further
// amplifiers in a device folder that exists, and new devices whose placings skip expect().
TEST_F(Stock, NoStockForAnAmplifierOnItsOwn)
{
    place(1);
    copies.awaitStock();
    EXPECT_TRUE(hiddenTrees().isEmpty());
    EXPECT_EQ(threadCount(), threadsBefore) << "no thread started";
    // Further amplifiers of a device whose folder is there already.
    for (int amp = 2; amp <= 4; ++amp)
        placeAmp(copies, source(), devs("work") + QString("/1/%1").arg(amp), true);
    // Placings that do not say what they will ask for.
    place(2, false);
    place(3, false);
    copies.awaitStock();
    EXPECT_TRUE(hiddenTrees().isEmpty());
    EXPECT_EQ(threadCount(), threadsBefore);
    // The fourth amplifier of device 1 still gets its files, only without a folder made ahead.
    EXPECT_EQ(fileContent(devs("work") + "/1/4/3/c"), "preset 3c");
}

} // namespace
