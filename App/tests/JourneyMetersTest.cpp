// The meters end to end, as the first journey meets them: the GR8x's
// amplifier view, opened from the tree, online with a simulated device of
// that model. Its channel meters show the values the simulator's meters move
// through and one it holds; a status lamp lights when the device raises its
// flag; the MUTE button mutes the device and lights. A system view of two
// devices shows each device's meters. The pictures are the README's.
#include "JourneySupport.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// A GR8x's status memory and its component, whose meters the view binds:
// meter 4 is the first channel's input level, 6 its gain reduction (the
// numbering of data/databases/README.md).
constexpr int kStatusMemory = 2;
constexpr int kStatusComponent = 1;
constexpr int kFirstInputLevel = 4;
// What a meter control shows before its first report.
constexpr int kNoMeterValue = std::numeric_limits<int>::min();

int meterValueOf(const QWidget* meter)
{
    return meter->property("meterValue").toInt();
}

// A lit control shows its on colour at the left end of its middle row, clear
// of its label.
bool isLit(QWidget* control, const char* colour)
{
    return control->grab().toImage().pixel(2, control->height() / 2) == control->property(colour).value<QColor>().rgb();
}


// Runs the program until every meter has shown at least `distinct` values
// of its own; what each showed. What a meter shows before its first report
// (no value, which a control may show as the bottom of its range) is left
// out.
QList<QSet<int>> watchMeters(const QList<QWidget*>& meters, int distinct)
{
    QList<QSet<int>> shown(meters.size());
    QList<int> unreported;
    for (QWidget* meter : meters)
        unreported << meterValueOf(meter);
    const auto enough = [&] {
        for (qsizetype m = 0; m < meters.size(); ++m) {
            const int value = meterValueOf(meters.at(m));
            if (value != kNoMeterValue && value != unreported.at(m))
                shown[m].insert(value);
        }
        return std::all_of(shown.cbegin(), shown.cend(), [&](const QSet<int>& s) { return s.size() >= distinct; });
    };
    EXPECT_TRUE(waitFor(
        [&] {
            QCoreApplication::processEvents();
            return enough();
        },
        30000));
    return shown;
}

} // namespace

class JourneyAmpView : public JourneyTest {
protected:
    // A new project with the shipped model's device, found by the search,
    // its amplifier view opened from the tree while still offline, then
    // online "Tarnel -> Device"; shot names the offline view's picture.
    void openOnline(const char* shot = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(startWithNewProject());
        const QList<QTreeWidgetItem*> areas = rowsOf(Kind::AreaKind);
        ASSERT_EQ(areas.size(), 1);
        ASSERT_NO_FATAL_FAILURE(addShippedDevice(areas.first()));
        const QList<QTreeWidgetItem*> rows = rowsOf(Kind::DeviceKind);
        ASSERT_EQ(rows.size(), 1);
        device = removeFirstPathPart(rows.first()->text(CTreeDeviceListView::PathColumn));
        searchDevices();
        ASSERT_TRUE(pump([&] { return statusOf(device) == 1; })) << statusOf(device);
        view = openEditor(device, Opening::DoubleClick);
        ASSERT_TRUE(view);
        if (shot)
            grab(view, shot);
        goOnline({device}, true);
        ASSERT_TRUE(view && view->isVisible());
    }

    QString device;
    QPointer<QWidget> view;
};

