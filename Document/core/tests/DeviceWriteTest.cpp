// The root's device writes: the gate to the Translator by device status, the
// parameter write that is sent and stored, and the solo parameter batch.
// Through the ordinary core with recording collections and a recording
// Translator.

#include "DeviceWriteFixture.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MemoryGuids.h"
#include "PrmValue.h"
#include "Solo.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

namespace {

// The first command has to go out with the size of a scene record. The second has no data size, so
// it is sent with size 0 and without a data pointer. The three device texts differ in their
// leading digits, which keeps the solo items apart in a failure message.
const GUID sceneCommand = kxGuid("{D9C9CC59-5A39-4563-9AC4-728A55D36687}");
const GUID unsizedCommand = kxGuid("{0C0FFEE0-0000-4000-8000-000000000001}");
const QString devA = "{0A000000-0000-4000-8000-00000000000A}";
const QString devB = "{0B000000-0000-4000-8000-00000000000B}";
const QString devC = "{0C000000-0000-4000-8000-00000000000C}";

// The type tag and the union member have to be set together, because readers pick the member by
// the tag.
KXPRM_VAL int16Value(SHORT number)
{
    KXPRM_VAL v{};
    v.type = KXPrmType::Int16;
    v.value.i16 = number;
    return v;
}

// Builds an item from its on value, its off value and the value a request asks for. The amplifier
// stays the null GUID, and the memory number 1 has to agree with the fixed 1 in lowerPathOf.
tagKXSOLO_ITEM soloItem(const QString& device, SHORT on, SHORT off, SHORT request)
{
    tagKXSOLO_ITEM item{};
    stringToGuid(device, item.device);
    item.mem = 1;
    item.prm.cpt = 2;
    item.prm.prm = 7;
    item.onValue = int16Value(on);
    item.offValue = int16Value(off);
    item.value = int16Value(request);
    return item;
}

// Gives the path under which the item's parameter is read, sent and stored: device, amplifier,
// memory 1 and the six parts of the parameter address. With component 2 and parameter 7 it ends in
// "/1/2/0/0/0/7/0".
QString lowerPathOf(const tagKXSOLO_ITEM& item)
{
    return QString("%1/%2/1/%3")
        .arg(guidToString(item.device), guidToString(item.amp), prmIdToString(item.prm))
        .toLower();
}

using DeviceWrite = DeviceWriteFixture;

TEST_F(DeviceWrite, TheGateSendsOnlyToAnOnlineDeviceWithTheCommandsDataSize)
{
    KXRecordArea record{};
    // Every byte holds its own position modulo 256, so a shifted or truncated copy differs from
    // the expected bytes.
    for (int i = 0; i < int(sizeof record.bytes); ++i)
        record.bytes[i] = BYTE(i);
    // Status 0 and 1 succeed without sending anything, 3 sends, and the other values tried here
    // fail. The rows with status 3 show that the size is chosen by the command, since the same
    // record area is passed each time.
    const struct {
        LONG status;
        GUID command;
        HRESULT hr;
        int sentSize; // -1: nothing sent
    } cases[] = {
        {0, DocGuid::Parameter, S_OK, -1},
        {1, DocGuid::Parameter, S_OK, -1},
        {2, DocGuid::Parameter, E_FAIL, -1},
        {4, DocGuid::Parameter, E_FAIL, -1},
        {-1, DocGuid::Parameter, E_FAIL, -1},
        {3, DocGuid::Parameter, S_OK, int(kxPrmRecordSize)},
        {3, sceneCommand, S_OK, int(kxScnRecordSize)},
        {3, DocGuid::CptPreset, S_OK, int(kxCptPresetRecordSize)},
        {3, kxGuid("{E6809C76-BCF6-4BBC-BF7B-875410223BAA}"), S_OK, int(kxLinkItemRecordSize)},
        {3, kxGuid("{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}"), S_OK, int(kxLinkRecordSize)},
        {3, unsizedCommand, S_OK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("status %1, %2").arg(c.status).arg(text(c.command)).toStdString());
        deviceStatus = c.status;
        translator.sent.clear();
        EXPECT_EQ(core->sendToDevice(c.command, "dev/amp/1", record.bytes), c.hr);
        // A negative size stands for nothing sent, which differs from 0, a command that was sent
        // without data.
        if (c.sentSize < 0) {
            EXPECT_TRUE(translator.sent.isEmpty());
            continue;
        }
        ASSERT_EQ(translator.sent.size(), 1);
        const RequestLog::Sent& s = translator.sent.first();
        EXPECT_EQ(s.command, text(c.command));
        EXPECT_EQ(s.path, "dev/amp/1");
        EXPECT_EQ(s.size, c.sentSize);
        EXPECT_EQ(s.hasData, c.sentSize > 0) << "a command without data passes no pointer";
        EXPECT_EQ(s.data, QByteArray(reinterpret_cast<const char*>(record.bytes), c.sentSize));
    }
    // A refusal of the Translator comes back unchanged; without one nothing goes.
    deviceStatus = 3;
    translator.result = E_ACCESSDENIED;
    EXPECT_EQ(core->sendToDevice(DocGuid::Parameter, "dev", record.bytes), E_ACCESSDENIED);
    // The status still says online, so the E_FAIL below comes from the missing Translator alone.
    core->setTranslator(nullptr);
    translator.sent.clear();
    EXPECT_EQ(core->sendToDevice(DocGuid::Parameter, "dev", record.bytes), E_FAIL);
    EXPECT_TRUE(translator.sent.isEmpty());
}

TEST_F(DeviceWrite, ATextValueForANumericParameterSendsTheMemorysOwnRecord)
{
    deviceStatus = 3;
    DWORD storedType = KXPrmType::Int16;
    Answer stored;
    // The lambda holds storedType by reference, so changing the variable later changes the stored
    // parameter's type without a new script. That type decides whether the typed text must first
    // be turned into a number.
    stored.fill = [&storedType](void* out) { static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot].type = storedType; };
    script->script("Devs", "Get", DocGuid::Parameter, stored);
    // The memory reads the typed text and, as the engine does, frees it
    // when it puts its own value there.
    QString typed;
    Answer memory;
    // This answer frees the text it is handed and puts a number in its place. The core therefore
    // has to pass a record with its own copy of the text; with the caller's pointer, the check of
    // the caller's text further down would read freed memory.
    memory.fill = [&typed](void* out) {
        KXPRM_VAL& value = static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot];
        typed = value.type == KXPrmType::Text ? wideToString(value.value.str) : QString();
        if (value.type == KXPrmType::Text)
            CoTaskMemFree(value.value.str);
        value = int16Value(9);
    };
    script->script("Devs", "Get", DocGuid::MemoryState, memory);
    KXPrmInfo write;
    write.record()->vals[kxPrmValueSlot].type = KXPrmType::Text;
    write.record()->vals[kxPrmValueSlot].value.str = toWideString("-6 dB");
    EXPECT_EQ(core->sendToDevice(DocGuid::Parameter, "dev/amp/1", write.record()), S_OK);
    EXPECT_EQ(typed, "-6 dB") << "the memory is asked for its value of the typed text";
    // The 9 comes from the memory's answer: the typed "-6 dB" is never sent to a device whose
    // parameter is numeric.
    EXPECT_EQ(sentValues(), QStringList{"dev/amp/1=9"});
    EXPECT_EQ(wideToString(write.record()->vals[kxPrmValueSlot].value.str), "-6 dB") << "the caller's text stays";
    EXPECT_EQ(translator.sent.first().size, int(kxPrmRecordSize));

    // A text parameter gets the text; an unreadable one gets nothing.
    storedType = KXPrmType::Text;
    translator.sent.clear();
    EXPECT_EQ(core->sendToDevice(DocGuid::Parameter, "dev/amp/1", write.record()), S_OK);
    EXPECT_EQ(sentValues(), QStringList{"dev/amp/1=-6 dB"});
    // Without the stored type the core can't tell whether the text needs converting, so it fails
    // instead of sending it unconverted.
    script->script("Devs", "Get", DocGuid::Parameter, {E_FAIL});
    translator.sent.clear();
    EXPECT_EQ(core->sendToDevice(DocGuid::Parameter, "dev/amp/1", write.record()), E_FAIL);
    EXPECT_TRUE(translator.sent.isEmpty());
}

