// A simulated device judges requests as a device would: each malformed one
// is reported, well-formed ones are answered with the request's number.

#include <SimDevice.h>

#include <gtest/gtest.h>

#include <QtEndian>

#include <tuple>

namespace {

// Builds a request of a single block. The sequence number defaults to 5, which is enough where a
// test sends one request at a time; the handshake test passes other numbers so that an echoed
// number can be told from a fixed one.
SimRecord deviceRequest(quint16 command, quint16 commandClass, quint16 subClass, const SimBlock& parameters,
                        quint16 sequence = 5)
{
    SimRecord r;
    r.sequence = sequence;
    r.command = command;
    r.commandClass = commandClass;
    r.subClass = subClass;
    // An empty parameter list still gives one block with nothing in it, as in the keep-alive
    // request, and not a record without blocks.
    r.blocks = {parameters};
    return r;
}

// Sixteen bytes is the length logOn gives both of its blobs, so the 15-byte log-on text among the
// refused requests is one byte short.
const QByteArray kSixteen(16, '\0');

// Flag 1 opens the plain connection and flag 0 closes it. The defaults are a request the device
// accepts, so a refused case changes one argument and leaves the others alone: a 33-byte name, an
// empty name or a 17-byte password.
SimRecord plain(quint8 flag, const QByteArray& name = "Administrator", const QByteArray& password = {})
{
    return deviceRequest(0x8000, 0x00, 0x00, {SimParam::u8(flag), SimParam::blob(name), SimParam::blob(password)});
}

// Like plain, flag 1 opens and flag 0 closes, under subclass 0x01. The text argument is the fourth
// parameter; the blob in second place keeps its 16 bytes, so a wrong text length is the only fault
// in its case. Flag number 1 is accepted and 5 is refused.
SimRecord logOn(quint8 flag, const QByteArray& text = kSixteen, quint32 flagNumber = 1)
{
    return deviceRequest(0x8000, 0x00, 0x01,
                         {SimParam::u8(flag), SimParam::blob(kSixteen), SimParam::u32(flagNumber), SimParam::blob(text),
                          SimParam::u32(0)});
}

// A parameter change (or, with 0x8010 and no value, its read-back) of unit
// 0x0100, parameter 1/2/3/4/5/6.
SimBlock parameterAddress()
{
    // Seven parameters, 18 bytes of values in all (2+4+2+2+2+2+4). Their widths matter as much as
    // their numbers, because the answer repeats them in this order behind its status.
    return {SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(2), SimParam::u16(3),
            SimParam::u16(4),      SimParam::u16(5), SimParam::u32(6)};
}

// Appends the type word, and for a change the value, to the address. The type word fixes the width
// of the value: 0x0102 goes with two bytes, so the same word with four bytes is a refused case.
SimRecord deviceChange(quint16 command, quint16 typeWord, const QByteArray& value)
{
    SimBlock p = parameterAddress();
    p.append(SimParam::u16(typeWord));
    // A read-back ends at the type word with eight parameters, while a change has nine. The value
    // argument is ignored for 0x8010, so callers pass an empty one.
    if (command != 0x8010)
        p.append(SimParam::blob(value));
    return deviceRequest(command, 0x01, 0x00, p);
}

} // namespace

