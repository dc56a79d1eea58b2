// Component database discovery against the real databases, registered into a
// registry of the test's own: what is found under "Components" and "Cards",
// how a bad entry ends its key, and the keyed get that hands out a database.

#include "CMakeInterface.h"
#include "ComRuntime.h"
#include "CoreGuids.h"
#include "Cpt.h"
#include "DocPath.h"
#include "KXDocCore.h"
#include "KXMemEngine.h"
#include "MemTestSupport.h"
#include "Registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const char kQnClass[] = "{E1F322F3-AA85-4768-AED3-192748553E02}";

// A type name in upper case, so that every lookup also checks the case rule.
std::u16string upper(const char* type)
{
    return QString::fromLatin1(type).toUpper().toStdU16String();
}

class DatabaseDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestServers(m_dir, withEngine());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }
    virtual bool withEngine() const { return false; }

    // A subkey under Software\SORVEK\Tarnel\<key>, as a database's own
    // registration would write it.
    static void addEntry(const char* key, const QString& name)
    {
        const std::u16string path =
            (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(key) + u'\\' + name).toStdU16String();
        HKEY handle = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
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
    CMakeInterface discovery;
    for (const TestDatabase& db : kTestDatabases) {
        SCOPED_TRACE(db.library);
        KXComPtr<IKXCpt> cpt;
        ASSERT_EQ(ask(discovery, db.type, cpt), S_OK);
        ASSERT_TRUE(cpt);
        // What is handed out is a working database that belongs to the caller.
        tagKXCPTDBS records{};
        ASSERT_EQ(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &records), S_OK);
        ASSERT_GT(records.count, 0u);
        for (ULONG i = 0; i < records.count; ++i) {
            const QString name = QString::fromUtf16(records.items[i].name);
            const tagKXCPTDB* kept = discovery.findComponentRecord(name.toLower());
            ASSERT_NE(kept, nullptr) << name.toStdString();
            EXPECT_EQ(QString::fromUtf16(kept->typeName), QLatin1String(db.type));
            EXPECT_EQ(kept->descriptor, records.items[i].descriptor);
            EXPECT_EQ(kept->inputs, records.items[i].inputs);
        }
        freeCptDBRecords(&records);
    }
    EXPECT_EQ(discovery.findComponentRecord("UVO  4 Channel"), nullptr) << "the record index is searched as given";
    EXPECT_NE(discovery.findComponentRecord("uvo  4 channel"), nullptr);

    KXComPtr<IKXCpt> none;
    EXPECT_EQ(ask(discovery, "NoSuchDatabase", none), E_FAIL);
    EXPECT_FALSE(none);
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
        addEntry(kxComponentsKey, c.subkey);
        CMakeInterface discovery;
        KXComPtr<IKXCpt> cpt;
        EXPECT_EQ(ask(discovery, "QN", cpt), E_FAIL);
        EXPECT_EQ(discovery.findComponentRecord("qn"), nullptr);
        EXPECT_EQ(ask(discovery, "NZ40-VFF", cpt), S_OK) << "the cards are still enumerated";
        const std::u16string path =
            (QLatin1String(kxDatabaseRegistryRoot) + u'\\' + QLatin1String(kxComponentsKey) + u'\\' + c.subkey)
                .toStdU16String();
        ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()), ERROR_SUCCESS);
    }
}

TEST_F(DatabaseDiscovery, ADatabaseThatGivesNoRecordsIsPassedOver)
{
    // The first record array of two records is that of the first component
    // database listed (class ids in name order: GRxIn); it cannot be allocated.
    bool failed = false;
    kxSetTaskMemFailureHook([&failed](SIZE_T size) {
        if (failed || size != 2 * kxCptDBRecordSize)
            return false;
        failed = true;
        return true;
    });
    CMakeInterface discovery;
    kxSetTaskMemFailureHook({});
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
    CMakeInterface discovery;
    KXComPtr<IKXCpt> first;
    ASSERT_EQ(ask(discovery, "QN", first), S_OK);

    // The same database registered once more as a card: enumerated later, its
    // instance replaces the first in the interface index.
    addEntry(kxCardsKey, QLatin1String(kQnClass));
    discovery.enumerateDatabases(QLatin1String(kxCardsKey));
    KXComPtr<IKXCpt> second;
    ASSERT_EQ(ask(discovery, "QN", second), S_OK);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(discovery.findComponentRecord("qn"), nullptr);
}

