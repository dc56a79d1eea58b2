// The library list's category tree and its "none" maker, and the queries'
// answers outside the list.

#include "LibListManager.h"

#include <gtest/gtest.h>

namespace {

// What a category list holds before any names are set: one entry, not an empty list.
const QStringList kNone{QStringLiteral("none")};

} // namespace

// The first argument is the kind: 0 asks for the makers, 1 for the series of the maker given by
// the second argument. Maker 1 does not exist yet, so its series list is empty.
TEST(LibListManager, ANewManagerHoldsTheMakerNoneWithTheSeriesNone)
{
    const CLibListManager list;
    EXPECT_EQ(list.categoryList(0, 0), kNone);
    EXPECT_EQ(list.categoryList(1, 0), kNone);
    EXPECT_TRUE(list.categoryList(1, 1).isEmpty());
    EXPECT_TRUE(list.categoryList(2, 0).isEmpty()) << "the way table is never a category list";
}

// Names replace makers by position, and a maker keeps its series through a rename.
TEST(LibListManager, SettingMakersRenamesTheFirstAndAppendsTheRest)
{
    CLibListManager list;
    list.setCategoryList(0, 0, {"A", "B"});
    EXPECT_EQ(list.categoryList(0, 0), (QStringList{"A", "B"}));
    EXPECT_EQ(list.categoryList(1, 0), kNone) << "the renamed maker keeps its series";
    EXPECT_EQ(list.categoryList(1, 1), kNone);

    list.setCategoryList(1, 1, {"X", "Y"});
    // One name for two makers: only maker 0 changes, and "B" keeps the series X and Y set just
    // before.
    list.setCategoryList(0, 0, {"C"});
    EXPECT_EQ(list.categoryList(0, 0), (QStringList{"C", "B"})) << "makers beyond the names stay";
    EXPECT_EQ(list.categoryList(1, 1), (QStringList{"X", "Y"}));
    // With kNoCategory as the series, the text is the maker's own name; a real series index gives
    // that series' name.
    EXPECT_EQ(list.categoryText(1, kNoCategory), "B");
    EXPECT_EQ(list.categoryText(1, 1), "Y");
    EXPECT_TRUE(list.categoryText(1, 2).isNull());
    EXPECT_TRUE(list.categoryText(2, kNoCategory).isNull());
}

TEST(LibListManager, RequestsOutsideTheTreeChangeNothing)
{
    struct Case {
        const char* what;
        int kind;
        int index;
    };
    const Case cases[] = {{"series of a missing maker", 1, 5},
                          {"a negative maker", 1, -1},
                          {"the way kind", 2, 0},
                          {"an unknown kind", 7, 0}};
    // Each case gets a fresh manager, so a change made by one request cannot hide in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLibListManager list;
        list.setCategoryList(c.kind, c.index, {"Z"});
        EXPECT_EQ(list.categoryList(0, 0), kNone);
        EXPECT_EQ(list.categoryList(1, 0), kNone);
    }
}

TEST(LibListManager, EntriesAnswerTheirNamesAndCategoriesAndNothingOutsideTheList)
{
    CLibListManager list;
    list.setCategoryList(0, 0, {"none", "Maker"});
    list.setCategoryList(1, 1, {"S0", "S1"});
    list.append(new CLibListConrol("/lib/a.b.ce2"));
    list.append(new CLibListConrol("/lib/plain"));
    // Entry 1 points at maker "Maker" and its series "S1" by index; entry 0 keeps the defaults.
    list.at(1)->maker = 1;
    list.at(1)->series = 1;
    list.at(1)->way = 4;

    EXPECT_EQ(list.itemName(0), "a.b") << "named with everything before the last dot";
    EXPECT_EQ(list.itemName(1), "plain");
    EXPECT_EQ(list.itemPath(0), "/lib/a.b.ce2");
    EXPECT_EQ(list.itemCategoryIndex(0, 0), 0) << "a new entry's categories are 0";
    // The second argument picks the category: 0 the maker, 1 the series, 2 the way.
    EXPECT_EQ(list.itemCategoryIndex(1, 2), 4);
    EXPECT_EQ(list.itemCategoryName(1, 0), "Maker");
    EXPECT_EQ(list.itemCategoryName(1, 1), "S1");

    struct Query {
        const char* what;
        int index;
        int which;
    };
    // Valid choices end at 2 and the list has entries 0 and 1, so the first two cases lie just
    // past the end.
    const Query outside[] = {{"which 3", 1, 3}, {"no entry", 2, 0}, {"a negative index", -1, 1}};
    for (const Query& q : outside) {
        SCOPED_TRACE(q.what);
        EXPECT_EQ(list.itemCategoryIndex(q.index, q.which), kNoCategory);
        EXPECT_TRUE(list.itemCategoryName(q.index, q.which).isEmpty());
    }
    EXPECT_TRUE(list.itemName(2).isEmpty());
    EXPECT_TRUE(list.itemPath(-1).isEmpty());

    // The entries themselves exist here; it is their stored index that leads to no name, which
    // must give an empty text.
    list.at(0)->maker = 7;
    list.at(1)->series = kNoCategory;
    EXPECT_TRUE(list.itemCategoryName(0, 0).isEmpty()) << "a maker the tree does not have";
    EXPECT_TRUE(list.itemCategoryName(1, 1).isEmpty()) << "an unassigned series";
}

// Clearing drops the entries and the extra makers, and the remaining maker loses its series "X"
// too, which leaves the state of a new manager.
TEST(LibListManager, ClearAllLeavesOneMakerNone)
{
    CLibListManager list;
    list.setCategoryList(0, 0, {"A", "B", "C"});
    list.setCategoryList(1, 0, {"X"});
    list.append(new CLibListConrol("/lib/x.ce2"));
    list.clearAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.categoryList(0, 0), kNone);
    EXPECT_EQ(list.categoryList(1, 0), kNone);
    EXPECT_TRUE(list.categoryList(1, 1).isEmpty());
}