TEST(SimDevice, ReportsEveryRequestADeviceWouldRefuse)
{
    // The before records bring the device into the state the bad one needs. They are sent by TCP
    // whatever the transport says, which applies to the bad record alone.
    struct Case {
        const char* name;
        QList<SimRecord> before; // accepted first
        SimRecord bad;
        SimTransport transport;
    };
    // Rows stay close to a request that other tests see accepted, so that the named fault is what
    // gets reported. Code 0x8011 is refused as a request because it is the answer to 0x8010, which
    // has its lowest bit set.
    const Case cases[] = {
        {"plain connection with two parameters",
         {},
         deviceRequest(0x8000, 0x00, 0x00, {SimParam::u8(1), SimParam::blob("x")}),
         SimTransport::Tcp},
        {"plain connection with a read code",
         {},
         deviceRequest(0x8010, 0x00, 0x00, {SimParam::u8(1), SimParam::blob("x"), SimParam::blob({})}),
         SimTransport::Tcp},
        {"user name of 33 bytes", {}, plain(1, QByteArray(33, 'a')), SimTransport::Tcp},
        {"empty user name", {}, plain(1, QByteArray()), SimTransport::Tcp},
        {"password of 17 bytes", {}, plain(1, "Administrator", QByteArray(17, 'p')), SimTransport::Tcp},
        {"closing what is not open", {}, plain(0), SimTransport::Tcp},
        {"log-on text of 15 bytes", {}, logOn(1, QByteArray(15, '\0')), SimTransport::Tcp},
        {"log-on flag number 5", {}, logOn(1, kSixteen, 5), SimTransport::Tcp},
        {"extended access without a connection",
         {},
         deviceRequest(0x8000, 0x00, 0x02, {SimParam::u8(1)}),
         SimTransport::Tcp},
        {"keep-alive on TCP without a connection", {}, deviceRequest(0x8010, 0xF0, 0x05, {}), SimTransport::Tcp},
        {"a reply code", {}, deviceRequest(0x8011, 0x01, 0x00, {}), SimTransport::Tcp},
        {"a code outside the command table", {}, deviceRequest(0x8004, 0x01, 0x00, {}), SimTransport::Tcp},
        {"a request by UDP that travels by TCP", {}, deviceRequest(0x8010, 0x01, 0x00, {}), SimTransport::Udp},
        {"meter request of three parameters",
         {},
         deviceRequest(0x8010, 0x03, 0x00, {SimParam::u32(1), SimParam::u32(2), SimParam::u16(3)}),
         SimTransport::Tcp},
        {"update mode with a 32-bit flag",
         {},
         deviceRequest(0x8000, 0x00, 0x03, {SimParam::u32(1)}),
         SimTransport::Tcp},
        {"reboot without its text", {}, deviceRequest(0x8000, 0xF1, 0x00, {SimParam::blob("NOW")}), SimTransport::Tcp},
        {"parameter change without its value",
         {},
         deviceRequest(0x8000, 0x01, 0x00,
                       {SimParam::u16(0x100), SimParam::u32(1), SimParam::u16(2), SimParam::u16(3), SimParam::u16(4),
                        SimParam::u16(5), SimParam::u32(6), SimParam::u16(0x0102)}),
         SimTransport::Tcp},
        {"parameter change with a value of the wrong width",
         {},
         deviceChange(0x8000, 0x0102, QByteArray(4, '\0')),
         SimTransport::Tcp},
        {"parameter change of an unknown value type",
         {},
         deviceChange(0x8000, 0x0004, QByteArray(4, '\0')),
         SimTransport::Tcp},
        {"parameter change with a read-many code",
         {},
         deviceChange(0x8012, 0x0101, QByteArray(1, '\0')),
         SimTransport::Tcp},
        {"identify without its value", {}, deviceRequest(0x8000, 0xF0, 0x01, {}), SimTransport::Tcp},
        {"identify with a 32-bit value", {}, deviceRequest(0x8000, 0xF0, 0x01, {SimParam::u32(1)}), SimTransport::Tcp},
        {"releasing extended access not held",
         {plain(1)},
         deviceRequest(0x8000, 0x00, 0x02, {SimParam::u8(0)}),
         SimTransport::Tcp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, since several rows depend on what is not open: a connection
        // left by an earlier row would make closing it, or a keep-alive on it, correct.
        SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
        QStringList deviations;
        for (const SimRecord& r : c.before)
            device.handle(r, SimTransport::Tcp, 0, deviations);
        // The list is shared with the call below, so a deviation left by the preparation would
        // satisfy the final check without the bad request being judged at all.
        ASSERT_EQ(deviations, QStringList());
        device.handle(c.bad, c.transport, 0, deviations);
        // Only the presence of a report is checked, not its wording, so a row that gains a second
        // fault would still pass for the wrong reason.
        EXPECT_FALSE(deviations.isEmpty());
    }
}

TEST(SimDevice, AnswersTheHandshakeWithTheRequestsNumbers)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // The order is part of the test: extended access needs an open connection, and it can be
    // released only while held. The plain connection is then closed before the log-on form opens
    // and closes one of its own.
    const SimRecord steps[] = {
        plain(1),
        deviceRequest(0x8000, 0x00, 0x02, {SimParam::u8(1)}, 6),
        deviceRequest(0x8010, 0xF0, 0x05, {}, 7),
        deviceRequest(0x8000, 0x00, 0x02, {SimParam::u8(0)}, 8),
        plain(0),
        logOn(1),
        logOn(0),
    };
    for (const SimRecord& step : steps) {
        const SimDevice::Outcome outcome = device.handle(step, SimTransport::Tcp, 0, deviations);
        // This must stop the test on failure, because the next line takes the first reply without
        // a range check.
        ASSERT_EQ(outcome.replies.size(), 1);
        const SimRecord& reply = outcome.replies.at(0);
        EXPECT_EQ(reply.sequence, step.sequence);
        // A reply's code is the request's with the lowest bit set: 0x8000 gives 0x8001 and 0x8010
        // gives 0x8011.
        EXPECT_EQ(reply.command, step.command | 1);
        EXPECT_EQ(reply.commandClass, step.commandClass);
        EXPECT_EQ(reply.subClass, step.subClass);
        // The first parameter of an answer is its status, and zero means accepted.
        EXPECT_EQ(reply.blocks.at(0).at(0).toU32(), 0u);
    }
    EXPECT_EQ(deviations, QStringList());
    // The last step was a log-on with flag 0, so no connection may remain open.
    EXPECT_FALSE(device.controlOpen());
}

