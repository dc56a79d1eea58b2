// The parameter link window on the shipped document: its four trees, their
// keys, the rebuilds and the tree operations on the real rows.

#include "LinkWindowFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QRegularExpression>
#include <QStackedWidget>

// Compares the four trees built from the fixture's project with the expected rows and keys, then
// exercises rebuilds, selection reports, tree operations and the stale flag on them. Each test
// calls show() first, since the window pointer stays null until the dialog factory has run. A page
// number is a single bit (1, 2, 4 or 8), serving as button id, as tree index and as part of the
// mask for a refresh. Rows are found through each page's key map, whose keys join link numbers,
// device and amplifier ids and parameter addresses with slashes. A row pointer is good only until
// its tree is rebuilt, so tests look rows up again by key.
TEST_F(LinkWindowOnDocument, TheParameterTreesShowTheirLinksWithoutHiddenOnes)
{
    show();
    const QString att = "SignalProcessing/0/0/ATT";
    const QString gain = "1/5/0/0/1/0";
    // Parameter ids appear in keys as addresses: kTreeLevel, made by prmId(1, 1, 0, 0, 1), becomes
    // 1/1/0/0/1/0, and kTreeMuted differs only in the fifth part, 3.
    const QString level = "1/1/0/0/1/0";
    // The link without a name shows as "Link" and its number, 3. Link 4 is absent altogether: one
    // hidden member is enough, although its other member, kTreeLevel, could be shown. Only Rack D,
    // whose member names an amplifier, has a row between device and component.
    EXPECT_EQ(rows(window->listView(1)),
              (QStringList{"Link3", "  Rack A", "    Amp", "      " + att, "  Rack B", "    Amp", "      " + att,
                           "Amps", "  Rack D", "    0:Left", "      Input", "        Gain/0/0/Level"}));
    // Members are keyed link/device/amplifier/memory/address. Device, amplifier and component rows
    // end in the link number instead, since one device may stand under several links: Rack A under
    // link 3 is kA/3. The list follows the order of the map, where digits come before the brace
    // that opens a device id.
    EXPECT_EQ(keys(*window->itemMap(1)), (QStringList{
                                             "3 = Link3",
                                             key({"3", kA, kNull, "1", gain}) + " = " + att,
                                             key({"3", kB, kNull, "1", gain}) + " = " + att,
                                             "5 = Amps",
                                             key({"5", kRackD, kLeft, "1", level}) + " = Gain/0/0/Level",
                                             key({kA, "3"}) + " = Rack A",
                                             key({kA, kNull, "1", "1", "3"}) + " = Amp",
                                             key({kB, "3"}) + " = Rack B",
                                             key({kB, kNull, "1", "1", "3"}) + " = Amp",
                                             key({kRackD, "5"}) + " = Rack D",
                                             key({kRackD, kLeft, "1", "1", "5"}) + " = Input",
                                             key({kRackD, kLeft, "5"}) + " = 0:Left",
                                         }));
    // Here devices are the top rows, so a device without a link to show has no row: Racks B and C
    // are missing.
    EXPECT_EQ(rows(window->listView(2)),
              (QStringList{"Rack A", "  Link1", "    Amp", "      " + att, "Rack D", "  0:Left", "    Pair",
                           "      Input", "        Gain/0/0/Level", "        Gain/0/0/Muted"}));
    // With the device on top, keys need no link number at the end. Each level extends the one
    // above: device, device/amplifier, then memory and link, then component. Pair is
    // kRackD/kLeft/1/1 and its Input row adds another /1. Member rows still begin with the link
    // number.
    EXPECT_EQ(keys(*window->itemMap(2)), (QStringList{
                                             key({"1", kA, kNull, "1", gain}) + " = " + att,
                                             key({"1", kRackD, kLeft, "1", level}) + " = Gain/0/0/Level",
                                             key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"}) + " = Gain/0/0/Muted",
                                             kA + " = Rack A",
                                             key({kA, kNull, "1", "1"}) + " = Link1",
                                             key({kA, kNull, "1", "1", "1"}) + " = Amp",
                                             kRackD + " = Rack D",
                                             key({kRackD, kLeft}) + " = 0:Left",
                                             key({kRackD, kLeft, "1", "1"}) + " = Pair",
                                             key({kRackD, kLeft, "1", "1", "1"}) + " = Input",
                                         }));

    // What the rows know of themselves: the link's state, a member's range
    // and address, an amplifier's family.
    const KXEListViewItem* pair = row(2, key({kRackD, kLeft, "1", "1"}));
    // Muted is the member added last to Pair, so its two values, 0 and 1, decide the link's
    // two-state flag.
    const KXEListViewItem* muted = row(2, key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"}));
    EXPECT_EQ(pair->m_nKind, LinkTreeRow::KindLink);
    EXPECT_EQ(pair->iconName(0), "LocalLinkIcon.png");
    EXPECT_EQ(pair->iconName(1), "LinkOff.png");
    EXPECT_TRUE(pair->m_bTwoState) << "the link follows its last member";
    EXPECT_EQ((QStringList{muted->text(4), muted->text(5)}), (QStringList{"0", "1"}));
    EXPECT_EQ(muted->m_nCptKind, 1);
    EXPECT_EQ(muted->m_nCptIndex, 1);
    EXPECT_EQ(muted->m_strPrmAddress, "1/1/0/0/3/0");
    EXPECT_EQ(row(2, key({kRackD, kLeft}))->iconName(0), "") << "a model of no family has no icon";
}

// The global component link shows its devices and a "Parameter" row of one
// row per sub-link; the empty one has none. The local component links of
// Rack D's two amplifiers are two top rows of the same name, each with its
// "Parameter" row. No row shows a parameter the device keeps to itself.
TEST_F(LinkWindowOnDocument, TheComponentTreesShowGroupsDevicesAndParameterRows)
{
    show();
    // The rows under "Parameter" are taken from the tree itself: six known rows stand before them
    // and one after, so of ten rows mid(6, 3) copies the three between. This comparison therefore
    // fixes only the frame; the members are checked through their keys below.
    EXPECT_EQ(rowsTo(window->listView(4), 2),
              (QStringList{"Link1", "  Rack A", "    Amp", "  Rack B", "    Amp", "  Parameter"})
                  + rowsTo(window->listView(4), 2).mid(6, rowsTo(window->listView(4), 2).size() - 7)
                  + QStringList{"Link2"});
    // Matches sub-link rows, whose second part is a number, as in 1/7/{device}. Component rows
    // have a device id there and the group row has the word Parameter, so both remain in the list.
    const QRegularExpression memberKey("^1/[0-9]+/\\{");
    QStringList globalKeys = keys(*window->itemMap(4));
    const QStringList globalMembers = globalKeys.filter(memberKey);
    for (const QString& k : globalMembers)
        globalKeys.removeOne(k);
    EXPECT_EQ(globalKeys, (QStringList{
                              "1 = Link1",
                              "1/Parameter = Parameter",
                              key({"1", kA, kNull, "1", "1"}) + " = Amp",
                              key({"1", kB, kNull, "1", "1"}) + " = Amp",
                              "2 = Link2",
                              key({kA, kNull, "1"}) + " = Rack A",
                              key({kB, kNull, "1"}) + " = Rack B",
                          }));
    const KXEListViewItem* parameter = row(4, "1/Parameter");
    // Must hold before child(0) is read below.
    ASSERT_GT(parameter->childCount(), 0);
    EXPECT_EQ(globalMembers.size(), parameter->childCount()) << "one row per sub-link";
    EXPECT_TRUE(globalMembers.filter(kB).isEmpty()) << "a sub-link is shown by its first member, Rack A's";
    const auto* first = static_cast<const KXEListViewItem*>(parameter->child(0));
    EXPECT_EQ(first->m_nKind, LinkTreeRow::KindParameter);
    EXPECT_TRUE(first->m_bGlobal && first->m_bCptMode);
    EXPECT_EQ(first->m_nLinkIndex, 1);
    // A sub-link is keyed link/sub-link/device/amplifier/memory, so the link index comes first and
    // the row's own m_nLinkId second.
    EXPECT_EQ(row(4, key({"1", QString::number(first->m_nLinkId), kA, kNull, "1"})), first);

    // One top row per amplifier, both with the same text; only the keys tell them apart. The
    // members lie one level deeper than on page 4 and are cut off by the depth of 2.
    QStringList lcRows;
    for (int amp = 0; amp < 2; ++amp)
        lcRows << "Rack D"
               << "  Link1"
               << "    Input"
               << "    Output"
               << "    Parameter";
    EXPECT_EQ(rowsTo(window->listView(8), 2), lcRows);
    QStringList localKeys = keys(*window->itemMap(8));
    const QStringList localMembers = localKeys.filter(memberKey);
    for (const QString& k : localMembers)
        localKeys.removeOne(k);
    QStringList expected;
    for (const QString& amp : {kLeft, kRight})
        expected << key({"1", kRackD, amp, "1", "1"}) + " = Input" << key({"1", kRackD, amp, "1", "2"}) + " = Output"
                 << key({"1", kRackD, amp, "Parameter"}) + " = Parameter";
    // Only the keys starting with the link number are sorted here. The device keys are appended
    // afterwards because the map puts "{" after "1"; kLeft sorts before kRight, so they are in
    // order already.
    expected.sort();
    for (const QString& amp : {kLeft, kRight})
        expected << key({kRackD, amp}) + " = Rack D" << key({kRackD, amp, "1", "1"}) + " = Link1";
    EXPECT_EQ(localKeys, expected);
    for (const QString& amp : {kLeft, kRight}) {
        SCOPED_TRACE(amp.toStdString());
        const KXEListViewItem* group = row(8, key({"1", kRackD, amp, "Parameter"}));
        // A member key contains the id of its amplifier, which splits the list between the two
        // groups.
        EXPECT_EQ(localMembers.filter(amp).size(), group->childCount());
        EXPECT_GT(group->childCount(), 0);
    }

    for (int page : {4, 8}) {
        // Reads every level, including the member rows that the depth limit above left out.
        for (const QString& text : rows(window->listView(page)))
            EXPECT_FALSE(text.contains('_')) << text.toStdString();
    }
}

TEST_F(LinkWindowOnDocument, RebuildsKeepOpenAndCurrentRowsWhoseKeysRemain)
{
    show();
    const QString amps = "5";
    const QString rackA = key({kA, "3"});
    row(1, amps)->setExpanded(true);
    // Rack A is opened while its parent, link 3, stays closed, which shows that each row's state
    // is kept by its own key and not by its parent's.
    row(1, rackA)->setExpanded(true);
    window->listView(1)->setCurrentItem(row(1, amps));
    window->refreshLinkTree(1);
    EXPECT_TRUE(row(1, amps)->isExpanded());
    EXPECT_TRUE(row(1, rackA)->isExpanded());
    EXPECT_FALSE(row(1, "3")->isExpanded());
    // The row is looked up anew: the current item must be the rebuilt row with the same key.
    EXPECT_EQ(window->listView(1)->currentItem(), row(1, amps));

    // The current link goes: nothing is current after the rebuild.
    KXLinkData globals;
    ASSERT_TRUE(links()->getGPLinks(kDocArea, globals));
    // Removal takes the link's record as well as its path, so the record with id 5 is searched for
    // first.
    for (ULONG i = 0; i < globals.count(); ++i) {
        if (globals.items()[i].id == 5)
            ASSERT_TRUE(links()->removePrmLink(kDocArea + "/5", globals.items()[i], false));
    }
    window->refreshLinkTree(1);
    EXPECT_EQ(row(1, amps), nullptr);
    // The selection must not slip to a neighbouring row, while Rack A below, whose key remains,
    // stays open through this second rebuild too.
    EXPECT_EQ(window->listView(1)->currentItem(), nullptr);
    EXPECT_TRUE(row(1, rackA)->isExpanded());
}

TEST_F(LinkWindowOnDocument, RefreshingPagesTenRebuildsTheLocalTreesOnly)
{
    show();
    const QString mark = QStringLiteral("before");
    for (int page : {1, 2, 4, 8})
        window->listView(page)->topLevelItem(0)->setData(0, Qt::UserRole, mark);
    // Ten is the mask 2 + 8, the pages of local parameter and local component links.
    window->refreshLinkTree(10);
    for (int page : {1, 2, 4, 8}) {
        SCOPED_TRACE(page);
        const bool rebuilt = page == 2 || page == 8;
        QTreeWidget* tree = window->listView(page);
        ASSERT_GT(tree->topLevelItemCount(), 0);
        // The mark survives only on a tree that was not rebuilt, so finding it must be the
        // opposite of rebuilt.
        EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole).toString() == mark, !rebuilt);
    }
}

