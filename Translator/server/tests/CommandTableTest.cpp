// Every command GUID of IKXTrans slots 3, 4 and 5 against a discovered
// device: the request code and the request data's class each one starts,
// its size check, an unknown device, and the notifications that re-key.

#include "ServerFixture.h"

#include "CommandRequests.h"
#include "DeviceManager.h"
#include "DeviceManagerSequence.h"
#include "FirmRequests.h"
#include "ManagerRequests.h"
#include "TranslatorManager.h"

#include <CommandGuids.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <TransportTestSupport.h>

#include <cstring>

namespace {

// No record has a negative size, so the marker cannot be mistaken for a real one.
constexpr int kAny = -1;

// One row of the one-device table: what is sent, the status it is sent under and the request that
// must start. The name only labels a failure.
struct CommandCase {
    const char* name;
    GUID guid;
    int size;       // kAny: the command takes no record
    quint32 status; // the main unit's status while the command is sent
    int code;
    QString dataClass; // empty: the request carries no data
};

// A zeroed record area large enough for any record; list records read as
// empty lists.
struct AnyRecord {
    // Aligned to 8 bytes because the tests pass this area off as records that hold pointers and
    // 32-bit fields.
    alignas(8) unsigned char bytes[512]{};
};

// Runs each test against two simulated devices that the Translator has already discovered: device
// 0 is the plain model, device 1 the RLQ. The tests set a status in the document, send a command
// on a path built from the device's key, and look at the list of started requests. That list is
// never emptied within a test, so its counts run from the beginning of the test.
class CommandTable : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A device of a model other than RLQ, and an RLQ device.
        SimDeviceProfile plain = SimDeviceProfile::numbered(0, loopback(10));
        // Device 1 goes in just as numbered() makes it, so only the plain device needs its first
        // identity entry replaced, and that before it is added.
        plain.identity[0].second = QStringLiteral("GR8x");
        sim.addDevice(plain);
        sim.addDevice(SimDeviceProfile::numbered(1, loopback(11)));
        // Fatal on purpose: after a fatal failure in SetUp the test body is not run, and the
        // bodies rely on both devices having a key and a manager.
        ASSERT_TRUE(startAndDiscover());
    }

    void setStatus(int device, quint32 status)
    {
        // Stored under the device key plus the main unit's key, the same prefix that pathOf puts
        // before its rest. A later call replaces the value, so one test can move a device through
        // several statuses.
        doc.statuses.insert(appendPath(keyOf(device), DeviceManager::kMainUnitKey), status);
    }

    // A path below the device's main unit.
    QString pathOf(int device, const QString& rest = QStringLiteral("0/1")) const
    {
        // With the default rest the path has the device key first, then the main unit's key, then
        // 0/1.
        return appendPath(appendPath(keyOf(device), DeviceManager::kMainUnitKey), rest);
    }

    // The record of a device list naming the devices.
    KXDevData deviceList(const QList<int>& devices)
    {
        KXDevData list;
        list.list()->count = ULONG(devices.size());
        // One element more than needed, so that an empty list still asks for a non-zero size: two
        // devices give three elements and a count of 2. The array comes from COM's task allocator,
        // as arrays in COM records do, and the tests do not free it themselves.
        list.list()->items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * size_t(devices.size() + 1)));
        // Only the id is filled in below, so the other members have to read as zero and null.
        std::memset(list.list()->items, 0, sizeof(tagKXDEV) * size_t(devices.size() + 1));
        for (int i = 0; i < devices.size(); ++i)
            stringToGuid(keyOf(devices.at(i)), list.list()->items[i].id);
        return list;
    }

    // Runs the event loop until the command's GUID has been started count times since the test
    // began, and returns false when pumpUntil gives up. Since the count is a total, a test that
    // has already seen one start must ask for 2 to wait for the next.
    bool waitForStart(const GUID& command, int count = 1)
    {
        const bool ok = pumpUntil([&] { return startedFor(command).size() >= count; });
        if (!ok) {
            // A timeout alone says little, so the log gets each start seen so far and then the
            // state of both sequencers. That tells a request started under another GUID from one
            // that is still waiting. std::as_const keeps the loop from detaching the Qt list.
            for (const StartedRequest& r : std::as_const(*started))
                qInfo() << "started" << r.event << r.guid << r.code << r.dataClass;
            for (int n = 0; n < 2; ++n) {
                auto* seq = managerOf(n)->sequencer();
                qInfo() << "device" << n << int(seq->state()) << seq->eventCount() << seq->requestCount()
                        << int(seq->connectSequence().state()) << seq->isRunning();
            }
        }
        return ok;
    }
};

