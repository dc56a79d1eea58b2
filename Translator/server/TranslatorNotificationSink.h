#pragma once
// The Translator's sink on the document, embedded in TranslatorInit: every
// notification of the document goes to the external interface. Its count is
// its own and never reaches 0, so that the document's advice does not keep
// the Translator alive.

#include <ComBase.h>
#include <KXInterfaces.h>

class ExternalInterface;

class TranslatorNotificationSink final : public IKXNotificationSink {
public:
    TranslatorNotificationSink() = default;
    TranslatorNotificationSink(const TranslatorNotificationSink&) = delete;
    TranslatorNotificationSink& operator=(const TranslatorNotificationSink&) = delete;
    virtual ~TranslatorNotificationSink() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    // E_FAIL without an external interface; else its answer.
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    void setExternal(ExternalInterface* external) { m_external = external; }
    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

private:
    KXRefCount m_refs;
    ExternalInterface* m_external = nullptr;
};
