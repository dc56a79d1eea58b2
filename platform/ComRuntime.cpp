#include "ComRuntime.h"

#include "CrossPlatformCOM.h"
#include "PlatformLog.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

struct LoadedServer {
    void* handle = nullptr;
    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
    // Which load of the library this is (see kxServerLoadNumber).
    std::uint64_t load = 0;
    // Calls into the library that are still running (a factory creating an
    // object); the library is not unloaded while any is.
    int pins = 0;
    // When the library first agreed to be unloaded while other threads used
    // the runtime; unset while it is in use.
    std::optional<std::chrono::steady_clock::time_point> idleSince;
};

// A thread that releases a library's last object is still running the
// library's code for a moment after the library starts agreeing to be
// unloaded. While other threads use the runtime, a library is therefore
// unloaded only once it has agreed for this long.
constexpr std::chrono::seconds kUnloadDelay{10};

struct RuntimeState {
    std::recursive_mutex mutex;
    // Threads whose CoInitialize count is above zero.
    int usingThreads = 0;
    std::map<std::string, LoadedServer> servers; // by canonical path
    // The libraries loaded so far, for their load numbers.
    std::uint64_t loads = 0;
};

RuntimeState& runtime()
{
    static RuntimeState* state = new RuntimeState; // outlives every static destructor that may still release objects
    return *state;
}

// The calling thread's CoInitialize count. A thread that ends without
// balancing it stops using the runtime all the same; its libraries are left
// for the next CoUninitialize or CoFreeUnusedLibraries, since unloading code
// from a thread's exit (or the process's) could run server destructors at any
// point of the teardown.
struct ThreadUse {
    int count = 0;
    ~ThreadUse()
    {
        if (count == 0)
            return;
        RuntimeState& rt = runtime();
        std::lock_guard<std::recursive_mutex> lock(rt.mutex);
        --rt.usingThreads;
    }
};

thread_local ThreadUse t_threadUse;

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

// Unloads, under the runtime lock, every server that agrees to it and runs no
// call. With `now` false, a library goes only when it has agreed for the
// unload delay (another thread may still be returning from its code); with
// `now` true, no other thread uses the runtime and it goes at once. A
// library's destructors may call back into the runtime on this thread and
// change the map, so it is walked by key, not by iterator.
void unloadUnusedLocked(RuntimeState& rt, bool now)
{
    const auto checked = std::chrono::steady_clock::now();
    std::vector<std::string> keys;
    keys.reserve(rt.servers.size());
    for (const auto& entry : rt.servers)
        keys.push_back(entry.first);
    for (const std::string& key : keys) {
        const auto it = rt.servers.find(key);
        if (it == rt.servers.end())
            continue;
        LoadedServer& server = it->second;
        if (server.pins > 0 || (server.canUnloadNow && server.canUnloadNow() != S_OK)) {
            server.idleSince.reset();
            continue;
        }
        if (!now) {
            if (!server.idleSince) {
                server.idleSince = checked;
                continue;
            }
            if (checked - *server.idleSince < kUnloadDelay)
                continue;
        }
        void* handle = server.handle;
        rt.servers.erase(it);
        dlclose(handle);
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
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size)
            == ERROR_SUCCESS)
            path = QString::fromUtf16(buffer.c_str());
    }
    RegCloseKey(key);
    return path;
}

// What resolving a class's registered path gave, kept so that the creations
// and load numbers after it need neither the registry's entry nor a walk of
// every link of the path: a document asks this of its databases and its
// engine for each amplifier it builds. It stands while the registry is the
// version it was read from and the registered path, followed through its
// links by one stat, still names the very file the canonical path named:
// another path registered, a folder link pointed elsewhere and a library
// replaced on disk are all resolved afresh. (A link pointed at another name
// of that same file, a hard link, is not seen: it is still the library that
// was loaded.) Which load of the library is current is never kept here.
struct ResolvedServer {
    std::uint64_t registry = 0;
    QByteArray registered;                   // as the file system takes it
    std::shared_ptr<const std::string> path; // canonical; shared, as every check hands it out
    dev_t device = 0;
    ino_t inode = 0;
};

