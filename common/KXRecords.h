#pragma once
// The flat records that cross the boundaries between the main program, the
// document server, the Translator and the editor server.
//
// Fields keep the order and widths of the wire description. Records that hold
// pointers (task-memory wide strings, byte blocks, nested arrays) take the
// natural x86_64 layout, so they are larger than their 32-bit form; records
// without pointers keep their exact size, which the static_asserts below pin.
// A KXPRM_VAL's text pointer sits in its 8-byte value slot, so records that
// embed typed values keep their size too.
//
// Whoever needs a record's size (change-record sizes, size checks, notification
// sizes) takes it from the kx...RecordSize constant of that record, never from a
// literal.
//
// Ownership: a record owns every wide string and block its layout marks as
// owned (see RecordRoutines.h); free it with the record's free routine and copy
// it only with its copy routine.

#include "WinTypes.h"

#include <algorithm>
#include <cstddef>

// A record list: a count and a task-memory array of `count` records laid end to
// end. The producer allocates the array with CoTaskMemAlloc, the receiver owns
// it (and, through the records, everything they own).
template <class T>
struct KXRecordList {
    ULONG count;
    T* items;
};
// The list form whose record type only the context knows (notification payloads).
using KXRawList = KXRecordList<void>;

// ---- typed parameter value ----------------------------------------------------

// Type codes of KXPRM_VAL; anything else is unknown.
namespace KXPrmType {
constexpr DWORD Int8 = 1;
constexpr DWORD Int16 = 2;
constexpr DWORD Int32 = 3;
constexpr DWORD UInt8 = 4;
constexpr DWORD UInt16 = 5;
constexpr DWORD UInt32 = 6;
constexpr DWORD Bits8 = 7;
constexpr DWORD Bits16 = 8;
constexpr DWORD Bits32 = 9;
constexpr DWORD Float = 10;
// The value owns a task-memory wide string.
constexpr DWORD Text = 11;
constexpr DWORD Double = 12;
} // namespace KXPrmType

struct KXPRM_VAL {
    DWORD type;
    DWORD reserved; // copied as it is, never interpreted
    // Empty braces would otherwise set only the union's first member, a
    // single byte, and leave the rest (a text's pointer among them) holding
    // whatever the stack held; the full-width member's initialiser makes
    // `KXPRM_VAL v{}` and `KXPRM_VAL{}` clear all eight bytes.
    union {
        ULONGLONG raw = 0;
        signed char i8;
        SHORT i16;
        LONG i32;
        BYTE u8;
        WORD u16;
        DWORD u32;
        float f;
        double d;
        LPWSTR str;
    } value;
};
static_assert(sizeof(KXPRM_VAL) == 16 && offsetof(KXPRM_VAL, value) == 8, "KXPRM_VAL is 16 bytes, value at 8");

// Bits the memory engine derives for every read of a parameter from its
// component's own logic and never stores, so saved files do not carry them.
namespace KXPrmLogic {
// In the attribute word (tagKXPRM::flags): the component's logic holds this
// value in the current state (a bridged channel, a filter type without a
// gain); controls show it as not editable and refuse the user's writes.
constexpr DWORD Fixed = 0x04000000;
// In the request word (tagKXPRM::select): the element is the copy that does
// not apply in the amplifier's current mode; another element of the same name
// does. The same bit as the host's "not offered" mark, which it joins.
constexpr DWORD OtherCopy = 0x01000000;
// In a report's request word: the flags or the range are to be read again.
constexpr DWORD LookAgain = 0x00800000;
// In a write's request word: the value is one the device holds or reports; it
// is stored as it is, no function derives other values from it, and only the
// edit flags follow it. Never stored; a read does not give it back.
constexpr DWORD AsIs = 0x10000000;
} // namespace KXPrmLogic

// Address of one parameter inside a memory; text form "cpt/elm/x/y/prm/index".
struct KXPRM_ID {
    WORD cpt;
    WORD elm;
    WORD x;
    WORD y;
    WORD prm;
    WORD reserved;
    DWORD index;
};
static_assert(sizeof(KXPRM_ID) == 16, "KXPRM_ID is 16 bytes");

