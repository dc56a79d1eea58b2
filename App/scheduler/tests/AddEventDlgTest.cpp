/*
 * Drives the add and edit dialog for events through its real widgets and checks what it gives
 * back. Clicks and slot calls change the form, and the result is read through exceptionCount,
 * nameValid and the record that getEvent fills. The exception dialog opened from it runs no loop
 * of its own here: a runner set on the event dialog receives it, edits it and returns the result
 * code. The repeat group has to be checked before that dialog can be opened.
 */
#include "AddEventDlg.h"
#include "EventExceptionDlg.h"
#include "GuidPath.h"
#include "RecordRoutines.h"
#include "SchedulerTestSupport.h"
#include "Windows1252.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QMessageBox>
#include <QTest>

namespace {

// The event the dialog gives back, freed at the end of the test.
struct Taken {
    // The outcome of getEvent is kept rather than checked here, because an ASSERT can only leave
    // the test from the test's own body. The record starts zeroed, so the destructor has null
    // pointers to free if nothing was filled in.
    explicit Taken(AddEventDlg& dialog) { ok = dialog.getEvent(event); }
    ~Taken() { freeEvtItemRecord(&event); }
    // A copy would hold the same name and exception pointers, and both destructors would free
    // them.
    Taken(const Taken&) = delete;
    Taken& operator=(const Taken&) = delete;
    tagKXEVT_ITEM event{};
    bool ok = false;
};

// Opens the exception dialog from the Exception button and lets `edit` work
// in it before its loop ends with `result`.
void inExceptionDialog(AddEventDlg& dialog, int result, const std::function<void(EventExceptionDlg&)>& edit)
{
    // The runner refers to this call's own arguments, so it is valid only for the click below.
    // Each further opening has to go through this function again.
    dialog.setExceptionRunner([&](QDialog* opened) {
        auto* exceptions = qobject_cast<EventExceptionDlg*>(opened);
        EXPECT_TRUE(exceptions);
        if (exceptions)
            edit(*exceptions);
        // Takes the place of the code the dialog's own loop would return: Accepted hands the
        // edited list over, Rejected drops it.
        return result;
    });
    // A disabled button ignores the click, and `edit` would then never run. Callers check the
    // repeat group first, since a one-shot event has this button disabled.
    QTest::mouseClick(dialog.pushButtonException, Qt::LeftButton);
}

// click() does nothing on a disabled button, so years beyond the budget are dropped silently
// instead of failing here.
void addYears(EventExceptionDlg& exceptions, std::initializer_list<int> years)
{
    for (int year : years) {
        exceptions.spinBoxYear->setValue(year);
        exceptions.pushBtnAdd->click();
    }
}

} // namespace

TEST(AddEventDlg, TheNameIsHeldToFortyBytes)
{
    AddEventDlg dialog;
    // Typed key by key: the 41st letter finds the name full and is not kept.
    QTest::keyClicks(dialog.lineEditEventName, QString(41, QLatin1Char('a')));
    EXPECT_EQ(dialog.lineEditEventName->text(), QString(40, QLatin1Char('a')));

    // Characters the devices cannot show still take one byte each.
    const QString wide = QString(20, QChar(0x20AC)) + QString(25, QChar(0x4E2D));
    // The slot is called directly with 45 characters, 20 euro signs and 25 ideographs. The first
    // 40 stay, that is all the euro signs and 20 ideographs. The euro sign is one byte in
    // Windows-1252, so the encoded name is 40 bytes long.
    dialog.lineEditEventName_textChanged(wide);
    EXPECT_EQ(dialog.lineEditEventName->text(), wide.left(40));
    EXPECT_EQ(encodeWindows1252(dialog.lineEditEventName->text()).size(), 40);
}

