/*
 * Checks the file-backed registry functions: keys, values, enumeration, deletion, handles, a
 * damaged file, read scopes, the change generation and concurrent writers. The fixture points
 * TARNEL_REGISTRY at a path in a new temporary directory for each test, so no test sees the keys
 * of another. Where a second process is needed, the tests start the TARNEL_COM_CLIENT program,
 * which inherits that variable and so works on the same file. Most checks wait for it to exit
 * before they look; the last test lets it run alongside this process's own threads.
 */
#include "Registry.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct RegistryFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("registry.json");
        // The last argument replaces the value an earlier test left. The file itself is not made
        // here; it appears once a test writes keys.
        setenv("TARNEL_REGISTRY", file.toLocal8Bit().constData(), 1);
    }

    // Opens the key if it exists, otherwise creates it with any missing parents; disposition tells
    // which. The caller closes the returned handle.
    HKEY create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                  disposition),
                  ERROR_SUCCESS);
        return key;
    }

    static void setString(HKEY key, const char16_t* name, const std::u16string& value)
    {
        // The size is in bytes and includes the terminator: "abcdef" is stored as (6 + 1) * 2 =
        // 14.
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * 2)),
                  ERROR_SUCCESS);
    }

    // Asks twice: first for type and size alone, then for the data. For "Fader" the size is 12
    // bytes, so the buffer has 6 units and is cut to 5 to drop the terminator. An absent value or
    // one of another type gives the marker text, which the caller's comparison then reports.
    static std::u16string queryString(HKEY key, const char16_t* name)
    {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
            return u"<missing>";
        std::u16string s(size / 2, u'\0');
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(s.data()), &size),
                  ERROR_SUCCESS);
        s.resize(size / 2 - 1);
        return s;
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(RegistryFixture, CreateOpenSetQueryAcrossCaseAndPersisted)
{
    DWORD disposition = 0;
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\SORVEK\\Tarnel\\Components", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    setString(key, u"Type", u"Fader");
    const DWORD version = 0x01020300;
    ASSERT_EQ(RegSetValueExW(key, u"Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), 4), ERROR_SUCCESS);
    RegCloseKey(key);

    // The same path in lower case must find the existing key, not make a second one beside it.
    key = create(HKEY_LOCAL_MACHINE, u"software\\sorvek\\tarnel\\components", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // The narrow functions reach what the wide ones stored, again whatever the case of the path
    // and the names.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorvek\\TARNEL\\components", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(queryString(key, u"TYPE"), u"Fader");
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, "version", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, version);
    char text[16];
    // The size is the buffer's capacity going in and the data's length coming out. The text is
    // converted for the narrow call, so it counts 6 bytes with the terminator, not the 12 of the
    // wide form.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "Type", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), "Fader");
    EXPECT_EQ(size, 6u);
    RegCloseKey(key);

    // The same keys under another root do not exist.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\SORVEK", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // key still held the old, closed handle, so null shows that a failed open resets its output.
    EXPECT_EQ(key, nullptr);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(RegistryFixture, QueryReportsSizesAndShortBuffers)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Sizes");
    // A null name means the key's default value; the queries below reach it through both an empty
    // and a null name.
    setString(key, nullptr, u"abcdef");
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 14u); // six units and the terminator
    char16_t small[3];
    // Only 6 bytes are offered. The call fails but still reports the 14 it needs, so a caller can
    // allocate and ask again.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(RegQueryValueExW(key, u"absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    const DWORD odd = 1;
    // A REG_DWORD has to be exactly 4 bytes, so 2 are refused.
    EXPECT_EQ(RegSetValueExW(key, u"bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&odd), 2),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryFixture, EnumeratesSubkeysAndValuesInNameOrder)
{
    HKEY root = create(HKEY_LOCAL_MACHINE, u"Enum");
    // Created out of order, so the expected sequence cannot come from the order of creation.
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma"})
        RegCloseKey(create(root, name));
    setString(root, u"z", u"1");
    setString(root, u"a", u"2");

    std::u16string names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[32];
        // Set again in each round, because the call replaces the capacity, which counts the
        // terminator, with the name's length, which does not.
        DWORD length = 32;
        const LSTATUS status = RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(length, std::u16string(name).size());
        names += std::u16string(name, length) + u",";
    }
    EXPECT_EQ(names, u"Alpha,beta,gamma,");

    WCHAR tiny[3];
    // "Alpha" needs six units with its terminator, so three are too few.
    DWORD length = 3;
    EXPECT_EQ(RegEnumKeyExW(root, 0, tiny, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    char valueName[8];
    DWORD nameLength = sizeof valueName;
    DWORD type = 0;
    // "a" was stored after "z" but comes first. The data is not asked for, so both of its
    // arguments are null.
    ASSERT_EQ(RegEnumValueA(root, 0, valueName, &nameLength, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(valueName), "a");
    nameLength = sizeof valueName;
    // The two values have indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(RegEnumValueA(root, 2, valueName, &nameLength, nullptr, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(root);
}

TEST_F(RegistryFixture, DeletingKeys)
{
    HKEY root = create(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32");
    RegCloseKey(root);
    root = create(HKEY_CLASSES_ROOT, u"CLSID");
    EXPECT_EQ(RegDeleteKeyW(root, u"{X}"), ERROR_ACCESS_DENIED); // still has a subkey
    // The child goes first, named by a path below the open handle. After that {X} has no subkeys
    // and can be deleted, here under its lower-case spelling.
    EXPECT_EQ(RegDeleteKeyW(root, u"{X}\\InprocServer32"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, u"{x}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, u"{X}"), ERROR_FILE_NOT_FOUND);

    RegCloseKey(create(root, u"{Y}\\a\\b"));
    HKEY y = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, u"{Y}", 0, KEY_READ, &y), ERROR_SUCCESS);
    // Unlike RegDeleteKeyW, this takes the subkeys a and b along, and it succeeds although y still
    // has {Y} open.
    EXPECT_EQ(RegDeleteTreeW(root, u"{Y}"), ERROR_SUCCESS);
    // A handle to a deleted key reports it.
    WCHAR name[8];
    DWORD length = 8;
    EXPECT_EQ(RegEnumKeyExW(y, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    RegCloseKey(y);
    RegCloseKey(root);
}

TEST_F(RegistryFixture, HandlesAndPaths)
{
    HKEY key = create(HKEY_CURRENT_USER, u"H");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is good for one close. Its stale value is refused here and also as the parent of an
    // open below.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, u"x", 0, KEY_READ, &other), ERROR_INVALID_HANDLE);
    // Paths are relative to the parent, so a leading backslash is refused, as is the empty part
    // between two backslashes below.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              ERROR_BAD_PATHNAME);
}

TEST_F(RegistryFixture, DamagedFileIsReportedAndLeftAlone)
{
    const QByteArray garbage = "{ this is not a registry";
    {
        // The inner block closes the file, and so flushes it, before the registry reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
    // Creating a key would normally write the file. Here it must fail instead, or the unreadable
    // contents would be replaced; the bytes are compared at the end.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BADDB);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(RegistryFixture, AReadScopeSeesAnotherProcessesChangeAfterItEnds)
{
    // Opens and closes the key at once, so no handle stays open between the checks.
    auto exists = [](const char16_t* path) {
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
        return status == ERROR_SUCCESS;
    };
    // Returns only after the other process has exited, so its key is in the file before the next
    // check. The key is named after the prefix and an index: "inside" with a count of 1 gives
    // inside0.
    auto otherProcessWrites = [](const char* prefix) {
        QProcess other;
        other.start(TARNEL_COM_CLIENT, {"write-keys", prefix, "1"});
        ASSERT_TRUE(other.waitForFinished(120000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    };
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Before"));
    {
        const KXRegistryReadScope scope;
        EXPECT_TRUE(exists(u"Software\\Before"));
        otherProcessWrites("inside");
        // A nested scope must not refresh the tree: the key written just before it stays unseen.
        const KXRegistryReadScope nested;
        EXPECT_FALSE(exists(u"Software\\Race\\inside0"));
        // A write of this process works on the file as it is now and leaves
        // the tree current, the other process's key included.
        RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Mine"));
        EXPECT_TRUE(exists(u"Software\\Mine"));
        EXPECT_TRUE(exists(u"Software\\Race\\inside0"));
        // This process's write brought the tree up to date once, but the scope still holds: what
        // another process adds afterwards is hidden until the scope ends.
        otherProcessWrites("late");
        EXPECT_FALSE(exists(u"Software\\Race\\late0"));
    }
    EXPECT_TRUE(exists(u"Software\\Race\\late0"));
    // Without a scope every read looks at the file.
    otherProcessWrites("outside");
    EXPECT_TRUE(exists(u"Software\\Race\\outside0"));
}

// Caches of what registry entries led to keep the generation with it: it must
// move with every change a read would see, and only then.
TEST_F(RegistryFixture, TheGenerationMovesWithEveryChangeAReadWouldSee)
{
    auto otherProcessWrites = [](const char* prefix) {
        QProcess other;
        other.start(TARNEL_COM_CLIENT, {"write-keys", prefix, "1"});
        ASSERT_TRUE(other.waitForFinished(120000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    };
    RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\First"));
    const std::uint64_t first = kxRegistryGeneration();
    // Merely asking must not move the number, or a cache that compares it would never hit.
    EXPECT_EQ(kxRegistryGeneration(), first) << "nothing changed";

    // The key exists already, so the change under test is the value set below.
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\First");
    setString(key, u"Value", u"changed");
    RegCloseKey(key);
    const std::uint64_t written = kxRegistryGeneration();
    EXPECT_NE(written, first) << "this process's own change";

    std::uint64_t inScope = 0;
    {
        const KXRegistryReadScope scope;
        // Opening a scope is not a change by itself.
        EXPECT_EQ(kxRegistryGeneration(), written);
        otherProcessWrites("scoped");
        // Taken while the scope is open, because the comparison runs after it has closed.
        inScope = kxRegistryGeneration();
    }
    EXPECT_EQ(inScope, written) << "a read scope takes the tree as it found it";
    const std::uint64_t other = kxRegistryGeneration();
    EXPECT_NE(other, written) << "another process's change, once the scope ends";

    const QString second = dir.filePath("second.json");
    // The new path has no file yet; switching to it must count as a change all the same, since
    // reads would now find other contents.
    setenv("TARNEL_REGISTRY", second.toLocal8Bit().constData(), 1);
    EXPECT_NE(kxRegistryGeneration(), other) << "another file";
}

TEST_F(RegistryFixture, ConcurrentWritersLoseNothing)
{
    // Two processes and two threads of this one write at the same time.
    const int perWriter = 25;
    QProcess a, b;
    // Both processes start before the threads do, so that the four writers can overlap.
    a.start(TARNEL_COM_CLIENT, {"write-keys", "procA", QString::number(perWriter)});
    b.start(TARNEL_COM_CLIENT, {"write-keys", "procB", QString::number(perWriter)});
    auto writeKeys = [&](const std::u16string& prefix) {
        for (int i = 0; i < perWriter; ++i) {
            HKEY key = nullptr;
            // Gives each round its own key: i = 0 makes threadAa and i = 24 makes threadAy. From
            // 26 on the letters repeat with an x added, which keeps names distinct for up to 52
            // keys per writer.
            const std::u16string path =
                u"Software\\Race\\" + prefix + std::u16string(1, char16_t(u'a' + i % 26)) + (i >= 26 ? u"x" : u"");
            ASSERT_EQ(
                RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
            RegCloseKey(key);
        }
    };
    std::thread t1(writeKeys, u"threadA");
    std::thread t2(writeKeys, u"threadB");
    // All four writers must have finished before the keys are counted.
    t1.join();
    t2.join();
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    HKEY race = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, &race), ERROR_SUCCESS);
    DWORD count = 0;
    // The index doubles as the count: the loop stops at the first index that gives no key.
    for (;; ++count) {
        WCHAR name[64];
        DWORD length = 64;
        if (RegEnumKeyExW(race, count, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
    }
    // Four writers with 25 keys each make 100. A writer that saved an outdated copy of the tree
    // would drop keys of the others and lower the count.
    EXPECT_EQ(count, 4u * perWriter);
    RegCloseKey(race);
}

} // namespace
