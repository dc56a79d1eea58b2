#pragma once
// The online synchronisation against a simulated device with two units (the
// device itself and one amplifier), both Offline and holding what the project
// holds; each test changes one side before it runs a request.

#include "OnlineDocument.h"
#include "SeqFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <CreateSceneTable.h>
#include <DevSeqOnline.h>
#include <DocumentAccess.h>
#include <ManagerRequests.h>
#include <PrmValue.h>
#include <RequestCodes.h>

#include <QDir>
#include <QFile>

namespace onlineseq {

// Not DeviceManager::kMainUnitKey: no order holds between the statics of two files.
const QString kMainKey = QString::fromLatin1(kxNullGuidText);
const QString kAmpKey = QStringLiteral("{A2000000-0000-0000-0000-0000000000A2}");
constexpr quint8 kAmpIndex = 2;
const QString kDeviceModel = QStringLiteral("GX-8");
const QString kAmpModel = QStringLiteral("GX-AMP");
const QByteArray kGpiOut("gpi-out-default");

// The device unit's own description holds the amplifier settings too.
const char kDeviceDescription[] = R"(<Device>
  <Dev evtmax="0"/>
  <GPI inputs="0" outputs="1"/>
  <Mem id="1" storage="scn" safe="1"/>
  <Mem id="3" storage="scn"/>
  <Prm id="ampSetupLabel" mem="1" address="2/0/0/0/1/0"/>
  <Prm id="ampSetupChLabel" mem="1" address="2/0/0/0/2/0" x="2"/>
  <Prm id="devSetupLabel" mem="0" address="1/0/0/0/1/0"/>
  <Prm id="devSetupId" mem="0" address="1/0/0/0/2/0"/>
  <Prm id="devSetupDioAutoScanMode" mem="0" address="1/0/0/0/3/0"/>
  <Prm id="devSetupLanguage" mem="0" address="1/0/0/0/5/0"/>
  <MasterSelects id="0/1/0/0/0/4/0"/>
  <Scns num="4"/>
</Device>)";

const char kAmpDescription[] = R"(<Device>
  <Dev evtmax="0"/>
  <Mem id="1" storage="scn" safe="1"/>
  <Mem id="3" storage="scn"/>
  <Prm id="ampSetupLabel" mem="1" address="2/0/0/0/1/0"/>
  <Prm id="ampSetupChLabel" mem="1" address="2/0/0/0/2/0" x="2"/>
</Device>)";

// The address of a parameter as the simulator keys it: the unit address
// and the six id numbers, each as sent.
inline QByteArray simAddress(quint16 unit, const char* id)
{
    KXPRM_ID prm{};
    stringToPrmId(&prm, QString::fromLatin1(id));
    QByteArray out;
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    put(unit, 2);
    put(prm.cpt, 4);
    put(prm.elm, 2);
    put(prm.x, 2);
    put(prm.y, 2);
    put(prm.prm, 2);
    put(prm.index, 4);
    return out;
}