// Sends each row's command to the plain device and checks the one request it starts. A row with a
// record is first sent with a wrong size and then without its record. Since no GUID occurs twice
// in the table, finding exactly one start at the end also shows that those two refused calls
// started nothing.
TEST_F(CommandTable, EveryOneDeviceCommandStartsItsRequest)
{
    // The code tells apart rows that share a data class: DSDPrm stands at 13 and 53, DSDLink at 31
    // to 36 and at 39. The status is 1 except for four reads, which need more and are sent at 2,
    // and the two calibration commands, sent at 3.
    const CommandCase cases[] = {
        {"recallScene", CommandGuid::RecallScene, int(kxScnRecordSize), 1, 4, className<DSDRecall>()},
        {"storeScene", CommandGuid::StoreScene, int(kxScnRecordSize), 1, 5, className<DSDStore>()},
        {"setScene", CommandGuid::SetScene, int(kxScnRecordSize), 1, 6, className<DSDSetScn>()},
        {"deleteScene", CommandGuid::DeleteScene, kAny, 1, 7, className<DSDDelScn>()},
        {"getLog", CommandGuid::GetLog, int(kxAmpRecordSize), 1, 8, className<DSDGetLog>()},
        {"setParameter", CommandGuid::SetParameter, int(kxPrmRecordSize), 1, 13, className<DSDPrm>()},
        {"setRole", CommandGuid::SetRole, int(kxRoleRecordSize), 1, 15, className<DSDSetRole>()},
        {"identify", CommandGuid::Identify, int(kxDwordRecordSize), 1, 16, className<DSDIdentify>()},
        {"identifyRLQ", CommandGuid::IdentifyRLQ, int(kxDwordRecordSize), 1, 17, className<DSDIdentifyRLQ>()},
        {"setComponentPreset", CommandGuid::SetComponentPreset, int(kxCptPresetRecordSize), 1, 21,
         className<DSDCptPreset>()},
        {"getClock", CommandGuid::GetClock, kAny, 2, 22, className<DSDGetClock>()},
        {"getBattery", CommandGuid::GetBattery, kAny, 2, 23, className<DSDGetBattery>()},
        {"checkAlert", CommandGuid::CheckAlert, int(kxStrRecordSize), 1, 24, className<DSDChkAlert>()},
        {"getAlert", CommandGuid::GetAlert, kAny, 1, 26, className<DSDGetAlert>()},
        {"startCalibration", CommandGuid::StartCalibration, int(kxDwordRecordSize), 3, 27, className<DSDStCalib>()},
        {"stopCalibration", CommandGuid::StopCalibration, int(kxDwordRecordSize), 3, 28, className<DSDStopCalib>()},
        {"setLibrary", CommandGuid::SetLibrary, int(kxStrRecordSize), 1, 29, className<DSDSetLibrary>()},
        {"getLibrary", CommandGuid::GetLibrary, int(kxStrRecordSize), 1, 30, className<DSDGetLibrary>()},
        {"addCLink", CommandGuid::AddCLink, int(kxLinkRecordSize), 1, 31, className<DSDLink>()},
        {"addCLinkCpt", CommandGuid::AddCLinkCpt, int(kxLinkRecordSize), 1, 32, className<DSDLink>()},
        {"delCLinkCpt", CommandGuid::DelCLinkCpt, int(kxLinkRecordSize), 1, 33, className<DSDLink>()},
        {"setCLink", CommandGuid::SetCLink, int(kxLinkRecordSize), 1, 34, className<DSDLink>()},
        {"addLLink", CommandGuid::AddLLink, int(kxLinkRecordSize), 1, 35, className<DSDLink>()},
        {"delLLink", CommandGuid::DelLLink, kAny, 1, 36, className<DSDLink>()},
        {"addLLinkItem", CommandGuid::AddLLinkItem, int(kxLinkItemRecordSize), 1, 37, className<DSDLinkItem>()},
        {"delLLinkItem", CommandGuid::DelLLinkItem, kAny, 1, 38, className<DSDLinkItem>()},
        {"setLLink", CommandGuid::SetLLink, int(kxLinkRecordSize), 1, 39, className<DSDLink>()},
        {"getWordClock", CommandGuid::GetWordClock, kAny, 2, 40, className<DSDGetWc>()},
        {"getCalibration", CommandGuid::GetCalibration, kAny, 2, 41, className<DSDGetCalib>()},
        {"reboot", CommandGuid::Reboot, kAny, 1, 42, className<DSDReboot>()},
        {"setScheduler", CommandGuid::SetScheduler, kAny, 1, 43, className<DSDSetScheduler>()},
        {"getExtPort", CommandGuid::GetExtPort, kAny, 1, 45, className<DSDGetExtPort>()},
        {"setExtPort", CommandGuid::SetExtPort, int(kxDwordRecordSize), 1, 46, className<DSDSetExtPort>()},
        {"faultOutput", CommandGuid::FaultOutput, kAny, 1, 50, QString()},
        {"sendParameter", CommandGuid::SendParameter, int(kxPrmRecordSize), 1, 53, className<DSDPrm>()},
        {"getParameter", CommandGuid::GetParameter, int(kxPrmRecordSize), 1, 54, className<DSDGetPrm>()},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, because the document keeps the previous one: checkAlert at status
        // 1 follows getBattery at 2.
        setStatus(0, c.status);
        // A fresh record for each row, so that the select bit set for code 13 does not reach the
        // rows after it.
        AnyRecord record;
        // An immediate change: a held one would start under the tick's GUID.
        if (c.code == 13)
            reinterpret_cast<tagKXPRM*>(record.bytes)->select = 0x80000000u;
        const bool sized = c.size != kAny;
        if (sized) {
            // One byte too many is enough to be refused; the size has to match exactly.
            EXPECT_EQ(request(c.guid, pathOf(0), c.size + 1, record.bytes), E_FAIL);
            EXPECT_EQ(request(c.guid, pathOf(0), c.size, nullptr), E_FAIL);
        }
        // Commands without a record go out with size 0 and a null pointer.
        ASSERT_EQ(request(c.guid, pathOf(0), sized ? c.size : 0, sized ? record.bytes : nullptr), S_OK);
        // Fatal, because the checks below take the first element of the list and an empty one has
        // none.
        ASSERT_TRUE(waitForStart(c.guid));
        const QList<StartedRequest> found = startedFor(c.guid);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.at(0).code, c.code);
        EXPECT_EQ(found.at(0).dataClass, c.dataClass);
    }
}

