// The main program's own dialogs show their forms' texts.
#include "FormTexts.h"
#include "LanguageDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of the table. A new dialog is one more row: make builds a fresh instance, form supplies
// the expected texts, and computed goes to textsAreTheForms as its third argument, empty for
// LanguageDlg.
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
    };
    for (const MainDialogTexts& d : dialogs) {
        // Puts the row's name into a failure message, since the rows share one expectation.
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QWidget> dialog = d.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, d.form(), d.computed));
    }
}
