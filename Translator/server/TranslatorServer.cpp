// The Translator module's entry points.

#include "TranslatorFactory.h"
#include "TranslatorInit.h"

#include <Trace.h>

namespace {

// Goes in as the last of the three server hooks; the other two stay null.
void traceUnloading()
{
    KXTrace("Unloading Component DLL\n");
}

} // namespace

// These are the counts that the factory and each TranslatorInit also receive.
KX_DEFINE_INPROC_SERVER_WITH_HOOKS(TranslatorInitFactory, CLSID_TranslatorInit, "KXTrans", "Both",
                                   TranslatorInit::serverCounts(), (KXServerHooks{nullptr, nullptr, &traceUnloading}));
