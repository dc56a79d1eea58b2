// The total, step, radio and message toggle buttons as a form gives them:
// what a click asks of the stand-in host, the questions they ask first
// (answered by a script) and their property exchange.

#include "ButtonFixtures.h"
#include "ButtonQuestion.h"
#include "PropertyScript.h"
#include "RadioButtons.h"
#include "StepButton.h"
#include "TotalButton.h"
#include "ValueCases.h"

#include <QMessageBox>

namespace {

// What answers the buttons' questions while it lives; every question is
// kept as "caption|text".
struct QuestionScript {
    // Each question adds one entry, in the order asked, so the size of the list is also the number
    // of questions.
    QStringList asked;
    // Read when a question comes up, not when the script is made, so a test can set it at any time
    // before the click. No is what a test gets if it sets nothing.
    int answer = QMessageBox::No;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString parent;
    // Puts itself in as the runner for the button questions, so a click in a test gets its answer
    // at once and no dialog waits for a user.
    QuestionScript()
    {
        // The lambda holds this, so the object must stay where it is while the runner is set; that
        // is why copying is disabled below.
        setButtonQuestionRunner([this](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            asked << box->windowTitle() + "|" + box->text();
            icon = box->icon();
            // Stays empty both for a box without a parent and for a parent without a name.
            parent = box->parentWidget() ? box->parentWidget()->objectName() : QString();
            // These checks run for every question of every test that uses the script: No is the
            // default button, so a bare Enter changes nothing, and Yes must be there to choose.
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
            EXPECT_EQ(box->objectName(), "button");
            return answer;
        });
    }
    // An empty runner takes the lambda out again. Left in place, it would write through a dead
    // this at the next question.
    ~QuestionScript() { setButtonQuestionRunner({}); }
    Q_DISABLE_COPY(QuestionScript)
};

// Builds one string property of a form, for example <property
// name="namedID"><string>Mute</string></property>. The value goes in as it is, without escaping,
// so it must not contain & or <.
QByteArray textProperty(const char* name, const char* value)
{
    return QByteArray("<property name=\"") + name + "\"><string>" + value + "</string></property>";
}

// Shared by the step, radio and message tests. The total button tests do without it, since that
// button sends names instead of an address.
const QByteArray kAddress = textProperty("namedAddress", "_2_5_0_0_2_");

// The colour of the middle row of a gradation body: the body colour itself.
QRgb middleRow(QWidget* w)
{
    // Column 2 keeps clear of the label in the middle of the face; on a button 16 high this reads
    // the pixel at (2, 8).
    return w->grab().toImage().pixel(2, w->height() / 2);
}

} // namespace

// ---- total button --------------------------------------------------------------------------

TEST(TotalButton, TheFirstPlaceholderNamesThePanelOnlyInAPanelWindow)
{
    // The window title has to begin with "Custom Control Panel - " and what follows is the panel's
    // name. The third title has the phrase further in, so %1 stays as typed. Only the first %1 is
    // filled: "Mute %1 (%1)?" becomes "Mute Hall (%1)?".
    const struct {
        const char* caption;
        const char* message;
        const char* shown;
    } cases[] = {
        {"Custom Control Panel - Hall", "Mute every amplifier of %1?", "Mute every amplifier of Hall?"},
        {"Device Detail - Hall", "Mute every amplifier of %1?", "Mute every amplifier of %1?"},
        {"Hall Custom Control Panel - Hall", "Mute %1?", "Mute %1?"},
        {"Custom Control Panel - Hall", "Mute %1 (%1)?", "Mute Hall (%1)?"},
        {"Custom Control Panel - Hall", "Mute all?", "Mute all?"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.caption + std::string(" / ") + k.message);
        ButtonForm form(oneButton("KXETotalButton", QSize(60, 20),
                                  textProperty("namedID", "Mute") + textProperty("totalValue", "1")
                                      + textProperty("message", k.message) + textProperty("dlgCaption", "Mute All")));
        form.top->setObjectName("panel");
        // The title is set after the form is built, so the button cannot have taken the name while
        // its properties were loaded.
        form.top->setWindowTitle(k.caption);
        QuestionScript script;
        script.answer = QMessageBox::Yes;
        click(form.button());
        EXPECT_EQ(script.asked, QStringList{QString("Mute All|") + k.shown});
        EXPECT_EQ(script.icon, QMessageBox::Question);
        EXPECT_EQ(script.parent, "panel");
        EXPECT_EQ(form.host.requests, QStringList{"setAll(Mute=1)"});
    }
}

