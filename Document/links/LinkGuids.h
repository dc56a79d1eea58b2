#pragma once
// The link request types, the changes of the global links and the next global
// link number.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID NextGlobalLink = kxGuid("{CFB563FF-C130-4F9C-B067-D1CE2B589561}");
inline constexpr GUID GlobalLinkMember = kxGuid("{91290A5B-3CFC-4A45-A936-58E8E81159FC}");
inline constexpr GUID GlobalMemberAdded = kxGuid("{3FF3ADEA-9A6F-4266-ACE7-FB4BA2D2FB9C}");
inline constexpr GUID GlobalMemberRemoved = kxGuid("{C1E340DD-2661-451A-A474-AF0BA5D9E473}");

// Global links and global component links of an area.
inline constexpr GUID GlobalLink = NextGlobalLink;
inline constexpr GUID GlobalCptLink = kxGuid("{A866DF65-251E-479B-97EA-86BEAD9C3177}");
inline constexpr GUID GlobalCptAdd = kxGuid("{B945EBC3-43F6-49D3-9DF0-0715E99F09C2}");
inline constexpr GUID LinkOffset = AreaOffset;
inline constexpr GUID GlobalLinkInserted = kxGuid("{D7DF0336-6B72-4453-8F94-8FB8E7492BF0}");
inline constexpr GUID GlobalLinkRemoved = kxGuid("{1B4DD9E4-6FA6-43DD-8681-462BDC8D5A6C}");
inline constexpr GUID GlobalCptLinkInserted = kxGuid("{D87BE076-60B0-4693-8B4B-89A402AF1FE9}");
inline constexpr GUID GlobalCptLinkRemoved = kxGuid("{0005D027-969F-49F6-B7C2-C2FDC055C683}");

// Same-value links and same-value component links of an area; the changes
// they announce are in SharedGuids.h, as are those of the scene links.
inline constexpr GUID SameCptComponent = LinkItemList;

} // namespace DocGuid
