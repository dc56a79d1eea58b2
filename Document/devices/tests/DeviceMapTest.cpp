// The "DeviceMap" section of the project file: a write -> read round trip,
// and the sections that are refused as a whole.

#include "DeviceTestSupport.h"

#include "DeviceGuids.h"
#include "GuidPath.h"
#include "RecordRoutines.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

#include <cstring>
#include <functional>

namespace {

// The tests compare this text with what guidToString returns, so it has to keep that function's
// spelling, braces and upper case included.
const char* const kArea = "{A2EA0000-0000-4000-8000-000000000001}";

// Adds to the fixture the way out to text and back: writeMap() and readMap() carry the section as
// a string, so a test can clear the devices in between or alter the parsed section before it is
// read. The other helpers set up or look at what should survive.
class DeviceMap : public DeviceFixture {
protected:
    QString writeMap()
    {
        QDomDocument document;
        QDomElement map = document.createElement("DeviceMap");
        document.appendChild(map);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(devs().writeXml(map), S_OK);
        return document.toString();
    }

    // The text is parsed anew on each call, so `change` alters only this call's document and the
    // same text can serve many cases. Without `change` the section is read as it stands.
    HRESULT readMap(const QString& text, const std::function<void(QDomElement&)>& change = {})
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(text));
        QDomElement map = document.documentElement();
        if (change)
            change(map);
        return devs().readXml(map);
    }

    // The record is read first so that the label, model and number given at insertion are kept.
    void describe(const QString& device, const QString& mac)
    {
        KXDevInfo record;
        DocPath path(device);
        ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
        record.setMac(mac);
        stringToGuid(kArea, record.record()->area);
        ASSERT_EQ(list->Set(&DocGuid::Device, path.record(), record.record()), S_OK);
    }

    HRESULT insertCard(const QString& memPath)
    {
        KXCptInfo card(1, "Card A", "VORNU Card  NZ40-VFF", "NZ40_VFF", QString(), 0, 0, 0, 0, 0);
        // The area is zeroed, so whatever follows the copied component record is zero.
        KXRecordArea area{};
        std::memcpy(area.bytes, card.record(), sizeof(tagKXCPT));
        DocPath path(memPath);
        return list->Insert(&DocGuid::Component, path.record(), area.bytes, nullptr);
    }

    QStringList cards(const QString& memPath)
    {
        tagKXCPTS cpts{};
        DocPath path(memPath);
        EXPECT_EQ(list->GetList(&DocGuid::Component, path.record(), &cpts), S_OK);
        QStringList texts;
        for (ULONG i = 0; i < cpts.count; ++i)
            texts << QString::number(cpts.items[i].number) + " " + wideToString(cpts.items[i].label);
        freeCptRecords(&cpts);
        return texts;
    }

    // Lists names relative to `folder`, going down through subfolders. Folders are listed
    // themselves, so even a new empty one shows up. The directory listing is sorted by name, which
    // makes two results comparable as lists.
    QStringList filesBelow(const QString& folder)
    {
        QStringList files;
        QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            files << info.fileName();
            if (info.isDir())
                for (const QString& below : filesBelow(info.filePath()))
                    files << info.fileName() + "/" + below;
        }
        return files;
    }
};

