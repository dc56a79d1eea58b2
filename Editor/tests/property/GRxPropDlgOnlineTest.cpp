// The GRx property window with a shipped GR8x online in the device
// simulator: the amplifier's properties open it, its calibration buttons are
// usable, and a detection time stepped in it reaches the device.

#include "../window/WindowOnlineFixture.h"

#include "GRxPropDlg.h"
#include "ManualDialogTimer.h"
#include "PropertyMng.h"

#include <QFile>

namespace {

// The analog inputs' alert detection time: memory 1, component 1, element 6,
// parameter 1 of the document's numbering.
constexpr KXPRM_ID kDetectionTime{1, 6, 0, 0, 1, 0, 0};

class GRxPropDlgOnline : public WindowOnline {
protected:
    QString simulatedModel() const override { return QStringLiteral("GR8x"); }
    int simulatedDevices() const override { return 1; }
    void addDescriptions() override { copyDescriptions(QDir(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices")); }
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
