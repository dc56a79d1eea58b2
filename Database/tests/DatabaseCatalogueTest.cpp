// The built database libraries as their clients meet them: registered into a
// registry of the test's own, found under "Components" and "Cards", created by
// class id and asked for their records, which must match the catalogue.

#include "ComRuntime.h"
#include "KXCpt.h"
#include "KXTables.h"
#include "RecordRoutines.h"
#include "Registry.h"
#include "ServerRegistration.h"
#include "QStringPrinter.h"
#include "TestDatabases.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <utility>
#include <dlfcn.h>

namespace {

// What the catalogue gives each database beyond the shared table, in the
// same order as kTestDatabases.
struct DatabaseRow {
    const char* name;
    const char* tableType; // record +20
    DWORD version;
    ULONG components;
    std::uint32_t elements;
    bool cell;
    bool functionList;
};

const DatabaseRow kDatabases[] = {
    {"SpkProc", "SpkProc", 0x1E000100, 6, 8, true, false},
    {"SetupRLQ", "SetupUVO", 0x0A000000, 1, 18, false, false},
    {"Oscillator", "Oscillator", 0x1E000100, 1, 1, true, false},
    {"GRx", "GRx", 0x0A000000, 1, 23, false, false},
    {"GR6x", "GR6x", 0x0A000000, 1, 14, false, true},
    {"H9y", "H9y", 0x0A000000, 1, 6, false, true},
    {"NZ40_VFF", "NZ40_VFF", 0x1E000000, 1, 4, false, true},
    {"LM5306Z", "LM5306Z", 0x0A000000, 1, 6, false, true},
    {"NZ40_RU", "NZ40_RU", 0x1E000000, 1, 2, false, true},
    {"RLQ", "UVO", 0x01010000, 2, 12, false, true},
    {"LM7Z", "LM7Z", 0x0A000000, 1, 7, false, false},
    {"NZ9_TS", "NZ9_TS", 0x1E000000, 1, 2, false, true},
    {"NZ40_RB", "NZ40_RB", 0x1E000000, 1, 2, false, true},
    {"NZ24_TS18", "NZ24_TS18", 0x1E000000, 1, 2, false, true},
    {"LongDly", "LongDly", 0x1E000000, 8, 2, true, false},
    {"GRx_Status", "GRx_Status", 0x0A000100, 1, 27, false, false},
    {"QN", "QN", 0x0A000000, 1, 4, false, false},
    {"GR2x", "GR2x", 0x0A000000, 1, 14, false, true},
    {"NZ_Others", "NZ_Others", 0x1E000000, 1, 2, false, true},
    {"XbarMix", "XbarMix", 0x1E000000, 32, 3, true, true},
    {"NZ40_PW", "NZ40_PW", 0x1E000000, 1, 2, false, true},
    {"NZ24_RB18", "NZ24_RB18", 0x1E000000, 1, 2, false, true},
    {"Hy_Status", "Hy_Status", 0x0A000100, 1, 13, false, false},
    {"NZ40_KL52", "NZ40_KL52", 0x1E000000, 1, 2, false, true},
    {"DigIO", "DigIO", 0x1E000000, 1, 2, false, true},
    {"SrcSel", "SrcSel", 0x1E000000, 8, 1, true, false},
    {"GRxIn", "GRxIn", 0x1E000000, 2, 1, true, false},
    {"ChLabel", "ChLabel", 0x0A000000, 6, 1, false, false},
    // The eleven documented elements and the unit's power sequence and GPI calibration.
    {"SetupDevGRx", "SetupDevGRx", 0x0A000000, 1, 13, false, false},
    {"RLQ_Status", "RLQ_Status", 0x0A000000, 2, 3, false, false},
    {"QN_Status", "QN_Status", 0x0A000000, 1, 3, false, false},
};
static_assert(std::size(kDatabases) == std::size(kTestDatabases));

struct ComponentRow {
    QString name; // descriptor name
    QString display;
    int column0;
    int column1;
    std::uint32_t inputs;
    std::uint32_t outputs;
    std::uint64_t inputMask;
    std::uint64_t outputMask;
    std::uint32_t packed; // 0: not documented
};

std::uint64_t mask(int channels)
{
    return channels >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << channels) - 1;
}

