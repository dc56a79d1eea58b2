/*
 * Edits the list of exceptions to one repeating event. setEvent loads the event's exceptions and
 * limits the kinds on offer to those that fit its cycle, the Add and Remove buttons change the
 * list, and takeExceptions hands the result to the caller. m_entries holds the records and listBox
 * their lines; an entry points to its list item, so the two have to change together. setMaxCount
 * belongs after setEvent, because it sets the Add button from the entries already loaded.
 */
#include "EventExceptionDlg.h"

#include "EventTexts.h"
#include "GuidPath.h"
#include "MyMessageBox.h"

#include <QButtonGroup>
#include <QDate>
#include <QListWidgetItem>
#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE unusedExceptionField = 0xFF;

// Sets all bytes to 0xFF, so a WORD such as the year reads 0xFFFF. Zero is a real month, week,
// weekday or hour here and cannot serve as the mark for an unused field.
tagKXEX_EVT emptyException()
{
    tagKXEX_EVT record;
    std::memset(&record, unusedExceptionField, sizeof record);
    return record;
}

} // namespace

EventExceptionDlg::EventExceptionDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(613, 508), [this] {
        m_choices = new QButtonGroup(this);
        m_choices->addButton(radioButtonDay, DateChoice);
        m_choices->addButton(radioButtonYear, YearChoice);
        m_choices->addButton(radioButtonMonth, MonthChoice);
        m_choices->addButton(radioButtonWeek, WeekChoice);
        m_choices->addButton(radioButtonDayOfWeek, WeekdayChoice);
        m_choices->addButton(radioButtonHour, HourChoice);
    });
    connectChoices();
    connect(listBox, &QListWidget::itemSelectionChanged, this, &EventExceptionDlg::listBox_selectionChanged);
    connect(pushBtnAdd, &QPushButton::clicked, this, &EventExceptionDlg::pushBtnAdd_clicked);
    connect(pushBtnRemove, &QPushButton::clicked, this, &EventExceptionDlg::pushBtnRemove_clicked);
    connect(buttonOk, &QPushButton::clicked, this, &EventExceptionDlg::buttonOk_clicked);
    connect(buttonCancel, &QPushButton::clicked, this, &EventExceptionDlg::buttonCancel_clicked);
    init();
}

EventExceptionDlg::~EventExceptionDlg() = default;

void EventExceptionDlg::connectChoices()
{
    using Slot = void (EventExceptionDlg::*)(int);
    const std::pair<QRadioButton*, Slot> choiceSlots[] = {
        {radioButtonDay, &EventExceptionDlg::radioButtonDay_stateChanged},
        {radioButtonYear, &EventExceptionDlg::radioButtonYear_stateChanged},
        {radioButtonMonth, &EventExceptionDlg::radioButtonMonth_stateChanged},
        {radioButtonWeek, &EventExceptionDlg::radioButtonWeek_stateChanged},
        {radioButtonDayOfWeek, &EventExceptionDlg::radioButtonDayOfWeek_stateChanged},
        {radioButtonHour, &EventExceptionDlg::radioButtonHour_stateChanged},
    };
    // A radio button reports its state as a check box does: 2 on, 0 off.
    for (const auto& [button, slot] : choiceSlots)
        connect(button, &QRadioButton::toggled, this, [this, slot = slot](bool on) { (this->*slot)(on ? 2 : 0); });
}

void EventExceptionDlg::languageChange()
{
    FormDialog::languageChange();
    // The month and weekday names are the program's shared ones, the week
    // words those of the event texts.
    comboBoxMonth->clear();
    // The positions in these lists are what the exception records store, so their order must not
    // change.
    for (int i = 0; i < 12; ++i)
        comboBoxMonth->addItem(monthName(i));
    comboBoxWeek->clear();
    for (int i = 0; i < 6; ++i)
        comboBoxWeek->addItem(weekWord(i));
    comboBoxDay->clear();
    for (int i = 0; i < 7; ++i)
        comboBoxDay->addItem(dayName(i));
}

