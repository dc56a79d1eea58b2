#pragma once
// The document server's interfaces as its clients see them.

#include "ComBase.h"
#include "KXRecords.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The one road by which clients read and change the project. Every call names a
// request type, a path (a tagKXSTR whose wide string stays the caller's) and a
// record. Records going in are read as a whole record area (KXRecordArea), never
// a shorter buffer; GetList writes a list whose array the caller frees.
// Calls belong inside a BeginUpdate/EndUpdate pair (mode 0 read, 1 write);
// transactions don't nest.
class IKXEventList : public IUnknown {
public:
    virtual HRESULT BeginUpdate(int mode) = 0;
    virtual HRESULT EndUpdate() = 0;
    virtual HRESULT Get(const GUID* type, tagKXSTR* path, void* out) = 0;
    virtual HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) = 0;
    virtual HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) = 0;
    virtual HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) = 0;
    // The document fills index (two 32-bit words) when it is not null.
    virtual HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) = 0;
    virtual HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXEventList, 0x5522A2AC, 0xAA84, 0x439D, 0x86, 0x8A, 0xDD, 0x51, 0x50, 0xB8, 0xF9, 0xED);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
