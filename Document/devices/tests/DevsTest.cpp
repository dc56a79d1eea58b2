// Devices and amplifiers in the document: insertion with the common
// amplifier, memories and preset scenes, folder indexes and folders, device
// states and unbinding, the master select.

#include "DeviceTestSupport.h"

#include "Amp.h"
#include "DevDesc.h"
#include "DeviceGuids.h"
#include "FileClockAhead.h"
#include "GuidPath.h"
#include "KXDoc.h"
#include "SharedGuids.h"
#include "PreferenceGuids.h"
#include "PrmValue.h"
#include "RecordRoutines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

QString commonAmp(const QString& device)
{
    // The common amplifier is addressed by the null GUID, so its path is "<device>/<null GUID>".
    return device + "/" + kxNullGuidText;
}

class Devices : public DeviceFixture {
protected:
    // Preset files for both scenes of "TestAmp": memory 1 at -20 dB, memory 2
    // at -30 dB, as a device of the model stores them.
    void makePresets()
    {
        // The number 99 keeps this helper device's key apart from the small numbers the tests use.
        // A failed ASSERT in a void helper like this one leaves only the helper; the calling test
        // continues.
        const QString maker = deviceId(99);
        ASSERT_EQ(insertDevice(maker, "TestAmp"), S_OK);
        ASSERT_EQ(writeAttenuation(commonAmp(maker), 1, -20), S_OK);
        ASSERT_EQ(writeAttenuation(commonAmp(maker), 2, -30), S_OK);
        ASSERT_EQ(storeScene(commonAmp(maker), kStartupScene), S_OK);
        // The path is device index, then amplifier index. It holds only if the document has no
        // device yet, so that the maker gets index 1; its common amplifier is 1 as well.
        const QString stored = setupFolder() + "Devs/1/1/";
        for (const char* mem : {"1", "2"}) {
            const QString presets = appDir + "/Devices/Presets/TestAmp/" + mem + "/";
            ASSERT_TRUE(QDir().mkpath(presets));
            // Both preset scenes are copies of the one stored file, so they carry the same values
            // under different names.
            for (const char* scene : {kStartupScene, kSecondScene})
                ASSERT_TRUE(QFile::copy(stored + mem + "/" + kStartupScene, presets + scene));
        }
        // Removing the maker frees index 1 again, so the first device a test inserts lands in
        // "Devs/1".
        ASSERT_EQ(devs().Remove(&DocGuid::Device, maker.toLower(), nullptr, nullptr), S_OK);
    }

    void setKeepBinding(LONG keep)
    {
        KXPrefInfo preference;
        preference.record()->kind = DocGuid::KeepBindingOffline;
        // The type and the union member filled below have to agree.
        preference.record()->value.type = KXPrmType::Int32;
        preference.record()->value.value.i32 = keep;
        ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
    }

    void bind(const QString& device, const QString& mac)
    {
        // The record is read first so that the binding is the only thing that changes; label,
        // number and area are written back as they were.
        KXDevInfo record;
        DocPath path(device);
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        record.setMac(mac);
        ASSERT_EQ(list->Set(&DocGuid::Device, path.record(), record.record()), S_OK);
    }

    QString macOf(const QString& device)
    {
        KXDevInfo record;
        DocPath path(device);
        EXPECT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        return wideToString(record.record()->mac);
    }

    // Whether "DoubleFs" of the "In" element of the card component `card` in
    // the device's common memory 17 is offered.
    bool offered(const QString& device, WORD card)
    {
        KXPrmInfo prm;
        // The card number is the first part of the parameter's id, so the same element can be
        // asked of either card.
        prm.record()->id = KXPRM_ID{card, 1, 0, 0, 2, 0, 0};
        prm.record()->select = 16;
        DocPath path(commonAmp(device) + "/17");
        EXPECT_EQ(list->Get(&DocGuid::Parameter, path.record(), prm.record()), S_OK);
        // `select` goes in as 16 and is read back as flags: the bit 0x1000000 set means the
        // parameter is not offered.
        return (prm.record()->select & 0x1000000u) == 0;
    }

