// The knob, value graph, number box, pull-down menu and routing matrix
// property dialogs as their openers run them, one table per dialog.

#include "AssignDialog.h"
#include "DialProperty.h"
#include "EditBoxProperty.h"
#include "MapDialogCases.h"
#include "PullDownMenuProperty.h"
#include "RouterPropertyDlg.h"
#include "ValueGraphPropertyDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>

// Every dialog: filling marks nothing, a slot without its key or before the
// map does nothing.
TEST(ControlDialogs, SlotsBeforeTheMapChangeNothing)
{
    // The scripted colour, font and parameter are all ready, so a slot that went on without a map
    // would have something to record. The slots are called directly and no dialog is run.
    DialogScript script([](QDialog*) { return int(QDialog::Rejected); });
    script.nextColour = kBlue;
    script.nextFont = kOtherFont;
    script.nextParameter = kChosen;
    KXEDialProperty knob;
    knob.widthChanged();
    knob.openDialColorDlg();
    knob.fillBackgroundChanged();
    knob.openParamList();
    KXEEditBoxProperty box;
    box.openTextFontDlg();
    box.spinboxModeChanged();
    KXERouterPropertyDlg router;
    router.scaleChanged();
    EXPECT_EQ(knob.propertyMap(), nullptr);
    // The three lists of bold names are joined, so the result is empty only if none of the dialogs
    // has marked a label.
    EXPECT_EQ(boldOf(knob) + boldOf(box) + boldOf(router), "");
    EXPECT_TRUE(script.parameterAsks.isEmpty());
    EXPECT_EQ(knob.objectName(), "KXEDialProperty");
    // No map was given, so the list of scales is already there after construction.
    EXPECT_EQ(router.comboBoxScale->count(), 15);
}

