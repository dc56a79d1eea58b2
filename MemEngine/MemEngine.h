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
    // `flag` as a KXMEM_RECALL_DATA set gives it (KXMEM_RECALL_KEEP_SAFE,
    // KXMEM_RECALL_KEEP_ACCESS).
    HRESULT loadCurrentValues(const QByteArray& buffer, DWORD flag = 0);

private:
    // A value a current-values buffer changed, with what it held before.
    struct LoadedValue {
        MemComponent* component;
        size_t slot;
        MemValue before;
    };
    // Everything a current-values buffer changes. Its values are stored as
    // they are read, each checked as it comes, and put back in reverse order
    // (`undo`) when any part of the buffer fails; the other parts are checked
    // whole and applied only when all of it passed, so that a damaged file
    // never half-loads the memory.
    struct MemLoad {
        std::vector<LoadedValue> undo;
        std::vector<KXPRM_ID> changed;
        std::optional<MemLinkState> links;
        MemStore::Load store;
        bool recall = false;
    };

    // The values section, appended to out; about valuesSectionSize bytes.
    [[nodiscard]] qsizetype valuesSectionSize() const;
    void appendValuesSection(QByteArray& out) const;
    void saveCurrentValuesInto(QByteArray& out) const;
    // The values section into the memory; false when it overruns its data.
    [[nodiscard]] bool loadValuesSection(const QByteArray& section, MemLoad& load);
    // The records of `component` (number `number`) while they are the ones
    // its own save writes, in its order: `done` counts those taken, and the
    // first that differs is left for loadValueRecord. False when a record
    // overruns the data.
    [[nodiscard]] bool loadOwnRecords(MemReader& in, DWORD number, MemComponent& component, quint32 count,
                                      quint32& done, MemLoad& load);
    // Any one record, its address looked up; `component` is null for one that
    // is read past.
    [[nodiscard]] bool loadValueRecord(MemReader& in, DWORD number, MemComponent* component, MemLoad& load);
    // A number of `record` in instance `instance` (memFileInstanceKey)
    // checked by the range rule and stored when it changes the slot; out of
    // line, as the walk that calls it rarely needs it.
    [[gnu::noinline]] static void loadNumber(MemLoad& load, MemComponent& component, DWORD number, size_t slot,
                                             double value, const MemFileRecord& record, quint64 instance);
    static void storeLoaded(MemLoad& load, MemComponent& component, size_t slot, const MemValue& value,
                            const KXPRM_ID& id);
    // storeLoaded for a number parameter's slot: no text to look for.
    static void storeLoadedNumber(MemLoad& load, MemComponent& component, size_t slot, double value,
                                  const KXPRM_ID& id);
    static void undoLoad(MemLoad& load);

    // Tells the host about parameters that changed other than by its own
    // write of that value (ganging, presets, loading, initialising). One call
    // per request; nothing without a host, without IKXClientServices, or for a
    // memory whose type flag is 0.
    // `flags` are added to each reported record's request word.
    // `perRecord`, when given, holds one more word per record of `changed`
    // (KXPrmLogic::LookAgain for a change of flags or selection only).
    void reportChanges(const std::vector<KXPRM_ID>& changed, DWORD flags = 0,
                       const std::vector<DWORD>* perRecord = nullptr);
    // The logic's flags and selection derived from the values of component
    // `number` as they stand; what changed appended to `changed`, with its
    // word in `perRecord` (which is first filled up to the size of `changed`).
    void deriveFlags(DWORD number, MemComponent& component, std::vector<KXPRM_ID>& changed,
                     std::vector<DWORD>& perRecord);
    // The logic's part of a host write whose values (with what they were
    // before) are `written`, the first the host's own; false when a function
    // failed and everything was put back. `stampBefore` is the logic stamp,
    // before any of the writes, of the component it names (0 for none).
    bool runLogic(const std::vector<std::pair<KXPRM_ID, MemValue>>& written, bool asIs, std::vector<KXPRM_ID>& report,
                  std::vector<DWORD>& perRecord, std::pair<DWORD, std::uint64_t> stampBefore = {});

    // The component under number, or null; a memory is read and written
    // component by component, so the last one found is asked first.
    [[nodiscard]] MemComponent* componentAt(DWORD number) const;
    HRESULT getParameter(tagKXPRM* record) const;
    // get for every type but the parameter read.
    HRESULT getOther(const GUID* type, void* area);
    // set for every type but the parameter write.
    HRESULT setOther(const GUID* type, void* record);
    HRESULT setParameter(const tagKXPRM* record);
    // Counts a successful change of the memory's state.
    HRESULT counted(HRESULT hr);
    // A hold on the shared library that contains `address`; empty when it is
    // not in one.
    // A hold on the module of a database's component, and where it is mapped.
    struct ModulePin {
        const void* base = nullptr;
        std::shared_ptr<void> handle;
    };
    [[nodiscard]] ModulePin pinModule(const void* address) const;
    HRESULT setParameterFlags(const tagKXPRM* record);
    // setParameter for a value of a component with logic when no link can
    // gang it and the value is not taken as it is.
    HRESULT setLogicParameter(MemComponent& component, const tagKXPRM* record, size_t slot);
    // Its logic, after the value at `slot` (address `id`) moved from `before`;
    // `stampBefore` the component's logic stamp before the write.
    HRESULT logicAfterWrite(MemComponent& component, const KXPRM_ID& id, size_t slot, const MemValue& before,
                            std::uint64_t stampBefore);
    std::vector<MemLogicChange> m_logicChanges;
    // The blocks the components' functions run on, for all of them.
    MemLogicScratch m_logicScratch;
    // A global link's offset, and what the logic derives from it.
    HRESULT setLinkOffset(const tagKXLINK_OFFSET& offset);
    HRESULT substitute(tagKXPRM* record) const;
    // The memory's name and minimum tables onto component `number`, in
    // place of what earlier tables gave it unless it is `fresh` (just built
    // or copied from one built, so that it has nothing to take back).
    void applyTables(DWORD number, MemComponent& component, bool fresh = false) const;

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
    // Moved on by every change of the file buffers' content (and a few that
    // need not, to be safe): a memory that finds it where it was when a file
    // last held its buffer need not fetch the buffer to compare again.
    quint64 m_changes = 0;
    // The database module of each component, held mapped: the component's
    // display-text formatters are its functions, and whoever created the
    // database may release it and let the runtime unload it while the
    // component is still in this memory. Declared first, so released last.
    std::map<DWORD, ModulePin> m_modules;
    MemComponents m_cpts;
    // The component last found by number; m_lastNumber is kNoComponent, a
    // number no address carries, while there is none (before the first
    // lookup and after the component list changed).
    static constexpr DWORD kNoComponent = 0xFFFFFFFF;
    mutable DWORD m_lastNumber = kNoComponent;
    mutable MemComponent* m_lastComponent = nullptr;
    MemLinks m_links{m_cpts};
    DWORD m_sampleRate = 0;
    // The formatters' code of m_sampleRate, asked on every read.
    std::int32_t m_rateSelector = MemElements::rateSelector(0);
    std::vector<MemStringEntry> m_names;
    std::vector<MemStringEntry> m_minimums;
    MemStore m_store;
};
