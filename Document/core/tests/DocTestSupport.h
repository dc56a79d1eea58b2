#pragma once
// The document's doubles for the tests that link its objects: a recording core
// and recording collections, both scripted through one DocScript, and a
// fixture that makes the document with them in the test's own process.

#include "DocItem.h"
#include "DocServerFixture.h"
#include "KXDocCore.h"

#include <QMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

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

// ---- scripted answers and recorded calls ------------------------------------------------

struct Answer {
    Answer() = default;
    Answer(HRESULT result, const GUID& changed = GUID_NULL) : hr(result), change(changed) {}

    HRESULT hr = S_OK;
    GUID change = GUID_NULL;
    // Written to the index out when set.
    std::optional<std::array<int, 2>> index;
    // Fills the output of a Get or GetList.
    std::function<void(void* out)> fill;
    // Looks at the record of a write while the call runs.
    std::function<void(const void* record)> inspect;
    // When set, decides the result (and fills the output) by the path instead.
    std::function<HRESULT(const QString& path, void* out)> byPath;
};

struct Call {
    QString who; // "core" or the collection's name
    QString op;  // Get, GetList, Set, SetParams, Insert, Remove, ComponentData
    QString type;
    QString path;
    const void* data;
};

struct DocScript {
    QList<Call> calls;
    QMap<QString, Answer> answers;
    bool projectParameter = false;

    void script(const QString& who, const QString& op, const GUID& type, Answer answer);
    // Records the call and applies the scripted answer (S_OK and nothing else
    // by default): inspect, fill or byPath, index, change.
    HRESULT answer(const QString& who, const QString& op, const GUID* type, const QString& path, void* out, int* index,
                   GUID* change, const void* record);
    [[nodiscard]] QList<Call> callsOf(const QString& who) const;
};

// ---- doubles ------------------------------------------------------------------------------

// A core that answers from the script instead of routing; calls are recorded
// with the path exactly as the client sent it.
class RecordingCore : public KXDocCore {
public:
    RecordingCore(KXDoc* doc, const QString& folder, std::shared_ptr<DocScript> script);

    HRESULT requestGet(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT requestGetList(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT requestSet(const GUID* type, tagKXSTR* path, void* record, GUID* change) override;
    HRESULT requestSetParams(const GUID* type, tagKXSTR* path, void* batch) override;
    HRESULT requestInsert(const GUID* type, tagKXSTR* path, void* record, int* index, GUID* change) override;
    HRESULT requestRemove(const GUID* type, tagKXSTR* path, void* record, GUID* change) override;
    HRESULT getComponentData(const GUID* key, tagKXSTR* path, int size, void* out) override;
    bool isProjectParameter(tagKXSTR* path) override;

private:
    std::shared_ptr<DocScript> m_script;
};

// A collection double: records every request that reaches it.
class RecordingItem : public DocItem {
public:
    RecordingItem(QString name, std::shared_ptr<DocScript> script);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;

private:
    QString m_name;
    std::shared_ptr<DocScript> m_script;
};

// Collection doubles named "Devs", "Users", "Roles", "Areas", "GPLinks".
DocCollections recordingCollections(const std::set<DocCollection>& which, const std::shared_ptr<DocScript>& script);
QString collectionName(DocCollection which);

// ---- the fixture ------------------------------------------------------------------------------

// Makes the document in the test's own process, from the objects the test
// links, with the core a test asks for; the server module is never loaded.
class DocFixture : public DocServerFixture {
public:
    // The core the document gets while this fixture creates it.
    virtual std::unique_ptr<KXDocCore> makeCoreFor(KXDoc* doc, const QString& folder);

protected:
    enum class Core { Ordinary, Recording, Doubled };

    // Creates the document, the core as `kind` says (Doubled: the ordinary
    // core with recording collections for `doubled`), and advises sink1 and
    // sink2 in that order.
    void createDocument(Core kind = Core::Recording, std::set<DocCollection> doubled = {});
    // With no servers registered: the ordinary core with every collection a
    // recording double.
    void createDoubledDocument();
    void releaseDocument() override;

    std::shared_ptr<DocScript> script = std::make_shared<DocScript>();
    Core coreKind = Core::Recording;
    std::set<DocCollection> doubledCollections;
    KXDocCore* core = nullptr; // valid until Uninitialize
};
