#include "GroupMeters.h"
#include "MeterFixtures.h"
#include "MeterCurves.h"

namespace {

// A group meter as an editor window binds it: its templates set, its set-up
// run, its bar 100 pixels high. The tick is called as the timer would.
template <class W>
struct GroupRig : MeterRig<W> {
    explicit GroupRig(const char* key, const QStringList& templates) : MeterRig<W>(key)
    {
        if (!this->widget)
            return;
        this->widget->setProperty("templateNamedAddressList", templates);
        this->settle();
    }
    void values(std::initializer_list<int> list)
    {
        for (int v : list)
            this->meterValue(v);
    }
};

} // namespace

TEST(GroupMeter, TemplatesGiveTheAddressesWithTheFixedDescription)
{
    GroupRig<KXEGroupPowerMeter> rig("KXEGroupPowerMeter", {"_0_2_0_0_1_,_1_2_0_0_1_", "_2_2_0_0_1_"});
    ASSERT_NE(rig.widget, nullptr);
    EXPECT_EQ(rig.widget->namedAddress(), "_0_2_0_0_1_/_1_2_0_0_1_/_2_2_0_0_1_");
    EXPECT_EQ(rig.widget->templateNamedAddressList(), QStringList({"_0_2_0_0_1_,_1_2_0_0_1_", "_2_2_0_0_1_"}));
    for (int i = 0; i < 3; ++i) {
        const CustomRangeControl* rc = rig.widget->multiControl()->rangeControlAt(i);
        ASSERT_NE(rc, nullptr);
        EXPECT_EQ(rc->valueType(), 2);
        EXPECT_EQ(rc->minValue(), 0);
        EXPECT_EQ(rc->maxValue(), 1024);
    }
    EXPECT_EQ(rig.barHeight(), 100);
    // No markers, whatever the form asks.
    rig.widget->setProperty("showThreshold", true);
    EXPECT_FALSE(rig.widget->painter().showThreshold);
}

// The values of a second reduce to one at the tick: the greatest for level
// type 1, the smallest for any other; an amplifier without a value counts as
// the range minimum.
TEST(GroupMeter, TickShowsTheGreatestOrSmallestValueOfTheSecond)
{
    const struct {
        std::initializer_list<int> values;
        int levelType;
        int level;
    } cases[] = {
        {{100, 700, 300}, 1, (700 * 100 + 512) / 1024},
        {{100, 700, 300}, 0, (100 * 100 + 512) / 1024},
        {{1024}, 1, 100},
        {{0}, 1, 0},
        {{kNoMeterValue, 512}, 1, 50},
        {{kNoMeterValue, 512}, 0, 0},
        {{kNoMeterValue, kNoMeterValue}, 1, 0},
    };
    for (const auto& c : cases) {
        GroupRig<KXEGroupImpedanceMeter> rig("KXEGroupImpedanceMeter", {"a,b,c"});
        ASSERT_NE(rig.widget, nullptr);
        rig.values({1024});
        rig.widget->tick();
        rig.widget->setLevelType(c.levelType);
        rig.values(c.values);
        // Nothing moves before the tick.
        EXPECT_EQ(rig.level(), 100);
        rig.widget->tick();
        EXPECT_EQ(rig.level(), c.level);
        EXPECT_TRUE(rig.widget->pendingValues().isEmpty());
    }
}

TEST(GroupMeter, ATickWithoutValuesKeepsTheLevel)
{
    GroupRig<KXEGroupOutputLevelMeter> rig("KXEGroupOutputLevelMeter", {"a", "b"});
    rig.values({512});
    rig.widget->tick();
    ASSERT_EQ(rig.level(), 50);
    rig.widget->tick();
    EXPECT_EQ(rig.level(), 50);
}

// A thermal group follows its parameter values at once: switching the level
// type moves bar and peak without waiting for a tick.
TEST(GroupMeter, ThermalGroupRedrawsBarAndPeakOnATypeSwitch)
{
    GroupRig<KXEGroupThermalMeter> rig("KXEGroupThermalMeter", {"t1,p1,t2,p2"});
    ASSERT_NE(rig.widget, nullptr);
    rig.host.displayText = "40";
    auto* group = static_cast<KXEGroupAddressControl*>(rig.widget->multiControl());
    // Meter value and peak per amplifier.
    group->setColumnStride(2);
    group->setColumnPrmInfo(1, intInfo(0, 1024, 0));
    rig.widget->setValueStr(valueStr("t1", "256", "256"));
    rig.widget->setValueStr(valueStr("t2", "768", "768"));
    rig.widget->setValueStr(valueStr("p1", "512", "512"));
    rig.widget->setValueStr(valueStr("p2", "1024", "1024"));
    rig.parent.show();
    PaintCounter paints;
    rig.widget->installEventFilter(&paints);
    const int h = rig.barHeight();
    ASSERT_GT(h, 0);
    auto at = [h](int v) { return (v * h + 512) / 1024; };
    rig.widget->setLevelType(0);
    EXPECT_EQ(rig.level(), at(256));
    EXPECT_EQ(rig.peak(), at(512));
    rig.widget->setLevelType(1);
    EXPECT_EQ(rig.level(), at(768));
    EXPECT_EQ(rig.peak(), h);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_GE(paints.paints, 1);
}