struct ResolvedServers {
    std::mutex mutex;
    std::map<GUID, ResolvedServer> byClass;
};

ResolvedServers& resolvedServers()
{
    static auto* resolved = new ResolvedServers; // outlives the static destructors that still create objects
    return *resolved;
}

bool sameFile(const QByteArray& path, dev_t device, ino_t inode)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == device
           && status.st_ino == inode;
}

// What this thread's check scope found standing on disk: the resolution of a
// class under one registry version that named that very file.
struct CheckedServer {
    GUID clsid{};
    std::uint64_t registry = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

thread_local int t_checkScopeDepth = 0;
thread_local std::vector<CheckedServer>* t_checked = nullptr;

bool checkedInScope(REFCLSID rclsid, const ResolvedServer& kept)
{
    if (!t_checked)
        return false;
    for (const CheckedServer& checked : *t_checked)
        if (checked.clsid == rclsid)
            return checked.registry == kept.registry && checked.device == kept.device && checked.inode == kept.inode;
    return false;
}

void noteChecked(REFCLSID rclsid, const ResolvedServer& kept)
{
    if (!t_checked)
        return;
    const CheckedServer checked{rclsid, kept.registry, kept.device, kept.inode};
    for (CheckedServer& entry : *t_checked)
        if (entry.clsid == rclsid) {
            entry = checked;
            return;
        }
    t_checked->push_back(checked);
}

// The canonical path kept for a class while it still stands, else null.
std::shared_ptr<const std::string> keptServerPath(REFCLSID rclsid)
{
    ResolvedServers& resolved = resolvedServers();
    ResolvedServer kept;
    {
        std::lock_guard<std::mutex> lock(resolved.mutex);
        const auto found = resolved.byClass.find(rclsid);
        if (found == resolved.byClass.end())
            return nullptr;
        kept = found->second;
    }
    // Looked at outside the lock: both ask the file system.
    if (kept.registry != kxRegistryGeneration())
        return nullptr;
    if (!checkedInScope(rclsid, kept)) {
        if (!sameFile(kept.registered, kept.device, kept.inode))
            return nullptr;
        noteChecked(rclsid, kept);
    }
    return kept.path;
}

// The canonical path of the library registered for a class, read from the
// registry and kept, when the installation may load it; for a class whose
// kept path no longer stands. The caller holds a registry read scope.
// With `report` off nothing is logged: the first creation says what fails.
HRESULT resolveServerPath(REFCLSID rclsid, std::string& path, bool report)
{
    // Taken before the registry is read: a change made meanwhile leaves what
    // is kept under an older number, which the next call refuses.
    const std::uint64_t registry = kxRegistryGeneration();
    const QString registered = registeredServerPath(rclsid);
    if (registered.isEmpty())
        return REGDB_E_CLASSNOTREG;

    // Only the installation's own library folder may supply code, whatever the
    // registry file (which any process of the user can write) says.
    const QFileInfo info(registered);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) {
        if (report)
            qCWarning(lcPlatform) << "registered server does not exist:" << registered;
        return CO_E_DLLNOTFOUND;
    }
    if (QFileInfo(canonical).absolutePath() != QString::fromStdString(kxServerLibraryFolder())) {
        if (report)
            qCWarning(lcPlatform) << "refusing to load a server outside the installation's library folder:"
                                  << registered;
        return CO_E_ERRORINDLL;
    }
    path = canonical.toStdString();
    // The identity of the file the canonical path names, not of what the
    // registered one names by now: a link changed since the walk above then
    // shows as another file at the next call.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        ResolvedServers& resolved = resolvedServers();
        std::lock_guard<std::mutex> lock(resolved.mutex);
        resolved.byClass[rclsid] =
            ResolvedServer{registry, QFile::encodeName(registered), std::make_shared<const std::string>(path),
                           status.st_dev, status.st_ino};
    }
    return S_OK;
}