// ---- records ---------------------------------------------------------------------

struct tagKXSTR {
    LPWSTR str;
};

struct tagKXAREA {
    GUID id;
    LPWSTR name;
};

struct tagKXDEV {
    GUID area;
    GUID id;
    LPWSTR label;
    LPWSTR desc;
    LPWSTR mac;
    WORD no;
    WORD reserved;
    LPWSTR extra;
    DWORD word;
};

struct tagKXGP {
    GUID id;
    DWORD type;
    LPWSTR label;
    DWORD no;
};

struct tagKXGP_ITEM {
    GUID dev;
    GUID amp;
    DWORD ch;
};
static_assert(sizeof(tagKXGP_ITEM) == 36, "tagKXGP_ITEM is 36 bytes");

struct tagKXAMP {
    GUID id;
    WORD no;
    WORD reserved;
    LPWSTR label;
    LPWSTR desc;
};

struct tagKXCPT {
    DWORD number;
    LPWSTR label;
    LPWSTR name;
    LPWSTR dbName;
    LPWSTR dbType;
    DWORD version;
    DWORD inputs;
    DWORD outputs;
    ULONGLONG inMask;
    ULONGLONG outMask;
};

// What a component database hands out for each of its components.
struct tagKXCPTDB {
    LONG column0;
    LONG column1;
    LONG column2;
    LONG column3;
    LPWSTR name;
    LPWSTR data;
    // Addresses inside the database module: copied as they are, never freed.
    void* descriptor;
    void* funcAttrs;
    DWORD version;
    DWORD inputs;
    DWORD outputs;
    DWORD reserved44;
    DWORD inMaskLow;
    DWORD inMaskHigh;
    DWORD outMaskLow;
    DWORD outMaskHigh;
    LPWSTR typeName;
    DWORD reserved68;
};

struct tagKXELM {
    DWORD word0;
    WORD elm;
    WORD rows;
    WORD cols;
    WORD prmCount;
    LPWSTR name;
};

struct tagKXPRM {
    KXPRM_ID id;
    // Value slots; see the kxPrm...Slot indexes.
    KXPRM_VAL vals[8];
    // Parts of the record a request means (16 the value, 256 the flag word).
    DWORD select;
    DWORD flags;
};
static_assert(sizeof(tagKXPRM) == 152, "tagKXPRM is 152 bytes");
constexpr int kxPrmMinSlot = 0;
constexpr int kxPrmMaxSlot = 1;
constexpr int kxPrmStepSlot = 3;
constexpr int kxPrmValueSlot = 4;
// The value's display text, a text value.
constexpr int kxPrmTextSlot = 5;
// The parameter's name, a text value.
constexpr int kxPrmNameSlot = 6;
// The parameter's unit, a text value.
constexpr int kxPrmUnitSlot = 7;

using tagKXPRMS = KXRecordList<tagKXPRM>;

// An element with its rows x cols parameter lists; cell (row r, column c) is
// lists[rows * c + r].
struct tagKXELM_EX {
    tagKXELM elm;
    tagKXPRMS* lists;
};

// One linked parameter (also the parameter reference of device writes).
struct tagKXLINK_ITEM {
    GUID device;
    GUID amp;
    DWORD mem;
    KXPRM_ID prm;
};
static_assert(sizeof(tagKXLINK_ITEM) == 52, "tagKXLINK_ITEM is 52 bytes");

struct tagKXLINK {
    DWORD id;
    DWORD cLinkId;
    LONG type;
    DWORD flags;
    LPWSTR label;
    LONG mode;
    tagKXLINK_ITEM memberItem;
    tagKXLINK_ITEM componentItem;
};

struct tagKXSCN {
    GUID id;
    DWORD no;
    LPWSTR label;
    DWORD flags;
};

struct tagKXSCN_ITEM {
    DWORD mem;
    LPWSTR data;
};

