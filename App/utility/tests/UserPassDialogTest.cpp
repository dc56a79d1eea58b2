// The panel password dialog driven from the keyboard: the digits step from
// box to box, the arrow keys cross between boxes, and empty boxes read -1.
#include "userPassDialog.h"
#include "UtilityTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

// Keys go where the dialog's focus is, as the user's typing would.
void type(userPassDialog& dialog, Qt::Key key)
{
    QWidget* target = dialog.focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key);
}

std::array<short, 4> password(userPassDialog& dialog)
{
    std::array<short, 4> digits{-1, -1, -1, -1};
    dialog.getPassword(digits[0], digits[1], digits[2], digits[3]);
    return digits;
}

} // namespace

TEST(UserPassDialog, FormAsDesigned)
{
    userPassDialog dialog;
    EXPECT_EQ(dialog.objectName(), "userPassDialog");
    EXPECT_EQ(dialog.windowTitle(), "Password");
    EXPECT_EQ(dialog.textLabel1->text(), "Please input a password.");
    for (QLineEdit* box : {dialog.lineEdit1, dialog.lineEdit2, dialog.lineEdit3, dialog.lineEdit4}) {
        // Qt leaves the blank fill character out of the mask it reports.
        EXPECT_EQ(box->inputMask(), "0");
        EXPECT_EQ(box->maxLength(), 1);
        EXPECT_EQ(box->maximumWidth(), 20);
    }
    EXPECT_TRUE(dialog.pushButton1->isDefault());
    EXPECT_EQ(dialog.pushButton1->text(), "&OK");
    EXPECT_EQ(dialog.pushButton2->text(), "&Cancel");
    EXPECT_GE(dialog.width(), 245);
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit1);
    QStringList chain;
    QWidget* widget = dialog.lineEdit1;
    for (int i = 0; i < 6; ++i, widget = widget->nextInFocusChain()) {
        while (widget->focusPolicy() == Qt::NoFocus)
            widget = widget->nextInFocusChain();
        chain << widget->objectName();
    }
    EXPECT_EQ(chain, (QStringList{"lineEdit1", "lineEdit2", "lineEdit3", "lineEdit4", "pushButton2", "pushButton1"}));
}

TEST(UserPassDialog, FourDigitsInARowFillTheBoxesLeftToRight)
{
    userPassDialog dialog;
    for (Qt::Key key : {Qt::Key_4, Qt::Key_0, Qt::Key_9, Qt::Key_2})
        type(dialog, key);
    EXPECT_EQ(password(dialog), (std::array<short, 4>{4, 0, 9, 2}));
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit4);
    // Another digit replaces the last one: the fourth box has no next box.
    type(dialog, Qt::Key_Backspace);
    type(dialog, Qt::Key_7);
    EXPECT_EQ(password(dialog)[3], 7);
}

TEST(UserPassDialog, EmptyBoxesReadMinusOne)
{
    userPassDialog dialog;
    EXPECT_EQ(password(dialog), (std::array<short, 4>{-1, -1, -1, -1}));

    type(dialog, Qt::Key_1);
    ASSERT_EQ(dialog.focusWidget(), dialog.lineEdit2);
    type(dialog, Qt::Key_Right);
    ASSERT_EQ(dialog.focusWidget(), dialog.lineEdit3);
    type(dialog, Qt::Key_3);
    type(dialog, Qt::Key_5);
    EXPECT_EQ(password(dialog), (std::array<short, 4>{1, -1, 3, 5}));
}

TEST(UserPassDialog, ArrowKeysCrossBetweenBoxesOnlyAtTheirEdges)
{
    userPassDialog dialog;
    // Left in the first box has nowhere to go.
    type(dialog, Qt::Key_Left);
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit1);
    // Right in the empty first box goes to the second, its cursor at the start.
    type(dialog, Qt::Key_Right);
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit2);
    EXPECT_FALSE(dialog.lineEdit2->hasSelectedText());

    type(dialog, Qt::Key_6);
    ASSERT_EQ(dialog.focusWidget(), dialog.lineEdit3);
    type(dialog, Qt::Key_8);
    ASSERT_EQ(dialog.focusWidget(), dialog.lineEdit4);
    // Left at the start of the third box goes back to the second and selects its digit.
    dialog.lineEdit3->setFocus();
    dialog.lineEdit3->setCursorPosition(0);
    type(dialog, Qt::Key_Left);
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit2);
    EXPECT_EQ(dialog.lineEdit2->selectedText(), "6");

    // Right in the fourth box stays there.
    dialog.lineEdit4->setFocus();
    dialog.lineEdit4->setCursorPosition(0);
    type(dialog, Qt::Key_Right);
    EXPECT_EQ(dialog.focusWidget(), dialog.lineEdit4);
    EXPECT_EQ(password(dialog), (std::array<short, 4>{-1, 6, 8, -1}));
}

TEST(UserPassDialog, OkAcceptsAndCancelRejects)
{
    for (bool ok : {true, false}) {
        userPassDialog dialog;
        dialog.show();
        (ok ? dialog.pushButton1 : dialog.pushButton2)->click();
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}
