// The online and radio buttons' property dialogs as their openers run them,
// one table per dialog: made by the registry for an owner, given the map,
// answered by the test's runner and choosers.

#include "MapDialogCases.h"
#include "OnlineButtonPropertyDlg.h"
#include "RadioButtonProperty.h"

#include <QLineEdit>
#include <QSpinBox>

namespace {

const QFont kButtonFont(QStringLiteral("Sans"), 9);
const QFont kNewButtonFont(QStringLiteral("Serif"), 14);

// What a button of 80 x 24 hands over; an online button bound to a device
// and an amplifier adds "devAmp".
PropertyMap buttonEntries(const QSize& size = QSize(80, 24))
{
    return entries({{"width", size.width()},
                    {"height", size.height()},
                    {"offText", QString("Off")},
                    {"onText", QString("On")},
                    {"font", kButtonFont},
                    {"offButtonColor", kRed},
                    {"onButtonColor", kRed}});
}

PropertyMap onlineEntries(const QSize& size = QSize(80, 24))
{
    PropertyMap map = buttonEntries(size);
    map.insert(QStringLiteral("devAmp"), {QString("dev-1/amp-2"), false});
    return map;
}

std::string buttonsAfter(PropertyMap map, std::initializer_list<std::pair<const char*, QVariant>> changed)
{
    for (const auto& [key, value] : changed)
        map[QLatin1String(key)] = {value, true};
    return describe(map);
}

// The user typing into a field and deleting it all again.
void typeAndDelete(QLineEdit* edit, const QString& typed)
{
    edit->end(false);
    edit->insert(typed);
    for (int i = 0; i < typed.size(); ++i)
        edit->backspace();
}

} // namespace

TEST(OnlineButtonDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEOnlineButtonPropertyDlg;
    runCases<D>(
        "KXEOnlineButtonPropertyDlg", &D::pushButtonOk,
        {
            {"filling flags nothing though the controls signal it; devAmp passes through", onlineEntries(),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.spinBoxWidth->value(), 80);
                 EXPECT_EQ(d.spinBoxHeight->value(), 24);
                 EXPECT_EQ(d.lineEditOffText->text(), "Off");
                 EXPECT_EQ(d.lineEditOnText->text(), "On");
                 EXPECT_EQ(swatchOf(d.pushButtonOnColor), kRed);
             },
             describe(onlineEntries()), "", ""},
            {"sizes beyond the spin boxes show clamped, unflagged", onlineEntries(QSize(0, 2500)),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.spinBoxWidth->value(), 1);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
             },
             describe(onlineEntries(QSize(0, 2500))), "", ""},
            {"each slot flags its key; typing and deleting again still flags", onlineEntries(),
             [](D& d, DialogScript&) {
                 d.spinBoxWidth->stepUp();
                 d.spinBoxHeight->stepUp();
                 d.spinBoxHeight->stepDown();
                 typeAndDelete(d.lineEditOffText, "abc");
                 d.lineEditOnText->setText("Live");
             },
             buttonsAfter(onlineEntries(),
                          {{"width", 81}, {"height", 24}, {"offText", QString("Off")}, {"onText", QString("Live")}}),
             "textLabelHeight textLabelOffText textLabelOnText textLabelWidth", ""},
            {"the same colour or font flags nothing", onlineEntries(),
             [](D& d, DialogScript& script) {
                 script.nextColour = kRed;
                 script.nextFont = kButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonOnColor->click();
                 d.pushButtonFont->click();
             },
             describe(onlineEntries()), "", ""},
            {"a new colour bolds its row's label, a new font the font button", onlineEntries(),
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonFont->click();
                 EXPECT_EQ(swatchOf(d.pushButtonOffColor), kBlue);
                 EXPECT_EQ(swatchOf(d.pushButtonOnColor), kRed);
             },
             buttonsAfter(onlineEntries(), {{"offButtonColor", kBlue}, {"font", kNewButtonFont}}),
             "pushButtonFont textLabelOffColor", ""},
            {"keys the map lacks leave their controls and flag nothing", entries({{"width", 40}}),
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 d.spinBoxHeight->stepUp();
                 d.lineEditOffText->setText("x");
                 d.pushButtonOnColor->click();
                 d.pushButtonFont->click();
                 EXPECT_EQ(d.spinBoxHeight->value(), 2);
             },
             "width=40", "", ""},
        });
}

TEST(RadioButtonDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXERadioButtonProperty;
    PropertyMap offOnly = buttonEntries();
    offOnly.remove(QStringLiteral("onText"));
    offOnly.remove(QStringLiteral("onButtonColor"));
    runCases<D>(
        "KXERadioButtonProperty", &D::pushButtonOK,
        {
            {"filling flags nothing though the controls signal it", buttonEntries(),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.lineEditOffText->text(), "Off");
                 EXPECT_EQ(d.lineEditOnText->text(), "On");
                 EXPECT_EQ(swatchOf(d.pushButtonOffColor), kRed);
             },
             describe(buttonEntries()), "", ""},
            {"sizes beyond the spin boxes show clamped, unflagged", buttonEntries(QSize(2, 2001)),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.spinBoxWidth->value(), 3);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
             },
             describe(buttonEntries(QSize(2, 2001))), "", ""},
            {"typing and deleting again still flags; an emptied text is stored", buttonEntries(),
             [](D& d, DialogScript&) {
                 typeAndDelete(d.lineEditOffText, "xy");
                 d.lineEditOnText->clear();
                 d.spinBoxHeight->stepDown();
             },
             buttonsAfter(buttonEntries(), {{"offText", QString("Off")}, {"onText", QString()}, {"height", 23}}),
             "textLabelHeight textLabelOffText textLabelOnText", ""},
            {"the same colour or font flags nothing; new ones bold the label and the font button", buttonEntries(),
             [](D& d, DialogScript& script) {
                 script.nextColour = kRed;
                 script.nextFont = kButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonFont->click();
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 d.pushButtonOnColor->click();
                 d.pushButtonFont->click();
             },
             buttonsAfter(buttonEntries(), {{"onButtonColor", kBlue}, {"font", kNewButtonFont}}),
             "pushButtonFont textLabelOnColor", ""},
            {"without the on keys their field, button and labels grey out; the rest still works", offOnly,
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 d.lineEditOffText->setText("Idle");
                 d.pushButtonOffColor->click();
             },
             buttonsAfter(offOnly, {{"offText", QString("Idle")}, {"offButtonColor", kBlue}}),
             "textLabelOffColor textLabelOffText", "lineEditOnText pushButtonOnColor textLabelOnColor textLabelOnText"},
        });
}
