#pragma once
// Task-memory and wide-string utilities shared by every deliverable. Wide
// strings are zero-terminated UTF-16 in task memory (CoTaskMemAlloc); whoever
// receives one from these functions frees it with CoTaskMemFree.

#include "ComRuntime.h"

// Code units before the terminator; 0 for null.
KXPLATFORM_API SIZE_T kxWcsLen(LPCWSTR s);
// strcmp order over code units; null compares as the empty string.
KXPLATFORM_API int kxWcsCmp(LPCWSTR a, LPCWSTR b);
// A new task-memory copy; null counts as empty. Null only when memory runs out.
KXPLATFORM_API LPWSTR kxWcsDup(LPCWSTR s);
// A new task-memory wide string from UTF-8; null only when memory runs out.
KXPLATFORM_API LPWSTR kxWcsFromUtf8(const char* utf8);
// Copies at most cch - 1 units and always terminates (cch > 0).
KXPLATFORM_API void kxWcsCopy(LPWSTR dst, SIZE_T cch, LPCWSTR src);