// Covers filling, marking and greying of the knob dialog. Each case starts from its own map, plays
// an action and then compares the whole map, the bold widgets and the greyed ones.
TEST(KnobDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEDialProperty;
    // Holds every key the cases below edit, so nothing is greyed at the start and a greyed widget
    // in an expectation comes from the action.
    const PropertyMap full = entries({{"width", 60},
                                      {"height", 60},
                                      {"knobColor", kRed},
                                      {"fillBackground", true},
                                      {"fillColor", kRed},
                                      {"showScale", true},
                                      {"namedAddress", "1/2/3/4/5/6/7/8/9"},
                                      {"prmName", "Volume"}});
    // A case lists its name, the starting map, the action, the map afterwards, the bold widgets
    // and the greyed widgets. The map is written as key=value in key order, with a star after each
    // entry that was marked as changed, as in width=60*.
    runCases<D>(
        "KXEDialProperty", &D::pushButtonOK,
        {
            {"filled from the map; sizes out of range show clamped and stay unmarked",
             entries({{"width", 2}, {"height", 5000}, {"knobColor", kRed}, {"showScale", false}}),
             [](D& d, DialogScript&) {
                 // The spin box raises 2 to 5 and lowers 5000 to 1000, yet the map still ends with
                 // width=2 and height=5000 without a star. Filling the dialog must not feed the
                 // clamped numbers back, or merely opening it would resize the knob.
                 EXPECT_EQ(d.spinBoxWidth->value(), 5);
                 EXPECT_EQ(d.spinBoxHeight->value(), 1000);
                 EXPECT_EQ(swatchOf(d.pushButtonDialColor), kRed);
                 EXPECT_FALSE(d.checkBoxShowMinMaxValue->isChecked());
                 // This map has neither namedAddress nor prmName, so the button shows its default
                 // caption and is greyed.
                 EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter...");
             },
             "height=5000 knobColor=#ff0000 showScale=false width=2", "", "pushButtonParameter"},
            {"changed and back stays marked with the final value", full,
             [](D& d, DialogScript&) {
                 // The width goes 60, 61, 60 and ends as width=60*. A mark records that the user
                 // touched the entry; it is not taken back when the starting value returns.
                 d.spinBoxWidth->stepUp();
                 d.spinBoxWidth->stepDown();
                 // The check box carries its own text and turns bold itself, while the spin box
                 // shows its mark on the label beside it.
                 d.checkBoxShowMinMaxValue->click();
             },
             "fillBackground=true fillColor=#ff0000 height=60 knobColor=#ff0000 namedAddress=1/2/3/4/5/6/7/8/9 "
             "prmName=Volume showScale=false* width=60*",
             "checkBoxShowMinMaxValue textLabelWidth", ""},
            {"the same colour or a cancelled chooser marks nothing", full,
             [](D& d, DialogScript& script) {
                 // Both colours in the map are already red, so picking red on either button is no
                 // change and leaves no star.
                 script.nextColour = kRed;
                 d.pushButtonDialColor->click();
                 d.pushButtonBkColor->click();
                 // An invalid QColor is what a cancelled chooser gives; it has to be dropped, or
                 // it would replace the red in the map.
                 script.nextColour = QColor();
                 d.pushButtonDialColor->click();
                 script.parameterAsks.clear();
                 // The script has no parameter to give here, which plays a cancelled assignment,
                 // so the button keeps the name taken from prmName.
                 d.pushButtonParameter->click();
                 EXPECT_EQ(d.pushButtonParameter->text(), "Volume");
             },
             "fillBackground=true fillColor=#ff0000 height=60 knobColor=#ff0000 namedAddress=1/2/3/4/5/6/7/8/9 "
             "prmName=Volume showScale=true width=60",
             "", ""},
            {"unticking the background marks it, greys its button and keeps its colour", full,
             [](D& d, DialogScript&) {
                 // A checkable QGroupBox disables its children when it is unticked, which greys
                 // the colour button. The fillColor entry stays red and unmarked, so the colour is
                 // still there when the box is ticked again.
                 d.groupBoxFillBackground->setChecked(false);
                 // In Qt a font set on a parent reaches children that have not set that attribute
                 // themselves, so the bold title would make the button bold too unless the button
                 // has a weight of its own.
                 EXPECT_FALSE(isBold(d.pushButtonBkColor)) << "the button keeps its own weight";
             },
             "fillBackground=false* fillColor=#ff0000 height=60 knobColor=#ff0000 "
             "namedAddress=1/2/3/4/5/6/7/8/9 prmName=Volume showScale=true width=60",
             "groupBoxFillBackground", "pushButtonBkColor"},
            {"a bold background button stays bold under the bold title", full,
             [](D& d, DialogScript& script) {
                 // The colour is changed first, so the button has its own mark before the title
                 // turns bold. Keeping the button's weight must preserve a bold one as well as a
                 // normal one.
                 script.nextColour = kBlue;
                 d.pushButtonBkColor->click();
                 d.groupBoxFillBackground->setChecked(false);
                 // Asked directly, because the expected bold names list only the group box even
                 // though the button is bold.
                 EXPECT_TRUE(isBold(d.pushButtonBkColor));
             },
             "fillBackground=false* fillColor=#0000ff* height=60 knobColor=#ff0000 "
             "namedAddress=1/2/3/4/5/6/7/8/9 prmName=Volume showScale=true width=60",
             "groupBoxFillBackground", "pushButtonBkColor"},
            {"a chosen parameter writes first/second and names the button", full,
             [](D& d, DialogScript& script) {
                 // The same choice is made twice to see what the second opening starts from. Only
                 // namedAddress is written and marked: prmName stays Volume in the map although
                 // the button now reads Gain.
                 script.nextParameter = kChosen;
                 d.pushButtonParameter->click();
                 d.pushButtonParameter->click();
                 EXPECT_EQ(d.pushButtonParameter->text(), "Gain");
                 // Guards the indexing below. A fatal assertion inside a lambda leaves just the
                 // lambda, so the comparisons of the map and the marks can still run.
                 ASSERT_EQ(script.parameterAsks.size(), 2);
                 EXPECT_EQ(script.parameterAsks[0].first, d.assignDialog()) << "one kept assignment dialog";
                 EXPECT_EQ(script.parameterAsks[1].first, d.assignDialog());
                 // As a child of the property dialog it is deleted together with it, so the dialog
                 // can keep it between clicks.
                 EXPECT_EQ(d.assignDialog()->parentWidget(), &d);
                 EXPECT_EQ(script.parameterAsks[0].second, "1/2/3/4/5/6/7/8/9");
                 // The second request carries the address written by the first, so the button
                 // reads the map on each click and not the value the dialog was filled with.
                 EXPECT_EQ(script.parameterAsks[1].second, "a/b/c/d/e/f/g/h/i");
             },
             "fillBackground=true fillColor=#ff0000 height=60 knobColor=#ff0000 namedAddress=a/b/c/d/e/f/g/h/i* "
             "prmName=Volume showScale=true width=60",
             "pushButtonParameter", ""},
        });
}

