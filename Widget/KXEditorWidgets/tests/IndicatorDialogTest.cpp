// The lamps' and alerts' property dialogs, opened by the real lamps and
// alerts and answered on the real dialogs.

#include "AlertPropertyDlg.h"
#include "DialogPlay.h"
#include "IndicatorFixtures.h"
#include "LampPropertyDlg.h"

namespace {

using LampPlay = DialogPlay<KXELampPropertyDlg>;

// The colour the scripted picks answer with. Swatches and applied properties are compared with it,
// and the cancel case relies on a group lamp not having it beforehand.
const QColor kNewColour(1, 2, 3);

// The named controls of a dialog that are greyed out, sorted.
QStringList disabledControls(const QDialog& dialog)
{
    // isEnabled() is also false for a child of a disabled parent, so controls inside a greyed
    // group count too. Unnamed widgets are skipped, and so are those with the qt_ prefix, which Qt
    // gives to internal children such as a spin box's line edit.
    QStringList names;
    for (const QWidget* w : dialog.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && !w->isEnabled())
            names << w->objectName();
    // The order of findChildren() follows the widget tree; sorting lets a test compare against a
    // plain list, which must then be sorted as well.
    names.sort();
    return names;
}

// The colour of a button's swatch.
QColor swatchOf(const QPushButton* button)
{
    // Samples the middle of a 16 x 16 rendering, away from any frame at the edge. QIcon may return
    // a smaller pixmap than asked for, and a pixel outside it would read as an invalid colour.
    return button->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
}

using LampDialogCase = MapDialogCase<KXELampPropertyDlg, QWidget>;

} // namespace

