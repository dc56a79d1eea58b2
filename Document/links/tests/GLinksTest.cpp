// Parameter links, global links and global component links against a device
// collection that records what reaches the memories.

#include "GLinks.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace linktest;

// The devices differ in their last digit only, so members keyed by path sort as devA, devB, devC,
// and the tests index their results by that order. The letters in the GUIDs make upper and lower
// case differ, which the path checks need.
constexpr char devA[] = "{0A000000-0000-4000-8000-000000000001}";
constexpr char devB[] = "{0A000000-0000-4000-8000-000000000002}";
constexpr char devC[] = "{0A000000-0000-4000-8000-000000000003}";
constexpr char ampX[] = "{0B000000-0000-4000-8000-000000000001}";

// Flags stay zero and the label null; the tests tell links apart by the number alone.
tagKXLINK linkRecord(DWORD id)
{
    tagKXLINK r{};
    r.id = id;
    return r;
}

// The keys are rebuilt from the records with linkItemToPath, so they show the spelling of the
// records and not the keys under which the link holds them.
struct LinkMembers {
    QStringList keys;
    QList<tagKXLINK_ITEM> items;
};

// A failed call is reported but does not stop the test; the list starts zeroed, so the loop then
// has nothing to read. The items are copied out before the list's memory is freed.
LinkMembers membersOf(DocItem& item, const GUID& type, const QString& path = QString())
{
    tagKXLINK_ITEMS list{};
    LinkMembers found;
    EXPECT_EQ(item.GetList(&type, path, &list), S_OK);
    for (ULONG i = 0; i < list.count; ++i) {
        found.keys << linkItemToPath(list.items[i]);
        found.items << list.items[i];
    }
    freeLinkItemRecords(&list);
    return found;
}

TEST(Link, AnswersItsRecordAndMembersInKeyOrder)
{
    Link link(linkRecord(7));
    tagKXLINK_ITEMS empty{};
    EXPECT_EQ(link.GetList(&DocGuid::GlobalLinkMember, QString(), &empty), S_OK);
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.items, nullptr);

    // Added as b, then a, to show that the listing follows the keys and not the order of
    // insertion. The second a names another device and is refused, so the first one stays.
    EXPECT_TRUE(link.addItem("b", member(devB, ampX, 1, {0, 1, 0, 0, 2, 0, 0})));
    EXPECT_TRUE(link.addItem("a", member(devA, ampX, 1, {0, 1, 0, 0, 2, 0, 0})));
    EXPECT_FALSE(link.addItem("a", member(devC, ampX, 9, {})));
    const LinkMembers members = membersOf(link, DocGuid::GlobalLinkMember);
    ASSERT_EQ(members.items.size(), 2);
    EXPECT_EQ(members.items[0].device, guidOf(devA));
    EXPECT_EQ(members.items[1].device, guidOf(devB));

    KXLinkInfo out;
    // A link answers to two record types, GlobalLink and GroupLink. A type it does not know gives
    // E_FAIL, and a null target gives E_POINTER.
    EXPECT_EQ(link.Get(&DocGuid::GlobalLink, QString(), nullptr), E_POINTER);
    EXPECT_EQ(link.Get(&DocGuid::SameLink, QString(), out.record()), E_FAIL);
    EXPECT_EQ(link.Get(&DocGuid::GroupLink, QString(), out.record()), S_OK);
    EXPECT_EQ(out.record()->id, 7u);
}