void EventExceptionDlg::init()
{
    listBox->clear();
    m_entries.clear();
    spinBoxYear->setValue(QDate::currentDate().year());
    m_maxCount = 0;
}

// Entries are added to those already there and choices are only disabled, not enabled again, so a
// dialog object serves one event.
void EventExceptionDlg::setEvent(const tagKXEVT_ITEM& event)
{
    // Kept because the text of an hour exception added later is built from the event.
    m_event.assign(event);
    const tagKXEVT_ITEM& copy = *m_event.record();
    for (DWORD i = 0; event.exceptions && i < event.exceptionCount; ++i)
        append(event.exceptions[i], exceptionText(event.exceptions[i], copy));

    struct Offer {
        QRadioButton* on;
        QList<QRadioButton*> disabled;
    };
    // Indexed by event.cycle, so the rows must stay in the order year, month, week, day, hour.
    // Cycle 3, daily, checks radioButtonDay and disables the year and hour choices. A row must not
    // disable the button it checks.
    const Offer offers[] = {
        {radioButtonYear, {radioButtonDay, radioButtonMonth, radioButtonWeek, radioButtonDayOfWeek, radioButtonHour}},
        {radioButtonMonth, {radioButtonYear, radioButtonWeek, radioButtonDayOfWeek, radioButtonHour}},
        {radioButtonWeek, {radioButtonYear, radioButtonDayOfWeek, radioButtonHour}},
        {radioButtonDay, {radioButtonYear, radioButtonHour}},
        {radioButtonHour, {radioButtonYear}},
    };
    // A cycle outside the table leaves the choices as they are.
    if (event.cycle < 0 || event.cycle > 4)
        return;
    const Offer& offer = offers[event.cycle];
    offer.on->setChecked(true);
    for (QRadioButton* button : offer.disabled)
        button->setEnabled(false);
}

void EventExceptionDlg::setMaxCount(unsigned maxCount)
{
    m_maxCount = maxCount;
    updateAddButton();
}

bool EventExceptionDlg::takeExceptions(QList<tagKXEX_EVT>& list)
{
    list.clear();
    for (const Entry& entry : std::as_const(m_entries))
        list.append(entry.record);
    // Clearing the list box deletes the items the entries point to, so both are emptied together.
    // After the call the dialog holds no exceptions.
    m_entries.clear();
    listBox->clear();
    updateAddButton();
    return true;
}

// Sets all six editors each time, so nothing stays enabled from the choice before. That is why the
// slots below act only on state 2.
void EventExceptionDlg::enableEditors(bool calendar, bool year, bool month, bool week, bool weekday, bool hour)
{
    calender->setEnabled(calendar);
    spinBoxYear->setEnabled(year);
    comboBoxMonth->setEnabled(month);
    comboBoxWeek->setEnabled(week);
    comboBoxDay->setEnabled(weekday);
    timeEdit->setEnabled(hour);
}

void EventExceptionDlg::radioButtonDay_stateChanged(int state)
{
    if (state == 2)
        enableEditors(true, false, false, false, false, false);
}

void EventExceptionDlg::radioButtonYear_stateChanged(int state)
{
    if (state == 2)
        enableEditors(false, true, false, false, false, false);
}

void EventExceptionDlg::radioButtonMonth_stateChanged(int state)
{
    if (state == 2)
        enableEditors(true, false, true, false, false, false);
}

void EventExceptionDlg::radioButtonWeek_stateChanged(int state)
{
    if (state == 2)
        enableEditors(true, false, false, true, false, false);
}

void EventExceptionDlg::radioButtonDayOfWeek_stateChanged(int state)
{
    if (state == 2)
        enableEditors(false, false, false, false, true, false);
}

