// The online synchronisation's amplifier setup files and selective-store
// elements against the simulated device with its two units: which setup
// files are digested and read into the project, the recall masks they leave,
// the element presets written and read in the order of each direction for
// both units, and refusals that end the synchronisation with the project
// untouched.

#include "OnlineFixture.h"

#include <DevSeqOnlineWire.h>

namespace onlinestore {

// Memory 1 holds the role file of the amplifier scene folder, memory 4 the
// amplifier status with its extended file, memory 5 the device setup; memory
// 3 has no role file because only memories 1 and 3 name one and memory 3
// does not ask. The element stores of memory 1 carry every kind of flag;
// memory 4 is no scene memory, so its element never counts.
// Both units' models hold them; the device's own also its device settings.
const char kStoreMemories[] = R"(
  <Mem id="1" storage="scn" role="1" safe="1">
    <ElmStore elm="7/1" store="1" sync="3"/>
    <ElmStore elm="7/2" store="1" sync="12"/>
    <ElmStore elm="7/3" store="1" sync="9"/>
    <ElmStore elm="7/4" store="1"/>
    <ElmStore elm="7/5" store="1" sync="x"/>
  </Mem>
  <Mem id="3" storage="scn"/>
  <Mem id="4" label="Amp Status" alert="1">
    <ElmStore elm="9/1" store="1" sync="15"/>
  </Mem>
  <Mem id="5" label="Device Setup"/>
)";

// A description of the fixture's with the memories above in place of its own.
QByteArray storeDescription(const char* description)
{
    QByteArray text(description);
    const qsizetype first = text.indexOf("  <Mem ");
    const qsizetype end = text.indexOf("\n", text.lastIndexOf("  <Mem ")) + 1;
    return text.left(first) + QByteArray(kStoreMemories).mid(1) + text.mid(end);
}

// Unit addresses of memory 1 of each unit.
constexpr quint16 kMainMemory1 = 0x0100;
constexpr quint16 kAmpMemory1 = 0x0102;

// One element request as sent: command code, unit address, memory and element.
QString storeElementRequest(const SimRecord& record)
{
    const SimBlock& b = record.blocks.at(0);
    return QStringLiteral("%1 %2 %3/%4")
        .arg(record.command, 4, 16, QLatin1Char('0'))
        .arg(b.at(0).toU32(), 4, 16, QLatin1Char('0'))
        .arg(b.at(1).toU32())
        .arg(b.at(2).toU32());
}

class OnlineStoreTest : public OnlineSequenceTest {
protected:
    void SetUp() override
    {
        OnlineSequenceTest::SetUp();
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kDeviceModel),
                              storeDescription(kDeviceDescription)));
        ASSERT_TRUE(
            writeFile(dir.filePath(QStringLiteral("app/Devices/") + kAmpModel), storeDescription(kAmpDescription)));
    }

    [[nodiscard]] QString unitPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }

    // The file reads of the setup files, among those of other steps.
    [[nodiscard]] QStringList setupReads() const
    {
        QStringList out;
        for (const SimRequest& r : sent(0x02, 0x00)) {
            const QString name = r.record.blocks.at(0).at(0).toText();
            if (name.startsWith(QLatin1String("CURRENT:\\04")) || name.startsWith(QLatin1String("CURRENT:\\05"))
                || name.endsWith(QLatin1String("ROLE_PRM.PST")) || name.endsWith(QLatin1String("EXT_AMPSTS.PST")))
                out.append(name);
        }
        return out;
    }

    [[nodiscard]] QList<SimRequest> elementRequests() const
    {
        QList<SimRequest> out;
        for (const SimRequest& r : sent(0x01, 0x00)) {
            if (SimElementStore::matches(r.record))
                out.append(r);
        }
        return out;
    }

    [[nodiscard]] QByteArray devicePreset(quint16 unit, quint32 memory, quint16 element)
    {
        QByteArray bytes;
        sim.editDevice(0, [&](SimDevice& d) { bytes = d.elements().preset(unit, memory, element); });
        return bytes;
    }
    void setDevicePreset(quint16 unit, quint32 memory, quint16 element, const QByteArray& bytes)
    {
        sim.editDevice(0, [&](SimDevice& d) { d.elements().setPreset(unit, memory, element, bytes); });
    }
    // Every element preset the project and the device hold before the run.
    void seedPresets()
    {
        for (const QString& key : {kMainKey, kAmpKey}) {
            for (int element = 1; element <= 3; ++element)
                online.elementPresets.insert(
                    unitPath(key) + QStringLiteral("/1/7/%1").arg(element),
                    QStringLiteral("project %1 7/%2").arg(key.left(3)).arg(element).toLatin1());
        }
        for (quint16 unit : {kMainMemory1, kAmpMemory1}) {
            for (quint16 element = 1; element <= 3; ++element)
                setDevicePreset(unit, 7, element, QStringLiteral("device %1 7/%2").arg(unit).arg(element).toLatin1());
        }
    }
};

// ---- setup files ----------------------------------------------------------------------------

