// The entries of the lines: adding, moving and removing devices with the
// questions they ask, the delays and the order and colours they give, drag
// and drop between the lists, and closing with unsaved edits.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "CustomListViewItem.h"
#include "MyListView.h"
#include "MyMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

using Dlg = PowerSequenceSetupDlg;

// Three devices and one amplifier of the first. The tests tell them apart by name: Rack is
// devicePath(1), "0:Left" is ampPath(1, 1), Desk is devicePath(2) and Wing is devicePath(3).
class PowerEntries : public PowerFixture {
protected:
    void SetUp() override
    {
        PowerFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp returns
        // here as usual and has to be asked for.
        if (HasFatalFailure())
            return;
        addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
        addSwitchedAmp(1, 1, 1, QStringLiteral("Left"), 2);
        addSwitchedDevice(2, 2, QStringLiteral("Desk"), 3);
        addSwitchedDevice(3, 3, QStringLiteral("Wing"), 1);
    }

    // Puts the paths into the line with the delays, in this order, as the
    // devices would have reported them.
    static void fillLine(Dlg& dialog, unsigned line, const QList<QPair<QString, unsigned>>& entries)
    {
        PowerLine* target = dialog.powerLine(line);
        // This too ends only the helper: the calling test goes on and fails at its own checks.
        ASSERT_TRUE(target);
        for (const auto& [path, delay] : entries) {
            // Inserted straight into the line, past addToCurrentLine, so no question is asked, no
            // edit mark is set and nothing is sorted.
            target->insert(path, delay);
            int index = 0;
            ASSERT_TRUE(dialog.comboIndexOf(line, index));
            dialog.setDeviceLine(path, QString::number(line), dialog.comboBoxLine->itemText(index));
        }
        // Comes last, so that the sequence list shows the entries just inserted.
        dialog.showLine(line);
    }
    static void showLineAt(Dlg& dialog, int index)
    {
        dialog.comboBoxLine->setCurrentIndex(index);
        dialog.comboBoxLine_activated(index);
    }
    static QString editMark(const Dlg& dialog, const QString& path)
    {
        const QTreeWidgetItem* item = dialog.findItem(dialog.listViewDevice, path);
        return item ? item->text(Dlg::DevEdit) : QStringLiteral("<none>");
    }
    // Plays a drag that ends on the list. The events go to the viewport, where an item view takes
    // its drops, and sendEvent returns only after each is handled, so the mime data may live on
    // the stack.
    static void drop(MyListView* list, const QString& format, const QString& text)
    {
        QMimeData data;
        data.setData(format, text.toLatin1());
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &dropped);
    }
};

TEST_F(PowerEntries, ADeviceFromNoLineJoinsWithoutAQuestionAndIsMarked)
{
    auto dialog = openDialog();
    selectPaths(*dialog, dialog->listViewDevice, {devicePath(2), ampPath(1, 1)});
    ModalAnswers none({});
    dialog->pushButtonAdd->click();
    EXPECT_TRUE(none.seen.isEmpty());
    // Sorted by delay, then by ID: the amplifier sorts by its device's ID.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqName), (QStringList{"0:Left", "Desk"}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqId), (QStringList{"1", "2"}));
    // The line was empty, so there was no entry to take a delay from and both start at 0.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqDelay), (QStringList{"0", "0"}));
    EXPECT_EQ(dialog->findItem(dialog->listViewDevice, devicePath(2))->text(Dlg::DevLine), QStringLiteral("Line 001"));
    EXPECT_EQ(dialog->findItem(dialog->listViewDevice, devicePath(2))->text(Dlg::DevLineNumber), QStringLiteral("1"));
    // An addition is an edit the devices have not had yet.
    EXPECT_EQ(editMark(*dialog, devicePath(2)), QStringLiteral("E"));
    EXPECT_EQ(editMark(*dialog, ampPath(1, 1)), QStringLiteral("E"));
    // The mark belongs to the entry's own path: marking the amplifier leaves its device unmarked.
    EXPECT_EQ(editMark(*dialog, devicePath(1)), QString());
    EXPECT_FALSE(dialog->hasNoEditMarks());
}

