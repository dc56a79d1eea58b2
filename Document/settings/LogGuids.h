#pragma once
// The log setup's request type.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID LogSetup = kxGuid("{EE188E65-B89B-4F74-937B-F6EA12927A4C}");

} // namespace DocGuid
