// Deep copy and free of every record type and list; the sanitizers turn any
// shared pointer into a double free and any missed block into a leak.

#include "RecordCases.h"
#include "RecordRoutines.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// One record type with its named routines; lists only where the type has them.
#define KX_RECORD_OPS(Name, Case_, Free, Copy)                                  \
    struct Name {                                                               \
        using Case = Case_;                                                     \
        using T = typename Case::Record;                                        \
        static void free(T* r) { Free(r); }                                     \
        static bool copy(const T* s, T* t) { return Copy(s, t); }               \
    }
#define KX_LIST_OPS(Name, Case_, Free, Copy, FreeList, CopyList)                \
    KX_RECORD_OPS(Name##Record, Case_, Free, Copy);                             \
    struct Name : Name##Record {                                                \
        static void freeList(KXRecordList<T>* l) { FreeList(l); }               \
        static bool copyList(const KXRecordList<T>* s, KXRecordList<T>* t) { return CopyList(s, t); } \
    }

KX_LIST_OPS(StrOps, StrRecCase, freeStrRecord, copyStrRecord, freeStrRecords, copyStrRecords);
KX_LIST_OPS(AreaOps, AreaCase, freeAreaRecord, copyAreaRecord, freeAreaRecords, copyAreaRecords);
KX_LIST_OPS(DevOps, DevCase, freeDevRecord, copyDevRecord, freeDevRecords, copyDevRecords);
KX_LIST_OPS(GpOps, GpCase, freeGpRecord, copyGpRecord, freeGpRecords, copyGpRecords);
KX_LIST_OPS(GpItemOps, PlainCase<tagKXGP_ITEM>, freeGpItemRecord, copyGpItemRecord, freeGpItemRecords,
            copyGpItemRecords);
KX_LIST_OPS(AmpOps, AmpCase, freeAmpRecord, copyAmpRecord, freeAmpRecords, copyAmpRecords);
KX_LIST_OPS(CptOps, CptCase, freeCptRecord, copyCptRecord, freeCptRecords, copyCptRecords);
KX_LIST_OPS(CptDBOps, CptDBCase, freeCptDBRecord, copyCptDBRecord, freeCptDBRecords, copyCptDBRecords);
KX_LIST_OPS(PrmOps, PrmCase, freePrmRecord, copyPrmRecord, freePrmRecords, copyPrmRecords);
KX_LIST_OPS(LinkOps, LinkCase, freeLinkRecord, copyLinkRecord, freeLinkRecords, copyLinkRecords);
KX_LIST_OPS(LinkItemOps, PlainCase<tagKXLINK_ITEM>, freeLinkItemRecord, copyLinkItemRecord, freeLinkItemRecords,
            copyLinkItemRecords);
KX_LIST_OPS(ScnOps, ScnCase, freeScnRecord, copyScnRecord, freeScnRecords, copyScnRecords);
KX_LIST_OPS(ScnItemOps, ScnItemCase, freeScnItemRecord, copyScnItemRecord, freeScnItemRecords, copyScnItemRecords);
KX_LIST_OPS(SLinkOps, SLinkCase, freeSLinkRecord, copySLinkRecord, freeSLinkRecords, copySLinkRecords);
KX_LIST_OPS(SLinkItemOps, PlainCase<tagKXSLINK_ITEM>, freeSLinkItemRecord, copySLinkItemRecord,
            freeSLinkItemRecords, copySLinkItemRecords);
