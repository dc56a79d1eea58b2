// Component database discovery against the real databases, registered into a
// registry of the test's own: what is found under "Components" and "Cards",
// how a bad entry ends its key, and the keyed get that hands out a database.

#include "CMakeInterface.h"
#include "ComRuntime.h"
#include "Cpt.h"
#include "DocGuids.h"
#include "DocPath.h"
#include "KXDocCore.h"
#include "Registry.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One database to register and look up. The library name and the record type can differ: library
// "RLQ" gives records of type "UVO", and "NZ40_VFF" gives "NZ40-VFF".
struct Database {
    const char* library;
    const char* key;
    const char* type; // as the records give it
};

const Database kDatabases[] = {
    {"SpkProc", "Components", "SpkProc"},       {"SetupRLQ", "Components", "SetupUVO"},
    {"Oscillator", "Components", "Oscillator"}, {"GRx", "Components", "GRx"},
    {"GR6x", "Components", "GR6x"},             {"H9y", "Components", "H9y"},
    {"NZ40_VFF", "Cards", "NZ40-VFF"},          {"LM5306Z", "Components", "LM5306Z"},
    {"NZ40_RU", "Cards", "NZ40-RU"},            {"RLQ", "Components", "UVO"},
    {"LM7Z", "Components", "LM7Z"},             {"NZ9_TS", "Cards", "NZ9-TS"},
    {"NZ40_RB", "Cards", "NZ40-RB"},            {"NZ24_TS18", "Cards", "NZ24-TS18"},
    {"LongDly", "Components", "LongDly"},       {"GRx_Status", "Components", "GRx_Status"},
    {"QN", "Components", "QN"},                 {"GR2x", "Components", "GR2x"},
    {"NZ_Others", "Cards", "Others"},           {"XbarMix", "Components", "XbarMix"},
    {"NZ40_PW", "Cards", "NZ40-PW"},            {"NZ24_RB18", "Cards", "NZ24-RB18"},
    {"Hy_Status", "Components", "Hy_Status"},   {"NZ40_KL52", "Cards", "NZ40-KL52"},
    {"DigIO", "Cards", "Dig-IO"},               {"SrcSel", "Components", "SrcSel"},
    {"GRxIn", "Components", "GRxIn"},           {"ChLabel", "Components", "ChLabel"},
    {"SetupDevGRx", "Components", "SetupDevGRx"},
};

// The class id of the QN database, used to enter the same class a second time under "Cards".
const char kQnClass[] = "{E1F322F3-AA85-4768-AED3-192748553E02}";

QString libraryPath(const char* database)
{
    return QStringLiteral(TARNEL_TEST_LIB_DIR "/lib%1.so").arg(QLatin1String(database));
}

// A type name in upper case, so that every lookup also checks the case rule.
std::u16string upper(const char* type)
{
    return QString::fromLatin1(type).toUpper().toStdU16String();
}

// Each test gets a registry file in its own temporary directory, filled by running regsvr over the
// whole table. Tests may therefore add and delete keys freely, but they must do so before
// constructing a CMakeInterface if its first enumeration is to see the change.
class DatabaseDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Must be set before regsvr starts, since the child process takes its copy of the
        // environment then and has to write into the same file this process reads.
        setenv("TARNEL_REGISTRY", m_dir.filePath("registry.json").toLocal8Bit().constData(), 1);
        QStringList args{"/s"};
        for (const Database& db : kDatabases)
            args << libraryPath(db.library);
        QProcess regsvr;
        regsvr.start(QStringLiteral(TARNEL_REGSVR), args);
        // False on a timeout or when regsvr could not start, so the exit code is read only after a
        // finished run.
        ASSERT_TRUE(regsvr.waitForFinished(120000));
        ASSERT_EQ(regsvr.exitCode(), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    // Interface pointers local to a test body are already released here, because the body returns
    // before TearDown runs.
    void TearDown() override { CoUninitialize(); }

    // A subkey under Software\SORVEK\Tarnel\<key>, as a database's own
    // registration would write it.
    static void addEntry(const char* key, const QString& name)
    {
        // For the key "Cards" and a class id as the name, this gives the registry root, then
        // "Cards", then the class id, joined by backslashes.
        const std::u16string path =
            (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(key) + u'\\' + name).toStdU16String();
        HKEY handle = nullptr;
        // Creates the key without any values: discovery has just the subkey's name to go by. A
        // failed assertion here leaves addEntry alone, and the calling test goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(handle);
    }

    static HRESULT ask(CMakeInterface& discovery, const char* type, KXComPtr<IKXCpt>& out)
    {
        const std::u16string name = upper(type);
        return discovery.getDatabaseInterface(name.c_str(), int(sizeof(void*)), out.putVoid());
    }

    QTemporaryDir m_dir;
};

