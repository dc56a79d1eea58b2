#include "AggregatingOuter.h"
#include "ComRuntime.h"
#include "Registry.h"
#include "TestPaths.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr char kEntry[] = "CLSID\\{3C7E21A4-59D0-4B8E-9A31-6F0D24E8517B}\\InprocServer32";

// Registers `path` as the test server's library, making its entry when a
// case removed it.
void registerPath(const QString& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kEntry, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const QByteArray text = path.toLocal8Bit();
    EXPECT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.constData()),
                             DWORD(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

struct ComServerFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath("registry.json");
        setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
    }

    int run(const QString& program, const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        if (out)
            *out = stdOut;
        if (p.exitCode() != 0)
            ADD_FAILURE() << program.toStdString() << " said: " << stdOut.toStdString() << stdErr.toStdString();
        return p.exitCode();
    }

    QString registeredPath()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kEntry, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        char path[4096];
        DWORD size = sizeof path;
        DWORD type = 0;
        const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
        char model[32];
        size = sizeof model;
        EXPECT_EQ(RegQueryValueExA(key, "ThreadingModel", nullptr, &type, reinterpret_cast<LPBYTE>(model), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(model, "Both");
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? QString::fromLocal8Bit(path) : QString();
    }

    QTemporaryDir dir;
    QString registry;
};

HRESULT createCounter(ITestCounter** counter)
{
    return CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                            reinterpret_cast<void**>(counter));
}

// Creates a counter, checks that it counts and releases it.
bool useCounter()
{
    ITestCounter* counter = nullptr;
    if (createCounter(&counter) != S_OK || !counter)
        return false;
    LONG value = 0;
    const bool counted =
        counter->Add(2) == S_OK && counter->Add(3) == S_OK && counter->Get(&value) == S_OK && value == 5;
    counter->Release();
    return counted;
}

bool useAggregate()
{
    AggregatingOuter outer;
    if (outer.init() != S_OK)
        return false;
    ITestCounter* counter = nullptr;
    if (outer.QueryInterface(IID_ITestCounter, reinterpret_cast<void**>(&counter)) != S_OK || !counter)
        return false;
    const bool counted = counter->Add(1) == S_OK;
    counter->Release();
    return counted;
}

TEST_F(ComServerFixture, RegisterCreateInAnotherProcessUnregister)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    EXPECT_EQ(registeredPath(), QString(TARNEL_TEST_SERVER));

    QString out;
    EXPECT_EQ(run(TARNEL_COM_CLIENT, {"create"}, &out), 0);
    EXPECT_EQ(out.trimmed(), "OK");

    ASSERT_EQ(run(TARNEL_REGSVR, {"/u", "/s", TARNEL_TEST_SERVER}), 0);
    EXPECT_TRUE(registeredPath().isEmpty());
    EXPECT_EQ(run(TARNEL_COM_CLIENT, {"unregistered"}), 0);
}

TEST_F(ComServerFixture, CreationNeedsInitialisationAndAKnownClass)
{
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    CoUninitialize();
}

TEST_F(ComServerFixture, ServersOutsideTheLibraryFolderAreNotLoaded)
{
    // A registry entry that points at a copy elsewhere must not get its code run.
    const QString copy = dir.filePath("libKXTestServer.so");
    ASSERT_TRUE(QFile::copy(TARNEL_TEST_SERVER, copy));
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", copy}), 0);
    EXPECT_EQ(registeredPath(), copy);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_ERRORINDLL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(kxLoadServer(CLSID_KXTestServer), CO_E_ERRORINDLL);
    EXPECT_EQ(kxLoadedServerCount(), 0);
    CoUninitialize();
}