KX_LIST_OPS(RoleOps, RoleCase, freeRoleRecord, copyRoleRecord, freeRoleRecords, copyRoleRecords);
KX_LIST_OPS(CCPanelOps, CCPanelCase, freeCCPanelRecord, copyCCPanelRecord, freeCCPanelRecords, copyCCPanelRecords);
KX_LIST_OPS(EvtItemOps, EvtItemCase, freeEvtItemRecord, copyEvtItemRecord, freeEvtItemRecords, copyEvtItemRecords);
KX_LIST_OPS(PrefOps, PrefCase, freePrefRecord, copyPrefRecord, freePrefRecords, copyPrefRecords);
KX_LIST_OPS(SafeOps, PlainCase<tagKXSAFE>, freeSafeRecord, copySafeRecord, freeSafeRecords, copySafeRecords);
KX_LIST_OPS(UserOps, UserCase, freeUserRecord, copyUserRecord, freeUserRecords, copyUserRecords);
KX_LIST_OPS(DwordOps, PlainCase<tagKXDWORD>, freeDwordRecord, copyDwordRecord, freeDwordRecords, copyDwordRecords);
KX_LIST_OPS(SoloItemOps, PlainCase<tagKXSOLO_ITEM>, freeSoloItemRecord, copySoloItemRecord, freeSoloItemRecords,
            copySoloItemRecords);
KX_LIST_OPS(MemOps, PlainCase<tagKXMEM>, clearMemRecord, copyMemRecord, freeMemRecords, copyMemRecords);

KX_RECORD_OPS(ElmOps, ElmCase, freeElmRecord, copyElmRecord);
KX_RECORD_OPS(CurOps, CurCase, freeCurRecord, copyCurRecord);
KX_RECORD_OPS(ResultOps, ResultCase, freeResultRecord, copyResultRecord);
KX_RECORD_OPS(LogOps, LogCase, freeLogRecord, copyLogRecord);
KX_RECORD_OPS(LogSetupOps, LogSetupCase, freeLogSetupRecord, copyLogSetupRecord);
KX_RECORD_OPS(IpOps, IpCase, freeIpRecord, copyIpRecord);
KX_RECORD_OPS(AccelKeyOps, AccelKeyCase, freeAccelKeyRecord, copyAccelKeyRecord);
KX_RECORD_OPS(PresetOps, PresetCase, freePresetRecord, copyPresetRecord);
KX_RECORD_OPS(CptPresetOps, CptPresetCase, freeCptPresetRecord, copyCptPresetRecord);
KX_RECORD_OPS(ElmPresetOps, ElmPresetCase, freeElmPresetRecord, copyElmPresetRecord);
KX_RECORD_OPS(GpiInOps, GpiInCase, freeGpiInRecord, copyGpiInRecord);
KX_RECORD_OPS(GpiOutOps, GpiOutCase, freeGpiOutRecord, copyGpiOutRecord);
KX_RECORD_OPS(SoloOps, PlainCase<tagKXSOLO>, freeSoloRecord, copySoloRecord);
KX_RECORD_OPS(ClockOps, PlainCase<tagKXCLOCK>, freeClockRecord, copyClockRecord);
KX_RECORD_OPS(LinkOffsetOps, LinkOffsetCase, freeLinkOffsetRecord, copyLinkOffsetRecord);
KX_RECORD_OPS(MemTypeOps, MemTypeCase, freeMemTypeRecord, copyMemTypeRecord);
KX_RECORD_OPS(CptLockOps, PlainCase<tagKXCPTLOCK>, freeCptLockRecord, copyCptLockRecord);

template <class Ops>
class RecordCopy : public ::testing::Test {};

using ListTypes = ::testing::Types<StrOps, AreaOps, DevOps, GpOps, GpItemOps, AmpOps, CptOps, CptDBOps, PrmOps,
                                   LinkOps, LinkItemOps, ScnOps, ScnItemOps, SLinkOps, SLinkItemOps, RoleOps,
                                   CCPanelOps, EvtItemOps, PrefOps, SafeOps, UserOps, DwordOps, SoloItemOps, MemOps>;
