// Buttons in a panel of a real editor window on the shipped document: what
// the online button's dialog changed reaches the window, goes to the other
// selected buttons of the same class only, and is written with the saved
// form; the toggle, exit and signal path buttons each open their own dialog,
// and what the user changed there reaches the window and the saved form; so
// do the group toggle, solo mode, total, step and blink buttons.

#include "PanelDialogsFixture.h"

#include "AssignDialog.h"
#include "BlinkButtonPropertyDlg.h"
#include "ButtonPropertyDlg.h"
#include "MetaDataBase.h"
#include "OnlineButtonPropertyDlg.h"
#include "PushButtonPropertyDlg.h"
#include "SoloModeButtonPropertyDlg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

const QColor kPicked(10, 200, 30);

// Gives each test a panel of the document opened in edit mode, with window as the editor window on
// which the test places its buttons.
class ButtonDialogsOnWindow : public PanelDialogsFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("FaderPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        mng->setEditMode(true);
    }
    void TearDown() override
    {
        // A test's chooser captures its locals by reference. Clearing it here also covers a test
        // that an assertion ended early.
        setParameterChooser({});
        PanelDialogsFixture::TearDown();
    }
};

} // namespace

TEST_F(ButtonDialogsOnWindow, TheOnlineDialogsChangeGoesToTheSelectedButtonsOfItsClass)
{
    QWidget* first = add("KXEOnlineButton", "goOnline", QRect(80, 10, 60, 20));
    QWidget* second = add("KXEOnlineButton", "goOnlineToo", QRect(80, 40, 60, 20));
    QWidget* exit = add("KXEExitButton", "leave", QRect(80, 70, 60, 20));
    ASSERT_TRUE(first && second && exit);
    // The exit button is selected as well, so only its class can keep the change away from it, not
    // the selection.
    for (QWidget* w : {first, second, exit})
        ASSERT_TRUE(window->selectWidget(w, true)) << w->objectName().toStdString();

    // Taken after adding and selecting, so marks left by those steps do not count as an effect of
    // the dialog.
    const auto exitMarks = MetaDataBase::changedProperties(exit);
    using D = KXEOnlineButtonPropertyDlg;
    // play opens the dialog of the given button, runs the function on it as the user would, then
    // presses the button named by the member pointer.
    EXPECT_TRUE(play<D>(first, &D::pushButtonOk, [](D& d) { d.lineEditOnText->setText("LIVE"); }));
    EXPECT_EQ(first->property("onText").toString(), "LIVE");
    EXPECT_EQ(second->property("onText").toString(), "LIVE") << "the same class takes the change";
    EXPECT_EQ(exit->property("onText").toString(), "EXIT") << "another class does not";
    EXPECT_TRUE(MetaDataBase::changedProperties(second).contains("onText"));
    EXPECT_EQ(MetaDataBase::changedProperties(exit), exitMarks);
    const QString form = savedForm();
    // Exactly two: the button whose dialog was opened and the other one of its class.
    EXPECT_EQ(form.count("<string>LIVE</string>"), 2);
}

