// The GPI tab (levels, limit arrows, Min, Max and Reset) and the device
// clock and battery, with the Translator's answers handed in as the
// document's notifications and the timers' ticks called directly.
#include "UtilityTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "SharedGuids.h"

#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The same id serves both ways: requestsOf(clockEvent) counts the questions the dialog sent, and
// tellClock() hands in the answers under it.
const GUID clockEvent = kxGuid("{4B53854E-0ABF-4A3F-A02E-970971F8560D}");

// Ports count from 0 in these ids while the widget names count from 1, so port 2 here belongs to
// checkBoxGPI3 on the tab.
QString minId(int port)
{
    return QStringLiteral("GPI/0/0/CalibrationMin/%1").arg(port);
}

QString maxId(int port)
{
    return QStringLiteral("GPI/0/0/CalibrationMax/%1").arg(port);
}

// Plays the Translator's part: the tell functions call the dialog's notify() directly and
// requestsOf() reads back what the dialog asked. A test thus sets the order of question, answer
// and tick itself, with no waiting for an event loop.
class UtilityGpiClock : public UtilityFixture {
protected:
    // An online device with every setting, its limits the full range.
    QString onlineDevice(int n = 1, DWORD state = 3)
    {
        const QString device = addUtilDevice(n, QStringLiteral("UtilGR"), state, WORD(n));
        setAllParams(device);
        for (int port = 0; port < 4; ++port)
            setParam(device, fullForm, maxId(port), KXPrmType::UInt16, 1023);
        return device;
    }
    // The device's raw input levels, as the Translator reports them.
    void tellLevels(int n, const QList<DWORD>& raw)
    {
        QList<tagKXDWORD> values;
        for (DWORD value : raw)
            values.append(tagKXDWORD{value});
        // The record holds a pointer into the list, so values has to outlive the notify() call.
        tagKXDWORDS levels{ULONG(values.size()), values.data()};
        KXStrInfo path(deviceId(n).toLower());
        EXPECT_EQ(dialog->notify(&DocGuid::GetCalibration, path.record()->str, int(kxDwordRecordSize), &levels), S_OK);
    }
    void tellClock(int n, const tagKXCLOCK& clock)
    {
        KXStrInfo path(deviceId(n));
        EXPECT_EQ(dialog->notify(&clockEvent, path.record()->str, int(kxClockRecordSize), &clock), S_OK);
    }
    static tagKXCLOCK reading(quint16 year, BYTE month, BYTE day, BYTE hour, BYTE minute, BYTE second)
    {
        // The date and time are laid down by byte offset: the year in bytes 6 and 7, then one byte
        // each from month to second. Everything else stays zero, the flags included, and that
        // makes the record a plain reading and not a daylight saving record.
        tagKXCLOCK clock{};
        auto* bytes = reinterpret_cast<BYTE*>(&clock);
        std::memcpy(bytes + 6, &year, sizeof year);
        bytes[8] = month;
        bytes[9] = day;
        bytes[10] = hour;
        bytes[11] = minute;
        bytes[12] = second;
        return clock;
    }
    // Gives null when the dialog has no timer of that name, so a test should assert the pointer
    // before it relies on it.
    QTimer* timer(const char* name) const { return dialog->findChild<QTimer*>(QLatin1String(name)); }
    // The requests of that kind sent to the Translator.
    int requestsOf(const GUID& command) const
    {
        // Requests pile up over the whole test, so a count covers everything since the dialog was
        // opened and not just the last step.
        int count = 0;
        for (const QString& request : translator.requests)
            count += request.startsWith(guidToString(command)) ? 1 : 0;
        return count;
    }
    QRect bar(int port) const
    {
        return dialog->findChild<QWidget*>(QStringLiteral("lengthProgressBar%1").arg(port + 1))->geometry();
    }
    QPoint arrow(bool upper, int port) const
    {
        return dialog->findChild<QWidget*>(QStringLiteral("pixmapGPI%1%2").arg(upper ? "Max" : "Min").arg(port + 1))
            ->pos();
    }
};

} // namespace

