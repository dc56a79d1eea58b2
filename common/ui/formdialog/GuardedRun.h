#pragma once
// The one way the program runs a dialog modally.
//
// A dialog's nested event loop can delete what the caller holds: the owner
// (the dialog's parent, and the dialog with it) may be closed by a
// notification, a timer or the user while the dialog is open. A GuardedRun
// holds the dialog in a QPointer from the moment it makes or takes it, runs
// the loop, lets the caller read the results only while the dialog still
// exists and deletes it at the end only if it still exists:
//
//     GuardedRun<CTreeRenameDlg> run(new CTreeRenameDlg(this, nullptr, true));
//     run->setInfo(model, fieldLabel, label);
//     if (run.exec() != QDialog::Accepted)
//         return false;          // cancelled, or gone with its owner
//     run->getNames(label, channelLabels);
//
// exec() gives QDialog::Rejected for a dialog that did not survive its loop,
// as QDialog::exec() does, so an accepted result means the dialog, and with
// it an owner that is its parent, still exists. After any other result the
// caller touches neither: exec(read) runs read(dialog, result) only when the
// dialog survived, for results read on any outcome.
//
// A runner, when given, answers instead of exec(): tests use it to accept,
// reject or delete the owner as the nested loop would. The runner may delete
// the dialog or its owner; the run copes as with exec().
//
// GUI thread only.

#include <QDialog>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// Answers a dialog instead of its exec(); gives the dialog's result.
using ModalRunner = std::function<int(QDialog*)>;

namespace GuardedRunSteps {

// runner(dialog) when a runner is given, else dialog->exec(); Rejected when
// the dialog no longer exists afterwards.
int runModalLoop(QDialog* dialog, const ModalRunner& runner);

} // namespace GuardedRunSteps

template <class Dialog>
class GuardedRun {
public:
    // Takes the dialog (which may be null: exec() then gives Rejected).
    explicit GuardedRun(Dialog* dialog) : m_dialog(dialog) {}
    // Makes the dialog from its constructor's arguments.
    template <class... Args>
    [[nodiscard]] static GuardedRun make(Args&&... args)
    {
        return GuardedRun(new Dialog(std::forward<Args>(args)...));
    }
    // Deletes the dialog when it still exists.
    ~GuardedRun() { delete m_dialog.data(); }

    // The dialog while it exists, null once it is gone.
    [[nodiscard]] Dialog* dialog() const { return m_dialog.data(); }
    Dialog* operator->() const { return m_dialog.data(); }
    explicit operator bool() const { return !m_dialog.isNull(); }
    // Hands the dialog to the caller, which owns it from then on (a dialog
    // that goes on working after its loop, such as a paste still waiting for
    // answers); null when it is gone.
    [[nodiscard]] Dialog* release()
    {
        Dialog* dialog = m_dialog.data();
        m_dialog.clear();
        return dialog;
    }

    // Runs the modal loop (or the runner); the dialog's result, Rejected when
    // it did not survive.
    int exec(const ModalRunner& runner = {})
    {
        return m_dialog ? GuardedRunSteps::runModalLoop(m_dialog.data(), runner) : int(QDialog::Rejected);
    }
    // The same, then read(dialog, result) when the dialog survived.
    template <class Read, std::enable_if_t<std::is_invocable_v<Read, Dialog&, int>, int> = 0>
    int exec(Read&& read, const ModalRunner& runner = {})
    {
        const int result = exec(runner);
        if (m_dialog)
            std::forward<Read>(read)(*m_dialog, result);
        return result;
    }

private:
    Q_DISABLE_COPY_MOVE(GuardedRun)

    QPointer<Dialog> m_dialog;
};
