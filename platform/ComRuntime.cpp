#include "ComRuntime.h"

#include "CrossPlatformCOM.h"
#include "PlatformLog.h"
#include "Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

struct LoadedServer {
    void* handle = nullptr;
    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
};

struct RuntimeState {
    std::recursive_mutex mutex;
    int initCount = 0;
    std::map<std::string, LoadedServer> servers; // by canonical path
};

RuntimeState& runtime()
{
    static RuntimeState* state = new RuntimeState; // outlives every static destructor that may still release objects
    return *state;
}

std::mutex& allocHookMutex()
{
    static std::mutex m;
    return m;
}

std::function<bool(SIZE_T)>& allocHook()
{
    static std::function<bool(SIZE_T)> hook;
    return hook;
}

bool allocationRefused(SIZE_T cb)
{
    std::lock_guard<std::mutex> lock(allocHookMutex());
    return allocHook() && allocHook()(cb);
}

// Unloads, under the runtime lock, every server that agrees to it.
void unloadUnusedLocked(RuntimeState& rt)
{
    for (auto it = rt.servers.begin(); it != rt.servers.end();) {
        const LoadedServer& s = it->second;
        if (!s.canUnloadNow || s.canUnloadNow() == S_OK) {
            dlclose(s.handle);
            it = rt.servers.erase(it);
        } else {
            ++it;
        }
    }
}

QString registeredServerPath(REFCLSID rclsid)
{
    WCHAR clsidText[39];
    if (StringFromGUID2(rclsid, clsidText, 39) == 0)
        return {};
    const QString keyPath = QStringLiteral("CLSID\\%1\\InprocServer32").arg(QString::fromUtf16(clsidText));
    HKEY key = nullptr;
    const std::u16string keyText = keyPath.toStdU16String();
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyText.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    QString path;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
        std::u16string buffer(size / sizeof(WCHAR) + 1, u'\0');
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) == ERROR_SUCCESS)
            path = QString::fromUtf16(buffer.c_str());
    }
    RegCloseKey(key);
    return path;
}

// Finds or loads the server library registered for a class.
HRESULT serverFor(REFCLSID rclsid, LoadedServer& out)
{
    const QString registered = registeredServerPath(rclsid);
    if (registered.isEmpty())
        return REGDB_E_CLASSNOTREG;

    // Only the installation's own library folder may supply code, whatever the
    // registry file (which any process of the user can write) says.
    const QFileInfo info(registered);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) {
        qCWarning(lcPlatform) << "registered server does not exist:" << registered;
        return CO_E_DLLNOTFOUND;
    }
    if (QFileInfo(canonical).absolutePath() != QString::fromStdString(kxServerLibraryFolder())) {
        qCWarning(lcPlatform) << "refusing to load a server outside the installation's library folder:" << registered;
        return CO_E_ERRORINDLL;
    }

    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    const std::string key = canonical.toStdString();
    auto found = rt.servers.find(key);
    if (found != rt.servers.end()) {
        out = found->second;
        return S_OK;
    }
    void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcPlatform) << "cannot load server" << registered << ":" << dlerror();
        return CO_E_DLLNOTFOUND;
    }
    LoadedServer s;
    s.handle = handle;
    s.getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    s.canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    if (!s.getClassObject) {
        qCWarning(lcPlatform) << "server has no DllGetClassObject:" << registered;
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    rt.servers.emplace(key, s);
    out = s;
    return S_OK;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool parseHex(LPCOLESTR text, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[i]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}

} // namespace

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, 0);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    return rt.initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    if (rt.initCount == 0)
        return;
    if (--rt.initCount == 0)
        unloadUnusedLocked(rt);
}

void CoFreeUnusedLibraries()
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    unloadUnusedLocked(rt);
}

int kxLoadedServerCount()
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    return static_cast<int>(rt.servers.size());
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, LPVOID, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if ((clsContext & CLSCTX_INPROC) == 0)
        return REGDB_E_CLASSNOTREG;
    {
        RuntimeState& rt = runtime();
        std::lock_guard<std::recursive_mutex> lock(rt.mutex);
        if (rt.initCount == 0)
            return CO_E_NOTINITIALIZED;
    }
    LoadedServer server;
    const HRESULT hr = serverFor(rclsid, server);
    if (FAILED(hr))
        return hr;
    // Held across the call so that no other thread unloads the library under it.
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    return server.getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD clsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, clsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    if (!factory)
        return E_UNEXPECTED;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    return hr;
}

HRESULT CoCreateGuid(GUID* pguid)
{
    if (!pguid)
        return E_POINTER;
    const QUuid u = QUuid::createUuid();
    pguid->Data1 = u.data1;
    pguid->Data2 = u.data2;
    pguid->Data3 = u.data3;
    std::memcpy(pguid->Data4, u.data4, 8);
    return S_OK;
}

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    if (allocationRefused(cb))
        return nullptr;
    // Zero bytes still gives a distinct block, as the Windows allocator does.
    return std::malloc(cb ? cb : 1);
}

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    if (allocationRefused(cb))
        return nullptr;
    if (pv && cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}

void kxSetTaskMemFailureHook(std::function<bool(SIZE_T)> hook)
{
    std::lock_guard<std::mutex> lock(allocHookMutex());
    allocHook() = std::move(hook);
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    if (!lpsz || cchMax < 39)
        return 0;
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", rguid.Data1, rguid.Data2,
                  rguid.Data3, rguid.Data4[0], rguid.Data4[1], rguid.Data4[2], rguid.Data4[3], rguid.Data4[4],
                  rguid.Data4[5], rguid.Data4[6], rguid.Data4[7]);
    for (int i = 0; i < 39; ++i)
        lpsz[i] = static_cast<OLECHAR>(text[i]);
    return 39;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz)
{
    if (!lplpsz)
        return E_INVALIDARG;
    *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*lplpsz)
        return E_OUTOFMEMORY;
    StringFromGUID2(rclsid, *lplpsz, 39);
    return S_OK;
}

HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz)
{
    return StringFromCLSID(riid, lplpsz);
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!pclsid)
        return E_INVALIDARG;
    if (!lpsz || lpsz[0] == 0) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    // Exactly "{8-4-4-4-12}" and its terminator.
    if (kxWcsLen(lpsz) != 38 || lpsz[0] != u'{' || lpsz[9] != u'-' || lpsz[14] != u'-' || lpsz[19] != u'-'
        || lpsz[24] != u'-' || lpsz[37] != u'}')
        return CO_E_CLASSSTRING;
    std::uint64_t d1, d2, d3, d4a, d4b;
    if (!parseHex(lpsz + 1, 8, d1) || !parseHex(lpsz + 10, 4, d2) || !parseHex(lpsz + 15, 4, d3)
        || !parseHex(lpsz + 20, 4, d4a) || !parseHex(lpsz + 25, 12, d4b))
        return CO_E_CLASSSTRING;
    GUID g;
    g.Data1 = static_cast<DWORD>(d1);
    g.Data2 = static_cast<WORD>(d2);
    g.Data3 = static_cast<WORD>(d3);
    g.Data4[0] = static_cast<BYTE>(d4a >> 8);
    g.Data4[1] = static_cast<BYTE>(d4a);
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<BYTE>(d4b >> (8 * (5 - i)));
    *pclsid = g;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid)
{
    return CLSIDFromString(lpsz, lpiid);
}

std::string kxServerLibraryFolder()
{
    static const std::string folder = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&kxServerLibraryFolder), &info) == 0 || !info.dli_fname)
            return std::string();
        const QString canonical = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        return QFileInfo(canonical).absolutePath().toStdString();
    }();
    return folder;
}