TEST_F(PowerEntries, ADeviceFromAnotherLineAsksOnceAndNoLeavesItWhileOthersStillJoin)
{
    auto dialog = openDialog({"1", "2"});
    fillLine(*dialog, 1, {{devicePath(1), 5}});
    showLineAt(*dialog, 1);
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        EXPECT_TRUE(dialog->addToCurrentLine({devicePath(1), devicePath(2)}));
        ASSERT_TRUE(answers.done());
        EXPECT_EQ(answers.seen, QStringList{"Are you sure you want to change Power Line as follows?\n\n|1: Rack \n\n|"
                                            " / from \"Line 001\" to \"Line 002\"\n\n"});
    }
    EXPECT_TRUE(dialog->lineContains(1, devicePath(1)));
    EXPECT_TRUE(dialog->lineContains(2, devicePath(2)));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), QStringList{devicePath(2)});

    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        EXPECT_TRUE(dialog->addToCurrentLine({devicePath(1)}));
        ASSERT_TRUE(answers.done());
    }
    EXPECT_FALSE(dialog->lineContains(1, devicePath(1)));
    // Rack does not bring its delay of 5 along: it takes Desk's 0, and equal delays sort by ID.
    // With 5 it would stand behind Desk.
    EXPECT_EQ(dialog->powerLine(2)->order(), (QStringList{devicePath(1), devicePath(2)}));
    EXPECT_EQ(editMark(*dialog, devicePath(1)), QStringLiteral("E"));

    // Already in the shown line: no question, never twice.
    ModalAnswers none({});
    // The path is given twice as well, so a repeat within one call is covered along with the entry
    // that is already there.
    EXPECT_TRUE(dialog->addToCurrentLine({devicePath(1), devicePath(1)}));
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_EQ(dialog->powerLine(2)->order(), (QStringList{devicePath(1), devicePath(2)}));
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 2);
}

TEST_F(PowerEntries, NewEntriesTakeTheDelayAboveAndTheLineSorts)
{
    auto dialog = openDialog();
    fillLine(*dialog, 1, {{devicePath(3), 20}, {devicePath(1), 5}});
    // The list keeps the line's order even when the delays do not ascend.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqDelay), (QStringList{"20", "5"}));

    // The entry just above the current one gives the delay.
    dialog->listViewSeq->setCurrentItem(dialog->findItem(dialog->listViewSeq, devicePath(1)));
    // Rack is current and Wing stands above it, so Desk gets Wing's 20, not Rack's 5. The addition
    // sorts the whole line: Rack with 5 moves to the front, then Desk (ID 2) goes before Wing (ID
    // 3).
    ASSERT_TRUE(dialog->addToCurrentLine({devicePath(2)}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqName), (QStringList{"Rack", "Desk", "Wing"}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqDelay), (QStringList{"5", "20", "20"}));

    // Without a current entry, the last entry gives it.
    dialog->listViewSeq->setCurrentItem(nullptr);
    // Wing is last and lends its 20. The amplifier then sorts by its device's ID 1, ahead of Desk
    // and Wing but behind Rack's smaller delay.
    ASSERT_TRUE(dialog->addToCurrentLine({ampPath(1, 1)}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqName), (QStringList{"Rack", "0:Left", "Desk", "Wing"}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqDelay), (QStringList{"5", "20", "20", "20"}));
}