TEST_F(DatabaseDiscovery, OneDatabaseIsFoundByItsRegisteredType)
{
    // The registered type, which need not be the type name the records carry.
    const KXCptDBRecords uvo = CMakeInterface::databaseRecords(QLatin1String(kxComponentsKey), "rlq");
    EXPECT_EQ(uvo.keys(), (QStringList{"uvo  4 channel", "uvo  8 channel"}));
    EXPECT_TRUE(CMakeInterface::databaseRecords(QLatin1String(kxCardsKey), "rlq").isEmpty());
    EXPECT_EQ(CMakeInterface::databaseRecords(QLatin1String(kxCardsKey), "digio").size(), 1);
    EXPECT_TRUE(CMakeInterface::databaseRecords(QLatin1String(kxComponentsKey), "nosuch").isEmpty());
}

TEST_F(DatabaseDiscovery, ADatabaseIsAskedOncePerRecordsScope)
{
    const QString components = QLatin1String(kxComponentsKey);
    const std::u16string rlqEntry = rlqDatabaseEntry();
    {
        const CMakeInterface::RecordsScope scope;
        const KXCptDBRecords first = CMakeInterface::databaseRecords(components, "rlq");
        ASSERT_FALSE(first.isEmpty());
        // Withdrawn in the middle of an operation: the operation keeps what it
        // was given, nested scopes included.
        ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, rlqEntry.c_str()), ERROR_SUCCESS);
        const CMakeInterface::RecordsScope nested;
        const KXCptDBRecords again = CMakeInterface::databaseRecords(components, "rlq");
        ASSERT_EQ(again.keys(), first.keys());
        EXPECT_EQ(again.first().get(), first.first().get());
        EXPECT_TRUE(CMakeInterface::databaseRecords(components, "nosuch").isEmpty());
    }
    // The next operation asks the registry again.
    EXPECT_TRUE(CMakeInterface::databaseRecords(components, "rlq").isEmpty());
}

TEST_F(DatabaseDiscovery, WhatADatabaseAnsweredIsKeptUntilTheRegistryOrItsLibraryChanges)
{
    const QString components = QLatin1String(kxComponentsKey);
    const KXCptDBRecords first = CMakeInterface::databaseRecords(components, "rlq");
    ASSERT_FALSE(first.isEmpty());
    const KXCptDBRecords kept = CMakeInterface::databaseRecords(components, "rlq");
    ASSERT_EQ(kept.keys(), first.keys());
    EXPECT_EQ(kept.first().get(), first.first().get()) << "a later operation is handed what the database gave";

    // Another type registered for the database: the search follows the entry.
    setRlqDatabaseType(u"Other");
    EXPECT_TRUE(CMakeInterface::databaseRecords(components, "rlq").isEmpty());
    EXPECT_EQ(CMakeInterface::databaseRecords(components, "other").keys(), first.keys());
    setRlqDatabaseType(u"RLQ");
    const KXCptDBRecords registered = CMakeInterface::databaseRecords(components, "rlq");
    ASSERT_EQ(registered.keys(), first.keys());
    EXPECT_NE(registered.first().get(), first.first().get()) << "asked again";

    // The database's library unloaded: the next load may be another version.
    CoFreeUnusedLibraries();
    const KXCptDBRecords reloaded = CMakeInterface::databaseRecords(components, "rlq");
    ASSERT_EQ(reloaded.keys(), first.keys());
    EXPECT_NE(reloaded.first().get(), registered.first().get()) << "asked again";
    EXPECT_EQ(CMakeInterface::databaseRecords(components, "rlq").first().get(), reloaded.first().get());
}

TEST_F(DatabaseDiscovery, TheRootHandsOutADatabaseByKeyedGet)
{
    KXDocCore core(nullptr, QString(), {});
    const GUID key = DocGuid::ComponentDatabase;
    DocPath path(QStringLiteral("GRX"));
    KXComPtr<IKXCpt> cpt;
    ASSERT_EQ(core.getComponentData(&key, path.record(), 4, cpt.putVoid()), S_OK);
    EXPECT_TRUE(cpt);
    DocPath unknown(QStringLiteral("nosuch"));
    EXPECT_EQ(core.getComponentData(&key, unknown.record(), 4, cpt.putVoid()), E_FAIL);
    EXPECT_EQ(core.getComponentData(&key, nullptr, 4, cpt.putVoid()), E_FAIL);
}

// The root asks its databases only when one is first wanted, yet from what
// the registry listed when it was built: a subkey added meanwhile, which would
// end the components' enumeration, changes nothing, and the databases are
// loaded only then.
TEST_F(DatabaseDiscovery, TheRootKnowsTheDatabasesListedWhenItWasBuilt)
{
    KXDocCore core(nullptr, QString(), {});
    EXPECT_EQ(kxLoadedServerCount(), 0);
    addEntry(kxComponentsKey, QStringLiteral("!not a class"));
    const GUID key = DocGuid::ComponentDatabase;
    DocPath path(QStringLiteral("QN"));
    KXComPtr<IKXCpt> cpt;
    EXPECT_EQ(core.getComponentData(&key, path.record(), 4, cpt.putVoid()), S_OK);
    EXPECT_TRUE(cpt);
    EXPECT_GT(kxLoadedServerCount(), 0);
}

