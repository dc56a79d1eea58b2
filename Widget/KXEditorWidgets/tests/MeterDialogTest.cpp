// The drawn meters' and the wide level meter's property dialogs, opened by
// the real meters and answered on the real dialogs.

#include "DialogPlay.h"
#include "GroupMeters.h"
#include "ImageMeter.h"
#include "LevelMeterProperty.h"
#include "MeterFixtures.h"
#include "MeterPropertyDlg.h"

namespace {

// The fill the meter has when a case starts: choosing it again flags nothing, and a cancelled
// dialog leaves it in place.
const QColor kOldFill(4, 4, 4);
const QColor kNewFill(1, 2, 3);

using MeterDialogCase = MapDialogCase<KXEMeterPropertyDlg, KXEMeter>;

} // namespace

// Each slot flags its key and bolds its label; a checkable group bolds only
// its title, its contents keep their own marks. The meter applies and
// reports what was flagged, in its order, after OK only.
TEST(MeterPropertyDialog, EachChangeIsFlaggedBoldedAndApplied)
{
    using D = KXEMeterPropertyDlg;
    using Play = DialogPlay<D>;
    // A row gives the name, the user's doing, the flagged keys, the bold widgets, the reported
    // names, a check on the dialog, a check on the meter and the dialog's result. Flagged keys are
    // in alphabetical order, reported names in the meter's own, so the same two entries can appear
    // swapped. A changed height is flagged as "height" but reported as "size".
    const MeterDialogCase cases[] = {
        {"height alone",
         [](D& d, Play&) { d.spinBoxHeight->setValue(140); },
         {"height"},
         {"textLabelHeight"},
         {"size"},
         {},
         [](KXEMeter& m) { EXPECT_EQ(m.geometry(), QRect(5, 6, 70, 140)); }},
        {"width stepped away and back",
         [](D& d, Play&) {
             // The width goes 70, 71, 70. The flag and the bold label stay from the first step,
             // but the meter finds its size unchanged and reports nothing.
             stepBy(d.spinBoxWidth, 1);
             stepBy(d.spinBoxWidth, -1);
         },
         {"width"},
         {"textLabelWidth"},
         {},
         {},
         [](KXEMeter& m) { EXPECT_EQ(m.size(), QSize(70, 105)); }},
        {"background off",
         [](D& d, Play&) { toggle(d.groupBoxBackgroundColor); },
         {"fillBackground"},
         {"groupBoxBackgroundColor"},
         {"fillBackground"},
         [](D& d) { EXPECT_FALSE(d.pushButtonBackgroundColor->isEnabled()); },
         [](KXEMeter& m) { EXPECT_FALSE(m.fillBackground()); }},
        {"a new background colour",
         [](D& d, Play& p) {
             // The answer has to be in place before the click, because the colour is chosen while
             // the click is being handled. A case that sets no colour plays a cancelled choice.
             p.nextColour = kNewFill;
             d.pushButtonBackgroundColor->click();
         },
         {"fillColor"},
         {"pushButtonBackgroundColor"},
         {"fillColor"},
         {},
         [](KXEMeter& m) { EXPECT_EQ(m.fillColor(), kNewFill); }},
        {"the same colour",
         [](D& d, Play& p) {
             // A colour equal to the present one is not flagged, unlike a combo box item, which is
             // flagged even when the item already shown is chosen again.
             p.nextColour = kOldFill;
             d.pushButtonBackgroundColor->click();
         },
         {},
         {},
         {}},
        {"a cancelled colour dialog", [](D& d, Play&) { d.pushButtonBackgroundColor->click(); }, {}, {}, {}},
        {"a marked colour keeps its mark when the group turns bold",
         [](D& d, Play& p) {
             // Two toggles leave the group checked as it was, yet "fillBackground" stays flagged
             // and is reported: here the flag decides, not a comparison with the old value as for
             // the size. The colour button must still be bold after the group's font has changed
             // twice.
             p.nextColour = kNewFill;
             d.pushButtonBackgroundColor->click();
             toggle(d.groupBoxBackgroundColor);
             toggle(d.groupBoxBackgroundColor);
         },
         {"fillBackground", "fillColor"},
         {"groupBoxBackgroundColor", "pushButtonBackgroundColor"},
         {"fillBackground", "fillColor"}},
        {"scale off",
         [](D& d, Play&) { toggle(d.groupBoxShowScale); },
         {"showScale"},
         {"groupBoxShowScale"},
         {"showScale"},
         [](D& d) {
             // Unchecking a checkable group box disables its contents, so both combo boxes go grey
             // without being touched themselves.
             EXPECT_FALSE(d.comboBoxScaleType->isEnabled());
             EXPECT_FALSE(d.comboBoxScalePos->isEnabled());
         },
         [](KXEMeter& m) { EXPECT_FALSE(m.showScale()); }},
        {"a marked type keeps its mark when the scale group turns bold",
         [](D& d, Play&) {
             // The type is picked while its combo box is still enabled, and the group turns bold
             // afterwards. That order shows whether the later font change wipes the mark on the
             // type's label or spreads to the unmarked position label.
             pickItem(d.comboBoxScaleType, 0);
             toggle(d.groupBoxShowScale);
         },
         {"scaleType", "showScale"},
         {"groupBoxShowScale", "textLabelScaleType"},
         {"showScale", "scaleType"}},
        {"lines only",
         [](D& d, Play&) { pickItem(d.comboBoxScaleType, 1); },
         {"scaleType"},
         {"textLabelScaleType"},
         {"scaleType"},
         {},
         [](KXEMeter& m) { EXPECT_EQ(m.scaleType(), 1); }},
        {"right",
         [](D& d, Play&) { pickItem(d.comboBoxScalePos, 1); },
         {"scalePos"},
         {"textLabelScalePos"},
         {"scalePos"},
         {},
         [](KXEMeter& m) { EXPECT_EQ(m.scalePos(), 1); }},
        {"the position already shown, chosen again",
         [](D& d, Play&) { pickItem(d.comboBoxScalePos, 0); },
         {"scalePos"},
         {"textLabelScalePos"},
         {"scalePos"}},
        {"threshold off",
         [](D& d, Play&) { toggle(d.checkBoxShowThreshold); },
         {"showThreshold"},
         {"checkBoxShowThreshold"},
         {"showThreshold"},
         {},
         [](KXEMeter& m) { EXPECT_FALSE(m.showThreshold()); }},
        {"cancel after edits",
         [](D& d, Play& p) {
             // Cancel does not clear the dialog's flags: the map still holds three flagged keys
             // and the labels stay bold. The meter must ignore them because of the result alone.
             d.spinBoxWidth->setValue(200);
             toggle(d.groupBoxShowScale);
             p.nextColour = kNewFill;
             d.pushButtonBackgroundColor->click();
         },
         {"fillColor", "showScale", "width"},
         {"groupBoxShowScale", "pushButtonBackgroundColor", "textLabelWidth"},
         {},
         {},
         [](KXEMeter& m) {
             EXPECT_EQ(m.size(), QSize(70, 105));
             EXPECT_TRUE(m.showScale());
             EXPECT_EQ(m.fillColor(), kOldFill);
         },
         QDialog::Rejected},
    };
    // A fresh rig for each row keeps an applied change from becoming the next row's starting
    // value.
    for (const MeterDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeterRig<KXEMeter> rig("KXEImpedanceMeter");
        ASSERT_NE(rig.widget, nullptr);
        rig.widget->QWidget::move(5, 6);
        // A known position to start from: "right" then moves from 0 to 1, and the row that chooses
        // the shown item again really picks 0 over 0.
        rig.widget->setScalePos(0);
        // These checks hold for the dialog as it opens; after the user's doing the cancel row, for
        // one, would show a width of 200.
        playMapDialogCase(c, *rig.widget, rig.host, std::function<void(D&)>([](D& d) {
                              EXPECT_EQ(d.windowTitle(), "Meter Properties");
                              EXPECT_EQ(d.spinBoxWidth->value(), 70);
                              EXPECT_EQ(d.comboBoxScalePos->currentIndex(), 0);
                              EXPECT_TRUE(d.checkBoxShowThreshold->isEnabled());
                          }));
    }
}

