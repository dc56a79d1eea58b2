#pragma once
// The interfaces between the document server, the Translator, the editor
// server and the main program, and the class identifiers by which they are
// created. Slot order is part of the contract: never reorder.
//
// Record sizes passed as `size` are the kx...RecordSize constants of the
// records (KXRecords.h), never literals; a pointer-sized slot (a tagKXSTR, an
// interface out) is kxStrRecordSize.

#include "ComBase.h"
#include "KXRecords.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The one road by which clients read and change the project. Every call names a
// request type, a path (a tagKXSTR whose wide string stays the caller's) and a
// record. Records going in are read as a whole record area (KXRecordArea), never
// a shorter buffer; GetList writes a list whose array the caller frees.
// Calls belong inside a BeginUpdate/EndUpdate pair (mode 0 read, 1 write);
// transactions don't nest.
class IKXEventList : public IUnknown {
public:
    virtual HRESULT BeginUpdate(int mode) = 0;
    virtual HRESULT EndUpdate() = 0;
    virtual HRESULT Get(const GUID* type, tagKXSTR* path, void* out) = 0;
    virtual HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) = 0;
    virtual HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) = 0;
    virtual HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) = 0;
    // The document fills index (two 32-bit words) when it is not null.
    virtual HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) = 0;
    virtual HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXEventList, 0x5522A2AC, 0xAA84, 0x439D, 0x86, 0x8A, 0xDD, 0x51, 0x50, 0xB8, 0xF9, 0xED);

// How the document hands itself to the servers it creates, and how the main
// program hands itself to the document. Initialize takes the host's interfaces
// it needs (counted); Uninitialize gives them back and shuts the object down.
class IKXInitialize : public IUnknown {
public:
    virtual HRESULT Initialize(IUnknown* host) = 0;
    virtual HRESULT Uninitialize() = 0;
};
KX_DECLARE_INTERFACE_ID(IKXInitialize, 0x2E731C2A, 0x0677, 0x4F9D, 0x8A, 0x56, 0x71, 0xB5, 0x07, 0x2B, 0xC5, 0x37);

// Keyed services of the document: folders, the modified state, the other
// servers' interfaces, preferences, clock, project save and open, notifications
// raised for a client, and records the devices sent. `size` is the byte count
// of the record at `data` and selects the form a key accepts. Strings and lists
// handed out are task memory that the caller frees.
class IKXClientServices : public IUnknown {
public:
    virtual HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) = 0;
    virtual HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) = 0;
    // Broadcasts to every advised sink (some keys are written first).
    virtual HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) = 0;
    // Device-side data: the document stores it under its own type inside a write
    // transaction of its own before the call returns. The record stays the
    // caller's.
    virtual HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXClientServices, 0xA003D49B, 0x5680, 0x4809, 0x9F, 0xAA, 0x2E, 0x30, 0xF0, 0xC1, 0x06, 0x59);

// A client's sink on the document's connection point. Called synchronously on
// the thread of the change, sink after sink in Advise order; the record belongs
// to the caller, so a sink copies what it keeps before returning. `path` is
// never null, its string may be.
class IKXNotificationSink : public IUnknown {
public:
    virtual HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXNotificationSink, 0x0BD84CC7, 0x3088, 0x40C9, 0x91, 0x1E, 0xDE, 0x69, 0xD3, 0x68, 0x63,
                        0x39);

// The Translator's command interface: each slot takes a command GUID, a path
// whose first part names the device, the record size and the record (or null).
class IKXTrans : public IUnknown {
public:
    virtual HRESULT Configure(const GUID* command, tagKXSTR* path, int size, void* data) = 0;
    virtual HRESULT Query(const GUID* command, tagKXSTR* path, int size, void* data) = 0;
    virtual HRESULT Request(const GUID* command, tagKXSTR* path, int size, void* data) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXTrans, 0xDB543518, 0xEB2A, 0x4441, 0x8F, 0x41, 0xE1, 0xBE, 0x2A, 0xF0, 0xFC, 0xFC);

// The editor server's command interface.
class IKXEditor : public IUnknown {
public:
    virtual HRESULT Execute(const GUID* command, tagKXSTR* path, LONG size, void* data) = 0;
    virtual HRESULT Reserved(const GUID* command, tagKXSTR* path, LONG size, void* data) = 0;
};
KX_DECLARE_INTERFACE_ID(IKXEditor, 0x21F6A04A, 0xB8D1, 0x4CF7, 0xBD, 0xD7, 0xF2, 0x38, 0x54, 0x0F, 0x56, 0x00);

