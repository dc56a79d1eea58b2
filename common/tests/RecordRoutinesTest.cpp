// Deep copy and free of every record type and list; the sanitizers turn any
// shared pointer into a double free and any missed block into a leak.

#include "RecordCases.h"
#include "RecordRoutines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace recordroutinestest {

using namespace kxtest;

namespace {

// Every record type goes through the same checks. The checks are written once
// over a table of type-erased routines, so that each type costs a few small
// adapters rather than a copy of every test body.

// The layout every KXRecordList<T> shares, for handing lists to the checks.
struct AnyList {
    ULONG count;
    // The element type is lost here, so a list may go only to the routines of the RecordKind it
    // was built for.
    void* items;
};

// One row of the table. The function pointers come from captureless lambdas, so a row holds no
// state and can be copied freely into the test parameters.
struct RecordKind {
    const char* name;
    // Bytes of one record. It sizes the zeroed storage, steps through an array whose element type
    // is unknown, and tells an array's allocation from others by its size.
    std::size_t size;
    // Two fills with the same seed must give equal contents: the tests rebuild a freed record this
    // way to compare a copy with it.
    void (*fill)(void* record, BYTE seed);
    ::testing::AssertionResult (*same)(const void* a, const void* b);
    // Gives the slots of the record's owned pointers, each marked as text or not, so a check can
    // look at them without knowing the members.
    std::vector<Owned> (*owned)(void* record);
    bool (*allZero)(const void* record);
    void (*free)(void* record);
    bool (*copy)(const void* source, void* target);
    // Null where the type has no list routines.
    void (*freeList)(AnyList* list);
    // A null pointer here is also the mark by which listKinds() leaves a kind out.
    bool (*copyList)(const AnyList* source, AnyList* target);
};

// Gives a typed view of the same items, not a copy of them. A routine that changes the count or
// the pointer changes only the view, so the caller has to write the result back through anyList().
template <class T>
KXRecordList<T> typedList(const AnyList& list)
{
    // Only the sizes are compared. The conversion goes member by member and does not reinterpret
    // one struct as the other.
    static_assert(sizeof(AnyList) == sizeof(KXRecordList<T>), "every record list has one layout");
    return {list.count, static_cast<T*>(list.items)};
}

template <class T>
AnyList anyList(const KXRecordList<T>& list)
{
    return {list.count, list.items};
}

// These types serve as template parameters: the routine is fixed at compile time, so the lambdas
// below need no capture and still convert to plain function pointers.
template <class T>
using FreeFunction = void (*)(T*);
template <class T>
using CopyFunction = bool (*)(const T*, T*);

// Typed parameters, so that an overloaded routine resolves to the record form.
template <class Case, FreeFunction<typename Case::Record> Free, CopyFunction<typename Case::Record> Copy>
RecordKind recordKind(const char* name)
{
    using T = typename Case::Record;
    // The empty braces set freeList and copyList to null, which stays the answer for a type
    // without list routines.
    RecordKind kind{};
    kind.name = name;
    kind.size = sizeof(T);
    kind.fill = [](void* r, BYTE seed) { Case::fill(*static_cast<T*>(r), seed); };
    kind.same = [](const void* a, const void* b) {
        return same<Case>(*static_cast<const T*>(a), *static_cast<const T*>(b));
    };
    kind.owned = [](void* r) { return Case::owned(*static_cast<T*>(r)); };
    kind.allZero = [](const void* r) { return kxtest::allZero(*static_cast<const T*>(r)); };
    kind.free = [](void* r) { Free(static_cast<T*>(r)); };
    kind.copy = [](const void* s, void* t) { return Copy(static_cast<const T*>(s), static_cast<T*>(t)); };
    return kind;
}

template <class Case, FreeFunction<typename Case::Record> Free, CopyFunction<typename Case::Record> Copy,
          FreeFunction<KXRecordList<typename Case::Record>> FreeList,
          CopyFunction<KXRecordList<typename Case::Record>> CopyList>
RecordKind listKind(const char* name)
{
    using T = typename Case::Record;
    // Starts from the record form, so a kind with list routines also runs through all the
    // single-record checks.
    RecordKind kind = recordKind<Case, Free, Copy>(name);
    kind.freeList = [](AnyList* list) {
        // The routine works on this local view, so its count and pointer are written back
        // afterwards. Without that the caller would keep the pointer to the freed array.
        KXRecordList<T> typed = typedList<T>(*list);
        FreeList(&typed);
        *list = anyList(typed);
    };
    kind.copyList = [](const AnyList* source, AnyList* target) {
        const KXRecordList<T> from = typedList<T>(*source);
        KXRecordList<T> to = typedList<T>(*target);
        // The result is kept until the target is written back, because the tests also read the
        // target after a failed copy.
        const bool ok = CopyList(&from, &to);
        *target = anyList(to);
        return ok;
    };
    return kind;
}

// Builds the four routine names from the stem: Dev gives freeDevRecord, copyDevRecord,
// freeDevRecords and copyDevRecords, and the test name "Dev". A type whose routines are named
// otherwise has to call listKind directly, as Mem does.
#define KX_LIST_KIND(Case, Stem)                                                                                       \
    listKind<Case, free##Stem##Record, copy##Stem##Record, free##Stem##Records, copy##Stem##Records>(#Stem)
#define KX_RECORD_KIND(Case, Stem) recordKind<Case, free##Stem##Record, copy##Stem##Record>(#Stem)

// The table is built on the first call and shared from then on. A new record type needs just one
// row here to get all the parameterized checks that apply to it.
const std::vector<RecordKind>& recordKinds()
{
    static const std::vector<RecordKind> kinds = {
        KX_LIST_KIND(StrRecCase, Str),
        KX_LIST_KIND(AreaCase, Area),
        KX_LIST_KIND(DevCase, Dev),
        KX_LIST_KIND(GpCase, Gp),
        KX_LIST_KIND(PlainCase<tagKXGP_ITEM>, GpItem),
        KX_LIST_KIND(AmpCase, Amp),
        KX_LIST_KIND(CptCase, Cpt),
        KX_LIST_KIND(CptDBCase, CptDB),
        KX_LIST_KIND(PrmCase, Prm),
        KX_LIST_KIND(LinkCase, Link),
        KX_LIST_KIND(PlainCase<tagKXLINK_ITEM>, LinkItem),
        KX_LIST_KIND(ScnCase, Scn),
        KX_LIST_KIND(ScnItemCase, ScnItem),
        KX_LIST_KIND(SLinkCase, SLink),
        KX_LIST_KIND(PlainCase<tagKXSLINK_ITEM>, SLinkItem),
        KX_LIST_KIND(RoleCase, Role),
        KX_LIST_KIND(CCPanelCase, CCPanel),
        KX_LIST_KIND(EvtItemCase, EvtItem),
        KX_LIST_KIND(PrefCase, Pref),
        KX_LIST_KIND(PlainCase<tagKXSAFE>, Safe),
        KX_LIST_KIND(UserCase, User),
        KX_LIST_KIND(PlainCase<tagKXDWORD>, Dword),
        KX_LIST_KIND(PlainCase<tagKXSOLO_ITEM>, SoloItem),
        // A memory record is cleared, not freed: it lives inside its list.
        listKind<PlainCase<tagKXMEM>, clearMemRecord, copyMemRecord, freeMemRecords, copyMemRecords>("Mem"),
        KX_RECORD_KIND(ElmCase, Elm),
        KX_RECORD_KIND(CurCase, Cur),
        KX_RECORD_KIND(ResultCase, Result),
        KX_RECORD_KIND(LogCase, Log),
        KX_RECORD_KIND(LogSetupCase, LogSetup),
        KX_RECORD_KIND(IpCase, Ip),
        KX_RECORD_KIND(AccelKeyCase, AccelKey),
        KX_RECORD_KIND(PresetCase, Preset),
        KX_RECORD_KIND(CptPresetCase, CptPreset),
        KX_RECORD_KIND(ElmPresetCase, ElmPreset),
        KX_RECORD_KIND(GpiInCase, GpiIn),
        KX_RECORD_KIND(GpiOutCase, GpiOut),
        KX_RECORD_KIND(PlainCase<tagKXSOLO>, Solo),
        KX_RECORD_KIND(PlainCase<tagKXCLOCK>, Clock),
        KX_RECORD_KIND(LinkOffsetCase, LinkOffset),
        KX_RECORD_KIND(MemTypeCase, MemType),
        KX_RECORD_KIND(PlainCase<tagKXCPTLOCK>, CptLock),
    };
#undef KX_LIST_KIND
#undef KX_RECORD_KIND
    return kinds;
}

std::vector<RecordKind> listKinds()
{
    std::vector<RecordKind> kinds;
    // Rows are copied out of the shared table; a row without copyList, such as Elm, is skipped, so
    // ListCopy tests can call both list routines without a null check.
    for (const RecordKind& kind : recordKinds())
        if (kind.copyList)
            kinds.push_back(kind);
    return kinds;
}

// GoogleTest wants parameter names that are unique within a suite and made of letters, digits and
// underscores, so each stem in the table must differ from the others.
std::string kindName(const ::testing::TestParamInfo<RecordKind>& info)
{
    return info.param.name;
}

// Zeroed storage for one record of a kind, as `T record{}` would be.
class Record {
public:
    // The division rounds down and the added unit makes up for it. With units of 16 bytes, a
    // record of 40 bytes gets 3 units, 48 bytes; one of 32 bytes also gets 3, one more than it
    // needs.
    explicit Record(const RecordKind& kind) : m_storage(kind.size / sizeof(std::max_align_t) + 1)
    {
        std::memset(m_storage.data(), 0, m_storage.size() * sizeof(std::max_align_t));
    }
    void* get() { return m_storage.data(); }

private:
    // Units of max_align_t give the alignment a record needs. The destructor releases these bytes
    // alone: blocks the record owns must be freed with kind.free first, or they leak.
    std::vector<std::max_align_t> m_storage;
};

class RecordCopy : public ::testing::TestWithParam<RecordKind> {};
INSTANTIATE_TEST_SUITE_P(Records, RecordCopy, ::testing::ValuesIn(recordKinds()), kindName);

// The copy must survive the source's free with equal contents and no shared
// block; freeing leaves zero and may be repeated.
TEST_P(RecordCopy, DeepCopySurvivesTheSource)
{
    const RecordKind& kind = GetParam();
    // The reference is filled separately with the source's seed, so it still holds the expected
    // contents once the source is gone.
    Record sourceRecord(kind), referenceRecord(kind), targetRecord(kind);
    void* source = sourceRecord.get();
    void* reference = referenceRecord.get();
    void* target = targetRecord.get();
    kind.fill(source, 1);
    kind.fill(reference, 1);
    ASSERT_TRUE(kind.copy(source, target));
    EXPECT_TRUE(kind.same(target, source));
    // The source goes before the second comparison: a block shared with the target would then be
    // read after its free, which the sanitizers report.
    kind.free(source);
    EXPECT_TRUE(kind.allZero(source));
    EXPECT_TRUE(kind.same(target, reference));
    kind.free(target);
    EXPECT_TRUE(kind.allZero(target));
    // The record is all zero by now, so this second free must find nothing to release.
    kind.free(target);
    EXPECT_TRUE(kind.allZero(target));
    kind.free(reference);
}

TEST_P(RecordCopy, NullStringsBecomeEmptyStrings)
{
    const RecordKind& kind = GetParam();
    Record sourceRecord(kind), targetRecord(kind);
    void* source = sourceRecord.get();
    void* target = targetRecord.get();
    // The source is left unfilled, so its text members are null. The copy allocates empty strings
    // for them, which is why the target needs a free and the source does not.
    ASSERT_TRUE(kind.copy(source, target));
    for (const Owned& o : kind.owned(target)) {
        // The rule covers text only; nothing is asked here of other blocks whose source is null.
        if (!o.isText)
            continue;
        ASSERT_NE(*o.slot, nullptr);
        EXPECT_EQ(*static_cast<LPCWSTR>(*o.slot), 0);
    }
    kind.free(target);
}

class ListCopy : public ::testing::TestWithParam<RecordKind> {
protected:
    // A list of three filled records in task memory, as the routines expect.
    AnyList filledList() const
    {
        const RecordKind& kind = GetParam();
        // CoTaskMemAlloc does not clear its memory, so the memset below gives each fill a zeroed
        // record, as the Record class does. The caller owns the list and must pass it to freeList.
        AnyList list{3, CoTaskMemAlloc(3 * kind.size)};
        std::memset(list.items, 0, 3 * kind.size);
        for (BYTE i = 0; i < 3; ++i)
            kind.fill(item(list, i), i);
        return list;
    }
    // Steps in bytes because the element type is erased: with records of 40 bytes, item 2 starts
    // at byte 80. The index is not checked against the count.
    void* item(const AnyList& list, ULONG i) const { return static_cast<BYTE*>(list.items) + i * GetParam().size; }
};
INSTANTIATE_TEST_SUITE_P(Records, ListCopy, ::testing::ValuesIn(listKinds()), kindName);

TEST_P(ListCopy, DeepCopiesEveryRecord)
{
    const RecordKind& kind = GetParam();
    AnyList source = filledList();
    AnyList target{0, nullptr};
    ASSERT_TRUE(kind.copyList(&source, &target));
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_TRUE(kind.same(item(target, i), item(source, i)));
    kind.freeList(&source);
    EXPECT_EQ(source.count, 0u);
    EXPECT_EQ(source.items, nullptr);
    // An ASSERT, since the loop below reads three items and must not run on a shorter list.
    ASSERT_EQ(target.count, 3u);
    for (BYTE i = 0; i < 3; ++i) {
        Record referenceRecord(kind);
        void* reference = referenceRecord.get();
        kind.fill(reference, i);
        // The seed is a BYTE, which a stream would print as a character, hence the int.
        EXPECT_TRUE(kind.same(item(target, i), reference)) << "record " << int(i);
        kind.free(reference);
    }
    kind.freeList(&target);
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    kind.freeList(&target);
}

TEST_P(ListCopy, MissingItemsGiveZeroedRecords)
{
    const RecordKind& kind = GetParam();
    // A count without an array. The copy must still allocate three records and leave them all
    // zero, so their text members stay null here, unlike those in a copy of a single zeroed
    // record.
    const AnyList source{3, nullptr};
    AnyList target{0, nullptr};
    ASSERT_TRUE(kind.copyList(&source, &target));
    ASSERT_EQ(target.count, 3u);
    ASSERT_NE(target.items, nullptr);
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_TRUE(kind.allZero(item(target, i)));
    kind.freeList(&target);
}

TEST_P(ListCopy, FailedArrayLeavesTargetEmpty)
{
    const RecordKind& kind = GetParam();
    AnyList source = filledList();
    // The count of 7 is deliberately stale: the check for 0 below passes only if the failed copy
    // resets it.
    AnyList target{7, nullptr};
    {
        const SIZE_T arrayBytes = 3 * kind.size;
        // Refuses requests of exactly the array's size and lives only to the end of this block, so
        // the cleanup afterwards runs with normal allocation.
        FailAllocations refuse([arrayBytes](SIZE_T n) { return n == arrayBytes; });
        EXPECT_FALSE(kind.copyList(&source, &target));
    }
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    kind.freeList(&source);
}

// ---- records with blocks and conditional members ---------------------------------------

TEST(EvtItemRecords, FailedExceptionTableFreesTheRecordsCopiedBefore)
{
    tagKXEVT_ITEMS source{5, static_cast<tagKXEVT_ITEM*>(CoTaskMemAlloc(5 * sizeof(tagKXEVT_ITEM)))};
    for (BYTE i = 0; i < 5; ++i)
        EvtItemCase::fill(source.items[i], i);
    // Record 2's table is the only one of 7 exceptions.
    CoTaskMemFree(source.items[2].exceptions);
    // The old table was freed first, as this record is about to lose its pointer. Seven entries
    // give the new table the size that the refusal below looks for.
    source.items[2].exceptionCount = 7;
    source.items[2].exceptions = static_cast<tagKXEX_EVT*>(CoTaskMemAlloc(7 * sizeof(tagKXEX_EVT)));
    std::memset(source.items[2].exceptions, 0, 7 * sizeof(tagKXEX_EVT));

    tagKXEVT_ITEMS target{0, nullptr};
    {
        FailAllocations refuse([](SIZE_T n) { return n == 7 * sizeof(tagKXEX_EVT); });
        // Records 0 and 1 are already copied when record 2 fails. If the routine dropped them
        // without freeing, the leak check would show it.
        EXPECT_FALSE(copyEvtItemRecords(&source, &target));
    }
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    freeEvtItemRecords(&source);
}

TEST(EvtItemRecords, ForeignExceptionTableIsSharedAndNeverFreed)
{
    // The table lies on the stack, so any attempt to free it is an error the sanitizers report.
    tagKXEX_EVT table[2] = {{1, 2, 3, 4, {}, 5, 6}, {7, 8, 9, 10, {}, 11, 12}};
    tagKXEVT_ITEM source{};
    source.name = text(QStringLiteral("event"));
    // With repeat at 0 the record does not own its exception table: the copy takes over the
    // pointer, and both frees leave the table alone.
    source.repeat = 0;
    source.exceptionCount = 2;
    source.exceptions = table;
    tagKXEVT_ITEM target{};
    ASSERT_TRUE(copyEvtItemRecord(&source, &target));
    EXPECT_EQ(target.exceptions, table);
    EXPECT_EQ(target.exceptionCount, 2u);
    freeEvtItemRecord(&source);
    freeEvtItemRecord(&target);
    const WORD untouched = table[1].year;
    EXPECT_EQ(untouched, 7u);
}

TEST(PresetRecords, FailedBlockFailsTheCopy)
{
    tagKXCPT_PRESET source{};
    CptPresetCase::fill(source);
    // An unusual size, so that the refusal below picks out this block among the copy's
    // allocations.
    source.preset.size = 333;
    CoTaskMemFree(source.preset.data);
    source.preset.data = static_cast<BYTE*>(CoTaskMemAlloc(333));
    std::memset(source.preset.data, 1, 333);
    tagKXCPT_PRESET target{};
    {
        FailAllocations refuse([](SIZE_T n) { return n == 333; });
        EXPECT_FALSE(copyCptPresetRecord(&source, &target));
    }
    // A failed copy must give back what it had already allocated and clear the target, which
    // therefore needs no free.
    EXPECT_TRUE(allZero(target));
    freeCptPresetRecord(&source);
}

TEST(StringRecords, FailedStringLeavesMemberNullAndCopySucceeds)
{
    tagKXDEV source{};
    DevCase::fill(source);
    tagKXDEV target{};
    {
        // "s1" and every other two-letter text: 3 code units.
        FailAllocations refuse([](SIZE_T n) { return n == 3 * sizeof(WCHAR); });
        // A string that cannot be allocated does not fail the copy, whereas a data block does, as
        // the preset test shows. Callers must therefore expect null text after a successful copy.
        EXPECT_TRUE(copyDevRecord(&source, &target));
    }
    EXPECT_EQ(target.label, nullptr);
    EXPECT_EQ(target.no, source.no);
    freeDevRecord(&source);
    freeDevRecord(&target);
}

// A GPI record owns its parameter only for the functions that use it.
TEST(GpiRecords, OtherFunctionsKeepTheParameterAsPlainBytes)
{
    struct Row {
        DWORD function;
        bool inputOwns;
        bool outputOwns;
    };
    // The input record owns its text for functions 5 and 6, the output record for 4 and 5. Rows 3
    // and 7 check the values just outside both ranges.
    const Row rows[] = {{3, false, false}, {4, false, true}, {5, true, true}, {6, true, false}, {7, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        // Not task memory, so a routine that wrongly took ownership would free a static array and
        // be caught.
        static WCHAR foreign[] = u"foreign";
        tagKXGPI_IN in{};
        in.function = row.function;
        in.prm.vals[kxPrmValueSlot].type = KXPrmType::Text;
        in.prm.vals[kxPrmValueSlot].value.str = foreign;
        tagKXGPI_IN inCopy{};
        if (row.inputOwns) {
            in.prm.vals[kxPrmValueSlot].value.str = text(QStringLiteral("owned"));
            ASSERT_TRUE(copyGpiInRecord(&in, &inCopy));
            EXPECT_NE(inCopy.prm.vals[kxPrmValueSlot].value.str, in.prm.vals[kxPrmValueSlot].value.str);
        } else {
            ASSERT_TRUE(copyGpiInRecord(&in, &inCopy));
            EXPECT_EQ(inCopy.prm.vals[kxPrmValueSlot].value.str, foreign);
        }
        freeGpiInRecord(&in);
        freeGpiInRecord(&inCopy);

        tagKXGPI_OUT out{};
        out.function = row.function;
        out.threshold.type = KXPrmType::Text;
        out.threshold.value.str = row.outputOwns ? text(QStringLiteral("owned")) : foreign;
        tagKXGPI_OUT outCopy{};
        ASSERT_TRUE(copyGpiOutRecord(&out, &outCopy));
        // One line for both cases: for function 4 the output owns its text, so the copy's pointer
        // must differ from foreign; for 3 it must be the same pointer.
        EXPECT_EQ(outCopy.threshold.value.str == foreign, !row.outputOwns);
        freeGpiOutRecord(&out);
        freeGpiOutRecord(&outCopy);
        // Holds for foreign text too: the free clears the pointer even where it must not release
        // what it points to.
        EXPECT_TRUE(allZero(out));
    }
}

TEST(CurRecords, RolePartIsPlainBytes)
{
    static WCHAR label[] = u"role";
    tagKXCUR source{};
    source.role.label = label;
    source.flags = 0x40;
    tagKXCUR target{};
    ASSERT_TRUE(copyCurRecord(&source, &target));
    // The same pointer, not a duplicate: the copy takes the role's label as it stands, and neither
    // free below may release it.
    EXPECT_EQ(target.role.label, label);
    EXPECT_EQ(target.flags, 0x40u);
    freeCurRecord(&source);
    freeCurRecord(&target);
}

TEST(ElmExRecords, FreeReleasesEveryCellList)
{
    tagKXELM_EXS list{1, static_cast<tagKXELM_EX*>(CoTaskMemAlloc(sizeof(tagKXELM_EX)))};
    tagKXELM_EX& r = list.items[0];
    std::memset(&r, 0, sizeof r);
    // The array of cell lists carries no count of its own; its length follows from rows times
    // columns, here 2 * 3 = 6. The free has to work it out from these two members.
    r.elm.rows = 2;
    r.elm.cols = 3;
    r.elm.name = text(QStringLiteral("eq"));
    r.lists = static_cast<tagKXPRMS*>(CoTaskMemAlloc(6 * sizeof(tagKXPRMS)));
    for (int i = 0; i < 6; ++i) {
        // Each cell has its own array of two parameters, so the free must go down through the
        // cells before it releases the array of lists; a missed level shows as a leak.
        r.lists[i] = {2, static_cast<tagKXPRM*>(CoTaskMemAlloc(2 * sizeof(tagKXPRM)))};
        PrmCase::fill(r.lists[i].items[0]);
        PrmCase::fill(r.lists[i].items[1]);
    }
    freeElmExRecords(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);
}

TEST(PlainRecords, ElementSafeAndSixByteListsAreFreedAndCopied)
{
    tagKXELM_SAFE safe{1, 2, 3, 4, 0, 1};
    freeElmSafeRecord(&safe);
    EXPECT_TRUE(allZero(safe));

    tagKXPLAIN6S plain{2, static_cast<tagKXPLAIN6*>(CoTaskMemAlloc(2 * sizeof(tagKXPLAIN6)))};
    // The bytes within each value differ, so a copy that shifted or swapped bytes would fail the
    // memcmp below.
    plain.items[0] = {0x11223344, 0x5566};
    plain.items[1] = {0x778899AA, 0xBBCC};
    tagKXPLAIN6S copy{0, nullptr};
    ASSERT_TRUE(copyPlain6Records(&plain, &copy));
    EXPECT_EQ(std::memcmp(plain.items, copy.items, 2 * sizeof(tagKXPLAIN6)), 0);
    freePlain6Records(&plain);
    freePlain6Records(&copy);
}

TEST(AccelKeyRecords, CopyFromFieldsDuplicatesTheText)
{
    static WCHAR keyText[] = u"F5";
    tagKXACCELKEY target{};
    // This overload takes the fields one by one instead of a source record. The text must still be
    // duplicated, because freeAccelKeyRecord releases it and keyText is a static array.
    ASSERT_TRUE(copyAccelKeyRecord(0x1000034, 0, 2, keyText, &target));
    EXPECT_EQ(target.key, 0x1000034);
    EXPECT_EQ(target.state, 2);
    EXPECT_NE(target.text, keyText);
    EXPECT_EQ(wideToString(target.text), QStringLiteral("F5"));
    freeAccelKeyRecord(&target);
}

} // namespace

} // namespace recordroutinestest
