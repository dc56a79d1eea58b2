/*
 * Gives a document test an isolated COM environment and checks at the end that nothing in it is
 * left alive. SetUp points the registry and the documents folder into a temporary directory before
 * COM starts; the test then registers servers and hands its new document to openDocument. TearDown
 * releases the document, unloads the servers and counts the sinks' references. Each sink turns a
 * notification into a Note that the test can read later.
 */
#include "DocServerFixture.h"

#include "ComRuntime.h"
#include "DocServerPaths.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "TestDatabases.h"

#include <cstdlib>
#include <dlfcn.h>

// RTLD_NOLOAD yields a handle only for a resident module, and that handle adds a reference which
// dlclose gives back. The returned address therefore stays valid only as long as something else
// keeps the module loaded.
void* loadedEntryPoint(const char* modulePath, const char* name)
{
    void* library = dlopen(modulePath, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* entry = dlsym(library, name);
    dlclose(library);
    return entry;
}

QString text(const GUID& guid)
{
    return guidToString(guid);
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
    note.pathIsNull = !path || !path->str;
    note.path = DocPath::text(path);
    note.size = size;
    note.dataPointer = data;
    // A memory engine's report of changed parameters, and a group link's
    // value that passes it on, name the size of one record but hand the list
    // that holds them.
    static const GUID parametersChanged = kxGuid("{DE225195-B7E8-443A-8720-33E90F990B0C}");
    static const GUID groupLinkValue = kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}");
    const bool isList = event && (*event == parametersChanged || *event == groupLinkValue);
    // For these two events the note keeps one tagKXPRMS whatever size says, since size describes a
    // record and not the block at data; note.size still holds the reported number.
    const int kept = isList ? int(sizeof(tagKXPRMS)) : size;
    if (data && size > 0)
        note.data = QByteArray(static_cast<const char*>(data), kept);
    notes.append(note);
    // Runs after the append, so a callback already finds this note in notes.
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

// ---- DocServerFixture ------------------------------------------------------------------------------

void DocServerFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    documents = dir.filePath("documents");
    setenv("TARNEL_REGISTRY", dir.filePath("registry.json").toLocal8Bit().constData(), 1);
    setenv("TARNEL_DOCUMENTS", documents.toLocal8Bit().constData(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

void DocServerFixture::TearDown()
{
    // Must come first: a server with a live object refuses to unload. The call is virtual and does
    // nothing on a second run, so a test may release the document itself.
    releaseDocument();
    // Every object of every server is gone, so each library agrees to go.
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
    EXPECT_EQ(sink1.refs(), 1u);
    EXPECT_EQ(sink2.refs(), 1u);
    CoUninitialize();
}

void DocServerFixture::registerServer(const QString& library)
{
    ASSERT_EQ(runRegsvr({"/s", library}), 0);
}

void DocServerFixture::registerServers(Servers servers)
{
    if (servers != Servers::None)
        registerServer(TARNEL_TRANSLATOR_DOUBLE);
    if (servers == Servers::Both)
        registerServer(TARNEL_EDITOR_DOUBLE);
}

void DocServerFixture::openDocument(IKXInitialize* document)
{
    init = KXComPtr<IKXInitialize>::adopt(document);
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

void DocServerFixture::releaseDocument()
{
    // point is null when openDocument stopped early or was never called.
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
    init.reset();
}

KXComPtr<IServerDouble> DocServerFixture::serverDouble(const GUID& key)
{
    // Starts null because a failing Get can leave its output untouched.
    IUnknown* server = nullptr;
    if (FAILED(services->Get(&key, nullptr, int(kxStrRecordSize), &server)) || !server)
        return {};
    auto probe = KXComPtr<IUnknown>::adopt(server).query<IServerDouble>();
    return probe;
}

HRESULT DocServerFixture::setInWrite(const GUID& type, const QString& path, const void* record)
{
    DocPath p(path);
    EXPECT_EQ(list->BeginUpdate(1), S_OK);
    // The result is kept until EndUpdate has run, so a refused Set still closes the transaction.
    const HRESULT hr = list->Set(&type, p.record(), record);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    return hr;
}