TEST(Link, OffsetsReachEveryOtherMemberWithItsOwnAddress)
{
    FakeDevices devices;
    Link link(linkRecord(4));
    // The component numbers 1, 2 and 3 differ on purpose: they show below that a receiver gets the
    // offset with its own address and not with the sender's.
    const tagKXLINK_ITEM items[] = {member(devA, ampX, 1, {1, 1, 0, 0, 2, 0, 0}),
                                    member(devB, ampX, 1, {2, 1, 0, 0, 2, 0, 0}),
                                    member(devC, ampX, 1, {3, 1, 0, 0, 2, 0, 0})};
    for (const tagKXLINK_ITEM& item : items)
        link.addItem(linkItemToPath(item), item);
    tagKXLINK_OFFSET offset{};
    offset.id = 4;
    offset.value = int32Value(-3);
    // The root hands lower-case paths; members carry upper-case GUID texts,
    // and the device collection is addressed in lower case.
    EXPECT_EQ(link.setOffsets(linkItemToPath(items[1]).toLower(), offset, devices), S_OK);

    const QList<DeviceCall> sets = devices.callsOf(DocGuid::LinkOffset);
    // The sender, items[1], gets nothing back, so the two calls belong to items[0] and items[2].
    ASSERT_EQ(sets.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const tagKXLINK_ITEM& to = items[i == 0 ? 0 : 2];
        EXPECT_EQ(sets[i].path, devicePathOf(to));
        tagKXLINK_OFFSET sent{};
        // The recorded call is a plain byte buffer; copying it into a typed local avoids reading
        // it through a cast pointer.
        std::memcpy(&sent, sets[i].record.constData(), sizeof sent);
        EXPECT_EQ(sent.prm.cpt, to.prm.cpt);
        EXPECT_EQ(sent.value.value.i32, -3);
    }

    devices.calls.clear();
    // One refused receiver makes the whole call fail, and a single offset call is on record
    // afterwards. The sender's path is given in its original case this time.
    devices.refusedSets.insert(devicePathOf(items[0]));
    EXPECT_EQ(link.setOffsets(linkItemToPath(items[1]), offset, devices), E_FAIL);
    EXPECT_EQ(devices.callsOf(DocGuid::LinkOffset).size(), 1);
}

TEST(Link, RangeIsTheWidestOfTheMembersAndGoesOncePerMemory)
{
    FakeDevices devices;
    Link link(linkRecord(9));
    const tagKXLINK_ITEM items[] = {member(devA, ampX, 1, {1, 1, 0, 0, 2, 0, 0}),
                                    member(devA, ampX, 1, {2, 1, 0, 0, 2, 0, 0}),
                                    member(devB, ampX, 2, {1, 1, 0, 0, 2, 0, 0})};
    // The widest range takes its two ends from different members: the lowest minimum is -5 from
    // the second, the highest maximum 12 from the third. No single member has the range -5 to 12.
    const std::pair<LONG, LONG> limits[] = {{2, 10}, {-5, 7}, {0, 12}};
    for (int i = 0; i < 3; ++i) {
        link.addItem(linkItemToPath(items[i]), items[i]);
        devices.limits.insert(devicePathOf(items[i]), limits[i]);
    }
    // First in key order, and its parameter cannot be read.
    const tagKXLINK_ITEM unreadable = member("{0A000000-0000-4000-8000-000000000000}", ampX, 1, {});
    link.addItem(linkItemToPath(unreadable), unreadable);
    EXPECT_TRUE(link.updateRange(devices));
    const QList<DeviceCall> ranges = devices.callsOf(DocGuid::LinkRange);
    // Four members lie in three memories, since items[0] and items[1] share one. The unreadable
    // member adds no limits, but its memory sorts first and takes call 0, so the checks below
    // start at call 1.
    ASSERT_EQ(ranges.size(), 3);
    // A range is addressed to the memory, so the path stops after its first three parts: device,
    // amplifier and memory number.
    EXPECT_EQ(ranges[1].path, pathHead(3, devicePathOf(items[0])));
    EXPECT_EQ(ranges[2].path, pathHead(3, devicePathOf(items[2])));
    tagKXLINK_RANGE range{};
    std::memcpy(&range, ranges[2].record.constData(), sizeof range);
    EXPECT_EQ(range.id, 9u);
    EXPECT_EQ(range.min.type, 3u);
    EXPECT_EQ(range.min.value.i32, -5);
    EXPECT_EQ(range.max.value.i32, 12);
}

