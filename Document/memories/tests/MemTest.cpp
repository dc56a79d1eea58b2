// The memory item against the real memory engine and the real databases: the
// routing of requests to the engine, components and card components, and the
// numbering and creation of links.

#include "CoreGuids.h"
#include "KXInfo.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "Mem.h"
#include "MemoryGuids.h"
#include "MemTestSupport.h"
#include "PrmValue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Put into a change output before a call, so that an output the call left alone can be told from
// one it wrote, even from one it cleared to GUID_NULL.
constexpr GUID kUntouched = kxGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");

class MemoryItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertions inside registerTestServers return only from that function, so
        // CoInitialize still runs after a failed registration. Google Test then skips the test
        // body, because SetUp recorded a fatal failure.
        registerTestServers(m_dir, true);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    // Runs after the locals of the test body are destroyed, so each memory lets go of the engine
    // while COM is still initialized.
    void TearDown() override { CoUninitialize(); }

    // A scratch memory with three components, numbered so that text order
    // differs from numeric order.
    static std::unique_ptr<Mem> scratch()
    {
        // EXPECT rather than ASSERT is used here because a fatal assertion needs a function
        // returning void. If a step fails, the memory is still returned and the test goes on with
        // fewer components.
        auto mem = std::make_unique<Mem>(tagKXMEM{4});
        EXPECT_TRUE(mem->open(nullptr, QString(), 0));
        EXPECT_TRUE(mem->findCptDb("1", "UVO  4 Channel", "RLQ"));
        EXPECT_TRUE(mem->findCptDb("10", "Setup Information for UVO", "SetupRLQ"));
        EXPECT_TRUE(mem->findCptDb("2", "UVO  8 Channel", "RLQ"));
        return mem;
    }

    // The ATT parameter of the first output channel of component 1.
    static KXPRM_ID attenuation() { return KXPRM_ID{1, 5, 0, 0, 1, 0, 0}; }

    // Holds the registry file that TARNEL_REGISTRY names. As a fixture member it outlives
    // TearDown, so the file is there as long as COM is in use.
    QTemporaryDir m_dir;
};

