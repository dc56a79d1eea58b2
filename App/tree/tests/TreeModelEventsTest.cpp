// The tree model kept current by the document's notifications, as the tree
// window hands them over.
#include "TreeModelTestSupport.h"

#include "AppGuids.h"
#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

const QString noGuid = QString::fromLatin1(kxNullGuidText);
// What the Translator reports through the document.
const GUID requestResult = kxGuid("{57EFDECB-EDDC-4C43-ACED-24B5E2E58C3B}");
// Both GUIDs have a row in the fixture's mapping table: requestResult arrives as code 1047 and
// logRecord as 1040.
const GUID logRecord = kxGuid("{47F2DF9F-9466-44D3-9B35-63991F36AB0C}");

// The codes of the dispatch results that came back false.
QList<int> refused(const QList<std::pair<int, bool>>& results)
{
    QList<int> codes;
    for (const auto& [code, ok] : results) {
        if (!ok)
            codes << code;
    }
    return codes;
}

// Keeps the order of delivery, so a test can compare the whole sequence of events as well as look
// for one code.
QList<int> codesOf(const QList<std::pair<int, bool>>& results)
{
    QList<int> codes;
    for (const auto& result : results)
        codes << result.first;
    return codes;
}

} // namespace

// Each test starts with a model already attached to a project without areas or devices. Changes
// are then made in the document and reach the model only when the test calls deliver, which lets a
// test look at the model between two events.
class TreeModelEvents : public TreeModelFixture {
protected:
    void SetUp() override
    {
        TreeModelFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(attachModel());
        // Drops whatever was collected while attaching, so the first deliver of a test returns
        // only what the test itself caused.
        discard();
    }

    // Reads the document's present record, which can be ahead of the model's copy while
    // notifications wait. A failed read marks the test as failed but still returns a record.
    KXDevInfo readDevice(const QString& id)
    {
        KXDevInfo device;
        KXStrInfo path(id);
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        return KXDevInfo(*device.record());
    }

    void writeDevice(const QString& id, const GUID& area, const QString& label)
    {
        KXDevInfo device;
        KXStrInfo path(id);
        // The stored record is read first so that the fields other than area and label are written
        // back unchanged.
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        device.record()->area = area;
        device.setLabel(label);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    }

    QString ownLabel(const QString& id) const
    {
        // The label comes from the amp under the null GUID, not from the device record; the two
        // can differ, as the area moves show. The device must be in the model, as the result of
        // findDevice is used unchecked.
        const CTreeAmp* own = model->findDevice(id)->findAmp(noGuid);
        return own ? wideToString(own->info()->record()->label) : QStringLiteral("(none)");
    }
};

