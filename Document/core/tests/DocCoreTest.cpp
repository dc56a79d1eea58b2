// The document core: registrations, routing by request type with lower-cased
// paths, the root's own handling before routing, and the status rule. Through
// the document made by class id, with recording collections.

#include "DocTestSupport.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "LinkGuids.h"
#include "RecordRoutines.h"
#include "SceneGuids.h"

#include <cstring>

namespace {

// Registrations follow the collections handed to the document, so the total of 69 checked further
// down holds only when all five are present.
const std::set<DocCollection> allCollections = {DocCollection::Devs, DocCollection::Users, DocCollection::Roles,
                                                DocCollection::Areas, DocCollection::GPLinks};

// gtest runs SetUp before each test, so each one starts with a new document. The collections write
// every call into script and answer from it, while list is the interface the requests go through
// and core gives access to the object's own helpers.
class DocCore : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Doubled, allCollections);
    }
};

TEST_F(DocCore, ARoutedSetIsAnnouncedWithItsSizeThenTheEndOfTheTransaction)
{
    // The scripted answer names a different GUID from the requested type. The first note can
    // therefore match only if the root announces what the collection reported, not what the caller
    // asked to set.
    const GUID deviceChanged = kxGuid("{6B5551F5-C6FF-4064-9F54-33F02C26B083}");
    script->script("Devs", "Set", DocGuid::Device, {S_OK, deviceChanged});
    KXRecordArea device{};
    // Upper-case digits make the two uses of the path distinguishable: the collection must see it
    // lower-cased, while the sinks get the caller's spelling back.
    const QString path = "{0A1B2C3D-0000-4000-8000-00000000ABCD}";
    EXPECT_EQ(setInWrite(DocGuid::Device, path, device.bytes), S_OK);

    // The root reads the device's area first, then writes.
    QList<Call> sets;
    for (const Call& call : script->callsOf("Devs")) {
        if (call.op == "Set")
            sets << call;
    }
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets.first().path, path.toLower());
    for (RecordingSink* sink : {&sink1, &sink2}) {
        // The assertion also guards the indexing below, since notes[0] and notes[1] exist only if
        // exactly two events arrived.
        ASSERT_EQ(sink->events(), (QStringList{text(deviceChanged), text(DocGuid::EndOfUpdate)}));
        EXPECT_EQ(sink->notes[0].size, int(kxDevRecordSize));
        EXPECT_EQ(sink->notes[0].path, path);
        EXPECT_EQ(sink->notes[1].size, 0);
    }
}

TEST_F(DocCore, EveryCollectionGetsItsTypesWithTheTypeKeptAndThePathLowerCased)
{
    struct Case {
        const char* collection;
        GUID type;
    };
    // First and last registrations of each collection, and a few between.
    const Case cases[] = {
        {"Devs", DocGuid::Device},
        {"Devs", kxGuid("{D79B891D-E6B7-452A-982B-3341B33093C8}")},
        {"Devs", DocGuid::AmpValue},
        {"Users", kxGuid("{A714757E-AF3E-40E8-9996-195B9B82766F}")},
        {"Users", DocGuid::CustomPanelOfUser},
        {"Roles", kxGuid("{ACBD0E8B-305A-424A-9CFE-0D7B4CA14E18}")},
        {"Areas", DocGuid::Area},
        {"Areas", DocGuid::NextGlobalLink},
        {"Areas", DocGuid::SceneLinkRecall},
        {"GPLinks", kxGuid("{68F9041A-817E-43FF-8293-88F866FF689E}")},
        {"GPLinks", kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}")},
    };
    // Each type is requested once with this spelling and once already lower-cased. Both must reach
    // the collection as the same text, so callers may mix cases freely.
    const QString mixed = "{ABCDEF01-0000-4000-8000-00000000BEEF}/Amp/{C0FFEE00-0000-4000-8000-0000000000AA}";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.collection) + " " + text(c.type).toStdString());
        // Without clearing, calls from earlier cases would add to the count of two and fail the
        // collection check.
        script->calls.clear();
        KXRecordArea out{};
        EXPECT_EQ(list->GetList(&c.type, DocPath(mixed).record(), out.bytes), S_OK);
        EXPECT_EQ(list->GetList(&c.type, DocPath(mixed.toLower()).record(), out.bytes), S_OK);
        ASSERT_EQ(script->calls.size(), 2);
        for (const Call& call : script->calls) {
            EXPECT_EQ(call.who, c.collection);
            EXPECT_EQ(call.type, text(c.type));
            EXPECT_EQ(call.path, mixed.toLower());
        }
    }
    // A null path string is the empty path.
    script->calls.clear();
    // The record itself is valid and only its string pointer is null. QString compares null and
    // empty as equal, so the check accepts either form from the root.
    tagKXSTR none{nullptr};
    KXRecordArea out{};
    EXPECT_EQ(list->GetList(&DocGuid::Device, &none, out.bytes), S_OK);
    EXPECT_EQ(script->calls.first().path, QString());
}

