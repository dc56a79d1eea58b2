/*
 * Checks that a run hands its dialog to the read callback only while the dialog exists, returns
 * the right result and deletes the dialog at most once. Table rows pair a step, which ends or
 * destroys the dialog, with the expected outcome, and every row is played both in a real nested
 * event loop and through a runner in its place. QPointers watch the objects, since they turn null
 * by themselves when a QObject is destroyed.
 */
#include "GuardedRun.h"
#include "ProbeDialogs.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// What happens inside the nested loop, with the dialog and its owner.
using LoopStep = std::function<int(QWidget*& owner, ProbeDialog* dialog)>;

int acceptIt(QWidget*&, ProbeDialog* dialog)
{
    dialog->accept();
    return QDialog::Accepted;
}

int rejectIt(QWidget*&, ProbeDialog* dialog)
{
    dialog->reject();
    return QDialog::Rejected;
}

int deleteTheOwner(QWidget*& owner, ProbeDialog*)
{
    delete owner;
    // The owner comes in by reference so that this null reaches the test, whose closing delete
    // then does nothing.
    owner = nullptr;
    return QDialog::Accepted;
}

int deleteTheDialog(QWidget*&, ProbeDialog* dialog)
{
    delete dialog;
    return QDialog::Accepted;
}

int acceptAndDeleteOnClose(QWidget*&, ProbeDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->accept();
    return QDialog::Accepted;
}

// The result is what the run must return, not what the step returns: both deleting steps return
// Accepted, yet their rows expect Rejected, because the dialog is gone.
struct RunCase {
    const char* label;
    LoopStep step;
    int result;
    bool readRuns;
};

// Runs the step inside the dialog's own nested loop (exec()), or has a runner
// play it instead of exec().
int runStep(GuardedRun<ProbeDialog>& run, QWidget*& owner, const LoopStep& step, bool viaRunner,
            const std::function<void(ProbeDialog&, int)>& read)
{
    if (viaRunner)
        return run.exec(read, [&](QDialog* d) { return step(owner, static_cast<ProbeDialog*>(d)); });
    ProbeDialog* dialog = run.dialog();
    // Queued before exec(), which blocks: the zero timer fires once the nested loop runs. With the
    // dialog as context, the call is dropped if the dialog dies first.
    QTimer::singleShot(0, dialog, [&owner, &step, dialog] { step(owner, dialog); });
    return run.exec(read);
}

} // namespace

TEST(GuardedRun, TheDialogIsReadOnlyWhileItExistsAndDeletedOnlyIfItStillDoes)
{
    const RunCase cases[] = {
        {"accepted", &acceptIt, QDialog::Accepted, true},
        {"rejected", &rejectIt, QDialog::Rejected, true},
        {"the owner deleted in the loop", &deleteTheOwner, QDialog::Rejected, false},
        {"the dialog deleted in the loop", &deleteTheDialog, QDialog::Rejected, false},
        {"a dialog that deletes itself on close", &acceptAndDeleteOnClose, QDialog::Accepted, true},
    };
    for (const bool viaRunner : {false, true}) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (viaRunner ? ", answered by a runner" : ", in exec()"));
            QWidget* owner = new QWidget;
            QPointer<ProbeDialog> seen;
            // -1 is neither Accepted (1) nor Rejected (0), so a read that never ran stays
            // recognisable.
            int readResult = -1;
            int result = -1;
            {
                GuardedRun<ProbeDialog> run(new ProbeDialog(owner, "probe", true));
                seen = run.dialog();
                result = runStep(run, owner, c.step, viaRunner, [&](ProbeDialog& d, int r) {
                    EXPECT_EQ(&d, seen.data());
                    readResult = r;
                });
            }
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(readResult, c.readRuns ? c.result : -1);
            EXPECT_TRUE(seen.isNull()) << "the run leaves no dialog behind";
            delete owner;
        }
    }
}

TEST(GuardedRun, AReadThatDeletesTheOwnerLeavesNothingToDeleteTwice)
{
    auto* owner = new QWidget;
    QPointer<QWidget> ownerSeen(owner);
    GuardedRun<ProbeDialog> run(new ProbeDialog(owner));
    // Deleting the owner deletes its child dialog while exec() is still under way; the runner's 7,
    // no standard dialog code, must still come back unchanged.
    const int result = run.exec([&](ProbeDialog&, int) { delete owner; }, [](QDialog*) { return 7; });
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(run);
    EXPECT_TRUE(ownerSeen.isNull());
}

TEST(GuardedRun, ItMakesTheDialogFromItsArgumentsOrTakesNone)
{
    QWidget owner;
    auto made = GuardedRun<ProbeDialog>::make(&owner, "made", true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), &owner);
    EXPECT_EQ(made->objectName(), "made");
    EXPECT_TRUE(made->isModal());

    GuardedRun<ProbeDialog> none(nullptr);
    bool read = false;
    EXPECT_EQ(none.exec([&read](ProbeDialog&, int) { read = true; }), QDialog::Rejected);
    EXPECT_FALSE(read);
}

TEST(GuardedRun, AReleasedDialogOutlivesTheRun)
{
    QWidget owner;
    QPointer<ProbeDialog> kept;
    {
        GuardedRun<ProbeDialog> run(new ProbeDialog(&owner));
        EXPECT_EQ(run.exec([](QDialog*) { return int(QDialog::Accepted); }), QDialog::Accepted);
        // After release() the run's end leaves the dialog alone, and the owner, which outlives the
        // block, deletes it as its child.
        kept = run.release();
        EXPECT_FALSE(run);
    }
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->parent(), &owner);
}
