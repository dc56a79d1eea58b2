// The link trees' shared operations on trees the tests build, with the
// document's answers given by a table: parameter rows of component links,
// their enabled state, subtree removal with pruning and key clean-up, and the
// device and amplifier rows of every tree.

#include "GuidPath.h"
#include "KXEListViewItem.h"
#include "LinkTreeOps.h"

#include <QMap>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kNoAmp = QString::fromLatin1(kxNullGuidText);
const QString kDevA = QStringLiteral("{D0000000-0000-4000-8000-0000000000A1}");
const QString kDevB = QStringLiteral("{D0000000-0000-4000-8000-0000000000B1}");
const QString kAmp = QStringLiteral("{A0000000-0000-4000-8000-0000000000A1}");

// The document's answers: names by parameter address text, link states by
// "device/memory/address".
class TableReads : public LinkTreeReads {
public:
    // Element 9 gets a name with a leading underscore, the mark of a hidden name, so a test picks
    // a hidden element by number alone.
    QString elementName(const QString&, const QString&, int, int, int e1, int, int) override
    {
        return e1 == 9 ? QStringLiteral("_Secret") : QStringLiteral("Gain");
    }
    QString prmName(const QString&, const QString&, int, const KXPRM_ID& id) override
    {
        return id.prm == 2 ? QStringLiteral("_Hidden") : QStringLiteral("Level");
    }
    // The two texts end up in the row's range columns and the final true becomes its m_bTwoState.
    PrmRangeTexts prmRangeTexts(const QString&, const QString&, int, const KXPRM_ID&) override
    {
        return {QStringLiteral("0"), QStringLiteral("1"), true};
    }
    int prmLinkState(const QString& dev, const QString&, int memory, const KXPRM_ID& id) override
    {
        // A key that was never inserted reads as 0, which means unlinked, so a test lists just its
        // linked parameters. Component 2 in memory 1 of device A is looked up as kDevA +
        // "/1/2/1/0/0/1/0". The amplifier id takes no part in the key.
        return states.value(QStringLiteral("%1/%2/%3").arg(dev).arg(memory).arg(LinkTreeOps::prmAddressText(id)));
    }
    QMap<QString, int> states;
};

KXPRM_ID prm(WORD cpt, WORD elm, WORD x, WORD y, WORD number)
{
    // The last two fields stay zero, so prm(1, 1, 2, 3, 1) has the address text 1/1/2/3/1/0.
    return KXPRM_ID{cpt, elm, x, y, number, 0, 0};
}

struct Fixture {
    // The callback reads the row's text, so a row must still be alive when it is reported. The
    // lambda holds this, which ties ops to the one fixture that made it.
    Fixture() : ops(reads, [this](QTreeWidgetItem* row) { deleted << row->text(0); }) {}
    // Members are constructed in the order of declaration: reads has to stand before ops, whose
    // constructor takes it.
    TableReads reads;
    QStringList deleted;
    LinkTreeOps ops;
    QTreeWidget tree;
    LinkTreeOps::ItemMap map;
};

// A local component link of a memory: group row, components 1 and 2 of device
// A's memory 1, the "Parameter" row.
struct LocalComponentLink : Fixture {
    LocalComponentLink()
    {
        // None of the rows made here enters the map, so a key found there later was put in by
        // insertParameterRow.
        device = new KXEListViewItem(&tree, "Rack A", kDevA, "GR8x", true);
        link = new KXEListViewItem(device, "Link1", LinkTreeRow::KindLink, 0, kDevA, kNoAmp, 1, 0, "", 1);
        for (int cpt : {1, 2})
            components << new KXEListViewItem(link, QStringLiteral("Cpt%1").arg(cpt), LinkTreeRow::KindComponent, 0,
                                              kDevA, kNoAmp, 1, cpt, "", 1);
        // The group row has no device of its own; its parameter rows name theirs.
        group = new KXEListViewItem(link, "Parameter", LinkTreeRow::KindGroup, 0, kNoAmp, kNoAmp, 0, 0, "", 1);
    }
    KXEListViewItem* device;
    KXEListViewItem* link;
    QList<KXEListViewItem*> components;
    KXEListViewItem* group;
};

} // namespace

