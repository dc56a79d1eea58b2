// The scene collection's own requests: scene records and their items.

#include "DeviceGuids.h"
#include "GuidPath.h"
#include "RecordRoutines.h"
#include "Scns.h"

#include <gtest/gtest.h>

namespace {

const char* const kScene = "{5ce00000-0000-4000-8000-00000000000a}";

// The label is allocated by toWideString, so whoever calls this has to release it with
// freeScnRecord.
tagKXSCN sceneRecord(const char* id, DWORD no, const char* label, DWORD flags)
{
    tagKXSCN record{};
    stringToGuid(id, record.id);
    record.no = no;
    record.label = toWideString(label);
    record.flags = flags;
    return record;
}

// Gives each item as "memory=data", in the order of the answer, and frees the list before
// returning.
QStringList itemTexts(Scns& scenes, const QString& path)
{
    tagKXSCN_ITEMS items{};
    EXPECT_EQ(scenes.GetList(&DocGuid::SceneItem, path, &items), S_OK);
    QStringList texts;
    for (ULONG i = 0; i < items.count; ++i)
        texts << QString::number(items.items[i].mem) + "=" + wideToString(items.items[i].data);
    freeScnItemRecords(&items);
    return texts;
}

TEST(SceneCollection, ScenesAndItemsAnswerTheirRequests)
{
    Scns scenes;
    // Count 5 and a pointer to the list itself are false values: an empty collection has to
    // overwrite both, with 0 and null.
    tagKXSCNS list{5, reinterpret_cast<tagKXSCN*>(&list)};
    ASSERT_EQ(scenes.GetList(&DocGuid::Scene, "anything", &list), S_OK);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(scenes.GetList(&DocGuid::Scene, "", nullptr), E_POINTER);

    tagKXSCN first = sceneRecord(kScene, 1, "First", 0x00030003);
    GUID change = GUID_NULL;
    ASSERT_EQ(scenes.Insert(&DocGuid::Scene, kScene, &first, nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneInserted);
    // The key is taken now, so a second insert fails instead of replacing the scene.
    EXPECT_EQ(scenes.Insert(&DocGuid::Scene, kScene, &first, nullptr, nullptr), E_FAIL);

    // A set keeps the key and the id whatever the record says.
    tagKXSCN other = sceneRecord("{5CE00000-0000-4000-8000-0000000000FF}", 9, "Renamed", 0);
    change = GUID_NULL;
    ASSERT_EQ(scenes.Set(&DocGuid::Scene, kScene, &other, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneSet);
    tagKXSCN read{};
    ASSERT_EQ(scenes.Get(&DocGuid::Scene, kScene, &read), S_OK);
    EXPECT_EQ(guidToString(read.id).toLower(), kScene);
    EXPECT_EQ(read.no, 9u);
    EXPECT_EQ(read.flags, 0u);
    EXPECT_EQ(wideToString(read.label), "Renamed");
    // Get hands out a record whose label the caller has to free.
    freeScnRecord(&read);
    EXPECT_EQ(scenes.Get(&DocGuid::Scene, kScene, nullptr), E_POINTER);
    EXPECT_EQ(scenes.Get(&DocGuid::Scene, "{missing}", &read), E_FAIL);

    // Items list by the text of their memory numbers and announce nothing.
    for (const char* mem : {"2", "10", "1"}) {
        KXScnItemInfo item(QString(mem).toUInt(), QString("data") + mem);
        change = GUID_NULL;
        ASSERT_EQ(scenes.Insert(&DocGuid::SceneItem, QString(kScene) + "/" + mem, item.record(), nullptr, &change),
                  S_OK);
        EXPECT_EQ(change, GUID_NULL);
    }
    // The key of memory 1 is taken, so "other" is refused and data1 still stands in the list
    // below, where "10" sorts before "2" as text.
    KXScnItemInfo again(1, "other");
    EXPECT_EQ(scenes.Insert(&DocGuid::SceneItem, QString(kScene) + "/1", again.record(), nullptr, nullptr), E_FAIL);
    EXPECT_EQ(itemTexts(scenes, kScene), (QStringList{"1=data1", "10=data10", "2=data2"}));
    EXPECT_EQ(scenes.Remove(&DocGuid::SceneItem, QString(kScene) + "/10", nullptr, nullptr), S_OK);
    EXPECT_EQ(scenes.Remove(&DocGuid::SceneItem, QString(kScene) + "/10", nullptr, nullptr), E_FAIL);
    // Items can be listed but not fetched singly: memory 1 is still there and the request fails
    // all the same.
    EXPECT_EQ(scenes.Get(&DocGuid::SceneItem, QString(kScene) + "/1", &read), E_FAIL);

    change = GUID_NULL;
    ASSERT_EQ(scenes.Remove(&DocGuid::Scene, kScene, nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneDeleted);
    EXPECT_EQ(scenes.Remove(&DocGuid::Scene, kScene, nullptr, nullptr), E_FAIL);
    // Once the scene is gone its items cannot be asked for either.
    EXPECT_EQ(scenes.GetList(&DocGuid::SceneItem, kScene, &list), E_FAIL);
    // Insert and Set did not take the labels over, so the two records are freed here.
    freeScnRecord(&first);
    freeScnRecord(&other);
}

} // namespace