    // Writes the device's master select, at its own address.
    void selectMaster(const QString& device, int value)
    {
        const QString common = commonAmp(device) + "/17";
        KXPrmInfo select;
        select.record()->id = KXPRM_ID{1, 3, 0, 0, 1, 0, 0};
        select.record()->select = 16;
        DocPath path(common);
        // Reading first gives the value slot its type, which setPrmValue then keeps.
        ASSERT_EQ(list->Get(&DocGuid::Parameter, path.record(), select.record()), S_OK);
        setPrmValue(&select.record()->vals[kxPrmValueSlot], value, QString());
        // The address spells out the id after the memory: {1, 3, 0, 0, 1, 0, 0} becomes
        // "17/1/3/0/0/1/0", without the last number.
        ASSERT_EQ(devs().Set(&DocGuid::Parameter, (common + "/1/3/0/0/1/0").toLower(), select.record(), nullptr), S_OK);
    }

    HRESULT setState(const QString& ampPath, DWORD state)
    {
        // The state is the first DWORD of an otherwise zeroed record.
        KXRecordArea record{};
        std::memcpy(record.bytes, &state, sizeof state);
        DocPath path(ampPath);
        return list->Set(&DocGuid::DeviceStatus, path.record(), record.bytes);
    }
};

TEST_F(Devices, ANewDeviceHasItsCommonAmplifierMemoriesPresetScenesAndItsStartupSceneRecalled)
{
    makePresets();
    // Making the presets inserted and removed a device too; clearing the notes leaves only the
    // events of the insertion below.
    sink1.notes.clear();
    const QString device = deviceId(1);
    const QString amp = commonAmp(device);
    ASSERT_EQ(insertDevice(device, "TestAmp", "Front"), S_OK);
    EXPECT_TRUE(sink1.events().contains(text(DocGuid::DeviceInserted)));

    EXPECT_EQ(ampIds(device), QStringList{kxNullGuidText});
    KXAmpInfo common;
    DocPath ampPath(amp);
    ASSERT_EQ(list->Get(&DocGuid::Amplifier, ampPath.record(), common.record()), S_OK);
    EXPECT_EQ(wideToString(common.record()->desc), "TestAmp");
    EXPECT_EQ(wideToString(common.record()->label), "Front");
    // The ids are ordered as text, not as numbers, so "17" comes before "2".
    EXPECT_EQ(memoryIds(amp), (QStringList{"1", "17", "2", "3"}));

    EXPECT_EQ(sceneIds(amp), (QStringList{kStartupScene, kSecondScene}));
    KXScnInfo startup;
    DocPath startupPath(amp + "/" + kStartupScene);
    ASSERT_EQ(list->Get(&DocGuid::Scene, startupPath.record(), startup.record()), S_OK);
    EXPECT_EQ(startup.record()->flags, 0x00030003u);
    EXPECT_EQ(wideToString(startup.record()->label), "Startup");
    // Only the scene memories 1 and 2 have an item, and its data is the id of the scene itself;
    // memories 3 and 17 contribute nothing.
    EXPECT_EQ(sceneItems(amp + "/" + kStartupScene),
              (QStringList{QString("1=") + kStartupScene, QString("2=") + kStartupScene}));
    // The preset file now lies in the device's own folder: device index 1, amplifier index 1,
    // memory 2.
    EXPECT_TRUE(QFileInfo::exists(setupFolder() + "Devs/1/1/2/" + kSecondScene));

    // The startup scene is recalled and current.
    EXPECT_EQ(readAttenuation(amp, 1), -20);
    EXPECT_EQ(readAttenuation(amp, 2), -30);
    // With a scene recalled and nothing changed since, the word is 0. The tests without a current
    // scene expect 1 here.
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 0u);
    KXScnInfo current;
    ASSERT_EQ(devs().Get(&DocGuid::CurrentState, amp.toLower(), current.record()), S_OK);
    EXPECT_EQ(guidToString(current.record()->id), kStartupScene);
    // The model's master select picks the internal source: 48 kHz.
    EXPECT_EQ(firstWordOf(DocGuid::SamplingFrequency, device), 48000u);
}