// Dropped commands mostly answer S_OK, so the result cannot show that they were dropped; only the
// missing start can. Each gated command is sent at a status that does not suit it: GetClock at 1,
// StartCalibration at 2, DeviceAddress at 3. GetBattery goes last to the same device, at a status
// that lets it through, and its start marks the moment to look for the others.
TEST_F(CommandTable, GatesAndUnknownDevicesSendNothing)
{
    AnyRecord record;
    setStatus(0, 1);
    // Reads wait for status 2 or 3, the calibration's start for 3, the
    // address for status 1.
    EXPECT_EQ(request(CommandGuid::GetClock, pathOf(0), 0, nullptr), S_OK);
    setStatus(0, 2);
    EXPECT_EQ(request(CommandGuid::StartCalibration, pathOf(0), int(kxDwordRecordSize), record.bytes), S_OK);
    setStatus(0, 3);
    KXStrInfo path(pathOf(0));
    EXPECT_EQ(trans->Query(&CommandGuid::DeviceAddress, path.record(), int(kxDwordRecordSize), record.bytes), S_OK);
    // A device the Translator has not found: S_OK, except the log request.
    const QString stranger = QStringLiteral("{12345678-0000-0000-0000-000000000000}/x");
    EXPECT_EQ(request(CommandGuid::RecallScene, stranger, int(kxScnRecordSize), record.bytes), S_OK);
    EXPECT_EQ(request(CommandGuid::Reboot, stranger, 0, nullptr), S_OK);
    EXPECT_EQ(request(CommandGuid::GetLog, stranger, int(kxAmpRecordSize), record.bytes), E_FAIL);
    // A path in lower case still names the device.
    EXPECT_EQ(request(CommandGuid::GetBattery, pathOf(0).toLower(), 0, nullptr), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::GetBattery));
    EXPECT_TRUE(startedFor(CommandGuid::GetClock).isEmpty());
    EXPECT_TRUE(startedFor(CommandGuid::StartCalibration).isEmpty());
    EXPECT_TRUE(startedFor(CommandGuid::DeviceAddress).isEmpty());
    EXPECT_TRUE(startedFor(CommandGuid::RecallScene).isEmpty());
    EXPECT_TRUE(startedFor(CommandGuid::Reboot).isEmpty());
}

