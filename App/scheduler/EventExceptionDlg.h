#pragma once
// "Event Exception": the years, months, weeks of the month, weekdays, hours
// or single dates on which one repeating event does not run. The kinds on
// offer depend on the event's cycle; an exception already in the list is
// refused, and Add stops at the most exceptions the target may still hold.
// The dialog edits its own copy: the caller takes the list with
// takeExceptions after OK. GUI thread.

#include "FormDialog.h"
#include "KXInfo.h"
#include "KXRecords.h"
#include "ui_EventExceptionDlg.h"

#include <QList>

class QButtonGroup;
class QListWidgetItem;

class EventExceptionDlg : public FormDialog<Ui_EventExceptionDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(EventExceptionDlg)
public:
    // The numbers of the exception kinds in the choice group.
    enum Choice { DateChoice = 0, YearChoice, MonthChoice, WeekChoice, WeekdayChoice, HourChoice };

    explicit EventExceptionDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags flags = {});
    ~EventExceptionDlg() override;

    virtual void setEvent(const tagKXEVT_ITEM& event);
    virtual void setMaxCount(unsigned maxCount);
    [[nodiscard]] int exceptionCount() const { return int(m_entries.size()); }
    // Empties list and moves every exception of the dialog into it, in order.
    virtual bool takeExceptions(QList<tagKXEX_EVT>& list);

    [[nodiscard]] QButtonGroup* choiceGroup() const { return m_choices; }

public slots:
    virtual void radioButtonDay_stateChanged(int state);
    virtual void radioButtonYear_stateChanged(int state);
    virtual void radioButtonMonth_stateChanged(int state);
    virtual void radioButtonWeek_stateChanged(int state);
    virtual void radioButtonDayOfWeek_stateChanged(int state);
    virtual void radioButtonHour_stateChanged(int state);
    virtual void listBox_selectionChanged();
    virtual void pushBtnAdd_clicked();
    virtual void pushBtnRemove_clicked();
    virtual void buttonOk_clicked();
    virtual void buttonCancel_clicked();
    void languageChange() override;

protected:
    virtual void init();
    virtual void updateAddButton();

private:
    // One exception and its line; an exception of no known kind has none.
    struct Entry {
        tagKXEX_EVT record;
        QListWidgetItem* line;
    };

    void connectChoices();
    // Enables the editors of the choice that was switched on, the others off.
    void enableEditors(bool calendar, bool year, bool month, bool week, bool weekday, bool hour);
    void append(const tagKXEX_EVT& record, const QString& line);
    [[nodiscard]] bool isListed(const tagKXEX_EVT& record) const;

    QButtonGroup* m_choices = nullptr;
    KXEvtItemInfo m_event;
    QList<Entry> m_entries;
    unsigned m_maxCount = 0;
};
