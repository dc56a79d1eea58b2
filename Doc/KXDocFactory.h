#pragma once
// The class factory of the document and the server's entry points.

#include "ComFactory.h"
#include "ComRuntime.h"

#include <QString>

class KXDoc;
class KXDocCore;

class KXDocFactory final : public KXClassFactory {
public:
    KXDocFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;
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
