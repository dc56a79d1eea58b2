// The server and its object: registration, the factory and the unload rule,
// construction with the Translator and the editor server, the interface map,
// the working folder, and teardown.

#include "DocServerFixture.h"

#include "ComRuntime.h"
#include "ComStreams.h"
#include "CoreGuids.h"
#include "DocServerPaths.h"
#include "GuidPath.h"
#include "Registry.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Reads one value under HKEY_CLASSES_ROOT; a null value name reads the key's default value. A
// missing key and a missing value give different marker texts, so an unregistered class cannot
// pass for one with an empty name.
QString registryText(const char* key, const char* value)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    char buffer[4096] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? QString::fromLocal8Bit(buffer) : QStringLiteral("<no value>");
}

constexpr char classKey[] = "CLSID\\{D7550975-E0B4-4C11-B259-2D536B6F97C0}";
constexpr char serverKey[] = "CLSID\\{D7550975-E0B4-4C11-B259-2D536B6F97C0}\\InprocServer32";

// The shipped module, loaded through the registry like any host loads it.
class DocServer : public DocServerFixture {
protected:
    // Registers the document's module, then the server doubles.
    void registerServers(Servers servers)
    {
        // This method hides the base one rather than overriding it, so Servers::None here still
        // registers the document's own module.
        registerServer(TARNEL_DOC_SERVER);
        DocServerFixture::registerServers(servers);
    }
    // Creates the document by class id.
    void createDocument()
    {
        KXComPtr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(CLSID_KXDoc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
                  S_OK);
        // A raw pointer, because openDocument adopts the reference that CreateInstance returns; a
        // KXComPtr here would release it a second time.
        IKXInitialize* document = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IKXInitialize, reinterpret_cast<void**>(&document)), S_OK);
        openDocument(document);
    }
};

TEST_F(DocServer, RegistersItsClassAndUnregisters)
{
    registerServer(TARNEL_DOC_SERVER);
    EXPECT_EQ(registryText(classKey, nullptr), "KXDoc");
    EXPECT_EQ(registryText(serverKey, nullptr), TARNEL_DOC_SERVER);
    EXPECT_EQ(registryText(serverKey, "ThreadingModel"), "Both");

    QProcess regsvr;
    // The child process inherits TARNEL_REGISTRY from SetUp, so it unregisters from this test's
    // registry file.
    regsvr.start(TARNEL_REGSVR, {"/u", "/s", TARNEL_DOC_SERVER});
    ASSERT_TRUE(regsvr.waitForFinished(60000));
    EXPECT_EQ(regsvr.exitCode(), 0);
    EXPECT_EQ(registryText(classKey, nullptr), "<no key>");
}

TEST_F(DocServer, FactoryServesOnlyTheDocumentAndHoldsTheLibraryWhileLockedOrInUse)
{
    registerServers(Servers::None);
    KXComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_KXDoc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    // The lookup works only after CoGetClassObject has loaded the module, since loadedEntryPoint
    // never loads one.
    auto getClassObject = loadedEntryPoint<PFN_DllGetClassObject>(TARNEL_DOC_SERVER, "DllGetClassObject");
    auto canUnloadNow = loadedEntryPoint<PFN_DllCanUnloadNow>(TARNEL_DOC_SERVER, "DllCanUnloadNow");
    ASSERT_TRUE(getClassObject && canUnloadNow);

    // A non-null start value proves that the refusal clears the output.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(CLSID_TranslatorInit, IID_IClassFactory, &other), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(other, nullptr);

    // The factory pointer is still held here, so a live factory alone does not keep the library; a
    // lock or a document does.
    EXPECT_EQ(canUnloadNow(), S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(canUnloadNow(), S_OK);

    KXComPtr<IUnknown> doc;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, doc.putVoid()), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    doc.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);

    // An aggregate may only ask for IUnknown.
    RecordingSink outer;
    KXComPtr<IKXEventList> aggregated;
    // The interface id is what gets refused, not the outer object:
    // AnAggregatedDocumentCountsOnItsOuterObject passes an outer with IID_IUnknown and succeeds.
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IKXEventList, aggregated.putVoid()), CLASS_E_NOAGGREGATION);
}

TEST_F(DocServer, StartsBothServersWhichHearEveryChangeBeforeTheHost)
{
    registerServers(Servers::Both);
    createDocument();
    // These probes hold their own references, so the uninitialize counts can still be read after
    // releaseDocument.
    KXComPtr<IServerDouble> translator = serverDouble(DocGuid::TranslatorInterface);
    KXComPtr<IServerDouble> editor = serverDouble(DocGuid::EditorInterface);
    ASSERT_TRUE(translator && editor);
    EXPECT_EQ(translator->initializeCalls(), 1);
    EXPECT_EQ(editor->initializeCalls(), 1);
    EXPECT_TRUE(translator->hasHostServices());
    EXPECT_TRUE(editor->hasHostServices());

    // The servers advised while the document was being made, the host after.
    int heardBefore = -1;
    // Runs inside sink1's Notify and counts what the servers have heard by then. One event gives 1
    // + 1 = 2 if both servers come first and 0 if the host does; -1 would mean that sink1 heard
    // nothing.
    sink1.onNotify = [&](const Note&) {
        heardBefore = int(translator->notifications().size() + editor->notifications().size());
    };
    const GUID any = kxGuid("{11111111-2222-3333-4444-555555555555}");
    DocPath path("a/b");
    EXPECT_EQ(services->Notify(&any, path.record(), 0, nullptr), S_OK);
    EXPECT_EQ(heardBefore, 2);
    EXPECT_EQ(translator->notifications(), QStringList{text(any) + "|a/b|0"});

    releaseDocument();
    EXPECT_EQ(translator->uninitializeCalls(), 1);
    EXPECT_EQ(editor->uninitializeCalls(), 1);
}

