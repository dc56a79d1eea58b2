// The user-defined group manager against the whole document: the groups of
// the current area in their slots, adding, renaming, deleting, and the three
// passes of OK.
#include "PanelsTestSupport.h"
#include "UserDefinedManagerDlg.h"

#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <optional>

namespace {

// The dialog with its boxes and its name question answered here.
class TestGroups : public UserDefinedManagerDlg {
public:
    using UserDefinedManagerDlg::UserDefinedManagerDlg;

    // Each text passed to showWarning lands here in call order and no box appears, so a test can
    // compare the whole list, and an empty list shows that nothing was reported.
    QStringList warnings;
    int deleteQuestions = 0;
    // Starts as yes, so a test that is not about the question deletes at once; set it to false to
    // play a refusal.
    bool deleteAnswer = true;
    QStringList shownNames;
    // Unset plays a cancelled question: askName then returns false and leaves the name alone. A
    // set but empty string is different, it plays OK pressed on an empty name.
    std::optional<QString> nameAnswer;

protected:
    void showWarning(const QString& text) override { warnings << text; }
    bool confirmDelete() override
    {
        ++deleteQuestions;
        return deleteAnswer;
    }
    // Records the proposed name before it decides, so the offered text can be checked for a
    // cancelled question too.
    bool askName(QString& name) override
    {
        shownNames << name;
        if (!nameAnswer)
            return false;
        name = *nameAnswer;
        return true;
    }
};

// The number is padded to twelve decimal digits, so 1 ends in 000000000001. The result is compared
// with guidToString() output further down, so braces and upper-case letters have to stay as they
// are.
QString groupId(int n)
{
    return QStringLiteral("{6B000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

} // namespace

class Groups : public PanelFixture {
protected:
    // A group of the current area with the number (the record's type field).
    void addGroup(int n, DWORD number, const QString& name)
    {
        KXGpInfo group;
        ASSERT_TRUE(stringToGuid(groupId(n), group.record()->id));
        group.record()->type = number;
        // A last field of 5 marks the groups a test puts in. Groups that the dialog adds are
        // expected with -1, so the texts of groups() tell the two kinds apart.
        group.record()->no = 5;
        group.setName(name);
        // The key is the area id followed by the group id, and the same group id stands in the
        // record. Member keys extend this path.
        KXStrInfo path(appendPath(areaText(), groupId(n)));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Group, path.record(), group.record(), nullptr));
    }
    // "<number>:<name>:<last field>" of the area's groups, sorted.
    QStringList groups()
    {
        KXGpData all;
        KXStrInfo path(areaText());
        EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::Group, path.record(), all.list()));
        QStringList texts;
        for (ULONG i = 0; i < all.count(); ++i) {
            const tagKXGP& g = all.items()[i];
            // The casts print the fields as signed numbers, so one with all 32 bits set shows as
            // -1.
            texts << QStringLiteral("%1:%2:%3").arg(LONG(g.type)).arg(wideToString(g.label)).arg(LONG(g.no));
        }
        // The order is that of text, not of numbers: "33:..." comes before "7:...", and the
        // expected lists are written that way.
        texts.sort();
        return texts;
    }
    static QString areaText() { return guidToString(areaGuid(1)); }
    // Builds the text of one entry in recordingList->writes: operation, record kind, path. With an
    // empty group it serves as a prefix for startsWith(), for insertions whose new id a test
    // cannot know beforehand.
    static QString write(const char* op, const QString& group)
    {
        return QStringLiteral("%1 %2 %3")
            .arg(QLatin1String(op), guidToString(DocGuid::Group), appendPath(areaText(), group));
    }
    // "<device>/<amplifier>/<channel>" of the group's members in the document.
    QStringList members(int n)
    {
        // Unlike groups(), this list is not sorted. It keeps the order in which the document
        // returns the records, and the tests compare that order.
        KXGpItemData items;
        KXStrInfo path(appendPath(areaText(), groupId(n)));
        EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::GroupMember, path.record(), items.list()));
        QStringList keys;
        for (ULONG i = 0; i < items.count(); ++i)
            keys << QStringLiteral("%1/%2/%3")
                        .arg(guidToString(items.items()[i].dev), guidToString(items.items()[i].amp))
                        .arg(items.items()[i].ch);
        return keys;
    }
    void addMember(int n, const QString& device, const QString& amp, DWORD channel)
    {
        KXGpItemInfo member;
        ASSERT_TRUE(stringToGuid(device, member.record()->dev));
        ASSERT_TRUE(stringToGuid(amp, member.record()->amp));
        member.record()->ch = channel;
        // The path repeats the three values of the record, device, amplifier and channel, below
        // the group's own key; both have to name the same member.
        KXStrInfo path(appendPath(appendPath(appendPath(areaText(), groupId(n)), appendPath(device, amp)),
                                  QString::number(channel)));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::GroupMember, path.record(), member.record(), nullptr));
    }
    // Selects the rows of the tree by their "<top>" or "<top>/<child>" indexes.
    static void select(QTreeWidget* tree, const QList<QPair<int, int>>& rows)
    {
        // The earlier selection goes first, so that exactly the given rows are selected
        // afterwards.
        tree->clearSelection();
        for (const auto& [top, child] : rows) {
            QTreeWidgetItem* item = tree->topLevelItem(top);
            ASSERT_NE(item, nullptr);
            // A negative child index stands for the top row itself, so {0, -1} is the first
            // amplifier and {0, 2} its third child.
            if (child >= 0)
                item = item->child(child);
            ASSERT_NE(item, nullptr);
            item->setSelected(true);
        }
    }
    static QString rowText(const TestGroups& dialog, int row) { return dialog.tableUserDefine->item(row, 0)->text(); }
    // In-place renaming is read from the table's edit triggers. The dialog is expected to change
    // them with the current row: none on an empty slot, some on a slot that holds a group.
    static bool editable(const TestGroups& dialog)
    {
        return dialog.tableUserDefine->editTriggers() != QAbstractItemView::NoEditTriggers;
    }
};

