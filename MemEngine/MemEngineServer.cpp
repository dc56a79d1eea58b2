// The memory engine's server: its factory and the four entry points.

#include "ComFactory.h"
#include "ComRuntime.h"
#include "MemEngine.h"
#include "ServerRegistration.h"

namespace {

KXServerCounts g_counts;

class CMemEngineFactory final : public KXClassFactory {
public:
    CMemEngineFactory() : KXClassFactory("KXMemEngine", g_counts) {}

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override
    {
        return new (std::nothrow) CMemEngine(outer, g_counts);
    }
};

} // namespace

KX_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return kxServeClassObject<CMemEngineFactory>(rclsid, CLSID_KXMemEngine, riid, ppv);
}

KX_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return g_counts.canUnloadNow();
}

KX_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return kxRegisterInprocServer(CLSID_KXMemEngine, "KXMemEngine", "Both",
                                  reinterpret_cast<const void*>(&DllCanUnloadNow));
}

KX_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return kxUnregisterInprocServer(CLSID_KXMemEngine);
}
