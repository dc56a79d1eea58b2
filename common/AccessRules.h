#pragma once
// Roles and access management as every server judges them. The document
// keeps five roles: role 0 (role value 0, every right) and roles 1 to 4 with
// the one-bit role values 1, 2, 4 and 8. A user holds one role value per area.

#include "KXInterfaces.h"

// The role number of a role value: 1, 2, 4, 8 give 1 to 4; any other value
// (0 included) gives 0.
[[nodiscard]] int roleNumberFromBit(DWORD roleValue);
// The role value of a role number: 1 to 4 give 1, 2, 4, 8; any other number 0.
[[nodiscard]] DWORD roleBitFromNumber(int roleNumber);

// Whether a custom control panel whose role mask is panelRoles is open to a
// user of roleValue: role 0 (and any value that is no single role bit)
// reaches every panel, roles 1 to 4 the panels whose mask holds their bit.
[[nodiscard]] bool roleReachesPanel(DWORD panelRoles, DWORD roleValue);

// Whether the project uses access management: a user besides the built-in
// administrator, or a password for it. A user list that cannot be read counts
// as access management. Reads inside its own read transaction.
[[nodiscard]] bool usesAccessManagement(IKXEventList* list);
// The same judgement of a user list, such as a project file's.
[[nodiscard]] bool usesAccessManagement(const tagKXUESRS& users);