// A thermal group's addresses after the first are the other members' meter
// numbers, which no parameter describes: its scale shows their numbers and
// asks the window for no text it cannot give (each such ask was logged as a
// failure for every shown group view).
TEST(GroupMeter, AThermalGroupsScaleAsksNoTextOfAMeterNumber)
{
    GroupRig<KXEGroupThermalMeter> rig("KXEGroupThermalMeter", {"_1_-1_-1_-1_0_,_1_-1_-1_-1_1_"});
    ASSERT_NE(rig.widget, nullptr);
    static QStringList failures;
    failures.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("valueToStr")))
            failures << m;
    });
    auto* group = static_cast<KXEGroupAddressControl*>(rig.widget->multiControl());
    group->setColumnPrmInfo(0, intInfo(0, 100, 0));
    group->setColumnPrmInfo(1, intInfo(0, 100, 0));
    rig.widget->setShownScale(true);
    rig.parent.show();
    QCoreApplication::sendPostedEvents();
    const QImage shown = rig.widget->grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
}

// The power, output-level and over-level groups scale over the ranges of the
// addresses after the first (column 1 at group size 1): decades below the
// greatest maximum, or equal steps from the smallest minimum to the greatest
// maximum (rounded for the output level, truncated for the over level).
TEST(GroupMeter, PowerAndLevelGroupsScaleOverTheRangesOfColumnOne)
{
    const QStringList volts = {MeterCurves::voltScaleLabel(243), MeterCurves::voltScaleLabel(32),
                               MeterCurves::voltScaleLabel(-178), MeterCurves::voltScaleLabel(-389),
                               MeterCurves::voltScaleLabel(-600)};
    const struct {
        const char* key;
        int unitType;
        QList<int> keys;
        QStringList labels;
    } cases[] = {
        {"KXEGroupPowerMeter", -1, {0, 25, 50, 75, 100}, {"5k", "500", "50", "5", "0.5"}},
        {"KXEGroupOutputLevelMeter", 1, {0, 25, 50, 75, 100}, {"24", "3", "-17", "-38", "-60"}},
        {"KXEGroupOutputLevelMeter", 0, {0, 25, 50, 75, 100}, volts},
        {"KXEGroupOverLevelMeter", 1, {0, 23, 45, 68, 91}, {"24", "3", "-17", "-39", "-60"}},
        {"KXEGroupOverLevelMeter", 2, {0, 23, 45, 68, 91}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " unit type " << c.unitType);
        GroupRig<KXEMeter> rig(c.key, {"a,b", "c"});
        ASSERT_NE(rig.widget, nullptr);
        if (c.unitType >= 0)
            rig.widget->setProperty("unitType", c.unitType);
        if (QByteArray(c.key) == "KXEGroupPowerMeter") {
            rig.describe(1, 0, 2000, 0);
            rig.describe(2, 0, 5000, 0);
        } else {
            rig.describe(1, -600, 100, 0);
            rig.describe(2, -300, 243, 0);
        }
        rig.settle();
        EXPECT_EQ(rig.widget->painter().scaleMap.keys(), c.keys);
        EXPECT_EQ(rig.labels(), c.labels);
    }
}

TEST(GroupMeter, AGroupOfOneAddressHasNoScaleToTake)
{
    for (const char* key : {"KXEGroupPowerMeter", "KXEGroupOutputLevelMeter", "KXEGroupOverLevelMeter"}) {
        SCOPED_TRACE(key);
        GroupRig<KXEMeter> rig(key, {"a"});
        ASSERT_NE(rig.widget, nullptr);
        EXPECT_TRUE(rig.widget->painter().scaleMap.isEmpty());
    }
}

// Every group class carries the designer properties and the setter slots a
// form connects to by signature, each in its own meta-object.
TEST(GroupMeter, EachClassPublishesTheGroupPropertiesAndSlots)
{
    const QMetaObject* classes[] = {
        &KXEGroupImpedanceMeter::staticMetaObject,   &KXEGroupThermalMeter::staticMetaObject,
        &KXEGroupPowerMeter::staticMetaObject,       &KXEGroupOutputLevelMeter::staticMetaObject,
        &KXEGroupOverLevelMeter::staticMetaObject,   &KXEGroupFanSpeedMeter::staticMetaObject,
        &KXEGroupLineVoltMeter::staticMetaObject,
    };
    const struct {
        const char* property;
        bool designable;
        const char* slot;
    } members[] = {
        {"templateNamedAddressList", false, "setNamedAddressList(QStringList)"},
        {"templateNamedID", true, "setTemplateNamedID(QString)"},
        {"levelType", false, "setLevelType(int)"},
        {"groupID", false, "setGroupID(QString)"},
        {"widgetIndex", true, "setWidgetIndex(int)"},
        {"linkID", false, "setLinkID(int)"},
    };
    for (const QMetaObject* meta : classes) {
        SCOPED_TRACE(meta->className());
        for (const auto& m : members) {
            SCOPED_TRACE(m.property);
            const int p = meta->indexOfProperty(m.property);
            ASSERT_GE(p, meta->propertyOffset());
            EXPECT_TRUE(meta->property(p).isWritable());
            EXPECT_EQ(meta->property(p).isDesignable(), m.designable);
            EXPECT_GE(meta->indexOfSlot(m.slot), meta->methodOffset());
        }
    }
}

TEST(GroupMeter, SettersReachTheGroupThroughTheProperties)
{
    KXEGroupThermalMeter meter;
    meter.setProperty("groupID", QStringLiteral("G7"));
    meter.setProperty("linkID", 12);
    meter.setProperty("widgetIndex", 3);
    meter.setProperty("levelType", 0);
    meter.setProperty("templateNamedID", QStringLiteral("T1"));
    EXPECT_EQ(meter.groupID(), "G7");
    EXPECT_EQ(meter.linkID(), 12);
    EXPECT_EQ(meter.widgetIndex(), 3);
    EXPECT_EQ(meter.levelType(), 0);
    EXPECT_EQ(meter.templateNamedID(), "T1");
}
