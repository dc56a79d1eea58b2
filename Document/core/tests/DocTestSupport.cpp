/*
 * Runs a real KXDoc in the test process and, where a test asks for it, replaces its core or its
 * collections with doubles that answer from a script. createDocument notes the kind of core and
 * constructs the document, whose callback reaches makeCoreFor. Requests that end in a
 * RecordingCore or RecordingItem go on to DocScript::answer, which logs the call and returns what
 * the test scripted for it. The fixture shares ownership of the script, so the log can still be
 * read after the document is gone.
 */
#include "DocTestSupport.h"

#include "KXDoc.h"

// ---- DocScript ------------------------------------------------------------------------------

void DocScript::script(const QString& who, const QString& op, const GUID& type, Answer answer)
{
    // The key is who, op and type, separated by spaces; the path is not part of it. Scripting the
    // same three again replaces the earlier answer, and answers that differ by path need byPath.
    answers.insert(who + QLatin1Char(' ') + op + QLatin1Char(' ') + text(type), std::move(answer));
}

HRESULT DocScript::answer(const QString& who, const QString& op, const GUID* type, const QString& path, void* out,
                          int* index, GUID* change, const void* record)
{
    const QString typeText = type ? text(*type) : QString();
    // Logged before the answer is applied, so failing and unscripted requests are recorded too.
    // The last field is the record of a write, or the output pointer of a read.
    calls.append({who, op, typeText, path, record ? record : out});
    // A copy, so a callback may script new answers while this one is in use.
    const Answer a = answers.value(who + QLatin1Char(' ') + op + QLatin1Char(' ') + typeText);
    if (a.inspect)
        a.inspect(record);
    HRESULT hr = a.hr;
    // byPath overrides hr and fill together, and it is called even when out is null.
    if (a.byPath)
        hr = a.byPath(path, out);
    else if (a.fill && out)
        a.fill(out);
    // The index is written even when the call fails, while change is written only on success; an
    // unscripted change then overwrites the caller's value with GUID_NULL.
    if (index && a.index) {
        index[0] = (*a.index)[0];
        index[1] = (*a.index)[1];
    }
    if (change && SUCCEEDED(hr))
        *change = a.change;
    return hr;
}

QList<Call> DocScript::callsOf(const QString& who) const
{
    QList<Call> result;
    for (const Call& c : calls) {
        if (c.who == who)
            result.append(c);
    }
    return result;
}

// ---- RecordingCore ------------------------------------------------------------------------------

RecordingCore::RecordingCore(KXDoc* doc, const QString& folder, std::shared_ptr<DocScript> script)
    : KXDocCore(doc, folder, {}), m_script(std::move(script))
{
}

HRESULT RecordingCore::requestGet(const GUID* type, tagKXSTR* path, void* out)
{
    return m_script->answer("core", "Get", type, DocPath::text(path), out, nullptr, nullptr, nullptr);
}

HRESULT RecordingCore::requestGetList(const GUID* type, tagKXSTR* path, void* out)
{
    return m_script->answer("core", "GetList", type, DocPath::text(path), out, nullptr, nullptr, nullptr);
}

HRESULT RecordingCore::requestSet(const GUID* type, tagKXSTR* path, void* record, GUID* change)
{
    return m_script->answer("core", "Set", type, DocPath::text(path), nullptr, nullptr, change, record);
}

HRESULT RecordingCore::requestSetParams(const GUID* type, tagKXSTR* path, void* batch)
{
    return m_script->answer("core", "SetParams", type, DocPath::text(path), nullptr, nullptr, nullptr, batch);
}

HRESULT RecordingCore::requestInsert(const GUID* type, tagKXSTR* path, void* record, int* index, GUID* change)
{
    return m_script->answer("core", "Insert", type, DocPath::text(path), nullptr, index, change, record);
}

HRESULT RecordingCore::requestRemove(const GUID* type, tagKXSTR* path, void* record, GUID* change)
{
    return m_script->answer("core", "Remove", type, DocPath::text(path), nullptr, nullptr, change, record);
}

HRESULT RecordingCore::getComponentData(const GUID* key, tagKXSTR* path, int, void* out)
{
    return m_script->answer("core", "ComponentData", key, DocPath::text(path), out, nullptr, nullptr, nullptr);
}

// One flag answers for every path, and the question is not logged in calls.
bool RecordingCore::isProjectParameter(tagKXSTR*)
{
    return m_script->projectParameter;
}