TEST(Links, FindsALinkByAddressWithoutTheComponentNumber)
{
    Links links;
    EXPECT_EQ(links.insertLink("7", linkRecord(7)), S_OK);
    // The key decides whether a link is there already; the different number 8 in the record does
    // not help.
    EXPECT_EQ(links.insertLink("7", linkRecord(8)), E_FAIL);
    // The first part of the path picks the link, the rest is the member's key. The key m need not
    // be a real path, because the search below compares addresses.
    ASSERT_TRUE(links.addItemToLink("7/m", member(devA, ampX, 1, {5, 1, 2, 3, 4, 0, 6})));
    EXPECT_FALSE(links.addItemToLink("8/m", member(devA, ampX, 1, {})));
    // Component 9 finds the member stored with component 5, since the other numbers agree. A last
    // number of 7 instead of 6 breaks the match, and 0 means that no link was found.
    EXPECT_EQ(links.findLinkByParameter({9, 1, 2, 3, 4, 0, 6}), 7u);
    EXPECT_EQ(links.findLinkByParameter({5, 1, 2, 3, 4, 0, 7}), 0u);
    EXPECT_EQ(links.Remove(&DocGuid::Link, "7", nullptr, nullptr), S_OK);
    EXPECT_EQ(links.Remove(&DocGuid::Link, "7", nullptr, nullptr), E_FAIL);
}

// GLinks gets pointers to the two fakes, so it is declared after them: it is then built last and
// destroyed first.
class GLinksTest : public ::testing::Test {
protected:
    FakeDevices devices;
    FakeMemories memories;
    GLinks links{&devices, &memories};
};

