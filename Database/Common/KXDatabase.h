#pragma once
// CKXDatabase: the COM object of every component database, reading the tables
// of the module it is given. One instance per creation; aggregatable.

#include "ComFactory.h"
#include "FirmComponentInfo.h"
#include "FirmResourceInfo.h"
#include "KXCpt.h"
#include "KXTables.h"

#include <memory>

class CKXDatabase final : public IKXCpt, public INonDelegatingUnknown {
public:
    // The module's tables must outlive the object; outer may be null.
    CKXDatabase(IUnknown* outer, const KXDatabaseModule& module);
    ~CKXDatabase();
    Q_DISABLE_COPY(CKXDatabase)

    // The object's own identity, for the aggregating object.
    [[nodiscard]] IUnknown* innerUnknown() { return &m_inner; }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT KXCptGet(const GUID* kind, int elementSize, tagKXCPTDBS* out) override;

    // Live CKXDatabase objects and server locks of this module.
    static KXServerCounts& serverCounts();

private:
    void fillRecord(int index, tagKXCPTDB& record) const;

    KXRefCount m_refs;
    KXNonDelegatingUnknown m_inner;
    IUnknown* m_outer;
    const KXDatabaseModule& m_module;
    std::unique_ptr<FirmComponentInfo> m_componentInfo;
    std::unique_ptr<FirmResourceInfo> m_resourceInfo;
};

// KXDatabaseFactory: creates CKXDatabase objects of one module.
class KXDatabaseFactory final : public KXClassFactory {
public:
    explicit KXDatabaseFactory(const KXDatabaseModule& module);
    // The factory of the database this library serves (kxThisDatabase());
    // defined beside the library's entry points.
    KXDatabaseFactory();

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override;

    const KXDatabaseModule& m_module;
};