TEST_F(DeviceWrite, AParameterIsSentWhenOnlineAndStoredWhateverTheGateAnswers)
{
    KXPrmInfo write;
    write.record()->id.cpt = 1;
    write.record()->id.elm = 2;
    write.record()->id.index = 6;
    write.record()->select = 0x10;
    write.record()->vals[kxPrmValueSlot] = int16Value(-12);
    // The six parts are component, element, x, y, parameter and index, so component 1, element 2
    // and index 6 give 1/2/0/0/0/6.
    const QString address = "1/2/0/0/0/6";
    // Status 2 makes the gate fail, yet the write still has to succeed and be stored. The select
    // value 0x100 keeps the write from the device even when it is online.
    const struct {
        LONG status;
        DWORD select;
        const char* path;
        bool sent;
    } cases[] = {
        {0, 0x10, "Dev/Amp/1", false},
        {1, 0x10, "Dev/Amp/1", false},
        {2, 0x10, "Dev/Amp/1", false},
        {3, 0x10, "Dev/Amp/1", true},
        {3, 0x10, "Dev/Amp/1/9/9/9/9/9/9", true},
        {3, 0x10, "Dev/Amp/1/old", true},
        {3, 0x100, "Dev/Amp/1", false}, // store only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("status %1, %2").arg(c.status).arg(c.path).toStdString());
        deviceStatus = c.status;
        write.record()->select = c.select;
        translator.sent.clear();
        script->calls.clear();
        stored.clear();
        DocPath path(c.path);
        ASSERT_EQ(list->Set(&DocGuid::Parameter, path.record(), write.record()), S_OK);
        EXPECT_EQ(stored, QStringList{"-12"});
        // The store gets the path as the caller gave it, only in lower case; completing the path
        // concerns the device side alone.
        EXPECT_EQ(storedPaths(), QStringList{QString(c.path).toLower()});
        if (!c.sent) {
            EXPECT_TRUE(translator.sent.isEmpty());
            continue;
        }
        // A full address has nine parts, three for the memory and six for the parameter, and goes
        // out unchanged even where it disagrees with the record, as the row of nines shows.
        // Anything shorter is cut to the memory and completed from the record, so Dev/Amp/1/old
        // becomes dev/amp/1/1/2/0/0/0/6.
        const QString completed = pathPartCount(c.path) == 9 ? QString(c.path).toLower() : "dev/amp/1/" + address;
        EXPECT_EQ(sentValues(), QStringList{completed + "=-12"});
        // The number is written out to pin the record's size in bytes; a comparison with the
        // constant would follow any change to the struct.
        EXPECT_EQ(translator.sent.first().size, 152);
    }
    // The store's change is announced, and so is the parameter, as the
    // memory now holds it; a device that cannot be read stores nothing.
    EXPECT_TRUE(sink1.events().contains(text(storedChange)));
    EXPECT_TRUE(sink1.events().contains(text(DocGuid::ParametersChanged)));
    script->script("Devs", "Get", DocGuid::Device, {E_FAIL});
    // The last row left the record at store only, so the ordinary select value is put back before
    // the failing write.
    write.record()->select = 0x10;
    script->calls.clear();
    DocPath path("Dev/Amp/1");
    EXPECT_EQ(list->Set(&DocGuid::Parameter, path.record(), write.record()), E_FAIL);
    EXPECT_TRUE(storedPaths().isEmpty());
}

