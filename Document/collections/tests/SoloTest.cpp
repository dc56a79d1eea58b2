// The solo collection of an area: its state, its items with their own text
// values, the purge of a removed device, and the "SoloMap" section with every
// value type.

#include "CollectionTestSupport.h"
#include "KXData.h"
#include "PrmValue.h"
#include "Solo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keys are compared with case, so these stay in lower case. Items read from a file are looked up
// with the same lower-case text.
const QString soloDev1 = "{20000000-0000-0000-0000-00000000000a}";
const QString soloDev2 = "{20000000-0000-0000-0000-00000000000b}";
const QString soloAmp1 = "{30000000-0000-0000-0000-000000000001}";

// One value of each type code, with the text the file holds for it.
struct ValueCase {
    // The setter fills only the union member that belongs to the type code. caseValue sets the
    // type itself before calling it.
    DWORD type;
    std::function<void(KXPRM_VAL&)> set;
    const char* text;
};

// The cases are in order of type code, so index i holds type i + 1. Tests rely on this when they
// pick a type by index.
const QList<ValueCase>& valueCases()
{
    static const QList<ValueCase> cases = {
        {1, [](KXPRM_VAL& v) { v.value.i8 = -5; }, "-5"},
        {2, [](KXPRM_VAL& v) { v.value.i16 = -5; }, "-5"},
        {3, [](KXPRM_VAL& v) { v.value.i32 = -70000; }, "-70000"},
        // The 8-bit codes share the signed form.
        {4, [](KXPRM_VAL& v) { v.value.u8 = 200; }, "-56"},
        {5, [](KXPRM_VAL& v) { v.value.u16 = 40000; }, "40000"},
        {6, [](KXPRM_VAL& v) { v.value.u32 = 4000000000u; }, "4000000000"},
        {7, [](KXPRM_VAL& v) { v.value.u8 = 1; }, "1"},
        {8, [](KXPRM_VAL& v) { v.value.u16 = 65535; }, "65535"},
        {9, [](KXPRM_VAL& v) { v.value.u32 = 0xFFFFFFFFu; }, "4294967295"},
        {10, [](KXPRM_VAL& v) { v.value.f = 1.5f; }, "1.500000"},
        {11, [](KXPRM_VAL& v) { v.value.str = toWideString("Solo text"); }, "Solo text"},
        {12, [](KXPRM_VAL& v) { v.value.d = -2.25; }, "-2.250000"},
    };
    return cases;
}

// The value of case i, its text owned by the caller.
KXPRM_VAL caseValue(int i)
{
    // The value starts zeroed, and each call runs the setter anew, so two values of the text case
    // do not share a string. Release the result with freePrmVal.
    KXPRM_VAL v{};
    v.type = valueCases()[i].type;
    valueCases()[i].set(v);
    return v;
}

// An item whose key is its member path, as the reader keys it.
struct TestItem {
    // The destructor frees the three values, so an item must not be copied: both copies would hold
    // the same string pointer and free it twice. Tests that need many items hold them by
    // unique_ptr.
    tagKXSOLO_ITEM record{};
    QString key;

    TestItem(const QString& dev, DWORD mem, WORD cpt, int firstCase)
    {
        stringToGuid(dev, record.device);
        stringToGuid(soloAmp1, record.amp);
        record.mem = mem;
        // The sixth number, 0, has no segment in the key. The key runs device, amp, mem, cpt, 2,
        // 3, 4, 5, 70000.
        record.prm = {cpt, 2, 3, 4, 5, 0, 70000};
        // Three neighbouring cases are used, wrapping after the twelfth. With firstCase 11 the on,
        // off and current values get types 12, 1 and 2.
        record.onValue = caseValue(firstCase % 12);
        record.offValue = caseValue((firstCase + 1) % 12);
        record.value = caseValue((firstCase + 2) % 12);
        key = QStringList{dev, soloAmp1, QString::number(mem), QString::number(cpt), "2", "3", "4", "5", "70000"}.join(
            '/');
    }
    ~TestItem()
    {
        freePrmVal(&record.onValue);
        freePrmVal(&record.offValue);
        freePrmVal(&record.value);
    }
};

