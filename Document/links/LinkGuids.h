#pragma once
// The link request types, the changes links announce and the next global
// link number.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID LinkNumbered = kxGuid("{57D1790D-7C69-47F0-A2D5-A76096B1691A}");
inline constexpr GUID LinkAdded = kxGuid("{FA549640-C3E1-4547-B41D-E1F436C6222A}");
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

// Same-value links and same-value component links of an area.
inline constexpr GUID SameLinkChanged = kxGuid("{2D7B42E4-815F-4814-98C6-8413F435F6DC}");
inline constexpr GUID SameLinkRemoved = kxGuid("{7EA307C2-45FB-487B-A517-55EBF1BDF630}");
inline constexpr GUID SameMemberAdded = kxGuid("{D80E88E2-2984-42B6-843E-18B4A4F45763}");
inline constexpr GUID SameMemberRemoved = kxGuid("{30F54141-8DCF-4DF2-8FA8-6F588977CF43}");
inline constexpr GUID SameCptComponent = LinkItemList;
inline constexpr GUID SameCptLinkChanged = kxGuid("{2CA09FCF-A06F-4EFB-AD4C-D6467586465C}");
inline constexpr GUID SameCptLinkRemoved = kxGuid("{2A68428B-69C0-46E7-AEEC-A711FF7A0149}");
inline constexpr GUID SameCptAdded = kxGuid("{4D44DBED-676D-4C54-8AD8-F140053D7595}");
inline constexpr GUID SameCptRemoved = kxGuid("{DA11938B-8B72-4598-A0F8-4A164A27F5D7}");
inline constexpr GUID SameSubLinkChanged = kxGuid("{8901925D-1FC3-4FB8-8068-564C2041B45B}");

// Scene links of an area (the item and recall types are the root's,
// SceneGuids.h).
inline constexpr GUID SceneLinkItemChanged = kxGuid("{3A0F6B72-0804-4855-A11A-CC08A1341EF6}");
inline constexpr GUID SceneLinkItemInserted = kxGuid("{A36EC759-CDD8-4132-BF52-7E3D0800BE28}");
inline constexpr GUID SceneLinkItemRemoved = kxGuid("{59868DF5-1E5D-4A11-BFB1-FC829F29E5C6}");

} // namespace DocGuid
