#pragma once
// The class factory of the document and the server's entry points.

#include "ComBase.h"
#include "ComRuntime.h"

#include <QString>

class KXDoc;
class KXDocCore;

class KXDocFactory final : public IClassFactory {
public:
    KXDocFactory();
    KXDocFactory(const KXDocFactory&) = delete;
    KXDocFactory& operator=(const KXDocFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    ~KXDocFactory();
    KXRefCount m_refs;
};

// Test seam: while set, each new document gets the core this function makes
// (owned by the document from then on) instead of the ordinary one. `context`
// is handed back unchanged. Pass null to clear it.
using KXDocCoreMakerFunction = KXDocCore* (*)(KXDoc* doc, const QString& devicesFolder, void* context);
KX_SERVER_EXPORT void kxDocSetCoreMaker(KXDocCoreMakerFunction maker, void* context);

KX_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
KX_SERVER_EXPORT HRESULT DllCanUnloadNow();
KX_SERVER_EXPORT HRESULT DllRegisterServer();
KX_SERVER_EXPORT HRESULT DllUnregisterServer();
