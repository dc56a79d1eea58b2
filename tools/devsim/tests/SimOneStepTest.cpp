// A simulated device's clock and one-step commands: what it refuses, what it
// answers, and what it keeps.

#include <SimDevice.h>

#include <gtest/gtest.h>

namespace simonestep {

// The braces wrap the parameters as the record's one block, so a clock read with empty parameters
// still sends a block, an empty one.
SimRecord command(quint16 code, quint16 commandClass, quint16 subClass, const SimBlock& parameters)
{
    SimRecord r;
    r.sequence = 9;
    r.command = code;
    r.commandClass = commandClass;
    r.subClass = subClass;
    r.blocks = {parameters};
    return r;
}

// Packs each word with its high byte first, whatever the host's byte order: 2026 is 0x07EA and
// becomes 07 EA.
QByteArray words(std::initializer_list<quint16> list)
{
    QByteArray out;
    for (quint16 w : list)
        out.append(char(w >> 8)).append(char(w & 0xFF));
    return out;
}

// 2026-12-13 was a Sunday.
QByteArray dateTime(quint8 weekday = 0, quint8 day = 13, char spare = 0)
{
    QByteArray b = words({2026});
    // With the two year bytes and the spare byte this makes nine bytes. The defaults give 07 EA 0C
    // 0D 00 08 1E 05 00: 13 December 2026, weekday 0 for Sunday, 08:30:05. The weekday is passed
    // separately from the date, so a case can make the two disagree.
    b.append(char(12)).append(char(day)).append(char(weekday)).append(char(8)).append(char(30)).append(char(5));
    b.append(spare);
    return b;
}

// Built by hand with type 0x82. The value bytes are those of an unsigned word, 60 being 00 3C, so
// only the type tells the two apart; the case "daylight offset unsigned" depends on that.
SimParam s16(quint16 v)
{
    return {0x82, words({v})};
}

// The order is switch, start, end, offset. Start and end are raw bytes, so a case can pass a point
// of the wrong length or with impossible fields.
SimRecord dstRule(quint8 on, const QByteArray& start, const QByteArray& end, quint16 offset = 60)
{
    return command(0x8000, 0xF0, 0x04, {SimParam::u8(on), SimParam::blob(start), SimParam::blob(end), s16(offset)});
}

// Six words, twelve bytes, beginning with month, day, week and weekday. This point names a day, 25
// March, and so leaves week and weekday at 0xFFFF; filling both day and week is refused below.
const QByteArray kDatePoint = words({3, 25, 0xFFFF, 0xFFFF, 2, 0});
// The other form: the day is 0xFFFF, and week 255 with weekday 0 picks the last Sunday of October.
const QByteArray kLastSunday = words({10, 0xFFFF, 255, 0, 3, 0});

// A device with its control connection open, so that clock reads are no
// deviation.
struct OpenDevice {
    OpenDevice() : device(SimDeviceProfile::numbered(0, 0x7F00000A))
    {
        // Sent from the constructor's body because it needs both members, and deviations is
        // initialised after device.
        device.handle(
            command(0x8000, 0x00, 0x00, {SimParam::u8(1), SimParam::blob("Administrator"), SimParam::blob({})}),
            SimTransport::Tcp, 0, deviations);
    }
    // Without a reply this gives an empty block, so a caller checks for that or compares the types
    // before using at(). Deviations add up over all calls on the same OpenDevice.
    SimBlock answer(const SimRecord& r, qint64 nowMs = 0)
    {
        const SimDevice::Outcome out = device.handle(r, SimTransport::Tcp, nowMs, deviations);
        return out.replies.value(0).blocks.value(0);
    }
    SimDevice device;
    QStringList deviations;
};

TEST(SimOneStep, RefusesWhatADeviceWouldNot)
{
    const struct {
        const char* name;
        SimRecord bad;
    } cases[] = {
        {"clock with Monday for a Sunday", command(0x8000, 0xF0, 0x05, {SimParam::blob(dateTime(1))})},
        {"clock with day 32", command(0x8000, 0xF0, 0x05, {SimParam::blob(dateTime(0, 32))})},
        {"clock block of eight bytes", command(0x8000, 0xF0, 0x05, {SimParam::blob(dateTime().left(8))})},
        {"clock block with a spare byte set", command(0x8000, 0xF0, 0x05, {SimParam::blob(dateTime(0, 13, 1))})},
        {"clock read with a parameter", command(0x8010, 0xF0, 0x05, {SimParam::u8(0)})},
        {"daylight rule with week 6", dstRule(1, words({3, 0xFFFF, 6, 0, 2, 0}), kLastSunday)},
        {"daylight rule with day and week", dstRule(1, words({3, 25, 1, 0, 2, 0}), kLastSunday)},
        {"daylight rule in month 13", dstRule(1, kDatePoint, words({13, 1, 0xFFFF, 0xFFFF, 0, 0}))},
        {"daylight rule with a point of ten bytes", dstRule(1, kDatePoint, kLastSunday.left(10))},
        {"daylight rule switched on by 2", dstRule(2, kDatePoint, kLastSunday)},
        {"daylight offset unsigned",
         command(0x8000, 0xF0, 0x04,
                 {SimParam::u8(1), SimParam::blob(kDatePoint), SimParam::blob(kLastSunday), SimParam::u16(60)})},
        {"battery read as a change", command(0x8000, 0xF1, 0x00, {SimParam::blob("BATTERY")})},
        {"peak-hold reset as a read", command(0x8010, 0xF1, 0x00, {SimParam::blob("PEAK_ALL_RST")})},
        {"calibration as a read", command(0x8010, 0x00, 0x07, {SimParam::u8(1), SimParam::u8(2)})},
        {"calibration with 16-bit unit", command(0x8000, 0x00, 0x07, {SimParam::u16(1), SimParam::u8(2)})},
        {"fault output of 8 bits", command(0x8000, 0xE0, 0x20, {SimParam::u8(0)})},
        {"component preset without data",
         command(0x8000, 0x01, 0x20, {SimParam::u16(0x100), SimParam::u32(12), SimParam::blob({})})},
        {"component preset with a 16-bit component",
         command(0x8000, 0x01, 0x20, {SimParam::u16(0x100), SimParam::u16(12), SimParam::blob("x")})},
    };
    // A new device for each case keeps one refusal from colouring the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDevice d;
        // If opening the connection already left a deviation, the check after the bad command
        // would pass for the wrong reason.
        ASSERT_EQ(d.deviations, QStringList());
        const SimBlock reply = d.answer(c.bad);
        EXPECT_FALSE(d.deviations.isEmpty());
        // A refusal may go unanswered, but if there is an answer its status must be 0x80000000.
        if (!reply.isEmpty()) {
            EXPECT_EQ(reply.at(0).toU32(), 0x80000000u);
        }
    }
}