TEST_F(DatabaseDiscovery, EveryRegisteredDatabaseAndComponentIsFound)
{
    // The tests look databases up straight after construction, so the constructor has enumerated
    // both keys by then.
    CMakeInterface discovery;
    for (const Database& db : kDatabases) {
        SCOPED_TRACE(db.library);
        KXComPtr<IKXCpt> cpt;
        ASSERT_EQ(ask(discovery, db.type, cpt), S_OK);
        ASSERT_TRUE(cpt);
        // What is handed out is a working database that belongs to the caller.
        tagKXCPTDBS records{};
        ASSERT_EQ(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &records), S_OK);
        // Without this check an empty answer would skip the loop below and pass unnoticed.
        ASSERT_GT(records.count, 0u);
        for (ULONG i = 0; i < records.count; ++i) {
            const QString name = QString::fromUtf16(records.items[i].name);
            // The record index is keyed by the lower-case component name, so the name the database
            // gives is folded before the search.
            const tagKXCPTDB* kept = discovery.findComponentRecord(name.toLower());
            ASSERT_NE(kept, nullptr) << name.toStdString();
            EXPECT_EQ(QString::fromUtf16(kept->typeName), QLatin1String(db.type));
            EXPECT_EQ(kept->descriptor, records.items[i].descriptor);
            EXPECT_EQ(kept->inputs, records.items[i].inputs);
        }
        // The record array is allocated for the caller, who has to free it.
        freeCptDBRecords(&records);
    }
    // The two lookups differ in letter case only. findComponentRecord does no folding of its own,
    // unlike getDatabaseInterface, which finds the types asked for in upper case above.
    EXPECT_EQ(discovery.findComponentRecord("UVO  4 Channel"), nullptr) << "the record index is searched as given";
    EXPECT_NE(discovery.findComponentRecord("uvo  4 channel"), nullptr);

    KXComPtr<IKXCpt> none;
    EXPECT_EQ(ask(discovery, "NoSuchDatabase", none), E_FAIL);
    EXPECT_FALSE(none);
    // First a registered type with nowhere to put the result, then a place for the result with no
    // type: either null is refused with E_FAIL.
    EXPECT_EQ(discovery.getDatabaseInterface(u"qn", 4, nullptr), E_FAIL);
    EXPECT_EQ(discovery.getDatabaseInterface(nullptr, 4, none.putVoid()), E_FAIL);
}

TEST_F(DatabaseDiscovery, ABadSubkeyEndsItsKeyOnly)
{
    // Subkeys list in name order: both names come before every class id.
    const struct {
        const char* name;
        QString subkey;
    } cases[] = {
        {"no class identifier", QStringLiteral("!not a class")},
        {"a class nobody registered", QStringLiteral("{00000000-0000-0000-0000-0000000000A1}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Added before the discovery is constructed, so that its enumeration meets the bad subkey
        // first: "!" sorts before "{", and "{00000000" before "{0515DB71", the lowest class id
        // registered under "Components".
        addEntry(kxComponentsKey, c.subkey);
        CMakeInterface discovery;
        KXComPtr<IKXCpt> cpt;
        // QN is properly registered, yet it is not found: enumeration of "Components" stopped at
        // the bad subkey, ahead of it in the list.
        EXPECT_EQ(ask(discovery, "QN", cpt), E_FAIL);
        EXPECT_EQ(discovery.findComponentRecord("qn"), nullptr);
        EXPECT_EQ(ask(discovery, "NZ40-VFF", cpt), S_OK) << "the cards are still enumerated";
        const std::u16string path =
            (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(kxComponentsKey) + u'\\' + c.subkey)
                .toStdU16String();
        // Removed so that the next case meets its own subkey. Left in place, "!not a class" would
        // still come first and end the key before the second name was reached.
        ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()), ERROR_SUCCESS);
    }
}

TEST_F(DatabaseDiscovery, ADatabaseThatGivesNoRecordsIsPassedOver)
{
    // The first record array of two records is that of the first component
    // database listed (class ids in name order: GRxIn); it cannot be allocated.
    bool failed = false;
    // Returning true makes the allocation fail. The flag limits this to the first request of
    // exactly two records' size, so later databases with two records still get their memory.
    kxSetTaskMemFailureHook([&failed](SIZE_T size) {
        if (failed || size != 2 * kxCptDBRecordSize)
            return false;
        failed = true;
        return true;
    });
    CMakeInterface discovery;
    // Cleared before the lookups below, and before the local flag that the hook refers to goes out
    // of scope.
    kxSetTaskMemFailureHook({});
    // Shows that an allocation of that size was really refused; otherwise the checks below would
    // say nothing about a failing database.
    ASSERT_TRUE(failed);
    KXComPtr<IKXCpt> cpt;
    EXPECT_EQ(ask(discovery, "GRxIn", cpt), E_FAIL);
    EXPECT_EQ(discovery.findComponentRecord("grx digital input 16 channel"), nullptr);
    EXPECT_EQ(ask(discovery, "QN", cpt), S_OK) << "the databases after it are still asked";
    EXPECT_EQ(ask(discovery, "Dig-IO", cpt), S_OK);
}