TEST(TotalButton, SendsNamesAndValueOnlyWhenBothAreGivenAndTheAnswerIsYes)
{
    // The question comes before the check of names and value: rows four and five ask and get a
    // Yes, yet send nothing because one of the two is empty. In the first row the answer No has no
    // effect, since an empty message asks nothing.
    const struct {
        const char* names;
        const char* value;
        const char* message;
        int answer;
        int questions;
        QStringList requests;
    } cases[] = {
        {"Power,Mute", "1", "", QMessageBox::No, 0, {"setAll(Power,Mute=1)"}},
        {"Power", "0", "Switch off?", QMessageBox::Yes, 1, {"setAll(Power=0)"}},
        {"Power", "0", "Switch off?", QMessageBox::No, 1, {}},
        {"", "0", "Switch off?", QMessageBox::Yes, 1, {}},
        {"Power", "", "Switch off?", QMessageBox::Yes, 1, {}},
        {"Power", "", "", QMessageBox::Yes, 0, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.names + std::string("=") + k.value + " " + k.message);
        ButtonForm form(oneButton("KXETotalButton", QSize(60, 20),
                                  textProperty("namedID", k.names) + textProperty("totalValue", k.value)
                                      + textProperty("message", k.message)));
        auto* b = form.button<KXETotalButton>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->namedID(), k.names);
        EXPECT_TRUE(b->isValid());
        QuestionScript script;
        script.answer = k.answer;
        click(b);
        // The right click must add neither a question nor a request; the counts below hold for the
        // left click alone.
        click(b, Qt::RightButton);
        EXPECT_EQ(script.asked.size(), k.questions);
        EXPECT_EQ(form.host.requests, k.requests);
        EXPECT_TRUE(form.host.reports.isEmpty()) << "its own value never changes";
        EXPECT_EQ(b->buttonState(), 0);
    }
}

TEST(TotalButton, DialogEditsSizeColourTextAndFont)
{
    ButtonForm form(oneButton("KXETotalButton", QSize(60, 20)));
    auto* b = form.button<KXETotalButton>();
    // Captured by reference, so the one script cancels the first dialog and accepts the second.
    int answer = QDialog::Rejected;
    PropertyScript script("KXEPushButtonPropertyDlg", [&](PropertyMap& map) {
        // Holds on the second run too, which shows that the text typed into the cancelled dialog
        // was dropped.
        EXPECT_EQ(map.value("text").value.toString(), "Off");
        // The form builds the button 60 wide, so this edit changes nothing and "size" must be
        // missing from the report.
        edit(map, "width", 60);
        edit(map, "text", "ALL ON");
        edit(map, "color", QColor(0, 0x66, 0));
        return answer;
    });
    b->openProperty();
    EXPECT_EQ(b->offText(), "Off") << "cancelled";
    EXPECT_TRUE(form.host.propertyReports.isEmpty());
    answer = QDialog::Accepted;
    b->openProperty();
    // Both lists are compared sorted: the test fixes which properties are offered, not their
    // order.
    QStringList offered{"width", "height", "color", "text", "font"};
    offered.sort();
    EXPECT_EQ(script.offered, offered);
    // The names reported are those of the properties, not the dialog's keys: "color" gives
    // offButtonColor and "text" gives offText. The inner parentheses hide the comma from the
    // macro, which would otherwise see a third argument.
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"offButtonColor", "offText"})})
        << "an unchanged size is not reported";
    EXPECT_EQ(b->offText(), "ALL ON");
    EXPECT_EQ(b->offColor(), QColor(0, 0x66, 0));
}

// ---- step button ---------------------------------------------------------------------------

