// A device lost in the middle of a request, its connection closed, the
// simulator stopped or the device fallen silent until its check runs out:
// whichever family the request belongs to, it ends with one failure (the
// event log one for each unit it had still to read), posted as soon as the
// device manager goes and so well within a command's time-out; a
// synchronisation leaves the project's working folder as it found it, and a
// silent device that still reads its connection finds its units back in
// normal sync mode.

#include "OnlineRlqFixture.h"

#include <ActiveSenseManager.h>
#include <DevSeqFirmUpdate.h>
#include <DevSeqLog.h>
#include <DevSeqPrm.h>
#include <DevSeqRole.h>
#include <DevSeqScene.h>
#include <FirmRequests.h>
#include <RecordRoutines.h>

#include <QCoreApplication>
#include <QDirIterator>

namespace lostdevice {

enum class Family { Parameter, SceneStore, EventLog, Role, ToDevices, FromDevices, Rlq, Firmware };
enum class Loss { Closed, Stopped, Silent };

struct LostCase {
    const char* name;
    Family family;
    GUID command;
    // The device holds back its answers to this command from the moment the
    // request posts a progress of at least holdFrom (at once when 0): the
    // request is under way, and waits, once the command went out after that.
    quint16 heldClass;
    quint16 heldSub;
    quint32 holdFrom;
    // The request has left the units in a sync mode when it is lost.
    bool syncMode;
    // One result per unit instead of one under the device.
    bool byUnit;
};

// A synchronisation is lost in its transfer: to the devices as it writes
// the device's label, having changed the working folder; from them as it
// puts the units back into their synchronisation mode; the RLQ series'
// while it reads the device's current data.
const LostCase kLostCases[] = {
    {"Parameter", Family::Parameter, CommandGuid::SetParameter, 0x01, 0x00, 0, false, false},
    {"SceneStore", Family::SceneStore, CommandGuid::StoreScene, 0x00, 0x06, 0, false, false},
    {"EventLog", Family::EventLog, CommandGuid::GetLog, 0x02, 0x00, 0, false, true},
    {"Role", Family::Role, CommandGuid::SetRole, 0x02, 0x01, 0, false, false},
    {"OnlineToDevices", Family::ToDevices, CommandGuid::GoOnline, 0x01, 0x00, 51, true, false},
    {"OnlineFromDevices", Family::FromDevices, CommandGuid::GoOnline, 0x00, 0x04, 52, true, false},
    {"OnlineRlq", Family::Rlq, CommandGuid::GoOnline, 0x02, 0x04, 0, false, false},
    {"Firmware", Family::Firmware, CommandGuid::UpdateFirmware, 0x02, 0x04, 0, false, false},
};

const char* lossName(Loss loss)
{
    return loss == Loss::Closed ? "Closed" : loss == Loss::Stopped ? "Stopped" : "Silent";
}

// The case by name in test names and messages, not by its bytes.
void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(Loss loss, std::ostream* os)
{
    *os << lossName(loss);
}

const char kLostPackage[] = R"(<FirmUpdateDescs>
  <FirmUpdateDesc dev="GX-8">
    <Prog><File src="Prog" name="main.bin" dst="g:\PROG\main.bin"/></Prog>
  </FirmUpdateDesc>
</FirmUpdateDescs>)";

} // namespace lostdevice

using namespace lostdevice;

