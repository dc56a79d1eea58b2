#include "IndicatorFixtures.h"
#include "MeterFixtures.h"

#include <QSignalSpy>
#include <QtTest/QTest>

namespace {

// A group meter as the group forms name themselves.
class KXEGroupTestMeter : public KXEMeter {
    Q_OBJECT

public:
    using KXEMeter::KXEMeter;
};

} // namespace

// Set-up waits for the event loop: the descriptions only post it, and the
// posted set-up lays the meter out, builds the scale and places the markers.
TEST(Meter, SetsUpFromThePostedEventOnceEveryAddressIsDescribed)
{
    MeterRig<KXEImpedanceMeter> rig("KXEImpedanceMeter");
    ASSERT_NE(rig.widget, nullptr);
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, 0, 2500, 80, "8.0");
    EXPECT_FALSE(rig.widget->isInitialised());
    EXPECT_FALSE(rig.widget->painter().barRect.isValid());

    QCoreApplication::processEvents();
    ASSERT_TRUE(rig.widget->isInitialised());
    const MeterPainter& p = rig.widget->painter();
    EXPECT_EQ(p.barRect, QRect(32, 2, 6, 100));
    EXPECT_EQ(rig.labels(), QStringList({"250", "16", "8", "4", "2", "0"}));
    // 8.0 ohm lies at three fifths; the marker's middle row on the bar's top
    // row at that level.
    EXPECT_EQ(p.marker1Rect, QRect(0, 101 - 60 - 1, 32, 5));
    EXPECT_EQ(p.threshold1Text, "8.0");
    // The meter value took threshold 1's range.
    EXPECT_EQ(rig.widget->getRangeControl(MeterRole::Meter)->maxValue(), 2500);
}

TEST(Meter, TooNarrowAMeterIsWidenedToWhatItsPartsNeed)
{
    MeterRig<KXEImpedanceMeter> rig("KXEImpedanceMeter", QSize(20, 105));
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, 0, 2500, 80);
    rig.settle();
    EXPECT_EQ(rig.widget->size(), QSize(66, 105));
    EXPECT_EQ(rig.widget->painter().barRect.width(), 2);
}

// The host's batch of values repaints once, when it ends; a peak equal to
// the stored one repaints nothing.
TEST(Meter, PaintsOncePerBatchAndNotForAnEqualPeak)
{
    MeterRig<KXEImpedanceMeter> rig("KXEImpedanceMeter");
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, 0, 2500, 80);
    rig.settle();
    rig.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.parent));
    QCoreApplication::processEvents();
    PaintCounter counter;
    rig.widget->installEventFilter(&counter);

    emit rig.host.updateParam(0);
    for (int v : {100, 200, 400, 800}) {
        rig.setValue(1, v);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    emit rig.host.updateParam(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(rig.widget->painter().marker1Rect.top(), 101 - 85 - 1);

    rig.peakValue(1000);
    QCoreApplication::processEvents();
    const int afterPeak = counter.paints;
    EXPECT_EQ(afterPeak, 2);
    rig.peakValue(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, afterPeak);
    EXPECT_EQ(rig.widget->peakValue(), 1000);
}

// Without its background a meter is cut to what it paints: a click on the
// empty marker column reaches the form beneath.
TEST(Meter, UnfilledMeterPassesClicksThroughItsUnpaintedParts)
{
    MeterRig<KXEImpedanceMeter> rig("KXEImpedanceMeter");
    rig.widget->QWidget::move(10, 10);
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, 0, 2500, 80);
    rig.settle();
    EXPECT_TRUE(rig.widget->mask().isEmpty());

    rig.widget->setFillBackground(false);
    const QPoint bar = rig.widget->painter().barRect.center();
    const QPoint emptyMarkerColumn(5, 90);
    EXPECT_TRUE(rig.widget->mask().contains(bar));
    EXPECT_FALSE(rig.widget->mask().contains(emptyMarkerColumn));
    EXPECT_EQ(rig.parent.childAt(rig.widget->mapToParent(bar)), rig.widget);
    EXPECT_EQ(rig.parent.childAt(rig.widget->mapToParent(emptyMarkerColumn)), nullptr);
}

