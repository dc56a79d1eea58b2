// The tree's dialogs show their forms' texts; none computes one when it is
// made.
#include "CopyDlg.h"
#include "DeviceMatchingDialog.h"
#include "FormTexts.h"
#include "InsertNewAmpDlg.h"
#include "NZCardSelectDlg.h"
#include "PasteDlg.h"
#include "QuantityInputDlg.h"
#include "TreeChgIDDlg.h"
#include "TreeRenameDlg.h"
#include "TreeView.h"

#include <gtest/gtest.h>

// One table drives the whole test: each row has the class name for messages, a function that makes
// the dialog, one that gives the texts of its form, and an empty list.
TEST(TreeDialogTexts, EachDialogShowsItsFormsTexts)
{
    // Both functions of a row must be instantiated for the same class, or a dialog is compared
    // with another one's form. A new dialog needs its own row to be covered here.
    expectFormTexts({
        {"CTreeRenameDlg", &makeFormDialog<CTreeRenameDlg>, &formTexts<Ui::CTreeRenameDlg>, {}},
        {"CTreeChgIDDlg", &makeFormDialog<CTreeChgIDDlg>, &formTexts<Ui::CTreeChgIDDlg>, {}},
        {"CInsertNewAmpDlg", &makeFormDialog<CInsertNewAmpDlg>, &formTexts<Ui::CInsertNewAmpDlg>, {}},
        {"CNZCardSelectDlg", &makeFormDialog<CNZCardSelectDlg>, &formTexts<Ui::CNZCardSelectDlg>, {}},
        {"CQuantityInputDlg", &makeFormDialog<CQuantityInputDlg>, &formTexts<Ui::CQuantityInputDlg>, {}},
        {"CDeviceMatchingDialog", &makeFormDialog<CDeviceMatchingDialog>, &formTexts<Ui::CDeviceMatchingDialog>, {}},
        {"CopyDlg", &makeFormDialog<CopyDlg>, &formTexts<Ui::CopyDlg>, {}},
        {"PasteDlg", &makeFormDialog<PasteDlg>, &formTexts<Ui::PasteDlg>, {}},
        {"CTreeView", &makeFormDialog<CTreeView>, &formTexts<Ui::CTreeView>, {}},
    });
}
