// The link window's clicks, context menu, source dialog and Delete key on the
// shipped document: every command is checked by the document's records
// afterwards and by the trees, which change only when the write comes back.

#include "LinkWindowFixture.h"
#include "PrmLinkSelDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr DWORD kOn = 0x8000;
constexpr DWORD kAbsolute = 0x10;
constexpr DWORD kKeepOffset = 0x1;

class LinkWindowCommands : public LinkWindowOnDocument {
protected:
    void SetUp() override
    {
        LinkWindowOnDocument::SetUp();
        showEditable();
        ASSERT_TRUE(window->isEditable());
    }
    void setStateOf(const QString& ampPath, DWORD state)
    {
        DocPath path(ampPath);
        KXRecordArea area{};
        std::memcpy(area.bytes, &state, sizeof state);
        ASSERT_EQ(list->BeginUpdate(1), S_OK);
        ASSERT_EQ(list->Set(&DocGuid::DeviceStatus, path.record(), area.bytes), S_OK);
        ASSERT_EQ(list->EndUpdate(), S_OK);
    }
    // A mouse click in a column of the row, as the user makes it.
    void click(KXEListViewItem* item, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(item, nullptr);
        window->showItem(item);
        QTreeWidget* list = item->treeWidget();
        const QRect rect = list->visualItemRect(item);
        const int x = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column) / 2;
        QTest::mouseClick(list->viewport(), button, {}, QPoint(x, rect.center().y()));
        flush();
    }
    void press(KXEListViewItem* item, Qt::Key code)
    {
        window->showItem(item);
        QTest::keyClick(item->treeWidget(), code);
        flush();
    }
    void menu(KXEListViewItem* item, int id)
    {
        window->itemContextMenuRequested(item, QPoint(10, 10), 0);
        ASSERT_NE(window->linkTreeMenu(), nullptr);
        // The entry the user picks, not a submenu of the same id.
        QAction* entry = nullptr;
        for (QAction* action : window->linkTreeMenu()->findChildren<QAction*>()) {
            if (!action->menu() && !action->isSeparator() && action->data().toInt() == id)
                entry = action;
        }
        if (!entry)
            entry = window->menuAction(id);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        window->linkTreeMenu()->hide();
        flush();
    }
    DWORD localFlags(const QString& dev, const QString& amp, int link)
    {
        KXLinkInfo record;
        EXPECT_TRUE(links()->readLocalLink(dev, amp, 1, link, record));
        return record.record()->flags;
    }
    DWORD globalFlags(int link)
    {
        KXLinkData all;
        EXPECT_TRUE(links()->getGPLinks(kDocArea, all));
        for (ULONG i = 0; i < all.count(); ++i) {
            if (int(all.items()[i].id) == link)
                return all.items()[i].flags;
        }
        ADD_FAILURE() << "no global link " << link;
        return 0;
    }
    // The mode words of a local component link's row records, by row.
    QMap<int, DWORD> rowFlags(const QString& amp)
    {
        KXLinkData all;
        EXPECT_TRUE(links()->getLCLinkRecords(kRackD, amp, 1, all));
        QMap<int, DWORD> out;
        for (ULONG i = 0; i < all.count(); ++i) {
            if (all.items()[i].cLinkId == 1)
                out.insert(int(all.items()[i].id), all.items()[i].flags);
        }
        return out;
    }
    int memberCount(const QString& dev, const QString& amp, int link)
    {
        KXLinkItemData members;
        EXPECT_TRUE(links()->getLocalLinkItems(dev, amp, 1, link, members));
        return int(members.count());
    }
    KXEListViewItem* pair() { return row(2, key({kRackD, kLeft, "1", "1"})); }
    KXEListViewItem* rackALink() { return row(2, key({kA, kNull, "1", "1"})); }
    KXEListViewItem* lcLink(const QString& amp) { return row(8, key({kRackD, amp, "1", "1"})); }
    // The first parameter row of a local component link.
    KXEListViewItem* lcRow(const QString& amp)
    {
        KXEListViewItem* group = row(8, key({"1", kRackD, amp, "Parameter"}));
        return group && group->childCount() ? static_cast<KXEListViewItem*>(group->child(0)) : nullptr;
    }
    bool sourceShown() const { return window->sourceDialog() && window->sourceDialog()->isVisible(); }
    void chooseSource(const QString& text)
    {
        ASSERT_TRUE(sourceShown());
        auto* combo = window->sourceDialog()->findChild<QComboBox*>("m_pComboBox");
        const int index = combo->findText(text, Qt::MatchContains);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        window->sourceDialog()->findChild<QPushButton*>("m_pPushButtonOK")->click();
        flush();
    }
};

} // namespace

