// The word clock dialog shows its form's texts, none computed until a device
// is read.

#include "FormTexts.h"
#include "WordClockDlg.h"

#include <gtest/gtest.h>

TEST(WordClockDialogTexts, TheDialogShowsItsFormsTexts)
{
    const WordClockDlg dialog(nullptr, nullptr, false);
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_WordClockDlg>()));
}