// What each opener offers: the mixed state only on a group lamp, the logic
// and the texts nowhere on a redundant lamp.
TEST(LampPropertyDialog, EachOpenerOffersItsControls)
{
    // Already in sorted order, because two of the cases compare it as it stands.
    const QStringList mixed = {"lineEditMixText", "pushButtonMixBkColor", "pushButtonMixTextColor",
                               "textLabelMixBkColor", "textLabelMixText"};
    // For the on, off and disabled texts just the line edits are greyed and their labels stay
    // enabled, whereas the mixed text loses its label too.
    QStringList redundant =
        mixed + QStringList{"comboBoxLogic", "lineEditDisText", "lineEditOffText", "lineEditOnText", "textLabelLogic"};
    // The appended names start with comboBoxLogic, which belongs before the mixed ones.
    redundant.sort();
    const struct {
        const char* key;
        QStringList disabled;
    } cases[] = {
        {"KXELamp", mixed},
        {"KXELampMeter", mixed},
        {"KXEGroupLamp", {}},
        {"KXERedundantLamp", redundant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        IndicatorRig<KXEIndicatorWidget> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        LampPlay play([&c](KXELampPropertyDlg& d) {
            EXPECT_EQ(d.windowTitle(), "Lamp Properties");
            EXPECT_EQ(disabledControls(d), c.disabled);
            EXPECT_TRUE(flaggedKeys(*d.propertyMap()).isEmpty()) << "filling marks nothing";
            EXPECT_TRUE(boldControls(d).isEmpty());
            return QDialog::Accepted;
        });
        // Writing the property opens the dialog and returns once it has been answered, so the
        // results can be checked straight away. The run count matters: had no dialog opened, the
        // expectations inside the lambda would never have been evaluated.
        rig.widget->setProperty("propertyStatus", true);
        EXPECT_EQ(play.runs, 1);
        // Accepting with nothing flagged must not produce a report.
        EXPECT_TRUE(rig.host.propertyReports.isEmpty());
    }
}

// Each slot flags its key and bolds its label (text colours bold nothing);
// the fill group bolds only its title. The lamp applies and reports what was
// flagged after OK only.
TEST(LampPropertyDialog, EachChangeIsFlaggedBoldedAndApplied)
{
    using D = KXELampPropertyDlg;
    // The first list of a case holds the flagged map keys, the second the bold controls, the third
    // the lamp's own property names. Keys and properties can differ: thresholdLogic becomes
    // logicReverse, and disText becomes disableText. The dialog check, the lamp check and the
    // result may be left out at the end.
    const LampDialogCase cases[] = {
        {"width stepped away and back",
         [](D& d, LampPlay&) {
             // The flag records that the value moved, not that it differs: 40 goes to 41 and back
             // to 40, and width stays flagged. Nothing is reported, as the lamp's size is the
             // same. Logic chosen again is different: it is flagged and also reported.
             stepBy(d.spinBoxWidth, 1);
             stepBy(d.spinBoxWidth, -1);
         },
         {"width"},
         {"textLabelWidth"},
         {}},
        {"reverse logic",
         [](D& d, LampPlay&) { pickItem(d.comboBoxLogic, 1); },
         {"thresholdLogic"},
         {"textLabelLogic"},
         {"logicReverse"},
         [](D& d) { EXPECT_EQ(d.propertyMap()->value("thresholdLogic").value, QVariant(1)); },
         [](QWidget& w) { EXPECT_TRUE(w.property("logicReverse").toBool()); }},
        {"the logic already shown, chosen again",
         [](D& d, LampPlay&) { pickItem(d.comboBoxLogic, 0); },
         {"thresholdLogic"},
         {"textLabelLogic"},
         {"logicReverse"}},
        {"the four texts",
         [](D& d, LampPlay&) {
             d.lineEditOnText->setText("RUN");
             d.lineEditOffText->setText("STOP");
             d.lineEditMixText->setText("SOME");
             d.lineEditDisText->setText("NONE");
         },
         {"disText", "mixText", "offText", "onText"},
         {"textLabelDisText", "textLabelMixText", "textLabelOffText", "textLabelOnText"},
         {"onText", "offText", "mixText", "disableText"},
         {},
         [](QWidget& w) {
             EXPECT_EQ(w.property("mixText").toString(), "SOME");
             EXPECT_EQ(w.property("disableText").toString(), "NONE");
         }},
        {"a new text colour",
         [](D& d, LampPlay& p) {
             // click() runs the button's slot before it returns, so the answer has to be set
             // first.
             p.nextColour = kNewColour;
             d.pushButtonOffTextColor->click();
         },
         {"offTextColor"},
         {},
         {"offTextColor"},
         [](D& d) { EXPECT_EQ(swatchOf(d.pushButtonOffTextColor), kNewColour); },
         [](QWidget& w) { EXPECT_EQ(w.property("offTextColor").value<QColor>(), kNewColour); }},
        {"the same text colour",
         [](D& d, LampPlay& p) {
             // Taken from the dialog's own map, so it equals the lamp's colour whatever the
             // default is. Unlike a spin box stepped back, an equal colour leaves no flag.
             p.nextColour = d.propertyMap()->value("onTextColor").value.value<QColor>();
             d.pushButtonOnTextColor->click();
         },
         {},
         {},
         {}},
        {"a new background colour",
         [](D& d, LampPlay& p) {
             p.nextColour = kNewColour;
             d.pushButtonMixBkColor->click();
         },
         {"mixBackgroundColor"},
         {"textLabelMixBkColor"},
         {"mixBackgroundColor"},
         [](D& d) { EXPECT_EQ(swatchOf(d.pushButtonMixBkColor), kNewColour); }},
        {"a new font",
         [](D& d, LampPlay& p) {
             QFont font = d.propertyMap()->value("font").value.value<QFont>();
             // Three points larger, so that the answer is sure to differ from the font the dialog
             // started with.
             font.setPointSize(font.pointSize() + 3);
             p.nextFont = font;
             d.pushButtonFont->click();
         },
         {"font"},
         {"pushButtonFont"},
         {"font"}},
        {"the same font",
         [](D& d, LampPlay& p) {
             p.nextFont = d.propertyMap()->value("font").value.value<QFont>();
             d.pushButtonFont->click();
         },
         {},
         {},
         {}},
        {"a marked row keeps its mark when the fill group turns bold",
         [](D& d, LampPlay& p) {
             // The colour has to be picked before the group is switched off: that disables the
             // button, and click() on a disabled button does nothing. The bold list also shows
             // that the group's bold title does not spread to the unmarked rows inside it.
             p.nextColour = kNewColour;
             d.pushButtonOnBkColor->click();
             toggle(d.groupBoxFillBackground);
         },
         {"fillBackground", "onBackgroundColor"},
         {"groupBoxFillBackground", "textLabelOnBkColor"},
         {"fillBackground", "onBackgroundColor"},
         [](D& d) { EXPECT_FALSE(d.pushButtonOnBkColor->isEnabled()); },
         [](QWidget& w) { EXPECT_FALSE(w.property("fillBackground").toBool()); }},
        {"cancel after edits",
         [](D& d, LampPlay& p) {
             // The edits are flagged and bolded in the dialog as usual; the rejection alone keeps
             // them from the lamp.
             d.spinBoxHeight->setValue(30);
             d.lineEditOnText->setText("RUN");
             p.nextColour = kNewColour;
             d.pushButtonDisBkColor->click();
         },
         {"disBackgroundColor", "height", "onText"},
         {"textLabelDisBkColor", "textLabelHeight", "textLabelOnText"},
         {},
         {},
         [](QWidget& w) {
             // The rig's default size, untouched by the height of 30.
             EXPECT_EQ(w.size(), QSize(40, 14));
             EXPECT_NE(w.property("onText").toString(), "RUN");
             EXPECT_NE(w.property("disableBackgroundColor").value<QColor>(), kNewColour);
         },
         QDialog::Rejected},
    };
    for (const LampDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh lamp for each case, so no edit carries over. It is a group lamp because the
        // mixed text and colour are greyed on the other kinds, and these cases edit them.
        IndicatorRig<KXEIndicatorWidget> rig("KXEGroupLamp");
        ASSERT_NE(rig.widget, nullptr);
        playMapDialogCase<D, QWidget>(c, *rig.widget, rig.host);
    }
}

// A redundant lamp's size, colours, font and fill still work.
TEST(LampPropertyDialog, ARedundantLampTakesItsColoursAndSize)
{
    IndicatorRig<KXEIndicatorWidget> rig("KXERedundantLamp");
    LampPlay play([](KXELampPropertyDlg& d) {
        d.spinBoxWidth->setValue(60);
        d.pushButtonOffBkColor->click();
        return QDialog::Accepted;
    });
    // Set after the play is built but before the property opens the dialog, which is when the
    // lambda clicks the button.
    play.nextColour = kNewColour;
    rig.widget->setProperty("propertyStatus", true);
    // One report naming both changes; a new width is reported as size. The outer parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(rig.host.propertyReports, (QList<QStringList>{{"size", "offBackgroundColor"}}));
    EXPECT_EQ(rig.widget->width(), 60);
    EXPECT_EQ(rig.widget->property("offBackgroundColor").value<QColor>(), kNewColour);
}

// ---- alerts -------------------------------------------------------------------------

// (An alert keeps itself within the spin boxes' 3 to 2000, so the dialog
// never has a size it cannot show.)

TEST(AlertPropertyDialog, OnlyTheChangedSizeIsFlaggedAndApplied)
{
    using D = KXEAlertPropertyDlg;
    // The fields run from the alert's starting size through the edit to what is expected: the size
    // first shown, the flags, the bold labels and the final size. The result defaults to Accepted,
    // so the cancel case alone names one.
    const struct {
        const char* name;
        const char* key;
        QSize size;
        std::function<void(D&)> act;
        QSize shown;
        QStringList flagged;
        QStringList bold;
        QSize applied;
        int result = QDialog::Accepted;
    } cases[] = {
        {"height alone",
         "KXEAlert",
         {21, 11},
         [](D& d) { d.spinBoxHeight->setValue(30); },
         {21, 11},
         {"height"},
         {"textLabelHeight"},
         {21, 30}},
        {"width stepped away and back",
         "KXEGroupAlert",
         {21, 11},
         [](D& d) {
             // 21 goes to 22 and back: width is flagged, yet the size applied equals the old one
             // and no report is expected.
             stepBy(d.spinBoxWidth, 1);
             stepBy(d.spinBoxWidth, -1);
         },
         {21, 11},
         {"width"},
         {"textLabelWidth"},
         {21, 11}},
        {"the meter form, untouched", "KXEAlertMeter", {21, 11}, [](D&) {}, {21, 11}, {}, {}, {21, 11}},
        {"cancel",
         "KXEAlert",
         {21, 11},
         [](D& d) { d.spinBoxWidth->setValue(50); },
         {21, 11},
         {"width"},
         {"textLabelWidth"},
         {21, 11},
         QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXEIndicatorWidget> rig(c.key, c.size);
        ASSERT_NE(rig.widget, nullptr);
        // Confirms that the alert took the requested size unaltered, since the later comparisons
        // start from it.
        ASSERT_EQ(rig.widget->size(), c.size);
        DialogPlay<D> play([&c](D& d) {
            EXPECT_EQ(d.windowTitle(), "Alert Properties");
            // Read before the edit runs, so these are the values the dialog was filled with.
            EXPECT_EQ(QSize(d.spinBoxWidth->value(), d.spinBoxHeight->value()), c.shown);
            EXPECT_TRUE(flaggedKeys(*d.propertyMap()).isEmpty()) << "filling marks nothing";
            c.act(d);
            EXPECT_EQ(flaggedKeys(*d.propertyMap()), c.flagged);
            EXPECT_EQ(boldControls(d), c.bold);
            return c.result;
        });
        rig.widget->setProperty("propertyStatus", true);
        // Stops here if the dialog did not run exactly once, because an unchanged size would then
        // prove nothing.
        ASSERT_EQ(play.runs, 1);
        EXPECT_EQ(rig.widget->size(), c.applied);
        // A report is due only when the size really changed: 21 x 11 to 21 x 30 gives a single one
        // naming size, while the stepped, untouched and cancelled cases give none.
        if (c.applied == c.size)
            EXPECT_TRUE(rig.host.propertyReports.isEmpty());
        else
            EXPECT_EQ(rig.host.propertyReports, QList<QStringList>{{"size"}});
    }
}
