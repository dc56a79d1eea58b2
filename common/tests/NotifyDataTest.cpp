// Each kind's payload must be a deep copy that outlives the sender's record and
// is released exactly once with the notification.

#include "NotifyData.h"
#include "RecordCases.h"
#include "RecordRoutines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace notifyDataTest {

using namespace kxtest;

namespace {

const QString kPath = QStringLiteral("{AREA}/{DEV}");

// Checks one single-record kind: fill a record, build the notification, free the sender's record,
// then read the payload back and compare it with a freshly filled reference.
template <class Case>
void checkRecordKind(int kind)
{
    using T = typename Case::Record;
    // The zeroed area is raw storage; the record is written at its start, so T has to fit into
    // kxRecordAreaSize bytes.
    KXRecordArea area{};
    T* sent = reinterpret_cast<T*>(area.bytes);
    Case::fill(*sent);
    auto notification = std::make_unique<NotifyData>(kind, kPath, area);
    // Freed before the first read on purpose: a payload that still pointed into the sender's
    // record would now be reading released memory.
    KXRecordOps<T>::free(sent);

    KXRecordArea received{};
    // This makes a second deep copy with allocations of its own, which is why received is freed
    // separately from the notification.
    notification->copyRecord(notification->record(), received.bytes);
    T reference{};
    Case::fill(reference);
    EXPECT_TRUE(same<Case>(*reinterpret_cast<T*>(received.bytes), reference));
    // A record kind must leave the list half of the payload empty.
    EXPECT_EQ(notification->list().items, nullptr);
    EXPECT_EQ(notification->path(), kPath);
    KXRecordOps<T>::free(&reference);
    KXRecordOps<T>::free(reinterpret_cast<T*>(received.bytes));
}

// The list counterpart of checkRecordKind: three records are sent, the sender's list is freed, and
// each copy is compared by position.
template <class Case>
void checkListKind(int kind)
{
    using T = typename Case::Record;
    // The array comes from the COM task allocator because freeList releases it together with what
    // the records own.
    KXRecordList<T> sent{3, static_cast<T*>(CoTaskMemAlloc(3 * sizeof(T)))};
    // The index goes to fill here and again for the reference below, so each copy is compared with
    // the record filled for its own position.
    for (BYTE i = 0; i < 3; ++i)
        Case::fill(sent.items[i], i);
    auto notification = std::make_unique<NotifyData>(kind, kPath, sent);
    KXRecordOps<T>::freeList(&sent);

    KXRecordList<T> received{0, nullptr};
    notification->copyRecords(notification->list(), received);
    // Fatal, because the loop below indexes three items and would run past a shorter list.
    ASSERT_EQ(received.count, 3u);
    for (BYTE i = 0; i < 3; ++i) {
        T reference{};
        Case::fill(reference, i);
        EXPECT_TRUE(same<Case>(received.items[i], reference)) << "record " << int(i);
        KXRecordOps<T>::free(&reference);
    }
    KXRecordOps<T>::freeList(&received);

    // A list kind must leave the record half untouched, so the whole area has to read as zero.
    const BYTE* bytes = static_cast<const BYTE*>(notification->record());
    EXPECT_TRUE(std::all_of(bytes, bytes + kxRecordAreaSize, [](BYTE b) { return b == 0; }));
}

// Erases the record type: the templated checks share the signature void(int), so kinds with
// different records fit in one table.
struct KindCase {
    int kind;
    std::function<void(int)> check;
};

// Picks the record check for Case at compile time; the kind number is only stored and passed on
// when the loop runs.
template <class Case>
KindCase record(int kind)
{
    return {kind, &checkRecordKind<Case>};
}

template <class Case>
KindCase list(int kind)
{
    return {kind, &checkListKind<Case>};
}

TEST(NotifyData, EveryRecordAndListKindCarriesADeepCopy)
{
    // Pairs each kind number with the record type it must carry. One type may serve several kinds,
    // as tagKXSAFE does for 12 and 15, so the number alone selects the copy routine. Kinds 19, 51,
    // 57 and 58 are covered by the tests below.
    const KindCase cases[] = {
        record<AmpCase>(1),
        list<AmpCase>(2),
        record<AreaCase>(3),
        list<AreaCase>(4),
        record<PlainCase<tagKXCLOCK>>(5),
        record<CCPanelCase>(6),
        list<CCPanelCase>(7),
        record<CptDBCase>(8),
        list<CptDBCase>(9),
        record<CptCase>(10),
        list<CptCase>(11),
        record<PlainCase<tagKXSAFE>>(12),
        list<PlainCase<tagKXSAFE>>(13),
        record<CurCase>(14),
        record<PlainCase<tagKXSAFE>>(15),
        list<PlainCase<tagKXSAFE>>(16),
        record<DevCase>(17),
        list<DevCase>(18),
        list<PlainCase<tagKXDWORD>>(20),
        record<GpCase>(21),
        list<GpCase>(22),
        record<PlainCase<tagKXGP_ITEM>>(23),
        list<PlainCase<tagKXGP_ITEM>>(24),
        record<ElmCase>(25),
        record<LinkCase>(26),
        list<LinkCase>(27),
        record<PlainCase<tagKXLINK_ITEM>>(28),
        list<PlainCase<tagKXLINK_ITEM>>(29),
        record<LogCase>(30),
        record<LogSetupCase>(31),
        list<PlainCase<tagKXPLAIN6>>(32),
        record<PrefCase>(33),
        list<PrefCase>(34),
        record<PrmCase>(35),
        list<PrmCase>(36),
        record<ResultCase>(37),
        record<RoleCase>(38),
        list<RoleCase>(39),
        record<PlainCase<tagKXSAFE>>(40),
        list<PlainCase<tagKXSAFE>>(41),
        record<ScnCase>(42),
        list<ScnCase>(43),
        record<ScnItemCase>(44),
        list<ScnItemCase>(45),
        record<SLinkCase>(46),
        list<SLinkCase>(47),
        record<PlainCase<tagKXSLINK_ITEM>>(48),
        list<PlainCase<tagKXSLINK_ITEM>>(49),
        record<PlainCase<tagKXSOLO>>(50),
        record<StrRecCase>(52),
        list<StrRecCase>(53),
        record<UserCase>(55),
        list<UserCase>(56),
        record<AccelKeyCase>(59),
    };
    for (const KindCase& c : cases) {
        // The checks are shared by all rows, so a failure can be matched to its row only through
        // this trace.
        SCOPED_TRACE(c.kind);
        c.check(c.kind);
    }
}

TEST(NotifyData, ValueKindsCopyTheirWordsOnly)
{
    struct Row {
        int kind;
        std::size_t bytes;
    };
    // Kind 19 copies both words, 8 bytes; kinds 51 and 58 copy only the first, 4 bytes.
    for (const Row row : {Row{19, 8}, Row{51, 4}, Row{58, 4}}) {
        SCOPED_TRACE(row.kind);
        KXRecordArea area{};
        const DWORD words[2] = {3, 0x99};
        std::memcpy(area.bytes, words, sizeof words);
        NotifyData notification(row.kind, kPath, area);

        KXRecordArea target;
        // The 0xEE filler exposes an overrun. For kind 51, byte 4 must still be 0xEE; copying the
        // second word as well would have put a byte of 0x99 there.
        std::memset(target.bytes, 0xEE, sizeof target.bytes);
        notification.copyRecord(notification.record(), target.bytes);
        EXPECT_EQ(std::memcmp(target.bytes, words, row.bytes), 0);
        EXPECT_EQ(target.bytes[row.bytes], 0xEE);
    }
}

TEST(NotifyData, PathRawAndMismatchedKindsCopyNothing)
{
    {
        auto pathOnly = std::make_unique<NotifyData>(0, kPath);
        EXPECT_EQ(pathOnly->path(), kPath);
        EXPECT_EQ(pathOnly->kind(), 0);
    }

    KXRawBlock raw;
    // Each byte depends on its position, so a shifted or shortened copy fails the comparison.
    for (std::size_t i = 0; i < kxNotifyRawSize; ++i)
        raw.bytes[i] = static_cast<BYTE>(i);
    NotifyData rawNote(57, kPath, raw);
    EXPECT_EQ(std::memcmp(rawNote.raw().bytes, raw.bytes, kxNotifyRawSize), 0);
    EXPECT_EQ(rawNote.list().count, 0u);

    // A list kind given one record, and a record kind given a list.
    KXRecordArea prefArea{};
    PrefCase::fill(*reinterpret_cast<tagKXPREFERENCE*>(prefArea.bytes));
    {
        // Kind 34 expects a list, as the table above shows, so the single record must be ignored
        // and both halves stay empty.
        NotifyData wrongRecord(34, kPath, prefArea);
        const BYTE* bytes = static_cast<const BYTE*>(wrongRecord.record());
        EXPECT_TRUE(std::all_of(bytes, bytes + kxRecordAreaSize, [](BYTE b) { return b == 0; }));
        EXPECT_EQ(wrongRecord.list().items, nullptr);
    }
    tagKXDEVS devices{1, static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV)))};
    DevCase::fill(devices.items[0]);
    {
        NotifyData wrongList(17, kPath, devices);
        EXPECT_EQ(wrongList.list().items, nullptr);
        // 99 stands for a number with no payload type; its list must be ignored too.
        NotifyData unknown(99, kPath, devices);
        EXPECT_EQ(unknown.list().items, nullptr);
    }
    // The notifications took no copy, so the sender still owns both payloads and frees them here,
    // once.
    freeDevRecords(&devices);
    freePrefRecord(reinterpret_cast<tagKXPREFERENCE*>(prefArea.bytes));
}

TEST(NotifyData, FailedCopyLeavesAnEmptyPayload)
{
    tagKXPRMS params{2, static_cast<tagKXPRM*>(CoTaskMemAlloc(2 * sizeof(tagKXPRM)))};
    PrmCase::fill(params.items[0]);
    PrmCase::fill(params.items[1]);
    {
        std::unique_ptr<NotifyData> notification;
        {
            // Refuses just the request of exactly two tagKXPRM, the size of the list's array;
            // requests of other sizes are not matched. The inner block confines the refusal to the
            // construction.
            FailAllocations refuse([](SIZE_T n) { return n == 2 * sizeof(tagKXPRM); });
            notification = std::make_unique<NotifyData>(36, kPath, params);
        }
        // Count and pointer must both be cleared: a count of 2 beside a null array would send a
        // reader through null.
        EXPECT_EQ(notification->list().count, 0u);
        EXPECT_EQ(notification->list().items, nullptr);
    }
    freePrmRecords(&params);
}

} // namespace

} // namespace notifyDataTest