TEST(StepButton, StepsByItsCountClampedToTheRangeAndRefusedOnlyAtTheEnd)
{
    // The value sent is the held value plus stepValue times the step of the description, cut to
    // the range: 4 + 3 x 2 = 10, and 9 + 10 = 19 becomes 10. The sum must not wrap in the value's
    // own type: 253 + 5 gives 255 and 4294967290 + 10 gives 4294967295. Nothing is sent when the
    // value already stands at the end the step points to, but a step of 0 sends the held 5 again.
    const struct {
        const char* what;
        QStringList info;
        int stepValue;
        QString sent; // null: nothing is sent
    } cases[] = {
        {"+1 at the top", prmInfoList(3, "0", "10", "0", "1", "10"), 1, QString()},
        {"-1 at the top", prmInfoList(3, "0", "10", "0", "1", "10"), -1, "9"},
        {"-5 at the bottom", prmInfoList(3, "0", "10", "0", "1", "0"), -5, QString()},
        {"+3 by 2 in the middle", prmInfoList(3, "0", "10", "0", "2", "4"), 3, "10"},
        {"0 resends", prmInfoList(3, "0", "10", "0", "1", "5"), 0, "5"},
        {"+10 one below the top", prmInfoList(3, "0", "10", "0", "1", "9"), 10, "10"},
        {"-10 one above the bottom", prmInfoList(2, "-5", "5", "0", "1", "-4"), -10, "-5"},
        {"u8 253 +5", prmInfoList(4, "0", "255", "0", "1", "253"), 5, "255"},
        {"u32 near the top", prmInfoList(6, "0", "4294967295", "0", "1", "4294967290"), 10, "4294967295"},
        {"float 0.5 x 3", prmInfoList(10, "0", "10", "0", "0.5", "2"), 3, "3.5"},
        {"double below the top", prmInfoList(12, "0", "1", "0", "0.25", "0.75"), 4, "1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ButtonForm form(oneButton("KXEStepButton", QSize(20, 20),
                                  kAddress + "<property name=\"stepValue\"><number>" + QByteArray::number(k.stepValue)
                                      + "</number></property>"));
        auto* b = form.button<KXEStepButton>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->stepValue(), k.stepValue);
        b->setPrmInfo(k.info);
        const QString held = b->valueString();
        click(b);
        EXPECT_EQ(b->valueString(), held) << "the value moves only when the host sends it";
        if (k.sent.isNull()) {
            EXPECT_TRUE(form.host.reports.isEmpty());
            continue;
        }
        // An assertion that stops the test, because reports[0] is read next.
        ASSERT_EQ(form.host.reports.size(), 1);
        // Compared as text, since reportedValues() reads the i32 member and could not show 3.5 or
        // 4294967295.
        EXPECT_EQ(CustomRangeControl::prmValToStr(form.host.reports[0].value).toStdString(), k.sent.toStdString());
        EXPECT_EQ(form.host.reports[0].address, "_2_5_0_0_2_");
    }
}

TEST(StepButton, ClicksStartFromTheHeldValueAndNeedAnAddressAndTheLeftButton)
{
    ButtonForm form(oneButton("KXEStepButton", QSize(20, 20), kAddress));
    auto* b = form.button<KXEStepButton>();
    // Two steps of 1 from the held 4 give 6. Without an echo the held value stays 4, so the second
    // click sends 6 again and not 8.
    b->setStepValue(2);
    b->setPrmInfo(prmInfoList(3, "0", "10", "0", "1", "4"));
    click(b);
    click(b);
    click(b, Qt::RightButton);
    EXPECT_EQ(form.host.reportedValues(), (QList<int>{6, 6})) << "both clicks start from the held value";
    // With the address gone, a left click that would otherwise report leaves the count at 2.
    b->setNamedAddress(QString());
    click(b);
    EXPECT_EQ(form.host.reports.size(), 2);
}

TEST(StepButton, MarkTypeChoosesTheMarkAndAnUnknownOneDrawsTheBodyAlone)
{
    // Types 0 to 3 have a mark; 4 and -1 lie just outside and must be kept as set, without drawing
    // anything on the body.
    const struct {
        int markType;
        bool marked;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {-1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.markType);
        ButtonForm form(oneButton("KXEStepButton", QSize(20, 20),
                                  kAddress + "<property name=\"markType\"><number>" + QByteArray::number(k.markType)
                                      + "</number></property>"));
        auto* b = form.button<KXEStepButton>();
        EXPECT_EQ(b->markType(), k.markType);
        b->setStepValue(1);
        b->setPrmInfo(prmInfoList(3, "0", "10", "0", "1", "4"));
        const QImage shown = b->grab().toImage();
        // Counts the pixels that differ from the body colour in the inner 12 x 12 square of the 20
        // x 20 face; the outer four pixels are left out so that the edge is not taken for a mark.
        int markPixels = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x)
                markPixels += shown.pixel(x, y) != qRgb(0x33, 0x33, 0x33);
        EXPECT_EQ(markPixels > 0, k.marked);
        click(b);
        EXPECT_EQ(form.host.reportedValues(), QList<int>{5}) << "the mark does not decide the step";
    }
}

