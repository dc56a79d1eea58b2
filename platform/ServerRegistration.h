#pragma once
// The registration every in-process server performs in DllRegisterServer and
// undoes in DllUnregisterServer:
//   HKEY_CLASSES_ROOT\CLSID\{clsid}                 (default) = class name
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32  (default) = the library's path
//                                                   ThreadingModel = "Both" | "Apartment"

#include "Registry.h"

#include <string>

// The file of the shared library that contains the given address.
KXPLATFORM_API std::string kxModulePath(const void* addressInModule);

// S_OK, or SELFREG_E_CLASS when a key cannot be written.
KXPLATFORM_API HRESULT kxRegisterInprocServer(REFCLSID clsid, const char* className, const char* threadingModel,
                                              const void* addressInModule);

// Deletes the class key depth first: each key's first subkey is deleted until
// enumeration reports no more items (or a deleted key), then the key itself.
// S_OK, or SELFREG_E_CLASS on any other failure.
KXPLATFORM_API HRESULT kxUnregisterInprocServer(REFCLSID clsid);

// Deletes hKey\subKey with everything below it in the same depth-first way.
KXPLATFORM_API LSTATUS kxDeleteKeyDepthFirst(HKEY parent, const std::u16string& subKey);