TEST_F(Devices, AScenePresetMissingForOneMemoryDropsThatSceneAndKeepsTheOthers)
{
    makePresets();
    // The startup scene comes first; its file of memory 1 is gone, that of
    // memory 2 is there.
    ASSERT_TRUE(QFile::remove(appDir + "/Devices/Presets/TestAmp/1/" + kStartupScene));
    const QString amp = commonAmp(deviceId(1));
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    // A scene needs its preset file in both scene memories. One of two is missing for the startup
    // scene, so it is dropped whole, while the second scene still has both.
    EXPECT_EQ(sceneIds(amp), QStringList{kSecondScene});
    EXPECT_EQ(sceneItems(amp + "/" + kSecondScene),
              (QStringList{QString("1=") + kSecondScene, QString("2=") + kSecondScene}));
    // Nothing was recalled: the dropped startup scene is no current scene.
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 1u);
    KXScnInfo current;
    EXPECT_EQ(devs().Get(&DocGuid::CurrentState, amp.toLower(), current.record()), E_FAIL);
}

TEST_F(Devices, WithoutPresetFilesADeviceHasNoScenesAndKeepsItsDefaults)
{
    const QString amp = commonAmp(deviceId(1));
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    EXPECT_TRUE(sceneIds(amp).isEmpty());
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 1u);
    // Only a parameter of a scene memory changes the project.
    DocPath sceneParameter(amp + "/1/1/5/0/0/1/0");
    DocPath commonParameter(amp + "/17/1/3/0/0/1/0");
    EXPECT_TRUE(core->isProjectParameter(sceneParameter.record()));
    EXPECT_FALSE(core->isProjectParameter(commonParameter.record()));

    // A model whose memories cannot be made leaves no device behind.
    EXPECT_EQ(insertDevice(deviceId(2), "TestBad"), E_FAIL);
    EXPECT_EQ(devs().count(), 1);
    EXPECT_EQ(insertDevice(deviceId(1), "TestAmp"), E_FAIL) << "the key is taken";
    // deviceId(1) still holds index 1, so this device gets 2. Had the failed "TestBad" insertion
    // kept an index, 2 would be taken.
    ASSERT_EQ(insertDevice(deviceId(3), "TestRLQ"), S_OK);
    EXPECT_EQ(devs().folderIndex(deviceId(3).toLower()), 2) << "the failed insertions freed their indexes";
}

TEST_F(Devices, ARemovedDeviceTakesItsFolderAndItsIndexIsReusedCleanly)
{
    const QString first = deviceId(1);
    const QString second = deviceId(2);
    ASSERT_EQ(insertDevice(first, "TestAmp"), S_OK);
    ASSERT_EQ(insertDevice(second, "TestAmp"), S_OK);
    EXPECT_EQ(devs().folderIndex(first.toLower()), 1);
    EXPECT_EQ(devs().folderIndex(second.toLower()), 2);

    // The data files land in the numbered folders.
    KXRecordArea all{};
    // Only the first byte of the zeroed record is set. The same record saves both devices here and
    // the added amplifier further down.
    all.bytes[0] = 15;
    for (const QString& device : {first, second}) {
        DocPath path(commonAmp(device));
        ASSERT_EQ(list->Set(&DocGuid::SaveData, path.record(), all.bytes), S_OK);
    }
    const QString devsFolder = setupFolder() + "Devs/";
    // Data files lie at device index, amplifier index, memory, file name: "1/1/1/current" belongs
    // to memory 1 of the first device's common amplifier.
    ASSERT_TRUE(QFileInfo::exists(devsFolder + "1/1/1/current"));
    ASSERT_TRUE(QFileInfo::exists(devsFolder + "2/1/2/ExBit")) << "memory 2 raises alerts";
    EXPECT_TRUE(QFileInfo::exists(devsFolder + "2/1/1/ExBit")) << "memory 1 holds roles";
    EXPECT_FALSE(QFileInfo::exists(devsFolder + "2/1/17/ExBit"));
    EXPECT_TRUE(QFileInfo::exists(devsFolder + "2/1/1/recallsafe"));

    DocPath firstPath(first);
    KXRecordArea record{};
    ASSERT_EQ(list->Remove(&DocGuid::Device, firstPath.record(), record.bytes), S_OK);
    EXPECT_FALSE(QFileInfo::exists(devsFolder + "1"));
    // The remaining device keeps index 2 and its folder; removal does not renumber.
    EXPECT_TRUE(QFileInfo::exists(devsFolder + "2/1/1/current"));

    const QString third = deviceId(3);
    ASSERT_EQ(insertDevice(third, "TestAmp"), S_OK);
    // Index 2 is still in use, so the smallest free one is 1, the folder the removed device had.
    EXPECT_EQ(devs().folderIndex(third.toLower()), 1);
    EXPECT_FALSE(QFileInfo::exists(devsFolder + "1/1/1/current")) << "no old file meets the new device";

    // An amplifier's index is the smallest free one of its device.
    ASSERT_EQ(insertAmp(third, ampId(1), "TestRLQ"), S_OK);
    EXPECT_EQ(ampIds(third), (QStringList{kxNullGuidText, ampId(1)}));
    EXPECT_EQ(insertAmp(third, ampId(2), "TestBad"), E_FAIL);
    // The failed insertion leaves no entry: the common amplifier and ampId(1) remain.
    EXPECT_EQ(ampIds(third).size(), 2);
    DocPath ampPath(third + "/" + ampId(1));
    ASSERT_EQ(list->Set(&DocGuid::SaveData, ampPath.record(), all.bytes), S_OK);
    // The common amplifier has index 1, so the added one gets 2. The second 2 in the path is its
    // memory.
    EXPECT_TRUE(QFileInfo::exists(devsFolder + "1/2/2/current"));
    ASSERT_EQ(list->Remove(&DocGuid::Amplifier, ampPath.record(), record.bytes), S_OK);
    EXPECT_FALSE(QFileInfo::exists(devsFolder + "1/2"));
    ASSERT_EQ(insertAmp(third, ampId(3), "TestRLQ"), S_OK);
    EXPECT_EQ(ampIds(third).size(), 2);
}

