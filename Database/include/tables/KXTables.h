#pragma once
// The static tables of a component database, compiled into each module.
//
// The records KXCptGet hands out carry the addresses of a component's
// descriptor and function-attribute list, which the document passes on to the
// memory engine: this layout is an interface between deliverables. Field order
// is fixed; addresses are 64-bit here, so offsets differ from the 32-bit form.
//
// Two kinds of structure live here:
// - Tag lists (the table block, its items and their resource lists, attribute
//   lists): byte streams of records that are searched by name (findTag), each a
//   40-byte header followed by its data padded to a multiple of 4 bytes. They
//   are packed to 4 bytes so that an address inside them does not add padding;
//   read them byte-wise (memcpy), never through a typed pointer to a field.
// - Descriptors, element entries, parameter records and the component list:
//   plain structures in natural layout.
//
// Everything is constant and lives as long as the module is loaded, except the
// 4-byte cells, which belong to the memory engine.

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

// ---- callbacks -------------------------------------------------------------------

// Values blocks hold one 32-bit cell per value, edit-flag blocks one 16-bit cell
// (1 = not editable). Results: 1 changed, 0 nothing to change, negative error.
using InitFn = std::int32_t (*)(std::uint32_t* values, std::uint16_t* flags, int n, int m);
using ComponentFn = std::int32_t (*)(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                     const std::uint16_t* previousFlags, int n, int m, int mode);
using ElementFn = std::int32_t (*)(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                   const std::uint16_t* previousFlags, int mode);
// Writes at most size - 1 characters and a terminator into out; 0 or a length on
// success, 0x80000000 (or 0x8000000D) on failure with out empty.
using LcdTextFn = std::uint32_t (*)(char* out, std::uint16_t size, const void* value, std::uint16_t valueType,
                                    std::int32_t selector);
// A null list asks for the number of entries needed, terminator included.
using ElmSelectFn = std::int32_t (*)(std::int32_t, std::int32_t, const std::int32_t* mode, std::int16_t* list);
using SlotDelayFn = std::int32_t (*)(std::int32_t sampleRate);

// The "empty functions" of the second component and element slots: take no action.
std::int32_t emptyComponentFunction(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                    const std::uint16_t* previousFlags, int n, int m, int mode);
std::int32_t emptyElementFunction(std::uint32_t* values, std::uint16_t* flags, const std::uint32_t* previousValues,
                                  const std::uint16_t* previousFlags, int mode);

// ---- tag lists (packed to 4 bytes) -------------------------------------------------

#pragma pack(push, 4)

struct KXTagHeader {
    char name[24];
    std::uint32_t hasValue; // 1 for a record carrying a value, 0 for group headers and "END TAG"
    std::uint32_t zero;
    std::uint32_t elements;
    std::uint32_t size; // of one element; 0 ends a list
};

struct KXTagAddress {
    KXTagHeader header;
    const void* data;
};

struct KXTagU32 {
    KXTagHeader header;
    std::uint32_t value;
};

struct KXTagInfo {
    KXTagHeader header;
    std::uint32_t values[5];
};

struct KXTagType {
    KXTagHeader header;
    char id[24];
    char name[24];
};

// The first bytes of a table-block item, before its tag records.
struct KXItemHeader {
    char name[24];
    std::uint32_t n;
    std::uint32_t m;
};

// The module's root constant; its tag list follows directly.
struct KXTableBlockHeader {
    char tag[4]; // "CPT"
    const void* componentList;
    const void* end; // first byte after the block's "END TAG", or null
    char version[8]; // "30.00.01"; read at fixed positions, so "1.01.00" works too
    std::uint32_t zero;
    char typeText[24];
    std::uint32_t componentCount;
    char columnName[48];
};

// Attribute lists: entries laid end to end, ended by "_END_" (size 0).
struct KXAttributeHeader {
    char name[32];
    char version[12];   // "00.00.00 A"
    std::uint32_t size; // of the value that follows
    std::uint32_t zero;
};

struct KXAttributeU32 {
    KXAttributeHeader header;
    std::uint32_t value;
};

struct KXElmSelectAttribute {
    KXAttributeHeader header;
    ElmSelectFn value;
};

struct KXSlotDelayAttribute {
    KXAttributeHeader header;
    SlotDelayFn value;
};

// The attribute lists of parameter records.
struct KXParameterAttributes {
    KXAttributeU32 dispType;
    KXAttributeU32 dispTypeR;
    KXAttributeHeader end;
};

