// The document queries against the whole document: users, roles, devices and
// amplifiers are made through the document's own requests; the current
// selection and parameter writes come from the overlay (AppDocTestSupport.h).

#include "AppDocTestSupport.h"
#include "AppGuids.h"
#include "UpdateGuard.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "ParamPathSet.h"
#include "SharedGuids.h"

#include <cstring>

namespace {

// Checks the document's queries (rights, mode, online state, number paths, labels, channel titles,
// group search) and the parameter path set against a real document. Users, roles and devices are
// stored in the document itself, while the selection and the parameter values come from overlay.
// Queries that depend on the current area or user are therefore given overlay, directly or through
// selection(), and lookups of stored records go to list. Several tests build their state step by
// step, so the order of their statements matters.
const char* const kUser = "{05E40000-0000-4000-8000-000000000001}";

} // namespace

class DocQueries : public AppDocFixture {
protected:
    // Hides the fixture's addUser, which also assigns a role and can log on. Here the user gets
    // neither: a test calls giveRole and sets overlay->currentUser itself. The security value is
    // what readCurrentMode later reports as the mode.
    void addUser(const QString& id, DWORD security = 0)
    {
        KXUserInfo user;
        ASSERT_TRUE(stringToGuid(id, user.record()->id));
        user.record()->name = toWideString(QStringLiteral("Operator"));
        user.record()->password = toWideString(QStringLiteral("secret"));
        user.record()->security = security;
        KXStrInfo path(id);
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, path.record(), user.record(), nullptr));
    }
    // The administrator is the user stored under the null GUID. The record is read first, so that
    // only the password changes when it is written back.
    void setAdministratorPassword(const QString& password)
    {
        KXStrInfo path{QString::fromLatin1(kxNullGuidText)};
        KXUserInfo admin;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
        // The record holds the only pointer to the old string, so it is freed before being
        // overwritten; otherwise it would leak.
        CoTaskMemFree(admin.record()->password);
        admin.record()->password = toWideString(password);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    }
    // The assignment is addressed as user/area, and its data is the role number in the first four
    // bytes of a zeroed record.
    void giveRole(const QString& user, const GUID& area, DWORD role)
    {
        KXStrInfo path(appendPath(user, guidToString(area)));
        KXRecordArea record{};
        std::memcpy(record.bytes, &role, sizeof role);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, path.record(), record.bytes));
    }
    // The role must already exist, because its record is read before the rights are replaced.
    void setRoleRights(DWORD role, DWORD rights)
    {
        KXStrInfo path(QString::number(role));
        KXRoleInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
        record.record()->security = rights;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
    }
    // The temporary pointer may release the overlay freely: the test owns it, and Release never
    // deletes it.
    KXComPtr<IKXEventList> selection() { return KXComPtr<IKXEventList>(&*overlay); }
};

TEST_F(DocQueries, AccessRightsFollowTheRoleAndNeedAccessManagementOffWithoutAUser)
{
    const GUID area = areaGuid(1);
    overlay->currentArea = area;
    setRoleRights(1, 0x5);

    // A project without access management grants everything without a user.
    EXPECT_TRUE(hasAccessRight(selection(), 0xFFFFFFFF));
    // This has to come before addUser, since a stored user is enough to turn access management on.
    EXPECT_FALSE(usesAccessManagement(list.get()));

    struct Case {
        const char* what;
        GUID user;
        DWORD bits;
        bool granted;
    };
    GUID user{};
    stringToGuid(QLatin1String(kUser), user);
    addUser(QLatin1String(kUser));
    giveRole(QLatin1String(kUser), area, 1);
    EXPECT_TRUE(usesAccessManagement(list.get()));
    // Every bit asked for must be held. Role rights 0x5 cover 0x4 and 0x5, but of 0x6 they hold
    // only 0x4, so that request is refused as a whole.
    const Case withUsers[] = {
        {"role 0x5 asked 0x4", user, 0x4, true},
        {"role 0x5 asked 0x6", user, 0x6, false},
        {"role 0x5 asked 0x5", user, 0x5, true},
        // Nobody logged on: only the administrator's own role in the area
        // counts, and it has none here.
        {"no user", GUID_NULL, 0x1, false},
    };
    for (const Case& c : withUsers) {
        SCOPED_TRACE(c.what);
        overlay->currentUser = c.user;
        EXPECT_EQ(hasAccessRight(selection(), c.bits), c.granted);
    }

    // A role number that names no role grants nothing.
    giveRole(QLatin1String(kUser), area, 3);
    // The last row of the table left no user selected, so the user is set again; otherwise the
    // refusal would not come from the unknown role.
    overlay->currentUser = user;
    EXPECT_FALSE(hasAccessRight(selection(), 0x1));
    // The administrator, given its role in the area, has that role's rights.
    giveRole(QLatin1String(kxNullGuidText), area, 0);
    overlay->currentUser = GUID_NULL;
    EXPECT_TRUE(hasAccessRight(selection(), 0xFFFFFFFF));
    AccessRights rights = 0;
    EXPECT_TRUE(getUserRights(selection(), GUID_NULL, area, rights));
    EXPECT_EQ(rights, 0xFFFFFFFFu);

    // The administrator has all rights at this point, so the refusal that follows can only come
    // from the failing selection.
    overlay->selectionFails = true;
    EXPECT_FALSE(hasAccessRight(selection(), 0x1));
    EXPECT_FALSE(hasAccessRight({}, 0x1));
}

