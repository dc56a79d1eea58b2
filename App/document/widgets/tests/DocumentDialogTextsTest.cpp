// The document's dialogs show their forms' texts; what they compute is named
// here with the reason.

#include "ErrorVersionDlg.h"
#include "FormTexts.h"

#include <gtest/gtest.h>

TEST(DocumentDialogTexts, TheDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        // The maker's page follows the user's language and is a setting.
        {"ErrorVersionDlg", &makeFormDialog<ErrorVersionDlg>, &formTexts<Ui_ErrorVersionDlg>, {"textLabelUrl.text"}},
    });
}
