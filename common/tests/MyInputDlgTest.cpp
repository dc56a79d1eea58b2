/*
 * Drives the input dialog without a user: texts are set on its editors, signals are emitted by
 * hand, and the state of the dialog and its OK button is read back. The tests cover accepting, the
 * rule that enables OK, the value given for each input type, the layout, and the variant with a
 * check box. The dialogs are shown but not executed, so no event loop blocks.
 */
#include "MyInputDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

TEST(InputDialog, TryAcceptNeedsText)
{
    MyInputDlg dlg(QStringLiteral("Name"), QStringLiteral("Project name:"));
    dlg.show();
    // Called by name through the meta-object, which does not ask whether the slot is public.
    QMetaObject::invokeMethod(&dlg, "tryAccept");
    EXPECT_TRUE(dlg.isVisible());
    // Rejected is also the result of a dialog nobody has answered, so the visibility above is what
    // proves the refusal.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    dlg.setText(QStringLiteral("Hall A"));
    // Return in the line edit has to lead to the same acceptance as the slot; the signal is
    // emitted directly, without a key event.
    emit dlg.lineEdit()->returnPressed();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.getValue(), QStringLiteral("Hall A"));
}

TEST(InputDialog, OkFollowsTheValidatorOrTheText)
{
    MyInputDlg dlg(QStringLiteral("Count"), QStringLiteral("Count:"));
    // Three digits are wanted: "12" is only the beginning of a match and keeps OK off, "123" is
    // acceptable and turns it on.
    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{3}")), &dlg);
    dlg.lineEdit()->setValidator(validator);
    dlg.lineEdit()->setText(QStringLiteral("12"));
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    dlg.lineEdit()->setText(QStringLiteral("123"));
    EXPECT_TRUE(dlg.okButton()->isEnabled());

    // Without a validator a line edit may be empty, the other inputs not.
    MyInputDlg combo(QStringLiteral("Pick"), QStringLiteral("Pick:"), nullptr, QString(), true,
                     MyInputDlg::EditableComboBox);
    // A text is set first because clearing an empty line edit emits no change, and OK would not be
    // worked out anew.
    combo.lineEdit()->setText(QStringLiteral("x"));
    combo.lineEdit()->clear();
    EXPECT_FALSE(combo.okButton()->isEnabled());
    combo.setType(MyInputDlg::LineEdit);
    combo.lineEdit()->setText(QStringLiteral("y"));
    combo.lineEdit()->clear();
    EXPECT_TRUE(combo.okButton()->isEnabled());
}

TEST(InputDialog, ValueOfEachTypeAndOfAnUnknownOne)
{
    MyInputDlg dlg(QStringLiteral("Value"), QStringLiteral("Value:"), nullptr, QString(), true, MyInputDlg::SpinBox);
    dlg.spinBox()->setRange(0, 100);
    dlg.spinBox()->setPrefix(QStringLiteral("Ch "));
    dlg.spinBox()->setSuffix(QStringLiteral(" dB"));
    dlg.spinBox()->setValue(12);
    // The value is the text as shown, prefix and suffix included, not the bare number 12.
    EXPECT_EQ(dlg.getValue(), QStringLiteral("Ch 12 dB"));

    // A type without an input is stored as it is, yet the stack keeps its page; the value is then
    // empty and setInputEnabled() answers false without touching the spin box.
    dlg.setType(7);
    EXPECT_EQ(dlg.type(), 7);
    EXPECT_EQ(dlg.getValue(), QString());
    EXPECT_FALSE(dlg.setInputEnabled(false));
    // The spin box stays raised and usable.
    EXPECT_TRUE(dlg.spinBox()->isEnabled());
    auto* stack = dlg.findChild<QStackedWidget*>(QStringLiteral("myinputdlg_ws"));
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), dlg.spinBox());

    dlg.setType(MyInputDlg::ComboBox);
    EXPECT_TRUE(dlg.setInputEnabled(false));
    EXPECT_FALSE(dlg.comboBox()->isEnabled());
}

TEST(InputDialog, SizeAndButtons)
{
    MyInputDlg dlg(QStringLiteral("Name"), QStringLiteral("Name:"));
    EXPECT_EQ(dlg.minimumWidth(), 250);
    // Only a lower bound, since the starting width may come out above 400 while the minimum stays
    // 250.
    EXPECT_GE(dlg.width(), 400);
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("myinputdlg_ok_btn"));
    auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("myinputdlg_cancel_btn"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->size(), cancel->size());
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Name"));
}

TEST(InputDialog, CheckBoxSitsBetweenInputAndButtons)
{
    MyInputDlgWithChkBox on(QStringLiteral("Save"), QStringLiteral("Name:"), QStringLiteral("Back up"), true);
    on.show();
    EXPECT_TRUE(on.isChecked());
    // Position 2 of the main layout lies behind the input and before the buttons; a widget
    // inserted earlier in that layout moves it.
    EXPECT_EQ(on.mainLayout()->indexOf(on.checkBox()), 2);
    // A partly checked box counts as checked, as anything but Unchecked does.
    on.checkBox()->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(on.isChecked());

    MyInputDlgWithChkBox off(QStringLiteral("Save"), QStringLiteral("Name:"), QStringLiteral("Back up"), false);
    EXPECT_FALSE(off.isChecked());
}
