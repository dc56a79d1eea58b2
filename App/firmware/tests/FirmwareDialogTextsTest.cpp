// The firmware dialog shows its form's texts; a recovery names itself in the
// caption.

#include "FirmwareUpdateDlg.h"
#include "FormTexts.h"

#include <gtest/gtest.h>

TEST(FirmwareDialogTexts, TheDialogShowsItsFormsTextsAndARecoveryItsOwnCaption)
{
    FirmwareUpdateDlg dialog;
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_FirmwareUpdateDlg>()));
    dialog.setMode(1);
    // A change of language reaches the dialog through its form base.
    static_cast<FormDialog<Ui_FirmwareUpdateDlg>&>(dialog).languageChange();
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_FirmwareUpdateDlg>(), {".windowTitle"}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recovery Update"));
}
