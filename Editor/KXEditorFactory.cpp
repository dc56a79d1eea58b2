#include "KXEditorFactory.h"

#include "KXEditorInit.h"
#include "KXInterfaces.h"
#include "PrmLinkDlg.h"
#include "Trace.h"
#include "WidgetMngFactory.h"

#include <new>

namespace {

void traceUnloading()
{
    KXTrace("Unloading Component DLL\n");
}

} // namespace

KXEditorInitFactory::KXEditorInitFactory() : KXClassFactory("KXEditorInit", KXEditorInit::serverCounts())
{
    // The manager builds its windows through the window library, and its
    // link window through the link window library.
    CWidgetMngFactory::install();
    KXEPrmLinkDlg::install();
}

INonDelegatingUnknown* KXEditorInitFactory::createObject(IUnknown* outer)
{
    try {
        return new KXEditorInit(outer);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KX_DEFINE_INPROC_SERVER_WITH_HOOKS(KXEditorInitFactory, CLSID_KXEditorInit, "KXEditor", "Both",
                                   KXEditorInit::serverCounts(), (KXServerHooks{nullptr, nullptr, &traceUnloading}));
