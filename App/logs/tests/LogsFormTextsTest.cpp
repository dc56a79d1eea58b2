// The log windows show their forms' texts; what they compute is named here
// with the reason.

#include "AlertDlg.h"
#include "DeviceLostDlg.h"
#include "EventLogDetail.h"
#include "EventLogDlg.h"
#include "FormTexts.h"
#include "LogSetupDlg.h"
#include "NotifyMessageDlg.h"

#include <gtest/gtest.h>

TEST(LogFormTexts, TheLogWindowsShowTheirFormsTexts)
{
    expectFormTexts({
        // The alert's device, text and status, empty until an alert arrives.
        {"AlertDlg",
         &makeFormDialog<AlertDlg>,
         &formTexts<Ui_AlertDlg>,
         {"textLabelAmp.text", "textLabelMsg.text", "textLabelState.text"}},
        // The lost device's label, empty until a loss is shown.
        {"DeviceLostDlg", &makeFormDialog<DeviceLostDlg>, &formTexts<Ui_DeviceLostDlg>, {"textLabelAmp.text"}},
        // The device's values and its logs, empty until the dialog is set up.
        {"EventLogDetail",
         &makeFormDialog<EventLogDetail>,
         &formTexts<Ui_EventLogDetail>,
         {"textLabelDeviceArea.text", "textLabelDeviceLabel.text", "txtDevIPAddr.text", "listViewLog.item0.0"}},
        // The columns come from the window's column table with their widths.
        {"EventLogDlg", &makeFormDialog<EventLogDlg>, &formTexts<Ui_EventLogDlg>, {"myListViewLog"}},
        {"LogSetupDlg", &makeFormDialog<LogSetupDlg>, &formTexts<Ui_LogSetupDlg>, {}},
        // The caption is the program's name constant.
        {"NotifyMessageDlg", &makeFormDialog<NotifyMessageDlg>, &formTexts<Ui_NotifyMessageDlg>, {".windowTitle"}},
    });
}