// Fills records with recognisable values, sends them to one device and reads the values back from
// the data of the started requests. It covers how a path and a record are combined, which parts of
// a path are dropped and which values are converted.
TEST_F(CommandTable, RecordsReachTheRequestData)
{
    setStatus(0, 1);
    tagKXPRM parameter{};
    parameter.id = {1, 2, 3, 4, 5, 0, 6};
    // The top bit asks for an immediate change, so the request starts under SetParameter's own
    // GUID, where the lookup below expects it.
    parameter.select = 0x80000000u;
    const QString path = pathOf(0, QStringLiteral("0/ab"));
    ASSERT_EQ(request(CommandGuid::SetParameter, path.toLower(), int(kxPrmRecordSize), &parameter), S_OK);
    tagKXDWORD two{2};
    ASSERT_EQ(request(CommandGuid::Identify, path, int(kxDwordRecordSize), &two), S_OK);
    KXStrInfo text(QStringLiteral("high temperature"));
    ASSERT_EQ(request(CommandGuid::CheckAlert, appendPath(path, QStringLiteral("alert3")), int(kxStrRecordSize),
                      text.record()),
              S_OK);
    KXAmpData amps;
    amps.list()->count = 2;
    amps.list()->items = static_cast<tagKXAMP*>(CoTaskMemAlloc(2 * sizeof(tagKXAMP)));
    std::memset(amps.list()->items, 0, 2 * sizeof(tagKXAMP));
    // Numbered out of order on purpose: the request has to list 3 before 1, as the record does.
    amps.list()->items[0].no = 3;
    amps.list()->items[1].no = 1;
    ASSERT_EQ(request(CommandGuid::GetLog, path, int(kxAmpRecordSize), amps.list()), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::GetLog));
    ASSERT_TRUE(waitForStart(CommandGuid::CheckAlert));

    // value(0) gives an empty entry when nothing was started, so the cast yields null and the next
    // line fails cleanly instead of reading past the end of the list.
    const auto prm = std::dynamic_pointer_cast<DSDPrm>(startedFor(CommandGuid::SetParameter).value(0).data);
    ASSERT_TRUE(prm);
    // The parameter's id replaces the last part of the path: 0/ab below the main unit becomes
    // 0/1/2/3/4/5/6. The id's zero, between 5 and 6, leaves no part of its own. The command was
    // sent in lower case, yet the request carries the device key in its usual spelling.
    EXPECT_EQ(prm->path, appendPath(pathOf(0, QStringLiteral("0")), QStringLiteral("1/2/3/4/5/6")));
    const auto on = std::dynamic_pointer_cast<DSDIdentify>(startedFor(CommandGuid::Identify).value(0).data);
    ASSERT_TRUE(on);
    // The record held 2 and the request holds 1, so the value is reduced to a flag.
    EXPECT_EQ(on->on, 1);
    const auto alert = std::dynamic_pointer_cast<DSDChkAlert>(startedFor(CommandGuid::CheckAlert).value(0).data);
    ASSERT_TRUE(alert);
    // The name is the last part of the path the command was sent on, while the text comes from the
    // record.
    EXPECT_EQ(alert->name, QStringLiteral("alert3"));
    EXPECT_EQ(alert->text, QStringLiteral("high temperature"));
    const auto log = std::dynamic_pointer_cast<DSDGetLog>(startedFor(CommandGuid::GetLog).value(0).data);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->amps, (QList<quint16>{3, 1}));
    // The device key is gone from the path, which now begins with the main unit's key.
    EXPECT_EQ(log->path, removeFirstPathPart(path));
}

// Sends the same GUIDs to both families and expects the device's model to choose the request. The
// log request has code 9 here, against 8 for the plain device in the table above; the address has
// code 2 for the RLQ device and 1 for the plain one.
TEST_F(CommandTable, AnRlqDeviceGetsItsOwnRequests)
{
    setStatus(0, 1);
    setStatus(1, 1);
    AnyRecord record;
    ASSERT_EQ(request(CommandGuid::GetLog, pathOf(1), int(kxAmpRecordSize), record.bytes), S_OK);
    tagKXDWORD address{0xC0A8000A};
    KXStrInfo path(pathOf(1));
    ASSERT_EQ(trans->Query(&CommandGuid::DeviceAddress, path.record(), int(kxDwordRecordSize), &address), S_OK);
    KXStrInfo plain(pathOf(0));
    ASSERT_EQ(trans->Query(&CommandGuid::DeviceAddress, plain.record(), int(kxDwordRecordSize), &address), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::GetLog));
    // Both address requests start under one GUID, so the second start has to be waited for as
    // well.
    ASSERT_TRUE(waitForStart(CommandGuid::DeviceAddress, 2));
    EXPECT_EQ(startedFor(CommandGuid::GetLog).at(0).code, 9);
    EXPECT_EQ(startedFor(CommandGuid::GetLog).at(0).dataClass, className<DSDGetLogRLQ>());
    // Keyed by data class, because the two devices may start their requests in either order.
    QMap<QString, int> codes;
    for (const StartedRequest& r : startedFor(CommandGuid::DeviceAddress)) {
        codes.insert(r.dataClass, r.code);
        if (r.dataClass == className<DSDIPRLQ>()) {
            EXPECT_EQ(std::static_pointer_cast<DSDIPRLQ>(r.data)->address, 0xC0A8000Au);
        }
    }
    EXPECT_EQ(codes, (QMap<QString, int>{{className<DSDIPRLQ>(), 2}, {className<DSDIP>(), 1}}));
}