TEST_F(TreeModelEvents, AreasAndDevicesFollowTheDocument)
{
    addArea(areaGuid(1), QStringLiteral("Stage"));
    addArea(areaGuid(2), QStringLiteral("Wings"));
    EXPECT_EQ(codesOf(deliver()), (QList<int>{1003, 1003}));
    // The two added areas and the default one.
    EXPECT_EQ(model->areaCount(), 3);
    const QString stage = guidToString(areaGuid(1));
    const QString wings = guidToString(areaGuid(2));

    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"));
    EXPECT_TRUE(refused(deliver()).isEmpty());
    const CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(model->devicesOfArea(stage), QStringList{deviceId(1)});
    EXPECT_EQ(device->amps().keys(), QStringList{noGuid});

    // The same device again is refused and leaves the entry as it was.
    const KXDevInfo again = readDevice(deviceId(1));
    // Kind 17 is the payload kind the mapping table gives the device events. Dispatching directly
    // bypasses the document, which is how the same insertion can arrive twice.
    const NotifyData inserted(17, deviceId(1), again.area());
    EXPECT_FALSE(model->dispatch(TreeEvent::DeviceInserted, &inserted));
    // Comparing the pointers shows that the entry was kept and not replaced by an equal one.
    EXPECT_EQ(model->findDevice(deviceId(1)), device);
    EXPECT_EQ(model->devicesOfArea(stage), QStringList{deviceId(1)});

    // A change within the area renames the device-level amp ...
    writeDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack 2"));
    EXPECT_TRUE(codesOf(deliver()).contains(1008));
    EXPECT_EQ(ownLabel(deviceId(1)), QStringLiteral("Rack 2"));
    // ... a move between known areas moves it and keeps that label.
    writeDevice(deviceId(1), areaGuid(2), QStringLiteral("Rack 3"));
    deliver();
    EXPECT_TRUE(model->devicesOfArea(stage).isEmpty());
    EXPECT_EQ(model->devicesOfArea(wings), QStringList{deviceId(1)});
    EXPECT_EQ(ownLabel(deviceId(1)), QStringLiteral("Rack 2"));
    // The record takes the new label although the own amp still says "Rack 2". The pointer taken
    // at the insertion is still good, since a move does not create the device anew.
    EXPECT_EQ(wideToString(device->info()->record()->label), QStringLiteral("Rack 3"));
    // A move to an area the model does not hold replaces the record only.
    writeDevice(deviceId(1), areaGuid(9), QStringLiteral("Rack 4"));
    deliver();
    EXPECT_EQ(guidToString(device->info()->record()->area), guidToString(areaGuid(9)));
    // The record now names area 9, yet the list of the last known area still holds the device.
    EXPECT_EQ(model->devicesOfArea(wings), QStringList{deviceId(1)});

    // Removed while its record names that unknown area: the model keeps it.
    KXStrInfo path(deviceId(1));
    // Read afresh so that the removal carries area 9, the area the model does not hold.
    KXDevInfo record = readDevice(deviceId(1));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
    EXPECT_TRUE(codesOf(deliver()).contains(1007));
    EXPECT_EQ(model->findDevice(deviceId(1)), device);

    // A device in a known area goes from the area and the table.
    addDevice(deviceId(2), areaGuid(2));
    deliver();
    ASSERT_EQ(model->devicesOfArea(wings), (QStringList{deviceId(1), deviceId(2)}));
    KXStrInfo second(deviceId(2));
    KXDevInfo secondRecord = readDevice(deviceId(2));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, second.record(), secondRecord.record()));
    deliver();
    EXPECT_EQ(model->findDevice(deviceId(2)), nullptr);
    EXPECT_EQ(model->devicesOfArea(wings), QStringList{deviceId(1)});
    // Device 1 is still counted here from its last known area, so removing device 2 leaves one.
    EXPECT_EQ(model->findArea(wings)->deviceCount(), 1);

    // Areas are renamed and removed; their devices stay in the table.
    KXAreaInfo area;
    // The id stays the same and only the name changes, so the document reports one changed area,
    // code 1005, and the model finds it under the old key.
    area.record()->id = areaGuid(2);
    area.setName(QStringLiteral("Balcony"));
    KXStrInfo areaPath(wings);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Area, areaPath.record(), area.record()));
    EXPECT_EQ(codesOf(deliver()), QList<int>{1005});
    EXPECT_EQ(model->findArea(wings)->name(), QStringLiteral("Balcony"));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Area, areaPath.record(), area.record()));
    EXPECT_TRUE(codesOf(deliver()).contains(1004));
    EXPECT_EQ(model->findArea(wings), nullptr);
    // The default area and Stage are left of the three.
    EXPECT_EQ(model->areaCount(), 2);
    EXPECT_NE(model->findDevice(deviceId(1)), nullptr);
}

