#pragma once
// Editor windows on the shipped document with the simulated devices online:
// the simulator plays the devices on loopback, the Translator the document
// makes from the registry discovers them, and a test takes a device online
// when it needs one. The devices play the fixture model "TestAmp" unless a
// deriving fixture names another model, whose description it writes first.

#include "ProbeControl.h"
#include "WindowDocFixture.h"

#include <DeviceSimulator.h>
#include <DocumentLists.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

// The Translator's network-interface and discovery commands.
inline const GUID kOnlineNetworkInterface = {
    0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
inline const GUID kOnlineDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

class WindowOnline : public WindowDocFixture {
protected:
    // The model the simulated devices play, and how many there are.
    [[nodiscard]] virtual QString simulatedModel() const { return QStringLiteral("TestAmp"); }
    // The model of device n, for a fixture whose devices play different ones.
    [[nodiscard]] virtual QString simulatedModelOf(int) const { return simulatedModel(); }
    [[nodiscard]] virtual int simulatedDevices() const { return 2; }
    // Writes the descriptions of a model of the deriving fixture into the
    // application folder's "Devices", before the devices are found.
    virtual void addDescriptions() {}
    // Gives device n's profile what the fixture's model needs beyond its
    // identity, once the descriptions are in place.
    virtual void shapeProfile(int, SimDeviceProfile&) {}

    // Puts every description of `from` in place of the application folder's
    // own, for a fixture whose devices play a shipped model.
    void copyDescriptions(const QDir& from)
    {
        for (const QString& name : from.entryList(QDir::Files)) {
            QFile::remove(dir.filePath("app/Devices/" + name));
            ASSERT_TRUE(QFile::copy(from.filePath(name), dir.filePath("app/Devices/" + name))) << qPrintable(name);
        }
    }

    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare({QString::fromUtf8(TARNEL_TRANSLATOR_TEST_SERVER)});
        addDescriptions();
        for (int n = 0; n < simulatedDevices(); ++n) {
            SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
            profile.identity[0].second = simulatedModelOf(n);
            shapeProfile(n, profile);
            sim.addDevice(profile);
        }
        ASSERT_TRUE(sim.start());
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        startDocument();
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()),
                  S_OK);
        ASSERT_TRUE(trans);
        KXIpInfo adapter;
        adapter.record()->ip = loopback(2);
        adapter.record()->netmask = 0xFF000000u;
        adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
        ASSERT_EQ(trans->Query(&kOnlineNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()), S_OK);
        ASSERT_EQ(trans->Request(&kOnlineDiscovery, none.record(), 0, nullptr), S_OK);
        ASSERT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            const auto found = documentDevices(list.get());
            if (found.size() != simulatedDevices())
                return false;
            for (const DocumentDevice& device : found) {
                if (mainUnitStatus(list.get(), device.id) != 1)
                    return false;
            }
            return true;
        }));
        // In the simulator's order: device n answers at loopback 10 + n.
        for (const DocumentDevice& device : documentDevices(list.get()))
            devices.append(guidToString(device.id));
        std::sort(devices.begin(), devices.end(),
                  [&](const QString& a, const QString& b) { return macOf(a) < macOf(b); });
    }
    void TearDown() override
    {
        trans.reset();
        WindowDocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }
    QString macOf(const QString& device)
    {
        for (const DocumentDevice& d : documentDevices(list.get())) {
            if (guidToString(d.id) == device)
                return d.mac;
        }
        return QString();
    }
    // Takes the device online as the program does, through the Translator's
    // online request ("3/4": online without comparing or transferring
    // anything). Only that request opens the connection the device keeps
    // while online with extended access; a status written into the document
    // would leave the device on whatever connection a poll had opened.
    void goOnline(const QString& device)
    {
        tagKXDEV item{};
        stringToGuid(device, item.id);
        tagKXDEVS one{1, &item};
        KXStrInfo key(QStringLiteral("3/4"));
        ASSERT_EQ(trans->Request(&DocGuid::OnlineDirection, key.record(), int(kxDevRecordSize), &one), S_OK);
        ASSERT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return mainUnitStatus(list.get(), item.id) == 3;
        })) << qPrintable(device);
    }
    // The simulator's address of a parameter of component 1 of a memory (1
    // unless named), in the document's numbering.
    static QByteArray simAddress(quint16 element, quint16 x, quint16 y, quint16 parameter, quint8 memory = 1)
    {
        // The unit word (the memory in its high byte), then the component.
        QByteArray address = QByteArray(1, char(memory)) + '\0' + QByteArray::fromHex("00000001");
        for (const quint16 word : {element, x, y, parameter})
            address += char(word >> 8) + QByteArray(1, char(word & 0xFF));
        return address + QByteArray(4, '\0');
    }
    static QByteArray simAddress(const KXPRM_ID& id) { return simAddress(id.elm, id.x, id.y, id.prm); }
    // A parameter of component 1 of a memory (1 unless named) as the
    // simulated device n keeps it: a 16-bit value; 0x7FFF when it holds none
    // of that size.
    qint16 simValue(int n, quint16 element, quint16 x, quint16 y, quint16 parameter, quint8 memory = 1) const
    {
        const QByteArray value = sim.parameterValue(n, simAddress(element, x, y, parameter, memory)).second;
        return value.size() == 2 ? qint16((quint8(value[0]) << 8) | quint8(value[1])) : qint16(0x7FFF);
    }
    // The gain as the simulated device n keeps it.
    qint16 simGain(int n) const { return simValue(n, kGain.elm, kGain.x, kGain.y, kGain.prm); }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
    QStringList devices;
};
