#pragma once
// The class factory of the document and the server's entry points.

#include "ComFactory.h"
#include "ComRuntime.h"

class KXDocFactory final : public KXClassFactory {
public:
    KXDocFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;
};

KX_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
KX_SERVER_EXPORT HRESULT DllCanUnloadNow();
KX_SERVER_EXPORT HRESULT DllRegisterServer();
KX_SERVER_EXPORT HRESULT DllUnregisterServer();
