// The collection template: forwarding by the first path part, key order, the
// list form and ownership; and the folder indexes of devices and amplifiers.

#include "DocObjMap.h"
#include "FolderIndexMap.h"
#include "KXData.h"
#include "KXInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const GUID probeType = kxGuid("{11111111-2222-3333-4444-555555555555}");

// One call as an item received it. The pointers are kept for comparing addresses, which proves
// that the map passes on the caller's own arguments and no copies of them.
struct Seen {
    QString op;
    QString path;
    const GUID* type = nullptr;
    const void* data = nullptr;
    const int* index = nullptr;
    const GUID* change = nullptr;
};

// An item that records what reaches it and counts its deaths.
class Probe : public DocItem {
public:
    // The name goes into the record, where getList and Broadcast make it visible, so a test can
    // tell which item answered. The list and the counter belong to the test and must outlive the
    // probe.
    Probe(const QString& name, QList<Seen>& seen, int& deaths) : m_seen(seen), m_deaths(deaths)
    {
        m_info.setName(name);
    }
    ~Probe() override { ++m_deaths; }

    HRESULT Get(const GUID* t, const QString& p, void* out) override { return note("Get", t, p, out); }
    HRESULT GetList(const GUID* t, const QString& p, void* out) override { return note("GetList", t, p, out); }
    HRESULT Set(const GUID* t, const QString& p, void* r, GUID* c) override { return note("Set", t, p, r, nullptr, c); }
    HRESULT Insert(const GUID* t, const QString& p, void* r, int* i, GUID* c) override
    {
        return note("Insert", t, p, r, i, c);
    }
    HRESULT Remove(const GUID* t, const QString& p, void* r, GUID* c) override
    {
        return note("Remove", t, p, r, nullptr, c);
    }
    HRESULT Broadcast(const GUID* t, const QString& p, void* r, GUID* c) override
    {
        // Putting the item's name into the operation lets a test read the order of the calls from
        // the log.
        note(QStringLiteral("Broadcast ") + wideToString(m_info.record()->name), t, p, r, nullptr, c);
        return E_FAIL; // ignored by the template
    }

    [[nodiscard]] const tagKXAREA* record() const { return m_info.record(); }

private:
    HRESULT note(const QString& op, const GUID* t, const QString& p, const void* d, const int* i = nullptr,
                 const GUID* c = nullptr)
    {
        m_seen.append({op, p, t, d, i, c});
        return S_FALSE; // a result only the item gives
    }

    KXAreaInfo m_info;
    QList<Seen>& m_seen;
    int& m_deaths;
};

using ProbeMap = DocObjMap<Probe, tagKXAREA>;

class CollectionTemplate : public ::testing::Test {
protected:
    void add(const QString& key) { map.storeItem(key, std::make_unique<Probe>(key, seen, deaths)); }

    // Declared before the map on purpose: members are destroyed in reverse order, so the probes
    // dying with the map still find the counter they increment.
    QList<Seen> seen;
    int deaths = 0;
    ProbeMap map;
};

TEST_F(CollectionTemplate, ForwardsToTheItemOfTheFirstPartWithTheRestOfThePath)
{
    add("{aa}");
    add("{bb}");
    int index[2] = {};
    GUID change{};
    KXRecordArea record{};
    struct Case {
        const char* path;
        HRESULT result;
        const char* rest;
    };
    // "{bb}/x/y" is split into the key "{bb}" and the rest "x/y", while "{bb}" and "{bb}/" both
    // leave an empty rest. "{BB}/x" fails because keys are case-sensitive. A null rest marks the
    // paths that must reach no item.
    const Case cases[] = {
        {"{bb}/x/y", S_FALSE, "x/y"}, {"{bb}", S_FALSE, ""},     {"{bb}/", S_FALSE, ""},
        {"{BB}/x", E_FAIL, nullptr},  {"{cc}", E_FAIL, nullptr}, {"", E_FAIL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        // Emptying the log per case puts the five calls at fixed places, from 0 for Get to 4 for
        // Remove, which the checks below index.
        seen.clear();
        EXPECT_EQ(map.Get(&probeType, path, record.bytes), c.result);
        EXPECT_EQ(map.GetList(&probeType, path, record.bytes), c.result);
        EXPECT_EQ(map.Set(&probeType, path, record.bytes, &change), c.result);
        EXPECT_EQ(map.Insert(&probeType, path, record.bytes, index, &change), c.result);
        EXPECT_EQ(map.Remove(&probeType, path, record.bytes, &change), c.result);
        if (!c.rest) {
            EXPECT_TRUE(seen.isEmpty());
            continue;
        }
        // An assertion that ends the test, because the lines after it index the log and need all
        // five entries.
        ASSERT_EQ(seen.size(), 5);
        const QStringList ops = {"Get", "GetList", "Set", "Insert", "Remove"};
        for (int i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].op, ops[i]);
            EXPECT_EQ(seen[i].path, QString::fromLatin1(c.rest));
            // Every other argument reaches the item unchanged.
            EXPECT_EQ(seen[i].type, &probeType);
            EXPECT_EQ(seen[i].data, record.bytes);
        }
        EXPECT_EQ(seen[3].index, index);
        EXPECT_EQ(seen[2].change, &change);
        EXPECT_EQ(seen[4].change, &change);
    }
}

