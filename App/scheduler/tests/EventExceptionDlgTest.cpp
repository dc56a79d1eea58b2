/*
 * Drives the dialog that edits an event's exceptions and checks both of its views: the lines in
 * its list box and the records that takeExceptions hands out. Each test gives it an event with
 * setEvent, sets a maximum where additions matter, and then works the kind buttons, Add and
 * Remove. The two views need not have the same length, because a record of no known kind has no
 * line.
 */
#include "EventExceptionDlg.h"
#include "SchedulerTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QMessageBox>
#include <QTest>

namespace {

QStringList lines(const EventExceptionDlg& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.listBox->count(); ++i)
        texts << dialog.listBox->item(i)->text();
    return texts;
}

QList<tagKXEX_EVT> taken(EventExceptionDlg& dialog)
{
    QList<tagKXEX_EVT> list;
    EXPECT_TRUE(dialog.takeExceptions(list));
    return list;
}

} // namespace

TEST(EventExceptionDlg, EachCycleOffersItsKinds)
{
    // One repeat cycle with the kind button checked at the start and the ids of those that are
    // enabled.
    struct Case {
        int cycle;
        int checked; // -1: none
        QList<int> enabled;
    };
    // Cycle 1, for example, starts on button 2 and enables 0 and 2. Cycle 9 is no known one:
    // nothing is checked, for which checkedId gives -1, and all six buttons stay enabled.
    const Case cases[] = {
        {0, 1, {1}},          {1, 2, {0, 2}},          {2, 3, {0, 2, 3}},
        {3, 0, {0, 2, 3, 4}}, {4, 5, {0, 2, 3, 4, 5}}, {9, -1, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        EventExceptionDlg dialog;
        dialog.setEvent(repeatingEvent(c.cycle, 0));
        EXPECT_EQ(dialog.choiceGroup()->checkedId(), c.checked);
        for (int id = 0; id < 6; ++id)
            EXPECT_EQ(dialog.choiceGroup()->button(id)->isEnabled(), c.enabled.contains(id)) << id;
    }
}

TEST(EventExceptionDlg, ASecondSameYearIsRefused)
{
    EventExceptionDlg dialog;
    dialog.setEvent(repeatingEvent(0, 0));
    dialog.setMaxCount(5);
    dialog.spinBoxYear->setValue(2012);
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);
    QString message;
    // Set up only for the second press, since the first one adds 2012 without a message.
    answerNextModal([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->buttons().first()->click();
    });
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);
    EXPECT_EQ(message, "Same Event Exception already exists!");
    EXPECT_EQ(lines(dialog), QStringList{"2012"});
    const QList<tagKXEX_EVT> list = taken(dialog);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].year, 2012);
    // Fields the kind does not use are filled with ones, 0xFF in a byte and 0xFFFF in the year.
    // They must not be 0, which is a valid month index here.
    EXPECT_EQ(list[0].month, 0xFF);
    EXPECT_EQ(list[0].week, 0xFF);
}

