// A window closed while a dialog it runs modally is open (the main window
// makes its windows anew for another project): the dialog goes with it, and
// the launcher returns without touching either.

#include "LogsTestSupport.h"
#include "WidgetTestSupport.h"

namespace {

class LogsOwnerGone : public EventLogFixture {};

} // namespace

TEST_F(LogsOwnerGone, EveryLauncherLeavesTheOwnerAndItsDialogAloneWhenTheOwnerGoesInTheLoop)
{
    expectOwnersGoWithTheirDialogs({
        {"the individual event log",
         [this]() -> QWidget* {
             if (!openEventLog())
                 return nullptr;
             log(deviceKey(2), 3, 0x2);
             eventLog->runsItsLoop = true;
             return eventLog.release();
         },
         [](QWidget* owner) { static_cast<EventLogDlg*>(owner)->displayoutDetailView(deviceKey(2), 3); }},
        {"the log setup dialog",
         [this]() -> QWidget* {
             if (!openEventLog())
                 return nullptr;
             return eventLog.release();
         },
         [](QWidget* owner) { static_cast<EventLogDlg*>(owner)->pushButtonLogSetup_clicked(); }},
    });
}