TEST_F(DeviceWrite, AReceivedParameterIsStoredUnderTheDocumentTypeAndNeverSent)
{
    deviceStatus = 3;
    DWORD storedSelect = 0;
    Answer store{S_OK, storedChange};
    // The record is only looked at during the store, so its select bits are copied out for the
    // check below.
    store.inspect = [&](const void* record) { storedSelect = static_cast<const tagKXPRM*>(record)->select; };
    script->script("Devs", "Set", DocGuid::Parameter, store);
    KXPrmInfo received;
    received.record()->vals[kxPrmValueSlot] = int16Value(5);
    // The path is already a full address. The store keeps all nine parts, while the announcement
    // further down names only the memory, dev/amp/1.
    DocPath path("Dev/Amp/1/1/2/0/0/0/6");
    ASSERT_EQ(list->Set(&DocGuid::ReceivedParameter, path.record(), received.record()), S_OK);
    EXPECT_EQ(storedPaths(), QStringList{"dev/amp/1/1/2/0/0/0/6"});
    EXPECT_TRUE(storedSelect & KXPrmLogic::AsIs) << "the device's value is taken as it is";
    EXPECT_TRUE(translator.sent.isEmpty());
    // The device's change reaches the editors under the memory's path.
    QStringList announced;
    // Other events may reach the sink as well, so only the parameter changes are collected, each
    // with its path and size.
    for (const Note& note : sink1.notes) {
        if (note.event == text(DocGuid::ParametersChanged))
            announced.append(QString("%1 %2").arg(note.path).arg(note.size));
    }
    EXPECT_EQ(announced, QStringList{"dev/amp/1 152"});
}

