// The root's area bookkeeping: devices that change area, the registration of
// descriptions with the solo items they name, the write of an area's solo
// state and the reset of every area. Through the ordinary core with recording
// collections, a recording Translator and descriptions of the test's own.

#include "TranslatorFixture.h"

#include "CoreGuids.h"
#include "DescAttrMaps.h"
#include "GuidPath.h"
#include "KXData.h"
#include "PrmValue.h"
#include "Solo.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {

const QString areaA = "{A2000000-0000-4000-8000-00000000000A}";
const QString areaB = "{A2000000-0000-4000-8000-00000000000B}";
// Left out of knownAreas, so reading this area fails.
const QString unknownArea = "{A2000000-0000-4000-8000-00000000000F}";
const QString memberDevice = "{D2000000-0000-4000-8000-000000000001}";
const QString otherDevice = "{D2000000-0000-4000-8000-000000000002}";
const QString memberAmp = "{A3000000-0000-4000-8000-000000000001}";
// The parameter that each Solo element of the model names. It is also the tail of the solo item
// keys and of the parameter paths.
const QString soloAddress = "1/5/0/0/1/0";
// The change that the scripted area collection reports for a stored solo state, so the sink's
// notes can be compared with it.
const GUID soloStateChanged = kxGuid("{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}");

// Memory 2's parameter is named twice: the later element holds.
const char soloModel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="SoloAmp" version="V1.0" type="Slave" ch="2"/>
 <Solo mem="1" prm="1/5/0/0/1/0" on="1" off="0"/>
 <Solo mem="2" prm="1/5/0/0/1/0" on="3" off="4"/>
 <Solo mem="2" prm="1/5/0/0/1/0" on="-10" off="5"/>
</DeviceDescription>
)";

// The paths recorded from the core are in lower case while the constants above are not, so
// expected paths go through here before they are compared.
QString lower(const QString& text)
{
    return text.toLower();
}

// The solo item key of memory `mem` under "<area>/<device>/<amp>".
QString itemKey(const QString& area, const QString& device, const QString& amp, int mem)
{
    return lower(QStringList{area, device, amp, QString::number(mem), soloAddress}.join('/'));
}

// The type is in place before setPrmValue runs, and the number is handed over both as a number and
// as text, so one helper serves numeric and text types.
KXPRM_VAL typedValue(DWORD type, LONG number)
{
    KXPRM_VAL v{};
    v.type = type;
    setPrmValue(&v, number, QString::number(number));
    return v;
}

// The amplifier GUID stays zero and the memory is 1, which is why SoloWrite::prmPath builds its
// paths with the null GUID and "1".
tagKXSOLO_ITEM soloItemOf(const QString& device, KXPRM_VAL on, KXPRM_VAL off)
{
    tagKXSOLO_ITEM item{};
    stringToGuid(device, item.device);
    item.mem = 1;
    stringToPrmId(&item.prm, soloAddress);
    item.onValue = on;
    item.offValue = off;
    return item;
}

