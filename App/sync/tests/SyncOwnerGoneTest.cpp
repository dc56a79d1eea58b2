// Each question and list the synchronisation dialog runs, with the dialog
// itself deleted inside that run's nested loop (the main window deletes it
// when the project goes): the question goes with it, and the dialog's code
// returns without touching either again.
#include "SyncTestSupport.h"

#include "MyMessageBox.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SyncDialogGuids.h"
#include "UpdateGuard.h"

#include <QPointer>

#include <functional>

namespace {

struct Launcher {
    const char* run;
    // Makes the devices, opens the dialog and sets the Translator's answer.
    std::function<void()> prepare;
    // What the user answers before the run in which the dialog goes.
    QList<ModalAnswers::Step> before;
    std::function<void()> launch;
};

} // namespace

class SyncOwnerGone : public SyncDlgFixture {
protected:
    // Removes device n, so that the next launcher starts with its own.
    void removeDevice(int n)
    {
        KXStrInfo path(deviceId(n));
        KXDevInfo device;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    }
};

TEST_F(SyncOwnerGone, EveryRunGoesWithTheDialogDeletedInItsLoop)
{
    int next = 0;
    const auto devices = [this, &next](DWORD state, bool withAmp) {
        ++next;
        addSyncDevice(next, state);
        if (withAmp)
            addAmp(deviceId(next), ampId(next));
        ASSERT_TRUE(openDialog());
    };
    const Launcher launchers[] = {
        {"the amplifier-mode reminder", [&] { devices(1, true); }, {}, [this] { dialog->pushBtnOnline->click(); }},
        {"the refused online request's warning",
         [&] {
             devices(1, false);
             trans.answer = E_FAIL;
         },
         {},
         [this] { dialog->pushBtnOnline->click(); }},
        {"the offline question", [&] { devices(3, false); }, {}, [this] { dialog->pushBtnOffline->click(); }},
        {"the refused offline request's warning",
         [&] {
             devices(3, false);
             trans.answer = E_FAIL;
         },
         {ModalAnswers::press(MyButton::Ok)},
         [this] { dialog->pushBtnOffline->click(); }},
        {"the list of failed devices",
         [&] {
             devices(1, false);
             dialog->pushBtnOnline->click();
         },
         {},
         [this, &next] { tellResult(deviceId(next), SyncResult::Error, 50, QStringLiteral("Failed")); }},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.run);
        trans.answer = S_OK;
        launcher.prepare();
        ASSERT_TRUE(dialog);
        QList<ModalAnswers::Step> steps = launcher.before;
        steps << [this](QWidget*) { dialog.reset(); };
        ModalAnswers answers(steps);
        launcher.launch();
        EXPECT_EQ(answers.seen.size(), steps.size()) << qPrintable(answers.seen.join('|'));
        EXPECT_FALSE(dialog);
        removeDevice(next);
    }
}
