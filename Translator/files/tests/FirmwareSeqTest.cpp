// The firmware update and recovery against a simulated device on loopback.

#include "FilesTestSupport.h"

#include <DevSeqFirmUpdate.h>
#include <DevSeqRecoveryFirm.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DeviceManagerSequence.h>
#include <GuidPath.h>
#include <ManagerFixture.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>
#include <TransportTestSupport.h>

#include <QDir>

namespace {

const char kPackage[] = R"(<FirmUpdateDescs>
  <FirmUpdateDesc dev="RLQ-8">
    <Prog><File src="Prog" name="main.bin" dst="g:\PROG\main.bin"/></Prog>
    <Cpt>
      <File src="Cpt" name="c.bin" dst="g:\CPT\"/>
      <File src="Cpt" name="dsp/a.bin" dst="g:\CPT\"/>
      <File src="Cpt" name="b.bin" dst="g:\CPT\"/>
    </Cpt>
  </FirmUpdateDesc>
</FirmUpdateDescs>)";

} // namespace

struct Report {
    quint32 result;
    quint32 progress;
    QString text;
    bool operator==(const Report& o) const { return result == o.result && progress == o.progress && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << std::hex << r.result << std::dec << "/" << r.progress << "/" << r.text.toStdString();
}

class FirmwareSeqTest : public ManagerFixture {
protected:
    // A device holding a.bin as packaged, b.bin and main.bin in an older
    // version and no c.bin.
    // more adds files or replaces those.
    DeviceManager* startDevice(const QMap<QString, QByteArray>& more = {})
    {
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.files.insert(QStringLiteral("g:\\CPT\\a.bin"), "A");
        profile.files.insert(QStringLiteral("g:\\CPT\\b.bin"), "B1");
        profile.files.insert(QStringLiteral("g:\\PROG\\main.bin"), "M1");
        profile.files.insert(more);
        sim.addDevice(profile);
        start();
        registerFirmwareSequences();
        discoverAll();
        return managerOf(0);
    }

    [[nodiscard]] QString packageFile(const char* name) const
    {
        return dir.filePath(QStringLiteral("package/")) + QLatin1String(name);
    }

    QString writePackage(const QByteArray& description)
    {
        const QString folder = dir.filePath(QStringLiteral("package"));
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/Cpt/dsp")));
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/Prog")));
        EXPECT_TRUE(testWriteFile(folder + QStringLiteral("/Cpt/dsp/a.bin"), "A"));
        EXPECT_TRUE(testWriteFile(folder + QStringLiteral("/Cpt/b.bin"), "B2"));
        EXPECT_TRUE(testWriteFile(folder + QStringLiteral("/Cpt/c.bin"), "C2"));
        EXPECT_TRUE(testWriteFile(folder + QStringLiteral("/Prog/main.bin"), "M2"));
        const QString path = folder + QStringLiteral("/desc.xml");
        EXPECT_TRUE(testWriteFile(path, description));
        return path;
    }

    // Starts the update or the recovery of the package; the command GUID
    // under which it reports.
    const GUID& dispatchFirmware(DeviceManager* device, int code, const QString& description)
    {
        std::unique_ptr<DevSeqData> data;
        if (code == RequestCode::FirmwareUpdate)
            data = std::make_unique<DSDFirmUpdate>(description);
        else
            data = std::make_unique<DSDRecoveryFirm>(description);
        const GUID& command = code == RequestCode::FirmwareUpdate ? kFirmUpdateGuid : kRecoveryFirmGuid;
        device->dispatch(0, code, std::move(data), command);
        return command;
    }

    [[nodiscard]] QList<Report> reports(const GUID& command) const
    {
        QList<Report> out;
        for (const FakeDocument::Note& n : doc.notesOf(TransGuid::Result)) {
            if (n.guid == command)
                out.append({n.result, n.progress, n.message});
        }
        return out;
    }

    [[nodiscard]] bool finished(const GUID& command) const
    {
        const QList<Report> r = reports(command);
        return !r.isEmpty() && r.last().result != 1;
    }

