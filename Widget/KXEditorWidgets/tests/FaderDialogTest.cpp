// The faders' property dialog as its openers run it: made by the registry
// for an owner, given the map, answered by the test's runner and colour
// chooser. Each case plays the user and compares the map handed back, the
// bold widgets and the greyed-out ones.

#include "MapDialogCases.h"
#include "FaderPropertyDlg.h"

#include <gtest/gtest.h>

#include <QSize>

namespace {

// What a plain fader of 40 x 200 with a 30 x 12 cap hands over.
PropertyMap faderEntries(const QSize& size = QSize(40, 200), const QSize& cap = QSize(30, 12))
{
    // All four colours start red, so a case that picks kRed repeats the present value and one that
    // picks kBlue makes a real change. Width and height differ, and so do the two sides of the
    // cap, so a swap of sides shows up in the numbers.
    return entries({{"width", size.width()},
                    {"height", size.height()},
                    {"direction", 0},
                    {"fillBackground", true},
                    {"baseColor", kRed},
                    {"notchNumber", 5},
                    {"notchColor", kRed},
                    {"thumbSize", cap},
                    {"thumbColor", kRed},
                    {"showScale", false},
                    {"scaleStringColor", kRed},
                    {"namedAddress", QString("cpt/prm")},
                    {"prmName", QString("Gain")}});
}

// Takes keys out of a fresh full map, for the case in which the opener hands over no such entry.
// The dialog greys the widgets that would edit a missing entry.
PropertyMap faderWithout(std::initializer_list<const char*> keys)
{
    PropertyMap map = faderEntries();
    for (const char* key : keys)
        map.remove(QLatin1String(key));
    return map;
}

} // namespace