// Every selection is reported to the editor manager, which marks the link's
// members; hiding the window reports that nothing is selected.
TEST_F(LinkWindowOnDocument, SelectionsAndHidingAreReportedToTheManager)
{
    show();
    // Delivers what showing the window has posted, so that the spy starts with no older reports on
    // the way.
    QCoreApplication::sendPostedEvents(mng);
    SelectionSpy spy;
    // The spy returns false for every event, so the manager still handles the reports it records.
    mng->installEventFilter(&spy);
    const KXEListViewItem* gcMember =
        row(4, "1/Parameter")->child(0) ? static_cast<KXEListViewItem*>(row(4, "1/Parameter")->child(0)) : nullptr;
    ASSERT_NE(gcMember, nullptr);
    const KXEListViewItem* lcMember =
        static_cast<KXEListViewItem*>(row(8, key({"1", kRackD, kRight, "Parameter"}))->child(0));
    // A report is a category and a path: 2 for a global parameter link, 0 for a local one, 3 and 1
    // for a sub-link of a global and a local component link. 4 with an empty path means that
    // nothing is to be marked, as for a device row or a component link itself. A sub-link's path
    // ends in its own id, so for a local one that id takes the place of the link number.
    const struct {
        const char* what;
        int page;
        const KXEListViewItem* row;
        QString report;
    } cases[] = {
        {"global link", 1, row(1, "3"), "2 " + kDocArea + "/3"},
        {"device of a global link", 1, row(1, key({kA, "3"})), "4 "},
        {"local link", 2, row(2, key({kRackD, kLeft, "1", "1"})), "0 " + key({kRackD, kLeft, "1", "1"})},
        {"sub-link of a global component link", 4, gcMember,
         QStringLiteral("3 %1/1/%2").arg(kDocArea).arg(gcMember->m_nLinkId)},
        {"sub-link of a local component link", 8, lcMember,
         "1 " + key({kRackD, kRight, "1", QString::number(lcMember->m_nLinkId)})},
        {"a component link itself", 8, row(8, key({kRackD, kRight, "1", "1"})), "4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spy.reports.clear();
        window->listView(c.page)->setCurrentItem(const_cast<KXEListViewItem*>(c.row));
        // The report is posted, not sent at once; without this the list would still be empty.
        // Comparing with a list of one also rules out double reports.
        QCoreApplication::sendPostedEvents(mng);
        EXPECT_EQ(spy.reports, QStringList{c.report});
    }
    spy.reports.clear();
    links()->showLinkDialog(false);
    QCoreApplication::sendPostedEvents(mng);
    EXPECT_EQ(spy.reports, QStringList{"4 "});
    mng->removeEventFilter(&spy);
}

// The maintenance operations on the built trees: a member row is disabled
// while its parameter is linked in any component of its link; removals prune
// what they leave empty up to the link; showItem turns to the row's page.
TEST_F(LinkWindowOnDocument, TreeOperationsWorkOnTheBuiltRows)
{
    show();
    ListProject project(list.get());
    KXEListViewItem* group = row(8, key({"1", kRackD, kRight, "Parameter"}));
    KXEListViewItem* member = nullptr;
    // Found by its text, so the test does not depend on the order of the member rows.
    for (int i = 0; i < group->childCount() && !member; ++i) {
        if (group->child(i)->text(0) == "Gain/0/0/Level")
            member = static_cast<KXEListViewItem*>(group->child(i));
    }
    ASSERT_NE(member, nullptr);
    // These pointers are kept across the refreshes below, which change the state of rows but must
    // not replace them.
    const QList<QTreeWidgetItem*> rowsOfGroup = [&] {
        QList<QTreeWidgetItem*> all;
        for (int i = 0; i < group->childCount(); ++i)
            all << group->child(i);
        return all;
    }();
    auto disabled = [&] {
        QStringList texts;
        for (QTreeWidgetItem* r : rowsOfGroup)
            if (r->isDisabled())
                texts << r->text(0);
        return texts;
    };
    EXPECT_EQ(disabled(), QStringList());
    // The level of the second component (Output) is linked elsewhere.
    const KXPRM_ID outputLevel = ListFixture::prmId(2, 1, 0, 0, 1);
    // The present flags are read first so that the writes below change only the link bits and keep
    // the rest.
    KXPrmInfo read;
    read.record()->id = outputLevel;
    read.record()->select = 256;
    ASSERT_TRUE(mng->getPrm(kRackD + "/" + kRight + "/1", read.record()));
    ASSERT_TRUE(project.setAccessWord(kRackD + "/" + kRight, 1, outputLevel, read.record()->flags | 0x2000));
    // Confirms that setting 0x2000 reads back as link state 2, without which the refresh would
    // have nothing to find.
    ASSERT_EQ(links()->prmLinkState(kRackD, kRight, 1, outputLevel), 2);
    window->treeOps().refreshMemberStates(group);
    EXPECT_EQ(disabled(), QStringList{"Gain/0/0/Level"});
    ASSERT_TRUE(project.setAccessWord(kRackD + "/" + kRight, 1, outputLevel, read.record()->flags & ~0x3000u));
    // Started from the Output component's row this time, the refresh must still reach the member
    // rows under "Parameter".
    window->treeOps().refreshMemberStates(row(8, key({"1", kRackD, kRight, "1", "2"})));
    EXPECT_EQ(disabled(), QStringList());

    // These removals work on rows and map alone; the links stay in the document. The map is passed
    // along so that keys disappear together with their rows.
    KXEPrmLinkDlg::ItemMap& map = *window->itemMap(2);
    const QString pair = key({kRackD, kLeft, "1", "1"});
    // Pair holds Level and Muted. Taking Level leaves Input with one child; taking Muted empties
    // it, and pruning stops at the link.
    window->treeOps().removeItemTree(map, row(2, key({"1", kRackD, kLeft, "1", "1/1/0/0/1/0"})));
    EXPECT_NE(row(2, key({kRackD, kLeft, "1", "1", "1"})), nullptr) << "the component keeps its other member";
    window->treeOps().removeItemTree(map, row(2, key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"})));
    EXPECT_EQ(row(2, key({kRackD, kLeft, "1", "1", "1"})), nullptr) << "the emptied component went";
    ASSERT_NE(row(2, pair), nullptr) << "the link stays";
    EXPECT_EQ(row(2, pair)->childCount(), 0);
    // Removing the link itself goes further up: amplifier and device have nothing left and go too.
    // Rack A, a separate top row, remains.
    window->treeOps().removeItemTree(map, row(2, pair));
    EXPECT_EQ(row(2, kRackD), nullptr) << "the device's last local link took amplifier and device along";
    EXPECT_EQ(row(2, key({kRackD, kLeft})), nullptr);
    EXPECT_EQ(rowsTo(window->listView(2), 0), QStringList{"Rack A"});

    // Page 1 is still pressed although rows of pages 2 and 8 were changed, so the turn to page 8
    // below comes from showItem.
    ASSERT_EQ(window->pressedPage(), 1);
    KXEListViewItem* local = row(8, key({kRackD, kRight, "1", "1"}));
    window->showItem(local);
    EXPECT_EQ(window->pressedPage(), 8);
    // The stack holds each tree's parent widget, not the tree, so that is what must be current.
    EXPECT_EQ(window->findChild<QStackedWidget*>("m_pWidgetStackLink")->currentWidget(),
              window->listView(8)->parentWidget());
    EXPECT_EQ(window->listView(8)->currentItem(), local);
}

TEST_F(LinkWindowOnDocument, TheWindowAsTheUserSeesIt)
{
    show();
    EXPECT_EQ(window->windowTitle(), "Parameter Link / Component Link");
    EXPECT_EQ(window->objectName(), "KXEPrmLinkDlg");
    EXPECT_GE(window->width(), 398);
    EXPECT_GE(window->height(), 474);
    const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int page : {1, 2, 4, 8}) {
        QTreeWidget* tree = window->listView(page);
        // Opens every row so that the picture shows the whole tree, not only its top rows.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setExpanded(true);
        auto* button = window->findChild<QButtonGroup*>("m_pButtonGroup")->button(page);
        button->click();
        // Only the tree on the stack's current page is visible, so this proves that the click
        // turned the page before the picture is taken.
        EXPECT_TRUE(tree->isVisible());
        EXPECT_EQ(window->grab().save(folder + QStringLiteral("/link-window-%1.png").arg(page)), true);
    }
}

// The document's link changes reach the window: a shown window reads the
// trees of the changed kind again, a hidden one reads all four at its next
// show.
TEST_F(LinkWindowOnDocument, LinkChangesReachTheShownTreesAndAHiddenWindowAtItsNextShow)
{
    show();
    EXPECT_FALSE(window->needsRefresh());
    globalLink("Late", {Member{kRackD, kRight, kTreeLevel}});
    // Delivering the link manager's events is enough here; the fixture's flush, which also serves
    // the editor manager, is not needed.
    QCoreApplication::sendPostedEvents(links());
    EXPECT_TRUE(rowsTo(window->listView(1), 0).contains("Late"));

    links()->showLinkDialog(false);
    // Rack B had no local link and thus no row on page 2. Its top row appearing is the sign that
    // the tree was read again; the link's own name would stand one level lower.
    localLink(kFormDev2, kNull, "Hidden away", {kGain});
    QCoreApplication::sendPostedEvents(links());
    EXPECT_TRUE(window->needsRefresh());
    // The event has been delivered, yet the hidden tree keeps its old rows; only the flag has
    // changed.
    EXPECT_FALSE(rowsTo(window->listView(2), 0).contains("Rack B"));
    show();
    EXPECT_FALSE(window->needsRefresh());
    EXPECT_TRUE(rowsTo(window->listView(2), 0).contains("Rack B"));
}
