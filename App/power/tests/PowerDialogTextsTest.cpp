// The power folder's dialogs show their forms' texts and none of their own.

#include "FormTexts.h"
#include "PowerSequenceSetupDlg.h"
#include "SpinBoxDlg.h"

#include <gtest/gtest.h>

TEST(PowerDialogTexts, ThePowerDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        {"PowerSequenceSetupDlg", &makeFormDialog<PowerSequenceSetupDlg>, &formTexts<Ui::PowerSequenceSetupDlg>, {}},
        {"SpinBoxDlg", &makeFormDialog<SpinBoxDlg>, &formTexts<Ui::SpinBoxDlg>, {}},
    });
}