// The scripted answers read the members below at the time of each call. A test therefore changes
// what the collections hold by assigning to a member, without scripting the answer again.
class AreaMembership : public TranslatorFixture {
protected:
    void SetUp() override
    {
        // DocFixture's SetUp is called directly, so that the model file and TARNEL_APPDIR are in
        // place before createWithTranslator makes the core.
        DocFixture::SetUp();
        const QString appDir = dir.filePath("app");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        QFile model(appDir + "/Devices/SoloAmp");
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(soloModel);
        model.close();
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        createWithTranslator();

        Answer device;
        device.byPath = [this](const QString& path, void* out) {
            // The path of the request is the device's GUID and becomes the record's id. The area
            // is whatever storedArea holds now, so a test can choose the area a move starts from.
            auto* record = static_cast<tagKXDEV*>(out);
            stringToGuid(path, record->id);
            return stringToGuid(storedArea, record->area) ? S_OK : E_FAIL;
        };
        script->script("Devs", "Get", DocGuid::Device, device);
        Answer amps;
        amps.byPath = [this](const QString& path, void* out) {
            // A device outside ampsReadable has an amplifier list that cannot be read, which is
            // different from an empty list.
            if (!ampsReadable.contains(path))
                return E_FAIL;
            auto* list = static_cast<tagKXAMPS*>(out);
            list->count = 1;
            // Allocated with the COM task allocator, as a list handed over to its receiver has to
            // be. It is zeroed because only the id and the description are filled in.
            list->items = static_cast<tagKXAMP*>(CoTaskMemAlloc(sizeof(tagKXAMP)));
            std::memset(list->items, 0, sizeof(tagKXAMP));
            stringToGuid(memberAmp, list->items[0].id);
            list->items[0].desc = toWideString("SoloAmp");
            return S_OK;
        };
        ampsReadable = {lower(memberDevice), lower(otherDevice)};
        script->script("Devs", "GetList", DocGuid::Amplifier, amps);
        Answer area;
        area.byPath = [this](const QString& path, void* out) {
            if (!knownAreas.contains(path))
                return E_FAIL;
            stringToGuid(path, static_cast<tagKXAREA*>(out)->id);
            return S_OK;
        };
        knownAreas = {lower(areaA), lower(areaB)};
        script->script("Areas", "Get", DocGuid::Area, area);
        Answer parameter;
        parameter.byPath = [this](const QString& path, void* out) {
            if (missing.contains(path))
                return E_FAIL;
            // The stored value is 99 in the type the test selects. It comes back as the third
            // number of the lines in inserted, which shows that an item takes over the parameter's
            // present value.
            static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot] = typedValue(parameterType, 99);
            return S_OK;
        };
        script->script("Devs", "Get", DocGuid::Parameter, parameter);
        Answer insert;
        insert.inspect = [this](const void* record) {
            const auto& item = *static_cast<const tagKXSOLO_ITEM*>(record);
            // One line for each item, as "type on/off/value". An Int16 item with on 1, off 0 and a
            // present value of 99 reads "2 1/0/99".
            inserted << QString("%1 %2/%3/%4")
                            .arg(item.onValue.type)
                            .arg(KXDocCore::prmValText(item.onValue), KXDocCore::prmValText(item.offValue),
                                 KXDocCore::prmValText(item.value));
        };
        script->script("Areas", "Insert", Solo::itemType, insert);
    }
    // "Broadcast <path>" and "Insert <path>" of the area collection, in order.
    QStringList areaWork() const
    {
        // Reads and Sets are left out, and both kinds of call share one list, so a comparison also
        // proves that the broadcast comes before the inserts.
        QStringList work;
        for (const Call& call : script->callsOf("Areas")) {
            if (call.op == "Broadcast" || call.op == "Insert")
                work << call.op + " " + call.path;
        }
        return work;
    }
    HRESULT moveTo(const QString& area)
    {
        // The device sits at the start of a full record area because the event list reads its
        // input as a whole area; a bare tagKXDEV would be read past its end.
        KXRecordArea record{};
        auto* device = reinterpret_cast<tagKXDEV*>(record.bytes);
        stringToGuid(memberDevice, device->id);
        stringToGuid(area, device->area);
        return setInWrite(DocGuid::Device, memberDevice, record.bytes);
    }

    QString storedArea = areaA;
    QStringList ampsReadable;
    QStringList knownAreas;
    QStringList missing;
    DWORD parameterType = KXPrmType::Int16;
    QStringList inserted;
};

