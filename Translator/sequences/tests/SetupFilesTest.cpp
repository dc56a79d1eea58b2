// Library and schedule files against a simulated device: the device path
// each is written to or read from, the refresh that follows a write, what
// becomes of the local file, and the names that are refused before anything
// is sent.

#include "ProjectFixture.h"
#include "SetupFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqSetupFiles.h>
#include <RequestCodes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace setupfiles {

const QString kFilesAmpKey = QStringLiteral("{5A6B7C8D-9E0F-4A1B-8C2D-3E4F5A6B7C8D}");
const QByteArray kLibraryBytes = QByteArray("LIB\0\x01\x02", 6) + QByteArray(3000, 'L');
const QByteArray kScheduleBytes = QByteArrayLiteral("SCD\x00\x07");

bool putTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray testFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SetupFilesTest : public ProjectSeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.files.insert(QStringLiteral("j:\\LIBRARY\\1\\3\\dev.lib"), kLibraryBytes);
        startProject(profile);
        device->registerUnit(1, kFilesAmpKey, DevExistInfo{});
        project.setupFolder = dir.filePath(QStringLiteral("setup")) + QLatin1Char('/');
        use<DevSeqSetLibrary>(RequestCode::SetLibrary);
        use<DevSeqGetLibrary>(RequestCode::GetLibrary);
        use<DevSeqSetScheduler>(RequestCode::SetScheduler);
    }

    [[nodiscard]] QString localLibrary(const QString& name) const
    {
        return dir.filePath(QStringLiteral("libs/") + name);
    }

    [[nodiscard]] QString schedulePath(const QString& key) const
    {
        return project.setupFolder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/') + key
               + QStringLiteral("/SCHEDULER/SCD_SETUP.DAT");
    }

    void setLibrary(const QString& folders, const QString& local)
    {
        auto data = std::make_unique<DSDSetLibrary>();
        data->path = device->guidString() + QLatin1Char('/') + folders;
        data->text = local;
        request(RequestCode::SetLibrary, std::move(data));
        ASSERT_TRUE(settle());
    }

    void getLibrary(const QString& folders, const QString& local)
    {
        auto data = std::make_unique<DSDGetLibrary>();
        data->path = device->guidString() + QLatin1Char('/') + folders;
        KXStrInfo text(local);
        data->text = HeldRecord<KXStrInfo>(*text.record());
        request(RequestCode::GetLibrary, std::move(data));
        ASSERT_TRUE(settle());
    }

    void setScheduler(const QString& key)
    {
        auto data = std::make_unique<DSDSetScheduler>();
        data->path = device->guidString() + (key.isNull() ? QString() : QLatin1Char('/') + key);
        request(RequestCode::SetScheduler, std::move(data));
        ASSERT_TRUE(settle());
    }

    // Requests so far are left out of sent().
    void forget() { m_seen = sim.requests(0).size(); }

    // The file commands and refreshes the device got, in order.
    [[nodiscard]] QStringList sent() const
    {
        QStringList out;
        for (const SimRequest& r : sim.requests(0).mid(m_seen)) {
            const SimBlock block = r.record.blocks.value(0);
            if (r.record.commandClass == 0x02 && r.record.subClass == 0x01)
                out << QStringLiteral("write %1 (%2 bytes)")
                           .arg(block.value(0).toText())
                           .arg(block.value(1).value.size());
            else if (r.record.commandClass == 0x02 && r.record.subClass == 0x00)
                out << QStringLiteral("read %1").arg(block.value(0).toText());
            else if (r.record.commandClass == 0x00 && r.record.subClass == 0x05)
                out << QStringLiteral("refresh %1 kind %2").arg(block.value(0).toU32()).arg(block.value(1).toU32());
        }
        return out;
    }

    [[nodiscard]] QString resultsText() const
    {
        QStringList out;
        for (const FakeDocument::Note& n : results())
            out << QStringLiteral("%1 %2 %3").arg(n.result, 0, 16).arg(n.progress).arg(n.path);
        return out.join(QLatin1Char('\n'));
    }

    qsizetype m_seen = 0;
};

