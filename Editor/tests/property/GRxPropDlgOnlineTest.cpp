// The GRx property window with a shipped GR8x online in the device
// simulator: the amplifier's properties open it, its calibration buttons are
// usable once the amplifier is online, a detection time stepped in it
// reaches the device, and a threshold changed at the device shows in it; a
// voltage limiter threshold the calculator applies reaches the device's
// "Limiter" memory.
// A pilot-tone calibration starts at the device, its results come back as
// the device announces them, and "OK" writes the thresholds to it.

#include "../window/WindowOnlineFixture.h"

#include "CalibrationByPilotToneDlg.h"
#include "GRxPropDlg.h"
#include "ManualDialogTimer.h"
#include "PropertyMng.h"

#include <QFile>

namespace {

// The analog inputs' alert detection time: memory 1, component 1, element 6,
// parameter 1 of the document's numbering.
constexpr KXPRM_ID kDetectionTime{1, 6, 0, 0, 1, 0, 0};
// The sixteenth slot output's alert threshold: element 5, channel 15.
constexpr KXPRM_ID kSlotOutput16{1, 5, 15, 0, 1, 0, 0};
// Its value type: a signed 16-bit number.
constexpr quint16 kSignedWord = 0x0002;
// CH A's high-tone calibration results (level, impedance) and the Output
// Signal Chain Check settings they recommend (level, impedance maximum and
// minimum, detection threshold), in the document's numbering.
constexpr quint16 kCalibration = 19;
constexpr quint16 kOutputCheck = 18;
constexpr quint16 kUnsignedWord = 0x0102;
// CH A's voltage limiter threshold: memory 5, element 10 (the copy for the
// stereo and parallel modes), parameter 1 of the document's numbering.
constexpr quint8 kLimiterMemory = 5;
constexpr KXPRM_ID kLimiterThreshold{1, 10, 0, 0, 1, 0, 0};

class GRxPropDlgOnline : public WindowOnline {
protected:
    QString simulatedModel() const override { return QStringLiteral("GR8x"); }
    int simulatedDevices() const override { return 1; }
    void addDescriptions() override { copyDescriptions(QDir(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices")); }
    QString firstAmp()
    {
        KXAmpData amps;
        EXPECT_TRUE(mng->getAmpList(devices.value(0), amps));
        return amps.count() > 0 ? appendPath(devices.value(0), guidToString(amps.items()[0].id)) : QString();
    }
    CGRxPropDlg* openWindow(const QString& amp, int page)
    {
        mng->openEditor(QStringLiteral("AmpProp"), amp, 0, page);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        auto* dialog = dynamic_cast<CGRxPropDlg*>(mng->propertyManager()->entries().value(amp.toUpper()).dialog);
        if (dialog)
            dialog->setTimerFactory([](QObject* owner) { return new ManualTimer(owner); });
        return dialog;
    }
};

} // namespace

TEST_F(GRxPropDlgOnline, TheAmplifiersPropertiesOpenTheWindowAndAChangeReachesTheDevice)
{
    ASSERT_EQ(devices.size(), 1);
    goOnline(devices[0]);
    KXAmpData amps;
    ASSERT_TRUE(mng->getAmpList(devices[0], amps));
    ASSERT_GT(amps.count(), 0u);
    const QString amp = appendPath(devices[0], guidToString(amps.items()[0].id));
    mng->openEditor(QStringLiteral("AmpProp"), amp, 0, 2);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    auto* dialog = dynamic_cast<CGRxPropDlg*>(mng->propertyManager()->entries().value(amp.toUpper()).dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOnline());
    EXPECT_TRUE(dialog->buttonCalibrationPilotTone->isEnabled());
    EXPECT_EQ(dialog->tabWidget->currentWidget(), dialog->tabInputAlert);
    dialog->setTimerFactory([](QObject* owner) { return new ManualTimer(owner); });

    const int before = dialog->m_spinBox2_15->value();
    ASSERT_LT(before, dialog->m_spinBox2_15->maximum());
    dialog->m_spinBox2_15->stepUp();
    static_cast<ManualTimer*>(dialog->commitTimer())->fire();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simValue(0, kDetectionTime.elm, kDetectionTime.x, kDetectionTime.y, kDetectionTime.prm) == before + 1;
    })) << "the device stores the new detection time: "
        << simValue(0, kDetectionTime.elm, kDetectionTime.x, kDetectionTime.y, kDetectionTime.prm);
}