// Only the meters with one threshold of their own offer "showThreshold".
TEST(MeterPropertyDialog, ThresholdCheckBoxFollowsTheMeterKind)
{
    const struct {
        const char* key;
        bool offered;
    } cases[] = {
        {"KXEImpedanceMeter", true},
        {"KXEThermalMeter", true},
        {"KXEPowerMeter", true},
        {"KXEOutputLevelMeter", true},
        {"KXEOutputLevelMeter2", true},
        {"KXEOverLevelMeter", true},
        {"KXELineVoltMeter", true},
        {"KXEGRMeter", false},
        {"KXEFanSpeedMeter", false},
        {"KXEGroupImpedanceMeter", false},
        {"KXEGroupThermalMeter", false},
        {"KXEGroupPowerMeter", false},
        {"KXEGroupOutputLevelMeter", false},
        {"KXEGroupOverLevelMeter", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MeterRig<KXEMeter> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        // The player has to exist before the property is set below, since setting it opens the
        // dialog and comes back after the answer. Accepting without an edit must report nothing,
        // whichever keys the map holds.
        DialogPlay<KXEMeterPropertyDlg> play([&c](KXEMeterPropertyDlg& d) {
            EXPECT_EQ(d.checkBoxShowThreshold->isEnabled(), c.offered);
            EXPECT_EQ(d.propertyMap()->contains("showThreshold"), c.offered);
            return QDialog::Accepted;
        });
        rig.widget->setProperty("propertyStatus", true);
        EXPECT_EQ(play.runs, 1);
        EXPECT_TRUE(rig.host.propertyReports.isEmpty());
    }
}

// A size the spin boxes cannot show is shown at their limit and stays
// unflagged: the meter keeps its size unless the user edits it.
TEST(MeterPropertyDialog, AnOutOfRangeSizeIsShownClampedAndKept)
{
    MeterRig<KXEMeter> rig("KXEPowerMeter", QSize(600, 5));
    DialogPlay<KXEMeterPropertyDlg> play([](KXEMeterPropertyDlg& d) {
        // The boxes turn 600 by 5 into 500 by 10. If that adjustment were flagged as an edit, OK
        // would resize the meter to the clamped values without the user having touched them.
        EXPECT_EQ(d.spinBoxWidth->value(), 500);
        EXPECT_EQ(d.spinBoxHeight->value(), 10);
        EXPECT_TRUE(flaggedKeys(*d.propertyMap()).isEmpty());
        return QDialog::Accepted;
    });
    rig.widget->setProperty("propertyStatus", true);
    EXPECT_EQ(rig.widget->size(), QSize(600, 5));
    EXPECT_TRUE(rig.host.propertyReports.isEmpty());
}

// ---- the wide level meter --------------------------------------------------------

namespace {

using L = KXELevelMeterProperty;

// A wide level meter of segments (and scale) at size under a parent.
struct LevelRig {
    // Declared first and so destroyed last: the meter is its child and is deleted with it, after
    // the host is gone.
    QWidget parent;
    WidgetHost host;
    KXEWideLevelMeter* meter = nullptr;

    // If the catalogue does not deliver the meter, the pointer stays null, which tests should
    // check before using the rig.
    LevelRig(int segments, KXEWideLevelMeter::ScaleType scale, const QSize& size)
    {
        parent.resize(300, 300);
        meter = qobject_cast<KXEWideLevelMeter*>(WidgetCatalogue::create("KXEWideLevelMeter", &parent, "level"));
        if (!meter)
            return;
        meter->setSegmentNumber(segments);
        meter->setScaleType(scale);
        // The minimum has to be cleared before the geometry is set, because a QWidget does not
        // take a size below its minimum. Without this a meter of 20 by 50 with a scale could not
        // be set up.
        meter->setMinimumSize(0, 0);
        meter->setGeometry(QRect(QPoint(5, 6), size));
        // Attached last, so that signals sent by the setters above do not count among the reports
        // and prepare calls a test expects.
        host.attach(meter);
    }
};

// One row of the table below. The flags and the bold list describe the dialog after the user's
// doing, while the reported names, size and scale describe the meter after the dialog has closed;
// the two can differ, as when a flagged scale is not applied.
struct LevelCase {
    const char* name;
    int segments;
    KXEWideLevelMeter::ScaleType scale;
    QSize size;
    std::function<void(L&)> act;
    // The record's flags: width, height, segments, scale.
    std::array<bool, 4> flagged;
    QStringList bold;
    bool scaleRowShown;
    QSize minimum; // of the spin boxes after act
    // The names carried by the single report; empty means that no report is sent at all.
    QStringList reported;
    QSize applied;
    KXEWideLevelMeter::ScaleType appliedScale;
    int result = QDialog::Accepted;
};

// Packs the record's flags in the order the rows list them, so one comparison covers all four; a
// change of order here must be made in every row too.
std::array<bool, 4> flagsOf(const LevelMeterPropertyData& d)
{
    return {d.widthChanged, d.heightChanged, d.segmentNumberChanged, d.scaleIndexChanged};
}

} // namespace

// The record moves with the controls and its flags stay set; the size spin
// boxes never go below what the chosen segments and scale need, and the
// meter applies a scale only to 60 segments.
TEST(LevelMeterPropertyDialog, RecordFlagsMinimumsAndWhatTheMeterApplies)
{
    using W = KXEWideLevelMeter;
    // In "60 to 2" the spin boxes' minimum drops but the size stays 38 by 125, and the meter loses
    // its scale although only the segment flag is set. In the Right3 and Both4 rows the meter
    // starts at 4 by 120, too small for the margins, so the raised minimum pushes the values up
    // and flags width and height as well.
    const LevelCase cases[] = {
        {"untouched", 60, W::Left, {38, 125}, [](L&) {}, {}, {}, true, {38, 125}, {}, {38, 125}, W::Left},
        {"60 to 2",
         60,
         W::Left,
         {38, 125},
         [](L& d) { pickItem(d.comboBoxSegment, 0); },
         {false, false, true, false},
         {"labelSegment"},
         false,
         W::getMinSize(W::Left, 2),
         {"segmentNumber"},
         {38, 125},
         W::None},
        {"Right3 needs its margins",
         60,
         W::None,
         {4, 120},
         [](L& d) { pickItem(d.comboBoxScaleType, 9); },
         {true, true, false, true},
         {"labelScale", "textLabelHeight", "textLabelWidth"},
         true,
         W::getMinSize(W::Right3, 60),
         {"size", "scaleType"},
         W::getMinSize(W::Right3, 60),
         W::Right3},
        {"Both4 needs its margins",
         60,
         W::None,
         {4, 120},
         [](L& d) { pickItem(d.comboBoxScaleType, 13); },
         {true, true, false, true},
         {"labelScale", "textLabelHeight", "textLabelWidth"},
         true,
         W::getMinSize(W::Both4, 60),
         {"size", "scaleType"},
         W::getMinSize(W::Both4, 60),
         W::Both4},
        {"a scale chosen at 60, then 6 segments",
         60,
         W::None,
         {100, 130},
         [](L& d) {
             // Item 1 is Left, and 100 by 130 has room for it, so no size flag appears. Item 1 of
             // the segments is 6, which hides the scale row but leaves the scale's flag set; the
             // meter then reports the segments alone and stays without a scale.
             pickItem(d.comboBoxScaleType, 1);
             pickItem(d.comboBoxSegment, 1);
         },
         {false, false, true, true},
         {"labelScale", "labelSegment"},
         false,
         W::getMinSize(W::Left, 6),
         {"segmentNumber"},
         {100, 130},
         W::None},
        {"width changed and back",
         2,
         W::None,
         {20, 30},
         [](L& d) {
             // The flag remains after the value returns to 20, but the size the meter would apply
             // equals its own, so no report follows.
             d.spinBoxWidth->setValue(21);
             d.spinBoxWidth->setValue(20);
         },
         {true, false, false, false},
         {"textLabelWidth"},
         false,
         {4, 12},
         {},
         {20, 30},
         W::None},
        {"cancel",
         60,
         W::None,
         {30, 140},
         [](L& d) {
             // Six segments without a scale need 4 by 26, so the minimum changes in the dialog
             // while the meter keeps 30 by 140.
             pickItem(d.comboBoxSegment, 1);
             d.spinBoxHeight->setValue(200);
         },
         {false, true, true, false},
         {"labelSegment", "textLabelHeight"},
         false,
         {4, 26},
         {},
         {30, 140},
         W::None,
         QDialog::Rejected},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig rig(c.segments, c.scale, c.size);
        ASSERT_NE(rig.meter, nullptr);
        // Guards the starting point: a size already raised by the meter would make the size flags
        // below mean something else.
        ASSERT_EQ(rig.meter->size(), c.size);
        DialogPlay<L> play([&c](L& d) {
            EXPECT_EQ(d.windowTitle(), "Level Meter Properties");
            EXPECT_EQ(d.size(), QSize(410, 190));
            EXPECT_EQ(d.comboBoxScaleType->count(), 14);
            EXPECT_EQ(d.comboBoxScaleType->currentIndex(), L::itemOfScaleType(c.scale));
            // isVisibleTo asks whether the row would show along with the dialog, so the answer
            // does not depend on the dialog being on screen.
            EXPECT_EQ(d.comboBoxScaleType->isVisibleTo(&d), c.segments == 60);
            EXPECT_EQ(flagsOf(d.propertyData()), (std::array<bool, 4>{})) << "filling marks nothing";
            EXPECT_TRUE(boldControls(d).isEmpty());
            c.act(d);
            EXPECT_EQ(flagsOf(d.propertyData()), c.flagged);
            EXPECT_EQ(boldControls(d), c.bold);
            EXPECT_EQ(d.comboBoxScaleType->isVisibleTo(&d), c.scaleRowShown);
            EXPECT_EQ(d.labelScale->isVisibleTo(&d), c.scaleRowShown);
            EXPECT_EQ(QSize(d.spinBoxWidth->minimum(), d.spinBoxHeight->minimum()), c.minimum);
            return c.result;
        });
        rig.meter->setPropertyStatus(true);
        // Stops here if the dialog did not open exactly once, since the expectations inside the
        // player would then not have run as meant.
        ASSERT_EQ(play.runs, 1);
        EXPECT_EQ(rig.host.prepareCount, 1);
        if (c.reported.isEmpty())
            EXPECT_TRUE(rig.host.propertyReports.isEmpty());
        else
            EXPECT_EQ(rig.host.propertyReports, QList<QStringList>{c.reported});
        EXPECT_EQ(rig.meter->size(), c.applied);
        // A new size grows or shrinks the meter from its top left corner, which stays where the
        // rig put it.
        EXPECT_EQ(rig.meter->pos(), QPoint(5, 6));
        EXPECT_EQ(rig.meter->scaleType(), c.appliedScale);
        // The rig cleared the minimum to 0 by 0, so this shows that OK sets it again, even in the
        // untouched row where nothing is flagged. After Cancel no such promise is checked.
        if (c.result == QDialog::Accepted)
            EXPECT_EQ(rig.meter->minimumSize(), rig.meter->getMinSize());
    }
}

// The combo items map to the meter's scale types by the dialog's table.
TEST(LevelMeterPropertyDialog, ScaleItemsMapToTheMetersScaleTypes)
{
    using W = KXEWideLevelMeter;
    // The position in this array is the combo box item, so the order has to follow the dialog's
    // list: none, the left scales, the right ones, then both sides.
    const int types[] = {W::None,  W::Left,   W::Left2,  W::Left3, W::Left4, W::Left5, W::Left6,
                         W::Right, W::Right2, W::Right3, W::Both,  W::Both2, W::Both3, W::Both4};
    const QStringList texts = L::scaleItemTexts();
    ASSERT_EQ(texts.size(), 14);
    EXPECT_EQ(texts.at(9), "Right3");
    EXPECT_EQ(texts.at(13), "Both4");
    // Checking both directions also proves that no two items share a scale type, as the way back
    // would then miss one of them.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(L::scaleTypeOfItem(i), types[i]);
        EXPECT_EQ(L::itemOfScaleType(types[i]), i);
    }
    // Item 14 is one past the last and falls back to no scale; a type value of 14 falls back to
    // item 0, which is also no scale.
    EXPECT_EQ(L::scaleTypeOfItem(14), W::None);
    EXPECT_EQ(L::itemOfScaleType(14), 0);
    EXPECT_EQ(L::itemOfSegments(7), 0) << "any other count shows as 2";
}

