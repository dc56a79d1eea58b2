#pragma once
// The memory engine object: one memory's components, their parameters and
// current values. Created by class id through the server's factory; lives on
// the thread of its creator and takes no locks (docs/memory-engine.md).

#include "ComAggregation.h"
#include "KXInterfaces.h"
#include "KXMemEngine.h"
#include "MemComponent.h"
#include "MemLinks.h"
#include "MemElements.h"
#include "MemStore.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class CMemEngine final : public IKXMemEngine, public IKXInitialize, public INonDelegatingUnknown {
public:
    CMemEngine(IUnknown* outer, KXServerCounts& counts);
    ~CMemEngine();
    CMemEngine(const CMemEngine&) = delete;
    CMemEngine& operator=(const CMemEngine&) = delete;

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingAddRef() override { return m_refs.increment(); }
    ULONG NonDelegatingRelease() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    // IKXInitialize. The host is kept without a reference: it owns the memory.
    HRESULT Initialize(IUnknown* host) override;
    HRESULT Uninitialize() override;

    HRESULT addCpt(DWORD number, const tagKXCPTDB* record) override;
    HRESULT removeCpt(DWORD number) override;
    HRESULT get(const GUID* type, void* area) override;
    HRESULT set(const GUID* type, void* record) override;
    HRESULT getList(const GUID* type, void* key, void* list) override;
    HRESULT unused() override { return E_NOTIMPL; }
    HRESULT getState(void* area) override;
    HRESULT insert(const GUID* type, void* record, void* second) override;
    HRESULT remove(const GUID* type, void* record, void* second) override;
    HRESULT setStrings(const GUID* type, void* area, tagKXSTRS* strings) override;

    // The current values as a file buffer in task memory, as
    // KXMEM_CURRENT_DATA hands it out, and their reading back: a buffer that
    // fails any check changes nothing and gives E_INVALIDARG.
    HRESULT handOutCurrentValues(tagKXPRESET& out) const;
    // A recall (`recall` true) leaves recall-safe components and element
    // instances as they are.
    HRESULT loadCurrentValues(const QByteArray& buffer, bool recall = false);

private:
    // One value read from a current-values buffer, checked but not yet stored.
    struct PendingValue {
        MemComponent* component;
        size_t slot;
        MemValue value;
        KXPRM_ID id;
    };
    // Everything a current-values buffer would change, gathered while the
    // whole buffer is checked and applied only when all of it passed.
    struct MemLoad {
        std::vector<PendingValue> values;
        std::optional<MemLinkState> links;
        MemStore::Load store;
        bool recall = false;
    };

    // The values section, appended to out; about valuesSectionSize bytes.
    [[nodiscard]] qsizetype valuesSectionSize() const;
    void appendValuesSection(QByteArray& out) const;
    void saveCurrentValuesInto(QByteArray& out) const;
    [[nodiscard]] bool checkValuesSection(const QByteArray& section, MemLoad& load) const;

    // Tells the host about parameters that changed other than by its own
    // write of that value (ganging, presets, loading, initialising). One call
    // per request; nothing without a host, without IKXClientServices, or for a
    // memory whose type flag is 0.
    // `flags` are added to each reported record's request word.
    void reportChanges(const std::vector<KXPRM_ID>& changed, DWORD flags = 0);

    // The component under number, or null; a memory is read and written
    // component by component, so the last one found is asked first.
    [[nodiscard]] MemComponent* componentAt(DWORD number) const;
    HRESULT getParameter(tagKXPRM* record) const;
    // get for every type but the parameter read.
    HRESULT getOther(const GUID* type, void* area);
    HRESULT setParameter(const tagKXPRM* record);
    // Counts a successful change of the memory's state.
    HRESULT counted(HRESULT hr);
    // A hold on the shared library that contains `address`; empty when it is
    // not in one.
    static std::shared_ptr<void> pinModule(const void* address);
    HRESULT setParameterFlags(const tagKXPRM* record);
    HRESULT substitute(tagKXPRM* record) const;
    // The memory's name and minimum tables onto component `number`.
    void applyTables(DWORD number, MemComponent& component) const;

    // Presets, locks, recall-safe data, extra bits and kept records
    // (MemEngineStore.cpp); E_NOTIMPL for a type that is not theirs.
    HRESULT getStored(const GUID& type, void* area);
    HRESULT setStored(const GUID& type, void* record);
    HRESULT listStored(const GUID& type, void* key, void* list);

    KXRefCount m_refs;
    KXNonDelegatingUnknown m_inner;
    IUnknown* m_outer;
    KXServerCounts& m_counts;
    IUnknown* m_host = nullptr;
    QString m_path;
    DWORD m_flag = 0;
    DWORD m_changes = 0;
    // The database module of each component, held mapped: the component's
    // display-text formatters are its functions, and whoever created the
    // database may release it and let the runtime unload it while the
    // component is still in this memory. Declared first, so released last.
    std::map<DWORD, std::shared_ptr<void>> m_modules;
    MemComponents m_cpts;
    // The component last found by number; m_lastNumber is kNoComponent, a
    // number no address carries, while there is none (before the first
    // lookup and after the component list changed).
    static constexpr DWORD kNoComponent = 0xFFFFFFFF;
    mutable DWORD m_lastNumber = kNoComponent;
    mutable MemComponent* m_lastComponent = nullptr;
    MemLinks m_links{m_cpts};
    DWORD m_sampleRate = 0;
    std::int32_t m_rateSelector = 0; // the formatters' code of m_sampleRate, asked on every read
    std::vector<MemStringEntry> m_names;
    std::vector<MemStringEntry> m_minimums;
    MemStore m_store;
};