TEST_F(DocQueries, AnAdministratorPasswordAloneIsAccessManagement)
{
    // No user is selected, so the administrator counts, and it has no role in this area. With a
    // password set that means refusal; once the password is empty again, everything is granted.
    overlay->currentArea = areaGuid(1);
    setAdministratorPassword(QStringLiteral("admin"));
    EXPECT_TRUE(usesAccessManagement(list.get()));
    EXPECT_FALSE(hasAccessRight(selection(), 0x1));
    setAdministratorPassword(QString());
    EXPECT_TRUE(hasAccessRight(selection(), 0x1));
}

TEST_F(DocQueries, CurrentModeIsTheUsersModeField)
{
    addUser(QLatin1String(kUser), 1);
    stringToGuid(QLatin1String(kUser), overlay->currentUser);
    EXPECT_TRUE(readCurrentMode(selection()));
    overlay->currentUser = GUID_NULL;
    setAdministratorPassword(QString());
    // The built-in administrator's mode field is 1 as well; a user of mode 0 is not.
    EXPECT_TRUE(readCurrentMode(selection()));
    const QString other = QStringLiteral("{05E40000-0000-4000-8000-000000000002}");
    addUser(other, 0);
    stringToGuid(other, overlay->currentUser);
    EXPECT_FALSE(readCurrentMode(selection()));
    overlay->selectionFails = true;
    EXPECT_FALSE(readCurrentMode(selection()));
}

TEST_F(DocQueries, OnlyDevicesOfTheCurrentAreaCountAsOnline)
{
    addDevice(deviceId(1), areaGuid(1));
    addDevice(deviceId(2), areaGuid(2));
    // The one device in state 3 lies in area 2, so the first check passes only if devices outside
    // the current area are ignored.
    setStatus(deviceId(2), 3);
    overlay->currentArea = areaGuid(1);
    EXPECT_FALSE(anyDeviceInState3(&*overlay));
    setStatus(deviceId(1), 2);
    EXPECT_FALSE(anyDeviceInState3(&*overlay));
    setStatus(deviceId(1), 3);
    EXPECT_TRUE(anyDeviceInState3(&*overlay));
    // Device 1 is still in state 3 here, so the false answer comes from the failing selection
    // alone.
    overlay->selectionFails = true;
    EXPECT_FALSE(anyDeviceInState3(&*overlay));
    EXPECT_FALSE(anyDeviceInState3(nullptr));
}

TEST_F(DocQueries, NumberPathReplacesThePartsTheDocumentKnows)
{
    addDevice(deviceId(1), areaGuid(1));
    addDevice(deviceId(2), areaGuid(1));
    addAmp(deviceId(2), ampId(1));
    // The numbers count from 1 and are not the ones in the records: both devices carry number 7
    // but appear as 1 and 2. The amplifier with the null GUID is number 1 below its device, which
    // makes the added one number 2. Backslashes become slashes, and empty parts are dropped.
    const struct {
        QString path;
        QString numbers;
    } cases[] = {
        {deviceId(2) + "\\" + ampId(1) + "/c", "2/2/c"},
        {"/" + deviceId(1) + "//" + kxNullGuidText, "1/1"},
        // An unknown part stays and the next is looked up below the last known one.
        {deviceId(2) + "/" + ampId(2) + "/" + ampId(1), "2/" + ampId(2) + "/2"},
        {"x/" + deviceId(1), "x/1"},
        {"x\\y", "x/y"},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(toNumberPath(list.get(), c.path), c.numbers);
    }
}