TEST_F(DeviceMap, AWriteReadRoundTripRestoresDevicesAmplifiersCardsScenesAndDataFiles)
{
    const QString device = deviceId(1);
    const QString common = device + "/" + kxNullGuidText;
    const QString rlq = device + "/" + ampId(1);
    ASSERT_EQ(insertDevice(device, "TestAmp", "Front"), S_OK);
    ASSERT_EQ(insertDevice(deviceId(2), "TestRLQ", "Back"), S_OK);
    describe(device, "00:11:22:33:44:55");
    ASSERT_EQ(insertAmp(device, ampId(1), "TestRLQ"), S_OK);
    ASSERT_EQ(insertCard(common + "/3"), S_OK);
    // The scene is stored at -12 and the current value then moved to -7, so the checks below can
    // tell a value restored from the scene from one restored as current. The second amplifier's -3
    // shows that amplifiers are not mixed up.
    ASSERT_EQ(writeAttenuation(common, 1, -12), S_OK);
    ASSERT_EQ(storeScene(common, sceneId(1), 4, "Mine"), S_OK);
    ASSERT_EQ(writeAttenuation(common, 1, -7), S_OK);
    ASSERT_EQ(writeAttenuation(rlq, 2, -3), S_OK);

    const QString written = writeMap();
    EXPECT_TRUE(written.contains("<NZCardMap>")) << qPrintable(written);
    devs().clear();
    ASSERT_EQ(devs().count(), 0);
    ASSERT_EQ(readMap(written), S_OK);
    // Writing again must give the same text, which covers every attribute in the section,
    // including those not checked one by one below. It relies on the devices being written in a
    // fixed order.
    EXPECT_EQ(writeMap(), written);

    KXDevInfo record;
    DocPath path(device);
    ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
    EXPECT_EQ(wideToString(record.record()->label), "Front");
    EXPECT_EQ(wideToString(record.record()->mac), "00:11:22:33:44:55");
    EXPECT_EQ(wideToString(record.record()->desc), "TestAmp");
    EXPECT_EQ(guidToString(record.record()->area), kArea);
    // No call here sets the number; 7 is what the insertion gave the device, and it has to come
    // through the file.
    EXPECT_EQ(record.record()->no, 7);
    EXPECT_EQ(firstWordOf(DocGuid::SamplingFrequency, device), 48000u);
    // The null amplifier was never inserted by the test: a device has it from the start, and it is
    // listed first.
    EXPECT_EQ(ampIds(device), (QStringList{kxNullGuidText, ampId(1)}));
    EXPECT_EQ(ampIds(deviceId(2)), QStringList{kxNullGuidText});
    EXPECT_EQ(cards(common + "/3"), QStringList{"1 Card A"});

    // Current values come back from the data files, the scene from its own.
    EXPECT_EQ(readAttenuation(common, 1), -7);
    EXPECT_EQ(readAttenuation(rlq, 2), -3);
    EXPECT_EQ(sceneIds(common), QStringList{sceneId(1)});
    EXPECT_EQ(sceneItems(common + "/" + sceneId(1)), (QStringList{"1=" + sceneId(1), "2=" + sceneId(1)}));
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, common), 0u);
    // Recalling changes the current -7 back to -12, which shows that the scene's data was read as
    // well as its entry in the list.
    ASSERT_EQ(recallScene(common, sceneId(1)), S_OK);
    EXPECT_EQ(readAttenuation(common, 1), -12);

    // A device read from the project removes its own numbered folder.
    const QString folder = setupFolder() + "Devs/" + QString::number(devs().folderIndex(device.toLower()));
    // Without this check, the one after the removal would also pass if the folder had never
    // existed. The collection is called directly here, so the path has to be in lower case
    // already.
    ASSERT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(devs().Remove(&DocGuid::Device, device.toLower(), nullptr, nullptr), S_OK);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DeviceMap, ElementsWithoutOptionalAttributesReadTheirDefaults)
{
    // The device has no label, address, number or sampling frequency, and its first amplifier has
    // no label. The second amplifier has no ID either.
    const QString text = QString("<DeviceMap><Device ID=\"%1\" Area=\"%2\" Desc=\"TestRLQ\" FIndex=\"3\"><AmpMap>"
                                 "<Amp ID=\"%3\" Desc=\"TestRLQ\" FIndex=\"1\"/><Amp Desc=\"TestRLQ\"/>"
                                 "</AmpMap></Device></DeviceMap>")
                             .arg(deviceId(1), kArea, kxNullGuidText);
    ASSERT_EQ(readMap(text), S_OK);
    // The frequency is absent from the element, so 96000 is the default; the round trip above
    // reads 48000 for its device.
    EXPECT_EQ(firstWordOf(DocGuid::SamplingFrequency, deviceId(1)), 96000u);
    EXPECT_EQ(ampIds(deviceId(1)), QStringList{kxNullGuidText}) << "an amplifier without ID is passed over";
    KXAmpInfo amp;
    DocPath path(deviceId(1) + "/" + kxNullGuidText);
    ASSERT_EQ(list->Get(&DocGuid::Amplifier, path.record(), amp.record()), S_OK);
    EXPECT_EQ(wideToString(amp.record()->label), "amp");
    EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, deviceId(1) + "/" + kxNullGuidText), 0u);
    // The index comes from the file and is not dealt out anew, since it names the folder that
    // holds the device's data.
    EXPECT_EQ(devs().folderIndex(deviceId(1).toLower()), 3);
}