// The memory's engine reports what a component's logic derived from the
// write while the document stores it: online, those values follow the write
// to the device, once each with their last value, but for a copy the
// amplifier mode does not select.
TEST_F(DeviceWrite, WhatTheLogicDerivesFromAWriteGoesToTheDeviceWithIt)
{
    // Makes a reported record of component 1, parameter 2. Element and x tell the parameters
    // apart, and select carries the marks the logic adds.
    const auto reported = [](WORD elm, WORD x, SHORT number, DWORD select = 0) {
        tagKXPRM r{};
        r.id.cpt = 1;
        r.id.elm = elm;
        r.id.x = x;
        r.id.prm = 2;
        r.vals[kxPrmValueSlot] = int16Value(number);
        r.select = select;
        return r;
    };
    // The written value first, as the logic corrected it.
    std::vector<tagKXPRM> report = {reported(12, 1, -15), reported(12, 0, -112),
                                    reported(14, 0, 1, KXPrmLogic::LookAgain), reported(3, 1, 9, KXPrmLogic::OtherCopy),
                                    reported(12, 0, -110)};
    // It starts as a failure, so a store that never runs the callback can't pass for a successful
    // report.
    HRESULT notified = E_FAIL;
    Answer store{S_OK, storedChange};
    // The report is raised from inside the store, so Notify is entered while the document's Set is
    // still running; this is what ties the reported values to the write. The list only points into
    // the vector, which outlives both writes.
    store.inspect = [&](const void*) {
        tagKXPRMS list{ULONG(report.size()), report.data()};
        DocPath memory("Dev/Amp/1");
        notified = services->Notify(&DocGuid::ParametersChanged, memory.record(), int(kxPrmRecordSize), &list);
    };
    script->script("Devs", "Set", DocGuid::Parameter, store);
    KXPrmInfo write(reported(12, 1, -12));
    write.record()->select = 0x10;
    // The same write runs online first and then offline. In both cases the report is accepted, but
    // only the first may send.
    for (const LONG status : {3L, 0L}) {
        SCOPED_TRACE(status);
        deviceStatus = status;
        translator.sent.clear();
        DocPath path("Dev/Amp/1");
        ASSERT_EQ(list->Set(&DocGuid::Parameter, path.record(), write.record()), S_OK);
        EXPECT_EQ(notified, S_OK);
        if (status == 0) {
            EXPECT_TRUE(translator.sent.isEmpty()) << "offline nothing goes out";
            continue;
        }
        // The write's own -12 goes first, followed by the reports. Address 12/1 was corrected to
        // -15 and is sent again. Address 12/0 was reported as -112 and then as -110, so it goes
        // once with -110, in the place of its first report. The value marked LookAgain is sent,
        // and the one marked OtherCopy is left out.
        EXPECT_EQ(sentValues(), QStringList({"dev/amp/1/1/12/1/0/2/0=-12", "dev/amp/1/1/12/1/0/2/0=-15",
                                             "dev/amp/1/1/12/0/0/2/0=-110", "dev/amp/1/1/14/0/0/2/0=1"}));
    }
    // A write the memory refuses (its component's logic failed) reaches no device.
    deviceStatus = 3;
    translator.sent.clear();
    Answer refused{E_FAIL};
    script->script("Devs", "Set", DocGuid::Parameter, refused);
    DocPath path("Dev/Amp/1");
    // The device is online, so nothing going out means that sending has to wait for the store's
    // answer.
    EXPECT_TRUE(FAILED(list->Set(&DocGuid::Parameter, path.record(), write.record())));
    EXPECT_TRUE(translator.sent.isEmpty());
    script->script("Devs", "Set", DocGuid::Parameter, store);
    // A report outside a write (a recall, a link) sends nothing.
    deviceStatus = 3;
    translator.sent.clear();
    // Calling the callback directly raises the same report with no Set in progress. It ignores its
    // argument, so null will do.
    store.inspect(nullptr);
    EXPECT_TRUE(translator.sent.isEmpty());
}