// Every component in order, as documented, per database.
QMap<QString, QList<ComponentRow>> expectedComponents()
{
    QMap<QString, QList<ComponentRow>> m;
    const auto one = [&m](const char* db, const char* name, const char* display, int c0, int c1, std::uint32_t in,
                          std::uint32_t out, std::uint64_t inMask, std::uint64_t outMask, std::uint32_t packed) {
        m[db].append({name, display, c0, c1, in, out, inMask, outMask, packed});
    };
    one("SetupRLQ", "SetupUVO_1x1", "Setup Information for UVO", 1, 0, 0, 0, 0, 0, 307);
    one("Oscillator", "Oscillator_2x1", "Oscillator  Mono", 2, 0, 0, 2, 0, 3, 26);
    one("GRx", "GRx_2x1", "GRx", 2, 0, 0, 0, 0, 0, 231);
    one("GR6x", "GR6x_2x1", "GR6x", 2, 0, 0, 0, 0, 0, 107);
    one("H9y", "H9y_2x1", "H9y", 2, 0, 0, 0, 0, 0, 36);
    one("NZ40_VFF", "NZ40_VFF_1x1", "VORNU Card  NZ40-VFF", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 86);
    one("LM5306Z", "LM5306Z_2x1", "LM5306Z", 2, 0, 0, 0, 0, 0, 36);
    one("NZ40_RU", "NZ40_RU_1x1", "VORNU Card  NZ40-RU", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 5);
    one("RLQ", "UVO_4x1", "UVO  4 Channel", 4, 0, 4, 0, 0, 0, 416);
    one("RLQ", "UVO_8x1", "UVO  8 Channel", 8, 0, 8, 0, 0, 0, 462);
    one("LM7Z", "LM7Z_2x1", "LM7Z", 2, 0, 0, 0, 0, 0, 26);
    one("NZ9_TS", "NZ9_TS_1x1", "VORNU Card  NZ9-TS", 1, 0, 0, 4, 0, 0, 4);
    one("NZ40_RB", "NZ40_RB_1x1", "VORNU Card  NZ40-RB", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 5);
    one("NZ24_TS18", "NZ24_TS18_1x1", "VORNU Card  NZ24-TS18", 1, 0, 0, 8, 0, 0, 4);
    one("GRx_Status", "GRx_Status_2x1", "GRx Status", 2, 0, 0, 0, 0, 0, 152);
    one("QN", "QN_2x1", "QN", 2, 0, 0, 0, 0, 0, 11);
    one("GR2x", "GR2x_2x1", "GR2x", 2, 0, 0, 0, 0, 0, 107);
    one("NZ_Others", "NZ_Others_1x1", "VORNU Card  Others", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 5);
    one("NZ40_PW", "NZ40_PW_1x1", "VORNU Card  NZ40-PW", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 4);
    one("NZ24_RB18", "NZ24_RB18_1x1", "VORNU Card  NZ24-RB18", 1, 0, 8, 8, 0xFF, 0xFF, 5);
    one("Hy_Status", "Hy_Status_2x1", "Hy Status", 2, 0, 0, 0, 0, 0, 66);
    one("NZ40_KL52", "NZ40_KL52_1x1", "VORNU Card  NZ40-KL52", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 4);
    one("DigIO", "DigIO_1x1", "Dig-IO", 1, 0, 2, 2, 3, 3, 4);
    one("GRxIn", "GRxIn_16x1", "GRx Digital Input 16 Channel", 16, 1, 0, 16, 0, 0xFFFF, 2);
    one("GRxIn", "GRxIn_6x2", "GRx DSP Input 6 Channel", 6, 2, 0, 6, 0, 0x3F, 2);
    // 108 documented bytes, then the power sequence (4) and the GPI calibration (16).
    one("SetupDevGRx", "SetupDevGRx_1x1", "Setup Information for GRx", 1, 0, 0, 0, 0, 0, 128);
    one("RLQ_Status", "RLQ_Status_4x1", "RLQ Status  4 Channel", 4, 0, 0, 0, 0, 0, 48);
    one("RLQ_Status", "RLQ_Status_8x1", "RLQ Status  8 Channel", 8, 0, 0, 0, 0, 0, 96);
    one("QN_Status", "QN_Status_2x1", "QN Status", 2, 0, 0, 0, 0, 0, 24);

    for (int n = 1; n <= 6; ++n)
        m["SpkProc"].append({QStringLiteral("SpkProc_%1x1").arg(n), QStringLiteral("Speaker Processor  %1 Way").arg(n),
                             n, 0, 1, std::uint32_t(n), 1, mask(n), 170u + 108u * std::uint32_t(n - 1)});
    for (int n = 1; n <= 8; ++n)
        m["LongDly"].append({QStringLiteral("LongDly_%1x1").arg(n), QStringLiteral("Delay-Long  %1 Output").arg(n), n,
                             0, 1, std::uint32_t(n), 1, mask(n), 20u + 8u * std::uint32_t(n - 1)});
    for (int n : {2, 4, 6, 8, 16, 32})
        m["ChLabel"].append({QStringLiteral("ChLabel_%1x1").arg(n), QStringLiteral("Channel Name  %1 Channel").arg(n),
                             n, 0, 0, 0, 0, 0, 49u * std::uint32_t(n)});
    const std::pair<int, int> selectors[] = {{3, 1}, {4, 1}, {4, 2}, {4, 6}, {8, 1}, {8, 2}, {8, 6}, {16, 1}};
    for (auto [p, c] : selectors)
        m["SrcSel"].append({QStringLiteral("SrcSel_%1x%2").arg(p).arg(c),
                            QStringLiteral("Source Selector  %1 Position %2 Channel").arg(p).arg(c), p, c,
                            std::uint32_t(p * c), std::uint32_t(c), mask(p * c), mask(c), 1});
    const std::pair<int, int> mixers[] = {
        {2, 1},   {2, 2},   {4, 1},   {4, 2},   {4, 4},   {4, 8},   {4, 16},  {8, 1},   {8, 2},   {8, 4},  {8, 8},
        {8, 16},  {8, 32},  {12, 1},  {12, 2},  {12, 4},  {12, 8},  {12, 12}, {16, 1},  {16, 2},  {16, 4}, {16, 8},
        {16, 12}, {16, 16}, {16, 32}, {16, 64}, {24, 24}, {32, 16}, {32, 32}, {32, 64}, {64, 32}, {64, 64}};
    for (auto [i, o] : mixers) {
        // The three large mixers run on the 64 x 64 mixer's chips and report its size.
        const bool large = (i == 16 && o == 64) || (i == 32 && o == 64) || (i == 64 && o == 32);
        const int in = large ? 64 : i;
        const int out = large ? 64 : o;
        m["XbarMix"].append({QStringLiteral("XbarMix_%1x%2").arg(i).arg(o),
                             QStringLiteral("Matrix Mixer  %1 Input %2 Output").arg(i).arg(o), i, o, std::uint32_t(in),
                             std::uint32_t(out), mask(in), mask(out), std::uint32_t(6 * i + 3 * i * o + 3 * o)});
    }
    return m;
}

