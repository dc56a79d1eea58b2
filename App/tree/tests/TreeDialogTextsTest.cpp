// The tree's dialogs show their forms' texts; what a class computes is named
// with the reason.
#include "CopyDlg.h"
#include "DeviceMatchingDialog.h"
#include "FormTexts.h"
#include "InsertNewAmpDlg.h"
#include "NZCardSelectDlg.h"
#include "PasteDlg.h"
#include "QuantityInputDlg.h"
#include "TreeChgIDDlg.h"
#include "TreeRenameDlg.h"
#include "TreeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct DialogTexts {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<TextMap()> form;
    QStringList computed;
};

template <class Dialog>
std::unique_ptr<QDialog> makeDialog()
{
    return std::make_unique<Dialog>(nullptr, nullptr, true);
}

} // namespace

TEST(TreeDialogTexts, EachDialogShowsItsFormsTexts)
{
    const DialogTexts dialogs[] = {
        {"CTreeRenameDlg", &makeDialog<CTreeRenameDlg>, &formTexts<Ui::CTreeRenameDlg>, {}},
        {"CTreeChgIDDlg", &makeDialog<CTreeChgIDDlg>, &formTexts<Ui::CTreeChgIDDlg>, {}},
        {"CInsertNewAmpDlg", &makeDialog<CInsertNewAmpDlg>, &formTexts<Ui::CInsertNewAmpDlg>, {}},
        {"CNZCardSelectDlg", &makeDialog<CNZCardSelectDlg>, &formTexts<Ui::CNZCardSelectDlg>, {}},
        {"CQuantityInputDlg", &makeDialog<CQuantityInputDlg>, &formTexts<Ui::CQuantityInputDlg>, {}},
        {"CDeviceMatchingDialog", &makeDialog<CDeviceMatchingDialog>, &formTexts<Ui::CDeviceMatchingDialog>, {}},
        {"CopyDlg", &makeDialog<CopyDlg>, &formTexts<Ui::CopyDlg>, {}},
        {"PasteDlg", &makeDialog<PasteDlg>, &formTexts<Ui::PasteDlg>, {}},
        {"CTreeView", &makeDialog<CTreeView>, &formTexts<Ui::CTreeView>, {}},
    };
    for (const DialogTexts& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, d.form(), d.computed));
    }
}
