#pragma once
// The Windows base types, result codes and GUIDs that the suite's components
// speak to each other in. Widths are those of the Windows ABI (LONG and ULONG
// are 32-bit here too); wide characters are UTF-16 code units.

#include <cstddef>
#include <cstdint>
#include <cstring>

#define KX_EXPORT __attribute__((visibility("default")))
// Default visibility on both sides, as ELF wants it: a class of the platform
// library that other libraries derive from (its vtable and type information)
// must resolve to the one definition in the platform library.
#define KXPLATFORM_API KX_EXPORT

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using SIZE_T = std::size_t;
using HRESULT = std::int32_t;
using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using PLONG = LONG*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// ---- result codes ---------------------------------------------------------

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define KX_HR(v) static_cast<HRESULT>(static_cast<std::uint32_t>(v))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = KX_HR(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = KX_HR(0x80004001);
constexpr HRESULT E_NOINTERFACE = KX_HR(0x80004002);
constexpr HRESULT E_POINTER = KX_HR(0x80004003);
constexpr HRESULT E_ABORT = KX_HR(0x80004004);
constexpr HRESULT E_FAIL = KX_HR(0x80004005);
constexpr HRESULT E_ACCESSDENIED = KX_HR(0x80070005);
constexpr HRESULT E_HANDLE = KX_HR(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = KX_HR(0x8007000E);
constexpr HRESULT E_INVALIDARG = KX_HR(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = KX_HR(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = KX_HR(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = KX_HR(0x80040154);
constexpr HRESULT REGDB_E_READREGDB = KX_HR(0x80040150);
constexpr HRESULT SELFREG_E_TYPELIB = KX_HR(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = KX_HR(0x80040201);
constexpr HRESULT CONNECT_E_NOCONNECTION = KX_HR(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = KX_HR(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = KX_HR(0x80040202);
constexpr HRESULT CONNECT_E_OVERRIDDEN = KX_HR(0x80040203);
constexpr HRESULT CO_E_NOTINITIALIZED = KX_HR(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = KX_HR(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = KX_HR(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = KX_HR(0x800401F9);
constexpr HRESULT STG_E_INVALIDFUNCTION = KX_HR(0x80030001);
constexpr HRESULT STG_E_INVALIDPOINTER = KX_HR(0x80030009);
constexpr HRESULT STG_E_MEDIUMFULL = KX_HR(0x80030070);
constexpr HRESULT STG_E_INVALIDPARAMETER = KX_HR(0x80030057);
constexpr HRESULT STG_E_ACCESSDENIED = KX_HR(0x80030005);

// ---- GUIDs -----------------------------------------------------------------

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes on every platform");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b)
{
    return !IsEqualGUID(a, b);
}
// Byte order, so that GUIDs can key ordered containers.
inline bool operator<(REFGUID a, REFGUID b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define CLSID_NULL GUID_NULL
#define IID_NULL GUID_NULL

// Builds a GUID constant from its registry-form fields.
#define KX_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                                \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