void EventExceptionDlg::radioButtonHour_stateChanged(int state)
{
    if (state == 2)
        enableEditors(false, false, false, false, false, true);
}

void EventExceptionDlg::listBox_selectionChanged()
{
    pushBtnRemove->setEnabled(!listBox->selectedItems().isEmpty());
}

// A record without text gets no line and a null item. It still counts towards the limit and is
// returned by takeExceptions, so it is not lost although the user cannot see it.
void EventExceptionDlg::append(const tagKXEX_EVT& record, const QString& line)
{
    QListWidgetItem* item = nullptr;
    if (!line.isEmpty())
        item = new QListWidgetItem(line, listBox);
    m_entries.append({record, item});
}

// Compares only the field that makes up the new record's kind; dates, years and months share the
// last test. A record for the year 2030 alone does not match 3 May 2030, because its month and day
// are 0xFF.
bool EventExceptionDlg::isListed(const tagKXEX_EVT& record) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&record](const Entry& entry) {
        const tagKXEX_EVT& other = entry.record;
        if (record.week != unusedExceptionField)
            return other.week == record.week;
        if (record.weekday != unusedExceptionField)
            return other.weekday == record.weekday;
        if (record.hour != unusedExceptionField)
            return other.hour == record.hour;
        return other.year == record.year && other.month == record.month && other.day == record.day;
    });
}

void EventExceptionDlg::pushBtnAdd_clicked()
{
    tagKXEX_EVT record = emptyException();
    QString line;
    const tagKXEVT_ITEM& event = *m_event.record();
    switch (m_choices->checkedId()) {
    case DateChoice: {
        const QDate date = calender->date();
        record.year = WORD(date.year());
        record.month = BYTE(date.month());
        record.day = BYTE(date.day());
        line = QLocale().toString(date, QLocale::ShortFormat);
        break;
    }
    case YearChoice:
        record.year = WORD(spinBoxYear->value());
        line = QString::number(record.year);
        break;
    case MonthChoice:
        // A month on its own is a list position from 0, unlike the month in a date, which counts
        // from 1.
        record.month = BYTE(comboBoxMonth->currentIndex());
        line = comboBoxMonth->currentText();
        break;
    case WeekChoice:
        record.week = BYTE(comboBoxWeek->currentIndex());
        line = comboBoxWeek->currentText();
        break;
    case WeekdayChoice:
        record.weekday = BYTE(comboBoxDay->currentIndex());
        line = comboBoxDay->currentText();
        break;
    case HourChoice:
        // Only the hour is kept: 14:30 is stored as 14.
        record.hour = BYTE(timeEdit->time().hour());
        line = exceptionText(record, event);
        break;
    default:
        break;
    }
    if (isListed(record)) {
        infoBoxWithTexts(this, QStringLiteral("Same Event Exception already exists!"));
        return;
    }
    // Added by the user, it always gets its line, empty or not, so that the
    // user sees and can remove it.
    m_entries.append({record, new QListWidgetItem(line, listBox)});
    updateAddButton();
}

void EventExceptionDlg::pushBtnRemove_clicked()
{
    // Goes from the last row up, since deleting a row moves those below it.
    for (int row = listBox->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = listBox->item(row);
        if (!item->isSelected())
            continue;
        // The entry goes before its item is deleted, so no entry is left pointing to a deleted
        // item. Entries without a line hold null and never match here.
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [item](const Entry& entry) { return entry.line == item; }),
                        m_entries.end());
        delete item;
        pushBtnAdd->setEnabled(true);
    }
}

void EventExceptionDlg::updateAddButton()
{
    // Entries without a line count too. With a limit of 5 the button is on at 4 entries and off at
    // 5.
    pushBtnAdd->setEnabled(unsigned(m_entries.size()) < m_maxCount);
}

void EventExceptionDlg::buttonOk_clicked()
{
    accept();
}

void EventExceptionDlg::buttonCancel_clicked()
{
    reject();
}
