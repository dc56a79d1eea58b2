// The access management dialog closed while a dialog it runs modally is open
// (the main window closing it for another project): the modal one goes with
// it, and the button's slot returns without touching either.

#include "AccessTestSupport.h"
#include "WidgetTestSupport.h"

namespace {

class AccessOwnerGone : public AccessFixture {
protected:
    // The management dialog on the project, which the test then owns.
    QWidget* owner()
    {
        openDialog();
        return dialog.release();
    }
};

AccessDialog& accessManagementOf(QWidget* owner)
{
    return *static_cast<AccessDialog*>(owner);
}

} // namespace

TEST_F(AccessOwnerGone, EveryLauncherLeavesTheOwnerAndItsDialogAloneWhenTheOwnerGoesInTheLoop)
{
    expectOwnersGoWithTheirDialogs({
        {"adding a user", [this] { return owner(); }, [](QWidget* o) { accessManagementOf(o).pushButtonAdd->click(); }},
        {"a user's password", [this] { return owner(); },
         [](QWidget* o) {
             QTreeWidget* users = accessManagementOf(o).listViewUser;
             users->setCurrentItem(users->findItems(QStringLiteral("Alice"), Qt::MatchExactly).value(0));
             accessManagementOf(o).pushButtonChangePass->click();
         }},
        {"the role passwords", [this] { return owner(); },
         [](QWidget* o) { accessManagementOf(o).pushButtonChangeRolePass->click(); }},
    });
}