// Each command's answer in the shape the suite checks, and what the device
// keeps of it.
TEST(SimOneStep, AnswersAndKeepsTheCommands)
{
    OpenDevice d;
    // Turns the parameter types into hex, two digits each: "0480" is a 32-bit status followed by a
    // blob. It checks the shape of an answer and says nothing of its values.
    const auto types = [](const SimBlock& b) {
        QByteArray t;
        for (const SimParam& p : b)
            t.append(char(p.type));
        return t.toHex();
    };

    // The clock runs on from what was set.
    EXPECT_EQ(types(d.answer(command(0x8000, 0xF0, 0x05, {SimParam::blob(dateTime())}), 1000)), "0480");
    // Set to 08:30:05 at 1000 ms and read at 3500 ms: 2.5 s have passed, of which two whole
    // seconds show, so the seconds byte is 07.
    EXPECT_EQ(d.answer(command(0x8010, 0xF0, 0x05, {}), 3500).at(1).value,
              QByteArray::fromHex("07ea0c0d00081e0700")); // 08:30:07, still Sunday

    // An offset of 90 rather than the default 60 shows that the read returns what was written.
    const SimBlock rule = d.answer(dstRule(1, kDatePoint, kLastSunday, 90));
    EXPECT_EQ(types(rule), "0401808082");
    const SimBlock readRule = d.answer(command(0x8010, 0xF0, 0x04, {}));
    EXPECT_EQ(types(readRule), "0401808082");
    EXPECT_EQ(readRule.at(1).toU32(), 1u);
    EXPECT_EQ(readRule.at(2).value, kDatePoint);
    EXPECT_EQ(readRule.at(3).value, kLastSunday);
    EXPECT_EQ(readRule.at(4).value, words({90}));

    d.device.setBattery(QStringLiteral("LOW"));
    const SimBlock battery = d.answer(command(0x8010, 0xF1, 0x00, {SimParam::blob("BATTERY")}));
    EXPECT_EQ(types(battery), "0480");
    EXPECT_EQ(battery.at(1).value, QByteArray("BATTERY=LOW"));
    // Same class and subclass as the battery read, but sent as a change (0x8000) and not as a read
    // (0x8010); the refusal table above holds both swapped.
    EXPECT_EQ(types(d.answer(command(0x8000, 0xF1, 0x00, {SimParam::blob("PEAK_ALL_RST")}))), "0480");

    const SimBlock calibration = d.answer(command(0x8000, 0x00, 0x07, {SimParam::u8(3), SimParam::u8(7)}));
    EXPECT_EQ(types(calibration), "040101");
    EXPECT_EQ(calibration.at(1).toU32(), 3u);
    EXPECT_EQ(calibration.at(2).toU32(), 7u);
    EXPECT_EQ(d.device.oneStep().calibrating.value(3), 7);
    // A second value of 0 ends the calibration: unit 3 leaves the map instead of staying there
    // with 0. Code 0x8002 is taken here as 0x8000 was above.
    d.answer(command(0x8002, 0x00, 0x07, {SimParam::u8(3), SimParam::u8(0)}));
    EXPECT_TRUE(d.device.oneStep().calibrating.isEmpty());

    EXPECT_EQ(types(d.answer(command(0x8000, 0xE0, 0x20, {SimParam::u16(0)}))), "0402");

    const SimBlock preset =
        d.answer(command(0x8000, 0x01, 0x20, {SimParam::u16(0x0102), SimParam::u32(12), SimParam::blob("abc")}));
    EXPECT_EQ(types(preset), "04020480");
    EXPECT_EQ(preset.at(3).value, QByteArray("abc"));

    // Taken after all commands, so the counts of 1 also show that reading the clock and the rule
    // back did not count as writes.
    const SimOneStepState s = d.device.oneStep();
    EXPECT_EQ(s.clockWrites, 1);
    EXPECT_EQ(s.dstWrites, 1);
    EXPECT_EQ(s.peakHoldResets, 1);
    EXPECT_EQ(s.faultOutputs, 1);
    EXPECT_EQ(s.componentPresets.value({0x0102, 12}), QByteArray("abc"));
    // The list has grown since the device was opened, so a deviation from any command above would
    // show here.
    EXPECT_EQ(d.deviations, QStringList());
}

} // namespace simonestep
