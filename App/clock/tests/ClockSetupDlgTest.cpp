// The clock dialog's form against the whole document: the computer's clock,
// the time-zone defaults, the stored record shown in the controls, the
// enabling cascade, and the record that OK writes from them.
#include "ClockNetTestSupport.h"

#include "ClockSetupDlg.h"
#include "MyMessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// The helpers make a round trip: a test stores a record with storeClock, open shows it in a new
// dialog, and writtenByOk presses OK and reads back what the dialog stored.
class ClockSetupDlgTest : public ClockNetFixture {
protected:
    // The caller owns the dialog. The check on initialize is an EXPECT because an ASSERT can't
    // return from a function with a result, so a dialog that failed to initialize is still shown
    // and returned.
    std::unique_ptr<ClockSetupDlg> open()
    {
        auto dialog = std::make_unique<ClockSetupDlg>(nullptr, "ClockSetupDlg");
        EXPECT_TRUE(dialog->initialize(&*document));
        dialog->show();
        return dialog;
    }
    // OK with no device connected: the record is written and the dialog closes.
    tagKXCLOCK writtenByOk(ClockSetupDlg& dialog)
    {
        dialog.buttonOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return storedClock();
    }
    // Takes the bytes from dstEnable to the end of the record, so flags, hour and minute stay out
    // and are checked by themselves. Any bytes behind the dates are included and must match too.
    static QByteArray dstBytes(const tagKXCLOCK& clock)
    {
        return QByteArray(reinterpret_cast<const char*>(&clock) + offsetof(tagKXCLOCK, dstEnable),
                          int(sizeof clock - offsetof(tagKXCLOCK, dstEnable)));
    }
    // A daylight saving record with an offset of 1:00 that runs from 02:00 to 03:00. The dates are
    // zero-based list indices whose meaning depends on byDay. With 0, {2, 5, 0, 9, 5, 0} is the
    // last Sunday of March to the last Sunday of October; with 1, {3, 14, 9, 30} is 15 April to 31
    // October. A shorter list leaves the remaining bytes zero; a list longer than dstDates would
    // write past it, as std::copy checks nothing.
    static tagKXCLOCK recordWithDst(LONG byDay, std::initializer_list<BYTE> dates)
    {
        tagKXCLOCK clock{};
        // OK writes this bit for both daylight saving rules, so a record meant to come back
        // unchanged has to carry it from the start.
        clock.flags = 0x80000000u;
        clock.dstEnable = 1;
        clock.dstOffsetHour = 1;
        clock.dstStartHour = 2;
        clock.dstEndHour = 3;
        clock.dstByDay = byDay;
        std::copy(dates.begin(), dates.end(), clock.dstDates);
        return clock;
    }
};

TEST_F(ClockSetupDlgTest, ShowsTheComputersClockEverySecond)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Clock Setup");
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(time.match(dialog->textLabelPcSysClockTime->text()).hasMatch());
    // The real date differs from run to run, so the test can only rule out the all-zero text.
    EXPECT_NE(dialog->textLabelPcSysClockDate->text(), "0000/00/00");
    auto* tick = dialog->findChild<QTimer*>(QStringLiteral("sysClockTimer"));
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->interval(), 1000);
    // With the label emptied, a time found after the tick must come from the tick and not from the
    // opening of the dialog.
    dialog->textLabelPcSysClockTime->clear();
    fireTimer(tick);
    EXPECT_TRUE(time.match(dialog->textLabelPcSysClockTime->text()).hasMatch());
    // The timer has to go on running after a tick; a single-shot one would stop the clock after
    // its first second.
    EXPECT_TRUE(tick->isActive());
    grabTo(*dialog, QStringLiteral("ClockSetupDlg.png"));
}