// Types are compared first, since the type tells which union member is valid. Texts are compared
// by content because each side has its own string and the pointers differ.
bool sameValue(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    if (a.type != b.type)
        return false;
    if (a.type == KXPrmType::Text)
        return wideToString(a.value.str) == wideToString(b.value.str);
    return comparePrmVal(&a, &b) == 0;
}

TEST(SoloState, IsStoredAsGivenOnAnyPath)
{
    Solo solo;
    tagKXSOLO state{1, 0xABCDEF01u};
    for (const char* path : {"", "anything/else"}) {
        // A fresh GUID for each path, so the second write cannot pass on the change left by the
        // first.
        GUID change{};
        EXPECT_EQ(solo.Set(&Solo::stateType, QString::fromLatin1(path), &state, &change), S_OK);
        EXPECT_EQ(change, Solo::stateSet);
    }
    tagKXSOLO out{};
    ASSERT_EQ(solo.Get(&Solo::stateType, "x", &out), S_OK);
    EXPECT_EQ(out.state, 1u);
    EXPECT_EQ(out.mode, 0xABCDEF01u);
    // A null output is refused before the type is looked at.
    EXPECT_EQ(solo.Get(&Solo::stateType, "", nullptr), E_POINTER);
    // No item exists under this path, yet the answer is E_POINTER and not E_FAIL: the output
    // pointer is checked before the lookup.
    EXPECT_EQ(solo.Get(&Solo::itemType, "", nullptr), E_POINTER);
    EXPECT_EQ(solo.Set(&Solo::itemType, "", &state, nullptr), E_FAIL);
}

TEST(SoloItems, InsertGetListAndNothingElse)
{
    Solo solo;
    // An empty collection still answers S_OK, with a count of 0 and a null item pointer, so
    // callers have to go by the count.
    KXSoloItemData empty;
    ASSERT_EQ(solo.GetList(&Solo::itemType, "", empty.list()), S_OK);
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.items(), nullptr);

    // The two keys differ only in the memory segment, "10" and "2", and the 10 is inserted first.
    TestItem b(soloDev1, 10, 1, 0);
    TestItem a(soloDev1, 2, 1, 3);
    GUID change{};
    ASSERT_EQ(solo.Insert(&Solo::itemType, b.key, &b.record, nullptr, &change), S_OK);
    ASSERT_EQ(solo.Insert(&Solo::itemType, a.key, &a.record, nullptr, &change), S_OK);
    // Inserting announces nothing.
    EXPECT_EQ(change, GUID_NULL);
    // A different record under a taken key. The Get below still finds memory 10, so the refused
    // insert did not overwrite the first item.
    TestItem other(soloDev2, 1, 1, 5);
    EXPECT_EQ(solo.Insert(&Solo::itemType, b.key, &other.record, nullptr, nullptr), E_FAIL);

    tagKXSOLO_ITEM out{};
    ASSERT_EQ(solo.Get(&Solo::itemType, b.key, &out), S_OK);
    EXPECT_EQ(out.mem, 10u);
    // Upper-casing changes only the hex letters of the GUIDs, and that is enough for the lookup to
    // miss.
    EXPECT_EQ(solo.Get(&Solo::itemType, b.key.toUpper(), &out), E_FAIL);

    KXSoloItemData list;
    ASSERT_EQ(solo.GetList(&Solo::itemType, "ignored", list.list()), S_OK);
    ASSERT_EQ(list.count(), 2u);
    // Text order of the keys: memory 10 before memory 2.
    EXPECT_EQ(list.items()[0].mem, 10u);
    EXPECT_EQ(list.items()[1].mem, 2u);

    EXPECT_EQ(solo.GetList(&Solo::itemType, "", nullptr), E_POINTER);
    EXPECT_EQ(solo.GetList(&Solo::stateType, "", list.list()), E_FAIL);
    // Remove is refused even for a key that exists. Items leave the collection through Broadcast,
    // as the tests below show.
    EXPECT_EQ(solo.Remove(&Solo::itemType, b.key, &b.record, nullptr), E_FAIL);
}

