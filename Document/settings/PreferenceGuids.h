#pragma once
// The preference groups (single record, list) and the auto-save preferences.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID AppPreference = kxGuid("{2880FBC6-4A23-478E-A157-C03B991DD979}");
inline constexpr GUID AppPreferences = kxGuid("{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}");
inline constexpr GUID EditorPreference = kxGuid("{B4AEB63A-B7CC-46BA-A174-EA31DEBE5730}");
inline constexpr GUID EditorPreferences = kxGuid("{8CF7144A-E3B2-4F21-B657-7210F09B48E6}");
inline constexpr GUID MeterPreference = kxGuid("{C5933050-B9B9-4229-BB13-B11986A9801B}");
inline constexpr GUID MeterPreferences = kxGuid("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}");
inline constexpr GUID AutoSaveOn = kxGuid("{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}");
inline constexpr GUID AutoSaveMinutes = kxGuid("{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}");

} // namespace DocGuid