TEST_F(ClockSetupDlgTest, TimeZoneDefaultsComeFromTheZonesRule)
{
    // No initialize here: the defaults go straight into the controls, without a document or a
    // stored record.
    ClockSetupDlg dialog(nullptr, "ClockSetupDlg");
    dialog.setTimeZoneDefaults(QTimeZone("Europe/Berlin"));
    // The last Sunday of March at 02:00 to the last Sunday of October at 03:00.
    EXPECT_EQ(dialog.comboBoxMonth_2->currentText(), "March");
    EXPECT_EQ(dialog.comboBoxWeek->currentText(), "Last");
    EXPECT_EQ(dialog.comboBoxDay_2->currentText(), "Sunday");
    EXPECT_EQ(dialog.comboBoxEndMonth_2->currentText(), "October");
    EXPECT_EQ(dialog.comboBoxEndWeek->currentText(), "Last");
    EXPECT_EQ(dialog.timeEditOffset->time(), QTime(1, 0));
    EXPECT_EQ(dialog.timeEditStart->time(), QTime(2, 0));
    EXPECT_EQ(dialog.timeEditEnd->time(), QTime(3, 0));
    // The end at 03:00 differs from the start at 02:00, so the box is clear and the end time can
    // be edited.
    EXPECT_FALSE(dialog.checkBoxSameAsStartTime->isChecked());
    EXPECT_TRUE(dialog.checkBoxEnableDST->isChecked());
    EXPECT_TRUE(dialog.timeEditEnd->isEnabled());
    // The zone's rule names a week and a weekday, so the lists for a fixed day of the month stay
    // disabled.
    EXPECT_FALSE(dialog.buttonGroupDay->isEnabled());

    // "Fifth" is offered but never preset; a zone without daylight saving
    // gives January, "First", Sunday and 00:00 everywhere.
    ClockSetupDlg plain(nullptr, "ClockSetupDlg");
    plain.setTimeZoneDefaults(QTimeZone("Asia/Tokyo"));
    // Six entries with "Fifth" at index 4 leave index 5 for "Last", which is why the records in
    // these tests hold 5 for the last week.
    EXPECT_EQ(plain.comboBoxWeek->count(), 6);
    EXPECT_EQ(plain.comboBoxWeek->itemText(4), "Fifth");
    // comboBoxDay belongs to the day rule, so the loop covers lists of both rules and not just the
    // week rule that the defaults fill.
    for (QComboBox* box : {plain.comboBoxMonth_2, plain.comboBoxWeek, plain.comboBoxDay_2, plain.comboBoxEndMonth_2,
                           plain.comboBoxEndWeek, plain.comboBoxEndDay_2, plain.comboBoxDay}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->currentIndex(), 0);
    }
    EXPECT_EQ(plain.timeEditOffset->time(), QTime(0, 0));
    EXPECT_EQ(plain.timeEditEnd->time(), QTime(0, 0));
    // Start and end are both 00:00, and equal times count as "same as start".
    EXPECT_TRUE(plain.checkBoxSameAsStartTime->isChecked());
    EXPECT_FALSE(plain.checkBoxEnableDST->isChecked());
    EXPECT_FALSE(plain.timeEditOffset->isEnabled());
}

TEST_F(ClockSetupDlgTest, TheStoredRecordFillsTheControls)
{
    struct Case {
        const char* what;
        tagKXCLOCK clock;
    };
    tagKXCLOCK daily{};
    // Bit 0 is sending when synchronised and bit 1 is the daily sending, here at 06:30.
    daily.flags = 0x3;
    daily.hour = 6;
    daily.minute = 30;
    tagKXCLOCK sameTimes = recordWithDst(0, {2, 5, 0, 9, 5, 0});
    // The record has no field for "same as start"; the dialog has to work it out from equal times,
    // here 02:00 and 02:00.
    sameTimes.dstEndHour = sameTimes.dstStartHour;
    const Case cases[] = {{"daily and synchronised", daily},
                          {"day rule", recordWithDst(1, {3, 14, 9, 30})},
                          {"week rule, same times", sameTimes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record must be stored before open, because the dialog fills its controls from it
        // while opening.
        storeClock(c.clock);
        auto dialog = open();
        const tagKXCLOCK& r = c.clock;
        EXPECT_EQ(dialog->checkBoxSendSync->isChecked(), bool(r.flags & 1));
        EXPECT_EQ(dialog->checkBoxAutoSendTime->isChecked(), bool(r.flags & 2));
        EXPECT_EQ(dialog->timeEditAutoSendTime->isEnabled(), bool(r.flags & 2));
        // The hour and minute count only with bit 1 set, so without it the test makes no claim
        // about the time shown.
        if (r.flags & 2)
            EXPECT_EQ(dialog->timeEditAutoSendTime->time(), QTime(6, 30));
        EXPECT_EQ(dialog->checkBoxEnableDST->isChecked(), r.dstEnable != 0);
        EXPECT_EQ(dialog->timeEditStart->time(), QTime(r.dstStartHour, r.dstStartMinute));
        EXPECT_EQ(dialog->timeEditEnd->time(), QTime(r.dstEndHour, r.dstEndMinute));
        // Comparing the hours is enough, as none of these records sets the start or end minutes.
        // The daily record has 0 for both hours and so counts as the same.
        const bool same = r.dstStartHour == r.dstEndHour;
        EXPECT_EQ(dialog->checkBoxSameAsStartTime->isChecked(), same);
        EXPECT_EQ(dialog->timeEditEnd->isEnabled(), r.dstEnable != 0 && !same);
        EXPECT_EQ(dialog->radioButtonDay->isChecked(), r.dstByDay != 0);
        // With daylight saving off the rule groups are not checked here, since their state then no
        // longer depends on dstByDay alone.
        if (r.dstEnable) {
            EXPECT_EQ(dialog->buttonGroupDay->isEnabled(), r.dstByDay != 0);
            EXPECT_EQ(dialog->buttonGroupDayOfTheWeek->isEnabled(), r.dstByDay == 0);
        }
        // Reading and writing again gives the same record.
        const tagKXCLOCK written = writtenByOk(*dialog);
        // Comparing whole records as bytes also covers fields that no check above names, such as
        // the offset and the dates.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&written), sizeof written),
                  QByteArray(reinterpret_cast<const char*>(&r), sizeof r));
    }
}