// Meter values as the host writes them, to bar levels of a bar 100 pixels
// high.
TEST(Meter, KindsMapMeterValuesToBarLevels)
{
    const struct {
        const char* key;
        int min;
        int max;
        int value;
        int level;
    } cases[] = {
        {"KXEImpedanceMeter", 0, 2500, 0, 0},
        {"KXEImpedanceMeter", 0, 2500, 20, 20},
        {"KXEImpedanceMeter", 0, 2500, 160, 80},
        // Beyond the top point the curve leaves the bar; the bar stops at its top.
        {"KXEImpedanceMeter", 0, 5000, 3000, 100},
        {"KXEOutputLevelMeter", -600, 0, 0, 100},
        {"KXEOutputLevelMeter", -600, 0, -60, 75},
        {"KXEOutputLevelMeter", -600, 0, -600, 0},
        {"KXEOutputLevelMeter", -600, 0, kNoMeterValue, 0},
        {"KXEPowerMeter", 0, 1000, 200, 80},
        {"KXEPowerMeter", 0, 1000, 5000, 100},
        {"KXELineVoltMeter", 0, 200, 50, 25},
        {"KXELineVoltMeter", 0, 200, kNoMeterValue, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        MeterRig<KXEMeter> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        rig.widget->setNamedAddress("m/t1");
        rig.describe(1, c.min, c.max, c.min);
        rig.settle();
        ASSERT_EQ(rig.barHeight(), 100);
        rig.meterValue(c.max);
        rig.meterValue(c.value);
        EXPECT_EQ(rig.level(), c.level);
        // The held peak maps as the value does, except for the line voltage,
        // whose peak is a measured address of its own.
        rig.peakValue(c.value);
        EXPECT_EQ(rig.peak(), QByteArray(c.key) == "KXELineVoltMeter" ? 0 : c.level);
    }
}

TEST(Meter, OverLevelCodesLightTheOverLamp)
{
    MeterRig<KXEOverLevelMeter> rig("KXEOverLevelMeter", QSize(70, 114));
    rig.widget->setProperty("meterValueType", 1);
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, -600, 0, -100);
    rig.settle();
    ASSERT_EQ(rig.barHeight(), 100);
    EXPECT_EQ(rig.widget->getRangeControl(MeterRole::Meter)->maxValue(), 4096);

    rig.meterValue(4096);
    EXPECT_TRUE(rig.widget->isOver());
    EXPECT_EQ(rig.level(), 100);
    rig.meterValue(0);
    EXPECT_FALSE(rig.widget->isOver());
    EXPECT_EQ(rig.level(), 0);

    rig.peakValue(0x10000 | 4095);
    EXPECT_EQ(rig.widget->peakValue(), 4095);
    EXPECT_EQ(rig.peak(), 100);
    rig.peakValue(kNoMeterValue);
    EXPECT_EQ(rig.widget->peakValue(), 0);
    EXPECT_EQ(rig.peak(), 0);
}

// Levels in tenths of a dB light the lamp above the range's maximum, which
// the bar itself cannot show: the value is compared before it is bounded.
TEST(Meter, OverLevelTenthsAboveTheMaximumLightTheOverLamp)
{
    MeterRig<KXEOverLevelMeter> rig("KXEOverLevelMeter", QSize(70, 114));
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, -600, 0, -100);
    rig.settle();
    ASSERT_EQ(rig.barHeight(), 100);
    ASSERT_EQ(rig.widget->getRangeControl(MeterRole::Meter)->maxValue(), 0);

    const struct {
        int value;
        bool over;
        int level;
    } cases[] = {{-600, false, 0}, {0, false, 100},  {1, true, 100},  {120, true, 100},
                 {-60, false, 75}, {120, true, 100}, {0, false, 100}, {kNoMeterValue, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        rig.meterValue(c.value);
        EXPECT_EQ(rig.widget->isOver(), c.over);
        EXPECT_EQ(rig.level(), c.level);
        rig.peakValue(c.value);
        EXPECT_EQ(rig.widget->isPeakOver(), c.over);
        EXPECT_EQ(rig.peak(), c.level);
    }
}

