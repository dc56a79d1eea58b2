/*
 * Feeds descriptions, value strings and column changes to a group control that serves a list of
 * addresses for one owner widget, and checks what comes back. Results are read in two places: from
 * the control itself, and from the counters and hook lists that the owner fixture records. Order
 * matters in these tests, because the owner is told nothing until the set of descriptions is
 * complete, and because a changed address list discards descriptions already given.
 */
#include "ControlFixtures.h"
#include "MultiAddressControl.h"

#include <gtest/gtest.h>

namespace {

// An owner and its group control over the given address lists.
struct GroupSetup {
    // The control is declared last, so it is destroyed first, while the owner it was built on
    // still exists.
    QWidget parent;
    BoundControl* owner = new BoundControl(&parent, "owner");
    KXEGroupAddressControl control{owner};

    explicit GroupSetup(const QStringList& lists = {}) { control.setNamedAddressList(lists); }

    // Describes every address in order, address i at values[i] over ranges[i].
    void describeAll(const QList<int>& values, int min = 0, int max = 100)
    {
        // These descriptions lack the "1" entry, so the set becomes valid only with the last
        // missing one. Passing fewer values than there are distinct addresses leaves the control
        // incomplete.
        for (int i = 0; i < values.size(); ++i)
            control.setPrmInfoList(indexedInfo(i, intInfo(min, max, values[i])));
    }
};

} // namespace

TEST(MultiAddressControl, AddressesComeFromSlashJoinedText)
{
    GroupSetup s;
    // The empty part between the two slashes is dropped, which leaves two addresses and not three.
    s.control.setNamedAddress("_1_0_0_0_0_//_1_0_0_1_0_");
    EXPECT_EQ(s.control.addressList(), QStringList({"_1_0_0_0_0_", "_1_0_0_1_0_"}));
    EXPECT_EQ(s.control.count(), 2);
    EXPECT_EQ(s.control.rangeControlAt(1)->namedAddress(), "_1_0_0_1_0_");
    EXPECT_EQ(s.control.rangeControlAt(2), nullptr);
    EXPECT_EQ(s.control.rangeControlAt(-1), nullptr);

    // A repeated address keeps both its places in the list, but the two places share one range
    // control.
    s.control.setNamedAddress("_a_/_a_");
    EXPECT_EQ(s.control.addressList().size(), 2);
    EXPECT_EQ(s.control.count(), 1);
    EXPECT_EQ(s.control.rangeControlAt(0), s.control.rangeControlAt(1));

    // The first address's description; nothing for an empty list.
    s.control.setPrmInfo(intInfo(0, 10, 4));
    // One description is enough here, since both places lead to the same control.
    EXPECT_TRUE(s.control.allValid());
    EXPECT_EQ(s.owner->initCalls, 1);
    KXEMultiAddressControl empty(s.owner);
    empty.setPrmInfo(intInfo(0, 10, 4));
    EXPECT_EQ(empty.count(), 0);
}

TEST(MultiAddressControl, AddressListsJoinIntoTheOwnersAddress)
{
    GroupSetup s({"a,b", "", "c,,a"});
    // Commas split each list and empty parts vanish, so "c,,a" adds c and a. The lists as given,
    // the empty one included, are still returned by namedAddressList().
    EXPECT_EQ(s.control.addressList(), QStringList({"a", "b", "c", "a"}));
    EXPECT_EQ(s.control.count(), 3);
    EXPECT_EQ(s.owner->namedAddress(), "a/b/c/a");
    EXPECT_EQ(s.control.namedAddressList(), QStringList({"a,b", "", "c,,a"}));

    // Three values cover the four addresses: the fourth is a again and shares the control of index
    // 0.
    s.describeAll({1, 2, 3});
    s.control.setColumnStride(3);
    s.control.setNamedAddressList({"a,b", "", "c,,a"});
    EXPECT_TRUE(s.control.allValid()) << "an equal list keeps the controls";
    EXPECT_EQ(s.control.columnStride(), 3);
    // A list that differs starts over: the descriptions are gone and the stride falls back to 1.
    s.control.setNamedAddressList({"a"});
    EXPECT_FALSE(s.control.allValid());
    EXPECT_EQ(s.control.columnStride(), 1);
}