QString text(LPCWSTR s)
{
    return s ? QString::fromUtf16(s) : QString();
}

struct RegisteredDatabase {
    QString key;
    QString type;
    DWORD version = 0;
};

class DatabaseCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setenv("TARNEL_REGISTRY", m_dir.filePath("registry.json").toLocal8Bit().constData(), 1);
        ASSERT_TRUE(registerTestDatabases());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // The databases registered under "Components" and "Cards", by class id text.
    static QMap<QString, RegisteredDatabase> registeredDatabases()
    {
        QMap<QString, RegisteredDatabase> found;
        for (const char* kind : {kxComponentsKey, kxCardsKey}) {
            const std::u16string path =
                (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(kind)).toStdU16String();
            HKEY parent = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &parent) != ERROR_SUCCESS)
                continue;
            for (DWORD i = 0;; ++i) {
                WCHAR name[256];
                DWORD length = 256;
                if (RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                RegisteredDatabase db;
                db.key = QLatin1String(kind);
                HKEY key = nullptr;
                if (RegOpenKeyExW(parent, name, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                    WCHAR type[64] = {};
                    DWORD size = sizeof type - sizeof(WCHAR);
                    DWORD valueType = 0;
                    if (RegQueryValueExW(key, u"Type", nullptr, &valueType, reinterpret_cast<LPBYTE>(type), &size)
                            == ERROR_SUCCESS
                        && valueType == REG_SZ)
                        db.type = QString::fromUtf16(type);
                    size = sizeof db.version;
                    if (RegQueryValueExW(key, u"Version", nullptr, &valueType, reinterpret_cast<LPBYTE>(&db.version),
                                         &size)
                            != ERROR_SUCCESS
                        || valueType != REG_DWORD)
                        db.version = 0;
                    RegCloseKey(key);
                }
                found.insert(QString::fromUtf16(name, length), db);
            }
            RegCloseKey(parent);
        }
        return found;
    }

    static bool classRegistered(const char* clsid)
    {
        HKEY key = nullptr;
        const std::u16string path = (QStringLiteral("CLSID\\") + QLatin1String(clsid)).toStdU16String();
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    QTemporaryDir m_dir;
};

