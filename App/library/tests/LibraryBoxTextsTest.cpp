// The converter's boxes show their forms' texts until the converter names
// them after the program.

#include "FormTexts.h"
#include "OverwriteMessageBox.h"
#include "ResultMessageDlg.h"
#include "SpLibraryConvert.h"

#include <gtest/gtest.h>

// Compares each box with the texts formTexts gives for its Ui class, first on boxes built alone,
// then on the two a converter hands out. There the window title is left out of the comparison,
// because the converter has replaced it with its own.
TEST(LibraryBoxTexts, TheBoxesShowTheirFormsTextsAndTheConverterNamesThem)
{
    const OverwriteMessageBox overwrite;
    EXPECT_TRUE(textsAreTheForms(overwrite, formTexts<Ui_OverwriteMessageBox>()));
    const ResultMessageDlg result;
    EXPECT_TRUE(textsAreTheForms(result, formTexts<Ui_ResultMessageDlg>()));

    const SpLibraryConvert converter;
    EXPECT_TRUE(textsAreTheForms(*converter.overwriteBox(), formTexts<Ui_OverwriteMessageBox>(), {".windowTitle"}));
    EXPECT_TRUE(textsAreTheForms(*converter.resultBox(), formTexts<Ui_ResultMessageDlg>(), {".windowTitle"}));
    EXPECT_EQ(converter.resultBox()->windowTitle(), QStringLiteral("Tarnel"));
}
