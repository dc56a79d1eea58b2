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

struct Report
{
    quint32 result;
    quint32 progress;
    QString text;
    bool operator==(const Report &o) const
    {
        return result == o.result && progress == o.progress && text == o.text;
    }
};

std::ostream &operator<<(std::ostream &os, const Report &r)
{
    return os << std::hex << r.result << std::dec << "/" << r.progress << "/" << r.text.toStdString();
}

class FirmwareSeqTest : public ManagerFixture
{
protected:
    // A device holding a.bin as packaged, b.bin and main.bin in an older
    // version and no c.bin.
    DeviceManager *startDevice()
    {
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.files.insert(QStringLiteral("g:\\CPT\\a.bin"), "A");
        profile.files.insert(QStringLiteral("g:\\CPT\\b.bin"), "B1");
        profile.files.insert(QStringLiteral("g:\\PROG\\main.bin"), "M1");
        sim.addDevice(profile);
        start();
        registerFirmwareSequences();
        discoverAll();
        return managerOf(0);
    }

    QString writePackage(const QByteArray &description)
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

    [[nodiscard]] QList<Report> reports(const GUID &command) const
    {
        QList<Report> out;
        for (const FakeDocument::Note &n : doc.notesOf(TransGuid::Result)) {
            if (n.guid == command)
                out.append({n.result, n.progress, n.message});
        }
        return out;
    }

    [[nodiscard]] bool finished(const GUID &command) const
    {
        const QList<Report> r = reports(command);
        return !r.isEmpty() && r.last().result != 1;
    }

    [[nodiscard]] QStringList paths(quint16 subClass) const
    {
        QStringList out;
        for (const SimRequest &r : sim.requests(0)) {
            if (r.record.commandClass == 0x02 && r.record.subClass == subClass)
                out.append(r.record.blocks.at(0).at(0).toText());
        }
        return out;
    }

    [[nodiscard]] bool idle(DeviceManager *device) const
    {
        const DeviceManagerSequence *seq = device->sequencer();
        return !seq->isRunning() && seq->requestCount() == 0 && seq->eventCount() == 0;
    }

    GUID request{0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
};


// Only the changed files go, in name order, with progress 0, 33 and 66; the
// digests are asked in description order with the program last; the device
// reboots and its manager asks to be removed.
TEST_F(FirmwareSeqTest, UpdatesTheChangedFilesAndReboots)
{
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    const QString description = writePackage(kPackage);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(description), request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && sim.reboots(0) == 1; }));

    EXPECT_EQ(paths(0x04), QStringList({"g:\\CPT\\c.bin", "g:\\CPT\\a.bin", "g:\\CPT\\b.bin", "g:\\PROG\\main.bin"}));
    EXPECT_EQ(paths(0x01), QStringList({"g:\\CPT\\b.bin", "g:\\CPT\\c.bin", "g:\\PROG\\main.bin"}));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\CPT\\c.bin")), QByteArray("C2"));
    EXPECT_EQ(sim.file(0, QStringLiteral("g:\\PROG\\main.bin")), QByteArray("M2"));
    const QList<Report> expected = {
        {1, 0, "Executing..."},     {1, 0, "Comparing..."},   {1, 0, "Comparing..."},
        {1, 0, "Comparing..."},     {1, 0, "Comparing..."},   {1, 0, "Updating b.bin"},
        {1, 33, "Updating c.bin"},  {1, 66, "Updating main.bin"}, {0, 100, "Completed"},
    };
    EXPECT_EQ(reports(kFirmUpdateGuid), expected);
    EXPECT_FALSE(sim.updateMode(0));
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);
}

TEST_F(FirmwareSeqTest, AnUpToDateDeviceOnlyLeavesUpdateMode)
{
    DeviceManager *device = startDevice();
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
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    sim.setReplyMode(0, 0x00, 0x03, SimReplyMode::Silent);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)),
                     request);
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
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    sim.setReplyMode(0, 0x02, 0x04, SimReplyMode::Hold);
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)),
                     request);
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

// A device that keeps answering digests for a path of no package file is not
// asked for ever.
TEST_F(FirmwareSeqTest, GivesUpOnDigestsForUnknownPaths)
{
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    sim.setReplyBlocks(0, 0x02, 0x04,
                       {{SimParam::u32(0), SimParam::blob("g:\\OTHER"), SimParam::u32(0), SimParam::blob(QByteArray(16, 'x'))}});
    device->dispatch(0, RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(writePackage(kPackage)),
                     request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kFirmUpdateGuid) && idle(device); }));
    EXPECT_EQ(reports(kFirmUpdateGuid).last(), (Report{0x80000000, 0, "Internal error. (translator 0x80020003)"}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x04), DevSeqFirmUpdate::kMaxUnmatchedDigests + 1);
    EXPECT_FALSE(sim.updateMode(0));
}

// A package whose file lies outside its folder is refused before the device
// is touched.
TEST_F(FirmwareSeqTest, RefusesFilesOutsideThePackage)
{
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(testWriteFile(dir.filePath(QStringLiteral("secret.bin")), "secret"));
    const QString description = writePackage(
        R"(<FirmUpdateDescs><FirmUpdateDesc dev="RLQ-8"><Prog><File src=".." name="secret.bin" dst="g:\s"/></Prog>
           </FirmUpdateDesc></FirmUpdateDescs>)");
    for (int code : {RequestCode::FirmwareUpdate, RequestCode::FirmwareRecovery}) {
        SCOPED_TRACE(code);
        std::unique_ptr<DevSeqData> data;
        if (code == RequestCode::FirmwareUpdate)
            data = std::make_unique<DSDFirmUpdate>(description);
        else
            data = std::make_unique<DSDRecoveryFirm>(description);
        const GUID &command = code == RequestCode::FirmwareUpdate ? kFirmUpdateGuid : kRecoveryFirmGuid;
        device->dispatch(0, code, std::move(data), request);
        ASSERT_TRUE(pumpUntil([&] { return finished(command) && idle(device); }));
        EXPECT_EQ(reports(command).last().result, 0x80000000u);
        EXPECT_EQ(reports(command).last().text, QStringLiteral("The firmware package names a file outside its folder."));
    }
    EXPECT_EQ(requestsOf(0, 0x00, 0x03), 0);
    EXPECT_TRUE(sim.file(0, QStringLiteral("g:\\s")).isEmpty());
}

TEST_F(FirmwareSeqTest, RecoverySendsTheProgramAndReboots)
{
    DeviceManager *device = startDevice();
    ASSERT_NE(device, nullptr);
    device->dispatch(0, RequestCode::FirmwareRecovery, std::make_unique<DSDRecoveryFirm>(writePackage(kPackage)),
                     request);
    ASSERT_TRUE(pumpUntil([&] { return finished(kRecoveryFirmGuid) && sim.reboots(0) == 1; }));
    EXPECT_EQ(paths(0x01), QStringList({"g:\\PROG\\main.bin"}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x04), 0);
    const QList<Report> expected = {{1, 0, "Executing..."}, {1, 0, "Executing main.bin"}, {0, 100, "Completed"}};
    EXPECT_EQ(reports(kRecoveryFirmGuid), expected);
}
