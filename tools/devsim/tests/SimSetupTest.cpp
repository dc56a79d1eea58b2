// A simulated device's setup commands: parameter commands of several sets,
// refused parameters, and the identify state read.

#include <SimDevice.h>

#include <gtest/gtest.h>

namespace simsetup {

// A block holds the seven parts of a parameter's address, then the type word 0x0102 and, for a
// write, the value. Only the sixth part varies between calls.
SimBlock setOf(quint16 prm, const QByteArray& value)
{
    SimBlock b{SimParam::u16(0x0100), SimParam::u32(10),  SimParam::u16(3), SimParam::u16(0),
               SimParam::u16(0),      SimParam::u16(prm), SimParam::u32(0), SimParam::u16(0x0102)};
    // Null and empty differ here: a null array leaves the value out, as a read needs, while an
    // empty but non-null one would still add a byte string.
    if (!value.isNull())
        b << SimParam::blob(value);
    return b;
}

// In these tests command 0x8000 writes parameters and 0x8010 reads them; the blocks have the same
// layout for both, apart from the value.
SimRecord parameters(quint16 command, const QList<SimBlock>& blocks)
{
    SimRecord r;
    r.sequence = 4;
    r.command = command;
    r.commandClass = 0x01;
    r.subClass = 0x00;
    r.blocks = blocks;
    return r;
}

// The numbers must stay equal to those in setOf. If they drift apart, the lookups ask for a
// different parameter than the one the request wrote.
QByteArray addressOf(quint16 prm)
{
    return simParameterAddress(0x0100, 10, 3, 0, 0, prm, 0);
}

TEST(SimSetup, SeveralSetsAreAnsweredOneBlockEach)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // Two blocks in one record must give one reply with two blocks, not two replies.
    const SimDevice::Outcome out =
        device.handle(parameters(0x8000, {setOf(1, QByteArray("\x00\x01", 2)), setOf(2, QByteArray("\x00\x0A", 2))}),
                      SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(deviations, QStringList());
    ASSERT_EQ(out.replies.size(), 1);
    ASSERT_EQ(out.replies.at(0).blocks.size(), 2);
    // An answer puts a status in front of the address, so the varying part moves from index 5 to
    // 6. Finding 2 in the second block shows that the answers keep the order of the request.
    EXPECT_EQ(out.replies.at(0).blocks.at(1).at(6).toU32(), 2u);
    EXPECT_EQ(device.parameterValue(addressOf(1)), qMakePair(quint16(0x0102), QByteArray("\x00\x01", 2)));
    EXPECT_EQ(device.parameterValue(addressOf(2)), qMakePair(quint16(0x0102), QByteArray("\x00\x0A", 2)));
}

// A refused write keeps the value held and answers with it; a refused read
// answers the value with the refusing status.
TEST(SimSetup, RefusedParametersKeepTheirValue)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // Only parameter 1 gets a value beforehand. Parameter 2 stays unset, which gives the second
    // case its two zero bytes as the expected answer.
    device.setParameterValue(addressOf(1), 0x0102, QByteArray("\x00\x05", 2));
    device.setup().refusedWrites.insert(addressOf(1));
    device.setup().refusedWrites.insert(addressOf(2));
    device.setup().refusedReads.insert(addressOf(1));
    // The cases share one device and run in order. The read comes last and still expects 5, so it
    // also shows that the refused write of 7 changed nothing.
    const struct {
        const char* name;
        SimRecord request;
        QByteArray value;
    } cases[] = {
        {"write over a held value", parameters(0x8000, {setOf(1, QByteArray("\x00\x07", 2))}),
         QByteArray("\x00\x05", 2)},
        {"write of a value never held", parameters(0x8000, {setOf(2, QByteArray("\x00\x07", 2))}), QByteArray(2, '\0')},
        {"read", parameters(0x8010, {setOf(1, QByteArray())}), QByteArray("\x00\x05", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SimDevice::Outcome out = device.handle(c.request, SimTransport::Tcp, 0, deviations);
        ASSERT_EQ(out.replies.size(), 1);
        // Asking with value(0) gives an empty block when there is none, so the size check fails
        // cleanly instead of reading out of range.
        const SimBlock& answer = out.replies.at(0).blocks.value(0);
        // Ten entries are the status, seven address parts, the type word and the value, which puts
        // the value at index 9.
        ASSERT_EQ(answer.size(), 10);
        EXPECT_EQ(answer.at(0).toU32(), kSimRefused);
        EXPECT_EQ(answer.at(9).value, c.value);
    }
    EXPECT_EQ(device.parameterValue(addressOf(1)).second, QByteArray("\x00\x05", 2));
    // A type word of 0 means that nothing is held: the refused write must not have created an
    // entry, even though it was answered with zeros.
    EXPECT_EQ(device.parameterValue(addressOf(2)).first, 0);
    // A refusal set up by the test is a regular answer, so it must not be reported as a deviation.
    EXPECT_EQ(deviations, QStringList());
}

// The identify state is what the last identify command set; a read that
// carries a parameter is not one the device knows.
TEST(SimSetup, IdentifyReadAnswersTheLastState)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // The parameters go into a single block; for a plain read that block is empty.
    const auto identify = [](quint16 command, const SimBlock& p) {
        SimRecord r;
        r.sequence = 5;
        r.command = command;
        r.commandClass = 0xF0;
        r.subClass = 0x01;
        r.blocks = {p};
        return r;
    };
    (void)device.handle(identify(0x8000, {SimParam::u16(1)}), SimTransport::Tcp, 0, deviations);
    // The state must survive between two separate requests to the same device. It comes back at
    // index 1 as a u16, type 0x02.
    SimDevice::Outcome out = device.handle(identify(0x8010, {}), SimTransport::Tcp, 0, deviations);
    ASSERT_EQ(out.replies.size(), 1);
    EXPECT_EQ(out.replies.at(0).blocks.value(0).value(1).toU32(), 1u);
    EXPECT_EQ(out.replies.at(0).blocks.value(0).value(1).type, 0x02);
    EXPECT_EQ(deviations, QStringList());
    // The deviation list is carried on from the earlier requests. It was empty just before, so the
    // one entry found next belongs to this read.
    out = device.handle(identify(0x8010, {SimParam::u16(1)}), SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(deviations.size(), 1);
}

} // namespace simsetup
