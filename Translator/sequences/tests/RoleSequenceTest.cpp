// The role sequence against a simulated device: the role list, the units'
// role files from the project's data folder in their order, and the units'
// final commands sent back to back.

#include "ProjectFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqRole.h>
#include <DocumentAccess.h>
#include <RecordRoutines.h>
#include <RequestCodes.h>

#include <QDir>
#include <QFile>

namespace roles {

const QString kRoleModel = QStringLiteral("GR-role");
const QString kRoleAmpKey = QStringLiteral("{1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9}");
const QString kRoleAmpModel = QStringLiteral("LM-role");

// The parent folders are made first, and an existing file is replaced. Empty bytes count as
// success and leave an empty file, which one of the start failures relies on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Unit 0 is the device itself and unit 1 its amplifier, so their files go to the AMP00 and AMP01
// folders. Tests change the descriptions, role files or passwords and then run the request against
// them.
class RoleSequenceTest : public ProjectSeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        ASSERT_TRUE(writeDescription(kRoleModel, {}));
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        // The simulated device reports this name as its model, and the description file is stored
        // under the same name.
        profile.identity[0].second = kRoleModel;
        startProject(profile);
        DevExistInfo amp;
        amp.ampName = kRoleAmpModel;
        device->registerUnit(1, kRoleAmpKey, amp);
        // This has to follow startProject, because the role file paths contain the guid of the
        // running device.
        restoreFiles();
        use<DevSeqSetRole>(RequestCode::SetRole);
    }

    // The device keeps role data in memories 1 and 3, its amplifier in
    // memory 1; the amplifier's memory 2 is read but not sent.
    void restoreFiles()
    {
        // Besides the files this resets the folder and both passwords, so it undoes whatever a
        // failing case has changed. The folder is set before the role files are written, since
        // their paths are built from it.
        ASSERT_TRUE(writeDescription(kRoleModel, {{"1", "1"}, {"3", "1"}}));
        ASSERT_TRUE(writeDescription(kRoleAmpModel, {{"1", "1"}, {"2", "1"}}));
        project.setupFolder = dir.filePath(QStringLiteral("setup")) + QLatin1Char('/');
        doc.administratorPassword = QStringLiteral("admin");
        rolePassword = QStringLiteral("pw");
        ASSERT_TRUE(writeRoleData(DeviceManager::kMainUnitKey, "1", "main control"));
        ASSERT_TRUE(writeRoleData(DeviceManager::kMainUnitKey, "3", "main group"));
        ASSERT_TRUE(writeRoleData(kRoleAmpKey, "1", "amp control"));
        ASSERT_TRUE(writeRoleData(kRoleAmpKey, "2", "amp signal"));
    }

    // memories: (id, role) pairs.
    bool writeDescription(const QString& model, const QList<QPair<const char*, const char*>>& memories)
    {
        // The pair 1, 1 becomes a Mem element with id 1 and role 1. An empty list leaves a valid
        // document without memories.
        QByteArray xml = "<D>";
        for (const auto& [id, role] : memories)
            xml += QByteArray("<Mem id=\"") + id + "\" role=\"" + role + "\"/>";
        xml += "</D>";
        return writeFile(dir.filePath(QStringLiteral("app/Devices/") + model), xml);
    }

    // The memory id is a folder name of its own in this path, which is why an id such as two dots
    // must not be accepted.
    [[nodiscard]] QString roleDataPath(const QString& key, const char* memory) const
    {
        return project.setupFolder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/') + key
               + QLatin1Char('/') + QLatin1String(memory) + QStringLiteral("/ExBit");
    }

    bool writeRoleData(const QString& key, const char* memory, const QByteArray& bytes)
    {
        return writeFile(roleDataPath(key, memory), bytes);
    }

    // Role i gets the bit 1 << i and the password with i appended, so two roles have the numbers 1
    // and 2 and the passwords pw0 and pw1. A count of 0 gives a valid request with an empty list.
    std::unique_ptr<DevSeqData> roleRequest(int count = 2)
    {
        auto data = std::make_unique<DSDSetRole>();
        QList<tagKXROLE> records;
        for (int i = 0; i < count; ++i)
            records.append({DWORD(1u << i), toWideString(QStringLiteral("Role %1").arg(i)), 0x0F,
                            toWideString(rolePassword + QString::number(i))});
        tagKXROLES list{ULONG(records.size()), records.data()};
        EXPECT_TRUE(copyRoleRecords(&list, data->roles.list()));
        // The request holds copies by now, so the strings allocated for the source records are
        // released here.
        for (tagKXROLE& r : records) {
            CoTaskMemFree(r.label);
            CoTaskMemFree(r.password);
        }
        return data;
    }

    // The device's file writes and unit commands, in the order they came.
    [[nodiscard]] QStringList sent() const
    {
        // The list covers everything since the device started, so a test with several requests
        // compares it with an earlier state. Reading through value() turns a missing block into an
        // empty entry instead of an access outside the list.
        QStringList out;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x02 && r.record.subClass == 0x01)
                out.append(r.record.blocks.value(0).value(0).toText());
            else if (r.record.commandClass == 0x00 && r.record.subClass == 0x05)
                out.append(QStringLiteral("unit %1").arg(r.record.blocks.value(0).value(0).toU32()));
        }
        return out;
    }

    // Results are reported under the main unit, also when files went to the amplifier.
    [[nodiscard]] QString resultPath() const
    {
        return device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    }

    QString rolePassword;
};

