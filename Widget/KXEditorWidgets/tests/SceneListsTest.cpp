// The scene trees a scene button's dialogs pick from: their rows, their
// order, which rows can be picked, and the records read back.

#include "GuidPath.h"
#include "SceneLists.h"
#include "TreeRows.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

// Named: the unity batch shares one anonymous namespace with the dialogs' test.
namespace sceneListCases {

GUID guidOf(const char* text)
{
    GUID guid = GUID_NULL;
    stringToGuid(QString::fromLatin1(text), guid);
    return guid;
}

const GUID kDev = guidOf("{D0000000-0000-4000-8000-00000000000A}");
const GUID kAmp1 = guidOf("{A0000000-0000-4000-8000-000000000001}");
const GUID kAmp2 = guidOf("{A0000000-0000-4000-8000-000000000002}");

SCENE_RECALL_INFO recall(int kind, const GUID& amp, int number, const QString& name)
{
    SCENE_RECALL_INFO r;
    r.kind = kind;
    r.device = kind == 0 ? GUID_NULL : kDev;
    r.amp = amp;
    r.deviceLabel = "Rack";
    r.ampLabel = amp == kAmp1 ? "Amp 1" : "Amp 2";
    r.scene = guidOf("{5C000000-0000-4000-8000-000000000001}");
    r.scene.Data4[7] = quint8(number);
    r.number = number;
    r.name = name;
    return r;
}

SCENE_STORE_INFO store(const GUID& device, const GUID& amp, int count, const QString& label)
{
    SCENE_STORE_INFO s;
    s.device = device;
    s.amp = amp;
    s.deviceLabel = label;
    s.ampLabel = amp == kAmp1 ? "Amp 1" : "Amp 2";
    s.count = count;
    return s;
}

QTreeWidgetItem* topNamed(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QStringList topTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

TEST(RecallSceneList, SceneTextsPadOneDigit)
{
    const struct {
        int number;
        const char* text;
    } cases[] = {{7, "07 : A"}, {0, "00 : A"}, {10, "10 : A"}, {123, "123 : A"}, {-1, "-1 : A"}};
    for (const auto& k : cases)
        EXPECT_EQ(KXERecallSceneList::sceneText(k.number, "A").toStdString(), k.text);
}

// Two amplifiers of one device share its row whatever the order; a scene
// without an amplifier sits under the device, an edit-state record counts as
// an amplifier scene, and a record naming nothing makes no row. Rows sort by
// text; only scenes and links can be read back.
TEST(RecallSceneList, BuildsOneRowPerDeviceAndAmplifier)
{
    KXERecallSceneList tree(nullptr, "scenes");
    EXPECT_EQ(tree.headerItem()->text(0), "Device / Amp / Scene");
    SCENE_RECALL_INFO nowhere = recall(1, GUID_NULL, 9, "Lost");
    nowhere.device = GUID_NULL;
    const SCENE_RECALL_LIST list{recall(1, kAmp2, 10, "Late"),       recall(0, GUID_NULL, 2, "Finale"),
                                 recall(1, kAmp1, 7, "Noon"),        recall(1, kAmp2, 3, "Early"),
                                 recall(1, GUID_NULL, 4, "All"),     recall(2, kAmp1, 1, "Dawn"),
                                 recall(0, GUID_NULL, 1, "Opening"), nowhere};
    tree.setSceneRecallList(list);

    EXPECT_EQ(topTexts(&tree), (QStringList{"Rack", "Scene Link"}));
    QTreeWidgetItem* links = topNamed(&tree, "Scene Link");
    QTreeWidgetItem* rack = topNamed(&tree, "Rack");
    ASSERT_TRUE(links && rack);
    EXPECT_EQ(childTexts(links), (QStringList{"01 : Opening", "02 : Finale"}));
    EXPECT_EQ(childTexts(rack), (QStringList{"04 : All", "Amp 1", "Amp 2"}));
    EXPECT_EQ(childTexts(childNamed(rack, "Amp 1")), (QStringList{"01 : Dawn", "07 : Noon"}));
    EXPECT_EQ(childTexts(childNamed(rack, "Amp 2")), (QStringList{"03 : Early", "10 : Late"}));
    EXPECT_TRUE(links->isExpanded() && rack->isExpanded());

    SCENE_RECALL_INFO out;
    for (QTreeWidgetItem* group : {links, rack, childNamed(rack, "Amp 1")}) {
        SCOPED_TRACE(group->text(0).toStdString());
        EXPECT_FALSE(group->flags() & Qt::ItemIsSelectable);
        tree.QTreeWidget::setCurrentItem(group);
        EXPECT_FALSE(tree.getSceneRecallInfo(out));
    }
    tree.setCurrentItem(list[3]);
    EXPECT_EQ(tree.currentItem()->text(0), "03 : Early");
    ASSERT_TRUE(tree.getSceneRecallInfo(out));
    EXPECT_TRUE(isSameScene(out, list[3]));
    EXPECT_EQ(out.name, "Early");

    // An empty list leaves the tree as it was.
    tree.setSceneRecallList({});
    EXPECT_EQ(topTexts(&tree), (QStringList{"Rack", "Scene Link"}));
    ASSERT_TRUE(tree.getSceneRecallInfo(out));
}

// A device row carries the device's first record: it can be picked only
// when that record counts no amplifiers; its amplifiers always can.
TEST(StoreSceneList, DeviceRowsFollowTheirFirstRecord)
{
    const GUID other = guidOf("{D0000000-0000-4000-8000-00000000000B}");
    const SCENE_STORE_LIST list{store(kDev, GUID_NULL, 2, "Rack"), store(kDev, kAmp1, 2, "Rack"),
                                store(kDev, kAmp2, 2, "Rack"), store(other, GUID_NULL, 0, "Booth")};
    KXEStoreSceneList tree(nullptr, "devices");
    EXPECT_EQ(tree.headerItem()->text(0), "Device / Amp");
    tree.setSceneStoreList(list);
    EXPECT_EQ(topTexts(&tree), (QStringList{"Booth", "Rack"}));
    QTreeWidgetItem* rack = topNamed(&tree, "Rack");
    ASSERT_TRUE(rack);
    EXPECT_EQ(childTexts(rack), (QStringList{"Amp 1", "Amp 2"}));
    EXPECT_FALSE(rack->flags() & Qt::ItemIsSelectable) << "a device that counts amplifiers";
    EXPECT_TRUE(topNamed(&tree, "Booth")->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(childNamed(rack, "Amp 2")->flags() & Qt::ItemIsSelectable);

    SCENE_STORE_INFO out;
    tree.setCurrentItem(list[2]);
    EXPECT_EQ(tree.currentItem()->text(0), "Amp 2");
    ASSERT_TRUE(tree.getSceneStoreInfo(out));
    EXPECT_EQ(out.amp, kAmp2);
    tree.setCurrentItem(list[3]);
    ASSERT_TRUE(tree.getSceneStoreInfo(out));
    EXPECT_EQ(out.deviceLabel, "Booth");
}

// Return on the selected amplifier reports it once through each signal; a
// click on a device that cannot be picked reports nothing.
TEST(StoreSceneList, ReturnAndClicksReportThePickedRecord)
{
    const SCENE_STORE_LIST list{store(kDev, GUID_NULL, 1, "Rack"), store(kDev, kAmp1, 1, "Rack")};
    KXEStoreSceneList tree(nullptr, "devices");
    tree.setSceneStoreList(list);
    tree.resize(200, 200);
    tree.show();
    QSignalSpy plain(&tree, qOverload<>(&KXEStoreSceneList::selectionItem));
    QList<SCENE_STORE_INFO> picked;
    QObject::connect(&tree, qOverload<SCENE_STORE_INFO&>(&KXEStoreSceneList::selectionItem),
                     [&](SCENE_STORE_INFO& info) { picked << info; });

    tree.setCurrentItem(list[1]);
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(plain.count(), 1);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].amp, kAmp1);

    QTreeWidgetItem* rack = topNamed(&tree, "Rack");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(rack).center());
    EXPECT_EQ(plain.count(), 1) << "the device counts an amplifier";
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(rack->child(0)).center());
    EXPECT_EQ(plain.count(), 2);
    EXPECT_EQ(picked.size(), 2);
}

} // namespace sceneListCases
