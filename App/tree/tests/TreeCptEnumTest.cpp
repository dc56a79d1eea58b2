// The component-database enumeration against the databases of the test
// registry: the card databases' key, a key of the test's own naming two of
// them beside classes that cannot be created, two doubles that describe one
// type, and keys without databases.
#include "ComRuntime.h"
#include "CptDouble.h"
#include "KXCpt.h"
#include "Registry.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "TreeCptEnum.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Registry root and cards key are joined with one backslash; load() takes such a full path below
// the registry hive, in the same form as testKey.
const QString cardsKey = QLatin1String(kxDatabaseRegistryRoot) + QLatin1Char('\\') + QLatin1String(kxCardsKey);
const QString testKey = QStringLiteral("Software\\TarnelTreeTest\\Cards");

class TreeCptEnumTest : public ::testing::Test {
protected:
    // The variable naming the registry file is set before the databases are registered, so the
    // registration lands in this test's temporary folder. Each test gets a fixture of its own,
    // hence a new m_dir, and keys added by one test are not seen by the next.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setenv("TARNEL_REGISTRY", m_dir.filePath(QStringLiteral("registry.json")).toLocal8Bit().constData(), 1);
        ASSERT_TRUE(registerTestDatabases());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // RegCreateKeyExA also creates the missing parent keys, so testKey needs no set-up of its own.
    // Only the handle is closed here; the key stays in the registry.
    static void addSubkey(const QString& key, const QString& name)
    {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (key + QLatin1Char('\\') + name).toLocal8Bit().constData(), 0,
                                  nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(created);
    }

    // A name that is not in the table yields the first entry instead of a failure, so callers must
    // spell the library as the table does. The reference points into the table itself and may be
    // kept.
    static const TestDatabase& database(const char* library)
    {
        for (const TestDatabase& db : kTestDatabases)
            if (QLatin1String(db.library) == QLatin1String(library))
                return db;
        return kTestDatabases[0];
    }

    // The display name of the last description the database hands out.
    static QString lastDisplayName(const char* clsidText)
    {
        GUID clsid{};
        stringToGuid(QLatin1String(clsidText), clsid);
        KXComPtr<IKXCpt> db;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), db.putVoid())))
            return {};
        tagKXCPTDBS list{};
        // A failed call and an empty list both end in an empty name; the check also keeps count -
        // 1 from running below zero.
        if (FAILED(db->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list)) || list.count == 0)
            return {};
        const QString name = wideToString(list.items[list.count - 1].name);
        // The name is converted before this call, because the records it is read from belong to
        // the list being freed.
        freeCptDBRecords(&list);
        return name;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TreeCptEnumTest, LoadsEveryCardDatabaseByTypeName)
{
    CTreeCptEnum cards;
    EXPECT_TRUE(cards.load(cardsKey));
    for (const TestDatabase& db : kTestDatabases) {
        SCOPED_TRACE(db.library);
        // The loop covers databases of other keys too, so it checks both that the cards are
        // present and that the rest are absent.
        const bool isCard = QLatin1String(db.key) == QLatin1String(kxCardsKey);
        // Being fatal, this check stops the test before value() is dereferenced for a type that
        // was not loaded.
        ASSERT_EQ(cards.contains(QLatin1String(db.type)), isCard);
        if (isCard)
            EXPECT_EQ(wideToString(cards.value(QLatin1String(db.type))->record()->typeName), QLatin1String(db.type));
    }
}

TEST_F(TreeCptEnumTest, UncreatableClassesAreSkippedAndLaterDescriptionsWin)
{
    const TestDatabase& vff = database("NZ40_VFF");
    const TestDatabase& ru = database("NZ40_RU");
    addSubkey(testKey, QLatin1String(vff.clsid));
    // A well-formed class id that cannot be created, followed by a subkey that is no GUID text at
    // all. Neither makes load() return false, and the class added after them is still loaded.
    addSubkey(testKey, QStringLiteral("{00000000-0000-4000-8000-00000000DEAD}"));
    addSubkey(testKey, QStringLiteral("no class"));
    addSubkey(testKey, QLatin1String(ru.clsid));

    CTreeCptEnum cards;
    EXPECT_TRUE(cards.load(testKey));
    EXPECT_EQ(cards.keys(), (QStringList{QLatin1String(ru.type), QLatin1String(vff.type)}));
    // Every description of a database carries its type name: the last one stays.
    for (const TestDatabase* db : {&vff, &ru}) {
        SCOPED_TRACE(db->library);
        EXPECT_EQ(wideToString(cards.value(QLatin1String(db->type))->record()->name), lastDisplayName(db->clsid));
    }
}

TEST_F(TreeCptEnumTest, TheLaterDatabaseWinsATypeName)
{
    // Both doubles must be registered before load(), which has to create them from their class
    // ids.
    ASSERT_EQ(runRegsvr({QStringLiteral("/s"), QString::fromUtf8(TARNEL_TREE_CPT_DOUBLE1)}), 0);
    ASSERT_EQ(runRegsvr({QStringLiteral("/s"), QString::fromUtf8(TARNEL_TREE_CPT_DOUBLE2)}), 0);
    // Subkeys enumerate in name order: the second class comes later.
    addSubkey(testKey, guidToString(CptDouble::secondClass));
    // The first class is added last, so it would win if the order of adding counted. The expected
    // secondName shows that enumeration order decides.
    addSubkey(testKey, guidToString(CptDouble::firstClass));

    CTreeCptEnum cards;
    EXPECT_TRUE(cards.load(testKey));
    // Two classes leave a single key because they share the type name. The check is fatal since
    // first() needs a non-empty table.
    ASSERT_EQ(cards.keys(), QStringList{QLatin1String(CptDouble::sharedType)});
    EXPECT_EQ(wideToString(cards.first()->record()->name), QLatin1String(CptDouble::secondName));
}

TEST_F(TreeCptEnumTest, KeysWithoutDatabasesLoadNothing)
{
    // One key exists without subkeys, the other is not created here. load() returns true for both,
    // so its result does not tell an absent key from an empty one.
    addSubkey(QStringLiteral("Software\\TarnelTreeTest"), QStringLiteral("Empty"));
    for (const QString& key : {QStringLiteral("Software\\TarnelTreeTest\\Empty"), QStringLiteral("Software\\None")}) {
        SCOPED_TRACE(key.toStdString());
        CTreeCptEnum cards;
        EXPECT_TRUE(cards.load(key));
        EXPECT_TRUE(cards.isEmpty());
    }
}
