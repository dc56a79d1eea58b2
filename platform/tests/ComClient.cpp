// A second process for the platform tests: creates the test server by class
// id through the registry file, or writes registry keys concurrently with
// another instance of itself.

#include "AggregatingOuter.h"
#include "ComRuntime.h"
#include "Registry.h"
#include "TestServer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Failed checks so far; runCreate turns them into its exit code.
int failures = 0;

// Reports and carries on, so one run shows every broken expectation instead of just the first.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// Takes one object through its whole life, with a second object and an aggregate created in
// between. The order matters: the counts checked at each step depend on what is still alive from
// the steps before.
int runCreate()
{
    check(CoInitialize(nullptr) == S_OK, "first CoInitialize answers S_OK");
    check(CoInitialize(nullptr) == S_FALSE, "nested CoInitialize answers S_FALSE");
    // Ends the nested initialisation only; the first stays in force until the end of the function.
    CoUninitialize();

    ITestCounter* counter = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                  reinterpret_cast<void**>(&counter));
    check(hr == S_OK && counter, "CoCreateInstance by class id");
    if (!counter)
        return 1;
    counter->Add(5);
    counter->Add(-2);
    LONG value = 0;
    counter->Get(&value);
    // 0 + 5 - 2 = 3, which holds only if both calls reached the same object.
    check(value == 3, "the object keeps its state");
    // Creation gave one reference, so this makes two and the Release below returns to one, which
    // is kept until the end.
    check(counter->AddRef() == 2, "AddRef counts up");
    check(counter->Release() == 1, "Release counts down");
    LONG live = 0;
    counter->LiveObjects(&live);
    check(live == 1, "one object alive");
    check(kxLoadedServerCount() == 1, "the library is loaded once");

    // A second object comes from the library already loaded.
    ITestCounter* second = nullptr;
    CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                     reinterpret_cast<void**>(&second));
    check(second && kxLoadedServerCount() == 1, "a second object from the same library");
    if (second)
        check(second->Release() == 0, "second object released");

    // Aggregation: only IUnknown may be asked for, and the inner object's
    // interfaces count on the outer object.
    IUnknown* refused = nullptr;
    // The counter merely stands in as a non-null outer object; the call has to fail because of the
    // interface it asks for.
    check(CoCreateInstance(CLSID_KXTestServer, counter, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                           reinterpret_cast<void**>(&refused))
              == CLASS_E_NOAGGREGATION,
          "aggregation asking for another interface is refused");
    {
        // The block ends the outer object's life here, and its destructor releases the inner
        // object. An inner object still alive would keep the library from being idle at the final
        // check.
        AggregatingOuter outer;
        check(outer.init() == S_OK, "aggregated creation");
        ITestCounter* viaOuter = nullptr;
        outer.QueryInterface(IID_ITestCounter, reinterpret_cast<void**>(&viaOuter));
        // The outer object starts at 1, and the interface handed out counts on it, giving 2.
        check(viaOuter && outer.refs() == 2, "the inner interface adds a reference to the outer object");
        IUnknown* identity = nullptr;
        if (viaOuter)
            viaOuter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        // This query takes a third reference on the outer object; the two releases below bring it
        // from 3 back to 1.
        check(identity == &outer, "the inner object's identity is the outer object");
        if (identity)
            identity->Release();
        if (viaOuter)
            viaOuter->Release();
        check(outer.refs() == 1, "references balanced on the outer object");
    }

    // Must come before CoUninitialize, which may unload the library holding the code of this
    // Release.
    check(counter->Release() == 0, "last Release destroys the object");
    CoUninitialize();
    check(kxLoadedServerCount() == 0, "the last CoUninitialize unloads an idle library");
    if (failures == 0)
        std::printf("OK\n");
    return failures ? 1 : 0;
}

// Passes only on REGDB_E_CLASSNOTREG: any other failure, such as a library that cannot be loaded,
// means that an entry was still found.
int runUnregistered()
{
    CoInitialize(nullptr);
    IUnknown* object = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&object));
    CoUninitialize();
    if (hr != REGDB_E_CLASSNOTREG) {
        std::fprintf(stderr, "FAILED: expected REGDB_E_CLASSNOTREG, got 0x%08X\n", static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("OK\n");
    return 0;
}

// Creates one key per index below a shared parent, so instances given different prefixes change
// the same tree without touching each other's keys. Prefix "a" with count 3 gives a0, a1 and a2,
// holding 0, 1 and 2 in "n".
int runWriteKeys(const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string name = std::string("Software\\Race\\") + prefix + std::to_string(i);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            != ERROR_SUCCESS) {
            std::fprintf(stderr, "FAILED: create %s\n", name.c_str());
            return 1;
        }
        const DWORD v = static_cast<DWORD>(i);
        RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(key);
    }
    std::printf("OK\n");
    return 0;
}

} // namespace

// Exit code 0 means the chosen run passed, 1 that it failed, and 2 that the arguments named no
// run.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "create") == 0)
        return runCreate();
    if (argc >= 2 && std::strcmp(argv[1], "unregistered") == 0)
        return runUnregistered();
    if (argc >= 4 && std::strcmp(argv[1], "write-keys") == 0)
        return runWriteKeys(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: platform_com_client create | unregistered | write-keys <prefix> <count>\n");
    return 2;
}
