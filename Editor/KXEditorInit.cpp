/*
 * Connects the editor manager to its host: it takes the host's service and event list interfaces,
 * subscribes its sink to the host's notifications, and builds the manager from folders it asks the
 * host for. Initialize runs these steps and Uninitialize undoes them. The wrappers at the end pass
 * calls on to the host and answer false while the interface they need is absent, so they can be
 * called outside a session. Three inner objects, made with the server and released with it, carry
 * its other interfaces.
 */
#include "KXEditorInit.h"

#include "ComConnection.h"
#include "EditorGuids.h"
#include "KXRecords.h"
#include "GuidPath.h"
#include "KXEditor.h"
#include "KXEditorMngCore.h"
#include "PrmLinkMng.h"
#include "EditorNotificationSink.h"
#include "EditorPersistStream.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "Trace.h"

#include <QLoggingCategory>

#include <cstring>
#include <new>

namespace {

// A path that names nothing: a null string in a zeroed record area.
struct EmptyPath {
    KXRecordArea area{};
    tagKXSTR* record() { return reinterpret_cast<tagKXSTR*>(area.bytes); }
};

// The text of a string record the host filled, which is then freed.
QString takeText(tagKXSTR& record)
{
    // Copied before the free; the null afterwards lets startUp use the same record for its next
    // request.
    const QString text = wideToString(record.str);
    CoTaskMemFree(record.str);
    record.str = nullptr;
    return text;
}

} // namespace

KXServerCounts& KXEditorInit::serverCounts()
{
    // A local static is built at first use, so the class factory and the objects share one set of
    // counts whatever the initialization order.
    static KXServerCounts counts;
    return counts;
}

KXEditorInit::KXEditorInit(IUnknown* outer) : KXServerObject(outer, serverCounts())
{
    KXTrace("KXEditorInit::KXEditorInit() Constructor called - useCount: %u\n", m_refs.value());
    m_editor = new KXEditor(this);
    m_persist = new EditorPersistStream(this);
    m_sink = new EditorNotificationSink(this);
}

KXEditorInit::~KXEditorInit()
{
    // Uninitialize does this; a host that never called it must not be left
    // with a sink that is gone, nor the memory of a manager.
    unadvise();
    deleteManager();
    if (IKXClientServices* services = std::exchange(m_services, nullptr))
        services->Release();
    if (IKXEventList* list = std::exchange(m_eventList, nullptr))
        list->Release();
    // unadvise has already let go of a host with a live connection; this is for one that was kept
    // without.
    if (IUnknown* host = std::exchange(m_host, nullptr))
        host->Release();
    // The count is 0 now, so each inner object gives back its own reference.
    std::exchange(m_sink, nullptr)->Release();
    std::exchange(m_persist, nullptr)->Release();
    std::exchange(m_editor, nullptr)->Release();
}

HRESULT KXEditorInit::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (queryIdentity(riid, ppv))
        return S_OK;
    if (riid == IID_IKXInitialize) {
        *ppv = static_cast<IKXInitialize*>(this);
        AddRef();
        return S_OK;
    }
    // IPersist alone is answered by none of them.
    if (m_editor->internalQuery(riid, ppv) == S_OK || m_persist->internalQuery(riid, ppv) == S_OK
        || m_sink->internalQuery(riid, ppv) == S_OK)
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

IConnectionPoint* KXEditorInit::findConnectionPoint() const
{
    if (!m_host)
        return nullptr;
    KXComPtr<IConnectionPointContainer> container;
    if (FAILED(m_host->QueryInterface(IID_IConnectionPointContainer, container.putVoid())) || !container)
        return nullptr;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(IID_IKXNotificationSink, &point)))
        return nullptr;
    // The caller owns this reference, which is why the callers adopt it.
    return point;
}