TEST(FaderDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEFaderPropertyDlg;
    // A row holds its title, the map given, the user's actions, the map expected back, the widgets
    // expected bold and the widgets expected greyed. Names within a list are parted by spaces and
    // stand in alphabetical order.
    runCases<D>(
        "KXEFaderPropertyDlg", &D::pushButtonOK,
        {
            {"filling flags nothing though the controls signal it", faderEntries(),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.pushButtonParameter->text(), "Gain");
                 EXPECT_EQ(d.spinBoxKnobWidth->value(), 30);
                 EXPECT_EQ(swatchOf(d.pushButtonNotchColor), kRed);
             },
             describe(faderEntries()), "", ""},
            {"sizes beyond the spin boxes show clamped, unflagged", faderEntries(QSize(2500, 4), QSize(400, 12)),
             [](D& d, DialogScript&) {
                 // The spin boxes limit what they show: 2500 becomes 2000, 4 becomes 8 and the
                 // cap's 400 becomes 300. The map expected back still holds 2500, 4 and 400, so
                 // merely opening and accepting the dialog must not resize a fader.
                 EXPECT_EQ(d.spinBoxWidth->value(), 2000);
                 EXPECT_EQ(d.spinBoxHeight->value(), 8);
                 EXPECT_EQ(d.spinBoxKnobWidth->value(), 300);
             },
             describe(faderEntries(QSize(2500, 4), QSize(400, 12))), "", ""},
            {"horizontal turns fader and cap by a quarter", faderEntries(),
             [](D& d, DialogScript&) {
                 // Picking the other direction swaps the sides, 40 x 200 to 200 x 40 and 30 x 12
                 // to 12 x 30. All four spin boxes change, so their labels turn bold along with
                 // the direction's. In the square case below the swap alters no number and only
                 // the direction is flagged.
                 pick(d.comboBoxDirection, 1);
                 EXPECT_EQ(d.spinBoxWidth->value(), 200);
                 EXPECT_EQ(d.spinBoxHeight->value(), 40);
                 EXPECT_EQ(d.spinBoxKnobWidth->value(), 12);
                 EXPECT_EQ(d.spinBoxKnobHeight->value(), 30);
             },
             describeChanged(faderEntries(),
                             {{"direction", 1}, {"width", 200}, {"height", 40}, {"thumbSize", QSize(12, 30)}}),
             "textLabelDirection textLabelHeight textLabelKnobHeight textLabelKnobWidth textLabelWidth", ""},
            {"a square fader and cap flag only the direction", faderEntries(QSize(50, 50), QSize(20, 20)),
             [](D& d, DialogScript&) { pick(d.comboBoxDirection, 1); },
             describeChanged(faderEntries(QSize(50, 50), QSize(20, 20)), {{"direction", 1}}), "textLabelDirection", ""},
            {"each slot flags its entry; a step back still flags", faderEntries(),
             [](D& d, DialogScript&) {
                 d.spinBoxNotchNumber->stepUp();
                 // The cap's height goes from 12 to 13 and back to 12. Its entry is still expected
                 // as changed, with the old size: the flag tells that the user touched the
                 // control, not that the value differs.
                 d.spinBoxKnobHeight->stepUp();
                 d.spinBoxKnobHeight->stepDown();
                 d.checkBoxShowScale->click();
             },
             describeChanged(faderEntries(), {{"notchNumber", 6}, {"thumbSize", QSize(30, 12)}, {"showScale", true}}),
             "checkBoxShowScale textLabelKnobHeight textLabelNotchNumber", ""},
            {"the same colour flags nothing, a new one bolds its mark", faderEntries(),
             [](D& d, DialogScript& script) {
                 // Unlike a spin box stepped back, a colour chosen again does not count as a
                 // change. The script gives this answer to both clicks that follow, until
                 // nextColour is set anew.
                 script.nextColour = kRed;
                 d.pushButtonBackgroundColor->click();
                 d.pushButtonNotchColor->click();
                 script.nextColour = kBlue;
                 d.pushButtonKnobColor->click();
                 d.pushButtonStringColor->click();
             },
             describeChanged(faderEntries(), {{"thumbColor", kBlue}, {"scaleStringColor", kBlue}}),
             "textLabelStringColor textLabelThumbColor", ""},
            {"the background title bolds and its button keeps its weight", faderEntries(),
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 d.pushButtonBackgroundColor->click();
                 // Unchecking a checkable group box disables its children, hence the disabled
                 // button. Checking it again restores the fill to true, yet fillBackground is
                 // expected as changed, as with the stepped spin box.
                 d.groupBoxBackgroundColor->setChecked(false);
                 EXPECT_FALSE(d.pushButtonBackgroundColor->isEnabled());
                 d.groupBoxBackgroundColor->setChecked(true);
                 EXPECT_TRUE(isBold(d.pushButtonBackgroundColor));
             },
             describeChanged(faderEntries(), {{"baseColor", kBlue}, {"fillBackground", true}}),
             "groupBoxBackgroundColor", ""},
            {"a chosen parameter flags only its address and names the button", faderEntries(),
             [](D& d, DialogScript& script) {
                 // The choice comes in two pieces that the dialog joins with a slash into the
                 // nine-part address expected below. The name only labels the button; prmName is
                 // not among the changed entries.
                 script.nextParameter = ChosenParameter{"a/b/c/d", "e/f/g/h/i", "Level"};
                 d.pushButtonParameter->click();
                 // ASSERT leaves only this lambda when it fails, which is enough to keep at(0) off
                 // an empty list.
                 ASSERT_EQ(script.parameterAsks.size(), 1);
                 EXPECT_EQ(script.parameterAsks.at(0).second, "cpt/prm");
                 EXPECT_EQ(d.pushButtonParameter->text(), "Level");
             },
             describeChanged(faderEntries(), {{"namedAddress", QString("a/b/c/d/e/f/g/h/i")}}), "pushButtonParameter",
             ""},
            {"a parameter dialog left with nothing chosen changes nothing", faderEntries(),
             [](D& d, DialogScript& script) {
                 // No nextParameter is set, so the chooser is asked once and returns no choice;
                 // the button keeps its name.
                 d.pushButtonParameter->click();
                 EXPECT_EQ(script.parameterAsks.size(), 1);
                 EXPECT_EQ(d.pushButtonParameter->text(), "Gain");
             },
             describe(faderEntries()), "", ""},
            {"no notch count greys only its spin box; no parameter the group",
             faderWithout({"notchNumber", "namedAddress", "prmName"}),
             [](D& d, DialogScript& script) {
                 EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter...");
                 // The whole group is greyed without an address, and click() does nothing on a
                 // disabled button, so the chooser is never asked.
                 d.pushButtonParameter->click();
                 EXPECT_TRUE(script.parameterAsks.isEmpty());
             },
             describe(faderWithout({"notchNumber", "namedAddress", "prmName"})), "",
             "groupBoxParameter spinBoxNotchNumber"},
        });
}