TEST_F(TreeModelEvents, AmpsNumbersAndChannelLabels)
{
    // Area 1 is not added in this test, so the device is listed in the default area;
    // collectAreaPaths relies on that further down.
    addDevice(deviceId(1), areaGuid(1));
    addNumberedAmp(deviceId(1), ampId(1), 3);
    addNumberedAmp(deviceId(1), ampId(2), 3);
    // The device-inserted event takes only amps numbered 0 ...
    EXPECT_TRUE(refused(deliver(1)).isEmpty());
    // Three notifications were waiting and deliver(1) handed over the first, so the model knows
    // the device while both amp events are still queued.
    CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->amps().keys(), QStringList{noGuid});
    // ... the amp-inserted events bring the others, and their clash.
    EXPECT_EQ(codesOf(deliver()), (QList<int>{1009, 1009}));
    // The device's own amp and the two inserted ones.
    EXPECT_EQ(device->amps().size(), 3);
    QStringList clashing;
    device->clashingAmps(clashing);
    EXPECT_EQ(clashing, (QStringList{ampId(1), ampId(2)}));

    KXAmpInfo amp;
    KXStrInfo ampPath(appendPath(deviceId(1), ampId(2)));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()));
    // Moving amp 2 from number 3 to 4 ends the clash for both amps, so the mark of amp 1 must go
    // as well although its own record did not change.
    amp.record()->no = 4;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()));
    EXPECT_TRUE(codesOf(deliver()).contains(1011));
    EXPECT_EQ(device->findAmp(ampId(2))->info()->record()->no, 4);
    EXPECT_EQ(device->findAmp(ampId(1))->numberClash(), 0);
    EXPECT_EQ(device->findAmp(ampId(2))->numberClash(), 0);

    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Amplifier, ampPath.record(), amp.record()));
    EXPECT_TRUE(codesOf(deliver()).contains(1010));
    EXPECT_EQ(device->findAmp(ampId(2)), nullptr);

    // An amp of a labelled model reads one label per channel; a channel whose
    // read fails gets an empty one.
    const QString labelled = appendPath(deviceId(1), ampId(3));
    // Channel 2 is left out to make its read fail. The keys count channels from 0, the names from
    // 1: the text for channel 1, "L1", ends up under key 2, and key 3 stays empty.
    for (int channel : {0, 1, 3}) {
        overlay->parameterTexts.insert(QStringLiteral("%1/17|100/11/%2/2/3/4|255").arg(labelled).arg(channel),
                                       QStringLiteral("L%1").arg(channel));
    }
    // The texts above have to be in place before the event is delivered, because the model reads
    // the labels while it takes in the amp.
    addNumberedAmp(deviceId(1), ampId(3), 1, TreeModels::labelled);
    deliver();
    const CTreeAmp* named = device->findAmp(ampId(3));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->names().keys(), (QList<quint16>{1, 2, 3, 4}));
    EXPECT_EQ(named->names().values(), (QStringList{"L0", "L1", "", "L3"}));

    GUID dev{};
    GUID ampGuid{};
    stringToGuid(deviceId(1), dev);
    stringToGuid(ampId(3), ampGuid);
    quint32 deviceNumber = 0;
    quint32 ampNumber = 0;
    QString label;
    QString ampModel;
    QString channel;
    // Channels are numbered from 1 here too, so 2 gives "L1".
    ASSERT_TRUE(model->getChannelInfo(dev, ampGuid, 2, deviceNumber, ampNumber, label, ampModel, channel));
    EXPECT_EQ(channel, QStringLiteral("L1"));
    EXPECT_EQ(ampModel, TreeModels::labelled);

    QStringList l1;
    QStringList l2;
    EXPECT_TRUE(model->collectAreaPaths(noGuid, l1, l2));
    // Amp 1 is still on the device but its model has no labels, and it adds no path. The labelled
    // amp gives its "/0" path to the first list and one path for each of its four channels to the
    // second.
    EXPECT_EQ(l1, QStringList{labelled + "/0"});
    EXPECT_EQ(l2, (QStringList{labelled + "/1", labelled + "/2", labelled + "/3", labelled + "/4"}));
    // Area 5 is unknown to the model, which is reported as false.
    EXPECT_FALSE(model->collectAreaPaths(guidToString(areaGuid(5)), l1, l2));
}