HRESULT KXEditorInit::Initialize(IUnknown* host)
{
    if (!host)
        return E_POINTER;
    // A second Initialize ends the running session first, so the old subscription and manager do
    // not carry over to the new host.
    if (m_manager || m_cookie)
        Uninitialize();
    // Counted before the old host is released: if both are the same object, its count cannot touch
    // 0 in between.
    host->AddRef();
    if (IUnknown* old = std::exchange(m_host, host))
        old->Release();
    if (IKXClientServices* old = std::exchange(m_services, nullptr))
        old->Release();
    if (FAILED(host->QueryInterface(IID_IKXClientServices, reinterpret_cast<void**>(&m_services))))
        return E_FAIL;
    if (IKXEventList* old = std::exchange(m_eventList, nullptr))
        old->Release();
    if (FAILED(host->QueryInterface(IID_IKXEventList, reinterpret_cast<void**>(&m_eventList))))
        return E_FAIL;
    if (!m_services || !m_eventList) {
        Uninitialize();
        return E_FAIL;
    }
    if (KXComPtr<IConnectionPoint> point = KXComPtr<IConnectionPoint>::adopt(findConnectionPoint())) {
        // The document's reference on the sink must not keep the server alive:
        // the document releases the server only after shutting it down.
        if (SUCCEEDED(point->Advise(static_cast<IKXNotificationSink*>(m_sink), &m_cookie)))
            Release();
        else
            m_cookie = 0;
    }
    // The sink may already be connected here while m_manager is still null, so a notification can
    // arrive before there is a manager. The result is not passed on: when the manager could not be
    // built, Initialize still answers S_OK and m_manager stays null.
    startUp();
    return S_OK;
}

HRESULT KXEditorInit::Uninitialize()
{
    // Comes first, while the host's interfaces are still held.
    if (m_manager)
        m_manager->linkManager()->storeDialogGeometry();
    unadvise();
    if (IKXEventList* list = std::exchange(m_eventList, nullptr))
        list->Release();
    if (IKXClientServices* services = std::exchange(m_services, nullptr))
        services->Release();
    deleteManager();
    return S_OK;
}

// Undoes the Advise of Initialize and keeps the reference count even. With the host holding one
// reference, Advise makes it 2 and the Release there 1; here AddRef makes it 2 again and the
// host's own release in Unadvise brings it back to 1. If Unadvise fails, the extra reference is
// taken back. The host is let go last, as findConnectionPoint needs it.
void KXEditorInit::unadvise()
{
    if (!m_host || !m_cookie)
        return;
    // The host gives back the reference it took; it was ours to give.
    m_sink->AddRef();
    KXComPtr<IConnectionPoint> point = KXComPtr<IConnectionPoint>::adopt(findConnectionPoint());
    if (!point || FAILED(point->Unadvise(m_cookie)))
        m_sink->Release();
    m_cookie = 0;
    std::exchange(m_host, nullptr)->Release();
}

