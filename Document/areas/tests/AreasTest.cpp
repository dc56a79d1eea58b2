// The area collection and the area: routing of the types an area owns, its
// own work on the current scene link and the shared same-value link numbers,
// the removal notice, and the "AreaMap" section.

#include "AreaGuids.h"
#include "Areas.h"
#include "CoreGuids.h"
#include "KXData.h"
#include "LinkGuids.h"
#include "SceneGuids.h"

#include <QDomDocument>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Spelled with capitals on purpose: the tests lower-case these for keys and paths, while the ID
// attribute in the saved section is compared with the capitals kept.
constexpr char areaOne[] = "{A1000000-0000-4000-8000-000000000001}";
constexpr char areaTwo[] = "{A1000000-0000-4000-8000-000000000002}";
constexpr char areaDev[] = "{DE000000-0000-4000-8000-0000000000A1}";
constexpr char areaAmp[] = "{A0000000-0000-4000-8000-0000000000A1}";
constexpr char areaScene[] = "{5CE00000-0000-4000-8000-0000000000A1}";

// The element tree with every element's attributes in name order: a DOM
// writes attributes in its hash order, which differs from run to run.
QString sortedAttributes(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml));
    QString out;
    // A std::function captured by reference, because a lambda held in an auto variable cannot name
    // itself to recurse. Each element becomes one line indented by its depth, so nesting and
    // element order still count: Label="Stage" CurSLink="5" on an Area comes out as "Area
    // CurSLink=5 Label=Stage". Text nodes are not compared.
    const std::function<void(const QDomElement&, int)> walk = [&](const QDomElement& e, int depth) {
        QStringList attributes;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i)
            attributes << map.item(i).nodeName() + "=" + map.item(i).nodeValue();
        attributes.sort();
        out += QString(depth, ' ') + e.tagName() + " " + attributes.join(' ') + "\n";
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            walk(c, depth + 1);
    };
    walk(doc.documentElement(), 0);
    return out;
}

GUID areaGuid(const char* text)
{
    GUID g{};
    stringToGuid(QString::fromLatin1(text), g);
    return g;
}

// The component links need no memory here: nothing expands a component.
class NoMemories : public LinkMemories {
public:
    std::unique_ptr<DocItem> componentMemory(const QString&, const QString&, const QString&, const QString&) override
    {
        return nullptr;
    }
    std::unique_ptr<DocItem> amplifierMemories(const QString&, const QString&) override { return nullptr; }
    // A constant is enough while no test here inserts a global link; tests that insert several
    // would need distinct numbers.
    bool takeGlobalLinkNumber(DWORD& number) override
    {
        number = 1;
        return true;
    }
};

class AreasTest : public ::testing::Test {
protected:
    // The collection stands alone, without a document around it. Requests go straight to it, so
    // paths have to be lower case already, and the event of a change is read from the change
    // argument instead of from a sink.
    Areas areas{nullptr, std::make_unique<NoMemories>()};
    const QString key = QString::fromLatin1(areaOne).toLower();

    void SetUp() override { ASSERT_EQ(insertArea(areaOne, "Stage"), S_OK); }

