#pragma once
// The editor server's creatable object. It holds the host document's
// interfaces, advises its notification sink on the document and owns the
// editor manager, which the start-up replaces for every new or opened project.
// Its three inner objects (IKXEditor, IPersistStream, IKXNotificationSink)
// share its identity and reference count.
//
// The host operations below are the only road from the manager and the objects
// it owns to the document and the Translator: each answers true when the host
// call succeeded and false at once when the host interface it needs is not
// held. They never bracket a call with an update transaction. All calls arrive
// on the host's GUI thread.

#include "ComServerObject.h"
#include "KXInterfaces.h"

#include <QString>

#include <cstring>

class CKXEditorMngCore;
class IConnectionPoint;
class KXEditor;
class EditorPersistStream;
class EditorNotificationSink;

class KXEditorInit final : public IKXInitialize, public KXServerObject {
public:
    // `outer`: the controlling unknown when the object is aggregated.
    explicit KXEditorInit(IUnknown* outer);
    KXEditorInit(const KXEditorInit&) = delete;
    KXEditorInit& operator=(const KXEditorInit&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IKXInitialize. A second Initialize shuts the first connection down first.
    HRESULT Initialize(IUnknown* host) override;
    HRESULT Uninitialize() override;

    // Replaces the manager by a fresh one built from what the host tells;
    // E_FAIL, and no manager, when it cannot be made.
    HRESULT startUp();
    void deleteManager();
    [[nodiscard]] CKXEditorMngCore* manager() const { return m_manager; }
    // The connection cookie of the sink on the host; 0 while not advised.
    [[nodiscard]] DWORD cookie() const { return m_cookie; }
    // The host's event list, for an update transaction around host operations
    // (UpdateGuard); null while not initialised. Not counted for the caller.
    [[nodiscard]] IKXEventList* eventList() const { return m_eventList; }

    // Objects alive and server locks, behind DllCanUnloadNow.
    static KXServerCounts& serverCounts();

    // ---- host operations ----------------------------------------------------------------
    bool transQuery(const GUID& command, tagKXSTR* path, int size, void* data);
    bool transRequest(const GUID& command, tagKXSTR* path, int size, void* data);
    bool setValue(const GUID& key, int size, void* data);
    bool getValue(const GUID& key, int size, void* out);
    // getValue into a whole record area, of which the record's own bytes go to
    // `out` (a host may fill as much as the key's size says).
    template <class T>
    bool getValueRecord(const GUID& key, int size, T* out)
    {
        KXRecordArea area{};
        std::memcpy(area.bytes, out, sizeof(T));
        const bool ok = getValue(key, size, area.bytes);
        std::memcpy(static_cast<void*>(out), area.bytes, sizeof(T));
        return ok;
    }
    bool getValueOf(const GUID& key, tagKXSTR* path, int size, void* out);
    bool notifyAll(const GUID& event, tagKXSTR* path, int size, void* data);
    bool getList(const GUID& type, tagKXSTR* path, void* out);
    // As getRecord, also giving the host's own result code.
    bool getRecordResult(const GUID& type, tagKXSTR* path, void* out, HRESULT* result);
    bool getRecord(const GUID& type, tagKXSTR* path, void* out);
    bool setRecord(const GUID& type, tagKXSTR* path, const void* record);
    bool setParams(const GUID& type, tagKXSTR* path, void* list);
    bool insertRecord(const GUID& type, tagKXSTR* path, const void* record, int* index);
    bool removeRecord(const GUID& type, tagKXSTR* path, const void* record);

private:
    ~KXEditorInit() override;
    // The Translator's IKXTrans operations 4 and 5.
    bool transCall(bool query, const GUID& command, tagKXSTR* path, int size, void* data);
    // The sink's connection point on the host, or null.
    IConnectionPoint* findConnectionPoint() const;
    // Takes the sink off the host when it is advised, and lets the host go.
    void unadvise();

    CKXEditorMngCore* m_manager = nullptr;
    KXEditor* m_editor = nullptr;
    EditorPersistStream* m_persist = nullptr;
    EditorNotificationSink* m_sink = nullptr;
    IUnknown* m_host = nullptr;
    IKXEventList* m_eventList = nullptr;
    IKXClientServices* m_services = nullptr;
    DWORD m_cookie = 0;
};
