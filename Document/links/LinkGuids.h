#pragma once
// The link request types, the changes links announce and the next global
// link number.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID Link = kxGuid("{D25485F0-5276-46EA-8563-4797343763D3}");
inline constexpr GUID LinkData = kxGuid("{6012936F-BD4D-42E5-8E84-034FD45D1F57}");
inline constexpr GUID LinkEntry = kxGuid("{C6292764-DCCE-42A9-A7A5-91BC4389542C}");
inline constexpr GUID LinkCreate = kxGuid("{F95E384A-A861-4CDA-AFD8-2078F59295BE}");
inline constexpr GUID LinkNew = kxGuid("{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}");
inline constexpr GUID LinkItem = kxGuid("{E6809C76-BCF6-4BBC-BF7B-875410223BAA}");
inline constexpr GUID LinkNumbered = kxGuid("{57D1790D-7C69-47F0-A2D5-A76096B1691A}");
inline constexpr GUID LinkAdded = kxGuid("{FA549640-C3E1-4547-B41D-E1F436C6222A}");
inline constexpr GUID NextGlobalLink = kxGuid("{CFB563FF-C130-4F9C-B067-D1CE2B589561}");
inline constexpr GUID LinkRange = kxGuid("{86545D06-1B19-4E7C-94F9-422B57D7FBC5}");
inline constexpr GUID LinkOffsetMode = kxGuid("{055860D7-38F0-430E-BBCE-DA90A00FC07B}");
inline constexpr GUID LinkWrite = kxGuid("{516AE657-8BB4-4CA5-9821-1884F8F73991}");
inline constexpr GUID SameCptLink = kxGuid("{A1506E66-0206-4BED-8803-866A10A414FC}");
inline constexpr GUID LinkItems = kxGuid("{C3C252F8-716A-47FA-9E3A-E3C34D54B2F9}");
inline constexpr GUID LinkItemList = kxGuid("{1AC79807-37A3-4556-AEE7-AF9375896BCD}");
inline constexpr GUID GroupLinkMember = kxGuid("{9EE38FFB-D188-46D1-85CD-4B297BB544C8}");
inline constexpr GUID GlobalLinkMember = kxGuid("{91290A5B-3CFC-4A45-A936-58E8E81159FC}");
inline constexpr GUID LinkChanged = kxGuid("{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}");
inline constexpr GUID LinkRemoved = kxGuid("{981A4CE2-CD69-4FE9-816C-85A9B274CF94}");
inline constexpr GUID LinkEntryRemoved = kxGuid("{B229E34C-1403-4104-955F-42CDD67D5828}");
inline constexpr GUID LinkItemRemoved = kxGuid("{25F4294D-0619-44AC-A4F2-3C0167656BBA}");
inline constexpr GUID GlobalMemberAdded = kxGuid("{3FF3ADEA-9A6F-4266-ACE7-FB4BA2D2FB9C}");
inline constexpr GUID GlobalMemberRemoved = kxGuid("{C1E340DD-2661-451A-A474-AF0BA5D9E473}");

// Global links and global component links of an area.
inline constexpr GUID GlobalLink = NextGlobalLink;
inline constexpr GUID GlobalCptLink = kxGuid("{A866DF65-251E-479B-97EA-86BEAD9C3177}");
inline constexpr GUID GlobalCptAdd = kxGuid("{B945EBC3-43F6-49D3-9DF0-0715E99F09C2}");
inline constexpr GUID GroupLink = kxGuid("{D63AC265-CF30-4DF0-BE55-314307A8FBDA}");
inline constexpr GUID LinkOffset = kxGuid("{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}");
inline constexpr GUID GlobalLinkInserted = kxGuid("{D7DF0336-6B72-4453-8F94-8FB8E7492BF0}");
inline constexpr GUID GlobalLinkRemoved = kxGuid("{1B4DD9E4-6FA6-43DD-8681-462BDC8D5A6C}");
inline constexpr GUID GlobalCptLinkInserted = kxGuid("{D87BE076-60B0-4693-8B4B-89A402AF1FE9}");
inline constexpr GUID GlobalCptLinkRemoved = kxGuid("{0005D027-969F-49F6-B7C2-C2FDC055C683}");

// Same-value links and same-value component links of an area.
inline constexpr GUID SameLink = kxGuid("{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}");
inline constexpr GUID SameLinkMember = kxGuid("{272FF7A5-8D6A-41CD-9270-45840DBF78F2}");
inline constexpr GUID SameLinkChanged = kxGuid("{2D7B42E4-815F-4814-98C6-8413F435F6DC}");
inline constexpr GUID SameLinkRemoved = kxGuid("{7EA307C2-45FB-487B-A517-55EBF1BDF630}");
inline constexpr GUID SameMemberAdded = kxGuid("{D80E88E2-2984-42B6-843E-18B4A4F45763}");
inline constexpr GUID SameMemberRemoved = kxGuid("{30F54141-8DCF-4DF2-8FA8-6F588977CF43}");
inline constexpr GUID SameCptComponent = LinkItemList;
inline constexpr GUID SameSubLink = kxGuid("{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}");
inline constexpr GUID SameSubLinkMembers = kxGuid("{9D7C15E4-C0DD-483E-BE4A-BD976559774A}");
inline constexpr GUID SameCptLinkChanged = kxGuid("{2CA09FCF-A06F-4EFB-AD4C-D6467586465C}");
inline constexpr GUID SameCptLinkRemoved = kxGuid("{2A68428B-69C0-46E7-AEEC-A711FF7A0149}");
inline constexpr GUID SameCptAdded = kxGuid("{4D44DBED-676D-4C54-8AD8-F140053D7595}");
inline constexpr GUID SameCptRemoved = kxGuid("{DA11938B-8B72-4598-A0F8-4A164A27F5D7}");
inline constexpr GUID SameSubLinkChanged = kxGuid("{8901925D-1FC3-4FB8-8068-564C2041B45B}");

// Scene links of an area (the item and recall types are the root's, SceneGuids.h).
inline constexpr GUID SceneLink = kxGuid("{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}");
inline constexpr GUID SceneLinkChanged = kxGuid("{E84F7013-BBFF-4C55-9C26-38C63394FF1B}");
inline constexpr GUID SceneLinkInserted = kxGuid("{AABE640C-D3F4-451C-9446-608EEBFA9815}");
inline constexpr GUID SceneLinkRemoved = kxGuid("{54D702F0-A932-4095-89FC-E5EAA792B195}");
inline constexpr GUID SceneLinkItemChanged = kxGuid("{3A0F6B72-0804-4855-A11A-CC08A1341EF6}");
inline constexpr GUID SceneLinkItemInserted = kxGuid("{A36EC759-CDD8-4132-BF52-7E3D0800BE28}");
inline constexpr GUID SceneLinkItemRemoved = kxGuid("{59868DF5-1E5D-4A11-BFB1-FC829F29E5C6}");

} // namespace DocGuid