TEST(MultiAddressControl, IndexedDescriptionsInvalidateUntilTheSetIsComplete)
{
    GroupSetup s({"a", "b", "c"});
    s.control.setPrmInfoList(indexedInfo(0, intInfo(0, 100, 10)));
    s.control.setPrmInfoList(indexedInfo(1, intInfo(0, 100, 20)));
    // Two of three descriptions are in, so the owner has not been initialised yet. The third
    // triggers it once for the whole set.
    EXPECT_EQ(s.owner->initCalls, 0);
    s.control.setPrmInfoList(indexedInfo(2, intInfo(0, 100, 30)));
    EXPECT_EQ(s.owner->initCalls, 1);

    // Entry 12 "1": the others stay valid and the owner hears at once.
    s.control.setPrmInfoList(indexedInfo(1, intInfo(0, 50, 25), "1"));
    EXPECT_EQ(s.owner->valueHooks, QStringList({"b"}));
    EXPECT_EQ(s.owner->rangeHooks, QStringList({"b"}));
    EXPECT_TRUE(s.control.allValid());

    // Without it: nothing until all three arrived again.
    s.owner->valueHooks.clear();
    s.control.setPrmInfoList(indexedInfo(1, intInfo(0, 50, 35)));
    s.control.setPrmInfoList(indexedInfo(0, intInfo(0, 100, 15)));
    EXPECT_TRUE(s.owner->valueHooks.isEmpty());
    EXPECT_FALSE(s.control.allValid());
    s.control.setPrmInfoList(indexedInfo(2, intInfo(0, 100, 45)));
    // Only the address whose description completed the set is announced. b and a changed to 35 and
    // 15 earlier in the round, yet the list holds c alone, and the owner is not initialised a
    // second time.
    EXPECT_EQ(s.owner->valueHooks, QStringList({"c"}));
    EXPECT_EQ(s.owner->initCalls, 1);

    // Indices that do not parse, are negative or past the end change nothing.
    for (const char* index : {"x", "-1", "3", ""}) {
        SCOPED_TRACE(index);
        QStringList list = indexedInfo(0, intInfo(0, 100, 99));
        // Entry 0 carries the index. Had one of these been accepted, a would show 99 and not the
        // 15 from the round above.
        list[0] = index;
        s.control.setPrmInfoList(list);
        EXPECT_TRUE(s.control.allValid());
        EXPECT_EQ(s.control.rangeControlAt(0)->value(), 15);
    }

    // A description replacing one that asked for it re-checks the owner.
    s.control.setPrmInfoList(indexedInfo(0, intInfo(0, 100, 15, QString(), KXPrmFlag::RecheckFlags), "1"));
    // Counted after the description that carries the flag, so the difference below belongs to its
    // replacement, which no longer has the flag itself.
    const int checks = s.owner->flagChecks;
    s.control.setPrmInfoList(indexedInfo(0, intInfo(0, 100, 15), "1"));
    EXPECT_EQ(s.owner->flagChecks, checks + 1);
}

TEST(MultiAddressControl, ValueStringsGoToTheirAddress)
{
    GroupSetup s({"a", "b"});
    s.describeAll({10, 20});
    // Describing the addresses already called hooks and flag checks, so the list is cleared and
    // the count is taken as a baseline.
    s.owner->valueHooks.clear();
    const int checks = s.owner->flagChecks;

    s.control.setValueStr(valueStr("b", "60", "60 %"));
    EXPECT_EQ(s.control.rangeControlAt(1)->value(), 60);
    EXPECT_EQ(s.owner->valueHooks, QStringList({"b"}));
    EXPECT_EQ(s.owner->flagChecks, checks + 1);

    s.control.setValueStr(valueStr("b", "60", "60 %"));
    EXPECT_EQ(s.owner->valueHooks.size(), 1) << "an unchanged value calls no repaint";
    EXPECT_EQ(s.owner->flagChecks, checks + 2) << "flags are always re-checked";

    // An address outside the list is dropped before the flag check, so the count stays where it
    // was.
    s.control.setValueStr(valueStr("z", "1", "1"));
    EXPECT_EQ(s.owner->flagChecks, checks + 2);
}