    HRESULT insertArea(const char* id, const char* name, GUID* change = nullptr)
    {
        KXAreaInfo info;
        info.record()->id = areaGuid(id);
        info.setName(QString::fromLatin1(name));
        return areas.Insert(&DocGuid::Area, QString::fromLatin1(id).toLower(), info.record(), nullptr, change);
    }
    // Returns the number the area assigned. A same-value link reports it in index[0] and a
    // component link in index[1], so reading the wrong slot would give the initial 0. The last
    // part of the path, "ignored", has no influence on the number.
    DWORD insertSameLink(const GUID& type)
    {
        tagKXLINK record{};
        record.flags = 0x8000;
        int index[2] = {0, 0};
        // EXPECT_EQ and not ASSERT_EQ, since the fatal form needs a function that returns void.
        EXPECT_EQ(areas.Insert(&type, key + "/ignored", &record, index, nullptr), S_OK);
        return DWORD(type == DocGuid::SameCptLink ? index[1] : index[0]);
    }
    // Fills an area that has no same-value link yet: the member path "/1" below counts on the new
    // link taking number 1. Containers go in before their members. A failing ASSERT_EQ leaves just
    // this helper, and the calling test goes on.
    void insertMembersOfEveryKind(const QString& in)
    {
        tagKXGP group{};
        // Owns the text that the group, the scene link, the same-value link and the panel records
        // point to, so it has to live until the last insert.
        KXStrInfo label(QStringLiteral("Front"));
        group.label = label.record()->str;
        const QString groupKey = QStringLiteral("{60000000-0000-4000-8000-000000000001}").toLower();
        ASSERT_EQ(areas.Insert(&Grp::groupType, in + "/" + groupKey, &group, nullptr, nullptr), S_OK);
        tagKXGP_ITEM groupMember{areaGuid(areaDev), areaGuid(areaAmp), 2};
        const QString memberKey = QString("%1/%2/2").arg(areaDev, areaAmp).toLower();
        ASSERT_EQ(areas.Insert(&Grp::memberType, in + "/" + groupKey + "/" + memberKey, &groupMember, nullptr, nullptr),
                  S_OK);

        tagKXSLINK sceneLink{5, label.record()->str};
        ASSERT_EQ(areas.Insert(&DocGuid::SceneLink, in + "/5", &sceneLink, nullptr, nullptr), S_OK);
        // The item's key is device and amplifier; the scene is stored with the item but is no part
        // of its path.
        tagKXSLINK_ITEM sceneItem{areaGuid(areaDev), areaGuid(areaAmp), areaGuid(areaScene)};
        ASSERT_EQ(areas.Insert(&DocGuid::SceneLinkItem, in + "/5/" + QString("%1/%2").arg(areaDev, areaAmp).toLower(),
                               &sceneItem, nullptr, nullptr),
                  S_OK);

        tagKXLINK same{};
        same.flags = 0x8000;
        same.label = label.record()->str;
        ASSERT_EQ(areas.Insert(&DocGuid::SameLink, in, &same, nullptr, nullptr), S_OK);
        // The path ends at the link number, so the member is identified by the fields of its
        // record.
        tagKXLINK_ITEM sameMember{};
        sameMember.device = areaGuid(areaDev);
        sameMember.amp = areaGuid(areaAmp);
        sameMember.mem = 1;
        sameMember.prm = {1, 2, 0, 0, 3, 0, 0};
        ASSERT_EQ(areas.Insert(&DocGuid::SameLinkMember, in + "/1", &sameMember, nullptr, nullptr), S_OK);

        tagKXSOLO_ITEM solo{};
        solo.device = areaGuid(areaDev);
        solo.amp = areaGuid(areaAmp);
        solo.mem = 1;
        solo.prm = {1, 2, 0, 0, 4, 0, 0};
        // The three values share one type. With onValue set to 1, offValue and value keep the zero
        // from the initialisation.
        solo.onValue.type = solo.offValue.type = solo.value.type = KXPrmType::Int32;
        solo.onValue.value.i32 = 1;
        // The path repeats the record's key: device, amplifier, mem 1, then the first six numbers
        // of prm, 1/2/0/0/4/0. The seventh number of prm is not in it.
        const QString soloKey = QString("%1/%2/1/1/2/0/0/4/0").arg(areaDev, areaAmp).toLower();
        ASSERT_EQ(areas.Insert(&Solo::itemType, in + "/" + soloKey, &solo, nullptr, nullptr), S_OK);

        tagKXCCPANEL panel{};
        panel.id = areaGuid("{CC000000-0000-4000-8000-000000000001}");
        panel.label = label.record()->str;
        ASSERT_EQ(areas.Insert(&CCPanels::panelType,
                               in + "/" + QStringLiteral("{CC000000-0000-4000-8000-000000000001}").toLower(), &panel,
                               nullptr, nullptr),
                  S_OK);
    }
    // writeXml fills an element it is given, so the root is created here. The attribute order of
    // the returned text is not fixed; compare it through sortedAttributes.
    QString writeSection(Areas& from)
    {
        QDomDocument doc;
        QDomElement map = doc.createElement("AreaMap");
        doc.appendChild(map);
        EXPECT_EQ(from.writeXml(map), S_OK);
        return doc.toString();
    }
    // The document belongs to the caller, so it outlives the returned element and can create
    // further elements for the same tree.
    static QDomElement parse(const QString& text, QDomDocument& doc)
    {
        EXPECT_TRUE(doc.setContent(text));
        return doc.documentElement();
    }
};

