/*
 * Loads a scheduled event into the form's controls, keeps those controls consistent while the user
 * edits, and writes the result back into an event record. The enabled states come from radio
 * button slots that trigger one another, so the order of calls in setEvent and in those slots
 * matters. The repeat exceptions live in m_exceptions: a change of cycle empties the list, the
 * exception dialog replaces it and getEvent copies it out. getEvent serves both the caller and the
 * exception button, which passes a temporary record on to the exception dialog.
 */
#include "AddEventDlg.h"

#include "EventExceptionDlg.h"
#include "EventTexts.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "Windows1252.h"

#include "ComRuntime.h"

#include <QButtonGroup>
#include <QDate>
#include <QTime>

#include <cstring>

namespace {

// Days of each month in the day row; February always has 29, since the rule
// repeats over leap and common years alike.
constexpr int daysOfMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The start of text whose 8-bit form fits in bytes, cut between characters.
QString cutToBytes(const QString& text, int bytes)
{
    // Takes a surrogate pair as one unit, so the cut never leaves half a pair. With a limit of 40
    // and 39 bytes used, a one-byte character still fits, and the next one ends the loop at 41.
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype next = end + (text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1);
        const int size = int(encodeWindows1252(text.mid(end, next - end)).size());
        if (used + size > bytes)
            break;
        used += size;
        end = next;
    }
    return text.left(end);
}

} // namespace

AddEventDlg::AddEventDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(559, 659), [this] {
        m_cycles = new QButtonGroup(this);
        m_cycles->addButton(radioButtonYear, YearCycle);
        m_cycles->addButton(radioButtonMonth, MonthCycle);
        m_cycles->addButton(radioButtonWeek, WeekCycle);
        m_cycles->addButton(radioButtonDaily, DayCycle);
        m_cycles->addButton(radioButtonHour, HourCycle);
    });
    // Connected before initControls runs, since checking the default buttons there relies on the
    // slots to set the enabled states.
    connectSlots();
    initControls();
}

AddEventDlg::~AddEventDlg() = default;

void AddEventDlg::connectSlots()
{
    connect(lineEditEventName, &QLineEdit::textChanged, this, &AddEventDlg::lineEditEventName_textChanged);
    connect(groupBoxRepeatEvent, &QGroupBox::toggled, this, &AddEventDlg::groupBoxRepeatEvent_toggled);
    using Slot = void (AddEventDlg::*)(int);
    // The year button and radioButtonDayOfWeek have no entry: a change to them is noticed through
    // the button that goes off, which is why the slots also handle state 0.
    const std::pair<QRadioButton*, Slot> states[] = {
        {radioButtonMonth, &AddEventDlg::radioButtonMonth_stateChanged},
        {radioButtonWeek, &AddEventDlg::radioButtonWeek_stateChanged},
        {radioButtonDaily, &AddEventDlg::radioButtonDaily_stateChanged},
        {radioButtonHour, &AddEventDlg::radioButtonHour_stateChanged},
        {radioButtonDay, &AddEventDlg::radioButtonRightDay_stateChanged},
    };
    // A radio button reports its state as a check box does: 2 on, 0 off.
    for (const auto& [button, slot] : states)
        connect(button, &QRadioButton::toggled, this, [this, slot = slot](bool on) { (this->*slot)(on ? 2 : 0); });
    connect(comboBoxOnMonth, qOverload<int>(&QComboBox::activated), this, &AddEventDlg::comboBoxOnMonth_activated);
    connect(pushButtonException, &QPushButton::clicked, this, &AddEventDlg::pushButtonException_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &AddEventDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &AddEventDlg::pushButtonCancel_clicked);
}

// Events store positions in these lists, not texts, so order and length must stay: entry 0 is the
// first month, week word or weekday, and day 1 is entry 0.
void AddEventDlg::languageChange()
{
    FormDialog::languageChange();
    // The month and weekday names are the program's shared ones, the week
    // words those of the event texts, the days numbers.
    for (QComboBox* months : {comboBoxOnMonth, comboBoxUnderMonth}) {
        months->clear();
        for (int i = 0; i < 12; ++i)
            months->addItem(monthName(i));
    }
    comboBoxUnderWeek->clear();
    for (int i = 0; i < 6; ++i)
        comboBoxUnderWeek->addItem(weekOrdinalWord(i));
    comboBoxUnderWeekNumber->clear();
    for (int i = 0; i < 7; ++i)
        comboBoxUnderWeekNumber->addItem(dayName(i));
    fillDays(31);
}