TEST_F(UtilityGpiClock, ArrowsStandAtTheirLimitsInsideTheBar)
{
    const QString device = onlineDevice();
    ASSERT_TRUE(openDialog(device));
    struct Case {
        bool upper;
        int value;
        int offset; // from the bar's top
    };
    // The upper offsets fit 150 - value * 153 / 1023 in whole numbers: 512 gives 76 and so 74, and
    // full scale gives 153 and so -3. The lower arrow stands at 146 for values up to 18, steps to
    // 147 at 19 and reaches the bar's top at 1023.
    const Case cases[] = {{true, 1023, -3}, {true, 0, 150},   {true, 512, 74},  {false, 0, 146},
                          {false, 10, 146}, {false, 18, 146}, {false, 19, 147}, {false, 1023, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setParam(device, fullForm, c.upper ? maxId(1) : minId(1), KXPrmType::UInt16, c.value);
        // Selecting the device again makes the dialog fill itself from the stored value, so this
        // loop checks the placing done on selection.
        select({device});
        EXPECT_EQ(arrow(c.upper, 1), QPoint(bar(1).right() + 2, bar(1).top() + c.offset));
    }
    // The document's change notification moves an arrow too.
    setParam(device, fullForm, maxId(2), KXPrmType::UInt16, 1023);
    select({device});
    dialog->checkBoxGPI3->setChecked(true);
    // The third entry is port 2: 2451 / 4.9 is 500.2, so the level is 500 and the Max button
    // stores that.
    tellLevels(1, {0, 0, 2451});
    dialog->pushButtonGPIMax->click();
    EXPECT_EQ(param(device, fullForm, maxId(2)), 500);
    EXPECT_EQ(arrow(true, 2).y(), bar(2).top() + 76);
}

TEST_F(UtilityGpiClock, MinMaxAndResetStoreLimitsForTickedPortsOnly)
{
    const QString device = onlineDevice();
    ASSERT_TRUE(openDialog(device));
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_3);
    struct Case {
        const char* name;
        bool max;
        int level;
        int other; // the opposite limit
        int stored;
    };
    // The limits must stay 256 apart, and the result is then held within 0 to 1023. Min at 900
    // under an upper limit of 1000 becomes 1000 - 256 = 744, and under 200 it would be -56 and
    // becomes 0. Max at 900 over a lower limit of 800 would be 1056 and becomes 1023.
    const Case cases[] = {
        {"min below the gap", false, 100, 1000, 100},  {"min in the gap", false, 900, 1000, 744},
        {"min under a low upper", false, 500, 200, 0}, {"max above the gap", true, 900, 100, 900},
        {"max in the gap", true, 100, 0, 256},         {"max over full scale", true, 900, 800, 1023},
    };
    dialog->checkBoxGPI1->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opposite limit changes without a new selection, yet the stored result has to follow
        // it in each case.
        setParam(device, fullForm, c.max ? minId(0) : maxId(0), KXPrmType::UInt16, c.other);
        // Raw levels are 4.9 per step of the scale.
        tellLevels(1, {DWORD(c.level * 4.9 + 1)});
        // The 1 added to the raw value lifts it clear of the step's edge, so rounding in the
        // multiplication cannot cost a step: level 900 is sent as 4411, and 4411 / 4.9 is 900.2.
        ASSERT_EQ(dialog->gpiLevel(0), c.level);
        (c.max ? dialog->pushButtonGPIMax : dialog->pushButtonGPIMin)->click();
        EXPECT_EQ(param(device, fullForm, c.max ? maxId(0) : minId(0)), c.stored);
    }
    // The last case left the level at 900. The quotient is 87.98 and the bar takes its whole part.
    EXPECT_EQ(dialog->lengthProgressBar1->value(), 87); // 900 / 10.23

    // Reset: the full range for ports 1 and 3, nothing for the others.
    for (int port = 0; port < 4; ++port) {
        // 300 and 700 differ from both ends of the scale, so a port that Reset touched by mistake
        // would show.
        setParam(device, fullForm, minId(port), KXPrmType::UInt16, 300);
        setParam(device, fullForm, maxId(port), KXPrmType::UInt16, 700);
    }
    dialog->checkBoxGPIAll->setChecked(false);
    dialog->checkBoxGPI1->setChecked(true);
    dialog->checkBoxGPI3->setChecked(true);
    dialog->pushButtonGPIReset->click();
    for (int port = 0; port < 4; ++port) {
        SCOPED_TRACE(port);
        const bool ticked = port == 0 || port == 2;
        EXPECT_EQ(param(device, fullForm, minId(port)), ticked ? 0 : 300);
        EXPECT_EQ(param(device, fullForm, maxId(port)), ticked ? 1023 : 700);
    }

    // A limit the document refuses is reported.
    events->refused << paramKey(device, fullForm, minId(2));
    // Has to stand before the click, because the message is modal and the click does not return
    // until it is closed.
    ModalCloser closer;
    dialog->pushButtonGPIReset->click();
    EXPECT_EQ(closer.texts, QStringList{"Internal Error ( 0008 )"});
    EXPECT_EQ(param(device, fullForm, maxId(0)), 1023);
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_3);
    shoot(QStringLiteral("utility-gpi.png"));
}