class OnlineSetupFileTest : public OnlineStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OnlineSetupFileTest, ReadsTheDifferingSetupFilesAndMarksTheirUnits)
{
    const char* request = GetParam();
    const QByteArray mainSetup("main device setup");
    const QByteArray ampSetup("amp device setup");
    const QByteArray ampStatus("main amp status");
    const QByteArray extStatus("main extended status");
    const QByteArray ampRole("amp role parameters");
    startDevice({{QStringLiteral("CURRENT:\\0500\\CURRENT.PST"), mainSetup},
                 {QStringLiteral("CURRENT:\\0502\\CURRENT.PST"), ampSetup},
                 {QStringLiteral("CURRENT:\\0400\\CURRENT.PST"), ampStatus},
                 {QStringLiteral("g:\\AMP00\\MEMAPI\\EXT_AMPSTS.PST"), extStatus},
                 {QStringLiteral("g:\\AMP02\\SCENE\\AMPCTRL\\ROLE_PRM.PST"), ampRole}});
    // The setup memories' folders, as a project that has synchronised before holds them.
    makeMemoryFolders({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")});
    seedPresets();
    // The project holds the amplifier's setup and the main unit's
    // extended status as the device does, an older main setup, an
    // amplifier status file the device does not have and an empty role file.
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kAmpKey + QStringLiteral("/5/current")), ampSetup));
    ASSERT_TRUE(writeFile(localPath(kMainKey + QStringLiteral("/4/ExBit")), extStatus));
    ASSERT_TRUE(OnlineWire::writeScrambledLocalFile(localPath(kMainKey + QStringLiteral("/5/current")), "old"));
    ASSERT_TRUE(writeFile(localPath(kAmpKey + QStringLiteral("/2/current")), "kept"));
    // An empty copy, as a device that once sent an empty file leaves it.
    ASSERT_TRUE(writeFile(localPath(kAmpKey + QStringLiteral("/1/ExBit")), QByteArray()));

    const FakeDocument::Note last = run(QString::fromLatin1(request));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();

    // One digest command for every setup file of both units, unit by
    // unit in memory order; then only the files that differ are read.
    const QList<SimRequest> digests = sent(0x02, 0x04);
    ASSERT_FALSE(digests.isEmpty());
    QStringList names;
    for (const SimBlock& block : digests.last().record.blocks)
        names.append(block.at(0).toText());
    EXPECT_EQ(names, QStringList({"g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST", "CURRENT:\\0400\\CURRENT.PST",
                                  "g:\\AMP00\\MEMAPI\\EXT_AMPSTS.PST", "CURRENT:\\0500\\CURRENT.PST",
                                  "g:\\AMP02\\SCENE\\AMPCTRL\\ROLE_PRM.PST", "CURRENT:\\0402\\CURRENT.PST",
                                  "g:\\AMP02\\MEMAPI\\EXT_AMPSTS.PST", "CURRENT:\\0502\\CURRENT.PST"}));
    EXPECT_EQ(digests.last().record.command, kSimRead);
    EXPECT_EQ(setupReads(), QStringList({"CURRENT:\\0400\\CURRENT.PST", "CURRENT:\\0500\\CURRENT.PST",
                                         "g:\\AMP02\\SCENE\\AMPCTRL\\ROLE_PRM.PST"}));

    // Current data is kept scrambled, the other files as they came.
    QByteArray plain;
    ASSERT_TRUE(OnlineWire::readScrambledLocalFile(localPath(kMainKey + QStringLiteral("/5/current")), plain));
    EXPECT_EQ(plain, mainSetup);
    ASSERT_TRUE(OnlineWire::readScrambledLocalFile(localPath(kMainKey + QStringLiteral("/2/current")), plain));
    EXPECT_EQ(plain, ampStatus);
    ASSERT_TRUE(OnlineWire::readLocalFile(localPath(kAmpKey + QStringLiteral("/1/ExBit")), plain));
    EXPECT_EQ(plain, ampRole);
    ASSERT_TRUE(OnlineWire::readLocalFile(localPath(kAmpKey + QStringLiteral("/2/current")), plain));
    EXPECT_EQ(plain, QByteArray("kept"));

    // The masks reach the document through the recall step: current data
    // (1) for the main unit, a role file (8) for the amplifier.
    const QMap<QString, quint32> masks{{unitPath(kMainKey), 1}, {unitPath(kAmpKey), 8}};
    EXPECT_EQ(online.recallMasks, masks);
}

INSTANTIATE_TEST_SUITE_P(Directions, OnlineSetupFileTest, ::testing::Values("3/2", "3/3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.param[2] == '2' ? std::string("ToDevices") : std::string("FromDevices");
                         });

