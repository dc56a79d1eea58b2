// The Translator manager with simulated devices: discovery answers create,
// bind and announce device managers; removal and clock requests from other
// code; the daily clock moment.

#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "DeviceManagerSequence.h"
#include "ManagerFixture.h"
#include "TranslatorGuids.h"

#include <CoreGuids.h>
#include <DeviceTestSupport.h>
#include <DocPath.h>
#include <DocumentLists.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <thread>

namespace {

// Event numbers as the journal records them. The first three equal the codes of their requests;
// the existence event comes from notification code 29, since codes 26 to 33 map to events 59 to
// 66.
constexpr int kIdentityRead = 18;
constexpr int kChannelLabels = 52;
constexpr int kClock = 48;
constexpr int kExistence = 62;

SimDeviceProfile withModel(int n, const QString& model)
{
    // Device n listens at loopback(10 + n), so two devices in one test never share an address. The
    // first identity entry is the model, which decides the description the manager looks for.
    SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
    profile.identity[0].second = model;
    return profile;
}

// The identify reply a device with this profile gives.
ParameterDatas identifyItems(const SimDeviceProfile& profile, const QString& label,
                             const QString& ip = QStringLiteral("7F.00.00.0A"))
{
    ParameterDatas list;
    QStringList items{QStringLiteral("MAC=") + profile.mac, QStringLiteral("IP=") + ip};
    for (const auto& [name, value] : profile.identity)
        items.append(name + QLatin1Char('=') + (name == QLatin1String("DLABEL") ? label : value));
    for (const QString& item : std::as_const(items)) {
        auto p = std::make_unique<ParameterData>();
        p->setString(item);
        list.append(std::move(p));
    }
    return list;
}

// A device the project holds, with device ID 1.
FakeDocument::Device projectDevice(const GUID& area, const QString& model, const QString& mac = {})
{
    // With the default empty hardware address the device counts as one still waiting for its unit;
    // with an address it is already bound.
    FakeDocument::Device device;
    device.area = area;
    CoCreateGuid(&device.id);
    device.label = QStringLiteral("Stage left");
    device.model = model;
    device.mac = mac;
    device.no = 1;
    return device;
}

} // namespace

// The whole document with its own collections, the databases and the memory
// engine registered, and the device descriptions "TestAmp" and "TestRLQ".
class RealDocument final : public DeviceFixture {
public:
    void open() { SetUp(); }
    void close() { TearDown(); }
    // A test class cannot be created without a body; the empty one lets a fixture hold this class
    // as an ordinary member and drive it through open and close.
    void TestBody() override {}

    [[nodiscard]] IKXEventList* eventList() const { return list.get(); }
    [[nodiscard]] const RecordingSink& notes() const { return sink1; }
    // A device of the project with device ID 1 in the area, bound to the
    // hardware address when one is given.
    HRESULT addProjectDevice(const QString& model, const QString& mac, const GUID& area)
    {
        GUID id{};
        CoCreateGuid(&id);
        const QString key = guidToString(id);
        // The record is inserted first, then read back, changed and written again, so that the
        // fields the insertion filled in survive. The first failure is returned and stops the
        // later steps.
        HRESULT hr = insertDevice(key, model, QStringLiteral("Stage left"));
        KXDevInfo record;
        DocPath path(key);
        if (SUCCEEDED(hr))
            hr = list->Get(&DocGuid::Device, path.record(), record.record());
        if (FAILED(hr))
            return hr;
        record.record()->area = area;
        record.record()->no = 1;
        record.setMac(mac);
        return list->Set(&DocGuid::Device, path.record(), record.record());
    }