TEST_F(UtilityGpiClock, LevelsReachOnlyTheEnabledPortsOfTheSelectedDevice)
{
    const QString device = onlineDevice(1);
    const QString other = onlineDevice(2);
    // Port 4 has no limits: its level is not shown.
    events->parameters.remove(paramKey(device, fullForm, maxId(3)));
    ASSERT_TRUE(openDialog(device));
    EXPECT_FALSE(dialog->textLabelP4->isEnabled());
    EXPECT_TRUE(dialog->textLabelP3->isEnabled());
    // Five levels for four ports: port 3 has no upper limit and stays at 0, and the fifth entry
    // has no port to go to. The others divide by 4.9 to 1000, 500 and 250.
    tellLevels(1, {4901, 2451, 1226, 4901, 4901});
    EXPECT_EQ(dialog->gpiLevel(0), 1000);
    EXPECT_EQ(dialog->gpiLevel(1), 500);
    EXPECT_EQ(dialog->gpiLevel(2), 250);
    EXPECT_EQ(dialog->gpiLevel(3), 0);
    EXPECT_EQ(dialog->lengthProgressBar2->value(), 48);
    // A shorter list changes just the ports it covers, so port 0 drops to 0 and port 1 keeps its
    // 500.
    tellLevels(1, {0});
    EXPECT_EQ(dialog->gpiLevel(0), 0);
    EXPECT_EQ(dialog->gpiLevel(1), 500);
    // These levels would read 1000, so the 500 still standing shows that the other device's report
    // was passed over.
    tellLevels(2, {4900, 4900});
    EXPECT_EQ(dialog->gpiLevel(1), 500);
    // Several devices: the tab is gone and levels change nothing.
    select({device, other});
    tellLevels(1, {4900});
    EXPECT_EQ(dialog->gpiLevel(0), 0);
}

TEST_F(UtilityGpiClock, ThePollRunsWhileTheGpiTabIsUpForADeviceWithLimits)
{
    const QString device = onlineDevice(1);
    const QString plain = addUtilDevice(2, QStringLiteral("UtilPlain"), 3, 2);
    setAllParams(plain, QStringLiteral("UIType93"));
    ASSERT_TRUE(openDialog(device));
    ASSERT_TRUE(timer("gpiTimer"));
    // The timer already runs with another tab in front; it is the tick that looks at the current
    // tab before it asks.
    EXPECT_TRUE(timer("gpiTimer")->isActive());
    EXPECT_EQ(timer("gpiTimer")->interval(), 250);
    // Not the current tab: nothing is asked.
    EXPECT_EQ(requestsOf(DocGuid::GetCalibration), 0);
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_3);
    // Called by hand so the test need not wait 250 ms a tick. The second tick asks again although
    // the first was not answered.
    dialog->gpiTimeout();
    dialog->gpiTimeout();
    EXPECT_EQ(requestsOf(DocGuid::GetCalibration), 2);
    EXPECT_TRUE(translator.requests.last().contains(deviceId(1)));

    // A model without calibration limits: ports off, no poll.
    select({plain});
    EXPECT_FALSE(timer("gpiTimer")->isActive());
    for (QWidget* control :
         std::initializer_list<QWidget*>{dialog->textLabelP1, dialog->checkBoxGPI2, dialog->textLabelAllPorts,
                                         dialog->checkBoxGPIAll, dialog->pushButtonGPIMin})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // With the timer stopped and the tab in front, a tick called by hand must still send nothing,
    // so the count stays at 2.
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_3);
    dialog->gpiTimeout();
    EXPECT_EQ(requestsOf(DocGuid::GetCalibration), 2);
}

