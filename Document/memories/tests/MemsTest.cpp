// The memory collection of an amplifier, created from a fixture description
// on the real databases and the real memory engine: the memories it makes,
// the requests it answers itself, and what reaches a memory of the project.

#include "CoreGuids.h"
#include "DevDesc.h"
#include "KXCpt.h"
#include "KXInfo.h"
#include "MemoryGuids.h"
#include "Mems.h"
#include "MemTestSupport.h"
#include "Registry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {

// Two parts, a device and an amplifier; the folder expected below keeps both.
const QString kAmp = QStringLiteral("{11111111-2222-3333-4444-555555555555}/{66666666-7777-8888-9999-000000000000}");

class MemoryCollection : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestServers(m_dir, true);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // The records are copied into strings and freed here, so callers own nothing. The order of the
    // list is kept, as the tests compare it.
    QStringList memoryNumbers(Mems& mems)
    {
        tagKXMEMS list{};
        EXPECT_EQ(mems.GetList(&DocGuid::Memory, "", &list), S_OK);
        QStringList numbers;
        for (ULONG i = 0; i < list.count; ++i)
            numbers << QString::number(list.items[i].number);
        freeMemRecords(&list);
        return numbers;
    }

    // The path is "memory/component": "1/2" asks memory 1 for component 2. An unknown memory and
    // an unknown component both give false.
    static bool hasComponent(Mems& mems, const QString& path)
    {
        KXCptInfo cpt;
        return SUCCEEDED(mems.Get(&DocGuid::Component, path, cpt.record()));
    }

    QTemporaryDir m_dir;
    // A member rather than a local, so it outlives the collections that a test body creates from
    // it.
    MemHost m_host{QStringLiteral("/setup/")};
};

TEST_F(MemoryCollection, OneMemoryPerMemElementInTextOrder)
{
    Mems mems;
    ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
    // The record list and the keys must agree, both in text order, with "10" before "2".
    EXPECT_EQ(memoryNumbers(mems), (QStringList{"1", "10", "2"}));
    EXPECT_EQ(mems.keys(), (QStringList{"1", "10", "2"}));
    // No folder index is known here, so every part of the amplifier path stays.
    EXPECT_EQ(mems.item("1")->folder(), "/setup/Devs/" + kAmp);
    EXPECT_TRUE(hasComponent(mems, "1/1"));
    EXPECT_TRUE(hasComponent(mems, "1/2")) << "a default component";
    EXPECT_FALSE(hasComponent(mems, "1/3")) << "a component of another type";
    EXPECT_FALSE(hasComponent(mems, "9/1"));
    // Checked while mems is still alive, so the count shows that the collection holds no
    // reference, not merely that it gave one back on destruction.
    EXPECT_EQ(m_host.refs(), 1u) << "the memories keep no reference on the host";

    Mems none;
    // A model without a description is no error: the call succeeds and the collection stays empty.
    // A known model without a host does fail, and also leaves nothing behind.
    EXPECT_EQ(none.createFromDesc("NoSuchModel", m_host.unknown(), kAmp, true), S_OK);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.createFromDesc("MemDesc", nullptr, kAmp, false), E_FAIL) << "no host, no memory";
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(MemoryCollection, WithSlotsTheSlotComponentsWaitForTheirCard)
{
    for (const bool withSlots : {true, false}) {
        SCOPED_TRACE(withSlots);
        Mems mems;
        ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), kAmp, withSlots), S_OK);
        EXPECT_TRUE(hasComponent(mems, "2/1"));
        // Component 4 of memory 2 belongs to a slot: with slots it is missing until a card
        // arrives, without slots it is created at once like the others.
        EXPECT_EQ(hasComponent(mems, "2/4"), !withSlots);
        EXPECT_TRUE(hasComponent(mems, "1/1")) << "only the slot's own memory is concerned";
    }
}

TEST_F(MemoryCollection, AFailingMemoryIsNotStoredAndEndsTheCreation)
{
    Mems mems;
    EXPECT_EQ(mems.createFromDesc("MemBad", m_host.unknown(), kAmp, false), E_FAIL);
    // Creation stops at the failing memory but does not undo the earlier ones, so a caller that
    // gets E_FAIL may still hold a partly filled collection.
    EXPECT_EQ(mems.keys(), QStringList{"1"});
}

