// Same-value component links: components joining and leaving, the sub-links
// the memory's expansion gives, masked writes, the purge and "GSCLinkMap".

#include "KXLinkRecords.h"
#include "LinkTestSupport.h"
#include "SameCLinks.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

using namespace linktest;

// These constants are upper case while stored keys are lower case, so the tests lower them before
// they compare, query or broadcast.
constexpr char cDev1[] = "{6A000000-0000-4000-8000-000000000001}";
constexpr char cDev2[] = "{6A000000-0000-4000-8000-000000000002}";
constexpr char cAmp[] = "{6B000000-0000-4000-8000-000000000001}";

// Each test starts with component link "1", numbered and with no components, over a fake memory
// that has three links of its own.
class SameCLinksTest : public ::testing::Test {
protected:
    FakeDevices devices;
    FakeMemories memories;
    // Keeps pointers to both fakes, so it is declared after them: it is then built last and
    // destroyed first.
    SameCLinks links{&devices, &memories};

    void SetUp() override
    {
        // Three memory links of one member each. The leading 0 is the component field, which a
        // sub-link member fills with the joining component. The third link joined by component 3
        // therefore ends in "/1/3/2/0/0/1/0"; the seventh field does not show in the path.
        memories.links = {
            {KXPRM_ID{0, 1, 0, 0, 1, 0, 0}}, {KXPRM_ID{0, 1, 0, 0, 2, 0, 0}}, {KXPRM_ID{0, 2, 0, 0, 1, 0, 0}}};
        tagKXLINK record{};
        record.cLinkId = 1;
        record.flags = 0x8000;
        GUID change = GUID_NULL;
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test runs
        // without link "1".
        ASSERT_EQ(links.Insert(&DocGuid::SameCptLink, "1", &record, nullptr, &change), S_OK);
        EXPECT_EQ(change, DocGuid::LinkNumbered);
    }
    // The key of component `cpt` of memory 1 on the device; its record names it `name`.
    QString component(const char* device, WORD cpt, const QString& name)
    {
        // Component 3 on the first device gives "{6a...1}/{6b...1}/1/3". Calling this again with
        // the same name yields the same key, which is how a later step gets a key to remove.
        const QString key = QStringLiteral("%1/%2/1/%3").arg(device, cAmp).arg(cpt).toLower();
        devices.components.insert(key, name);
        return key;
    }
    HRESULT add(const char* device, WORD cpt, GUID* change = nullptr)
    {
        // Any parameter names the component.
        tagKXLINK_ITEM item = member(device, cAmp, 1, {cpt, 7, 0, 0, 7, 0, 0});
        return links.Insert(&DocGuid::SameCptComponent, "1", &item, nullptr, change);
    }
    // Dereferences without a check, so it may be used only while link "1" exists. Losing all
    // components leaves the link in place; removing the link itself does not.
    SameCLink& link() { return *links.item("1"); }
    QStringList subMembers(const QString& sub)
    {
        // The list starts zeroed, so if GetList fails without filling it, the loop is skipped and
        // the caller compares against no keys. The texts are copied out before the records are
        // freed.
        tagKXLINK_ITEMS list{};
        EXPECT_EQ(links.GetList(&DocGuid::SameSubLinkMembers, "1/" + sub, &list), S_OK);
        QStringList keys;
        for (ULONG i = 0; i < list.count; ++i)
            keys << linkItemToPath(list.items[i]).toLower();
        freeLinkItemRecords(&list);
        return keys;
    }
};

