// The device's general text flags: reads answer "NAME=" and the value,
// writes keep it, malformed requests are refused and reported.

#include <SimDevice.h>

#include <gtest/gtest.h>

namespace {

// Flag requests differ from parameter requests by class 0xF1, and a valid one has a single byte
// string in its one block.
SimRecord flagRequest(quint16 command, const SimBlock& parameters)
{
    SimRecord r;
    r.sequence = 9;
    r.command = command;
    r.commandClass = 0xF1;
    r.subClass = 0x00;
    r.blocks = {parameters};
    return r;
}

} // namespace

TEST(SimTextFlags, ReadsAnswerTheValueWritesKeepIt)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // Device and deviations are captured by reference, so a flag written by one call is seen by
    // the next, and deviations from the calls add up.
    const auto ask = [&](quint16 command, const QByteArray& text) {
        const SimDevice::Outcome o =
            device.handle(flagRequest(command, {SimParam::blob(text)}), SimTransport::Tcp, 0, deviations);
        // This has to be an EXPECT: a fatal ASSERT returns without a value, which does not compile
        // in a lambda that returns one. The next line therefore handles a missing reply itself.
        EXPECT_EQ(o.replies.size(), 1);
        return o.replies.isEmpty() ? SimBlock{} : o.replies.at(0).blocks.at(0);
    };
    // No one has written this flag yet, and it reads as a single zero byte.
    SimBlock answer = ask(0x8010, "EDIT_FLAG[3]");
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(answer.at(0).toU32(), 0u);
    // The length is given because the value is a NUL, where the plain constructor would stop: 13
    // characters up to the equals sign plus one byte make 14.
    EXPECT_EQ(answer.at(1).value, QByteArray("EDIT_FLAG[3]=\0", 14));
    answer = ask(0x8000, QByteArray("SYNCHRONISING[3]=\x01", 18));
    EXPECT_EQ(answer.at(1).value, QByteArray("SYNCHRONISING[3]=\x01", 18));
    // The flag is kept under its name with the index but without the equals sign, and the value is
    // the bare byte.
    EXPECT_EQ(device.textFlags().value("SYNCHRONISING[3]"), QByteArray("\x01"));
    answer = ask(0x8010, "SYNCHRONISING[3]");
    EXPECT_EQ(answer.at(1).value, QByteArray("SYNCHRONISING[3]=\x01", 18));
    EXPECT_EQ(deviations, QStringList());
}

TEST(SimTextFlags, MalformedFlagRequestsAreRefusedAndReported)
{
    // A read must carry a name and no equals sign, a write needs both name and value, and either
    // takes exactly one byte string.
    const struct {
        const char* name;
        quint16 command;
        SimBlock parameters;
    } cases[] = {
        {"read with a value", 0x8010, {SimParam::blob("EDIT_FLAG[0]=1")}},
        {"empty read", 0x8010, {SimParam::blob({})}},
        {"write without a name", 0x8000, {SimParam::blob("=1")}},
        {"write without a value", 0x8000, {SimParam::blob("EDIT_FLAG[0]")}},
        {"flag as a number", 0x8010, {SimParam::u32(1)}},
        {"two parameters", 0x8010, {SimParam::blob("A"), SimParam::blob("B")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a new device and list for each case, exactly one deviation can be demanded per
        // request.
        SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
        QStringList deviations;
        const SimDevice::Outcome o =
            device.handle(flagRequest(c.command, c.parameters), SimTransport::Tcp, 0, deviations);
        ASSERT_EQ(o.replies.size(), 1);
        // Malformed requests are still answered, with this status instead of the 0 of a good one.
        EXPECT_EQ(o.replies.at(0).blocks.at(0).at(0).toU32(), 0x80000000u);
        EXPECT_EQ(deviations.size(), 1);
    }
}
