// The clock folder's dialogs show their forms' texts; what they compute is
// named here with the reason.

#include "ClockSetupDlg.h"
#include "FormTexts.h"
#include "NetworkSetupDlg.h"

#include <gtest/gtest.h>

TEST(ClockDialogTexts, TheClockDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        // The rule lists hold the shared month and day names and the numbers
        // of the days.
        {"ClockSetupDlg",
         &makeFormDialog<ClockSetupDlg>,
         &formTexts<Ui_ClockSetupDlg>,
         {"comboBoxMonth", "comboBoxEndMonth", "comboBoxMonth_2", "comboBoxEndMonth_2", "comboBoxWeek",
          "comboBoxEndWeek", "comboBoxDay_2", "comboBoxEndDay_2", "comboBoxDay", "comboBoxEndDay"}},
        // The DIP switch note shows only for the device that needs it.
        {"NetworkSetupDlg",
         &makeFormDialog<NetworkSetupDlg>,
         &formTexts<Ui_NetworkSetupDlg>,
         {"textLabelRLQ_Note.text"}},
    });
}