// The first component to join decides how many sub-links there are, one for each memory link that
// has members. A later component adds one member to each of them.
TEST_F(SameCLinksTest, EachMemoryLinkBecomesASubLinkAndLaterComponentsJoinThem)
{
    const QString first = component(cDev1, 3, "EQ");
    const QString second = component(cDev2, 5, "EQ");
    GUID change = GUID_NULL;
    ASSERT_EQ(add(cDev1, 3, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameCptAdded);
    // The memory is asked for by its three-part head, in the case the item carried, followed by
    // component number and name: "{6A...1}/{6B...1}/1:3:EQ".
    EXPECT_EQ(memories.opened.first(), pathHead(3, first).toUpper() + ":3:EQ");
    tagKXLINKS subs{};
    ASSERT_EQ(links.GetList(&DocGuid::SameSubLink, "1", &subs), S_OK);
    ASSERT_EQ(subs.count, 3u);
    for (ULONG i = 0; i < subs.count; ++i) {
        EXPECT_EQ(subs.items[i].id, i);
        // 0x80150000 is the set of write masks and 0x8000 the on bit. Only these bits are
        // compared, so others may be set without failing the test.
        EXPECT_EQ(subs.items[i].flags & 0x80158000u, 0x80158000u);
    }
    freeLinkRecords(&subs);

    ASSERT_EQ(add(cDev2, 5), S_OK);
    // Components are listed in the order they joined, and the members of each sub-link follow the
    // same order.
    EXPECT_EQ(link().components(), (QStringList{first, second}));
    EXPECT_EQ(link().componentType(), "EQ");
    const QStringList sub2 = subMembers("2");
    // Has to be fatal, because the next lines index both entries.
    ASSERT_EQ(sub2.size(), 2);
    EXPECT_EQ(sub2[0], first + "/2/0/0/1/0");
    EXPECT_EQ(sub2[1], second + "/2/0/0/1/0");

    // The sub-links gang one parameter of both components.
    QStringList ganged;
    // The query starts from the second component's parameter and still gives both members, itself
    // included, in member order.
    links.collectSameCLinks(sub2[1], ganged);
    EXPECT_EQ(ganged, sub2);
}

TEST_F(SameCLinksTest, AComponentJoinsOnceAndOnlyWithTheLinksName)
{
    component(cDev1, 3, "EQ");
    component(cDev2, 5, "Delay");
    ASSERT_EQ(add(cDev1, 3), S_OK);
    // Three separate reasons to refuse: component 3 is already in the link, "Delay" differs from
    // the link's "EQ", and no name was registered for component 9.
    const struct {
        const char* name;
        const char* device;
        WORD cpt;
    } refused[] = {{"again", cDev1, 3}, {"other name", cDev2, 5}, {"no record", cDev2, 9}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        GUID change = GUID_NULL;
        EXPECT_EQ(add(c.device, c.cpt, &change), E_FAIL);
        // Announced before the work, so present also when it fails.
        EXPECT_EQ(change, DocGuid::SameCptAdded);
        EXPECT_EQ(link().components().size(), 1);
    }
    // The name matches this time, so the failure comes from the memory's refusal alone.
    memories.refuse = true;
    component(cDev2, 6, "EQ");
    EXPECT_EQ(add(cDev2, 6), E_FAIL);
    memories.refuse = false;

    GUID change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::SameCptComponent, "1/" + component(cDev1, 3, "EQ"), nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameCptRemoved);
    // When the last component leaves, the link forgets its component type. That is why the "Delay"
    // component, refused above, can join two lines further down.
    EXPECT_TRUE(link().isEmpty());
    EXPECT_EQ(link().componentType(), "");
    EXPECT_EQ(add(cDev2, 5), S_OK);
    // Component 3 has already left, and in the next call link "2" does not exist; both are
    // failures rather than silent successes.
    EXPECT_EQ(links.Remove(&DocGuid::SameCptComponent, "1/" + component(cDev1, 3, "EQ"), nullptr, nullptr), E_FAIL);
    EXPECT_EQ(links.Remove(&DocGuid::SameCptComponent, "2/x", nullptr, nullptr), E_FAIL);
}

TEST_F(SameCLinksTest, ThePurgeOfADeviceRemovesItsComponentsOnly)
{
    const QString first = component(cDev1, 3, "EQ");
    const QString second = component(cDev2, 5, "EQ");
    add(cDev1, 3);
    add(cDev2, 5);
    // The purge is given the device GUID in lower case, the case of the stored keys.
    links.Broadcast(nullptr, QString(cDev1).toLower(), nullptr, nullptr);
    EXPECT_EQ(link().components(), QStringList{second});
    // The sub-links lose the purged device's member too. Sub-link "0" comes from the first memory
    // link, hence "/1/0/0/1/0" behind the component key.
    EXPECT_EQ(subMembers("0"), QStringList{second + "/1/0/0/1/0"});
    links.Broadcast(nullptr, QString(cDev2).toLower(), nullptr, nullptr);
    EXPECT_TRUE(link().isEmpty());
}

