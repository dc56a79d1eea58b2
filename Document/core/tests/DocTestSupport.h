#pragma once
// The document's doubles for the tests that link its objects: a recording core
// and recording collections, both scripted through one DocScript, and a
// fixture that makes the document with them in the test's own process.

#include "DocItem.h"
#include "DocServerFixture.h"
#include "ForwardingDoubles.h"
#include "KXDocCore.h"

#include <QMap>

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