TEST_F(DatabaseDiscovery, AComponentItemCopiesTheDatabaseRecord)
{
    CMakeInterface discovery;
    const tagKXCPTDB* record = discovery.findComponentRecord("vornu card  nz40-vff");
    ASSERT_NE(record, nullptr);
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
    EXPECT_EQ(r->inMask, 0xFFFFu);
    EXPECT_EQ(r->outMask, 0xFFFFu);
}

// ---- engines built for one memory of a description ----------------------------------------

class MemoryEngineFromDescription : public DatabaseDiscovery {
protected:
    bool withEngine() const override { return true; }

    static HRESULT create(CMakeInterface& discovery, const char* path, IKXMemEngine*& out)
    {
        const std::u16string text = QString::fromLatin1(path).toStdU16String();
        return discovery.createMemoryEngine(text.c_str(), int(sizeof(void*)), &out);
    }

    // The engine built for `path`; null, and a failure, when there is none.
    static KXComPtr<IKXMemEngine> engineFor(CMakeInterface& discovery, const char* path)
    {
        IKXMemEngine* out = nullptr;
        EXPECT_EQ(create(discovery, path, out), S_OK);
        EXPECT_NE(out, nullptr);
        return KXComPtr<IKXMemEngine>::adopt(out);
    }

    // Whether the engine has a parameter at the address (component, element 1
    // or 5, first instance, first parameter).
    static bool hasParameter(IKXMemEngine* engine, WORD cpt, WORD elm)
    {
        KXPrmInfo prm;
        prm.record()->id = KXPRM_ID{cpt, elm, 0, 0, 1, 0, 0};
        return SUCCEEDED(engine->get(&DocGuid::Parameter, prm.record()));
    }

    // The number of components the engine holds.
    static ULONG components(IKXMemEngine* engine)
    {
        KXRecordArea key{};
        tagKXCPTS list{};
        EXPECT_EQ(engine->getList(&KXMEM_COMPONENTS, key.bytes, &list), S_OK);
        const ULONG count = list.count;
        freeCptRecords(&list);
        return count;
    }
};

TEST_F(MemoryEngineFromDescription, TheBuiltInAndDefaultComponentsOfTheMemory)
{
    CMakeInterface discovery;
    const auto engine = engineFor(discovery, "MemDesc/1");
    ASSERT_TRUE(engine);
    // The "card" component (uid 3) is another type: passed over without failing.
    EXPECT_EQ(components(engine.get()), 2u);
    EXPECT_TRUE(hasParameter(engine.get(), 1, 5)) << "uid 1 is the 4-channel output";
    EXPECT_TRUE(hasParameter(engine.get(), 2, 1)) << "uid 2 is the setup component";
    EXPECT_FALSE(hasParameter(engine.get(), 3, 1));
}

TEST_F(MemoryEngineFromDescription, AUidInThePathLimitsTheEngineToThatComponent)
{
    CMakeInterface discovery;
    const auto engine = engineFor(discovery, "MemDesc/1/2");
    ASSERT_TRUE(engine);
    EXPECT_EQ(components(engine.get()), 1u);
    EXPECT_TRUE(hasParameter(engine.get(), 2, 1));
    EXPECT_FALSE(hasParameter(engine.get(), 1, 5));
}

TEST_F(MemoryEngineFromDescription, NothingIsHandedOutWithoutAWholeEngine)
{
    CMakeInterface discovery;
    auto* const untouched = reinterpret_cast<IKXMemEngine*>(std::uintptr_t(0x10));
    const struct {
        const char* path;
        HRESULT result;
    } cases[] = {
        {"MemBad/2", E_FAIL},    // a component no database has
        {"MemDesc/7", S_OK},     // no such memory
        {"NoSuchModel/1", S_OK}, // no description: no memories
        {"../MemDesc/1", S_OK},  // not a plain file name: nothing is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IKXMemEngine* out = untouched;
        EXPECT_EQ(create(discovery, c.path, out), c.result);
        EXPECT_EQ(out, untouched);
    }
    EXPECT_EQ(discovery.createMemoryEngine(u"MemDesc/1", 8, nullptr), E_FAIL);
}

TEST_F(MemoryEngineFromDescription, TheRootBuildsAnEngineByKeyedGet)
{
    KXDocCore core(nullptr, QString(), {});
    const GUID key = DocGuid::DeviceDescription;
    DocPath path(QStringLiteral("MemDesc/10"));
    KXComPtr<IKXMemEngine> engine;
    ASSERT_EQ(core.getComponentData(&key, path.record(), 8, engine.putVoid()), S_OK);
    ASSERT_TRUE(engine);
    EXPECT_EQ(components(engine.get()), 1u);
}

} // namespace