// The firmware commands: digests of what the device holds, a written file
// changing its digest, and the reboot that answers nothing.
TEST(SimDevice, ServesFirmwareCommands)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    // The file has to be in the profile before the device is built from it; the device then
    // answers for it without any write.
    profile.files.insert(QStringLiteral("g:\\fw\\main.bin"), QByteArray("old"));
    SimDevice device(profile);
    QStringList deviations;
    const SimRecord digest = deviceRequest(0x8010, 0x02, 0x04, {SimParam::blob("g:\\fw\\main.bin")});
    const SimRecord missing = deviceRequest(0x8010, 0x02, 0x04, {SimParam::blob("g:\\fw\\none.bin")});
    // Sends a digest request and returns the answer's block by value, so the result outlives the
    // temporary outcome it is taken from. It expects a reply with a block and must not be used for
    // a request that is answered with silence.
    auto digestOf = [&](const SimRecord& r) {
        return device.handle(r, SimTransport::Tcp, 0, deviations).replies.at(0).blocks.at(0);
    };
    const SimBlock before = digestOf(digest);
    // Four parameters, the status first and the digest last; the size is checked first because
    // index 3 is read below.
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(before.at(0).toU32(), 0u);
    EXPECT_EQ(before.at(3).value.toHex(), QByteArray("149603e6c03516362a8da23f624db945")); // MD5 of "old"
    // A missing file is an ordinary answer with its own status and not a deviation: the list is
    // still expected to be empty at the end of the test.
    EXPECT_EQ(digestOf(missing).at(0).toU32(), 0x80000201u);

    // Subclass 0x03 with an 8-bit flag of 1 enters the update mode; a 32-bit flag is among the
    // refused requests.
    device.handle(deviceRequest(0x8000, 0x00, 0x03, {SimParam::u8(1)}), SimTransport::Tcp, 0, deviations);
    EXPECT_TRUE(device.updateMode());
    device.handle(deviceRequest(0x8000, 0x02, 0x01, {SimParam::blob("g:\\fw\\main.bin"), SimParam::blob("new")}),
                  SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(device.file(QStringLiteral("g:\\fw\\main.bin")), QByteArray("new"));
    // The same request sent again has to give another digest, which shows that it follows the
    // bytes held now and not those the device started with.
    EXPECT_NE(digestOf(digest).at(3).value, before.at(3).value);

    // No restart lag is set here, so the reboot happens within this call: nothing is answered, the
    // connection is to be closed and the count is already 1 on return.
    const SimDevice::Outcome reboot =
        device.handle(deviceRequest(0x8000, 0xF1, 0x00, {SimParam::blob("REBOOT")}), SimTransport::Tcp, 0, deviations);
    EXPECT_TRUE(reboot.replies.isEmpty());
    EXPECT_TRUE(reboot.closeConnection);
    EXPECT_EQ(device.reboots(), 1);
    EXPECT_EQ(deviations, QStringList());
}

// With a restart lag the reboot command is answered (a status and the text
// back) and the restart, with the update mode left, comes that much later.
TEST(SimDevice, AnswersTheRebootAndRestartsAfterItsLag)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    // Must be set before the reboot command, since the lag decides whether that command is
    // answered or restarts the device at once.
    device.setRestartLag(300);
    QStringList deviations;
    device.handle(deviceRequest(0x8000, 0x00, 0x03, {SimParam::u8(1)}), SimTransport::Tcp, 0, deviations);
    // The time passed in is 1000, so with a lag of 300 the restart falls due at 1300. The device
    // has no clock of its own here; time moves only through these arguments.
    const SimDevice::Outcome reboot = device.handle(deviceRequest(0x8000, 0xF1, 0x00, {SimParam::blob("REBOOT")}),
                                                    SimTransport::Tcp, 1000, deviations);
    ASSERT_EQ(reboot.replies.size(), 1);
    const SimBlock& answer = reboot.replies.at(0).blocks.at(0);
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(answer.at(0).toU32(), 0u);
    EXPECT_EQ(answer.at(1).value, QByteArray("REBOOT"));
    // Unlike the reboot without a lag, this one leaves the connection up along with its answer.
    EXPECT_FALSE(reboot.closeConnection);
    EXPECT_EQ(device.nextRestartDue(), 1300);
    // One millisecond early nothing may happen: the count stays 0 and the update mode stays on. At
    // exactly 1300 the restart takes place, so the due time itself counts as reached.
    EXPECT_FALSE(device.restartIfDue(1299, deviations));
    EXPECT_EQ(device.reboots(), 0);
    EXPECT_TRUE(device.updateMode());
    EXPECT_TRUE(device.restartIfDue(1300, deviations));
    EXPECT_EQ(device.reboots(), 1);
    EXPECT_FALSE(device.updateMode());
    // The value -1 means that no restart is pending; the one that was due has been used up.
    EXPECT_EQ(device.nextRestartDue(), -1);
    EXPECT_EQ(deviations, QStringList());
}