struct tagKXSLINK {
    DWORD number;
    LPWSTR label;
};

struct tagKXSLINK_ITEM {
    GUID device;
    GUID amp;
    GUID scene;
};
static_assert(sizeof(tagKXSLINK_ITEM) == 48, "tagKXSLINK_ITEM is 48 bytes");

struct tagKXROLE {
    DWORD id;
    LPWSTR label;
    DWORD security;
    LPWSTR password;
};

struct tagKXCCPANEL {
    GUID id;
    LPWSTR label;
    LONG open;
    DWORD role;
};

// One exception of a repeating event, copied and stored whole (10 bytes).
// Every field not in use holds 0xFF (the year 0xFFFF), and an exception has
// exactly one kind: a year, a month, a date, an hour, a weekday or a week.
struct tagKXEX_EVT {
    WORD year;
    // A month exception's month counts from 0; inside a date it counts from 1.
    BYTE month;
    BYTE day; // 1 to 31, only in a date
    BYTE hour;
    BYTE reserved5[3];
    BYTE weekday; // 0 is Sunday
    BYTE week;    // 0 to 4 the first to the fifth, 5 the last
};
static_assert(sizeof(tagKXEX_EVT) == 10, "event exceptions are 10 bytes");

// A scheduled power command of one amplifier (or of a device without
// amplifiers): when it runs, a single date and time or a repeat rule.
struct tagKXEVT_ITEM {
    LPWSTR name;
    LONG operation; // 0 Standby, 1 Power On
    // Non-zero for a repeating event, which alone owns its exception table;
    // otherwise `exceptions` points at someone else's table.
    LONG repeat;
    union {
        // A one-shot event's date; the month and day count from 1.
        struct {
            WORD year;
            BYTE month;
            BYTE day;
            BYTE hour;
            BYTE minute;
            BYTE second;
            BYTE reserved23;
        };
        struct {
            LONG cycle;     // 0 yearly, 1 monthly, 2 weekly, 3 daily, 4 hourly
            LONG byWeekday; // 0 a day of the month, 1 a weekday of a week of the month
        };
    };
    // The repeat rule's fields; a cycle ignores those it does not use.
    BYTE cycleMonth; // 0 is January
    BYTE cycleWeek;  // 0 to 4 the first to the fifth, 5 the last
    BYTE cycleDay;   // the day of the month from 0, or with byWeekday the weekday (0 Sunday)
    BYTE cycleHour;
    BYTE cycleMinute;
    BYTE cycleSecond;
    BYTE reserved30[2];
    DWORD exceptionCount;
    tagKXEX_EVT* exceptions;
    LONG enabled;
};
static_assert(offsetof(tagKXEVT_ITEM, cycleMonth) == 24 && offsetof(tagKXEVT_ITEM, exceptionCount) == 32
                  && offsetof(tagKXEVT_ITEM, enabled) == 48,
              "tagKXEVT_ITEM keeps its field offsets");

struct tagKXPREFERENCE {
    GUID kind;
    KXPRM_VAL value;
};
static_assert(sizeof(tagKXPREFERENCE) == 32, "tagKXPREFERENCE is 32 bytes");

struct tagKXSAFE {
    DWORD word0;
    DWORD word1;
};
static_assert(sizeof(tagKXSAFE) == 8, "tagKXSAFE is 8 bytes");

struct tagKXELM_SAFE {
    DWORD cpt;
    WORD elm;
    WORD x;
    WORD y;
    WORD reserved;
    DWORD safe;
};
static_assert(sizeof(tagKXELM_SAFE) == 16, "tagKXELM_SAFE is 16 bytes");

struct tagKXUESR {
    GUID id;
    LPWSTR name;
    LPWSTR password;
    DWORD security;
};

struct tagKXDWORD {
    DWORD value;
};
static_assert(sizeof(tagKXDWORD) == 4, "tagKXDWORD is 4 bytes");

