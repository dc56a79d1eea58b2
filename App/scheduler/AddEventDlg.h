#pragma once
// "Add Event" / "Edit Event": one scheduled event's name, operation, and
// either its single date and time or its repeat rule with its exceptions,
// which the exception dialog edits. The scheduler window makes one for every
// add or edit, reads the event with getEvent and tells OK from Cancel by
// nameValid: Cancel, too, closes the dialog as accepted. GUI thread.

#include "FormDialog.h"
#include "GuardedRun.h"
#include "ComBase.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "ui_AddEventDlg.h"

#include <QList>

class EventExceptionDlg;
class QButtonGroup;

class AddEventDlg : public FormDialog<Ui_AddEventDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(AddEventDlg)
public:
    // The most bytes of an event name in the devices' 8-bit encoding.
    static constexpr int nameBytes = 40;
    // The numbers of the cycle buttons, as the event stores them.
    enum Cycle { YearCycle = 0, MonthCycle, WeekCycle, DayCycle, HourCycle };

    explicit AddEventDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~AddEventDlg() override;

    // False for a null host or one without the event list and client services.
    virtual bool initialize(IUnknown* host);
    virtual void setEvent(const tagKXEVT_ITEM& event);
    // 0 the name, 1 the operation, 2 the repeat rule (the calendar for a
    // one-shot event), 3 the time.
    virtual void setFocusField(int field);
    virtual void setExceptionBudget(unsigned available, unsigned ownCount);
    // Fills event from the controls: a new name, the exceptions as a new
    // block; what event held of its own is freed first. False for an
    // operation or cycle that is not one of the known ones.
    virtual bool getEvent(tagKXEVT_ITEM& event);
    [[nodiscard]] bool nameValid() const { return m_nameValid; }
    [[nodiscard]] int exceptionCount() const { return m_repeat ? int(m_exceptions.size()) : 0; }

    [[nodiscard]] QButtonGroup* cycleGroup() const { return m_cycles; }
    // Answers the exception dialog instead of its modal loop (tests).
    void setExceptionRunner(ModalRunner runner) { m_exceptionRunner = std::move(runner); }

public slots:
    virtual void lineEditEventName_textChanged(const QString& text);
    virtual void groupBoxRepeatEvent_toggled(bool on);
    virtual void radioButtonMonth_stateChanged(int state);
    virtual void radioButtonWeek_stateChanged(int state);
    virtual void radioButtonDaily_stateChanged(int state);
    virtual void radioButtonHour_stateChanged(int state);
    virtual void radioButtonRightDay_stateChanged(int state);
    virtual void comboBoxOnMonth_activated(int index);
    virtual void pushButtonException_clicked();
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();
    void languageChange() override;

protected:
    virtual void initControls();
    virtual bool validateName();

private:
    void connectSlots();
    void fillDays(int count);
    void showHourly(bool hourly);

    QButtonGroup* m_cycles = nullptr;
    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    QList<tagKXEX_EVT> m_exceptions;
    bool m_nameValid = false;
    bool m_repeat = false;
    unsigned m_available = 0;
    unsigned m_ownCount = 0;
    ModalRunner m_exceptionRunner;
};
