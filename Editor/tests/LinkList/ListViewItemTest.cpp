// The link trees' rows: their state icons by mode word and restrictions, their
// order, and the state a rebuild keeps by row key.

#include "GuidPath.h"
#include "KXEListViewItem.h"
#include "KXEListViewStateRecorder.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Checks the rows of the link trees and the recorder that carries view state over a rebuild. Most
// row tests run a table of cases: a fresh row gets mode words, a type or restrictions, then its
// icon names are read per column, where 1 is the switch, 2 the type and 3 the kept offset. Sorting
// is checked through the tree and through compare. The recorder tests work by scope: it notes the
// state when constructed and restores it when destroyed, so the rebuild has to happen while it
// lives.
const QString kNull = QString::fromLatin1(kxNullGuidText);
const QString kDev = QStringLiteral("{D0000000-0000-4000-8000-0000000000A1}");

// A link row of a local parameter tree, or a member row of a local
// component tree: the rows that carry the state icons.
KXEListViewItem* localLinkRow(QTreeWidget& tree, bool cptMode = false)
{
    // A parameter link carries its state on the link row, a component link on its parameter rows,
    // so the kind follows the tree.
    return new KXEListViewItem(&tree, "Link1", cptMode ? LinkTreeRow::KindParameter : LinkTreeRow::KindLink, false,
                               cptMode, 1, kDev, kNull, 1, 0, QString(), 0);
}

QStringList icons(const KXEListViewItem& row)
{
    // Column 0 is left out: it shows the kind of row and not its state.
    return {row.iconName(1), row.iconName(2), row.iconName(3)};
}

QStringList order(const QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

} // namespace