// The local file lands on the device under B and A, the library refresh
// follows, and the local copy is gone; every result reports completion.
TEST_F(SetupFilesTest, LibraryWriteStoresRefreshesAndConsumesTheLocalFile)
{
    const QString local = localLibrary(QStringLiteral("x.lib"));
    ASSERT_TRUE(putTestFile(local, kLibraryBytes));
    setLibrary(QStringLiteral("3/1"), local);

    EXPECT_EQ(sent(), QStringList({"write j:\\LIBRARY\\1\\3\\x.lib (3006 bytes)", "refresh 0 kind 6"}));
    EXPECT_EQ(sim.file(0, QStringLiteral("j:\\LIBRARY\\1\\3\\x.lib")), kLibraryBytes);
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_EQ(resultsText(), "0 100 " + device->guidString() + "/3/1");
    EXPECT_EQ(results().value(0).guid, CommandGuid::SetLibrary);
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// A folder or file name that could leave the library folder, or any other
// character the device path does not need, is refused with a message: nothing
// is sent and the local file stays. A path of another shape fails the same
// way, without the message.
TEST_F(SetupFilesTest, LibraryNamesThatAreNotPlainAreRefused)
{
    const struct {
        const char* folders;
        const char* file;
        bool refusedName;
    } cases[] = {
        {"../1", "x.lib", true}, {"3/..", "x.lib", true},   {"3\\..\\../1", "x.lib", true}, {"3/c:", "x.lib", true},
        {"3/1", "..lib", true},  {"3/1", "a:b.lib", true},  {"3/1", "a\\..\\b.lib", true},  {"3/1", "a b.lib", true},
        {"/1", "x.lib", true},   {"3/1/2", "x.lib", false}, {"3", "x.lib", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folders) + " " + c.file);
        doc.notes.clear();
        const QString local = localLibrary(QString::fromLatin1(c.file));
        ASSERT_TRUE(putTestFile(local, kLibraryBytes));
        setLibrary(QString::fromLatin1(c.folders), local);
        EXPECT_EQ(sent(), QStringList());
        EXPECT_TRUE(QFile::exists(local));
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_EQ(results().at(0).progress, 100u);
        EXPECT_EQ(results().at(0).message.isEmpty(), !c.refusedName);
        QFile::remove(local);
    }

    // A missing local file fails at once too.
    doc.notes.clear();
    setLibrary(QStringLiteral("3/1"), localLibrary(QStringLiteral("missing.lib")));
    EXPECT_EQ(sent(), QStringList());
    EXPECT_EQ(resultsText(), "80000000 100 " + device->guidString() + "/3/1");
}

// The reply checks of the write and the refresh, driven by hand: a refused
// or timed-out step fails the write, the refresh goes out only after a good
// write reply, and an abort in any state posts the abort.
TEST_F(SetupFilesTest, LibraryWriteResultsFromItsReplies)
{
    using setup::replyOf;
    const auto ok = [] { return replyOf(false, {{0x04, 0}, {0x80, 0}, {0x04, 0}}); };
    const auto refused = [] { return replyOf(false, {{0x04, 0x80000201}, {0x80, 0}, {0x04, 0}}); };
    const auto late = [] { return replyOf(true, {{0x04, 0x80000000}}); };
    const struct {
        const char* name;
        std::unique_ptr<DSDReceiveMsg> write;
        std::unique_ptr<DSDReceiveMsg> refresh;
        quint32 result;
    } cases[] = {
        {"written and refreshed", ok(), ok(), 0},         {"write refused", refused(), nullptr, 0x80000000},
        {"write timed out", late(), nullptr, 0x80000000}, {"refresh refused", ok(), refused(), 0x80000000},
        {"refresh timed out", ok(), late(), 0x80000000},  {"abort while writing", nullptr, nullptr, 0x80000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        const QString local = localLibrary(QStringLiteral("y.lib"));
        ASSERT_TRUE(putTestFile(local, kLibraryBytes));
        DevSeqSetLibrary seqUnderTest(device, newGuid());
        DSDSetLibrary start;
        start.path = device->guidString() + QStringLiteral("/3/1");
        start.text = local;
        ASSERT_EQ(seqUnderTest.handle(0, RequestCode::SetLibrary, &start), 1);
        // A stray refresh answer while the write is out changes nothing.
        const auto stray = ok();
        EXPECT_EQ(seqUnderTest.handle(1, 4, stray.get()), 1);
        if (!c.write) {
            EXPECT_EQ(seqUnderTest.handle(0, 0, nullptr), 0);
        } else if (!c.refresh) {
            EXPECT_EQ(seqUnderTest.handle(1, 14, c.write.get()), 0);
        } else {
            ASSERT_EQ(seqUnderTest.handle(1, 14, c.write.get()), 2);
            EXPECT_EQ(seqUnderTest.handle(1, 4, c.refresh.get()), 0);
        }
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).progress, 100u);
        ASSERT_TRUE(settle());
    }
}