TEST_F(SameCLinksTest, AMaskedWriteReachesEverySubLink)
{
    // A memory link without members leaves a gap: the sub-links are 0 and 2.
    memories.links[1].clear();
    const QString key = component(cDev1, 3, "EQ");
    add(cDev1, 3);
    // With a second component in the link, a sub-link that is on gangs two members, which the
    // count further down relies on.
    component(cDev2, 5, "EQ");
    add(cDev2, 5);
    EXPECT_EQ(link().keys(), (QStringList{"0", "2"}));

    KXLinkInfo out;
    ASSERT_EQ(links.Get(&DocGuid::SameCptLink, "1", out.record()), S_OK);
    // For a component link, Get adds the write masks to the stored 0x8000, while GetList below
    // gives the stored flags alone. Plain same-value links do it the other way round.
    EXPECT_EQ(out.record()->flags, 0x80158000u);
    tagKXLINKS list{};
    links.GetList(&DocGuid::SameCptLink, QString(), &list);
    EXPECT_EQ(list.items[0].flags, 0x8000u);
    freeLinkRecords(&list);

    tagKXLINK off{};
    // The mask without its value bit means "switch off": ApplyOn selects the on bit and the
    // missing On clears it.
    off.flags = KXLinkFlag::ApplyOn;
    GUID change = GUID_NULL;
    EXPECT_EQ(links.Set(&DocGuid::SameCptLink, "1", &off, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameCptLinkChanged);
    QStringList ganged;
    // Both sub-links are queried into one list, so it stays empty only if the write got past the
    // gap at 1 and reached sub-link 2.
    links.collectSameCLinks(key + "/1/0/0/1/0", ganged);
    links.collectSameCLinks(key + "/2/0/0/1/0", ganged);
    EXPECT_TRUE(ganged.isEmpty());

    tagKXLINK on{};
    on.flags = KXLinkFlag::ApplyOn | KXLinkFlag::On;
    change = GUID_NULL;
    // A write to "1/2" addresses one sub-link, so sub-link 2 can be switched on again without a
    // write to the whole component link.
    EXPECT_EQ(links.Set(&DocGuid::SameSubLink, "1/2", &on, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameSubLinkChanged);
    links.collectSameCLinks(key + "/2/0/0/1/0", ganged);
    EXPECT_EQ(ganged.size(), 2);
    KXLinkInfo sub;
    EXPECT_EQ(links.Get(&DocGuid::SameSubLink, "1/2", sub.record()), S_OK);
    EXPECT_EQ(sub.record()->flags & KXLinkFlag::On, KXLinkFlag::On);

    // Removing the last component removes every sub-link, gaps or not.
    links.Broadcast(nullptr, QString(cDev1).toLower(), nullptr, nullptr);
    links.Broadcast(nullptr, QString(cDev2).toLower(), nullptr, nullptr);
    EXPECT_TRUE(link().isEmpty());
}

TEST_F(SameCLinksTest, TheSectionReadsBackWhatWasWritten)
{
    const QString first = component(cDev1, 3, "EQ");
    const QString second = component(cDev2, 5, "EQ");
    add(cDev1, 3);
    add(cDev2, 5);
    QDomDocument doc;
    QDomElement section = doc.createElement("GSCLinkMap");
    doc.appendChild(section);
    EXPECT_TRUE(links.writeXml(section));
    const QDomElement written = section.firstChildElement("GSCLink");
    EXPECT_EQ(written.attribute("ID"), "1");
    EXPECT_EQ(written.attribute("Cpt"), "EQ");
    // The components are written ahead of the sub-links, so the first child is a CPT element and
    // not a GSLink.
    EXPECT_EQ(written.firstChildElement().tagName(), "CPT");

    // A second collection over the same fakes, so whatever it holds can only have come from the
    // section.
    SameCLinks read(&devices, &memories);
    ASSERT_EQ(read.readXml(section), S_OK);
    SameCLink* back = read.item("1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->components(), (QStringList{first, second}));
    EXPECT_EQ(back->componentType(), "EQ");
    EXPECT_EQ(back->keys(), (QStringList{"0", "1", "2"}));
    // A component link carries its number in cLinkId and leaves id at 0, also after reading.
    EXPECT_EQ(back->record()->id, 0u);
    EXPECT_EQ(back->record()->cLinkId, 1u);
    QStringList ganged;
    // Ganging after the read shows that the sub-links' on state was restored along with their
    // members.
    read.collectSameCLinks(second + "/2/0/0/1/0", ganged);
    EXPECT_EQ(ganged.size(), 2);

    // A damaged sub-link refuses the whole section; nothing read is kept.
    section.firstChildElement("GSCLink")
        .firstChildElement("GSLink")
        .firstChildElement("GSLinkItem")
        .setAttribute("ID", "not a member");
    // Link "7" stands ahead of the damaged one. If links were stored while reading, it would show
    // up in the keys after the failure.
    QDomElement extra = doc.createElement("GSCLink");
    extra.setAttribute("ID", "7");
    section.insertBefore(extra, section.firstChild());
    QString error;
    EXPECT_FALSE(SameCLinks::checkXml(section, error));
    EXPECT_TRUE(error.contains("not a member")) << error.toStdString();
    EXPECT_EQ(read.readXml(section), E_FAIL);
    EXPECT_EQ(read.keys(), QStringList{"1"});
    // The same pointer as before: a refused read does not even replace the existing link by an
    // equal one.
    EXPECT_EQ(read.item("1"), back);
    EXPECT_EQ(back->keys(), (QStringList{"0", "1", "2"}));
}

TEST_F(SameCLinksTest, RemovingAComponentLinkAnnouncesItFirst)
{
    GUID change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::SameCptLink, "1", nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SameCptLinkRemoved);
    // Reset before the second call, so that the identifier checked below must come from the
    // failing removal.
    change = GUID_NULL;
    EXPECT_EQ(links.Remove(&DocGuid::SameCptLink, "1", nullptr, &change), E_FAIL);
    EXPECT_EQ(change, DocGuid::SameCptLinkRemoved);
    // With its link gone, a component has nothing to join. link() must not be called from here on.
    tagKXLINK_ITEM item = member(cDev1, cAmp, 1, {3, 7, 0, 0, 7, 0, 0});
    EXPECT_EQ(links.Insert(&DocGuid::SameCptComponent, "1", &item, nullptr, nullptr), E_FAIL);
}

} // namespace