void AddEventDlg::fillDays(int count)
{
    comboBoxOnDay->clear();
    for (int day = 1; day <= count; ++day)
        comboBoxOnDay->addItem(QString::number(day));
}

void AddEventDlg::initControls()
{
    m_host = {};
    m_eventList = {};
    m_clientServices = {};
    m_nameValid = false;
    m_repeat = false;
    m_available = 0;
    m_ownCount = 0;
    radioButtonYear->setChecked(true);
    radioButtonDay->setChecked(true);
    // Called by hand because the signal comes only when the check changes, while m_repeat and the
    // enabled states must match the box from the start.
    groupBoxRepeatEvent_toggled(groupBoxRepeatEvent->isChecked());
    m_exceptions.clear();
}

bool AddEventDlg::initialize(IUnknown* host)
{
    if (!host)
        return false;
    KXComPtr<IUnknown> held(host);
    KXComPtr<IKXEventList> list = held.query<IKXEventList>();
    KXComPtr<IKXClientServices> services = held.query<IKXClientServices>();
    if (!list || !services)
        return false;
    // The members change only once both interfaces are there, so a failed call leaves the earlier
    // ones in place.
    m_host = held;
    m_eventList = list;
    m_clientServices = services;
    return true;
}

void AddEventDlg::setEvent(const tagKXEVT_ITEM& event)
{
    // The caption says that an existing event is being changed.
    setWindowTitle(QStringLiteral("Edit Event"));
    m_exceptions.clear();
    lineEditEventName->setText(wideToString(event.name));
    comboBoxOperation->setCurrentIndex(int(event.operation));
    groupBoxRepeatEvent->setChecked(event.repeat != 0);
    if (event.repeat == 0) {
        // A single date counts month and day from 1, as QDate does, while the repeat fields below
        // are list positions from 0.
        calender->setDate(QDate(event.year, event.month, event.day));
        timeEditTime->setTime(QTime(event.hour, event.minute, event.second));
        return;
    }
    if (QAbstractButton* cycle = m_cycles->button(int(event.cycle)))
        cycle->setChecked(true);
    if (event.byWeekday == 1)
        radioButtonDayOfWeek->setChecked(true);
    else
        radioButtonDay->setChecked(true);
    // Both forms share cycleMonth and cycleDay, so the lists of both are set and only the checked
    // form counts. A cycleDay of 4 selects day 5 in one list and the fifth weekday in the other.
    comboBoxOnMonth->setCurrentIndex(event.cycleMonth);
    comboBoxUnderMonth->setCurrentIndex(event.cycleMonth);
    comboBoxUnderWeek->setCurrentIndex(event.cycleWeek);
    comboBoxOnDay->setCurrentIndex(event.cycleDay);
    comboBoxUnderWeekNumber->setCurrentIndex(event.cycleDay);
    timeEditTime->setTime(QTime(event.cycleHour, event.cycleMinute, event.cycleSecond));
    // Choosing the cycle above empties the list: the event's own come last.
    for (DWORD i = 0; event.exceptions && i < event.exceptionCount; ++i)
        m_exceptions.append(event.exceptions[i]);
}

void AddEventDlg::setFocusField(int field)
{
    switch (field) {
    case 0:
        lineEditEventName->setFocus();
        break;
    case 1:
        comboBoxOperation->setFocus();
        break;
    case 2:
        if (groupBoxRepeatEvent->isChecked())
            groupBoxRepeatEvent->setFocus();
        else
            calender->setFocus();
        break;
    case 3:
        timeEditTime->setFocus();
        break;
    default:
        break;
    }
}

void AddEventDlg::setExceptionBudget(unsigned available, unsigned ownCount)
{
    // The two are added up as the exception dialog's limit, since the event's own exceptions are
    // already among its entries: 3 free and 2 own allow 5 in the list.
    m_available = available;
    m_ownCount = ownCount;
}