// The rule is a static function of model and two states, so it is tested without a document. The
// cases put the border between states 1 and 2: 3 -> 0 and 2 -> 1 cross it downwards and tell,
// while 3 -> 2 and 1 -> 0 stay on one side and do not.
TEST(AmpStateChange, OnlyAnAmplifierOutsideTheRlqSeriesGoingOfflineTellsMemoryTwo)
{
    const struct {
        const char* desc;
        DWORD from;
        DWORD to;
        bool tells;
    } cases[] = {
        {"TestAmp", 3, 0, true},  {"TestAmp", 2, 1, true},  {"TestAmp", 3, 2, false},
        {"TestAmp", 1, 0, false}, {"TestRLQ", 3, 0, false}, {"TestAmp", 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 -> %3").arg(c.desc).arg(c.from).arg(c.to).toStdString());
        EXPECT_EQ(Amp::tellsMemoryOnStateChange(c.desc, c.from, c.to), c.tells);
    }
}

TEST_F(Devices, GoingOfflineUnbindsADeviceUnlessThePreferenceKeepsIt)
{
    const QString device = deviceId(1);
    const QString amp = commonAmp(device);
    ASSERT_EQ(insertDevice(device, "TestAmp"), S_OK);
    bind(device, "00:11:22:33:44:55");

    ASSERT_EQ(setState(amp, 3), S_OK);
    EXPECT_EQ(firstWordOf(DocGuid::DeviceStatus, amp), 3u);
    EXPECT_EQ(macOf(device), "00:11:22:33:44:55");
    // Cleared after the device went online, so that the list below holds only what going offline
    // sends.
    sink1.notes.clear();
    ASSERT_EQ(setState(amp, 0), S_OK);
    EXPECT_EQ(macOf(device), "");
    // The unbinding is reported before the new state. ASSERT is needed here because the first note
    // is used next.
    ASSERT_EQ(sink1.events(), (QStringList{text(DocGuid::DeviceChanged), text(DocGuid::DeviceStatus)}));
    const Note& unbound = sink1.notes.first();
    // The state was set on the amplifier, but the change of binding is reported for the device.
    EXPECT_EQ(unbound.path, device);
    // The size has to be right before the bytes are viewed as a device record.
    ASSERT_EQ(unbound.size, int(kxDevRecordSize));
    EXPECT_EQ(reinterpret_cast<const tagKXDEV*>(unbound.data.constData())->mac, nullptr);

    // The first half cleared the address, so the device is bound again after the preference
    // changes.
    setKeepBinding(1);
    bind(device, "00:11:22:33:44:55");
    ASSERT_EQ(setState(amp, 3), S_OK);
    ASSERT_EQ(setState(amp, 0), S_OK);
    EXPECT_EQ(macOf(device), "00:11:22:33:44:55");
}

// The Translator writes a device's record, then its word, each time it finds
// the device; only what the project file keeps of a device counts as a
// change of the project.
class DeviceWrites : public Devices {
public:
    std::unique_ptr<KXDocCore> makeCoreFor(KXDoc* doc, const QString& folder) override
    {
        // Keeps the pointer before handing on to the base class, so that the test can reset the
        // modified flag on the document itself.
        document = doc;
        return Devices::makeCoreFor(doc, folder);
    }

protected:
    bool modified()
    {
        // Starts at a value other than 0, so a call that writes nothing does not pass for an
        // unmodified document.
        DWORD flag = 7;
        EXPECT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), &flag), S_OK);
        return flag != 0;
    }

    // Not owned, and null until makeCoreFor has run.
    KXDoc* document = nullptr;
};