// The 6-byte plain records that notifications carry in lists.
#pragma pack(push, 1)
struct tagKXPLAIN6 {
    DWORD word0;
    WORD word1;
};
#pragma pack(pop)
static_assert(sizeof(tagKXPLAIN6) == 6, "6-byte plain records");

// The current selection; `flags` says which parts a read fills or a write means
// (0x01 area, 0x02 device, 0x04 amplifier, 0x08 user, 0x10 scene part,
// 0x20 scene-link part, 0x40 role). The role part is plain bytes to the record
// routines: they never free or duplicate its strings.
struct tagKXCUR {
    tagKXAREA area;
    tagKXDEV dev;
    tagKXAMP amp;
    tagKXUESR user;
    tagKXSCN scn;
    tagKXSLINK sLink;
    tagKXROLE role;
    DWORD flags;
};

// Outcome of a device request: 0 ok, 0x80000000 error, 0x80000001 aborted.
struct KXRESULT {
    DWORD result;
    DWORD progress;
    LPWSTR message;
    GUID guid;
};

struct tagKXLOG {
    DWORD logId;
    DWORD alertType;
    DWORD alertNo;
    DWORD status;
    DWORD count;
    WORD year;
    BYTE month;
    BYTE day;
    BYTE hour;
    BYTE minute;
    BYTE second;
    BYTE reserved;
    LPWSTR text;
};

struct tagKXLOGSETUP {
    LONG enable;
    DWORD recDay;
    LONG autoDel;
    DWORD delDay;
    LPWSTR folder;
    DWORD filter;
};

// Network interface record; same layout and routines as tagKXELM.
struct tagKXIP {
    DWORD ip;
    DWORD netmask;
    DWORD reserved;
    LPWSTR mac;
};

// Accelerator key forwarded between windows; same layout as tagKXELM.
struct tagKXACCELKEY {
    LONG key;
    LONG ascii;
    LONG state;
    LPWSTR text;
};

// A task-memory byte block with its length.
struct tagKXPRESET {
    DWORD size;
    BYTE* data;
    DWORD flag;
};

struct tagKXCPT_PRESET {
    DWORD number;
    LPWSTR name;
    tagKXPRESET preset;
    DWORD mask;
    DWORD select;
};

struct tagKXELM_PRESET {
    DWORD mem;
    WORD elm;
    WORD x;
    WORD y;
    WORD reserved;
    tagKXPRESET preset;
};

// GPI assignments. The embedded parameter (and for outputs the threshold) is
// owned only for the functions that use it (inputs 5 and 6, outputs 4 and 5);
// otherwise those bytes are plain data.
struct tagKXGPI_IN {
    DWORD port;
    DWORD function;
    DWORD allAmps;
    GUID ampId;
    DWORD reserved28;
    DWORD sceneNo;
    DWORD reserved36;
    tagKXPRM prm;
    DWORD triggerType;
    DWORD reserved196;
};
static_assert(sizeof(tagKXGPI_IN) == 200 && offsetof(tagKXGPI_IN, prm) == 40, "tagKXGPI_IN is 200 bytes");

struct tagKXGPI_OUT {
    DWORD port;
    DWORD function;
    DWORD allAmps;
    GUID ampId;
    DWORD reserved28;
    DWORD sceneNo;
    DWORD reserved36;
    tagKXPRM prm;
    KXPRM_VAL threshold;
    LONG outputType;
    LONG polarity; // 0 normal, 1 reverse
};
static_assert(sizeof(tagKXGPI_OUT) == 216 && offsetof(tagKXGPI_OUT, threshold) == 192, "tagKXGPI_OUT is 216 bytes");

struct tagKXSOLO {
    DWORD state;
    DWORD mode;
};
static_assert(sizeof(tagKXSOLO) == 8, "tagKXSOLO is 8 bytes");

