// The buttons' property dialogs as their openers run them, one table per
// dialog: made by the registry for an owner, given the map, answered by the
// test's runner and choosers.

#include "AssignDialog.h"
#include "BlinkButtonPropertyDlg.h"
#include "ButtonPropertyDlg.h"
#include "MapDialogCases.h"
#include "OnlineButtonPropertyDlg.h"
#include "PushButtonPropertyDlg.h"
#include "RadioButtonProperty.h"
#include "RelativeControlWidget.h"
#include "SoloModeButtonPropertyDlg.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

namespace {

// These two fonts are the before and after of a font change. The first goes into the map, so
// handing it back through the font chooser must flag nothing; the second differs in family and
// size, so choosing it must flag "font".
const QFont kButtonFont(QStringLiteral("Sans"), 9);
const QFont kNewButtonFont(QStringLiteral("Serif"), 14);

// What a button of 80 x 24 hands over; an online button bound to a device
// and an amplifier adds "devAmp".
PropertyMap buttonEntries(const QSize& size = QSize(80, 24))
{
    // Both colours start as the same red, so one nextColour of kRed counts as "no change" on
    // either colour button. It also lets a row change one button to blue and check that the other
    // stayed red.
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
    // The expected texts are built from this same function, so a row whose script leaves "devAmp"
    // alone also checks that the entry comes out of the dialog as it went in.
    PropertyMap map = buttonEntries(size);
    map.insert(QStringLiteral("devAmp"), {QString("dev-1/amp-2"), false});
    return map;
}

} // namespace

TEST(OnlineButtonDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEOnlineButtonPropertyDlg;
    // Each row reads: title, the map handed over, what the user does, the map's text afterwards,
    // the names of the bold widgets, the names of the greyed widgets. The two name lists are
    // single strings in alphabetical order with one space between names. The OK button is passed
    // as a member pointer because its spelling differs by class: pushButtonOk here, pushButtonOK
    // in the radio, toggle and solo dialogs.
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
                 // A width of 0 shows as 1 and a height of 2500 as 2000, but the row expects 0 and
                 // 2500 to remain in the map. The clamping makes the spin box differ from the map,
                 // and that difference must not be written back as if the user had made it.
                 EXPECT_EQ(d.spinBoxWidth->value(), 1);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
             },
             describe(onlineEntries(QSize(0, 2500))), "", ""},
            {"each slot flags its key; typing and deleting again still flags", onlineEntries(),
             [](D& d, DialogScript&) {
                 // One step takes the width from 80 to 81. The height goes 24, 25, 24 and must
                 // still end up flagged: a flag records that the user touched the control, not
                 // that the final value differs from the first.
                 d.spinBoxWidth->stepUp();
                 d.spinBoxHeight->stepUp();
                 d.spinBoxHeight->stepDown();
                 typeAndDelete(d.lineEditOffText, "abc");
                 d.lineEditOnText->setText("Live");
             },
             describeChanged(onlineEntries(),
                             {{"width", 81}, {"height", 24}, {"offText", QString("Off")}, {"onText", QString("Live")}}),
             "textLabelHeight textLabelOffText textLabelOnText textLabelWidth", ""},
            {"the same colour or font flags nothing", onlineEntries(),
             [](D& d, DialogScript& script) {
                 // Both colour buttons and the font button get back exactly what the map already
                 // holds. Here, unlike with typed text, an equal value must leave the key
                 // unflagged and the label plain.
                 script.nextColour = kRed;
                 script.nextFont = kButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonOnColor->click();
                 d.pushButtonFont->click();
             },
             describe(onlineEntries()), "", ""},
            {"a new colour bolds its row's label, a new font the font button", onlineEntries(),
             [](D& d, DialogScript& script) {
                 // nextColour would answer any colour button, but just the off button is clicked.
                 // The two swatches afterwards show that the choice reached its own button and its
                 // own key, and not the on colour, which held the same red.
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonFont->click();
                 EXPECT_EQ(swatchOf(d.pushButtonOffColor), kBlue);
                 EXPECT_EQ(swatchOf(d.pushButtonOnColor), kRed);
             },
             describeChanged(onlineEntries(), {{"offButtonColor", kBlue}, {"font", kNewButtonFont}}),
             "pushButtonFont textLabelOffColor", ""},
            {"keys the map lacks leave their controls and flag nothing", entries({{"width", 40}}),
             [](D& d, DialogScript& script) {
                 // The choosers would hand over new values, so anything written for a missing key
                 // would show up in the final "width=40".
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 // The height was not filled from the map, so it steps from the spin box's lowest
                 // value, 1, to 2. The control reacts, yet no "height" key may appear. The row's
                 // empty last column adds that this dialog greys nothing for missing keys, unlike
                 // the radio button's dialog.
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
    // Taking the two on keys out of the full map, rather than writing a second map, keeps the
    // other five entries the same as in the other rows. The expected text is built from the same
    // offOnly.
    PropertyMap offOnly = buttonEntries();
    offOnly.remove(QStringLiteral("onText"));
    offOnly.remove(QStringLiteral("onButtonColor"));
    // The columns are those of the online button's table. The differences to watch are the lowest
    // width, 3 instead of 1, and the greying of controls whose keys are missing.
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
                 // Each size lies one step outside its range: 2 shows as 3 and 2001 as 2000. The
                 // map must still say 2 and 2001, without a flag, because the user changed
                 // neither.
                 EXPECT_EQ(d.spinBoxWidth->value(), 3);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
             },
             describe(buttonEntries(QSize(2, 2001))), "", ""},
            {"typing and deleting again still flags; an emptied text is stored", buttonEntries(),
             [](D& d, DialogScript&) {
                 // Typing "xy" and deleting it leaves "Off", which is stored again and flagged.
                 // Clearing the on text is a real value too: the key stays in the map with an
                 // empty text. One step down takes the height from 24 to 23.
                 typeAndDelete(d.lineEditOffText, "xy");
                 d.lineEditOnText->clear();
                 d.spinBoxHeight->stepDown();
             },
             describeChanged(buttonEntries(), {{"offText", QString("Off")}, {"onText", QString()}, {"height", 23}}),
             "textLabelHeight textLabelOffText textLabelOnText", ""},
            {"the same colour or font flags nothing; new ones bold the label and the font button", buttonEntries(),
             [](D& d, DialogScript& script) {
                 // The first round hands back the values in the map, the second hands over new
                 // ones. The off button takes part in the first round alone, so its label must
                 // stay plain while the on label and the font button turn bold.
                 script.nextColour = kRed;
                 script.nextFont = kButtonFont;
                 d.pushButtonOffColor->click();
                 d.pushButtonFont->click();
                 script.nextColour = kBlue;
                 script.nextFont = kNewButtonFont;
                 d.pushButtonOnColor->click();
                 d.pushButtonFont->click();
             },
             describeChanged(buttonEntries(), {{"onButtonColor", kBlue}, {"font", kNewButtonFont}}),
             "pushButtonFont textLabelOnColor", ""},
            {"without the on keys their field, button and labels grey out; the rest still works", offOnly,
             [](D& d, DialogScript& script) {
                 // The missing on keys must not disturb the off half: its text and colour are
                 // still written and flagged, while the field, the button and both labels of the
                 // on half stay greyed.
                 script.nextColour = kBlue;
                 d.lineEditOffText->setText("Idle");
                 d.pushButtonOffColor->click();
             },
             describeChanged(offOnly, {{"offText", QString("Idle")}, {"offButtonColor", kBlue}}),
             "textLabelOffColor textLabelOffText", "lineEditOnText pushButtonOnColor textLabelOnColor textLabelOnText"},
        });
}

