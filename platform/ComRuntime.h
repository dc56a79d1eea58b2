#pragma once
// The COM runtime of the suite: initialisation, creation of objects by class
// identifier through the registry, task memory and GUID texts.
//
// Servers are shared libraries registered under
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32. A library is loaded once per
// process, and only from the installation's own library folder (the folder that
// holds this runtime library), whatever path the registry names.

#include "ComBase.h"

#include <functional>
#include <string>

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

// Entry points every server library exports (extern "C").
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();

#define KX_SERVER_EXPORT extern "C" KX_EXPORT

// Counted per thread: S_OK on the first call of a thread, S_FALSE on its
// further (nested) calls. Every thread that creates objects initialises itself.
KXPLATFORM_API HRESULT CoInitialize(LPVOID reserved);
KXPLATFORM_API HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
// Balances one CoInitialize of the calling thread; its last one ends that
// thread's use of the runtime. When no thread uses it any more, every server
// library whose DllCanUnloadNow answers S_OK is unloaded. A thread that ends
// without balancing its calls stops using the runtime when it ends.
KXPLATFORM_API void CoUninitialize();

// CO_E_NOTINITIALIZED on a thread that has not called CoInitialize. The class
// object keeps its library loaded only through IClassFactory::LockServer or the
// objects it makes, as servers do not count their factories.
KXPLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, LPVOID serverInfo, REFIID riid, LPVOID* ppv);
KXPLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD clsContext, REFIID riid,
                                        LPVOID* ppv);
// Unloads the server libraries that can be unloaded now (DllCanUnloadNow
// answers S_OK and no CoCreateInstance is running in them), whichever threads
// use the runtime.
KXPLATFORM_API void CoFreeUnusedLibraries();

KXPLATFORM_API HRESULT CoCreateGuid(GUID* pguid);

KXPLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
KXPLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
KXPLATFORM_API void CoTaskMemFree(LPVOID pv);

// Registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits; the
// text is task memory that the caller frees.
KXPLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
KXPLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Writes the registry form into a buffer of cchMax units; returns the units
// written including the terminator, 0 when the buffer is too small.
KXPLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Reads the braced registry form with digits of either case; an empty text
// gives the null GUID. Anything else: CO_E_CLASSSTRING, the GUID untouched.
KXPLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
KXPLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid);

// Test seam: while set, every CoTaskMemAlloc/CoTaskMemRealloc first asks the
// hook, and a true answer makes the call fail as if memory had run out. The
// hook receives the size asked for. Pass an empty function to clear it.
KXPLATFORM_API void kxSetTaskMemFailureHook(std::function<bool(SIZE_T)> hook);

// The folder from which server libraries may be loaded (absolute, canonical).
KXPLATFORM_API std::string kxServerLibraryFolder();

// Loads the library registered for a class as CoCreateInstance would, from
// any thread and without creating anything, so that a start can load the
// libraries it needs on a thread of its own ahead of their first use. It
// logs nothing: the first creation reports what fails here. Some thread
// must use the runtime (CO_E_NOTINITIALIZED otherwise); a library loaded so
// and never used is unloaded as any idle one.
KXPLATFORM_API HRESULT kxLoadServer(REFCLSID rclsid);

// Which load of a library serves rclsid now: a number that no other load of
// any library in this process has had, or 0 when the library registered for
// the class is not loaded (or may not be). It resolves the registered path as
// a creation does and loads nothing. A cache of what a server answered keeps
// it with the answer: the library unloaded and loaded again, or another one
// registered for the class, gives another number.
KXPLATFORM_API std::uint64_t kxServerLoadNumber(REFCLSID rclsid);

// While one lives on a thread, the library kept for a class is looked at on
// disk once on that thread (at the class's first creation or load number
// there) rather than at every one. Made around one document operation, which
// creates the same classes and asks the same load numbers over and over: a
// library replaced meanwhile is seen by the next operation, a registry change
// at once. Scopes nest.
class KXPLATFORM_API KXServerCheckScope {
public:
    KXServerCheckScope();
    ~KXServerCheckScope();
    KXServerCheckScope(const KXServerCheckScope&) = delete;
    KXServerCheckScope& operator=(const KXServerCheckScope&) = delete;
};

// Number of server libraries the runtime holds loaded (for tests and diagnostics).
KXPLATFORM_API int kxLoadedServerCount();