struct KXEditableParameterAttributes {
    KXAttributeU32 dispType;
    KXAttributeU32 dispTypeR;
    KXAttributeU32 editProperty;
    KXAttributeHeader end;
};

#pragma pack(pop)

static_assert(sizeof(KXTagHeader) == 40, "a tag header is 40 bytes");
static_assert(offsetof(KXTagAddress, data) == 40 && offsetof(KXTagU32, value) == 40, "tag data follows the header");
static_assert(sizeof(KXItemHeader) == 32, "an item header is 32 bytes");
static_assert(sizeof(KXAttributeHeader) == 52, "an attribute entry's value starts at 52");
static_assert(sizeof(KXAttributeU32) == 56 && offsetof(KXElmSelectAttribute, value) == 52,
              "attribute entries take 52 + size bytes");
static_assert(sizeof(KXParameterAttributes) == 2 * 56 + 52, "attribute entries are laid end to end");

constexpr char kxTagEnd[] = "END TAG";
constexpr char kxAttributeEnd[] = "_END_";
constexpr std::uint32_t kxTagFound = 0;
constexpr std::uint32_t kxTagEndReached = 0xC0000000u;
constexpr std::uint32_t kxTagBoundReached = 0x80000000u;
// How far the readers search a tag list.
constexpr std::size_t kxTagSearchBound = 0x40000;

// ---- descriptors (natural layout) ----------------------------------------------------

// A 4-byte parameter-record value in the record's value type (a float for 0x0404).
union KXValue32 {
    std::int32_t i;
    float f;
    constexpr KXValue32(std::int32_t v) : i(v) {}
    constexpr KXValue32(float v) : f(v) {}
};

// A default, or for a text parameter the address of its default text.
union KXDefaultValue {
    std::int32_t i;
    float f;
    const char* text;
    constexpr KXDefaultValue(std::int32_t v) : i(v) {}
    constexpr KXDefaultValue(float v) : f(v) {}
    constexpr KXDefaultValue(const char* v) : text(v) {}
};

struct KXParameterRecord {
    const char* name;         // a leading "_" or "__" marks an internal parameter
    std::uint32_t valueType;  // 0x0001 ... 0x0404, 0x0301 for a text
    std::uint32_t arrayCount; // 0 for a single value
    KXValue32 minimum;
    KXValue32 maximum; // a text's maximum length in bytes
    KXDefaultValue defaultValue;
    KXValue32 step;
    const char* unit;
    LcdTextFn formatter;
    std::uint32_t zero36;
    const void* attributes;
    std::uint32_t zero44;
};

struct KXElementEntry {
    const char* name;
    std::uint32_t parameterCount;
    std::uint32_t instanceSize; // bytes of one instance, packed
    std::uint32_t instances;    // instances per channel << 16 | channels
    const KXParameterRecord* const* parameters;
    ElementFn elementFn;
    ElementFn secondElementFn;
};

struct KXComponentDescriptor {
    const char* name; // "SpkProc_2x1"
    const char* version;
    std::uint32_t elementCount;
    std::uint32_t packedSize; // sum over elements of instances x instance size
    const KXElementEntry* elements;
    std::uint32_t field20;
    const void* tableBlockEnd;
    std::uint32_t* cell; // writable, zero at load, or null
    ComponentFn componentFn;
    ComponentFn secondComponentFn;
    std::uint32_t sizeN; // N << 16
    std::uint32_t sizeM;
    InitFn initFn;
    const char* displayName;      // the key by which FirmComponentInfo finds the component
    KXAttributeHeader attributes; // inline; only "_END_"
};

// ---- what the server reads besides the table block --------------------------------------

struct KXIoRow {
    std::uint32_t inputs;
    std::uint32_t outputs;
    std::uint32_t inputMaskLow;
    std::uint32_t inputMaskHigh;
    std::uint32_t outputMaskLow;
    std::uint32_t outputMaskHigh;
};

// One database module's constants.
struct KXDatabaseModule {
    GUID clsid;
    const char* registryKey;  // "Components" or "Cards"
    const char* registryType; // the module's own name
    const KXTableBlockHeader* tableBlock;
    const char* const* displayNames; // one per component
    const char* const* typeNames;    // one per component
    const KXIoRow* ioRows;           // one per component
    std::uint16_t componentCount;
};

// The module the server of this library serves; defined by the generated tables.
const KXDatabaseModule& kxThisDatabase();