namespace {

// How QFont::toString() spells a font is up to Qt, so the expected texts are made from the fonts
// themselves instead of being written out by hand.
const std::string kFontText = kFont.toString().toStdString();
const std::string kOtherFontText = kOtherFont.toString().toStdString();

// The same colour again, a cancelled colour chooser and a cancelled font
// chooser on each of the buttons.
void chooseNothingNew(DialogScript& script, std::initializer_list<QPushButton*> colours, QPushButton* font)
{
    // Every button passed must stand for a key that holds kRed; with another starting colour the
    // first click below would be a real change and the calling row would fail.
    for (QPushButton* button : colours) {
        script.nextColour = kRed;
        button->click();
        // An invalid QColor is how Qt's colour dialog reports Cancel, so this second click tests
        // the cancelled path as opposed to the equal colour before it.
        script.nextColour = QColor();
        button->click();
    }
    // An empty optional plays the cancelled font chooser. It stays empty afterwards, as nextColour
    // stays invalid, so a row that goes on to choose something must set its own value after this
    // call.
    script.nextFont.reset();
    font->click();
}

} // namespace

// Before the map and for keys the map lacks, no slot records or bolds
// anything; without a name each dialog is named after its class.
TEST(ButtonDialogs, SlotsBeforeTheMapChangeNothing)
{
    // The dialogs in this test are constructed directly, without the registry or an owner, and are
    // not run. The script is there for its choosers, loaded with values that all differ from an
    // empty dialog, so a slot that went ahead without a map would leave a trace.
    DialogScript script([](QDialog*) { return int(QDialog::Rejected); });
    script.nextColour = kBlue;
    script.nextFont = kOtherFont;
    script.nextParameter = kChosen;
    KXEButtonPropertyDlg toggle;
    // The slots are called by hand while no map has been set. Each has to return without touching
    // a map, so the calls also check that none follows a null map pointer.
    toggle.widthChanged();
    toggle.mixTextChanged();
    toggle.openTextFontDlg();
    toggle.openMixColorDlg();
    toggle.openParamList();
    KXESoloModeButtonPropertyDlg solo;
    solo.soloModeChanged();
    solo.openOffColorDlg();
    KXEPushButtonPropertyDlg push;
    // Clicking the radio button reaches the type slot through its signal, as a user would. This
    // can happen as soon as the dialog exists, so that path needs the same check for a missing map
    // as the direct calls.
    push.radioButtonPicture->click();
    push.openColorDlg();
    KXEBlinkButtonPropertyDlg blink;
    blink.groupBoxBlink->setChecked(false);
    blink.openBlinkColorDlg();
    // Each boldOf() gives the names of the bold widgets in one dialog. Joined together they are
    // empty only if all four dialogs are free of bold marks.
    EXPECT_EQ(boldOf(toggle) + boldOf(solo) + boldOf(push) + boldOf(blink), "");
    // openParamList() was called above with kChosen waiting. No recorded request means it stopped
    // before asking, and the null assignDialog() below shows that it did not even create the
    // assignment dialog.
    EXPECT_TRUE(script.parameterAsks.isEmpty());
    EXPECT_EQ(toggle.assignDialog(), nullptr);
    EXPECT_EQ(toggle.objectName(), "KXEButtonPropertyDlg");
    EXPECT_EQ(solo.objectName(), "KXESoloModeButtonPropertyDlg");
    EXPECT_EQ(push.objectName(), "KXEPushButtonPropertyDlg");
    EXPECT_EQ(blink.objectName(), "KXEBlinkButtonPropertyDlg");

    // A map that lacks every key the slots write.
    PropertyMap other = entries({{"editMark", true}});
    // All four dialogs share one map through their common base class, so the single check of its
    // text further down covers every one of them.
    for (PropertyMapDialog* d : std::initializer_list<PropertyMapDialog*>{&toggle, &solo, &push, &blink})
        d->setProperty(&other);
    // These go through the controls instead of the slots, now that a map is set. The handlers run
    // with a valid map and have to notice that their own key is not in it.
    toggle.lineEditOffText->setText("x");
    toggle.pushButtonOffColor->click();
    solo.spinBoxHeight->stepUp();
    pick(solo.comboBoxSoloMode, 1);
    push.pushButtonColor->click();
    blink.lineEditOnText->setText("y");
    blink.pushButtonFont->click();
    // Nothing was inserted and nothing flagged: a new key would lengthen the text, and a changed
    // entry would carry a star.
    EXPECT_EQ(describe(other), "editMark=true");
    EXPECT_EQ(boldOf(toggle) + boldOf(solo) + boldOf(push) + boldOf(blink), "");
}

