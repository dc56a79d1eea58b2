// The first road with both amplifiers online in the device simulator: the
// relative step's new gains and a fader's dragged gain reach the simulated
// devices, the fader's knob follows the gain the document sends back, and a
// gain changed at a device comes back to the window's value text.

#include "MeterProbe.h"
#include "WindowOnlineFixture.h"

#include <QImage>
#include <QSet>
#include <QTest>

#include <limits>

namespace {

TEST_F(WindowOnline, TheStepReachesTheDevicesAndADeviceChangeReachesTheText)
{
    ASSERT_EQ(devices.size(), 2);
    for (const QString& device : devices)
        goOnline(device);
    setGain(devices[0], "-20");
    setGain(devices[1], "-30");
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(0) == -20 && simGain(1) == -30;
    }));
    linkBothGains(devices[0], devices[1]);
    CWidgetMng* window = openPanel("GroupGainPanel.ui", devices[0], devices[1]);
    QWidget* text = control<QWidget>(window, "gainText");
    QWidget* button = control<QWidget>(window, "gainUp");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text->property("shownText").toString(), "-30");

    window->window()->show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const int moved = gainOf(devices[1]).toInt();
    EXPECT_GT(moved, -30);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(1) == moved && simGain(0) == moved + 10;
    })) << "the devices store the moved gains";

    // A gain changed at the second device comes back to the text.
    sim.sendMessage(
        1, 0x0000, 0x01, 0x00,
        {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(5), SimParam::u16(0), SimParam::u16(0),
          SimParam::u16(1), SimParam::u32(0), SimParam::u16(0x0002), SimParam::blob(QByteArray::fromHex("ffce"))}});
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return text->property("shownText").toString() == "-50";
    })) << text->property("shownText").toString().toStdString();
}

// The row of the knob's top at a column inside it: the knob is the only
// light part of the fader.
int knobTopAt(QWidget* fader, int column)
{
    const QImage image = fader->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(column, y)) > 150)
            return y - 1;
    }
    return -1;
}

TEST_F(WindowOnline, AFaderDragChangesTheDeviceAndTheKnobFollowsTheEcho)
{
    ASSERT_EQ(devices.size(), 2);
    goOnline(devices[0]);
    setGain(devices[0], "-20");
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(0) == -20;
    }));
    CWidgetMng* window = openPanel("FaderPanel.ui", devices[0], devices[1]);
    QWidget* fader = control<QWidget>(window, "gainFader");
    ASSERT_NE(fader, nullptr);
    window->window()->show();
    QCoreApplication::processEvents();
    const QStringList info = fader->property("prmInfo").toStringList();
    ASSERT_GE(info.size(), 11);
    const int minimum = std::min(info[1].toInt(), info[2].toInt());
    const int maximum = std::max(info[1].toInt(), info[2].toInt());
    ASSERT_GT(maximum, minimum);
    ASSERT_EQ(info[9].toUInt() & 0x700000u, 0u) << "an ordinary linear range";

    // The test fader: 177 pixels long, a knob of 41 (travel 136), no scale:
    // the knob stands in the middle of the 50 pixels, from x = 14.
    constexpr int travel = 136;
    const int column = 18;
    auto topOf = [&](int value) { return travel - travel * (value - minimum) / (maximum - minimum); };
    const int before = knobTopAt(fader, column);
    EXPECT_EQ(before, topOf(-20));

    const QPoint grip(25, before + 20);
    const int pixels = 40;
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(fader, grip - QPoint(0, pixels));
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, pixels));
    const int moved = gainOf(devices[0]).toInt();
    EXPECT_GT(moved, -20);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simGain(0) == moved;
    })) << "the device stores the dragged gain "
        << moved;
    EXPECT_EQ(fader->property("valueString").toStringList().value(1), QString::number(moved));
    EXPECT_EQ(knobTopAt(fader, column), topOf(moved));
}

