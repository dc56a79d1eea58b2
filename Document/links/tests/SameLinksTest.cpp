// Same-value links: membership, ganging queries, masked writes, the purge and
// the "GSLinkMap" section.

#include "KXLinkRecords.h"
#include "LinkTestSupport.h"
#include "SameLinks.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

using namespace linktest;

// Short texts stand for device and amplifier GUIDs in the ganging queries.
constexpr char sameDev1[] = "{5A000000-0000-4000-8000-000000000001}";
constexpr char sameDev2[] = "{5A000000-0000-4000-8000-000000000002}";
constexpr char sameAmp[] = "{5B000000-0000-4000-8000-000000000001}";

// No link exists at the start. Tests build their own through addLink and addMember, which also
// check the change identifier of each insertion.
class SameLinksTest : public ::testing::Test {
protected:
    SameLinks links;

    void addLink(const QString& key, DWORD flags, const char* label = "L")
    {
        tagKXLINK record{};
        record.id = key.toUInt();
        record.flags = flags;
        // record.label only points into this object, so it has to live until Insert has returned.
        KXStrInfo text(QString::fromLatin1(label));
        record.label = text.record()->str;
        GUID change = GUID_NULL;
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(links.Insert(&DocGuid::SameLink, key, &record, nullptr, &change), S_OK);
        EXPECT_EQ(change, DocGuid::LinkAdded);
    }
    // Adds the member "<device>/<amp>/1/1/2/<x>/5/3/0" and answers its key.
    QString addMember(const QString& link, const char* device, WORD x)
    {
        // The third and fourth fields are the x and y of the wildcard queries: x comes from the
        // caller, y is fixed at 5. The seventh field does not appear in the path.
        tagKXLINK_ITEM item = member(device, sameAmp, 1, {1, 2, x, 5, 3, 0, 0});
        GUID change = GUID_NULL;
        // The path after the link key is not read: the member keys itself.
        EXPECT_EQ(links.Insert(&DocGuid::SameLinkMember, link + "/ignored", &item, nullptr, &change), S_OK);
        EXPECT_EQ(change, DocGuid::SameMemberAdded);
        // Lowered because the link stores its member keys in lower case, so the result can be
        // compared with memberKeys() directly.
        return linkItemToPath(item).toLower();
    }
    QStringList ganged(const QString& path) const
    {
        QStringList list;
        links.collectSameLinks(path.toLower(), list);
        return list;
    }
    DWORD storedFlags(const QString& key)
    {
        KXLinkInfo out;
        EXPECT_EQ(links.Get(&DocGuid::SameLink, key, out.record()), S_OK);
        return out.record()->flags;
    }
};

// Member a has x 0 on the first device and member c has x 4 on the second. A query that covers
// either one returns the whole link, otherwise nothing.
TEST_F(SameLinksTest, AWildcardXOrYCoversTheMembersThatAgreeOtherwise)
{
    // The link has to be on, or every query would come back empty and the covered cases would
    // fail.
    addLink("1", KXLinkFlag::On);
    const QString a = addMember("1", sameDev1, 0);
    const QString c = addMember("1", sameDev2, 4);
    const QString a3 = pathHead(3, a);
    const QString c3 = pathHead(3, c);
    // -1 matches any x or y, and all other parts must be equal. "/1/2/-1/5/3/1" fails on its last
    // part. "/1/2/4/-1/3/0" fails because x 4 exists only on the other device.
    const struct {
        QString query;
        bool covered;
    } cases[] = {
        {a3 + "/1/2/-1/5/3/0", true},  {a3 + "/1/2/-1/-1/3/0", true},
        {a3 + "/1/2/0/-1/3/0", true},  {c3 + "/1/2/-1/5/3/0", true},
        {a3 + "/1/2/7/5/3/0", false},  {a3 + "/1/2/-1/5/3/1", false},
        {a3 + "/1/2/4/-1/3/0", false}, {a, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query.toStdString());
        EXPECT_EQ(ganged(k.query), k.covered ? (QStringList{a, c}) : QStringList());
    }
}

TEST_F(SameLinksTest, OnlyLinksThatAreOnGangAndEachLinkCounts)
{
    addLink("1", 0);
    const QString a = addMember("1", sameDev1, 0);
    addMember("1", sameDev2, 0);
    EXPECT_TRUE(ganged(a).isEmpty());
    addLink("2", KXLinkFlag::On);
    addLink("3", KXLinkFlag::On);
    addMember("2", sameDev1, 0);
    addMember("3", sameDev1, 0);
    // Links 2 and 3 each contribute their one member, so a appears twice: results are not merged
    // across links. Link 1 is off and adds nothing, otherwise the second device's member would be
    // listed as well.
    EXPECT_EQ(ganged(a), (QStringList{a, a}));
}