TEST_F(ComServerFixture, InitialisationIsCountedPerThread)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_TRUE(useCounter());
    EXPECT_EQ(kxLoadedServerCount(), 1);

    std::promise<void> initialised;
    std::promise<void> mainDone;
    std::thread worker([&, mainDoneFuture = mainDone.get_future()]() mutable {
        // Another thread's initialisation does not cover this one.
        ITestCounter* counter = nullptr;
        EXPECT_EQ(createCounter(&counter), CO_E_NOTINITIALIZED);
        EXPECT_EQ(counter, nullptr);
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        initialised.set_value();
        mainDoneFuture.wait();
        // The main thread has ended its use; this thread's goes on.
        EXPECT_TRUE(useCounter());
        CoUninitialize();
        EXPECT_EQ(kxLoadedServerCount(), 0) << "the last thread's CoUninitialize unloads the idle library";
    });
    initialised.get_future().wait();
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(kxLoadedServerCount(), 1) << "a thread still uses the runtime";
    ITestCounter* counter = nullptr;
    EXPECT_EQ(createCounter(&counter), CO_E_NOTINITIALIZED);
    mainDone.set_value();
    worker.join();

    // A thread that ends without balancing its CoInitialize keeps nothing loaded.
    std::thread([] { EXPECT_EQ(CoInitialize(nullptr), S_OK); }).join();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_TRUE(useCounter());
    CoUninitialize();
    EXPECT_EQ(kxLoadedServerCount(), 0);
}

TEST_F(ComServerFixture, AnIdleLibraryWaitsWhileAnotherThreadMayStillRunItsCode)
{
    // The thread that released a library's last object may still be returning
    // through the library's code: freeing unused libraries while other threads
    // use the runtime leaves an idle library loaded for the unload delay.
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    std::promise<void> released;
    std::promise<void> checked;
    std::thread other([&, checkedFuture = checked.get_future()]() mutable {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_TRUE(useCounter());
        released.set_value();
        checkedFuture.wait();
        CoUninitialize();
    });
    released.get_future().wait();
    CoFreeUnusedLibraries();
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 1) << "another thread uses the runtime";
    checked.set_value();
    other.join();
    // Alone in the runtime, the caller races no one.
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
    CoUninitialize();
}

// A start loads the libraries it will need on a thread of its own: the
// library it loaded serves the first creation, and stays only while in use.
TEST_F(ComServerFixture, ALibraryLoadedAheadServesTheFirstCreationAndGoesWhenIdle)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    EXPECT_EQ(kxLoadServer(CLSID_KXTestServer), CO_E_NOTINITIALIZED) << "no thread uses the runtime";
    EXPECT_EQ(kxLoadedServerCount(), 0);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    HRESULT loaded = E_FAIL;
    HRESULT unknown = E_FAIL;
    // The loading thread needs no initialisation of its own.
    std::thread loader([&] {
        loaded = kxLoadServer(CLSID_KXTestServer);
        unknown = kxLoadServer(IID_ITestCounter);
    });
    loader.join();
    EXPECT_EQ(loaded, S_OK);
    EXPECT_EQ(unknown, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(kxLoadedServerCount(), 1);
    EXPECT_EQ(kxLoadServer(CLSID_KXTestServer), S_OK) << "loaded already";
    EXPECT_TRUE(useCounter());
    EXPECT_EQ(kxLoadedServerCount(), 1) << "the creation used the library loaded ahead";
    CoUninitialize();
    EXPECT_EQ(kxLoadedServerCount(), 0);
}

// What a server answered may be kept while the load that answered stays.
TEST_F(ComServerFixture, EveryLoadOfALibraryHasANumberOfItsOwn)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), 0u) << "not loaded";
    EXPECT_EQ(kxServerLoadNumber(IID_ITestCounter), 0u) << "no such class";
    EXPECT_TRUE(useCounter());
    const std::uint64_t first = kxServerLoadNumber(CLSID_KXTestServer);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(useCounter());
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), first) << "the same load";
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), 0u) << "unloaded";
    EXPECT_TRUE(useCounter());
    const std::uint64_t second = kxServerLoadNumber(CLSID_KXTestServer);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first) << "loaded again";
    CoUninitialize();
}