TEST(AddEventDlg, OkNeedsANameAndCancelLeavesItInvalid)
{
    {
        AddEventDlg dialog;
        QString message;
        // Has to be set up before the click, because the message box blocks inside it until
        // something answers.
        answerNextModal([&](QWidget* box) {
            auto* messageBox = qobject_cast<QMessageBox*>(box);
            message = messageBox->text();
            EXPECT_EQ(messageBox->icon(), QMessageBox::Critical);
            messageBox->buttons().first()->click();
        });
        QTest::mouseClick(dialog.pushButtonOK, Qt::LeftButton);
        EXPECT_EQ(message, "Enter Event name.");
        EXPECT_FALSE(dialog.nameValid());
        // Rejected is also the result a fresh dialog starts with, so this shows that OK without a
        // name did not accept it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);

        // Spaces count as a name: the text is not trimmed before the check.
        dialog.lineEditEventName->setText(QStringLiteral("   "));
        QTest::mouseClick(dialog.pushButtonOK, Qt::LeftButton);
        EXPECT_TRUE(dialog.nameValid());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    AddEventDlg dialog;
    dialog.lineEditEventName->setText(QStringLiteral("Morning"));
    QTest::mouseClick(dialog.pushButtonCancel, Qt::LeftButton);
    // Cancel ends with Accepted as well, so the result code cannot tell the two buttons apart. A
    // caller has to ask nameValid.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.nameValid());
}

TEST(AddEventDlg, ACycleChangeEmptiesTheExceptionsADayRowChangeKeepsThem)
{
    AddEventDlg dialog;
    dialog.setExceptionBudget(5, 0);
    dialog.groupBoxRepeatEvent->setChecked(true);
    dialog.radioButtonMonth->click();
    inExceptionDialog(dialog, QDialog::Accepted, [](EventExceptionDlg& exceptions) {
        exceptions.comboBoxMonth->setCurrentIndex(4);
        exceptions.pushBtnAdd->click();
    });
    EXPECT_EQ(dialog.exceptionCount(), 1);
    // Moving between the weekday and the day row stays within the monthly rule and keeps the one
    // exception. Going to the weekly rule below changes the cycle and empties the list.
    dialog.radioButtonDayOfWeek->click();
    dialog.radioButtonDay->click();
    EXPECT_EQ(dialog.exceptionCount(), 1);
    dialog.radioButtonWeek->click();
    EXPECT_EQ(dialog.exceptionCount(), 0);
    // The weekly rule leaves only the weekday to choose.
    EXPECT_TRUE(dialog.radioButtonDayOfWeek->isChecked());
    EXPECT_FALSE(dialog.radioButtonDay->isEnabled());
    EXPECT_TRUE(dialog.comboBoxUnderWeekNumber->isEnabled());
    EXPECT_FALSE(dialog.comboBoxUnderWeek->isEnabled());
}

TEST(AddEventDlg, TheExceptionDialogGetsTheRuleAndTheBudget)
{
    AddEventDlg dialog;
    dialog.setExceptionBudget(1, 1);
    dialog.groupBoxRepeatEvent->setChecked(true);
    // Stays -1 if the exception dialog is never opened, which the check after the call would then
    // report.
    int offered = -1;
    inExceptionDialog(dialog, QDialog::Accepted, [&](EventExceptionDlg& exceptions) {
        offered = exceptions.choiceGroup()->checkedId();
        // With a budget of 1 and 1 both years go in, and Add is disabled after the second.
        addYears(exceptions, {2011, 2012});
        EXPECT_FALSE(exceptions.pushBtnAdd->isEnabled());
    });
    EXPECT_EQ(offered, EventExceptionDlg::YearChoice);
    EXPECT_EQ(dialog.exceptionCount(), 2);

    // Cancel keeps the event's list.
    inExceptionDialog(dialog, QDialog::Rejected, [](EventExceptionDlg& exceptions) {
        // Both lines are removed inside the exception dialog only. Its list is handed over on
        // Accepted alone, so 2011 and 2012 are still there below.
        exceptions.listBox->selectAll();
        exceptions.pushBtnRemove->click();
    });
    Taken taken(dialog);
    ASSERT_TRUE(taken.ok);
    ASSERT_EQ(taken.event.exceptionCount, 2u);
    EXPECT_EQ(taken.event.exceptions[0].year, 2011);
    EXPECT_EQ(taken.event.exceptions[1].year, 2012);
}

TEST(AddEventDlg, AOneShotCarriesNoExceptions)
{
    AddEventDlg dialog;
    dialog.setExceptionBudget(5, 0);
    dialog.lineEditEventName->setText(QStringLiteral("Once"));
    dialog.groupBoxRepeatEvent->setChecked(true);
    inExceptionDialog(dialog, QDialog::Accepted, [](EventExceptionDlg& exceptions) { addYears(exceptions, {2011}); });
    // Unchecking the group hides the exception without deleting it: the count reads 0 and the
    // record gets none, but the dialog still holds 2011 for the check at the end.
    dialog.groupBoxRepeatEvent->setChecked(false);
    EXPECT_TRUE(dialog.calender->isEnabled());
    EXPECT_FALSE(dialog.pushButtonException->isEnabled());
    dialog.calender->setDate(QDate(2010, 3, 15));
    dialog.timeEditTime->setTime(QTime(6, 7, 8));
    EXPECT_EQ(dialog.exceptionCount(), 0);
    {
        Taken taken(dialog);
        ASSERT_TRUE(taken.ok);
        EXPECT_EQ(taken.event.repeat, 0);
        EXPECT_EQ(taken.event.exceptionCount, 0u);
        // No empty array is handed out: a count of 0 comes with a null pointer.
        EXPECT_EQ(taken.event.exceptions, nullptr);
        EXPECT_EQ(wideToString(taken.event.name), "Once");
        EXPECT_EQ(taken.event.year, 2010);
        EXPECT_EQ(taken.event.month, 3);
        EXPECT_EQ(taken.event.day, 15);
        EXPECT_EQ(taken.event.hour, 6);
        EXPECT_EQ(taken.event.second, 8);
    }
    // Checked again, the event has its exception back.
    dialog.groupBoxRepeatEvent->setChecked(true);
    EXPECT_EQ(dialog.exceptionCount(), 1);
}

TEST(AddEventDlg, FebruaryHasTwentyNineDays)
{
    AddEventDlg dialog;
    dialog.groupBoxRepeatEvent->setChecked(true);
    // Both boxes count from 0, so index 30 is day 31 and index 1 is February.
    dialog.comboBoxOnDay->setCurrentIndex(30);
    dialog.comboBoxOnMonth->setCurrentIndex(1);
    // Setting an index from code does not emit activated, so the slot that refits the days is
    // called by hand.
    dialog.comboBoxOnMonth_activated(1);
    EXPECT_EQ(dialog.comboBoxOnDay->count(), 29);
    // Day 31 no longer exists among 29 days, and the choice falls back to the first. Day 15 below
    // exists in both months and survives the change to 30 days.
    EXPECT_EQ(dialog.comboBoxOnDay->currentText(), "1");
    dialog.comboBoxOnDay->setCurrentIndex(14);
    dialog.comboBoxOnMonth_activated(3);
    EXPECT_EQ(dialog.comboBoxOnDay->count(), 30);
    EXPECT_EQ(dialog.comboBoxOnDay->currentText(), "15");
}

TEST(AddEventDlg, HourlyShowsMinutesAndSeconds)
{
    AddEventDlg dialog;
    dialog.groupBoxRepeatEvent->setChecked(true);
    dialog.radioButtonHour->click();
    EXPECT_EQ(dialog.textLabelTime->text(), "(min:sec)");
    EXPECT_EQ(dialog.timeEditTime->displayFormat(), "mm:ss");
    EXPECT_FALSE(dialog.buttonGroupDay->isEnabled());
    // A one-shot event needs its hour even though the hourly cycle is still chosen beneath.
    // Checking the group again brings the short format back.
    dialog.groupBoxRepeatEvent->setChecked(false);
    EXPECT_EQ(dialog.textLabelTime->text(), "(hr:min:sec)");
    dialog.groupBoxRepeatEvent->setChecked(true);
    EXPECT_EQ(dialog.textLabelTime->text(), "(min:sec)");
    dialog.radioButtonDaily->click();
    EXPECT_EQ(dialog.textLabelTime->text(), "(hr:min:sec)");
}

TEST(AddEventDlg, AnEditedEventComesBackWithItsRuleExceptionsAndEnabled)
{
    // One exception each of the year, month and hour kind, so that the order and the field of each
    // kind can be told apart when they come back.
    std::vector<tagKXEX_EVT> three = {yearException(2011), monthException(2), hourException(4)};
    tagKXEVT_ITEM event = repeatingEvent(1, 1, &three);
    event.name = toWideString(QStringLiteral("Weekly check"));
    event.operation = 1;
    event.cycleMonth = 5;
    event.cycleWeek = 2;
    event.cycleDay = 4;
    event.cycleHour = 21;
    event.cycleMinute = 15;
    // Given in as disabled and expected back as 1: accepting the edit enables the event.
    event.enabled = 0;
    AddEventDlg dialog;
    dialog.setEvent(event);
    // Freed before the dialog is used any further, so the name read back later can only come from
    // the dialog's own copy.
    CoTaskMemFree(event.name);
    EXPECT_EQ(dialog.windowTitle(), "Edit Event");
    EXPECT_EQ(dialog.exceptionCount(), 3);
    QTest::mouseClick(dialog.pushButtonOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.nameValid());

    Taken taken(dialog);
    ASSERT_TRUE(taken.ok);
    const tagKXEVT_ITEM& back = taken.event;
    EXPECT_EQ(wideToString(back.name), "Weekly check");
    EXPECT_EQ(back.operation, 1);
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.repeat, 1);
    EXPECT_EQ(back.cycle, 1);
    EXPECT_EQ(back.byWeekday, 1);
    EXPECT_EQ(back.cycleWeek, 2);
    EXPECT_EQ(back.cycleDay, 4);
    EXPECT_EQ(back.cycleHour, 21);
    EXPECT_EQ(back.cycleMinute, 15);
    ASSERT_EQ(back.exceptionCount, 3u);
    EXPECT_EQ(back.exceptions[0].year, 2011);
    EXPECT_EQ(back.exceptions[1].month, 2);
    EXPECT_EQ(back.exceptions[2].hour, 4);
    // The day row keeps all its days until a month is picked.
    EXPECT_EQ(dialog.comboBoxOnDay->count(), 31);
}
