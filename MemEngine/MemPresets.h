#pragma once
// Component and element presets of a memory, and the component locks that
// share the preset mask. A preset's values travel in a checked buffer (the
// file envelope of MemFile, kinds ComponentPreset and ElementPreset), so that
// a preset handed between memories, files and models is either taken whole or
// refused. Engine thread only.

#include "KXRecords.h"
#include "MemStore.h"

#include <vector>

namespace MemPresets {

// The parts of a component preset record (tagKXCPT_PRESET::select).
constexpr DWORD kName = 1;
constexpr DWORD kMask = 2;
constexpr DWORD kValues = 4;

// `get` by the component number in the record: with kName the name (task
// memory), with kMask the mask, with kValues the values buffer together with
// name and mask (select then reads 7). A select of 0 asks for everything.
HRESULT getComponent(const MemComponents& components, const MemStore& store, tagKXCPT_PRESET& record);
// `set`: kValues with a buffer applies its values, name and mask; kValues
// without one takes the record's name and mask; kName and kMask then take the
// record's. Changed values are appended to `changed`; `touched` tells whether
// anything at all changed. A buffer of another component or a damaged one is
// refused with E_INVALIDARG and nothing changes.
HRESULT setComponent(MemComponents& components, MemStore& store, const tagKXCPT_PRESET& record,
                     std::vector<KXPRM_ID>& changed, bool& touched);
// S_OK when every value of the record's buffer equals the component's present
// value (after the range rule), S_FALSE when one differs.
HRESULT compareComponent(const MemComponents& components, const tagKXCPT_PRESET& record);

// One element instance, or every instance when x and y are both 0xFFFF.
HRESULT getElement(const MemComponents& components, tagKXELM_PRESET& record);
// Values are matched by instance and parameter name, so that an element preset
// carries between models whose components differ; a buffer of another element,
// or of all instances for one instance (or the other way round), is refused.
HRESULT setElement(MemComponents& components, const tagKXELM_PRESET& record, std::vector<KXPRM_ID>& changed);

// Component locks: the lock mask is the component's preset mask.
HRESULT getLock(const MemComponents& components, const MemStore& store, tagKXCPTLOCK& record);
HRESULT setLock(const MemComponents& components, MemStore& store, const tagKXCPTLOCK& record, bool& touched);
HRESULT lockList(const MemComponents& components, const MemStore& store, KXRecordList<tagKXCPTLOCK>& list);

// Component recall-safe switches (tagKXSAFE: component number, safe flag).
HRESULT getSafe(const MemComponents& components, const MemStore& store, tagKXSAFE& record);
HRESULT setSafe(const MemComponents& components, MemStore& store, const tagKXSAFE& record);
HRESULT safeList(const MemComponents& components, const MemStore& store, tagKXSAFES& list);

} // namespace MemPresets