// A model that keeps one setting in two parameters: memory 5's first
// parameter leads, memory 1's follows. The memories hold what was written.
class MirroredWrite : public DeviceWrite {
protected:
    // Writes a small model file that names the mirrored pair and lets the amplifier's description
    // point to it. The file and the TARNEL_APPDIR variable have to be in place before the core
    // first looks the model up.
    void SetUp() override
    {
        DeviceWrite::SetUp();
        const QString appDir = dir.filePath("app");
        ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
        QFile model(appDir + "/Devices/MirrorAmp");
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write("<DeviceDescription><Dev type=\"Amp\"/><Mirrors>"
                    "<Mirror mem=\"5\" prm=\"1/1/0/0/1/0\" tomem=\"1\" toprm=\"1/1/0/0/1/0\"/>"
                    "</Mirrors></DeviceDescription>");
        model.close();
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        Answer amp;
        // The description must equal the name of the file written above, as that is how the
        // amplifier is tied to its mirrors.
        amp.fill = [](void* out) { static_cast<tagKXAMP*>(out)->desc = toWideString("MirrorAmp"); };
        script->script("Devs", "Get", DocGuid::Amplifier, amp);
        Answer read;
        // Reads come from what earlier writes left in held. A parameter never written reads as 0,
        // which is why writing 1 to the leader first counts as a change for the follower.
        read.byPath = [this](const QString& path, void* out) {
            auto* record = static_cast<tagKXPRM*>(out);
            record->vals[kxPrmValueSlot] = held.value(path + "/" + prmIdToString(record->id), int16Value(0));
            return S_OK;
        };
        script->script("Devs", "Get", DocGuid::Parameter, read);
        Answer store{S_OK, storedChange};
        // The path callback below is given the path but does not use its record argument, so this
        // one notes the record first and the other takes the value from it. The order of the two
        // matters, and the pointer is meaningful only during that one store.
        store.inspect = [this](const void* record) { lastWritten = static_cast<const tagKXPRM*>(record); };
        store.byPath = [this](const QString& path, void*) {
            held.insert(path + "/" + prmIdToString(lastWritten->id), lastWritten->vals[kxPrmValueSlot]);
            return S_OK;
        };
        script->script("Devs", "Set", DocGuid::Parameter, store);
    }
    // Writes the value to the parameter of the memory as a window does.
    HRESULT write(int memory, const char* address, SHORT value)
    {
        KXPrmInfo record;
        stringToPrmId(&record.record()->id, address);
        record.record()->select = 0x10;
        record.record()->vals[kxPrmValueSlot] = int16Value(value);
        DocPath path(QString("Dev/Amp/%1").arg(memory));
        return list->Set(&DocGuid::Parameter, path.record(), record.record());
    }