    [[nodiscard]] QStringList paths(quint16 subClass) const
    {
        QStringList out;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x02 && r.record.subClass == subClass)
                out.append(r.record.blocks.at(0).at(0).toText());
        }
        return out;
    }

    [[nodiscard]] bool idle(DeviceManager* device) const
    {
        const DeviceManagerSequence* seq = device->sequencer();
        return !seq->isRunning() && seq->requestCount() == 0 && seq->eventCount() == 0;
    }

    // The Translator passes the command GUID as the request's.
    GUID request = kFirmUpdateGuid;
};

// Only the changed files go, in name order, with progress 0, 33 and 66; the
// digests are asked in description order with the program last; the device
// reboots and its manager asks to be removed.
TEST_F(FirmwareSeqTest, UpdatesTheChangedFilesAndReboots)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && sim.reboots(0) == 1; }));

    EXPECT_EQ(paths(0x04), QStringList({"g:\\CPT\\c.bin", "g:\\CPT\\a.bin", "g:\\CPT\\b.bin", "g:\\PROG\\main.bin"}));
    EXPECT_EQ(paths(0x01), QStringList({"g:\\CPT\\b.bin", "g:\\CPT\\c.bin", "g:\\PROG\\main.bin"}));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\CPT\\c.bin")), QByteArray("C2"));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\PROG\\main.bin")), QByteArray("M2"));
    const QList<Report> expected = {
        {1, 0, "Executing..."},    {1, 0, "Comparing..."},       {1, 0, "Comparing..."},
        {1, 0, "Comparing..."},    {1, 0, "Comparing..."},       {1, 0, "Updating b.bin"},
        {1, 33, "Updating c.bin"}, {1, 66, "Updating main.bin"}, {0, 100, "Completed"},
    };
    EXPECT_EQ(reports(kFirmUpdateGuid), expected);
    EXPECT_FALSE(sim.updateMode(0));
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);
}

// A device that answers the reboot ending its update and restarts a moment
// later, as the real ones do: its manager goes on completion, the device is
// found again while it is still up, and again once it restarted.
TEST_F(FirmwareSeqTest, AnUpdatedDeviceThatRestartsLateIsFoundAgainAfterItsRestart)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    constexpr qint64 kLagMs = 60000;
    sim.setRestartLag(0, kLagMs);
    int accepted = sim.acceptedConnections(0);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid); }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0, 100, "Completed"}));
    ASSERT_TRUE(tickUntilFoundAgain(accepted));
    EXPECT_EQ(sim.reboots(0), 0);
    accepted = sim.acceptedConnections(0);
    sim.advanceClock(kLagMs);
    ASSERT_TRUE(pumpUntil([&] { return sim.reboots(0) == 1; }));
    ASSERT_TRUE(tickUntilFoundAgain(accepted));
    EXPECT_FALSE(sim.updateMode(0));
    EXPECT_EQ(manager->managerCount(), 1);
}

TEST_F(FirmwareSeqTest, AnUpToDateDeviceOnlyLeavesUpdateMode)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(
        R"(<FirmUpdateDescs><FirmUpdateDesc dev="RLQ-8"><Prog><File src="Cpt/dsp" name="a.bin" dst="g:\CPT\a.bin"/>
           </Prog></FirmUpdateDesc></FirmUpdateDescs>)");
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && idle(device); }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0, 100, "Completed"}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x04), 1);
    EXPECT_EQ(requestsOf(0, 0x02, 0x01), 0);
    EXPECT_EQ(requestsOf(0, 0x00, 0x03), 2);
    EXPECT_EQ(sim.reboots(0), 0);
    EXPECT_FALSE(sim.updateMode(0));
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 1);
}

// A device that never answers the update-mode command: its time-out ends the
// update with state 01 and code 01, and no leave-mode command follows.
TEST_F(FirmwareSeqTest, AnUnansweredUpdateModeTimesOut)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    sim.setReplyMode(0, 0x00, 0x03, SimReplyMode::Silent);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)), request);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x00, 0x03) == 1; }));
    for (int tick = 0; tick <= DeviceInterface::kTimeoutTicks && !finished(kFirmUpdateGuid); ++tick) {
        manager->housekeepingTick();
        pumpUntil([] { return true; });
    }
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && idle(device); }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0x80000000, 0, "Internal error. (translator 0x80010001)"}));
    EXPECT_EQ(requestsOf(0, 0x00, 0x03), 1);
}

