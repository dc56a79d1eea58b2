/*
 * Opens the message boxes in their modal loops and answers them from a callback, then compares the
 * returned code or index with the button pressed. answerNextModal() must be called before the box
 * function, because that one blocks until the box is closed. What the callback sees is copied into
 * locals, as the box may be gone once the function returns. The last two tests measure boxes with
 * extra labels or a check box against a plain one.
 */
#include "MyMessageBox.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QList<QPushButton*> boxButtons(QWidget* box)
{
    return box->findChildren<QPushButton*>();
}

// Finds a button by its exact text, or gives null; the tests ask only for texts they passed to the
// box themselves.
QPushButton* buttonWithText(QWidget* box, const QString& text)
{
    for (QPushButton* b : boxButtons(box)) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

TEST(MessageBoxes, CodedBoxesReturnTheButtonCode)
{
    // One call of a box with button codes: the function, how the box must look and what pressing
    // the given button returns.
    struct Case {
        const char* what;
        int (*function)(QWidget*, const QString&, int, int, int);
        const char* objectName;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press; // NoButton: press Escape
        int expected;
    };
    // The question box bears the object name of the information box and is told apart by its icon
    // only.
    const Case cases[] = {
        {"info, Yes", infoBox, "qt_msgbox_information", QMessageBox::Information, QMessageBox::Yes, MyButton::Yes},
        {"question, No", questionBox, "qt_msgbox_information", QMessageBox::Question, QMessageBox::No, MyButton::No},
        {"warning, Escape", warningBox, "qt_msgbox_warning", QMessageBox::Warning, QMessageBox::NoButton, MyButton::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString seenName;
        QString seenCaption;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        bool hasWindowIcon = false;
        bool yesIsDefault = false;
        answerNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            seenName = box->objectName();
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            hasWindowIcon = !box->windowIcon().isNull();
            // Compared inside the callback, while the box and its buttons still exist.
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        // Default and Escape are flags joined to the button codes. The result is the bare code:
        // Escape on the keyboard answers No because No carries the flag.
        EXPECT_EQ(c.function(nullptr, QStringLiteral("Text"), MyButton::Yes | MyButton::Default,
                             MyButton::No | MyButton::Escape, 0),
                  c.expected);
        EXPECT_EQ(seenName, QLatin1String(c.objectName));
        EXPECT_EQ(seenCaption, QStringLiteral("Tarnel"));
        EXPECT_EQ(seenIcon, c.icon);
        EXPECT_TRUE(hasWindowIcon);
        EXPECT_TRUE(yesIsDefault);
    }
}

TEST(MessageBoxes, BoxesWithTextsReturnTheButtonIndex)
{
    // Empty texts give one "OK" button, which answers 0.
    int buttonCount = -1;
    QString okText;
    answerNextModal([&](QWidget* box) {
        // Counted before the click, which ends the box.
        buttonCount = int(boxButtons(box).size());
        okText = buttonCount == 1 ? boxButtons(box).first()->text() : QString();
        boxButtons(box).first()->click();
    });
    // Three empty texts, first button as default, and -1 for no escape button.
    EXPECT_EQ(infoBoxWithTexts(nullptr, QStringLiteral("Text"), QString(), QString(), QString(), 0, -1), 0);
    EXPECT_EQ(buttonCount, 1);
    EXPECT_EQ(okText, QMessageBox::tr("OK"));

    // The second of three answers 1; the buttons keep the caller's order.
    QStringList order;
    // The order is read from the box before the click, so it shows how the buttons were handed
    // over and not only which one answered.
    answerNextModal([&](QWidget* w) {
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons())
            order << b->text();
        buttonWithText(w, QStringLiteral("Two"))->click();
    });
    EXPECT_EQ(warningBoxWithTexts(nullptr, QStringLiteral("Text"), QStringLiteral("One"), QStringLiteral("Two"),
                                  QStringLiteral("Three"), 0, -1),
              1);
    EXPECT_EQ(order, QStringList({"One", "Two", "Three"}));

    // A default number naming an absent button marks none; the escape button
    // answers Escape.
    bool anyDefault = true;
    answerNextModal([&](QWidget* w) {
        anyDefault = qobject_cast<QMessageBox*>(w)->defaultButton() != nullptr;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The empty third text leaves the buttons 0 and 1. Default number 2 therefore names none,
    // while escape number 1 is "Two" and gives the answer 1.
    EXPECT_EQ(criticalBoxWithTexts(nullptr, QStringLiteral("Text"), QStringLiteral("One"), QStringLiteral("Two"),
                                   QString(), 2, 1),
              1);
    EXPECT_FALSE(anyDefault);
}

TEST(MessageBoxes, TextBoxesReturnTheClickedIndexOrMinusOne)
{
    answerNextModal([](QWidget* box) { buttonWithText(box, QStringLiteral("Second"))->click(); });
    // The index counts from 0, so "Second" answers 1.
    EXPECT_EQ(textBox(nullptr, QStringLiteral("Long text"), {"First", "Second"}), 1);

    // Closed through the frame, or with no buttons at all.
    int buttons = -1;
    answerNextModal([&](QWidget* box) {
        buttons = int(boxButtons(box).size());
        box->close();
    });
    // An empty button list gives a box without buttons, which can then only be closed, and that
    // answers -1.
    EXPECT_EQ(questionLabelTextBox(nullptr, QStringLiteral("Heading"), QStringLiteral("Text"), {}), -1);
    EXPECT_EQ(buttons, 0);

    QString heading;
    // The texts of all labels are joined, so the test does not depend on which label holds the
    // heading.
    answerNextModal([&](QWidget* box) {
        for (const QLabel* label : box->findChildren<QLabel*>())
            heading += label->text();
        qobject_cast<QDialog*>(box)->reject();
    });
    // Rejecting gives -1 although there is an "OK" button, so it cannot be mistaken for index 0.
    EXPECT_EQ(warningLabelTextBox(nullptr, QStringLiteral("Heading"), QStringLiteral("Text"), {"OK"}), -1);
    EXPECT_TRUE(heading.contains(QStringLiteral("Heading")));
}

TEST(MessageBoxes, DoubleLabelsSitSideBySideAboveTheButtons)
{
    const QString text = QStringLiteral("A message wide enough to hold both labels below it");
    // The plain box with the same text, icon and button is the measure for the one with labels;
    // both are shown first, so that their sizes are final.
    MyMessageBox plain(nullptr, text, QMessageBox::Information, MyButton::Ok, 0, 0);
    plain.show();
    MyMessageBoxWithDblLabels box(nullptr, text, QStringLiteral("First"), QStringLiteral("Second"),
                                  QMessageBox::Information, MyButton::Ok, 0, 0);
    box.show();
    // The box has labels of its own too, so the two wanted are picked by their text.
    const QList<QLabel*> labels = box.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QLabel* first = nullptr;
    QLabel* second = nullptr;
    for (QLabel* label : labels) {
        if (label->text() == QLatin1String("First"))
            first = label;
        else if (label->text() == QLatin1String("Second"))
            second = label;
    }
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->y(), second->y());
    // The second label starts 10 pixels after the first one ends.
    EXPECT_EQ(second->x(), first->x() + first->width() + 10);
    const QAbstractButton* ok = box.buttons().value(0);
    ASSERT_TRUE(ok);
    // The button's position is relative to its own parent and has to be mapped to the box before
    // comparing. The labels end 5 pixels above it.
    EXPECT_EQ(first->y() + first->height() + 5, ok->mapTo(&box, QPoint(0, 0)).y());
    // Narrow labels keep the box's width and add only the first one's height.
    EXPECT_EQ(box.size(), QSize(plain.width(), plain.height() + first->height()));
}

TEST(MessageBoxes, TheCheckBoxBoxMakesRoomAboveItsButtons)
{
    const QString text = QStringLiteral("/projects/Hall A/Library/Speaker.cel already exists.\nOverwrite?");
    // The same text, icon and buttons without a check box give the size to start from.
    MyMessageBox plainBox(nullptr, text, QMessageBox::Question, MyButton::Yes, MyButton::No, 0);
    plainBox.show();
    const QSize plain = plainBox.size();

    MyMessageBoxWithChkBox box(nullptr, text, QStringLiteral("Apply to all files"), QMessageBox::Question,
                               MyButton::Yes, MyButton::No, 0);
    box.show();
    QCheckBox* check = box.checkBox();
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(check->text(), QStringLiteral("Apply to all files"));
    const QSize hint = check->sizeHint();
    // A box wider than the check box grows by its height only; the check box
    // ends at the box's right edge, a quarter of its height above the buttons.
    ASSERT_GT(plain.width(), hint.width());
    EXPECT_EQ(box.size(), QSize(plain.width(), plain.height() + hint.height()));
    // QRect's right() is the last pixel inside, x + width - 1, hence the 1 added.
    EXPECT_EQ(check->geometry().right() + 1, box.width());
    const QAbstractButton* yes = box.codedButton(MyButton::Yes);
    ASSERT_TRUE(yes);
    // With a hint 20 high the check box starts 20 + 5 = 25 pixels above the buttons: its own
    // height and a quarter of it as gap.
    EXPECT_EQ(check->y(), yes->mapTo(&box, QPoint(0, 0)).y() - hint.height() - hint.height() / 4);

    // A check box wider than the box sets the width to its own plus 40.
    MyMessageBoxWithChkBox narrow(nullptr, QStringLiteral("?"), QString(80, QLatin1Char('x')), QMessageBox::NoIcon,
                                  MyButton::Ok, 0, 0);
    narrow.show();
    // The short text keeps the box narrow, while the label of 80 letters sets the width.
    EXPECT_EQ(narrow.width(), narrow.checkBox()->sizeHint().width() + 40);

    // The answer is the pressed button; the check box is read after exec().
    MyMessageBoxWithChkBox asked(nullptr, text, QStringLiteral("Apply to all files"), QMessageBox::Question,
                                 MyButton::Yes, MyButton::No, 0);
    // The check box is ticked before the click, because the click ends exec(). The box is a local
    // of the test, so its check box can still be read afterwards.
    answerNextModal([&](QWidget*) {
        asked.checkBox()->setChecked(true);
        asked.codedButton(MyButton::No)->click();
    });
    EXPECT_EQ(asked.exec(), MyButton::No);
    EXPECT_TRUE(asked.checkBox()->isChecked());
}