// The automatic address assignment server: the computer's network adapters
// and a DHCP service of its own on the selected one. Every operation returns
// S_OK unless it says otherwise; optional outputs may be null. GUI thread of
// the program that created it.
class IIPAdrsAssign : public IUnknown {
public:
    // The range a.b.c.d to a.b.c.endLast, taken as it comes; neither the
    // service's search position nor the server's dialog changes.
    virtual HRESULT SetParams(BYTE a, BYTE b, BYTE c, BYTE d, BYTE endLast) = 0;
    // Starts the service on the selected adapter without waiting: S_FALSE
    // while the start is under way (its probe for another DHCP server waits
    // up to 2 seconds), E_FAIL when it failed at once. The outcome of a start
    // under way reaches the callback's OnStarted from the event loop.
    virtual HRESULT Start() = 0;
    // Stops the service's timer; also closes its socket when close is set,
    // and then abandons a start under way, whose outcome is never reported.
    virtual HRESULT Stop(BYTE close) = 0;
    // ownAddress: the selected adapter's address, first octet in the lowest
    // byte. span: (last octet of the end - last octet of the start) << 24.
    // hardware: 6 bytes.
    virtual HRESULT GetRange(DWORD* ownAddress, DWORD* span, BYTE* hardware) = 0;
    // Shows or hides the server's dialog; S_FALSE when it has none.
    virtual HRESULT ShowDialog(BYTE show) = 0;
    // Keeps the object's IIPAdrsAssignCallback (or none), to which the
    // server reports its starts and its dialog's buttons.
    virtual HRESULT SetCallback(IUnknown* object) = 0;
    // Ignored when n is not a position of the adapter list.
    virtual HRESULT SelectAdapter(LONG n) = 0;
    virtual HRESULT GetAdapterCount(LONG* count) = 0;
    // The selected adapter, written in argument order up to the first null
    // output, and only when name is given: its position (-1: none), its name
    // (name: room for ipAdapterNameBytes bytes, terminated), its address with
    // the first octet most significant, 6 bytes of hardware address and its
    // netmask with the first octet in the lowest byte.
    virtual HRESULT GetAdapterInfo(LONG* selected, char16_t* name, DWORD* ip, BYTE* mac, DWORD* netmask) = 0;
    // The number of acknowledged addresses; set back to 0 when reset is set.
    virtual HRESULT GetCounter(LONG* count, BYTE reset) = 0;
};
KX_DECLARE_INTERFACE_ID(IIPAdrsAssign, 0xA8A82CD5, 0x2BB9, 0x45DA, 0xAB, 0xEC, 0x99, 0xA3, 0xC3, 0xA2, 0xDB, 0x92);
inline constexpr int ipAdapterNameBytes = 512;
inline constexpr int ipAdapterMacBytes = 6;
// What a caller sets aside per adapter for the hardware address.
inline constexpr int ipAdapterMacSlot = 8;

// What a client of the address server may offer through SetCallback: the
// outcome of a start and the buttons of the server's dialog (0 "Fixed",
// 1 "Reset", 2 "Start", 3 "Quit").
class IIPAdrsAssignCallback : public IUnknown {
public:
    // A start that Start left under way ended: S_OK the service runs,
    // E_FAIL it did not start.
    virtual HRESULT OnStarted(HRESULT result) = 0;
    virtual HRESULT OnButton(LONG code) = 0;
};
KX_DECLARE_INTERFACE_ID(IIPAdrsAssignCallback, 0x903BCF87, 0x4628, 0x434D, 0x90, 0xCE, 0x1A, 0x76, 0x00, 0x01, 0x8A,
                        0xC7);

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The creatable classes: the document, the Translator and the editor server,
// and the address server.
KX_DEFINE_GUID(CLSID_KXDoc, 0xD7550975, 0xE0B4, 0x4C11, 0xB2, 0x59, 0x2D, 0x53, 0x6B, 0x6F, 0x97, 0xC0);
KX_DEFINE_GUID(CLSID_TranslatorInit, 0x9290DC66, 0xAAFA, 0x4B3D, 0x9C, 0x47, 0x91, 0x3B, 0x32, 0x23, 0xB9, 0x79);
KX_DEFINE_GUID(CLSID_KXEditorInit, 0xD7F7A03A, 0xEE94, 0x4DEB, 0xBC, 0xD5, 0x47, 0xE5, 0x73, 0x7D, 0x6E, 0x6D);
KX_DEFINE_GUID(CLSID_CAutoAssigner, 0x162EFE29, 0x74D7, 0x412C, 0x88, 0xC1, 0xD2, 0x88, 0x50, 0xF1, 0x56, 0x91);