TEST(EventExceptionDlg, KindsStoreTheirOwnFields)
{
    // Must outlive the dialog's work, because the line of a day exception is written in the
    // locale's short date format.
    PinnedLocale locale;
    tagKXEVT_ITEM event = repeatingEvent(4, 0);
    // The event's minute completes the line of an hour exception: hour 5 gives 05:30:00, though
    // the record stores only the hour.
    event.cycleMinute = 30;
    EventExceptionDlg dialog;
    dialog.setEvent(event);
    dialog.setMaxCount(10);

    // The month kind shows the calendar too, but stores only the month.
    dialog.radioButtonMonth->click();
    EXPECT_TRUE(dialog.calender->isEnabled());
    EXPECT_TRUE(dialog.comboBoxMonth->isEnabled());
    EXPECT_FALSE(dialog.timeEdit->isEnabled());
    dialog.comboBoxMonth->setCurrentIndex(2);
    dialog.calender->setDate(QDate(2010, 3, 15));
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);

    dialog.radioButtonDay->click();
    EXPECT_FALSE(dialog.comboBoxMonth->isEnabled());
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);

    dialog.radioButtonHour->click();
    dialog.timeEdit->setTime(QTime(5, 0));
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);

    EXPECT_EQ(lines(dialog), QStringList({"March", "3/15/10", "05:30:00"}));
    const QList<tagKXEX_EVT> list = taken(dialog);
    ASSERT_EQ(list.size(), 3);
    // The month kind stores the index of the box, counted from 0, so March is 2. The day kind
    // stores the calendar's month, counted from 1, and March is 3 there.
    EXPECT_EQ(list[0].month, 2);
    EXPECT_EQ(list[0].year, 0xFFFF);
    EXPECT_EQ(list[0].day, 0xFF);
    EXPECT_EQ(list[1].year, 2010);
    EXPECT_EQ(list[1].month, 3);
    EXPECT_EQ(list[1].day, 15);
    EXPECT_EQ(list[2].hour, 5);
    EXPECT_EQ(list[2].month, 0xFF);
}

TEST(EventExceptionDlg, TheMaximumGatesAdd)
{
    std::vector<tagKXEX_EVT> three = {yearException(2011), yearException(2012), yearException(2013)};
    EventExceptionDlg dialog;
    dialog.setEvent(repeatingEvent(0, 0, &three));
    // The maximum closes Add but cuts nothing: all three records stay although only 2 are allowed.
    dialog.setMaxCount(2);
    EXPECT_FALSE(dialog.pushBtnAdd->isEnabled());
    EXPECT_FALSE(dialog.pushBtnRemove->isEnabled());

    // Above the maximum, a removal enables Add and the next addition
    // disables it again.
    dialog.listBox->item(2)->setSelected(true);
    EXPECT_TRUE(dialog.pushBtnRemove->isEnabled());
    QTest::mouseClick(dialog.pushBtnRemove, Qt::LeftButton);
    EXPECT_TRUE(dialog.pushBtnAdd->isEnabled());
    dialog.spinBoxYear->setValue(2020);
    QTest::mouseClick(dialog.pushBtnAdd, Qt::LeftButton);
    EXPECT_FALSE(dialog.pushBtnAdd->isEnabled());
    EXPECT_EQ(lines(dialog), QStringList({"2011", "2012", "2020"}));

    // Several lines go in one press, their records with them.
    dialog.listBox->item(0)->setSelected(true);
    dialog.listBox->item(2)->setSelected(true);
    QTest::mouseClick(dialog.pushBtnRemove, Qt::LeftButton);
    EXPECT_EQ(lines(dialog), QStringList{"2012"});
    EXPECT_FALSE(dialog.pushBtnRemove->isEnabled());
    const QList<tagKXEX_EVT> list = taken(dialog);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].year, 2012);
}

TEST(EventExceptionDlg, AnExceptionOfNoKindIsKeptWithoutALine)
{
    std::vector<tagKXEX_EVT> exceptions = {yearException(2011), exceptionRecord(), yearException(2013)};
    EventExceptionDlg dialog;
    dialog.setEvent(repeatingEvent(0, 0, &exceptions));
    // The count covers all three records, while the list box shows two lines.
    EXPECT_EQ(dialog.exceptionCount(), 3);
    EXPECT_EQ(lines(dialog), QStringList({"2011", "2013"}));
    // Removing the line of 2013 removes 2013, not the record beside it.
    dialog.listBox->item(1)->setSelected(true);
    QTest::mouseClick(dialog.pushBtnRemove, Qt::LeftButton);
    const QList<tagKXEX_EVT> list = taken(dialog);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].year, 2011);
    // The unset year shows that the record without a line was kept and is handed out with the
    // others.
    EXPECT_EQ(list[1].year, 0xFFFF);
}
