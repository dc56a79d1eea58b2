// The Translator double (TARNEL_DOUBLE_TRANSLATOR defined) or the editor double.

#include "ServerDouble.h"

#include "ComConnection.h"
#include "ComFactory.h"
#include "ComRuntime.h"
#include "ComStreams.h"
#include "GuidPath.h"
#include "KXInterfaces.h"

#include <QtGlobal>

#include <new>

namespace {

#ifdef TARNEL_DOUBLE_TRANSLATOR
// Builds one of two COM in-process servers from the same source. DoubleFactory creates
// ServerDouble objects, whose QueryInterface offers IKXTrans or IKXEditor depending on
// isTranslator. The host calls Initialize, which fetches its services and subscribes to its
// notifications; Notify then logs them until Uninitialize ends the subscription. A test reads the
// log and the call counters through IServerDouble. Object and lock counts are kept in g_counts for
// the whole module.
constexpr bool isTranslator = true;
constexpr const CLSID& doubleClass = CLSID_TranslatorInit;
constexpr char doubleName[] = "TranslatorInit";
#else
constexpr bool isTranslator = false;
constexpr const CLSID& doubleClass = CLSID_KXEditorInit;
constexpr char doubleName[] = "KXEditorInit";
#endif

// Shared by the object's constructor and destructor, the factory's LockServer and the server
// definition at the end.
KXServerCounts g_counts;

class ServerDouble final : public IKXInitialize,
                           public IKXTrans,
                           public IKXEditor,
                           public IPersistStream,
                           public IKXNotificationSink,
                           public IServerDouble {
public:
    ServerDouble() { g_counts.objectCreated(); }
    ~ServerDouble() { g_counts.objectDestroyed(); }

    // The class inherits IUnknown through several bases, so each answer needs its own cast.
    // IUnknown always yields the IKXInitialize pointer, because COM clients compare that pointer
    // to tell whether two interfaces belong to one object.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IKXInitialize)
            *ppv = static_cast<IKXInitialize*>(this);
        else if (isTranslator && riid == IID_IKXTrans)
            *ppv = static_cast<IKXTrans*>(this);
        else if (!isTranslator && riid == IID_IKXEditor)
            *ppv = static_cast<IKXEditor*>(this);
        else if (riid == IID_IPersistStream)
            *ppv = static_cast<IPersistStream*>(this);
        else if (riid == IID_IKXNotificationSink)
            *ppv = static_cast<IKXNotificationSink*>(this);
        else if (riid == IID_IServerDouble)
            *ppv = static_cast<IServerDouble*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        // The count is kept in a local because the members are gone once the object has deleted
        // itself.
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT Initialize(IUnknown* host) override
    {
        // Counted before the check, so a call with a null host shows up in the counter too.
        ++m_initializeCalls;
        if (!host)
            return E_POINTER;
        // The results are not checked here: a host lacking one of these interfaces still gets
        // S_OK, and hasHostServices reports false.
        host->QueryInterface(IID_IKXClientServices, m_services.putVoid());
        host->QueryInterface(IID_IKXEventList, m_list.putVoid());
        KXComPtr<IConnectionPointContainer> container;
        host->QueryInterface(IID_IConnectionPointContainer, container.putVoid());
        // Advise hands the host a reference to this object and returns the cookie that
        // Uninitialize needs to end the subscription.
        if (container && SUCCEEDED(container->FindConnectionPoint(IID_IKXNotificationSink, m_point.put())))
            m_point->Advise(static_cast<IKXNotificationSink*>(this), &m_cookie);
        return S_OK;
    }
    HRESULT Uninitialize() override
    {
        ++m_uninitializeCalls;
        // Must come before the reset, which gives up the connection point. On a second call
        // m_point is already null and this step is skipped.
        if (m_point)
            m_point->Unadvise(m_cookie);
        m_point.reset();
        m_list.reset();
        m_services.reset();
        return S_OK;
    }

    HRESULT Configure(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Query(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Request(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Execute(const GUID*, tagKXSTR*, LONG, void*) override { return E_NOTIMPL; }
    HRESULT Reserved(const GUID*, tagKXSTR*, LONG, void*) override { return E_FAIL; }

    HRESULT GetClassID(CLSID* id) override
    {
        if (!id)
            return E_POINTER;
        *id = doubleClass;
        return S_OK;
    }
    // S_FALSE is a success code, so callers must compare with S_OK and not use SUCCEEDED.
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void*) override
    {
        // One line per event, with event, path and size separated by bars; a null event leaves the
        // first field empty, so it differs from an all-zero GUID.
        m_notifications.append(QStringLiteral("%1|%2|%3")
                                   .arg(event ? guidToString(*event) : QString(),
                                        path ? wideToString(path->str) : QStringLiteral("<null>"))
                                   .arg(size));
        return S_OK;
    }

    LONG initializeCalls() override { return m_initializeCalls; }
    LONG uninitializeCalls() override { return m_uninitializeCalls; }
    bool hasHostServices() override { return m_services && m_list && m_point; }
    QStringList notifications() override { return m_notifications; }
    void setDirty(bool dirty) override { m_dirty = dirty; }
    // Counts the whole module and includes the object being asked, so the answer is at least 1.
    LONG liveObjects() override { return static_cast<LONG>(g_counts.objects()); }

private:
    KXRefCount m_refs;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXEventList> m_list;
    KXComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
    LONG m_initializeCalls = 0;
    LONG m_uninitializeCalls = 0;
    // A program started by a test has unsaved changes from its start when
    // the test asks for them: nothing else reaches its document.
    bool m_dirty = qEnvironmentVariableIsSet("TARNEL_DOUBLE_DIRTY");
    QStringList m_notifications;
};

class DoubleFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override
    {
        const ULONG n = m_refs.decrement();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // The object has no support for an outer IUnknown, so aggregation is refused before
        // anything is created.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) ServerDouble;
        if (!object)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, ppv);
        // Gives up the creating reference. After a successful query the caller's reference keeps
        // the object alive; after a failed one this call destroys it.
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override
    {
        g_counts.lock(lock != FALSE);
        return S_OK;
    }

private:
    KXRefCount m_refs;
};

} // namespace

// Takes the class id and name selected at the top, and the same g_counts that the objects and
// LockServer update.
KX_DEFINE_INPROC_SERVER(DoubleFactory, doubleClass, doubleName, "Both", g_counts);