// The path resolved for a class is kept; what it names may change under it
// by the registry or by a link of a folder on the way.
TEST_F(ComServerFixture, TheRegisteredPathIsResolvedAgainWhenWhatItNamesChanges)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    const QFileInfo library(registeredPath());
    ASSERT_TRUE(library.exists());
    // A folder link to the installation's library folder, and a copy of the
    // library outside it, which may not be loaded.
    const QString link = dir.filePath("current");
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::copy(library.filePath(), outside + "/" + library.fileName()));
    ASSERT_TRUE(QFile::link(library.absolutePath(), link));
    registerPath(link + "/" + library.fileName());

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_TRUE(useCounter()) << "through the link";
    const std::uint64_t load = kxServerLoadNumber(CLSID_KXTestServer);
    EXPECT_NE(load, 0u);
    ITestCounter* counter = nullptr;
    ASSERT_EQ(createCounter(&counter), S_OK);

    // The link now leads outside the library folder; nothing in the registry changed.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), 0u) << "the library the link names now is not loaded";
    ITestCounter* refused = nullptr;
    EXPECT_EQ(createCounter(&refused), CO_E_ERRORINDLL);
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(library.absolutePath(), link));
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), load) << "back to the loaded library";

    registerPath(dir.filePath("missing.so"));
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), 0u) << "another path registered";
    EXPECT_EQ(createCounter(&refused), CO_E_DLLNOTFOUND);
    registerPath(library.filePath());
    EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), load);

    counter->Release();
    CoUninitialize();
}

// Inside a check scope the library is looked at on disk once; the registry is
// read at every call all the same, so a change there shows at once, and a
// library replaced behind the scope shows at the next operation (or on a
// thread outside the scope).
TEST_F(ComServerFixture, ACheckScopeLooksAtTheLibraryOnceAndTheRegistryAlways)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    const QFileInfo library(registeredPath());
    ASSERT_TRUE(library.exists());
    const QString link = dir.filePath("current");
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(library.filePath(), other + "/" + library.fileName()));
    const auto pointLink = [&link](const QString& to) {
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(to, link));
    };
    pointLink(library.absolutePath());
    registerPath(link + "/" + library.fileName());

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ITestCounter* counter = nullptr;
    ASSERT_EQ(createCounter(&counter), S_OK);
    const std::uint64_t load = kxServerLoadNumber(CLSID_KXTestServer);
    ASSERT_NE(load, 0u);

    struct Change {
        const char* what;
        std::function<void()> make;
        std::uint64_t inScope; // the answer inside the scope after the change
    };
    const Change changes[] = {
        {"the library replaced (the link leads to another copy)", [&] { pointLink(other); }, load},
        {"another path registered", [&] { registerPath(dir.filePath("missing.so")); }, 0},
        {"the class's entry removed", [] { ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, kEntry), ERROR_SUCCESS); }, 0},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        {
            const KXServerCheckScope scope;
            EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), load);
            change.make();
            EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), change.inScope);
            // Another thread has a check of its own.
            EXPECT_EQ(std::async(std::launch::async, [] { return kxServerLoadNumber(CLSID_KXTestServer); }).get(), 0u);
        }
        EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), 0u) << "seen by the next operation";
        pointLink(library.absolutePath());
        registerPath(link + "/" + library.fileName());
        EXPECT_EQ(kxServerLoadNumber(CLSID_KXTestServer), load) << "back to the loaded library";
    }

    counter->Release();
    CoUninitialize();
}

TEST_F(ComServerFixture, ObjectsAreCreatedWhileOtherThreadsComeAndGo)
{
    // Creators initialise and uninitialise around every object, so the library
    // is loaded and unloaded again and again under them; other threads free
    // unused libraries and come and go meanwhile. A library unloaded under a
    // running call shows up as a crash or a sanitizer report.
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    constexpr int creators = 4;
    constexpr int rounds = 150;
    std::atomic<int> creatorsRunning{creators};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < creators; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                if (CoInitialize(nullptr) != S_OK)
                    ++failures;
                if (!((i + t) % 3 == 0 ? useAggregate() : useCounter()))
                    ++failures;
                CoUninitialize();
            }
            --creatorsRunning;
        });
    }
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            while (creatorsRunning.load() > 0) {
                if (t == 0) {
                    CoFreeUnusedLibraries();
                } else {
                    CoInitialize(nullptr);
                    CoUninitialize();
                }
                std::this_thread::yield();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(kxLoadedServerCount(), 0);
}

} // namespace
