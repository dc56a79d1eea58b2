// The link a parameter belongs to: area links first, then same-component
// links, then the device's own links. Through the ordinary core with
// recording collections that hold a small set of links.

#include "DocTestSupport.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "RecordRoutines.h"

#include <map>
#include <vector>

namespace lookup {

// The constants are upper case while the collections are asked with lower-case paths, so keys and
// comparisons below go through toLower.
const QString area = "{A1000000-0000-4000-8000-0000000000A1}";
const QString dev = "{D1000000-0000-4000-8000-0000000000D1}";
const QString amp = "{E1000000-0000-4000-8000-0000000000E1}";
// A device the device collection does not know.
const QString stranger = "{F1000000-0000-4000-8000-0000000000F1}";

// Builds an item whose amplifier, memory and component are fixed, so two items differ only in
// device and parameter number. Path texts that do not parse are not checked here; the constants
// above all do.
tagKXLINK_ITEM parameter(const QString& device, WORD prm)
{
    tagKXLINK_ITEM i{};
    stringToGuid(device, i.device);
    stringToGuid(amp, i.amp);
    i.mem = 1;
    i.prm.cpt = 2;
    i.prm.prm = prm;
    return i;
}

// A parameter path as clients write it: upper-case GUID texts.
QString pathOf(const tagKXLINK_ITEM& i)
{
    return linkItemToPath(i);
}

// Puts recording doubles under the ordinary core and gives them links and items by path. The
// core's LinkOfParameter lookup then runs for real, and lookUp reads back the label of the link it
// chose.
class LinkLookup : public DocFixture {
protected:
    // Link lists and item lists by lower-case path, per collection and type.
    using Links = std::map<QString, std::vector<DWORD>>;
    using Items = std::map<QString, std::vector<tagKXLINK_ITEM>>;

    void SetUp() override
    {
        DocFixture::SetUp();
        createDoubledDocument();
        ASSERT_NE(core, nullptr);
        Answer device;
        // Only dev is known, and its record names the area whose links are searched first. Any
        // other device fails, which leaves the lookup without an area.
        device.byPath = [](const QString& path, void* out) {
            if (path != dev.toLower())
                return E_FAIL;
            stringToGuid(area, static_cast<tagKXDEV*>(out)->area);
            return S_OK;
        };
        script->script("Devs", "Get", DocGuid::Device, device);
    }
    // Lists links numbered as given (labelled "L<number>") by path.
    void linksAt(const QString& who, const GUID& type, Links lists)
    {
        // Collection name and type text together form the key, so one type can have separate lists
        // in "Areas" and "Devs".
        linkLists[who + text(type)] = std::move(lists);
        answerLists(who, type);
    }
    // Lists link items by path.
    void itemsAt(const QString& who, const GUID& type, Items lists)
    {
        itemLists[who + text(type)] = std::move(lists);
        answerLists(who, type);
    }
    // One answer per collection and type, looking in both by path.
    void answerLists(const QString& who, const GUID& type)
    {
        Answer a;
        // The lambda holds the key by value and searches the maps when it is called, so it sees
        // the lists as they are then. Links are tried before items, and a path in neither gives
        // E_FAIL, which stands for a list that cannot be read.
        a.byPath = [this, key = who + text(type)](const QString& path, void* out) {
            const Links& links = linkLists[key];
            if (const auto it = links.find(path); it != links.end()) {
                std::vector<tagKXLINK> records;
                std::vector<std::u16string> labels;
                // The records point into these strings. Without the reserve, growing the vector
                // could move short strings, whose characters are stored inside the object, and
                // leave earlier label pointers dangling.
                labels.reserve(it->second.size());
                for (DWORD n : it->second) {
                    labels.push_back(u"L" + QString::number(n).toStdU16String());
                    tagKXLINK l{};
                    l.id = n;
                    l.label = labels.back().data();
                    records.push_back(l);
                }
                const tagKXLINKS list{ULONG(records.size()), records.data()};
                // The records and labels are locals that end with this block, so the caller must
                // receive a copy.
                return copyLinkRecords(&list, static_cast<tagKXLINKS*>(out)) ? S_OK : E_FAIL;
            }
            const Items& items = itemLists[key];
            if (const auto it = items.find(path); it != items.end()) {
                // The const_cast is needed only because the record's field is a non-const pointer.
                const tagKXLINK_ITEMS list{ULONG(it->second.size()), const_cast<tagKXLINK_ITEM*>(it->second.data())};
                return copyLinkItemRecords(&list, static_cast<tagKXLINK_ITEMS*>(out)) ? S_OK : E_FAIL;
            }
            return E_FAIL;
        };
        script->script(who, "GetList", type, a);
    }
    // The label of the link found for the path, "" when none was.
    QString lookUp(const QString& path)
    {
        KXLinkInfo found;
        DocPath at(path);
        // The lookup returns S_OK whether or not a link was found, so only the label tells the two
        // apart.
        EXPECT_EQ(core->requestGet(&DocGuid::LinkOfParameter, at.record(), found.record()), S_OK);
        return wideToString(found.record()->label);
    }

