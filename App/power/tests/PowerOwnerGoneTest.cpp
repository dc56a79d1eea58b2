// The power-on sequence dialog closed while a box or the delay entry it runs
// modally is open (the main window closing it for another project): the
// modal one goes with it, and the caller returns without touching either.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PowerOwnerGone : public PowerFixture {
protected:
    void SetUp() override
    {
        PowerFixture::SetUp();
        if (HasFatalFailure())
            return;
        addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
        addSwitchedDevice(2, 2, QStringLiteral("Desk"), 3);
    }

    // A dialog of two lines, device 1 in line 1, line `shown` shown.
    PowerSequenceSetupDlg* ownerShowing(unsigned shown)
    {
        std::unique_ptr<PowerSequenceSetupDlg> dialog = openDialog({"1", "2"});
        if (!dialog || !dialog->powerLine(1))
            return nullptr;
        dialog->powerLine(1)->insert(devicePath(1), 5);
        dialog->setDeviceLine(devicePath(1), QStringLiteral("1"), dialog->comboBoxLine->itemText(0));
        const int index = int(shown) - 1;
        dialog->comboBoxLine->setCurrentIndex(index);
        dialog->comboBoxLine_activated(index);
        return dialog.release();
    }
};

PowerSequenceSetupDlg& sequenceDialogOf(QWidget* owner)
{
    return *static_cast<PowerSequenceSetupDlg*>(owner);
}

} // namespace

TEST_F(PowerOwnerGone, EveryLauncherLeavesTheOwnerAndItsDialogAloneWhenTheOwnerGoesInTheLoop)
{
    expectOwnersGoWithTheirDialogs({
        {"moving a device to the shown line", [this] { return ownerShowing(2); },
         [](QWidget* o) {
             sequenceDialogOf(o).addToCurrentLine({devicePath(1), devicePath(2)});
         }},
        {"removing a device from the shown line", [this] { return ownerShowing(1); },
         [](QWidget* o) { sequenceDialogOf(o).removeFromCurrentLine({devicePath(1)}); }},
        {"switching a device to standby", [this] { return ownerShowing(1); },
         [](QWidget* o) { sequenceDialogOf(o).confirmStandby({devicePath(1)}, QStringLiteral("Line 001")); }},
        {"the report of a failed transfer", [this] { return ownerShowing(1); },
         [](QWidget* o) { sequenceDialogOf(o).reportReceiveFailure({devicePath(1)}); }},
        {"the delay entry", [this] { return ownerShowing(1); },
         [](QWidget* o) {
             unsigned delay = 5;
             sequenceDialogOf(o).editDelay(delay);
         }},
    });
}
