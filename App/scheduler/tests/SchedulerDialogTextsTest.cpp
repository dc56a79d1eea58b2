// The scheduler's dialogs show their forms' texts; what they compute is
// named here with the reason.

#include "AddEventDlg.h"
#include "EventExceptionDlg.h"
#include "EventSchedulerDlg.h"
#include "FormTexts.h"

#include <gtest/gtest.h>

TEST(SchedulerDialogTexts, TheSchedulerDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        // The lists hold the shared month, week and day names and the days.
        {"AddEventDlg",
         &makeFormDialog<AddEventDlg>,
         &formTexts<Ui_AddEventDlg>,
         {"comboBoxOnMonth", "comboBoxOnDay", "comboBoxUnderMonth", "comboBoxUnderWeek", "comboBoxUnderWeekNumber"}},
        {"EventExceptionDlg",
         &makeFormDialog<EventExceptionDlg>,
         &formTexts<Ui_EventExceptionDlg>,
         {"comboBoxMonth", "comboBoxWeek", "comboBoxDay"}},
        {"EventSchedulerDlg", &makeFormDialog<EventSchedulerDlg>, &formTexts<Ui_EventSchedulerDlg>, {}},
    });
}