    // A copy of the "TestAmp" description under the name model, its card
    // slot removable.
    [[nodiscard]] bool addRemovableSlotModel(const QString& model) const
    {
        QFile fixture(appDir + QStringLiteral("/Devices/TestAmp"));
        if (!fixture.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = fixture.readAll();
        // The search text must match TestAmp exactly, attribute order and quotes included: without
        // a match the copy is written unchanged and the result is still true.
        text.replace("<Slot label=\"A\" type=\"card\"", "<Slot label=\"A\" type=\"removal\"");
        QFile copy(appDir + QStringLiteral("/Devices/") + model);
        // The size is taken after the replacement, which makes the text three bytes longer per
        // match. The file is closed, and its data flushed, when copy goes out of scope.
        return copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size();
    }
    // The display name of the component at "<device>/<null GUID>/<key>";
    // empty when the document has none there.
    [[nodiscard]] QString componentName(const GUID& device, const QString& key) const
    {
        KXCptInfo component;
        DocPath path(guidToString(device) + QLatin1Char('/') + QLatin1String(kxNullGuidText) + QLatin1Char('/') + key);
        if (FAILED(list->Get(&DocGuid::Component, path.record(), component.record())))
            return {};
        return wideToString(component.record()->name);
    }

    [[nodiscard]] QList<DocumentDevice> devices() const { return documentDevices(list.get()); }
    [[nodiscard]] QList<GUID> areas() const { return documentAreas(list.get()); }
};

using TranslatorManagerTest = ManagerFixture;

// The manager against the document itself rather than its double: what the
// manager inserts must pass the document's own checks.
class ManagerOnDocument : public ManagerFixture {
protected:
    void SetUp() override
    {
        // The base SetUp is not called, since it is the real document that gets attached here. A
        // fatal failure inside open ends only that function, hence the check before anything is
        // built on a document that did not open.
        document.open();
        if (HasFatalFailure())
            return;
        ticks = std::make_unique<ManualTickSource>();
        ASSERT_TRUE(attachDocument(document.eventList()));
    }

    void TearDown() override
    {
        // The manager works on the document's event list, so it has to stop before the document
        // closes. The order also matters because document, a member of this derived class, is
        // destroyed before the members of the base.
        stopManager();
        document.close();
    }

    RealDocument document;
};

TEST_F(ManagerOnDocument, IdentifyReplyAddsTheDeviceAndAnnouncesIt)
{
    // One model outside the RLQ series and one inside it, so that a single discovery shows both
    // ways a new device is read.
    sim.addDevice(withModel(0, QStringLiteral("TestAmp")));
    sim.addDevice(withModel(1, QStringLiteral("TestRLQ")));
    start();
    discoverAll();

    const QList<GUID> areas = document.areas();
    ASSERT_EQ(areas.size(), 1);
    ASSERT_EQ(manager->managerCount(), 2);
    const QList<DocumentDevice> stored = document.devices();
    ASSERT_EQ(stored.size(), 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        DeviceManager* device = managerOf(n);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(manager->managerOfKey(device->guidString()), device);
        EXPECT_EQ(sim.acceptedConnections(n), 1);
        // The stored device is looked up by hardware address, since the order of replies, and so
        // of insertions, is not fixed. Its GUID must then be the one the manager uses as its key.
        const auto record = std::find_if(stored.cbegin(), stored.cend(),
                                         [&](const DocumentDevice& d) { return d.mac == sim.profile(n).mac; });
        ASSERT_NE(record, stored.cend());
        EXPECT_EQ(guidToString(record->id), device->guidString());
        EXPECT_EQ(record->area, areas.at(0));
        EXPECT_EQ(record->label, QStringLiteral("Rack %1").arg(n + 1));
        EXPECT_EQ(record->no, n + 1);
        EXPECT_EQ(record->version, QStringLiteral("1.20"));
        // The status is checked in the manager and in the document, since the two keep it
        // separately and must agree.
        EXPECT_EQ(device->mainStatus(), 1u);
        EXPECT_EQ(mainUnitStatus(document.eventList(), record->id), 1u);
        quint32 address = 0;
        ASSERT_TRUE(device->deviceAddress(address));
        EXPECT_EQ(address, loopback(10 + n));
    }
    int states = 0;
    for (const Note& n : document.notes().notes) {
        if (n.event != text(TransGuid::DeviceStatus))
            continue;
        ++states;
        // The note carries the status as raw bytes. The size is checked before the copy, which
        // would otherwise read past a shorter buffer.
        ASSERT_EQ(n.data.size(), int(sizeof(quint32)));
        quint32 value = 0;
        std::memcpy(&value, n.data.constData(), sizeof value);
        EXPECT_EQ(value, 1u);
        EXPECT_TRUE(n.path.endsWith(QLatin1String("/{00000000-0000-0000-0000-000000000000}"))) << n.path.toStdString();
    }
    EXPECT_EQ(states, 2);
    // The identity read only for the model outside the RLQ series; the
    // channel labels of each new device over a log-on connection, opened and
    // closed again since the devices are not online.
    EXPECT_EQ(journal.count(kIdentityRead, 0), 1);
    // One label read per device, and for each of them two log-on requests: one that opens the
    // connection and one that closes it.
    EXPECT_EQ(journal.count(kChannelLabels, 0), 2);
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(requestsOf(n, 0x00, 0x01), 2) << n;
}

TEST_F(TranslatorManagerTest, SecondReplyReusesTheManagerAndChangesNothing)
{
    DeviceManager* first = startWithOneDevice();
    ASSERT_NE(first, nullptr);
    const int inserts = doc.inserts;
    discover();
    // An empty queue alone would prove nothing, as it is also empty before the second discovery
    // goes out. The count of two, one for each round, shows that the second has reached the
    // device.
    ASSERT_TRUE(pumpUntil(
        [&] { return queue.queuedCount() == 0 && sim.countRequests(0, 0xF0, 0x02, SimTransport::Udp) == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return queue.queuedCount() == 0; }));
    EXPECT_EQ(managerOf(0), first);
    EXPECT_EQ(manager->managerCount(), 1);
    EXPECT_EQ(doc.inserts, inserts);
    // The one status note and the one connection both date from the first reply; a second of
    // either would mean that the device was registered again.
    EXPECT_EQ(doc.notesOf(TransGuid::DeviceStatus).size(), 1);
    EXPECT_EQ(sim.acceptedConnections(0), 1);

    // An amplifier's reply still starts its existence notification.
    SimDeviceProfile amplifier = sim.profile(0);
    amplifier.identity[5].second = QStringLiteral("2");
    // The changed profile is a copy and its reply is handed in directly, so the simulated device
    // itself stays as it was. The hardware address is the same, and the reply reaches the existing
    // manager.
    manager->identifyReplyReceived(frameKey(amplifier.mac), loopback(10),
                                   identifyItems(amplifier, QStringLiteral("Amp")));
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(journal.entries.cbegin(), journal.entries.cend(), [](const SeqJournal::Entry& e) {
            return e.event == kExistence && e.kind == 1 && e.code == 29;
        });
    }));
    EXPECT_EQ(doc.inserts, inserts);
}