TEST_F(DeviceMap, HostileNamesAndSharedFolderIndexesAreRefusedWithTheDocumentUnchanged)
{
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);
    // The scene gives the section a SceneItem element, which the scene data cases need to alter.
    ASSERT_EQ(storeScene(deviceId(1) + "/" + kxNullGuidText, sceneId(1)), S_OK);
    const QString written = writeMap();
    devs().clear();
    // Taken after the clearing, so any difference found later comes from a refused reading.
    const QStringList filesBefore = filesBelow(setupFolder());

    // Counts from 0. A QDomElement refers to the node and is no copy of it, so an attribute set on
    // the result changes the section itself.
    const auto device = [](QDomElement& map, int n) {
        QDomElement e = map.firstChildElement("Device");
        for (int i = 0; i < n; ++i)
            e = e.nextSiblingElement("Device");
        return e;
    };
    // Relies on device 1 being written first, as it is the one with a scene. Were a step of this
    // path to find nothing, setAttribute would do nothing on the null element and the case would
    // fail, because the unchanged section is accepted.
    const auto firstItem = [&](QDomElement& map) {
        return device(map, 0)
            .firstChildElement("AmpMap")
            .firstChildElement("Amp")
            .firstChildElement("SceneMap")
            .firstChildElement("Scene")
            .firstChildElement("SceneItem");
    };
    // Several cases spoil only the second device. The first is then valid, so a reader that stored
    // devices as it went would leave one behind and fail the count of 0.
    const struct {
        const char* name;
        std::function<void(QDomElement&)> change;
    } cases[] = {
        {"scene data that climbs out", [&](QDomElement& m) { firstItem(m).setAttribute("Data", "../../../escape"); }},
        {"scene data in a folder", [&](QDomElement& m) { firstItem(m).setAttribute("Data", "sub/file"); }},
        {"scene data with a backslash", [&](QDomElement& m) { firstItem(m).setAttribute("Data", "..\\x"); }},
        {"empty scene data", [&](QDomElement& m) { firstItem(m).setAttribute("Data", ""); }},
        {"device model outside the devices", [&](QDomElement& m) { device(m, 1).setAttribute("Desc", "../TestAmp"); }},
        {"amplifier model as an absolute path",
         [&](QDomElement& m) {
             device(m, 1).firstChildElement("AmpMap").firstChildElement("Amp").setAttribute("Desc", "/etc/passwd");
         }},
        {"two devices in one folder",
         [&](QDomElement& m) { device(m, 1).setAttribute("FIndex", device(m, 0).attribute("FIndex")); }},
        {"a device without a valid area", [&](QDomElement& m) { device(m, 1).setAttribute("Area", "nowhere"); }},
        {"a scene without a valid ID",
         [&](QDomElement& m) { firstItem(m).parentNode().toElement().setAttribute("ID", "{bad}"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // E_FAIL alone would also fit a reading that stopped halfway; the count and the file list
        // show that neither devices nor files were touched.
        EXPECT_EQ(readMap(written, c.change), E_FAIL);
        EXPECT_EQ(devs().count(), 0);
        EXPECT_EQ(filesBelow(setupFolder()), filesBefore);
    }
    // The section as written is taken.
    ASSERT_EQ(readMap(written), S_OK);
    // The same text without a change is accepted, so each refusal above was due to its change and
    // not to the section as such.
    EXPECT_EQ(devs().count(), 2);
}

} // namespace
