// The bound controls of the property dialogs on a dialog without a document:
// what the dialog sets is never reported, what the user does is, each class
// by its own text and limits. A report shows in the control's binding (the
// value taken and its change mark); the writes themselves need a document
// (PropDlgOnDocumentTest.cpp).

#include "TestPropDlg.h"

#include "MyMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QStackedWidget>
#include <QToolButton>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks bound dialog controls by driving them in two ways: setBoundValue stands for the dialog,
// while setValue, steps, clicks and typed text stand for the user. The result is read back from
// the control's PrmBinding through reported(), which also clears the change mark. The tests
// therefore depend on call order: a check sees what has happened since the previous reported() for
// that control. Google Test builds a fresh fixture, and so a fresh dialog, for each test, so
// bindings and values do not carry over.
class PropControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = std::make_unique<TestPropDlg>(nullptr, QStringLiteral("{D}/{A}"), false, true);
        // A fatal failure in SetUp makes Google Test skip the test body, so the tests can use the
        // dialog's controls without checking again.
        ASSERT_TRUE(dlg->isReady());
    }
    // Whether the control reported since the last call, and with what.
    bool reported(QWidget* control, int* value = nullptr)
    {
        // Taken by reference because the mark is reset in the dialog's own binding. The value is
        // handed out even when nothing changed, so it means something only together with a true
        // result.
        PrmBinding& b = dlg->binding(control);
        const bool changed = b.commitState == PropCommit::Changed;
        if (value)
            *value = b.shownValue;
        b.commitState = PropCommit::Committed;
        return changed;
    }
    // Replaces the whole text, suffix included, and has the box parse it at once, as it would when
    // the user finishes editing. The box's own text rules and limits decide the value.
    static void type(QAbstractSpinBox* box, const QString& text)
    {
        box->findChild<QLineEdit*>()->setText(text);
        box->interpretText();
    }
    // Answers the next message box with the button of `code`.
    static void answerNextBox(int code)
    {
        // Must be queued before the action that opens the box, since that action blocks in the
        // box's modal loop, and the zero timer fires inside it. If no message box is active by
        // then, the assertion fails instead of clicking.
        QTimer::singleShot(0, [code] {
            auto* box = qobject_cast<MyMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->codedButton(code)->click();
        });
    }

    std::unique_ptr<TestPropDlg> dlg;
};

} // namespace

TEST_F(PropControls, ValuesTheDialogSetsAreNotReportedAndUserChangesAre)
{
    dlg->spin->setRange(0, 100);
    dlg->spin->setValue(20);
    // Discards the mark setValue may have left, so the next check concerns setBoundValue alone.
    reported(dlg->spin);
    dlg->spin->setBoundValue(30);
    EXPECT_EQ(dlg->spin->value(), 30);
    EXPECT_FALSE(reported(dlg->spin));
    dlg->spin->stepUp();
    int value = 0;
    EXPECT_TRUE(reported(dlg->spin, &value));
    EXPECT_EQ(value, 31);

    dlg->slider->setRange(0, 100);
    dlg->slider->setBoundValue(40);
    EXPECT_FALSE(reported(dlg->slider));
    dlg->slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(reported(dlg->slider, &value));
    EXPECT_EQ(value, 41);

    dlg->combo->setBoundValue(2);
    EXPECT_FALSE(reported(dlg->combo));
    // Qt sends activated for a user's choice, so emitting it imitates one without moving the
    // current index itself. The bound item is 2: activating 1 is a change, while activating 2
    // afterwards matches what the dialog set and reports nothing.
    emit dlg->combo->activated(1);
    EXPECT_TRUE(reported(dlg->combo, &value));
    EXPECT_EQ(value, 1);
    emit dlg->combo->activated(2);
    EXPECT_FALSE(reported(dlg->combo)) << "the item the dialog set";

    dlg->buttons->setBoundValue(0);
    EXPECT_FALSE(reported(dlg->buttons));
    dlg->buttons->buttons()->button(2)->click();
    EXPECT_TRUE(reported(dlg->buttons, &value));
    EXPECT_EQ(value, 2);

    dlg->check->setBoundValue(1);
    EXPECT_TRUE(dlg->check->isChecked());
    EXPECT_FALSE(reported(dlg->check));
    dlg->check->click();
    EXPECT_TRUE(reported(dlg->check, &value));
    EXPECT_EQ(value, 0);
}