TEST(ToggleButtonDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEButtonPropertyDlg;
    const PropertyMap full = entries({{"width", 60},
                                      {"height", 20},
                                      {"offText", "Off"},
                                      {"onText", "On"},
                                      {"mixText", "Mix"},
                                      {"font", kFont},
                                      {"offButtonColor", kRed},
                                      {"onButtonColor", kRed},
                                      {"mixButtonColor", kRed},
                                      {"namedAddress", "1/2/3/4/5/6/7/8/9"},
                                      {"prmName", "Volume"}});
    // The map's text lists its keys in alphabetical order, which puts namedAddress between mixText
    // and offButtonColor. The pieces are joined in that order below; a key added to the map above
    // has to go into its sorted place here.
    const std::string fullFirst = "font=" + kFontText + " height=20 mixButtonColor=#ff0000 mixText=Mix";
    const std::string fullLast = "offButtonColor=#ff0000 offText=Off onButtonColor=#ff0000 onText=On prmName=Volume";
    const std::string fullText = fullFirst + " namedAddress=1/2/3/4/5/6/7/8/9 " + fullLast + " width=60";
    // The empty address still counts as a present key: the rows using this map do not list
    // groupBoxParameter as greyed, while the row with just the two OFF keys does. There is no
    // prmName, so the parameter button starts with the form's caption.
    const PropertyMap unbound = entries({{"offText", ""}, {"offButtonColor", kBlue}, {"namedAddress", ""}});
    // A star after a value in the expected text marks an entry flagged as changed. "mixText=Mix*"
    // is therefore a text that was altered and put back, and "onText=*" one that was emptied by
    // the user.
    runCases<D>(
        "KXEButtonPropertyDlg", &D::pushButtonOK,
        {
            {"filled from the map, marking nothing", full,
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.spinBoxWidth->value(), 60);
                 EXPECT_EQ(d.lineEditMixText->text(), "Mix");
                 EXPECT_EQ(swatchOf(d.pushButtonMixColor), kRed);
                 // The parameter button's caption comes from prmName, not from the address.
                 EXPECT_EQ(d.pushButtonParameter->text(), "Volume");
             },
             fullText, "", ""},
            {"sizes out of range show clamped and stay unmarked; an empty name leaves the button's text",
             entries({{"width", 1},
                      {"height", 2500},
                      {"onText", ""},
                      {"mixText", ""},
                      {"onButtonColor", kRed},
                      {"mixButtonColor", kRed},
                      {"namedAddress", "x"},
                      {"prmName", ""}}),
             [](D& d, DialogScript&) {
                 // The lowest width is 3 here, so 1 shows as 3 and 2500 as 2000, while the
                 // expected text keeps both original numbers without a star.
                 EXPECT_EQ(d.spinBoxWidth->value(), 3);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
                 // prmName is present but empty. Using it as it stands would leave a button
                 // without a caption, so the form's own text has to remain.
                 EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter...");
             },
             "height=2500 mixButtonColor=#ff0000 mixText= namedAddress=x onButtonColor=#ff0000 onText= prmName= "
             "width=1",
             "", ""},
            {"changed and back stays marked with the final value", full,
             [](D& d, DialogScript&) {
                 // The height goes 20, 21, 20 and ends as "height=20*". The Mixed text takes a
                 // similar round trip through setText(), and the emptied ON text must be stored as
                 // empty rather than left out.
                 d.spinBoxHeight->stepUp();
                 d.spinBoxHeight->stepDown();
                 d.lineEditMixText->setText("Mixed");
                 d.lineEditMixText->setText("Mix");
                 d.lineEditOnText->clear();
             },
             "font=" + kFontText + " height=20* mixButtonColor=#ff0000 mixText=Mix* namedAddress=1/2/3/4/5/6/7/8/9 "
                 + "offButtonColor=#ff0000 offText=Off onButtonColor=#ff0000 onText=* prmName=Volume width=60",
             "textLabelHeight textLabelMixText textLabelOnText", ""},
            {"each colour and the font mark their own label", full,
             [](D& d, DialogScript& script) {
                 // One nextColour answers both clicks. The ON button is not clicked and must stay
                 // red and unmarked, which shows that each of the three colours writes to its own
                 // key.
                 script.nextColour = kBlue;
                 d.pushButtonMixColor->click();
                 d.pushButtonOffColor->click();
                 EXPECT_EQ(swatchOf(d.pushButtonOffColor), kBlue);
                 script.nextFont = kOtherFont;
                 d.pushButtonFont->click();
             },
             "font=" + kOtherFontText + "* height=20 mixButtonColor=#0000ff* mixText=Mix "
                 + "namedAddress=1/2/3/4/5/6/7/8/9 offButtonColor=#0000ff* offText=Off onButtonColor=#ff0000 onText=On "
                 + "prmName=Volume width=60",
             "pushButtonFont textLabelMixColor textLabelOffColor", ""},
            {"the same colour or a cancelled chooser marks nothing", full,
             [](D& d, DialogScript& script) {
                 // All three colours are red in the full map, as chooseNothingNew() requires.
                 chooseNothingNew(script, {d.pushButtonOffColor, d.pushButtonOnColor, d.pushButtonMixColor},
                                  d.pushButtonFont);
                 // This row sets no nextParameter, so the assignment counts as cancelled: the
                 // caption stays "Volume" and the address unmarked.
                 d.pushButtonParameter->click();
                 EXPECT_EQ(d.pushButtonParameter->text(), "Volume");
             },
             fullText, "", ""},
            {"without Mixed or ON keys their rows are greyed out, the OFF row never",
             entries({{"offText", "Off"}, {"offButtonColor", kRed}}),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter..."); },
             "offButtonColor=#ff0000 offText=Off", "",
             "groupBoxParameter lineEditMixText lineEditOnText pushButtonMixColor pushButtonOnColor "
             "textLabelMixColor textLabelMixText textLabelOnColor textLabelOnText"},
            {"an empty address asks with none; OK there writes first/second and names the button", unbound,
             [](D& d, DialogScript& script) {
                 // The OFF text starts empty, becomes "a" and is empty again. It must still end as
                 // "offText=*", the same rule as for a text that returns to a word.
                 d.lineEditOffText->setText("a");
                 d.lineEditOffText->clear();
                 script.nextParameter = kChosen;
                 // The first click asks with the empty address from the map and writes the chosen
                 // one back. The second click must then ask with that new address, which proves
                 // the dialog reads the current entry each time and not the value it was filled
                 // with.
                 d.pushButtonParameter->click();
                 d.pushButtonParameter->click();
                 // ASSERT stops this lambda if a request is missing, because the lines below index
                 // into the list. It leaves the lambda alone, not the whole test.
                 ASSERT_EQ(script.parameterAsks.size(), 2);
                 EXPECT_EQ(script.parameterAsks[0].second, "");
                 EXPECT_EQ(script.parameterAsks[1].second, "a/b/c/d/e/f/g/h/i");
                 EXPECT_EQ(script.parameterAsks[0].first, d.assignDialog()) << "one kept assignment dialog";
                 EXPECT_EQ(script.parameterAsks[1].first, d.assignDialog());
                 // The chosen name goes onto the button, but the expected map text has no prmName:
                 // the map lacked that key, and a choice must not add it.
                 EXPECT_EQ(d.pushButtonParameter->text(), "Gain");
             },
             "namedAddress=a/b/c/d/e/f/g/h/i* offButtonColor=#0000ff offText=*", "pushButtonParameter textLabelOffText",
             "lineEditMixText lineEditOnText pushButtonMixColor pushButtonOnColor textLabelMixColor "
             "textLabelMixText textLabelOnColor textLabelOnText"},
            {"a cancelled assignment changes nothing", unbound,
             [](D& d, DialogScript& script) {
                 // The request is still made, hence one entry in parameterAsks. It is the empty
                 // answer that must leave the address, the caption and the marks as they were.
                 script.nextParameter.reset();
                 d.pushButtonParameter->click();
                 EXPECT_EQ(script.parameterAsks.size(), 1);
                 EXPECT_EQ(d.pushButtonParameter->text(), "Select Parameter...");
             },
             "namedAddress= offButtonColor=#0000ff offText=", "",
             "lineEditMixText lineEditOnText pushButtonMixColor pushButtonOnColor textLabelMixColor "
             "textLabelMixText textLabelOnColor textLabelOnText"},
        });
}

