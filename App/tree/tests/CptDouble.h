#pragma once
// Two component-database doubles, built from one source, whose descriptions
// share one type name: the enumeration must keep the one loaded later.

#include "GuidLiteral.h"

namespace CptDouble {
inline constexpr GUID firstClass = kxGuid("{7C3E0001-5A1B-4C2D-8E3F-000000000001}");
inline constexpr GUID secondClass = kxGuid("{7C3E0002-5A1B-4C2D-8E3F-000000000002}");
inline constexpr char firstName[] = "Double card one";
inline constexpr char secondName[] = "Double card two";
inline constexpr char sharedType[] = "TreeDoubleCard";
} // namespace CptDouble
