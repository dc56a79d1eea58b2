// The clock sequences against a simulated device: the time and rule written,
// read back and handed to the clients, and the replies that fail them.

#include "SeqFixture.h"
#include "WireWords.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqClock.h>
#include <ManagerRequests.h>

#include <QTimeZone>

namespace clockseq {

// Daylight saving from the last Sunday of March, 02:00, to the last Sunday of
// October, 03:00, nine hours ahead.
tagKXCLOCK weekRule()
{
    tagKXCLOCK c{};
    c.dstEnable = 1;
    c.dstOffsetHour = 9;
    c.dstStartHour = 2;
    c.dstEndHour = 3;
    c.dstByDay = 0;
    const BYTE dates[6] = {2, 5, 0, 9, 5, 0};
    std::copy(std::begin(dates), std::end(dates), c.dstDates);
    return c;
}

class ClockSequenceTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqClock>(48);
        use<DevSeqGetClock>(22);
        doc.onNotify = [this](const GUID& event, const QString& path, int size, void* data) {
            if (event == CommandGuid::GetClock && size == int(kxClockRecordSize)) {
                read << *static_cast<const tagKXCLOCK*>(data);
                readPaths << path;
            }
        };
    }

    [[nodiscard]] const QByteArray& bytes(const tagKXCLOCK& c) const
    {
        scratch = QByteArray(reinterpret_cast<const char*>(&c), sizeof c);
        return scratch;
    }

    QList<tagKXCLOCK> read;
    QStringList readPaths;
    mutable QByteArray scratch;
};

// The device gets the workstation's standard time and the rule, in that
// order; reading back gives the same rule, week 5 included.
TEST_F(ClockSequenceTest, WritesTimeAndRuleThenReadsThemBack)
{
    request(48, std::make_unique<DSDClock>(weekRule()));
    ASSERT_TRUE(settle());
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::ClockSetup);
    EXPECT_EQ(results().at(0).path, device->guidString());

    const SimOneStepState s = sim.oneStep(0);
    EXPECT_EQ(s.clockWrites, 1);
    EXPECT_EQ(s.dstEnable, 1);
    EXPECT_EQ(s.dstStart.toHex(), wireWords({3, 0xFFFF, 255, 0, 2, 0}).toHex());
    EXPECT_EQ(s.dstEnd.toHex(), wireWords({10, 0xFFFF, 255, 0, 3, 0}).toHex());
    EXPECT_EQ(s.dstOffset, 540);
    // The simulator refuses a day of week that does not fit the date.
    EXPECT_EQ(sim.deviations(), QStringList());
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QDateTime standard = utc.addSecs(QTimeZone::systemTimeZone().standardTimeOffset(utc));
    const QDateTime sent(standard.date(), standard.time(), QTimeZone::utc());
    EXPECT_LE(qAbs(s.clockSet.secsTo(sent)), 5);

    doc.notes.clear();
    request(22, std::make_unique<DSDGetClock>());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).flags, DevSeqGetClock::kDateTimeFlags);
    EXPECT_EQ(read.at(1).flags, DevSeqGetClock::kRuleFlags);
    EXPECT_EQ(readPaths, QStringList({device->guidString(), device->guidString()}));
    tagKXCLOCK expected = weekRule();
    tagKXCLOCK rule = read.at(1);
    // Only the rule is compared here: the date and time run on.
    std::memset(reinterpret_cast<char*>(&rule) + 4, 0, 12);
    rule.flags = 0;
    EXPECT_EQ(bytes(rule).toHex(), QByteArray(bytes(expected)).toHex());
}

// A clock reply of known content decodes into the record: the date and time
// (the day of week dropped), then the rule with 255 as week 5 and 330 minutes
// as 5:30.
TEST_F(ClockSequenceTest, ReadDecodesTheDevicesAnswer)
{
    sim.setReplyBlocks(0, 0xF0, 0x05, {{SimParam::u32(0), SimParam::blob(QByteArray::fromHex("07ea0c0d00083007ff"))}});
    sim.setReplyBlocks(0, 0xF0, 0x04,
                       {{SimParam::u32(0), SimParam::u8(1), SimParam::blob(wireWords({4, 0xFFFF, 255, 6, 1, 30})),
                         SimParam::blob(wireWords({9, 0xFFFF, 2, 1, 23, 59})), SimParam{0x82, wireWords({330})}}});
    request(22, std::make_unique<DSDGetClock>());
    ASSERT_TRUE(settle());
    ASSERT_EQ(read.size(), 2);
    const tagKXCLOCK& c = read.at(1);
    const auto* b = reinterpret_cast<const unsigned char*>(&c);
    quint16 year = 0;
    std::memcpy(&year, b + 6, 2);
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b + 8), 5).toHex(), QByteArray("0c0d083007"));
    EXPECT_EQ(c.dstEnable, 1);
    EXPECT_EQ(c.dstOffsetHour, 5);
    EXPECT_EQ(c.dstOffsetMinute, 30);
    EXPECT_EQ(c.dstStartHour, 1);
    EXPECT_EQ(c.dstStartMinute, 30);
    EXPECT_EQ(c.dstEndHour, 23);
    EXPECT_EQ(c.dstEndMinute, 59);
    EXPECT_EQ(c.dstByDay, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.dstDates), 6).toHex(), QByteArray("030506080101"));
}

// Replies that end either sequence with a failure and tell the clients
// nothing else.
TEST_F(ClockSequenceTest, ShortOrRefusingRepliesFail)
{
    const SimBlock goodRule{SimParam::u32(0), SimParam::u8(0), SimParam::blob(QByteArray(12, '\1')),
                            SimParam::blob(QByteArray(12, '\1')), SimParam{0x82, wireWords({0})}};
    const struct {
        const char* name;
        int code;
        quint16 subClass;
        SimBlock reply;
    } cases[] = {
        {"read of a 7-byte date", 22, 0x05, {SimParam::u32(0), SimParam::blob(QByteArray(7, '\1'))}},
        {"read refused", 22, 0x05, {SimParam::u32(0x80000001), SimParam::blob(QByteArray(9, '\1'))}},
        {"read rule of four parameters", 22, 0x04, goodRule.mid(0, 4)},
        {"read rule with an 11-byte point",
         22,
         0x04,
         {SimParam::u32(0), SimParam::u8(0), SimParam::blob(QByteArray(11, '\1')), SimParam::blob(QByteArray(12, '\1')),
          SimParam{0x82, wireWords({0})}}},
        {"write rule answered with four parameters", 48, 0x04, goodRule.mid(0, 4)},
        {"write rule answered with an unsigned offset", 48, 0x04, goodRule.mid(0, 4) << SimParam::u16(0)},
        {"write date answered without the date", 48, 0x05, {SimParam::u32(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        read.clear();
        sim.setReplyBlocks(0, 0xF0, c.subClass, {c.reply});
        std::unique_ptr<DevSeqData> data;
        if (c.code == 48)
            data = std::make_unique<DSDClock>(weekRule());
        request(c.code, std::move(data));
        ASSERT_TRUE(settle());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, 0x80000000u);
        EXPECT_TRUE(read.isEmpty());
        sim.setReplyBlocks(0, 0xF0, 0x05, {});
        sim.setReplyBlocks(0, 0xF0, 0x04, {});
    }
}

TEST_F(ClockSequenceTest, WriteWithoutAClockSetupDoesNothing)
{
    request(48, std::make_unique<DSDGetClock>());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(sim.oneStep(0).clockWrites, 0);
}

} // namespace clockseq