// The program a device restarts with: an image of its own model written in
// the update mode runs and gives the device its version; the device refuses a
// program written outside the update mode and will not run another model's
// image or a damaged one; other files beside the program are kept as data.
TEST(SimDevice, RunsTheProgramImageItWasSentAtItsRestart)
{
    // Lays out an image as a first line naming the format, a model line, a version line, an empty
    // line and then the program bytes. For RLQ-8 and V1.3 the second and third lines read
    // model=RLQ-8 and version=V1.3.
    const auto image = [](const char* model, const char* version) {
        return QByteArray("TARNEL-FIRMWARE 1\nmodel=") + model + "\nversion=" + version + "\n\nPROGRAM";
    };
    // Version 1.20 is what the device reports when it has not taken over a program. The image cut
    // short has the format's first line but no version and no empty line, so it counts as damaged;
    // the bytes "table" lack that first line and are therefore plain data, which is no deviation.
    const struct {
        const char* name;
        bool updateMode;
        QByteArray bytes;
        const char* versionAfter;
        const char* deviation; // part of the one deviation recorded, or none
    } cases[] = {
        {"its own model's image", true, image("RLQ-8", "V1.3"), "V1.3", nullptr},
        {"outside the update mode", false, image("RLQ-8", "V1.3"), "1.20", "outside the update mode"},
        {"another model's image", true, image("GR8x", "V1.3"), "1.20", "made for GR8x, not RLQ-8"},
        {"an image cut short", true, QByteArray("TARNEL-FIRMWARE 1\nmodel=RLQ-8\n"), "1.20", "is damaged"},
        {"data beside the program", true, QByteArray("table"), "1.20", nullptr},
    };
    // The file name is the device's own model in the PROG folder. This is the path at which a
    // write outside the update mode is refused.
    const QString program = QStringLiteral("g:\\PROG\\RLQ-8.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
        QStringList deviations;
        // The flag is sent in every row, as 0 where the update mode is to stay off. That is a
        // valid request in itself, so the one deviation expected in that row comes from the write.
        device.handle(deviceRequest(0x8000, 0x00, 0x03, {SimParam::u8(c.updateMode ? 1 : 0)}), SimTransport::Tcp, 0,
                      deviations);
        const SimDevice::Outcome written = device.handle(
            deviceRequest(0x8000, 0x02, 0x01, {SimParam::blob(program.toLatin1()), SimParam::blob(c.bytes)}),
            SimTransport::Tcp, 0, deviations);
        const quint32 status = written.replies.at(0).blocks.at(0).at(0).toU32();
        // In the update mode even a foreign or damaged image is written with status 0: what the
        // image is worth shows in the version after the restart, not in this status.
        EXPECT_EQ(status, c.updateMode ? 0u : 0x80000000u);
        // A refused write leaves no file behind, while an accepted one is kept whatever its
        // content.
        EXPECT_EQ(device.file(program).isEmpty(), !c.updateMode);
        device.handle(deviceRequest(0x8000, 0xF1, 0x00, {SimParam::blob("REBOOT")}), SimTransport::Tcp, 0, deviations);
        EXPECT_EQ(device.reboots(), 1);
        EXPECT_EQ(device.firmwareVersion(), QLatin1String(c.versionAfter));
        if (c.deviation) {
            // The count is checked before first() is used, which needs a list that is not empty.
            ASSERT_EQ(deviations.size(), 1);
            EXPECT_TRUE(deviations.first().contains(QLatin1String(c.deviation))) << qPrintable(deviations.first());
        } else {
            EXPECT_EQ(deviations, QStringList());
        }
        // The next restart runs the same program again.
        device.handle(deviceRequest(0x8000, 0xF1, 0x00, {SimParam::blob("REBOOT")}), SimTransport::Tcp, 0, deviations);
        // The version must last through a second restart, both for a program taken over and for
        // one turned down. Deviations were compared before this restart, so any it adds are not
        // looked at.
        EXPECT_EQ(device.firmwareVersion(), QLatin1String(c.versionAfter));
    }
}