TEST_F(DeviceWrites, OnlyWhatTheProjectKeepsOfADeviceMarksItModified)
{
    const QString device = deviceId(1);
    ASSERT_EQ(insertDevice(device, "TestAmp"), S_OK);
    const struct {
        const char* name;
        GUID type;
        std::function<void(tagKXDEV&)> edit;
        bool modified;
    } cases[] = {
        {"the same record", DocGuid::Device, [](tagKXDEV&) {}, false},
        {"the binding to a MAC address", DocGuid::Device,
         [](tagKXDEV& r) {
             // The record owns its strings, so the old one is freed before the pointer is
             // replaced.
             CoTaskMemFree(r.mac);
             r.mac = toWideString(QStringLiteral("02:5A:00:00:00:01"));
         },
         false},
        {"the device's word", DocGuid::DeviceWord, [](tagKXDEV& r) { r.word = 0x1234; }, false},
        {"a label", DocGuid::Device,
         [](tagKXDEV& r) {
             CoTaskMemFree(r.label);
             r.label = toWideString(QStringLiteral("Stage Left"));
         },
         true},
        {"a device ID", DocGuid::Device, [](tagKXDEV& r) { r.no = 9; }, true},
        {"an area", DocGuid::Device, [](tagKXDEV& r) { r.area = kxGuid("{0D9E5D2C-6B47-4C4B-9C7E-3D2B1A0F5E61}"); },
         true},
    };
    // The cases share one device, and each starts from the record the previous one left. The edits
    // that should count differ from what is stored: number 9, for example, replaces the 7 given by
    // insertDevice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KXDevInfo record;
        DocPath path(device);
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        c.edit(*record.record());
        // Reset immediately before the write, so that neither the insertion nor an earlier case
        // can set the flag that is checked.
        document->setModified(false);
        // The whole record is sent under either type; for DeviceWord the case edits only the word.
        ASSERT_EQ(list->Set(&c.type, path.record(), record.record()), S_OK);
        EXPECT_EQ(modified(), c.modified);
    }
}

TEST_F(Devices, UnbindingOfflineDevicesClearsOnlyThoseAtStateZero)
{
    const QString offline = deviceId(1);
    const QString online = deviceId(2);
    for (const QString& device : {offline, online}) {
        ASSERT_EQ(insertDevice(device, "TestAmp"), S_OK);
        // The address is plain text made from the device's id, so the check below can tell whose
        // binding survived.
        bind(device, "mac of " + device);
    }
    // The other device is given no state and counts as offline at 0.
    ASSERT_EQ(setState(commonAmp(online), 3), S_OK);
    sink1.notes.clear();
    DocPath none("");
    KXRecordArea record{};
    ASSERT_EQ(list->Set(&DocGuid::UnbindOffline, none.record(), record.bytes), S_OK);
    EXPECT_EQ(macOf(offline), "");
    EXPECT_EQ(macOf(online), "mac of " + online);
    // Exactly one event: the online device is not reported, and no state changes.
    EXPECT_EQ(sink1.events(), QStringList{text(DocGuid::DeviceChanged)});
}