// Configure is the reading slot: the answers are in the caller's record when the call returns, so
// nothing is waited for. An unknown device fails here with E_FAIL, whereas most commands sent to
// one answer S_OK.
TEST_F(CommandTable, QueriesAnswerFromTheDeviceManager)
{
    KXStrInfo path(pathOf(1));
    tagKXSTR text{};
    ASSERT_EQ(trans->Configure(&CommandGuid::SerialNumber, path.record(), int(kxStrRecordSize), &text), S_OK);
    // Serial numbers count from 1 while the profiles count from 0, so device 1 reports number 2.
    EXPECT_EQ(wideToString(text.str), QStringLiteral("SIM00002"));
    // The returned string belongs to the caller and comes from COM's task allocator. The pointer
    // is nulled afterwards because the same record receives the next answer.
    CoTaskMemFree(text.str);
    text.str = nullptr;
    ASSERT_EQ(trans->Configure(&CommandGuid::ProgramVersion, path.record(), int(kxStrRecordSize), &text), S_OK);
    EXPECT_EQ(wideToString(text.str), QStringLiteral("1.20"));
    CoTaskMemFree(text.str);
    tagKXDWORD address{};
    ASSERT_EQ(trans->Configure(&CommandGuid::DeviceAddress, path.record(), int(kxDwordRecordSize), &address), S_OK);
    EXPECT_EQ(address.value, loopback(11));
    // A size of 3 does not match the record, so the address is refused although the device is
    // known.
    EXPECT_EQ(trans->Configure(&CommandGuid::DeviceAddress, path.record(), 3, &address), E_FAIL);
    KXStrInfo stranger(QStringLiteral("{12345678-0000-0000-0000-000000000000}"));
    EXPECT_EQ(trans->Configure(&CommandGuid::SerialNumber, stranger.record(), int(kxStrRecordSize), &text), E_FAIL);
    KXCptInfo component;
    EXPECT_EQ(
        trans->Configure(&CommandGuid::ComponentRecord, path.record(), int(kxCptRecordSize) - 1, component.record()),
        E_FAIL);
    KXCptData none;
    // An empty component list is accepted for starting and for stopping the meters; only the wrong
    // size below is refused.
    EXPECT_EQ(trans->Query(&CommandGuid::StartMeters, path.record(), int(kxCptRecordSize), none.list()), S_OK);
    EXPECT_EQ(trans->Query(&CommandGuid::StopMeters, path.record(), int(kxCptRecordSize), none.list()), S_OK);
    EXPECT_EQ(trans->Query(&CommandGuid::StopMeters, path.record(), 4, none.list()), E_FAIL);
}