using RecordTypes =
    ::testing::Types<StrOps, AreaOps, DevOps, GpOps, GpItemOps, AmpOps, CptOps, CptDBOps, PrmOps, LinkOps,
                     LinkItemOps, ScnOps, ScnItemOps, SLinkOps, SLinkItemOps, RoleOps, CCPanelOps, EvtItemOps,
                     PrefOps, SafeOps, UserOps, DwordOps, SoloItemOps, MemOps, ElmOps, CurOps, ResultOps, LogOps,
                     LogSetupOps, IpOps, AccelKeyOps, PresetOps, CptPresetOps, ElmPresetOps, GpiInOps, GpiOutOps,
                     SoloOps, ClockOps, LinkOffsetOps, MemTypeOps, CptLockOps>;
TYPED_TEST_SUITE(RecordCopy, RecordTypes);

// The copy must survive the source's free with equal contents and no shared
// block; freeing leaves zero and may be repeated.
TYPED_TEST(RecordCopy, DeepCopySurvivesTheSource)
{
    using Ops = TypeParam;
    using T = typename Ops::T;
    T source{};
    T reference{};
    T target{};
    Ops::Case::fill(source);
    Ops::Case::fill(reference);
    ASSERT_TRUE(Ops::copy(&source, &target));
    EXPECT_TRUE(same<typename Ops::Case>(target, source));
    Ops::free(&source);
    EXPECT_TRUE(allZero(source));
    EXPECT_TRUE(same<typename Ops::Case>(target, reference));
    Ops::free(&target);
    EXPECT_TRUE(allZero(target));
    Ops::free(&target);
    EXPECT_TRUE(allZero(target));
    Ops::free(&reference);
}

TYPED_TEST(RecordCopy, NullStringsBecomeEmptyStrings)
{
    using Ops = TypeParam;
    using T = typename Ops::T;
    T source{};
    T target{};
    ASSERT_TRUE(Ops::copy(&source, &target));
    for (const Owned& o : Ops::Case::owned(target)) {
        if (!o.isText)
            continue;
        ASSERT_NE(*o.slot, nullptr);
        EXPECT_EQ(*static_cast<LPCWSTR>(*o.slot), 0);
    }
    Ops::free(&target);
}

template <class Ops>
class ListCopy : public ::testing::Test {};
TYPED_TEST_SUITE(ListCopy, ListTypes);

TYPED_TEST(ListCopy, DeepCopiesEveryRecord)
{
    using Ops = TypeParam;
    using T = typename Ops::T;
    KXRecordList<T> source{3, static_cast<T*>(CoTaskMemAlloc(3 * sizeof(T)))};
    for (BYTE i = 0; i < 3; ++i)
        Ops::Case::fill(source.items[i], i);
    KXRecordList<T> target{0, nullptr};
    ASSERT_TRUE(Ops::copyList(&source, &target));
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_TRUE(same<typename Ops::Case>(target.items[i], source.items[i]));
    Ops::freeList(&source);
    EXPECT_EQ(source.count, 0u);
    EXPECT_EQ(source.items, nullptr);
    ASSERT_EQ(target.count, 3u);
    for (BYTE i = 0; i < 3; ++i) {
        T reference{};
        Ops::Case::fill(reference, i);
        EXPECT_TRUE(same<typename Ops::Case>(target.items[i], reference)) << "record " << int(i);
        Ops::free(&reference);
    }
    Ops::freeList(&target);
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    Ops::freeList(&target);
}