TEST_F(AreasTest, AnAreaRoutesEveryTypeItOwnsToOneOfItsCollections)
{
    // The types each collection answers; an area hands a type to exactly one.
    const QList<QList<GUID>> owners = {
        {Grp::groupType, Grp::memberType},
        {DocGuid::SceneLink, DocGuid::SceneLinkItem, DocGuid::SceneLinkRecall},
        {DocGuid::GlobalLink, DocGuid::GlobalLinkMember, DocGuid::LinkOffset},
        {DocGuid::GlobalCptLink, DocGuid::GlobalCptAdd},
        {CCPanels::panelType},
        {Solo::stateType, Solo::itemType},
        {DocGuid::SameLink, DocGuid::SameLinkMember},
        {DocGuid::SameCptLink, DocGuid::SameCptComponent, DocGuid::SameSubLink, DocGuid::SameSubLinkMembers},
    };
    Area* area = areas.item(key);
    ASSERT_NE(area, nullptr);
    // The sum of the rows above: 2 + 3 + 3 + 2 + 1 + 2 + 2 + 4 = 19. A type added to an area has
    // to be added to its row and to this number.
    EXPECT_EQ(area->funcCount(), 19);
    QSet<DocItem*> collections;
    for (const QList<GUID>& types : owners) {
        DocItem* owner = area->findFunc(&types.first());
        ASSERT_NE(owner, nullptr) << guidToString(types.first()).toStdString();
        for (const GUID& type : types)
            EXPECT_EQ(area->findFunc(&type), owner) << guidToString(type).toStdString();
        collections.insert(owner);
    }
    // Comparing within a row shows that its types share a collection. The set shows the reverse:
    // eight rows have to give eight different pointers, so no two rows share one.
    EXPECT_EQ(collections.size(), owners.size());

    // Requests reach them through the collection with the rest of the path.
    insertMembersOfEveryKind(key);
    tagKXGP_ITEMS groupMembers{};
    // The collection uses the first part of the path to find the area, and the area's own
    // collection gets what follows it.
    EXPECT_EQ(areas.GetList(&Grp::memberType, key + "/{60000000-0000-4000-8000-000000000001}", &groupMembers), S_OK);
    EXPECT_EQ(groupMembers.count, 1u);
    freeGpItemRecords(&groupMembers);
    tagKXSOLO_ITEMS soloItems{};
    EXPECT_EQ(areas.GetList(&Solo::itemType, key, &soloItems), S_OK);
    EXPECT_EQ(soloItems.count, 1u);
    CoTaskMemFree(soloItems.items);
    const GUID unknown = DocGuid::Device;
    KXRecordArea out{};
    // Two ways to miss: a type that no collection of an existing area owns, and an owned type
    // under an area that does not exist. Both give E_FAIL.
    EXPECT_EQ(areas.Get(&unknown, key + "/1", out.bytes), E_FAIL);
    EXPECT_EQ(areas.Get(&DocGuid::SceneLink, "{a1000000-0000-4000-8000-00000000000f}/5", out.bytes), E_FAIL);
}