TEST_F(DocServer, WorksWithoutTheEditorServer)
{
    registerServers(Servers::Translator);
    createDocument();
    // The odd start value shows that a failed Get leaves the output as it was, unlike
    // QueryInterface, which nulls it.
    IUnknown* editor = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(services->Get(&DocGuid::EditorInterface, nullptr, int(kxStrRecordSize), &editor), E_FAIL);
    EXPECT_EQ(editor, reinterpret_cast<IUnknown*>(0x1));
    EXPECT_TRUE(serverDouble(DocGuid::TranslatorInterface));

    // Without an editor only the document's own flag counts.
    DWORD modified = 7;
    // Starting from 7, a result of 0 can only come from the call.
    EXPECT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), &modified), S_OK);
    EXPECT_EQ(modified, 0u);
    EXPECT_EQ(init->Uninitialize(), S_OK);
}

TEST_F(DocServer, EmptiesTheWorkingFolderLeftByAnEarlierRunWithoutFollowingLinks)
{
    const QString working = documents + "/SORVEK/Tarnel/{134C4E0B-6A75-4EBA-B2A9-7C894D7F2E4A}";
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(working + "/old/deeper"));
    ASSERT_TRUE(QDir().mkpath(working + "/Tarnel Setup/Devs/{A}"));
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const QString& file : {working + "/stale.dat", working + "/old/deeper/x.dat", outside + "/keep.dat",
                                working + "/Tarnel Setup/Project.xml", working + "/Tarnel Setup/Devs/{A}/Prm.dat"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // One link lies directly in the working folder, which is to be emptied, and one inside the
    // setup tree, which is to be stripped to its folders. Following either would reach keep.dat.
    ASSERT_TRUE(QFile::link(outside, working + "/link"));
    ASSERT_TRUE(QFile::link(outside, working + "/Tarnel Setup/Devs/linked"));

    registerServers(Servers::None);
    createDocument();

    const auto entries = [](const QString& folder) {
        // Hidden is needed to see the spare folder, whose name starts with a dot.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // The setup folder's folders stay aside for the next open, without a file.
    EXPECT_EQ(entries(working), (QStringList{".Tarnel Setup.spare", "Tarnel Setup"}));
    EXPECT_EQ(entries(working + "/Tarnel Setup"), QStringList{});
    // Of Devs/{A}/Prm.dat and Devs/linked only the folder {A} survives: the file and the link are
    // both gone.
    EXPECT_EQ(entries(working + "/.Tarnel Setup.spare/Devs"), QStringList{"{A}"});
    // Without FollowSymlinks the iterator stays inside the working folder, so it cannot reach
    // keep.dat through a link.
    QDirIterator below(working, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(below.hasNext()) << below.next().toStdString();
    EXPECT_TRUE(QFile::exists(outside + "/keep.dat"));

    tagKXSTR folder{nullptr};
    // The path comes back in task memory that the caller owns and must free; it ends in a slash.
    ASSERT_EQ(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), &folder), S_OK);
    EXPECT_EQ(wideToString(folder.str), working + "/Tarnel Setup/");
    CoTaskMemFree(folder.str);
}

// A setup folder that is a link is taken away, never emptied through.
TEST_F(DocServer, ReplacesALinkInPlaceOfTheWorkingSetupFolder)
{
    const QString working = documents + "/SORVEK/Tarnel/{134C4E0B-6A75-4EBA-B2A9-7C894D7F2E4A}";
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(working));
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile kept(outside + "/keep.dat");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_TRUE(QFile::link(outside, working + "/Tarnel Setup"));

    registerServers(Servers::None);
    createDocument();

    const QFileInfo setup(working + "/Tarnel Setup");
    // isDir follows links and would be true for the old link too, so isSymLink is what tells a
    // real folder from it.
    EXPECT_TRUE(setup.isDir());
    EXPECT_FALSE(setup.isSymLink());
    EXPECT_TRUE(QFile::exists(outside + "/keep.dat"));
}