// The device's file system: files live on its three drives only, a missing
// file answers 0x80000201, and a read gives back what a write put there.
TEST(SimDevice, KeepsFilesOnItsDrives)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // Returns the whole answer block, with the status as its first parameter. Through value() a
    // missing reply becomes an empty block here, but callers that go on with at(0) still need an
    // answer.
    auto status = [&](quint16 command, quint16 subClass, const SimBlock& block) {
        const SimDevice::Outcome out =
            device.handle(deviceRequest(command, 0x02, subClass, block), SimTransport::Tcp, 0, deviations);
        return out.replies.value(0).blocks.value(0);
    };
    // The last three paths are refused with status 0x80000000, yet the list of deviations stays
    // empty: a bad path is a matter for the answer. The fourth path differs from the second by a
    // folder of two digits instead of four.
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"g:\\AMP01\\SCHEDULER\\SCD_SETUP.DAT", true},
        {"CURRENT:\\0305\\CURRENT.PST", true},
        {"LOG:\\AMP03\\ALRT.LST", true},
        {"CURRENT:\\35\\CURRENT.PST", false},
        {"/etc/passwd", false},
        {"h:\\file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QByteArray path(c.path);
        // The read comes before the write on purpose: on a new device an allowed path is still
        // missing and gives 0x80000201, which tells it from a path that is not allowed at all.
        EXPECT_EQ(status(0x8010, 0x00, {SimParam::blob(path)}).at(0).toU32(), c.accepted ? 0x80000201u : 0x80000000u);
        const SimBlock written = status(0x8000, 0x01, {SimParam::blob(path), SimParam::blob("data")});
        EXPECT_EQ(written.at(0).toU32(), c.accepted ? 0u : 0x80000000u);
        if (!c.accepted)
            continue;
        const SimBlock read = status(0x8010, 0x00, {SimParam::blob(path)});
        // A successful read answers with the status, the path and the content.
        ASSERT_EQ(read.size(), 3);
        EXPECT_EQ(read.at(1).value, path);
        EXPECT_EQ(read.at(2).value, QByteArray("data"));
        // The first deletion succeeds and the second finds nothing. The digest request on the next
        // line but one agrees that the file is gone.
        EXPECT_EQ(status(0x8000, 0x02, {SimParam::blob(path)}).at(0).toU32(), 0u);
        EXPECT_EQ(status(0x8000, 0x02, {SimParam::blob(path)}).at(0).toU32(), 0x80000201u);
        EXPECT_EQ(status(0x8010, 0x04, {SimParam::blob(path)}).at(0).toU32(), 0x80000201u);
    }
    EXPECT_EQ(deviations, QStringList());
    // Subclass 0x02 is the deletion, sent here with the read code 0x8010. That is a fault of the
    // request and is reported, so it has to come after the check for an empty list.
    status(0x8010, 0x02, {SimParam::blob("g:\\x")});
    EXPECT_EQ(deviations.size(), 1);
}

TEST(SimDevice, StreamsMetersAtTheAskedIntervalForTheAskedTime)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    device.setMeterValues({{10, 11}, {20, 21}});
    QStringList deviations;
    // Asks for 1000 ms of meters every 200 ms, by the first two parameters. The stream starts at
    // the time given to handle, here 0.
    device.handle(deviceRequest(0x8010, 0x03, 0x00,
                                {SimParam::u32(1000), SimParam::u32(200), SimParam::u16(0x0100), SimParam::u32(3)}),
                  SimTransport::Tcp, 0, deviations);
    int sent = 0;
    // The clock moves in steps of 50 ms, finer than the interval, and runs past the end. A record
    // at every step would give 30, and a stream that did not stop would send at 1000 ms and later
    // too.
    for (qint64 now = 0; now < 1500; now += 50)
        sent += int(device.dueMeterRecords(now).size());
    EXPECT_EQ(sent, 5); // at 0, 200, 400, 600 and 800 ms
    // The first device's stream has run out and its records were only counted, so a second device
    // with the same values and request supplies one record to look at. Time 0 is already due.
    const SimRecord values = [&] {
        SimDevice again(SimDeviceProfile::numbered(0, 0x7F00000A));
        again.setMeterValues({{10, 11}, {20, 21}});
        again.handle(deviceRequest(0x8010, 0x03, 0x00,
                                   {SimParam::u32(1000), SimParam::u32(200), SimParam::u16(0x0100), SimParam::u32(3)}),
                     SimTransport::Tcp, 0, deviations);
        return again.dueMeterRecords(0).at(0);
    }();
    EXPECT_EQ(values.commandClass, 0x03);
    // After a leading 0002 the values follow as 16-bit big-endian words in the order they were
    // set: 000a, 000b, 0014 and 0015 are 10, 11, 20 and 21.
    EXPECT_EQ(values.blocks.at(0).at(2).value, QByteArray::fromHex("0002000a000b00140015"));
    EXPECT_EQ(deviations, QStringList());
}