TEST(StepButton, DialogEditsSizeAndColourOnly)
{
    ButtonForm form(oneButton("KXEStepButton", QSize(20, 20)));
    auto* b = form.button<KXEStepButton>();
    PropertyScript script("KXEPushButtonPropertyDlg", [&](PropertyMap& map) {
        // The button was built 20 high, so here the size does change and is reported, in one list
        // with the colour.
        edit(map, "height", 24);
        edit(map, "color", QColor(0x66, 0, 0));
        return int(QDialog::Accepted);
    });
    b->openProperty();
    QStringList offered{"width", "height", "color"};
    offered.sort();
    EXPECT_EQ(script.offered, offered);
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"size", "offButtonColor"})});
    EXPECT_EQ(b->size(), QSize(20, 24));
}

// ---- radio button --------------------------------------------------------------------------

TEST(RadioButton, OneOfThreeIsLitAClickAsksForItsValueAndTheLightMovesOnTheEcho)
{
    // Three buttons side by side share one address and differ in their active value: 0, 1 and 2.
    QByteArray body;
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += formElement("KXERadioButton", "radio" + n, QRect(i * 50, 0, 40, 16),
                            kAddress + textProperty("activeValue", n.constData()));
    }
    ButtonForm form(body);
    QList<KXERadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        radios << form.button<KXERadioButton>(("radio" + QByteArray::number(i)).constData());
        ASSERT_NE(radios.last(), nullptr);
        // Every button gets the same description with the value 1, so only the one whose active
        // value is 1 lights.
        radios.last()->setPrmInfo(intInfo(0, 2, 1));
    }
    // Grabs the buttons afresh at each call, so the same check serves before the click, after it
    // and after the echo.
    auto lit = [&] {
        QList<QRgb> shown;
        for (KXERadioButton* r : radios)
            shown << middleRow(r);
        return shown;
    };
    const QRgb on = qRgb(0xFF, 0x99, 0x00);
    const QRgb off = qRgb(0x61, 0x61, 0x61);
    EXPECT_EQ(lit(), (QList<QRgb>{off, on, off}));

    // Only the left click counts: it asks for 2, the active value of that button, while the right
    // click would have asked for 0.
    click(radios[2]);
    click(radios[0], Qt::RightButton);
    EXPECT_EQ(form.host.reportedValues(), QList<int>{2});
    EXPECT_EQ(lit(), (QList<QRgb>{off, on, off})) << "no light before the host answers";
    // Each button lights by the value it holds itself, so the answer has to reach all three: the
    // old one goes dark and the new one lights.
    for (KXERadioButton* r : radios)
        r->setValueStr(valueStr("_2_5_0_0_2_", "2", "2"));
    EXPECT_EQ(lit(), (QList<QRgb>{off, off, on}));
}

TEST(RadioButton, FaceIsBlankByTheFlagAndDimmedBeforeADescription)
{
    ButtonForm form(oneButton("KXERadioButton", QSize(40, 16), kAddress + textProperty("activeValue", "1")));
    auto* b = form.button<KXERadioButton>();
    // darker(250) divides the brightness by 2.5, so the unlit 0x61 (97) drops to about 39. In this
    // state a click sends nothing either.
    EXPECT_EQ(middleRow(b), QColor(0x61, 0x61, 0x61).darker(250).rgb()) << "no description yet";
    click(b);
    EXPECT_TRUE(form.host.reports.isEmpty());

    // The value 1 matches the active value, so the button would be lit but for the 0x2000. Pixel 2
    // shows the body and pixel 20 the place of the label; both must have the plain body colour.
    b->setPrmInfo(intInfo(0, 2, 1, QString(), 0, 0x2000));
    const QImage blank = b->grab().toImage();
    EXPECT_EQ(blank.pixel(2, 8), qRgb(0x33, 0x33, 0x33));
    EXPECT_EQ(blank.pixel(20, 8), qRgb(0x33, 0x33, 0x33)) << "no label on a blank body";
    // The same description without the flag brings the lit face back, so the blank state does not
    // stick.
    b->setPrmInfo(intInfo(0, 2, 1));
    EXPECT_EQ(middleRow(b), qRgb(0xFF, 0x99, 0x00));
}

TEST(RadioButton, AnUnreadableActiveValueReportsWhatTheParsingGives)
{
    // "two" is no number and parses to 0. That lies in the range 0 to 2, so the click sends it
    // like any other value.
    ButtonForm form(oneButton("KXERadioButton", QSize(40, 16), kAddress + textProperty("activeValue", "two")));
    auto* b = form.button<KXERadioButton>();
    b->setPrmInfo(intInfo(0, 2, 1));
    click(b);
    EXPECT_EQ(form.host.reportedValues(), QList<int>{0});
}