TEST_F(ButtonDialogsOnWindow, WhatEachButtonDialogChangedReachesTheWindowAndTheSavedForm)
{
    QWidget* toggle = add("KXEButton", "toggle", QRect(80, 10, 40, 16));
    QWidget* exit = add("KXEExitButton", "exit", QRect(80, 40, 60, 20));
    QWidget* path = add("KXESignalPathButton", "path", QRect(80, 70, 80, 20));
    ASSERT_TRUE(toggle && exit && path);
    // Answers every colour request with one fixed colour, so a click on a colour button needs no
    // real colour dialog.
    setColorChooser([](const QColor&, QWidget*) { return kPicked; });
    // The string form of the signal is needed because toggle is held as a plain QWidget, which
    // does not declare it.
    QSignalSpy toggleReports(toggle, SIGNAL(propertiesChanged(QStringList)));

    // The assignment dialog's requests go through the toggle button to the
    // window, which maps the form's registration numbers to component
    // addresses.
    ASSERT_FALSE(window->addressMap().isEmpty());
    // The first registration number will do, since the expected answer is looked up in the same
    // map.
    const QString number = window->addressMap().firstKey();
    QString relayed;
    setParameterChooser([&relayed, &number](KXEPrmAssignDialog* assign, const QString&) {
        // The answer comes back through the reference argument, so it can be compared only because
        // the request is handled before emit returns.
        emit assign->getID(QStringLiteral("_%1_5_0_0_1_").arg(number), relayed);
        // An empty result means that no parameter was chosen, so the address is not among the
        // reported changes below.
        return std::optional<ChosenParameter>();
    });
    using T = KXEButtonPropertyDlg;
    EXPECT_TRUE(play<T>(toggle, [](T& d) {
        EXPECT_EQ(d.windowTitle(), "Toggle Button Properties");
        EXPECT_FALSE(d.lineEditMixText->isEnabled()) << "a toggle button has no mixed state";
        EXPECT_TRUE(d.groupBoxParameter->isEnabled());
        d.pushButtonParameter->click();
        d.lineEditOffText->setText("Mute");
        d.pushButtonOnColor->click();
    }));
    EXPECT_FALSE(relayed.isEmpty());
    EXPECT_EQ(relayed, window->addressMap().value(number));

    using P = KXEPushButtonPropertyDlg;
    EXPECT_TRUE(play<P>(exit, &P::pushButtonOk, [](P& d) {
        EXPECT_EQ(d.windowTitle(), "Exit Button Properties");
        EXPECT_FALSE(d.radioButtonText->isEnabled()) << "an exit button shows no picture";
        // This dialog has a single text, and it ends up in the button's offText property.
        d.lineEditText->setText("Quit");
    }));
    EXPECT_TRUE(play<P>(path, &P::pushButtonOk, [](P& d) {
        EXPECT_EQ(d.windowTitle(), "Push Button Properties");
        // Choosing the picture sets type to 1 and closes the text group, but the colour can still
        // be picked.
        d.radioButtonPicture->click();
        EXPECT_FALSE(d.groupBoxText->isEnabled());
        d.pushButtonColor->click();
    }));

    // One report for the whole dialog, however many fields were edited, and it names only the
    // changed properties.
    ASSERT_EQ(toggleReports.size(), 1);
    EXPECT_EQ(toggleReports.at(0).at(0).toStringList(), QStringList({"offText", "onButtonColor"}));
    EXPECT_EQ(toggle->property("offText").toString(), "Mute");
    EXPECT_EQ(toggle->property("onButtonColor").value<QColor>(), kPicked);
    EXPECT_EQ(exit->property("offText").toString(), "Quit");
    EXPECT_EQ(path->property("type").toInt(), 1);
    EXPECT_EQ(path->property("offButtonColor").value<QColor>(), kPicked);
    // Beyond the widgets' own values, a change must show in the window's modified state, in the
    // change marks and in the saved form.
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(MetaDataBase::changedProperties(toggle).contains("onButtonColor"));
    EXPECT_TRUE(MetaDataBase::changedProperties(exit).contains("offText"));
    EXPECT_TRUE(MetaDataBase::changedProperties(path).contains("type"));

    const QString form = savedForm();
    EXPECT_TRUE(savedProperty(form, "toggle", "offText").contains("Mute"));
    // Colours are saved by component; the red part of kPicked is enough to recognise it.
    EXPECT_TRUE(savedProperty(form, "toggle", "onButtonColor").contains("<red>10</red>"));
    EXPECT_TRUE(savedProperty(form, "exit", "offText").contains("Quit"));
    EXPECT_TRUE(savedProperty(form, "path", "type").contains("<number>1</number>"));
    EXPECT_TRUE(savedProperty(form, "path", "offButtonColor").contains("<red>10</red>"));
}

