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

} // namespace DocGuid
