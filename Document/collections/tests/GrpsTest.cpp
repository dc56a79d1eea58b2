// The groups of an area: nested insert, set and remove with their change
// GUIDs, lists, the purge of a removed device, and the "GroupMap" section.

#include "CollectionTestSupport.h"
#include "Grps.h"
#include "KXData.h"

#include <gtest/gtest.h>

namespace {

// Keys of groups, devices and amplifiers (digits only, so case never matters).
const QString g1 = "{10000000-0000-0000-0000-000000000001}";
const QString g2 = "{10000000-0000-0000-0000-000000000002}";
const QString g3 = "{10000000-0000-0000-0000-000000000003}";
const QString dev1 = "{20000000-0000-0000-0000-000000000001}";
const QString dev2 = "{20000000-0000-0000-0000-000000000002}";
const QString amp1 = "{30000000-0000-0000-0000-000000000001}";
const QString amp2 = "{30000000-0000-0000-0000-000000000002}";

// Joins keys into a request path: g1 and g2 give "g1/g2", which names the group g2 inside g1.
QString path(std::initializer_list<QString> parts)
{
    return QStringList(parts).join('/');
}

class Groups : public ::testing::Test {
protected:
    // The last part of the path becomes the id of the new group, and the parts before it name a
    // parent that must already exist.
    HRESULT insertGroup(const QString& at, const QString& label, DWORD type = 0, DWORD no = 0, GUID* change = nullptr)
    {
        // Holds the label that the record only points to, so it has to live until Insert returns.
        KXStrInfo text(label);
        tagKXGP record{};
        stringToGuid(lastPathPart(at), record.id);
        record.type = type;
        record.label = text.record()->str;
        record.no = no;
        return grps.Insert(&Grp::groupType, at, &record, nullptr, change);
    }
    // The group may itself be a path of several parts. Device, amplifier and channel follow it as
    // the last three parts, the channel as decimal text, and the record repeats the same values.
    HRESULT insertMember(const QString& group, const QString& dev, const QString& amp, DWORD ch, GUID* change = nullptr)
    {
        tagKXGP_ITEM member{};
        stringToGuid(dev, member.dev);
        stringToGuid(amp, member.amp);
        member.ch = ch;
        return grps.Insert(&Grp::memberType, path({group, dev, amp, QString::number(ch)}), &member, nullptr, change);
    }
    QStringList groupLabels(const QString& at)
    {
        KXGpData list;
        // A non-fatal check, because the fatal gtest macros can only be used in functions that
        // return void.
        EXPECT_EQ(grps.GetList(&Grp::groupType, at, list.list()), S_OK);
        QStringList labels;
        for (ULONG i = 0; i < list.count(); ++i)
            labels << wideToString(list.items()[i].label);
        return labels;
    }
    // Gives the channels in list order without sorting them, so callers can test the order too.
    QList<DWORD> channels(const QString& at)
    {
        KXGpItemData list;
        EXPECT_EQ(grps.GetList(&Grp::memberType, at, list.list()), S_OK);
        QList<DWORD> result;
        for (ULONG i = 0; i < list.count(); ++i)
            result << list.items()[i].ch;
        return result;
    }

