// The access folder's dialogs show their forms' texts; what they compute is
// named here with the reason.

#include "AccessManagementDlg.h"
#include "AddUserDemo.h"
#include "AlertPassDlg.h"
#include "FormTexts.h"
#include "LoginDlg.h"
#include "rolePasswordDlg.h"

#include <gtest/gtest.h>

TEST(AccessDialogTexts, TheAccessDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        // The role names are the project's; the function rows are the
        // rights the dialog edits, built with their items.
        {"AccessManagementDlg",
         &makeFormDialog<AccessManagementDlg>,
         &formTexts<Ui_AccessManagementDlg>,
         {"lineEditRole1.text", "lineEditRole2.text", "lineEditRole3.text", "lineEditRole4.text",
          "listViewDeviceFunc.item0.0", "listViewDeviceFunc.item0.5", "listViewDeviceFunc.item1.0"}},
        // The project's role names fill the role choice.
        {"AddUserDemo",
         &makeFormDialog<AddUserDemo>,
         &formTexts<Ui_AddUserDemo>,
         {"comboBoxRole.item0", "comboBoxRole.item1", "comboBoxRole.item2", "comboBoxRole.item3"}},
        {"AlertPassDlg", &makeFormDialog<AlertPassDlg>, &formTexts<Ui_AlertPassDlg>, {}},
        {"LoginDlg", &makeFormDialog<LoginDlg>, &formTexts<Ui_LoginDlg>, {}},
        // The rows name the project's roles.
        {"rolePasswordDlg",
         &makeFormDialog<rolePasswordDlg>,
         &formTexts<Ui_rolePasswordDlg>,
         {"textLabelRole1.text", "textLabelRole2.text", "textLabelRole3.text", "textLabelRole4.text"}},
    });
}
