// A component database double: TARNEL_CPT_DOUBLE_INDEX (1 or 2) chooses its
// class and the display name of its one description.

#include "CptDouble.h"

#include "ComFactory.h"
#include "GuidPath.h"
#include "KXCpt.h"

#include <cstring>

namespace {

#if TARNEL_CPT_DOUBLE_INDEX == 1
constexpr const GUID& doubleClass = CptDouble::firstClass;
constexpr const char* displayName = CptDouble::firstName;
constexpr char className[] = "TreeCptDouble1";
#else
constexpr const GUID& doubleClass = CptDouble::secondClass;
constexpr const char* displayName = CptDouble::secondName;
constexpr char className[] = "TreeCptDouble2";
#endif

KXServerCounts g_counts;

class CptDoubleObject final : public IKXCpt, public INonDelegatingUnknown {
public:
    CptDoubleObject() { g_counts.objectCreated(); }
    ~CptDoubleObject() { g_counts.objectDestroyed(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IKXCpt) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IKXCpt*>(this);
        AddRef();
        return S_OK;
    }
    ULONG NonDelegatingAddRef() override { return m_refs.increment(); }
    ULONG NonDelegatingRelease() override
    {
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return NonDelegatingQueryInterface(riid, ppv); }
    ULONG AddRef() override { return NonDelegatingAddRef(); }
    ULONG Release() override { return NonDelegatingRelease(); }

    HRESULT KXCptGet(const GUID* kind, int elementSize, tagKXCPTDBS* out) override
    {
        if (!kind || *kind != KXCPT_KIND_CPTDB)
            return E_NOTIMPL;
        if (elementSize != int(kxCptDBRecordSize) || !out)
            return E_FAIL;
        auto* record = static_cast<tagKXCPTDB*>(CoTaskMemAlloc(sizeof(tagKXCPTDB)));
        if (!record)
            return E_OUTOFMEMORY;
        std::memset(record, 0, sizeof *record);
        record->name = toWideString(QString::fromLatin1(displayName));
        record->typeName = toWideString(QString::fromLatin1(CptDouble::sharedType));
        out->count = 1;
        out->items = record;
        return S_OK;
    }

private:
    KXRefCount m_refs;
};

class CptDoubleFactory final : public KXClassFactory {
public:
    CptDoubleFactory() : KXClassFactory(className, g_counts) {}

private:
    INonDelegatingUnknown* createObject(IUnknown* outer) override
    {
        return outer ? nullptr : new (std::nothrow) CptDoubleObject;
    }
};

} // namespace

KX_DEFINE_INPROC_SERVER(CptDoubleFactory, doubleClass, className, "Both", g_counts);
