// The link window's form: its texts are the form's, its buttons carry the
// page ids, and without a manager it builds empty trees and reports nothing.

#include "FormTexts.h"
#include "PrmLinkDlg.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QPushButton>

#include <gtest/gtest.h>

// Builds the link window without a manager and checks its texts, then walks the four pages by
// button name, comparing each button's id with the tree listView returns for it and that tree's
// column count.
TEST(PrmLinkDlgForm, TextsButtonsAndColumnsAreTheForms)
{
    KXEPrmLinkDlg dialog(nullptr);
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::KXEPrmLinkDlg>(), {}));
    EXPECT_EQ(dialog.objectName(), "KXEPrmLinkDlg");
    EXPECT_FALSE(dialog.isModal());
    const QButtonGroup* buttons = dialog.findChild<QButtonGroup*>("m_pButtonGroup");
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->exclusive());
    // The ids are single bits: global pages 1 and 4 have four columns, local pages 2 and 8 have
    // six.
    const struct {
        const char* button;
        int id;
        int columns;
    } pages[] = {
        {"m_pPushButtonGPLink", 1, 4},
        {"m_pPushButtonLPLink", 2, 6},
        {"m_pPushButtonGCLink", 4, 4},
        {"m_pPushButtonLCLink", 8, 6},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.button);
        auto* button = dialog.findChild<QPushButton*>(page.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(buttons->id(button), page.id);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(button->autoDefault());
        ASSERT_NE(dialog.listView(page.id), nullptr);
        EXPECT_EQ(dialog.listView(page.id)->columnCount(), page.columns);
        EXPECT_EQ(dialog.listView(page.id)->header()->sectionResizeMode(1), QHeaderView::Fixed);
    }
    EXPECT_EQ(dialog.pressedPage(), 1);
    // 3 combines two pages and so names no single tree.
    EXPECT_EQ(dialog.listView(3), nullptr);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // 15 is 1 + 2 + 4 + 8, a refresh of all four pages at once.
    dialog.refreshLinkTree(15);
    EXPECT_EQ(dialog.listView(1)->topLevelItemCount(), 0);
}