TEST_F(LinkWindowCommands, TheMenuOffersWhatTheRowTakes)
{
    window->itemContextMenuRequested(row(1, "3"), QPoint(10, 10), 1);
    EXPECT_EQ(window->linkTreeMenu(), nullptr) << "a right click outside the names column opens nothing";

    const struct {
        const char* what;
        KXEListViewItem* row;
        bool link;
        bool type;
    } cases[] = {
        {"global parameter link", row(1, "3"), false, false},
        {"local parameter link", pair(), false, false},
        {"member of a parameter link", row(2, key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"})), false, false},
        {"global component link", row(4, "1"), true, false},
        {"local component link", lcLink(kLeft), true, true},
        {"component of a component link", row(8, key({"1", kRackD, kLeft, "1", "1"})), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.row, nullptr);
        window->itemContextMenuRequested(c.row, QPoint(10, 10), 0);
        ASSERT_NE(window->linkTreeMenu(), nullptr);
        EXPECT_TRUE(window->linkTreeMenu()->isVisible());
        EXPECT_EQ(window->menuAction(256)->isVisible(), c.link);
        EXPECT_EQ(window->menuAction(0)->isVisible(), c.type);
        EXPECT_TRUE(window->menuAction(512)->isVisible());
        if (c.type) {
            const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
            QDir().mkpath(folder);
            window->menuAction(0)->menu()->popup(window->linkTreeMenu()->geometry().topRight());
            window->menuAction(16)->menu()->popup(window->menuAction(0)->menu()->geometry().topRight());
            EXPECT_TRUE(window->linkTreeMenu()->grab().save(folder + "/link-menu.png"));
            EXPECT_TRUE(window->menuAction(0)->menu()->grab().save(folder + "/link-menu-type.png"));
            EXPECT_TRUE(window->menuAction(16)->menu()->grab().save(folder + "/link-menu-relative.png"));
            window->menuAction(16)->menu()->hide();
            window->menuAction(0)->menu()->hide();
        }
        window->linkTreeMenu()->hide();
    }
    // Device rows and the "Parameter" row have no menu.
    window->linkTreeMenu()->hide();
    window->itemContextMenuRequested(row(2, kRackD), QPoint(10, 10), 0);
    window->itemContextMenuRequested(row(8, key({"1", kRackD, kLeft, "Parameter"})), QPoint(10, 10), 0);
    EXPECT_FALSE(window->linkTreeMenu()->isVisible());
}

// The component link's menu writes to every row of the link; each row's
// icons follow once the change comes back.
TEST_F(LinkWindowCommands, ComponentLinkMenuEntriesWriteTheirModeWords)
{
    const struct {
        int id;
        DWORD mask;
        DWORD value;
    } cases[] = {
        {17, kKeepOffset, kKeepOffset},
        {18, kKeepOffset, 0},
        {257, kOn, kOn},
        {256, kOn, 0},
        // All rows are off: absolute needs no source.
        {32, kAbsolute, kAbsolute},
    };
    const QMap<int, DWORD> rightBefore = rowFlags(kRight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        menu(lcLink(kLeft), c.id);
        const QMap<int, DWORD> flags = rowFlags(kLeft);
        ASSERT_FALSE(flags.isEmpty());
        for (DWORD f : flags)
            EXPECT_EQ(f & c.mask, c.value);
        ASSERT_NE(lcRow(kLeft), nullptr);
        EXPECT_EQ(lcRow(kLeft)->m_nFlags & c.mask, c.value) << "the tree shows the write";
    }
    EXPECT_EQ(rowFlags(kRight), rightBefore) << "the other amplifier's link";
    // "Relative" only opens its submenu.
    const QMap<int, DWORD> before = rowFlags(kLeft);
    menu(lcLink(kLeft), 16);
    EXPECT_EQ(rowFlags(kLeft), before);
}

TEST_F(LinkWindowCommands, AClickBesideTheRowsReportsNoLink)
{
    window->showItem(row(1, "3"));
    flush();
    SelectionSpy spy;
    mng->installEventFilter(&spy);
    QTreeWidget* tree = window->listView(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 3));
    flush();
    mng->removeEventFilter(&spy);
    ASSERT_FALSE(spy.reports.isEmpty());
    EXPECT_EQ(spy.reports.last(), "4 ");
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(LinkWindowCommands, StateCellClicksWriteTheLinkAndItsRows)
{
    // A local parameter link: on, off, keep offset; a right click writes
    // nothing.
    ASSERT_EQ(localFlags(kA, kNull, 1) & kOn, 0u);
    click(rackALink(), 1, Qt::RightButton);
    EXPECT_EQ(localFlags(kA, kNull, 1) & kOn, 0u);
    click(rackALink(), 1);
    EXPECT_EQ(localFlags(kA, kNull, 1) & kOn, kOn);
    EXPECT_EQ(rackALink()->m_nOn, 1);
    click(rackALink(), 3);
    EXPECT_EQ(localFlags(kA, kNull, 1) & kKeepOffset, kKeepOffset);
    click(rackALink(), 1);
    EXPECT_EQ(localFlags(kA, kNull, 1) & kOn, 0u);

    // A global one switches without asking for a source.
    click(row(1, "3"), 1);
    EXPECT_EQ(globalFlags(3) & kOn, kOn);
    EXPECT_FALSE(sourceShown());

    // A component link's row: "Type" on an off row writes absolute at
    // once; "Keep Offset" then does nothing on it, nor on a two-state link.
    KXEListViewItem* lc = lcRow(kLeft);
    const int rowNo = lc->m_nLinkId;
    ASSERT_EQ(rowFlags(kLeft).value(rowNo) & kOn, kOn) << "rows start on";
    click(lc, 1);
    EXPECT_EQ(rowFlags(kLeft).value(rowNo) & kOn, 0u);
    click(lcRow(kLeft), 2);
    EXPECT_EQ(rowFlags(kLeft).value(rowNo) & kAbsolute, kAbsolute);
    EXPECT_FALSE(sourceShown());
    const DWORD absolute = rowFlags(kLeft).value(rowNo);
    click(lcRow(kLeft), 3);
    EXPECT_EQ(rowFlags(kLeft).value(rowNo), absolute);
    ASSERT_TRUE(pair()->m_bTwoState);
    const DWORD twoState = localFlags(kRackD, kLeft, 1);
    click(pair(), 3);
    EXPECT_EQ(localFlags(kRackD, kLeft, 1), twoState);
}

TEST_F(LinkWindowCommands, TheSourceDialogOpensOnlyWhereAMemberMustBeChosen)
{
    // An off link writes "Type" at once, then an on one with two members
    // asks, and the choice writes.
    click(pair(), 2);
    EXPECT_FALSE(sourceShown());
    EXPECT_EQ(localFlags(kRackD, kLeft, 1) & kAbsolute, kAbsolute);
    click(pair(), 2);
    EXPECT_EQ(localFlags(kRackD, kLeft, 1) & kAbsolute, 0u);
    click(pair(), 1);
    ASSERT_EQ(localFlags(kRackD, kLeft, 1) & kOn, kOn);
    click(pair(), 2);
    EXPECT_TRUE(sourceShown());
    EXPECT_EQ(localFlags(kRackD, kLeft, 1) & kAbsolute, 0u) << "nothing is written before the choice";
    const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    ASSERT_TRUE(sourceShown());
    EXPECT_TRUE(window->sourceDialog()->grab().save(folder + "/link-source.png"));
    chooseSource("Muted");
    EXPECT_EQ(localFlags(kRackD, kLeft, 1) & (kAbsolute | kOn), kAbsolute | kOn);
    window->sourceDialog()->hide();

    // One member: an on link, then an off absolute one, switch at once.
    click(rackALink(), 1);
    click(rackALink(), 2);
    EXPECT_FALSE(sourceShown());
    EXPECT_EQ(localFlags(kA, kNull, 1) & kAbsolute, kAbsolute);
    click(rackALink(), 1);
    click(rackALink(), 1);
    EXPECT_FALSE(sourceShown());
    EXPECT_EQ(localFlags(kA, kNull, 1) & (kAbsolute | kOn), kAbsolute | kOn);

    // A component row that is off and absolute, in a link of two
    // components, asks; the chosen component's row is switched on.
    const int rowNo = lcRow(kRight)->m_nLinkId;
    click(lcRow(kRight), 2);
    EXPECT_TRUE(sourceShown()) << "an on row of two components asks";
    window->sourceDialog()->hide();
    click(lcRow(kRight), 1);
    click(lcRow(kRight), 2);
    EXPECT_FALSE(sourceShown());
    ASSERT_EQ(rowFlags(kRight).value(rowNo) & (kAbsolute | kOn), kAbsolute);
    click(lcRow(kRight), 1);
    EXPECT_TRUE(sourceShown());
    EXPECT_EQ(rowFlags(kRight).value(rowNo) & kOn, 0u);
    chooseSource("Output");
    EXPECT_EQ(rowFlags(kRight).value(rowNo) & kOn, kOn);
    EXPECT_EQ(lcRow(kRight)->m_nOn, 1);
}

// The source of a component link is the chosen component; a request the
// link does not know writes nothing.
TEST_F(LinkWindowCommands, AComponentLinkSourceFollowsTheRequest)
{
    // Rows that are on and relative ask before "Absolute".
    menu(lcLink(kLeft), 32);
    chooseSource("Output");
    for (DWORD f : rowFlags(kLeft))
        EXPECT_EQ(f & (kOn | kAbsolute), kOn | kAbsolute);
    // Rows that are off and absolute ask before "ON".
    menu(lcLink(kLeft), 256);
    menu(lcLink(kLeft), 257);
    EXPECT_TRUE(sourceShown());
    const QMap<int, DWORD> before = rowFlags(kLeft);
    window->sourceDialog()->m_nRequest = 5;
    chooseSource("Output");
    EXPECT_EQ(rowFlags(kLeft), before) << "a request the link does not know";
    window->selectAbsoluteSource(lcLink(kLeft), 257);
    chooseSource("Input");
    for (DWORD f : rowFlags(kLeft))
        EXPECT_EQ(f & kOn, kOn);
}

TEST_F(LinkWindowCommands, DeleteRemovesWhatTheRowStandsFor)
{
    QSignalSpy keys(window, &KXEPrmLinkDlg::accelKeyEvent);
    const QString muted = key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"});
    ASSERT_EQ(memberCount(kRackD, kLeft, 1), 2);
    press(row(2, muted), Qt::Key_Delete);
    EXPECT_EQ(memberCount(kRackD, kLeft, 1), 1);
    EXPECT_EQ(row(2, muted), nullptr);
    EXPECT_EQ(keys.count(), 1);

    // Rows that stand for no link, member or component ignore it.
    for (KXEListViewItem* item :
         {row(2, kRackD), row(2, key({kRackD, kLeft})), lcRow(kLeft), row(4, key({kA, kNull, "1"}))}) {
        ASSERT_NE(item, nullptr);
        keys.clear();
        press(item, Qt::Key_Delete);
        EXPECT_EQ(keys.count(), 1);
    }
    EXPECT_EQ(memberCount(kRackD, kLeft, 1), 1);
    EXPECT_NE(lcRow(kLeft), nullptr);
    EXPECT_NE(row(4, key({kA, kNull, "1"})), nullptr);

    // Other keys reach the tree.
    QTreeWidget* tree = window->listView(2);
    window->showItem(row(2, kA));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_NE(tree->currentItem(), row(2, kA));

    // The menu deletes a link and a component.
    menu(pair(), 512);
    EXPECT_EQ(row(2, key({kRackD, kLeft, "1", "1"})), nullptr);
    KXLinkData left;
    ASSERT_TRUE(links()->getLocalLinks(kRackD, kLeft, 1, left));
    for (ULONG i = 0; i < left.count(); ++i)
        EXPECT_NE(left.items()[i].cLinkId == 0 && left.items()[i].id == 1, true);
    menu(row(8, key({"1", kRackD, kRight, "1", "2"})), 512);
    EXPECT_EQ(row(8, key({"1", kRackD, kRight, "1", "2"})), nullptr);
    EXPECT_NE(row(8, key({"1", kRackD, kRight, "1", "1"})), nullptr);
}

// Without the link right, or while the device only shows its links, the
// window writes nothing, and the manager refuses a write that comes all the
// same.
TEST_F(LinkWindowCommands, NothingIsWrittenWhileTheWindowMayNotEdit)
{
    const struct {
        const char* what;
        bool withoutRight;
    } cases[] = {{"user without the link right", true}, {"device in state 2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutRight)
            setRoleRights(1, 0xFFFFFFFE);
        else
            setStateOf(kRackD + "/" + kLeft, 2);
        flush();
        links()->setDeviceState(c.withoutRight ? 0 : 2);
        flush();
        ASSERT_FALSE(window->isEditable());
        const DWORD pairBefore = localFlags(kRackD, kLeft, 1);
        const QMap<int, DWORD> rowsBefore = rowFlags(kLeft);
        for (int column : {1, 2, 3})
            click(pair(), column);
        for (int column : {1, 2, 3})
            click(lcRow(kLeft), column);
        window->itemContextMenuRequested(lcLink(kLeft), QPoint(10, 10), 0);
        EXPECT_TRUE(!window->linkTreeMenu() || !window->linkTreeMenu()->isVisible());
        window->linkTreeMenuSelected(257);
        press(row(2, key({"1", kRackD, kLeft, "1", "1/1/0/0/3/0"})), Qt::Key_Delete);
        window->setEditable(true);
        window->setLinkMode(lcLink(kLeft), 0x10001);
        EXPECT_FALSE(links()->setPrmLinkOn(key({kRackD, kLeft, "1", "1"}), true, true, nullptr));
        window->setEditable(false);
        flush();
        EXPECT_EQ(localFlags(kRackD, kLeft, 1), pairBefore);
        EXPECT_EQ(rowFlags(kLeft), rowsBefore);
        EXPECT_EQ(memberCount(kRackD, kLeft, 1), 2);
        EXPECT_FALSE(sourceShown());
        setRoleRights(1, 0xFFFFFFFF);
        setStateOf(kRackD + "/" + kLeft, 1);
        links()->setDeviceState(0);
        flush();
    }
}
