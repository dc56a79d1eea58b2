// The link window keeps its trees in step with the document row by row: each
// link event changes, adds or removes only its rows, and while the window is
// hidden only marks the trees stale.

#include "LinkWindowFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTreeWidgetItemIterator>

namespace {

// Feeds link and device events to the shown link window, by calling its handlers directly or by
// changing the document and delivering the posted events, and checks which rows come, go or stay.
// Rows are looked up by key on pages 1 and 2 (global and local parameter links) and 4 and 8
// (global and local component links). A mark stored on the top rows tells a change in place from a
// rebuild, because rebuilt rows are new and carry no mark. So trees are marked after SetUp has
// delivered what was pending and before the first event.
class LinkWindowEvents : public LinkWindowOnDocument {
protected:
    void SetUp() override
    {
        LinkWindowOnDocument::SetUp();
        showEditable();
    }
    // Marks every top row so that a rebuild shows.
    void markTrees()
    {
        for (int page : {1, 2, 4, 8}) {
            QTreeWidget* tree = window->listView(page);
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                tree->topLevelItem(i)->setData(0, Qt::UserRole, QStringLiteral("kept"));
        }
    }
    // A top row added after markTrees has no mark either and makes this false; removed rows and
    // empty trees do not.
    bool treesKept() const
    {
        for (int page : {1, 2, 4, 8}) {
            QTreeWidget* tree = window->listView(page);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() != "kept")
                    return false;
            }
        }
        return true;
    }
    // Counts at every depth, not only top rows. The cast relies on the trees holding nothing but
    // KXEListViewItem rows.
    int rowsOfDevice(const QString& dev) const
    {
        int count = 0;
        for (int page : {1, 2, 4, 8}) {
            for (QTreeWidgetItemIterator it(window->listView(page)); *it; ++it) {
                const auto* item = static_cast<const KXEListViewItem*>(*it);
                if (item->m_strDevId == dev)
                    ++count;
            }
        }
        return count;
    }
};

// The label stays null, so the caller has nothing to free.
tagKXLINK named(DWORD number, DWORD flags = 0)
{
    tagKXLINK link{};
    link.id = number;
    link.cLinkId = number;
    link.flags = flags;
    return link;
}

} // namespace

TEST_F(LinkWindowEvents, EventsOfAnotherAreaOrWhileHiddenChangeNoRow)
{
    markTrees();
    // Row keys leave out the area: links 3 and 1 of this foreign area have the same keys as rows
    // on pages 1 and 4. Only the area in the path keeps those rows from being removed.
    const QString other = QStringLiteral("{E0000000-0000-4000-8000-000000000099}");
    window->addGPLink(other + "/9", named(9));
    window->addGCLink(other + "/9", named(9));
    window->removeGPLink(other + "/3");
    window->removeGCLink(other + "/1");
    window->updateGCLink(kDocArea + "/1", named(1, 0x8000)) /* no change flag */;
    EXPECT_EQ(row(1, "9"), nullptr);
    EXPECT_EQ(row(4, "9"), nullptr);
    EXPECT_NE(row(1, "3"), nullptr);
    EXPECT_NE(row(4, "1"), nullptr);
    EXPECT_TRUE(treesKept()) << "no event rebuilt a tree";

    links()->showLinkDialog(false);
    EXPECT_FALSE(window->needsRefresh());
    // Rack D stays in the document; its row must outlast this event because a hidden window only
    // notes that it is stale.
    window->removeDevice(kRackD);
    window->addGPLink(kDocArea + "/9", named(9));
    EXPECT_TRUE(window->needsRefresh());
    EXPECT_NE(row(2, kRackD), nullptr);
    EXPECT_EQ(row(1, "9"), nullptr);
    show();
    EXPECT_FALSE(window->needsRefresh());
    EXPECT_FALSE(treesKept()) << "the next show rebuilt the trees";
}

