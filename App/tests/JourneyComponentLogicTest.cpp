// The amplifier's own logic through the shipped GR8x view, online with the
// simulated device: the attenuation link switched on from its button's menu
// takes channel B along with every step of channel A, on screen and in the
// device; the bridged mode the device reports, or the user picks in the
// view's Mode control, holds channel 2's controls and stereo frees them;
// offline, the link and the picked mode still hold.
#include "JourneySupport.h"

#include <QMenu>

namespace {

// The addresses whose held values differ between two readings of the device.
QStringList changedBetween(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    return changed;
}

// A simulator address (unit, then the identifier words, big-endian) with
// other element, channel and parameter words.
QString otherAddress(const QString& address, int elm, int x, int prm)
{
    QByteArray bytes = QByteArray::fromHex(address.toLatin1());
    const auto put = [&](int at, int value) {
        bytes[at] = char((value >> 8) & 0xFF);
        bytes[at + 1] = char(value & 0xFF);
    };
    put(6, elm);
    put(8, x);
    put(12, prm);
    return QString::fromLatin1(bytes.toHex());
}

TEST_F(JourneyTest, TheAmplifiersOwnLogicReachesItsViewOnlineAndOffline)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    addShippedDevice(rowsOf(Kind::AreaKind).first());
    const QString device = removeFirstPathPart(rowsOf(Kind::DeviceKind).first()->text(CTreeDeviceListView::PathColumn));
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(device) == 1; })) << statusOf(device);
    goOnline({device}, true);

    QPointer<QWidget> editor = openEditor(device, Opening::DoubleClick);
    ASSERT_TRUE(editor);
    QWidget* link = editor->findChild<QWidget*>("c0_e12_p1_x0_y0");
    QWidget* stepUpA = editor->findChild<QWidget*>("c0_e11_p2_x0_y0_stepup");
    QWidget* faderB = editor->findChild<QWidget*>("c0_e11_p2_x1_y0");
    QWidget* muteB = editor->findChild<QWidget*>("c0_e11_p1_x1_y0");
    auto* valueA = editor->findChild<QLabel*>("c0_e11_p2_x0_y0_value");
    auto* valueB = editor->findChild<QLabel*>("c0_e11_p2_x1_y0_value");
    ASSERT_TRUE(link && stepUpA && faderB && muteB && valueA && valueB);

    // Link on, channel B aligned to A, from the button's menu.
    QMap<QString, QString> held = simulator.values();
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    auto* menu = link->findChild<QMenu*>();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* alignToA = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Absolute Link (Align to A)"))
            alignToA = action;
    ASSERT_TRUE(alignToA);
    alignToA->trigger();
    menu->hide();
    EXPECT_TRUE(pump([&] { return simulator.values() != held; }));

    // Every step of channel A, not only the first, moves channel B along.
    QString addressA;
    QString addressB;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        held = simulator.values();
        QTest::mouseClick(stepUpA, Qt::LeftButton, {}, stepUpA->rect().center());
        QMap<QString, QString> now;
        EXPECT_TRUE(pump([&] {
            now = simulator.values();
            return changedBetween(held, now).size() == 2;
        })) << qPrintable(changedBetween(held, now).join(','));
        const QStringList changed = changedBetween(held, now);
        ASSERT_EQ(changed.size(), 2);
        EXPECT_EQ(now.value(changed.at(0)), now.value(changed.at(1))) << "aligned: both hold one level";
        if (step == 0) {
            addressA = changed.at(0);
            addressB = changed.at(1);
        }
        EXPECT_EQ(QSet<QString>(changed.cbegin(), changed.cend()), (QSet<QString>{addressA, addressB}));
        EXPECT_TRUE(pump([&] { return valueB->text() == valueA->text(); }))
            << qPrintable(valueA->text() + " / " + valueB->text());
    }
    grab(editor, "JourneyAttenuationLink.png");

    // The device reports the bridged mode: channel 2 is held.
    const QString mode = otherAddress(addressA, 1, 0, 1);
    held = simulator.values();
    ASSERT_TRUE(held.contains(mode)) << qPrintable(mode);
    const QString stereo = held.value(mode);
    ASSERT_TRUE(simulator.raiseChange(mode, shiftedValue(stereo, 1)));
    EXPECT_TRUE(pump([&] { return !faderB->isEnabled() && !muteB->isEnabled(); }));
    grab(editor, "JourneyBridged.png");
    ASSERT_TRUE(simulator.raiseChange(mode, stereo));
    EXPECT_TRUE(pump([&] { return faderB->isEnabled() && muteB->isEnabled(); }));

    // The mode the user picks in the view's Mode control, which names the
    // limiter component's: the device holds it there and in the amplifier
    // component (memory 1), whose logic holds channel 2.
    QWidget* bridge = editor->findChild<QWidget*>("c2_e1_p1_x0_y0_v1");
    QWidget* stereoButton = editor->findChild<QWidget*>("c2_e1_p1_x0_y0_v0");
    ASSERT_TRUE(bridge && stereoButton);
    const QString limiterMode = QStringLiteral("05") + mode.mid(2);
    const auto modesHeld = [&](const QString& value) {
        const QMap<QString, QString> now = simulator.values();
        return now.value(mode) == value && now.value(limiterMode) == value;
    };
    const auto channelTwoHeld = [&] { return !faderB->isEnabled() && !muteB->isEnabled() && !link->isEnabled(); };
    const auto channelTwoFree = [&] { return faderB->isEnabled() && muteB->isEnabled() && link->isEnabled(); };
    QTest::mouseClick(bridge, Qt::LeftButton, {}, bridge->rect().center());
    EXPECT_TRUE(pump([&] { return modesHeld(shiftedValue(stereo, 1)) && channelTwoHeld(); }))
        << qPrintable(simulator.values().value(limiterMode) + " / " + simulator.values().value(mode));
    grab(editor, "JourneyBridgePicked.png");
    QTest::mouseClick(stereoButton, Qt::LeftButton, {}, stereoButton->rect().center());
    EXPECT_TRUE(pump([&] { return modesHeld(stereo) && channelTwoFree(); }));

    // Offline, the link still takes channel B along.
    goOffline({device});
    const QString before = valueB->text();
    QTest::mouseClick(stepUpA, Qt::LeftButton, {}, stepUpA->rect().center());
    EXPECT_TRUE(pump([&] { return valueB->text() != before && valueB->text() == valueA->text(); }))
        << qPrintable(valueA->text() + " / " + valueB->text());
    // And the mode picked offline holds channel 2 as online.
    QTest::mouseClick(bridge, Qt::LeftButton, {}, bridge->rect().center());
    EXPECT_TRUE(pump(channelTwoHeld));
    QTest::mouseClick(stereoButton, Qt::LeftButton, {}, stereoButton->rect().center());
    EXPECT_TRUE(pump(channelTwoFree));
    EXPECT_EQ(simulator.deviations(), QStringList());
}

} // namespace
