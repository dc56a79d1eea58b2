#pragma once
// The Translator's one creatable object. The document creates it, hands
// itself over as host in Initialize and keeps IKXTrans and IPersistStream,
// which two inner objects implement under this object's identity and count.
// While initialised it owns the external interface, through which every
// command and notification reaches the devices; its embedded sink receives
// the document's notifications.
//
// Every call comes from the host's GUI thread.

#include "ExternalInterface.h"
#include "TranslatorNotificationSink.h"

#include <ComServerObject.h>
#include <KXInterfaces.h>

#include <memory>

class DocumentAccess;
class KXTranslator;
class TranslatorPersistStream;

class TranslatorInit final : public IKXInitialize, public KXServerObject {
public:
    // outer: the controlling unknown when aggregated. ports: where devices
    // listen and the Translator binds (the protocol's ports unless a test
    // says otherwise).
    explicit TranslatorInit(IUnknown* outer, ExternalInterface::Ports ports = {});
    TranslatorInit(const TranslatorInit&) = delete;
    TranslatorInit& operator=(const TranslatorInit&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // E_POINTER for no host; E_FAIL, and nothing kept, when the host lacks
    // the document's interfaces or the external interface cannot start.
    HRESULT Initialize(IUnknown* host) override;
    // Always S_OK; a second call does nothing.
    HRESULT Uninitialize() override;

    // Null while not initialised.
    [[nodiscard]] ExternalInterface* externalInterface() const { return m_external.get(); }
    // The sink's cookie on the host; 0 while not advised.
    [[nodiscard]] DWORD cookie() const { return m_cookie; }

    // Objects alive and server locks, behind DllCanUnloadNow.
    static KXServerCounts& serverCounts();

private:
    ~TranslatorInit() override;
    void setExternal(ExternalInterface* external);

    KXTranslator* m_translator = nullptr;
    TranslatorPersistStream* m_persist = nullptr;
    TranslatorNotificationSink m_sink;
    IUnknown* m_host = nullptr; // not counted: the host outlives its servers
    std::unique_ptr<ExternalInterface> m_external;
    ExternalInterface::Ports m_ports;
    DWORD m_cookie = 0;
    std::unique_ptr<DocumentAccess> m_document;
};
