#pragma once
// IIPAdrsAssign of CAutoAssigner, in the operations' slot order.

#include "AutoAssigner.h"
#include "ComInner.h"

class XIPAdrsAssign final : public KXInnerObject<CAutoAssigner, IIPAdrsAssign> {
public:
    explicit XIPAdrsAssign(CAutoAssigner* owner) : KXInnerObject(owner) {}

    HRESULT SetParams(BYTE a, BYTE b, BYTE c, BYTE d, BYTE endLast) override;
    HRESULT Start() override;
    HRESULT Stop(BYTE close) override;
    HRESULT GetRange(DWORD* ownAddress, DWORD* span, BYTE* hardware) override;
    HRESULT ShowDialog(BYTE show) override;
    HRESULT SetCallback(IUnknown* object) override;
    HRESULT SelectAdapter(LONG n) override;
    HRESULT GetAdapterCount(LONG* count) override;
    HRESULT GetAdapterInfo(LONG* selected, char16_t* name, DWORD* ip, BYTE* mac, DWORD* netmask) override;
    HRESULT GetCounter(LONG* count, BYTE reset) override;
};