// The first channel's input level and gain reduction meters show the levels
// the simulator moves, and one it holds.
TEST_F(JourneyAmpView, ItsMetersShowTheLevelsTheDeviceReports)
{
    ASSERT_NO_FATAL_FAILURE(openOnline());
    QWidget* input = view->findChild<QWidget*>(QStringLiteral("ch1_in"));
    QWidget* reduction = view->findChild<QWidget*>(QStringLiteral("ch1_gr"));
    ASSERT_TRUE(input && reduction);
    EXPECT_STREQ(input->metaObject()->className(), "KXEWideLevelMeter");
    EXPECT_STREQ(reduction->metaObject()->className(), "KXEGainReductionMeter");
    // The input meter shows the moving level inside the meter's range; the
    // limiter's reduction opens at the loud end.
    const QList<QSet<int>> shown = watchMeters({input}, 4);
    for (const int value : shown.value(0)) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 4095);
    }
    grab(view, "JourneyMetersOnline.png");
    EXPECT_TRUE(pump([&] { return meterValueOf(reduction) > 0 && meterValueOf(reduction) <= 4095; }, 30000))
        << meterValueOf(reduction);
    const int before = meterValueOf(input);
    EXPECT_TRUE(pump([&] { return std::abs(meterValueOf(input) - before) > 50; }, 30000));
    grab(view, "JourneyMetersLater.png");

    // A meter the simulator holds shows the held value, then moves again.
    ASSERT_TRUE(simulator.meter(0, kStatusMemory, kStatusComponent, kFirstInputLevel, QStringLiteral("1234")));
    EXPECT_TRUE(pump([&] { return meterValueOf(input) == 1234; })) << meterValueOf(input);
    ASSERT_TRUE(simulator.meter(0, kStatusMemory, kStatusComponent, kFirstInputLevel, QStringLiteral("free")));
    EXPECT_TRUE(pump([&] { return meterValueOf(input) != 1234; }));
}

// A status lamp lights when the device raises its flag; the MUTE button
// mutes the device and lights.
TEST_F(JourneyAmpView, ItsLampFollowsTheDeviceAndItsMuteReachesIt)
{
    ASSERT_NO_FATAL_FAILURE(openOnline("JourneyAmpView.png"));

    // The device's clip limiter starts: its flag in the status memory, the
    // first channel's lamp of the view, lights.
    const QRegularExpression clipping(QStringLiteral("^c\\d+_e(\\d+)_p(\\d+)_x0_y0$"));
    QWidget* lamp = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (w->inherits("KXELamp") && w->property("onText").toString() == QLatin1String("Clip Limiter Clipping")
            && clipping.match(w->objectName()).hasMatch())
            lamp = w;
    }
    ASSERT_TRUE(lamp) << "the first channel's clipping lamp";
    EXPECT_FALSE(isLit(lamp, "onBackgroundColor"));
    const QRegularExpressionMatch ids = clipping.match(lamp->objectName());
    // Its wire address: unit word, component, element, x, y, parameter, index.
    const auto hex = [](quint32 value, int digits) {
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
    };
    const QString flag = hex(kStatusMemory << 8, 4) + hex(kStatusComponent, 8) + hex(ids.captured(1).toUInt(), 4)
                         + hex(0, 4) + hex(0, 4) + hex(ids.captured(2).toUInt(), 4) + hex(0, 8);
    const QString flagBefore = simulator.values().value(flag);
    ASSERT_FALSE(flagBefore.isEmpty()) << qPrintable(flag);
    ASSERT_TRUE(simulator.raiseChange(flag, shiftedValue(flagBefore, 1)));
    EXPECT_TRUE(pump([&] { return isLit(lamp, "onBackgroundColor"); }));

    // The first channel's MUTE, pressed: the device holds its mute and the
    // button lights.
    QWidget* mute = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!mute && w->inherits("KXEButton") && w->property("offText").toString() == QLatin1String("MUTE"))
            mute = w;
    }
    ASSERT_TRUE(mute);
    EXPECT_FALSE(isLit(mute, "onButtonColor"));
    const QMap<QString, QString> held = simulator.values();
    QTest::mouseClick(mute, Qt::LeftButton, Qt::NoModifier, mute->rect().center());
    QMap<QString, QString> changed;
    EXPECT_TRUE(pump([&] {
        changed.clear();
        const QMap<QString, QString> now = simulator.values();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (held.value(it.key()) != it.value())
                changed.insert(it.key(), it.value());
        }
        return !changed.isEmpty();
    }));
    ASSERT_EQ(changed.size(), 1) << qPrintable(QStringList(changed.keyBegin(), changed.keyEnd()).join(' '));
    EXPECT_TRUE(changed.firstKey().startsWith(QLatin1String("0100"))) << "the amplifier memory's mute";
    EXPECT_TRUE(changed.first().endsWith(QLatin1String("01"))) << qPrintable(changed.first());
    EXPECT_TRUE(pump([&] { return isLit(mute, "onButtonColor"); }));
}