// The devices come from the record's list here, not from the path, which is the same text for each
// command. Device 0 has status 3 and device 1 status 1, which is why resetPeakHold is expected
// once and the firmware commands twice.
TEST_F(CommandTable, ListCommandsReachEachListedDevice)
{
    setStatus(0, 3);
    setStatus(1, 1);
    KXDevData both = deviceList({0, 1});
    const QString command = QStringLiteral("1/firmware");
    struct ListCase {
        const char* name;
        GUID guid;
        int count;
        QList<int> codes;
        QString dataClass;
    };
    const ListCase cases[] = {
        // Only the online device resets its peak hold.
        {"resetPeakHold", CommandGuid::ResetPeakHold, 1, {10}, className<DSDResetPeakHold>()},
        {"recoverFirmware", CommandGuid::RecoverFirmware, 2, {11, 11}, className<DSDRecoveryFirm>()},
        {"updateFirmware", CommandGuid::UpdateFirmware, 2, {12, 12}, className<DSDFirmUpdate>()},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte too few this time; the refused call must not add to the starts counted below.
        EXPECT_EQ(request(c.guid, command, int(kxDevRecordSize) - 1, both.list()), E_FAIL);
        ASSERT_EQ(request(c.guid, command, int(kxDevRecordSize), both.list()), S_OK);
        ASSERT_TRUE(waitForStart(c.guid, c.count));
        QList<int> codes;
        for (const StartedRequest& r : startedFor(c.guid)) {
            codes.append(r.code);
            EXPECT_EQ(r.dataClass, c.dataClass);
        }
        // The whole list is compared, so an extra start seen by now fails too. The order of the
        // devices does not matter, as both entries of a pair are equal.
        EXPECT_EQ(codes, c.codes);
    }
    ASSERT_EQ(request(CommandGuid::GoOnline, command, int(kxDevRecordSize), both.list()), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::GoOnline, 2));
    QMap<int, QString> online;
    for (const StartedRequest& r : startedFor(CommandGuid::GoOnline))
        online.insert(r.code, r.dataClass);
    // Going online takes a different request for each family: 19 for the plain device, 20 for the
    // RLQ one.
    EXPECT_EQ(online, (QMap<int, QString>{{19, className<DSDOnlineDir>()}, {20, className<DSDOnlineDirRLQ>()}}));
    KXDevData empty;
    // An empty list is valid and simply names no device.
    EXPECT_EQ(request(CommandGuid::RecoverFirmware, command, int(kxDevRecordSize), empty.list()), S_OK);
}

// Sends four paths in one record and expects one request for each known device, not one for each
// path. Device 0 gets x/1 and z/3 although the path of device 1 stands between them, device 1 gets
// y/2, and the fourth path names a device that was never discovered.
TEST_F(CommandTable, PathListsAreGroupedByDevice)
{
    const QString k0 = keyOf(0);
    const QString k1 = keyOf(1);
    KXStrData paths;
    const QStringList texts{
        appendPath(k0, QStringLiteral("x/1")), appendPath(k1, QStringLiteral("y/2")),
        appendPath(k0, QStringLiteral("z/3")),
        appendPath(QStringLiteral("{0000000F-0000-0000-0000-000000000000}"), QStringLiteral("w/4"))};
    paths.list()->count = ULONG(texts.size());
    paths.list()->items = static_cast<tagKXSTR*>(CoTaskMemAlloc(sizeof(tagKXSTR) * size_t(texts.size())));
    for (int i = 0; i < texts.size(); ++i)
        paths.list()->items[i].str = toWideString(texts.at(i));
    struct PathCase {
        const char* name;
        GUID guid;
        int code;
        QString dataClass;
    };
    const PathCase cases[] = {
        {"syncCurrent", CommandGuid::SyncCurrent, 55, className<DSDSyncCur>()},
        {"setAlertPassword", CommandGuid::SetAlertPassword, 25, className<DSDSetAlertPassword>()},
        {"setAlert", CommandGuid::SetAlert, 47, className<DSDSetAlert>()},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(request(c.guid, QStringLiteral("cmd"), int(kxStrRecordSize) + 1, paths.list()), E_FAIL);
        ASSERT_EQ(request(c.guid, QStringLiteral("cmd"), int(kxStrRecordSize), paths.list()), S_OK);
        // Two starts, one for each device that the Translator knows.
        ASSERT_TRUE(waitForStart(c.guid, 2));
        for (const StartedRequest& r : startedFor(c.guid)) {
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.dataClass, c.dataClass);
        }
    }
    QMap<QString, QStringList> synced;
    for (const StartedRequest& r : startedFor(CommandGuid::SyncCurrent)) {
        const auto data = std::static_pointer_cast<DSDSyncCur>(r.data);
        // The device key has been taken off the paths, so the request no longer names its device.
        // Only device 1 was given a path beginning with y, and that identifies it.
        synced.insert(data->paths.value(0).startsWith(QLatin1Char('y')) ? k1 : k0, data->paths);
        // Each device's request also carries the path on which the command itself was sent.
        EXPECT_EQ(wideToString(data->path.get()->record()->str), QStringLiteral("cmd"));
    }
    // A device the Translator does not know gets nothing.
    EXPECT_EQ(startedFor(CommandGuid::SyncCurrent).size(), 2);
    EXPECT_EQ(synced.value(k0), (QStringList{QStringLiteral("x/1"), QStringLiteral("z/3")}));
    EXPECT_EQ(synced.value(k1), (QStringList{QStringLiteral("y/2")}));
    QList<QStringList> items;
    for (const StartedRequest& r : startedFor(CommandGuid::SetAlert))
        items.append(std::static_pointer_cast<DSDSetAlert>(r.data)->items);
    // SetAlert keeps only the last part of each path: x/1 and z/3 become 1 and 3. The search
    // covers all started requests because the order of the devices is not fixed.
    EXPECT_TRUE(items.contains(QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

// Sends commands with an empty path, so that no single device is named. SetIpMode has to reach
// both devices, each through its own family's request, while AbortRequest picks its target by the
// GUID in its record.
TEST_F(CommandTable, AllDeviceCommands)
{
    // The RLQ device at value 0 gets its address back from its identity.
    setStatus(0, 1);
    setStatus(1, 1);
    tagKXDWORD zero{0};
    KXStrInfo none(QString{});
    ASSERT_EQ(trans->Request(&CommandGuid::SetIpMode, none.record(), int(kxDwordRecordSize), &zero), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::SetIpMode, 2));
    QMap<int, QString> modes;
    for (const StartedRequest& r : startedFor(CommandGuid::SetIpMode))
        modes.insert(r.code, r.dataClass);
    EXPECT_EQ(modes, (QMap<int, QString>{{2, className<DSDIPRLQ>()}, {44, className<DSDIpMode>()}}));
    // An address text of three parts gives no address.
    managerOf(1)->deviceOfIndex(0)->ip = QStringLiteral("C0.A8.00");
    // The result stands for the command as a whole: one device whose address cannot be read is
    // enough for E_FAIL.
    EXPECT_EQ(trans->Request(&CommandGuid::SetIpMode, none.record(), int(kxDwordRecordSize), &zero), E_FAIL);

    // An abort reaches the running request it names.
    tagKXDWORD on{1};
    // Set before the command is sent, so that Identify is still running when the abort arrives.
    hangGuid = CommandGuid::Identify;
    ASSERT_EQ(request(CommandGuid::Identify, pathOf(0), int(kxDwordRecordSize), &on), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::Identify));
    KXResultInfo abort;
    abort.record()->guid = CommandGuid::Identify;
    EXPECT_EQ(trans->Request(&CommandGuid::AbortRequest, none.record(), int(kxResultRecordSize) - 1, abort.record()),
              E_FAIL);
    ASSERT_EQ(trans->Request(&CommandGuid::AbortRequest, none.record(), int(kxResultRecordSize), abort.record()), S_OK);
    // The first start is Identify itself, so the abort shows as the second one under the same
    // GUID.
    ASSERT_TRUE(waitForStart(CommandGuid::Identify, 2));
    // Code 0 marks the abort; the Identify request proper has code 16 in the table above.
    EXPECT_EQ(startedFor(CommandGuid::Identify).at(1).code, 0);
}