TYPED_TEST(ListCopy, MissingItemsGiveZeroedRecords)
{
    using Ops = TypeParam;
    using T = typename Ops::T;
    const KXRecordList<T> source{3, nullptr};
    KXRecordList<T> target{0, nullptr};
    ASSERT_TRUE(Ops::copyList(&source, &target));
    ASSERT_EQ(target.count, 3u);
    ASSERT_NE(target.items, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(allZero(target.items[i]));
    Ops::freeList(&target);
}

TYPED_TEST(ListCopy, FailedArrayLeavesTargetEmpty)
{
    using Ops = TypeParam;
    using T = typename Ops::T;
    KXRecordList<T> source{3, static_cast<T*>(CoTaskMemAlloc(3 * sizeof(T)))};
    for (BYTE i = 0; i < 3; ++i)
        Ops::Case::fill(source.items[i], i);
    KXRecordList<T> target{7, nullptr};
    {
        FailAllocations refuse([](SIZE_T n) { return n == 3 * sizeof(T); });
        EXPECT_FALSE(Ops::copyList(&source, &target));
    }
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    Ops::freeList(&source);
}

// ---- records with blocks and conditional members ---------------------------------------

TEST(EvtItemRecords, FailedEntryTableFreesTheRecordsCopiedBefore)
{
    tagKXEVT_ITEMS source{5, static_cast<tagKXEVT_ITEM*>(CoTaskMemAlloc(5 * sizeof(tagKXEVT_ITEM)))};
    for (BYTE i = 0; i < 5; ++i)
        EvtItemCase::fill(source.items[i], i);
    // Record 2's table is the only one of 7 entries.
    CoTaskMemFree(source.items[2].entries);
    source.items[2].entryCount = 7;
    source.items[2].entries = static_cast<tagKXEVT_ENTRY*>(CoTaskMemAlloc(7 * sizeof(tagKXEVT_ENTRY)));
    std::memset(source.items[2].entries, 0, 7 * sizeof(tagKXEVT_ENTRY));

    tagKXEVT_ITEMS target{0, nullptr};
    {
        FailAllocations refuse([](SIZE_T n) { return n == 7 * sizeof(tagKXEVT_ENTRY); });
        EXPECT_FALSE(copyEvtItemRecords(&source, &target));
    }
    EXPECT_EQ(target.count, 0u);
    EXPECT_EQ(target.items, nullptr);
    freeEvtItemRecords(&source);
}

TEST(EvtItemRecords, ForeignEntryTableIsSharedAndNeverFreed)
{
    tagKXEVT_ENTRY table[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    tagKXEVT_ITEM source{};
    source.text = text(QStringLiteral("event"));
    source.ownsEntries = 0;
    source.entryCount = 2;
    source.entries = table;
    tagKXEVT_ITEM target{};
    ASSERT_TRUE(copyEvtItemRecord(&source, &target));
    EXPECT_EQ(target.entries, table);
    EXPECT_EQ(target.entryCount, 2u);
    freeEvtItemRecord(&source);
    freeEvtItemRecord(&target);
    const DWORD untouched = table[1].first;
    EXPECT_EQ(untouched, 5u);
}

TEST(PresetRecords, FailedBlockFailsTheCopy)
{
    tagKXCPT_PRESET source{};
    CptPresetCase::fill(source);
    source.preset.size = 333;
    CoTaskMemFree(source.preset.data);
    source.preset.data = static_cast<BYTE*>(CoTaskMemAlloc(333));
    std::memset(source.preset.data, 1, 333);
    tagKXCPT_PRESET target{};
    {
        FailAllocations refuse([](SIZE_T n) { return n == 333; });
        EXPECT_FALSE(copyCptPresetRecord(&source, &target));
    }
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
    const Row rows[] = {{3, false, false}, {4, false, true}, {5, true, true}, {6, true, false}, {7, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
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
        EXPECT_EQ(outCopy.threshold.value.str == foreign, !row.outputOwns);
        freeGpiOutRecord(&out);
        freeGpiOutRecord(&outCopy);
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
    r.elm.rows = 2;
    r.elm.cols = 3;
    r.elm.name = text(QStringLiteral("eq"));
    r.lists = static_cast<tagKXPRMS*>(CoTaskMemAlloc(6 * sizeof(tagKXPRMS)));
    for (int i = 0; i < 6; ++i) {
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
    ASSERT_TRUE(copyAccelKeyRecord(0x1000034, 0, 2, keyText, &target));
    EXPECT_EQ(target.key, 0x1000034);
    EXPECT_EQ(target.state, 2);
    EXPECT_NE(target.text, keyText);
    EXPECT_EQ(wideToString(target.text), QStringLiteral("F5"));
    freeAccelKeyRecord(&target);
}

} // namespace