TEST(LinkTreeOps, AParameterRowIsMadeOnceAndNeverForAHiddenName)
{
    LocalComponentLink t;
    KXEListViewItem* row = t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 2, 3, 1), 7, 1);
    ASSERT_NE(row, nullptr);
    // The text joins element name, x, y and parameter name: x 2 and y 3 give Gain/2/3/Level.
    EXPECT_EQ(row->text(0), "Gain/2/3/Level");
    EXPECT_EQ(row->m_nKind, LinkTreeRow::KindParameter);
    EXPECT_EQ(row->m_nLinkId, 7) << "the sub-link's number";
    EXPECT_EQ(row->m_nLinkIndex, 1) << "the group's number";
    EXPECT_EQ(row->m_nCptKind, 1);
    EXPECT_EQ(row->m_nCptIndex, 1);
    EXPECT_EQ(row->m_strPrmAddress, "1/1/2/3/1/0");
    EXPECT_TRUE(row->m_bCptMode);
    EXPECT_TRUE(row->m_bTwoState);
    EXPECT_EQ((QStringList{row->text(4), row->text(5)}), (QStringList{"0", "1"}));
    // The key begins with the group's number 1 and the sub-link's number 7, followed by device and
    // amplifier.
    EXPECT_EQ(t.map.value(QStringList{"1", "7", kDevA, kNoAmp, "1"}.join('/')), row);

    // This parameter has x and y 0 where the first had 2 and 3, yet it is refused: the address is
    // not part of the key, so one sub-link number gives one row.
    EXPECT_EQ(t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 7, 1), nullptr)
        << "the key is taken";
    // Sub-links 8 and 9 are unused numbers, so the refusals here and on the next line come from
    // the hidden element 9 and the hidden parameter 2, not from a taken key.
    EXPECT_EQ(t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 9, 0, 0, 1), 8, 1), nullptr);
    EXPECT_EQ(t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 2), 9, 1), nullptr);
    EXPECT_EQ(t.ops.insertParameterRow(nullptr, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 10, 1), nullptr);
    // A refused insert must leave no row behind in the tree.
    EXPECT_EQ(t.group->childCount(), 1);

    t.reads.states.insert(kDevA + "/1/1/1/0/0/1/0", 2);
    EXPECT_TRUE(t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 11, 1)->isDisabled())
        << "a linked parameter's row is disabled from the start";
}