    // Keyed by the lower-case memory path followed by the parameter address, for example
    // dev/amp/1/1/1/0/0/1/0.
    QMap<QString, KXPRM_VAL> held;
    const tagKXPRM* lastWritten = nullptr;
};

// The follower is written with the leading parameter, in the same write:
// online both go to the device, the leader first; offline both are stored.
// A write that leaves the follower as it was, or one of another parameter
// or of the follower itself, writes nothing more.
TEST_F(MirroredWrite, TheFollowerIsWrittenAndSentWithTheParameterItFollows)
{
    // The rows build on each other, since held keeps its values from row to row. The first moves
    // the follower from 0 to 1, the second finds it at 1 already and writes only the leader, and
    // the third touches another parameter. The fourth stores 0 in both while offline, and the
    // fifth sets the follower alone to 2.
    const struct {
        LONG status;
        int memory;
        const char* address;
        SHORT value;
        QStringList stored;
        QStringList sent;
        SHORT follower;
    } cases[] = {
        {3, 5, "1/1/0/0/1/0", 1, {"dev/amp/5", "dev/amp/1"}, {"dev/amp/5/1/1/0/0/1/0=1", "dev/amp/1/1/1/0/0/1/0=1"}, 1},
        {3, 5, "1/1/0/0/1/0", 1, {"dev/amp/5"}, {"dev/amp/5/1/1/0/0/1/0=1"}, 1},
        {3, 5, "1/1/0/0/2/0", 0, {"dev/amp/5"}, {"dev/amp/5/1/1/0/0/2/0=0"}, 1},
        {0, 5, "1/1/0/0/1/0", 0, {"dev/amp/5", "dev/amp/1"}, {}, 0},
        {3, 1, "1/1/0/0/1/0", 2, {"dev/amp/1"}, {"dev/amp/1/1/1/0/0/1/0=2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QString("status %1, %2/%3=%4").arg(c.status).arg(c.memory).arg(c.address).arg(c.value).toStdString());
        deviceStatus = c.status;
        translator.sent.clear();
        script->calls.clear();
        ASSERT_EQ(write(c.memory, c.address, c.value), S_OK);
        EXPECT_EQ(storedPaths(), c.stored);
        EXPECT_EQ(sentValues(), c.sent);
        EXPECT_EQ(KXDocCore::prmValText(held.value("dev/amp/1/1/1/0/0/1/0")),
                  KXDocCore::prmValText(int16Value(c.follower)));
    }
    // The leader still holds the 0 of the fourth row, although the follower was set to 2
    // afterwards.
    EXPECT_EQ(KXDocCore::prmValText(held.value("dev/amp/5/1/1/0/0/1/0")), "0") << "the follower leads nothing";
}

// The area holds solo items for A, B and C; their stored values come from `current`.
class SoloBatch : public DeviceWrite {
protected:
    void SetUp() override
    {
        DeviceWrite::SetUp();
        deviceStatus = 3;
        // The on values 10, 20 and 30 all differ, so a written value tells which item it came
        // from.
        items = {soloItem(devA, 10, 0, 0), soloItem(devB, 20, 0, 0), soloItem(devC, 30, 0, 0)};
        Answer item;
        // An item is found only under the area's path followed by its own parameter path. A device
        // that is not among the items gives E_FAIL, which the tests use for an unknown entry.
        item.byPath = [this](const QString& path, void* out) {
            for (const tagKXSOLO_ITEM& i : items) {
                if (path == areaPath.toLower() + "/" + lowerPathOf(i)) {
                    std::memcpy(out, &i, sizeof i);
                    return S_OK;
                }
            }
            return E_FAIL;
        };
        script->script("Areas", "Get", Solo::itemType, item);
        Answer state;
        // The state is read from the member at each call, so a test changes it by assigning
        // soloState.
        state.fill = [this](void* out) { std::memcpy(out, &soloState, sizeof soloState); };
        script->script("Areas", "Get", Solo::stateType, state);
        scriptSoloItems(items);
        Answer read;
        read.byPath = [this](const QString& path, void* out) {
            // A parameter without an entry reads as -1, which is no item's on or off value, so it
            // counts as different and gets written.
            static_cast<tagKXPRM*>(out)->vals[kxPrmValueSlot] = current.value(path, int16Value(-1));
            return S_OK;
        };
        script->script("Devs", "Get", DocGuid::Parameter, read);
    }
    // The batch inside a write transaction, as the event list takes it.
    HRESULT run(std::vector<tagKXSOLO_ITEM> batch)
    {
        tagKXSOLO_ITEMS entries{ULONG(batch.size()), batch.empty() ? nullptr : batch.data()};
        DocPath path(areaPath);
        EXPECT_EQ(list->BeginUpdate(1), S_OK);
        const HRESULT hr = list->SetParams(&DocGuid::SoloState, path.record(), &entries);
        EXPECT_EQ(list->EndUpdate(), S_OK);
        return hr;
    }

    const QString areaPath = "{A1000000-0000-4000-8000-00000000000A}";
    std::vector<tagKXSOLO_ITEM> items;
    tagKXSOLO soloState{1, 1};
    QMap<QString, KXPRM_VAL> current;
};

TEST_F(SoloBatch, SoloOfBReleasesTheOthersFirstOnlyWhenExclusive)
{
    const QString a = lowerPathOf(items[0]);
    const QString b = lowerPathOf(items[1]);
    const QString c = lowerPathOf(items[2]);
    // The request carries only zeros as its on and off values. The 20 written below therefore
    // comes from the area's own item for B, and the 1 merely asks for the solo.
    const tagKXSOLO_ITEM askB = soloItem(devB, 0, 0, 1);
    // The others are released only if both numbers of the state are 1: A and C go to 0 before B
    // goes to 20, so two solos never overlap. With either number at 0, just B is written.
    const struct {
        tagKXSOLO state;
        QStringList writes;
    } cases[] = {
        {{1, 1}, {a + "=0", c + "=0", b + "=20"}},
        {{1, 0}, {b + "=20"}},
        {{0, 1}, {b + "=20"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QString("state %1 %2").arg(k.state.state).arg(k.state.mode).toStdString());
        soloState = k.state;
        translator.sent.clear();
        stored.clear();
        script->calls.clear();
        ASSERT_EQ(run({askB}), S_OK);
        EXPECT_EQ(sentValues(), k.writes);
        QStringList expectedStores;
        QStringList expectedValues;
        // The same strings serve both checks: the part before the equals sign is the stored path,
        // the part after it the stored value.
        for (const QString& w : k.writes) {
            expectedStores << w.section('=', 0, 0);
            expectedValues << w.section('=', 1);
        }
        EXPECT_EQ(storedPaths(), expectedStores);
        EXPECT_EQ(stored, expectedValues);
    }
    // The batch's stores announce nothing of their own.
    for (const QString& event : sink1.events())
        EXPECT_NE(event, text(storedChange));
}

TEST_F(SoloBatch, OnlyValuesThatDifferAsAWholeAreWritten)
{
    // 256 and 0 share their first byte; 20 is already there.
    current[lowerPathOf(items[0])] = int16Value(256);
    current[lowerPathOf(items[1])] = int16Value(20);
    current[lowerPathOf(items[2])] = int16Value(0);
    ASSERT_EQ(run({soloItem(devB, 0, 0, 1)}), S_OK);
    EXPECT_EQ(sentValues(), QStringList{lowerPathOf(items[0]) + "=0"});
    EXPECT_EQ(storedPaths(), QStringList{lowerPathOf(items[0])});
}

TEST_F(SoloBatch, ARequestReadingAsTheReleaseValueWritesEveryEntryAsAsked)
{
    deviceStatus = 2; // refused by the gate, stored all the same
    // D is not among the area's items, yet its 7 is written: on this road the later entries are
    // not looked up in the area.
    const tagKXSOLO_ITEM unknown = soloItem("{0D000000-0000-4000-8000-00000000000D}", 0, 0, 7);
    // The first entry's request value 0 reads as B's release value.
    ASSERT_EQ(run({soloItem(devB, 0, 0, 0), unknown, soloItem(devA, 0, 0, 5)}), S_OK);
    EXPECT_TRUE(translator.sent.isEmpty());
    EXPECT_EQ(storedPaths(), (QStringList{lowerPathOf(items[1]), lowerPathOf(unknown), lowerPathOf(items[0])}));
    EXPECT_EQ(stored, (QStringList{"0", "7", "5"}));
}

TEST_F(SoloBatch, AnUnreadableFirstItemOrStateFailsBeforeAnyWrite)
{
    // The first entry has to be found in the area, because its off value decides which way the
    // batch goes.
    EXPECT_EQ(run({soloItem("{0D000000-0000-4000-8000-00000000000D}", 0, 0, 1)}), E_FAIL);
    script->script("Areas", "Get", Solo::stateType, {E_FAIL});
    EXPECT_EQ(run({soloItem(devB, 0, 0, 1)}), E_FAIL);
    EXPECT_TRUE(storedPaths().isEmpty());
    EXPECT_TRUE(translator.sent.isEmpty());
    // The state read is still scripted to fail, so the S_OK shows that an empty batch ends before
    // reading it.
    EXPECT_EQ(run({}), S_OK);
}

TEST(DeviceWriteText, ValuesReadAsTheirTypeSays)
{
    KXPRM_VAL v{};
    // The raw number fills the whole value, and the type decides how much of it is read: 0xFF is
    // -1 as a signed byte and 255 as an unsigned one. 0x100 is false for eight bits, whose part is
    // zero, and true for sixteen. The unknown type 99 gives an empty text.
    const struct {
        DWORD type;
        ULONGLONG raw;
        const char* text;
    } cases[] = {
        {KXPrmType::Int8, 0xFF, "-1"},        {KXPrmType::UInt8, 0xFF, "255"},
        {KXPrmType::Int16, 0x8000, "-32768"}, {KXPrmType::UInt16, 0x8000, "32768"},
        {KXPrmType::Int32, 0xFFFFFFFF, "-1"}, {KXPrmType::UInt32, 0xFFFFFFFF, "4294967295"},
        {KXPrmType::Bits8, 0x100, "false"},   {KXPrmType::Bits16, 0x100, "true"},
        {KXPrmType::Bits32, 0, "false"},      {99, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        v.type = c.type;
        v.value.raw = c.raw;
        EXPECT_EQ(KXDocCore::prmValText(v), c.text);
    }
    v.type = KXPrmType::Float;
    // A float covers only four of the value's eight bytes, so the remains of the last row are
    // cleared first.
    v.value.raw = 0;
    v.value.f = 0.5f;
    EXPECT_EQ(KXDocCore::prmValText(v), "0.5");
    v.type = KXPrmType::Double;
    v.value.d = 1e20;
    EXPECT_EQ(KXDocCore::prmValText(v), "1e+20");
}

} // namespace