TEST_F(SameLinksTest, MembersAreKeyedByTheirRecordAndRemovedInAnyCase)
{
    addLink("1", 0);
    const QString a = addMember("1", sameDev1, 0);
    tagKXLINK_ITEM again = member(sameDev1, sameAmp, 1, {1, 2, 0, 5, 3, 0, 0});
    // The record produces the same key as the first insertion, so it is refused as a duplicate.
    // The next call fails because link "9" does not exist.
    EXPECT_EQ(links.Insert(&DocGuid::SameLinkMember, "1", &again, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(links.Insert(&DocGuid::SameLinkMember, "9", &again, nullptr, nullptr), E_FAIL);
    GUID change = GUID_NULL;
    // The upper-case path finds the lower-case key, and the repeated removal fails since the
    // member is gone.
    EXPECT_EQ(links.Remove(&DocGuid::SameLinkMember, "1/" + a.toUpper(), nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameMemberRemoved);
    EXPECT_EQ(links.Remove(&DocGuid::SameLinkMember, "1/" + a, nullptr, nullptr), E_FAIL);

    change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::SameLink, "2", nullptr, &change), E_FAIL);
    // The change identifier is set even though there was no link "2" to remove.
    EXPECT_EQ(change, DocGuid::SameLinkRemoved);
    tagKXLINK record{};
    // An existing key is refused, not overwritten.
    EXPECT_EQ(links.Insert(&DocGuid::SameLink, "1", &record, nullptr, nullptr), E_FAIL);
}

// The upper half of the request selects which lower bits are written: new = (stored & ~mask) |
// (request & mask), with mask = request >> 16. For "bits 2 and 4" the mask is 0x0014 and the
// request's low bits are 0, so 0x0015 becomes 0x0001.
TEST_F(SameLinksTest, MaskedWritesApplyOnlyTheMaskedParts)
{
    // 0x00020000 is the label's mask. Without it a label in the request is ignored, as in "off";
    // with it a null label empties the stored one.
    const struct {
        const char* name;
        DWORD stored;
        DWORD request;
        const char16_t* label;
        DWORD expected;
        QString expectedLabel;
    } cases[] = {
        {"off", 0x8015, 0x80000000, u"new", 0x0015, "L"},
        {"on and bit 0", 0x0000, 0x80018001, nullptr, 0x8001, "L"},
        {"bits 2 and 4", 0x0015, 0x00140000, nullptr, 0x0001, "L"},
        {"bits without masks", 0x0000, 0x0000FFFF, u"x", 0x0000, "L"},
        {"null label", 0x0000, 0x00020000, nullptr, 0x0000, ""},
        {"label", 0x0000, 0x00020000, u"Front", 0x0000, "Front"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh link "1", and addLink would fail on a key that is still there.
        links.clearItems();
        addLink("1", c.stored);
        tagKXLINK request{};
        request.flags = c.request;
        request.label = const_cast<LPWSTR>(c.label);
        GUID change = GUID_NULL;
        EXPECT_EQ(links.Set(&DocGuid::SameLink, "1", &request, &change), S_OK);
        EXPECT_EQ(change, DocGuid::SameLinkChanged);
        KXLinkInfo out;
        links.Get(&DocGuid::SameLink, "1", out.record());
        EXPECT_EQ(out.record()->flags, c.expected);
        EXPECT_EQ(wideToString(out.record()->label), c.expectedLabel);
    }
}

TEST_F(SameLinksTest, TheListReportsTheWriteMasksAndGetTheStoredFlags)
{
    addLink("1", 0x8001);
    addLink("10", 0);
    addLink("2", 0);
    tagKXLINKS list{};
    ASSERT_EQ(links.GetList(&DocGuid::SameLink, QString(), &list), S_OK);
    ASSERT_EQ(list.count, 3u);
    // The list adds the write masks 0x80150000 to the stored flags: 0x8001 is reported as
    // 0x80158001, and 0 as 0x80150000.
    EXPECT_EQ(list.items[0].flags, 0x80158001u);
    // Keys are ordered as text, so "10" comes between "1" and "2".
    EXPECT_EQ(list.items[1].id, 10u);
    EXPECT_EQ(list.items[2].flags, 0x80150000u);
    freeLinkRecords(&list);
    EXPECT_EQ(storedFlags("1"), 0x8001u);
    EXPECT_EQ(links.GetList(&DocGuid::SameLink, QString(), nullptr), E_POINTER);
}

TEST_F(SameLinksTest, ThePurgeOfADeviceLeavesTheLinks)
{
    addLink("1", KXLinkFlag::On);
    addLink("2", KXLinkFlag::On);
    addMember("1", sameDev1, 0);
    const QString kept = addMember("1", sameDev2, 0);
    addMember("2", sameDev1, 0);
    links.Broadcast(nullptr, QString(sameDev1).toLower(), nullptr, nullptr);
    // Link "1" loses only the purged device's member. Link "2" loses its only member and still
    // exists, unlike a member that is removed.
    EXPECT_EQ(links.item("1")->memberKeys(), QStringList{kept});
    ASSERT_NE(links.item("2"), nullptr);
    EXPECT_TRUE(links.item("2")->memberKeys().isEmpty());
}

QDomElement sameSection(QDomDocument& doc, const QString& text)
{
    // Depending on the Qt release, setContent returns a bool or a result object; the explicit cast
    // accepts both.
    EXPECT_TRUE(static_cast<bool>(doc.setContent(text)));
    return doc.documentElement();
}

TEST_F(SameLinksTest, TheSectionReadsBackWhatWasWritten)
{
    addLink("3", 0x8005, "Mains");
    const QString a = addMember("3", sameDev1, 0);
    const QString c = addMember("3", sameDev2, 4);
    // A link with no members and an empty label has to survive the round trip too.
    addLink("12", 0, "");
    QDomDocument doc;
    QDomElement section = doc.createElement("GSLinkMap");
    doc.appendChild(section);
    EXPECT_TRUE(links.writeXml(section));
    // Links are written in text order of their keys, so "12" comes first and the last GSLink is
    // "3".
    EXPECT_EQ(section.firstChildElement("GSLink").attribute("ID"), "12");
    // The ID written is the path as the record spells it, not the lower-case key.
    EXPECT_EQ(section.lastChildElement("GSLink").firstChildElement("GSLinkItem").attribute("ID"),
              linkItemToPath(member(sameDev1, sameAmp, 1, {1, 2, 0, 5, 3, 0, 0})));

    SameLinks read;
    ASSERT_EQ(read.readXml(section), S_OK);
    EXPECT_EQ(read.keys(), (QStringList{"12", "3"}));
    EXPECT_EQ(read.item("3")->memberKeys(), (QStringList{a, c}));
    KXLinkInfo out;
    read.Get(&DocGuid::SameLink, "3", out.record());
    EXPECT_EQ(out.record()->id, 3u);
    EXPECT_EQ(out.record()->flags, 0x8005u);
    EXPECT_EQ(wideToString(out.record()->label), "Mains");
    QStringList list;
    read.collectSameLinks(a, list);
    // Both members come back only if the link is on, so this also covers the flag 0x8000 of
    // 0x8005.
    EXPECT_EQ(list, (QStringList{a, c}));
}

TEST_F(SameLinksTest, ADamagedSectionIsRefusedWholeAndChangesNothing)
{
    addLink("1", 0);
    const QString good = linkItemToPath(member(sameDev1, sameAmp, 1, {1, 2, 0, 5, 3, 0, 0}));
    // The first case gives one path in two cases of letters, which is the same key twice. The
    // second has "x" where the amplifier GUID belongs, and the third stops after the device.
    const struct {
        const char* name;
        QString items;
    } cases[] = {
        {"member twice", QString("<GSLinkItem ID='%1'/><GSLinkItem ID='%2'/>").arg(good, good.toLower())},
        {"no member path", "<GSLinkItem ID='{5A000000-0000-4000-8000-000000000001}/x/1/1/2/0/5/3/0'/>"},
        {"too few parts", "<GSLinkItem ID='{5A000000-0000-4000-8000-000000000001}'/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument doc;
        const QDomElement section = sameSection(
            doc, QString("<GSLinkMap><GSLink ID='5' Flags='0'/><GSLink ID='6'>%1</GSLink></GSLinkMap>").arg(c.items));
        QString error;
        EXPECT_FALSE(SameLinks::checkXml(section, error));
        // The message names the link that holds the damage, which is 6 and not the intact 5 before
        // it.
        EXPECT_TRUE(error.contains("link 6")) << error.toStdString();
        EXPECT_EQ(links.readXml(section), E_FAIL);
        // Link 5 comes before the damage and is still not kept, so nothing is stored until the
        // whole section has passed.
        EXPECT_EQ(links.keys(), QStringList{"1"});
    }

    QDomDocument doc;
    // A GSLink without an ID and an element of another name are skipped without an error. Link "1"
    // is still there afterwards, so a successful read does not clear existing links.
    const QDomElement section = sameSection(doc, "<GSLinkMap><GSLink Name='no id'/><Other ID='4'/></GSLinkMap>");
    EXPECT_EQ(links.readXml(section), S_OK);
    EXPECT_EQ(links.keys(), QStringList{"1"});
}

} // namespace
