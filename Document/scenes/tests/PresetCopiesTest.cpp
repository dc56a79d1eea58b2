// The installed preset files put into amplifiers' folders: shared while they
// stay as installed, never carrying one amplifier's own scene to another.

#include "DeviceTestSupport.h"
#include "FolderFunctions.h"
#include "PresetCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <functional>

namespace {

class Presets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(installed()));
        install("scene", "preset bytes");
    }

    [[nodiscard]] QString installed() const { return root.filePath("install/Model/1"); }
    [[nodiscard]] QString amp(int n) const { return root.filePath(QString("work/Devs/%1/1").arg(n)); }

    // One amplifier's placing of one preset of its memory 1.
    bool place(const char* name, int n)
    {
        PresetCopies::Placing placing(copies, root.filePath("install/Model"),
                                      root.filePath(QString("work/Devs/%1").arg(n)));
        return placing.place("1", name);
    }

    void install(const char* name, const QByteArray& bytes)
    {
        ASSERT_TRUE(replaceFileContent(installed() + "/" + name, bytes));
    }

    static ino_t inodeOf(const QString& path)
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }

    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    PresetCopies copies;
};

TEST_F(Presets, AmplifiersShareTheInstalledFileUntilOneStoresItsOwn)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(place("scene", n)) << n;
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(fileContent(amp(n) + "/scene"), "preset bytes") << n;
        EXPECT_EQ(entriesOf(amp(n)), QStringList{"scene"}) << "nothing left aside in " << n;
    }
    EXPECT_EQ(inodeOf(amp(2) + "/scene"), inodeOf(amp(1) + "/scene"));
    EXPECT_NE(inodeOf(amp(1) + "/scene"), inodeOf(installed() + "/scene")) << "the installation is never linked";
    // A file where an amplifier's folder would be made stays as it is.
    const QString blocked = root.filePath("work/Devs/9");
    ASSERT_TRUE(replaceFileContent(blocked, "in the way"));
    EXPECT_FALSE(place("scene", 9));
    EXPECT_EQ(fileContent(blocked), "in the way");

    // The first amplifier, whose file the others were linked from, stores a
    // scene of its own; so does the third.
    ASSERT_TRUE(replaceFileContent(amp(1) + "/scene", "first's own"));
    ASSERT_TRUE(replaceFileContent(amp(3) + "/scene", "third's own"));
    EXPECT_EQ(fileContent(amp(2) + "/scene"), "preset bytes");

    ASSERT_TRUE(place("scene", 4));
    EXPECT_EQ(fileContent(amp(4) + "/scene"), "preset bytes");
    EXPECT_EQ(fileContent(amp(1) + "/scene"), "first's own");
    EXPECT_EQ(fileContent(amp(3) + "/scene"), "third's own");

    // The folder of the file the others came from goes with its device, and
    // a new device of that folder has a scene of its own there.
    ASSERT_TRUE(removeDirTree(amp(4)));
    ASSERT_TRUE(QDir().mkpath(amp(4)));
    ASSERT_TRUE(replaceFileContent(amp(4) + "/scene", "new fourth's own"));
    ASSERT_TRUE(place("scene", 5));
    EXPECT_EQ(fileContent(amp(5) + "/scene"), "preset bytes");
    EXPECT_EQ(fileContent(amp(4) + "/scene"), "new fourth's own");
}