// The restoration takes every connected, off-line device's settings through
// its own family's synchronisation, forced from the devices; it carries no
// record.
TEST_F(CommandTable, TheRestorationSynchronisesEveryOfflineDeviceFromItsDevice)
{
    KXStrInfo none(QString{});
    tagKXDWORD zero{0};
    // A record of any kind is too much for this command, so even a well-formed one is refused.
    EXPECT_EQ(trans->Request(&CommandGuid::Restoration, none.record(), int(kxDwordRecordSize), &zero), E_FAIL);
    setStatus(0, 1);
    setStatus(1, 1);
    ASSERT_EQ(trans->Request(&CommandGuid::Restoration, none.record(), 0, nullptr), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::Restoration, 2));
    QMap<int, QString> started;
    for (const StartedRequest& r : startedFor(CommandGuid::Restoration)) {
        started.insert(r.code, r.dataClass);
        // The data class decides the cast, so the static cast matches the object. Both families
        // have to carry the same path text.
        const QString text =
            r.dataClass == className<DSDOnlineDir>()
                ? wideToString(std::static_pointer_cast<DSDOnlineDir>(r.data)->path.get()->record()->str)
                : wideToString(std::static_pointer_cast<DSDOnlineDirRLQ>(r.data)->path.get()->record()->str);
        EXPECT_EQ(text, QStringLiteral("3/3"));
    }
    // The same codes and classes as for GoOnline, one for each family.
    EXPECT_EQ(started, (QMap<int, QString>{{19, className<DSDOnlineDir>()}, {20, className<DSDOnlineDirRLQ>()}}));
}