TEST_F(GLinksTest, AMemberIsWrittenIntoItsMemoryUnderTheLinkNumber)
{
    tagKXLINK record = linkRecord(12);
    GUID change = GUID_NULL;
    EXPECT_EQ(links.Insert(&DocGuid::GlobalLink, "12", &record, nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::GlobalLinkInserted);
    EXPECT_EQ(links.Insert(&DocGuid::GlobalLink, "12", &record, nullptr, nullptr), E_FAIL);

    tagKXLINK_ITEM item = member(devA, ampX, 1, {3, 1, 0, 0, 2, 0, 0});
    const QString memberPath = linkItemToPath(item);
    change = GUID_NULL;
    EXPECT_EQ(links.Insert(&DocGuid::GlobalLinkMember, "12/" + memberPath, &item, nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::GlobalMemberAdded);

    // The write goes to the member's path with the link number 12 in part 3, in lower case. The
    // link record and the member use this same path.
    const QString devicePath = replacePathPart(3, memberPath, "12").toLower();
    const QList<DeviceCall> linkWrites = devices.callsOf(DocGuid::GlobalLink);
    const QList<DeviceCall> memberWrites = devices.callsOf(DocGuid::GlobalLinkMember);
    ASSERT_EQ(linkWrites.size(), 1);
    ASSERT_EQ(memberWrites.size(), 1);
    EXPECT_EQ(linkWrites[0].path, devicePath);
    EXPECT_EQ(memberWrites[0].path, devicePath);
    tagKXLINK_ITEM sent{};
    // The member write carries the link record first and the member behind it, hence the offset.
    // The member inside keeps its own address; the link number appears in the path only.
    std::memcpy(&sent, memberWrites[0].record.constData() + kxLinkRecordSize, sizeof sent);
    EXPECT_EQ(linkItemToPath(sent), memberPath);
    // Adding the member also sends the range, once for its one memory.
    EXPECT_EQ(devices.callsOf(DocGuid::LinkRange).size(), 1);

    // Members never leave one by one; the link goes with the change written first.
    EXPECT_EQ(links.Remove(&DocGuid::GlobalLinkMember, "12/" + memberPath, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(membersOf(links, DocGuid::GlobalLinkMember, "12").keys, QStringList{memberPath});
    change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::GlobalLink, "13", nullptr, &change), E_FAIL);
    // The change is set although there is no link 13, so it does not prove a removal; the HRESULT
    // does.
    EXPECT_EQ(change, DocGuid::GlobalLinkRemoved);
    EXPECT_EQ(links.Remove(&DocGuid::GlobalLink, "12", nullptr, nullptr), S_OK);
}

TEST_F(GLinksTest, AMemberTheMemoryRefusesStaysOutOfTheLink)
{
    tagKXLINK record = linkRecord(3);
    links.Insert(&DocGuid::GlobalLink, "3", &record, nullptr, nullptr);
    tagKXLINK_ITEM item = member(devA, ampX, 1, {3, 1, 0, 0, 2, 0, 0});
    // The refusal is keyed by the path the memory is written with, so the link number has to be
    // put into part 3 here too.
    devices.refusedMembers.insert(replacePathPart(3, devicePathOf(item), "3"));
    GUID change = GUID_NULL;
    EXPECT_EQ(links.Insert(&DocGuid::GlobalLinkMember, "3/" + linkItemToPath(item), &item, nullptr, &change), E_FAIL);
    // After a refusal nothing may be announced and the link must not list the member, or the
    // document would show a member that the memory does not have.
    EXPECT_EQ(change, GUID_NULL);
    EXPECT_TRUE(membersOf(links, DocGuid::GlobalLinkMember, "3").keys.isEmpty());
    EXPECT_EQ(links.Insert(&DocGuid::GlobalLinkMember, "4/" + linkItemToPath(item), &item, nullptr, nullptr), E_FAIL);
}

TEST_F(GLinksTest, AnOffsetGoesFromTheNamedMemberToTheOthers)
{
    tagKXLINK record = linkRecord(5);
    links.Insert(&DocGuid::GlobalLink, "5", &record, nullptr, nullptr);
    tagKXLINK_ITEM a = member(devA, ampX, 1, {1, 1, 0, 0, 2, 0, 0});
    tagKXLINK_ITEM b = member(devB, ampX, 1, {1, 1, 0, 0, 2, 0, 0});
    links.Insert(&DocGuid::GlobalLinkMember, "5/" + linkItemToPath(a), &a, nullptr, nullptr);
    links.Insert(&DocGuid::GlobalLinkMember, "5/" + linkItemToPath(b), &b, nullptr, nullptr);
    // Adding the members has already sent link, member and range writes; they are dropped so that
    // what follows comes from the offset alone.
    devices.calls.clear();
    tagKXLINK_OFFSET offset{};
    GUID change = GUID_NULL;
    EXPECT_EQ(links.Set(&DocGuid::LinkOffset, "5/" + linkItemToPath(a).toLower(), &offset, &change), S_OK);
    // An offset succeeds without announcing a change.
    EXPECT_EQ(change, GUID_NULL);
    const QList<DeviceCall> sets = devices.callsOf(DocGuid::LinkOffset);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].path, devicePathOf(b));
    EXPECT_EQ(links.Set(&DocGuid::LinkOffset, "6/x", &offset, nullptr), E_FAIL);
}

// Adds a component link collection on the same fakes. Expanding a component gives two usable
// memory links here: of the four listed, the first has another owner and the third is empty.
class GCLinksTest : public GLinksTest {
protected:
    GCLinks cptLinks{&devices, &memories};

