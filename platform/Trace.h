#pragma once
// The components' trace hook: construction and factory texts go to the
// "tarnel.trace" logging category, which is off unless QT_LOGGING_RULES turns
// it on. Never pass a password or other secret.

#include "WinTypes.h"

KXPLATFORM_API void KXTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