// A device whose connection cannot be made is not registered: its address
// goes on the ignore list and the failure is reported.
TEST_F(TranslatorManagerTest, DeviceThatRefusesTheConnectionIsReportedAndIgnored)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    start();
    // No simulated device listens at loopback(99), so the connection attempt fails. Its reply has
    // to be handed in by the test, as nothing at that address could send one.
    SimDeviceProfile elsewhere = SimDeviceProfile::numbered(5, loopback(99));
    manager->identifyReplyReceived(frameKey(elsewhere.mac), loopback(99),
                                   identifyItems(elsewhere, QStringLiteral("X")));
    EXPECT_EQ(manager->managerCount(), 0);
    EXPECT_TRUE(manager->isIgnoredAddress(loopback(99)));
    // The failure must not spread: the device that does listen stays off the ignore list.
    EXPECT_FALSE(manager->isIgnoredAddress(loopback(10)));
    const QList<FakeDocument::Note> messages = doc.notesOf(TransGuid::Message);
    ASSERT_EQ(messages.size(), 1);
    // The last part is the address the reply came from, not the IP text inside it, which here
    // still says 127.0.0.10.
    EXPECT_EQ(messages.at(0).message, QStringLiteral("Connect/127.0.0.2/127.0.0.99"));
    EXPECT_EQ(messages.at(0).result, 0x80000000u);
    EXPECT_EQ(messages.at(0).guid, TransGuid::Message);
    EXPECT_TRUE(doc.devices.isEmpty());
}

TEST_F(TranslatorManagerTest, ProjectDeviceWaitingForItsUnitIsBound)
{
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    // Model and device ID match what simulated device 0 reports, RLQ-8 and 1, and the hardware
    // address is empty. Together they let the reply bind to this device instead of adding another.
    const FakeDocument::Device waiting = projectDevice(doc.areas.at(0), QStringLiteral("RLQ-8"));
    doc.devices.append(waiting);
    start();
    discoverAll();

    DeviceManager* device = managerOf(0);
    ASSERT_NE(device, nullptr);
    // The manager takes over the GUID the project already had. Only the hardware address is
    // written, in one write; the label stays "Stage left" although the unit reports "Rack 1".
    EXPECT_EQ(device->guidString(), guidToString(waiting.id));
    EXPECT_EQ(manager->managerOfKey(guidToString(waiting.id)), device);
    EXPECT_EQ(manager->managerCount(), 1);
    EXPECT_EQ(doc.inserts, 0);
    ASSERT_EQ(doc.devices.size(), 1);
    EXPECT_EQ(doc.devices.at(0).mac, sim.profile(0).mac);
    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Stage left"));
    EXPECT_EQ(doc.reboundWrites, 1);
}

