// The amplifier mode picked in the shipped GR8x view, online: the device and
// the amplifier component's logic take it as one setting, so bridged, channel
// 2's output controls are held and follow channel 1, on screen and in the
// device, and stereo frees them.

#include "GR8xWindowsFixture.h"

#include <QTest>

namespace {

using AmpModeOnline = GR8xWindows;

constexpr quint8 kModeAmpMemory = 1;
constexpr quint8 kModeLimiterMemory = 5;
// The mode: the limiter's, which the view sets, and the amplifier
// component's own; then channel 2's output level.
constexpr KXPRM_ID kModeParameter{1, 1, 0, 0, 1, 0, 0};
constexpr KXPRM_ID kModeLevelB{1, 11, 1, 0, 2, 0, 0};
constexpr KXPRM_ID kModeLevelA{1, 11, 0, 0, 2, 0, 0};

void clickMode(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

QString levelShown(const QWidget* control)
{
    return control->property("valueString").toStringList().value(1);
}

TEST_F(AmpModeOnline, TheModePickedInTheViewHoldsChannelTwoInTheDeviceAndOnScreen)
{
    CWidgetMng* view = openAmpView();
    ASSERT_NE(view, nullptr);
    const auto control = [view](const char* name) { return view->formWidget()->findChild<QWidget*>(name); };
    QWidget* bridge = control("c2_e1_p1_x0_y0_v1");
    QWidget* stereo = control("c2_e1_p1_x0_y0_v0");
    QWidget* stepDownA = control("c0_e11_p2_x0_y0_stepdown");
    QWidget* faderA = control("c0_e11_p2_x0_y0");
    QWidget* faderB = control("c0_e11_p2_x1_y0");
    QWidget* muteB = control("c0_e11_p1_x1_y0");
    QWidget* link = control("c0_e12_p1_x0_y0");
    ASSERT_TRUE(bridge && stereo && stepDownA && faderA && faderB && muteB && link);
    const QList<QWidget*> held{faderB, muteB, link};
    for (QWidget* w : held)
        ASSERT_TRUE(w->isEnabled()) << qPrintable(w->objectName());

    // The number the device holds at the address; -1 while it holds none.
    const auto device = [this](quint8 memory, const KXPRM_ID& id) {
        const QByteArray bytes = sim.parameterValue(0, wireAddress(memory, id)).second;
        int n = 0;
        for (const char byte : bytes)
            n = (n << 8) | quint8(byte);
        return bytes.size() == 2 ? int(qint16(n)) : -1;
    };
    const auto modes = [&] {
        return QList<int>{device(kModeLimiterMemory, kModeParameter), device(kModeAmpMemory, kModeParameter)};
    };

    clickMode(bridge);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return modes() == QList<int>({1, 1});
    })) << "the device holds the mode in both parameters";
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return std::none_of(held.begin(), held.end(), [](QWidget* w) { return w->isEnabled(); });
    }));
    EXPECT_TRUE(faderA->isEnabled());
    clickMode(stepDownA);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return device(kModeAmpMemory, kModeLevelB) == device(kModeAmpMemory, kModeLevelA)
               && levelShown(faderB) == levelShown(faderA);
    })) << qPrintable(levelShown(faderA) + " / " + levelShown(faderB));

    clickMode(stereo);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return modes() == QList<int>({0, 0});
    }));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return std::all_of(held.begin(), held.end(), [](QWidget* w) { return w->isEnabled(); });
    }));
    const QString levelB = levelShown(faderB);
    clickMode(stepDownA);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return levelShown(faderA) != levelShown(faderB);
    })) << "channel 2 no longer follows";
    EXPECT_EQ(levelShown(faderB), levelB);
}

} // namespace
