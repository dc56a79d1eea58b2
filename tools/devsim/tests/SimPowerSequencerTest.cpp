// A device's power sequencer: switching the power on runs the sequence, which
// the device announces as it starts and again once its delay has passed; its
// line number and delay are taken only as 16-bit values.

#include <SimDevice.h>

#include <gtest/gtest.h>

namespace {

// Unit 0x1100 (memory 17): switch 3/0/0/1/0/0, execution, line number and
// delay 5/0/0/2..4/0/0.
SimBlock powerSequencerAddress(quint16 prm, quint32 cpt = 5)
{
    // Seven parameters, 18 bytes of values. The four addresses used here differ only in prm and,
    // for the switch, in cpt, which is 3 instead of 5.
    return {SimParam::u16(0x1100), SimParam::u32(cpt), SimParam::u16(0), SimParam::u16(0),
            SimParam::u16(prm),    SimParam::u16(0),   SimParam::u32(0)};
}

// Joins the raw values and drops their types. The profile, parameterValue() and the checks below
// all use this form of an address.
QByteArray keyOf(const SimBlock& address)
{
    QByteArray key;
    for (const SimParam& p : address)
        key += p.value;
    return key;
}

SimRecord powerChange(const SimBlock& address, quint16 typeWord, const QByteArray& value)
{
    SimRecord r;
    r.sequence = 9;
    r.command = 0x8000;
    r.commandClass = 0x01;
    r.subClass = 0x00;
    // The type word and the value follow the seven address parameters, at positions 7 and 8;
    // executions() reads the value from position 8.
    r.blocks = {address + SimBlock{SimParam::u16(typeWord), SimParam::blob(value)}};
    return r;
}

// The device learns from these four keys which parameters make up its sequencer, so they must be
// built from the same addresses as the requests.
SimDeviceProfile sequencerProfile()
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    profile.powerSequencer.powerSwitch = keyOf(powerSequencerAddress(1, 3));
    profile.powerSequencer.execution = keyOf(powerSequencerAddress(2));
    profile.powerSequencer.lineNumber = keyOf(powerSequencerAddress(3));
    profile.powerSequencer.powerOnDelay = keyOf(powerSequencerAddress(4));
    return profile;
}

// The execution value each announcement carries.
QList<quint32> executions(const QList<SimRecord>& records)
{
    QList<quint32> values;
    for (const SimRecord& r : records) {
        EXPECT_EQ(r.command, 0x0000);
        EXPECT_EQ(r.commandClass, 0x01);
        EXPECT_EQ(r.blocks.size(), 1);
        const SimBlock& block = r.blocks.at(0);
        EXPECT_EQ(keyOf(block.mid(0, 7)), keyOf(powerSequencerAddress(2)));
        // The value arrives as a blob, so its bytes are wrapped as a 16-bit parameter (type 0x02)
        // to read them as a number.
        values << SimParam{0x02, block.at(8).value}.toU32();
    }
    return values;
}

} // namespace

TEST(SimPowerSequencer, SwitchingOnRunsTheSequenceForItsDelay)
{
    SimDevice device(sequencerProfile());
    QStringList deviations;
    // A delay of 3 seconds. Setting it starts nothing, so nothing is due yet.
    device.handle(powerChange(powerSequencerAddress(4), 0x0102, QByteArray::fromHex("0003")), SimTransport::Tcp, 0,
                  deviations);
    EXPECT_EQ(device.nextPowerDue(), -1);
    device.handle(powerChange(powerSequencerAddress(1, 3), 0x0101, QByteArray::fromHex("01")), SimTransport::Tcp, 1000,
                  deviations);
    // The start is due at the moment of switching on. Collecting it leaves only the end, due at
    // 1000 + 3 * 1000 = 4000 ms; one millisecond earlier there is nothing to collect.
    EXPECT_EQ(executions(device.duePowerRecords(1000)), QList<quint32>{1});
    EXPECT_EQ(device.parameterValue(keyOf(powerSequencerAddress(2))).second, QByteArray::fromHex("0001"));
    EXPECT_EQ(device.nextPowerDue(), 4000);
    EXPECT_TRUE(device.duePowerRecords(3999).isEmpty());
    EXPECT_EQ(executions(device.duePowerRecords(4000)), QList<quint32>{0});
    EXPECT_EQ(device.nextPowerDue(), -1);

    // Already on: no second run; off and on again: one more.
    device.handle(powerChange(powerSequencerAddress(1, 3), 0x0101, QByteArray::fromHex("01")), SimTransport::Tcp, 5000,
                  deviations);
    EXPECT_EQ(device.nextPowerDue(), -1);
    device.handle(powerChange(powerSequencerAddress(1, 3), 0x0101, QByteArray::fromHex("00")), SimTransport::Tcp, 6000,
                  deviations);
    device.handle(powerChange(powerSequencerAddress(1, 3), 0x0101, QByteArray::fromHex("01")), SimTransport::Tcp, 7000,
                  deviations);
    // Nothing was collected since the switch at 7000 ms, so the start and the end, due at 7000 and
    // 10000 ms, come from one call in that order. The outer parentheses keep the macro from
    // splitting the list at its comma.
    EXPECT_EQ(executions(device.duePowerRecords(10000)), (QList<quint32>{1, 0}));
    // The runs began at 1000 and 7000 ms; switching on again at 5000 ms did not count.
    EXPECT_EQ(device.powerSequenceRuns(), 2);
    EXPECT_EQ(deviations, QStringList());
}

TEST(SimPowerSequencer, RefusesALineOrDelayThatIsNotASixteenBitValue)
{
    SimDevice device(sequencerProfile());
    QStringList deviations;
    // A valid line number goes in first, so that the refused one has a value it could wrongly
    // replace.
    device.handle(powerChange(powerSequencerAddress(3), 0x0102, QByteArray::fromHex("0007")), SimTransport::Tcp, 0,
                  deviations);
    ASSERT_EQ(deviations, QStringList());
    // One byte under type word 0x0101, the form the power switch itself takes, is refused for the
    // line number: the answer carries the refusal status and 7 stays.
    const SimDevice::Outcome refused = device.handle(
        powerChange(powerSequencerAddress(3), 0x0101, QByteArray::fromHex("09")), SimTransport::Tcp, 0, deviations);
    ASSERT_EQ(refused.replies.size(), 1);
    EXPECT_EQ(refused.replies.at(0).blocks.at(0).at(0).toU32(), 0x80000000u);
    EXPECT_EQ(device.parameterValue(keyOf(powerSequencerAddress(3))).second, QByteArray::fromHex("0007"));
    // Must stop the test on failure, since at(0) below needs an entry.
    ASSERT_EQ(deviations.size(), 1);
    EXPECT_TRUE(deviations.at(0).contains(QStringLiteral("power sequencer value of type 0101")))
        << deviations.at(0).toStdString();
}
