// The parts of the dialog on their own: the list row's order and looks, the
// numeric entry dialog's form, the report boxes, and pictures of the whole
// for a look by eye.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "CustomListViewItem.h"
#include "MyMessageBox.h"
#include "SpinBoxDlg.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGridLayout>
#include <QTreeWidget>

namespace {

using Dlg = PowerSequenceSetupDlg;

// Checks a list row and the numeric entry without any document, then, on the PowerParts fixture,
// the boxes that report failed transfers or ask before a move, and last a filled dialog saved as a
// picture. The boxes run modally, so a test lines up its answers in ModalAnswers before the call
// and compares the texts in seen afterwards. In those texts a bar parts the heading from the
// column of names and that from the column beside it. A ModalAnswers with no answers is used to
// show that no box opened.
TEST(PowerListItem, SortsNaturallyAndKeepsItsColumnsLooks)
{
    QTreeWidget list;
    list.setColumnCount(2);
    // Plain text order would put "10" before "2"; here digits compare as numbers, and "0Ah" comes
    // first because it begins with 0. The list is the parent of the rows and deletes them.
    for (const char* id : {"10", "2", "1", "0Ah"})
        (new CCustomListViewItem(&list))->setText(1, QString::fromLatin1(id));
    list.sortItems(1, Qt::AscendingOrder);
    QStringList ids;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        ids << list.topLevelItem(i)->text(1);
    EXPECT_EQ(ids, (QStringList{"0Ah", "1", "2", "10"}));

    auto* item = static_cast<CCustomListViewItem*>(list.topLevelItem(0));
    int weight = 0;
    EXPECT_FALSE(item->columnFontWeight(0, weight));
    EXPECT_FALSE(item->data(0, Qt::FontRole).isValid());
    item->setColumnFontWeight(75, 1);
    EXPECT_TRUE(item->columnFontWeight(1, weight));
    EXPECT_EQ(weight, 75);
    EXPECT_TRUE(item->data(1, Qt::FontRole).value<QFont>().bold());
    // 50 is the normal weight on the scale where 75 is bold. Setting it takes the font role away
    // instead of storing a plain font, so the cell falls back to the list's font.
    item->setColumnFontWeight(50, 1);
    EXPECT_FALSE(item->data(1, Qt::FontRole).isValid());

    // With nothing set, the getters answer black and white while the role stays invalid: the
    // defaults are reported, not stored, and the list's palette still paints the cell.
    EXPECT_EQ(item->columnTextColor(0), QColor(Qt::black));
    EXPECT_EQ(item->columnBackground(0), QColor(Qt::white));
    EXPECT_FALSE(item->data(0, Qt::BackgroundRole).isValid());
    item->setColumnBackground(0, QColor(0, 255, 255));
    item->setColumnTextColor(0, QColor(Qt::red));
    EXPECT_EQ(item->data(0, Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 255));
    EXPECT_EQ(item->data(0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(item->data(1, Qt::BackgroundRole).isValid());

    // Inserted after a given row.
    auto* after = new CCustomListViewItem(&list, list.topLevelItem(0));
    // Four rows were there, so appending would give index 4. sortItems() sorts once and does not
    // turn on automatic sorting, so the row stays where it was put.
    EXPECT_EQ(list.indexOfTopLevelItem(after), 1);
}

TEST(PowerSpinBox, ItsFormAndItsRange)
{
    SpinBoxDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SpinBoxDlg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Spin Box Dialog"));
    EXPECT_GE(dialog.width(), 201);
    EXPECT_GE(dialog.height(), 81);
    EXPECT_EQ(dialog.pushButtonOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.pushButtonCalcel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.textLabel1->text(), QString());

    dialog.setup(QStringLiteral("Power On Delay"), QStringLiteral("Power On Delay :"), QStringLiteral("(sec)"), 240, 0,
                 300);
    // isVisible() is true only inside a shown window, so without show() the checks that the labels
    // are hidden further down would pass for the wrong reason.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Power On Delay"));
    EXPECT_EQ(dialog.value(), 240);
    EXPECT_TRUE(dialog.textLabel1->isVisible());
    EXPECT_TRUE(dialog.textLabel2->isVisible());
    // The last three arguments of setup() are value, minimum and maximum, so -5 is held at the
    // minimum, 0.
    dialog.spinBoxVal->setValue(-5);
    EXPECT_EQ(dialog.value(), 0);
    PowerFixture::grab(&dialog, QStringLiteral("numeric-entry"));

    // Empty texts hide their labels, so the spin box reaches the row's edge.
    dialog.setup(QStringLiteral("Any"), QString(), QString(), 10, 1, 0);
    EXPECT_FALSE(dialog.textLabel1->isVisible());
    EXPECT_FALSE(dialog.textLabel2->isVisible());
    // A minimum of 1 with a maximum of 0 is a reversed range; a Qt spin box then allows the
    // minimum alone, so the 10 passed in becomes 1.
    EXPECT_EQ(dialog.value(), 1);
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

class PowerParts : public PowerFixture {};

TEST_F(PowerParts, ReportsListTheEntriesWithTheirAddresses)
{
    addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
    addSwitchedAmp(1, 1, 2, QStringLiteral("Right"), 2);
    addSwitchedDevice(2, 2, QStringLiteral("Desk"), 3);
    // The address is written byte by byte from the top, each padded to three digits: 0xC0 gives
    // 192 and 0x0A gives 010. The entry under devicePath(1) serves the device's row, the one under
    // deviceId(1) the amplifier's.
    translator.addresses.insert(devicePath(1), 0xC0A8000A);
    translator.addresses.insert(deviceId(1), 0x7F00000B);
    auto dialog = openDialog();
    struct Case {
        // A pointer to a member function lets one loop run the four reports, which differ only in
        // their heading.
        void (Dlg::*report)(const QStringList&);
        const char* heading;
    };
    const Case cases[] = {
        {&Dlg::reportReceiveFailure, "Failed to receive Power Sequence data from device."},
        {&Dlg::reportReceiveTimeout, "Communication timed out:\nFailed to receive Power Sequence data from device."},
        {&Dlg::reportSendFailure, "Failed to send Power Sequence data to device."},
        {&Dlg::reportSendTimeout, "Communication timed out:\nFailed to send Power Sequence data to device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ModalAnswers answers({ModalAnswers::press(MyButton::Ok)});
        (dialog.get()->*c.report)({devicePath(1), ampPath(1, 1), devicePath(2), QStringLiteral("{NO}/{SUCH}")});
        ASSERT_TRUE(answers.done());
        // Four paths go in and three rows come out, since the unknown path is dropped. The desk
        // has no address but keeps an empty line, so both columns stay level. The amplifier was
        // added with number 2 and shows as 1, one less.
        EXPECT_EQ(answers.seen, QStringList{QString::fromLatin1(c.heading)
                                            + "|1:Rack\n1:Rack - 1:Right\n2:Desk\n\n"
                                              "|192.168.000.010\n127.000.000.011\n\n\n"});
        // An empty list opens no box, so a caller need not test for it first.
        ModalAnswers none({});
        (dialog.get()->*c.report)({});
        EXPECT_TRUE(none.seen.isEmpty());
    }
}

TEST_F(PowerParts, TheMoveQuestionSortsItsRowsAndSkipsTheTarget)
{
    addSwitchedDevice(1, 10, QStringLiteral("Rack"), 2);
    addSwitchedAmp(1, 1, 1, QStringLiteral("Left"), 2);
    addSwitchedDevice(2, 9, QStringLiteral("Desk"), 2);
    auto dialog = openDialog({"1", "2", "3"});
    dialog->setDeviceLine(devicePath(1), QStringLiteral("1"), QStringLiteral("Line 001"));
    dialog->setDeviceLine(ampPath(1, 1), QStringLiteral("3"), QStringLiteral("Line 003"));
    dialog->setDeviceLine(devicePath(2), QStringLiteral("2"), QStringLiteral("Line 002"));
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        EXPECT_TRUE(dialog->confirmMove({{devicePath(1), 1}, {ampPath(1, 1), 3}, {devicePath(2), 2}}, 3,
                                        QStringLiteral("Line 003")));
        ASSERT_TRUE(answers.done());
        EXPECT_EQ(answers.seen,
                  QStringList{"Are you sure you want to change Power Line as follows?\n\n"
                              "|9: Desk \n10: Rack \n\n"
                              "| / from \"Line 002\" to \"Line 003\"\n / from \"Line 001\" to \"Line 003\"\n\n"});
    }
    // Every entry already in the target: yes without a box.
    ModalAnswers none({});
    EXPECT_TRUE(dialog->confirmMove({{ampPath(1, 1), 3}}, 3, QStringLiteral("Line 003")));
    EXPECT_TRUE(none.seen.isEmpty());
}

TEST_F(PowerParts, PicturesOfTheDialog)
{
    addSwitchedDevice(1, 1, QStringLiteral("Stage Left"), 3, 1);
    addSwitchedAmp(1, 1, 1, QStringLiteral("Amp A"), 3, 1);
    addSwitchedAmp(1, 2, 2, QStringLiteral("Amp B"), 2, 0);
    addSwitchedDevice(2, 2, QStringLiteral("Stage Right"), 2, 0);
    addSwitchedDevice(3, 3, QStringLiteral("Foyer"), 1, 0);
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("Plain"), PowerModels::unswitched, 4);
    setEntryState(devicePath(4), 3);
    auto dialog = openDialog({"1", "2"});
    dialog->show();
    ASSERT_TRUE(dialog->addToCurrentLine({devicePath(1), ampPath(1, 1), devicePath(2)}));
    PowerLine* line = dialog->powerLine(1);
    // These steps work on the dialog's line directly, so their order matters: the entry is
    // replaced by one with the value 5, setOrder() then restores the sorted order, and showLine()
    // comes last to show the result.
    line->remove(devicePath(2));
    line->insert(devicePath(2), 5);
    line->setOrder(dialog->sortedLinePaths(1));
    dialog->showLine(1);
    dialog->setDeviceLine(devicePath(3), QStringLiteral("2"), QStringLiteral("Line 002"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Power Sequence Setup"));
    EXPECT_EQ(dialog->pushButtonAppToDev->shortcut(), QKeySequence(QStringLiteral("Alt+M")));
    // In Qt the letter after an ampersand in a button's text becomes its Alt shortcut, here Alt+V,
    // which stays clear of the Alt+M above.
    EXPECT_EQ(dialog->pushButtonDevToApp->text(), QStringLiteral("De&vice -> Tarnel"));
    PowerFixture::grab(dialog.get(), QStringLiteral("power-sequence"));
}

} // namespace