struct tagKXCLOCK {
    DWORD flags;
    BYTE hour;
    BYTE minute;
    BYTE reserved6[10];
    LONG dstEnable;
    BYTE dstOffsetHour;
    BYTE dstOffsetMinute;
    BYTE dstStartHour;
    BYTE dstStartMinute;
    BYTE dstEndHour;
    BYTE dstEndMinute;
    BYTE reserved26[2];
    LONG dstByDay;
    // Start and end dates; their meaning depends on dstByDay.
    BYTE dstDates[6];
    BYTE reserved38[2];
};
static_assert(sizeof(tagKXCLOCK) == 40, "the clock record is 40 bytes");

// ---- records of the document server ---------------------------------------------

struct tagKXSOLO_ITEM {
    GUID device;
    GUID amp;
    DWORD mem;
    KXPRM_ID prm;
    DWORD reserved;
    // Plain values: their strings are not owned by the record.
    KXPRM_VAL onValue;
    KXPRM_VAL offValue;
    KXPRM_VAL value;
};
static_assert(sizeof(tagKXSOLO_ITEM) == 104 && offsetof(tagKXSOLO_ITEM, onValue) == 56, "tagKXSOLO_ITEM is 104 bytes");

struct tagKXLINK_OFFSET {
    DWORD id;
    DWORD reserved;
    KXPRM_VAL value;
    KXPRM_ID prm;
};
static_assert(sizeof(tagKXLINK_OFFSET) == 40, "tagKXLINK_OFFSET is 40 bytes");

struct tagKXMEM {
    DWORD number;
};
static_assert(sizeof(tagKXMEM) == 4, "tagKXMEM is 4 bytes");

struct tagKXMEMTYPE {
    LPWSTR path;
    DWORD flag;
};

struct tagKXCPTLOCK {
    DWORD number;
    DWORD mask;
};
static_assert(sizeof(tagKXCPTLOCK) == 8, "the component-lock record is 8 bytes");

// ---- list types ------------------------------------------------------------------

using tagKXSTRS = KXRecordList<tagKXSTR>;
using tagKXAREAS = KXRecordList<tagKXAREA>;
using tagKXDEVS = KXRecordList<tagKXDEV>;
using tagKXGPS = KXRecordList<tagKXGP>;
using tagKXGP_ITEMS = KXRecordList<tagKXGP_ITEM>;
using tagKXAMPS = KXRecordList<tagKXAMP>;
using tagKXCPTS = KXRecordList<tagKXCPT>;
using tagKXCPTDBS = KXRecordList<tagKXCPTDB>;
using tagKXELMS = KXRecordList<tagKXELM>;
using tagKXELM_EXS = KXRecordList<tagKXELM_EX>;
using tagKXLINKS = KXRecordList<tagKXLINK>;
using tagKXLINK_ITEMS = KXRecordList<tagKXLINK_ITEM>;
using tagKXSCNS = KXRecordList<tagKXSCN>;
using tagKXSCN_ITEMS = KXRecordList<tagKXSCN_ITEM>;
using tagKXSLINKS = KXRecordList<tagKXSLINK>;
using tagKXSLINK_ITEMS = KXRecordList<tagKXSLINK_ITEM>;
using tagKXROLES = KXRecordList<tagKXROLE>;
using tagKXCCPANELS = KXRecordList<tagKXCCPANEL>;
using tagKXEVT_ITEMS = KXRecordList<tagKXEVT_ITEM>;
using tagKXPREFERENCES = KXRecordList<tagKXPREFERENCE>;
using tagKXSAFES = KXRecordList<tagKXSAFE>;
using tagKXELM_SAFES = KXRecordList<tagKXELM_SAFE>;
using tagKXUESRS = KXRecordList<tagKXUESR>;
using tagKXDWORDS = KXRecordList<tagKXDWORD>;
using tagKXPLAIN6S = KXRecordList<tagKXPLAIN6>;
using tagKXSOLO_ITEMS = KXRecordList<tagKXSOLO_ITEM>;
using tagKXMEMS = KXRecordList<tagKXMEM>;

// ---- sizes -----------------------------------------------------------------------

