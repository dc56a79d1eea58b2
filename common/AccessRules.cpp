/*
 * Converts between role numbers and one-bit role values, tests panel masks with them and judges
 * from a user list whether access management is in use.
 */
#include "AccessRules.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

int roleNumberFromBit(DWORD roleValue)
{
    switch (roleValue) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    default:
        return 0;
    }
}

DWORD roleBitFromNumber(int roleNumber)
{
    return roleNumber >= 1 && roleNumber <= 4 ? DWORD(1) << (roleNumber - 1) : 0;
}

bool roleReachesPanel(DWORD panelRoles, DWORD roleValue)
{
    // Going through the role number turns a value such as 3 into bit 0, which passes with every
    // mask. Value 4 keeps bit 4, so mask 6 admits it and mask 3 does not.
    const DWORD bit = roleBitFromNumber(roleNumberFromBit(roleValue));
    return (panelRoles & bit) == bit;
}

bool usesAccessManagement(IKXEventList* list)
{
    KXUserData users;
    KXStrInfo empty{QString()};
    if (!getDocRecords(list, &DocGuid::User, empty.record(), users.list()))
        return true;
    return usesAccessManagement(*users.list());
}

bool usesAccessManagement(const tagKXUESRS& users)
{
    for (ULONG i = 0; i < users.count && users.items; ++i) {
        const tagKXUESR& user = users.items[i];
        // Only an entry with the null id and an empty password does not count.
        if (user.id != GUID_NULL || !wideToString(user.password).isEmpty())
            return true;
    }
    return false;
}
