// The GPI setup dialog shows its form's texts and none of its own.

#include "FormTexts.h"
#include "GpiDlg.h"

#include <gtest/gtest.h>

TEST(GpiDialogTexts, TheGpiDialogShowsItsFormsTexts)
{
    expectFormTexts({{"GpiDlg", &makeFormDialog<GpiDlg>, &formTexts<Ui::GpiDlg>, {}}});
}