// Within one operation the amplifiers of a model share what their memories
// take from its description; the next operation reads a changed description
// afresh.
TEST_F(MemoryCollection, AChangedDescriptionIsReadAgainByTheNextOperation)
{
    const QString app = m_dir.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app + "/Devices"));
    const QString fixtures = QString::fromUtf8(TARNEL_MEM_FIXTURES) + "/Devices/";
    const QString model = app + "/Devices/Model";
    ASSERT_TRUE(QFile::copy(fixtures + "MemDesc", model));
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    {
        // Both amplifiers are created inside one scope, which ends before the file is replaced.
        const DevDescLoadScope operation;
        for (int amp = 0; amp < 2; ++amp) {
            Mems mems;
            ASSERT_EQ(mems.createFromDesc("Model", m_host.unknown(), kAmp, false), S_OK);
            EXPECT_EQ(mems.keys(), (QStringList{"1", "10", "2"}));
        }
    }
    ASSERT_TRUE(QFile::remove(model));
    // The same model name now has other content. Were the earlier description still in use, the
    // next creation would succeed with 1, 10 and 2 instead of failing after memory 1.
    ASSERT_TRUE(QFile::copy(fixtures + "MemBad", model));
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped);
        // Declared before mems, so the scope ends only after the collection is gone. The first
        // pass runs without a scope and the second inside a new one; both must read the new file.
        std::optional<DevDescLoadScope> operation;
        if (scoped)
            operation.emplace();
        Mems mems;
        EXPECT_EQ(mems.createFromDesc("Model", m_host.unknown(), kAmp, false), E_FAIL);
        EXPECT_EQ(mems.keys(), QStringList{"1"});
    }
    // The environment belongs to the whole process, and the folder set above disappears together
    // with m_dir.
    setenv("TARNEL_APPDIR", TARNEL_MEM_FIXTURES, 1);
}