// The canonical path of the library registered for a class, when the
// installation may load it: the kept one while it stands.
HRESULT serverPath(REFCLSID rclsid, std::string& path, bool report = true)
{
    // One look at the registry file's stamp for the whole answer.
    const KXRegistryReadScope registryRead;
    if (const std::shared_ptr<const std::string> kept = keptServerPath(rclsid)) {
        path = *kept;
        return S_OK;
    }
    return resolveServerPath(rclsid, path, report);
}

// Takes a library just opened into the runtime, unless it holds it already;
// the caller holds the runtime lock.
HRESULT adoptLocked(RuntimeState& rt, const std::string& path, void* handle, LoadedServer*& out, bool report)
{
    const auto found = rt.servers.find(path);
    if (found != rt.servers.end()) {
        // Only a reference more to a library that stays loaded.
        dlclose(handle);
        out = &found->second;
        return S_OK;
    }
    LoadedServer s;
    s.handle = handle;
    s.getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    s.canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    if (!s.getClassObject) {
        if (report)
            qCWarning(lcPlatform) << "server has no DllGetClassObject:" << path.c_str();
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    s.load = ++rt.loads;
    out = &rt.servers.emplace(path, s).first->second;
    return S_OK;
}

// Finds or loads the library; the caller holds the runtime lock.
HRESULT serverLocked(RuntimeState& rt, const std::string& path, LoadedServer*& out)
{
    const auto found = rt.servers.find(path);
    if (found != rt.servers.end()) {
        out = &found->second;
        return S_OK;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcPlatform) << "cannot load server" << path.c_str() << ":" << dlerror();
        return CO_E_DLLNOTFOUND;
    }
    return adoptLocked(rt, path, handle, out, true);
}

// The class object of a registered class. With keepPinned, a successful call
// leaves the library pinned under that path; the caller unpins it.
HRESULT classObject(REFCLSID rclsid, DWORD clsContext, REFIID riid, LPVOID* ppv, std::string* keepPinned)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if ((clsContext & CLSCTX_INPROC) == 0)
        return REGDB_E_CLASSNOTREG;
    if (t_threadUse.count == 0)
        return CO_E_NOTINITIALIZED;
    std::string path;
    if (const HRESULT hr = serverPath(rclsid, path); FAILED(hr))
        return hr;

    // One hold from finding the library to the end of the call into it: no
    // other thread may unload it in between. The lock is recursive, so a
    // server that calls back into the runtime from DllGetClassObject (or from
    // code the load runs) does so on this thread without blocking. The pin
    // covers the same thread freeing libraries from inside that call.
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    LoadedServer* server = nullptr;
    if (const HRESULT hr = serverLocked(rt, path, server); FAILED(hr))
        return hr;
    ++server->pins;
    server->idleSince.reset();
    const HRESULT hr = server->getClassObject(rclsid, riid, ppv);
    if (keepPinned && SUCCEEDED(hr))
        *keepPinned = path;
    else
        --server->pins;
    return hr;
}

void unpinServer(const std::string& path)
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    const auto it = rt.servers.find(path);
    if (it != rt.servers.end())
        --it->second.pins;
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
    if (t_threadUse.count++ > 0)
        return S_FALSE;
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    ++rt.usingThreads;
    return S_OK;
}

void CoUninitialize()
{
    ThreadUse& use = t_threadUse;
    if (use.count == 0 || --use.count > 0)
        return;
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    if (--rt.usingThreads == 0)
        unloadUnusedLocked(rt, true);
}

void CoFreeUnusedLibraries()
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    // Alone in the runtime, the caller cannot be racing another thread's last
    // release.
    unloadUnusedLocked(rt, rt.usingThreads <= (t_threadUse.count > 0 ? 1 : 0));
}