TEST_F(TreeModelEvents, ParameterListsSetChannelLabels)
{
    addDevice(deviceId(1), areaGuid(1));
    // The amp is of the plain model, which has no channel labels of its own; the parameter list
    // names its channels all the same.
    addNumberedAmp(deviceId(1), ampId(1), 1);
    deliver();
    const CTreeAmp* amp = model->findDevice(deviceId(1))->findAmp(ampId(1));
    ASSERT_NE(amp, nullptr);

    struct Entry {
        WORD channel;
        const char* text; // null: a number, not a text
    };
    // Channel 1 comes twice and the later text wins, so "Second" replaces "Two". Channel 3 carries
    // a number and gets an empty label.
    const Entry entries[] = {{0, "One"}, {1, "Two"}, {2, "Three"}, {1, "Second"}, {3, nullptr}};
    // The records pushed below are plain copies that share their text pointers with these holders,
    // so the holders stay in scope for as long as the records are used.
    std::array<KXPrmInfo, std::size(entries)> holders;
    std::vector<tagKXPRM> records;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        tagKXPRM* prm = holders[i].record();
        prm->id.x = entries[i].channel;
        KXPRM_VAL& value = prm->vals[kxPrmValueSlot];
        if (entries[i].text) {
            value.type = KXPrmType::Text;
            value.value.str = toWideString(QString::fromLatin1(entries[i].text));
        } else {
            value.type = KXPrmType::UInt32;
            // The type must decide how the value is read; this number is not a text and must not
            // be taken for one.
            value.value.u32 = 0xDEADBEEF;
        }
        records.push_back(*prm);
    }
    const tagKXPRMS array{ULONG(records.size()), records.data()};
    // The path is the amp's followed by memory 17 and the address start 100/11, the same place the
    // labelled model names for its channel labels. Kind 36 marks a parameter list.
    const NotifyData labels(36, appendPath(deviceId(1), ampId(1)) + "/17/100/11", array);
    EXPECT_TRUE(model->dispatch(TreeEvent::ParameterList, &labels));
    EXPECT_EQ(amp->names().keys(), (QList<quint16>{1, 2, 3, 4}));
    EXPECT_EQ(amp->names().values(), (QStringList{"One", "Second", "Three", ""}));

    // First an unknown device, then an unknown amp of a known device. The event counts as handled
    // in both cases, while the direct call to setAmpNames reports that nothing was set.
    for (const QString& path : {appendPath(deviceId(9), ampId(1)), appendPath(deviceId(1), ampId(9))}) {
        const NotifyData elsewhere(36, path, array);
        EXPECT_TRUE(model->dispatch(TreeEvent::ParameterList, &elsewhere));
        EXPECT_FALSE(model->setAmpNames(path, quint16(records.size()), records.data()));
    }
    EXPECT_EQ(amp->names().size(), 4);
}