// On false the record is only partly filled but may already own a new name, so the caller still
// has to free it, as pushButtonException_clicked does. It must come in zeroed or valid, because
// its old pointers are freed first.
bool AddEventDlg::getEvent(tagKXEVT_ITEM& event)
{
    // What the record owned goes; its plain fields of the other form stay.
    CoTaskMemFree(event.name);
    event.name = nullptr;
    // Tested before repeat is overwritten below: the exceptions pointer is taken as owned only in
    // a record that came in as repeating.
    if (event.repeat != 0)
        CoTaskMemFree(event.exceptions);
    event.exceptions = nullptr;
    event.exceptionCount = 0;

    event.name = toWideString(lineEditEventName->text());
    const int operation = comboBoxOperation->currentIndex();
    if (operation != 0 && operation != 1)
        return false;
    event.operation = operation;
    event.enabled = 1;
    event.repeat = m_repeat ? 1 : 0;
    const QTime time = timeEditTime->time();
    if (!m_repeat) {
        const QDate date = calender->date();
        event.year = WORD(date.year());
        event.month = BYTE(date.month());
        event.day = BYTE(date.day());
        event.hour = BYTE(time.hour());
        event.minute = BYTE(time.minute());
        event.second = BYTE(time.second());
        return true;
    }
    const int cycle = m_cycles->checkedId();
    // checkedId is -1 when no cycle button is checked, which this test refuses too.
    if (cycle < YearCycle || cycle > HourCycle)
        return false;
    event.cycle = cycle;
    event.byWeekday = radioButtonDayOfWeek->isChecked() ? 1 : 0;
    if (event.byWeekday) {
        event.cycleMonth = BYTE(comboBoxUnderMonth->currentIndex());
        event.cycleWeek = BYTE(comboBoxUnderWeek->currentIndex());
        event.cycleDay = BYTE(comboBoxUnderWeekNumber->currentIndex());
    } else {
        event.cycleMonth = BYTE(comboBoxOnMonth->currentIndex());
        event.cycleDay = BYTE(comboBoxOnDay->currentIndex());
    }
    event.cycleHour = BYTE(time.hour());
    event.cycleMinute = BYTE(time.minute());
    event.cycleSecond = BYTE(time.second());
    if (!m_exceptions.isEmpty()) {
        // The records go out as one block from the COM allocator, to match the CoTaskMemFree
        // above. The count is set only with the block, so an empty list or a failed allocation
        // leaves null and 0.
        const size_t size = sizeof(tagKXEX_EVT) * size_t(m_exceptions.size());
        auto* block = static_cast<tagKXEX_EVT*>(CoTaskMemAlloc(size));
        if (!block)
            return false;
        std::memcpy(block, m_exceptions.constData(), size);
        event.exceptions = block;
        event.exceptionCount = DWORD(m_exceptions.size());
    }
    return true;
}

void AddEventDlg::lineEditEventName_textChanged(const QString& text)
{
    if (encodeWindows1252(text).size() <= nameBytes)
        return;
    // setText emits textChanged again, so this slot runs a second time, finds the text short
    // enough and returns.
    lineEditEventName->setText(cutToBytes(text, nameBytes));
}

// An hourly event has no hour to choose, so only minutes and seconds are shown. The repeat box and
// the hour button both call this, since either can change the answer.
void AddEventDlg::showHourly(bool hourly)
{
    timeEditTime->setDisplayFormat(hourly ? QStringLiteral("mm:ss") : QStringLiteral("HH:mm:ss"));
    // The format note follows the time edit's fields.
    textLabelTime->setText(hourly ? QStringLiteral("(min:sec)") : QStringLiteral("(hr:min:sec)"));
}

void AddEventDlg::groupBoxRepeatEvent_toggled(bool on)
{
    buttonGroupCycle->setEnabled(on);
    buttonGroupDay->setEnabled(on);
    calender->setEnabled(!on);
    showHourly(on && radioButtonHour->isChecked());
    pushButtonException->setEnabled(on);
    // The exceptions stay in the list while repeating is off, and getEvent and exceptionCount
    // leave them out.
    m_repeat = on;
}