class LostDeviceTest : public OnlineRlqTest, public ::testing::WithParamInterface<std::tuple<LostCase, Loss>> {
protected:
    // Every file and folder under the working folder with its content.
    [[nodiscard]] QMap<QString, QByteArray> workingFolder() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(online.dataFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            out.insert(path, it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : "<folder>");
        }
        return out;
    }

    // Starts the device of the family and its request, under the command
    // GUID as the Translator passes it.
    void startRequest(const LostCase& c)
    {
        if (c.family == Family::Rlq) {
            startRlqDevice({{QStringLiteral("CURRENT:\\0000\\CURRENT.PST"), "setup"}});
        } else if (c.family == Family::FromDevices) {
            startDevice({{QStringLiteral("CURRENT:\\0102\\GLOBAL_SAFE.PST"), "recall-safe"}});
        } else {
            startDevice();
        }
        if (HasFatalFailure())
            return;
        // Armed inside the progress post, before the step's command leaves.
        const auto arm = [this, c] {
            sim.setReplyMode(0, c.heldClass, c.heldSub, SimReplyMode::Hold);
            sentBeforeHold = int(sent(c.heldClass, c.heldSub).size());
            armed = true;
        };
        if (c.holdFrom == 0) {
            arm();
        } else {
            doc.onNotify = [this, c, arm](const GUID& event, const QString&, int, void* data) {
                const auto* result = static_cast<const KXRESULT*>(data);
                if (!armed && event == TransGuid::Result && result && result->result == DevSeqBase::kInProgress
                    && result->progress >= c.holdFrom)
                    arm();
            };
        }
        before = workingFolder();
        switch (c.family) {
        case Family::Parameter: {
            use<DevSeqPrm>(RequestCode::Parameter);
            tagKXPRM record{};
            record.id = {1, 2, 3, 4, 5, 0, 6};
            record.vals[kxPrmValueSlot].type = KXPrmType::UInt16;
            record.vals[kxPrmValueSlot].value.u16 = 1;
            record.select = 0x80000000u;
            request(RequestCode::Parameter,
                    std::make_unique<DSDPrm>(unitPath() + QStringLiteral("/0/1/2/3/4/5/6"), record), c.command);
            break;
        }
        case Family::SceneStore: {
            use<DevSeqStore>(RequestCode::StoreScene);
            auto data = std::make_unique<DSDStore>();
            data->path = device->guidString() + QLatin1Char('/') + kAmpKey
                         + QStringLiteral("/1/{0C1D2E3F-4A5B-4C6D-8E7F-8091A2B3C4D5}");
            tagKXSCN scene{};
            scene.no = 3;
            scene.label = toWideString(QStringLiteral("Late"));
            data->scene = HeldRecord<KXScnInfo>(scene);
            CoTaskMemFree(scene.label);
            request(RequestCode::StoreScene, std::move(data), c.command);
            break;
        }
        case Family::EventLog: {
            use<DevSeqGetLog>(RequestCode::GetLog);
            auto data = std::make_unique<DSDGetLog>();
            data->amps = {0, kAmpIndex};
            data->path = dir.filePath(QStringLiteral("alerts.csv"));
            request(RequestCode::GetLog, std::move(data), c.command);
            break;
        }
        case Family::Role: {
            use<DevSeqSetRole>(RequestCode::SetRole);
            doc.administratorPassword = QStringLiteral("admin");
            auto data = std::make_unique<DSDSetRole>();
            tagKXROLE role{1, toWideString(QStringLiteral("Operator")), 0x0F, toWideString(QStringLiteral("pw"))};
            tagKXROLES list{1, &role};
            EXPECT_TRUE(copyRoleRecords(&list, data->roles.list()));
            CoTaskMemFree(role.label);
            CoTaskMemFree(role.password);
            request(RequestCode::SetRole, std::move(data), c.command);
            break;
        }
        case Family::ToDevices:
            goOnline(QStringLiteral("3/2"), RequestCode::Online, c.command);
            break;
        case Family::FromDevices:
            goOnline(QStringLiteral("3/3"), RequestCode::Online, c.command);
            break;
        case Family::Rlq:
            goRlq(QStringLiteral("3/3"), c.command);
            break;
        case Family::Firmware: {
            use<DevSeqFirmUpdate>(RequestCode::FirmwareUpdate);
            const QString folder = dir.filePath(QStringLiteral("package"));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Prog")));
            ASSERT_TRUE(writeFile(folder + QStringLiteral("/Prog/main.bin"), "M2"));
            ASSERT_TRUE(writeFile(folder + QStringLiteral("/desc.xml"), kLostPackage));
            request(RequestCode::FirmwareUpdate, std::make_unique<DSDFirmUpdate>(folder + QStringLiteral("/desc.xml")),
                    c.command);
            break;
        }
        }
    }

    [[nodiscard]] bool underWay(const LostCase& c) const
    {
        return armed && sent(c.heldClass, c.heldSub).size() > sentBeforeHold;
    }

    [[nodiscard]] QList<FakeDocument::Note> finals(const GUID& command) const
    {
        QList<FakeDocument::Note> out;
        for (const FakeDocument::Note& n : results()) {
            if (n.guid == command && n.result != DevSeqBase::kInProgress)
                out.append(n);
        }
        return out;
    }

    // Whether the device check posted the removal. Whatever the device still
    // sends after it fell silent (an answer already on its way, an
    // acknowledgement) restarts the count, since any data shows the device
    // is there; on a busy machine some of it lands inside the count, so the
    // check may run out up to one more count later.
    bool checkRanOut()
    {
        for (int tick = 0; tick <= ActiveSenseManager::kCheckTicks; ++tick) {
            queue.drainReceiveQueue();
            QCoreApplication::processEvents();
            if (removals.seen)
                return true;
            if (!ticks->step())
                return false;
        }
        return false;
    }

    QMap<QString, QByteArray> before;
    bool armed = false;
    int sentBeforeHold = 0;
};