TEST_F(PropControls, StepsAndLimitsHoldWhateverSetsTheValue)
{
    dlg->step->setRange(-100, 100);
    dlg->step->setSingleStep(5);
    // With a step of 5 the result is not simply the nearest multiple. 11 is 1 above 10 and falls
    // back, but 12 is 2 above and already goes up to 15; -13 goes towards zero to -10, although
    // -15 is nearer.
    const struct {
        int given;
        int shown;
    } rounding[] = {{11, 10}, {12, 15}, {-13, -10}, {15, 15}};
    for (const auto& c : rounding) {
        SCOPED_TRACE(c.given);
        dlg->step->setBoundValue(c.given);
        EXPECT_EQ(dlg->step->value(), c.shown);
    }
    // A step of 1 keeps every value; a step below 1 counts as 1.
    for (int lineStep : {1, 0}) {
        EXPECT_EQ(roundToLineStep(7, lineStep), 7);
        EXPECT_EQ(roundToLineStep(-7, lineStep), -7);
    }
    dlg->stepSlider->setRange(0, 100);
    dlg->stepSlider->setSingleStep(10);
    dlg->stepSlider->setValue(24);
    EXPECT_EQ(dlg->stepSlider->value(), 20);

    dlg->lower->setBoundValue(20);
    dlg->upper->setBoundValue(50);
    // The two boxes limit each other. 60 is above the upper box's 50, so the lower one stops at
    // 50, and the report carries this limited value, not the typed one. The lower end is now 50,
    // which is what holds the upper box when 10 is typed.
    type(dlg->lower, QStringLiteral("60"));
    EXPECT_EQ(dlg->lower->value(), 50);
    int value = 0;
    EXPECT_TRUE(reported(dlg->lower, &value));
    EXPECT_EQ(value, 50);
    type(dlg->upper, QStringLiteral("10"));
    EXPECT_EQ(dlg->upper->value(), 50) << "the upper end stays on the lower one";
    // A scale of 10 makes the value count tenths, so 7.5 is read as 75. That is above the lower
    // end of 50, so the limit does not interfere here.
    dlg->upper->setScale(10);
    dlg->upper->setSuffix(QString(QChar(0x03A9)));
    type(dlg->upper, QString::fromUtf8("7.5\u03A9"));
    EXPECT_EQ(dlg->upper->value(), 75) << "typed with its unit, in tenths";

    dlg->lowerSlider->setRange(0, 100);
    dlg->upperSlider->setRange(0, 100);
    dlg->lowerSlider->setBoundValue(20);
    dlg->upperSlider->setBoundValue(50);
    dlg->lowerSlider->setValue(70);
    EXPECT_EQ(dlg->lowerSlider->value(), 50);
    EXPECT_TRUE(reported(dlg->lowerSlider, &value));
    EXPECT_EQ(value, 50);
}