TEST(ValueGraphDialog, EachRowEditsItsOwnKey)
{
    using D = KXEValueGraphPropertyDlg;
    // Four colours start out red, so a blue one in the expected map shows at once which key a row
    // has written.
    const PropertyMap colours = entries({{"width", 40},
                                         {"height", 90},
                                         {"upperColor", kRed},
                                         {"lowerColor", kRed},
                                         {"sectionColor", kRed},
                                         {"fillColor", kRed}});
    runCases<D>("KXEValueGraphPropertyDlg", &D::pushButtonOK,
                {
                    {"sizes out of range show clamped and stay unmarked", entries({{"width", 1}, {"height", 2500}}),
                     [](D& d, DialogScript&) {
                         // The limits differ from the knob's: the width stops at 3 from below and
                         // the height at 2000 from above. This map has no colours at all, and
                         // still nothing is greyed.
                         EXPECT_EQ(d.spinBoxWidth->value(), 3);
                         EXPECT_EQ(d.spinBoxHeight->value(), 2000);
                     },
                     "height=2500 width=1", "", ""},
                    {"Fill: touches only the section colour", colours,
                     [](D& d, DialogScript& script) {
                         script.nextColour = kBlue;
                         // The names are easy to swap: the row labelled Fill edits sectionColor,
                         // while the key fillColor belongs to the row labelled Background.
                         d.pushButtonSectionColor->click();
                         EXPECT_EQ(swatchOf(d.pushButtonSectionColor), kBlue);
                     },
                     "fillColor=#ff0000 height=90 lowerColor=#ff0000 sectionColor=#0000ff* upperColor=#ff0000 width=40",
                     "textLabelSection", ""},
                    {"Background: touches only the fill colour", colours,
                     [](D& d, DialogScript& script) {
                         script.nextColour = kBlue;
                         d.pushButtonBackgroundColor->click();
                     },
                     "fillColor=#0000ff* height=90 lowerColor=#ff0000 sectionColor=#ff0000 upperColor=#ff0000 width=40",
                     "textLabelBackground", ""},
                    {"the same colour or a cancelled chooser marks nothing; a height step back stays marked", colours,
                     [](D& d, DialogScript& script) {
                         script.nextColour = kRed;
                         d.pushButtonUpperColor->click();
                         // Red again on the upper colour is no change, and the invalid colour
                         // plays a cancelled chooser on the lower one; both leave their entries
                         // without a star.
                         script.nextColour = QColor();
                         d.pushButtonLowerColor->click();
                         // The height goes 90, 89, 90 and keeps its star, just as the width does
                         // in the knob dialog.
                         d.spinBoxHeight->stepDown();
                         d.spinBoxHeight->stepUp();
                     },
                     "fillColor=#ff0000 height=90* lowerColor=#ff0000 sectionColor=#ff0000 upperColor=#ff0000 width=40",
                     "textLabelHeight", ""},
                });
}