TEST_F(Devices, MasterSelectSlot2OffersOnlyTheCardOfSlotTwo)
{
    const QString device = deviceId(1);
    ASSERT_EQ(insertDevice(device, "TestAmp"), S_OK);
    EXPECT_FALSE(offered(device, 2)) << "the internal source offers no card";
    EXPECT_FALSE(offered(device, 3));

    // The value is not a slot number: 1 brings out the card of slot 2 here, and the same 1 brings
    // out slot 3 once the description says so in the next test.
    selectMaster(device, 1);
    EXPECT_TRUE(offered(device, 2));
    EXPECT_FALSE(offered(device, 3));

    // Going back to the internal source withdraws the card again, so the offer follows each write.
    selectMaster(device, 0);
    EXPECT_FALSE(offered(device, 2));
}

TEST_F(Devices, EachNewDeviceTakesTheMasterSelectOfItsDescriptionAsTheFileIsNow)
{
    // The file counts as settled at once, so that what is read of it is kept.
    const FileClockAhead settled;
    const QString path = appDir + "/Devices/TestAmp";
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The original text is kept in memory because the loop below replaces the file it came from.
    const QByteArray fixture = original.readAll();
    original.close();
    // Each version replaces the file, as an installation does.
    const struct {
        const char* slot;
        WORD offered;
        WORD withdrawn;
    } versions[] = {{"Slot2", 2, 3}, {"Slot3", 3, 2}, {"Slot2", 2, 3}};
    // Runs on through both passes so that no device key repeats: three devices inserted alone,
    // then two for each of three versions, nine in all.
    int n = 0;
    // Inserted alone, and as a search inserts them: under a load scope of
    // its own for each version, two devices in each.
    for (const bool scoped : {false, true}) {
        // The third version returns to the first text. A description kept from the second would
        // still offer card 3 and fail there.
        for (const auto& v : versions) {
            SCOPED_TRACE(QString("%1%2").arg(v.slot, scoped ? " under a scope" : "").toStdString());
            // Each version starts from the fixture, not from the file on disk, so the text to
            // replace is present each time.
            QByteArray bytes = fixture;
            bytes.replace("type=\"Slot2\"", QByteArray("type=\"") + v.slot + '"');
            QSaveFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
            // QSaveFile writes to a temporary file and puts it in place on commit, so the
            // description is replaced as a whole rather than rewritten in place.
            ASSERT_TRUE(file.commit());
            // Declared inside the loop body, so the scope ends before the next version replaces
            // the file.
            std::optional<DevDescLoadScope> scope;
            if (scoped)
                scope.emplace();
            // The second device under a scope is inserted while the scope of the first is still
            // open, and must see the same version.
            for (int i = 0; i < (scoped ? 2 : 1); ++i) {
                const QString device = deviceId(++n);
                ASSERT_EQ(insertDevice(device, "TestAmp"), S_OK);
                selectMaster(device, 1);
                EXPECT_TRUE(offered(device, v.offered));
                EXPECT_FALSE(offered(device, v.withdrawn));
            }
        }
    }
}

} // namespace

