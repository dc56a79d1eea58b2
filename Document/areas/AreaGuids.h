#pragma once
// The area record's request type and the changes an area write announces;
// the request types of the group parameter links.

#include "SharedGuids.h"

namespace DocGuid {

// Group parameter links (the link type is LinkGuids.h's GroupLink, the member
// type its GroupLinkMember, the switch-on type its LinkWrite).
inline constexpr GUID GroupLinkSetInserted = kxGuid("{D142969B-971E-4EFB-88BB-82CD3F9EAF04}");
inline constexpr GUID GroupLinkSetRemoved = kxGuid("{EACA0470-E876-4AE8-A69E-FB3F6F28E653}");
inline constexpr GUID GroupLinkInserted = kxGuid("{78322DF7-1DD1-4793-AF87-8858E75F7A4C}");
inline constexpr GUID GroupLinkRemoved = kxGuid("{EB6C7649-29CF-4471-9265-35A909D8E0E0}");
inline constexpr GUID GroupLinkMemberInserted = kxGuid("{38779DA3-58E0-4551-985F-6BF4DE682C8F}");

} // namespace DocGuid