// Every AMPCTRL file before the AMPSGPR files; the unit with two files gets
// two final commands, all sent before any is answered, and one answer for
// it settles both.
TEST_F(RoleSequenceTest, FilesInOrderThenTheUnitsBackToBack)
{
    // With the replies held, three commands can arrive only if the sequence does not wait for one
    // answer before sending the next.
    sim.setReplyMode(0, 0x00, 0x05, SimReplyMode::Hold);
    request(RequestCode::SetRole, roleRequest());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x05) == 3; }));
    // Memory 1 goes to AMPCTRL and memory 3 to AMPSGPR, so the order runs by folder first and by
    // unit second. Unit 0 has a file in both and appears twice at the end, unit 1 once. The
    // amplifier's memory 2 has a role file but no entry here.
    EXPECT_EQ(sent(), QStringList({QStringLiteral("g:\\ROLE_LST.DAT"),
                                   QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST"),
                                   QStringLiteral("g:\\AMP01\\SCENE\\AMPCTRL\\ROLE_PRM.PST"),
                                   QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\ROLE_PRM.PST"), QStringLiteral("unit 0"),
                                   QStringLiteral("unit 0"), QStringLiteral("unit 1")}));
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP00\\SCENE\\AMPSGPR\\ROLE_PRM.PST")), QByteArray("main group"));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\AMP01\\SCENE\\AMPCTRL\\ROLE_PRM.PST")), QByteArray("amp control"));
    // The list has a fixed part of 152 bytes and 28 for each role, 208 for the two roles of this
    // request.
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\ROLE_LST.DAT")).size(), 152 + 2 * 28);

    sim.setReplyMode(0, 0x00, 0x05, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::SetRole);
    EXPECT_EQ(results().at(0).path, resultPath());
    EXPECT_EQ(sim.scenes(0).unitCommands, (QList<QPair<quint8, quint16>>{{0, 7}, {0, 7}, {1, 7}}));
}

// A device whose units keep no role memory gets the role list alone; a
// memory of role 0 has no role data, and so no file to read.
TEST_F(RoleSequenceTest, OnlyTheRoleListWithoutRoleMemories)
{
    // Memory 2 has role 1 and is read without being sent, so its file must exist. The three
    // memories of role 0 are not read, and removing the files of two of them makes a wrong read
    // fail the request.
    ASSERT_TRUE(writeDescription(kRoleModel, {{"2", "1"}, {"3", "0"}}));
    ASSERT_TRUE(writeDescription(kRoleAmpModel, {{"1", "0"}, {"17", "0"}}));
    ASSERT_TRUE(writeRoleData(DeviceManager::kMainUnitKey, "2", "signal"));
    ASSERT_TRUE(QFile::remove(roleDataPath(DeviceManager::kMainUnitKey, "3")));
    ASSERT_TRUE(QFile::remove(roleDataPath(kRoleAmpKey, "1")));
    // An empty role list is still sent as a file, and the request succeeds.
    request(RequestCode::SetRole, roleRequest(0));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), QStringList(QStringLiteral("g:\\ROLE_LST.DAT")));
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
}

// What the start needs and cannot get fails the request before anything is
// sent.
TEST_F(RoleSequenceTest, StartFailsBeforeSending)
{
    // Each case starts from a complete set of files and spoils one thing in it, so the failure can
    // be traced to that single change.
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"an unreadable role file of memory 2", [&] { ASSERT_TRUE(QFile::remove(roleDataPath(kRoleAmpKey, "2"))); }},
        {"an empty role file", [&] { ASSERT_TRUE(writeRoleData(DeviceManager::kMainUnitKey, "3", {})); }},
        {"no data folder", [&] { project.setupFolder.clear(); }},
        {"no description of the amplifier",
         [&] { ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("app/Devices/") + kRoleAmpModel))); }},
        {"a memory id that is no plain name",
         [&] {
             // The id becomes part of a file path, and two dots would lead out of the unit's
             // folder.
             ASSERT_TRUE(writeDescription(kRoleModel, {{"..", "1"}}));
         }},
        {"a role password longer than the device's field",
         [&] { rolePassword = QStringLiteral("a password of more than sixteen bytes"); }},
        {"an administrator's password longer than the device's field",
         [&] { doc.administratorPassword = QStringLiteral("seventeen bytes!!"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreFiles();
        c.spoil();
        doc.notes.clear();
        // The device keeps its request history across the cases, so proof that nothing was sent is
        // an unchanged list and not an empty one.
        const QStringList before = sent();
        request(RequestCode::SetRole, roleRequest());
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_EQ(sent(), before);
    }
}

// Refusals on the way stop the rest: nothing after a refused role list, no
// final command after an echo that names no waiting unit.
TEST_F(RoleSequenceTest, RefusalsStopTheRest)
{
    // The top bit of the status marks the refusal, while the echoed name is the right one; the
    // status alone has to stop the sequence.
    sim.setReplyBlocks(
        0, 0x02, 0x01,
        {{SimParam::u32(0x80000000), SimParam::text(QStringLiteral("g:\\ROLE_LST.DAT")), SimParam::u32(0)}});
    request(RequestCode::SetRole, roleRequest());
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), QStringList(QStringLiteral("g:\\ROLE_LST.DAT")));
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0x80000000u);

    // Both echoes come with status 0, so the name is all that is wrong. AMPxx has no number to
    // read, and AMP07 has one, but no file was sent for unit 7.
    const struct {
        const char* name;
        QString echo;
    } echoes[] = {
        {"a folder that is no unit", QStringLiteral("g:\\AMPxx\\SCENE\\AMPCTRL\\ROLE_PRM.PST")},
        {"a unit that is not waiting", QStringLiteral("g:\\AMP07\\SCENE\\AMPCTRL\\ROLE_PRM.PST")},
    };
    for (const auto& c : echoes) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        sim.setReplyBlocks(0, 0x02, 0x01, {{SimParam::u32(0), SimParam::text(c.echo), SimParam::u32(0)}});
        // Commands are counted from here, because the history still holds the earlier requests.
        const int units = requestsOf(0, 0x00, 0x05);
        request(RequestCode::SetRole, roleRequest());
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_EQ(requestsOf(0, 0x00, 0x05), units);
    }
}

