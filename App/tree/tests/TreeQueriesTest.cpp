// The tree's queries against the whole document and the tree model: free area
// names, new areas, device states, path parts, and the IDs and numbered labels
// still free under an area or a device.
#include "AppGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "TreeModelTestSupport.h"
#include "TreeQueries.h"
#include "UpdateGuard.h"

#include <gtest/gtest.h>

namespace {

// Most tests here seed the document first and attach the model afterwards, so the model already
// holds the rows when a query runs. The queries that take only the document or a plain string need
// no model.
class TreeQueries : public TreeModelFixture {
protected:
    // A device of the plain model with its own ID and label.
    void insertDevice(const QString& id, const GUID& area, const QString& label, WORD number)
    {
        KXDevInfo device;
        // A failed assertion leaves only this helper, not the calling test, so the test then runs
        // on without the device.
        ASSERT_TRUE(stringToGuid(id, device.record()->id));
        device.record()->area = area;
        device.setLabel(label);
        device.record()->desc = toWideString(TreeModels::plain);
        // The number is set apart from the label, so a test can occupy an ID and a numbered label
        // independently.
        device.record()->no = number;
        KXStrInfo path(id);
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
    }
};

} // namespace

// The base name and #1 are taken. The third area differs from "Work Space #2" only in case and
// does not block it, so names are compared case-sensitively.
TEST_F(TreeQueries, UniqueAreaNameTakesTheFirstFreeCandidate)
{
    addArea(areaGuid(1), QStringLiteral("Work Space"));
    addArea(areaGuid(2), QStringLiteral("Work Space #1"));
    addArea(areaGuid(3), QStringLiteral("work space #2"));
    ASSERT_TRUE(attachModel());
    EXPECT_EQ(uniqueAreaName(&*model), QStringLiteral("Work Space #2"));
}

// Numbering starts only once the base name itself is taken; a leftover #1 does not push the result
// on to #2.
TEST_F(TreeQueries, UniqueAreaNameIsTheBaseNameWhenOnlyANumberedOneExists)
{
    addArea(areaGuid(2), QStringLiteral("Work Space #1"));
    ASSERT_TRUE(attachModel());
    EXPECT_EQ(uniqueAreaName(&*model), QStringLiteral("Work Space"));
}

TEST_F(TreeQueries, NewAreaInsertsTheFreeNameUnderANewGuid)
{
    addArea(areaGuid(1), QStringLiteral("Work Space"));
    ASSERT_TRUE(attachModel());
    discard();
    QString key;
    ASSERT_TRUE(newArea(list.get(), &*model, key));
    // The key handed back is the new area's GUID text, and it serves unchanged as the path for
    // reading the record from the document.
    KXStrInfo path(key);
    KXAreaInfo area;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Area, path.record(), area.record()));
    EXPECT_EQ(wideToString(area.record()->name), QStringLiteral("Work Space #1"));
    EXPECT_EQ(guidToString(area.record()->id), key);
    // The model learns of it from the document's notification only.
    EXPECT_EQ(uniqueAreaName(&*model), QStringLiteral("Work Space #1"));
    // Until this delivery the model still offers #1, although the document already holds an area
    // of that name. Afterwards #1 counts as taken and #2 is next.
    deliver();
    EXPECT_EQ(uniqueAreaName(&*model), QStringLiteral("Work Space #2"));
}

// Device 2 was never added, so its state reads as 0. The return value alone does not tell a caller
// whether a read failed.
TEST_F(TreeQueries, DeviceStateIsZeroWhenItCannotBeRead)
{
    addDevice(deviceId(1), areaGuid(1));
    setStatus(deviceId(1), 2);
    EXPECT_EQ(deviceState(list.get(), appendPath(deviceId(1), QLatin1String(kxNullGuidText))), 2u);
    EXPECT_EQ(deviceState(list.get(), appendPath(deviceId(2), QLatin1String(kxNullGuidText))), 0u);
}

