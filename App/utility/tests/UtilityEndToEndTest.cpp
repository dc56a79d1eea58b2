// The utility dialog against the document made through the registry, which
// makes the Translator, and a simulated device on loopback: a panel-lock
// setting written in the dialog reaches the online device, the device's GPI
// levels move the bars and Min stores a limit there, and its battery and
// clock answers appear on their tabs.
#include "UtilityDlg.h"

#include "DocPath.h"
#include "DocumentLists.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

class UtilityEndToEnd : public OnlineDocFixture {
protected:
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        dialog.reset();
        OnlineDocFixture::TearDown();
    }

    // One simulated "TestAmp", discovered, online and in the current area,
    // with the dialog open on it and hearing the document's notifications.
    void openOnOnlineDevice(const QString& battery = QStringLiteral("FULL"))
    {
        ASSERT_TRUE(startAndDiscover({SimDeviceProfile::numbered(0, loopback(10))}, [this, battery] {
            sim.setBattery(0, battery);
            // The voltages the device's GPI inputs answer.
            const char* const volts[] = {"2.451", "4.9", "0", "0"};
            for (int input = 0; input < 4; ++input)
                sim.setTextFlag(0, QStringLiteral("GPIIN_VOLTAGE[%1]").arg(input).toLatin1(), volts[input]);
            return describeUtilitySettings();
        }));
        ASSERT_TRUE(waitForPresentDevices(1));
        const DocumentDevice found = documentDevices(list.get()).at(0);
        device = guidToString(found.id);
        KXCurInfo current;
        current.record()->flags = 1;
        current.record()->area.id = found.area;
        ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
        DocPath unit(device + "/" + kxNullGuidText);
        DWORD online = 3;
        ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof online), &online), S_OK);

        dialog = std::make_unique<UtilityDlg>();
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!dialog || !stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            // The original record: lists travel under the size of one entry.
            dialog->documentNotify(&event, path.record(), note.size, note.dataPointer);
        };
        ASSERT_TRUE(dialog->initialize(init.get(), device + "/" + kxNullGuidText));
        dialog->show();
    }

    // The model's form names its panel lock (memory 17, component 1, element
    // 4, parameter 1) and, for these tests, places the calibration limits of
    // GPI input n on the daylight-saving words n of the same component's
    // Time element (8): any 16-bit parameter of the full range does. The
    // model gets four GPI inputs.
    bool describeUtilitySettings()
    {
        QByteArray form = "<UIType>\n <PrmType id=\"Lock/0/0/PanelLockType/0\" address=\"17/1/4/0/0/1/0\"/>\n";
        for (int port = 0; port < 4; ++port)
            form += QStringLiteral(" <PrmType id=\"GPI/0/0/CalibrationMin/%1\" address=\"17/1/8/0/0/2/%1\"/>\n"
                                   " <PrmType id=\"GPI/0/0/CalibrationMax/%1\" address=\"17/1/8/0/0/3/%1\"/>\n")
                        .arg(port)
                        .toLatin1();
        form += "</UIType>\n";
        QFile formFile(dir.filePath("app/Devices/UIType2"));
        if (!formFile.open(QIODevice::WriteOnly) || formFile.write(form) <= 0)
            return false;
        formFile.close();
        QFile model(dir.filePath("app/Devices/TestAmp"));
        if (!model.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = model.readAll();
        model.close();
        text.replace("</DeviceDescription>", "<GPI inputs=\"4\" outputs=\"0\"/>\n</DeviceDescription>");
        return model.open(QIODevice::WriteOnly | QIODevice::Truncate) && model.write(text) > 0;
    }

    QString device;
    std::unique_ptr<UtilityDlg> dialog;
};

// The value the simulated device keeps for memory 17, component 1 and the
// element, parameter and index given.
QByteArray deviceValue(const DeviceSimulator& sim, quint16 element, quint16 parameter, quint32 index)
{
    QByteArray address = QByteArray::fromHex("110000000001");
    for (quint16 word : {element, quint16(0), quint16(0), parameter})
        address.append(char(word >> 8)).append(char(word & 0xFF));
    for (int shift = 24; shift >= 0; shift -= 8)
        address.append(char((index >> shift) & 0xFF));
    return sim.parameterValue(0, address).second;
}

TEST_F(UtilityEndToEnd, APanelLockTypeSetInTheDialogReachesTheDevice)
{
    openOnOnlineDevice();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(dialog->buttonGroupUserLock->isEnabled());
    dialog->radioButtonUserLockEdit->click();
    // The device keys the value by the unit address (memory 17, unit 0) and
    // the six identifiers as they were sent.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return deviceValue(sim, 4, 1, 0) == QByteArray::fromHex("0001");
    }));
}

TEST_F(UtilityEndToEnd, TheDevicesGpiLevelsMoveTheBarsAndMinStoresTheLimit)
{
    openOnOnlineDevice();
    if (HasFatalFailure())
        return;
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_3);
    ASSERT_TRUE(dialog->textLabelAllPorts->isEnabled());
    // 2.451 V and 4.9 V: levels 500 and 1000 of 1023.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        dialog->gpiTimeout();
        return dialog->lengthProgressBar1->value() == 48 && dialog->lengthProgressBar2->value() == 97;
    }));
    dialog->checkBoxGPI1->setChecked(true);
    dialog->pushButtonGPIReset->click();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return deviceValue(sim, 8, 3, 0) == QByteArray::fromHex("03ff");
    }));
    dialog->pushButtonGPIMin->click();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return deviceValue(sim, 8, 2, 0) == QByteArray::fromHex("01f4");
    }));
}

TEST_F(UtilityEndToEnd, TheDevicesBatteryAndClockAppear)
{
    openOnOnlineDevice(QStringLiteral("LOW"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return !dialog->textLabelBattery->text().isEmpty();
    }));
    EXPECT_TRUE(dialog->textLabelBattery->text().contains(QLatin1String("Low"), Qt::CaseInsensitive))
        << dialog->textLabelBattery->text().toStdString();
    auto* clock = dialog->findChild<QTimer*>(QStringLiteral("clockTimer"));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return clock->isActive();
    }));
    dialog->clockTimeout();
    EXPECT_FALSE(dialog->textLabelTime->text().isEmpty());
    EXPECT_FALSE(dialog->textLabelDate->text().isEmpty());
}

} // namespace