TEST_F(PowerEntries, RunsOfEqualDelaysAlternateTheirBackground)
{
    // The fixture's four entries are too few for the seven places below. Devices 4 to 6 fill the
    // rest, and device 7 stays out of the line.
    for (int n = 4; n <= 7; ++n)
        addSwitchedDevice(n, WORD(n), QStringLiteral("Dev%1").arg(n), 2);
    auto dialog = openDialog();
    // Runs of two, three and two entries: a background that alternated by row, or by a fixed
    // number of rows, would not give the expected colours.
    const unsigned delays[] = {5, 5, 10, 10, 10, 20, 20};
    const QString paths[] = {devicePath(1), ampPath(1, 1), devicePath(2), devicePath(3),
                             devicePath(4), devicePath(5), devicePath(6)};
    QList<QPair<QString, unsigned>> entries;
    for (int i = 0; i < 7; ++i)
        entries.append({paths[i], delays[i]});
    fillLine(*dialog, 1, entries);
    QStringList colours;
    for (int i = 0; i < dialog->listViewSeq->topLevelItemCount(); ++i) {
        // The cast is unchecked: it relies on the rows of listViewSeq being CCustomListViewItem
        // objects.
        const auto* item = static_cast<const CCustomListViewItem*>(dialog->listViewSeq->topLevelItem(i));
        // Whatever is not exactly this cyan counts as white, a background that was never set
        // included.
        colours << (item->columnBackground(Dlg::SeqName) == QColor(0, 255, 255) ? "cyan" : "white");
        // A second column is compared, so that a colour given to the name alone does not pass for
        // a coloured row.
        EXPECT_EQ(item->columnBackground(Dlg::SeqName), item->columnBackground(Dlg::SeqPowerOn));
    }
    EXPECT_EQ(colours, (QStringList{"white", "white", "cyan", "cyan", "cyan", "white", "white"}));
    grab(dialog.get(), QStringLiteral("power-sequence-groups"));
}

TEST_F(PowerEntries, MovingAndRemovingAskAndMark)
{
    auto dialog = openDialog({"1", "2"});
    fillLine(*dialog, 1, {{devicePath(1), 5}, {devicePath(2), 10}});
    selectPaths(*dialog, dialog->listViewSeq, {devicePath(1)});
    {
        ModalAnswers none({});
        dialog->popupMenuMove_activated(1);
        EXPECT_TRUE(none.seen.isEmpty());
    }
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        dialog->popupMenuMove_activated(2);
        ASSERT_TRUE(answers.done());
    }
    EXPECT_TRUE(dialog->lineContains(1, devicePath(1)));
    EXPECT_EQ(editMark(*dialog, devicePath(1)), QString());
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        dialog->popupMenuMove_activated(2);
        ASSERT_TRUE(answers.done());
    }
    EXPECT_TRUE(dialog->lineContains(2, devicePath(1)));
    unsigned delay = 0;
    EXPECT_TRUE(dialog->powerLine(2)->delay(devicePath(1), delay));
    // A move keeps the entry's delay, unlike addToCurrentLine, which gives the entry a delay from
    // the line it joins.
    EXPECT_EQ(delay, 5u);
    EXPECT_EQ(dialog->findItem(dialog->listViewDevice, devicePath(1))->text(Dlg::DevLine), QStringLiteral("Line 002"));
    EXPECT_EQ(editMark(*dialog, devicePath(1)), QStringLiteral("E"));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), QStringList{devicePath(2)});

    selectPaths(*dialog, dialog->listViewSeq, {devicePath(2)});
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        // The popup's remove entry asks just as the Remove button below does, and No keeps Desk in
        // its line.
        dialog->popupMenu_activated(3);
        ASSERT_TRUE(answers.done());
    }
    EXPECT_TRUE(dialog->lineContains(1, devicePath(2)));
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        dialog->pushButtonRemove->click();
        ASSERT_TRUE(answers.done());
    }
    EXPECT_FALSE(dialog->isInAnyLine(devicePath(2)));
    EXPECT_EQ(dialog->findItem(dialog->listViewDevice, devicePath(2))->text(Dlg::DevLine), QStringLiteral("---"));
    EXPECT_EQ(editMark(*dialog, devicePath(2)), QStringLiteral("E"));
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 0);
}

