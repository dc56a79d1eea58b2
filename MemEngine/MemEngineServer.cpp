// The memory engine's server: its factory and the four entry points.

#include "ComFactory.h"
#include "MemEngine.h"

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

KX_DEFINE_INPROC_SERVER(CMemEngineFactory, CLSID_KXMemEngine, "KXMemEngine", "Both", g_counts);