// Each level box starts in its own unit mode and, switched to another,
// shows the new unit's text and suffix by the unit rules.
TEST_F(PropControls, EachLevelBoxSwitchesToTheTextOfItsNewUnit)
{
    // Levels are in tenths of a dB: the range is -60.0 to 24.0 and the test value -120 is -12.0.
    // The expected texts come from the PropText rules, so the test proves that each box follows
    // its rule, not that the rule's numbers are right.
    const PropText::Range range{-600, 240};
    const struct {
        const char* name;
        CUnitSpinBox* box;
        int initialMode;
        int otherMode;
        PropText::LevelUnits units;
        QString otherText;
    } cases[] = {
        {"dBu", dlg->dbu, 1, 0, PropText::LevelUnits::DBu, PropText::dbuVoltsText(-120, range)},
        {"dBFS", dlg->dbfs, 2, 0, PropText::LevelUnits::DBfs, PropText::dbfsVoltsText(-120, range, 240)},
        {"volts", dlg->volts, 0, 1, PropText::LevelUnits::Volts, PropText::voltDbuText(-120, range)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->unitMode(), c.initialMode);
        // The range goes first so that -120 is not limited by an earlier one. The mode is switched
        // last, so the box has to redraw a value it already holds.
        c.box->setRange(range.minimum, range.maximum);
        c.box->setBoundValue(-120);
        c.box->setUnitMode(c.otherMode);
        EXPECT_EQ(c.box->unitMode(), c.otherMode);
        EXPECT_EQ(c.box->cleanText(), c.otherText);
        // Only unit modes for which the rules give a suffix are compared; cleanText above leaves
        // the suffix out.
        if (const auto suffix = PropText::unitSuffix(c.units, c.otherMode))
            EXPECT_EQ(c.box->suffix(), *suffix);
    }
}

TEST_F(PropControls, UnitSpinBoxesShowAndReadTheirUnits)
{
    dlg->dbu->setRange(-600, 240);
    dlg->dbu->setUnitMode(0);
    dlg->dbu->setBoundValue(0);
    EXPECT_EQ(dlg->dbu->text(), QStringLiteral("775mV"));
    // 0 dBu is 775 mV, and 1.55 V is twice that, about 6.0 dB more, hence 60 in tenths.
    type(dlg->dbu, QStringLiteral("1.55V"));
    int value = 0;
    EXPECT_TRUE(reported(dlg->dbu, &value));
    EXPECT_EQ(value, 60);
    type(dlg->dbu, QStringLiteral("loud"));
    EXPECT_EQ(dlg->dbu->value(), 60) << "a text no rule reads keeps the value";

    // The same mode again leaves a suffix the parameter's unit set.
    dlg->dbu->setUnitMode(1);
    dlg->dbu->setSuffix(QStringLiteral("dB"));
    dlg->dbu->setUnitMode(1);
    EXPECT_EQ(dlg->dbu->suffix(), QStringLiteral("dB"));

    dlg->dbfs->setRange(-1000, 0);
    dlg->dbfs->setUnitMode(1);
    // The text adds the box's offset to the value: -240 + 240 gives 0.0dBu, and after the offset
    // becomes 200 below, -240 + 200 = -40 gives -4.0dBu.
    dlg->dbfs->setBoundValue(-240);
    EXPECT_EQ(dlg->dbfs->text(), QStringLiteral("0.0dBu"));
    type(dlg->dbfs, QStringLiteral("-INFINITY"));
    EXPECT_EQ(dlg->dbfs->value(), 0);
    // The typed text moved the value to 0, so -240 is set again before the offset is tried.
    dlg->dbfs->setBoundValue(-240);
    dlg->dbfs->setOffsetOrValue(200, true);
    EXPECT_EQ(dlg->dbfs->text(), QStringLiteral("-4.0dBu")) << "a new offset redraws the text";

    dlg->freq->setRange(0, 255);
    // The value is a position on a frequency scale, not a number of hertz: 144 stands for 1.00k
    // and 248 for 20k, so 104 positions cover a twentyfold rise.
    dlg->freq->setBoundValue(144);
    EXPECT_EQ(dlg->freq->text(), QStringLiteral("1.00k"));
    dlg->freq->stepUp();
    EXPECT_EQ(dlg->freq->value(), 145);
    type(dlg->freq, QStringLiteral("20k"));
    EXPECT_EQ(dlg->freq->value(), 248);

    dlg->qual->setRange(0, 112);
    type(dlg->qual, QStringLiteral("10.2"));
    EXPECT_EQ(dlg->qual->value(), 31);
    dlg->release->setRange(0, 10000);
    type(dlg->release, QStringLiteral("50m"));
    EXPECT_EQ(dlg->release->value(), 5);
    dlg->hz->setRange(0, 30000);
    type(dlg->hz, QStringLiteral("1.05k"));
    EXPECT_EQ(dlg->hz->text(), QStringLiteral("1.050k"));
}