TEST_F(AreasTest, AreasAreListedByKeyAndKeepTheirGuidWhenRenamed)
{
    GUID change = GUID_NULL;
    ASSERT_EQ(insertArea(areaTwo, "Foyer", &change), S_OK);
    EXPECT_EQ(change, DocGuid::AreaInserted);
    // A key that is taken is refused and the first area stays as it was; the list below still
    // shows "Foyer".
    EXPECT_EQ(insertArea(areaTwo, "Again"), E_FAIL);
    KXAreaInfo rename;
    rename.record()->id = areaGuid(areaTwo); // not taken over
    rename.setName("Hall");
    // Reset before each checked call, so that an event left over from the call before cannot
    // satisfy the check.
    change = GUID_NULL;
    EXPECT_EQ(areas.Set(&DocGuid::Area, key, rename.record(), &change), S_OK);
    EXPECT_EQ(change, DocGuid::AreaRenamed);

    KXAreaData list;
    // Listing areas does not look at the path. The order follows the keys, so areaOne comes first
    // although it was renamed last.
    ASSERT_EQ(areas.GetList(&DocGuid::Area, "whatever", list.list()), S_OK);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.items()[0].id, areaGuid(areaOne));
    EXPECT_EQ(wideToString(list.items()[0].name), "Hall");
    EXPECT_EQ(wideToString(list.items()[1].name), "Foyer");

    change = GUID_NULL;
    EXPECT_EQ(areas.Remove(&DocGuid::Area, QString(areaTwo).toLower(), nullptr, &change), S_OK);
    EXPECT_EQ(change, DocGuid::AreaRemoved);
    // The second removal fails and still reports AreaRemoved, so a caller has to go by the result
    // and not by the event.
    change = GUID_NULL;
    EXPECT_EQ(areas.Remove(&DocGuid::Area, QString(areaTwo).toLower(), nullptr, &change), E_FAIL);
    EXPECT_EQ(change, DocGuid::AreaRemoved);

    GUID made{};
    // The area gets a GUID of its own, handed back through made. Its text has to be lower-cased
    // before it serves as a key.
    ASSERT_EQ(areas.createDefaultArea(made), S_OK);
    KXAreaInfo workspace;
    ASSERT_EQ(areas.Get(&DocGuid::Area, guidToString(made).toLower(), workspace.record()), S_OK);
    EXPECT_EQ(wideToString(workspace.record()->name), "Workspace");
    EXPECT_EQ(workspace.record()->id, made);
}

TEST_F(AreasTest, SameValueLinksAndComponentLinksShareTheSmallestFreeNumber)
{
    // Both kinds draw from one pool: the two same-value links take 1 and 2, so the first component
    // link gets 3 and not 1.
    EXPECT_EQ(insertSameLink(DocGuid::SameLink), 1u);
    EXPECT_EQ(insertSameLink(DocGuid::SameLink), 2u);
    EXPECT_EQ(insertSameLink(DocGuid::SameCptLink), 3u);
    KXLinkInfo stored;
    ASSERT_EQ(areas.Get(&DocGuid::SameCptLink, key + "/3", stored.record()), S_OK);
    // A component link keeps its number in cLinkId and leaves id at 0.
    EXPECT_EQ(stored.record()->cLinkId, 3u);
    EXPECT_EQ(stored.record()->id, 0u);

    GUID change = GUID_NULL;
    EXPECT_EQ(areas.Remove(&DocGuid::SameLink, key + "/2", nullptr, &change), S_OK);
    // With 2 released, 1 and 3 are in use, so the gap is filled before 4 is handed out, and by the
    // other kind of link.
    EXPECT_EQ(insertSameLink(DocGuid::SameCptLink), 2u);
    // The number is free again even when the collection has no such link.
    EXPECT_EQ(areas.Remove(&DocGuid::SameCptLink, key + "/3", nullptr, nullptr), S_OK);
    EXPECT_EQ(areas.Remove(&DocGuid::SameLink, key + "/3", nullptr, nullptr), E_FAIL);
    // Now 1 belongs to a same-value link and 2 to a component link, which makes 3 the smallest
    // free number.
    EXPECT_EQ(insertSameLink(DocGuid::SameLink), 3u);
}