TEST_F(OnlineStoreTest, AFileTheProjectCannotTakeEndsTheReadsWithTheProjectUntouched)
{
    startDevice({{QStringLiteral("CURRENT:\\0500\\CURRENT.PST"), "main setup"},
                 {QStringLiteral("CURRENT:\\0502\\CURRENT.PST"), "amp setup"}});
    // A plain file stands where the amplifier's memory 5 folder belongs, so
    // that folder cannot be made; the main unit's file, read first, must not
    // go in either.
    ASSERT_TRUE(writeFile(localPath(kAmpKey + QStringLiteral("/5")), "in the way"));
    const FakeDocument::Note last = run(QStringLiteral("3/3"));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, QStringLiteral("The project folder \"%1\" could not be made.")
                                .arg(QDir::toNativeSeparators(localPath(kAmpKey + QStringLiteral("/5")))));
    EXPECT_EQ(setupReads(), QStringList({"CURRENT:\\0500\\CURRENT.PST", "CURRENT:\\0502\\CURRENT.PST"}));
    EXPECT_FALSE(QFile::exists(localPath(kMainKey + QStringLiteral("/5/current"))));
    EXPECT_TRUE(online.recallMasks.isEmpty());
}

// ---- selective-store elements ---------------------------------------------------------------

struct StoreElementCase {
    const char* request;
    // The element requests in order: command code, unit address, memory/element.
    QStringList order;
    // Elements whose project preset the device then holds, and those whose
    // device preset the project was given.
    QList<quint16> written;
    QList<quint16> read;
};

// The project wins in "3/2": flags 2 write (3 too), flag 1 reads. The
// devices win in "3/3": flag 4 reads (12 too), flag 8 writes.
const StoreElementCase kStoreElementCases[] = {
    {"3/2", {"8000 0100 7/1", "8000 0102 7/1", "8010 0100 7/3", "8010 0102 7/3"}, {1}, {3}},
    {"3/3", {"8010 0100 7/2", "8010 0102 7/2", "8000 0100 7/3", "8000 0102 7/3"}, {3}, {2}},
};

class OnlineElementTest : public OnlineStoreTest, public ::testing::WithParamInterface<StoreElementCase> {};

TEST_P(OnlineElementTest, WritesAndReadsTheElementsOfBothUnitsInTheDirectionsOrder)
{
    const StoreElementCase& c = GetParam();
    startDevice();
    seedPresets();
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kSucceeded) << last.message.toStdString();
    EXPECT_TRUE(sim.deviations().isEmpty()) << sim.deviations().join(QLatin1Char('\n')).toStdString();

    QStringList order;
    for (const SimRequest& r : elementRequests())
        order.append(storeElementRequest(r.record));
    EXPECT_EQ(order, c.order);

    QMap<QString, QByteArray> posted;
    for (const QString& key : {kMainKey, kAmpKey}) {
        const quint16 unit = key == kMainKey ? kMainMemory1 : kAmpMemory1;
        for (quint16 element : c.written)
            EXPECT_EQ(devicePreset(unit, 7, element),
                      online.elementPresets.value(unitPath(key) + QStringLiteral("/1/7/%1").arg(element)));
        for (quint16 element : c.read)
            posted.insert(unitPath(key) + QStringLiteral("/1/7/%1/0/0").arg(element),
                          QStringLiteral("device %1 7/%2").arg(unit).arg(element).toLatin1());
    }
    EXPECT_EQ(online.postedElements, posted);
}

INSTANTIATE_TEST_SUITE_P(Directions, OnlineElementTest, ::testing::ValuesIn(kStoreElementCases),
                         [](const ::testing::TestParamInfo<StoreElementCase>& info) {
                             return info.param.request[2] == '2' ? std::string("ToDevices")
                                                                 : std::string("FromDevices");
                         });

struct StoreRefusalCase {
    const char* name;
    const char* request;
    quint16 refusedUnit; // 0 for none
    quint16 refusedElement;
    bool projectLacksPresets;
    int state;
    int step;
    int code;
};

const StoreRefusalCase kStoreRefusalCases[] = {
    // The amplifier's write is refused after the main unit's went through.
    {"WriteRefused", "3/2", kAmpMemory1, 1, false, 2, 26, 2},
    // The amplifier's read is refused: the main unit's read, accepted
    // before, is not taken into the project either.
    {"ReadRefused", "3/3", kAmpMemory1, 2, false, 3, 21, 2},
    // No preset in the project to send: the step cannot start.
    {"NoProjectPreset", "3/2", 0, 0, true, 2, 26, 1},
};

class OnlineElementRefusalTest : public OnlineStoreTest, public ::testing::WithParamInterface<StoreRefusalCase> {};

TEST_P(OnlineElementRefusalTest, ClosesWithItsStepAndPostsNothing)
{
    const StoreRefusalCase& c = GetParam();
    startDevice();
    seedPresets();
    if (c.projectLacksPresets)
        online.elementPresets.clear();
    if (c.refusedUnit != 0)
        sim.editDevice(0, [&](SimDevice& d) { d.elements().refuse(c.refusedUnit, 7, c.refusedElement); });
    const FakeDocument::Note last = run(QString::fromLatin1(c.request));
    EXPECT_EQ(last.result, DevSeqBase::kFailed);
    EXPECT_EQ(last.message, error(c.state, c.step, c.code));
    EXPECT_TRUE(online.postedElements.isEmpty());
    EXPECT_EQ(statusOf(kMainKey), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineElementRefusalTest, ::testing::ValuesIn(kStoreRefusalCases),
                         [](const ::testing::TestParamInfo<StoreRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace onlinestore
