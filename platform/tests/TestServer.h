#pragma once
// The interface of the test-only server: a counter that can be aggregated.

#include "ComBase.h"

KX_DEFINE_GUID(CLSID_KXTestServer, 0x3C7E21A4, 0x59D0, 0x4B8E, 0x9A, 0x31, 0x6F, 0x0D, 0x24, 0xE8, 0x51, 0x7B);

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class ITestCounter : public IUnknown {
public:
    virtual HRESULT Add(LONG amount) = 0;
    virtual HRESULT Get(LONG* value) = 0;
    // Objects of the server alive now.
    virtual HRESULT LiveObjects(LONG* count) = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
KX_DECLARE_INTERFACE_ID(ITestCounter, 0x9B2F6C11, 0x0E4A, 0x4F27, 0xB5, 0x8D, 0x3A, 0x61, 0xC9, 0x02, 0x7E, 0x44);
