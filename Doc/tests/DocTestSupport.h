#pragma once
// What the document tests share: a recording sink, a recording core and
// recording collections (both scripted through one DocScript), and a fixture
// that registers the servers into a registry file of its own and creates the
// document by class id.

#include "ComConnection.h"
#include "DocItem.h"
#include "DocPath.h"
#include "KXDocCore.h"
#include "KXInterfaces.h"
#include "ServerDouble.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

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
    HRESULT answer(const QString& who, const QString& op, const GUID* type, const QString& path, void* out,
                   int* index, GUID* change, const void* record);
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

struct Note {
    QString event;
    QString path;
    bool pathIsNull = false;
    int size = 0;
    const void* dataPointer = nullptr;
    QByteArray data; // the first `size` bytes when data was given
};

// A sink owned by the test; Release never deletes it, so the test can check
// that every reference it handed out came back.
class RecordingSink final : public IKXNotificationSink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT Notify(const GUID* event, tagKXSTR* path, int size, const void* data) override;

    [[nodiscard]] ULONG refs() const { return m_refs.value(); }
    [[nodiscard]] QStringList events() const;

    QList<Note> notes;
    std::function<void(const Note&)> onNotify;
    HRESULT result = S_OK;

private:
    KXRefCount m_refs;
};

// ---- the fixture ------------------------------------------------------------------------------

class DocFixture : public ::testing::Test {
public:
    // The core the document gets while this fixture creates it.
    KXDocCore* makeCoreFor(KXDoc* doc, const QString& folder);

protected:
    enum class Servers { None, Translator, Both };
    enum class Core { Ordinary, Recording, Doubled };

    void SetUp() override;
    void TearDown() override;

    void registerServer(const QString& library);
    // Registers the document and the server doubles into this test's registry.
    void registerServers(Servers servers);
    // Creates the document by class id, the core as `kind` says (Doubled: the
    // ordinary core with recording collections for `doubled`), and advises
    // sink1 and sink2 in that order.
    void createDocument(Core kind = Core::Recording, std::set<DocCollection> doubled = {});
    // Unadvises the sinks, uninitialises and releases every interface held.
    void releaseDocument();
    // The document's IServerDouble probe of a server, through its client services.
    KXComPtr<IServerDouble> serverDouble(const GUID& key);

    // A write transaction around one call.
    HRESULT setInWrite(const GUID& type, const QString& path, const void* record);

    QTemporaryDir dir;
    QString documents;
    std::shared_ptr<DocScript> script = std::make_shared<DocScript>();
    Core coreKind = Core::Recording;
    std::set<DocCollection> doubledCollections;
    KXDocCore* core = nullptr; // valid until Uninitialize

    KXComPtr<IKXInitialize> init;
    KXComPtr<IKXEventList> list;
    KXComPtr<IKXClientServices> services;
    KXComPtr<IConnectionPoint> point;
    RecordingSink sink1;
    RecordingSink sink2;
    QList<DWORD> cookies;
};

// The registry text of a GUID.
QString text(const GUID& guid);