// The document makes the component of a removable slot only when a card is
// put in: a new device with a card there finds the slot empty and joins the
// project with its card.
TEST_F(ManagerOnDocument, ANewDeviceWithACardInARemovableSlotJoinsWithItsCard)
{
    // The description has to be on disk before the discovery, since a reply whose model has none
    // is turned away.
    ASSERT_TRUE(document.addRemovableSlotModel(QStringLiteral("TestSlotAmp")));
    sim.addDevice(withModel(0, QStringLiteral("TestSlotAmp")));
    start();
    discoverAll();

    DeviceManager* device = managerOf(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->mainStatus(), 1u);
    const QList<DocumentDevice> stored = document.devices();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(mainUnitStatus(document.eventList(), stored.at(0).id), 1u);
    // A name at this path shows that the manager put the card in: before that the document has no
    // component there, and componentName returns an empty string.
    EXPECT_FALSE(document.componentName(stored.at(0).id, QStringLiteral("3/1")).isEmpty());
}

// The reported device ID belongs to a project device of another model, or
// of the same model that was already found elsewhere: the new device is
// added outside every area.
TEST_F(ManagerOnDocument, DeviceIdTakenByAnotherDeviceGivesNoArea)
{
    sim.addDevice(withModel(0, QStringLiteral("TestRLQ")));
    const QList<GUID> areas = document.areas();
    ASSERT_EQ(areas.size(), 1);
    // Both devices hold ID 1 and each rules out binding for a different reason: the first has the
    // wrong model but no hardware address, the second the right model but another unit's address.
    ASSERT_EQ(document.addProjectDevice(QStringLiteral("TestAmp"), {}, areas.at(0)), S_OK);
    ASSERT_EQ(document.addProjectDevice(QStringLiteral("TestRLQ"), QStringLiteral("02:5A:00:00:00:99"), areas.at(0)),
              S_OK);
    start();
    discoverAll();

    DeviceManager* device = managerOf(0);
    ASSERT_NE(device, nullptr);
    const QList<DocumentDevice> stored = document.devices();
    // The two project devices and the new one; a count of two would mean that the reply was bound
    // to one of them.
    ASSERT_EQ(stored.size(), 3);
    const auto found = std::find_if(stored.cbegin(), stored.cend(), [&](const DocumentDevice& d) {
        return guidToString(d.id) == device->guidString();
    });
    ASSERT_NE(found, stored.cend());
    EXPECT_EQ(found->mac, sim.profile(0).mac);
    // The null GUID means no area. The device keeps its reported ID of 1, though others in the
    // project have it too.
    EXPECT_EQ(found->area, GUID{});
    EXPECT_EQ(found->no, 1);
}

