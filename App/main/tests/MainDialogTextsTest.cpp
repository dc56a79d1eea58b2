// The main program's own dialogs show their forms' texts; the stand-in window
// computes only the name of the window it stands for.
#include "FormTexts.h"
#include "LanguageDlg.h"
#include "SubWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct MainDialogTexts {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<TextMap()> form;
    QStringList computed;
};

} // namespace

TEST(MainDialogTexts, TheMainProgramsDialogsShowTheirFormsTexts)
{
    const MainDialogTexts dialogs[] = {
        {"LanguageDlg", [] { return std::make_unique<LanguageDlg>(); }, &formTexts<Ui_LanguageDlg>, {}},
        {"SubWindowPlaceholder",
         [] { return std::make_unique<SubWindowPlaceholder>(nullptr, "SPLibraryManagerDlg"); },
         &formTexts<Ui_SubWindowPlaceholder>,
         {".windowTitle", "textLabelWindow.text"}},
    };
    for (const MainDialogTexts& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QWidget> dialog = d.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, d.form(), d.computed));
    }
}