TEST_F(TreeQueries, SubPathJoinsTheAskedParts)
{
    struct Case {
        const char* path;
        unsigned first;
        unsigned count;
        const char* result;
    };
    // Empty parts are skipped and not counted: in "a//b/c" part 1 is "b". A count past the end is
    // cut to what is there, and a start past the end gives an empty string.
    const Case cases[] = {
        {"a/b/c/d", 1, 2, "b/c"}, {"a//b/c", 1, 2, "b/c"}, {"a/b", 0, 1, "a"},
        {"a/b", 1, 5, "b"},       {"a/b", 2, 1, ""},       {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(subPath(QLatin1String(c.path), c.first, c.count), QLatin1String(c.result));
    }
}

TEST_F(TreeQueries, FreeIdsUnderAnArea)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    const QString key = QStringLiteral("K");
    // This device takes number 1 and, by its label, label number 2. The next takes number 3 but no
    // label number, as "Other" does not begin with the key.
    insertDevice(deviceId(1), areaGuid(1), QStringLiteral("K #2"), 1);
    insertDevice(deviceId(2), areaGuid(1), QStringLiteral("Other"), 3);
    ASSERT_TRUE(attachModel());

    TreeIdMap ids;
    TreeIdMap numbers;
    EXPECT_TRUE(
        computeFreeIds(&*model, guidToString(areaGuid(1)), DocGuid::Area, key, QStringLiteral("0/4"), ids, numbers));
    // The range "0/4" offers IDs 0 to 3, its end excluded. The devices hold 1 and 3, which leaves
    // 0 and 2.
    EXPECT_EQ(ids.value(key), (TreeIdList{0, 2}));
    // Label numbers are 0 and then start + 1 up to and including the end, here 0 to 4. "K #2"
    // removes the 2.
    EXPECT_EQ(numbers.value(key), (TreeIdList{0, 1, 3, 4}));
}

TEST_F(TreeQueries, FreeIdsUnderADevice)
{
    addDevice(deviceId(1), areaGuid(1));
    addNumberedAmp(deviceId(1), ampId(1), 0);
    addNumberedAmp(deviceId(1), ampId(2), 2);
    ASSERT_TRUE(attachModel());

    TreeIdMap ids;
    TreeIdMap numbers;
    const QString key = QStringLiteral("Amp");
    EXPECT_TRUE(computeFreeIds(&*model, deviceId(1), DocGuid::Device, key, QStringLiteral("0/4"), ids, numbers));
    // Of 0 to 3 only 1 is missing, although the amplifiers were added with 0 and 2: the last
    // argument of addNumberedAmp is not itself the ID that becomes taken.
    EXPECT_EQ(ids.value(key), (TreeIdList{0, 2, 3}));
    // "Amp 2" is no label of the range: every number stays.
    EXPECT_EQ(numbers.value(key), (TreeIdList{0, 1, 2, 3, 4}));
}

TEST_F(TreeQueries, FreeIdsFailButStoreTheirListsForAnyOtherParent)
{
    addDevice(deviceId(1), areaGuid(1));
    ASSERT_TRUE(attachModel());
    struct Case {
        const char* what;
        QString parent;
        GUID type;
    };
    const Case cases[] = {
        {"another type", deviceId(1), DocGuid::Amplifier},
        {"unknown area", guidToString(areaGuid(9)), DocGuid::Area},
        {"unknown device", deviceId(9), DocGuid::Device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 77 stored beforehand shows that the list under the key is replaced, not appended to.
        TreeIdMap ids{{QStringLiteral("K"), {77}}};
        TreeIdMap numbers;
        // The lists come back filled as if nothing were taken, so only the false result tells a
        // caller that the parent was not found or not of a usable type.
        EXPECT_FALSE(
            computeFreeIds(&*model, c.parent, c.type, QStringLiteral("K"), QStringLiteral("2/4"), ids, numbers));
        EXPECT_EQ(ids.value(QStringLiteral("K")), (TreeIdList{2, 3}));
        EXPECT_EQ(numbers.value(QStringLiteral("K")), (TreeIdList{0, 3, 4}));
    }
    TreeIdMap ids;
    TreeIdMap numbers;
    // With start equal to end no ID is left, while label number 0 remains, since it does not
    // depend on the range.
    EXPECT_FALSE(computeFreeIds(&*model, deviceId(1), DocGuid::Amplifier, QStringLiteral("K"), QStringLiteral("4/4"),
                                ids, numbers));
    EXPECT_TRUE(ids.value(QStringLiteral("K")).isEmpty());
    EXPECT_EQ(numbers.value(QStringLiteral("K")), TreeIdList{0});
}