TEST_F(TranslatorManagerTest, ReplyThatCannotBeRegisteredLeavesNoManager)
{
    struct Case {
        const char* name;
        QString model;
        bool listsFail;
        bool areas;
        QString ip = QStringLiteral("7F.00.00.0A");
        QString mac = QStringLiteral("02:5A:00:00:00:00");
    };
    // The project without areas must stay last: its step clears the areas for good, and any case
    // after it would fail for that reason instead of its own. The unreadable list can stand
    // anywhere, as listsFail is set again for each case.
    const Case cases[] = {
        {"address of three parts", QStringLiteral("RLQ-8"), false, true, QStringLiteral("7F.00.00")},
        {"address part that is not hexadecimal", QStringLiteral("RLQ-8"), false, true, QStringLiteral("7F.00.00.0G")},
        {"hardware address of five parts", QStringLiteral("RLQ-8"), false, true, QStringLiteral("7F.00.00.0A"),
         QStringLiteral("02:5A:00:00:00")},
        {"model without a description", QStringLiteral("QN-9"), false, true},
        {"model whose description is a folder", QStringLiteral("QN-F"), false, true},
        {"model that names a folder outside Devices", QStringLiteral("../RLQ-8"), false, true},
        {"device list unreadable", QStringLiteral("RLQ-8"), true, true},
        {"project without areas", QStringLiteral("RLQ-8"), false, false},
    };
    // A folder exists at the path where the description should be, so a check that asks only
    // whether the path exists would accept this model.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("app/Devices/QN-F"))));
    sim.addDevice(SimDeviceProfile::numbered(0, loopback(10)));
    start();
    const QString key = frameKey(sim.profile(0).mac);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.listsFail = c.listsFail;
        if (!c.areas)
            doc.areas.clear();
        SimDeviceProfile profile = sim.profile(0);
        profile.identity[0].second = c.model;
        profile.mac = c.mac;
        // The frame key and the sender address are valid in all cases, so that a rejection can
        // come only from the field the case changes.
        manager->identifyReplyReceived(key, loopback(10), identifyItems(profile, QStringLiteral("Rack"), c.ip));
        EXPECT_EQ(manager->managerCount(), 0);
        EXPECT_EQ(manager->managerOfMac(key), nullptr);
    }
    // The simulated device would have accepted a connection, so zero shows that these replies are
    // turned away before one is tried.
    EXPECT_EQ(sim.acceptedConnections(0), 0);
    EXPECT_TRUE(doc.devices.isEmpty());
}

TEST_F(TranslatorManagerTest, IdentifyReplyFromAnotherAddressIsIgnored)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    const QString key = device->guidString();
    const qsizetype notes = doc.notes.size();

    // The reply carries the known hardware address but comes from loopback(99). The label
    // "Impostor" makes it visible if any of its content were taken over.
    manager->identifyReplyReceived(frameKey(sim.profile(0).mac), loopback(99),
                                   identifyItems(sim.profile(0), QStringLiteral("Impostor")));
    EXPECT_EQ(managerOf(0), device);
    EXPECT_EQ(device->guidString(), key);
    EXPECT_EQ(doc.notes.size(), notes);
    EXPECT_EQ(doc.devices.at(0).label, QStringLiteral("Rack 1"));
    quint32 address = 0;
    ASSERT_TRUE(device->deviceAddress(address));
    EXPECT_EQ(address, loopback(10));
    // Still the first connection: the manager neither moved to the other address nor connected
    // again.
    EXPECT_EQ(sim.acceptedConnections(0), 1);
}

// A device's connection closing posts its removal from the connection's
// thread; the next housekeeping tick deletes it and a second request for the
// same key finds nothing.
TEST_F(TranslatorManagerTest, RemovalPostedFromAnotherThreadHappensOnTheNextTick)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    // The key is copied now because device points to a deleted object after the tick below.
    const QString key = device->guidString();
    std::thread other([&] {
        device->postRemoval();
        device->postRemoval();
    });
    other.join();
    // Running the event loop must not delete the manager by itself: the count is still one here,
    // and the removal waits for the housekeeping tick.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->managerCount(), 1);
    manager->housekeepingTick();
    EXPECT_EQ(manager->managerCount(), 0);
    EXPECT_EQ(manager->managerOfKey(key), nullptr);
    EXPECT_EQ(manager->managerOfMac(frameKey(sim.profile(0).mac)), nullptr);
    const QList<FakeDocument::Note> states = doc.notesOf(TransGuid::DeviceStatus);
    ASSERT_FALSE(states.isEmpty());
    // The last status reported is 0, where a present device has 1, so the document learns that the
    // device has gone.
    EXPECT_EQ(states.last().value, 0u);
    // The simulator notices the closed connection in its own time, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(sim.waitUntil([&] { return sim.openConnections(0) == 0; }));
    // Nothing is checked after this tick; it must simply run through with the manager already
    // gone.
    manager->housekeepingTick();
}

