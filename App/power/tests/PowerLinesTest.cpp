// The lines of the dialog: adding and deleting them with the combo and the
// move submenu kept alike, and the buttons that follow the number of lines.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "MyMessageBox.h"

#include <gtest/gtest.h>

#include <QMenu>

namespace {

using Dlg = PowerSequenceSetupDlg;

class PowerLines : public PowerFixture {
protected:
    static QStringList comboTexts(const Dlg& dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.comboBoxLine->count(); ++i)
            texts << dialog.comboBoxLine->itemText(i);
        return texts;
    }
    static QStringList moveTexts(const Dlg& dialog)
    {
        QStringList texts;
        for (const QAction* entry : dialog.moveMenu()->actions())
            texts << QStringLiteral("%1=%2").arg(entry->text()).arg(entry->data().toUInt());
        return texts;
    }
};

TEST_F(PowerLines, AHundredLinesStopAddingAndOneLineStopsDeleting)
{
    auto single = openDialog();
    EXPECT_EQ(comboTexts(*single), QStringList{"Line 001"});
    EXPECT_FALSE(single->pushButtonDelLine->isEnabled());
    EXPECT_TRUE(single->pushButtonAddLine->isEnabled());

    QStringList numbers;
    // Starts one short of the limit, so the single click below goes from 99 to 100 and must turn
    // the add button off.
    for (int n = 1; n <= 99; ++n)
        numbers << QString::number(n);
    auto full = openDialog(numbers);
    full->pushButtonAddLine->click();
    EXPECT_EQ(full->lineCount(), 100);
    EXPECT_EQ(full->comboBoxLine->currentText(), QStringLiteral("Line 100"));
    EXPECT_FALSE(full->pushButtonAddLine->isEnabled());
    EXPECT_TRUE(full->pushButtonDelLine->isEnabled());
    // click() does nothing on a disabled button, so the slot is called directly to show that it
    // holds the limit itself.
    full->pushButtonAddLine_clicked();
    EXPECT_EQ(full->lineCount(), 100);
    EXPECT_EQ(full->moveMenu()->actions().size(), 100);
}

TEST_F(PowerLines, ADeletedLineIsAddedAgainAtItsPlace)
{
    auto dialog = openDialog({"1", "2", "3"});
    dialog->comboBoxLine->setCurrentIndex(1);
    dialog->pushButtonDelLine->click();
    EXPECT_EQ(comboTexts(*dialog), (QStringList{"Line 001", "Line 003"}));
    EXPECT_EQ(moveTexts(*dialog), (QStringList{"Line 001=1", "Line 003=3"}));
    // Adding fills the gap with number 2 instead of going on to 4, and the entry returns between
    // its neighbours.
    dialog->pushButtonAddLine->click();
    EXPECT_EQ(comboTexts(*dialog), (QStringList{"Line 001", "Line 002", "Line 003"}));
    EXPECT_EQ(moveTexts(*dialog), (QStringList{"Line 001=1", "Line 002=2", "Line 003=3"}));
    EXPECT_EQ(dialog->comboBoxLine->currentIndex(), 1);
    QStringList lines;
    EXPECT_EQ(dialog->lineNumbers(lines), 3);
    EXPECT_EQ(lines, (QStringList{"1", "2", "3"}));
}

TEST_F(PowerLines, DeletingALineWithEntriesAsksAndNoKeepsIt)
{
    addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
    addSwitchedDevice(2, 2, QStringLiteral("Desk"), 2);
    auto dialog = openDialog({"1", "2"});
    dialog->comboBoxLine->setCurrentIndex(1);
    dialog->comboBoxLine_activated(1);
    ASSERT_TRUE(dialog->addToCurrentLine({devicePath(1)}));

    {
        // The answer must be ready before the click, because click() returns only after the modal
        // box has closed.
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        dialog->pushButtonDelLine->click();
        ASSERT_TRUE(answers.done());
        EXPECT_EQ(answers.seen, QStringList{"Are you sure you want to remove the device(s) from \"Line 002\"?\n\n"
                                            "|1: Rack\n\n"});
    }
    EXPECT_EQ(dialog->lineCount(), 2);
    EXPECT_EQ(dialog->comboBoxLine->currentText(), QStringLiteral("Line 002"));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), QStringList{devicePath(1)});
    EXPECT_EQ(dialog->findItem(dialog->listViewDevice, devicePath(1))->text(Dlg::DevLine), QStringLiteral("Line 002"));

    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        dialog->pushButtonDelLine->click();
        ASSERT_TRUE(answers.done());
    }
    EXPECT_EQ(dialog->lineCount(), 1);
    EXPECT_EQ(dialog->comboBoxLine->currentText(), QStringLiteral("Line 001"));
    const QTreeWidgetItem* rack = dialog->findItem(dialog->listViewDevice, devicePath(1));
    EXPECT_EQ(rack->text(Dlg::DevLine), QStringLiteral("---"));
    EXPECT_EQ(rack->text(Dlg::DevLineNumber), QString());
    // Losing its line changes the device's assignment, so its row is marked as edited.
    EXPECT_EQ(rack->text(Dlg::DevEdit), QStringLiteral("E"));
    EXPECT_FALSE(dialog->isInAnyLine(devicePath(1)));

    // An empty line goes without a question.
    dialog->pushButtonAddLine->click();
    ModalAnswers none({});
    dialog->pushButtonDelLine->click();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_EQ(dialog->lineCount(), 1);
}

} // namespace
