// The range dialog's rules: what enables OK while typing, where the focus
// goes, what leaving a field corrects, and what the caller reads back.
#include "setIPAddressRange.h"

#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QValidator>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The range dialog is driven as a shown and active window, because part of its rules react to
// focus changes and not to text alone. The fixture gives each test the prefix 10.1.2 with From 1,
// To 254 and the focus in From. Its type() sets both texts without moving the focus, which keeps
// the rules for typing apart from those for leaving a field. The tests then read the OK button,
// the reason line, the field texts and the focus.
class RangeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const BYTE address[4] = {10, 1, 2, 1};
        dialog.setRange(address, 254);
        dialog.show();
        dialog.activateWindow();
        // Focus moves take effect only in the active window. If the window never becomes active,
        // this fatal check keeps the test body from running and failing for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.lineEditFromIpAddress->setFocus();
    }

    // Both texts set as typed, From last, so that its rule decides.
    void type(const QString& from, const QString& to)
    {
        dialog.lineEditToIpAddress->setText(to);
        dialog.lineEditFromIpAddress->setText(from);
    }

    setIPAddressRange dialog;
};

} // namespace

TEST_F(RangeDialog, TheRowsShowThePrefixAndTheTwoLastOctets)
{
    EXPECT_EQ(dialog.textLabelFromIp1->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.textLabelFromIp3->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.textLabelToIp2->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.lineEditFromIpAddress->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.lineEditToIpAddress->text(), QStringLiteral("254"));
    // Each 9 in the mask permits a digit but does not require one, so shorter numbers and an empty
    // field are possible.
    EXPECT_EQ(dialog.lineEditFromIpAddress->inputMask(), QStringLiteral("999"));
    QString from;
    QString to;
    EXPECT_TRUE(dialog.getRange(from, to));
    // The caller gets last octets only, without the prefix.
    EXPECT_EQ(from, QStringLiteral("1"));
    EXPECT_EQ(to, QStringLiteral("254"));
}

