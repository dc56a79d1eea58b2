// The engine's requests for presets, locks, recall-safe data, extra bits and
// the records a memory keeps for the document (docs/memory-engine.md,
// "Presets and locks", "Recall-safe" and "Stored data").

#include "MemEngine.h"

#include "MemPresets.h"

// Requests are routed by their type id: work on component values goes to MemPresets, while kept
// records and buffers go to m_store. The type alone decides which struct the untyped pointer is
// cast to, so a caller must pass the one that belongs to its id. Writes advance m_changes, which
// tells a file holder that its buffer may be out of date. Preset writes go further, deriving the
// logic's flags and then telling the host.
HRESULT CMemEngine::getStored(const GUID& type, void* area)
{
    if (type == KXMEM_CPT_PRESET)
        return MemPresets::getComponent(m_cpts, m_store, *static_cast<tagKXCPT_PRESET*>(area));
    if (type == KXMEM_ELM_PRESET)
        return MemPresets::getElement(m_cpts, *static_cast<tagKXELM_PRESET*>(area));
    // The preset is input only here; the answer comes back in the HRESULT.
    if (type == KXMEM_PRESET_COMPARE)
        return MemPresets::compareComponent(m_cpts, *static_cast<const tagKXCPT_PRESET*>(area));
    if (type == KXMEM_CPT_LOCK)
        return MemPresets::getLock(m_cpts, m_store, *static_cast<tagKXCPTLOCK*>(area));
    if (type == KXMEM_CPT_SAFE)
        return MemPresets::getSafe(m_cpts, m_store, *static_cast<tagKXSAFE*>(area));
    if (type == KXMEM_RECALL_SAFE_DATA)
        return handOutBuffer(m_store.recallSafeBuffer(m_cpts), *static_cast<tagKXPRESET*>(area));
    // Reading and writing use different ids: a set must carry KXMEM_EXTRA_BITS_IN, and one with
    // this id ends in E_NOTIMPL.
    if (type == KXMEM_EXTRA_BITS)
        return handOutBuffer(m_store.extraBitsBuffer(), *static_cast<tagKXPRESET*>(area));
    if (type == KXMEM_PRESET_BLOCK) {
        auto* out = static_cast<tagKXPRESET*>(area);
        const HRESULT hr = handOutBuffer(m_store.block(), *out);
        // The flag is filled in only once the bytes were handed out.
        if (SUCCEEDED(hr))
            out->flag = m_store.blockFlag();
        return hr;
    }
    if (type == KXMEM_WORD_CLOCK) {
        *static_cast<DWORD*>(area) = m_store.wordClock();
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT CMemEngine::setStored(const GUID& type, void* record)
{
    if (type == KXMEM_CPT_PRESET || type == KXMEM_ELM_PRESET) {
        std::vector<KXPRM_ID> changed;
        bool touched = false;
        const HRESULT hr = type == KXMEM_CPT_PRESET
                               ? MemPresets::setComponent(m_cpts, m_store, *static_cast<const tagKXCPT_PRESET*>(record),
                                                          changed, touched)
                               : MemPresets::setElement(m_cpts, *static_cast<const tagKXELM_PRESET*>(record), changed);
        if (FAILED(hr))
            return hr;
        // setElement has no `touched` to report through, so an element preset counts only by its
        // changed values.
        if (touched || !changed.empty())
            ++m_changes;
        // The component's settings stand as the preset holds them: the logic
        // only derives its flags from them.
        const DWORD number = *static_cast<const DWORD*>(record);
        std::vector<DWORD> lookAgain;
        // The number was read from the record's first DWORD, so both preset structs must begin
        // with it. deriveFlags keeps the two lists parallel: after three preset values and two
        // derived changes, both hold five entries, the first three words being filler.
        if (MemComponent* component = componentAt(number))
            deriveFlags(number, *component, changed, lookAgain);
        reportChanges(changed, 0, &lookAgain);
        return hr;
    }
    if (type == KXMEM_CPT_LOCK) {
        bool touched = false;
        const HRESULT hr = MemPresets::setLock(m_cpts, m_store, *static_cast<const tagKXCPTLOCK*>(record), touched);
        // Decided by `touched`, not by hr: a success that leaves it false does not advance the
        // counter.
        if (touched)
            ++m_changes;
        return hr;
    }
    if (type == KXMEM_CPT_SAFE) {
        const HRESULT hr = MemPresets::setSafe(m_cpts, m_store, *static_cast<const tagKXSAFE*>(record));
        // setSafe gives no word on whether anything changed, so every success counts.
        if (SUCCEEDED(hr))
            ++m_changes;
        return hr;
    }
    if (type == KXMEM_ELM_SAFE) {
        m_store.setElementSafe(*static_cast<const tagKXELM_SAFE*>(record));
        ++m_changes;
        return S_OK;
    }
    if (type == KXMEM_RECALL_SAFE_DATA || type == KXMEM_EXTRA_BITS_IN || type == KXMEM_PRESET_BLOCK) {
        QByteArray bytes;
        HRESULT hr = presetBytes(*static_cast<const tagKXPRESET*>(record), bytes);
        // Leaving here keeps both the store and the counter as they were.
        if (FAILED(hr))
            return hr;
        if (type == KXMEM_RECALL_SAFE_DATA)
            hr = m_store.loadRecallSafe(bytes, m_cpts);
        else if (type == KXMEM_EXTRA_BITS_IN)
            hr = m_store.loadExtraBits(bytes, m_cpts);
        else
            m_store.setBlock(bytes, static_cast<const tagKXPRESET*>(record)->flag);
        // setBlock returns nothing, so hr still holds the success of presetBytes and a new block
        // is counted.
        if (SUCCEEDED(hr))
            ++m_changes;
        return hr;
    }
    if (type == KXMEM_WORD_CLOCK) {
        m_store.setWordClock(*static_cast<const DWORD*>(record));
        ++m_changes;
        return S_OK;
    }
    return E_NOTIMPL;
}

// The key is ignored, so it cannot narrow a list.
HRESULT CMemEngine::listStored(const GUID& type, void*, void* list)
{
    if (type == KXMEM_CPT_LOCK)
        return MemPresets::lockList(m_cpts, m_store, *static_cast<KXRecordList<tagKXCPTLOCK>*>(list));
    if (type == KXMEM_CPT_SAFE)
        return MemPresets::safeList(m_cpts, m_store, *static_cast<tagKXSAFES*>(list));
    if (type == KXMEM_ELM_SAFE)
        return m_store.elementSafeList(static_cast<tagKXELM_SAFES*>(list));
    return E_NOTIMPL;
}