TEST_F(PowerEntries, TheDelayOfTheSelectedEntriesIsEnteredWithinItsRange)
{
    auto dialog = openDialog();
    fillLine(*dialog, 1, {{devicePath(1), 5}, {devicePath(2), 10}, {devicePath(3), 30}});
    selectPaths(*dialog, dialog->listViewSeq, {devicePath(1), devicePath(2)});
    int shown = -1;
    {
        // Enters 40 and stores in shown the number the entry dialog started with.
        ModalAnswers answers({ModalAnswers::enterValue(40, &shown)});
        dialog->popupMenu_activated(0);
        ASSERT_TRUE(answers.done());
        EXPECT_EQ(answers.seen, QStringList{"Power On Delay"});
    }
    // The last selected entry in sequence order gives the starting value.
    EXPECT_EQ(shown, 10);
    // Both selected entries get 40 and so pass Wing's 30. The line is sorted again: 30, 40, 40,
    // with Rack before Desk by ID.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqName), (QStringList{"Wing", "Rack", "Desk"}));
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqDelay), (QStringList{"30", "40", "40"}));
    EXPECT_EQ(editMark(*dialog, devicePath(1)), QStringLiteral("E"));
    // Wing changed its place but not its delay, so it has nothing new for the device and stays
    // unmarked.
    EXPECT_EQ(editMark(*dialog, devicePath(3)), QString());

    // Starts above the range: the entry dialog shows 240 instead of 300, and accepting it writes
    // 240 back to delay.
    unsigned delay = 300;
    {
        ModalAnswers answers({ModalAnswers::enterValue(240, &shown)});
        EXPECT_TRUE(dialog->editDelay(delay));
    }
    EXPECT_EQ(shown, 240);
    EXPECT_EQ(delay, 240u);
    delay = 17;
    {
        ModalAnswers answers({ModalAnswers::enterValue(-1, &shown)});
        // When editDelay returns false, the caller's delay must stay untouched: 17 goes in and 17
        // is still there.
        EXPECT_FALSE(dialog->editDelay(delay));
    }
    EXPECT_EQ(shown, 17);
    EXPECT_EQ(delay, 17u);
}

TEST_F(PowerEntries, DropsBetweenTheListsMoveEntriesAndDropsWithinOneChangeNothing)
{
    auto dialog = openDialog();
    selectPaths(*dialog, dialog->listViewDevice, {devicePath(2), ampPath(1, 1)});
    // The test owns the drag object, which is used only for its text: no real drag is started.
    std::unique_ptr<MyDragItem> fromDevices(dialog->listViewDevice->dragObject());
    const QString deviceText =
        QString::fromLatin1(fromDevices->data(QStringLiteral("PowerSequenceSetup/DevList2SeqList")));

    // Onto its own list: refused.
    drop(dialog->listViewDevice, QStringLiteral("PowerSequenceSetup/DevList2SeqList"), deviceText);
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog->hasNoEditMarks());

    drop(dialog->listViewSeq, QStringLiteral("PowerSequenceSetup/DevList2SeqList"), deviceText);
    // The drop ends like the Add button with the same selection: no question for devices in no
    // line, and the amplifier sorted first.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), (QStringList{ampPath(1, 1), devicePath(2)}));

    selectPaths(*dialog, dialog->listViewSeq, {devicePath(2)});
    std::unique_ptr<MyDragItem> fromSequence(dialog->listViewSeq->dragObject());
    const QString seqText =
        QString::fromLatin1(fromSequence->data(QStringLiteral("PowerSequenceSetup/SeqList2DevList")));
    drop(dialog->listViewSeq, QStringLiteral("PowerSequenceSetup/SeqList2DevList"), seqText);
    // Each list refuses the format it gives out itself, so both rows stay.
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 2);
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        // Dropped on the device list, the entry leaves its line, which asks first as the Remove
        // button does.
        drop(dialog->listViewDevice, QStringLiteral("PowerSequenceSetup/SeqList2DevList"), seqText);
        ASSERT_TRUE(answers.done());
    }
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), QStringList{ampPath(1, 1)});

    // A foreign text: paths the list does not show are passed over, an odd
    // last part is dropped.
    drop(dialog->listViewSeq, QStringLiteral("PowerSequenceSetup/DevList2SeqList"),
         QStringLiteral("{BAD}/{BAD}/") + devicePath(3) + QStringLiteral("/") + deviceId(2));
    // The text has five parts: the {BAD} pair matches no row, the next pair is Wing, which joins,
    // and the ID of device 2 has no partner, so Desk stays out.
    EXPECT_EQ(columnTexts(dialog->listViewSeq, Dlg::SeqPath), (QStringList{ampPath(1, 1), devicePath(3)}));
    EXPECT_EQ(dialog->powerLine(1)->order(), (QStringList{ampPath(1, 1), devicePath(3)}));
}