TEST_F(ClockSetupDlgTest, OkWritesTheRecordFromTheControls)
{
    struct Case {
        const char* what;
        // Runs on the freshly opened dialog, before OK is pressed.
        std::function<void(ClockSetupDlg&)> set;
        DWORD flags;
        BYTE hour;
        BYTE minute;
        QByteArray dst;
    };
    // As long as the part that dstBytes returns: 4 bytes dstEnable, 8 for the times, 4 dstByDay, 6
    // dates and 2 at the end.
    const auto noDst = QByteArray(24, '\0');
    const Case cases[] = {
        {"nothing", [](ClockSetupDlg&) {}, 0x0, 0, 0, noDst},
        {"when synchronised", [](ClockSetupDlg& d) { d.checkBoxSendSync->setChecked(true); }, 0x1, 0, 0, noDst},
        {"daily time only with bit 1",
         [](ClockSetupDlg& d) {
             d.timeEditAutoSendTime->setTime(QTime(7, 45));
             d.checkBoxAutoSendTime->setChecked(true);
         },
         0x2, 7, 45, noDst},
        {"a time without its box is not written",
         [](ClockSetupDlg& d) { d.timeEditAutoSendTime->setTime(QTime(7, 45)); }, 0x0, 0, 0, noDst},
        {"week rule",
         [](ClockSetupDlg& d) {
             d.checkBoxEnableDST->setChecked(true);
             // 01:30 is stored as hour and minute in one byte each, 01 1e.
             d.timeEditOffset->setTime(QTime(1, 30));
             d.timeEditStart->setTime(QTime(2, 0));
             // An empty record opens with this box checked, and while it is checked the end time
             // follows the start. It has to be cleared before the end is set to 03:15, stored as
             // 03 0f.
             d.checkBoxSameAsStartTime->setChecked(false);
             d.timeEditEnd->setTime(QTime(3, 15));
             // The six list indices go into the date bytes unchanged and in this order: 02 05 00
             // for the start, 09 01 06 for the end.
             d.comboBoxMonth_2->setCurrentIndex(2);
             d.comboBoxWeek->setCurrentIndex(5);
             d.comboBoxDay_2->setCurrentIndex(0);
             d.comboBoxEndMonth_2->setCurrentIndex(9);
             d.comboBoxEndWeek->setCurrentIndex(1);
             d.comboBoxEndDay_2->setCurrentIndex(6);
         },
         0x80000000u, 0, 0,
         QByteArray::fromHex("01000000"
                             "011e0200030f0000"
                             "00000000"
                             "020500090106"
                             "0000")},
        {"day rule",
         [](ClockSetupDlg& d) {
             d.checkBoxEnableDST->setChecked(true);
             // "Same as start" is left checked, so the end becomes 01:00 too and the time bytes
             // read 00 00 01 00 01 00.
             d.timeEditStart->setTime(QTime(1, 0));
             d.radioButtonDay->setChecked(true);
             d.comboBoxMonth->setCurrentIndex(1);
             // Index 28 is the 29th, stored as 1c; with month index 1 the start is 29 February.
             // The end, 0b 1e, is 31 December, and the last two date bytes stay zero because a day
             // rule needs four.
             d.comboBoxDay->setCurrentIndex(28);
             d.comboBoxEndMonth->setCurrentIndex(11);
             d.comboBoxEndDay->setCurrentIndex(30);
         },
         0x80000000u, 0, 0,
         QByteArray::fromHex("01000000"
                             "0000010001000000"
                             "01000000"
                             "011c0b1e0000"
                             "0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record, so nothing that the case before wrote can show up
        // in its result.
        storeClock(tagKXCLOCK{});
        auto dialog = open();
        c.set(*dialog);
        const tagKXCLOCK r = writtenByOk(*dialog);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.hour, c.hour);
        EXPECT_EQ(r.minute, c.minute);
        // Compared as hex text, so that a failure prints readable bytes.
        EXPECT_EQ(dstBytes(r).toHex(), c.dst.toHex());
    }
}

TEST_F(ClockSetupDlgTest, TheDstControlsEnableEachOther)
{
    // The start at 02:00 and the end at 03:00 differ, so "same as start" is clear when the dialog
    // opens.
    storeClock(recordWithDst(0, {2, 5, 0, 9, 5, 0}));
    auto dialog = open();
    // An offset above two hours becomes two hours.
    dialog->timeEditOffset->setTime(QTime(2, 30));
    EXPECT_EQ(dialog->timeEditOffset->time(), QTime(2, 0));
    // Same as start: the end follows the start from the next change on.
    dialog->checkBoxSameAsStartTime->setChecked(true);
    EXPECT_FALSE(dialog->timeEditEnd->isEnabled());
    EXPECT_EQ(dialog->timeEditEnd->time(), QTime(3, 0));
    dialog->timeEditStart->setTime(QTime(4, 0));
    EXPECT_EQ(dialog->timeEditEnd->time(), QTime(4, 0));

    dialog->checkBoxEnableDST->setChecked(false);
    // One control from the times, one from the week rule and one of the rule buttons stand for the
    // whole group. The casts give the list a single element type.
    for (QWidget* inside : {static_cast<QWidget*>(dialog->timeEditOffset), static_cast<QWidget*>(dialog->comboBoxWeek),
                            static_cast<QWidget*>(dialog->radioButtonDay)})
        EXPECT_FALSE(inside->isEnabled());
    // Checked again: the rule not chosen stays disabled, and the end time
    // too while it equals the start.
    dialog->checkBoxEnableDST->setChecked(true);
    EXPECT_TRUE(dialog->comboBoxWeek->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupDay->isEnabled());
    EXPECT_FALSE(dialog->timeEditEnd->isEnabled());
    // Choosing the other rule swaps the two groups: exactly one of them is enabled while daylight
    // saving is on.
    dialog->radioButtonDay->setChecked(true);
    EXPECT_TRUE(dialog->buttonGroupDay->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupDayOfTheWeek->isEnabled());
}

// An offset typed past two hours is taken back to two hours, and the line
// beside it says why until an offset within the limit is entered.
TEST_F(ClockSetupDlgTest, AnOffsetPastTwoHoursIsTakenBackWithTheReasonShown)
{
    storeClock(recordWithDst(0, {2, 5, 0, 9, 5, 0}));
    auto dialog = open();
    // The window must be on screen before the test types into the field and asks whether the
    // reason is visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTimeEdit* offset = dialog->timeEditOffset;
    EXPECT_TRUE(dialog->textLabelOffsetReason->text().isEmpty());
    offset->setFocus();
    // With the hour section selected, the typed digits replace the hour and leave the minutes at
    // 00, so "03" makes 03:00, which is over the limit.
    offset->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(offset, QStringLiteral("03"));
    EXPECT_EQ(offset->time(), QTime(2, 0));
    EXPECT_EQ(dialog->textLabelOffsetReason->text(), QStringLiteral("The offset is at most 02:00 (hr.min)."));
    EXPECT_TRUE(dialog->textLabelOffsetReason->isVisible());
    offset->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(offset, QStringLiteral("01"));
    EXPECT_EQ(offset->time(), QTime(1, 0));
    EXPECT_TRUE(dialog->textLabelOffsetReason->text().isEmpty());
    // OK writes what the field shows.
    offset->setTime(QTime(5, 0));
    // A time set by code passes the same limit as a typed one: 05:00 becomes 02:00 and the reason
    // appears again.
    EXPECT_FALSE(dialog->textLabelOffsetReason->text().isEmpty());
    const tagKXCLOCK written = writtenByOk(*dialog);
    EXPECT_EQ(written.dstOffsetHour, 2);
    EXPECT_EQ(written.dstOffsetMinute, 0);
}

TEST_F(ClockSetupDlgTest, ADayThatDoesNotExistIsRefusedWithTheFocusOnItsList)
{
    // Zero-based, so the rule runs from 29 February to 1 April.
    const tagKXCLOCK before = recordWithDst(1, {1, 28, 3, 0});
    storeClock(before);
    auto dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // 29 February passes.
    dialog->buttonOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The OK above left Accepted as the result. Without this reset the checks below could not tell
    // a refused click from that earlier success.
    dialog->setResult(0);

    struct Case {
        const char* what;
        int month;
        int day;
        bool start;
    };
    // Month index 3 with day index 30 is 31 April, and 5 with 30 is 31 June. After each case the
    // day goes back to the first, so the second case has a valid start and fails on its end alone.
    const Case cases[] = {{"31 April as start", 3, 30, true}, {"31 June as end", 5, 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeClock(before);
        (c.start ? dialog->comboBoxMonth : dialog->comboBoxEndMonth)->setCurrentIndex(c.month);
        (c.start ? dialog->comboBoxDay : dialog->comboBoxEndDay)->setCurrentIndex(c.day);
        for (QPushButton* button : {dialog->buttonOk, dialog->pushButtonSend}) {
            // The answers must be in place before the click, because the message box is modal and
            // holds up the test until it is dismissed.
            ModalAnswers answers({ModalAnswers::dismiss()});
            // The accepted OK at the start hid the dialog, and focus can be checked only in a
            // visible, active window.
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            // No device is connected, so Send is disabled and click() would do nothing; its slot
            // is called directly instead.
            if (button == dialog->pushButtonSend)
                dialog->pushButtonSend_clicked();
            else
                button->click();
            EXPECT_EQ(answers.seen, (QStringList{"2:The date that doesn't exist is set. "}));
            EXPECT_EQ(dialog->focusWidget(), c.start ? dialog->comboBoxDay : dialog->comboBoxEndDay);
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dstBytes(storedClock()), dstBytes(before));
        }
        (c.start ? dialog->comboBoxDay : dialog->comboBoxEndDay)->setCurrentIndex(0);
    }
}

TEST_F(ClockSetupDlgTest, WithoutTheRightOnlyTheTwoBoxesAndCancelWork)
{
    // With a device online, a disabled Send can be put down to the missing right and not to a
    // missing connection.
    addDeviceInState(1, 3, 1);
    logOnWithRights(0x2);
    const tagKXCLOCK before = recordWithDst(0, {2, 5, 0, 9, 5, 0});
    storeClock(before);
    auto dialog = open();
    EXPECT_FALSE(dialog->buttonGroupClockSetup->isEnabled());
    EXPECT_FALSE(dialog->checkBoxEnableDST->isEnabled());
    EXPECT_FALSE(dialog->buttonOk->isEnabled());
    EXPECT_FALSE(dialog->pushButtonSend->isEnabled());
    EXPECT_TRUE(dialog->checkBoxSendSync->isEnabled());
    EXPECT_TRUE(dialog->checkBoxAutoSendTime->isEnabled());
    EXPECT_TRUE(dialog->buttonCancel->isEnabled());

    // A write forced past the disabled controls is refused.
    dialog->checkBoxSendSync->setChecked(true);
    {
        // One answer for each refusal, as accept and the Send slot both have to check the right
        // themselves.
        ModalAnswers answers({ModalAnswers::dismiss(), ModalAnswers::dismiss()});
        dialog->accept();
        dialog->pushButtonSend_clicked();
        EXPECT_EQ(answers.seen, (QStringList{"2:You have no right to change the clock setup.",
                                             "2:You have no right to change the clock setup."}));
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The box checked above stands for bit 0, so a write that slipped through would show as
    // 0x80000001 instead of 0x80000000.
    EXPECT_EQ(storedClock().flags, before.flags);
}

TEST_F(ClockSetupDlgTest, SendIsEnabledOnlyWithADeviceConnected)
{
    addDeviceInState(1, 0, 1);
    // The dialog is a temporary that is gone at the end of the statement, so the next open builds
    // a new one that sees the device added in between.
    EXPECT_FALSE(open()->pushButtonSend->isEnabled());
    addDeviceInState(2, 2, 2);
    EXPECT_TRUE(open()->pushButtonSend->isEnabled());
}

} // namespace