    void SetUp() override
    {
        // The memory lists a link of its own (another component link's) that
        // the expansion passes over, then three of the expansion: the second
        // has no members and is passed over too.
        memories.links = {
            {KXPRM_ID{0, 3, 0, 0, 1, 0, 0}}, {KXPRM_ID{0, 1, 0, 0, 1, 0, 0}}, {}, {KXPRM_ID{0, 2, 0, 0, 1, 0, 0}}};
        // The list is shorter than the list of links: it names an owner for the first link, and
        // the other three count as part of the expansion.
        memories.owners = {memories.componentLink + 1};
        for (const char* device : {devA, devB})
            devices.amplifiers.insert(concatPath(device, ampX).toLower());
        // These numbers match the ones the tests pass to addComponent: 4 on devA and 6 on devB.
        // The amplifier of devC is left out, so a component there has nothing to join with.
        memories.cptOfAmplifier.insert(concatPath(devA, ampX).toLower(), 4);
        memories.cptOfAmplifier.insert(concatPath(devB, ampX).toLower(), 6);
    }
    HRESULT addComponent(const QString& link, const char* device, WORD cpt)
    {
        // The rest of the address, with its nines, occurs in none of the listed memory links. It
        // does not have to, since the item may name any parameter of its component.
        tagKXLINK_ITEM item = member(device, ampX, 1, {cpt, 9, 0, 0, 9, 0, 0});
        return cptLinks.Insert(&DocGuid::GlobalCptAdd, link, &item, nullptr, nullptr);
    }
    // The key must be that of a component link the test has added, as the result of the look-up is
    // used at once.
    const Links& inner(const QString& key) { return cptLinks.item(key)->links(); }
};

TEST_F(GCLinksTest, ComponentLinksAreNumberedByTheCollection)
{
    tagKXLINK record{};
    int index[2] = {0, 0};
    GUID change = GUID_NULL;
    // The path plays no part in the insertion, whether it is a word or empty; the number comes
    // back through index.
    EXPECT_EQ(cptLinks.Insert(&DocGuid::GlobalCptLink, "anything", &record, index, &change), S_OK);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(change, DocGuid::GlobalCptLinkInserted);
    EXPECT_EQ(cptLinks.Insert(&DocGuid::GlobalCptLink, "", &record, index, nullptr), S_OK);
    EXPECT_EQ(index[0], 2);
    change = GUID_NULL;
    EXPECT_EQ(cptLinks.Remove(&DocGuid::GlobalCptLink, "2", nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::GlobalCptLinkRemoved);
    // Number 2 is free again by now, but the next link gets 3: numbers of removed links are not
    // handed out again.
    EXPECT_EQ(cptLinks.Insert(&DocGuid::GlobalCptLink, "", &record, index, nullptr), S_OK);
    EXPECT_EQ(index[0], 3);

    tagKXLINKS list{};
    ASSERT_EQ(cptLinks.GetList(&DocGuid::GlobalCptLink, QString(), &list), S_OK);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.items[0].id, 1u);
    EXPECT_EQ(list.items[1].id, 3u);
    freeLinkRecords(&list);
}

TEST_F(GCLinksTest, ComponentsOfOneKindShareTheirGlobalLinks)
{
    tagKXLINK record{};
    cptLinks.Insert(&DocGuid::GlobalCptLink, "", &record, nullptr, nullptr);
    ASSERT_EQ(addComponent("1", devA, 4), S_OK);
    // One document-wide number per memory link with members.
    EXPECT_EQ(memories.nextGlobal, 102u);
    // The counter starts at 100, so two usable memory links take 100 and 101 and leave it at 102.
    EXPECT_EQ(inner("1").keys(), (QStringList{"100", "101"}));

    ASSERT_EQ(addComponent("1", devB, 6), S_OK);
    // The second component joins the links that exist and takes no numbers of its own, so both the
    // counter and the keys stay the same.
    EXPECT_EQ(memories.nextGlobal, 102u);
    EXPECT_EQ(inner("1").keys(), (QStringList{"100", "101"}));
    for (const QString& key : inner("1").keys()) {
        // Names the global link in the message when a check in this loop fails.
        SCOPED_TRACE(key.toStdString());
        const LinkMembers members = membersOf(*inner("1").item(key), DocGuid::GlobalLinkMember);
        ASSERT_EQ(members.items.size(), 2);
        EXPECT_EQ(members.items[0].device, guidOf(devA));
        EXPECT_EQ(members.items[1].device, guidOf(devB));
        // Each member is written with its own component's address.
        EXPECT_EQ(members.items[0].prm.cpt, 4);
        EXPECT_EQ(members.items[1].prm.cpt, 6);
        // The components are 4 and 6, yet this holds: the comparison leaves the component number
        // out, which is what lets two components pair up.
        EXPECT_TRUE(sameParameter(members.items[0].prm, members.items[1].prm));
    }

    // An offset addressed to the component link reaches its global link.
    const LinkMembers first = membersOf(*inner("1").item("100"), DocGuid::GlobalLinkMember);
    devices.calls.clear();
    tagKXLINK_OFFSET offset{};
    // The path is the component link, then its global link, then the sending member. Below, 1/3
    // fails for want of the global link and 2/100 for want of the component link.
    EXPECT_EQ(cptLinks.Set(&DocGuid::LinkOffset, "1/100/" + first.keys[0].toLower(), &offset, nullptr), S_OK);
    ASSERT_EQ(devices.callsOf(DocGuid::LinkOffset).size(), 1);
    EXPECT_EQ(devices.callsOf(DocGuid::LinkOffset)[0].path, first.keys[1].toLower());
    EXPECT_EQ(cptLinks.Set(&DocGuid::LinkOffset, "1/3/" + first.keys[0], &offset, nullptr), E_FAIL);
    EXPECT_EQ(cptLinks.Set(&DocGuid::LinkOffset, "2/100/" + first.keys[0], &offset, nullptr), E_FAIL);
}

