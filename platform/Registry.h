#pragma once
// A file-backed stand-in for the Windows registry: hierarchical keys with
// string, 32-bit and binary values under three roots, with the result codes of
// the Windows calls.
//
// The whole registry lives in one file: $TARNEL_REGISTRY when set, else
// "Tarnel/registry.json" in the user's configuration folder. Every change is
// made under an inter-process lock on a freshly read copy and written to a
// temporary file that replaces the old one, so concurrent processes never lose
// or corrupt each other's changes. A damaged file is reported and left alone:
// every call then answers ERROR_BADDB until it is mended or removed.
//
// Key names compare without regard to case and keep the case they were
// created with; subkeys enumerate in case-insensitive name order. The "A"
// calls take and give 8-bit texts in the local encoding.

#include "WinTypes.h"

#include <string>

struct KXRegKey;
using HKEY = KXRegKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

KXPLATFORM_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD reserved, LPWSTR lpClass, DWORD options,
                                       REGSAM samDesired, void* security, PHKEY phkResult, LPDWORD lpdwDisposition);
KXPLATFORM_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD reserved, LPSTR lpClass, DWORD options,
                                       REGSAM samDesired, void* security, PHKEY phkResult, LPDWORD lpdwDisposition);
KXPLATFORM_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD options, REGSAM samDesired, PHKEY phkResult);
KXPLATFORM_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD options, REGSAM samDesired, PHKEY phkResult);
KXPLATFORM_API LSTATUS RegCloseKey(HKEY hKey);

KXPLATFORM_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD reserved, DWORD dwType, const BYTE* lpData,
                                      DWORD cbData);
KXPLATFORM_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD reserved, DWORD dwType, const BYTE* lpData,
                                      DWORD cbData);
// lpData null: only the type and the size needed are reported. A buffer that is
// too small gives ERROR_MORE_DATA and the size needed in *lpcbData.
KXPLATFORM_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD reserved, LPDWORD lpType, LPBYTE lpData,
                                        LPDWORD lpcbData);
KXPLATFORM_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD reserved, LPDWORD lpType, LPBYTE lpData,
                                        LPDWORD lpcbData);
KXPLATFORM_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
KXPLATFORM_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Subkey number dwIndex in name order; ERROR_NO_MORE_ITEMS past the end.
// *lpcchName: buffer size in characters on entry, name length without the
// terminator on return.
KXPLATFORM_API LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD reserved,
                                     LPWSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
KXPLATFORM_API LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD reserved,
                                     LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
KXPLATFORM_API LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                     LPDWORD reserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
KXPLATFORM_API LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                     LPDWORD reserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Deletes one key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
KXPLATFORM_API LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
KXPLATFORM_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with everything below it; an empty subkey deletes what is
// below hKey and keeps hKey.
KXPLATFORM_API LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);
KXPLATFORM_API LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);

// The file that holds the registry: $TARNEL_REGISTRY, read at every call, so
// that a test can point the process at a registry of its own.
KXPLATFORM_API std::string kxRegistryFilePath();

// A number that changes whenever what this process reads from the registry
// may have changed: the first read of another file, a reload after the file
// changed on disk (or could not be read), and every change this process
// writes. It looks at the file's stamp as a read does (once per read scope).
// A cache of what was found through registry entries keeps it with what it
// found and takes another number as its entries gone stale.
KXPLATFORM_API std::uint64_t kxRegistryGeneration();

// While one lives on a thread, registry reads on that thread look at the
// file's stamp once, at the first read, and then take the tree as it was read
// then (or as this process's own writes left it), in place of a stat of the
// file at every read. Made around one document operation, which reads the
// component databases' keys thousands of times: a change that another process
// makes in the meantime is seen by the next operation, as a change made
// between two reads always was. Scopes nest; writes are not affected.
class KXPLATFORM_API KXRegistryReadScope {
public:
    KXRegistryReadScope();
    ~KXRegistryReadScope();
    KXRegistryReadScope(const KXRegistryReadScope&) = delete;
    KXRegistryReadScope& operator=(const KXRegistryReadScope&) = delete;
};
