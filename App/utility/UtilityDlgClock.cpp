// The utility dialog's device clock and battery: asked of the device once
// when it is selected, the clock then run on here second by second.
#include "UtilityDlg.h"

#include "GuidLiteral.h"
#include "SharedGuids.h"
#include "WeekOrdinals.h"

#include <QLocale>
#include <QTimer>

#include <cstring>

namespace {

// Both receiveClockInfo and clockTimeout start the timer with this interval, and each tick moves
// deviceClock on by exactly one second, so the interval and that step have to be changed together.
constexpr int clockTickMs = 1000;
// Word 0 of a record that carries the daylight-saving setting.
constexpr DWORD dstRecord = 0x80000000U;

const char* const dayWords[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const monthWords[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

template <std::size_t N>
QString word(const char* const (&words)[N], BYTE index)
{
    // The index is a byte from the device record: 0 is the first word, and one past the table
    // gives empty text instead of a read beyond the array.
    return index < N ? QLatin1String(words[index]) : QString();
}

QString hourMinute(BYTE hour, BYTE minute)
{
    return QString::asprintf("%02d:%02d", int(hour), int(minute));
}

} // namespace

bool UtilityDlg::viewClock(QTreeWidgetItem* item)
{
    // False only when the status column holds no number. Nothing is shown here: the answers arrive
    // through notify, which hands them to receiveBattery and receiveClockInfo. The captions are
    // enabled by whether the request was accepted, not by an answer.
    bool number = false;
    const int status = item->text(StatusColumn).toInt(&number, 10);
    if (!number)
        return false;
    if ((status != 2 && status != 3) || !m_trans)
        return true;
    KXStrInfo battery(item->text(DeviceGuidColumn));
    textLabelBatteryTxt->setEnabled(SUCCEEDED(m_trans->Request(&DocGuid::GetBattery, battery.record(), 0, nullptr)));
    KXStrInfo clock(item->text(DeviceGuidColumn));
    const bool asked = SUCCEEDED(m_trans->Request(&DocGuid::GetClock, clock.record(), 0, nullptr));
    textLabelDTLabel->setEnabled(asked);
    buttonGroupDst->setEnabled(asked);
    return true;
}

void UtilityDlg::receiveBattery(const QString& path, const QString& text)
{
    // A reply may come after the selection has moved on or the page has been taken out by
    // setTabShow; it is then dropped, so one device's battery is not shown under another.
    if (tabWidget->indexOf(TabPage) < 0 || !isSelectedDevicePath(path))
        return;
    textLabelBattery->setText(text);
}

void UtilityDlg::receiveClockInfo(const QString& path, const tagKXCLOCK* clock)
{
    if (tabWidget->indexOf(TabPage_2) < 0 || !clock || !isSelectedDevicePath(path))
        return;
    // One record type carries two layouts, told apart by word 0. The daylight-saving one fills its
    // own labels and returns, leaving a running clock untouched.
    if (clock->flags == dstRecord) {
        const bool enabled = clock->dstEnable != 0;
        checkBoxDST->setChecked(enabled);
        for (QWidget* caption : std::initializer_list<QWidget*>{textLabelOffset, textLabelOffsetHM, textLabelDSTStart,
                                                                textLabelDSTEnd, textLabelDSTEndHM})
            caption->setEnabled(enabled);
        if (!enabled) {
            for (QLabel* value : {textLabelDstOffset, textLabelDstStartDate, textLabelDstStartTime, textLabelDstEndDate,
                                  textLabelDstEndTime})
                value->clear();
            return;
        }
        const bool byDay = clock->dstByDay != 0;
        const BYTE* dates = clock->dstDates;
        textLabelDstOffset->setText(hourMinute(clock->dstOffsetHour, clock->dstOffsetMinute));
        textLabelDstStartDate->setText(dstRuleText(byDay, dates, dates));
        textLabelDstStartTime->setText(hourMinute(clock->dstStartHour, clock->dstStartMinute));
        // By week, each rule takes three bytes, so the end starts at byte 3; by day of month it
        // takes two, so the end starts at byte 2. Both pointers are passed and dstRuleText uses
        // the one that fits.
        textLabelDstEndDate->setText(dstRuleText(byDay, dates + 3, dates + 2));
        textLabelDstEndTime->setText(hourMinute(clock->dstEndHour, clock->dstEndMinute));
        return;
    }
    // A reading: year (16 bits) at byte 6, then month, day, hour, minute and
    // second, one byte each.
    const auto* bytes = reinterpret_cast<const BYTE*>(clock);
    quint16 year = 0;
    std::memcpy(&year, bytes + 6, sizeof year);
    // Kept in UTC: the device's clock runs on without the computer's own
    // daylight-saving steps.
    const QDateTime reading(QDate(year, bytes[8], bytes[9]), QTime(bytes[10], bytes[11], bytes[12]), Qt::UTC);
    // Stopped before the validity test, so an invalid reading leaves the clock standing instead of
    // running on from the old one.
    if (clockTimer->isActive())
        clockTimer->stop();
    // A reading that names no moment is not run on.
    if (!reading.isValid())
        return;
    // The labels are not written here: the first tick shows this reading and then advances it.
    deviceClock = reading;
    clockTimer->start(clockTickMs);
}

void UtilityDlg::clockTimeout()
{
    clockTimer->stop();
    textLabelDate->setText(QLocale::system().toString(deviceClock.date(), QLocale::ShortFormat));
    textLabelTime->setText(deviceClock.time().toString(QStringLiteral("hh:mm:ss")));
    // Advanced after showing. addSecs carries into the date, so 23:59:59 is followed by 00:00:00
    // of the next day, and the date label is rewritten on each tick.
    deviceClock = deviceClock.addSecs(1);
    clockTimer->start(clockTickMs);
}

QString UtilityDlg::dstRuleText(bool byDayOfMonth, const BYTE* week, const BYTE* date)
{
    // Months count from 0 and so do days: the bytes 2 and 13 give "March 14".
    if (byDayOfMonth)
        return QString::asprintf("%s %02d", word(monthWords, date[0]).toLatin1().constData(), int(date[1]) + 1);
    // The bytes are month, week, weekday but the text runs week, weekday, month: 2, 1, 0 gives the
    // ordinal at index 1, then "Sunday March".
    return QStringLiteral("%1 %2 %3").arg(word(kWeekOrdinalWords, week[1]), word(dayWords, week[2]), word(monthWords, week[0]));
}