TEST(EditBoxDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEEditBoxProperty;
    // Lacks textColor, spinboxMode, namedAddress and prmName, and the first case expects the three
    // widgets for them to be greyed.
    const PropertyMap small = entries({{"width", 60}, {"height", 16}, {"baseColor", kRed}, {"font", kFont}});
    // The address and the name are present but empty. That is enough to keep the parameter button
    // enabled, since greying depends on the key and not on its value.
    const PropertyMap full = entries({{"width", 60},
                                      {"height", 16},
                                      {"baseColor", kRed},
                                      {"textColor", kRed},
                                      {"font", kFont},
                                      {"spinboxMode", 1},
                                      {"namedAddress", ""},
                                      {"prmName", ""}});
    // Stops right after spinboxMode= so that each case can append its own mode, with or without a
    // star. In key order textColor and width come after it.
    const std::string fullText =
        "baseColor=#ff0000 font=" + kFont.toString().toStdString() + " height=16 namedAddress= prmName= spinboxMode=";
    runCases<D>("KXEEditBoxProperty", &D::pushButtonOK,
                {
                    {"a map without text colour, mode and parameter greys those out", small,
                     [](D& d, DialogScript& script) {
                         // With no spinboxMode in the map the list rests on Hide and is greyed.
                         EXPECT_EQ(d.comboBoxSpinboxMode->currentText(), "Hide");
                         script.nextColour = kBlue;
                         d.pushButtonBoxColor->click();
                         script.nextFont = kOtherFont;
                         // A changed font turns its own button bold, while a changed colour or
                         // size marks the label of its row.
                         d.pushButtonTextFont->click();
                         d.spinBoxWidth->stepUp();
                     },
                     "baseColor=#0000ff* font=" + kOtherFont.toString().toStdString() + "* height=16 width=61*",
                     "pushButtonTextFont textLabelBoxColor textLabelWidth",
                     "comboBoxSpinboxMode pushButtonParameter pushButtonTextColor"},
                    {"re-picking the shown mode marks it and bolds the title only", full,
                     [](D& d, DialogScript&) {
                         EXPECT_EQ(d.comboBoxSpinboxMode->currentText(), "Show");
                         // Mode 1 is already shown at index 2. Picking it again still writes 1 and
                         // marks it, so the slot must react to the user's choice and not to a
                         // change of index.
                         pick(d.comboBoxSpinboxMode, 2);
                     },
                     fullText + "1* textColor=#ff0000 width=60", "groupBoxSpinboxSetting", ""},
                    {"Auto writes -1", full, [](D& d, DialogScript&) { pick(d.comboBoxSpinboxMode, 0); },
                     fullText + "-1* textColor=#ff0000 width=60", "groupBoxSpinboxSetting", ""},
                    {"cancelled choosers and the same font mark nothing; an empty address asks with none", full,
                     [](D& d, DialogScript& script) {
                         script.nextColour = QColor();
                         d.pushButtonTextColor->click();
                         script.nextFont = kFont;
                         d.pushButtonTextFont->click();
                         // An empty optional plays a cancelled font chooser, whereas the click
                         // before it returned the font already in the map. Neither may mark the
                         // entry.
                         script.nextFont.reset();
                         d.pushButtonTextFont->click();
                         d.pushButtonParameter->click();
                         // Fatal, since the next line reads the first request. The empty address
                         // is passed on as it is, and an empty name shows the default caption.
                         ASSERT_EQ(script.parameterAsks.size(), 1);
                         EXPECT_EQ(script.parameterAsks[0].second, "");
                         EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter...");
                     },
                     fullText + "1 textColor=#ff0000 width=60", "", ""},
                    {"sizes out of range show clamped", entries({{"width", 9}, {"height", 1001}, {"spinboxMode", -1}}),
                     [](D& d, DialogScript&) {
                         // The width is raised from 9 to 10 and the height lowered from 1001 to
                         // 1000, while the map keeps 9 and 1001. The mode is in the map, so its
                         // list stays enabled even though the parameter and text colour are
                         // missing.
                         EXPECT_EQ(d.spinBoxWidth->value(), 10);
                         EXPECT_EQ(d.spinBoxHeight->value(), 1000);
                         EXPECT_EQ(d.comboBoxSpinboxMode->currentText(), "Auto");
                     },
                     "height=1001 spinboxMode=-1 width=9", "", "pushButtonParameter pushButtonTextColor"},
                    {"a mode of 0 shows Hide", entries({{"spinboxMode", 0}}),
                     [](D& d, DialogScript&) { EXPECT_EQ(d.comboBoxSpinboxMode->currentText(), "Hide"); },
                     "spinboxMode=0", "", "pushButtonParameter pushButtonTextColor"},
                });
}

