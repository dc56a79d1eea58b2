// The group search against the whole document: an area with system and
// function groups, nested, made through the document's own requests.

#include "AppDocTestSupport.h"
#include "AppGuids.h"
#include "UpdateGuard.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"

// Each test starts with an area "Hall" holding the device "Rack 1" and one amplifier. Groups and
// members are added per test, a parent group before the groups inside it, and find then runs the
// search for one device or amplifier.
class GroupPaths : public AppDocFixture {
protected:
    void SetUp() override
    {
        AppDocFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the document is used.
        if (HasFatalFailure())
            return;
        KXAreaInfo area;
        area.record()->id = areaGuid(1);
        area.setName(QStringLiteral("Hall"));
        KXStrInfo path(areaText());
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack 1"));
        addAmp(deviceId(1), ampId(1));
    }

    [[nodiscard]] static QString areaText() { return guidToString(areaGuid(1)); }
    static QString groupId(int n)
    {
        // The number is padded to twelve decimal digits, so groupId(2) ends in "000000000002" and
        // stays a well-formed GUID text.
        return QStringLiteral("{6B000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
    }

    // A group of the kind at "<area>/<parents...>/<group>".
    void addGroup(const QString& parents, int n, DWORD kind, const QString& name)
    {
        KXGpInfo group;
        ASSERT_TRUE(stringToGuid(groupId(n), group.record()->id));
        group.record()->type = kind;
        group.setName(name);
        KXStrInfo path(appendPath(appendPath(areaText(), parents), groupId(n)));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Group, path.record(), group.record(), nullptr));
    }
    void addMember(const QString& groupPath, const QString& amp, DWORD channel)
    {
        KXGpItemInfo item;
        ASSERT_TRUE(stringToGuid(deviceId(1), item.record()->dev));
        ASSERT_TRUE(stringToGuid(amp, item.record()->amp));
        item.record()->ch = channel;
        // A member's key is "<device>/<amp>/<channel>", the same tail the search returns when
        // display is false.
        const QString key = QStringList{deviceId(1), amp, QString::number(channel)}.join(QLatin1Char('/'));
        KXStrInfo path(appendPath(appendPath(areaText(), groupPath), key));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::GroupMember, path.record(), item.record(), nullptr));
    }
    QStringList find(const QString& amp, DWORD kind, bool display)
    {
        KXStrData paths;
        const QString path = QStringList{areaText(), deviceId(1), amp}.join(QLatin1Char('/'));
        // A failed search becomes the single entry "failed", which keeps it apart from an empty
        // list, where the search worked and found nothing.
        if (!findGroupPaths(&*overlay, path, kind, *paths.list(), display))
            return {QStringLiteral("failed")};
        QStringList texts;
        for (ULONG i = 0; i < paths.count(); ++i)
            texts << wideToString(paths.items()[i].str);
        return texts;
    }
};

TEST_F(GroupPaths, ADeviceStandsInTheFirstSystemGroupOfALevel)
{
    // The null GUID in the amplifier's place makes the device itself the member.
    const QString device = QLatin1String(kxNullGuidText);
    addGroup({}, 1, kxSystemGroupKind, QStringLiteral("Left"));
    addGroup({}, 2, kxSystemGroupKind, QStringLiteral("Right"));
    addGroup({}, 3, kxFunctionGroupKind, QStringLiteral("Other kind"));
    addMember(groupId(1), device, 0);
    addMember(groupId(2), device, 0);
    addMember(groupId(3), device, 0);

    // Left and Right both hold the device, but only the first is reported; the third group is
    // passed over for its kind.
    EXPECT_EQ(find(device, kxSystemGroupKind, true), QStringList{"System/Left/Rack 1"});
    const QString direct = QStringList{areaText(), groupId(1), deviceId(1), device, "0"}.join('/');
    EXPECT_EQ(find(device, kxSystemGroupKind, false), QStringList{direct});
    // The amplifier was never added to a group, and its device's membership does not count for it.
    EXPECT_EQ(find(ampId(1), kxSystemGroupKind, true), QStringList{});
}

TEST_F(GroupPaths, NestedFunctionGroupsNameEveryLevel)
{
    addGroup({}, 1, kxFunctionGroupKind, QStringLiteral("Outer"));
    addGroup(groupId(1), 2, kxFunctionGroupKind, QStringLiteral("Inner"));
    addMember(groupId(1), ampId(1), 1);
    addMember(groupId(1) + "/" + groupId(2), ampId(1), 3);

    // Both levels are reported here, the outer group with channel 1 and the inner with channel 3.
    EXPECT_EQ(find(ampId(1), kxFunctionGroupKind, false),
              (QStringList{QStringList{areaText(), groupId(1), deviceId(1), ampId(1), "1"}.join('/'),
                           QStringList{areaText(), groupId(1), groupId(2), deviceId(1), ampId(1), "3"}.join('/')}));

    // Members count channels from one, these keys from zero: channel 1 is read at "0/0/0/0" and
    // channel 3 at "2/0/0/0". The empty text of channel 3 is replaced by "ChannelC".
    const QString names = deviceId(1) + "/" + ampId(1) + "/17|100/5/";
    overlay->parameterTexts = {{names + "0/0/0/0|255", QStringLiteral("Lead")}, {names + "2/0/0/0|255", QString()}};
    EXPECT_EQ(find(ampId(1), kxFunctionGroupKind, true),
              (QStringList{"Function/Outer/Lead", "Function/Outer/Inner/ChannelC"}));
    // A channel name that cannot be read ends the search.
    overlay->parameterTexts.remove(names + "2/0/0/0|255");
    // Lead can still be read, yet no partial list comes back.
    EXPECT_EQ(find(ampId(1), kxFunctionGroupKind, true), QStringList{"failed"});
}