TEST_F(PowerEntries, DropTextsArePairsOfParts)
{
    struct Case {
        const char* text;
        QStringList paths;
    };
    // Two parts make a path and a part left over is dropped, so the number of paths is half the
    // number of parts, rounded down: three parts give one path, four give two.
    const Case cases[] = {
        {"", {}},
        {"{D}", {}},
        {"{D}/{A}", {"{D}/{A}"}},
        {"{D}/{A}/{E}", {"{D}/{A}"}},
        {"{D}/{A}/{E}/{F}", {"{D}/{A}", "{E}/{F}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dlg::pathsFromDropText(QString::fromLatin1(c.text)), c.paths);
    }
}

TEST_F(PowerEntries, EveryWayOfClosingAsksWhileAnEditIsMarked)
{
    auto dialog = openDialog();
    // Shown first, because isVisible is what tells a refused closing from a completed one below.
    dialog->show();
    dialog->setEditMark(devicePath(2), true);
    ASSERT_FALSE(dialog->hasNoEditMarks());
    const QString question = QStringLiteral("Power Sequence setup has been modified.\nAre you sure you want to close "
                                            "this window?\nChanges you have made will be lost.");
    // Escape reaches a QDialog as reject and close as a close event. A question asked in one
    // handler could be missed on another way, or come twice where one handler calls the other.
    const std::function<void()> ways[] = {
        [&] { dialog->pushButtonClose->click(); },
        [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
        [&] { dialog->close(); },
    };
    for (const auto& way : ways) {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        way();
        ASSERT_TRUE(answers.done());
        // Exactly one question for each way: a second one would lengthen the list.
        EXPECT_EQ(answers.seen, QStringList{question});
        EXPECT_TRUE(dialog->isVisible());
    }
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        ASSERT_TRUE(answers.done());
    }
    EXPECT_FALSE(dialog->isVisible());
    // Closing with the edits given up ends as Rejected, so the caller can tell it from the closing
    // without marks below.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // Without marks nothing is asked.
    auto clean = openDialog();
    clean->show();
    ModalAnswers none({});
    clean->close();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_FALSE(clean->isVisible());
    // QDialog itself would end a close event as Rejected; without marks this dialog ends it as
    // Accepted.
    EXPECT_EQ(clean->result(), QDialog::Accepted);
}

TEST_F(PowerEntries, ThePopupOpensOnlyOnTheSelectedCurrentEntry)
{
    auto dialog = openDialog({"1", "2"});
    dialog->show();
    fillLine(*dialog, 1, {{devicePath(1), 5}, {devicePath(2), 10}});
    QStringList checked;
    int opened = 0;
    QTimer closer;
    // The open popup runs its own event loop inside request, so no later line of the test could
    // close it. This timer fires within that loop, notes the state of the move menu and closes the
    // popup, which lets request return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++opened;
            for (const QAction* entry : dialog->moveMenu()->actions())
                checked << entry->text() + (entry->isChecked() ? "+" : "-");
            menu->close();
        }
    });
    closer.start(0);
    // The event goes to the dialog itself, at the same point both times, so only the selection can
    // make the two requests differ.
    const auto request = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(dialog.get(), &event);
    };
    // NoUpdate makes Desk the current entry without selecting it. With the selection cleared as
    // well, the entry is current but not selected, and the popup must stay shut.
    dialog->listViewSeq->setCurrentItem(dialog->listViewSeq->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    dialog->listViewSeq->clearSelection();
    request();
    EXPECT_EQ(opened, 0);
    dialog->listViewSeq->topLevelItem(1)->setSelected(true);
    request();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(checked, (QStringList{"Line 001+", "Line 002-"}));
    // Position 0 is the delay entry, the same number that popupMenu_activated takes for it.
    EXPECT_EQ(dialog->sequenceMenu()->actions().at(0)->text(), QStringLiteral("&Set Power On Delay..."));
}

} // namespace
