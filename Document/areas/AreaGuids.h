#pragma once
// The area record's request type and the changes an area write announces;
// the request types of the group parameter links.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID AreaInserted = kxGuid("{273C8073-45C1-47D3-B42A-C94F35C485DD}");
inline constexpr GUID AreaRenamed = kxGuid("{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}");
inline constexpr GUID AreaRemoved = kxGuid("{E6272269-EA90-4264-A939-81CA44688D00}");

// Group parameter links (the link type is LinkGuids.h's GroupLink, the member
// type its GroupLinkMember, the switch-on type its LinkWrite).
inline constexpr GUID GroupLinkSet = kxGuid("{68F9041A-817E-43FF-8293-88F866FF689E}");
inline constexpr GUID GroupLinkValue = kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}");
inline constexpr GUID GroupLinkSetInserted = kxGuid("{D142969B-971E-4EFB-88BB-82CD3F9EAF04}");
inline constexpr GUID GroupLinkSetRemoved = kxGuid("{EACA0470-E876-4AE8-A69E-FB3F6F28E653}");
inline constexpr GUID GroupLinkInserted = kxGuid("{78322DF7-1DD1-4793-AF87-8858E75F7A4C}");
inline constexpr GUID GroupLinkRemoved = kxGuid("{EB6C7649-29CF-4471-9265-35A909D8E0E0}");
inline constexpr GUID GroupLinkMemberInserted = kxGuid("{38779DA3-58E0-4551-985F-6BF4DE682C8F}");

} // namespace DocGuid