TEST_F(WindowOnline, APeakHoldResetReachesEveryOnlineDevice)
{
    ASSERT_EQ(devices.size(), 2);
    for (const QString& device : devices)
        goOnline(device);
    mng->resetPeakHold();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return sim.oneStep(0).peakHoldResets == 1 && sim.oneStep(1).peakHoldResets == 1;
    }));
}

TEST_F(WindowOnline, AMeterIsPolledWhileAnyWindowShowsIt)
{
    ASSERT_EQ(devices.size(), 2);
    goOnline(devices[0]);
    const QString cpt = ampOf(devices[0]) + "/1/1";
    mng->meterSubscribe(cpt, 3, true);
    mng->meterSubscribe(cpt, 3, true);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return sim.meterBlocks(0).contains(3);
    })) << "the device streams the meter";
    mng->meterSubscribe(cpt, 3, false);
    mng->meterSubscribe(cpt, 3, false);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return !sim.meterBlocks(0).contains(3);
    })) << "the last window's release stops it";
}

TEST_F(WindowOnline, ASimulatedDevicesMetersReachTheWindowsMeterControls)
{
    ASSERT_EQ(devices.size(), 2);
    goOnline(devices[0]);
    sim.setMeterValues(0, {{quint16(-24), quint16(-6)}, {7, 7}});
    CWidgetMng* panel = openPanel("GroupGainPanel.ui", devices[0], devices[1]);
    ASSERT_NE(panel->window(), nullptr);
    // Block 3 of the first amplifier's memory 1.
    panel->setTemplateTable("2=" + ampOf(devices[0]) + "/1/3");
    auto* meter = new MeterProbe(panel->formWidget());
    meter->namedAddress = QStringLiteral("_2_-1_-1_-1_0_");
    panel->setupWidget(meter);
    QMap<QString, QString> scratch;
    panel->prepareWidget(meter, scratch);
    panel->window()->show();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        panel->meterTick();
        return !meter->meters.isEmpty() && meter->meters.last() == -24;
    })) << "the device's meter value reaches the control";
    panel->window()->hide();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return !sim.meterBlocks(0).contains(3);
    })) << "hiding the window stops the stream";
}

// A device playing a model's meter: the control shows the level move as the
// devices' clock runs on, and then the value the simulator holds it at.
TEST_F(WindowOnline, AMovingMeterMovesTheControlUntilTheSimulatorHoldsIt)
{
    ASSERT_EQ(devices.size(), 2);
    goOnline(devices[0]);
    // Block 3 of the first amplifier's memory 1: one input level.
    sim.editDevice(0, [](SimDevice& d) { d.meters().addMeter(0x0100, 3, {SimMeterKind::Level, 0, -805, 0}); });
    CWidgetMng* panel = openPanel("GroupGainPanel.ui", devices[0], devices[1]);
    ASSERT_NE(panel->window(), nullptr);
    panel->setTemplateTable("2=" + ampOf(devices[0]) + "/1/3");
    auto* meter = new MeterProbe(panel->formWidget());
    meter->namedAddress = QStringLiteral("_2_-1_-1_-1_0_");
    panel->setupWidget(meter);
    QMap<QString, QString> scratch;
    panel->prepareWidget(meter, scratch);
    panel->window()->show();
    // The window shows "no value" until the first report.
    constexpr int kNoValue = std::numeric_limits<int>::min();
    const auto shown = [&] {
        QSet<int> values(meter->meters.cbegin(), meter->meters.cend());
        values.remove(kNoValue);
        return values;
    };
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        panel->meterTick();
        sim.advanceClock(250);
        return shown().size() >= 3;
    })) << "the level moves on the control";
    for (const int value : shown()) {
        EXPECT_GE(value, -805);
        EXPECT_LE(value, 0);
    }
    QString error;
    ASSERT_TRUE(sim.holdMeter(0, 1, 3, 0, -30, error)) << qPrintable(error);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        panel->meterTick();
        sim.advanceClock(250);
        return !meter->meters.isEmpty() && meter->meters.last() == -30;
    })) << "the held value reaches the control";
}

} // namespace