// Each amplifier's memories look at the registry and the databases again: a
// database changed between two amplifiers is seen by the second, though the
// memories of one amplifier share one look.
TEST_F(MemoryCollection, TheNextAmplifierSeesADatabaseChangedBehindThePreviousOne)
{
    const std::u16string rlqEntry = rlqDatabaseEntry();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the database's entry removed",
         [&rlqEntry] { ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, rlqEntry.c_str()), ERROR_SUCCESS); }},
        {"another type registered for the database", [] { setRlqDatabaseType(u"Other"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        {
            // The first amplifier is created and destroyed before the change, so it has already
            // looked at the intact entry.
            Mems first;
            ASSERT_EQ(first.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
        }
        change.make();
        Mems second;
        EXPECT_EQ(second.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), E_FAIL);
        // Registers the databases again, which puts back the entry or its type. The third creation
        // then proves that the second failed because of the change, and the next change starts
        // from a sound registry.
        registerTestServers(m_dir, true);
        Mems third;
        EXPECT_EQ(third.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
    }
}

TEST_F(MemoryCollection, RemoveTakesTheWholePathAsTheKey)
{
    Mems mems;
    ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
    GUID change = GUID_NULL;
    // A component read takes "1/1" as memory 1, component 1. Remove does not shorten the path: no
    // memory has the key "1/1", so memory 1 stays.
    EXPECT_EQ(mems.Remove(&DocGuid::Memory, "1/1", nullptr, &change), E_FAIL);
    EXPECT_EQ(mems.count(), 3);
    EXPECT_EQ(mems.Remove(&DocGuid::Memory, "10", nullptr, &change), S_OK);
    EXPECT_EQ(change, GUID_NULL) << "a removed memory is not announced";
    EXPECT_EQ(mems.keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(mems.Remove(&DocGuid::Memory, "10", nullptr, nullptr), E_FAIL);
    EXPECT_EQ(mems.GetList(&DocGuid::Memory, "", nullptr), E_POINTER);
}

// A memory that records the writes that reach it.
class RecordingMem : public Mem {
public:
    // The log is kept by reference and must outlive the memory; the test declares it before the
    // collection for that reason.
    RecordingMem(QStringList& log, QString name, HRESULT result) : m_log(log), m_name(std::move(name)), m_result(result)
    {
    }
    HRESULT Set(const GUID*, const QString& path, void*, GUID*) override
    {
        // One entry per call as "name|path", with the path as the memory receives it.
        m_log << m_name + u'|' + path;
        return m_result;
    }

private:
    QStringList& m_log;
    QString m_name;
    HRESULT m_result;
};

TEST_F(MemoryCollection, AMemoryValueReachesEveryMemory)
{
    QStringList log;
    Mems mems;
    mems.storeItem("2", std::make_unique<RecordingMem>(log, "2", S_OK));
    // Stored out of order and with a failing memory, to show two things: the calls follow the text
    // order 1, 10, 2, and the E_FAIL of memory 1 neither stops the round nor reaches the caller.
    mems.storeItem("1", std::make_unique<RecordingMem>(log, "1", E_FAIL));
    mems.storeItem("10", std::make_unique<RecordingMem>(log, "10", S_OK));
    KXRecordArea area{};
    EXPECT_EQ(mems.Set(&DocGuid::MemoryValue, "x", area.bytes, nullptr), S_OK);
    EXPECT_EQ(log, (QStringList{"1|x", "10|x", "2|x"}));

    log.clear();
    // For one memory the first part is cut off, so "10/1/5" arrives as "1/5", whereas the "x"
    // above was handed on whole. "3/1/5" finds no memory and adds nothing to the log.
    EXPECT_EQ(mems.Set(&DocGuid::Parameter, "10/1/5", area.bytes, nullptr), S_OK) << "other types go to one memory";
    EXPECT_EQ(mems.Set(&DocGuid::Parameter, "3/1/5", area.bytes, nullptr), E_FAIL);
    EXPECT_EQ(log, QStringList{"10|1/5"});
}

TEST_F(MemoryCollection, ElementNamesFallBackToTheElement)
{
    Mems mems;
    ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
    // Paths read memory/component/element, with an optional further part. "1/1/5/1" has a name of
    // its own, while "1/1/5/2" has none and takes "Signal" from element 5. Element 6 has no name
    // to fall back to, and memory 2 does not share the names of memory 1.
    const struct {
        const char* path;
        HRESULT result;
        const char* name;
    } cases[] = {
        {"1/1/5", S_OK, "Signal"}, {"1/1/5/1", S_OK, "Signal B"}, {"1/1/5/2", S_OK, "Signal"},
        {"1/1/6", E_FAIL, ""},     {"2/1/5", E_FAIL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts as null, so a failing row leaves a pointer that CoTaskMemFree accepts.
        LPWSTR name = nullptr;
        EXPECT_EQ(mems.Get(&DocGuid::ElementName, c.path, &name), c.result);
        EXPECT_EQ(wideToString(name), QLatin1String(c.name));
        CoTaskMemFree(name);
    }
    tagKXSTRS names{};
    ASSERT_EQ(mems.GetList(&DocGuid::ElementName, "1", &names), S_OK);
    ASSERT_EQ(names.count, 2u);
    // Each entry is the path without the memory, followed by the name, so "1/5/1/Signal B" belongs
    // to component 1, element 5, part 1.
    EXPECT_EQ(wideToString(names.items[0].str), "1/5/Signal");
    EXPECT_EQ(wideToString(names.items[1].str), "1/5/1/Signal B");
    freeStrRecords(&names);
    // A memory without names gives success and an empty list with null items, not an error.
    ASSERT_EQ(mems.GetList(&DocGuid::ElementName, "10", &names), S_OK);
    EXPECT_EQ(names.count, 0u);
    EXPECT_EQ(names.items, nullptr);
}

TEST_F(MemoryCollection, TheDescriptionTablesReachTheEngine)
{
    Mems mems;
    ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), kAmp, false), S_OK);
    // The parameter minimum of the description replaces the table's -99.
    KXPrmInfo prm;
    prm.record()->id = KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
    // The path only selects the memory; the parameter is named by the id in the record.
    ASSERT_EQ(mems.Get(&DocGuid::Parameter, "1", prm.record()), S_OK);
    KXPRM_VAL minimum{};
    minimum.type = prm.record()->vals[kxPrmMinSlot].type;
    setPrmValue(&minimum, -60, QString());
    EXPECT_EQ(comparePrmVal(&prm.record()->vals[kxPrmMinSlot], &minimum), 0);

    tagKXELM_SAFES safe{};
    ASSERT_EQ(mems.GetList(&DocGuid::RecallSafeElement, "1", &safe), S_OK);
    // Stops the test before items[0] is read from an empty list.
    ASSERT_GE(safe.count, 1u);
    EXPECT_EQ(safe.items[0].cpt, 1u);
    EXPECT_EQ(safe.items[0].elm, 5);
    EXPECT_NE(safe.items[0].safe, 0u);
    freeElmSafeRecords(&safe);
}

} // namespace