TEST_F(AreasTest, TheCurrentSceneLinkFollowsRecallsAndTheRemovalNotice)
{
    insertMembersOfEveryKind(key);
    GUID change = GUID_NULL;
    DWORD recall = 5;
    ASSERT_EQ(areas.Set(&DocGuid::SceneLinkRecall, key + "/5", &recall, &change), S_OK);
    EXPECT_EQ(change, DocGuid::SceneLinkRecall);
    EXPECT_EQ(areas.item(key)->currentSceneLink(), 5u);
    KXSLinkInfo current;
    // Reading CurrentState fills a scene link record, whereas the write below takes a larger block
    // of bytes.
    ASSERT_EQ(areas.Get(&DocGuid::CurrentState, key, current.record()), S_OK);
    EXPECT_EQ(current.record()->number, 5u);

    BYTE state[188] = {};
    // The write takes the link number from offset 160. The bytes after it are zero, so on a
    // little-endian platform this single byte makes the number 7. No link 7 was inserted: the
    // number is stored without a matching link.
    state[160] = 7;
    change = GUID_NULL;
    EXPECT_EQ(areas.Set(&DocGuid::CurrentState, key, state, &change), S_OK);
    EXPECT_EQ(change, DocGuid::CurrentState);
    EXPECT_EQ(areas.item(key)->currentSceneLink(), 7u);

    // A removed device leaves every collection that refers to it.
    const QString device = QString(areaDev).toLower();
    EXPECT_EQ(areas.Broadcast(&DocGuid::Device, key + "/" + device, nullptr, nullptr), S_OK);
    EXPECT_EQ(areas.Broadcast(&DocGuid::Device, "{a1000000-0000-4000-8000-00000000000f}/" + device, nullptr, nullptr),
              E_FAIL);
    // The reset does not depend on the link: the number goes from 7 to 0 although 7 names no link
    // of this area.
    EXPECT_EQ(areas.item(key)->currentSceneLink(), 0u);
    KXRecordArea out{};
    EXPECT_EQ(
        areas.Get(&Grp::memberType,
                  key + "/{60000000-0000-4000-8000-000000000001}/" + QString("%1/%2/2").arg(areaDev, areaAmp).toLower(),
                  out.bytes),
        E_FAIL);
    tagKXSLINK_ITEMS sceneItems{};
    // As with the same-value link and the solo list below, the request still succeeds and the
    // count is 0: link 5 stays and loses just the item of the removed device.
    ASSERT_EQ(areas.GetList(&DocGuid::SceneLinkItem, key + "/5", &sceneItems), S_OK);
    EXPECT_EQ(sceneItems.count, 0u);
    tagKXLINK_ITEMS sameMembers{};
    ASSERT_EQ(areas.GetList(&DocGuid::SameLinkMember, key + "/1", &sameMembers), S_OK);
    EXPECT_EQ(sameMembers.count, 0u);
    tagKXSOLO_ITEMS soloItems{};
    ASSERT_EQ(areas.GetList(&Solo::itemType, key, &soloItems), S_OK);
    EXPECT_EQ(soloItems.count, 0u);
}