TEST_F(PropControls, AskingControlsWriteOnlyAfterYes)
{
    // The check box and the group box share no base class with setChecked, so each case brings its
    // own functions and one loop can test both.
    struct Asker {
        const char* what;
        QWidget* control;
        std::function<void()> turnOn;
        std::function<void()> turnOff;
        std::function<bool()> isOn;
    };
    const Asker askers[] = {
        {"check box", dlg->msgCheck, [this] { dlg->msgCheck->setChecked(true); },
         [this] { dlg->msgCheck->setChecked(false); }, [this] { return dlg->msgCheck->isChecked(); }},
        {"group box", dlg->msgGroupBox, [this] { dlg->msgGroupBox->setChecked(true); },
         [this] { dlg->msgGroupBox->setChecked(false); }, [this] { return dlg->msgGroupBox->isChecked(); }},
    };
    for (const Asker& a : askers) {
        SCOPED_TRACE(a.what);
        answerNextBox(MyButton::No);
        a.turnOn();
        EXPECT_FALSE(a.isOn());
        EXPECT_FALSE(reported(a.control));
        answerNextBox(MyButton::Yes);
        a.turnOn();
        int value = 0;
        EXPECT_TRUE(a.isOn());
        EXPECT_TRUE(reported(a.control, &value));
        EXPECT_EQ(value, 1);
        // The dialog confirms; switching off then asks nothing.
        dlg->setControlValue(a.control, 1);
        // No answer is queued here, so a question at this point would leave the test waiting in
        // the box.
        a.turnOff();
        EXPECT_TRUE(reported(a.control, &value));
        EXPECT_EQ(value, 0);
    }
}

TEST_F(PropControls, LineEditsShowTextsWithUnits)
{
    // The line edit shows the given text, not the value 5: it is trimmed and its infinity word
    // becomes the sign. The unit lookup is case-sensitive, so "ohms" turns into the omega sign but
    // "Ohms" stays as written.
    dlg->setControlValueText(dlg->lineEdit, 5, QStringLiteral("  -INFINITY "));
    dlg->setControlUnit(dlg->lineEdit, QStringLiteral("ohms"));
    EXPECT_EQ(dlg->lineEdit->text(), QStringLiteral("-\u221E\u03A9"));
    dlg->setControlUnit(dlg->lineEdit, QStringLiteral("Ohms"));
    EXPECT_EQ(dlg->lineEdit->text(), QStringLiteral("-\u221EOhms"));

    dlg->dbfsEdit->setUnitMode(1);
    dlg->dbfsEdit->setRangeLimits(-1000, 0);
    // In this unit mode the edit works out its text from the value and ignores the one passed in:
    // -240 + 240 gives 0.0dBu. The lower range limit, -1000, counts as minus infinity, which is 0V
    // once the mode is 0.
    dlg->setControlValueText(dlg->dbfsEdit, -240, QStringLiteral("-24.0"));
    EXPECT_EQ(dlg->dbfsEdit->text(), QStringLiteral("0.0dBu"));
    dlg->setControlValueText(dlg->dbfsEdit, -1000, QStringLiteral("-INFINITY"));
    EXPECT_EQ(dlg->dbfsEdit->text(), QStringLiteral("-\u221EdBu"));
    dlg->dbfsEdit->setUnitMode(0);
    EXPECT_EQ(dlg->dbfsEdit->text(), QStringLiteral("0V"));

    dlg->vEdit->setUnitMode(1);
    dlg->vEdit->setRangeLimits(0, 100);
    // Set before the value arrives, so that 0, the lower limit here, is drawn as minus infinity
    // instead of a level.
    dlg->vEdit->m_infinityAtMin = true;
    dlg->setControlValueText(dlg->vEdit, 0, QStringLiteral("0.0"));
    EXPECT_EQ(dlg->vEdit->text(), QStringLiteral("-\u221EdBu"));

    // A locked edit keeps its state whatever the access mode says.
    dlg->lineEdit->setEnabledLock(true);
    dlg->applyAccessMode(dlg->lineEdit, 1);
    EXPECT_TRUE(dlg->lineEdit->isEnabled());
    // The access mode is applied again after unlocking, and now mode 1 disables the edit.
    dlg->lineEdit->setEnabledLock(false);
    dlg->applyAccessMode(dlg->lineEdit, 1);
    EXPECT_FALSE(dlg->lineEdit->isEnabled());
}