TEST_F(Presets, AnAmplifiersMemoryFoldersAreMadeByOnePlacing)
{
    ASSERT_TRUE(QDir().mkpath(root.filePath("install/Model/3")));
    ASSERT_TRUE(replaceFileContent(root.filePath("install/Model/3/scene"), "third memory's"));
    // A file a former device of the second amplifier's folder left there.
    ASSERT_TRUE(QDir().mkpath(root.filePath("work/Devs/2/1")));
    ASSERT_TRUE(replaceFileContent(root.filePath("work/Devs/2/1/scene"), "left behind"));
    for (int n = 1; n <= 2; ++n) {
        PresetCopies::Placing placing(copies, root.filePath("install/Model"),
                                      root.filePath(QString("work/Devs/%1").arg(n)));
        for (const char* memory : {"1", "3"}) {
            ASSERT_TRUE(placing.place(memory, "scene")) << n << memory;
            ASSERT_TRUE(placing.place(memory, "scene")) << "again " << n << memory;
        }
    }
    for (int n = 1; n <= 2; ++n) {
        const QString folder = root.filePath(QString("work/Devs/%1/").arg(n));
        EXPECT_EQ(fileContent(folder + "1/scene"), "preset bytes") << n;
        EXPECT_EQ(fileContent(folder + "3/scene"), "third memory's") << n;
        EXPECT_EQ(entriesOf(folder), (QStringList{"1", "3"})) << n;
        EXPECT_EQ(entriesOf(folder + "3"), QStringList{"scene"}) << n;
    }
    EXPECT_EQ(entriesOf(root.filePath("work/Devs/2/1")), QStringList{"scene"}) << "nothing left aside";
    EXPECT_EQ(inodeOf(root.filePath("work/Devs/2/1/scene")), inodeOf(root.filePath("work/Devs/1/1/scene")));
    EXPECT_EQ(inodeOf(root.filePath("work/Devs/2/3/scene")), inodeOf(root.filePath("work/Devs/1/3/scene")));
}

TEST_F(Presets, AShareChangedInPlaceOrAReplacedInstallationIsNotLinked)
{
    ASSERT_TRUE(place("scene", 1));
    ASSERT_TRUE(place("scene", 2));
    // Another program writes the shared file in place, as none of ours does,
    // with the same size, later than the file system's clock tick of the
    // last link.
    timespec linked{};
    ::clock_gettime(CLOCK_REALTIME, &linked);
    for (timespec now{};
         ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0
         && (now.tv_sec < linked.tv_sec || (now.tv_sec == linked.tv_sec && now.tv_nsec <= linked.tv_nsec));) {}
    {
        QFile shared(amp(2) + "/scene");
        ASSERT_TRUE(shared.open(QIODevice::ReadWrite));
        ASSERT_EQ(shared.write("PRESET"), 6);
    }
    ASSERT_EQ(fileContent(amp(1) + "/scene"), "PRESET bytes");
    ASSERT_TRUE(place("scene", 3));
    EXPECT_EQ(fileContent(amp(3) + "/scene"), "preset bytes");

    // The whole installed folder is replaced by a new one between two
    // amplifiers; the old one and its file stay where they went.
    ASSERT_TRUE(QDir().rename(root.filePath("install/Model"), root.filePath("install/Old")));
    ASSERT_TRUE(QDir().mkpath(installed()));
    install("scene", "new preset");
    ASSERT_TRUE(place("scene", 4));
    EXPECT_EQ(fileContent(amp(4) + "/scene"), "new preset");
}

TEST_F(Presets, AChangedInstallationIsCopiedAnewAndAFailureKeepsTheFileThere)
{
    ASSERT_TRUE(place("scene", 1));
    install("scene", "new preset");
    ASSERT_TRUE(place("scene", 2));
    EXPECT_EQ(fileContent(amp(2) + "/scene"), "new preset");
    EXPECT_EQ(fileContent(amp(1) + "/scene"), "preset bytes") << "placed before the change";

    // Placing again over a file of the same name replaces it.
    ASSERT_TRUE(place("scene", 1));
    EXPECT_EQ(fileContent(amp(1) + "/scene"), "new preset");
    EXPECT_EQ(entriesOf(amp(1)), QStringList{"scene"});

    ASSERT_TRUE(QDir().mkpath(installed() + "/folder"));
    ASSERT_TRUE(replaceFileContent(amp(1) + "/gone", "kept"));
    ASSERT_TRUE(replaceFileContent(amp(1) + "/folder", "kept"));
    EXPECT_FALSE(place("gone", 1)) << "not installed";
    EXPECT_FALSE(place("folder", 1)) << "no regular file";
    EXPECT_EQ(fileContent(amp(1) + "/gone"), "kept");
    EXPECT_EQ(fileContent(amp(1) + "/folder"), "kept");
    EXPECT_FALSE(QFileInfo::exists(amp(7))) << "no folder made for a preset that is not there";
    EXPECT_FALSE(place("gone", 7));
}