// The assignment dialog's requests reach the button that opened the dialog,
// whose host fills the lists.
TEST(ToggleButtonDialog, TheAssignmentDialogAsksTheOpeningButton)
{
    KXERelativeStepButton button;
    // The lists and the ID come back through reference parameters, so they must be filled before
    // emit returns. A lambda connected without a receiver object is called directly, which ensures
    // that. Each handler gives a different word, so crossed signals would show in the result.
    QObject::connect(&button, &KXERangeControlWidget::getCptList,
                     [](int, QStringList& list) { list << QStringLiteral("component"); });
    QObject::connect(&button, &KXERangeControlWidget::getParameterList,
                     [](QString, QStringList& list) { list << QStringLiteral("parameter"); });
    QObject::connect(&button, &KXERangeControlWidget::getID, [](QString, QString& id) { id = QStringLiteral("7"); });
    QStringList answers;
    DialogScript script([](QDialog*) { return int(QDialog::Rejected); });
    // Set after the DialogScript exists, so that this function and not the script's nextParameter
    // answers the click. It plays the assignment dialog: it sends the three requests a user would
    // cause and then returns no choice, as on Cancel.
    setParameterChooser([&answers](KXEPrmAssignDialog* assign, const QString&) {
        QStringList components;
        QStringList parameters;
        QString id;
        // Each request has to travel from the assignment dialog through the property dialog to the
        // button, whose handlers ignore the arguments and fill in the reply. A missing link would
        // leave its list or ID empty.
        emit assign->getCptList(0, components);
        emit assign->getParameterList(QStringLiteral("c"), parameters);
        emit assign->getID(QStringLiteral("d"), id);
        answers << components << parameters << id;
        return std::optional<ChosenParameter>();
    });
    // The dialog belongs to this pointer. Locals are destroyed in reverse order, so it goes before
    // the button it was made for.
    std::unique_ptr<QDialog> dialog(PropertyDialogRegistry::create("KXEButtonPropertyDlg", &button));
    // qobject_cast gives null for a null pointer as well as for another class, so the one check
    // below covers both an unknown name and a wrong type in the registry.
    auto* toggle = qobject_cast<KXEButtonPropertyDlg*>(dialog.get());
    ASSERT_NE(toggle, nullptr);
    // The namedAddress key is needed even though it is empty: without it the parameter group is
    // greyed, and click() on a disabled button does nothing.
    PropertyMap map = entries({{"namedAddress", ""}});
    toggle->setProperty(&map);
    toggle->pushButtonParameter->click();
    // The order is that of the requests: component list, parameter list, ID.
    EXPECT_EQ(answers, QStringList({"component", "parameter", "7"}));
}