// The button that goes off is told before the one that comes on, so a slot at state 0 may enable
// lists that the next slot disables again: from week to month, comboBoxUnderMonth is enabled and
// then greyed.
void AddEventDlg::radioButtonMonth_stateChanged(int state)
{
    if (state == 2) {
        comboBoxOnMonth->setEnabled(false);
        comboBoxUnderMonth->setEnabled(false);
    } else if (radioButtonDay->isChecked()) {
        comboBoxOnMonth->setEnabled(true);
    } else {
        comboBoxUnderMonth->setEnabled(true);
    }
    // Exceptions belong to one cycle. Leaving the month cycle clears them as well as entering it,
    // which also covers a switch to year, whose button has no slot.
    m_exceptions.clear();
}

void AddEventDlg::radioButtonWeek_stateChanged(int state)
{
    if (state == 2) {
        // Comes before the lists are disabled: if radioButtonDay goes off here, its slot enables
        // comboBoxUnderWeek, which the loop must then disable.
        radioButtonDayOfWeek->setChecked(true);
        radioButtonDay->setEnabled(false);
        for (QComboBox* list : {comboBoxOnMonth, comboBoxOnDay, comboBoxUnderMonth, comboBoxUnderWeek})
            list->setEnabled(false);
    } else {
        radioButtonDay->setEnabled(true);
        const bool byDay = radioButtonDay->isChecked();
        comboBoxOnMonth->setEnabled(byDay);
        comboBoxOnDay->setEnabled(byDay);
        comboBoxUnderMonth->setEnabled(!byDay);
        comboBoxUnderWeek->setEnabled(!byDay);
    }
    m_exceptions.clear();
}

void AddEventDlg::radioButtonDaily_stateChanged(int state)
{
    buttonGroupDay->setEnabled(state != 2);
    m_exceptions.clear();
}

void AddEventDlg::radioButtonHour_stateChanged(int state)
{
    buttonGroupDay->setEnabled(state != 2);
    showHourly(state == 2);
    m_exceptions.clear();
}

void AddEventDlg::radioButtonRightDay_stateChanged(int state)
{
    // The month lists count only in the yearly cycle, so they follow radioButtonYear while the day
    // lists follow this button.
    const bool yearly = radioButtonYear->isChecked();
    if (state == 2) {
        comboBoxOnMonth->setEnabled(yearly);
        comboBoxOnDay->setEnabled(true);
        comboBoxUnderMonth->setEnabled(false);
        comboBoxUnderWeek->setEnabled(false);
        comboBoxUnderWeekNumber->setEnabled(false);
    } else {
        comboBoxOnMonth->setEnabled(false);
        comboBoxOnDay->setEnabled(false);
        comboBoxUnderMonth->setEnabled(yearly);
        comboBoxUnderWeek->setEnabled(true);
        comboBoxUnderWeekNumber->setEnabled(true);
    }
}

void AddEventDlg::comboBoxOnMonth_activated(int index)
{
    // Read before the clear, to look the day up again in the new list. Day 15 is kept in February,
    // while 31 is not found among the 29 days and falls back to entry 0, day 1.
    const QString previous = comboBoxOnDay->currentText();
    comboBoxOnDay->clear();
    if (index < 0 || index > 11)
        return;
    fillDays(daysOfMonth[index]);
    const int again = comboBoxOnDay->findText(previous);
    comboBoxOnDay->setCurrentIndex(again >= 0 ? again : 0);
}

void AddEventDlg::pushButtonException_clicked()
{
    tagKXEVT_ITEM event{};
    if (!getEvent(event)) {
        freeEvtItemRecord(&event);
        return;
    }
    GuardedRun<EventExceptionDlg> run(
        new EventExceptionDlg(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    run->setEvent(event);
    run->setMaxCount(m_available + m_ownCount);
    // Freed before the dialog runs, so the dialog must not hold pointers into this record.
    freeEvtItemRecord(&event);
    if (run.exec(m_exceptionRunner) == QDialog::Accepted)
        run->takeExceptions(m_exceptions);
}

bool AddEventDlg::validateName()
{
    if (lineEditEventName->text().isEmpty()) {
        criticalBoxWithTexts(this, QStringLiteral("Enter Event name."));
        return false;
    }
    return true;
}

void AddEventDlg::pushButtonOK_clicked()
{
    if (!validateName())
        return;
    // Set before accept, since the result code is the same for both buttons.
    m_nameValid = true;
    accept();
}

void AddEventDlg::pushButtonCancel_clicked()
{
    // The scheduler window tells OK from Cancel by nameValid alone.
    accept();
}