// The schedule goes to the unit's folder and its refresh names the unit;
// the device's own schedule goes to AMP00, an empty one as zero bytes. The
// local file stays in the setup folder.
TEST_F(SetupFilesTest, ScheduleWriteGoesToTheUnitsFolder)
{
    const struct {
        QString key;
        QByteArray bytes;
        QStringList sent;
    } cases[] = {
        {kFilesAmpKey, kScheduleBytes, {"write g:\\AMP01\\SCHEDULER\\SCD_SETUP.DAT (5 bytes)", "refresh 1 kind 3"}},
        {DeviceManager::kMainUnitKey, {}, {"write g:\\AMP00\\SCHEDULER\\SCD_SETUP.DAT (0 bytes)", "refresh 0 kind 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        doc.notes.clear();
        forget();
        ASSERT_TRUE(putTestFile(schedulePath(c.key), c.bytes));
        setScheduler(c.key);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(sim.file(0, c.sent.at(0).section(QLatin1Char(' '), 1, 1)), c.bytes);
        EXPECT_EQ(testFileBytes(schedulePath(c.key)), c.bytes);
        EXPECT_EQ(resultsText(), "0 0 " + device->guidString());
        EXPECT_EQ(results().value(0).guid, CommandGuid::SetScheduler);
    }
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();
}

// Without the file, the setup folder or a path of two parts nothing is sent;
// a key that is no plain folder name never reaches the file system.
TEST_F(SetupFilesTest, ScheduleWriteFailsBeforeSending)
{
    ASSERT_TRUE(putTestFile(schedulePath(kFilesAmpKey), kScheduleBytes));
    ASSERT_TRUE(putTestFile(project.setupFolder + QStringLiteral("Devs/SCHEDULER/SCD_SETUP.DAT"), kScheduleBytes));
    const struct {
        const char* name;
        QString key;
        bool setupFolder;
    } cases[] = {
        {"no schedule for the unit", DeviceManager::kMainUnitKey, true},
        {"no setup folder", kFilesAmpKey, false},
        {"one part", QString(), true},
        {"three parts", kFilesAmpKey + QStringLiteral("/x"), true},
        {"key leaving its folder", QStringLiteral(".."), true},
    };
    const QString folder = project.setupFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        project.setupFolder = c.setupFolder ? folder : QString();
        setScheduler(c.key);
        EXPECT_EQ(sent(), QStringList());
        EXPECT_EQ(resultsText(), "80000000 0 " + device->guidString());
    }
}

// A library file of the device is stored in the local file, replacing what
// it held or in a folder made for it; a file the device lacks leaves no local
// file, and a hostile name is refused before the device is asked.
TEST_F(SetupFilesTest, LibraryReadStoresTheDeviceFile)
{
    const QString local = localLibrary(QStringLiteral("dev.lib"));
    ASSERT_TRUE(putTestFile(local, QByteArray(9000, 'o')));
    getLibrary(QStringLiteral("3/1"), local);
    EXPECT_EQ(sent(), QStringList{"read j:\\LIBRARY\\1\\3\\dev.lib"});
    EXPECT_EQ(testFileBytes(local), kLibraryBytes);
    EXPECT_EQ(resultsText(), "0 100 " + device->guidString() + "/3/1");
    EXPECT_EQ(results().value(0).guid, CommandGuid::GetLibrary);

    // A device the project never stored files for has no folder yet.
    const QString fresh = project.setupFolder + QStringLiteral("Devs/7/dev.lib");
    doc.notes.clear();
    getLibrary(QStringLiteral("3/1"), fresh);
    EXPECT_EQ(testFileBytes(fresh), kLibraryBytes);
    EXPECT_EQ(resultsText(), "0 100 " + device->guidString() + "/3/1");

    const struct {
        const char* folders;
        const char* file;
        QStringList sent;
    } cases[] = {
        {"3/2", "dev.lib", {"read j:\\LIBRARY\\2\\3\\dev.lib"}},
        {"Speaker Processor  1 Way/SpkProc",
         "LIB.DAT",
         {"read j:\\LIBRARY\\SpkProc\\Speaker Processor  1 Way\\LIB.DAT"}},
        {"3/ 1", "dev.lib", {}},
        {"3/..", "dev.lib", {}},
        {"3/1", "..", {}},
        {"3/1/0", "dev.lib", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folders) + " " + c.file);
        doc.notes.clear();
        forget();
        const QString target = dir.filePath(QStringLiteral("fetched/") + QString::fromLatin1(c.file));
        getLibrary(QString::fromLatin1(c.folders), target);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path())) << "no folder for a file that did not come";
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
    }
}

} // namespace setupfiles