// Each opener class finds its dialog in the plug-in's registry by name.
TEST_F(ButtonDialogsOnWindow, EveryOpenerClassReachesTheWindowThroughItsDialog)
{
    QWidget* group = add("KXEGroupToggleButton", "group", QRect(80, 10, 60, 20));
    QWidget* solo = add("KXESoloModeButton", "solo", QRect(80, 40, 60, 20));
    QWidget* total = add("KXETotalButton", "total", QRect(150, 10, 60, 20));
    QWidget* step = add("KXEStepButton", "step", QRect(150, 40, 20, 20));
    QWidget* blink = add("KXEBlinkButton", "blink", QRect(150, 70, 40, 16));
    ASSERT_TRUE(group && solo && total && step && blink);
    // A switch and its state: the blink entries are offered.
    blink->setProperty("namedAddress", "_0_5_0_0_3_/_0_5_0_0_4_");
    setColorChooser([](const QColor&, QWidget*) { return kPicked; });

    using T = KXEButtonPropertyDlg;
    EXPECT_TRUE(play<T>(group, [](T& d) {
        EXPECT_EQ(d.windowTitle(), "Toggle Button Properties");
        EXPECT_TRUE(d.lineEditMixText->isEnabled());
        EXPECT_FALSE(d.groupBoxParameter->isEnabled()) << "a group toggle offers no parameter";
        d.lineEditMixText->setText("Some");
    }));
    using S = KXESoloModeButtonPropertyDlg;
    EXPECT_TRUE(play<S>(solo, [](S& d) {
        EXPECT_EQ(d.windowTitle(), "Solo Mode Button Properties");
        // The position in the list is the value stored: entry 1 gives soloMode 1.
        pick(d.comboBoxSoloMode, 1);
    }));
    using P = KXEPushButtonPropertyDlg;
    EXPECT_TRUE(play<P>(total, &P::pushButtonOk, [](P& d) { d.lineEditText->setText("ALL"); }));
    EXPECT_TRUE(play<P>(step, &P::pushButtonOk, [](P& d) { d.pushButtonColor->click(); }));
    using B = KXEBlinkButtonPropertyDlg;
    EXPECT_TRUE(play<B>(blink, &B::pushButtonOk, [](B& d) {
        EXPECT_EQ(d.windowTitle(), "Power On Properties");
        // A failure here leaves only this function; the rest of the test still runs.
        ASSERT_TRUE(d.groupBoxBlink->isEnabled());
        // Blinking is on to begin with, so clearing the box is a real change and gets marked.
        EXPECT_TRUE(d.groupBoxBlink->isChecked());
        d.groupBoxBlink->setChecked(false);
        d.lineEditOnText->setText("ON");
    }));

    // The value expected on each widget and the piece of the saved form that proves it. The blink
    // button has two rows because its dialog changed both a text and the blink setting.
    const struct {
        QWidget* widget;
        const char* property;
        QVariant value;
        const char* saved;
    } changes[] = {
        {group, "mixText", QString("Some"), "<string>Some</string>"},
        {solo, "soloMode", 1, "<number>1</number>"},
        {total, "offText", QString("ALL"), "<string>ALL</string>"},
        {step, "offButtonColor", kPicked, "<red>10</red>"},
        {blink, "onText", QString("ON"), "<string>ON</string>"},
        {blink, "enabledBlink", false, "<bool>false</bool>"},
    };
    EXPECT_TRUE(window->isModified());
    // Saved once after all five dialogs, so it also shows that a later dialog did not undo an
    // earlier change.
    const QString form = savedForm();
    for (const auto& c : changes) {
        SCOPED_TRACE(testing::Message() << c.widget->objectName().toStdString() << " " << c.property);
        EXPECT_EQ(c.widget->property(c.property), c.value);
        EXPECT_TRUE(MetaDataBase::changedProperties(c.widget).contains(c.property));
        const QString name = c.widget->objectName();
        EXPECT_TRUE(savedProperty(form, name.toLatin1().constData(), c.property).contains(c.saved));
    }
}

TEST_F(ButtonDialogsOnWindow, CancelChangesNothingAndMarksNothing)
{
    QWidget* toggle = add("KXEButton", "toggle", QRect(80, 10, 40, 16));
    ASSERT_NE(toggle, nullptr);
    // Read from the button, so the check does not depend on what the default text is.
    const QString before = toggle->property("offText").toString();
    using T = KXEButtonPropertyDlg;
    // The last argument, false, makes play cancel; it still returns true, as the dialog did open
    // and run.
    EXPECT_TRUE(play<T>(
        toggle, &T::pushButtonOK, [](T& d) { d.lineEditOffText->setText("Mute"); }, false));
    EXPECT_EQ(toggle->property("offText").toString(), before);
    // Adding the button does not mark the window as modified either, so the modified checks in the
    // other tests do tell of the dialogs.
    EXPECT_FALSE(window->isModified());
}