HRESULT kxLoadServer(REFCLSID rclsid)
{
    std::string path;
    if (const HRESULT hr = serverPath(rclsid, path, false); FAILED(hr))
        return hr;
    RuntimeState& rt = runtime();
    {
        std::lock_guard<std::recursive_mutex> lock(rt.mutex);
        if (rt.usingThreads == 0)
            return CO_E_NOTINITIALIZED;
        if (rt.servers.count(path) != 0)
            return S_OK;
    }
    // Opened outside the runtime's lock, so that the threads creating objects
    // meanwhile wait for it only when they need this very library.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    // Every thread may have ended its use while the library was opened: the
    // runtime is then empty, and stays so.
    if (rt.usingThreads == 0) {
        dlclose(handle);
        return CO_E_NOTINITIALIZED;
    }
    LoadedServer* server = nullptr;
    return adoptLocked(rt, path, handle, server, false);
}

std::uint64_t kxServerLoadNumber(REFCLSID rclsid)
{
    // The kept path is looked up without a copy of it: a document asks this
    // for every database of every amplifier it builds.
    const KXRegistryReadScope registryRead;
    std::shared_ptr<const std::string> path = keptServerPath(rclsid);
    if (!path) {
        std::string resolved;
        if (FAILED(resolveServerPath(rclsid, resolved, false)))
            return 0;
        path = std::make_shared<const std::string>(std::move(resolved));
    }
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    const auto found = rt.servers.find(*path);
    return found == rt.servers.end() ? 0 : found->second.load;
}

KXServerCheckScope::KXServerCheckScope()
{
    if (t_checkScopeDepth++ == 0)
        t_checked = new std::vector<CheckedServer>;
}

KXServerCheckScope::~KXServerCheckScope()
{
    if (--t_checkScopeDepth == 0) {
        delete t_checked;
        t_checked = nullptr;
    }
}

int kxLoadedServerCount()
{
    RuntimeState& rt = runtime();
    std::lock_guard<std::recursive_mutex> lock(rt.mutex);
    return static_cast<int>(rt.servers.size());
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, LPVOID, REFIID riid, LPVOID* ppv)
{
    return classObject(rclsid, clsContext, riid, ppv, nullptr);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD clsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Servers do not count their factories, so the library stays pinned until
    // the factory is released. It is pinned rather than locked: a factory may
    // create further objects (an aggregate its inner object) or wait for
    // threads that create objects, and neither may wait for this call.
    std::string pinned;
    IClassFactory* factory = nullptr;
    HRESULT hr = classObject(rclsid, clsContext, IID_IClassFactory, reinterpret_cast<void**>(&factory), &pinned);
    if (FAILED(hr))
        return hr;
    if (factory) {
        hr = factory->CreateInstance(pUnkOuter, riid, ppv);
        factory->Release();
    } else {
        hr = E_UNEXPECTED;
    }
    unpinServer(pinned);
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
    // By hand rather than through printf: documents turn GUIDs into paths on
    // nearly every request.
    static constexpr char digits[] = "0123456789ABCDEF";
    OLECHAR* at = lpsz;
    const auto hex = [&at](std::uint64_t value, int count) {
        for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
            *at++ = static_cast<OLECHAR>(digits[(value >> shift) & 0xF]);
    };
    *at++ = u'{';
    hex(rguid.Data1, 8);
    *at++ = u'-';
    hex(rguid.Data2, 4);
    *at++ = u'-';
    hex(rguid.Data3, 4);
    *at++ = u'-';
    hex(rguid.Data4[0], 2);
    hex(rguid.Data4[1], 2);
    *at++ = u'-';
    for (int i = 2; i < 8; ++i)
        hex(rguid.Data4[i], 2);
    *at++ = u'}';
    *at = 0;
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