TEST_F(GCLinksTest, AComponentOfAnotherKindJoinsNothing)
{
    tagKXLINK record{};
    cptLinks.Insert(&DocGuid::GlobalCptLink, "", &record, nullptr, nullptr);
    ASSERT_EQ(addComponent("1", devA, 4), S_OK);
    devices.calls.clear();
    // Its parameters are not those of the first component: no global link
    // has them, and nothing may go into number 0, every memory's own link.
    memories.links = {{KXPRM_ID{0, 1, 0, 0, 1, 0, 0}}, {KXPRM_ID{0, 7, 0, 0, 3, 0, 0}}};
    memories.owners.clear();
    EXPECT_EQ(addComponent("1", devB, 6), E_FAIL);
    EXPECT_EQ(inner("1").keys(), (QStringList{"100", "101"}));
    // Not even the matching parameter was written, so the refusal comes before the first member
    // write and leaves no half-joined component behind.
    EXPECT_TRUE(devices.callsOf(DocGuid::GlobalLinkMember).isEmpty());
    EXPECT_EQ(memories.nextGlobal, 102u);
}

TEST_F(GCLinksTest, AComponentTheDescriptionLacksMakesNoLink)
{
    tagKXLINK record{};
    cptLinks.Insert(&DocGuid::GlobalCptLink, "", &record, nullptr, nullptr);
    // addComponent names memory 1, which no longer fits the number set here.
    memories.memoryNumber = "2";
    EXPECT_EQ(addComponent("1", devA, 4), E_FAIL);
    EXPECT_TRUE(inner("1").isEmpty());
    // A failed addition takes no document-wide numbers: the counter still stands at its start of
    // 100.
    EXPECT_EQ(memories.nextGlobal, 100u);
    // An amplifier the document does not have, and a link that is not there.
    EXPECT_EQ(addComponent("1", devC, 4), E_FAIL);
    EXPECT_EQ(addComponent("9", devA, 4), E_FAIL);
}

TEST(DocLinkMemories, GlobalLinkNumbersComeFromTheDocument)
{
    FakeServices services;
    // The number handed out is the counter's value before it moves on: 41, then 42, with 43 left
    // for the next caller.
    services.nextGlobalLink = 41;
    DocLinkMemories memories(&services);
    DWORD n = 0;
    ASSERT_TRUE(memories.takeGlobalLinkNumber(n));
    EXPECT_EQ(n, 41u);
    ASSERT_TRUE(memories.takeGlobalLinkNumber(n));
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(services.nextGlobalLink, 43u);
    // Without services there is no counter to draw from, and the call reports that with false.
    DocLinkMemories none(nullptr);
    EXPECT_FALSE(none.takeGlobalLinkNumber(n));
}

} // namespace