TEST_F(DatabaseCatalogue, EveryDatabaseIsRegisteredAndAnswersWithItsCatalogue)
{
    const QMap<QString, RegisteredDatabase> registered = registeredDatabases();
    EXPECT_EQ(registered.size(), 31);
    const QMap<QString, QList<ComponentRow>> expected = expectedComponents();

    for (size_t d = 0; d < std::size(kDatabases); ++d) {
        const TestDatabase& db = kTestDatabases[d];
        const DatabaseRow& row = kDatabases[d];
        SCOPED_TRACE(db.library);
        ASSERT_STREQ(row.name, db.library);
        const RegisteredDatabase entry = registered.value(QLatin1String(db.clsid));
        EXPECT_EQ(entry.key, QLatin1String(db.key));
        EXPECT_EQ(entry.type, QLatin1String(db.library));
        EXPECT_EQ(entry.version, row.version);

        CLSID clsid{};
        ASSERT_EQ(CLSIDFromString(QString::fromLatin1(db.clsid).toStdU16String().c_str(), &clsid), S_OK);
        IKXCpt* database = nullptr;
        ASSERT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKXCpt, reinterpret_cast<void**>(&database)),
            S_OK);
        tagKXCPTDBS records{};
        ASSERT_EQ(database->KXCptGet(&KXCPT_KIND_CPTDB, kxCptDBRecordSize, &records), S_OK);
        ASSERT_EQ(records.count, row.components);

        const QList<ComponentRow> components = expected.value(QLatin1String(row.name));
        ASSERT_EQ(ULONG(components.size()), row.components);
        for (ULONG i = 0; i < records.count; ++i) {
            const tagKXCPTDB& r = records.items[i];
            const ComponentRow& c = components[int(i)];
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_EQ(text(r.name), c.display);
            EXPECT_EQ(text(r.data), QLatin1String(row.tableType));
            EXPECT_EQ(text(r.typeName), QLatin1String(db.type));
            EXPECT_EQ(r.column0, c.column0);
            EXPECT_EQ(r.column1, c.column1);
            EXPECT_EQ(r.column2, 0);
            EXPECT_EQ(r.column3, 0);
            EXPECT_EQ(r.version, row.version);
            EXPECT_EQ(r.inputs, c.inputs);
            EXPECT_EQ(r.outputs, c.outputs);
            EXPECT_EQ(r.inMaskLow | std::uint64_t(r.inMaskHigh) << 32, c.inputMask);
            EXPECT_EQ(r.outMaskLow | std::uint64_t(r.outMaskHigh) << 32, c.outputMask);
            EXPECT_EQ(r.funcAttrs != nullptr, row.functionList);

            const auto* descriptor = static_cast<const KXComponentDescriptor*>(r.descriptor);
            ASSERT_NE(descriptor, nullptr);
            EXPECT_EQ(QString::fromLatin1(descriptor->name), c.name);
            EXPECT_EQ(QString::fromLatin1(descriptor->displayName), c.display);
            EXPECT_EQ(descriptor->elementCount, row.elements);
            EXPECT_EQ(descriptor->packedSize, c.packed);
            EXPECT_EQ(descriptor->cell != nullptr, row.cell);
        }
        freeCptDBRecords(&records);
        database->Release();
    }
}