TEST(SoloItems, KeepTheirOwnCopyOfATextValue)
{
    Solo solo;
    // Only onValue is filled. The other two values keep type 0, which Insert accepts although
    // reading a section refuses that code.
    tagKXSOLO_ITEM item{};
    item.onValue.type = KXPrmType::Text;
    item.onValue.value.str = toWideString("borrowed");
    ASSERT_EQ(solo.Insert(&Solo::itemType, "k", &item, nullptr, nullptr), S_OK);
    // The caller frees its string; the item's text must not go with it.
    freePrmVal(&item.onValue);

    // The text in out is read before the Broadcast that drops the item, and the test does not free
    // it.
    tagKXSOLO_ITEM out{};
    ASSERT_EQ(solo.Get(&Solo::itemType, "k", &out), S_OK);
    EXPECT_EQ(wideToString(out.onValue.value.str), "borrowed");
    // The collection frees its copy when the item goes (the leak check sees it).
    EXPECT_EQ(solo.Broadcast(nullptr, "k", nullptr, nullptr), S_OK);
    // Broadcast treats its path as a key prefix. The path "k" is the whole key of this item, so
    // the item is gone.
    EXPECT_EQ(solo.Get(&Solo::itemType, "k", &out), E_FAIL);
}

TEST(SoloItems, ARemovedDeviceTakesItsItems)
{
    Solo solo;
    // Two items on the first device and one on the second, so the purge has something to take and
    // something to leave.
    TestItem a(soloDev1, 1, 1, 0);
    TestItem b(soloDev1, 2, 1, 0);
    TestItem c(soloDev2, 1, 1, 0);
    for (TestItem* t : {&a, &b, &c})
        ASSERT_EQ(solo.Insert(&Solo::itemType, t->key, &t->record, nullptr, nullptr), S_OK);
    // The prefix is exact: an upper-case path removes nothing.
    EXPECT_EQ(solo.Broadcast(nullptr, soloDev1.toUpper(), nullptr, nullptr), S_OK);
    KXSoloItemData all;
    ASSERT_EQ(solo.GetList(&Solo::itemType, "", all.list()), S_OK);
    EXPECT_EQ(all.count(), 3u);

    // Every key begins with its device GUID, so the device path is a prefix of both items of that
    // device and of no other.
    EXPECT_EQ(solo.Broadcast(nullptr, soloDev1, nullptr, nullptr), S_OK);
    KXSoloItemData left;
    ASSERT_EQ(solo.GetList(&Solo::itemType, "", left.list()), S_OK);
    ASSERT_EQ(left.count(), 1u);
    EXPECT_EQ(guidToString(left.items()[0].device).toLower(), soloDev2);
}

