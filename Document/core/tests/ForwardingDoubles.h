#pragma once
// Doubles that stand in front of the document and hand on what they do not
// answer themselves: a test overrides the calls it refuses, records or
// answers. They know the document only through its interfaces, so a test that
// loads the document's module uses them as well as one that links its objects.

#include "ComBase.h"
#include "KXInterfaces.h"

// QueryInterface of a test double that answers for one interface besides
// IUnknown: self with a reference, or E_NOINTERFACE.
template <class Interface>
HRESULT answerAs(Interface* self, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == kxIidOf<Interface>()) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// A client services double that hands every call to the services it wraps;
// a double overrides what it answers itself. Its reference count is its own.
class ForwardingServices : public IKXClientServices {
public:
    explicit ForwardingServices(IKXClientServices* services) : m_services(services) {}
    virtual ~ForwardingServices() = default;

    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Get(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_services->Get(key, path, size, data);
    }
    HRESULT Set(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_services->Set(key, path, size, data);
    }
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        return m_services->Notify(key, path, size, data);
    }
    HRESULT PostReceived(const GUID* type, tagKXSTR* path, int size, void* data) override
    {
        return m_services->PostReceived(type, path, size, data);
    }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

protected:
    IKXClientServices* m_services;

private:
    KXRefCount m_refs;
};

// An event list double that hands every call to the list it wraps; a double
// overrides what it answers itself. It answers for the event list alone and
// holds no reference to the list it wraps; its reference count is its own.
class ForwardingEventList : public IKXEventList {
public:
    explicit ForwardingEventList(IKXEventList* list) : m_list(list) {}
    virtual ~ForwardingEventList() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return answerAs<IKXEventList>(this, riid, ppv); }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT BeginUpdate(int mode) override { return m_list->BeginUpdate(mode); }
    HRESULT EndUpdate() override { return m_list->EndUpdate(); }
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override { return m_list->Get(type, path, out); }
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override { return m_list->GetList(type, path, out); }
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override { return m_list->Set(type, path, in); }
    HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) override
    {
        return m_list->SetParams(type, path, data);
    }
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override
    {
        return m_list->Insert(type, path, in, index);
    }
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override { return m_list->Remove(type, path, in); }

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

protected:
    IKXEventList* m_list;

private:
    KXRefCount m_refs;
};

// The document with its event list replaced by a forwarding one, for a
// client that is handed this object in place of the document: the event
// list is this object, any other interface the document's own. Holds a
// reference to the document and to its event list.
class ForwardingDocument : public ForwardingEventList {
public:
    explicit ForwardingDocument(IKXInitialize* document)
        : ForwardingEventList(nullptr), m_document(document), m_documentList(m_document.query<IKXEventList>())
    {
        m_list = m_documentList.get();
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IKXEventList) {
            *ppv = static_cast<IKXEventList*>(this);
            AddRef();
            return S_OK;
        }
        return m_document->QueryInterface(riid, ppv);
    }

private:
    KXComPtr<IKXInitialize> m_document;
    KXComPtr<IKXEventList> m_documentList;
};