TEST(MultiAddressControl, ExtremesIncludeZeroAndTiesGoToTheFirst)
{
    GroupSetup below({"a", "b"});
    below.describeAll({-30, -20}, -60, -10);
    // Column -1 spans the whole group. The search for extremes starts from 0, so ranges of -60 to
    // -10 give a maximum of 0, not -10.
    EXPECT_EQ(below.control.maxRangeMaximum(-1), 0);
    EXPECT_EQ(below.control.minRangeMinimum(-1), -60);

    GroupSetup above({"a", "b"});
    above.describeAll({15, 12}, 10, 20);
    // The same start value at the other end: ranges from 10 to 20 give a minimum of 0.
    EXPECT_EQ(above.control.minRangeMinimum(-1), 0);
    EXPECT_EQ(above.control.maxRangeMaximum(0), 20);

    GroupSetup ties({"m", "k", "z"});
    // The values are m 5, k 9 and z 5. In text order m comes before z, so m wins the tie for the
    // smallest. Column 1 leaves m out, and z is then the smallest.
    ties.describeAll({5, 9, 5});
    EXPECT_EQ(ties.control.minValueControl(-1)->namedAddress(), "m") << "text order: k, m, z";
    EXPECT_EQ(ties.control.maxValueControl(-1)->namedAddress(), "k");
    EXPECT_EQ(ties.control.minValueControl(1)->namedAddress(), "z") << "column 1 is k and z";

    GroupSetup none;
    EXPECT_EQ(none.control.minValueControl(-1), nullptr);
    EXPECT_EQ(none.control.maxRangeMaximum(-1), 0);
}

TEST(MultiAddressControl, ColumnsFollowTheStride)
{
    GroupSetup s({"a0", "a1", "a2", "a3", "a4"});
    // At stride 1 a column runs from its own index to the end of the list, so column 2 is a2, a3
    // and a4. The value 10 equals the maximum, which puts them at the top.
    s.control.setColumnPrmInfo(2, intInfo(0, 10, 10, QString(), KXPrmFlag::Disabled));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.control.rangeControlAt(i)->isValid(), i >= 2) << i;
    EXPECT_TRUE(s.control.isColumnDisabled(2));
    EXPECT_TRUE(s.control.columnAtTop(2));
    EXPECT_FALSE(s.control.isColumnDisabled(0));

    // At stride 2 column 0 is a0, a2 and a4, and column 1 is a1 and a3.
    s.control.setColumnStride(2);
    s.control.setColumnPrmInfo(1, intInfo(0, 10, 0, QString(), 0, kRole1ReadOnly));
    EXPECT_TRUE(s.control.columnAtBottom(1)) << "a1 and a3";
    EXPECT_FALSE(s.control.columnAtBottom(0)) << "a0 (at 0, undescribed) and a2 (at the top)";

    s.owner->setCurrentRoleID(1);
    EXPECT_EQ(s.control.columnState(1), 1);
    EXPECT_EQ(s.control.columnState(0), 0);
    EXPECT_EQ(s.control.roleState(), 1);
    // One hidden address is enough to raise its column from 0 to 2. The state of the whole group
    // is the highest found, so 2 outranks the 1 of column 1.
    s.control.rangeControlAt(2)->setPrmInfo(intInfo(0, 10, 0, QString(), 0, kRole1Hidden));
    EXPECT_EQ(s.control.roleState(), 2);
    EXPECT_EQ(s.control.columnState(0), 2);
    s.owner->setCurrentRoleID(0);

    // With stride 0 no address belongs to a column: column 2 no longer counts as disabled, and
    // describing column 0 reaches 0 addresses.
    s.control.setColumnStride(0);
    EXPECT_FALSE(s.control.isColumnDisabled(2));
    EXPECT_EQ(s.control.setColumnPrmInfo(0, intInfo(0, 10, 1)), 0);

    GroupSetup empty;
    EXPECT_TRUE(empty.control.isColumnDisabled(0)) << "no address has a control";
}