    Grps grps;
};

TEST_F(Groups, WritesAnswerTheirResultsAndChangesAtEveryDepth)
{
    KXStrInfo label("renamed");
    tagKXGP rename{};
    rename.label = label.record()->str;
    rename.type = 99;
    rename.no = 7;
    tagKXGP_ITEM member{};
    stringToGuid(dev1, member.dev);

    // The parent of the nested group has to exist before the steps run.
    ASSERT_EQ(insertGroup(g1, "one"), S_OK);
    const QString nested = path({g1, g2});
    const QString nestedMember = path({nested, dev1, amp1, "1"});
    // The steps build on one another: the nested group comes before its member, and each removal
    // is repeated to meet the missing entry. A taken group key gives E_FAIL but a taken member key
    // gives E_INVALIDARG. Setting a member fails although it exists at that moment, so members can
    // only be inserted and removed.
    runSteps({
        {"insert a top-level group", [&](GUID* c) { return insertGroup(g3, "three", 0, 0, c); }, S_OK,
         Grp::groupInserted},
        {"insert a taken key", [&](GUID* c) { return insertGroup(g3, "again", 0, 0, c); }, E_FAIL, GUID_NULL},
        {"insert a nested group", [&](GUID* c) { return insertGroup(nested, "two", 0, 0, c); }, S_OK,
         Grp::groupInserted},
        {"insert below a missing group",
         [&](GUID* c) {
             // g2 exists by now, but only inside g1. The path starts at the top level, where there
             // is no g2, so the parent is not found.
             return insertGroup(path({g2, g3}), "x", 0, 0, c);
         },
         E_FAIL, GUID_NULL},
        {"insert a member", [&](GUID* c) { return insertMember(nested, dev1, amp1, 1, c); }, S_OK, Grp::memberInserted},
        {"insert a member twice", [&](GUID* c) { return insertMember(nested, dev1, amp1, 1, c); }, E_INVALIDARG,
         GUID_NULL},
        {"set a nested group", [&](GUID* c) { return grps.Set(&Grp::groupType, nested, &rename, c); }, S_OK,
         Grp::groupSet},
        {"set a member", [&](GUID* c) { return grps.Set(&Grp::memberType, nestedMember, &member, c); }, E_FAIL,
         GUID_NULL},
        {"remove a member", [&](GUID* c) { return grps.Remove(&Grp::memberType, nestedMember, nullptr, c); }, S_OK,
         Grp::memberRemoved},
        {"remove a missing member", [&](GUID* c) { return grps.Remove(&Grp::memberType, nestedMember, nullptr, c); },
         E_FAIL, GUID_NULL},
        {"remove a nested group", [&](GUID* c) { return grps.Remove(&Grp::groupType, nested, nullptr, c); }, S_OK,
         Grp::groupRemoved},
        {"remove a missing nested group", [&](GUID* c) { return grps.Remove(&Grp::groupType, nested, nullptr, c); },
         E_FAIL, GUID_NULL},
        // At the top level the change is written before the group is looked for.
        {"remove a missing top-level group", [&](GUID* c) { return grps.Remove(&Grp::groupType, g2, nullptr, c); },
         E_FAIL, Grp::groupRemoved},
        {"remove a top-level group", [&](GUID* c) { return grps.Remove(&Grp::groupType, g3, nullptr, c); }, S_OK,
         Grp::groupRemoved},
        {"an unknown type", [&](GUID* c) { return grps.Set(&unknownType, g1, &rename, c); }, E_FAIL, GUID_NULL},
    });
    // g3 was removed and g1 kept its label, so the set with the unknown type changed nothing.
    EXPECT_EQ(groupLabels(QString()), QStringList{"one"});
}

TEST_F(Groups, RenamingKeepsTypeIdAndChildren)
{
    ASSERT_EQ(insertGroup(g1, "one", 0xFFFFFFFFu, 5), S_OK);
    ASSERT_EQ(insertGroup(path({g1, g2}), "child"), S_OK);
    KXStrInfo label("renamed");
    tagKXGP in{};
    // This id and the type below differ from the stored ones on purpose: a set must take only the
    // label and the number.
    stringToGuid(g3, in.id);
    in.type = 1;
    in.label = label.record()->str;
    in.no = 6;
    ASSERT_EQ(grps.Set(&Grp::groupType, g1, &in, nullptr), S_OK);

    KXGpInfo out;
    ASSERT_EQ(grps.Get(&Grp::groupType, g1, out.record()), S_OK);
    // The id and type are those of the insert, while the label and the number 6 come from the set.
    EXPECT_EQ(guidToString(out.record()->id), g1);
    EXPECT_EQ(out.record()->type, 0xFFFFFFFFu);
    EXPECT_EQ(wideToString(out.record()->label), "renamed");
    EXPECT_EQ(out.record()->no, 6u);
    // The group is changed in place; replacing the item would have lost its child.
    EXPECT_EQ(groupLabels(g1), QStringList{"child"});
}

TEST_F(Groups, ListsAndFindsMembersOfNestedGroups)
{
    ASSERT_EQ(insertGroup(g1, "one"), S_OK);
    ASSERT_EQ(insertGroup(g2, "two"), S_OK);
    ASSERT_EQ(insertGroup(path({g1, g3}), "three"), S_OK);
    // g2 is now both a top-level group and a child of g1. A key has to be unique only among its
    // siblings, and the labels tell the two apart.
    ASSERT_EQ(insertGroup(path({g1, g2}), "nested two"), S_OK);
    for (DWORD ch : {2u, 10u, 1u})
        ASSERT_EQ(insertMember(path({g1, g2}), dev1, amp1, ch), S_OK);
    // A three-part path after the group is a member even when the group has children.
    ASSERT_EQ(insertMember(g1, dev2, amp2, 4), S_OK);

    // A list holds direct children only, so the groups inside g1 do not appear here.
    EXPECT_EQ(groupLabels(QString()), (QStringList{"one", "two"}));
    // "nested two" was inserted after "three" but has the lower key, so it comes first.
    EXPECT_EQ(groupLabels(g1), (QStringList{"nested two", "three"}));
    // Text order of the keys: channel 10 before channel 2.
    EXPECT_EQ(channels(path({g1, g2})), (QList<DWORD>{1, 10, 2}));
    // Only the group's own member is listed, not the three of its subgroup.
    EXPECT_EQ(channels(g1), QList<DWORD>{4});
    EXPECT_TRUE(channels(g2).isEmpty());

    tagKXGP_ITEM member{};
    ASSERT_EQ(grps.Get(&Grp::memberType, path({g1, dev2, amp2, "4"}), &member), S_OK);
    EXPECT_EQ(guidToString(member.dev), dev2);
    EXPECT_EQ(member.ch, 4u);
    // Five parts: two name the nested group and the last three the member in it.
    ASSERT_EQ(grps.Get(&Grp::memberType, path({g1, g2, dev1, amp1, "10"}), &member), S_OK);
    EXPECT_EQ(member.ch, 10u);
    // The device and the amplifier match, but channel 5 was never inserted, so the channel counts
    // as part of the key.
    EXPECT_EQ(grps.Get(&Grp::memberType, path({g1, dev2, amp2, "5"}), &member), E_FAIL);
    EXPECT_EQ(grps.Get(&Grp::memberType, g1, nullptr), E_POINTER);
    KXGpItemData none;
    // g1 has no child g1, and a missing group is an error, unlike the existing but empty g2 above,
    // which gives an empty list.
    EXPECT_EQ(grps.GetList(&Grp::memberType, path({g1, g1}), none.list()), E_FAIL);
}

TEST_F(Groups, ARemovedDeviceOrAmplifierLeavesEveryGroup)
{
    ASSERT_EQ(insertGroup(g1, "one"), S_OK);
    ASSERT_EQ(insertGroup(path({g1, g2}), "nested"), S_OK);
    ASSERT_EQ(insertGroup(g3, "three"), S_OK);
    // Each of the three groups gets the same members: dev1 with amp1, dev1 with amp2, and dev2
    // with amp1. Sharing amp1 between the devices shows whether a removal looks at the device as
    // well.
    for (const QString& group : {g1, path({g1, g2}), g3}) {
        ASSERT_EQ(insertMember(group, dev1, amp1, 1), S_OK);
        ASSERT_EQ(insertMember(group, dev1, amp2, 1), S_OK);
        ASSERT_EQ(insertMember(group, dev2, amp1, 1), S_OK);
    }
    // The amplifier: only its own members go.
    EXPECT_EQ(grps.Broadcast(nullptr, path({dev1, amp2}), nullptr, nullptr), S_OK);
    for (const QString& group : {g1, path({g1, g2}), g3}) {
        SCOPED_TRACE(group.toStdString());
        // Of the three members only dev1 with amp2 has left, so amp1 stays under both devices.
        EXPECT_EQ(channels(group).size(), 2);
    }
    // The device: its members go from every group and subgroup.
    EXPECT_EQ(grps.Broadcast(nullptr, dev1, nullptr, nullptr), S_OK);
    for (const QString& group : {g1, path({g1, g2}), g3}) {
        KXGpItemData list;
        ASSERT_EQ(grps.GetList(&Grp::memberType, group, list.list()), S_OK);
        // dev1 with amp1 has gone too, while dev2 with amp1 remains although it has the same
        // amplifier key.
        ASSERT_EQ(list.count(), 1u);
        EXPECT_EQ(guidToString(list.items()[0].dev), dev2);
    }
}

TEST_F(Groups, NestedGroupsSurviveASaveAndALoad)
{
    // The type and the number both lie above the largest signed 32-bit value, so reading or
    // writing them as signed would show.
    ASSERT_EQ(insertGroup(g1, "one", 0xFFFFFFFFu, 0x80000000u), S_OK);
    ASSERT_EQ(insertGroup(path({g1, g2}), "two", 2, 20), S_OK);
    ASSERT_EQ(insertGroup(path({g1, g2, g3}), "three", 3, 30), S_OK);
    // Channel 10 goes in before channel 2, which is also their text order in the saved section.
    ASSERT_EQ(insertMember(g1, dev1, amp1, 10), S_OK);
    ASSERT_EQ(insertMember(g1, dev1, amp1, 2), S_OK);
    ASSERT_EQ(insertMember(path({g1, g2, g3}), dev2, "{00000000-0000-0000-0000-000000000000}", 0), S_OK);
    const QString saved = savedSection("GroupMap", [&](QDomElement& e) { EXPECT_EQ(grps.writeXml(e), S_OK); });

    // Members come before nested groups, members in the text order of their keys.
    QDomDocument doc;
    const QDomElement top = parsedSection(doc, saved).firstChildElement();
    QStringList order;
    // A member adds its channel to its tag, so the order of the members can be read from the list;
    // a group has no "CH" and appears as the bare "GP".
    for (QDomElement e = top.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName() + (e.hasAttribute("CH") ? e.attribute("CH") : QString());
    EXPECT_EQ(order, (QStringList{"GPItem10", "GPItem2", "GP"}));
    EXPECT_EQ(top.attribute("ID"), g1);
    // The type is written as an unsigned decimal: 0xFFFFFFFF gives 4294967295 and not -1.
    EXPECT_EQ(top.attribute("Type"), "4294967295");

    Grps reread;
    ASSERT_EQ(reread.readXml(doc.documentElement()), S_OK);
    // Saving what was read must reproduce the text exactly, which also covers the attributes and
    // members that are not checked one by one.
    EXPECT_EQ(savedSection("GroupMap", [&](QDomElement& e) { reread.writeXml(e); }), saved);
    KXGpInfo deepest;
    // The path goes down three levels, so nested groups were read into their parents and not
    // flattened.
    ASSERT_EQ(reread.Get(&Grp::groupType, path({g1, g2, g3}), deepest.record()), S_OK);
    EXPECT_EQ(wideToString(deepest.record()->label), "three");
    EXPECT_EQ(deepest.record()->no, 30u);
    KXGpInfo first;
    ASSERT_EQ(reread.Get(&Grp::groupType, g1, first.record()), S_OK);
    EXPECT_EQ(first.record()->no, 0x80000000u);
}

TEST_F(Groups, ReadingTakesDefaultsSkipsBlanksAndRefusesBadGuids)
{
    // The arguments fill in g1, g2, dev1 and amp1 in that order. The first group has no label and
    // repeats some members, the blank ID and the foreign tag are to be ignored, and g2 appears
    // twice.
    const QString xml = QStringLiteral(R"(<GroupMap>
  <GP ID="%1"><GPItem Dev="%3" Amp="%4"/><GPItem Dev="%3" Amp="%4" CH=""/><GPItem Amp="%4" CH="3"/>
      <GPItem Dev="%3" Amp="%4" CH="5"/><GPItem Dev="%3" Amp="%4" CH="5" Junk="first stays"/></GP>
  <GP ID="" Label="blank"/>
  <Other ID="%2"/>
  <GP ID="%2" Label="early"/>
  <GP ID="%2" Label="late" Type="x" No="4"/>
</GroupMap>)")
                            .arg(g1, g2, dev1, amp1);
    QDomDocument doc;
    ASSERT_EQ(grps.readXml(parsedSection(doc, xml)), S_OK);
    // A group without "Label" is called "group", and the second g2 element replaces the first.
    EXPECT_EQ(groupLabels(QString()), (QStringList{"group", "late"}));
    KXGpInfo late;
    ASSERT_EQ(grps.Get(&Grp::groupType, g2, late.record()), S_OK);
    // The type "x" is no number and is read as 0 without failing the load.
    EXPECT_EQ(late.record()->type, 0u);
    EXPECT_EQ(late.record()->no, 4u);
    // A member without "CH" has channel 0 (and, being keyed by the texts of the
    // file, its key lacks the channel part); the one without "Dev" is skipped.
    EXPECT_EQ(channels(g1), (QList<DWORD>{0, 5}));
    tagKXGP_ITEM member{};
    // The three-part path finds the member without a channel, where the members above needed the
    // channel as well.
    EXPECT_EQ(grps.Get(&Grp::memberType, path({g1, dev1, amp1}), &member), S_OK);

    struct Case {
        const char* what;
        const char* xml;
    };
    // Each section has one bad GUID in a different place. The first puts a good group before it;
    // in the others the damage lies inside the only top-level group.
    const Case bad[] = {
        {"group id", R"(<GroupMap><GP ID="{10000000-0000-0000-0000-00000000000A}"/><GP ID="not a guid"/></GroupMap>)"},
        {"nested group id",
         R"(<GroupMap><GP ID="{10000000-0000-0000-0000-00000000000B}"><GP ID="{1}"/></GP></GroupMap>)"},
        {"device", R"(<GroupMap><GP ID="{10000000-0000-0000-0000-00000000000C}"><GPItem Dev="dev"/></GP></GroupMap>)"},
        {"amplifier", R"(<GroupMap><GP ID="{10000000-0000-0000-0000-00000000000D}">)"
                      R"(<GPItem Dev="{20000000-0000-0000-0000-000000000001}" Amp="{x}"/></GP></GroupMap>)"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        // A new collection per section, so the counts below are not mixed with groups from another
        // case.
        Grps damaged;
        QDomDocument d;
        EXPECT_EQ(damaged.readXml(parsedSection(d, QString::fromLatin1(c.xml))), E_FAIL);
        // A group read before the damaged one stays; the damaged one is gone.
        KXGpData list;
        ASSERT_EQ(damaged.GetList(&Grp::groupType, QString(), list.list()), S_OK);
        // Damage at any depth drops the whole top-level group around it. Only the first section
        // has a complete group before the bad one, so it keeps 1 and the others keep 0.
        EXPECT_EQ(list.count(), QString::fromLatin1(c.what) == "group id" ? 1u : 0u);
    }
}

} // namespace
