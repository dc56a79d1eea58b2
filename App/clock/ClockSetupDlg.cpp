// The clock dialog's form, the reading of the stored record and the rules by
// which the controls enable each other; its sending is in ClockSetupSend.cpp.
#include "ClockSetupDlg.h"

#include "DocPath.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WeekOrdinals.h"
#include "ZoneDstRule.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <cstring>

namespace {

// The time label shows seconds, so the display is renewed once a second.
constexpr int clockTickMs = 1000;
// The offset of daylight saving time never passes two hours.
const QTime longestOffset(2, 0);
// The radio button handlers take an int state as a check box would give it, so the on state is
// Qt::Checked, which is 2.
constexpr int checkedState = Qt::Checked;

// QDate counts months from 1 and the combo boxes from 0, so a date in March gives 2. An invalid
// date, as a zone without a rule has, gives 0, the first entry.
int monthIndex(const QDate& date)
{
    return date.isValid() ? date.month() - 1 : 0;
}

// A byte out of range, such as hour 24, makes an invalid QTime; QTimeEdit::setTime ignores that
// and the field keeps the time it had.
QTime recordTime(BYTE hour, BYTE minute)
{
    return QTime(hour, minute);
}

} // namespace

ClockSetupDlg::ClockSetupDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(623, 563), [this] {
        // checkBoxEnableDST is the group's switch; the group's own indicator
        // would be a second one.
        buttonGroupDST->setStyleSheet(
            QStringLiteral("QGroupBox#buttonGroupDST::indicator { width: 0px; height: 0px; }"));
    });
    connect(checkBoxAutoSendTime, &QCheckBox::toggled, this, &ClockSetupDlg::checkBoxAutoSendTime_toggled);
    connect(pushButtonSend, &QPushButton::clicked, this, &ClockSetupDlg::pushButtonSend_clicked);
    connect(checkBoxEnableDST, &QCheckBox::toggled, this, &ClockSetupDlg::checkBoxEnableDST_toggled);
    connect(buttonGroupDST, &QGroupBox::toggled, this, &ClockSetupDlg::buttonGroupDST_toggled);
    connect(timeEditOffset, &QTimeEdit::timeChanged, this, &ClockSetupDlg::timeEditOffset_valueChanged);
    connect(timeEditStart, &QTimeEdit::timeChanged, this, &ClockSetupDlg::timeEditStart_valueChanged);
    connect(checkBoxSameAsStartTime, &QCheckBox::toggled, this, &ClockSetupDlg::checkBoxSameAsStartTime_toggled);
    // Radio buttons have no check state of their own: on is state 2.
    connect(radioButtonDayOfWeek, &QRadioButton::toggled, this,
            [this](bool on) { radioButtonDayOfWeek_stateChanged(on ? checkedState : Qt::Unchecked); });
    connect(radioButtonDay, &QRadioButton::toggled, this,
            [this](bool on) { radioButtonDay_stateChanged(on ? checkedState : Qt::Unchecked); });
    connect(buttonOk, &QPushButton::clicked, this, &ClockSetupDlg::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &ClockSetupDlg::reject);
    // Runs after the connections, so that the values init puts into the controls also pass through
    // the slots that enable or adjust other controls. Called from the constructor, it is this
    // class's init that runs, not an override in a derived class.
    init();
}