TEST_F(DocCore, AnUnregisteredTypeFailsEveryOperation)
{
    const GUID unknown = kxGuid("{0D15EA5E-0000-4000-8000-0000000000FF}");
    KXRecordArea record{};
    DocPath path("a");
    int index[2] = {};
    EXPECT_EQ(list->Get(&unknown, path.record(), record.bytes), E_FAIL);
    EXPECT_EQ(list->GetList(&unknown, path.record(), record.bytes), E_FAIL);
    EXPECT_EQ(list->Set(&unknown, path.record(), record.bytes), E_FAIL);
    EXPECT_EQ(list->Insert(&unknown, path.record(), record.bytes, index), E_FAIL);
    EXPECT_EQ(list->Remove(&unknown, path.record(), record.bytes), E_FAIL);
    // The failure has to come before routing: no collection is called, not even for a read, and no
    // change is announced.
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_TRUE(sink1.notes.isEmpty());
}

TEST_F(DocCore, RegistersSixtyNineTypesAcrossItsCollections)
{
    ASSERT_NE(core, nullptr);
    // The counts below add up to the total, 40 + 3 + 1 + 20 + 5 = 69. As a repeated key replaces
    // the earlier entry, this also shows that no two collections register the same type; an
    // overlap would make the total smaller than the sum.
    EXPECT_EQ(core->funcCount(), 69);
    struct Case {
        DocCollection only;
        int count;
    };
    const Case cases[] = {{DocCollection::Devs, 40},
                          {DocCollection::Users, 3},
                          {DocCollection::Roles, 1},
                          {DocCollection::Areas, 20},
                          {DocCollection::GPLinks, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(collectionName(c.only).toStdString());
        KXDocCore alone(nullptr, QString(), recordingCollections({c.only}, script));
        EXPECT_EQ(alone.funcCount(), c.count);
    }
    // With no collections the count is zero, so the root adds no registrations of its own.
    KXDocCore bare(nullptr, QString(), {});
    EXPECT_EQ(bare.funcCount(), 0);
}

TEST_F(DocCore, TypesTheRootHandlesItselfNeverReachACollectionPlainly)
{
    KXRecordArea record{};
    DocPath path("d/a/1/p");
    // A recall variant is a plain write unless bit 0 asks for a recall.
    EXPECT_EQ(list->Set(&DocGuid::RecallVariant, path.record(), record.bytes), S_OK);
    EXPECT_EQ(script->callsOf("Devs").size(), 1);
    EXPECT_EQ(script->calls.size(), 1);
}

TEST_F(DocCore, SceneStoreAndRecallFollowTheDeviceState)
{
    DWORD state = 0;
    Answer status;
    // The lambda holds state by reference, so this one scripted answer serves every case:
    // assigning state in the loop changes what the next status read returns. The variable must
    // outlive any call that can reach the script.
    status.fill = [&state](void* out) { std::memcpy(out, &state, sizeof state); };
    script->script("Devs", "Get", DocGuid::DeviceStatus, status);
    script->script("Devs", "Set", DocGuid::SceneStore, {S_OK, DocGuid::SceneStore});
    script->script("Devs", "Set", DocGuid::SceneRecall, {S_OK, DocGuid::SceneRecall});
    const struct {
        DWORD state;
        bool stored; // reaches the devices
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    KXRecordArea record{};
    DocPath path("D/A/S");
    for (const auto& c : cases) {
        for (const GUID& type : {DocGuid::SceneStore, DocGuid::SceneRecall}) {
            SCOPED_TRACE(QString("state %1, %2").arg(c.state).arg(text(type)).toStdString());
            state = c.state;
            script->calls.clear();
            const HRESULT hr = list->Set(&type, path.record(), record.bytes);
            int sets = 0;
            // The status read is recorded under Devs as well, so only Set calls are counted. With
            // state 2 the Get may appear, but the Set count must be 0 and the result a failure.
            for (const Call& call : script->callsOf("Devs"))
                sets += call.op == "Set" ? 1 : 0;
            EXPECT_EQ(sets, c.stored ? 1 : 0);
            EXPECT_EQ(SUCCEEDED(hr), c.stored);
        }
    }
}

TEST_F(DocCore, AnAreaOffsetGoesToTheAreaOfItsDevice)
{
    const GUID area = kxGuid("{ABCDEF00-1111-4222-8333-444455556666}");
    Answer device;
    device.byPath = [&](const QString& path, void* out) {
        // Only the lower-cased first part of the path is known here. The write below succeeds only
        // if the root cuts "/Amp/1" off and lower-cases the device id before reading the device.
        if (path != "{0a000000-0000-4000-8000-000000000001}")
            return E_FAIL;
        static_cast<tagKXDEV*>(out)->area = area;
        static_cast<tagKXDEV*>(out)->label = toWideString("Amp rack");
        return S_OK;
    };
    script->script("Devs", "Get", DocGuid::Device, device);
    const GUID entryChanged = kxGuid("{0D15EA5E-0000-4000-8000-0000000000B0}");
    script->script("Areas", "Set", DocGuid::AreaOffset, {S_OK, entryChanged});

    KXRecordArea record{};
    // The value is above 2147483647, so a signed read would put -1294967296 into the path.
    const DWORD number = 3000000000u; // read as unsigned
    std::memcpy(record.bytes, &number, sizeof number);
    const QString path = "{0A000000-0000-4000-8000-000000000001}/Amp/1";
    EXPECT_EQ(list->Set(&DocGuid::AreaOffset, DocPath(path).record(), record.bytes), S_OK);
    const QList<Call> areas = script->callsOf("Areas");
    ASSERT_EQ(areas.size(), 1);
    // The routed path is the device's area, the number from the record and the full original path,
    // joined by slashes and lower-cased as a whole. The device id therefore stays in it after the
    // area has been looked up.
    EXPECT_EQ(areas.first().path, (text(area) + "/3000000000/" + path).toLower());
    EXPECT_EQ(sink1.events(), QStringList{text(entryChanged)});

    // A device the collection does not know fails before any routing.
    EXPECT_EQ(
        list->Set(&DocGuid::AreaOffset, DocPath("{0B000000-0000-4000-8000-000000000001}/x").record(), record.bytes),
        E_FAIL);
    // The calls were not cleared, so the one counted here is still the earlier successful write.
    EXPECT_EQ(script->callsOf("Areas").size(), 1);
}

TEST_F(DocCore, InsertReportsEveryRoutedFailureAsEFail)
{
    KXRecordArea record{};
    script->script("Devs", "Insert", DocGuid::Device, {E_INVALIDARG});
    EXPECT_EQ(list->Insert(&DocGuid::Device, DocPath("d").record(), record.bytes, nullptr), E_FAIL);
    // Scripting the same operation and type again replaces the previous answer. S_FALSE is a
    // success code, so it passes through unchanged where E_INVALIDARG became E_FAIL.
    script->script("Devs", "Insert", DocGuid::Device, {S_FALSE});
    EXPECT_EQ(list->Insert(&DocGuid::Device, DocPath("d").record(), record.bytes, nullptr), S_FALSE);
    // Other operations keep the collection's result.
    script->script("Areas", "Remove", DocGuid::Area, {E_INVALIDARG});
    EXPECT_EQ(list->Remove(&DocGuid::Area, DocPath("a").record(), record.bytes), E_INVALIDARG);
}

// Status 0 and 1 store, 3 sends, and the other values tried, including a negative one, refuse. A
// failed read counts as status 0 and therefore stores.
TEST_F(DocCore, DeviceStatusDecidesWhereADeviceWriteGoes)
{
    struct Case {
        HRESULT read;
        LONG status;
        KXDocCore::WriteRoute route;
    };
    const Case cases[] = {
        {S_OK, 0, KXDocCore::WriteRoute::Store},   {S_OK, 1, KXDocCore::WriteRoute::Store},
        {S_OK, 2, KXDocCore::WriteRoute::Refuse},  {S_OK, 3, KXDocCore::WriteRoute::Send},
        {S_OK, 4, KXDocCore::WriteRoute::Refuse},  {S_OK, -1, KXDocCore::WriteRoute::Refuse},
        {E_FAIL, 3, KXDocCore::WriteRoute::Store},
    };
    ASSERT_NE(core, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Answer status;
        status.byPath = [&](const QString& path, void* out) {
            EXPECT_EQ(path, "dev/amp");
            // The value is written even when the read is scripted to fail. In the last case the
            // buffer holds 3, yet the expected status is 0 and the route Store, so the root must
            // go by the result and ignore the buffer.
            std::memcpy(out, &c.status, sizeof c.status);
            return c.read;
        };
        script->script("Devs", "Get", DocGuid::DeviceStatus, status);
        DocPath path("Dev/Amp");
        EXPECT_EQ(core->deviceStatus(path.record()), SUCCEEDED(c.read) ? c.status : 0);
        EXPECT_EQ(core->writeRoute(path.record()), c.route);
    }
}

TEST(DocItemTest, BroadcastVisitsEveryRegistrationInKeyOrder)
{
    auto script = std::make_shared<DocScript>();
    RecordingItem first("first", script);
    RecordingItem second("second", script);
    // The root is given plain pointers to the items. Declaring it after them means it is destroyed
    // first and never outlives what it points to.
    DocItem root;
    root.addFunc("{C0000000-0000-0000-0000-000000000000}", &second);
    root.addFunc("{B0000000-0000-0000-0000-000000000000}", &first);
    root.addFunc("{A0000000-0000-0000-0000-000000000000}", &first);
    // Keys were added in the order C, B, A but are visited A, B, C, giving first, first, second.
    // An item registered under two keys is visited once for each.
    EXPECT_EQ(root.Broadcast(nullptr, "d", nullptr, nullptr), S_OK);
    QStringList order;
    for (const Call& c : script->calls)
        order.append(c.who);
    EXPECT_EQ(order, (QStringList{"first", "first", "second"}));

    // A repeated key is replaced by the later registration.
    root.addFunc("{C0000000-0000-0000-0000-000000000000}", &first);
    const GUID c = kxGuid("{C0000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(root.findFunc(&c), &first);
    // A null type finds nothing and is not dereferenced.
    EXPECT_EQ(root.findFunc(nullptr), nullptr);
}

// A request finds the item registered under its GUID's own text (upper-case
// digits, as guidToString writes it); a text in another form names no GUID
// a request can have, and the later of two registrations wins.
TEST(DocItemTest, ARequestFindsTheItemOfItsGuidsOwnText)
{
    auto script = std::make_shared<DocScript>();
    RecordingItem upper("upper", script);
    RecordingItem lower("lower", script);
    RecordingItem later("later", script);
    DocItem root;
    root.addFunc(guidToString(DocGuid::Device), &upper);
    root.addFunc(guidToString(DocGuid::Area).toLower(), &lower);
    root.addFunc("not a GUID", &lower);
    EXPECT_EQ(root.findFunc(&DocGuid::Device), &upper);
    EXPECT_EQ(root.findFunc(&DocGuid::Area), nullptr);
    // Text that is no GUID is accepted by addFunc, but must not end up being found under
    // GUID_NULL.
    EXPECT_EQ(root.findFunc(&GUID_NULL), nullptr);
    root.addFunc(guidToString(DocGuid::Device), &later);
    EXPECT_EQ(root.findFunc(&DocGuid::Device), &later);
    // The entries are Device, the lower-cased Area text and "not a GUID". Unreachable keys still
    // count, while the second Device registration replaced the first and added nothing.
    EXPECT_EQ(root.funcCount(), 3);
}

} // namespace