TEST_F(DocQueries, LabelsOfDevicesAndAmplifiers)
{
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Balcony"));
    addAmp(deviceId(1), ampId(1));
    QString label;
    // The null GUID in the amplifier's place asks for the label of the device itself.
    ASSERT_TRUE(readItemLabel(list.get(), deviceId(1), QLatin1String(kxNullGuidText), label));
    EXPECT_EQ(label, "Balcony");
    ASSERT_TRUE(readItemLabel(list.get(), deviceId(1), ampId(1), label));
    EXPECT_EQ(label, "Amp");
    EXPECT_FALSE(readItemLabel(list.get(), deviceId(1), ampId(2), label));
    EXPECT_FALSE(readChannelTitle(list.get(), deviceId(9), ampId(1), 1, label));
}

TEST_F(DocQueries, ChannelTitlesComeFromTheSetupComponentOrTheDefaultNames)
{
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Named"));
    // The channel goes into the x part of the key as a 16-bit value one lower: channel 1 reads x
    // 0, channel 26 reads x 25, and channel 0 wraps round to 65535.
    const QString common = deviceId(1) + "/" + kxNullGuidText + "/17|100/5/";
    overlay->parameterTexts = {
        {common + "0/0/0/0|255", QStringLiteral("Left")},
        {common + "1/0/0/0|255", QString()},
        {common + "65535/0/0/0|255", QString()},
        {common + "25/0/0/0|255", QString()},
        {common + "26/0/0/0|255", QString()},
    };
    // An empty stored title is replaced by a default name: channel 2 becomes "ChannelB", 26
    // "ChannelZ" and 0 "Function". Channel 27 is past the letters, so it stays empty although the
    // read succeeds. Channel 3 has no entry in parameterTexts, so its read fails.
    const struct {
        int channel;
        bool read;
        const char* name;
    } cases[] = {{1, true, "Left"},      {2, true, "ChannelB"}, {0, true, "Function"},
                 {26, true, "ChannelZ"}, {27, true, ""},        {3, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        QString name;
        EXPECT_EQ(readChannelTitle(&*overlay, deviceId(1), QLatin1String(kxNullGuidText), c.channel, name), c.read);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
}

TEST_F(DocQueries, ParameterSetWritesEveryWellFormedPathAndReportsTheRest)
{
    const QString amp = deviceId(1) + "/" + kxNullGuidText;
    // A well-formed path has nine parts: three for the object and six for the parameter. The
    // second entry stops after the amplifier and the fourth is one part short, so two writes go
    // out and the call still returns false.
    ParamPathSet set(selection(), {amp + "/1/1/5/0/0/1/0", deviceId(1) + "/" + kxNullGuidText, amp + "/2/1/5/2/0/1/0",
                                   amp + "/2/1/5/2/0/1"});
    EXPECT_FALSE(set.setShort(-3));
    EXPECT_EQ(overlay->parameterWrites,
              (QStringList{amp + "/1|1/5/0/0/1/0|select 16|2:-3", amp + "/2|1/5/2/0/1/0|select 16|2:-3"}));

    // The overlay keeps adding to this list, so the earlier writes are cleared before the next
    // comparison.
    overlay->parameterWrites.clear();
    ParamPathSet good(selection(), {amp + "/1/1/5/0/0/1/0"});
    // 40000 does not fit a signed 16-bit value, so the recorded text also shows that the number
    // was passed on unsigned.
    EXPECT_TRUE(good.setUShort(40000));
    EXPECT_EQ(overlay->parameterWrites, QStringList{amp + "/1|1/5/0/0/1/0|select 16|5:40000"});
}

TEST_F(DocQueries, GroupSearchFailsForAnAreaTheDocumentDoesNotKnow)
{
    addDevice(deviceId(1), areaGuid(1));
    // The count of 7 is a marker: a failed search must leave the caller's result as it was. The
    // device names this area in its record, but that alone does not make the area known to the
    // document.
    tagKXSTRS paths{7, nullptr};
    const QString path = guidToString(areaGuid(1)) + "/" + deviceId(1) + "/" + kxNullGuidText;
    EXPECT_FALSE(findGroupPaths(list.get(), path, kxSystemGroupKind, paths, true));
    EXPECT_EQ(paths.count, 7u);
}
