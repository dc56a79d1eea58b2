/*
 * Supplies the doubles and the fixture for document tests. Recording cores and items forward
 * requests to a shared DocScript, which logs them and plays back scripted answers, while the sinks
 * keep the notifications they receive. The fixture sets up a private registry, then a test
 * registers servers and creates a document through COM, its core chosen through the server's maker
 * seam. The document must be released before the server libraries can be unloaded, which TearDown
 * checks.
 */
#include "DocTestSupport.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXDocFactory.h"

#include <QProcess>

#include <cstring>
#include <dlfcn.h>

QString text(const GUID& guid)
{
    return guidToString(guid);
}

// ---- DocScript ------------------------------------------------------------------------------

void DocScript::script(const QString& who, const QString& op, const GUID& type, Answer answer)
{
    // The key is the receiver, the operation and the GUID text, joined by spaces, as in "core Get
    // {...}". Scripting the same three again replaces the earlier answer.
    answers.insert(who + QLatin1Char(' ') + op + QLatin1Char(' ') + text(type), std::move(answer));
}

// Logs the call, then plays the answer scripted for this receiver, operation and type; the path is
// logged but takes no part in the lookup. Callers pass null for whatever their operation lacks,
// and those parts of the answer are skipped.
HRESULT DocScript::answer(const QString& who, const QString& op, const GUID* type, const QString& path, void* out,
                          int* index, GUID* change, const void* record)
{
    const QString typeText = type ? text(*type) : QString();
    // Logged before the lookup, so calls without a scripted answer are recorded too. The pointer
    // kept is the record if there is one, else the output buffer.
    calls.append({who, op, typeText, path, record ? record : out});
    // A copy, so a callback below may script new answers without disturbing the one being played.
    // An unscripted call gets a default Answer.
    const Answer a = answers.value(who + QLatin1Char(' ') + op + QLatin1Char(' ') + typeText);
    if (a.inspect)
        a.inspect(record);
    HRESULT hr = a.hr;
    // byPath takes precedence: it decides the result itself, replaces the scripted hr and leaves
    // fill unused. It is called even when out is null, whereas fill is not.
    if (a.byPath)
        hr = a.byPath(path, out);
    else if (a.fill && out)
        a.fill(out);
    // Written whatever the result, unlike the change GUID below, which is set on success only.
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

// There is no change parameter here, so a change GUID in the scripted answer has no effect.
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

// The size argument is neither checked nor logged.
HRESULT RecordingCore::getComponentData(const GUID* key, tagKXSTR* path, int, void* out)
{
    return m_script->answer("core", "ComponentData", key, DocPath::text(path), out, nullptr, nullptr, nullptr);
}

// Answered from a plain flag of the script for any path, and not entered in the call log.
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

// The call is logged and an inspect callback runs, but the scripted result is dropped: a broadcast
// reports S_OK and leaves its change GUID untouched.
HRESULT RecordingItem::Broadcast(const GUID* type, const QString& path, void* record, GUID*)
{
    m_script->answer(m_name, "Broadcast", type, path, nullptr, nullptr, nullptr, record);
    return S_OK;
}

// The text doubles as the receiver's name in the script, so a test scripts the devices collection
// as "Devs" and finds its calls under that name.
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

// Collections not named in the set stay null; the others share one script, so their calls land in
// a single log in the order they came.
DocCollections recordingCollections(const std::set<DocCollection>& which, const std::shared_ptr<DocScript>& script)
{
    DocCollections c;
    auto make = [&](DocCollection kind) -> std::unique_ptr<DocItem> {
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

// ---- RecordingSink ------------------------------------------------------------------------------

HRESULT RecordingSink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IKXNotificationSink) {
        *ppv = static_cast<IKXNotificationSink*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT RecordingSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    Note note;
    note.event = event ? text(*event) : QString();
    // Kept apart from the text, so that a test can tell a missing path from an empty one.
    note.pathIsNull = !path || !path->str;
    note.path = DocPath::text(path);
    note.size = size;
    // Good for comparing identity only; the bytes are copied below because the sender's buffer
    // need not outlive this call.
    note.dataPointer = data;
    if (data && size > 0)
        note.data = QByteArray(static_cast<const char*>(data), size);
    // Appended before the callback runs, so the callback already finds this notification in the
    // list.
    notes.append(note);
    if (onNotify)
        onNotify(note);
    return result;
}

QStringList RecordingSink::events() const
{
    QStringList result;
    for (const Note& n : notes)
        result.append(n.event);
    return result;
}

// ---- DocFixture ------------------------------------------------------------------------------

namespace {

// Has the plain function signature the seam requires; the context brings back the fixture that set
// it.
KXDocCore* makeCore(KXDoc* doc, const QString& folder, void* context)
{
    auto* fixture = static_cast<DocFixture*>(context);
    return fixture->makeCoreFor(doc, folder);
}

} // namespace

// The document owns the core returned here. The fixture's own pointer is merely borrowed and is
// valid as long as the document lives.
KXDocCore* DocFixture::makeCoreFor(KXDoc* doc, const QString& folder)
{
    if (coreKind == Core::Recording)
        core = new RecordingCore(doc, folder, script);
    else
        core = new KXDocCore(doc, folder, recordingCollections(doubledCollections, script));
    return core;
}

void DocFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    documents = dir.filePath("documents");
    // Both variables are set before any server is registered or loaded, so child processes and
    // this one use the same temporary directory.
    setenv("TARNEL_REGISTRY", dir.filePath("registry.json").toLocal8Bit().constData(), 1);
    setenv("TARNEL_DOCUMENTS", documents.toLocal8Bit().constData(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

void DocFixture::TearDown()
{
    // Comes first, since a library with living objects would refuse to unload and the count below
    // would not reach zero.
    releaseDocument();
    // Every object of every server is gone, so each library agrees to go.
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
    // A count of one is the sink's own; more would mean the document kept a reference after its
    // release.
    EXPECT_EQ(sink1.refs(), 1u);
    EXPECT_EQ(sink2.refs(), 1u);
    CoUninitialize();
}

void DocFixture::registerServer(const QString& library)
{
    QProcess regsvr;
    regsvr.start(TARNEL_REGSVR, {"/s", library});
    ASSERT_TRUE(regsvr.waitForFinished(60000));
    ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
}

// The document server is registered in every case, the translator double for any choice but None,
// and the editor double for Both.
void DocFixture::registerServers(Servers servers)
{
    registerServer(TARNEL_DOC_SERVER);
    if (servers != Servers::None)
        registerServer(TARNEL_TRANSLATOR_DOUBLE);
    if (servers == Servers::Both)
        registerServer(TARNEL_EDITOR_DOUBLE);
}

void DocFixture::createDocument(Core kind, std::set<DocCollection> doubled)
{
    coreKind = kind;
    doubledCollections = std::move(doubled);

    // Getting the factory loads the server library, which the dlopen below relies on.
    KXComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_KXDoc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    // The library is loaded now; its seam picks the core of the next document.
    void* library = dlopen(TARNEL_DOC_SERVER, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD does not load anything: it gives a handle only if the library is already in the
    // process.
    ASSERT_NE(library, nullptr);
    // Looked up in the loaded library, because the seam to set is the one that this server's
    // factory reads.
    auto setCoreMaker = reinterpret_cast<decltype(&kxDocSetCoreMaker)>(dlsym(library, "kxDocSetCoreMaker"));
    ASSERT_NE(setCoreMaker, nullptr);
    // For an ordinary core the seam stays empty, and the fixture's core pointer is not set.
    if (kind != Core::Ordinary)
        setCoreMaker(&makeCore, this);
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IKXInitialize, init.putVoid());
    // Cleared before the result is checked, so a failed creation leaves no maker behind. The
    // document holds its own copy of the maker and is not affected.
    setCoreMaker(nullptr, nullptr);
    // Gives back only the reference dlopen took; COM still keeps the library loaded.
    dlclose(library);
    ASSERT_EQ(hr, S_OK);

    ASSERT_EQ(init->QueryInterface(IID_IKXEventList, list.putVoid()), S_OK);
    ASSERT_EQ(init->QueryInterface(IID_IKXClientServices, services.putVoid()), S_OK);
    KXComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(init->QueryInterface(IID_IConnectionPointContainer, container.putVoid()), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(IID_IKXNotificationSink, point.put()), S_OK);
    for (RecordingSink* sink : {&sink1, &sink2}) {
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
        cookies.append(cookie);
    }
}

// Disconnects the sinks while the connection point is still held, then drops the secondary
// interfaces, and uninitializes the document before the last pointer goes. A second call finds
// everything empty and does nothing, so a test may release early and leave TearDown to call it
// again.
void DocFixture::releaseDocument()
{
    if (point) {
        for (DWORD cookie : cookies)
            point->Unadvise(cookie);
    }
    cookies.clear();
    point.reset();
    list.reset();
    services.reset();
    if (init)
        init->Uninitialize();
    // The core belongs to the document, so the borrowed pointer is dropped along with it.
    core = nullptr;
    init.reset();
}

// Asks the document for the server under this key and returns its test interface, or an empty
// pointer if there is no server or it is not a double.
KXComPtr<IServerDouble> DocFixture::serverDouble(const GUID& key)
{
    IUnknown* server = nullptr;
    if (FAILED(services->Get(&key, nullptr, int(kxStrRecordSize), &server)) || !server)
        return {};
    // Takes over the reference that Get handed out; the query then holds one of its own.
    auto probe = KXComPtr<IUnknown>::adopt(server).query<IServerDouble>();
    return probe;
}

HRESULT DocFixture::setInWrite(const GUID& type, const QString& path, const void* record)
{
    DocPath p(path);
    // EXPECT rather than ASSERT: a function that returns a value cannot use ASSERT, and EndUpdate
    // must still run when a step before it fails.
    EXPECT_EQ(list->BeginUpdate(1), S_OK);
    const HRESULT hr = list->Set(&type, p.record(), record);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    return hr;
}