constexpr ULONG kxPrmValSize = sizeof(KXPRM_VAL);
constexpr ULONG kxPrmIdSize = sizeof(KXPRM_ID);
constexpr ULONG kxStrRecordSize = sizeof(tagKXSTR);
constexpr ULONG kxAreaRecordSize = sizeof(tagKXAREA);
constexpr ULONG kxDevRecordSize = sizeof(tagKXDEV);
constexpr ULONG kxGpRecordSize = sizeof(tagKXGP);
constexpr ULONG kxGpItemRecordSize = sizeof(tagKXGP_ITEM);
constexpr ULONG kxAmpRecordSize = sizeof(tagKXAMP);
constexpr ULONG kxCptRecordSize = sizeof(tagKXCPT);
constexpr ULONG kxCptDBRecordSize = sizeof(tagKXCPTDB);
constexpr ULONG kxElmRecordSize = sizeof(tagKXELM);
constexpr ULONG kxElmExRecordSize = sizeof(tagKXELM_EX);
constexpr ULONG kxPrmRecordSize = sizeof(tagKXPRM);
constexpr ULONG kxLinkRecordSize = sizeof(tagKXLINK);
constexpr ULONG kxLinkItemRecordSize = sizeof(tagKXLINK_ITEM);
constexpr ULONG kxScnRecordSize = sizeof(tagKXSCN);
constexpr ULONG kxScnItemRecordSize = sizeof(tagKXSCN_ITEM);
constexpr ULONG kxSLinkRecordSize = sizeof(tagKXSLINK);
constexpr ULONG kxSLinkItemRecordSize = sizeof(tagKXSLINK_ITEM);
constexpr ULONG kxRoleRecordSize = sizeof(tagKXROLE);
constexpr ULONG kxCCPanelRecordSize = sizeof(tagKXCCPANEL);
constexpr ULONG kxEvtItemRecordSize = sizeof(tagKXEVT_ITEM);
constexpr ULONG kxPrefRecordSize = sizeof(tagKXPREFERENCE);
constexpr ULONG kxSafeRecordSize = sizeof(tagKXSAFE);
constexpr ULONG kxElmSafeRecordSize = sizeof(tagKXELM_SAFE);
constexpr ULONG kxUserRecordSize = sizeof(tagKXUESR);
constexpr ULONG kxDwordRecordSize = sizeof(tagKXDWORD);
constexpr ULONG kxPlain6RecordSize = sizeof(tagKXPLAIN6);
constexpr ULONG kxCurRecordSize = sizeof(tagKXCUR);
constexpr ULONG kxResultRecordSize = sizeof(KXRESULT);
constexpr ULONG kxLogRecordSize = sizeof(tagKXLOG);
constexpr ULONG kxLogSetupRecordSize = sizeof(tagKXLOGSETUP);
constexpr ULONG kxIpRecordSize = sizeof(tagKXIP);
constexpr ULONG kxAccelKeyRecordSize = sizeof(tagKXACCELKEY);
constexpr ULONG kxPresetRecordSize = sizeof(tagKXPRESET);
constexpr ULONG kxCptPresetRecordSize = sizeof(tagKXCPT_PRESET);
constexpr ULONG kxElmPresetRecordSize = sizeof(tagKXELM_PRESET);
constexpr ULONG kxGpiInRecordSize = sizeof(tagKXGPI_IN);
constexpr ULONG kxGpiOutRecordSize = sizeof(tagKXGPI_OUT);
constexpr ULONG kxSoloRecordSize = sizeof(tagKXSOLO);
constexpr ULONG kxClockRecordSize = sizeof(tagKXCLOCK);
constexpr ULONG kxSoloItemRecordSize = sizeof(tagKXSOLO_ITEM);
constexpr ULONG kxLinkOffsetRecordSize = sizeof(tagKXLINK_OFFSET);
constexpr ULONG kxMemRecordSize = sizeof(tagKXMEM);
constexpr ULONG kxMemTypeRecordSize = sizeof(tagKXMEMTYPE);
constexpr ULONG kxCptLockRecordSize = sizeof(tagKXCPTLOCK);
// Every list form (count and array pointer) has this size.
constexpr ULONG kxRecordListSize = sizeof(KXRawList);