// The core has to compare the area in the written record with the stored one. From A to B it
// broadcasts "A/device" once, then inserts one solo item for each of the model's two memories
// under B. A null GUID on either side drops that side's half, and equal areas cause no area work.
TEST_F(AreaMembership, AMoveLeavesTheOldAreaThenRegistersTheAmplifiersWithTheNewOne)
{
    const QString device = lower(memberDevice);
    const QStringList intoB = {"Insert " + itemKey(areaB, memberDevice, memberAmp, 1),
                               "Insert " + itemKey(areaB, memberDevice, memberAmp, 2)};
    const struct {
        QString from;
        QString to;
        QStringList work;
    } cases[] = {
        {areaA, areaA, {}},
        {areaA, areaB, QStringList{"Broadcast " + lower(areaA) + "/" + device} + intoB},
        {areaA, kxNullGuidText, {"Broadcast " + lower(areaA) + "/" + device}},
        {kxNullGuidText, areaB, intoB},
        // An area that cannot be read gets no registrations.
        {areaA, unknownArea, {"Broadcast " + lower(areaA) + "/" + device}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " -> " + c.to).toStdString());
        storedArea = c.from;
        script->calls.clear();
        ASSERT_EQ(moveTo(c.to), S_OK);
        EXPECT_EQ(areaWork(), c.work);
        int stores = 0;
        // Counts the Set calls for the device type: the comparison adds 1 when true and 0 when
        // false.
        for (const Call& call : script->callsOf("Devs"))
            stores += call.op == "Set" && call.type == text(DocGuid::Device);
        EXPECT_EQ(stores, 1) << "the device is stored whatever its areas make of it";
    }
    // A refused write moves nothing.
    script->script("Devs", "Set", DocGuid::Device, {E_FAIL});
    script->calls.clear();
    // storedArea is still areaA from the last case, so this would be a real move from A to B if
    // the write were accepted. The empty list below shows that the area work depends on the store
    // succeeding.
    EXPECT_EQ(moveTo(areaB), E_FAIL);
    EXPECT_TRUE(areaWork().isEmpty());
}