TEST(SoloModeButtonDialog, ShowsAndMarksAsTheUserAndTheMapSay)
{
    using D = KXESoloModeButtonPropertyDlg;
    // soloMode is the index in the combo box: 0 is "Mix" and 1 is "Last". The full map starts at
    // 1, so that a choice of Mix is a visible change.
    const PropertyMap full = entries({{"width", 40},
                                      {"height", 20},
                                      {"offText", "Solo"},
                                      {"onText", "SOLO"},
                                      {"font", kFont},
                                      {"offButtonColor", kRed},
                                      {"onButtonColor", kRed},
                                      {"soloMode", 1}});
    // Holds the entries that sort before onButtonColor. The rows add the rest themselves, since
    // that is where their expected texts differ.
    const std::string fullFirst = "font=" + kFontText + " height=20 offButtonColor=#ff0000 offText=Solo";
    runCases<D>("KXESoloModeButtonPropertyDlg", &D::pushButtonOK,
                {
                    {"a solo mode of 5 shows Mix unmarked; sizes out of range show clamped",
                     entries({{"width", 2}, {"height", 3000}, {"soloMode", 5}}),
                     [](D& d, DialogScript&) {
                         // The value 5 has no entry of its own, so the box falls back to Mix, but
                         // the map must keep 5 until the user picks something. Writing the
                         // fallback back would change the button when the dialog is merely opened
                         // and confirmed.
                         EXPECT_EQ(d.comboBoxSoloMode->currentText(), "Mix");
                         EXPECT_EQ(d.spinBoxWidth->value(), 3);
                         EXPECT_EQ(d.spinBoxHeight->value(), 2000);
                     },
                     "height=3000 soloMode=5 width=2", "", ""},
                    {"re-picking the shown choice marks it and bolds Solo Mode:", full,
                     [](D& d, DialogScript&) {
                         EXPECT_EQ(d.comboBoxSoloMode->currentText(), "Last");
                         EXPECT_EQ(d.lineEditOnText->text(), "SOLO");
                         EXPECT_EQ(swatchOf(d.pushButtonOnColor), kRed);
                         // Index 1 is already shown, so a signal such as currentIndexChanged would
                         // not fire. The dialog has to react to the act of choosing, and the entry
                         // ends as "soloMode=1*".
                         pick(d.comboBoxSoloMode, 1);
                     },
                     fullFirst + " onButtonColor=#ff0000 onText=SOLO soloMode=1* width=40", "textLabelSoloMode", ""},
                    {"Mix writes 0; a text changed and back stays marked; a new colour and font mark", full,
                     [](D& d, DialogScript& script) {
                         // Mix must be stored as a plain 0 and flagged, not treated as no choice.
                         // The ON text goes through "S" and back to "SOLO", which leaves it
                         // starred with its old value.
                         pick(d.comboBoxSoloMode, 0);
                         d.spinBoxWidth->setValue(45);
                         d.lineEditOnText->setText("S");
                         d.lineEditOnText->setText("SOLO");
                         script.nextColour = kBlue;
                         d.pushButtonOnColor->click();
                         script.nextFont = kOtherFont;
                         d.pushButtonFont->click();
                     },
                     "font=" + kOtherFontText
                         + "* height=20 offButtonColor=#ff0000 offText=Solo onButtonColor=#0000ff* onText=SOLO* "
                           "soloMode=0* width=45*",
                     "pushButtonFont textLabelOnColor textLabelOnText textLabelSoloMode textLabelWidth", ""},
                    {"the same colour or a cancelled chooser marks nothing", full,
                     [](D& d, DialogScript& script) {
                         // The solo dialog has no mixed colour, so two buttons are enough. Both
                         // start red, as the helper needs.
                         chooseNothingNew(script, {d.pushButtonOffColor, d.pushButtonOnColor}, d.pushButtonFont);
                     },
                     fullFirst + " onButtonColor=#ff0000 onText=SOLO soloMode=1 width=40", "", ""},
                });
}