// An abort while digests run takes the device out of its update mode and
// sends nothing else.
TEST_F(FirmwareSeqTest, AbortLeavesUpdateMode)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)), request);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x04) == 1 && sim.updateMode(0); }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(request)), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && !sim.updateMode(0); }));
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(pumpUntil([&] { return idle(device); }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0x80000001, 0, "Abort"}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x04), 1);
    EXPECT_EQ(requestsOf(0, 0x02, 0x01), 0);
    EXPECT_EQ(sim.reboots(0), 0);
}

// A device that keeps answering for another file than the one asked is asked
// only a few times: for a path of no package file, for a file whose digest
// it already gave, and for a write of another file, which would otherwise
// leave that file unwritten or send this one for ever. The update ends with
// the paths named and the device out of its update mode.
TEST_F(FirmwareSeqTest, GivesUpOnAnswersForAnotherFile)
{
    struct Case {
        quint16 subClass;
        SimBlock reply;
        int digests;
        int writes;
        const char* text;
    };
    const int bound = DevSeqFirmUpdate::kMaxUnmatchedReplies;
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    const Case cases[] = {
        {0x04,
         {SimParam::u32(0), SimParam::blob("g:\\OTHER"), SimParam::u32(0), SimParam::blob(QByteArray(16, 'x'))},
         bound + 1,
         0,
         "The device answered for g:\\OTHER instead of g:\\CPT\\c.bin."},
        {0x04,
         {SimParam::u32(0), SimParam::blob("g:\\CPT\\c.bin"), SimParam::u32(0), SimParam::blob(QByteArray(16, 'x'))},
         bound + 2,
         0,
         "The device answered for g:\\CPT\\c.bin instead of g:\\CPT\\a.bin."},
        {0x01,
         {SimParam::u32(0), SimParam::blob("g:\\CPT\\c.bin"), SimParam::u32(0)},
         4,
         bound + 1,
         "The device answered for g:\\CPT\\c.bin instead of g:\\CPT\\b.bin."},
    };
    // One device takes every case in turn: a failed update leaves it
    // connected and out of its update mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int digests = requestsOf(0, 0x02, 0x04);
        const int writes = requestsOf(0, 0x02, 0x01);
        const qsizetype before = reports(kFirmUpdateGuid).size();
        sim.setReplyBlocks(0, 0x02, c.subClass, {c.reply});
        device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
        ASSERT_TRUE(pumpUntil(
            [&] { return reports(kFirmUpdateGuid).size() > before && finished(kFirmUpdateGuid) && idle(device); }));
        EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0x80000000, 0, c.text}));
        EXPECT_EQ(requestsOf(0, 0x02, 0x04) - digests, c.digests);
        EXPECT_EQ(requestsOf(0, 0x02, 0x01) - writes, c.writes);
        EXPECT_FALSE(sim.updateMode(0));
        sim.setReplyBlocks(0, 0x02, c.subClass, {});
    }
    EXPECT_EQ(sim.reboots(0), 0);
}

// A device that refuses the update mode, or answers that it stays out of it,
// may have entered it all the same: the run fails and the device is asked to
// leave the mode.
TEST_F(FirmwareSeqTest, ARefusedUpdateModeIsLeft)
{
    const struct {
        const char* name;
        SimBlock answer;
    } answers[] = {
        {"refused", {SimParam::u32(0x80000000), SimParam::u8(1)}},
        {"not in update mode", {SimParam::u32(0), SimParam::u8(0)}},
    };
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    for (const auto& a : answers) {
        sim.setReplyBlocks(0, 0x00, 0x03, {a.answer});
        for (int code : {RequestCode::FirmwareUpdate, RequestCode::FirmwareRecovery}) {
            SCOPED_TRACE(std::string(a.name) + (code == RequestCode::FirmwareUpdate ? " update" : " recovery"));
            const int modes = requestsOf(0, 0x00, 0x03);
            const GUID& command = dispatchFirmware(device, code, description);
            ASSERT_TRUE(pumpUntil([&] { return finished(command) && idle(device); }));
            EXPECT_EQ(reports(command).last(), (Report{0x80000000, 0, "Internal error. (translator 0x80010001)"}));
            EXPECT_EQ(requestsOf(0, 0x00, 0x03) - modes, 2);
            EXPECT_FALSE(sim.updateMode(0));
        }
    }
    EXPECT_EQ(requestsOf(0, 0x02, 0x04) + requestsOf(0, 0x02, 0x01), 0);
    EXPECT_EQ(sim.reboots(0), 0);
}

