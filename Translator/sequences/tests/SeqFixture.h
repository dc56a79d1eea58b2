#pragma once
// The sequences against one simulated device through the real manager and
// sequencer, with the manager's document double. The test enters the
// sequences it drives into the factory after start; the others stay the
// manager's test sequences.

#include "TestPaths.h"

#include <DevSeqFactory.h>
#include <DevSeqSteps.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DeviceManagerSequence.h>
#include <ManagerFixture.h>
#include <TranslatorGuids.h>

#include <GuidPath.h>
#include <SimModel.h>
#include <TransportTestSupport.h>

#include <QDir>
#include <QFile>

// Reads the device's keep-alive status and succeeds on its answer.
class DevSeqProbe final : public DevSeqSteps<DevSeqProbe> {
public:
    using DevSeqSteps::DevSeqSteps;
    static int eventOf(int kind, int code) { return mapEvent(kind, code, {3, 22, 24, 25}, {9}); }
    static const Table& table()
    {
        static const Table rows{
            {0, kStartEvent, &DevSeqProbe::start},
            {1, kFirstReplyEvent, &DevSeqProbe::answer},
        };
        return rows;
    }

protected:
    QString resultPath() const override { return managerPath(DeviceManager::kMainUnitKey); }

private:
    friend class DevSeqSteps<DevSeqProbe>;
    void start(DevSeqData*)
    {
        SeqParams none;
        if (send(DeviceCommand::CmdF005, kReadCommand, none))
            setState(1);
        else
            finish(kFailed);
    }
    // The device answers the read with its date and time after the status.
    void answer(DevSeqData* data) { finish(checkReplyPrefix(data, {0x04}, 1) ? kSucceeded : kFailed); }
};

class SeqFixture : public ManagerFixture {
protected:
    static GUID newGuid()
    {
        GUID guid{};
        CoCreateGuid(&guid);
        return guid;
    }

    template <class Seq>
    static void use(int event)
    {
        DevSeqFactory::setMaker(event, [](DeviceManager* owner, const GUID& guid) {
            return std::unique_ptr<DevSeq>(new Seq(owner, guid));
        });
    }

    // Simulated device 0 with the profile, started and discovered.
    void startSimulated(const SimDeviceProfile& profile)
    {
        sim.addDevice(profile);
        start();
        discoverAll();
        device = managerOf(0);
        ASSERT_NE(device, nullptr);
        seq = device->sequencer();
    }

    void startDevice()
    {
        device = startWithOneDevice();
        ASSERT_NE(device, nullptr);
        seq = device->sequencer();
        doc.notes.clear();
    }

    // The device's unit status in the document (3 online).
    void setStatus(quint32 status)
    {
        doc.statuses.insert(device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey, status);
    }

    GUID request(int code, std::unique_ptr<DevSeqData> data, const GUID& guid = newGuid())
    {
        device->dispatch(0, code, std::move(data), guid);
        device->runSequencer();
        return guid;
    }

    // Until the sequencer is idle (0) or, online, waits for work (1).
    bool settle()
    {
        return pumpUntil([&] {
            return (seq->state() == DeviceManagerSequence::State::Idle
                    || seq->state() == DeviceManagerSequence::State::Online)
                   && !seq->isRunning() && seq->requestCount() == 0 && seq->eventCount() == 0;
        });
    }

    void tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            manager->housekeepingTick();
            device->runSequencer();
        }
    }

    [[nodiscard]] QList<FakeDocument::Note> results() const { return doc.notesOf(TransGuid::Result); }

    [[nodiscard]] QString unitPath() const
    {
        return device->guidString() + QLatin1Char('/') + DeviceManager::kMainUnitKey;
    }

    // The first simulated device plays a shipped model as the build's
    // Devices folder describes it: the model's description and the files
    // named after it go into the test's own Devices folder, which the suite
    // and the simulator both read.
    [[nodiscard]] ::testing::AssertionResult shippedProfile(const QString& model, SimDeviceProfile& profile)
    {
        const QDir shipped(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + QStringLiteral("/Devices"));
        const QStringList names = shipped.entryList({model, model + QStringLiteral("_*")}, QDir::Files);
        if (!names.contains(model))
            return ::testing::AssertionFailure() << "no shipped description of " << model.toStdString();
        for (const QString& name : names) {
            const QString local = dir.filePath(QStringLiteral("app/Devices/") + name);
            QFile::remove(local);
            if (!QFile::copy(shipped.filePath(name), local))
                return ::testing::AssertionFailure() << "cannot copy " << name.toStdString();
        }
        SimModel played;
        QString error;
        if (!SimModel::load(model, played, error))
            return ::testing::AssertionFailure() << error.toStdString();
        profile = played.profile(0, loopback(10));
        return ::testing::AssertionSuccess();
    }

    DeviceManager* device = nullptr;
    DeviceManagerSequence* seq = nullptr;
};