TEST_F(CollectionTemplate, ListsAndBroadcastsInTextOrderOfTheKeys)
{
    // An empty collection is no error: the list succeeds with a count of zero and a null array.
    KXAreaData empty;
    ASSERT_EQ(map.getList(empty.list()), S_OK);
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.items(), nullptr);

    // Keys compare as text, so "10" comes before "2": the first characters already decide.
    for (const char* key : {"2", "10", "1"})
        add(QString::fromLatin1(key));
    KXAreaData list;
    ASSERT_EQ(map.getList(list.list()), S_OK);
    ASSERT_EQ(list.count(), 3u);
    QStringList names;
    for (ULONG i = 0; i < list.count(); ++i)
        names << wideToString(list.items()[i].name);
    EXPECT_EQ(names, (QStringList{"1", "10", "2"}));
    // The list holds copies: the items keep their own strings.
    EXPECT_NE(list.items()[0].name, map.item("1")->record()->name);

    GUID change{};
    // Unlike the forwarded calls, a broadcast takes no key off the path: the three items get "dev"
    // whole. Each probe returns E_FAIL, yet the map goes on to the next and reports S_OK.
    EXPECT_EQ(map.Broadcast(&probeType, "dev", nullptr, &change), S_OK);
    QStringList told;
    for (const Seen& s : seen)
        told << s.op + "@" + s.path;
    EXPECT_EQ(told, (QStringList{"Broadcast 1@dev", "Broadcast 10@dev", "Broadcast 2@dev"}));
}

TEST_F(CollectionTemplate, AListThatCannotBeAllocatedIsEmpty)
{
    add("a");
    add("b");
    // The list starts with a false count and pointer, so the checks can tell whether the failed
    // call reset them. The pointer is only a marker and must not be followed.
    tagKXAREAS list{7, reinterpret_cast<tagKXAREA*>(this)};
    // Only a request of exactly two records' size matches, which is the array for the two items
    // added above.
    kxSetTaskMemFailureHook([](SIZE_T size) { return size == 2 * sizeof(tagKXAREA); });
    EXPECT_EQ(map.getList(&list), E_OUTOFMEMORY);
    // Taken out before the checks, so that later allocations of that size are not hit.
    kxSetTaskMemFailureHook({});
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);
}

TEST_F(CollectionTemplate, OwnsItsItems)
{
    add("a");
    add("b");
    add("c");
    // Storing under a taken key replaces the item and deletes the old one.
    add("b");
    // Four probes were made for three keys, so one is dead and three are held.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(map.count(), 3);

    // The wrong case finds nothing and deletes nothing.
    EXPECT_FALSE(map.removeItem("B"));
    EXPECT_TRUE(map.removeItem("b"));
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(map.contains("b"));

    map.clearItems();
    // Clearing deletes the remaining "a" and "c", which takes the count from 2 to 4.
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(map.isEmpty());

    {
        // The inner block ends the life of a map that still holds an item, to show that the map's
        // destructor deletes it.
        ProbeMap scoped;
        scoped.storeItem("x", std::make_unique<Probe>("x", seen, deaths));
    }
    EXPECT_EQ(deaths, 5);
}

TEST(FolderIndexes, HandOutTheSmallestFreeNumber)
{
    FolderIndexMap indexes;
    indexes.setIndex("{d1}", 1);
    indexes.setIndex("{d3}", 3);
    ASSERT_TRUE(indexes.allocateIndex("{new}"));
    // 1 and 3 are taken, so the gap at 2 is filled first; the next key then gets 4.
    EXPECT_EQ(indexes.index("{new}"), 2);
    ASSERT_TRUE(indexes.allocateIndex("{next}"));
    EXPECT_EQ(indexes.index("{next}"), 4);

    // A key that has a number keeps it.
    EXPECT_FALSE(indexes.allocateIndex("{d3}"));
    EXPECT_EQ(indexes.index("{d3}"), 3);

    // Removing frees the number for the next one.
    indexes.removeIndex("{d1}");
    ASSERT_TRUE(indexes.allocateIndex("{later}"));
    EXPECT_EQ(indexes.index("{later}"), 1);

    // A number that a project file gave two keys stays taken while one of
    // them holds it; a key given another number frees its old one.
    indexes.setIndex("{twin}", 2);
    indexes.removeIndex("{new}");
    indexes.removeIndex("{no such key}");
    // Held now are 1 by {later}, 2 by {twin}, 3 by {d3} and 4 by {next}, so 5 is the smallest free
    // number. Had removing {new} freed 2, that would have come back.
    ASSERT_TRUE(indexes.allocateIndex("{after twin}"));
    EXPECT_EQ(indexes.index("{after twin}"), 5);
    indexes.setIndex("{twin}", 9);
    ASSERT_TRUE(indexes.allocateIndex("{freed}"));
    EXPECT_EQ(indexes.index("{freed}"), 2);
    indexes.clear();
    // A key with number 0 does not disturb the numbering, which still starts at 1.
    indexes.setIndex("{zero}", 0);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(indexes.allocateIndex(QString("{run %1}").arg(n)));
        EXPECT_EQ(indexes.index(QString("{run %1}").arg(n)), n);
    }
    indexes.removeIndex("{run 2}");
    ASSERT_TRUE(indexes.allocateIndex("{gap}"));
    EXPECT_EQ(indexes.index("{gap}"), 2);
}

TEST(FolderIndexes, AnswerOnlyTheWholeKey)
{
    FolderIndexMap indexes;
    ASSERT_TRUE(indexes.allocateIndex("{dev}"));
    ASSERT_TRUE(indexes.allocateIndex("{other}"));
    // A value that is never handed out in this test, so an untouched output can be recognised.
    qint32 out = -1;
    EXPECT_TRUE(indexes.writeIndex("{other}", &out));
    EXPECT_EQ(out, 2);
    out = -1;
    // A device and amplifier path is for the amplifier collection to answer.
    EXPECT_FALSE(indexes.writeIndex("{dev}/{amp}", &out));
    EXPECT_FALSE(indexes.writeIndex("{DEV}", &out));
    // Both refusals left the caller's value alone.
    EXPECT_EQ(out, -1);
}

} // namespace
