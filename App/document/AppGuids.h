#pragma once
// The request types and commands the main program's document side names that
// the document's own GUID header (CoreGuids.h) does not carry: those of the
// collections and of the Translator.

#include "GuidLiteral.h"

namespace AppGuid {

inline constexpr GUID GroupList = kxGuid("{DDADAA08-906D-429C-BE2F-DA22776AD176}");
inline constexpr GUID GroupItems = kxGuid("{A713F887-A98F-4173-9E48-EDD70B9C316C}");
inline constexpr GUID User = kxGuid("{A714757E-AF3E-40E8-9996-195B9B82766F}");
// A user's role number in an area, at "<user>/<area>".
inline constexpr GUID UserAreaRole = kxGuid("{EA71AC82-1404-4CC0-B5E8-546A1F32A43F}");
// A role record, at the role number in decimal.
inline constexpr GUID Role = kxGuid("{ACBD0E8B-305A-424A-9CFE-0D7B4CA14E18}");
// The number the document gives the item at a path (its folder index).
inline constexpr GUID PathNumber = kxGuid("{E89986A3-8E07-448E-9BA3-CCE653083F1E}");
// A component record, at "<device>/<amp>/<mem>/<uid>"; also the Translator's
// command for the component it knows in that slot.
inline constexpr GUID Component = kxGuid("{D79B891D-E6B7-452A-982B-3341B33093C8}");
// Translator command: identify a device; its request results carry this GUID.
inline constexpr GUID Identify = kxGuid("{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}");
// Translator command: a device's firmware version, a task-memory wide string.
inline constexpr GUID FirmwareVersion = kxGuid("{253C4BB3-2399-4051-9DDD-433A16214149}");

} // namespace AppGuid

// Selection flags of the current-selection record.
namespace CurrentPart {
constexpr DWORD Area = 0x01;
constexpr DWORD User = 0x08;
} // namespace CurrentPart
