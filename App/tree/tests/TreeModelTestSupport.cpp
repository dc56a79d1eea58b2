/*
 * Runs the tree model against a real document and stands in for the tree window between them.
 * SetUp writes the test models, registers the card library and empties the project of areas. From
 * then on capture translates the document's notifications into event codes with payloads and
 * queues them, and deliver passes them to the model in order. Tests change the document through
 * the add and insert helpers or raise a notification with notify, and attachModel must have run
 * before deliver is called.
 */
#include "TreeModelTestSupport.h"

#include "AppGuids.h"
#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestDatabases.h"

#include <QFile>

#include <cstring>

namespace {

// What the tree window makes of a notification: event code and payload kind.
struct TreeMapping {
    // Compared as text with the event of a note, so the spelling must match exactly, braces and
    // capitals included.
    const char* event;
    int code;
    // Passed on to NotifyData; 36 also makes capture read the data as a parameter list instead of
    // a record area.
    int kind;
};

// A notification without a row here never reaches the model. For example, the row for 1045 turns a
// device status into an event with payload kind 51.
const TreeMapping treeMappings[] = {
    {"{273C8073-45C1-47D3-B42A-C94F35C485DD}", 1003, 3},  {"{E6272269-EA90-4264-A939-81CA44688D00}", 1004, 3},
    {"{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}", 1005, 3},  {"{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}", 1006, 17},
    {"{3F774413-EAE2-494C-8101-D59566245022}", 1007, 17}, {"{6B5551F5-C6FF-4064-9F54-33F02C26B083}", 1008, 17},
    {"{42DC447C-D164-4AE0-895D-BC23300114E0}", 1009, 1},  {"{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}", 1010, 1},
    {"{9D1BDAA5-83B8-4019-9891-2E7D89B59C4F}", 1011, 1},  {"{78D2050C-550F-407D-B055-490E396CDCFD}", 1031, 10},
    {"{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}", 1032, 10}, {"{DE225195-B7E8-443A-8720-33E90F990B0C}", 1034, 36},
    {"{47F2DF9F-9466-44D3-9B35-63991F36AB0C}", 1040, 30}, {"{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", 1045, 51},
    {"{57EFDECB-EDDC-4C43-ACED-24B5E2E58C3B}", 1047, 37}, {"{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}", 1052, 58},
};

QByteArray treeDescription(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n" + body + "</DeviceDescription>\n";
}

// The third part of the channel label address is the channel: 100/11/0/2/3/4 is read for the first
// channel and 100/11/1/2/3/4 for the second, up to the four that ch gives.
const QByteArray labelledDescription = treeDescription(
    "<Dev model=\"TreeLabelled\" version=\"V1.0\" type=\"Slave\" ch=\"4\" series=\"GRx\"/>\n"
    "<Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\"/>\n"
    "<Prm id=\"ampSetupLabel\" mem=\"17\" address=\"100/1/0/0/0/0\"/>\n"
    "<Prm id=\"ampSetupChLabel\" mem=\"17\" address=\"100/11/0/2/3/4\" label=\"A/B/C/D\"/>\n");

// The slots are listed with uid 2 before uid 1, so file order and uid order differ, and the fixed
// slot stands beside the removable ones.
const QByteArray cardedDescription = treeDescription(
    "<Dev model=\"TreeCarded\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n"
    "<Mem id=\"30\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Cards\" safe=\"0\"/>\n"
    "<Slot label=\"B\" type=\"removal\" mem=\"30\" uid=\"2\" reg=\"11\"/>\n"
    "<Slot label=\"A\" type=\"removal\" mem=\"30\" uid=\"1\" reg=\"Cards\"/>\n"
    "<Slot label=\"C\" type=\"fixed\" mem=\"30\" uid=\"3\" reg=\"12\"/>\n"
    "<Prm id=\"other\" mem=\"30\" address=\"1/1/0/0/0/0\"/>\n");

const QByteArray plainDescription = treeDescription(
    "<Dev model=\"TreePlain\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n"
    "<Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\"/>\n"
    "<Prm id=\"other\" mem=\"17\" address=\"1/1/0/0/0/0\"/>\n");

} // namespace