// A change is answered with the ten parameters of the address and the value
// now held; a change that wants no answer is stored all the same, and the
// read-back gives what was stored last.
TEST(SimDevice, HoldsParameterValuesAndEchoesTheirAddress)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // An empty block stands for no reply, which lets the same helper check a change that wants no
    // answer.
    const auto answerOf = [&](const SimRecord& r) {
        const SimDevice::Outcome outcome = device.handle(r, SimTransport::Tcp, 0, deviations);
        return outcome.replies.isEmpty() ? SimBlock() : outcome.replies.at(0).blocks.at(0);
    };
    const auto typesOf = [](const SimBlock& block) {
        QByteArray t;
        for (const SimParam& p : block)
            t.append(char(p.type));
        return t;
    };
    // One byte per parameter: 04 for the 32-bit status, 02 04 02 02 02 02 04 for the address, 02
    // for the type word and 80 for the value's blob.
    const QByteArray tenTypes = QByteArray::fromHex("04020402020202040280");

    const SimBlock unread = answerOf(deviceChange(0x8010, 0x0102, {}));
    EXPECT_EQ(typesOf(unread), tenTypes);
    // A parameter never written reads as zeros in the width of the type asked for, two bytes for
    // 0x0102.
    EXPECT_EQ(unread.at(9).value, QByteArray(2, '\0'));

    const SimBlock changed = answerOf(deviceChange(0x8000, 0x0102, QByteArray::fromHex("1234")));
    // Matching all ten types also proves the size, so the indexes used below are in range.
    ASSERT_EQ(typesOf(changed), tenTypes);
    EXPECT_EQ(changed.at(0).toU32(), 0u);
    // The status stands in front, so parameter i of the address is found at i + 1 of the answer.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(changed.at(i + 1).value, parameterAddress().at(i).value) << i;
    EXPECT_EQ(changed.at(8).toU32(), 0x0102u);
    EXPECT_EQ(changed.at(9).value, QByteArray::fromHex("1234"));

    // Code 0x0000 wants no answer. The read-back on the next line must give ABCD and not the
    // earlier 1234, which proves the silent change was stored.
    EXPECT_TRUE(answerOf(deviceChange(0x0000, 0x0102, QByteArray::fromHex("ABCD"))).isEmpty());
    EXPECT_EQ(answerOf(deviceChange(0x8010, 0x0102, {})).at(9).value, QByteArray::fromHex("ABCD"));
    // The same address now takes another type and width. The length 4 is given because the value
    // ends in a zero byte, which a plain C string would lose.
    EXPECT_EQ(answerOf(deviceChange(0x8000, 0x0301, QByteArray("Amp\0", 4))).at(9).value, QByteArray("Amp\0", 4));
    EXPECT_EQ(deviations, QStringList());
}

