/*
 * Implements the COM object that hands out a database module's component records, and the factory
 * that creates it. The constructor reads the module's table block into two info objects; KXCptGet
 * later combines them with the module's own I/O rows and names into an array for the caller. The
 * object can be aggregated: the public IUnknown methods go to m_outer, while the NonDelegating
 * ones hold the real reference count. All objects and the factory share one set of server counts.
 */
#include "KXDatabase.h"

#include "ComRuntime.h"
#include "DatabaseLog.h"
#include "GuidPath.h"
#include "Trace.h"

#include <new>

namespace {

constexpr char kClassName[] = "CKXDatabase";

// A null table entry becomes an empty text.
QString tableText(const char* text)
{
    return QString::fromLatin1(text ? text : "");
}

} // namespace

KXServerCounts& CKXDatabase::serverCounts()
{
    // A local static is set up on first use, so it is ready whenever the factory or an object
    // first asks for it.
    static KXServerCounts counts;
    return counts;
}

// Without an outer object, m_outer is the object's own inner unknown, so the delegating methods
// work the same way in both cases.
CKXDatabase::CKXDatabase(IUnknown* outer, const KXDatabaseModule& module)
    : m_inner(this), m_outer(outer ? outer : &m_inner), m_module(module)
{
    KXTrace("CKXDatabase::CKXDatabase() Constructor called - useCount: %u\n", m_refs.value());
    // No exception may leave through the COM call that creates the object. After a failure the
    // pointers not yet set stay null, which KXCptGet and fillRecord test for.
    try {
        m_componentInfo = std::make_unique<FirmComponentInfo>(module.tableBlock);
        m_resourceInfo = std::make_unique<FirmResourceInfo>(module.tableBlock);
    } catch (const FirmComponentInfo::InvalidComponentException&) {
        qCWarning(lcDatabase, "FirmComponentInfo::InvalidComponentException");
    } catch (const FirmResourceInfo::InvalidResourceException&) {
        qCWarning(lcDatabase, "FirmResourceInfo::InvalidResourceException");
    } catch (...) {
        qCWarning(lcDatabase, "Undefined Exception");
    }
    // Counted even when reading the tables failed, to match the destructor, which always counts
    // down.
    serverCounts().objectCreated();
}

CKXDatabase::~CKXDatabase()
{
    serverCounts().objectDestroyed();
}

HRESULT CKXDatabase::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown must answer with the inner unknown and not with this, whose methods would lead back
    // to the outer object.
    if (riid == IID_IUnknown) {
        *ppv = &m_inner;
    } else if (riid == IID_IKXCpt) {
        *ppv = static_cast<IKXCpt*>(this);
    } else {
        *ppv = nullptr;
        // The caller's pointer has been set to null, as COM requires on failure.
        return E_NOINTERFACE;
    }
    // Called through the pointer handed out, so a reference on IKXCpt is counted by the outer
    // object and one on the inner unknown by this object.
    static_cast<IUnknown*>(*ppv)->AddRef();
    return S_OK;
}

ULONG CKXDatabase::NonDelegatingAddRef()
{
    return m_refs.increment();
}

ULONG CKXDatabase::NonDelegatingRelease()
{
    // The count is kept in a local because no member may be touched after the delete.
    const ULONG count = m_refs.decrement();
    if (count == 0)
        delete this;
    return count;
}

HRESULT CKXDatabase::QueryInterface(REFIID riid, void** ppv)
{
    return m_outer->QueryInterface(riid, ppv);
}

ULONG CKXDatabase::AddRef()
{
    return m_outer->AddRef();
}

ULONG CKXDatabase::Release()
{
    return m_outer->Release();
}

// An unknown kind answers E_NOTIMPL, every other failure E_FAIL. On success the caller owns the
// array, which comes from the COM task allocator and is to be freed with CoTaskMemFree.
HRESULT CKXDatabase::KXCptGet(const GUID* kind, int elementSize, tagKXCPTDBS* out)
{
    if (!kind || *kind != KXCPT_KIND_CPTDB)
        return E_NOTIMPL;
    if (elementSize != static_cast<int>(kxCptDBRecordSize) || !out)
        return E_FAIL;
    // Cleared before the remaining checks, so a failure from here on leaves an empty result.
    out->count = 0;
    out->items = nullptr;
    const int count = m_componentInfo ? m_componentInfo->componentCount() : 0;
    if (count <= 0)
        return E_FAIL;
    auto* records = static_cast<tagKXCPTDB*>(CoTaskMemAlloc(SIZE_T(count) * sizeof(tagKXCPTDB)));
    if (!records)
        return E_FAIL;
    // fillRecord can return early, so the fields it does not reach must already be zero.
    std::memset(records, 0, SIZE_T(count) * sizeof(tagKXCPTDB));
    for (int i = 0; i < count; ++i)
        fillRecord(i, records[i]);
    // Set only after every record has been filled.
    out->count = static_cast<ULONG>(count);
    out->items = records;
    return S_OK;
}

// Needs m_componentInfo; KXCptGet ensures it, as its count is 0 without one.
void CKXDatabase::fillRecord(int index, tagKXCPTDB& record) const
{
    const FirmComponentInfo& info = *m_componentInfo;
    // Columns that the table lacks come back as 0.
    record.column0 = static_cast<std::int16_t>(info.columnValue(index, 0));
    record.column1 = static_cast<std::int16_t>(info.columnValue(index, 1));
    record.column2 = static_cast<std::int16_t>(info.columnValue(index, 2));
    record.column3 = static_cast<std::int16_t>(info.columnValue(index, 3));
    record.data = toWideString(m_resourceInfo ? m_resourceInfo->typeText() : QString());
    // The addresses themselves: they point into the module's constant tables,
    // so a copy needs no freeing and none can leak.
    const QString name = info.displayName(index);
    // Both lookups go by name, not by index: components with the same display name get the first
    // one's addresses, and an empty name gets those of component 0.
    record.descriptor = const_cast<void*>(info.descriptorOf(name));
    record.funcAttrs = const_cast<void*>(info.functionListOf(name));
    record.version = info.packedVersion();

    // The component list can be longer than the module's rows. With componentCount 2 and three
    // listed components, the record at index 2 keeps its columns and addresses, but its I/O fields
    // and names stay zero.
    if (index >= m_module.componentCount) {
        qCWarning(lcDatabase, "ASSERT: \"%s\" in %s (%d)", "varIndex < ioChannelNum", "Database/Common/KXDatabase",
                  150);
        return;
    }
    const KXIoRow& row = m_module.ioRows[index];
    record.inputs = row.inputs;
    record.outputs = row.outputs;
    record.inMaskLow = row.inputMaskLow;
    record.inMaskHigh = row.inputMaskHigh;
    record.outMaskLow = row.outputMaskLow;
    record.outMaskHigh = row.outputMaskHigh;
    record.name = toWideString(tableText(m_module.displayNames[index]));
    record.typeName = toWideString(tableText(m_module.typeNames[index]));
}

// ---- class factory ------------------------------------------------------------------

KXDatabaseFactory::KXDatabaseFactory(const KXDatabaseModule& module)
    : KXClassFactory(kClassName, CKXDatabase::serverCounts()), m_module(module)
{
}

INonDelegatingUnknown* KXDatabaseFactory::createObject(IUnknown* outer)
{
    // Gives null instead of an exception when memory runs out. The non-delegating interface is
    // returned so that counting on it reaches this object even when there is an outer one.
    return new (std::nothrow) CKXDatabase(outer, m_module);
}
