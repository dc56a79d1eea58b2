// The synchronisation folder's dialogs show their forms' texts and none of
// their own.
#include "FormTexts.h"
#include "SyncDirect.h"
#include "SyncWarnDialog.h"
#include "SynchronizationDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A row holds callables, not widgets, so a dialog is built and its form read only when the loop
// reaches that row.
struct SyncDialogTexts {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<TextMap()> form;
};

// Each instantiation has the same signature whatever the dialog class, which lets one table hold
// all three.
template <class Dialog>
std::unique_ptr<QWidget> makeSyncDialog()
{
    // With no parent, the returned pointer is the dialog's sole owner.
    return std::make_unique<Dialog>(nullptr, nullptr, false);
}

} // namespace

TEST(SyncDialogTexts, TheSynchronizationDialogsShowTheirFormsTexts)
{
    const SyncDialogTexts dialogs[] = {
        {"SynchronizationDlg", &makeSyncDialog<SynchronizationDlg>, &formTexts<Ui_SynchronizationDlg>},
        {"SyncDirect", &makeSyncDialog<SyncDirect>, &formTexts<Ui_SyncDirect>},
        {"SyncWarnDialog", &makeSyncDialog<SyncWarnDialog>, &formTexts<Ui_SyncWarnDialog>},
    };
    for (const SyncDialogTexts& d : dialogs) {
        // The expectation below is shared by all rows; the trace tells which dialog failed.
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QWidget> dialog = d.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, d.form()));
    }
}