TEST_F(UtilityGpiClock, RuleTextsNameTheWeekOrTheDay)
{
    struct Case {
        bool byDay;
        BYTE rule[3];
        const char* text;
    };
    // Months, weeks and days of the month count from 0, and weekday 0 is Sunday. By week, {2, 1,
    // 0} is March, second week, Sunday, and week 5 stands for the last one. By day, {2, 7, 0} is
    // March 08 and the third byte has no effect.
    const Case cases[] = {
        {false, {2, 1, 0}, "Second Sunday March"},
        {false, {10, 5, 6}, "Last Saturday November"},
        {true, {2, 7, 0}, "March 08"},
        {true, {11, 30, 0}, "December 31"},
    };
    // The same bytes go in for both rule arguments, so the flag alone decides how they are read.
    for (const Case& c : cases)
        EXPECT_EQ(UtilityDlg::dstRuleText(c.byDay, c.rule, c.rule), c.text);
}

TEST_F(UtilityGpiClock, TheClockRunsOnFromItsReadingIntoTheNextYear)
{
    const QString device = onlineDevice();
    ASSERT_TRUE(openDialog(device));
    EXPECT_EQ(requestsOf(DocGuid::GetBattery), 1);
    EXPECT_EQ(requestsOf(clockEvent), 1);
    EXPECT_TRUE(dialog->textLabelBatteryTxt->isEnabled());
    EXPECT_TRUE(dialog->textLabelDTLabel->isEnabled());
    // One second before the year ends, so a single step has to carry through the time, the day,
    // the month and the year.
    tellClock(1, reading(2026, 12, 31, 23, 59, 59));
    ASSERT_TRUE(timer("clockTimer")->isActive());
    EXPECT_EQ(timer("clockTimer")->interval(), 1000);
    EXPECT_EQ(dialog->textLabelTime->text(), "");
    // The first tick shows the reading as it came; the clock moves on from the second tick.
    dialog->clockTimeout();
    EXPECT_EQ(dialog->textLabelTime->text(), "23:59:59");
    dialog->clockTimeout();
    EXPECT_EQ(dialog->textLabelTime->text(), "00:00:00");
    // The expected text is built with the system's locale, so the check holds whatever date format
    // the machine uses.
    EXPECT_EQ(dialog->textLabelDate->text(), QLocale::system().toString(QDate(2027, 1, 1), QLocale::ShortFormat));

    // Word 0 with bit 31 and more is still a reading; another device's is not taken.
    tagKXCLOCK marked = reading(2026, 6, 1, 8, 0, 0);
    // Bit 31 alone marks a daylight saving record, as the test below uses it. With bit 0 set as
    // well the record must be taken as a reading.
    marked.flags = 0x80000001U;
    tellClock(1, marked);
    // Had this been taken, the next tick would show 01:01:01.
    tellClock(2, reading(2020, 1, 1, 1, 1, 1));
    dialog->clockTimeout();
    EXPECT_EQ(dialog->textLabelTime->text(), "08:00:00");

    // The battery's text.
    tagKXSTR text{toWideString(QStringLiteral("Low Battery"))};
    KXStrInfo path(deviceId(1));
    EXPECT_EQ(dialog->notify(&DocGuid::GetBattery, path.record()->str, int(kxStrRecordSize), &text), S_OK);
    // The string stays the test's own to free. The label is read after that, so the dialog must
    // have kept its own copy of the text.
    CoTaskMemFree(text.str);
    EXPECT_EQ(dialog->textLabelBattery->text(), "Low Battery");
    // A new selection stops the clock.
    select({});
    EXPECT_FALSE(timer("clockTimer")->isActive());
}