// ---- RecordingItem ------------------------------------------------------------------------------

RecordingItem::RecordingItem(QString name, std::shared_ptr<DocScript> script)
    : m_name(std::move(name)), m_script(std::move(script))
{
}

HRESULT RecordingItem::Get(const GUID* type, const QString& path, void* out)
{
    return m_script->answer(m_name, "Get", type, path, out, nullptr, nullptr, nullptr);
}

HRESULT RecordingItem::GetList(const GUID* type, const QString& path, void* out)
{
    return m_script->answer(m_name, "GetList", type, path, out, nullptr, nullptr, nullptr);
}

HRESULT RecordingItem::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    return m_script->answer(m_name, "Set", type, path, nullptr, nullptr, change, record);
}

HRESULT RecordingItem::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    return m_script->answer(m_name, "Insert", type, path, nullptr, index, change, record);
}

HRESULT RecordingItem::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    return m_script->answer(m_name, "Remove", type, path, nullptr, nullptr, change, record);
}

HRESULT RecordingItem::Broadcast(const GUID* type, const QString& path, void* record, GUID*)
{
    // A scripted result or change is dropped and the broadcast reports S_OK; inspect still sees
    // the record.
    m_script->answer(m_name, "Broadcast", type, path, nullptr, nullptr, nullptr, record);
    return S_OK;
}

// The name is also the who part of the script key, so changing a text here would leave answers
// scripted under the old one unmatched.
QString collectionName(DocCollection which)
{
    switch (which) {
    case DocCollection::Devs:
        return "Devs";
    case DocCollection::Users:
        return "Users";
    case DocCollection::Roles:
        return "Roles";
    case DocCollection::Areas:
        return "Areas";
    case DocCollection::GPLinks:
        return "GPLinks";
    }
    return {};
}

DocCollections recordingCollections(const std::set<DocCollection>& which, const std::shared_ptr<DocScript>& script)
{
    DocCollections c;
    auto make = [&](DocCollection kind) -> std::unique_ptr<DocItem> {
        // A kind outside the set stays null, so the core gets no collection for it.
        if (!which.count(kind))
            return nullptr;
        return std::make_unique<RecordingItem>(collectionName(kind), script);
    };
    c.devs = make(DocCollection::Devs);
    c.users = make(DocCollection::Users);
    c.roles = make(DocCollection::Roles);
    c.areas = make(DocCollection::Areas);
    c.gpLinks = make(DocCollection::GPLinks);
    return c;
}

// ---- DocFixture ------------------------------------------------------------------------------

std::unique_ptr<KXDocCore> DocFixture::makeCoreFor(KXDoc* doc, const QString& folder)
{
    std::unique_ptr<KXDocCore> made;
    if (coreKind == Core::Recording)
        made = std::make_unique<RecordingCore>(doc, folder, script);
    else if (coreKind == Core::Doubled)
        made = std::make_unique<KXDocCore>(doc, folder, recordingCollections(doubledCollections, script));
    else
        made = std::make_unique<KXDocCore>(doc, folder);
    core = made.get();
    return made;
}

void DocFixture::createDocument(Core kind, std::set<DocCollection> doubled)
{
    // Both fields must be set before the document is constructed, because makeCoreFor reads them.
    coreKind = kind;
    doubledCollections = std::move(doubled);
    // As the class factory does: the new object holds one reference on its
    // own identity, which the interface asked for replaces.
    auto* doc = new KXDoc(nullptr, [this](KXDoc* d, const QString& folder) { return makeCoreFor(d, folder); });
    IKXInitialize* document = nullptr;
    const HRESULT hr = doc->NonDelegatingQueryInterface(IID_IKXInitialize, reinterpret_cast<void**>(&document));
    // The count goes from 1 to 2 with the query and back to 1 here. If the query failed, this
    // drops the only reference, so the document is gone before the ASSERT reports it.
    doc->NonDelegatingRelease();
    ASSERT_EQ(hr, S_OK);
    openDocument(document);
}

void DocFixture::createDoubledDocument()
{
    registerServers(Servers::None);
    createDocument(Core::Doubled, {DocCollection::Devs, DocCollection::Users, DocCollection::Roles,
                                   DocCollection::Areas, DocCollection::GPLinks});
}

void DocFixture::releaseDocument()
{
    // The base call uninitialises the document, which ends the time in which core is valid; the
    // pointer is cleared right after.
    DocServerFixture::releaseDocument();
    core = nullptr;
}