TEST(ListViewItem, ModeWordsSwitchAndTypeTheLinkRow)
{
    // The upper half of a word is a mask and the lower half holds the values. 0x80008000 has mask
    // bit 31 and value bit 15, which switches on; 0x80000000 has the mask alone, which switches
    // off; 0x00008000 has no mask and changes nothing. Bits 16 and 0 work the same way for keep
    // offset, bits 20 and 4 for absolute. In m_nType 0 is relative, 1 relative with kept offset, 2
    // absolute.
    const struct {
        const char* what;
        std::initializer_list<quint32> words;
        int on;
        int type;
        QStringList icons;
    } cases[] = {
        {"a new row is off and relative", {}, 0, 0, {"LinkOff.png", "RelativeLink.png", "LinkOff.png"}},
        {"switched on", {0x80008000}, 1, 0, {"LinkOn.png", "RelativeLink.png", "LinkOff.png"}},
        {"switched on, then off", {0x80008000, 0x80000000}, 0, 0, {"LinkOff.png", "RelativeLink.png", "LinkOff.png"}},
        {"bit 31 clear leaves the switch",
         {0x80008000, 0x00000000, 0x00008000},
         1,
         0,
         {"LinkOn.png", "RelativeLink.png", "LinkOff.png"}},
        {"keep offset", {0x00010001}, 0, 1, {"LinkOff.png", "RelativeLink.png", "LinkOn.png"}},
        {"absolute", {0x00100010}, 0, 2, {"LinkOff.png", "AbsoluteLink.png", ""}},
        {"keep offset wins over absolute", {0x00110011}, 0, 1, {"LinkOff.png", "RelativeLink.png", "LinkOn.png"}},
        {"absolute, then relative", {0x00100010, 0x00100000}, 0, 0, {"LinkOff.png", "RelativeLink.png", "LinkOff.png"}},
        {"a value without its mask changes nothing",
         {0x00000011},
         0,
         0,
         {"LinkOff.png", "RelativeLink.png", "LinkOff.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget tree;
        KXEListViewItem* row = localLinkRow(tree);
        // The words go to one row in turn, so a case can show what a later word leaves of an
        // earlier one.
        for (quint32 word : c.words)
            row->setModeWord(word);
        EXPECT_EQ(row->m_nOn, c.on);
        EXPECT_EQ(row->m_nType, c.type);
        EXPECT_EQ(icons(*row), c.icons);
    }
}

TEST(ListViewItem, RestrictionsTwoStateAndGlobalRowsChooseTheTypeIcons)
{
    // Bit 0x400 rules out absolute, 0x200 holds the offset off and 0x100 holds it on. 0x300 sets
    // both offset bits, which leaves absolute as the one choice. 0x100 alone still allows relative
    // with kept offset, so the plain absolute icon shows; a row with two states can't keep an
    // offset, so there the same bit leaves absolute only.
    const struct {
        const char* what;
        bool global;
        bool twoState;
        int restrict;
        int type;
        QString typeIcon;
        QString keepIcon;
    } cases[] = {
        {"no absolute", false, false, 0x400, 0, "RelativeLinkOnly.png", "LinkOff.png"},
        {"keep offset stays off", false, false, 0x200, 0, "RelativeLink.png", "LinkOffOnly.png"},
        {"keep offset stays on", false, false, 0x100, 1, "RelativeLink.png", "LinkOnOnly.png"},
        {"absolute only", false, false, 0x300, 2, "AbsoluteLinkOnly.png", ""},
        {"stays on, absolute", false, false, 0x100, 2, "AbsoluteLink.png", ""},
        {"stays on, absolute, two states", false, true, 0x100, 2, "AbsoluteLinkOnly.png", ""},
        {"two states have no offset to keep", false, true, 0, 0, "RelativeLink.png", ""},
        {"a global row has no type", true, false, 0x400, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget tree;
        auto* row = new KXEListViewItem(&tree, "Link1", LinkTreeRow::KindLink, c.global, false, 1, kDev, kNull, 0, 0,
                                        QString(), 0);
        // Two states are set before the type because such a row refuses type 1; the two-state
        // cases here use types 0 and 2.
        row->setTwoState(c.twoState);
        row->setType(c.type);
        row->setRestrictions(c.restrict);
        EXPECT_EQ(row->iconName(2), c.typeIcon);
        EXPECT_EQ(row->iconName(3), c.keepIcon);
    }
}

TEST(ListViewItem, ATwoStateRowKeepsItsTypeWhenAskedToKeepItsOffset)
{
    QTreeWidget tree;
    // A parameter row of a component tree, which carries state icons, so a wrong change of type
    // would show in them.
    KXEListViewItem* row = localLinkRow(tree, true);
    row->setTwoState(true);
    const QStringList before = icons(*row);
    row->setType(1);
    EXPECT_EQ(row->m_nType, 0);
    EXPECT_EQ(icons(*row), before);
    // The mode word asks for the same thing by another path and has to be refused as well.
    row->setModeWord(0x00010001);
    EXPECT_EQ(row->m_nType, 0);
}

TEST(ListViewItem, OnlyLinkRowsCarryStateIconsAndFamiliesGiveTheDeviceIcons)
{
    QTreeWidget tree;
    auto* device = new KXEListViewItem(&tree, "Rack", kDev, "GR8x", false);
    // No kind is passed: a row built this way becomes an amplifier because its parent is a device.
    auto* amp = new KXEListViewItem(device, "0:Left", "{A0000000-0000-4000-8000-000000000001}", "QN500");
    // Same model in lower case, which finds no family and so no icon.
    auto* unknown = new KXEListViewItem(&tree, "Other", kDev, "gr8x", false);
    auto* global = new KXEListViewItem(&tree, "G", LinkTreeRow::KindLink, true, false, 1, kNull, kNull, 0, 0, "", 0);
    auto* local = localLinkRow(tree);
    auto* component = new KXEListViewItem(local, "EQ", LinkTreeRow::KindComponent, 1, kDev, kNull, 1, 1, "", 0);
    // This member belongs to a parameter link, where the link row shows the state, so its own
    // state columns stay empty.
    auto* member = new KXEListViewItem(component, "Gain", LinkTreeRow::KindParameter, 1, kDev, kNull, 1, 1, "", 0);
    const struct {
        const char* what;
        KXEListViewItem* row;
        int kind;
        QStringList icons;
    } cases[] = {
        {"device", device, LinkTreeRow::KindDevice, {"GRx.png", "", "", ""}},
        {"amplifier under a device", amp, LinkTreeRow::KindAmp, {"QN.png", "", "", ""}},
        {"model names match with case", unknown, LinkTreeRow::KindDevice, {"", "", "", ""}},
        {"global link", global, LinkTreeRow::KindLink, {"GlobalLinkIcon.png", "LinkOff.png", "", ""}},
        {"local link",
         local,
         LinkTreeRow::KindLink,
         {"LocalLinkIcon.png", "LinkOff.png", "RelativeLink.png", "LinkOff.png"}},
        {"component", component, LinkTreeRow::KindComponent, {"", "", "", ""}},
        {"member of a parameter link", member, LinkTreeRow::KindParameter, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row->m_nKind, c.kind);
        EXPECT_EQ((QStringList{c.row->iconName(0), c.row->iconName(1), c.row->iconName(2), c.row->iconName(3)}),
                  c.icons);
    }
    // The constructor was given the amplifier's id alone; the device id comes from the parent row.
    EXPECT_EQ(amp->m_strDevId, kDev) << "an amplifier row knows its device";
    // Even a row that was told to switch on gets no icon if its kind doesn't carry one.
    member->setModeWord(0x80008000);
    EXPECT_TRUE(member->iconName(1).isEmpty());
    // A real name must load, otherwise the null pixmap for the empty name would prove nothing.
    EXPECT_FALSE(KXEListViewItem::loadPixmap("LinkOn.png").isNull());
    EXPECT_TRUE(KXEListViewItem::loadPixmap("").isNull());
}

TEST(ListViewItem, ModelFamilies)
{
    // The answer is an index from 0 to 6, or -1 for no family. The first letters alone are not
    // enough, as the model cut to four characters shows, and case counts.
    const struct {
        const char* model;
        int family;
    } cases[] = {{"GR2x", 0},   {"WOP3", 1},  {"H6y", 2},   {"LM2751Z", 3}, {"DW5300", 4},
                 {"FJ7120", 5}, {"QN500", 6}, {"QN50", -1}, {"", -1},       {"lm2751z", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(KXEListViewItem::modelFamily(c.model), c.family);
    }
}

TEST(ListViewItem, RangeTextsGoToTheMinAndMaxColumnsOfTheirTree)
{
    // Both rows stand in one tree, so the row's own global flag picks the columns: 2 and 3 if
    // global, 4 and 5 if local, where the state columns come first.
    QTreeWidget tree;
    auto* global =
        new KXEListViewItem(&tree, "G", LinkTreeRow::KindParameter, true, false, 1, kDev, kNull, 0, 0, "", 0);
    auto* local =
        new KXEListViewItem(&tree, "L", LinkTreeRow::KindParameter, false, false, 1, kDev, kNull, 0, 0, "", 0);
    global->setRangeTexts("-inf", "10dB");
    local->setRangeTexts("0", "1");
    EXPECT_EQ((QStringList{global->text(2), global->text(3)}), (QStringList{"-inf", "10dB"}));
    EXPECT_EQ((QStringList{local->text(4), local->text(5)}), (QStringList{"0", "1"}));
}

TEST(ListViewItem, TreesSortAmplifiersAndLinksByNumberAndTheParameterRowLast)
{
    QTreeWidget tree;
    tree.setColumnCount(6);
    tree.setSortingEnabled(true);
    auto* device = new KXEListViewItem(&tree, "Rack", kDev, "GR8x", true);
    // As plain text 10 would come before 2 and 9, so the order expected below needs the leading
    // number to be read as a number.
    for (const char* text : {"10:Ten", "9:Nine", "-1:", "2:Two"})
        new KXEListViewItem(device, text, kNull, "GR8x");
    auto* group = new KXEListViewItem(&tree, "Group", LinkTreeRow::KindLink, false, true, 0, kDev, kNull, 1, 0, "", 3);
    new KXEListViewItem(group, "Parameter", LinkTreeRow::KindGroup, 0, kNull, kNull, 0, 0, "", 3);
    for (const char* text : {"Alpha", "Zulu"})
        new KXEListViewItem(group, text, LinkTreeRow::KindComponent, 0, kDev, kNull, 1, 1, "", 3);
    auto* other = new KXEListViewItem(&tree, "Group", LinkTreeRow::KindLink, false, true, 0, kDev, kNull, 1, 0, "", 20);
    // Name and number disagree on purpose: Aardvark sorts before Group as text, and 20 before 3 as
    // text, yet group 3 has to come first.
    other->setText(0, "Aardvark");

    tree.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(order(device), (QStringList{"-1:", "2:Two", "9:Nine", "10:Ten"}));
    EXPECT_EQ(order(group), (QStringList{"Alpha", "Zulu", "Parameter"}));
    EXPECT_LT(tree.indexOfTopLevelItem(group), tree.indexOfTopLevelItem(other))
        << "component links by their group number, not their name";
    tree.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(order(device), (QStringList{"10:Ten", "9:Nine", "2:Two", "-1:"}));
    // Parameter would fall between Alpha and Zulu by name. It stays last in descending order too,
    // so the comparison can't simply be reversed for this row.
    EXPECT_EQ(order(group), (QStringList{"Zulu", "Alpha", "Parameter"}));
}

TEST(ListViewItem, LocalRowsSortTheStateColumnsByState)
{
    QTreeWidget tree;
    tree.setColumnCount(6);
    KXEListViewItem* a = localLinkRow(tree);
    KXEListViewItem* b = localLinkRow(tree);
    // The two words combine into 0x80108010, which switches the row on and makes it absolute in
    // one call.
    b->setModeWord(0x80008000 | 0x00100010);
    EXPECT_LT(a->compare(b, 1, true), 0);
    EXPECT_LT(a->compare(b, 2, true), 0);
    // The absolute row has no offset to keep and sorts after the row whose offset is off.
    EXPECT_GT(b->compare(a, 3, true), 0);
}

// A rebuild of the tree by its own keys: every row is made anew, the row of
// `dropped` is left out.
struct RebuiltTree {
    RebuiltTree()
    {
        tree.setColumnCount(6);
        // Kept small so that twelve devices don't fit and the scroll bar has a range to move in.
        tree.resize(200, 80);
        build();
    }
    void build(const QString& dropped = QString())
    {
        // The map is emptied along with the tree, since clear() deletes the rows its entries point
        // to.
        map.clear();
        tree.clear();
        for (int d = 1; d <= 12; ++d) {
            const QString key = QString::number(d);
            // Leaving out a device leaves out its amplifier as well; dropping a key such as 5/amp
            // keeps the device.
            if (key == dropped)
                continue;
            auto* device = new KXEListViewItem(&tree, "Rack " + key, key, "GR8x", false);
            map.insert(key, device);
            const QString childKey = key + "/amp";
            if (childKey != dropped)
                map.insert(childKey, new KXEListViewItem(device, "0:Amp " + key, "amp", "GR8x"));
        }
    }
    QTreeWidget tree;
    KXEListViewStateRecorder::ItemMap map;
};

TEST(ListViewStateRecorder, ARebuildKeepsOpenAndCurrentRowsWhoseKeysRemain)
{
    RebuiltTree t;
    t.tree.show();
    // Row 2 is open as well but is dropped from the rebuild, so the recorder has to cope with a
    // noted key that no longer exists.
    t.map.value("2")->setExpanded(true);
    t.map.value("5")->setExpanded(true);
    t.tree.setCurrentItem(t.map.value("5/amp"));
    t.tree.verticalScrollBar()->setValue(3);
    {
        // The recorder gets the address of the map, so at the end of the scope it finds the new
        // rows under the old keys. Pointers to the old rows are dead by then.
        const KXEListViewStateRecorder recorder(&t.map);
        t.build("2");
    }
    EXPECT_FALSE(t.map.contains("2"));
    EXPECT_TRUE(t.map.value("5")->isExpanded());
    // A row that was closed must not be opened by the restore.
    EXPECT_FALSE(t.map.value("3")->isExpanded());
    EXPECT_EQ(t.tree.currentItem(), t.map.value("5/amp"));
    EXPECT_EQ(t.tree.verticalScrollBar()->value(), 3);
    EXPECT_TRUE(t.tree.verticalScrollBar()->updatesEnabled());

    {
        const KXEListViewStateRecorder recorder(&t.map);
        t.build("5/amp");
    }
    EXPECT_TRUE(t.map.value("5")->isExpanded());
    // No neighbour or parent takes over as the current row.
    EXPECT_EQ(t.tree.currentItem(), nullptr) << "the current row's key went";
}

TEST(ListViewStateRecorder, AnEmptyMapRestoresNoScrollPosition)
{
    RebuiltTree t;
    t.tree.show();
    t.tree.verticalScrollBar()->setValue(4);
    // The recorder is given nothing but the map, so without rows it has no way to the tree.
    KXEListViewStateRecorder::ItemMap empty;
    {
        const KXEListViewStateRecorder recorder(&empty);
        // Moved while the recorder lives: a restore would bring back 4, so the 0 below shows that
        // none took place.
        t.tree.verticalScrollBar()->setValue(0);
    }
    EXPECT_EQ(t.tree.verticalScrollBar()->value(), 0);
}