// A meter smaller than its segments and scale need opens with the spin
// boxes raised and nothing flagged; the first change then flags the size.
TEST(LevelMeterPropertyDialog, AMeterBelowItsMinimumOpensRaisedAndUnflagged)
{
    LevelRig rig(60, KXEWideLevelMeter::Both, QSize(20, 50));
    const QSize minimum = KXEWideLevelMeter::getMinSize(KXEWideLevelMeter::Both, 60);
    DialogPlay<L> play([&minimum](L& d) {
        EXPECT_EQ(QSize(d.spinBoxWidth->value(), d.spinBoxHeight->value()), minimum);
        EXPECT_EQ(flagsOf(d.propertyData()), (std::array<bool, 4>{}));
        // Item 2 is 60 segments, the count already shown, so the segment flag stays off. The
        // choice still makes the dialog compare the raised spin boxes with the meter's 20 by 50,
        // and both size flags come on.
        pickItem(d.comboBoxSegment, 2);
        EXPECT_EQ(flagsOf(d.propertyData()), (std::array<bool, 4>{true, true, false, false}));
        EXPECT_EQ(boldControls(d), QStringList({"textLabelHeight", "textLabelWidth"}));
        return QDialog::Accepted;
    });
    rig.meter->setPropertyStatus(true);
    // OK therefore grows the meter to the minimum and reports "size" alone.
    EXPECT_EQ(rig.meter->size(), minimum);
    EXPECT_EQ(rig.host.propertyReports, QList<QStringList>{{"size"}});
}