TEST_F(UtilityGpiClock, TheDaylightSavingRecordFillsTheRule)
{
    const QString device = onlineDevice();
    ASSERT_TRUE(openDialog(device));
    tagKXCLOCK dst{};
    dst.flags = 0x80000000U;
    dst.dstEnable = 1;
    dst.dstOffsetHour = 1;
    dst.dstStartHour = 2;
    dst.dstEndHour = 3;
    dst.dstEndMinute = 30;
    // Three bytes for the start and three for the end, each as month, week and weekday: {2, 1, 0}
    // is the second Sunday of March and {10, 0, 0} the first Sunday of November.
    const BYTE dates[] = {2, 1, 0, 10, 0, 0};
    std::memcpy(dst.dstDates, dates, sizeof dates);
    tellClock(1, dst);
    EXPECT_TRUE(dialog->checkBoxDST->isChecked());
    EXPECT_EQ(dialog->textLabelDstOffset->text(), "01:00");
    EXPECT_EQ(dialog->textLabelDstStartDate->text(), "Second Sunday March");
    EXPECT_EQ(dialog->textLabelDstStartTime->text(), "02:00");
    EXPECT_EQ(dialog->textLabelDstEndDate->text(), "First Sunday November");
    EXPECT_EQ(dialog->textLabelDstEndTime->text(), "03:30");
    EXPECT_TRUE(dialog->textLabelDSTEnd->isEnabled());
    // Not a reading: the clock does not run.
    EXPECT_FALSE(timer("clockTimer")->isActive());
    dialog->tabWidget->setCurrentWidget(dialog->TabPage_2);
    shoot(QStringLiteral("utility-datetime.png"));

    // The dates stay in the record, so the blank texts come from the switch and not from empty
    // dates.
    dst.dstEnable = 0;
    tellClock(1, dst);
    EXPECT_FALSE(dialog->checkBoxDST->isChecked());
    EXPECT_EQ(dialog->textLabelDstStartDate->text(), "");
    EXPECT_FALSE(dialog->textLabelDSTStart->isEnabled());
}

TEST_F(UtilityGpiClock, OnlyOnlineDevicesAreAskedAndRefusalsDisableTheCaptions)
{
    // State 1 is a device that is not connected. State 2 counts as online here, like the 3 that
    // the other tests use.
    const QString offline = onlineDevice(1, 1);
    const QString device = onlineDevice(2, 2);
    const QString card = addCard(2, 1, QStringLiteral("UtilCard"), 2, 3);
    // A device not connected is listed but cannot be picked, not even as the
    // opener's preselection.
    ASSERT_TRUE(openDialog(offline));
    EXPECT_FALSE(dialog->itemOfPath(offline)->isSelected());
    EXPECT_TRUE(translator.requests.isEmpty());
    select({card});
    EXPECT_EQ(dialog->tabWidget->indexOf(dialog->TabPage_2), -1);
    EXPECT_TRUE(translator.requests.isEmpty());
    // Set before the selection, since selecting is what sends the requests.
    translator.requestsFail = true;
    select({device});
    ASSERT_TRUE(dialog->itemOfPath(device)->isSelected()) << translator.requests.join(',').toStdString();
    // A refused request is still recorded, so the count of 1 shows that the dialog asked once and
    // did not try again.
    EXPECT_EQ(requestsOf(DocGuid::GetBattery), 1);
    EXPECT_FALSE(dialog->textLabelBatteryTxt->isEnabled());
    EXPECT_FALSE(dialog->textLabelDTLabel->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupDst->isEnabled());
}