TEST(Meter, OutputLevelScaleInVoltsAtAReferenceOfZeroDbu)
{
    MeterRig<KXEOutputLevelMeter> rig("KXEOutputLevelMeter");
    rig.widget->setNamedAddress("m/t1");
    rig.describe(1, -600, 0, -60);
    rig.settle();
    const QStringList labels = rig.labels();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels.first(), "0.775");
    EXPECT_TRUE(labels.last().endsWith('m')) << labels.last().toStdString();
    EXPECT_EQ(rig.widget->painter().threshold1Text, "388m");

    // In decibels the same scale reads from the reference down.
    rig.widget->setUnitType(1);
    rig.settle();
    EXPECT_EQ(rig.labels(), QStringList({"0", "-6", "-18", "-36", "-60"}));
}

TEST(Meter, PeakHoldShowsTheSecondMeasuredValue)
{
    MeterRig<KXEThermalMeter> rig("KXEThermalMeter");
    rig.widget->setNamedAddress("m/pk/t1");
    rig.describe(0, 0, 100, 0);
    rig.describe(1, 0, 100, 60);
    rig.describe(2, 0, 100, 80);
    rig.settle();
    EXPECT_EQ(rig.peak(), 0);
    rig.widget->setPeakHold(true);
    EXPECT_EQ(rig.peak(), 60);
    rig.setValue(1, 70);
    EXPECT_EQ(rig.peak(), 70);
    rig.widget->setPeakHold(false);
    EXPECT_EQ(rig.peak(), 0);
}

// A meter whose threshold parameter the device lacks leaves a fixed editor
// window, and stays greyed out in a custom panel.
TEST(Meter, DisabledThresholdHidesTheMeterInAnEditorWindow)
{
    for (int editorType : {0, 1}) {
        SCOPED_TRACE(editorType);
        MeterRig<KXEImpedanceMeter> rig("KXEImpedanceMeter");
        rig.host.editorType = editorType;
        rig.parent.show();
        rig.widget->setNamedAddress("m/t1");
        rig.describe(1, 0, 2500, 80, QString(), KXPrmFlag::Disabled);
        rig.settle();
        rig.widget->checkFlags();
        EXPECT_EQ(rig.widget->isVisible(), editorType != 0);
        EXPECT_EQ(rig.widget->isEnabled(), editorType == 0);
    }
}

TEST(Meter, GroupMetersAreOfTheirOwnCategory)
{
    KXEImpedanceMeter single;
    KXEGRMeter reduction;
    KXEGroupTestMeter group;
    QWidget plain;
    const struct {
        KXEMeter* asked;
        const QWidget* other;
        bool result;
    } cases[] = {
        {&single, &reduction, true}, {&single, &group, true},  {&group, &single, false},
        {&group, &group, true},      {&single, &plain, false}, {&single, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked->metaObject()->className());
        bool result = !c.result;
        c.asked->widgetCategory(c.other, 0, &result);
        EXPECT_EQ(result, c.result);
    }
}