TEST_F(DatabaseCatalogue, RegistrationCanBeRepeatedAndUndone)
{
    const TestDatabase& qn = kTestDatabases[16];
    ASSERT_STREQ(qn.library, "QN");
    const QMap<QString, RegisteredDatabase> before = registeredDatabases();
    ASSERT_EQ(runRegsvr({"/s", testLibraryPath(qn.library)}), 0);
    const QMap<QString, RegisteredDatabase> again = registeredDatabases();
    EXPECT_EQ(again.size(), before.size());
    EXPECT_EQ(again.value(QLatin1String(qn.clsid)).version, before.value(QLatin1String(qn.clsid)).version);
    EXPECT_EQ(again.value(QLatin1String(qn.clsid)).type, QStringLiteral("QN"));

    ASSERT_EQ(runRegsvr({"/u", "/s", testLibraryPath(qn.library)}), 0);
    const QMap<QString, RegisteredDatabase> after = registeredDatabases();
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_FALSE(after.contains(QLatin1String(qn.clsid)));
    EXPECT_FALSE(classRegistered(qn.clsid));
    EXPECT_TRUE(classRegistered(kTestDatabases[0].clsid));
    // Nothing left to delete is a failure.
    EXPECT_NE(runRegsvr({"/u", "/s", testLibraryPath(qn.library)}), 0);
}

// A registration may be written from what an earlier one of the build left:
// only one that started from the same registry.
TEST_F(DatabaseCatalogue, ARegistrationKeepsWhatItsOwnRegistryHeld)
{
    const TestDatabase& qn = kTestDatabases[16];
    const auto markKey = [](const char* name) {
        return (QStringLiteral("Software\\TarnelTests\\") + QLatin1String(name)).toStdU16String();
    };
    const auto hasKey = [](const std::u16string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    };
    int round = 0;
    using Marks = std::pair<const char*, const char*>; // this round's key, the other rounds'
    for (const auto& [mark, other] : {Marks{"First", "Second"}, Marks{"Second", "First"}, Marks{"First", "Second"}}) {
        SCOPED_TRACE(mark);
        const QString registry = m_dir.filePath(QStringLiteral("round%1.json").arg(++round));
        setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, markKey(mark).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_EQ(runRegsvr({"/s", testLibraryPath(qn.library)}), 0);
        EXPECT_TRUE(classRegistered(qn.clsid));
        EXPECT_FALSE(classRegistered(kTestDatabases[0].clsid));
        EXPECT_TRUE(hasKey(markKey(mark)));
        EXPECT_FALSE(hasKey(markKey(other)));
    }
}

TEST_F(DatabaseCatalogue, UnregisteringWithoutTheDatabaseKeyStillRemovesTheClass)
{
    const TestDatabase& qn = kTestDatabases[16];
    const std::u16string databaseKey =
        QStringLiteral("%1\\%2\\%3")
            .arg(QLatin1String(kxDatabaseRegistryRoot), QLatin1String(qn.key), QLatin1String(qn.clsid))
            .toStdU16String();
    ASSERT_EQ(kxDeleteKeyDepthFirst(HKEY_LOCAL_MACHINE, databaseKey), ERROR_SUCCESS);
    EXPECT_NE(runRegsvr({"/u", "/s", testLibraryPath(qn.library)}), 0);
    EXPECT_FALSE(classRegistered(qn.clsid));
    EXPECT_TRUE(classRegistered(kTestDatabases[0].clsid));
}

TEST_F(DatabaseCatalogue, ALockedServerStaysLoaded)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(QString::fromLatin1(kTestDatabases[0].clsid).toStdU16String().c_str(), &clsid), S_OK);
    const auto withFactory = [&clsid](BOOL lock) {
        IClassFactory* factory = nullptr;
        ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(factory->LockServer(lock), S_OK);
        factory->Release();
    };
    withFactory(TRUE);
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 1);
    withFactory(FALSE);
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
}

TEST_F(DatabaseCatalogue, AModuleServesOnlyItsOwnClass)
{
    void* library = dlopen(testLibraryPath("NZ9_TS").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(library, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    CLSID own{}, other{};
    ASSERT_EQ(CLSIDFromString(u"{F10BC054-D1D2-46C9-BBF2-DD982C3B616C}", &own), S_OK);
    ASSERT_EQ(CLSIDFromString(u"{CFEF00BC-317B-4BB3-95FA-92BE8606DF6F}", &other), S_OK);
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(other, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(getClassObject(own, IID_IKXCpt, &factory), E_NOINTERFACE);
    EXPECT_EQ(factory, nullptr);
    dlclose(library);
}

} // namespace
