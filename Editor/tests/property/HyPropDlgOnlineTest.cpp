// The Hy property dialog with a shipped H7y online in the device simulator:
// a threshold stepped in the dialog is written once at once and once as
// final, and reaches the device; a threshold changed at the device comes
// back to the dialog.

#include "../window/WindowOnlineFixture.h"

#include "HyPropDlg.h"
#include "ManualDialogTimer.h"
#include "PropertyMng.h"

#include <QFile>

namespace {

// The thermal threshold of channel A: memory 1, component 1 (the amplifier
// component), element 5, parameter 1 of the document's numbering.
constexpr KXPRM_ID kThermalA{1, 5, 0, 0, 1, 0, 0};

class HyPropDlgOnline : public WindowOnline {
protected:
    QString simulatedModel() const override { return QStringLiteral("H7y"); }
    int simulatedDevices() const override { return 1; }
    void addDescriptions() override { copyDescriptions(QDir(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices")); }
    void TearDown() override
    {
        CPropertyMng::setDialogMaker(QStringLiteral("H7y"), {});
        WindowOnline::TearDown();
    }
};

} // namespace

TEST_F(HyPropDlgOnline, AThresholdReachesTheDeviceAndADeviceChangeShowsInTheDialog)
{
    ASSERT_EQ(devices.size(), 1);
    goOnline(devices[0]);
    std::vector<QPointer<ManualTimer>> timers;
    CPropertyMng::setDialogMaker(QStringLiteral("H7y"), [&](CPropertyMng* manager, const QString& path, bool defer) {
        auto* dialog = new CHyPropDlg(manager, path, nullptr, nullptr, Qt::Window, defer);
        dialog->setTimerFactory([&](QObject* owner) {
            auto* timer = new ManualTimer(owner);
            timers.push_back(timer);
            return timer;
        });
        return dialog;
    });
    KXAmpData amps;
    ASSERT_TRUE(mng->getAmpList(devices[0], amps));
    ASSERT_GT(amps.count(), 0u);
    const QString amp = appendPath(devices[0], guidToString(amps.items()[0].id));
    mng->openEditor(QStringLiteral("AmpProp"), amp, 0, 2);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    auto* dialog = dynamic_cast<CHyPropDlg*>(mng->propertyManager()->entries().value(amp.toUpper()).dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOnline());
    EXPECT_FALSE(dialog->m_radioButton1->isEnabled()) << "the device's own mode";
    EXPECT_EQ(dialog->m_spinBox11->value(), 100);

    // The document announces the threshold once for every write it takes.
    int writes = 0;
    sink1.onNotify = [&writes](const Note& note) {
        if (note.event != guidToString(DocGuid::ParametersChanged) || !note.dataPointer)
            return;
        const auto* prms = static_cast<const tagKXPRMS*>(note.dataPointer);
        for (ULONG i = 0; i < prms->count && prms->items; ++i) {
            const KXPRM_ID& id = prms->items[i].id;
            if (id.cpt == kThermalA.cpt && id.elm == kThermalA.elm && id.x == kThermalA.x && id.prm == kThermalA.prm)
                ++writes;
        }
    };
    dialog->m_spinBox11->stepDown();
    EXPECT_EQ(dialog->m_spinBox11->value(), 95);
    EXPECT_EQ(writes, 1) << "written at once";
    auto* commit = static_cast<ManualTimer*>(dialog->commitTimer());
    EXPECT_TRUE(commit->active);
    EXPECT_EQ(commit->interval, 150);
    commit->fire();
    EXPECT_EQ(writes, 2) << "and once more as final";
    commit->fire();
    EXPECT_EQ(writes, 2);
    sink1.onNotify = {};
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simValue(0, kThermalA.elm, kThermalA.x, kThermalA.y, kThermalA.prm) == 95;
    })) << "the device stores the new threshold: "
        << simValue(0, kThermalA.elm, kThermalA.x, kThermalA.y, kThermalA.prm);

    // Changed at the device, as on its own panel.
    const QByteArray address = simAddress(kThermalA);
    const quint16 type = sim.parameterValue(0, address).first;
    QString error;
    ASSERT_TRUE(sim.changeAtDevice(0, address, type, QByteArray::fromHex("0032"), error)) << qPrintable(error);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return dialog->m_spinBox11->value() == 50 && dialog->m_slider11->value() == 50;
    })) << dialog->m_spinBox11->value();
}