TEST_F(PropControls, ChannelShiftWrapsAround)
{
    CChannelShift* shift = dlg->channels->shift();
    std::vector<int> emitted;
    QObject::connect(shift, &CChannelShift::channelChanged, [&emitted](int channel) { emitted.push_back(channel); });
    EXPECT_EQ(shift->currentText(), QStringLiteral("CH A"));
    // Channels count from 0, so going left from A (0) wraps to D (3), and going right from D wraps
    // back to 0. The stack page follows the same index.
    shift->leftButton()->click();
    EXPECT_EQ(shift->currentText(), QStringLiteral("CH D"));
    shift->rightButton()->click();
    EXPECT_EQ(shift->currentText(), QStringLiteral("CH A"));
    EXPECT_EQ(emitted, (std::vector<int>{3, 0}));
    EXPECT_EQ(dlg->channels->stack()->currentIndex(), 0);
    shift->rightButton()->click();
    EXPECT_EQ(dlg->channels->stack()->currentIndex(), 1);
}

TEST_F(PropControls, ControlsOutsideAPropertyDialogStaySilent)
{
    // A small dialog a property dialog opened: its check box reports to the
    // property dialog, its spin box to nobody.
    QDialog small(dlg.get());
    // The report is looked for in the binding of dlg->check, as the small dialog's check box
    // passes its change on to the property dialog.
    auto* check = new CBaseCheckBox(QStringLiteral("Link"), &small, "m_checkBox1_1");
    auto* spin = new CBaseSpinBox(&small, "m_spinBox1_1");
    check->setChecked(true);
    EXPECT_TRUE(reported(dlg->check));
    spin->setValue(5);
    EXPECT_FALSE(reported(dlg->spin));

    // With no parent at all there is no dialog to report to, and setting a value must still work.
    CBaseSpinBox alone(nullptr, "m_spinBox1_1");
    alone.setValue(7);
    EXPECT_FALSE(reported(dlg->spin));
}

// The device marks a parameter inverted when it is read: the control then
// shows it mirrored in its range, both ways.
TEST_F(PropControls, InvertedBindingsMirrorTheirRange)
{
    PrmBinding& b = dlg->binding(dlg->inverted);
    b.inverted = 1;
    b.min = 0;
    b.max = 100;
    dlg->inverted->setRange(0, 100);
    tagKXPRM record{};
    // Builds the record as the document would send it: the identifier comes from the binding's own
    // address and is then converted to the document's numbering, so that prmsChanged finds this
    // control.
    ASSERT_TRUE(CPropDlg::prmFromAddress(b.address, b.prmIdHead, record.id));
    record.id = CPropDlg::documentPrmId(record.id);
    record.vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(KXPrmType::Int16, 30);
    const tagKXPRMS list{1, &record};
    // The dialog was opened as {D}/{A} and the path here is in lower case, so the match must
    // ignore case.
    ASSERT_TRUE(dlg->prmsChanged(QStringLiteral("{d}/{a}/1"), list));
    // Mirroring takes the value from the sum of the limits: 0 + 100 - 30 shows 70, while the
    // binding keeps the device's 30. On the way back, 60 in the control becomes 100 - 60 = 40.
    EXPECT_EQ(dlg->inverted->value(), 70);
    EXPECT_EQ(b.value, 30);
    dlg->inverted->setValue(60);
    EXPECT_EQ(b.shownValue, 40) << "the value written";
}
