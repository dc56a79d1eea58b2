#pragma once
// The document keys access management names beside the shared request types
// (SharedGuids.h): the project's auto log-on setting, a client-services key
// whose record is a tagKXSTR "<user GUID text>/<flag>", and the event that
// tells every sink that parameter role words were rewritten.

#include "GuidLiteral.h"

namespace AccessGuid {
inline constexpr GUID AutoLogOn = kxGuid("{B8726789-BD6A-4C2B-925E-D3704BFA1888}");
inline constexpr GUID RoleWordsWritten = kxGuid("{87787601-FB93-41E3-B601-A27725519CBF}");
} // namespace AccessGuid