TEST_F(Devices, TheCandidatesOfAnIdentifiedDeviceAreThoseOfItsAddressOrItsNumber)
{
    const struct {
        int id;
        const char* mac;
        WORD no;
    } devices[] = {{1, "02:00:00:00:00:0A", 5}, {2, "", 7}, {3, "02:00:00:00:00:0C\xc3\x84", 8}};
    for (const auto& d : devices) {
        const QString id = deviceId(d.id);
        ASSERT_EQ(insertDevice(id, "TestAmp"), S_OK);
        KXDevInfo record;
        DocPath path(id);
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        // Decoded as UTF-8, the two bytes at the end of the third address become one letter, "Ä".
        record.setMac(QString::fromUtf8(d.mac));
        record.record()->no = d.no;
        ASSERT_EQ(list->Set(&DocGuid::Device, path.record(), record.record()), S_OK);
    }
    // A path is model, number and address. A device is found by its number whatever the model, or
    // by its address if the model matches too, both without regard to case. So "TestAmp/8/" with
    // the first device's address finds device 1 by address and device 3 by number, while
    // "Other/5/" finds device 1 by number but not device 2, whose empty address would match only
    // under its own model.
    const struct {
        const char* name;
        const char* path;
        QStringList found;
    } cases[] = {
        {"the model's address, in any case", "testamp/9/02:00:00:00:00:0a", {deviceId(1)}},
        {"the number", "TestAmp/7/02:00:00:00:00:0B", {deviceId(2)}},
        {"the address and another device's number", "TestAmp/8/02:00:00:00:00:0A", {deviceId(1), deviceId(3)}},
        {"the number whatever the model", "Other/5/", {deviceId(1)}},
        {"another model's address", "Other/9/02:00:00:00:00:0A", {}},
        {"an address a character short", "TestAmp/9/02:00:00:00:00:0", {}},
        {"an address a character longer", "TestAmp/9/02:00:00:00:00:0AB", {}},
        {"an address beyond ASCII", "TestAmp/9/02:00:00:00:00:0\xc3\x84", {}},
        {"an address beyond ASCII, in any case", "testamp/9/02:00:00:00:00:0c\xc3\xa4", {deviceId(3)}},
        {"no address: the device without one", "TestAmp/9/", {deviceId(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagKXDEVS found{};
        DocPath path(QString::fromUtf8(c.path));
        ASSERT_EQ(list->GetList(&DocGuid::DeviceCandidates, path.record(), &found), S_OK);
        QStringList ids;
        for (ULONG i = 0; i < found.count; ++i)
            ids << guidToString(found.items[i].id);
        freeDevRecords(&found);
        EXPECT_EQ(ids, c.found);
    }
    // These lack parts, have a number that is not one, or exceed 65535, the largest value of a
    // 16-bit number. They are refused as invalid, unlike a well-formed path that matches nothing,
    // which succeeds with an empty list.
    for (const char* malformed : {"TestAmp", "TestAmp/x/02:00:00:00:00:0A", "TestAmp/70000/"}) {
        SCOPED_TRACE(malformed);
        tagKXDEVS found{};
        DocPath path(QString::fromLatin1(malformed));
        EXPECT_EQ(list->GetList(&DocGuid::DeviceCandidates, path.record(), &found), E_INVALIDARG);
        EXPECT_EQ(found.count, 0u);
    }
}

TEST_F(Devices, DevicesOfAModelGetTheSameFoldersAndShareTheirPresetFiles)
{
    // The maker's index is free again afterwards, so the three devices below get folders 1 to 3.
    makePresets();
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(insertDevice(deviceId(n), "TestAmp"), S_OK);
    // Every entry below a device's folder, hidden ones too, with its kind.
    const auto treeOf = [](const QString& folder) {
        QStringList entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // Paths are relative to the device's folder so that trees under different indexes
            // compare equal; a trailing "/" tells a folder from a file of the same name.
            entries << QDir(folder).relativeFilePath(info.filePath()) + (info.isDir() ? "/" : "");
        }
        // QDirIterator promises no order, so the entries are sorted before they are compared.
        entries.sort();
        return entries;
    };
    const QString devsFolder = setupFolder() + "Devs/";
    const QStringList first = treeOf(devsFolder + "1");
    // Makes sure the reference tree holds the preset files; otherwise equal trees that both lack
    // them would pass.
    for (const char* mem : {"1", "2"}) {
        for (const char* scene : {kStartupScene, kSecondScene})
            EXPECT_TRUE(first.contains(QString("1/%1/%2").arg(mem, scene))) << mem << scene;
    }
    for (const char* n : {"2", "3"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(treeOf(devsFolder + n), first);
        for (const char* mem : {"1", "2"}) {
            for (const char* scene : {kStartupScene, kSecondScene}) {
                struct stat own {
                }, shared{};
                const QString tail = QString("/1/%1/%2").arg(mem, scene);
                // lstat does not follow symbolic links. A link would show its own inode and fail
                // the regular-file check.
                ASSERT_EQ(::lstat(QFile::encodeName(devsFolder + n + tail).constData(), &own), 0);
                ASSERT_EQ(::lstat(QFile::encodeName(devsFolder + "1" + tail).constData(), &shared), 0);
                // Equal inodes mean that both names lead to one file on disk, a hard link rather
                // than a copy with the same bytes.
                EXPECT_EQ(own.st_ino, shared.st_ino) << mem << scene;
                EXPECT_TRUE(S_ISREG(own.st_mode));
            }
        }
    }
}