// A device that closes its connection while a file is being written ends
// the update with one failure, not with "Updating" as the last word; one
// that goes after the update was aborted, while the answer to leaving the
// update mode is awaited, adds nothing to the abort's result.
TEST_F(FirmwareSeqTest, ALostConnectionEndsTheUpdateWithOneResult)
{
    const struct {
        const char* name;
        bool abortFirst;
        Report last;
        bool underUnit; // the firmware's own reports go under the main unit
    } cases[] = {
        {"mid-write", false, {0x80000000, 0, "The device was not found."}, false},
        {"aborted", true, {0x80000001, 0, "Abort"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceManager* device = managerOf(0);
        if (!device)
            device = startDevice();
        ASSERT_NE(device, nullptr);
        const QString managerPath = device->guidString();
        const QString unitPath = appendPath(managerPath, DeviceManager::kMainUnitKey);
        doc.notes.clear();
        const int digests = requestsOf(0, 0x02, 0x04);
        const int writes = requestsOf(0, 0x02, 0x01);
        if (c.abortFirst) {
            sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
            device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)),
                             request);
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x04) > digests && sim.updateMode(0); }));
            sim.setReplyMode(0, 0x00, 0x03, SimReplyMode::Hold);
            device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(request)), request);
            ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid); }));
            EXPECT_TRUE(device->sequencer()->isRunning());
        } else {
            sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Hold);
            device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)),
                             request);
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x01) > writes; }));
            EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{1, 0, "Updating b.bin"}));
        }
        sim.closeConnection(0);
        ASSERT_TRUE(waitForRemoval());
        manager->housekeepingTick();
        EXPECT_EQ(manager->managerCount(), 0);
        QList<Report> finals;
        QStringList finalPaths;
        for (const FakeDocument::Note& n : doc.notesOf(TransGuid::Result)) {
            if (n.guid == kFirmUpdateGuid && n.result != 1) {
                finals.append({n.result, n.progress, n.message});
                finalPaths.append(n.path);
            }
        }
        EXPECT_EQ(finals, QList<Report>{c.last});
        EXPECT_EQ(finalPaths, QStringList{c.underUnit ? unitPath : managerPath});
        // The device answers discovery again with a new manager.
        sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
        sim.setReplyMode(0, 0x00, 0x03, SimReplyMode::Normal);
        sim.setReplyMode(0, 0x02, 0x01, SimReplyMode::Normal);
        sim.releaseHeldReplies(0);
        discoverAll();
    }
}

// Larger than a piece of a digest and than a frame; every byte value, SLIP's
// two special ones among them.
QByteArray largeFirmware(int seed)
{
    QByteArray bytes(150 * 1024 + 3, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * seed + i / 253);
    return bytes;
}

// Files larger than a piece are compared by the digest of their whole content
// and written byte for byte.
TEST_F(FirmwareSeqTest, LargeFilesAreComparedAndWrittenWhole)
{
    const QByteArray sameB = largeFirmware(7);
    const QByteArray newMain = largeFirmware(11);
    DeviceManager* device = startDevice({{QStringLiteral("g:\\CPT\\b.bin"), sameB}});
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    ASSERT_TRUE(testWriteFile(packageFile("Cpt/b.bin"), sameB));
    ASSERT_TRUE(testWriteFile(packageFile("Prog/main.bin"), newMain));
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && sim.reboots(0) == 1; }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0, 100, "Completed"}));
    EXPECT_EQ(paths(0x01), QStringList({"g:\\CPT\\c.bin", "g:\\PROG\\main.bin"}));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\PROG\\main.bin")), newMain);
}