TEST(SoloSection, EveryValueTypeSurvivesASaveAndALoad)
{
    Solo solo;
    std::vector<std::unique_ptr<TestItem>> items;
    for (int i = 0; i < valueCases().size(); ++i) {
        // The memory number i keeps the twelve keys apart. 65535 is the largest value a WORD
        // component can hold.
        items.push_back(std::make_unique<TestItem>(soloDev1, DWORD(i), WORD(65535), i));
        ASSERT_EQ(solo.Insert(&Solo::itemType, items.back()->key, &items.back()->record, nullptr, nullptr), S_OK);
    }
    const QString saved = savedSection("SoloMap", [&](QDomElement& e) { EXPECT_EQ(solo.writeXml(e), S_OK); });

    // The texts of the file, by type code.
    QDomDocument doc;
    const QDomElement section = parsedSection(doc, saved);
    // Item i has case i as its on value, so each type code turns up exactly once as OnType and no
    // entry of the map is overwritten.
    QMap<QString, QString> textOfType;
    for (QDomElement e = section.firstChildElement("SoloItem"); !e.isNull(); e = e.nextSiblingElement("SoloItem")) {
        textOfType.insert(e.attribute("OnType"), e.attribute("OnValue"));
        EXPECT_EQ(e.attribute("Cpt"), "65535");
        EXPECT_EQ(e.attribute("Index"), "70000");
    }
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(textOfType.value(QString::number(c.type)), QString::fromLatin1(c.text));
    }

    Solo reread;
    ASSERT_EQ(reread.readXml(section), S_OK);
    for (const auto& item : items) {
        SCOPED_TRACE(item->key.toStdString());
        tagKXSOLO_ITEM out{};
        ASSERT_EQ(reread.Get(&Solo::itemType, item->key, &out), S_OK);
        // The fields ahead of the values are compared as raw bytes. The values are left out
        // because a text value holds a pointer, which differs between the two records even when
        // the text is the same.
        EXPECT_EQ(std::memcmp(&out, &item->record, offsetof(tagKXSOLO_ITEM, onValue)), 0);
        EXPECT_TRUE(sameValue(out.onValue, item->record.onValue));
        EXPECT_TRUE(sameValue(out.offValue, item->record.offValue));
        EXPECT_TRUE(sameValue(out.value, item->record.value));
    }
    // Index 3 is type code 4. Its 200 is written as "-56", which is 200 - 256, and reading must
    // give the same byte back as 200.
    tagKXSOLO_ITEM uint8{};
    ASSERT_EQ(reread.Get(&Solo::itemType, items[3]->key, &uint8), S_OK);
    EXPECT_EQ(uint8.onValue.value.u8, 200);
}

TEST(SoloSection, ADamagedItemFailsTheSectionAndKeepsWhatCameBefore)
{
    // A valid item with a text, an unsigned 16-bit and a signed 32-bit value. Each case below
    // spoils one spot: 70000, for example, is a readable number but exceeds the 65535 that type 5
    // can hold.
    const QString good = QStringLiteral(R"(<SoloItem Dev="%1" Amp="%2" Mem="1" Cpt="1" Elm="1" X="1" Y="1" )"
                                        R"(Prm="1" Index="1" OnType="11" OnValue="on" OffType="5" OffValue="1" )"
                                        R"(ValType="3" ValValue="-1"/>)")
                             .arg(soloDev1, soloAmp1);
    struct Case {
        const char* what;
        QString item;
    };
    const Case cases[] = {
        {"type code 0", QString(good).replace(R"(OffType="5")", R"(OffType="0")")},
        {"type code 13", QString(good).replace(R"(ValType="3")", R"(ValType="13")")},
        {"no number", QString(good).replace(R"(ValValue="-1")", R"(ValValue="one")")},
        {"too large for 16 bits", QString(good).replace(R"(OffValue="1")", R"(OffValue="70000")")},
        {"no device GUID", QString(good).replace(soloDev1, "device")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new collection for each case, so the count below comes from this section alone.
        Solo solo;
        QDomDocument doc;
        // The section holds a valid item with memory 0, the damaged one, then a valid one with
        // memory 1. Only memory 0 may be in the list afterwards, which shows that reading stops at
        // the damage and does not go on to the last item.
        const QString first = QString(good).replace(R"(Mem="1")", R"(Mem="0")");
        EXPECT_EQ(solo.readXml(parsedSection(doc, "<SoloMap>" + first + c.item + good + "</SoloMap>")), E_FAIL);
        KXSoloItemData list;
        ASSERT_EQ(solo.GetList(&Solo::itemType, "", list.list()), S_OK);
        ASSERT_EQ(list.count(), 1u);
        EXPECT_EQ(list.items()[0].mem, 0u);
    }
}

} // namespace