TEST(PushButtonDialog, ShowsTheTypeAndGreysWhatTheMapLacks)
{
    using D = KXEPushButtonPropertyDlg;
    // The rows differ in the type alone, so everything else in the map is fixed here and repeated
    // in typedText().
    const auto typed = [](int type) {
        return entries(
            {{"width", 50}, {"height", 20}, {"type", type}, {"text", "Go"}, {"font", kFont}, {"color", kRed}});
    };
    // The type comes as text, not as a number, so that a row can ask for "1*" and so expect a
    // flagged entry.
    const auto typedText = [](const char* type) {
        return "color=#ff0000 font=" + kFontText + " height=20 text=Go type=" + type + " width=50";
    };
    // Builds the check for a row. The inner lambda must copy text: it runs after shows() has
    // returned, when a reference to the parameter would dangle.
    const auto shows = [](bool text) {
        return [text](D& d, DialogScript&) {
            EXPECT_EQ(d.radioButtonText->isChecked(), text);
            EXPECT_EQ(d.radioButtonPicture->isChecked(), !text);
            // The text is filled in for pictures as well; the type greys the box but does not
            // empty it.
            EXPECT_EQ(d.lineEditText->text(), "Go");
        };
    };
    // Type 0 means text and every other number tried here, 1, 2 and -1, shows as a picture. Odd
    // numbers stay in the map until a radio button is clicked. A click then writes a plain 1 or 0,
    // even on the button already selected, so type 2 becomes "1*".
    runCases<D>(
        "KXEPushButtonPropertyDlg", &D::pushButtonOk,
        {
            {"type 0 shows Text with the Text box usable", typed(0), shows(true), typedText("0"), "", ""},
            {"type 1 shows Picture with the Text box greyed out", typed(1), shows(false), typedText("1"), "",
             "groupBoxText"},
            {"type 2 is a picture too, kept until a click", typed(2), shows(false), typedText("2"), "", "groupBoxText"},
            {"type -1 is a picture too", typed(-1), shows(false), typedText("-1"), "", "groupBoxText"},
            {"re-clicking the selected radio marks Type:", typed(2),
             [](D& d, DialogScript&) { d.radioButtonPicture->click(); }, typedText("1*"), "textLabelType",
             "groupBoxText"},
            {"clicking Text writes 0 and enables the Text box", typed(1),
             [](D& d, DialogScript&) {
                 // The type goes from 1 to 0 and the Text box comes back to life, which the row's
                 // empty last column checks.
                 d.radioButtonText->click();
                 d.lineEditText->setText("Stop");
             },
             "color=#ff0000 font=" + kFontText + " height=20 text=Stop* type=0* width=50",
             "textLabelText textLabelType", ""},
            {"Text does not bring back what the map lacks", entries({{"type", 1}, {"color", kRed}}),
             [](D& d, DialogScript&) { d.radioButtonText->click(); }, "color=#ff0000 type=0*", "textLabelType",
             "lineEditText pushButtonFont textLabelText"},
            {"a map without text, font and type leaves size and colour only",
             entries({{"width", 20}, {"height", 2001}, {"color", kRed}}),
             [](D& d, DialogScript& script) {
                 // The height of 2001 shows as 2000 but keeps its number in the map, as in the
                 // other dialogs.
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
                 EXPECT_TRUE(d.radioButtonText->isChecked()) << "the form's choice";
                 // Colour and width must go on working beside the greyed controls. The new colour
                 // bolds the colour button itself, since the expected marks name no label for it,
                 // and the width steps from 20 to 21.
                 script.nextColour = kBlue;
                 d.pushButtonColor->click();
                 d.spinBoxWidth->stepUp();
             },
             "color=#0000ff* height=2001 width=21*", "pushButtonColor textLabelWidth",
             "lineEditText pushButtonFont radioButtonPicture radioButtonText textLabelText"},
            {"the same colour or a cancelled chooser marks nothing; a new font marks the button", typed(0),
             [](D& d, DialogScript& script) {
                 chooseNothingNew(script, {d.pushButtonColor}, d.pushButtonFont);
                 // chooseNothingNew() left the font chooser on Cancel, so it needs a new answer
                 // here. The font is then the one starred entry, which shows that the clicks
                 // before it changed nothing.
                 script.nextFont = kOtherFont;
                 d.pushButtonFont->click();
             },
             "color=#ff0000 font=" + kOtherFontText + "* height=20 text=Go type=0 width=50", "pushButtonFont", ""},
        });
}