    std::map<QString, Links> linkLists;
    std::map<QString, Items> itemLists;
};

// The test items overlap on purpose: everywhere is in all three kinds of link, inComponent in the
// component and device links, and onDevice in a device link alone. Each must be found in the first
// kind that holds it.
TEST_F(LinkLookup, AreaLinksComeFirstThenComponentLinksThenTheDevicesOwn)
{
    const QString areaKey = area.toLower();
    const QString memoryKey = (dev + "/" + amp + "/1").toLower();
    const tagKXLINK_ITEM everywhere = parameter(dev, 1);
    const tagKXLINK_ITEM inComponent = parameter(dev, 2);
    const tagKXLINK_ITEM onDevice = parameter(dev, 3);
    const tagKXLINK_ITEM filler = parameter(dev, 4);
    const tagKXLINK_ITEM unlinked = parameter(dev, 5);
    const tagKXLINK_ITEM unknownDevice = parameter(stranger, 1);

    // Area links 1 (whose items cannot be read) and 2.
    linksAt("Areas", DocGuid::SameLink, {{areaKey, {1, 2}}});
    itemsAt("Areas", DocGuid::SameLinkMember, {{areaKey + "/2", {filler, everywhere}}});
    // Component link 6 with entries 1 and 2; the parameter sits in entry 2.
    linksAt("Areas", DocGuid::SameCptLink, {{areaKey, {6}}});
    // Component links have one level more: link 6 holds entries 1 and 2, and each entry has its
    // own items. A match in any entry gives the link, so the label is L6 and not the entry's
    // number.
    linksAt("Areas", DocGuid::SameSubLink, {{areaKey + "/6", {1, 2}}});
    itemsAt("Areas", DocGuid::SameSubLinkMembers,
            {{areaKey + "/6/1", {filler}}, {areaKey + "/6/2", {everywhere, inComponent}}});
    // Device links 8 and 9 of the parameter's memory.
    linksAt("Devs", DocGuid::Link, {{memoryKey, {8, 9}}});
    // Link 9 also lists everywhere and inComponent, so searching the device's links too early
    // would give L9 for them.
    itemsAt("Devs", DocGuid::LinkItems,
            {{memoryKey + "/8", {filler}}, {memoryKey + "/9", {onDevice, everywhere, inComponent}}});

    // The lower-case form of a path must give the same link. The stranger's parameter 1 has the
    // same number as everywhere but finds nothing, because the device is part of the match.
    const struct {
        QString path;
        QString link;
    } cases[] = {
        {pathOf(everywhere), "L2"},  {pathOf(everywhere).toLower(), "L2"},
        {pathOf(inComponent), "L6"}, {pathOf(onDevice), "L9"},
        {pathOf(unlinked), ""},      {pathOf(unknownDevice), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(lookUp(c.path), c.link);
    }
}

// When the device cannot be read the area stays GUID_NULL, and links listed under that null area
// are still searched.
TEST_F(LinkLookup, AParameterOfAnUnknownDeviceIsLookedForInTheNullArea)
{
    const QString nullArea = guidToString(GUID_NULL).toLower();
    linksAt("Areas", DocGuid::SameLink, {{nullArea, {3}}});
    itemsAt("Areas", DocGuid::SameLinkMember, {{nullArea + "/3", {parameter(stranger, 1)}}});
    EXPECT_EQ(lookUp(pathOf(parameter(stranger, 1))), "L3");

    // Nothing found: the caller's record is left as it was.
    KXLinkInfo record;
    // The value 77 is a marker: finding nothing returns S_OK, so an untouched id shows that the
    // record was not cleared or overwritten.
    record.record()->id = 77;
    DocPath at(pathOf(parameter(stranger, 5)));
    EXPECT_EQ(core->requestGet(&DocGuid::LinkOfParameter, at.record(), record.record()), S_OK);
    EXPECT_EQ(record.record()->id, 77u);
    // A null record is refused, although a lookup that finds nothing succeeds.
    EXPECT_EQ(core->requestGet(&DocGuid::LinkOfParameter, at.record(), nullptr), E_POINTER);
}

// The area's own same-value links, as the area collection keeps them: a
// root with the shipped collections and a device double.
TEST(LinkLookupInArea, AMemberOfAnAreaLinkFindsItsLink)
{
    auto script = std::make_shared<DocScript>();
    Answer device;
    // Answers for every path, so any device counts as belonging to the area.
    device.fill = [](void* out) { stringToGuid(area, static_cast<tagKXDEV*>(out)->area); };
    script->script("Devs", "Get", DocGuid::Device, device);
    // Takes the shipped collections and replaces only the devices, so the area's links are stored
    // and read by the real code. The swap has to come before the collections are moved into the
    // core.
    DocCollections collections = KXDocCore::defaultCollections();
    collections.devs = std::make_unique<RecordingItem>("Devs", script);
    const auto core = std::make_unique<KXDocCore>(nullptr, QString(), std::move(collections));

    KXAreaInfo hall;
    stringToGuid(area, hall.record()->id);
    hall.setName("Hall");
    // The area must exist before a link can go under it, and the link before its member, so the
    // three inserts run in this order.
    DocPath areaPath(area.toLower());
    ASSERT_EQ(core->requestInsert(&DocGuid::Area, areaPath.record(), hall.record(), nullptr, nullptr), S_OK);
    KXLinkInfo gang;
    gang.record()->flags = 0x8000;
    gang.record()->label = toWideString("Gang");
    int index[2] = {};
    // The insert returns the new link's number in index[0], which the member path needs next and
    // the found record must later carry as its id.
    ASSERT_EQ(core->requestInsert(&DocGuid::SameLink, areaPath.record(), gang.record(), index, nullptr), S_OK);
    tagKXLINK_ITEM member = parameter(dev, 7);
    // The member path is the area, the link number and the parameter's own path, with the GUID
    // texts in lower case; the lookup below uses the upper-case form and must still match.
    DocPath memberPath(area.toLower() + "/" + QString::number(index[0]) + "/" + pathOf(member).toLower());
    ASSERT_EQ(core->requestInsert(&DocGuid::SameLinkMember, memberPath.record(), &member, nullptr, nullptr), S_OK);

    KXLinkInfo found;
    DocPath at(pathOf(member));
    EXPECT_EQ(core->requestGet(&DocGuid::LinkOfParameter, at.record(), found.record()), S_OK);
    EXPECT_EQ(wideToString(found.record()->label), "Gang");
    EXPECT_EQ(found.record()->id, DWORD(index[0]));
    KXLinkInfo none;
    // Parameter 8 was never added, so the lookup succeeds but leaves the label null, even though
    // its device and area match those of parameter 7.
    DocPath other(pathOf(parameter(dev, 8)));
    EXPECT_EQ(core->requestGet(&DocGuid::LinkOfParameter, other.record(), none.record()), S_OK);
    EXPECT_EQ(none.record()->label, nullptr);
}

} // namespace lookup