TEST_F(Groups, FormHasThirtyTwoEmptyRows)
{
    TestGroups dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("User Defined Group Manager"));
    EXPECT_GE(dialog.width(), 320);
    EXPECT_GE(dialog.height(), 323);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    ASSERT_EQ(dialog.tableUserDefine->rowCount(), 32);
    ASSERT_EQ(dialog.tableUserDefine->columnCount(), 1);
    EXPECT_EQ(dialog.tableUserDefine->horizontalHeaderItem(0)->text(), QStringLiteral("User Defined Group"));
    EXPECT_EQ(dialog.tableUserDefine->columnWidth(0), 158);
    for (int row = 0; row < 32; ++row)
        EXPECT_EQ(rowText(dialog, row), QStringLiteral("---"));
    EXPECT_EQ(dialog.pushButtonRename->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
}

// Only groups numbered 2 to 33 are the dialog's; the area's System and
// Function groups, and any other number, stay as they are through OK.
TEST_F(Groups, GroupsSitInTheSlotOfTheirNumberAndOthersAreLeftAlone)
{
    // The row is the number less 2, so 9 belongs in row 7, while 0, 1 and 40 fall outside the
    // table. The fifth group claims number 9 a second time; the row is expected to keep "Nine".
    addGroup(1, 9, QStringLiteral("Nine"));
    addGroup(2, 0, QStringLiteral("System"));
    addGroup(3, 1, QStringLiteral("Function"));
    addGroup(4, 40, QStringLiteral("Forty"));
    addGroup(5, 9, QStringLiteral("Nine again"));
    // Taken before the dialog opens, so that the last comparison also notices a lost duplicate or
    // a changed foreign group.
    const QStringList before = groups();
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    EXPECT_EQ(rowText(dialog, 7), QStringLiteral("Nine"));
    for (int row = 0; row < 32; ++row) {
        if (row != 7)
            EXPECT_EQ(rowText(dialog, row), QStringLiteral("---")) << row;
    }
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The groups put in by addGroup() do not appear in this list, so an entry here would come from
    // the dialog. OK without an edit must not write at all.
    EXPECT_TRUE(recordingList->writes.isEmpty());
    EXPECT_EQ(groups(), before);
}

