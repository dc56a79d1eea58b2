/*
 * Builds the fixture the device and scene tests run on, and wraps the document's record calls in
 * short helpers. SetUp prepares an application folder, points the environment at it, registers the
 * test databases and then creates the document, in that order. The record helpers fill a record,
 * turn a textual path such as "<device>/<amplifier>/<memory>" into a DocPath and go through the
 * event list. Writing a parameter goes straight to the device collection instead, and the setup
 * folder comes from the services. The list helpers copy what they need into Qt strings before they
 * free the records they were given.
 */
#include "DeviceTestSupport.h"

#include "DeviceGuids.h"
#include "DeviceTestPaths.h"
#include "GuidPath.h"
#include "PrmValue.h"
#include "RecordRoutines.h"
#include "TestDatabases.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

// Tests compare these with the output of guidToString and also use them as preset file names, so
// they keep its braced, upper-case form.
const char* const kStartupScene = "{5CE0E000-0000-4000-8000-000000000001}";
const char* const kSecondScene = "{5CE0E000-0000-4000-8000-000000000002}";

QString deviceId(int n)
{
    // The number is padded to the twelve digits of the last GUID group: deviceId(99) ends in
    // "-000000000099". Decimal digits are valid hexadecimal ones, so the text parses as a GUID.
    return QStringLiteral("{DE000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QString ampId(int n)
{
    // The first group differs from that of deviceId and sceneId, so equal numbers still give
    // distinct ids.
    return QStringLiteral("{A0000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QString sceneId(int n)
{
    return QStringLiteral("{5CE00000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // The marker lets a comparison tell a file that cannot be read from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

KXPRM_ID attenuationId()
{
    return KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
}

void DeviceFixture::SetUp()
{
    DocFixture::SetUp();
    // The descriptions are copied, so that a test can add preset files.
    appDir = dir.filePath("app");
    const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
    // QFile::copy creates no folders, so the target has to exist before the loop.
    ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
    // Only plain files directly in the folder are copied, no subfolders; preset scenes appear once
    // a test adds their files.
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
    // Set before the databases are registered and the document is created. The last argument
    // overwrites the value an earlier test left in this process.
    setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServers(Servers::None);
    createDocument(Core::Ordinary);
}

HRESULT DeviceFixture::insertDevice(const QString& id, const QString& desc, const QString& label)
{
    KXDevInfo device;
    stringToGuid(id, device.record()->id);
    device.setLabel(label);
    device.record()->desc = toWideString(desc);
    // Each device inserted here starts with number 7; a test that needs distinct numbers sets them
    // afterwards.
    device.record()->no = 7;
    KXRecordArea area{};
    // This copies the string pointers, not the strings. They still belong to `device`, which
    // therefore has to live until Insert has returned.
    std::memcpy(area.bytes, device.record(), sizeof(tagKXDEV));
    DocPath path(id);
    return list->Insert(&DocGuid::Device, path.record(), area.bytes, nullptr);
}

HRESULT DeviceFixture::insertAmp(const QString& device, const QString& amp, const QString& desc)
{
    KXAmpInfo record;
    stringToGuid(amp, record.record()->id);
    record.setName(QStringLiteral("Amp"));
    record.record()->desc = toWideString(desc);
    KXRecordArea area{};
    std::memcpy(area.bytes, record.record(), sizeof(tagKXAMP));
    DocPath path(device);
    return list->Insert(&DocGuid::Amplifier, path.record(), area.bytes, nullptr);
}

HRESULT DeviceFixture::joinArea(const QString& device, const GUID& area)
{
    KXDevInfo record;
    DocPath path(device);
    // Set takes a whole record, so the current one is read first and the other fields go back as
    // they were.
    if (FAILED(list->Get(&DocGuid::Device, path.record(), record.record())))
        return E_FAIL;
    record.record()->area = area;
    return list->Set(&DocGuid::Device, path.record(), record.record());
}

Devs& DeviceFixture::devs() const
{
    // The cast is unchecked and relies on the core keeping a Devs object under this collection.
    return *static_cast<Devs*>(core->collection(DocCollection::Devs));
}

QString DeviceFixture::setupFolder()
{
    LPWSTR folder = nullptr;
    // The size is that of the pointer, not of the text: the call stores a string pointer in
    // `folder`, and the caller frees it.
    EXPECT_EQ(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(sizeof folder), &folder), S_OK);
    const QString text = wideToString(folder);
    CoTaskMemFree(folder);
    return text;
}

HRESULT DeviceFixture::writeAttenuation(const QString& ampPath, int mem, LONG value)
{
    KXPrmInfo read;
    read.record()->id = attenuationId();
    DocPath path(ampPath + "/" + QString::number(mem));
    if (FAILED(list->Get(&DocGuid::Parameter, path.record(), read.record())))
        return E_FAIL;
    KXPrmInfo write;
    write.record()->id = attenuationId();
    write.record()->select = 16;
    // The value is stored in the type the parameter already has. The type must be set before
    // setPrmValue, which receives only the slot, the number and an empty text.
    write.record()->vals[kxPrmValueSlot].type = read.record()->vals[kxPrmValueSlot].type;
    setPrmValue(&write.record()->vals[kxPrmValueSlot], value, QString());
    // Direct calls to the collection pass lower-case paths; calls through the list take the path
    // as the test wrote it.
    return devs().Set(&DocGuid::Parameter, (ampPath + "/" + QString::number(mem)).toLower(), write.record(), nullptr);
}

LONG DeviceFixture::readAttenuation(const QString& ampPath, int mem)
{
    KXPrmInfo read;
    read.record()->id = attenuationId();
    read.record()->select = 16;
    DocPath path(ampPath + "/" + QString::number(mem));
    EXPECT_EQ(list->Get(&DocGuid::Parameter, path.record(), read.record()), S_OK);
    const KXPRM_VAL& v = read.record()->vals[kxPrmValueSlot];
    // The active union member depends on the type. Floating-point values are cut towards zero, so
    // -20.5 would read as -20; any type not named here is read as a 32-bit integer.
    switch (v.type) {
    case KXPrmType::Int8:
        return v.value.i8;
    case KXPrmType::Int16:
        return v.value.i16;
    case KXPrmType::Float:
        return LONG(v.value.f);
    case KXPrmType::Double:
        return LONG(v.value.d);
    default:
        return v.value.i32;
    }
}

HRESULT DeviceFixture::storeScene(const QString& ampPath, const QString& scene, DWORD no, const QString& label)
{
    KXScnInfo record;
    stringToGuid(scene, record.record()->id);
    record.record()->no = no;
    record.setName(label);
    // The scene's id goes both into the record and into the last part of the path.
    DocPath path(ampPath + "/" + scene);
    return list->Set(&DocGuid::SceneStore, path.record(), record.record());
}

HRESULT DeviceFixture::recallScene(const QString& ampPath, const QString& scene)
{
    KXScnInfo record;
    stringToGuid(scene, record.record()->id);
    DocPath path(ampPath + "/" + scene);
    return list->Set(&DocGuid::SceneRecall, path.record(), record.record());
}

QStringList DeviceFixture::ampIds(const QString& device)
{
    // The zeroed count gives an empty list if the call fails without filling the structure, since
    // EXPECT_EQ does not stop the helper.
    tagKXAMPS amps{};
    DocPath path(device);
    EXPECT_EQ(list->GetList(&DocGuid::Amplifier, path.record(), &amps), S_OK);
    QStringList ids;
    for (ULONG i = 0; i < amps.count; ++i)
        ids << guidToString(amps.items[i].id);
    freeAmpRecords(&amps);
    return ids;
}

QStringList DeviceFixture::memoryIds(const QString& ampPath)
{
    tagKXMEMS mems{};
    DocPath path(ampPath);
    EXPECT_EQ(list->GetList(&DocGuid::Memory, path.record(), &mems), S_OK);
    QStringList ids;
    for (ULONG i = 0; i < mems.count; ++i)
        ids << QString::number(mems.items[i].number);
    CoTaskMemFree(mems.items);
    return ids;
}

QStringList DeviceFixture::sceneIds(const QString& ampPath)
{
    tagKXSCNS scenes{};
    DocPath path(ampPath);
    EXPECT_EQ(list->GetList(&DocGuid::Scene, path.record(), &scenes), S_OK);
    QStringList ids;
    for (ULONG i = 0; i < scenes.count; ++i)
        ids << guidToString(scenes.items[i].id);
    freeScnRecords(&scenes);
    return ids;
}

QStringList DeviceFixture::sceneItems(const QString& scenePath)
{
    tagKXSCN_ITEMS items{};
    DocPath path(scenePath);
    // A failure becomes a text of its own, so a test can tell a scene that does not exist from one
    // without items.
    if (FAILED(list->GetList(&DocGuid::SceneItem, path.record(), &items)))
        return {QStringLiteral("no scene")};
    QStringList texts;
    for (ULONG i = 0; i < items.count; ++i)
        texts << QString::number(items.items[i].mem) + "=" + wideToString(items.items[i].data);
    freeScnItemRecords(&items);
    return texts;
}

DWORD DeviceFixture::firstWordOf(const GUID& type, const QString& path)
{
    // The area takes records of different types, and only the first four bytes are read from it.
    // This suits types that begin with a DWORD, such as the device status or the sampling
    // frequency; a failed read that writes nothing gives 0.
    KXRecordArea area{};
    DocPath p(path);
    EXPECT_EQ(list->Get(&type, p.record(), area.bytes), S_OK);
    DWORD word = 0;
    std::memcpy(&word, area.bytes, sizeof word);
    return word;
}