TEST(RadioButton, DialogIsTheRadioDialogAndReportsSizeOnlyWhenItDiffers)
{
    ButtonForm form(oneButton("KXERadioButton", QSize(40, 16)));
    auto* b = form.button<KXERadioButton>();
    // Captured by reference: the first run writes the width the button already has, the second a
    // new one.
    int width = 40;
    PropertyScript script("KXERadioButtonProperty", [&](PropertyMap& map) {
        edit(map, "width", width);
        edit(map, "onText", "A");
        return int(QDialog::Accepted);
    });
    b->openProperty();
    width = 48;
    b->openProperty();
    QStringList offered{"width", "height", "offText", "onText", "font", "offButtonColor", "onButtonColor"};
    offered.sort();
    EXPECT_EQ(script.offered, offered);
    // onText is reported both times although the second run writes the same "A"; unlike the size,
    // it is not held back for being unchanged.
    EXPECT_EQ(form.host.propertyReports, (QList<QStringList>{QStringList{"onText"}, QStringList{"size", "onText"}}));
    EXPECT_EQ(b->size(), QSize(48, 16));
    EXPECT_EQ(b->onText(), "A");
}

// ---- message toggle button -----------------------------------------------------------------

TEST(MessageToggleButton, AsksTheQuestionOfItsEndAndSwitchesOnlyOnYes)
{
    // The held value picks the question: at 1 the click would switch off and asks offMessage, at 0
    // it asks onMessage. In the fourth row only the other end has a text, so 1 is sent without
    // asking and the answer No is never used.
    const struct {
        int value;
        const char* offMessage;
        const char* onMessage;
        int answer;
        QStringList asked;
        QList<int> sent;
    } cases[] = {
        {1, "Switch off?", "Switch on?", QMessageBox::No, {"Amp|Switch off?"}, {}},
        {1, "Switch off?", "Switch on?", QMessageBox::Yes, {"Amp|Switch off?"}, {0}},
        {0, "Switch off?", "Switch on?", QMessageBox::Yes, {"Amp|Switch on?"}, {1}},
        {0, "Switch off?", "", QMessageBox::No, {}, {1}},
        {1, "", "", QMessageBox::No, {}, {0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        ButtonForm form(oneButton("KXEMessageToggleButton", QSize(60, 20),
                                  kAddress + textProperty("turnOffMessage", k.offMessage)
                                      + textProperty("turnOnMessage", k.onMessage)
                                      + textProperty("dlgCaption", "Amp")));
        auto* b = form.button<KXEMessageToggleButton>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->dlgCaption(), "Amp");
        b->setPrmInfo(intInfo(0, 1, k.value));
        QuestionScript script;
        script.answer = k.answer;
        click(b);
        EXPECT_EQ(script.asked, k.asked);
        // The total button shows the question icon, this one none. In the rows without a question
        // this is just the script's starting value.
        EXPECT_EQ(script.icon, QMessageBox::NoIcon);
        EXPECT_EQ(form.host.reportedValues(), k.sent);
    }
}

TEST(MessageToggleButton, TheOnlineListAndEditModeDecideWhetherItIsUsable)
{
    ButtonForm form(oneButton("KXEMessageToggleButton", QSize(60, 20), kAddress));
    auto* b = form.button<KXEMessageToggleButton>();
    b->setPrmInfo(intInfo(0, 1, 0));
    // The steps run on one button and build on each other, so their order matters. The address
    // starts with 2, so "2/3" and "2/2" are entries for its device. A list without that device
    // leaves the state as it was: "5/3" finds the button disabled and keeps it so, "4/2" finds it
    // enabled and keeps it so. Outside edit mode setEnabled(true) cannot undo the offline state;
    // in edit mode it can, and state 2 no longer disables.
    const struct {
        const char* step;
        QStringList list; // empty: setEnabled(true) instead
        bool editMode;
        bool enabled;
    } steps[] = {
        {"another device", {"5/2"}, false, true},
        {"state 2", {"5/3", "2/2"}, false, false},
        {"the device not in the list", {"5/3"}, false, false},
        {"enabling offline", {}, false, false},
        {"enabling in edit mode", {}, true, true},
        {"state 2 in edit mode", {"2/2"}, true, true},
        {"online", {"2/3"}, false, true},
        {"the device not in the list again", {"4/2"}, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Set before the step, because the host answers the button's edit mode question from this
        // field at the moment it is asked.
        form.host.editMode = s.editMode;
        if (s.list.isEmpty())
            b->setEnabled(true);
        else
            emit form.host.setOnlineList(s.list);
        EXPECT_EQ(b->isEnabled(), s.enabled);
    }
}