// A package file that changes size while it is written, or cannot be read
// when the digests are compared, ends the update with its name, and the
// device leaves its update mode.
TEST_F(FirmwareSeqTest, AFileChangedOrUnreadableMidRunEndsTheUpdate)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    ASSERT_TRUE(testWriteFile(packageFile("Cpt/b.bin"), largeFirmware(7)));
    // The device keeps the acknowledgements of the first frame back while
    // the file grows.
    sim.setHoldAcknowledgements(0, true);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    // The report goes out before the connection's thread sends the frame.
    auto firstFrameArrived = [&] {
        for (const DeviceSimulator::FrameLog& frame : sim.frames(0)) {
            if (frame.fragmentOffset == 0 && frame.totalLength > 4096)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(pumpUntil([&] {
        return !reports(kFirmUpdateGuid).isEmpty() && reports(kFirmUpdateGuid).last() == Report{1, 0, "Updating b.bin"}
               && firstFrameArrived();
    }));
    QFile grown(packageFile("Cpt/b.bin"));
    ASSERT_TRUE(grown.open(QIODevice::Append));
    ASSERT_EQ(grown.write("more"), 4);
    grown.close();
    sim.setHoldAcknowledgements(0, false);
    // The device sees the record cut short only when the next one (leaving
    // update mode) reaches it, which may be after the sequence is done.
    ASSERT_TRUE(pumpUntil([&] {
        return finished(kFirmUpdateGuid) && idle(device) && !sim.updateMode(0) && !sim.deviations().isEmpty();
    }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(),
              (Report{0x80000000, 0,
                      QStringLiteral("The file %1 changed size while it was sent.").arg(packageFile("Cpt/b.bin"))}));
    // The record cut short is one the device drops.
    const QStringList dropped = sim.takeDeviations();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(dropped.first().contains(QStringLiteral("abandoned after 4096 of"))) << dropped.first().toStdString();

    // The digests are held while c.bin becomes a folder.
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    const qsizetype before = reports(kFirmUpdateGuid).size();
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    ASSERT_TRUE(pumpUntil([&] { return sim.updateMode(0) && requestsOf(0, 0x02, 0x04) > 4; }));
    ASSERT_TRUE(QFile::remove(packageFile("Cpt/c.bin")));
    ASSERT_TRUE(QDir().mkpath(packageFile("Cpt/c.bin")));
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(pumpUntil(
        [&] { return reports(kFirmUpdateGuid).size() > before && finished(kFirmUpdateGuid) && idle(device); }));
    EXPECT_EQ(
        reports(kFirmUpdateGuid).last(),
        (Report{0x80000000, 0, QStringLiteral("The firmware file %1 cannot be read.").arg(packageFile("Cpt/c.bin"))}));
    EXPECT_FALSE(sim.updateMode(0));
    EXPECT_EQ(sim.reboots(0), 0);
}

// A package whose file lies outside its folder is refused before the device
// is touched.
TEST_F(FirmwareSeqTest, RefusesFilesOutsideThePackage)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(testWriteFile(dir.filePath(QStringLiteral("secret.bin")), "secret"));
    const QString description = writePackage(
        R"(<FirmUpdateDescs><FirmUpdateDesc dev="RLQ-8"><Prog><File src=".." name="secret.bin" dst="g:\s"/></Prog>
           </FirmUpdateDesc></FirmUpdateDescs>)");
    for (int code : {RequestCode::FirmwareUpdate, RequestCode::FirmwareRecovery}) {
        SCOPED_TRACE(code);
        const GUID& command = dispatchFirmware(device, code, description);
        ASSERT_TRUE(pumpUntil([&] { return finished(command) && idle(device); }));
        EXPECT_EQ(reports(command).last().result, 0x80000000u);
        EXPECT_EQ(reports(command).last().text,
                  QStringLiteral("The firmware package names a file outside its folder."));
    }
    EXPECT_EQ(requestsOf(0, 0x00, 0x03), 0);
    EXPECT_TRUE(sim.file(0, QStringLiteral("g:\\s")).isEmpty());
}

TEST_F(FirmwareSeqTest, RecoverySendsTheProgramAndReboots)
{
    DeviceManager* device = startDevice();
    ASSERT_NE(device, nullptr);
    device->dispatch(0, RequestCode::FirmwareRecovery, std::make_unique<DSDRecoveryFirm>(writePackage(kPackage)),
                     request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kRecoveryFirmGuid) && sim.reboots(0) == 1; }));
    EXPECT_EQ(paths(0x01), QStringList({"g:\\PROG\\main.bin"}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x04), 0);
    const QList<Report> expected = {{1, 0, "Executing..."}, {1, 0, "Executing main.bin"}, {0, 100, "Completed"}};
    EXPECT_EQ(reports(kRecoveryFirmGuid), expected);
}
