#include "BoxPropertyDlg.h"
#include "FormTexts.h"
#include "LinePropertyDlg.h"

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

// The dialogs laid out by forms show their forms' texts and no other.
TEST(DialogTexts, ThePropertyDialogsShowTheirFormsTexts)
{
    const DialogTexts dialogs[] = {
        {"KXEBoxPropertyDlg", &makeDialog<KXEBoxPropertyDlg>, &formTexts<Ui_KXEBoxPropertyDlg>, {}},
        {"KXELinePropertyDlg", &makeDialog<KXELinePropertyDlg>, &formTexts<Ui_KXELinePropertyDlg>, {}},
    };
    for (const DialogTexts& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.make();
        EXPECT_TRUE(textsAreTheForms(*dialog, d.form(), d.computed));
    }
}