// Unlike the number box dialog, this one leaves a button enabled when its key is missing, so the
// slot behind it has to cope with an absent entry.
TEST(PullDownMenuDialog, ShowsAndMarksAsTheUserAndTheMapSay)
{
    using D = KXEPullDownMenuProperty;
    runCases<D>("KXEPullDownMenuProperty", &D::pushButtonOK,
                {
                    {"without a font the font button stays enabled and does nothing",
                     entries({{"width", 5}, {"height", 1200}, {"baseColor", kRed}, {"textColor", kRed}}),
                     [](D& d, DialogScript& script) {
                         EXPECT_EQ(d.spinBoxWidth->value(), 10);
                         EXPECT_EQ(d.spinBoxHeight->value(), 1000);
                         script.nextFont = kOtherFont;
                         // The scripted font is ready and the button can be clicked, but with no
                         // font entry in the map nothing is added or marked.
                         d.pushButtonTextFont->click();
                         script.nextColour = kRed;
                         d.pushButtonTextColor->click();
                     },
                     "baseColor=#ff0000 height=1200 textColor=#ff0000 width=5", "", ""},
                    {"each change marks its label; a width step back stays marked",
                     entries({{"width", 80}, {"baseColor", kRed}, {"textColor", kRed}, {"font", kFont}}),
                     [](D& d, DialogScript& script) {
                         // Colour, font and width are edited in one run and each gets its own star
                         // and bold widget, while baseColor stays as it was.
                         script.nextColour = kBlue;
                         d.pushButtonTextColor->click();
                         script.nextFont = kOtherFont;
                         d.pushButtonTextFont->click();
                         d.spinBoxWidth->stepUp();
                         d.spinBoxWidth->stepDown();
                     },
                     "baseColor=#ff0000 font=" + kOtherFont.toString().toStdString() + "* textColor=#0000ff* width=80*",
                     "pushButtonTextFont textLabelTextColor textLabelWidth", ""},
                });
}

// The scale is held as a number in the map but offered as a list of texts, so the cases follow
// both the way in and the way back.
TEST(RouterDialog, ShowsTheScaleAsAStepAndWritesTheChosenText)
{
    using D = KXERouterPropertyDlg;
    runCases<D>("KXERouterPropertyDlg", &D::pushButtonOK,
                {
                    {"2.5 shows 2.5; choosing 3.0 stores the text", entries({{"scale", 2.5}}),
                     [](D& d, DialogScript&) {
                         EXPECT_EQ(d.comboBoxScale->currentText(), "2.5");
                         pick(d.comboBoxScale, d.comboBoxScale->findText("3.0"));
                         // The entry starts as a double and holds text after the choice, which is
                         // why the expected map reads scale=3.0 and not scale=3.
                         EXPECT_EQ(d.propertyMap()->value("scale").value.metaType().id(), QMetaType::QString);
                     },
                     "scale=3.0*", "textLabelScale", ""},
                    {"1 shows 1.0; re-picking it marks", entries({{"scale", 1}}),
                     [](D& d, DialogScript&) {
                         EXPECT_EQ(d.comboBoxScale->currentText(), "1.0");
                         // The integer 1 has to find the text 1.0 at index 0. Choosing that same
                         // row rewrites the entry as text and marks it.
                         pick(d.comboBoxScale, 0);
                     },
                     "scale=1.0*", "textLabelScale", ""},
                    {"a scale between the steps replaces the first", entries({{"scale", 1.2}}),
                     [](D& d, DialogScript&) {
                         // There is no step for 1.2, so the text of row 0 is replaced by it and
                         // 1.5 stays at row 1. Showing it this way leaves the map unmarked.
                         EXPECT_EQ(d.comboBoxScale->currentIndex(), 0);
                         EXPECT_EQ(d.comboBoxScale->itemText(0), "1.2");
                         EXPECT_EQ(d.comboBoxScale->itemText(1), "1.5");
                     },
                     "scale=1.2", "", ""},
                    {"without a scale nothing is recorded",
                     {},
                     [](D& d, DialogScript&) { pick(d.comboBoxScale, 3); },
                     "",
                     "",
                     ""},
                });
}
