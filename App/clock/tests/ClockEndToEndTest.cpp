// The clock dialog against the document made through the registry, which
// makes the Translator, and two simulated devices on loopback: OK writes the
// record, the Translator sends the clock and the daylight-saving rule to both
// devices, and their results close the dialog.
#include "ClockNetTestSupport.h"

#include "ClockSetupDlg.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "DocumentLists.h"
#include "MyMessageBox.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Command under which startAndDiscover hands the adapter record to the Translator's Query;
// kDiscovery goes to Request afterwards.
const GUID kNetworkInterface = {0xE8E32B90, 0xB5C6, 0x4AD9, {0x89, 0xFF, 0x91, 0xC9, 0x21, 0xC4, 0x8D, 0x26}};
const GUID kDiscovery = {0x233C27ED, 0xF21E, 0x47B7, {0xA0, 0xE2, 0xC6, 0xAB, 0x00, 0x01, 0xA6, 0x62}};

// The rule point the device keeps: month, day (unused), week, weekday, hour
// and minute as 16-bit words.
QByteArray weekPoint(quint16 month, quint16 week, quint16 weekday, quint16 hour)
{
    // Each value goes in high byte first, 12 bytes in all: weekPoint(3, 255, 0, 2) gives 0003 ffff
    // 00ff 0000 0002 0000.
    QByteArray point;
    // The casts give all six elements one type; a braced list of mixed types would not compile in
    // this loop.
    for (quint16 w : {month, quint16(0xFFFF), week, weekday, hour, quint16(0)})
        point.append(char(w >> 8)).append(char(w & 0xFF));
    return point;
}

class ClockEndToEnd : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        const QDir fixtures(QString::fromUtf8(TARNEL_CLOCK_DEVICE_MODELS));
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        // QFile::copy refuses to overwrite, so this relies on a fresh application folder for each
        // test.
        for (const QString& name : fixtures.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
        qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_CLOCK_TRANSLATOR_SERVER));
    }
    void TearDown() override
    {
        // The handler captures the test's dialog by reference, and that dialog is gone once the
        // test body ends. It is cleared before the base teardown so that a late notification
        // cannot reach it.
        sink1.onNotify = nullptr;
        DocFixture::TearDown();
        // The simulator stops only after the base teardown, and its deviations are read last so
        // that they cover the whole run.
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    // Two simulated "TestAmp" devices, discovered into the document and present.
    bool startAndDiscover()
    {
        for (int n = 0; n < 2; ++n) {
            SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
            profile.identity[0].second = QStringLiteral("TestAmp");
            sim.addDevice(profile);
        }
        if (!sim.start())
            return false;
        // The port is read after start() has succeeded, and published before the document is
        // created.
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        KXComPtr<IKXTrans> trans;
        if (FAILED(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()))
            || !trans)
            return false;
        KXIpInfo adapter;
        adapter.record()->ip = loopback(2);
        adapter.record()->netmask = 0xFF000000u;
        adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
        // The adapter comes first: if Query fails, the short circuit leaves discovery unrequested.
        if (FAILED(trans->Query(&kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()))
            || FAILED(trans->Request(&kDiscovery, none.record(), 0, nullptr)))
            return false;
        // Events are pumped inside the condition because discovery completes through them. The
        // size is tested before at(0) and at(1) are reached.
        return waitFor([&] {
            QCoreApplication::processEvents();
            const auto devices = documentDevices(list.get());
            return devices.size() == 2 && mainUnitStatus(list.get(), devices.at(0).id) == 1
                   && mainUnitStatus(list.get(), devices.at(1).id) == 1;
        });
    }

    DeviceSimulator sim;
};

TEST_F(ClockEndToEnd, OkSendsTheClockAndTheRuleToBothDevicesAndClosesOnTheirAnswers)
{
    ASSERT_TRUE(startAndDiscover());
    ClockSetupDlg dialog(nullptr, "ClockSetupDlg");
    // The main window's sink hands every notification on in the broadcast.
    sink1.onNotify = [&](const Note& note) {
        // A notification whose event text is no GUID is dropped; the others reach the dialog with
        // their path, size and data unchanged.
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
    // One hour here is expected at the device as an offset of 60, in minutes.
    dialog.timeEditOffset->setTime(QTime(1, 0));
    dialog.checkBoxSameAsStartTime->setChecked(false);
    dialog.timeEditStart->setTime(QTime(2, 0));
    dialog.timeEditEnd->setTime(QTime(3, 0));
    dialog.radioButtonDayOfWeek->setChecked(true);
    // Months count from 0 in the list and from 1 in the device: index 2 arrives as 3, index 9 as
    // 10.
    dialog.comboBoxMonth_2->setCurrentIndex(2);
    // Index 5 is the "last" entry, which the device stores as week 255, not as 5.
    dialog.comboBoxWeek->setCurrentIndex(5);
    dialog.comboBoxDay_2->setCurrentIndex(0);
    dialog.comboBoxEndMonth_2->setCurrentIndex(9);
    dialog.comboBoxEndWeek->setCurrentIndex(5);
    dialog.comboBoxEndDay_2->setCurrentIndex(0);

    // The answer must be in place before the click, since the question runs its own modal loop
    // inside click().
    ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
    dialog.buttonOk->click();
    ASSERT_EQ(answers.seen, QStringList{"4:Do you want to send clock data to all devices?"});
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return dialog.result() == QDialog::Accepted;
    }));
    // Still one window after the wait: no failure box opened while the results came in.
    EXPECT_EQ(answers.seen.size(), 1);
    for (int device = 0; device < 2; ++device) {
        SCOPED_TRACE(device);
        const SimOneStepState state = sim.oneStep(device);
        // At least one write is required and repeated writes are accepted; the values below are
        // what the device holds in the end.
        EXPECT_GE(state.clockWrites, 1);
        EXPECT_GE(state.dstWrites, 1);
        EXPECT_EQ(state.dstEnable, 1);
        EXPECT_EQ(state.dstStart.toHex(), weekPoint(3, 255, 0, 2).toHex());
        EXPECT_EQ(state.dstEnd.toHex(), weekPoint(10, 255, 0, 3).toHex());
        EXPECT_EQ(state.dstOffset, 60);
    }
}

} // namespace