void TreeModelFixture::SetUp()
{
    AppDocFixture::SetUp();
    if (HasFatalFailure())
        return;
    const QList<std::pair<QString, QByteArray>> files = {{TreeModels::labelled, labelledDescription},
                                                         {TreeModels::carded, cardedDescription},
                                                         {TreeModels::plain, plainDescription}};
    for (const auto& [name, content] : files) {
        QFile file(appDir + QStringLiteral("/Devices/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("NZ40_VFF")}), 0);
    // A new document comes with an area of its own; the tests start from a
    // project without any.
    KXStrInfo everything{QString()};
    KXAreaData areas;
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Area, everything.record(), areas.list()));
    // The list was read before the loop, so removing areas from the document does not disturb the
    // iteration.
    for (ULONG i = 0; i < areas.count(); ++i) {
        KXStrInfo path(guidToString(areas.items()[i].id));
        const KXAreaInfo area(areas.items()[i]);
        ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Area, path.record(), area.record()));
    }
    // Set last, so the removals above are not queued as events.
    sink1.onNotify = [this](const Note& note) { capture(note); };
}

void TreeModelFixture::TearDown()
{
    // The callback holds this fixture, and notifications raised during the teardown are no longer
    // wanted.
    sink1.onNotify = nullptr;
    m_pending.clear();
    // The model gives its references back before the fixture counts them.
    model.reset();
    AppDocFixture::TearDown();
}

bool TreeModelFixture::attachModel()
{
    // Destroys an earlier model before the new one is made, so a test can attach again with a
    // fresh start.
    model.emplace();
    // This reference is meant for the model, which gives it back when it is destroyed; TearDown
    // resets the model before the base fixture counts.
    document->AddRef();
    return model->attach(&*document);
}

void TreeModelFixture::capture(const Note& note)
{
    for (const TreeMapping& mapping : treeMappings) {
        if (note.event != QLatin1String(mapping.event))
            continue;
        NotifyData* data = nullptr;
        if (mapping.kind == 36) {
            tagKXPRMS list{};
            // Copies no more than the note holds and no more than fits. A shorter note leaves the
            // rest zero: a 4-byte status fills the first four bytes of the area below.
            std::memcpy(&list, note.data.constData(), std::min(sizeof list, std::size_t(note.data.size())));
            data = new NotifyData(mapping.kind, note.path, list);
        } else {
            KXRecordArea area{};
            std::memcpy(area.bytes, note.data.constData(), std::min(sizeof area.bytes, std::size_t(note.data.size())));
            data = new NotifyData(mapping.kind, note.path, area);
        }
        m_pending.emplace_back(mapping.code, std::unique_ptr<NotifyData>(data));
        return;
    }
}

QList<std::pair<int, bool>> TreeModelFixture::deliver(int count)
{
    QList<std::pair<int, bool>> results;
    // A count of -1 never reaches 0 on its way down, so the queue is emptied. With 1 the first
    // pass lowers it to 0 and the second stops.
    while (!m_pending.empty() && count-- != 0) {
        // The entry leaves the queue before it is dispatched, and its payload lives until the end
        // of this pass.
        auto [code, data] = std::move(m_pending.front());
        m_pending.pop_front();
        results.append({code, model->dispatch(code, data.get())});
    }
    return results;
}

void TreeModelFixture::addArea(const GUID& id, const QString& name)
{
    KXAreaInfo area;
    area.record()->id = id;
    area.setName(name);
    KXStrInfo path(guidToString(id));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
}

void TreeModelFixture::addNumberedAmp(const QString& device, const QString& amp, WORD number, const QString& model)
{
    // The label follows from the number: 5 gives "Amp 5", which the tests compare.
    addAmp(device, amp, model, number, QStringLiteral("Amp %1").arg(number));
}

void TreeModelFixture::insertCard(const QString& device, const QString& mem, DWORD uid, const char* database,
                                  const char* component)
{
    KXCptInfo card(uid, QStringLiteral("Card"), QLatin1String(component), QLatin1String(database), QString(), 0, 0, 0,
                   0, 0);
    // Cards hang below the device's null amp, with the memory as the last part of the path.
    KXStrInfo path(appendPath(appendPath(device, QLatin1String(kxNullGuidText)), mem));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Component, path.record(), card.record(), nullptr));
}

void TreeModelFixture::notify(const GUID& event, const QString& path, int size, const void* data)
{
    KXStrInfo where(path);
    KXRecordArea area{};
    // The size must not exceed the record area, and data must hold that many bytes; the rest of
    // the area stays zero.
    std::memcpy(area.bytes, data, std::size_t(size));
    ASSERT_EQ(services->Notify(&event, where.record(), size, area.bytes), S_OK);
}

QString TreeModelFixture::slotPath(const QString& device, const QString& slot)
{
    // The same form of path that insertCard uses, with the slot in the place of the memory.
    return appendPath(appendPath(device, QLatin1String(kxNullGuidText)), slot);
}