// A setting the device keeps in two parameters: a change of the first sets
// the second to the same value on the same unit; a change of the second
// sets only itself.
TEST(SimDevice, AChangeOfAMirroredSettingSetsItsFollowerOnTheSameUnit)
{
    const auto block = [](quint16 unit, quint16 element) {
        return SimBlock{SimParam::u16(unit), SimParam::u32(1), SimParam::u16(element), SimParam::u16(0),
                        SimParam::u16(0),    SimParam::u16(1), SimParam::u32(0)};
    };
    // Joins the values of the seven address parameters into the byte string by which the device
    // looks up parameters and mirrors. Type word and value are no part of it.
    const auto address = [&](quint16 unit, quint16 element) {
        QByteArray bytes;
        for (const SimParam& p : block(unit, element))
            bytes += p.value;
        return bytes;
    };
    const auto change = [&](quint16 unit, quint16 element, const QByteArray& value) {
        SimBlock p = block(unit, element);
        p << SimParam::u16(0x0102) << SimParam::blob(value);
        return deviceRequest(0x8000, 0x01, 0x00, p);
    };
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    // The first address of a pair leads and the second follows. The pair is written for units
    // 0x0500 and 0x0100, but it holds for other units as well, as the change on 0x0501 shows.
    profile.mirrors = {{address(0x0500, 1), address(0x0100, 1)}};
    SimDevice device(profile);
    QStringList deviations;
    const QPair<quint16, QByteArray> bridged{0x0102, QByteArray::fromHex("0001")};
    const QPair<quint16, QByteArray> stereo{0x0102, QByteArray::fromHex("0000")};

    device.handle(change(0x0500, 1, bridged.second), SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(device.parameterValue(address(0x0100, 1)), bridged);
    // The follower takes the low byte of the changed unit: 0x0501 leads to 0x0101, just as 0x0500
    // led to 0x0100.
    device.handle(change(0x0501, 1, bridged.second), SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(device.parameterValue(address(0x0101, 1)), bridged) << "on the unit of the change";
    device.handle(change(0x0500, 2, stereo.second), SimTransport::Tcp, 0, deviations);
    device.handle(change(0x0100, 1, stereo.second), SimTransport::Tcp, 0, deviations);
    EXPECT_EQ(device.parameterValue(address(0x0500, 1)), bridged) << "the follower leads nothing";
    // The five are element 1 on 0x0500, 0x0100, 0x0501 and 0x0101, and element 2 on 0x0500. The
    // last change wrote over an address already held and adds none.
    EXPECT_EQ(device.parameterValues().size(), 5) << "another parameter sets nothing more";
    EXPECT_EQ(deviations, QStringList());
}

TEST(SimDevice, AnswersIdentifyWithItsValue)
{
    SimDevice device(SimDeviceProfile::numbered(0, 0x7F00000A));
    QStringList deviations;
    // The short form carries one 16-bit value and gets back a 32-bit status and that value. The
    // longer form below has two values and an answer of three parameters.
    const SimDevice::Outcome plainForm =
        device.handle(deviceRequest(0x8000, 0xF0, 0x01, {SimParam::u16(1)}), SimTransport::Tcp, 0, deviations);
    ASSERT_EQ(plainForm.replies.size(), 1);
    const SimBlock two = plainForm.replies.at(0).blocks.at(0);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(0).type, 0x04);
    EXPECT_EQ(two.at(1).type, 0x02);
    EXPECT_EQ(two.at(1).toU32(), 1u);
    const SimDevice::Outcome rlqForm = device.handle(
        deviceRequest(0x8000, 0xF0, 0x01, {SimParam::u16(0), SimParam::u16(0xFFFF)}), SimTransport::Tcp, 0, deviations);
    ASSERT_EQ(rlqForm.replies.size(), 1);
    EXPECT_EQ(rlqForm.replies.at(0).blocks.at(0).size(), 3);
    EXPECT_EQ(deviations, QStringList());
}

namespace {

// An alert setup of rules (alert ID, on, type) as the suite sends it.
QByteArray alertSetup(const QList<std::tuple<quint32, bool, quint16>>& rules)
{
    // The name is padded to 24 bytes and four 32-bit big-endian words follow, so the rules start
    // at byte 40. With two rules of 48 bytes the file has 136 bytes.
    QByteArray bytes = QByteArray("_ALRT_SETUP_").leftJustified(24, '\0');
    // The third word is the number of rules and the fourth the size of one, which has to agree
    // with the rule buffer below.
    for (quint32 word : {1u, 100u, quint32(rules.size()), 48u}) {
        const quint32 big = qToBigEndian(word);
        bytes.append(reinterpret_cast<const char*>(&big), 4);
    }
    for (const auto& [id, on, type] : rules) {
        // Filled with zeros, so the bytes not set below stay zero. The ID takes bytes 0 to 3, the
        // switch byte 4 and the type bytes 6 and 7.
        QByteArray rule(48, '\0');
        auto* r = reinterpret_cast<uchar*>(rule.data());
        qToBigEndian<quint32>(id, r);
        r[4] = on ? 1 : 0;
        qToBigEndian<quint16>(type, r + 6);
        bytes.append(rule);
    }
    return bytes;
}

// Replaces the model name in a numbered profile. If the identity had no DNAME entry, the profile
// would come back unchanged and without a warning.
SimDeviceProfile modelProfile(const QString& model)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    for (auto& item : profile.identity) {
        if (item.first == QLatin1String("DNAME"))
            item.second = model;
    }
    return profile;
}

} // namespace