TEST_F(DatabaseDiscovery, NoComponentsKeyLeavesOnlyTheCards)
{
    const std::u16string components =
        (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(kxComponentsKey)).toStdU16String();
    // Takes the key with its subkeys, and has to come before the discovery is constructed.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, components.c_str()), ERROR_SUCCESS);
    CMakeInterface discovery;
    KXComPtr<IKXCpt> cpt;
    EXPECT_EQ(ask(discovery, "UVO", cpt), E_FAIL);
    EXPECT_EQ(discovery.findComponentRecord("uvo  4 channel"), nullptr);
    EXPECT_EQ(ask(discovery, "Dig-IO", cpt), S_OK);
    EXPECT_NE(discovery.findComponentRecord("dig-io"), nullptr);
}

TEST_F(DatabaseDiscovery, ALaterDatabaseOfTheSameTypeTakesThePlace)
{
    // Constructed before the second entry exists, so its index starts with the instance found
    // under "Components".
    CMakeInterface discovery;
    KXComPtr<IKXCpt> first;
    ASSERT_EQ(ask(discovery, "QN", first), S_OK);

    // The same database registered once more as a card: enumerated later, its
    // instance replaces the first in the interface index.
    addEntry(kxCardsKey, QLatin1String(kQnClass));
    // The new entry is not noticed by itself; this second pass over "Cards" picks it up.
    discovery.enumerateDatabases(QLatin1String(kxCardsKey));
    KXComPtr<IKXCpt> second;
    ASSERT_EQ(ask(discovery, "QN", second), S_OK);
    // The first pointer is still held, so its object cannot have been freed and its address reused
    // by the second. Different addresses therefore mean different instances.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(discovery.findComponentRecord("qn"), nullptr);
}

TEST_F(DatabaseDiscovery, OneDatabaseIsFoundByItsRegisteredType)
{
    // The registered type, which need not be the type name the records carry.
    const KXCptDBRecords uvo = CMakeInterface::databaseRecords(QLatin1String(kxComponentsKey), "rlq");
    EXPECT_EQ(uvo.keys(), (QStringList{"uvo  4 channel", "uvo  8 channel"}));
    EXPECT_TRUE(CMakeInterface::databaseRecords(QLatin1String(kxCardsKey), "rlq").isEmpty());
    // The registered type here is "DigIO", while the records carry "Dig-IO"; the search goes by
    // the former, in lower case.
    EXPECT_EQ(CMakeInterface::databaseRecords(QLatin1String(kxCardsKey), "digio").size(), 1);
    EXPECT_TRUE(CMakeInterface::databaseRecords(QLatin1String(kxComponentsKey), "nosuch").isEmpty());
}

TEST_F(DatabaseDiscovery, TheRootHandsOutADatabaseByKeyedGet)
{
    // A core with no document, no folder and no collections is enough, as the database lookup
    // needs none of them.
    KXDocCore core(nullptr, QString(), {});
    const GUID key = DocGuid::ComponentDatabase;
    DocPath path(QStringLiteral("GRX"));
    KXComPtr<IKXCpt> cpt;
    // The path carries the type name to look for; "GRX" finds the database whose type is "GRx".
    ASSERT_EQ(core.getComponentData(&key, path.record(), 4, cpt.putVoid()), S_OK);
    EXPECT_TRUE(cpt);
    DocPath unknown(QStringLiteral("nosuch"));
    EXPECT_EQ(core.getComponentData(&key, unknown.record(), 4, cpt.putVoid()), E_FAIL);
    EXPECT_EQ(core.getComponentData(&key, nullptr, 4, cpt.putVoid()), E_FAIL);
}

TEST_F(DatabaseDiscovery, AComponentItemCopiesTheDatabaseRecord)
{
    CMakeInterface discovery;
    const tagKXCPTDB* record = discovery.findComponentRecord("vornu card  nz40-vff");
    ASSERT_NE(record, nullptr);
    // The first four arguments supply the number, as text, then the label, name and database name.
    // The type, version, channel counts and masks come from the database record.
    const auto cpt = Cpt::fromDatabaseRecord("12", "Card A", "vornu card  nz40-vff", "nz40_vff", *record);
    const tagKXCPT* r = cpt->record();
    EXPECT_EQ(r->number, 12u);
    EXPECT_EQ(QString::fromUtf16(r->label), "Card A");
    EXPECT_EQ(QString::fromUtf16(r->name), "vornu card  nz40-vff");
    EXPECT_EQ(QString::fromUtf16(r->dbName), "nz40_vff");
    EXPECT_EQ(QString::fromUtf16(r->dbType), "NZ40-VFF");
    EXPECT_EQ(r->version, record->version);
    EXPECT_EQ(r->inputs, 16u);
    EXPECT_EQ(r->outputs, 16u);
    // The masks have one bit set for each channel: 16 channels give 0xFFFF.
    EXPECT_EQ(r->inMask, 0xFFFFu);
    EXPECT_EQ(r->outMask, 0xFFFFu);
}

} // namespace
