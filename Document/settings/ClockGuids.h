#pragma once
// The clock setup's client-service key.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID Clock = kxGuid("{92DC0FAB-C6BE-44CA-B3BE-7F1050254E76}");

} // namespace DocGuid