TEST_F(AreasTest, TheAreaMapReadsBackGroupsSoloPanelsAndLinks)
{
    insertMembersOfEveryKind(key);
    DWORD recall = 5;
    // Makes the current link nonzero, so that CurSLink is seen to survive writing and reading.
    ASSERT_EQ(areas.Set(&DocGuid::SceneLinkRecall, key + "/5", &recall, nullptr), S_OK);
    QDomDocument doc;
    QDomElement map = parse(writeSection(areas), doc);
    // A component link read from the file takes its number too.
    QDomElement gsc = map.firstChildElement("Area").firstChildElement("GSCLinkMap");
    // Number 2, because the same-value link already holds 1 and both kinds share their numbers.
    QDomElement componentLink = doc.createElement("GSCLink");
    componentLink.setAttribute("ID", "2");
    componentLink.setAttribute("Cpt", "EQ");
    componentLink.setAttribute("Flags", "0");
    componentLink.setAttribute("Name", "");
    gsc.appendChild(componentLink);
    // Taken after the append: gsc is a handle into the tree of doc, so the new link is part of
    // this text and of map, which is read back below.
    const QString saved = doc.toString();

    const QDomElement area = map.firstChildElement("Area");
    EXPECT_EQ(area.attribute("ID"), QString(areaOne));
    EXPECT_EQ(area.attribute("Label"), "Stage");
    EXPECT_EQ(area.attribute("CurSLink"), "5");
    QStringList sections;
    for (QDomElement e = area.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        sections << e.tagName();
    // The order of the sections is checked too. GSCLinkMap is written even though the area had no
    // component link at that point.
    EXPECT_EQ(sections, (QStringList{"GroupMap", "SLinkMap", "GSLinkMap", "GSCLinkMap", "SoloMap", "ccPanelMap"}));

    Areas read(nullptr, std::make_unique<NoMemories>());
    ASSERT_EQ(read.readXml(map), S_OK);
    // Reading and writing again has to give the same tree, the added component link included.
    EXPECT_EQ(sortedAttributes(writeSection(read)).toStdString(), sortedAttributes(saved).toStdString());
    EXPECT_EQ(read.item(key)->currentSceneLink(), 5u);
    // 1 comes from the same-value link and 2 from the component link in the file. If reading did
    // not claim them, the next link inserted would be given a number already in use.
    EXPECT_EQ(read.item(key)->linkNumbers(), (QSet<QString>{"1", "2"}));
}

TEST_F(AreasTest, TheAreaMapSkipsAreasWithoutIdAndRefusesABadOne)
{
    QDomDocument doc;
    const QDomElement map = parse(QStringLiteral(R"(<AreaMap>
        <Area Label="no id"/>
        <Other ID="{A1000000-0000-4000-8000-000000000009}"/>
        <Area ID="{A1000000-0000-4000-8000-000000000003}" CurSLink="x"><Unknown/></Area>
      </AreaMap>)"),
                                  doc);
    Areas read(nullptr, std::make_unique<NoMemories>());
    ASSERT_EQ(read.readXml(map), S_OK);
    // Of the three children just the last becomes an area: the first has no ID and the second is
    // no Area element. The unknown child inside the third does not stop the read.
    EXPECT_EQ(read.keys(), QStringList{"{a1000000-0000-4000-8000-000000000003}"});
    KXAreaInfo info;
    ASSERT_EQ(read.Get(&DocGuid::Area, "{a1000000-0000-4000-8000-000000000003}", info.record()), S_OK);
    // The default name for an area without a Label; likewise the CurSLink of "x", which is no
    // number, gives 0 below.
    EXPECT_EQ(wideToString(info.record()->name), "area");
    EXPECT_EQ(read.item("{a1000000-0000-4000-8000-000000000003}")->currentSceneLink(), 0u);

    // The first text fails at the area's own ID. The second has a valid ID and fails deeper, at
    // the GUIDs of a scene link item.
    for (const char* bad : {R"(<AreaMap><Area ID="not a guid"/></AreaMap>)",
                            R"(<AreaMap><Area ID="{A1000000-0000-4000-8000-000000000004}"><SLinkMap>
                                 <SLink Id="1"><SLinkItem Device="x" Amp="y" Scene="z"/></SLink></SLinkMap></Area></AreaMap>)"}) {
        SCOPED_TRACE(bad);
        QDomDocument badDoc;
        Areas refused(nullptr, std::make_unique<NoMemories>());
        EXPECT_EQ(refused.readXml(parse(QString::fromLatin1(bad), badDoc)), E_FAIL);
        // A failed read leaves no area behind, not even the second text's area, whose own ID was
        // valid.
        EXPECT_TRUE(refused.isEmpty());
    }
}

} // namespace