// Two devices the search found, online, in a system view made with Tools >
// System View Creator: every meter of the view moves, and a meter held at
// each device shows in that device's cell.
TEST_F(JourneyFoundDevices, ASystemViewOfTwoDevicesShowsBothDevicesMeters)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    goOnline(devices, false);
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    {
        ModalScript script({expectDialog<KXPanelCreatorDlg>([&](KXPanelCreatorDlg* dialog) {
            KXDevListView* list = dialog->listViewDevice;
            ASSERT_EQ(list->topLevelItemCount(), 2);
            dialog->spinBoxRows->setValue(1);
            dialog->spinBoxColumns->setValue(2);
            for (int n = 0; n < 2; ++n) {
                KXDevBox* cell = dialog->panelGrid->cell(n, 0);
                ASSERT_TRUE(cell);
                dragIntoCell(list, list->topLevelItem(n), cell);
                ASSERT_TRUE(cell->device());
            }
            QTest::mouseClick(dialog->pushButtonCreate, Qt::LeftButton);
        })});
        window->actionSystemViewCreator->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:System View Creator")});
    }
    QWidget* panel = newPanelWindow(before, 10000);
    ASSERT_TRUE(panel);
    grab(panel, "JourneySystemViewMeters.png");
    // Each device's cell: an input and an output meter per channel.
    QList<QWidget*> meters;
    EXPECT_TRUE(pump([&] {
        meters.clear();
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (w->inherits("KXEWideLevelMeter"))
                meters << w;
        }
        return meters.size() == 8;
    })) << meters.size()
        << " level meters in a " << panel->metaObject()->className();
    ASSERT_EQ(meters.size(), 8);
    watchMeters(meters, 3);

    // Each device holds its first input at a value of its own: the view
    // shows both, one in each device's cell.
    const int heldAt[] = {1111, 2222};
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(simulator.meter(n, kStatusMemory, kStatusComponent, kFirstInputLevel, QString::number(heldAt[n])));
    QWidget* showing[2] = {};
    EXPECT_TRUE(pump([&] {
        for (int n = 0; n < 2; ++n) {
            showing[n] = nullptr;
            for (QWidget* meter : std::as_const(meters)) {
                if (meterValueOf(meter) == heldAt[n])
                    showing[n] = meter;
            }
        }
        return showing[0] && showing[1];
    }));
    ASSERT_TRUE(showing[0] && showing[1]);
    EXPECT_NE(showing[0]->property("namedAddress"), showing[1]->property("namedAddress"))
        << "each cell's meter is bound to its own device";
    grab(panel, "JourneySystemViewMeters.png");

    // Each cell's DEVICE DETAIL opens the amplifier view of its own device,
    // which names that amplifier.
    QList<QWidget*> details;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (w->inherits("KXEDeviceDetailButton"))
            details << w;
    }
    ASSERT_EQ(details.size(), 2);
    QStringList opened;
    for (QWidget* detail : std::as_const(details)) {
        const QList<QWidget*> shown = QApplication::topLevelWidgets();
        QTest::mouseClick(detail, Qt::LeftButton, Qt::NoModifier, detail->rect().center());
        QWidget* view = newPanelWindow(shown, 10000);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->windowTitle().startsWith(QLatin1String("Device Detail - ")))
            << qPrintable(view->windowTitle());
        QWidget* name = view->findChild<QWidget*>(QStringLiteral("ampName"));
        ASSERT_TRUE(name);
        opened << name->property("devID").toString();
    }
    EXPECT_NE(opened.value(0), opened.value(1)) << "each cell opens its own device's view";
}