TEST_P(LostDeviceTest, EndsTheRequestWithOneFailure)
{
    const LostCase& c = std::get<0>(GetParam());
    const Loss loss = std::get<1>(GetParam());
    startRequest(c);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pumpUntil([&] { return underWay(c); }));
    ASSERT_TRUE(finals(c.command).isEmpty());
    if (c.family == Family::ToDevices) {
        EXPECT_NE(workingFolder(), before);
    }
    const QString managerPath = device->guidString();

    if (loss == Loss::Closed) {
        sim.closeConnection(0);
    } else if (loss == Loss::Stopped) {
        sim.stop();
    } else {
        // Not even the keep-alives are answered, until the device check
        // runs out; what the device is sent it still takes in.
        removals.seen = false;
        sim.setReplyMode(0, 0xF0, 0x05, SimReplyMode::Silent);
        ASSERT_TRUE(ticks->step(ActiveSenseManager::kCheckTicks));
    }
    // The sequence takes no further step before its device manager goes, on
    // the one housekeeping tick after the removal arrived: no command's
    // time-out has run down by then.
    ASSERT_TRUE(loss == Loss::Silent ? checkRanOut() : waitForRemoval());
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);

    const QStringList paths =
        c.byUnit ? QStringList{managerPath + QLatin1Char('/') + kMainKey, managerPath + QLatin1Char('/') + kAmpKey}
                 : QStringList{managerPath};
    const QList<FakeDocument::Note> ends = finals(c.command);
    ASSERT_EQ(ends.size(), paths.size());
    for (qsizetype i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends.at(i).result, DevSeqBase::kFailed);
        EXPECT_EQ(ends.at(i).message, QStringLiteral("The device was not found."));
        EXPECT_EQ(ends.at(i).path, paths.at(i));
    }
    EXPECT_EQ(workingFolder(), before);
    if (c.syncMode && loss == Loss::Silent) {
        EXPECT_TRUE(sim.waitUntil([&] { return sim.syncMode(0, 0) == 0 && sim.syncMode(0, kAmpIndex) == 0; }))
            << "sync modes " << int(sim.syncMode(0, 0)) << " and " << int(sim.syncMode(0, kAmpIndex));
    }
}

INSTANTIATE_TEST_SUITE_P(LostDevice, LostDeviceTest,
                         ::testing::Combine(::testing::ValuesIn(kLostCases),
                                            ::testing::Values(Loss::Closed, Loss::Stopped, Loss::Silent)),
                         [](const ::testing::TestParamInfo<std::tuple<LostCase, Loss>>& info) {
                             return std::string(std::get<0>(info.param).name) + lossName(std::get<1>(info.param));
                         });