// The description's numbers are converted to the type the parameter has. Memory 2 uses its later
// element, on -10 and off 5, and as UInt8 the -10 wraps to 256 - 10 = 246. For a text parameter on
// and off stay empty, while the present value 99 is still taken over.
TEST_F(AreaMembership, SoloItemsTakeTheDescriptionsValuesInTheParametersOwnType)
{
    const struct {
        DWORD type;
        // "type on/off/request" of memory 1's item, then memory 2's.
        QStringList items;
    } cases[] = {
        {KXPrmType::Int16, {"2 1/0/99", "2 -10/5/99"}},
        {KXPrmType::UInt8, {"4 1/0/99", "4 246/5/99"}},
        {KXPrmType::Float, {"10 1/0/99", "10 -10/5/99"}},
        {KXPrmType::Text, {"11 //99", "11 //99"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        parameterType = c.type;
        inserted.clear();
        script->calls.clear();
        ASSERT_EQ(core->registerAmplifier(lower(areaA), lower(memberDevice), lower(memberAmp), "SoloAmp"), S_OK);
        EXPECT_EQ(inserted, c.items);
        EXPECT_EQ(areaWork(), (QStringList{"Insert " + itemKey(areaA, memberDevice, memberAmp, 1),
                                           "Insert " + itemKey(areaA, memberDevice, memberAmp, 2)}));
    }
}

TEST_F(AreaMembership, RegistrationStopsAtAMissingParameterAndFailsOnARefusedInsert)
{
    // The first parameter in key order is missing: no item at all, no error.
    missing = {lower(QStringList{memberDevice, memberAmp, "1", soloAddress}.join('/'))};
    // Memory 2's parameter could be read, yet it gets no item either: the first missing parameter
    // ends the registration, and the result is still S_OK.
    EXPECT_EQ(core->registerAmplifier(lower(areaA), lower(memberDevice), lower(memberAmp), "SoloAmp"), S_OK);
    EXPECT_TRUE(areaWork().isEmpty());

    missing.clear();
    script->script("Areas", "Insert", Solo::itemType, {E_FAIL});
    EXPECT_EQ(core->registerAmplifier(lower(areaA), lower(memberDevice), lower(memberAmp), "SoloAmp"), E_FAIL);
    // One call only: after the refused insert for memory 1, memory 2 is not tried.
    EXPECT_EQ(areaWork().size(), 1);

    // Only a plain model name of the devices folder is read.
    for (const QString& name : {QString("../Devices/SoloAmp"), QString("Missing"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        script->calls.clear();
        // The first name would lead back to the existing model file if it were simply appended to
        // the folder, so its failure shows that the name itself is checked. No collection is
        // called for any of the three names.
        EXPECT_EQ(core->registerAmplifier(lower(areaA), lower(memberDevice), lower(memberAmp), name), E_FAIL);
        EXPECT_TRUE(script->calls.isEmpty());
    }
}

// A device record carries its own area, so its items go under areaB although the stored area is
// areaA. An amplifier record carries none, so its items go under the stored area of the device in
// the path. Items of the device itself have the null GUID in the amplifier's place.
TEST_F(AreaMembership, InsertedDevicesAndAmplifiersRegisterInTheirDevicesArea)
{
    KXRecordArea record{};
    auto* device = reinterpret_cast<tagKXDEV*>(record.bytes);
    stringToGuid(memberDevice, device->id);
    stringToGuid(areaB, device->area);
    device->desc = toWideString("SoloAmp");
    DocPath devicePath(memberDevice);
    ASSERT_EQ(list->Insert(&DocGuid::Device, devicePath.record(), record.bytes, nullptr), S_OK);
    // The description is still the test's after the Insert and is freed here; the same holds for
    // the amplifier's below, which is used for two inserts first.
    CoTaskMemFree(device->desc);
    EXPECT_EQ(areaWork(), (QStringList{"Insert " + itemKey(areaB, memberDevice, kxNullGuidText, 1),
                                       "Insert " + itemKey(areaB, memberDevice, kxNullGuidText, 2)}));

    // The amplifier's key is its record's GUID, whether or not the path names it.
    KXRecordArea ampRecord{};
    auto* amp = reinterpret_cast<tagKXAMP*>(ampRecord.bytes);
    stringToGuid(memberAmp, amp->id);
    amp->desc = toWideString("SoloAmp");
    for (const QString& path : {memberDevice, memberDevice + "/" + memberAmp}) {
        SCOPED_TRACE(path.toStdString());
        script->calls.clear();
        DocPath ampPath(path);
        ASSERT_EQ(list->Insert(&DocGuid::Amplifier, ampPath.record(), ampRecord.bytes, nullptr), S_OK);
        EXPECT_EQ(areaWork(), (QStringList{"Insert " + itemKey(areaA, memberDevice, memberAmp, 1),
                                           "Insert " + itemKey(areaA, memberDevice, memberAmp, 2)}));
    }
    CoTaskMemFree(amp->desc);
}

// The member device's amplifier list fails and is passed over without an error, and the other
// device still registers under its own area, B. Only a failure to read the device list itself
// makes the whole call fail.
TEST_F(AreaMembership, EveryAmplifierRegistersAgainExceptWhereTheListCannotBeRead)
{
    Answer devices;
    devices.fill = [](void* out) {
        auto* list = static_cast<tagKXDEVS*>(out);
        list->count = 2;
        list->items = static_cast<tagKXDEV*>(CoTaskMemAlloc(2 * sizeof(tagKXDEV)));
        std::memset(list->items, 0, 2 * sizeof(tagKXDEV));
        stringToGuid(memberDevice, list->items[0].id);
        stringToGuid(areaA, list->items[0].area);
        stringToGuid(otherDevice, list->items[1].id);
        stringToGuid(areaB, list->items[1].area);
    };
    script->script("Devs", "GetList", DocGuid::Device, devices);
    // Leaves out the first device of the list, so the test also shows that the loop goes on after
    // a failure.
    ampsReadable = {lower(otherDevice)};
    EXPECT_EQ(core->registerAllAmplifiers(), S_OK);
    EXPECT_EQ(areaWork(), (QStringList{"Insert " + itemKey(areaB, otherDevice, memberAmp, 1),
                                       "Insert " + itemKey(areaB, otherDevice, memberAmp, 2)}));

    script->script("Devs", "GetList", DocGuid::Device, {E_FAIL});
    EXPECT_EQ(core->registerAllAmplifiers(), E_FAIL);
}

// The area holds solo items for the member and the other device.
class SoloWrite : public AreaMembership {
protected:
    void SetUp() override
    {
        // The full base setup runs first; the parameter answer scripted below then takes the place
        // of its constant 99.
        AreaMembership::SetUp();
        items = {soloItemOf(memberDevice, typedValue(KXPrmType::Int16, 10), typedValue(KXPrmType::Int16, 0)),
                 soloItemOf(otherDevice, typedValue(KXPrmType::Int16, 20), typedValue(KXPrmType::Int16, 256))};
        scriptSoloItems(items);
        script->script("Areas", "Set", Solo::stateType, {S_OK, soloStateChanged});
        Answer read;
        read.byPath = [this](const QString& path, void* out) {
            // A path missing from current gives a default-constructed value, so a test sets each
            // parameter whose comparison matters.
            static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot] = current.value(path);
            return S_OK;
        };
        script->script("Devs", "Get", DocGuid::Parameter, read);
        Answer status;
        status.fill = [](void* out) { *static_cast<LONG*>(out) = 3; };
        script->script("Devs", "Get", DocGuid::DeviceStatus, status);
    }
    // Names the same parameter as soloItemOf: null amplifier, memory 1, the shared address.
    QString prmPath(const QString& device) const
    {
        return lower(QStringList{device, kxNullGuidText, "1", soloAddress}.join('/'));
    }

    std::vector<tagKXSOLO_ITEM> items;
    QMap<QString, KXPRM_VAL> current;
};

// A first word of 0 writes the on values and 1 writes the off values, skipping parameters that
// already hold them. With 10 and 0 present, solo (10 and 20) writes only the other device's 20.
// Release (0 and 256) writes both: the Int16 values 0 and 256 have equal low bytes, so a
// comparison of one byte would miss the second. The writes do not update current, so both cases
// start from the same values.
TEST_F(SoloWrite, SoloAndReleaseWriteOnlyTheValuesThatDifferAsAWhole)
{
    const QString member = prmPath(memberDevice);
    const QString other = prmPath(otherDevice);
    // The member already has its solo value; 0 shares its first byte with 256.
    current[member] = typedValue(KXPrmType::Int16, 10);
    current[other] = typedValue(KXPrmType::Int16, 0);
    const struct {
        DWORD firstWord;
        QStringList writes;
    } cases[] = {
        {0, {other + "=20"}},
        {1, {member + "=0", other + "=256"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstWord);
        translator.sent.clear();
        script->calls.clear();
        sink1.notes.clear();
        const tagKXSOLO state{c.firstWord, 0};
        KXRecordArea record{};
        // Copied into a zeroed record area, since the write reads a whole area and not just the
        // two words of the state.
        std::memcpy(record.bytes, &state, sizeof state);
        ASSERT_EQ(setInWrite(DocGuid::SoloState, areaA, record.bytes), S_OK);
        EXPECT_EQ(sentValues(), c.writes);
        QStringList paths;
        // Cuts "path=value" down to the path. Each value sent to the Translator must also be
        // stored in the device collection, in the same order.
        for (const QString& w : c.writes)
            paths << w.section('=', 0, 0);
        EXPECT_EQ(storedPaths(), paths);
        // Only the state's own change is announced.
        EXPECT_EQ(sink1.events(), (QStringList{text(soloStateChanged), text(DocGuid::EndOfUpdate)}));
        const QList<Call> areaSets = [this] {
            QList<Call> sets;
            for (const Call& call : script->callsOf("Areas"))
                if (call.op == "Set")
                    sets << call;
            return sets;
        }();
        // The state is stored once, under the area's path, however many parameters were written.
        ASSERT_EQ(areaSets.size(), 1);
        EXPECT_EQ(areaSets[0].path, lower(areaA));
    }
}

// Both reads must succeed before anything is written: first the area's solo state, then its list
// of items. A failure of either is returned, with no parameter stored or sent and no state set.
TEST_F(SoloWrite, AnAreaWithoutSoloStateOrItemsChangesNothing)
{
    KXRecordArea state{};
    script->script("Areas", "Get", Solo::stateType, {E_FAIL});
    EXPECT_EQ(setInWrite(DocGuid::SoloState, areaA, state.bytes), E_FAIL);
    // The state can now be read, so the next failure comes from the item list alone.
    script->script("Areas", "Get", Solo::stateType, {S_OK});
    script->script("Areas", "GetList", Solo::itemType, {E_FAIL});
    EXPECT_EQ(setInWrite(DocGuid::SoloState, areaA, state.bytes), E_FAIL);
    EXPECT_TRUE(storedPaths().isEmpty());
    EXPECT_TRUE(translator.sent.isEmpty());
    for (const Call& call : script->callsOf("Areas"))
        EXPECT_NE(call.op, "Set");
}

// The reset runs against the document's own area collection.
class AreaReset : public TranslatorFixture {
protected:
    void SetUp() override
    {
        // No recording servers are registered here, so the inserts and removals act on a real
        // collection and areaCount reads its actual contents.
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Ordinary);
        ASSERT_NE(core, nullptr);
    }
    ULONG areaCount()
    {
        KXAreaData all;
        // The empty path names no single area, so the request covers the whole collection.
        DocPath any(QString{});
        EXPECT_EQ(list->GetList(&DocGuid::Area, any.record(), all.list()), S_OK);
        return all.count();
    }
};

TEST_F(AreaReset, EveryAreaGoesAndTheResetIsAnnouncedWhateverTheTranslatorSays)
{
    KXAreaInfo second;
    stringToGuid(areaB, second.record()->id);
    KXRecordArea record{};
    // Only the bytes are copied, so any pointer in the record still belongs to second, which
    // outlives the Insert.
    std::memcpy(record.bytes, second.record(), sizeof(tagKXAREA));
    DocPath areaPath(areaB);
    ASSERT_EQ(list->Insert(&DocGuid::Area, areaPath.record(), record.bytes, nullptr), S_OK);
    // Two after a single insert: the new document already has one area, and the reset has to
    // remove that one too.
    ASSERT_EQ(areaCount(), 2u);

    // A Translator that does not know the request, then none at all.
    translator.result = E_NOTIMPL;
    core->setTranslator(&translator);
    KXRecordArea none{};
    sink1.notes.clear();
    // The write succeeds although the Translator answers E_NOTIMPL: its result affects neither the
    // removal of the areas nor the announcement.
    EXPECT_EQ(setInWrite(DocGuid::AreaReset, QString(), none.bytes), S_OK);
    EXPECT_EQ(areaCount(), 0u);
    EXPECT_EQ(sink1.events(), (QStringList{text(DocGuid::AreaReset), text(DocGuid::EndOfUpdate)}));
    ASSERT_EQ(translator.sent.size(), 1);
    EXPECT_EQ(translator.sent[0].command, "{10026104-FCDF-4E26-B82B-6039353518D9}");
    // The request is a bare command, with size 0 and no data pointer.
    EXPECT_EQ(translator.sent[0].size, 0);
    EXPECT_FALSE(translator.sent[0].hasData);

    core->setTranslator(nullptr);
    sink1.notes.clear();
    // This second reset finds no areas left and no Translator, yet it succeeds and is announced
    // just like the first.
    EXPECT_EQ(setInWrite(DocGuid::AreaReset, QString(), none.bytes), S_OK);
    EXPECT_EQ(sink1.events(), (QStringList{text(DocGuid::AreaReset), text(DocGuid::EndOfUpdate)}));
}

} // namespace