ClockSetupDlg::~ClockSetupDlg()
{
    // The timers and the progress dialog go first, then the interfaces queried from the document,
    // and last the reference to the document itself.
    destroy();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

void ClockSetupDlg::init()
{
    // Called directly because the check box emits toggled only when its state changes. If this
    // unchecks the group, buttonGroupDST_toggled moves the focus to the check box, so the OK
    // button takes the focus afterwards.
    checkBoxEnableDST_toggled(false);
    buttonOk->setFocus();
    acceptPending = false;

    sysClockTimer = new QTimer(this);
    sysClockTimer->setObjectName(QStringLiteral("sysClockTimer"));
    connect(sysClockTimer, &QTimer::timeout, this, &ClockSetupDlg::sysClockTimeout);
    // Not a single-shot timer: it would fire again every interval, so sendTimeout and endSend stop
    // it.
    sendTimer = new QTimer(this);
    sendTimer->setObjectName(QStringLiteral("sendTimer"));
    connect(sendTimer, &QTimer::timeout, this, &ClockSetupDlg::sendTimeout);

    // The position in each list is the value kept in the record, so the order of the entries here
    // must match what getWeekRule and getDayRule store and readClockSetup selects.
    for (QComboBox* months : {comboBoxMonth, comboBoxEndMonth, comboBoxMonth_2, comboBoxEndMonth_2}) {
        for (int i = 0; i < 12; ++i)
            months->addItem(monthName(i));
    }
    for (QComboBox* weeks : {comboBoxWeek, comboBoxEndWeek}) {
        for (const char* text : kWeekOrdinalWords)
            weeks->addItem(QLatin1String(text));
    }
    for (QComboBox* weekdays : {comboBoxDay_2, comboBoxEndDay_2}) {
        for (int i = 0; i < 7; ++i)
            weekdays->addItem(dayName(i));
    }
    // Day 1 stands at index 0, so the record holds the day less one; checkDates adds the one back.
    for (QComboBox* days : {comboBoxDay, comboBoxEndDay}) {
        for (int day = 1; day <= 31; ++day)
            days->addItem(QString::asprintf("%d", day));
    }
    // Comes after the lists are filled, since an index set on an empty combo box selects nothing.
    // These values stay on show if no stored record can be read later.
    setTimeZoneDefaults(QTimeZone::systemTimeZone());
}

// Both month pairs get the same months, so that either kind of rule starts from the zone's. The
// day-of-month lists are left alone, and daylight saving is switched on here only for an offset
// other than 0, never off.
void ClockSetupDlg::setTimeZoneDefaults(const QTimeZone& zone)
{
    const ZoneDstRule rule = zoneDstRule(zone).value_or(ZoneDstRule{});
    comboBoxMonth->setCurrentIndex(monthIndex(rule.startDate));
    comboBoxMonth_2->setCurrentIndex(monthIndex(rule.startDate));
    comboBoxEndMonth->setCurrentIndex(monthIndex(rule.endDate));
    comboBoxEndMonth_2->setCurrentIndex(monthIndex(rule.endDate));
    comboBoxWeek->setCurrentIndex(rule.startWeek);
    comboBoxEndWeek->setCurrentIndex(rule.endWeek);
    comboBoxDay_2->setCurrentIndex(rule.startDate.isValid() ? weekDayIndex(rule.startDate) : 0);
    comboBoxEndDay_2->setCurrentIndex(rule.endDate.isValid() ? weekDayIndex(rule.endDate) : 0);
    // 90 minutes become 01:30. An offset above two hours is cut back to 02:00 by
    // timeEditOffset_valueChanged.
    timeEditOffset->setTime(QTime(rule.offsetMinutes / 60, rule.offsetMinutes % 60));
    // Seconds are dropped so that the comparison below sees only hours and minutes. A missing time
    // counts as 00:00.
    const QTime start = rule.startTime.isValid() ? QTime(rule.startTime.hour(), rule.startTime.minute()) : QTime(0, 0);
    const QTime end = rule.endTime.isValid() ? QTime(rule.endTime.hour(), rule.endTime.minute()) : QTime(0, 0);
    timeEditStart->setTime(start);
    // Set after the start time, because a start time change is copied into the end time while
    // checkBoxSameAsStartTime is checked.
    timeEditEnd->setTime(end);
    checkBoxSameAsStartTime->setChecked(start == end);
    // Last, because switching daylight saving on runs buttonGroupDST_toggled, which looks at the
    // two times and at checkBoxSameAsStartTime.
    if (rule.offsetMinutes != 0)
        checkBoxEnableDST->setChecked(true);
}

// The pointers are cleared, so a second call finds nothing to stop. Deleting the progress dialog
// clears its QPointer, and deleting a null one does nothing.
void ClockSetupDlg::destroy()
{
    for (QTimer* timer : {sysClockTimer, sendTimer}) {
        if (timer) {
            timer->stop();
            timer->disconnect();
            delete timer;
        }
    }
    sysClockTimer = nullptr;
    sendTimer = nullptr;
    delete m_progress.data();
}

bool ClockSetupDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

// The members are assigned only once both interfaces are found, so a failed call leaves the dialog
// with the document it had before. A clock record that can't be read is not a failure here,
// because setupDialog ignores that result.
bool ClockSetupDlg::initialize(IUnknown* document)
{
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    KXComPtr<IKXEventList> list = held.query<IKXEventList>();
    if (!list)
        return false;
    KXComPtr<IKXClientServices> services = held.query<IKXClientServices>();
    if (!services)
        return false;
    m_document = held;
    m_eventList = list;
    m_clientServices = services;
    return setupDialog();
}

bool ClockSetupDlg::maySetClock()
{
    return hasAccessRight(m_eventList, 0x01);
}

bool ClockSetupDlg::setupDialog()
{
    // Without the right the dialog still opens and shows the clock and the stored record.
    // sendClockSetup asks for the right again before it writes.
    if (!maySetClock()) {
        buttonGroupClockSetup->setEnabled(false);
        checkBoxEnableDST->setEnabled(false);
        buttonOk->setEnabled(false);
    }
    showComputerClock();
    // Single shot: sysClockTimeout starts the next interval itself after each display.
    sysClockTimer->setSingleShot(true);
    sysClockTimer->start(clockTickMs);
    readClockSetup();
    // Follows readClockSetup, whose changes to the radio buttons and the group can move the focus
    // elsewhere.
    checkBoxSendSync->setFocus();
    return true;
}

void ClockSetupDlg::showComputerClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    textLabelPcSysClockDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    textLabelPcSysClockTime->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void ClockSetupDlg::sysClockTimeout()
{
    sysClockTimer->stop();
    showComputerClock();
    sysClockTimer->start(clockTickMs);
}

// Returns false when the record can't be read, and the controls then keep what init gave them.
// Whether Send is enabled is settled before that, as it depends on the devices and not on the
// record.
bool ClockSetupDlg::readClockSetup()
{
    pushButtonSend->setEnabled(anyDeviceConnected());
    KXClockInfo clock;
    DocPath none(QString{});
    if (!m_clientServices
        || FAILED(m_clientServices->Get(&DocGuid::Clock, none.record(), int(kxClockRecordSize), clock.record())))
        return false;
    const tagKXCLOCK& r = *clock.record();
    if (r.flags & 0x1)
        checkBoxSendSync->setChecked(true);
    // The stored time of day is used only with this flag; checking the box also enables the time
    // field through its slot.
    if (r.flags & 0x2) {
        checkBoxAutoSendTime->setChecked(true);
        timeEditAutoSendTime->setTime(recordTime(r.hour, r.minute));
    }
    timeEditOffset->setTime(recordTime(r.dstOffsetHour, r.dstOffsetMinute));
    // Start before end: with checkBoxSameAsStartTime still checked, a start of 02:00 is copied
    // into the end field, and a stored end of 03:00 must then replace it.
    timeEditStart->setTime(recordTime(r.dstStartHour, r.dstStartMinute));
    timeEditEnd->setTime(recordTime(r.dstEndHour, r.dstEndMinute));
    // dstByDay selects the layout of dstDates. With 0 it is month, week, weekday for the start and
    // the same three for the end. Otherwise it is month and day, twice, all counted from 0: 2, 9,
    // 10, 4 means 10 March to 5 November.
    if (r.dstByDay == 0) {
        // The other group is disabled by a direct call, because a radio button that was already
        // off emits no signal.
        radioButtonDay_stateChanged(Qt::Unchecked);
        radioButtonDayOfWeek->setChecked(true);
        comboBoxWeek->setCurrentIndex(r.dstDates[1]);
        comboBoxDay_2->setCurrentIndex(r.dstDates[2]);
        comboBoxMonth_2->setCurrentIndex(r.dstDates[0]);
        comboBoxEndWeek->setCurrentIndex(r.dstDates[4]);
        comboBoxEndDay_2->setCurrentIndex(r.dstDates[5]);
        comboBoxEndMonth_2->setCurrentIndex(r.dstDates[3]);
    } else {
        radioButtonDayOfWeek_stateChanged(Qt::Unchecked);
        radioButtonDay->setChecked(true);
        comboBoxMonth->setCurrentIndex(r.dstDates[0]);
        comboBoxDay->setCurrentIndex(r.dstDates[1]);
        comboBoxEndMonth->setCurrentIndex(r.dstDates[2]);
        comboBoxEndDay->setCurrentIndex(r.dstDates[3]);
    }
    // When this switches the group on, buttonGroupDST_toggled finds the stored rule's radio button
    // already chosen and enables the group that goes with it.
    checkBoxEnableDST->setChecked(r.dstEnable != 0);
    // Not read from the record but worked out from the two times, as setTimeZoneDefaults does.
    checkBoxSameAsStartTime->setChecked(timeEditEnd->time() == timeEditStart->time());
    return true;
}

// States 1 to 3 count as connected. The answer is false without devices, and also when the list or
// a status can't be read before a connected device is found.
bool ClockSetupDlg::anyDeviceConnected()
{
    KXDevData devices;
    DocPath all(QString{});
    if (!m_eventList || !getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        LONG state = 0;
        if (!readDeviceStatus(m_eventList.get(), guidToString(devices.items()[i].id), state))
            return false;
        if (state >= 1 && state <= 3)
            return true;
    }
    return false;
}

void ClockSetupDlg::checkBoxEnableDST_toggled(bool on)
{
    // The group's toggled signal does the rest in buttonGroupDST_toggled; if the group is already
    // in this state, nothing further happens.
    buttonGroupDST->setChecked(on);
}

void ClockSetupDlg::buttonGroupDST_toggled(bool on)
{
    // Switching the group on enables its children, the end time among them. With equal times it is
    // disabled again here; with 02:00 and 03:00 the box is cleared instead, so that both times are
    // kept.
    if (checkBoxSameAsStartTime->isChecked()) {
        if (timeEditStart->time() == timeEditEnd->time())
            checkBoxSameAsStartTime_toggled(true);
        else
            checkBoxSameAsStartTime->setChecked(false);
    }
    // The group gives back only what it disabled itself; a rule group that
    // was disabled on its own is set here, with the one not chosen disabled.
    buttonGroupDayOfTheWeek->setEnabled(on && radioButtonDayOfWeek->isChecked());
    buttonGroupDay->setEnabled(on && !radioButtonDayOfWeek->isChecked());
    if (!on)
        checkBoxEnableDST->setFocus();
}

// A rule group is enabled only while daylight saving is: the checkable group
// disables its children one by one, and a child can be enabled again on its
// own.
void ClockSetupDlg::radioButtonDayOfWeek_stateChanged(int state)
{
    buttonGroupDayOfTheWeek->setEnabled(state == checkedState && buttonGroupDST->isChecked());
    if (state == checkedState)
        comboBoxWeek->setFocus();
}

void ClockSetupDlg::radioButtonDay_stateChanged(int state)
{
    buttonGroupDay->setEnabled(state == checkedState && buttonGroupDST->isChecked());
    if (state == checkedState)
        comboBoxMonth->setFocus();
}

void ClockSetupDlg::checkBoxSameAsStartTime_toggled(bool on)
{
    // While daylight saving is off the end field must stay disabled with the group.
    // buttonGroupDST_toggled applies this box again when the group is switched on.
    if (!checkBoxEnableDST->isChecked())
        return;
    timeEditEnd->setEnabled(!on);
    if (on)
        timeEditEnd->clearFocus();
}

void ClockSetupDlg::timeEditStart_valueChanged(const QTime& time)
{
    if (checkBoxSameAsStartTime->isChecked())
        timeEditEnd->setTime(time);
}

void ClockSetupDlg::timeEditOffset_valueChanged(const QTime& time)
{
    // 02:00 itself passes, 02:01 is cut back. The nested call made by setting the limit therefore
    // ends here, and the next accepted change removes the message.
    if (time <= longestOffset) {
        textLabelOffsetReason->clear();
        return;
    }
    // Taking the limit back comes through here again and clears the line:
    // the reason is said after it. Computed, as the limit is the code's.
    timeEditOffset->setTime(longestOffset);
    textLabelOffsetReason->setText(
        tr("The offset is at most %1 (hr.min).").arg(longestOffset.toString(QStringLiteral("HH:mm"))));
}

void ClockSetupDlg::checkBoxAutoSendTime_toggled(bool on)
{
    timeEditAutoSendTime->setEnabled(on);
    textLabelAutoSendTime->setEnabled(on);
    if (!on)
        timeEditAutoSendTime->clearFocus();
}

// Only a rule by day of the month can name a date that doesn't exist: month index 3 with day index
// 30 is 31 April and fails. The focus goes to the day at fault, and sendClockSetup shows the
// message.
bool ClockSetupDlg::checkDates()
{
    if (!checkBoxEnableDST->isChecked() || !radioButtonDay->isChecked())
        return true;
    // A leap year, so that 29 February passes.
    constexpr int anyLeapYear = 2000;
    if (!QDate::isValid(anyLeapYear, comboBoxMonth->currentIndex() + 1, comboBoxDay->currentIndex() + 1)) {
        comboBoxDay->setFocus();
        return false;
    }
    if (!QDate::isValid(anyLeapYear, comboBoxEndMonth->currentIndex() + 1, comboBoxEndDay->currentIndex() + 1)) {
        comboBoxEndDay->setFocus();
        return false;
    }
    return true;
}

// Fills a whole record of its own so that the fields can be set by name, then copies out its tail
// of 40 - 16 = 24 bytes; dst must have room for them. Bytes of dstDates that the chosen layout
// doesn't use stay 0.
void ClockSetupDlg::getDstRule(BYTE* dst)
{
    // dst is bytes 16 to 39 of a record.
    tagKXCLOCK r{};
    r.dstEnable = checkBoxEnableDST->isChecked() ? 1 : 0;
    r.dstOffsetHour = BYTE(timeEditOffset->time().hour());
    r.dstOffsetMinute = BYTE(timeEditOffset->time().minute());
    r.dstStartHour = BYTE(timeEditStart->time().hour());
    r.dstStartMinute = BYTE(timeEditStart->time().minute());
    r.dstEndHour = BYTE(timeEditEnd->time().hour());
    r.dstEndMinute = BYTE(timeEditEnd->time().minute());
    if (radioButtonDayOfWeek->isChecked()) {
        r.dstByDay = 0;
        getWeekRule(r.dstDates, true);
        // A week rule takes three bytes, so the end starts at index 3; a day rule takes two, so
        // its end starts at index 2. readClockSetup relies on these positions.
        getWeekRule(r.dstDates + 3, false);
    } else {
        r.dstByDay = 1;
        getDayRule(r.dstDates, true);
        getDayRule(r.dstDates + 2, false);
    }
    constexpr std::size_t dstPart = offsetof(tagKXCLOCK, dstEnable);
    std::memcpy(dst, reinterpret_cast<const BYTE*>(&r) + dstPart, sizeof r - dstPart);
}

void ClockSetupDlg::getWeekRule(BYTE* rule, bool start)
{
    rule[0] = BYTE((start ? comboBoxMonth_2 : comboBoxEndMonth_2)->currentIndex());
    rule[1] = BYTE((start ? comboBoxWeek : comboBoxEndWeek)->currentIndex());
    rule[2] = BYTE((start ? comboBoxDay_2 : comboBoxEndDay_2)->currentIndex());
}

// Indexes are stored, not calendar numbers: the 31st goes in as 30.
void ClockSetupDlg::getDayRule(BYTE* rule, bool start)
{
    rule[0] = BYTE((start ? comboBoxMonth : comboBoxEndMonth)->currentIndex());
    rule[1] = BYTE((start ? comboBoxDay : comboBoxEndDay)->currentIndex());
}