TEST_F(GRxPropDlgOnline, TheCalibrationButtonWaitsForTheAmplifierAndADeviceChangeIsShownNotWrittenBack)
{
    ASSERT_EQ(devices.size(), 1);
    CGRxPropDlg* dialog = openWindow(firstAmp(), 3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isOnline());
    EXPECT_FALSE(dialog->buttonCalibrationProgramSource->isEnabled());
    goOnline(devices[0]);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->buttonCalibrationProgramSource->isEnabled());

    // Changed at the device, as on its own panel: -20.0 dBFS.
    const QByteArray address = simAddress(kSlotOutput16);
    QString error;
    ASSERT_TRUE(sim.changeAtDevice(0, address, kSignedWord, QByteArray::fromHex("FF38"), error)) << qPrintable(error);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return dialog->m_spinBox4_41_16->value() == -200 && dialog->m_slider4_41_16->value() == -200;
    })) << dialog->m_spinBox4_41_16->value();
    EXPECT_EQ(dialog->m_spinBox4_41_16->cleanText(), "-20.0");
    EXPECT_FALSE(static_cast<ManualTimer*>(dialog->commitTimer())->active) << "nothing to write back";
    EXPECT_FALSE(static_cast<ManualTimer*>(dialog->refreshTimer())->active);
    EXPECT_EQ(simValue(0, kSlotOutput16.elm, kSlotOutput16.x, kSlotOutput16.y, kSlotOutput16.prm), -200);
}

TEST_F(GRxPropDlgOnline, APilotToneCalibrationStartsAtTheDeviceAndItsThresholdsReachIt)
{
    ASSERT_EQ(devices.size(), 1);
    CGRxPropDlg* dialog = openWindow(firstAmp(), 5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->buttonCalibrationPilotTone->isEnabled());
    goOnline(devices[0]);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->buttonCalibrationPilotTone->isEnabled());
    dialog->buttonCalibrationPilotTone->click();
    CCalibrationByPilotToneDlg* calibration = dialog->pilotToneDlg();
    ASSERT_NE(calibration, nullptr);
    EXPECT_FALSE(calibration->m_pButtonOK->isEnabled());

    calibration->m_pButtonStart->click();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        bool started = false;
        sim.editDevice(0, [&](SimDevice& device) {
            const QMap<quint8, quint8>& under = device.oneStep().calibrating;
            started = under.size() == 1 && under.first() == 0;
        });
        return started;
    })) << "the pilot tone's calibration is under way at the device";

    QString error;
    ASSERT_TRUE(
        sim.changeAtDevice(0, simAddress(kCalibration, 0, 0, 3), kUnsignedWord, QByteArray::fromHex("0064"), error))
        << qPrintable(error);
    ASSERT_TRUE(
        sim.changeAtDevice(0, simAddress(kCalibration, 0, 0, 5), kSignedWord, QByteArray::fromHex("004B"), error))
        << qPrintable(error);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return calibration->m_pLineEditResultChAHiFreqLevel->boundValue() == 100
               && calibration->m_pLineEditResultChAHiFreqImp->boundValue() == 75;
    }));
    EXPECT_TRUE(calibration->m_pButtonOK->isEnabled());

    calibration->m_pButtonOK->click();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simValue(0, kOutputCheck, 0, 0, 3) == 100 && simValue(0, kOutputCheck, 0, 0, 9) == 70
               && simValue(0, kOutputCheck, 0, 0, 5) == 150 && simValue(0, kOutputCheck, 0, 0, 6) == 37;
    })) << simValue(0, kOutputCheck, 0, 0, 3)
        << " " << simValue(0, kOutputCheck, 0, 0, 9) << " " << simValue(0, kOutputCheck, 0, 0, 5) << " "
        << simValue(0, kOutputCheck, 0, 0, 6);
    EXPECT_TRUE(calibration->isHidden());
}

TEST_F(GRxPropDlgOnline, ALimiterThresholdTheCalculatorAppliesReachesTheDevice)
{
    ASSERT_EQ(devices.size(), 1);
    goOnline(devices[0]);
    CGRxPropDlg* dialog = openWindow(firstAmp(), 1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->m_spinBox7_71->isEnabled());
    ASSERT_TRUE(dialog->m_groupBox7_71->isChecked());
    const auto threshold = [this] {
        return simValue(0, kLimiterThreshold.elm, kLimiterThreshold.x, kLimiterThreshold.y, kLimiterThreshold.prm,
                        kLimiterMemory);
    };
    // 100 W into 8 ohms: 28.3 V, that is 31.2 dBu.
    dialog->editOutputPower->setText(QStringLiteral("100W"));
    dialog->editLoadImpedance->setText(QStringLiteral("8") + QChar(0x03A9));
    dialog->buttonCalculate->click();
    ASSERT_TRUE(dialog->buttonApplyA->isEnabled());
    dialog->buttonApplyA->click();
    static_cast<ManualTimer*>(dialog->commitTimer())->fire();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return threshold() == 312;
    })) << "the device stores the new threshold: "
        << threshold();
}
