// The document's tables from device descriptions.

#include "DescAttrMaps.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

// Owns the tables that the getters put into the map as bare pointers. Freeing them in the
// destructor also covers a test that leaves early at a failed ASSERT.
template <class Map>
struct Holder {
    QMap<QString, Map*> mems;
    ~Holder() { qDeleteAll(mems); }
    // Gives a copy, and an empty table for a memory that is absent. A test that has to tell absent
    // from empty must look at mems.contains first.
    QMap<QString, QString> at(const QString& id) const
    {
        return mems.contains(id) ? QMap<QString, QString>(*mems.value(id)) : QMap<QString, QString>();
    }
};

class DescAttrMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed load is not reported here. The getters return true for an empty description
        // too, so it is the table comparisons, not the EXPECT_TRUE lines, that show the fixture
        // was read.
        desc.load(QString::fromUtf8(TARNEL_DOC_SETTINGS_FIXTURES) + QStringLiteral("/desc-attr-maps.xml"));
    }
    DevDesc desc;
};

using Table = QMap<QString, QString>;

TEST_F(DescAttrMaps, CommonParameterRolesRunFromAddressToRole)
{
    Holder<MyCmnCptToAttrs> roles;
    EXPECT_TRUE(getCmnCptAttrs(desc, roles.mems));
    // Only memory 1 has common parameters.
    EXPECT_EQ(roles.mems.keys(), QStringList{"1"});
    // The address is the key and the role the value, so "userName" may appear twice. An empty
    // address is a key like any other, but a map can hold it only once.
    const Table expected{{"1/2", "userName"},  {"3/4", "protection"},   {"5/6", "readOnly"}, {"7/8", "baseName"},
                         {"9/10", "userName"}, {"11/12", "protection"}, {"", "readOnly"}};
    EXPECT_EQ(roles.at("1"), expected);
}

TEST_F(DescAttrMaps, NamesAndMinimumsPerMemory)
{
    Holder<MyPrmToName> elms;
    Holder<MyPrmToName> prms;
    Holder<MyPrmToMin> mins;
    EXPECT_TRUE(getElmNames(desc, elms.mems));
    EXPECT_TRUE(getPrmNames(desc, prms.mems));
    EXPECT_TRUE(getPrmMins(desc, mins.mems));

    // The nested "ElmName" has another parent and is not read.
    EXPECT_EQ(elms.at("1"), (Table{{"1/0", "Input"}, {"2/0", "Output"}}));
    EXPECT_EQ(prms.at("2"), (Table{{"2/0/0/0/1/0", "Delay"}}));
    EXPECT_EQ(mins.at("1"), (Table{{"1/0/0/0/1/0", "-138.0"}, {"1/0/0/0/2/0", ""}}));
    // Memory 2 names no minimums and still gets its (empty) table.
    ASSERT_TRUE(mins.mems.contains("2"));
    EXPECT_TRUE(mins.at("2").isEmpty());

    // A second run replaces the tables with equal ones and leaks none.
    EXPECT_TRUE(getPrmMins(desc, mins.mems));
    EXPECT_EQ(mins.mems.size(), 2);
    EXPECT_EQ(mins.at("1").size(), 2);
}

TEST_F(DescAttrMaps, MasterSelectsAndSoloKeepEveryFieldInItsPlace)
{
    Table selects;
    EXPECT_TRUE(getMasterSelects(desc, selects));
    // An empty field keeps its separators: "2//48000" still splits into three parts, with the
    // middle one empty.
    EXPECT_EQ(selects, (Table{{"1", "2//48000"}, {"2", "3/Word clock/96000"}}));

    MySoloToAttrs solo;
    EXPECT_TRUE(getSoloAttrs(desc, solo));
    EXPECT_EQ(solo.value("2/1/3/0/0/5/0"), "1/0");
    // The trailing slash marks an empty second field, for the same reason.
    EXPECT_EQ(solo.value("3/1/3/0/0/6/0"), "1/");
    EXPECT_EQ(solo.value("1/3/0/0/7/0"), "2/1");
    EXPECT_EQ(solo.size(), 3);

    // Results are added to what the caller passes in.
    EXPECT_TRUE(getSoloAttrs(desc, solo));
    // The second run meets the same three keys, and writing them again replaces their values
    // instead of adding entries.
    EXPECT_EQ(solo.size(), 3);
}

TEST_F(DescAttrMaps, ComponentLockAddressesAndBlocks)
{
    QStringList addresses;
    EXPECT_TRUE(getCptAddresses(desc, addresses));
    // The list keeps repeats: "1/0" stands in it twice, so its length is not the number of
    // different addresses.
    EXPECT_EQ(addresses, QStringList({"1/0", "2/0", "1/0"}));

    // Every "Cpt" with the address counts; a later block id replaces an earlier one.
    Table blocks;
    EXPECT_TRUE(getBlockLabels(desc, "1/0", blocks));
    EXPECT_EQ(blocks, (Table{{"A", "Input A again"}, {"B", "Input B"}, {"C", "Input C"}}));
    // Starts with an entry of its own, to show that an address without a match leaves the caller's
    // table alone and still counts as success.
    Table none{{"kept", "as it was"}};
    EXPECT_TRUE(getBlockLabels(desc, "9/9", none));
    EXPECT_EQ(none, (Table{{"kept", "as it was"}}));

    QStringList prms;
    EXPECT_TRUE(getBlockPrmAddresses(desc, "1/0", "A", prms));
    EXPECT_EQ(prms, QStringList({"1/0/0/0/1/0", "1/0/0/0/2/0", "1/0/0/0/4/0"}));
}

TEST(DescAttrMapsEmpty, AMissingDescriptionGivesEmptyTablesAndTrue)
{
    DevDesc desc;
    // No such file exists, so the getters run on a description with nothing in it. Their return
    // value alone does not tell a caller that the description was missing.
    desc.load(QString::fromUtf8(TARNEL_DOC_SETTINGS_FIXTURES) + QStringLiteral("/no-such-description.xml"));
    Holder<MyCmnCptToAttrs> roles;
    Holder<MyPrmToMin> mins;
    Table selects;
    MySoloToAttrs solo;
    QStringList addresses;
    EXPECT_TRUE(getCmnCptAttrs(desc, roles.mems));
    EXPECT_TRUE(getPrmMins(desc, mins.mems));
    EXPECT_TRUE(getMasterSelects(desc, selects));
    EXPECT_TRUE(getSoloAttrs(desc, solo));
    EXPECT_TRUE(getCptAddresses(desc, addresses));
    EXPECT_TRUE(roles.mems.isEmpty() && mins.mems.isEmpty() && selects.isEmpty() && solo.isEmpty()
                && addresses.isEmpty());
}

} // namespace
