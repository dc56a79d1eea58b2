// The panels folder's dialogs show their forms' texts; what they compute is
// named here with the reason.

#include "AboutDlg.h"
#include "CustomControlManagerDlg.h"
#include "CustomControlNewDlg.h"
#include "FormTexts.h"
#include "KXPanelCreatorDlg.h"
#include "PreferencesDlg.h"
#include "UserDefinedManagerDlg.h"

#include <gtest/gtest.h>

TEST(PanelDialogTexts, ThePanelDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        {"AboutDlg", &makeFormDialog<AboutDlg>, &formTexts<Ui_AboutDlg>, {}},
        // The system's font families; the series the installed device
        // descriptions name; the debug page taken out of the tabs.
        {"PreferencesDlg",
         &makeFormDialog<PreferencesDlg>,
         &formTexts<Ui_PreferencesDlg>,
         {"cmbBoxFont", "groupBoxGrx.title", "groupBoxHyLm7z.title", "groupBoxDwFjQn.title", "groupBoxRlq.title",
          "tabPreferences.tab3"}},
        {"UserDefinedManagerDlg", &makeFormDialog<UserDefinedManagerDlg>, &formTexts<Ui_UserDefinedManagerDlg>, {}},
        {"CustomControlManagerDlg",
         &makeFormDialog<CustomControlManagerDlg>,
         &formTexts<Ui_CustomControlManagerDlg>,
         {}},
        {"CustomControlNewDlg", &makeFormDialog<CustomControlNewDlg>, &formTexts<Ui_CustomControlNewDlg>, {}},
        {"KXPanelCreatorDlg", &makeFormDialog<KXPanelCreatorDlg>, &formTexts<Ui_KXPanelCreatorDlg>, {}},
    });
}