TEST(Meter, PropertyDialogOffersThresholdsOnlyWhereTheMeterShowsThem)
{
    const struct {
        const char* key;
        bool threshold;
    } cases[] = {{"KXEImpedanceMeter", true}, {"KXEGRMeter", false}, {"KXEFanSpeedMeter", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MeterRig<KXEMeter> rig(c.key);
        rig.widget->setNamedAddress("m/t1");
        rig.describe(0, 0, 100, 0);
        rig.describe(1, 0, 100, 0);
        rig.settle();
        PropertyScript script("KXEMeterPropertyDlg", [](PropertyMap& map) {
            edit(map, "width", 90);
            edit(map, "scalePos", 0);
            return 1;
        });
        rig.widget->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        EXPECT_TRUE(script.parentOk);
        EXPECT_EQ(script.offered.contains("showThreshold"), c.threshold);
        EXPECT_TRUE(script.offered.contains("fillColor"));
        EXPECT_EQ(rig.host.prepareCount, 1);
        ASSERT_EQ(rig.host.propertyReports.size(), 1);
        EXPECT_EQ(rig.host.propertyReports.first(), QStringList({"size", "scalePos"}));
        EXPECT_EQ(rig.widget->scalePos(), 0);
        EXPECT_EQ(rig.widget->width(), 90);
    }
}

// ---- gain reduction ------------------------------------------------------------------

TEST(GRMeter, LightsFromTheTopByTheReduction)
{
    MeterRig<KXEGRMeter> rig("KXEGRMeter", QSize(24, 105));
    rig.widget->setNamedAddress("gr");
    // No description from the host: the meter paints with its own range.
    EXPECT_TRUE(rig.widget->isInitialised());
    rig.settle();
    ASSERT_EQ(rig.barHeight(), 100);
    EXPECT_EQ(rig.labels(), QStringList({"0", "2", "4", "6", "8", "18"}));

    const struct {
        int value;
        int level;
    } cases[] = {{-40, 40}, {-80, 80}, {-180, 100}, {-360, 100}, {kNoMeterValue, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        rig.meterValue(-200);
        rig.meterValue(c.value);
        EXPECT_EQ(rig.level(), c.level);
    }
    // The peak resets to no reduction as well.
    rig.peakValue(-100);
    EXPECT_GT(rig.peak(), 0);
    rig.peakValue(kNoMeterValue);
    EXPECT_EQ(rig.peak(), 0);
}

TEST(GRMeter, SecondAddressIsThresholdOne)
{
    MeterRig<KXEGRMeter> single("KXEGRMeter");
    single.widget->setNamedAddress("gr");
    EXPECT_EQ(single.widget->getRangeControl(MeterRole::Threshold1), nullptr);
    EXPECT_FALSE(single.widget->painter().showThreshold);

    MeterRig<KXEGRMeter> two("KXEGRMeter");
    two.widget->setNamedAddress("gr/thr");
    EXPECT_NE(two.widget->getRangeControl(MeterRole::Threshold1), nullptr);
}

// ---- output level with level codes ----------------------------------------------------

namespace {

// A level-code meter 120 pixels high, its label set from address 1.
struct CodeMeterRig : MeterRig<KXEOutputLevelMeter2> {
    CodeMeterRig(int unitType, int labelSet, int doubleType = 1) : MeterRig("KXEOutputLevelMeter2", QSize(70, 125))
    {
        widget->setUnitType(unitType);
        widget->setDoubleType(doubleType);
        widget->setNamedAddress("m/set");
        describe(1, 0, 9, labelSet);
        settle();
    }
};

} // namespace

TEST(OutputLevelMeter2, CodesLightTheBarByTheTable)
{
    CodeMeterRig rig(1, 2);
    ASSERT_EQ(rig.barHeight(), 120);
    EXPECT_EQ(rig.widget->getRangeControl(MeterRole::Meter)->maxValue(), 4096);
    const struct {
        int code;
        int level;
    } cases[] = {
        {0, 0},
        {1542, 0},
        {1543, 2},
        {3350, 50},
        {4058, 112},
        {4059, 114},
        {4095, 114},
        {5000, 114},
        // The low 16 bits count.
        {0x10000 | 1597, 2},
        {kNoMeterValue, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        rig.meterValue(2000);
        rig.meterValue(c.code);
        EXPECT_EQ(rig.level(), c.level);
    }
}

TEST(OutputLevelMeter2, LabelSetFollowsAddressOne)
{
    CodeMeterRig rig(1, 2);
    EXPECT_EQ(rig.labels(), QString("39/36/30/24/12/-18").split('/'));
    rig.setValue(1, 4);
    EXPECT_EQ(rig.labels(), QString("30/27/21/15/3/-27").split('/'));
    EXPECT_FALSE(rig.widget->painter().marker1Rect.isValid());

    CodeMeterRig volts(0, 1);
    const QStringList labels = volts.labels();
    EXPECT_EQ(labels.first(), "100");
    EXPECT_EQ(labels.last(), "0");
    // The lowest label at the bottom of the span, the highest 18/120 below
    // its top.
    EXPECT_EQ(volts.widget->painter().scaleMap.firstKey(), 120 * 18 / 120);
    EXPECT_EQ(volts.widget->painter().scaleMap.lastKey(), 120);

    CodeMeterRig doubled(1, 3, 2);
    EXPECT_EQ(doubled.labels().first(), "36");
}

TEST(OutputLevelMeter2, LabelSetOutsideTheTablesLeavesTheScaleEmpty)
{
    for (int set : {0, 6, 9}) {
        SCOPED_TRACE(set);
        CodeMeterRig rig(1, set);
        EXPECT_TRUE(rig.widget->painter().scaleMap.isEmpty());
    }
    CodeMeterRig otherUnit(2, 1);
    EXPECT_TRUE(otherUnit.widget->painter().scaleMap.isEmpty());
}

#include "MeterTest.moc"
