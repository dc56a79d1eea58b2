#pragma once
// The memory engine's interface as the document and its tests see it. The
// contract (request types, results, file format, threading) is in
// docs/memory-engine.md.

#include "ComBase.h"
#include "KXRecords.h"
#include "SharedGuids.h"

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
inline constexpr GUID KXMEM_PARAMETER = DocGuid::Parameter;
inline constexpr GUID KXMEM_MEMORY_TYPE = DocGuid::EngineMemoryType;
inline constexpr GUID KXMEM_STATE = DocGuid::MemoryState;
inline constexpr GUID KXMEM_CURRENT_DATA = DocGuid::SceneStore;
// What the engine reports to its host: the parameters that changed, as a
// tagKXPRMS list passed with the record size 152.
inline constexpr GUID KXMEM_PARAMETERS_CHANGED = DocGuid::ParametersChanged;
inline constexpr GUID KXMEM_RECALL_DATA = DocGuid::SceneRecall;
// The flag of a KXMEM_RECALL_DATA set. 0 loads the whole buffer: a memory's
// own "current" file. With KXMEM_RECALL_KEEP_SAFE the recall-safe components
// and instances keep their state. With KXMEM_RECALL_KEEP_ACCESS every flag
// word keeps its access fields (bits 0-9, the roles' rights): the rights are
// the project's, set only through the access management and kept on a
// device in its role file, so neither a scene nor a device's current state
// may carry them back from the time it was stored.
inline constexpr DWORD KXMEM_RECALL_KEEP_SAFE = 1;
inline constexpr DWORD KXMEM_RECALL_KEEP_ACCESS = 2;

// Links (docs/memory-engine.md, "Links").
inline constexpr GUID KXMEM_LINKS = DocGuid::EngineLinks;
inline constexpr GUID KXMEM_DOC_LINK = DocGuid::Link;
inline constexpr GUID KXMEM_LINK_ZERO = DocGuid::EngineLinkZero;
inline constexpr GUID KXMEM_LINK_SWITCHES = DocGuid::EngineLinkSwitches;
inline constexpr GUID KXMEM_LINK_ON = DocGuid::LinkOffsetMode;
inline constexpr GUID KXMEM_LINK_RANGE = DocGuid::LinkRange;
inline constexpr GUID KXMEM_LINK_ITEMS = DocGuid::LinkItems;
inline constexpr GUID KXMEM_COMPONENT_LINK = DocGuid::LinkEntry;
inline constexpr GUID KXMEM_LINK_OFFSET = DocGuid::AreaOffset;

// Components and elements, the parameter read, the memory's tables.
inline constexpr GUID KXMEM_ELEMENT = DocGuid::Element;
inline constexpr GUID KXMEM_ELEMENT_EX = DocGuid::ElementExtension;
KX_DEFINE_GUID(KXMEM_COMPONENTS, 0x930CA137, 0x240D, 0x47A5, 0xA7, 0x88, 0x12, 0xEA, 0x8D, 0xE5, 0xAB, 0xCB);
inline constexpr GUID KXMEM_FIND_PARAMETER = DocGuid::ComponentSummary;
inline constexpr GUID KXMEM_PARAMETER_FLAGS = DocGuid::InitComponent;
inline constexpr GUID KXMEM_SAMPLE_RATE = DocGuid::SampleRate;
inline constexpr GUID KXMEM_PARAMETER_NAMES = DocGuid::EngineParameterNames;
inline constexpr GUID KXMEM_PARAMETER_MINIMUMS = DocGuid::EngineParameterMinimums;
// Presets, locks, recall-safe data, extra bits and the records a memory keeps
// for the document.
inline constexpr GUID KXMEM_CPT_PRESET = DocGuid::CptPreset;
inline constexpr GUID KXMEM_ELM_PRESET = DocGuid::ElmPreset;
inline constexpr GUID KXMEM_PRESET_COMPARE = DocGuid::CptPresetNames;
inline constexpr GUID KXMEM_CPT_LOCK = DocGuid::PresetWorkItem;
inline constexpr GUID KXMEM_CPT_SAFE = DocGuid::PresetCatalogue;
inline constexpr GUID KXMEM_ELM_SAFE = DocGuid::RecallSafeElement;
inline constexpr GUID KXMEM_RECALL_SAFE_DATA = DocGuid::RecallSafe;
inline constexpr GUID KXMEM_EXTRA_BITS = DocGuid::EngineExBitGet;
inline constexpr GUID KXMEM_EXTRA_BITS_IN = DocGuid::EngineExBitSet;
inline constexpr GUID KXMEM_PRESET_BLOCK = DocGuid::PresetHeader;
inline constexpr GUID KXMEM_WORD_CLOCK = DocGuid::MemoryValue;
// get only: a quint64 that every successful change of what the memory's file
// buffers hold moves on (docs/memory-engine.md, "Change count").
KX_DEFINE_GUID(KXMEM_CHANGE_COUNT, 0xAB2361D9, 0xAD1B, 0x43BB, 0xBB, 0x47, 0xD5, 0x32, 0x0F, 0xDB, 0x4F, 0x17);