TEST(SimDevice, RaisesTheAlertsItsSetupSwitchesOnAtTheirTypeAndKeepsThemInItsLog)
{
    SimDeviceProfile profile = modelProfile(QStringLiteral("GR8x"));
    // For unit 1, alert 5 is on with type 2 and alert 6 is off. The folder AMP01 ties the setup to
    // that unit, so unit 2 has none.
    profile.files.insert(QStringLiteral("g:\\AMP01\\ALERT\\ALRT_SETUP.DAT"), alertSetup({{5, true, 2}, {6, false, 4}}));
    SimDevice device(profile);
    const QDateTime at(QDate(2026, 12, 19), QTime(8, 30, 15));
    SimRecord message;
    QString why;
    ASSERT_TRUE(device.raiseAlert({1, 5, true, "Line voltage", at}, message, why)) << why.toStdString();
    EXPECT_EQ(message.command, 0x0000);
    EXPECT_EQ(message.commandClass, 0xE0);
    EXPECT_EQ(message.subClass, 0x11);
    ASSERT_EQ(message.blocks.size(), 1);
    ASSERT_EQ(message.blocks.at(0).size(), 1);
    const QByteArray entry = message.blocks.at(0).at(0).value;
    // The 68 bytes are two words of 16 bits, 36 bytes of text up to byte 40, four bytes with the
    // next length in front, and a record of 24 bytes from byte 44.
    ASSERT_EQ(entry.size(), 68);
    const auto* e = reinterpret_cast<const uchar*>(entry.constData());
    EXPECT_EQ(qFromBigEndian<quint16>(e), 1) << "the unit";
    EXPECT_EQ(qFromBigEndian<quint16>(e + 2), 36);
    EXPECT_EQ(entry.mid(4, 13), QByteArray("Line voltage\0", 13));
    EXPECT_EQ(qFromBigEndian<quint16>(e + 40), 24);
    EXPECT_EQ(qFromBigEndian<quint32>(e + 44), 1u) << "the log's number";
    EXPECT_EQ(qFromBigEndian<quint16>(e + 48), 2) << "the rule's type";
    EXPECT_EQ(qFromBigEndian<quint32>(e + 52), 5u);
    EXPECT_EQ(qFromBigEndian<quint16>(e + 56), 1) << "occurred";
    EXPECT_EQ(qFromBigEndian<quint16>(e + 60), 2026);
    // Month 0c is 12 and day 13 is 19, then a zero byte, then 08, 1e and 0f for 8:30:15. The year
    // stands before them as a 16-bit word.
    EXPECT_EQ(QByteArray(entry.constData() + 62, 6), QByteArray::fromHex("0c13"
                                                                         "00081e0f"));

    // Resolved, it is the log's second record.
    ASSERT_TRUE(device.raiseAlert({1, 5, false, "Line voltage", at}, message, why));
    const QByteArray log = device.file(QStringLiteral("LOG:\\AMP01\\ALRT.LST"));
    // Two log records of 44 bytes each. The fields checked here lie at the same offsets as in the
    // message's record: its byte 52, the alert ID, is byte 8 of a log record.
    ASSERT_EQ(log.size(), 88);
    const auto* r = reinterpret_cast<const uchar*>(log.constData()) + 44;
    EXPECT_EQ(qFromBigEndian<quint32>(r), 2u);
    EXPECT_EQ(qFromBigEndian<quint16>(r + 4), 2);
    EXPECT_EQ(qFromBigEndian<quint32>(r + 8), 5u);
    EXPECT_EQ(qFromBigEndian<quint16>(r + 12), 0) << "resolved";
    EXPECT_EQ(qFromBigEndian<quint16>(r + 16), 2026);
    EXPECT_EQ(QByteArray(log.constData() + 44 + 18, 6), QByteArray::fromHex("0c13"
                                                                            "00081e0f"));

    // An alert switched off, one without a rule and a unit without a setup
    // raise and keep nothing.
    for (const SimRaisedAlert& silent : {SimRaisedAlert{1, 6, true, "Input", at}, SimRaisedAlert{1, 4, true, "T", at},
                                         SimRaisedAlert{2, 5, true, "Line voltage", at}}) {
        SCOPED_TRACE(silent.unit * 100 + silent.alertId);
        // Cleared on each round, so the reason found afterwards must come from this call and not
        // from the one before.
        why.clear();
        EXPECT_FALSE(device.raiseAlert(silent, message, why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(device.file(QStringLiteral("LOG:\\AMP01\\ALRT.LST")).size(), 88);
    EXPECT_TRUE(device.file(QStringLiteral("LOG:\\AMP02\\ALRT.LST")).isEmpty());
}

TEST(SimDevice, AnRlqDeviceKeepsItsAlertLogLittleEndian)
{
    SimDeviceProfile profile = modelProfile(QStringLiteral("RLQ4"));
    // The setup file is big-endian for this model too; only the byte order of the log differs.
    profile.files.insert(QStringLiteral("g:\\AMP01\\ALERT\\ALRT_SETUP.DAT"), alertSetup({{3, true, 1}}));
    SimDevice device(profile);
    SimRecord message;
    QString why;
    // The current time will do, as no date field is checked in this test.
    ASSERT_TRUE(device.raiseAlert({1, 3, true, "Fan", QDateTime::currentDateTime()}, message, why));
    const QByteArray log = device.file(QStringLiteral("LOG:\\AMP01\\ALRT.LST"));
    ASSERT_EQ(log.size(), 44);
    // Read in the other byte order, the ID 3 would come out as 0x03000000, so this check does tell
    // the two apart.
    EXPECT_EQ(qFromLittleEndian<quint32>(log.constData() + 8), 3u);
    EXPECT_EQ(qFromLittleEndian<quint16>(log.constData() + 4), 1);
}