inline QByteArray textBytes(const QString& value)
{
    return value.toLatin1() + '\0';
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace onlineseq

using namespace onlineseq;

class OnlineSequenceTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        releaseDocument();
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&online)));
        online.dataFolder = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
        online.ampLabels = {{kMainKey, QString()}, {kAmpKey, QStringLiteral("Amp 2")}};
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kDeviceModel), kDeviceDescription));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/") + kAmpModel), kAmpDescription));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("app/Devices/GX-8_GPI-OUT.PLT")), kGpiOut));
    }

    // The project's scene table of a unit of the model with the project's scenes.
    [[nodiscard]] QByteArray sceneImage(const QString& model)
    {
        CCreateSceneTable table(model, QStringLiteral("{manager}"), kMainKey, 4);
        EXPECT_TRUE(table.createTable(dir.path()));
        return table.image();
    }

    // The device and its amplifier, both Offline, holding the files and
    // settings the project holds; extra files are added to the device's
    // (or, given as null, taken from it).
    void startDevice(const QMap<QString, QByteArray>& extraFiles = {})
    {
        // The scene the device reports as current (an unset flag reads 0)
        // must be one the project carries, or taking it in fails.
        if (online.scenes.isEmpty())
            online.scenes.insert(0, QStringLiteral("Start"));
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.identity = {{QStringLiteral("DNAME"), kDeviceModel},
                            {QStringLiteral("DLABEL"), QStringLiteral("Stage")},
                            {QStringLiteral("DEVID"), QStringLiteral("7")},
                            {QStringLiteral("AMPNO"), QStringLiteral("0")},
                            {QStringLiteral("AMPNAME"), kAmpModel}};
        profile.files = {{QStringLiteral("g:\\AMP00\\SCENE\\SCN_LST.DAT"), sceneImage(kDeviceModel)},
                         {QStringLiteral("g:\\AMP02\\SCENE\\SCN_LST.DAT"), sceneImage(kAmpModel)},
                         {QStringLiteral("g:\\GPI-OUT.PLT"), kGpiOut}};
        // A null entry stands for a file the device does not hold.
        for (auto it = extraFiles.cbegin(); it != extraFiles.cend(); ++it) {
            if (it.value().isNull())
                profile.files.remove(it.key());
            else
                profile.files.insert(it.key(), it.value());
        }
        DevExistInfo amp;
        amp.ampName = kAmpModel;
        startUnits(profile, amp);
        if (HasFatalFailure())
            return;
        sim.setParameterValue(0, simAddress(0x0000, "1/0/0/0/1/0"), 0x0301, textBytes(doc.devices.at(0).label));
        sim.setParameterValue(0, simAddress(0x0000, "1/0/0/0/2/0"), 0x0104,
                              QByteArray::fromHex(QByteArray::number(doc.devices.at(0).no, 16).rightJustified(8, '0')));
        sim.setParameterValue(0, simAddress(0x0102, "2/0/0/0/1/0"), 0x0301, textBytes(QStringLiteral("Amp 2")));
        ASSERT_TRUE(QDir().mkpath(online.dataFolder + QStringLiteral("Devs/") + device->guidString()));
        // Both models keep their scenes in memories 1 and 3. A transfer from
        // the devices writes into these folders and makes none of its own.
        makeMemoryFolders({QStringLiteral("1"), QStringLiteral("3")});
        use<DevSeqOnline>(RequestCode::Online);
        doc.notes.clear();
    }

    // The simulated device with the profile and its amplifier unit amp
    // (number kAmpIndex), both Offline.
    void startUnits(const SimDeviceProfile& profile, DevExistInfo amp)
    {
        startSimulated(profile);
        if (HasFatalFailure())
            return;
        amp.ampNo = QString::number(kAmpIndex);
        device->registerUnit(kAmpIndex, kAmpKey, amp);
        setStatuses(1);
        ASSERT_EQ(doc.devices.size(), 1);
    }

    // The folders of these memories of both units, as a saved project holds
    // one for every memory of a unit's model.
    void makeMemoryFolders(const QStringList& memories)
    {
        for (const QString& key : {kMainKey, kAmpKey}) {
            for (const QString& memory : memories)
                ASSERT_TRUE(QDir().mkpath(localPath(key + QLatin1Char('/') + memory)));
        }
    }

    void setStatuses(quint32 status)
    {
        for (const QString& key : {kMainKey, kAmpKey})
            doc.statuses.insert(device->guidString() + QLatin1Char('/') + key, status);
    }
    [[nodiscard]] quint32 statusOf(const QString& key) const
    {
        return doc.statuses.value(device->guidString() + QLatin1Char('/') + key);
    }

    // The request of another family of the synchronisation comes with its
    // own data and code.
    template <class Data = DSDOnlineDir>
    GUID goOnline(const QString& request, int code = RequestCode::Online, const GUID& guid = newGuid())
    {
        auto data = std::make_unique<Data>();
        KXStrInfo path(request);
        data->path = HeldRecord<KXStrInfo>(*path.record());
        return SeqFixture::request(code, std::move(data), guid);
    }

    // Runs a request to its end and gives its final result.
    template <class Data = DSDOnlineDir>
    FakeDocument::Note run(const QString& request, int code = RequestCode::Online)
    {
        goOnline<Data>(request, code);
        EXPECT_TRUE(settle());
        const QList<FakeDocument::Note> all = results();
        return all.isEmpty() ? FakeDocument::Note{} : all.last();
    }

    [[nodiscard]] QList<SimRequest> sent(quint16 commandClass, quint16 subClass) const
    {
        QList<SimRequest> out;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == commandClass && r.record.subClass == subClass)
                out.append(r);
        }
        return out;
    }

    // Every command of the synchronisation: sync mode, file digests,
    // parameter reads and flags.
    [[nodiscard]] int syncCommands() const
    {
        return int(sent(0x00, 0x04).size() + sent(0x02, 0x04).size() + sent(0x01, 0x00).size()
                   + sent(0xF1, 0x00).size());
    }

    [[nodiscard]] QString localPath(const QString& rest) const
    {
        return online.dataFolder + QStringLiteral("Devs/") + device->guidString() + QLatin1Char('/') + rest;
    }

    static QString error(int state, int step, int code) { return DevSeqOnline::internalErrorText(state, step, code); }

    OnlineDocument online{doc};
};
