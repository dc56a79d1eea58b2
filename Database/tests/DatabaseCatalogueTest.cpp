// The built database libraries as their clients meet them: registered into a
// registry of the test's own, found under "Components" and "Cards", created by
// class id and asked for their records, which must match the catalogue.

#include "ComRuntime.h"
#include "KXCpt.h"
#include "KXTables.h"
#include "RecordRoutines.h"
#include "Registry.h"
#include "QStringPrinter.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

struct DatabaseRow {
    const char* name;
    const char* key;
    const char* clsid;
    const char* tableType; // record +20
    DWORD version;
    ULONG components;
    const char* rowType; // record +64
    std::uint32_t elements;
    bool cell;
    bool functionList;
};

const DatabaseRow kDatabases[] = {
    {"SpkProc", "Components", "{9B9A581E-0800-4936-B2CD-8E35D24C602F}", "SpkProc", 0x1E000100, 6, "SpkProc", 8, true, false},
    {"SetupRLQ", "Components", "{64E2DB55-3BFC-414E-AE15-CC0E9FC6551E}", "SetupUVO", 0x0A000000, 1, "SetupUVO", 18, false, false},
    {"Oscillator", "Components", "{FD5E14AE-D832-47CE-8641-9E6054370340}", "Oscillator", 0x1E000100, 1, "Oscillator", 1, true, false},
    {"GRx", "Components", "{DFE35F0B-9740-460F-A3D0-9822E2585165}", "GRx", 0x0A000000, 1, "GRx", 23, false, false},
    {"GR6x", "Components", "{EA752CBD-C805-4E92-BD5F-0253EA667476}", "GR6x", 0x0A000000, 1, "GR6x", 14, false, true},
    {"H9y", "Components", "{08F6E40C-F809-46C3-A84A-4E4ECF034896}", "H9y", 0x0A000000, 1, "H9y", 6, false, true},
    {"NZ40_VFF", "Cards", "{46B11BC4-506B-465E-883B-359F0951D680}", "NZ40_VFF", 0x1E000000, 1, "NZ40-VFF", 4, false, true},
    {"LM5306Z", "Components", "{CD9E9D9D-8D4A-49C0-8E74-B1BBA9834152}", "LM5306Z", 0x0A000000, 1, "LM5306Z", 6, false, true},
    {"NZ40_RU", "Cards", "{657BF263-2A89-4AF1-82FB-228B251AFACA}", "NZ40_RU", 0x1E000000, 1, "NZ40-RU", 2, false, true},
    {"RLQ", "Components", "{F68B990F-9F0E-40A9-8C40-7F5A6384D2AD}", "UVO", 0x01010000, 2, "UVO", 12, false, true},
    {"LM7Z", "Components", "{DD6DA4E7-618B-4631-A7EA-82A7BFE3A1D8}", "LM7Z", 0x0A000000, 1, "LM7Z", 7, false, false},
    {"NZ9_TS", "Cards", "{F10BC054-D1D2-46C9-BBF2-DD982C3B616C}", "NZ9_TS", 0x1E000000, 1, "NZ9-TS", 2, false, true},
    {"NZ40_RB", "Cards", "{CFEF00BC-317B-4BB3-95FA-92BE8606DF6F}", "NZ40_RB", 0x1E000000, 1, "NZ40-RB", 2, false, true},
    {"NZ24_TS18", "Cards", "{4F320FF9-A973-4FFB-9D90-4A9EBCB8427D}", "NZ24_TS18", 0x1E000000, 1, "NZ24-TS18", 2, false, true},
    {"LongDly", "Components", "{5C6E318A-58B0-4316-A2F4-5E95C7C6EC63}", "LongDly", 0x1E000000, 8, "LongDly", 2, true, false},
    {"GRx_Status", "Components", "{C1EBC8BD-8EE6-4153-B4FC-D816D9A08BD9}", "GRx_Status", 0x0A000100, 1, "GRx_Status", 22, false, false},
    {"QN", "Components", "{E1F322F3-AA85-4768-AED3-192748553E02}", "QN", 0x0A000000, 1, "QN", 4, false, false},
    {"GR2x", "Components", "{9C175EF7-D6E5-447D-B625-4EFEB53B420E}", "GR2x", 0x0A000000, 1, "GR2x", 14, false, true},
    {"NZ_Others", "Cards", "{00C2BA5F-B6F4-451F-934F-7A03C6DB5B16}", "NZ_Others", 0x1E000000, 1, "Others", 2, false, true},
    {"XbarMix", "Components", "{31ECF9AA-D27F-48F0-8E75-08AD7B793DDD}", "XbarMix", 0x1E000000, 32, "XbarMix", 3, true, true},
    {"NZ40_PW", "Cards", "{55CFA57A-20EE-41C1-A84D-552217386845}", "NZ40_PW", 0x1E000000, 1, "NZ40-PW", 2, false, true},
    {"NZ24_RB18", "Cards", "{61121563-D877-4526-AC09-8691ED9B0A22}", "NZ24_RB18", 0x1E000000, 1, "NZ24-RB18", 2, false, true},
    {"Hy_Status", "Components", "{E9EE0B0A-C701-4CC4-AE07-946859D0015B}", "Hy_Status", 0x0A000100, 1, "Hy_Status", 8, false, false},
    {"NZ40_KL52", "Cards", "{2E4DF831-4B4A-4D4B-B42C-E25C058A146F}", "NZ40_KL52", 0x1E000000, 1, "NZ40-KL52", 2, false, true},
    {"DigIO", "Cards", "{721E8C3D-6DFF-4E15-89BA-FAC2BB43D3A2}", "DigIO", 0x1E000000, 1, "Dig-IO", 2, false, true},
    {"SrcSel", "Components", "{4C835719-76AF-498B-B7A6-36243A346579}", "SrcSel", 0x1E000000, 8, "SrcSel", 1, true, false},
    {"GRxIn", "Components", "{0515DB71-8969-462B-9531-286DC0D89CF4}", "GRxIn", 0x1E000000, 2, "GRxIn", 1, true, false},
    {"ChLabel", "Components", "{8900CC5A-3FDD-4279-B742-C2060CC27C23}", "ChLabel", 0x0A000000, 6, "ChLabel", 1, false, false},
    {"SetupDevGRx", "Components", "{EAA6DBE1-39FD-4D14-9D50-1D218A0B539A}", "SetupDevGRx", 0x0A000000, 1, "SetupDevGRx", 11, false, false},
};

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
    one("GRx_Status", "GRx_Status_2x1", "GRx Status", 2, 0, 0, 0, 0, 0, 112);
    one("QN", "QN_2x1", "QN", 2, 0, 0, 0, 0, 0, 11);
    one("GR2x", "GR2x_2x1", "GR2x", 2, 0, 0, 0, 0, 0, 107);
    one("NZ_Others", "NZ_Others_1x1", "VORNU Card  Others", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 5);
    one("NZ40_PW", "NZ40_PW_1x1", "VORNU Card  NZ40-PW", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 4);
    one("NZ24_RB18", "NZ24_RB18_1x1", "VORNU Card  NZ24-RB18", 1, 0, 8, 8, 0xFF, 0xFF, 5);
    one("Hy_Status", "Hy_Status_2x1", "Hy Status", 2, 0, 0, 0, 0, 0, 26);
    one("NZ40_KL52", "NZ40_KL52_1x1", "VORNU Card  NZ40-KL52", 1, 0, 16, 16, 0xFFFF, 0xFFFF, 4);
    one("DigIO", "DigIO_1x1", "Dig-IO", 1, 0, 2, 2, 3, 3, 4);
    one("GRxIn", "GRxIn_16x1", "GRx Digital Input 16 Channel", 16, 1, 0, 16, 0, 0xFFFF, 2);
    one("GRxIn", "GRxIn_6x2", "GRx DSP Input 6 Channel", 6, 2, 0, 6, 0, 0x3F, 2);
    one("SetupDevGRx", "SetupDevGRx_1x1", "Setup Information for GRx", 1, 0, 0, 0, 0, 0, 108);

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
    const std::pair<int, int> mixers[] = {{2, 1},   {2, 2},   {4, 1},   {4, 2},   {4, 4},   {4, 8},   {4, 16},
                                          {8, 1},   {8, 2},   {8, 4},   {8, 8},   {8, 16},  {8, 32},  {12, 1},
                                          {12, 2},  {12, 4},  {12, 8},  {12, 12}, {16, 1},  {16, 2},  {16, 4},
                                          {16, 8},  {16, 12}, {16, 16}, {16, 32}, {16, 64}, {24, 24}, {32, 16},
                                          {32, 32}, {32, 64}, {64, 32}, {64, 64}};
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

