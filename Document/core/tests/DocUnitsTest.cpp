// Small helpers: change-record sizes, GUID constants and the periodic timer.

#include "ComRuntime.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXRecords.h"
#include "NotifyData.h"
#include "PeriodicTimer.h"
#include "RecordSize.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a change GUID with the size recordSize must return for it. The null GUID and a
// GUID that stands for no known change both give 0 instead of failing, so a size of 0 means there
// is no record to send along.
TEST(RecordSizeTest, EachChangeCarriesItsRecordsSize)
{
    struct Case {
        const char* change;
        int size;
    };
    const Case cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", 0},
        {"{0D15EA5E-0000-4000-8000-000000000001}", 0},
        {"{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize)},
        {"{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}", int(kxOpenWndRecordSize)},
        {"{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", 4},
        {"{5E35CC79-EC27-4AA8-A4AB-D8EBECBD5EDA}", 6},
        {"{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}", 8},
        {"{2D516FD5-335C-4734-A5BC-6DF36D542065}", int(kxSLinkRecordSize)},
        {"{273C8073-45C1-47D3-B42A-C94F35C485DD}", int(kxAreaRecordSize)},
        {"{6B5551F5-C6FF-4064-9F54-33F02C26B083}", int(kxDevRecordSize)},
        {"{57EFDECB-EDDC-4C43-ACED-24B5E2E58C3B}", int(kxResultRecordSize)},
        {"{B7F0D0F5-9C6F-43C8-BA80-1839AE0C10BE}", 36},
        {"{A36EC759-CDD8-4132-BF52-7E3D0800BE28}", 48},
        {"{E6809C76-BCF6-4BBC-BF7B-875410223BAA}", 52},
        {"{F95E384A-A861-4CDA-AFD8-2078F59295BE}", int(kxLinkRecordSize)},
        {"{DE225195-B7E8-443A-8720-33E90F990B0C}", 152},
        {"{92DC0FAB-C6BE-44CA-B3BE-7F1050254E76}", 40},
    };
    for (const Case& c : cases) {
        // Adds the GUID text to a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.change);
        GUID change{};
        ASSERT_TRUE(stringToGuid(QString::fromLatin1(c.change), change));
        EXPECT_EQ(recordSize(change), c.size);
    }
}

TEST(RecordSizeTest, GuidTextsOfTheTablesReadAsTheRuntimeReadsThem)
{
    GUID parsed{};
    // The first digit is a lower-case f here and an upper-case F in the next check: parsing must
    // ignore case, so both texts give the same GUID.
    ASSERT_TRUE(stringToGuid("{9fAECFC0-D809-4FD5-940D-E221DDC2F510}", parsed));
    EXPECT_EQ(kxGuid("{9FAECFC0-D809-4FD5-940D-E221DDC2F510}"), parsed);
    // Writing goes the other way and must give upper case with braces.
    EXPECT_EQ(guidToString(DocGuid::EndOfUpdate), "{945061EC-2FA3-4364-823D-AF9FE926E4C7}");
}

// Zero is the off value: after 5 the timer runs and reports 5 minutes, after 0 it neither runs nor
// keeps the old interval.
TEST(PeriodicTimerTest, ZeroStopsTheTimerAndStartsNone)
{
    PeriodicTimer timer;
    EXPECT_FALSE(timer.isRunning());
    timer.setInterval(5);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.intervalMinutes(), 5);
    timer.setInterval(0);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.intervalMinutes(), 0);
}

} // namespace