// Follows a device through a change of its key: a record of the wrong size, the real change, the
// same record once more, and a command under the new key. The notifications go straight to
// onNotify, whose S_OK says nothing about the effect, so the keys and the started requests are
// what is checked.
TEST_F(CommandTable, ADeviceRecordWithANewGuidRekeysTheDeviceManager)
{
    DeviceManager* manager = managerOf(0);
    const QString oldKey = keyOf(0);
    KXDevInfo device;
    ASSERT_EQ(CoCreateGuid(&device.record()->id), S_OK);
    // Keeps the simulated device's own MAC, so the record still describes the same device under a
    // new GUID and label.
    device.record()->mac = toWideString(sim.profile(0).mac);
    device.record()->label = toWideString(QStringLiteral("Stage right"));
    device.record()->no = 1;
    KXStrInfo path(oldKey);
    ExternalInterface* external = object->externalInterface();
    EXPECT_EQ(external->onNotify(&CommandGuid::DeviceChanged, path.record(), int(kxDevRecordSize) - 1, device.record()),
              S_OK);
    // The short record was answered with S_OK all the same; the unchanged key shows that it was
    // ignored.
    EXPECT_EQ(keyOf(0), oldKey);
    ASSERT_EQ(external->onNotify(&CommandGuid::DeviceChanged, path.record(), int(kxDevRecordSize), device.record()),
              S_OK);
    const QString newKey = guidToString(device.record()->id);
    TranslatorManager* translator = external->manager();
    // The same object as before: the device manager moves to the new key and is not created again,
    // and the old key finds nothing.
    EXPECT_EQ(translator->managerOfKey(newKey), manager);
    EXPECT_EQ(translator->managerOfKey(oldKey), nullptr);
    EXPECT_EQ(manager->guidString(), newKey);
    // The label changed: it is sent under the new path.
    ASSERT_TRUE(waitForStart(CommandGuid::DeviceChanged));
    const StartedRequest sent = startedFor(CommandGuid::DeviceChanged).at(0);
    EXPECT_EQ(sent.code, 51);
    const auto data = std::static_pointer_cast<DSDSetDevAmp>(sent.data);
    // The path already uses the new key, so the change of key comes before the request is built.
    EXPECT_EQ(data->unitPath, appendPath(newKey, DeviceManager::kMainUnitKey));
    // The request keeps the label from before the change beside the new state.
    EXPECT_EQ(data->previous.label, QStringLiteral("Rack 1"));
    // The same record again changes nothing and sends nothing.
    ASSERT_EQ(external->onNotify(&CommandGuid::DeviceChanged, path.record(), int(kxDevRecordSize), device.record()),
              S_OK);
    // A command under the new key reaches the device.
    ASSERT_EQ(request(CommandGuid::Reboot, newKey, 0, nullptr), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::Reboot));
    // The reboot was sent after the repeated record, so its start is the moment to check that no
    // second label request has appeared.
    EXPECT_EQ(startedFor(CommandGuid::DeviceChanged).size(), 1);
}

// Sends two document-wide notifications with an empty path and expects each to become one request
// for each of the two devices.
TEST_F(CommandTable, ClockAndLanguageGoToThePresentDevices)
{
    tagKXCLOCK clock{};
    clock.flags = 2;
    clock.hour = 6;
    clock.minute = 30;
    KXStrInfo none(QString{});
    ExternalInterface* external = object->externalInterface();
    ASSERT_EQ(external->onNotify(&CommandGuid::ClockSetup, none.record(), int(kxClockRecordSize), &clock), S_OK);
    ASSERT_TRUE(waitForStart(CommandGuid::ClockSetup, 2));
    for (const StartedRequest& r : startedFor(CommandGuid::ClockSetup)) {
        EXPECT_EQ(r.code, 48);
        EXPECT_EQ(r.dataClass, className<DSDClock>());
    }
    KXPrefData preferences;
    preferences.list()->count = 2;
    preferences.list()->items = static_cast<tagKXPREFERENCE*>(CoTaskMemAlloc(2 * sizeof(tagKXPREFERENCE)));
    std::memset(static_cast<void*>(preferences.list()->items), 0, 2 * sizeof(tagKXPREFERENCE));
    // The entry that matters is the second one, and the first stays zeroed, so the language has to
    // be found further down the list. Two entries and two devices still give two requests, one for
    // each device.
    preferences.list()->items[1].kind = CommandGuid::LanguagePreference;
    ASSERT_EQ(external->onNotify(&CommandGuid::Preferences, none.record(), int(kxPrefRecordSize), preferences.list()),
              S_OK);
    // Sent under the single preference's GUID, once per device.
    ASSERT_TRUE(waitForStart(CommandGuid::Preference, 2));
    for (const StartedRequest& r : startedFor(CommandGuid::Preference)) {
        EXPECT_EQ(r.code, 49);
        EXPECT_EQ(r.dataClass, className<DSDAppPref>());
    }
}

} // namespace