TEST_F(Groups, AddNamesTheSlotAndMovesDownButNotPastTheLastRow)
{
    addGroup(1, 8, QStringLiteral("Held"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.tableUserDefine->setCurrentCell(5, 0);
    EXPECT_TRUE(dialog.pushButtonAdd->isEnabled());
    EXPECT_FALSE(dialog.pushButtonDelete->isEnabled());
    EXPECT_FALSE(editable(dialog));
    dialog.pushButtonAdd->click();
    // The proposed name counts slots from 1, the stored number from 2: row 5 is "User Defined 6"
    // and is saved as number 7.
    EXPECT_EQ(rowText(dialog, 5), QStringLiteral("User Defined 6"));
    EXPECT_EQ(dialog.tableUserDefine->currentRow(), 6);
    // Row 6 holds "Held": Add leaves it as it is and still moves on.
    dialog.tableUserDefine->setCurrentCell(6, 0);
    EXPECT_FALSE(dialog.pushButtonAdd->isEnabled());
    EXPECT_TRUE(dialog.pushButtonRename->isEnabled());
    EXPECT_TRUE(editable(dialog));
    // Called directly because click() does nothing on a disabled button, and Add is disabled on a
    // row that holds a group.
    dialog.pushButtonAdd_clicked();
    EXPECT_EQ(dialog.slotName(6), QStringLiteral("Held"));
    EXPECT_EQ(dialog.tableUserDefine->currentRow(), 7);
    // The last row has no row below it, so after adding here the current row is expected to stay
    // at 31.
    dialog.tableUserDefine->setCurrentCell(31, 0);
    dialog.pushButtonAdd->click();
    EXPECT_EQ(rowText(dialog, 31), QStringLiteral("User Defined 32"));
    EXPECT_EQ(dialog.tableUserDefine->currentRow(), 31);

    dialog.pushButtonOK->click();
    // Row 31 is saved as number 33. "Held" comes through with its 5, since the Add on its row
    // changed nothing.
    EXPECT_EQ(groups(), (QStringList{"33:User Defined 32:-1", "7:User Defined 6:-1", "8:Held:5"}));
}

TEST_F(Groups, NamesAreAtMostEighteenBytesOfTheDevicesEncoding)
{
    addGroup(1, 2, QStringLiteral("First"));
    struct Case {
        const char* what;
        QString name;
        const char* warning; // null: accepted
    };
    // One code point outside the basic plane: four bytes in UTF-8 and two QChars in a QString, so
    // QString::size() would count it twice.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The cases separate the possible ways of counting. The euro sign takes three bytes in UTF-8,
    // so 17 letters and one euro would make 20 there, yet 18 is what has to be counted. Eighteen
    // emoji are 36 QChars and 72 UTF-8 bytes and pass only if each counts as one.
    const Case cases[] = {
        {"18 bytes", QString(18, QLatin1Char('a')), nullptr},
        {"19 bytes", QString(19, QLatin1Char('b')), "The name is too long (max. 18 characters)."},
        {"18 characters of one byte each", QString(17, QLatin1Char('c')) + QChar(0x20AC), nullptr},
        {"18 code points of two UTF-16 units", emoji.repeated(18), nullptr},
        {"empty", QString(), "Enter name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each name is tried in both ways, since a cell edit and the Rename question have to keep
        // the same rule.
        for (bool inCell : {false, true}) {
            SCOPED_TRACE(inCell ? "in the cell" : "through Rename");
            // A new dialog for each round. None of them presses OK, so the document still holds
            // "First" when the next one loads it.
            TestGroups dialog;
            ASSERT_TRUE(dialog.setup(&*host));
            if (inCell) {
                // Setting the item's text makes the table report a changed item, as a finished
                // edit does; askName has no part in this way.
                dialog.tableUserDefine->item(0, 0)->setText(c.name);
            } else {
                dialog.nameAnswer = c.name;
                // No row is chosen before, so this also relies on row 0 being the current one
                // after setup().
                dialog.pushButtonRename->click();
                EXPECT_EQ(dialog.shownNames, QStringList{"First"});
            }
            // A refused name must leave the old one in the slot and in the cell. For the cell edit
            // this means that the dialog has to put the old text back over the new one.
            const QString expected = c.warning ? QStringLiteral("First") : c.name;
            EXPECT_EQ(dialog.warnings, c.warning ? QStringList{QLatin1String(c.warning)} : QStringList{});
            EXPECT_EQ(dialog.slotName(0), expected);
            EXPECT_EQ(rowText(dialog, 0), expected);
        }
    }
    TestGroups cancelled;
    ASSERT_TRUE(cancelled.setup(&*host));
    // nameAnswer is still unset here, so the question counts as cancelled. Unlike the accepted
    // empty name above, this must not bring a warning.
    cancelled.pushButtonRename->click();
    EXPECT_EQ(cancelled.slotName(0), QStringLiteral("First"));
    EXPECT_TRUE(cancelled.warnings.isEmpty());
}

TEST_F(Groups, DeleteAsksAndCancelKeepsTheGroup)
{
    addGroup(1, 2, QStringLiteral("First"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.deleteAnswer = false;
    dialog.pushButtonDelete->click();
    // Counting the questions shows that the group survived because of the answer and not because
    // the button did nothing.
    EXPECT_EQ(dialog.deleteQuestions, 1);
    EXPECT_EQ(dialog.slotName(0), QStringLiteral("First"));
    dialog.deleteAnswer = true;
    dialog.pushButtonDelete->click();
    EXPECT_EQ(rowText(dialog, 0), QStringLiteral("---"));
    // The buttons have to change although the current row did not, so a refresh tied to row
    // changes alone would fail here.
    EXPECT_TRUE(dialog.pushButtonAdd->isEnabled());
    EXPECT_FALSE(dialog.pushButtonDelete->isEnabled());
    dialog.pushButtonOK->click();
    // Exactly one write, and it comes with OK: the refused first attempt must leave no trace.
    EXPECT_EQ(recordingList->writes, QStringList{write("Remove", groupId(1))});
    EXPECT_TRUE(groups().isEmpty());
}

TEST_F(Groups, DeletingAndAddingInOneSlotWritesARemovalAndAnInsertion)
{
    addGroup(1, 4, QStringLiteral("Old"));
    addGroup(2, 5, QStringLiteral("Kept"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.tableUserDefine->setCurrentCell(2, 0);
    dialog.pushButtonDelete->click();
    // Add works on the row that the deletion left current, so the old and the new group share row
    // 2, number 4.
    dialog.pushButtonAdd->click();
    dialog.tableUserDefine->setCurrentCell(3, 0);
    dialog.nameAnswer = QStringLiteral("Renamed");
    dialog.pushButtonRename->click();
    dialog.pushButtonOK->click();
    // The three writes come in the order of the passes: removals, insertions, changes. Reusing the
    // slot must not turn the old record into a changed one, or there would be a Set in place of
    // the first two.
    ASSERT_EQ(recordingList->writes.size(), 3);
    EXPECT_EQ(recordingList->writes.at(0), write("Remove", groupId(1)));
    EXPECT_TRUE(recordingList->writes.at(1).startsWith(write("Insert", QString())));
    EXPECT_NE(recordingList->writes.at(1), write("Insert", groupId(1))) << "a new group of its own";
    EXPECT_EQ(recordingList->writes.at(2), write("Set", groupId(2)));
    // The new group takes over number 4 with -1 in its last field, while the renamed one keeps its
    // 5, so the Set carried the rest of the record along.
    EXPECT_EQ(groups(), (QStringList{"4:User Defined 3:-1", "5:Renamed:5"}));
}

TEST_F(Groups, EachPassStopsAtItsFirstFailureAndTheOthersStillRun)
{
    addGroup(1, 2, QStringLiteral("Gone 1"));
    addGroup(2, 3, QStringLiteral("Gone 2"));
    addGroup(3, 4, QStringLiteral("Renamed"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    for (int row : {0, 1}) {
        dialog.tableUserDefine->setCurrentCell(row, 0);
        dialog.pushButtonDelete->click();
    }
    // Add moves one row down after each press, so two clicks fill rows 5 and 6 and give the
    // insertion pass two groups to write.
    dialog.tableUserDefine->setCurrentCell(5, 0);
    dialog.pushButtonAdd->click();
    dialog.pushButtonAdd->click();
    dialog.tableUserDefine->item(2, 0)->setText(QStringLiteral("New name"));
    // An entry here names an operation and a record kind without a path, so it refuses the
    // operation for whichever group comes first, while Set still goes through.
    recordingList->refused = {QStringLiteral("Remove ") + guidToString(DocGuid::Group),
                              QStringLiteral("Insert ") + guidToString(DocGuid::Group)};
    dialog.pushButtonOK->click();
    // A failed pass neither keeps the dialog open nor brings up a box.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.warnings.isEmpty());
    // Refused calls are recorded as well. Two removals and two insertions were waiting, but each
    // pass gives up after its first, which leaves 1 + 1 + 1 = 3 writes.
    ASSERT_EQ(recordingList->writes.size(), 3) << recordingList->writes.join('\n').toStdString();
    EXPECT_EQ(recordingList->writes.at(0), write("Remove", groupId(1)));
    EXPECT_TRUE(recordingList->writes.at(1).startsWith(write("Insert", QString())));
    EXPECT_EQ(recordingList->writes.at(2), write("Set", groupId(3)));
    // Both deleted groups are still stored, neither new group is, and the rename went through in
    // spite of the two failures before it.
    EXPECT_EQ(groups(), (QStringList{"2:Gone 1:5", "3:Gone 2:5", "4:New name:5"}));
}

TEST_F(Groups, CancelWritesNothing)
{
    addGroup(1, 2, QStringLiteral("First"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.nameAnswer = QStringLiteral("Other");
    // Rename, delete and add all work on row 0, so the slot ends up with a new group in place of
    // the old one before Cancel throws it all away.
    dialog.pushButtonRename->click();
    dialog.pushButtonDelete->click();
    dialog.pushButtonAdd->click();
    dialog.pushButtonCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(recordingList->writes.isEmpty());
    EXPECT_EQ(groups(), QStringList{"2:First:5"});
}

TEST_F(Groups, WithoutACurrentAreaOnlyCancelWorks)
{
    // Cleared before setup(), which is expected to report the absence by returning false and
    // disabling the controls.
    overlay->currentArea = GUID_NULL;
    TestGroups dialog;
    EXPECT_FALSE(dialog.setup(&*host));
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog.tableUserDefine, dialog.pushButtonAdd, dialog.pushButtonDelete,
                                         dialog.pushButtonRename, dialog.pushButtonOK})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dialog.pushButtonCancel->isEnabled());
    // A missing host has to end in the same disabled state as a missing area.
    TestGroups noHost;
    EXPECT_FALSE(noHost.setup(nullptr));
    EXPECT_FALSE(noHost.pushButtonOK->isEnabled());
}

TEST_F(Groups, OkChecksTheRightAgainAndWithoutItNothingCanChange)
{
    addGroup(1, 2, QStringLiteral("First"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    ASSERT_TRUE(dialog.pushButtonOK->isEnabled());
    // Leaves a removal waiting, so an OK that ignored the lost right would show up as a write.
    dialog.pushButtonDelete->click();
    denyRights();
    // Emptied after the right is withdrawn, so that the list can only hold what OK itself writes.
    recordingList->writes.clear();
    dialog.pushButtonOK->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recordingList->writes.isEmpty());
    EXPECT_FALSE(dialog.pushButtonOK->isEnabled());
    EXPECT_TRUE(dialog.pushButtonCancel->isEnabled());
    EXPECT_EQ(groups(), QStringList{"2:First:5"});

    TestGroups denied;
    // Without the right setup() still succeeds and the groups are shown; only the ways to change
    // them are disabled.
    ASSERT_TRUE(denied.setup(&*host));
    EXPECT_EQ(rowText(denied, 0), QStringLiteral("First"));
    for (QWidget* w : std::initializer_list<QWidget*>{denied.pushButtonAdd, denied.pushButtonDelete,
                                                      denied.pushButtonRename, denied.pushButtonOK,
                                                      denied.pushButtonAddMember, denied.pushButtonRemoveMember})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(editable(denied));
}

TEST_F(Groups, TheButtonsFollowTheRowAKeyMovesTo)
{
    addGroup(1, 2, QStringLiteral("First"));
    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.show();
    dialog.tableUserDefine->setFocus();
    dialog.tableUserDefine->setCurrentCell(0, 0);
    EXPECT_TRUE(dialog.pushButtonDelete->isEnabled());
    // The key moves the current row inside the table, without a call from the test, so the button
    // states show that the dialog follows the table itself.
    QTest::keyClick(dialog.tableUserDefine, Qt::Key_Down);
    EXPECT_EQ(dialog.tableUserDefine->currentRow(), 1);
    EXPECT_TRUE(dialog.pushButtonAdd->isEnabled());
    EXPECT_FALSE(dialog.pushButtonDelete->isEnabled());
    QTest::keyClick(dialog.tableUserDefine, Qt::Key_Up);
    EXPECT_EQ(dialog.tableUserDefine->currentRow(), 0);
    EXPECT_FALSE(dialog.pushButtonAdd->isEnabled());
    EXPECT_TRUE(dialog.pushButtonRename->isEnabled());
}

// The area's amplifiers and their channels join and leave the selected group
// in the dialog; an amplifier joins as channel 0, every channel of it. Only
// OK writes the members (removals, then insertions, after the groups
// exist), and Cancel writes none.
TEST_F(Groups, MembersJoinAndLeaveTheSelectedGroupAndOkWritesThem)
{
    // Devices 1 and 3 lie in area 1 and should be listed; device 2 lies in area 2 and should not.
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"));
    addAmp(deviceId(1), ampId(1));
    addDevice(deviceId(2), areaGuid(2), QStringLiteral("Elsewhere"), QStringLiteral("TestNamed"), 8);
    addAmp(deviceId(2), ampId(2));
    // A device without amplifiers of its own is its one amplifier (the null one).
    addDevice(deviceId(3), areaGuid(1), QStringLiteral("Single"), QStringLiteral("TestNamed"), 9);
    addGroup(1, 2, QStringLiteral("Front"));
    // Channel 2 is stored from the start, so that taking it out later gives OK a real record to
    // remove.
    addMember(1, deviceId(1), ampId(1), 2);
    const QString amp = appendPath(deviceId(1), ampId(1));
    const auto key = [&](int channel) { return appendPath(amp, QString::number(channel)); };

    {
        // A first dialog, in a scope of its own, adds a member and is cancelled; the second one
        // then has to find the document unchanged.
        TestGroups dialog;
        ASSERT_TRUE(dialog.setup(&*host));
        ASSERT_EQ(dialog.listViewArea->topLevelItemCount(), 2) << "only the current area's amplifiers";
        EXPECT_TRUE(dialog.listViewArea->topLevelItem(0)->text(0).contains(QStringLiteral("Rack")));
        EXPECT_TRUE(dialog.listViewArea->topLevelItem(1)->text(0).contains(QStringLiteral("Single")));
        EXPECT_EQ(dialog.listViewArea->topLevelItem(0)->childCount(), 4) << "the model's channels";
        dialog.tableUserDefine->setCurrentCell(0, 0);
        EXPECT_EQ(dialog.listViewMembers->topLevelItemCount(), 1);
        select(dialog.listViewArea, {{0, -1}});
        dialog.pushButtonAddMember->click();
        dialog.pushButtonCancel->click();
    }
    EXPECT_TRUE(recordingList->writes.isEmpty());
    EXPECT_EQ(members(1), QStringList{key(2)});

    TestGroups dialog;
    ASSERT_TRUE(dialog.setup(&*host));
    dialog.tableUserDefine->setCurrentCell(1, 0);
    EXPECT_FALSE(dialog.pushButtonAddMember->isEnabled()) << "an empty slot has no members";
    dialog.tableUserDefine->setCurrentCell(0, 0);
    EXPECT_EQ(dialog.slotMembers(0), QStringList{key(2)});
    // The amplifier row joins as channel 0. Child rows count from channel 1, so child index 2
    // joins as channel 3.
    select(dialog.listViewArea, {{0, -1}, {0, 2}});
    dialog.pushButtonAddMember->click();
    dialog.pushButtonAddMember->click();
    EXPECT_EQ(dialog.slotMembers(0), (QStringList{key(2), key(0), key(3)})) << "each member once";
    EXPECT_EQ(dialog.listViewMembers->topLevelItemCount(), 3);
    // The members list keeps the order of joining, so its first row is channel 2, the stored one.
    select(dialog.listViewMembers, {{0, -1}});
    dialog.pushButtonRemoveMember->click();
    EXPECT_EQ(dialog.slotMembers(0), (QStringList{key(0), key(3)}));
    // A group made in this opening takes members too.
    dialog.tableUserDefine->setCurrentCell(1, 0);
    dialog.pushButtonAdd->click();
    // Add has moved the current row on to 2, so the new group in row 1 has to be chosen again
    // before it can take members.
    dialog.tableUserDefine->setCurrentCell(1, 0);
    EXPECT_EQ(dialog.listViewMembers->topLevelItemCount(), 0);
    select(dialog.listViewArea, {{0, 0}});
    dialog.pushButtonAddMember->click();
    EXPECT_TRUE(recordingList->writes.isEmpty()) << "nothing before OK";

    dialog.pushButtonOK->click();
    EXPECT_EQ(members(1), (QStringList{key(0), key(3)}));
    const QString member = guidToString(DocGuid::GroupMember);
    QStringList memberWrites;
    for (const QString& written : std::as_const(recordingList->writes)) {
        // The list also holds the insertion of the new group; the id of the member kind picks out
        // the member writes, and their first word is the operation.
        if (written.contains(member))
            memberWrites << written.section(QLatin1Char(' '), 0, 0);
    }
    // One removal for channel 2, then channels 0 and 3 of the first group and the one member of
    // the new group.
    EXPECT_EQ(memberWrites, (QStringList{"Remove", "Insert", "Insert", "Insert"}));
    KXGpData all;
    KXStrInfo area(areaText());
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Group, area.record(), all.list()));
    ASSERT_EQ(all.count(), 2u);
    for (ULONG i = 0; i < all.count(); ++i) {
        // The new group got its id in the dialog, so it is found as the one that is not group 1.
        if (guidToString(all.items()[i].id) == groupId(1))
            continue;
        KXGpItemData added;
        KXStrInfo path(appendPath(areaText(), guidToString(all.items()[i].id)));
        ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::GroupMember, path.record(), added.list()));
        ASSERT_EQ(added.count(), 1u);
        // Child index 0 was chosen for the new group, which makes channel 1.
        EXPECT_EQ(added.items()[0].ch, 1u);
    }
}