// A shipped model, the memories the project keeps role data of (those of
// role "1"), and the role files the device then receives.
struct ShippedRoleCase {
    const char* model;
    QList<const char*> roleMemories;
    QStringList files;
};

// For RLQ4 a role file is written for memory 2 and yet no file is expected on the device, as with
// the amplifier's memory 2 in the tests above.
const ShippedRoleCase kShippedRoleCases[] = {
    {"GR8x", {"1"}, {QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST")}},
    {"H9y", {"1"}, {QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST")}},
    {"LM5306Z", {"1"}, {QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST")}},
    {"QN500", {"1"}, {QStringLiteral("g:\\AMP00\\SCENE\\AMPCTRL\\ROLE_PRM.PST")}},
    // The series keeps its amplifier in memory 2, which has no role file.
    {"RLQ4", {"2"}, {}},
    {"WOP3", {}, {}},
};

// Each shipped family, as the build's Devices folder describes it, on a
// device that plays the model: the roles go through without a deviation.
class ShippedRoleTest : public ProjectSeqFixture, public ::testing::WithParamInterface<ShippedRoleCase> {};

TEST_P(ShippedRoleTest, RolesReachTheDevice)
{
    const ShippedRoleCase& c = GetParam();
    SimDeviceProfile profile;
    // The profile has to be filled from the model's description before the device is started with
    // it.
    ASSERT_TRUE(shippedProfile(QString::fromLatin1(c.model), profile));
    startProject(profile);
    project.setupFolder = dir.filePath(QStringLiteral("setup")) + QLatin1Char('/');
    doc.administratorPassword = QStringLiteral("admin");
    for (const char* memory : c.roleMemories) {
        // The role files are stored under the main unit's key, which matches the AMP00 folder in
        // the expected names.
        ASSERT_TRUE(writeFile(project.setupFolder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/')
                                  + DeviceManager::kMainUnitKey + QLatin1Char('/') + QLatin1String(memory)
                                  + QStringLiteral("/ExBit"),
                              QByteArray("role bits of ") + memory));
    }
    use<DevSeqSetRole>(RequestCode::SetRole);

    auto data = std::make_unique<DSDSetRole>();
    tagKXROLE role{1, toWideString(QStringLiteral("Operator")), 0x0F, toWideString(QStringLiteral("pw"))};
    tagKXROLES list{1, &role};
    ASSERT_TRUE(copyRoleRecords(&list, data->roles.list()));
    // The request has its own copies, so the two strings can go before it is sent.
    CoTaskMemFree(role.label);
    CoTaskMemFree(role.password);
    request(RequestCode::SetRole, std::move(data));
    ASSERT_TRUE(settle());

    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
    QStringList written;
    for (const SimRequest& r : sim.requests(0)) {
        if (r.record.commandClass == 0x02 && r.record.subClass == 0x01)
            written.append(r.record.blocks.value(0).value(0).toText());
    }
    // The role list comes first for each model, also for those without a role file.
    EXPECT_EQ(written, QStringList(QStringLiteral("g:\\ROLE_LST.DAT")) + c.files);
    // One final command belongs to one role file, so the models with an empty list get none.
    EXPECT_EQ(sim.scenes(0).unitCommands.size(), c.files.size());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRoleTest, ::testing::ValuesIn(kShippedRoleCases),
                         [](const ::testing::TestParamInfo<ShippedRoleCase>& info) {
                             // The model becomes part of the test's name, so it must be unique and
                             // consist of letters, digits or underscores, as GoogleTest requires;
                             // a model with a dash would need converting here.
                             return std::string(info.param.model);
                         });

} // namespace roles
