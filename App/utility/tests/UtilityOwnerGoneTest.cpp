// A dialog closed while one it runs modally is open (the main window closing
// it for another project): the modal one goes with it, and the launcher
// returns without touching either.

#include "AutoIpAssignDlg.h"
#include "DevDlgsTestSupport.h"
#include "UtilityDlg.h"
#include "WidgetTestSupport.h"

namespace {

class UtilityOwnerGone : public Reconstruct {};

} // namespace

TEST_F(UtilityOwnerGone, EveryLauncherLeavesTheOwnerAndItsDialogAloneWhenTheOwnerGoesInTheLoop)
{
    expectOwnersGoWithTheirDialogs({
        {"the address range of the automatic assignment", [] { return new AutoIpAssignDlg; },
         [](QWidget* owner) { static_cast<AutoIpAssignDlg*>(owner)->pushButtonChgIPRange_clicked(); }},
        {"the panel lock password", [] { return new UtilityDlg; },
         [](QWidget* owner) { static_cast<UtilityDlg*>(owner)->pushButtonChgLockPass_clicked(); }},
        {"the question before a restoration is left",
         [this]() -> QWidget* {
             addDevices({1});
             open();
             dialog->show();
             start();
             return dialog->phase() == ReconstructFromDeviceDlg::Phase::Restoring ? dialog.release() : nullptr;
         },
         [](QWidget* owner) { static_cast<ReconstructFromDeviceDlg*>(owner)->pushButtonClose->click(); }},
    });
}