// The two records that share tagKXELM's routines must share its layout.
static_assert(sizeof(tagKXIP) == sizeof(tagKXELM) && offsetof(tagKXIP, mac) == offsetof(tagKXELM, name),
              "tagKXIP has the layout of tagKXELM");
static_assert(sizeof(tagKXACCELKEY) == sizeof(tagKXELM) && offsetof(tagKXACCELKEY, text) == offsetof(tagKXELM, name),
              "tagKXACCELKEY has the layout of tagKXELM");

// ---- the record area of holders and notifications ----------------------------------

namespace kxdetail {
constexpr std::size_t largestRecord()
{
    std::size_t sizes[] = {
        sizeof(tagKXSTR),        sizeof(tagKXAREA),       sizeof(tagKXDEV),       sizeof(tagKXGP),
        sizeof(tagKXGP_ITEM),    sizeof(tagKXAMP),        sizeof(tagKXCPT),       sizeof(tagKXCPTDB),
        sizeof(tagKXELM),        sizeof(tagKXELM_EX),     sizeof(tagKXPRM),       sizeof(tagKXLINK),
        sizeof(tagKXLINK_ITEM),  sizeof(tagKXSCN),        sizeof(tagKXSCN_ITEM),  sizeof(tagKXSLINK),
        sizeof(tagKXSLINK_ITEM), sizeof(tagKXROLE),       sizeof(tagKXCCPANEL),   sizeof(tagKXEVT_ITEM),
        sizeof(tagKXPREFERENCE), sizeof(tagKXSAFE),       sizeof(tagKXELM_SAFE),  sizeof(tagKXUESR),
        sizeof(tagKXDWORD),      sizeof(tagKXCUR),        sizeof(KXRESULT),       sizeof(tagKXLOG),
        sizeof(tagKXLOGSETUP),   sizeof(tagKXIP),         sizeof(tagKXACCELKEY),  sizeof(tagKXPRESET),
        sizeof(tagKXCPT_PRESET), sizeof(tagKXELM_PRESET), sizeof(tagKXGPI_IN),    sizeof(tagKXGPI_OUT),
        sizeof(tagKXSOLO),       sizeof(tagKXCLOCK),      sizeof(tagKXSOLO_ITEM), sizeof(tagKXLINK_OFFSET),
        sizeof(tagKXMEM),        sizeof(tagKXMEMTYPE),    sizeof(tagKXCPTLOCK)};
    std::size_t largest = 0;
    for (std::size_t s : sizes)
        largest = std::max(largest, s);
    return largest;
}
} // namespace kxdetail

// Holders keep one record inline in an area of this size; clients pass every
// record to the document in such an area, never in a shorter buffer.
constexpr std::size_t kxRecordAreaSize = (kxdetail::largestRecord() + 7) / 8 * 8;
static_assert(kxRecordAreaSize >= kxdetail::largestRecord() && kxRecordAreaSize % 8 == 0,
              "the record area holds the largest record, 8-byte aligned");

struct alignas(8) KXRecordArea {
    BYTE bytes[kxRecordAreaSize];
};

// A request to open, raise or close the window of a document item, sent as the
// document's window-request notification: the editor server opens its editor
// windows on it, the main program's windows mark or follow the item.
struct tagKXOPENWND {
    GUID kind;
    BYTE reserved16[8];
    LONG word24;
    // Bit 0 set: open the window or raise the open one; clear: close it.
    DWORD flags;
    // The item record of the kind, zero-filled to the end of the area.
    KXRecordArea item;
};
static_assert(offsetof(tagKXOPENWND, flags) == 28 && offsetof(tagKXOPENWND, item) == 32,
              "flag word at 28, item record at 32");

constexpr ULONG kxOpenWndRecordSize = sizeof(tagKXOPENWND);