// A link made in the document appears row by row, on its page, selected; a
// member without amplifier hangs its component under the device.
TEST_F(LinkWindowEvents, ALinkAddedFromOutsideIsShownAndSelected)
{
    // Starting on page 8 proves that the new link itself turns the window to page 1.
    window->findChild<QButtonGroup*>("m_pButtonGroup")->button(8)->click();
    globalLink("Late", {Member{kFormDev2, kNull, kGain}});
    flush();
    EXPECT_EQ(window->pressedPage(), 1);
    EXPECT_TRUE(rowsTo(window->listView(1), 0).contains("Late"));
    KXEListViewItem* current = static_cast<KXEListViewItem*>(window->listView(1)->currentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_nKind, LinkTreeRow::KindParameter);
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(static_cast<KXEListViewItem*>(current->parent())->m_nKind, LinkTreeRow::KindComponent);
    EXPECT_EQ(static_cast<KXEListViewItem*>(current->parent()->parent())->m_nKind, LinkTreeRow::KindDevice)
        << "no amplifier row between device and component";
    EXPECT_EQ(current->parent()->parent()->parent()->text(0), "Late");
}

TEST_F(LinkWindowEvents, ComponentsLeaveLocalLinksWithTheLastAndGlobalLinksStay)
{
    markTrees();
    // A local link's path is device/amplifier/memory/link, and a component number follows it. The
    // component's row key starts with the link number instead: 1/device/amplifier/1/1.
    const QString leftLink = key({kRackD, kLeft, "1", "1"});
    ASSERT_TRUE(links()->removeCptLinkCpt(leftLink + "/1", true));
    flush();
    EXPECT_EQ(row(8, key({"1", kRackD, kLeft, "1", "1"})), nullptr);
    ASSERT_NE(row(8, leftLink), nullptr) << "a component remains";
    ASSERT_TRUE(links()->removeCptLinkCpt(leftLink + "/2", true));
    flush();
    EXPECT_EQ(row(8, leftLink), nullptr);
    EXPECT_EQ(row(8, key({kRackD, kLeft})), nullptr) << "the emptied device row went too";
    EXPECT_NE(row(8, key({kRackD, kRight, "1", "1"})), nullptr);

    // A global path starts with the area and link number, and the second argument is false.
    for (const QString& dev : {kA, kB}) {
        ASSERT_TRUE(links()->removeCptLinkCpt(key({kDocArea, "1", dev, kNull, "1", "1"}), false));
        flush();
    }
    ASSERT_NE(row(4, "1"), nullptr) << "a global component link outlives its components";
    EXPECT_EQ(row(4, key({kA, kNull, "1"})), nullptr);
    EXPECT_EQ(row(4, key({kB, kNull, "1"})), nullptr);
    EXPECT_TRUE(treesKept());
}

TEST_F(LinkWindowEvents, DevicesAndAmplifiersChangeEveryTree)
{
    markTrees();
    // Number 1 shows as 0 in the row text, hence "0:Front". The test owns the label and frees it
    // after the call.
    tagKXAMP amp{};
    amp.no = 1;
    amp.label = toWideString(QStringLiteral("Front"));
    window->updateAmpName(key({kRackD, kLeft}), amp);
    CoTaskMemFree(amp.label);
    EXPECT_EQ(row(2, key({kRackD, kLeft}))->text(0), "0:Front");
    EXPECT_EQ(row(1, key({kRackD, kLeft, "5"}))->text(0), "0:Front");

    // Without rows to begin with, the count of zero below would prove nothing.
    ASSERT_GT(rowsOfDevice(kRackD), 0);
    window->removeDevice(kRackD);
    EXPECT_EQ(rowsOfDevice(kRackD), 0);
    EXPECT_EQ(row(8, key({kRackD, kLeft, "1", "1"})), nullptr);
    EXPECT_NE(row(2, kA), nullptr);

    window->removeDevice(kA);
    window->removeDevice(kB);
    ASSERT_NE(row(4, "1"), nullptr);
    EXPECT_EQ(row(4, "1")->childCount(), 0) << "the lone Parameter row of a link without devices went";
    EXPECT_TRUE(treesKept());
}
