/*
 * Ties the host document to the external interface for the time between Initialize and
 * Uninitialize. Initialize attaches the document, advises the sink, then creates and starts the
 * external interface; each failure after the host check goes through Uninitialize, which copes
 * with a half-built state. The two inner objects live as long as this object and only have their
 * pointer set and cleared.
 */
#include "TranslatorInit.h"

#include "KXTranslator.h"
#include "TranslatorPersistStream.h"

#include <ComConnection.h>
#include <DocumentAccess.h>
#include <Trace.h>

#include <new>
#include <utility>

KXServerCounts& TranslatorInit::serverCounts()
{
    // Constructed on the first call, so a caller that runs during static initialisation still gets
    // a finished object.
    static KXServerCounts counts;
    return counts;
}

TranslatorInit::TranslatorInit(IUnknown* outer, ExternalInterface::Ports ports)
    : KXServerObject(outer, serverCounts()), m_ports(ports)
{
    KXTrace("TranslatorInit::TranslatorInit() Constructor called - useCount: %u\n", m_refs.value());
    m_translator = new KXTranslator(this);
    m_persist = new TranslatorPersistStream(this);
}

TranslatorInit::~TranslatorInit()
{
    // A host that never called Uninitialize must not keep a sink that is gone.
    Uninitialize();
    // The count is 0 now, so each inner object gives back its own reference.
    std::exchange(m_persist, nullptr)->Release();
    std::exchange(m_translator, nullptr)->Release();
}

HRESULT TranslatorInit::NonDelegatingQueryInterface(REFIID riid, void** ppv)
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
    if (m_translator->internalQuery(riid, ppv) == S_OK || m_persist->internalQuery(riid, ppv) == S_OK)
        return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT TranslatorInit::Initialize(IUnknown* host)
{
    if (!host)
        return E_POINTER;
    // A repeated Initialize undoes the earlier one first; otherwise the new cookie would overwrite
    // the old one and that advice could not be withdrawn.
    if (m_external || m_cookie)
        Uninitialize();
    m_host = host;
    m_document = std::make_unique<DocumentAccess>(host);
    if (!m_document->isAttached()) {
        Uninitialize();
        return E_FAIL;
    }
    // A refused advice does not fail Initialize. Cookie 0 tells Uninitialize that there is nothing
    // to withdraw.
    if (!connectionAdvise(host, IID_IKXNotificationSink, &m_sink, false, &m_cookie))
        m_cookie = 0;
    try {
        m_external = std::make_unique<ExternalInterface>(m_ports);
    } catch (const std::bad_alloc&) {
        Uninitialize();
        return E_FAIL;
    }
    // Set before start, so that a call arriving while start runs already finds the external
    // interface.
    setExternal(m_external.get());
    if (!m_external->start()) {
        Uninitialize();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TranslatorInit::Uninitialize()
{
    if (m_cookie) {
        connectionUnadvise(m_host, IID_IKXNotificationSink, &m_sink, false, m_cookie);
        m_cookie = 0;
    }
    if (m_external) {
        m_external->stop();
        // Cleared before the object is destroyed, so that neither the inner objects nor the sink
        // keep a dangling pointer.
        setExternal(nullptr);
        m_external.reset();
    }
    // This object's own document; another object's stays attached.
    m_document.reset();
    return S_OK;
}

void TranslatorInit::setExternal(ExternalInterface* external)
{
    m_persist->setExternal(external);
    m_translator->setExternal(external);
    m_sink.setExternal(external);
}