TEST_F(Presets, ACopyOfAReadOnlyInstallationIsTheAmplifiersToReplace)
{
    ASSERT_TRUE(QFile::setPermissions(installed() + "/scene", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(place("scene", 1));
    ASSERT_TRUE(place("scene", 2));
    // By its mode bits: a test run by root may write any file.
    EXPECT_TRUE(QFileInfo(amp(1) + "/scene").permissions().testFlag(QFile::WriteOwner));
    EXPECT_TRUE(replaceFileContent(amp(2) + "/scene", "second's own"));
    EXPECT_EQ(fileContent(amp(1) + "/scene"), "preset bytes");
}

TEST_F(Presets, AnInstalledLinkIsCopiedAsTheFileItNames)
{
    ASSERT_TRUE(QFile::link(installed() + "/scene", installed() + "/linked"));
    ASSERT_TRUE(place("linked", 1));
    EXPECT_EQ(fileContent(amp(1) + "/linked"), "preset bytes");
    EXPECT_FALSE(QFileInfo(amp(1) + "/linked").isSymLink());
}

// What the recall of a placed preset is handed instead of reading the file:
// only while the file is the very one placed, whatever changed behind it.
TEST_F(Presets, APlacedFilesBytesAreKnownOnlyWhileItIsTheOnePlaced)
{
    ASSERT_TRUE(QDir().mkpath(root.filePath("install/Other/1")));
    ASSERT_TRUE(replaceFileContent(root.filePath("install/Other/1/scene"), "other model's"));
    const auto known = [this](const QString& path) {
        QByteArray bytes;
        return copies.placedBytes(path, bytes) ? bytes : QByteArray("<read>");
    };
    ASSERT_TRUE(place("scene", 1));
    EXPECT_EQ(known(amp(1) + "/scene"), "preset bytes") << "the copy made";
    ASSERT_TRUE(place("scene", 2));
    EXPECT_EQ(known(amp(2) + "/scene"), "preset bytes") << "a link of it";
    EXPECT_EQ(known(amp(1) + "/scene"), "<read>") << "only below the last placing's folder";
    {
        PresetCopies::Placing other(copies, root.filePath("install/Other"), root.filePath("work/Devs/3"));
        ASSERT_TRUE(other.place("1", "scene"));
    }
    EXPECT_EQ(known(amp(3) + "/scene"), "other model's");
    ASSERT_TRUE(replaceFileContent(amp(3) + "/own", "not placed"));
    EXPECT_EQ(known(amp(3) + "/own"), "<read>");

    struct Change {
        const char* what;
        // Through the first amplifier's name of the shared file, or the
        // second's, whose bytes are asked for.
        bool throughFirst;
        std::function<void(const QString&)> apply;
    };
    const Change changes[] = {
        {"written in place", true,
         [](const QString& path) {
             // Later than the file system's clock tick of the last link, as
             // another program would.
             timespec linked{};
             ::clock_gettime(CLOCK_REALTIME, &linked);
             for (timespec now{};
                  ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0
                  && (now.tv_sec < linked.tv_sec || (now.tv_sec == linked.tv_sec && now.tv_nsec <= linked.tv_nsec));) {}
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write("PRESET"), 6);
         }},
        {"replaced by a scene of its own", false,
         [](const QString& path) { ASSERT_TRUE(replaceFileContent(path, "own")); }},
        {"gone", false, [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    int n = 4;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        install("scene", QByteArray("preset ") + change.what);
        ASSERT_TRUE(place("scene", n));
        ASSERT_TRUE(place("scene", n + 1));
        ASSERT_EQ(known(amp(n + 1) + "/scene"), QByteArray("preset ") + change.what);
        change.apply(amp(change.throughFirst ? n : n + 1) + "/scene");
        EXPECT_EQ(known(amp(n + 1) + "/scene"), "<read>");
        n += 2;
    }
}

TEST_F(Presets, AnAmplifierWithoutAFolderGetsNoPresets)
{
    // An amplifier whose folder cannot be worked out has none: its presets
    // must not land beside wherever the program happens to run.
    const QString running = QDir::currentPath();
    const QString aside = root.filePath("running");
    ASSERT_TRUE(QDir().mkpath(aside));
    ASSERT_TRUE(QDir::setCurrent(aside));
    PresetCopies::Placing placing(copies, root.filePath("install/Model"), QString());
    const bool placed = placing.place("1", "scene");
    ASSERT_TRUE(QDir::setCurrent(running));
    EXPECT_FALSE(placed);
    EXPECT_EQ(entriesOf(aside), QStringList{});
}

} // namespace