HRESULT KXEditorInit::startUp()
{
    const QString serverFolder = CKXEditorMngCore::moduleFolder();
    tagKXSTR text{};
    const QString dataFolder =
        getValueRecord(DocGuid::WorkingSetupFolder, int(kxStrRecordSize), &text) ? takeText(text) : QString();
    const QString projectPath =
        getValueRecord(DocGuid::ProjectPath, int(kxStrRecordSize), &text) ? takeText(text) : QString();
    // Taken whether or not the host answered: an unanswered request leaves the
    // value empty. Only a text value is a folder.
    tagKXPREFERENCE library{};
    library.kind = EditorGuid::LibraryFolder;
    getValueRecord(EditorGuid::Preference, int(kxPrefRecordSize), &library);
    const QString libraryFolder =
        library.value.type == KXPrmType::Text ? wideToString(library.value.value.str) : QString();
    freePrefRecord(&library);
    const QString documentsFolder = CKXEditorMngCore::editorDocumentsFolder(QStringLiteral("Editor"));

    // The old manager goes before the new one is built, so this object does not hold two at once.
    deleteManager();
    try {
        m_manager = new CKXEditorMngCore(this, serverFolder, dataFolder, libraryFolder, projectPath, documentsFolder);
    } catch (...) {
        // An exception must not cross the COM boundary to the host, so whatever the constructor
        // throws becomes E_FAIL.
        m_manager = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

void KXEditorInit::deleteManager()
{
    // m_manager is null before the destructor runs, so code called from it finds no manager;
    // deleting null does nothing.
    delete std::exchange(m_manager, nullptr);
}

// ---- host operations ----------------------------------------------------------------------------------

bool KXEditorInit::transCall(bool query, const GUID& command, tagKXSTR* path, int size, void* data)
{
    if (!m_services)
        return false;
    IKXTrans* trans = nullptr;
    EmptyPath empty;
    if (FAILED(m_services->Get(&DocGuid::TranslatorInterface, empty.record(), int(kxStrRecordSize), &trans)) || !trans)
        return false;
    const HRESULT hr = query ? trans->Query(&command, path, size, data) : trans->Request(&command, path, size, data);
    // Released before the result is checked, so a refused command gives the reference back too.
    trans->Release();
    if (FAILED(hr)) {
        qWarning("Error code %d - %s", int(hr), "the Translator refused the command");
        return false;
    }
    return true;
}

bool KXEditorInit::transQuery(const GUID& command, tagKXSTR* path, int size, void* data)
{
    return transCall(true, command, path, size, data);
}

bool KXEditorInit::transRequest(const GUID& command, tagKXSTR* path, int size, void* data)
{
    return transCall(false, command, path, size, data);
}

bool KXEditorInit::setValue(const GUID& key, int size, void* data)
{
    // For values asked for without a path: the host gets a real record with a null string instead
    // of a null pointer.
    EmptyPath empty;
    return m_services && SUCCEEDED(m_services->Set(&key, empty.record(), size, data));
}

bool KXEditorInit::getValue(const GUID& key, int size, void* out)
{
    EmptyPath empty;
    return m_services && SUCCEEDED(m_services->Get(&key, empty.record(), size, out));
}

bool KXEditorInit::getValueOf(const GUID& key, tagKXSTR* path, int size, void* out)
{
    return m_services && SUCCEEDED(m_services->Get(&key, path, size, out));
}

bool KXEditorInit::notifyAll(const GUID& event, tagKXSTR* path, int size, void* data)
{
    return m_services && SUCCEEDED(m_services->Notify(&event, path, size, data));
}

bool KXEditorInit::getList(const GUID& type, tagKXSTR* path, void* out)
{
    // Any success code counts, so S_FALSE also gives true, here and in the record calls below.
    return m_eventList && SUCCEEDED(m_eventList->GetList(&type, path, out));
}

bool KXEditorInit::getRecordResult(const GUID& type, tagKXSTR* path, void* out, HRESULT* result)
{
    // Without an event list *result is left as it was, so a caller that reads it has to set it
    // first.
    if (!m_eventList)
        return false;
    const HRESULT hr = m_eventList->Get(&type, path, out);
    if (result)
        *result = hr;
    return SUCCEEDED(hr);
}

bool KXEditorInit::getRecord(const GUID& type, tagKXSTR* path, void* out)
{
    return getRecordResult(type, path, out, nullptr);
}

bool KXEditorInit::setRecord(const GUID& type, tagKXSTR* path, const void* record)
{
    return m_eventList && SUCCEEDED(m_eventList->Set(&type, path, record));
}

bool KXEditorInit::setParams(const GUID& type, tagKXSTR* path, void* list)
{
    return m_eventList && SUCCEEDED(m_eventList->SetParams(&type, path, list));
}

bool KXEditorInit::insertRecord(const GUID& type, tagKXSTR* path, const void* record, int* index)
{
    return m_eventList && SUCCEEDED(m_eventList->Insert(&type, path, record, index));
}

bool KXEditorInit::removeRecord(const GUID& type, tagKXSTR* path, const void* record)
{
    return m_eventList && SUCCEEDED(m_eventList->Remove(&type, path, record));
}