QString libraryPath(const char* database)
{
    return QStringLiteral(TARNEL_TEST_LIB_DIR "/lib%1.so").arg(QLatin1String(database));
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
        QStringList libraries{"/s"};
        for (const DatabaseRow& db : kDatabases)
            libraries << libraryPath(db.name);
        ASSERT_EQ(regsvr(libraries), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    static int regsvr(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(TARNEL_REGSVR), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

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
    EXPECT_EQ(registered.size(), 29);
    const QMap<QString, QList<ComponentRow>> expected = expectedComponents();

    for (const DatabaseRow& row : kDatabases) {
        SCOPED_TRACE(row.name);
        const RegisteredDatabase entry = registered.value(QLatin1String(row.clsid));
        EXPECT_EQ(entry.key, QLatin1String(row.key));
        EXPECT_EQ(entry.type, QLatin1String(row.name));
        EXPECT_EQ(entry.version, row.version);

        CLSID clsid{};
        ASSERT_EQ(CLSIDFromString(QString::fromLatin1(row.clsid).toStdU16String().c_str(), &clsid), S_OK);
        IKXCpt* database = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKXCpt, reinterpret_cast<void**>(&database)),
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
            EXPECT_EQ(text(r.typeName), QLatin1String(row.rowType));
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
    const DatabaseRow& qn = kDatabases[16];
    ASSERT_STREQ(qn.name, "QN");
    const QMap<QString, RegisteredDatabase> before = registeredDatabases();
    ASSERT_EQ(regsvr({"/s", libraryPath(qn.name)}), 0);
    const QMap<QString, RegisteredDatabase> again = registeredDatabases();
    EXPECT_EQ(again.size(), before.size());
    EXPECT_EQ(again.value(QLatin1String(qn.clsid)).version, before.value(QLatin1String(qn.clsid)).version);
    EXPECT_EQ(again.value(QLatin1String(qn.clsid)).type, QStringLiteral("QN"));

    ASSERT_EQ(regsvr({"/u", "/s", libraryPath(qn.name)}), 0);
    const QMap<QString, RegisteredDatabase> after = registeredDatabases();
    EXPECT_EQ(after.size(), 28);
    EXPECT_FALSE(after.contains(QLatin1String(qn.clsid)));
    EXPECT_FALSE(classRegistered(qn.clsid));
    EXPECT_TRUE(classRegistered(kDatabases[0].clsid));
    // Nothing left to delete is a failure.
    EXPECT_NE(regsvr({"/u", "/s", libraryPath(qn.name)}), 0);
}

TEST_F(DatabaseCatalogue, ALockedServerStaysLoaded)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(QString::fromLatin1(kDatabases[0].clsid).toStdU16String().c_str(), &clsid), S_OK);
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
    void* library = dlopen(libraryPath("NZ9_TS").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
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
