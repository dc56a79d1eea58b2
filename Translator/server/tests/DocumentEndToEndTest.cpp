// The document makes the Translator through the registry, as the suite
// does; the network-interface command and discovery then bring simulated
// devices into the document.
// The devices go into the document's own device collection, in the area a
// new project starts with.

#include "DeviceTestPaths.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "DocumentDiscovery.h"
#include "KXInfo.h"
#include "TestPaths.h"
#include "TestDatabases.h"

#include <CoreGuids.h>
#include <DeviceSimulator.h>
#include <GuidPath.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>

namespace {

const GUID kDeviceAddress = {0x58AE26F9, 0xF1D5, 0x4C84, {0xBB, 0xCE, 0x02, 0xDE, 0xFB, 0xAA, 0x15, 0xB7}};

class DocumentEndToEnd : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER));
    }

    void TearDown() override
    {
        trans.reset();
        DocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    // Starts `count` simulated "TestAmp" devices and the document, sets the
    // network interface and discovers them; the project's areas once every
    // device is in the document and present.
    QList<GUID> startAndDiscover(int count)
    {
        for (int n = 0; n < count; ++n) {
            SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
            profile.identity[0].second = QStringLiteral("TestAmp");
            sim.addDevice(profile);
        }
        if (!sim.start())
            return {};
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        if (FAILED(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid())))
            return {};
        const bool found = discoverIntoDocument(trans.get(), list.get(), count, loopback(2));
        return found ? documentAreas(list.get()) : QList<GUID>{};
    }

    // The Translator knows a device manager under the key.
    bool answersUnder(const QString& key)
    {
        KXStrInfo path(key);
        DWORD address = 0;
        return trans->Configure(&kDeviceAddress, path.record(), int(sizeof address), &address) == S_OK;
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
};

TEST_F(DocumentEndToEnd, DiscoveryBringsTwoDevicesIntoTheDocument)
{
    const QList<GUID> projectAreas = startAndDiscover(2);
    ASSERT_EQ(projectAreas.size(), 1);
    QStringList macs;
    for (const DocumentDevice& device : documentDevices(list.get())) {
        macs.append(device.mac);
        EXPECT_EQ(device.area, projectAreas.at(0));
    }
    macs.sort();
    EXPECT_EQ(macs, (QStringList{sim.profile(0).mac, sim.profile(1).mac}));
}

// A device record written with a new GUID: the document tells the Translator,
// whose device manager answers under the new key from then on.
TEST_F(DocumentEndToEnd, ADeviceRecordWithANewGuidRekeysTheDeviceManager)
{
    ASSERT_EQ(startAndDiscover(1).size(), 1);
    const QString oldKey = guidToString(documentDevices(list.get()).at(0).id);
    EXPECT_TRUE(answersUnder(oldKey));
    KXDevInfo device;
    DocPath path(oldKey);
    ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), device.record()), S_OK);
    ASSERT_EQ(CoCreateGuid(&device.record()->id), S_OK);
    const QString newKey = guidToString(device.record()->id);
    ASSERT_EQ(setInWrite(DocGuid::Device, oldKey, device.record()), S_OK);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return answersUnder(newKey);
    }));
    EXPECT_FALSE(answersUnder(oldKey));
}

// With the device online in the document, a parameter written through the
// document changes the simulated device, and a change made at the device
// comes back into the document.
TEST_F(DocumentEndToEnd, ParameterChangesTravelBothWaysWhileTheDeviceIsOnline)
{
    ASSERT_EQ(startAndDiscover(1).size(), 1);
    const GUID device = documentDevices(list.get()).at(0).id;
    const QString unit = guidToString(device) + "/" + kxNullGuidText;
    DocPath unitPath(unit);
    DWORD online = 3;
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unitPath.record(), int(sizeof online), &online), S_OK);
    ASSERT_EQ(mainUnitStatus(list.get(), device), 3u);

    // Memory 1's attenuation, a 16-bit value.
    const KXPRM_ID attenuation{1, 5, 0, 0, 1, 0, 0};
    const QString memory = unit + "/1";
    KXPrmInfo write;
    write.record()->id = attenuation;
    write.record()->select = 16;
    DocPath memoryPath(memory);
    ASSERT_EQ(list->Get(&DocGuid::Parameter, memoryPath.record(), write.record()), S_OK);
    ASSERT_EQ(write.record()->vals[kxPrmValueSlot].type, DWORD(KXPrmType::Int16));
    write.record()->vals[kxPrmValueSlot].value.i16 = -20;
    ASSERT_EQ(setInWrite(DocGuid::Parameter, memory, write.record()), S_OK);

    // The device keys the value by the unit address (memory 1, unit 0) and the
    // six identifiers as they were sent.
    const QByteArray address = QByteArray::fromHex("0100"
                                                   "00000001"
                                                   "0005"
                                                   "0000"
                                                   "0000"
                                                   "0001"
                                                   "00000000");
    const QPair<quint16, QByteArray> written{0x0002, QByteArray::fromHex("ffec")};
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return sim.parameterValue(0, address) == written;
    }));

    sim.sendMessage(
        0, 0x0000, 0x01, 0x00,
        {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(5), SimParam::u16(0), SimParam::u16(0),
          SimParam::u16(1), SimParam::u32(0), SimParam::u16(0x0002), SimParam::blob(QByteArray::fromHex("ffe2"))}});
    KXPrmInfo read;
    read.record()->id = attenuation;
    read.record()->select = 16;
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        read.record()->vals[kxPrmValueSlot] = KXPRM_VAL{};
        return SUCCEEDED(list->Get(&DocGuid::Parameter, memoryPath.record(), read.record()))
               && read.record()->vals[kxPrmValueSlot].value.i16 == -30;
    }));
}

// The device goes while the user writes to it as fast as a control can:
// the windows hear it lost, never online again on their own, and found
// again once the search the Translator makes for it brings its answer.
TEST_F(DocumentEndToEnd, ADeviceThatGoesWhileWrittenToIsAnnouncedLostAndFoundAgain)
{
    ASSERT_EQ(startAndDiscover(1).size(), 1);
    const GUID device = documentDevices(list.get()).at(0).id;
    const QString unit = guidToString(device) + "/" + kxNullGuidText;
    DocPath unitPath(unit);
    DWORD online = 3;
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unitPath.record(), int(sizeof online), &online), S_OK);
    const QString memory = unit + "/1";
    KXPrmInfo write;
    write.record()->id = {1, 5, 0, 0, 1, 0, 0};
    write.record()->select = 16;
    DocPath memoryPath(memory);
    ASSERT_EQ(list->Get(&DocGuid::Parameter, memoryPath.record(), write.record()), S_OK);
    sink1.notes.clear();
    constexpr int kWrites = 600;
    for (int n = 0; n < kWrites; ++n) {
        write.record()->vals[kxPrmValueSlot].value.i16 = qint16(-(n % 60));
        setInWrite(DocGuid::Parameter, memory, write.record());
        QCoreApplication::processEvents();
        if (n == kWrites / 2)
            sim.closeConnection(0);
    }
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return mainUnitStatus(list.get(), device) == 1;
    }));
    QList<quint32> heard;
    for (const auto& note : sink1.notes) {
        quint32 status = 0;
        if (note.event == guidToString(DocGuid::DeviceStatus) && note.path == unit && note.data.size() >= 4) {
            std::memcpy(&status, note.data.constData(), sizeof status);
            heard.append(status);
        }
    }
    EXPECT_EQ(heard, (QList<quint32>{0, 1}));
    EXPECT_TRUE(answersUnder(guidToString(device)));
}

} // namespace
