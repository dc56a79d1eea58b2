#pragma once
// The memory engine's interface as the document and its tests see it. The
// contract (request types, results, file format, threading) is in
// docs/memory-engine.md.

#include "ComBase.h"
#include "KXRecords.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class IKXMemEngine : public IUnknown {
public:
    // `record` is only read during the call; the database module must stay
    // loaded while the component is in the memory.
    virtual HRESULT addCpt(DWORD number, const tagKXCPTDB* record) = 0;
    virtual HRESULT removeCpt(DWORD number) = 0;
    virtual HRESULT get(const GUID* type, void* area) = 0;
    virtual HRESULT set(const GUID* type, void* record) = 0;
    virtual HRESULT getList(const GUID* type, void* key, void* list) = 0;
    // Never called by the document; kept so that the later slots keep their place.
    virtual HRESULT unused() = 0;
    virtual HRESULT getState(void* area) = 0;
    virtual HRESULT insert(const GUID* type, void* record, void* second) = 0;
    virtual HRESULT remove(const GUID* type, void* record, void* second) = 0;
    virtual HRESULT setStrings(const GUID* type, void* area, tagKXSTRS* strings) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXMemEngine, 0x040CDBB2, 0xC6A3, 0x49D5, 0xB3, 0x53, 0xD1, 0xDD, 0x2A, 0x5D, 0x7F, 0xE0);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

KX_DEFINE_GUID(CLSID_KXMemEngine, 0xBB3DFCD6, 0xC5CF, 0x4180, 0xB6, 0x29, 0xE5, 0x5A, 0x17, 0xDA, 0xAE, 0xCE);

// The request types this stage of the engine answers.
KX_DEFINE_GUID(KXMEM_PARAMETER, 0x9C355F33, 0x02E1, 0x4979, 0xB3, 0x76, 0x64, 0xF1, 0x98, 0xBC, 0x53, 0x68);
KX_DEFINE_GUID(KXMEM_MEMORY_TYPE, 0x2144A999, 0xC2DA, 0x4217, 0xAA, 0xA8, 0xA3, 0x7B, 0xC6, 0x7A, 0xA0, 0x34);
KX_DEFINE_GUID(KXMEM_STATE, 0x08AA4590, 0xAA7A, 0x4214, 0x92, 0x47, 0xA4, 0x1F, 0x90, 0x96, 0x43, 0x73);
KX_DEFINE_GUID(KXMEM_CURRENT_DATA, 0xCAB1894E, 0xF8CE, 0x43FD, 0x98, 0xC8, 0x85, 0x3B, 0xF0, 0x93, 0xF4, 0x2C);
// What the engine reports to its host: the parameters that changed, as a
// tagKXPRMS list passed with the record size 152.
KX_DEFINE_GUID(KXMEM_PARAMETERS_CHANGED, 0xDE225195, 0xB7E8, 0x443A, 0x87, 0x20, 0x33, 0xE9, 0x0F, 0x99, 0x0B, 0x0C);
KX_DEFINE_GUID(KXMEM_RECALL_DATA, 0x6310DD2B, 0x8AE5, 0x48A1, 0x92, 0xF1, 0x99, 0x36, 0xA6, 0x4A, 0xDC, 0x9A);

// The state record of getState.
struct KXMemState {
    DWORD components;
    DWORD changeCounter;
    DWORD sampleRate;
    DWORD flag;
};