TEST(BlinkButtonDialog, ShowsAndMarksTheBlinkBoxAsTheUserAndTheMapSay)
{
    using D = KXEBlinkButtonPropertyDlg;
    // Blink starts off, so in this map the blink colour button is greyed until the box is ticked.
    // Rows that leave the box alone therefore name pushButtonBlinkColor in their last column.
    const PropertyMap full = entries({{"width", 30},
                                      {"height", 30},
                                      {"offText", "Off"},
                                      {"onText", "On"},
                                      {"font", kFont},
                                      {"offButtonColor", kRed},
                                      {"onButtonColor", kRed},
                                      {"blink", false},
                                      {"blinkButtonColor", kRed}});
    // The text is split after the two blink keys, which sort first. Rows that tick the box write
    // their own first half and add fullLast, which begins with the separating space.
    const std::string fullFirst = "blink=false blinkButtonColor=#ff0000";
    const std::string fullLast =
        " font=" + kFontText + " height=30 offButtonColor=#ff0000 offText=Off onButtonColor=#ff0000 onText=On width=30";
    runCases<D>(
        "KXEBlinkButtonPropertyDlg", &D::pushButtonOk,
        {
            {"an empty map shows 1 x 1 and the Blink box ticked but greyed out",
             {},
             [](D& d, DialogScript& script) {
                 // With no keys at all, the form's own state is what shows: both sizes at their
                 // lowest value, the Blink box ticked and no colour icon. The box is greyed as a
                 // whole; its colour button is not listed separately.
                 EXPECT_EQ(d.spinBoxWidth->value(), 1);
                 EXPECT_EQ(d.spinBoxHeight->value(), 1);
                 EXPECT_TRUE(d.groupBoxBlink->isChecked());
                 EXPECT_TRUE(d.pushButtonOffColor->icon().isNull());
                 // A chosen colour and a changed width must leave an empty map empty.
                 script.nextColour = kBlue;
                 d.pushButtonOffColor->click();
                 d.spinBoxWidth->stepUp();
             },
             "",
             "",
             "groupBoxBlink"},
            {"sizes out of range show clamped and stay unmarked", entries({{"width", 0}, {"height", 2001}}),
             [](D& d, DialogScript&) {
                 // The lowest width is 1 in this dialog, so 0 shows as 1. The map keeps 0 and 2001
                 // without stars.
                 EXPECT_EQ(d.spinBoxWidth->value(), 1);
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
             },
             "height=2001 width=0", "", "groupBoxBlink"},
            {"blink false unticks and greys the colour button; ticking stores true and bolds the title only", full,
             [](D& d, DialogScript&) {
                 // Unticking a checkable QGroupBox disables what is inside it, hence the disabled
                 // colour button. Qt also hands a parent's font down to its children, so bolding
                 // the title would embolden the colour button too unless the dialog prevents it;
                 // the last check guards against such a false mark.
                 EXPECT_FALSE(d.groupBoxBlink->isChecked());
                 EXPECT_FALSE(d.pushButtonBlinkColor->isEnabled());
                 d.groupBoxBlink->setChecked(true);
                 EXPECT_FALSE(isBold(d.pushButtonBlinkColor));
             },
             "blink=true* blinkButtonColor=#ff0000" + fullLast, "groupBoxBlink", ""},
            {"a bold blink colour button stays bold under the bold title",
             entries({{"blink", true}, {"blinkButtonColor", kRed}}),
             [](D& d, DialogScript& script) {
                 // The colour is chosen first, so the button earns its own bold. Unticking and
                 // ticking again then bolds the title, and must not wipe the mark on the button.
                 // Blink ends as "true*" although it started as true. The row's list of bold names
                 // gives just the group box, so the button is checked directly.
                 script.nextColour = kBlue;
                 d.pushButtonBlinkColor->click();
                 d.groupBoxBlink->setChecked(false);
                 d.groupBoxBlink->setChecked(true);
                 EXPECT_TRUE(isBold(d.pushButtonBlinkColor));
             },
             "blink=true* blinkButtonColor=#0000ff*", "groupBoxBlink", ""},
            {"typing and deleting marks the text with the value it started with", full,
             [](D& d, DialogScript&) {
                 // Moving to the end without selecting drops any selection, which insert() would
                 // otherwise replace. The text goes "Off", "Off!", "Off", and the key is flagged
                 // with the value it had at the start.
                 d.lineEditOffText->end(false);
                 d.lineEditOffText->insert("!");
                 d.lineEditOffText->backspace();
             },
             fullFirst + " font=" + kFontText
                 + " height=30 offButtonColor=#ff0000 offText=Off* onButtonColor=#ff0000 onText=On width=30",
             "textLabelOffText", "pushButtonBlinkColor"},
            {"the same colour or a cancelled chooser marks nothing", full,
             [](D& d, DialogScript& script) {
                 // The full map has blink off, and a disabled button ignores click(). Without this
                 // tick the blink colour chooser would not open and the row would pass without
                 // testing it. The tick is also the reason for "blink=true*" and the bold title in
                 // the expected result.
                 d.groupBoxBlink->setChecked(true);
                 chooseNothingNew(script, {d.pushButtonOffColor, d.pushButtonOnColor, d.pushButtonBlinkColor},
                                  d.pushButtonFont);
             },
             "blink=true* blinkButtonColor=#ff0000" + fullLast, "groupBoxBlink", ""},
        });
}