TEST_F(DocServer, InterfaceMapHasOneIdentity)
{
    registerServers(Servers::None);
    createDocument();

    KXComPtr<IUnknown> identity;
    ASSERT_EQ(init->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    // By the COM identity rule, each interface of one object must give the same pointer for
    // IUnknown. The connection point takes part as well: it answers as the document for IUnknown
    // and IKXInitialize, although the document does not hand it out by QueryInterface.
    for (IUnknown* inner : std::initializer_list<IUnknown*>{list.get(), services.get(), point.get()}) {
        KXComPtr<IUnknown> other;
        ASSERT_EQ(inner->QueryInterface(IID_IUnknown, other.putVoid()), S_OK);
        EXPECT_EQ(other.get(), identity.get());
        KXComPtr<IKXInitialize> doc;
        ASSERT_EQ(inner->QueryInterface(IID_IKXInitialize, doc.putVoid()), S_OK);
        EXPECT_EQ(doc.get(), init.get());
    }

    // The connection point is reached only through the container; the document
    // is no connection point, and no sink either.
    for (const IID& iid : {IID_IConnectionPoint, IID_IKXNotificationSink}) {
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(init->QueryInterface(iid, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
    }
    KXComPtr<IConnectionPoint> same;
    ASSERT_EQ(point->QueryInterface(IID_IConnectionPoint, same.putVoid()), S_OK);
    EXPECT_EQ(same.get(), point.get());

    EXPECT_EQ(init->Initialize(nullptr), S_OK);

    KXComPtr<IPersistStream> persist;
    ASSERT_EQ(init->QueryInterface(IID_IPersistStream, persist.putVoid()), S_OK);
    CLSID id = GUID_NULL;
    EXPECT_EQ(persist->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_KXDoc);
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    ULARGE_INTEGER size;
    // GetSizeMax fails and still writes: 99 has to become 0.
    size.QuadPart = 99;
    EXPECT_EQ(persist->GetSizeMax(&size), E_FAIL);
    EXPECT_EQ(size.QuadPart, 0u);
    EXPECT_EQ(persist->GetClassID(nullptr), E_FAIL);
}

// A host whose only interface is its persistence.
class PersistHost final : public IPersistStream {
public:
    // Offers nothing beyond IUnknown and IPersistStream, so a document that is given this host
    // must manage without other interfaces.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPersistStream) {
            *ppv = static_cast<IPersistStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    // Only counts and never deletes, because the hosts are local variables of the test.
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

private:
    KXRefCount m_refs;
};

TEST_F(DocServer, KeepsOneHostPersistenceUntilItDies)
{
    registerServers(Servers::None);
    createDocument();
    PersistHost first;
    PersistHost second;
    EXPECT_EQ(init->Initialize(&first), S_OK);
    // One reference is the test's own and one the document's. The second Initialize swaps hosts,
    // so first falls from 2 to 1 while second rises from 1 to 2; releaseDocument then gives the
    // last one back.
    EXPECT_EQ(first.refs(), 2u);
    EXPECT_EQ(init->Initialize(&second), S_OK);
    EXPECT_EQ(first.refs(), 1u);
    EXPECT_EQ(second.refs(), 2u);
    releaseDocument();
    EXPECT_EQ(second.refs(), 1u);
}

TEST_F(DocServer, AnAggregatedDocumentCountsOnItsOuterObject)
{
    registerServers(Servers::None);
    KXComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_KXDoc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
    RecordingSink outer;
    // With an outer object this is the document's non-delegating IUnknown: references on it keep
    // the document alive and do not touch outer.
    IUnknown* inner = nullptr;
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    IKXEventList* events = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IKXEventList, reinterpret_cast<void**>(&events)), S_OK);
    // Other interfaces count on outer: 1 + 1 = 2 after the query, and 1 again once events is
    // released.
    EXPECT_EQ(outer.refs(), 2u);
    events->Release();
    EXPECT_EQ(outer.refs(), 1u);
    // Drops the document's last reference, so the module has no live document left even though
    // factory is still held.
    inner->Release();
    auto canUnloadNow = loadedEntryPoint<PFN_DllCanUnloadNow>(TARNEL_DOC_SERVER, "DllCanUnloadNow");
    ASSERT_TRUE(canUnloadNow);
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(DocServer, ReleasingTheDocumentLeavesNothingAlive)
{
    registerServers(Servers::Both);
    createDocument();
    KXComPtr<IServerDouble> translator = serverDouble(DocGuid::TranslatorInterface);
    ASSERT_TRUE(translator);
    EXPECT_EQ(translator->liveObjects(), 1);
    auto canUnloadNow = loadedEntryPoint<PFN_DllCanUnloadNow>(TARNEL_DOC_SERVER, "DllCanUnloadNow");
    ASSERT_TRUE(canUnloadNow);
    EXPECT_EQ(canUnloadNow(), S_FALSE);

    // Work that hands out and takes back references along the way.
    EXPECT_EQ(list->BeginUpdate(1), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    // The probe goes first, since a remaining reference would keep the translator's object alive
    // past releaseDocument.
    translator.reset();
    releaseDocument();

    // The pointer is still callable because the library stays loaded until CoFreeUnusedLibraries
    // runs in TearDown.
    EXPECT_EQ(canUnloadNow(), S_OK);
    // TearDown then checks that every library agrees to unload and that both
    // sinks have every reference back.
}

} // namespace
