// The clock and network setup dialogs against the document made through the
// registry, which makes the Translator, and simulated devices on loopback:
// the clock dialog's OK sends the clock and the daylight-saving rule to both
// devices, whose results close it; the network dialog moves a device to a new
// address.
#include "ClockNetTestSupport.h"

#include "ClockSetupDlg.h"
#include "DocPath.h"
#include "MyMessageBox.h"
#include "NetworkSetupDlg.h"
#include "OnlineDocFixture.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// The rule point the device keeps: month, day (unused), week, weekday, hour
// and minute as 16-bit words.
QByteArray weekPoint(quint16 month, quint16 week, quint16 weekday, quint16 hour)
{
    QByteArray point;
    for (quint16 w : {month, quint16(0xFFFF), week, weekday, hour, quint16(0)})
        point.append(char(w >> 8)).append(char(w & 0xFF));
    return point;
}

class ClockNetEndToEnd : public OnlineDocFixture {
protected:
    // Simulated "TestAmp" devices, discovered into the document and present.
    bool startAndDiscover(const QList<SimDeviceProfile>& profiles)
    {
        return OnlineDocFixture::startAndDiscover(profiles) && waitForPresentDevices(int(profiles.size()));
    }

    // The model's description names where its fixed address and its DHCP
    // switch lie: memory 1, component 10, element 3, parameters 2 and 1.
    void describeNetworkParameters()
    {
        QFile file(dir.filePath("app/Devices/TestAmp"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("</DeviceDescription>",
                     "<Desc><Prm id=\"devSetupNetworkDhcpOn\" mem=\"1\" address=\"10/3/0/0/1/0\"/>"
                     "<Prm id=\"devSetupNetworkIpAddress\" mem=\"1\" address=\"10/3/0/0/2/0\"/></Desc>\n"
                     "</DeviceDescription>");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

TEST_F(ClockNetEndToEnd, OkSendsTheClockAndTheRuleToBothDevicesAndClosesOnTheirAnswers)
{
    ASSERT_TRUE(
        startAndDiscover({SimDeviceProfile::numbered(0, loopback(10)), SimDeviceProfile::numbered(1, loopback(11))}));
    ClockSetupDlg dialog(nullptr, "ClockSetupDlg");
    // The main window's sink hands every notification on in the broadcast.
    sink1.onNotify = [&](const Note& note) {
        GUID event{};
        if (!stringToGuid(note.event, event))
            return;
        DocPath path(note.path);
        dialog.documentNotify(&event, path.record(), note.size, note.data.constData());
    };
    ASSERT_TRUE(dialog.initialize(init.get()));
    dialog.show();
    // The last Sunday of March at 02:00 to the last Sunday of October at 03:00,
    // one hour.
    dialog.checkBoxEnableDST->setChecked(true);
    dialog.timeEditOffset->setTime(QTime(1, 0));
    dialog.checkBoxSameAsStartTime->setChecked(false);
    dialog.timeEditStart->setTime(QTime(2, 0));
    dialog.timeEditEnd->setTime(QTime(3, 0));
    dialog.radioButtonDayOfWeek->setChecked(true);
    dialog.comboBoxMonth_2->setCurrentIndex(2);
    dialog.comboBoxWeek->setCurrentIndex(5);
    dialog.comboBoxDay_2->setCurrentIndex(0);
    dialog.comboBoxEndMonth_2->setCurrentIndex(9);
    dialog.comboBoxEndWeek->setCurrentIndex(5);
    dialog.comboBoxEndDay_2->setCurrentIndex(0);

    ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
    dialog.buttonOk->click();
    ASSERT_EQ(answers.seen, QStringList{"4:Do you want to send clock data to all devices?"});
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return dialog.result() == QDialog::Accepted;
    }));
    EXPECT_EQ(answers.seen.size(), 1);
    for (int device = 0; device < 2; ++device) {
        SCOPED_TRACE(device);
        const SimOneStepState state = sim.oneStep(device);
        EXPECT_GE(state.clockWrites, 1);
        EXPECT_GE(state.dstWrites, 1);
        EXPECT_EQ(state.dstEnable, 1);
        EXPECT_EQ(state.dstStart.toHex(), weekPoint(3, 255, 0, 2).toHex());
        EXPECT_EQ(state.dstEnd.toHex(), weekPoint(10, 255, 0, 3).toHex());
        EXPECT_EQ(state.dstOffset, 60);
    }
}

TEST_F(ClockNetEndToEnd, ADeviceTakesTheNewAddressAndAnswersThere)
{
    describeNetworkParameters();
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(2));
    // Unit address 0100 (memory 1), then the identifiers 10, 3, 0, 0 and 2.
    profile.addressParameter = QByteArray::fromHex("0100"
                                                   "0000000a"
                                                   "0003"
                                                   "0000"
                                                   "0000"
                                                   "0002");
    // The fixture model has no version description: only an "R" version
    // passes the screening of the device list.
    for (auto& item : profile.identity) {
        if (item.first == QLatin1String("PVER"))
            item.second = QStringLiteral("R1.20");
    }
    ASSERT_TRUE(startAndDiscover({profile}));
    NetworkSetupDlg dialog(nullptr, "NetworkSetupDlg");
    {
        ModalAnswers unexpected;
        ASSERT_TRUE(dialog.initialize(init.get()));
        EXPECT_EQ(unexpected.seen, QStringList());
    }
    dialog.show();
    ASSERT_EQ(dialog.currentAddress(), loopback(2));
    EXPECT_TRUE(dialog.lineEdit4->isEnabled());
    dialog.lineEdit4->setText("3");
    ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
    dialog.pushButtonOK->click();
    EXPECT_EQ(answers.seen.size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return sim.profile(0).address == loopback(3);
    }));
    QTcpSocket there;
    there.connectToHost(QHostAddress(loopback(3)), sim.port());
    EXPECT_TRUE(there.waitForConnected(kWaitMs));
}

} // namespace
