// The utility folder's dialogs show their forms' texts; what they compute is
// named here with the reason.

#include "AutoIpAssignDlg.h"
#include "DeviceInformationDlg.h"
#include "ExternalDevicePortDlg.h"
#include "FormTexts.h"
#include "ReconstructFromDeviceDlg.h"
#include "UtilityDlg.h"
#include "setIPAddressRange.h"
#include "userPassDialog.h"

#include <gtest/gtest.h>

namespace {

// The interface's addresses and the range, blank until an interface is
// chosen.
QStringList autoIpComputed()
{
    QStringList computed;
    for (const char* row : {"textLabelIp", "textLabelSub", "textLabelFromIp", "textLabelToIp"})
        for (int octet = 1; octet <= 4; ++octet)
            computed << QStringLiteral("%1%2.text").arg(QLatin1String(row)).arg(octet);
    return computed;
}

QStringList utilityDlgComputed()
{
    // The selected device's values, blank until one is selected.
    QStringList computed;
    for (const char* label :
         {"textLabelBattery", "textLabelFVer", "textLabelSerialNo", "textLabelSlot", "textLabelIpMode",
          "textLabelIpAdd", "textLabelMac", "textLabelExtPort", "textLabelLockPass", "textLabelDate", "textLabelTime",
          "textLabelDstOffset", "textLabelDstStartDate", "textLabelDstStartTime", "textLabelDstEndDate",
          "textLabelDstEndTime"})
        computed << QLatin1String(label) + QStringLiteral(".text");
    // The list's hidden columns carry what the slot code looks up; their
    // headers are the toolkit's numbers.
    for (int column = UtilityDlg::StatusColumn; column < UtilityDlg::columnCount; ++column)
        computed << QStringLiteral("listViewDevice.header%1").arg(column);
    return computed;
}

} // namespace

TEST(UtilityFormTexts, TheUtilityDialogsShowTheirFormsTexts)
{
    expectFormTexts({
        {"AutoIpAssignDlg", &makeFormDialog<AutoIpAssignDlg>, &formTexts<Ui_AutoIpAssignDlg>, autoIpComputed()},
        // The columns come from the window's column table with their widths.
        {"DeviceInformationDlg",
         &makeFormDialog<DeviceInformationDlg>,
         &formTexts<Ui_DeviceInformationDlg>,
         {"listViewDevice"}},
        {"ExternalDevicePortDlg", &makeFormDialog<ExternalDevicePortDlg>, &formTexts<Ui_ExternalDevicePortDlg>, {}},
        // The restoration's state.
        {"ReconstructFromDeviceDlg",
         &makeFormDialog<ReconstructFromDeviceDlg>,
         &formTexts<Ui_ReconstructFromDeviceDlg>,
         {"textLabelLog.text"}},
        {"UtilityDlg", &makeFormDialog<UtilityDlg>, &formTexts<Ui_UtilityDlg>, utilityDlgComputed()},
        {"setIPAddressRange", &makeFormDialog<setIPAddressRange>, &formTexts<Ui_setIPAddressRange>, {}},
        {"userPassDialog", &makeFormDialog<userPassDialog>, &formTexts<Ui_userPassDialog>, {}},
    });
}
