/*
 * Creates memory engines through COM and wraps a few small calls to the engine and to the
 * document's host. newMemoryEngine gets its object from createEngineObject, which uses the factory
 * held by the thread's outermost MemEngineScope, or plain COM creation when there is none. That
 * factory is fetched after the first engine made inside the scope and released when the last
 * nested scope ends. The scope state is per thread, so a scope must end on the thread that began
 * it.
 */
#include "MemEngineAccess.h"

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "MemoryGuids.h"

#include <cstring>

namespace {

// The factory of the outermost scope, with the first engine made under it.
struct EngineFactory {
    // Declared before the factory, since members are destroyed in reverse order and the factory
    // must go first.
    KXComPtr<IKXInitialize> keeper;
    KXComPtr<IClassFactory> factory;
};

thread_local int engineScopeDepth = 0;
thread_local EngineFactory* engineScopeFactory = nullptr;

KXComPtr<IKXInitialize> createEngineObject()
{
    KXComPtr<IKXInitialize> init;
    EngineFactory* scoped = engineScopeFactory;
    if (scoped && scoped->factory) {
        // A failure here is final: plain COM creation is not tried as a second way.
        if (FAILED(scoped->factory->CreateInstance(nullptr, IID_IKXInitialize, init.putVoid())))
            return {};
        return init;
    }
    if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
        return {};
    // Asked only while an engine of the library lives, which keeps the
    // library loaded for as long as the factory is held.
    if (scoped && init && !scoped->keeper) {
        scoped->keeper = init;
        // The result is not needed: if this fails, factory stays null and later engines take the
        // CoCreateInstance way, while the keeper already set prevents asking again.
        CoGetClassObject(CLSID_KXMemEngine, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                         scoped->factory.putVoid());
    }
    return init;
}

} // namespace

MemEngineScope::MemEngineScope()
{
    // Two nested scopes count 0, 1, 2 and back to 0: only the step from 0 makes the factory, and
    // only the return to 0 frees it.
    if (engineScopeDepth++ == 0)
        engineScopeFactory = new EngineFactory;
}

MemEngineScope::~MemEngineScope()
{
    if (--engineScopeDepth == 0) {
        // The factory goes before the engine that keeps its library in use.
        EngineFactory* done = engineScopeFactory;
        engineScopeFactory = nullptr;
        done->factory.reset();
        done->keeper.reset();
        delete done;
    }
}

KXComPtr<IKXMemEngine> newMemoryEngine(IUnknown* host, bool initialise)
{
    const KXComPtr<IKXInitialize> init = createEngineObject();
    if (!init)
        return {};
    // The engine interface holds its own reference, so the object outlives `init`, which is
    // released on return.
    KXComPtr<IKXMemEngine> engine = init.query<IKXMemEngine>();
    if (!engine)
        return {};
    if (initialise)
        init->Initialize(host);
    return engine;
}

HRESULT setMemoryType(IKXMemEngine* engine, const QString& path, DWORD flag)
{
    KXMemTypeInfo type;
    if (!path.isEmpty())
        type.record()->path = toWideString(path);
    type.record()->flag = flag;
    return engine->set(&DocGuid::EngineMemoryType, type.record());
}

KXRecordArea numberArea(DWORD number)
{
    // The braces zero the bytes after the number. The copy keeps the machine's byte order, so on a
    // little-endian one 5 becomes 05 00 00 00.
    KXRecordArea area{};
    std::memcpy(area.bytes, &number, sizeof number);
    return area;
}

bool documentInterfaces(IUnknown* host, KXComPtr<IKXClientServices>& services, KXComPtr<IKXEventList>& events)
{
    services.reset();
    events.reset();
    if (host) {
        host->QueryInterface(IID_IKXClientServices, services.putVoid());
        host->QueryInterface(IID_IKXEventList, events.putVoid());
    }
    if (services && events)
        return true;
    // Both or neither: a single interface found is released again, so callers need to test only
    // the result.
    services.reset();
    events.reset();
    return false;
}

QString workingSetupFolder(IKXClientServices* services)
{
    LPWSTR folder = nullptr;
    // Get fills in a pointer, not text, hence the size of the pointer.
    if (!services || FAILED(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(sizeof folder), &folder)))
        return QString();
    const QString text = wideToString(folder);
    // The string is the caller's to free, after its text was copied.
    CoTaskMemFree(folder);
    return text;
}

DWORD pathNumber(const QString& text)
{
    // Text above the 32-bit range, such as "4294967296", also gives 0, so callers cannot tell it
    // from a real "0".
    return text.toUInt();
}
