// A toggle button on the first road: a panel whose button is bound to the
// mute of the first channel of a device online in the simulator. A click
// only asks: the device stores the other end of the range, and the button
// lights when the document hands the stored value back, also one changed at
// the device. A group toggle over the mutes of two devices shows the mix
// while they differ, and its "All On" reaches both through the group's
// link.

#include "WindowOnlineFixture.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

// The mute of channel 1: element 5, parameter 3, 16 bits, 0 or 1.
constexpr quint16 kMuteElement = 5;
constexpr quint16 kMuteParameter = 3;
const QRgb kLit = qRgb(0xFF, 0x66, 0x66);
const QRgb kDark = qRgb(0x33, 0x33, 0x33);
const QRgb kMix = qRgb(255, 235, 51);
constexpr KXPRM_ID kMute{1, kMuteElement, 0, 0, kMuteParameter, 0, 0};

QRgb bodyOf(QWidget* button)
{
    return button->grab().toImage().pixel(6, 6);
}

} // namespace

class ButtonOnline : public WindowOnline {
protected:
    int simulatedDevices() const override { return 1; }
    qint16 simMute() const { return simValue(0, kMuteElement, 0, 0, kMuteParameter); }
};

TEST_F(ButtonOnline, AClickWritesTheOtherEndAndTheButtonLightsOnTheEcho)
{
    ASSERT_EQ(devices.size(), 1);
    goOnline(devices[0]);
    CWidgetMng* window = openPanel("ButtonPanel.ui", devices[0], devices[0]);
    QWidget* mute = control<QWidget>(window, "mute");
    ASSERT_NE(mute, nullptr);
    ASSERT_STREQ(mute->metaObject()->className(), "KXEButton");
    window->window()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bodyOf(mute), kDark);

    QTest::mouseClick(mute, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simMute() == 1;
    })) << "the device stores the top of the range, not "
        << simMute();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return bodyOf(mute) == kLit;
    }));

    QTest::mouseClick(mute, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simMute() == 0 && bodyOf(mute) == kDark;
    })) << "at the top, a click asks for the bottom";

    // The device mutes itself: the button lights unasked.
    sim.sendMessage(0, 0x0000, 0x01, 0x00,
                    {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::u16(kMuteElement), SimParam::u16(0),
                      SimParam::u16(0), SimParam::u16(kMuteParameter), SimParam::u32(0), SimParam::u16(0x0002),
                      SimParam::blob(QByteArray::fromHex("0001"))}});
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return bodyOf(mute) == kLit;
    })) << "the device's own change reaches the button";
}

TEST_F(WindowOnline, AGroupToggleShowsTheMixAndAllOnReachesBothThroughTheLink)
{
    ASSERT_EQ(devices.size(), 2);
    for (const QString& device : devices)
        goOnline(device);
    setPrmValue(kMute, devices[0], "1");
    setPrmValue(kMute, devices[1], "0");
    auto simMute = [&](int n) { return simValue(n, kMuteElement, 0, 0, kMuteParameter); };
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simMute(0) == 1 && simMute(1) == 0;
    }));
    // As the window makes it for a group toggle (type 1, flags 16): the link
    // takes a value as it is, not as a step.
    linkBothGains(devices[0], devices[1], kMute, 1, 16);
    CWidgetMng* window = openPanel("GroupTogglePanel.ui", devices[0], devices[1]);
    QWidget* toggle = control<QWidget>(window, "mutes");
    ASSERT_NE(toggle, nullptr);
    ASSERT_STREQ(toggle->metaObject()->className(), "KXEGroupToggleButton");
    window->window()->show();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return bodyOf(toggle) == kMix;
    })) << "the mutes differ";

    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    auto* menu = toggle->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* allOn = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == "All On")
            allOn = item;
    ASSERT_NE(allOn, nullptr);
    allOn->trigger();
    menu->hide();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simMute(0) == 1 && simMute(1) == 1;
    })) << "both devices muted, not "
        << simMute(0) << " and " << simMute(1);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return bodyOf(toggle) == kLit;
    })) << "all on comes back to the button";
}
