#pragma once
// IKXCpt, the one interface of a component database, as its clients (the main
// program, the document server, the Translator) see it.

#include "ComBase.h"
#include "KXRecords.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class IKXCpt : public IUnknown {
public:
    // kind must be KXCPT_KIND_CPTDB (else E_NOTIMPL, out untouched) and
    // elementSize kxCptDBRecordSize with out non-null (else E_FAIL). On S_OK out
    // holds one record per component in one CoTaskMemAlloc block whose strings
    // are task memory too: the caller frees them (freeCptDBRecords). The
    // descriptor and function-list addresses point into the database module and
    // stay valid while the caller holds this interface. On any failure out
    // holds no records.
    virtual HRESULT KXCptGet(const GUID* kind, int elementSize, tagKXCPTDBS* out) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXCpt, 0xE38A35D9, 0x8ECA, 0x434C, 0x94, 0xE0, 0xF9, 0xC7, 0x85, 0x2C, 0xC6, 0xD8);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The record kind KXCptGet serves: tagKXCPTDB.
KX_DEFINE_GUID(KXCPT_KIND_CPTDB, 0xAADADE47, 0x07A3, 0x4AFA, 0xB9, 0x45, 0x79, 0xEE, 0xF5, 0x71, 0xD4, 0xB1);

// Where the databases register themselves (HKEY_LOCAL_MACHINE).
constexpr char kxDatabaseRegistryRoot[] = "Software\\SORVEK\\Tarnel";
constexpr char kxComponentsKey[] = "Components";
constexpr char kxCardsKey[] = "Cards";