TEST_F(MemoryItem, AClosedMemoryAnswersOnlyFromItsOwnRecord)
{
    Mem mem(tagKXMEM{7});
    tagKXMEM record{};
    // The memory's own record needs no engine: number 7 comes back although open was never called.
    // The other requests below fail with E_FAIL, while a null output for this one gives E_POINTER.
    EXPECT_EQ(mem.Get(&DocGuid::Memory, QString(), &record), S_OK);
    EXPECT_EQ(record.number, 7u);
    EXPECT_EQ(mem.Get(&DocGuid::Memory, QString(), nullptr), E_POINTER);

    KXPrmInfo prm;
    prm.record()->id = attenuation();
    EXPECT_EQ(mem.Get(&DocGuid::Parameter, "", prm.record()), E_FAIL);
    EXPECT_EQ(mem.Set(&DocGuid::Parameter, "", prm.record(), nullptr), E_FAIL);
    int index[2] = {};
    EXPECT_EQ(mem.Insert(&DocGuid::LinkNew, "", nullptr, index, nullptr), E_FAIL);
    EXPECT_EQ(mem.Remove(&DocGuid::Component, "1", nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(mem.findCptDb("1", "UVO  4 Channel", "RLQ")) << "the record is found, but there is no engine";
    // The failed findCptDb must not leave a component behind that the engine does not know.
    EXPECT_TRUE(mem.components().isEmpty());
}

TEST_F(MemoryItem, ParameterWritesGoToTheEngineAndAnnounceNothing)
{
    const auto mem = scratch();
    KXPrmInfo prm;
    prm.record()->id = attenuation();
    ASSERT_EQ(mem->Get(&DocGuid::Parameter, "", prm.record()), S_OK);
    // The value type is taken from the engine's answer and reused for the writes and the expected
    // values, so the test does not depend on how the engine stores this parameter. It must not be
    // Text, since the refusal further down relies on a text value being the wrong type.
    const DWORD type = prm.record()->vals[kxPrmValueSlot].type;
    ASSERT_NE(type, KXPrmType::Text);
    // Reads into a new record each time, so a value left over from the write cannot pass for the
    // engine's answer. A failed ASSERT leaves only this lambda, not the test.
    const auto expectRead = [&mem, type](LONG value) {
        KXPrmInfo read;
        read.record()->id = attenuation();
        ASSERT_EQ(mem->Get(&DocGuid::Parameter, "", read.record()), S_OK);
        KXPRM_VAL expected{};
        expected.type = type;
        setPrmValue(&expected, value, QString());
        EXPECT_EQ(comparePrmVal(&read.record()->vals[kxPrmValueSlot], &expected), 0);
    };

    // A clamped write still returns S_OK: 50 is accepted but reads back as 0. A caller therefore
    // learns the stored value only by reading it again. The order of the rows matters too, because
    // the last one leaves 0 as the start value for the offset step.
    const struct {
        const char* name;
        const GUID* request;
        LONG written;
        LONG read;
    } cases[] = {
        {"in range", &DocGuid::Parameter, -20, -20},
        {"clamped by the engine", &DocGuid::Parameter, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KXPrmInfo write;
        write.record()->id = attenuation();
        write.record()->vals[kxPrmValueSlot].type = type;
        setPrmValue(&write.record()->vals[kxPrmValueSlot], c.written, QString());
        GUID change = kUntouched;
        EXPECT_EQ(mem->Set(c.request, "", write.record(), &change), S_OK);
        EXPECT_EQ(change, kUntouched);
        expectRead(c.read);
    }

    // A link offset comes as its own record and is added to that one member.
    {
        KXRecordArea area{};
        // The offset record is laid over the start of a zeroed area, and it names its parameter
        // itself, which is why the path stays empty.
        auto* offset = reinterpret_cast<tagKXLINK_OFFSET*>(area.bytes);
        offset->value.type = type;
        setPrmValue(&offset->value, -30, QString());
        offset->prm = attenuation();
        GUID change = kUntouched;
        EXPECT_EQ(mem->Set(&DocGuid::AreaOffset, "", area.bytes, &change), S_OK);
        EXPECT_EQ(change, kUntouched);
        // The previous write left 0, so 0 + (-30) gives -30. Had the row with -20 run last, the
        // same offset would have had to give -50 or the engine's lower limit.
        expectRead(-30);
    }

    // The engine's refusal comes back as it is.
    KXPrmInfo text;
    text.record()->id = attenuation();
    text.record()->vals[kxPrmValueSlot].type = KXPrmType::Text;
    text.record()->vals[kxPrmValueSlot].value.str = toWideString("loud");
    // E_INVALIDARG shows that the code passes through unchanged, as the memory's own refusal
    // without an engine is E_FAIL. The change output may be null.
    EXPECT_EQ(mem->Set(&DocGuid::Parameter, "", text.record(), nullptr), E_INVALIDARG);
    KXPrmInfo unknown;
    // Component 9 is not among the three that scratch adds.
    unknown.record()->id = KXPRM_ID{9, 1, 0, 0, 1, 0, 0};
    EXPECT_EQ(mem->Get(&DocGuid::Parameter, "", unknown.record()), E_INVALIDARG);
}

TEST_F(MemoryItem, AParameterListNeedsAnElementInstanceOfAKnownComponent)
{
    const auto mem = scratch();
    // In turn: no parts at all, one part too few, a component the memory lacks, a part that is no
    // number, and "01", which fails although "1" would be found, because the component part has to
    // match the key text exactly.
    for (const char* path : {"", "1/5/0", "9/5/0/0", "x/5/0/0", "01/5/0/0"}) {
        SCOPED_TRACE(path);
        tagKXPRMS list{};
        EXPECT_EQ(mem->GetList(&DocGuid::Parameter, path, &list), E_FAIL);
        // A refused request leaves the list empty, so there is nothing to free.
        EXPECT_EQ(list.count, 0u);
    }
}

TEST_F(MemoryItem, AParameterListOfAnElementInstance)
{
    const auto mem = scratch();
    tagKXPRMS list{};
    // Empty parts are dropped: "1//5/0/0" names component 1, element 5, x 0, y 0.
    ASSERT_EQ(mem->GetList(&DocGuid::Parameter, "1//5/0/0", &list), S_OK);
    // Must be fatal, because items[0] is read next.
    ASSERT_GT(list.count, 0u);
    EXPECT_EQ(list.items[0].id.cpt, 1);
    EXPECT_EQ(list.items[0].id.elm, 5);
    freePrmRecords(&list);
}

TEST_F(MemoryItem, ComponentsAreListedAndReadByTheirNumberText)
{
    const auto mem = scratch();
    tagKXCPTS list{};
    ASSERT_EQ(mem->GetList(&DocGuid::Component, "", &list), S_OK);
    ASSERT_EQ(list.count, 3u);
    // Keys sort as text, so "10" comes before "2" and the numbers arrive as 1, 10, 2.
    EXPECT_EQ(list.items[0].number, 1u);
    EXPECT_EQ(list.items[1].number, 10u);
    EXPECT_EQ(list.items[2].number, 2u);
    freeCptRecords(&list);
    EXPECT_EQ(mem->GetList(&DocGuid::Component, "", nullptr), E_POINTER);

    KXCptInfo cpt;
    ASSERT_EQ(mem->Get(&DocGuid::Component, "10/3/4", cpt.record()), S_OK) << "the first part names the component";
    EXPECT_EQ(cpt.record()->number, 10u);
    EXPECT_EQ(wideToString(cpt.record()->label), QString()) << "a component added by name has no label";
    EXPECT_EQ(wideToString(cpt.record()->name), "Setup Information for UVO");
    EXPECT_EQ(wideToString(cpt.record()->dbName), "SetupRLQ");
    // findCptDb was given only a number, a name and a database, so the type has to come from the
    // lookup.
    EXPECT_EQ(wideToString(cpt.record()->dbType), "SetupUVO");
    KXCptInfo none;
    EXPECT_EQ(mem->Get(&DocGuid::Component, "3", none.record()), E_FAIL);
    EXPECT_EQ(mem->Get(&DocGuid::Component, "1", nullptr), E_POINTER);

    EXPECT_TRUE(mem->findCptDb("1", "No Such Component", "nosuch")) << "a taken number asks no database";
    // Number 5 is free, so here the database is asked and does not have the name.
    EXPECT_FALSE(mem->findCptDb("5", "No Such Component", "RLQ"));
    // Neither the repeated number 1 nor the failed number 5 added a component.
    EXPECT_EQ(mem->components().count(), 3);
}

TEST_F(MemoryItem, CardComponentsComeFromTheCardDatabasesOnly)
{
    const auto mem = scratch();
    // Number, label, name and database are given, the rest is empty or zero. The 16 inputs and the
    // type read back below must therefore have been filled in from the card database.
    KXCptInfo card(20, "Card A", "VORNU Card  NZ40-VFF", "NZ40_VFF", QString(), 0, 0, 0, 0, 0);
    GUID change = kUntouched;
    ASSERT_EQ(mem->Insert(&DocGuid::Component, "", card.record(), nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::CardCptAdded);
    KXCptInfo read;
    ASSERT_EQ(mem->Get(&DocGuid::Component, "20", read.record()), S_OK);
    EXPECT_EQ(wideToString(read.record()->label), "Card A");
    EXPECT_EQ(wideToString(read.record()->dbType), "NZ40-VFF");
    EXPECT_EQ(read.record()->inputs, 16u);

    // A component registered only as a component database is no card (for a
    // memory that has not read that database already).
    Mem fresh;
    ASSERT_TRUE(fresh.open(nullptr, QString(), 0));
    KXCptInfo notACard(21, "X", "UVO  4 Channel", "RLQ", QString(), 0, 0, 0, 0, 0);
    change = kUntouched;
    // This refusal has to be checked before findCptDb adds the same component, since that call
    // makes the memory read the database. The same number, name and database then succeed by the
    // other route.
    EXPECT_EQ(fresh.Insert(&DocGuid::Component, "", notACard.record(), nullptr, &change), E_FAIL);
    EXPECT_EQ(change, kUntouched);
    EXPECT_TRUE(fresh.findCptDb("21", "UVO  4 Channel", "RLQ"));
    EXPECT_FALSE(Mem().findCptDb("21", "UVO  4 Channel", "NoSuchDatabase"));

    // The engine refuses a number it has: the memory's component stays.
    KXCptInfo taken(20, "Card B", "VORNU Card  NZ40-VFF", "NZ40_VFF", QString(), 0, 0, 0, 0, 0);
    EXPECT_EQ(mem->Insert(&DocGuid::Component, "", taken.record(), nullptr, nullptr), E_FAIL);
    KXCptInfo still;
    ASSERT_EQ(mem->Get(&DocGuid::Component, "20", still.record()), S_OK);
    EXPECT_EQ(wideToString(still.record()->label), "Card A");

    change = kUntouched;
    EXPECT_EQ(mem->Remove(&DocGuid::Component, "20", nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::CptRemoved);
    KXCptInfo gone;
    EXPECT_EQ(mem->Get(&DocGuid::Component, "20", gone.record()), E_FAIL);
    EXPECT_EQ(mem->Remove(&DocGuid::Component, "20", nullptr, nullptr), E_FAIL) << "the engine has it no more";
}

// ---- links (the engine's link types) -----------------------------------------------------

TEST_F(MemoryItem, ReservedLinkNumbersAreNeverHandedOutTwice)
{
    const auto mem = scratch();
    int first[2] = {};
    int second[2] = {};
    // No link is created between the two calls. The second still gets 2, so a reservation alone
    // uses up a number.
    ASSERT_EQ(mem->Insert(&DocGuid::LinkNew, "", nullptr, first, nullptr), S_OK);
    ASSERT_EQ(mem->Insert(&DocGuid::LinkNew, "", nullptr, second, nullptr), S_OK);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(second[0], 2);
}

TEST_F(MemoryItem, ALinkTakesTheSmallestFreeNumberOrTheOneAsked)
{
    const auto mem = scratch();
    KXLinkInfo link;
    link.record()->type = 1;
    link.record()->flags = KXLinkFlag::ApplyOn | KXLinkFlag::On;

    // The rows share one memory and run in order. "0" and "" both ask for the smallest free
    // number: the first gets 1, and with 1 and 5 taken the later one gets 2. "5" works once and is
    // refused the second time, and "x" is no number. A refused row leaves index at its initial 0.
    const struct {
        const char* path;
        HRESULT result;
        int number;
    } cases[] = {
        {"0", S_OK, 1}, {"5", S_OK, 5},   {"5", E_FAIL, 0}, // taken
        {"", S_OK, 2},  {"x", E_FAIL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int index[2] = {};
        GUID change = kUntouched;
        EXPECT_EQ(mem->Insert(&DocGuid::Link, c.path, link.record(), index, &change), c.result);
        EXPECT_EQ(index[0], c.number);
        EXPECT_EQ(change, SUCCEEDED(c.result) ? DocGuid::LinkNew : kUntouched);
        if (SUCCEEDED(c.result)) {
            KXLinkInfo read;
            // The link to read is named by the id in the record, not by the path, which stays
            // empty.
            read.record()->id = DWORD(c.number);
            ASSERT_EQ(mem->Get(&DocGuid::Link, "", read.record()), S_OK);
            EXPECT_EQ(read.record()->id, DWORD(c.number));
            EXPECT_TRUE(read.record()->flags & KXLinkFlag::On);
        }
    }
    tagKXLINKS links{};
    ASSERT_EQ(mem->GetList(&DocGuid::Link, "", &links), S_OK);
    // Links 1, 2 and 5: the two refused rows stored nothing.
    EXPECT_EQ(links.count, 3u);
    freeLinkRecords(&links);

    // A global link's copy is taken under the number asked, stays off, and
    // then takes the members the area adds.
    int index[2] = {};
    GUID change = kUntouched;
    // Uses the record that made the links above switched on, flags included, so the cleared On
    // flag read back below is the work of this request. Unlike a plain link insert, it announces
    // no change.
    ASSERT_EQ(mem->Insert(&DocGuid::NextGlobalLink, "7", link.record(), index, &change), S_OK);
    EXPECT_EQ(index[0], 7);
    EXPECT_EQ(change, kUntouched);
    KXLinkInfo global;
    global.record()->id = 7;
    ASSERT_EQ(mem->Get(&DocGuid::Link, "", global.record()), S_OK);
    EXPECT_FALSE(global.record()->flags & KXLinkFlag::On);
    KXRecordArea area{};
    std::memcpy(area.bytes, link.record(), sizeof(tagKXLINK));
    // The area holds two records back to back: first the link, whose id 7 says where the member
    // goes, then the member itself. The id is set after the copy, which would otherwise overwrite
    // it.
    reinterpret_cast<tagKXLINK*>(area.bytes)->id = 7;
    tagKXLINK_ITEM member{};
    member.mem = 1;
    member.prm = attenuation();
    std::memcpy(area.bytes + sizeof(tagKXLINK), &member, sizeof member);
    EXPECT_EQ(mem->Insert(&DocGuid::GlobalLinkMember, "", area.bytes, nullptr, &change), S_OK);
}

} // namespace