TEST_F(TranslatorManagerTest, ClockGoesOutOncePerQueuedRequestWhenItsFlagIsSet)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    const QString key = device->guidString();
    tagKXCLOCK setup{};
    manager->setClockSetup(setup);
    // With the flags at zero the queued request is used up without starting a clock sequence.
    manager->queueClock(key);
    manager->housekeepingTick();
    ASSERT_TRUE(pumpUntil([&] { return managerOf(0)->sequencer()->state() == DeviceManagerSequence::State::Idle; }));
    EXPECT_EQ(journal.count(kClock, 0), 0);

    setup.flags = 1;
    manager->setClockSetup(setup);
    // Two requests for one device give two clock sequences; they are not merged as held parameter
    // changes are.
    manager->queueClock(key);
    manager->queueClock(key);
    manager->housekeepingTick();
    // The journal counts a sequence when it starts, so the count reaches two while the second
    // still runs. Waiting for Idle as well lets it finish before the status changes.
    ASSERT_TRUE(pumpUntil([&] {
        return journal.count(kClock, 0) == 2
               && managerOf(0)->sequencer()->state() == DeviceManagerSequence::State::Idle;
    }));

    // Going online sets the device's clock; going online to monitor does not.
    device->notifyDevStatus(DeviceManager::kMainUnitKey, DeviceManager::kStatusMonitor);
    manager->housekeepingTick();
    device->notifyDevStatus(DeviceManager::kMainUnitKey, DeviceManager::kStatusOnline);
    manager->housekeepingTick();
    DeviceManagerSequence* seq = managerOf(0)->sequencer();
    ASSERT_TRUE(pumpUntil([&] {
        return seq->state() == DeviceManagerSequence::State::Online && seq->requestCount() == 0 && !seq->isRunning()
               && journal.count(kClock, 0) >= 3;
    }));
    EXPECT_EQ(journal.count(kClock, 0), 3);
}

TEST(AutoSendTimer, FiresOnceAtTheFirstTickOfTheSetMinute)
{
    AutoSendTimer timer(false);
    int fired = 0;
    timer.setSendTime([&] { ++fired; });
    timer.setTime(10, 30, true);
    // The times are passed in, so no real clock is involved. The check at 10:30:00.100 fires;
    // those at 10:30:00.300 and 10:30:59.900 fall in the same minute and must not fire again.
    const QTime ticks[] = {QTime(10, 29, 59, 900), QTime(10, 30, 0, 100), QTime(10, 30, 0, 300), QTime(10, 30, 59, 900),
                           QTime(10, 31, 0, 100)};
    for (const QTime& t : ticks)
        timer.check(t);
    EXPECT_EQ(fired, 1);
    // The next day.
    timer.check(QTime(10, 29, 59, 900));
    // The checks outside the minute have armed the timer again, and the exact start of the minute
    // already counts as part of it.
    timer.check(QTime(10, 30, 0, 0));
    EXPECT_EQ(fired, 2);

    // With the last argument false the timer is off, so 10:32 passes and the count stays at two.
    timer.setTime(10, 32, false);
    timer.check(QTime(10, 31, 59, 900));
    timer.check(QTime(10, 32, 0, 100));
    EXPECT_EQ(fired, 2);
}

TEST_F(TranslatorManagerTest, ChannelLabelRequestChecksItsRecord)
{
    DeviceManager* device = startWithOneDevice();
    ASSERT_NE(device, nullptr);
    const QString key = device->guidString();
    // The lower-case key and the extra path part show that the device is found by the first part
    // alone, whatever its case.
    KXStrInfo path(key.toLower() + QStringLiteral("/x"));
    tagKXAMP amp{};
    // A record of the wrong size is refused, and so is a missing record with the right size.
    EXPECT_FALSE(manager->requestChannelLabels(TransGuid::ChannelLabels, path.record(), 20, &amp));
    EXPECT_FALSE(manager->requestChannelLabels(TransGuid::ChannelLabels, path.record(), int(kxAmpRecordSize), nullptr));
    // Registering the device may already have read its labels, so the request is counted from
    // here.
    const int before = journal.count(kChannelLabels, 0);
    EXPECT_TRUE(manager->requestChannelLabels(TransGuid::ChannelLabels, path.record(), int(kxAmpRecordSize), &amp));
    ASSERT_TRUE(pumpUntil([&] { return journal.count(kChannelLabels, 0) == before + 1; }));
    // The sequence runs under the GUID passed with the request, which lets the caller recognise
    // its result.
    EXPECT_EQ(journal.entries.last().guid, guidToString(TransGuid::ChannelLabels));
    // A well-formed GUID that no manager has: the record is valid, so the refusal comes from the
    // path alone.
    KXStrInfo unknown(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_FALSE(manager->requestChannelLabels(TransGuid::ChannelLabels, unknown.record(), int(kxAmpRecordSize), &amp));
}