TEST_F(TreeModelEvents, IdentifyLogMarksAndDeviceStatus)
{
    addDevice(deviceId(1), areaGuid(1));
    addNumberedAmp(deviceId(1), ampId(1), 1);
    deliver();
    const CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    const CTreeAmp* amp = device->findAmp(ampId(1));
    // Results for the device as a whole are addressed to its null amp.
    const QString devicePath = appendPath(deviceId(1), noGuid);

    struct ResultCase {
        const char* what;
        GUID request;
        DWORD code;
        int identify; // the byte afterwards
    };
    const GUID other = kxGuid("{10026104-FCDF-4E26-B82B-6039353518D9}");
    // A successful Identify flips the flag: 0 becomes 1 in the first case and 1 becomes 0 in the
    // last. Another request or a failure code such as 5 leaves it alone. The cases build on one
    // another, so their order matters.
    const ResultCase results[] = {
        {"identify succeeds", DocGuid::Identify, 0, 1},
        {"another request", other, 0, 1},
        {"identify fails", DocGuid::Identify, 5, 1},
        {"identify succeeds again", DocGuid::Identify, 0, 0},
    };
    for (const ResultCase& c : results) {
        SCOPED_TRACE(c.what);
        KXRESULT result{};
        result.result = c.code;
        result.guid = c.request;
        notify(requestResult, devicePath, int(kxResultRecordSize), &result);
        EXPECT_EQ(codesOf(deliver()), QList<int>{1047});
        EXPECT_EQ(device->iconFlag1(), c.identify);
    }
    KXResultInfo identified;
    identified.record()->guid = DocGuid::Identify;
    // A result for an unknown device is accepted by dispatch, though onResult itself returns
    // false.
    const NotifyData unknown(37, appendPath(deviceId(9), noGuid), identified.area());
    EXPECT_TRUE(model->dispatch(TreeEvent::RequestResult, &unknown));
    EXPECT_FALSE(model->onResult(deviceId(9), *identified.record()));

    // The table left the flag at 0, so this further success raises it to 1 again. The three
    // notifications set one mark each, which gives the status checks below something to clear.
    notify(requestResult, devicePath, int(kxResultRecordSize), identified.record());
    const DWORD on = 1;
    notify(DocGuid::Identify, deviceId(1), sizeof on, &on);
    tagKXLOG log{};
    notify(logRecord, appendPath(deviceId(1), ampId(1)), int(kxLogRecordSize), &log);
    EXPECT_EQ(codesOf(deliver()), (QList<int>{1047, 1052, 1040}));
    EXPECT_EQ(device->iconFlag1(), 1);
    EXPECT_EQ(device->iconFlag2(), 1);
    EXPECT_EQ(amp->logMark(), 1);

    // Status 0 for an amp the device lacks clears nothing; for its amp, all.
    const DWORD offline = 0;
    KXRecordArea status{};
    // The status is the first DWORD of the record area; the remaining bytes stay zero.
    std::memcpy(status.bytes, &offline, sizeof offline);
    const NotifyData elsewhere(51, appendPath(deviceId(1), ampId(9)), status);
    EXPECT_TRUE(model->dispatch(TreeEvent::DeviceStatus, &elsewhere));
    EXPECT_EQ(device->iconFlag1(), 1);
    EXPECT_EQ(amp->logMark(), 1);
    const DWORD online = 3;
    // Status 3 leaves the marks as they are; the status of 0 that follows clears both device flags
    // and the amp's log mark.
    notify(DocGuid::DeviceStatus, appendPath(deviceId(1), ampId(1)), sizeof online, &online);
    deliver();
    EXPECT_EQ(device->iconFlag1(), 1);
    notify(DocGuid::DeviceStatus, appendPath(deviceId(1), ampId(1)), sizeof offline, &offline);
    EXPECT_TRUE(codesOf(deliver()).contains(1045));
    EXPECT_EQ(device->iconFlag1(), 0);
    EXPECT_EQ(device->iconFlag2(), 0);
    EXPECT_EQ(amp->logMark(), 0);
}

TEST_F(TreeModelEvents, OtherCodesAndMissingPayloadsChangeNothing)
{
    addDevice(deviceId(1), areaGuid(1));
    deliver();
    const KXDevInfo record = readDevice(deviceId(1));
    const NotifyData device(17, deviceId(1), record.area());
    // These codes must be accepted and must leave the model as it is, with a valid device payload
    // as well as with none.
    for (int code : {1025, 1026, 1027, 1028, 1029, 1044, 1051, 1060, 1099}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(model->dispatch(code, nullptr));
        EXPECT_TRUE(model->dispatch(code, &device));
    }
    // These codes do change the model when they carry a payload. Without one they still return
    // true, unlike a repeated insertion, which is refused.
    for (int code : {TreeEvent::DeviceInserted, TreeEvent::DeviceRemoved, TreeEvent::AmpInserted}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(model->dispatch(code, nullptr));
    }
    // One device, its own amp and the default area: the state before the loops.
    EXPECT_EQ(model->deviceTable().devices().keys(), QStringList{deviceId(1)});
    EXPECT_EQ(model->findDevice(deviceId(1))->amps().size(), 1);
    EXPECT_EQ(model->areaCount(), 1);
}