// While OK is off, the line under the fields says which rule the entry
// breaks.
TEST_F(RangeDialog, OkNeedsTwoNonZeroValuesInOrderAndSaysWhyNot)
{
    const char* const fromOutside = "From must be a number from 1 to 254.";
    const char* const toOutside = "To must be a number from 1 to 254.";
    const char* const inOrder = "From must not be above To.";
    struct Case {
        const char* from;
        const char* to;
        const char* reason; // empty: OK is on
    };
    // The table also fixes the order of the rules. 255 to 255 names From although To is wrong as
    // well, and 300 to 254 is reported as out of range and not as out of order. The pair 99 and
    // 100 shows that values are compared as numbers, since as text "99" would come after "100".
    const Case cases[] = {
        {"10", "5", inOrder},
        {"254", "254", ""},
        {"0", "254", fromOutside},
        {"1", "0", toOutside},
        {"", "20", fromOutside},
        {"20", "", toOutside},
        {"1", "254", ""},
        {"99", "100", ""},
        // Intermediate input of the validators: above the top.
        {"255", "255", fromOutside},
        {"300", "254", fromOutside},
        {"1", "300", toOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        type(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(dialog.buttonOK->isEnabled(), *c.reason == '\0');
        EXPECT_EQ(dialog.textLabelReason->text().toStdString(), c.reason);
        EXPECT_TRUE(dialog.textLabelReason->isVisible());
    }
    // Typed as a user types it.
    dialog.lineEditFromIpAddress->selectAll();
    // Typed keys pass through the validator, while setText() bypasses it. 300 stays in the field
    // because the validator treats it as unfinished and not as invalid.
    QTest::keyClicks(dialog.lineEditFromIpAddress, QStringLiteral("300"));
    EXPECT_EQ(dialog.lineEditFromIpAddress->text(), QStringLiteral("300"));
    EXPECT_FALSE(dialog.buttonOK->isEnabled());
    EXPECT_EQ(dialog.textLabelReason->text().toStdString(), fromOutside);
    const QDir out(QString::fromUtf8(TARNEL_NETSETUP_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    dialog.grab().save(out.filePath(QStringLiteral("setIPAddressRange-refused.png")));
    // The To rule decides when To changes last.
    dialog.lineEditFromIpAddress->setText(QStringLiteral("30"));
    // The same order rule from the other side: 30 to 29 is refused, 30 to 30 is allowed.
    dialog.lineEditToIpAddress->setText(QStringLiteral("29"));
    EXPECT_FALSE(dialog.buttonOK->isEnabled());
    dialog.lineEditToIpAddress->setText(QStringLiteral("30"));
    EXPECT_TRUE(dialog.buttonOK->isEnabled());
    dialog.lineEditToIpAddress->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.buttonOK->isEnabled());
}

TEST_F(RangeDialog, LeavingAFieldLiftsToUpToFrom)
{
    struct Case {
        const char* from;
        const char* to;
        bool leaveFrom;
        const char* toAfter;
    };
    // To is raised to From whichever field is left, and an empty To counts as too low. A To of 20
    // above a From of 10 stays.
    const Case cases[] = {
        {"10", "5", true, "10"}, {"10", "5", false, "10"}, {"10", "", true, "10"},
        {"10", "", false, "10"}, {"10", "20", true, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        type(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        QLineEdit* left = c.leaveFrom ? dialog.lineEditFromIpAddress : dialog.lineEditToIpAddress;
        QLineEdit* other = c.leaveFrom ? dialog.lineEditToIpAddress : dialog.lineEditFromIpAddress;
        // The cases alternate, so the field to be left already has the focus from the round before
        // and only the next call causes a leave. Two neighbouring cases with the same leaveFrom
        // would make this call leave the other field first and run its rule as well.
        left->setFocus();
        other->setFocus();
        EXPECT_EQ(dialog.lineEditToIpAddress->text(), QString::fromLatin1(c.toAfter));
        EXPECT_EQ(dialog.lineEditFromIpAddress->text(), QString::fromLatin1(c.from));
        EXPECT_TRUE(dialog.buttonOK->isEnabled());
    }
}

TEST_F(RangeDialog, ThreeDigitsInFromMoveTheFocusToTo)
{
    struct Case {
        const char* typed;
        bool moves;
    };
    for (const Case& c : {Case{"1", false}, Case{"12", false}, Case{"123", true}}) {
        SCOPED_TRACE(c.typed);
        dialog.lineEditFromIpAddress->setFocus();
        dialog.lineEditFromIpAddress->selectAll();
        QTest::keyClicks(dialog.lineEditFromIpAddress, QString::fromLatin1(c.typed));
        // The third digit must still land in From before the focus moves on.
        EXPECT_EQ(dialog.lineEditFromIpAddress->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(QApplication::focusWidget() == dialog.lineEditToIpAddress, c.moves);
    }
    // The validators take 1 to 254.
    for (QLineEdit* edit : {dialog.lineEditFromIpAddress, dialog.lineEditToIpAddress}) {
        ASSERT_TRUE(edit->validator());
        QString text = QStringLiteral("255");
        int position = 3;
        EXPECT_NE(edit->validator()->validate(text, position), QValidator::Acceptable);
        text = QStringLiteral("254");
        EXPECT_EQ(edit->validator()->validate(text, position), QValidator::Acceptable);
    }
}

TEST_F(RangeDialog, WithoutAnAddressTheFormIsOff)
{
    setIPAddressRange empty;
    // A missing address is no error: the call succeeds and the form is merely disabled.
    EXPECT_TRUE(empty.setRange(nullptr, 254));
    EXPECT_FALSE(empty.groupBox4->isEnabled());
    EXPECT_FALSE(empty.buttonOK->isEnabled());
}

TEST_F(RangeDialog, OkAcceptsAndCancelRejects)
{
    QTest::mouseClick(dialog.buttonOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting hid the dialog, so it has to be shown again before Cancel can be clicked.
    dialog.show();
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
