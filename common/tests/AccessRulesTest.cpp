// The mappings between role values and role numbers.

#include "AccessRules.h"

#include <gtest/gtest.h>

// Number n pairs with bit n - 1, so value 8 is role 4; each row is checked in both directions.
TEST(AccessRules, RoleValuesAndNumbersMapOneToOne)
{
    const struct {
        DWORD value;
        int number;
    } roles[] = {{1, 1}, {2, 2}, {4, 3}, {8, 4}};
    for (const auto& r : roles) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(roleNumberFromBit(r.value), r.number);
        EXPECT_EQ(roleBitFromNumber(r.number), r.value);
    }
    // 3 has two bits set and 16 lies just above the highest role bit; neither is a role value, so
    // the answer is 0.
    for (DWORD other : {DWORD(0), DWORD(3), DWORD(16), DWORD(0xFFFFFFFF)})
        EXPECT_EQ(roleNumberFromBit(other), 0) << other;
    for (int other : {0, 5, -1})
        EXPECT_EQ(roleBitFromNumber(other), 0u) << other;
}

TEST(AccessRules, APanelIsOpenToRoleZeroAndToTheRolesOfItsMask)
{
    // Role values 2, 4 and 8 need their bit in the mask: 0x6 holds 4, but 0xB (8 + 2 + 1) does
    // not. Role value 0, and 3, which is no single role bit, are let through even by an empty
    // mask.
    const struct {
        DWORD mask;
        DWORD roleValue;
        bool reached;
    } cases[] = {
        {0x0, 0, true},  {0xF, 0, true},  {0x0, 3, true},  {0x2, 2, true},  {0x6, 4, true},
        {0x0, 2, false}, {0x1, 2, false}, {0x4, 8, false}, {0xB, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " role value " << c.roleValue);
        EXPECT_EQ(roleReachesPanel(c.mask, c.roleValue), c.reached);
    }
}