// A member row is enabled only while its parameter is unlinked in every
// component of its link: the component number in its address is replaced by
// each component's own.
TEST(LinkTreeOps, MemberRowsAreEnabledByTheLinkStateInEveryComponent)
{
    // The row's address is 1/1/0/0/1/0. For the second component its first part becomes 2, so
    // state 2 under memory 1 and 2/1/0/0/1/0 disables the row. Both components lie in memory 1, so
    // an entry for memory 2 is not consulted.
    const struct {
        const char* what;
        QMap<QString, int> states;
        bool disabled;
    } cases[] = {
        {"unlinked everywhere", {}, false},
        {"state 2 in the second component", {{kDevA + "/1/2/1/0/0/1/0", 2}}, true},
        {"state 1 in the first component", {{kDevA + "/1/1/1/0/0/1/0", 1}}, true},
        {"another memory does not count", {{kDevA + "/2/2/1/0/0/1/0", 2}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalComponentLink t;
        KXEListViewItem* row = t.ops.insertParameterRow(t.group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 7, 1);
        ASSERT_NE(row, nullptr);
        // The states change after the row was made, so it takes a refresh to bring them into the
        // row.
        t.reads.states = c.states;
        // A refresh may start at the group, at the parameter row or at a component; each has to
        // lead to the same link.
        for (KXEListViewItem* item : {t.group, row, t.components.first()}) {
            // The row is first set to the wrong state, otherwise the result of the previous pass
            // would hide a refresh that does nothing.
            row->setDisabled(!c.disabled);
            t.ops.refreshMemberStates(item);
            EXPECT_EQ(row->isDisabled(), c.disabled) << item->text(0).toStdString();
        }
        EXPECT_EQ(LinkTreeOps::allMembersEnabled(t.link), !c.disabled);
    }
}

TEST(LinkTreeOps, AGlobalLinkTakesItsComponentsFromItsDeviceRows)
{
    Fixture t;
    auto* link =
        new KXEListViewItem(&t.tree, "Link1", LinkTreeRow::KindLink, true, true, 0, kNoAmp, kNoAmp, 0, 0, "", 1);
    // The same constructor gives a device row under a link and an amplifier row under a device;
    // the kind is asserted below.
    auto* devA = new KXEListViewItem(link, "Rack A", kDevA, "GR8x");
    auto* devB = new KXEListViewItem(link, "Rack B", kDevB, "GR8x");
    new KXEListViewItem(devA, "Cpt", LinkTreeRow::KindComponent, 0, kDevA, kNoAmp, 1, 1, "", 1);
    new KXEListViewItem(devB, "Cpt", LinkTreeRow::KindComponent, 0, kDevB, kNoAmp, 1, 3, "", 1);
    auto* group = new KXEListViewItem(link, "Parameter", LinkTreeRow::KindGroup, 0, kNoAmp, kNoAmp, 0, 0, "", 1);
    KXEListViewItem* row = t.ops.insertParameterRow(group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 7, 1);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(devA->m_nKind, LinkTreeRow::KindDevice);
    // The parameter row names device A and component 1. The entry is for device B and component 3,
    // so it counts just when the refresh takes both device and component from each component row.
    t.reads.states.insert(kDevB + "/1/3/1/0/0/1/0", 2);
    t.ops.refreshMemberStates(group);
    EXPECT_TRUE(row->isDisabled());
    t.reads.states.clear();
    // Starts two levels below the link, at a component of device B.
    t.ops.refreshMemberStates(static_cast<KXEListViewItem*>(devB->child(0)));
    EXPECT_FALSE(row->isDisabled());

    // Without components the rows are left as they are.
    auto* bare =
        new KXEListViewItem(&t.tree, "Link2", LinkTreeRow::KindLink, true, true, 0, kNoAmp, kNoAmp, 0, 0, "", 2);
    auto* bareGroup = new KXEListViewItem(bare, "Parameter", LinkTreeRow::KindGroup, 0, kNoAmp, kNoAmp, 0, 0, "", 2);
    // Sub-link 7 is used again, but group number 2 makes a different key from the one in group 1.
    KXEListViewItem* bareRow = t.ops.insertParameterRow(bareGroup, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 7, 2);
    ASSERT_NE(bareRow, nullptr);
    // No state is set at this point, so a refresh that took a link without components for unlinked
    // everywhere would enable the row.
    bareRow->setDisabled(true);
    t.ops.refreshMemberStates(bareGroup);
    EXPECT_TRUE(bareRow->isDisabled());
    EXPECT_FALSE(LinkTreeOps::allMembersEnabled(bare));
    EXPECT_FALSE(LinkTreeOps::allMembersEnabled(nullptr));
}

TEST(LinkTreeOps, AddressTextsWithoutSixPartsReadAsZero)
{
    // The last part holds more than 16 bits: 70000 would come back as 4464 from a WORD. Five or
    // seven parts make the whole text read as zero; nothing is padded or cut.
    const struct {
        const char* text;
        QString back;
    } cases[] = {
        {"1/2/3/4/5/70000", "1/2/3/4/5/70000"},
        {"1/2/3/4/5", "0/0/0/0/0/0"},
        {"1/2/3/4/5/6/7", "0/0/0/0/0/0"},
        {"", "0/0/0/0/0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkTreeOps::prmAddressText(LinkTreeOps::parsePrmId(c.text)), c.back);
    }
}

// A local parameter tree: device A with amplifier, two links of memory 1 each
// with one component and member; the map holds every row by its key.
struct LocalParameterTree : Fixture {
    LocalParameterTree()
    {
        // Keys such as link1 and member1 can't be worked out from a row's fields, so removal has
        // to find map entries by the row they point to.
        device = add(kDevA, new KXEListViewItem(&tree, "Rack A", kDevA, "GR8x", false));
        amp = add(kDevA + "/" + kAmp, new KXEListViewItem(device, "0:Left", kAmp, "GR8x"));
        for (int n : {1, 2}) {
            auto* link = add(QStringLiteral("link%1").arg(n),
                             new KXEListViewItem(amp, QStringLiteral("Link%1").arg(n), LinkTreeRow::KindLink, n, kDevA,
                                                 kAmp, 1, 0, "", 0));
            auto* cpt = add(QStringLiteral("cpt%1").arg(n),
                            new KXEListViewItem(link, "Cpt", LinkTreeRow::KindComponent, n, kDevA, kAmp, 1, 1, "", 0));
            add(QStringLiteral("member%1").arg(n),
                new KXEListViewItem(cpt, "Gain", LinkTreeRow::KindParameter, n, kDevA, kAmp, 1, 1, "1/1/0/0/1/0", 0));
            links << link;
        }
    }
    KXEListViewItem* add(const QString& key, KXEListViewItem* row)
    {
        // The map only points to rows the tree owns; an entry that outlives its row would dangle.
        map.insert(key, row);
        return row;
    }
    KXEListViewItem* device;
    KXEListViewItem* amp;
    QList<KXEListViewItem*> links;
};

TEST(LinkTreeOps, RemovingALastMemberPrunesUpToTheLinkAndALastLinkUpToTheTop)
{
    LocalParameterTree t;
    t.ops.removeItemTree(t.map, t.map.value("member1"));
    // An assertion, because the next line uses the link and must not run if it was deleted.
    ASSERT_EQ(t.map.value("link1"), t.links.first()) << "the link stays";
    EXPECT_EQ(t.links.first()->childCount(), 0) << "the emptied component went";
    // QMap gives its keys in sorted order, and the brace that opens a device id sorts after the
    // lower-case letters.
    EXPECT_EQ(t.map.keys(), (QStringList{"cpt2", "link1", "link2", "member2", kDevA, kDevA + "/" + kAmp}));
    EXPECT_EQ(t.deleted, (QStringList{"Gain", "Cpt"}));

    t.deleted.clear();
    t.ops.removeItemTree(t.map, t.links.first());
    EXPECT_EQ(t.amp->childCount(), 1);
    // With the last link gone the amplifier is empty, then the device, so pruning climbs to the
    // top level.
    t.ops.removeItemTree(t.map, t.links.last());
    EXPECT_EQ(t.tree.topLevelItemCount(), 0) << "the emptied amplifier and device went";
    EXPECT_TRUE(t.map.isEmpty());
    // Link2 still had a component and a member, but the callback names only the top row of a
    // removed subtree, then each emptied parent. The keys of the rows below go all the same.
    EXPECT_EQ(t.deleted, (QStringList{"Link1", "Link2", "0:Left", "Rack A"}));
}

TEST(LinkTreeOps, DeviceAndAmplifierRowsAreRenamedAndRemovedInEveryPlace)
{
    LocalParameterTree t;
    auto* other = t.add(kDevB, new KXEListViewItem(&t.tree, "Rack B", kDevB, "GR8x", false));
    // The number tells what the key names: 1 goes with a device id, 2 with device and amplifier
    // joined by a slash. A bare device id with 2 matches no row, so the text "never" must not
    // appear.
    LinkTreeOps::setNodeTexts(&t.tree, kDevA, 1, "Stage");
    LinkTreeOps::setNodeTexts(&t.tree, kDevA + "/" + kAmp, 2, "0:Right");
    LinkTreeOps::setNodeTexts(&t.tree, kDevA, 2, "never");
    EXPECT_EQ(t.device->text(0), "Stage");
    EXPECT_EQ(t.amp->text(0), "0:Right");
    EXPECT_EQ(other->text(0), "Rack B");

    t.ops.removeAmpNodes(t.map, &t.tree, kDevA + "/" + kAmp);
    EXPECT_EQ(t.tree.topLevelItemCount(), 1) << "the device went with its last amplifier";
    EXPECT_EQ(t.map.keys(), QStringList{kDevB});
    t.ops.removeDeviceNodes(t.map, &t.tree, kDevB);
    EXPECT_EQ(t.tree.topLevelItemCount(), 0);
    EXPECT_TRUE(t.map.isEmpty());
}

// In a global component link a device's rows go; the link stays, and when it
// keeps nothing but its "Parameter" row that row goes too.
TEST(LinkTreeOps, AGlobalComponentLinkLeftWithItsParameterRowOnlyLosesIt)
{
    Fixture t;
    auto* link =
        new KXEListViewItem(&t.tree, "Link1", LinkTreeRow::KindLink, true, true, 0, kNoAmp, kNoAmp, 0, 0, "", 1);
    t.map.insert("1", link);
    // Two rows of the same device, differing by amplifier, so the removal must take every match
    // and not stop at the first.
    for (const QString& amp : {kNoAmp, kAmp}) {
        auto* device = new KXEListViewItem(link, "Rack A", kDevA, "GR8x");
        t.map.insert(kDevA + "/" + amp + "/1", device);
        t.map.insert("1/" + kDevA + "/" + amp + "/1/1",
                     new KXEListViewItem(device, "Cpt", LinkTreeRow::KindComponent, 0, kDevA, amp, 1, 1, "", 1));
    }
    auto* group = new KXEListViewItem(link, "Parameter", LinkTreeRow::KindGroup, 0, kNoAmp, kNoAmp, 0, 0, "", 1);
    t.map.insert("1/Parameter", group);
    t.ops.insertParameterRow(group, t.map, kDevA, kNoAmp, 1, prm(1, 1, 0, 0, 1), 7, 1);
    t.ops.removeDeviceNodes(t.map, &t.tree, kDevA);
    EXPECT_EQ(t.tree.topLevelItemCount(), 1);
    EXPECT_EQ(link->childCount(), 0);
    // Seven keys were in the map: the link, two devices, two components, the group and its
    // parameter row. Only the link's remains.
    EXPECT_EQ(t.map.keys(), QStringList{"1"});
}
