/*
 * Drives the device information window against a real document, a Translator made through the
 * registry and simulated devices. SetUp prepares the model folder and the registrations;
 * startDevices then runs the simulator, discovers the devices, and puts the recorder and the view
 * between the window and the document. Notifications travel from the document's sink to the
 * dialog, which posts work to itself, so a test calls deliver before it looks at rows or buttons.
 * Requests from the window end in the recorder's list. Modal windows are answered by ModalSteps
 * from a timer, because the click that opens one does not return until it closes.
 */
#include "DevInfoTestSupport.h"

#include "DeviceTestPaths.h"
#include "DocumentLists.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <TransportTestSupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

const GUID kNetworkInterface = kxGuid("{E8E32B90-B5C6-4AD9-89FF-91C921C48D26}");
const GUID kDiscovery = kxGuid("{233C27ED-F21E-47B7-A0E2-C6AB0001A662}");

// "TestAmp" with its card slot made removable.
QByteArray removableSlotDescription()
{
    QFile file(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices/TestAmp");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // Only this exact text is replaced; a slot written otherwise stays as it is. An unreadable
    // file gives an empty array, which startDevices notices because writing it returns 0.
    text.replace("<Slot label=\"A\" type=\"card\"", "<Slot label=\"A\" type=\"removal\"");
    return text;
}

} // namespace

ModalSteps::ModalSteps(QList<Step> steps) : m_steps(std::move(steps))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalSteps::poll);
    // The timer keeps firing inside a modal window's nested event loop, which is what lets a step
    // run while the test itself is blocked in a click.
    m_timer.start(5);
}

void ModalSteps::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The answered windows are held as QPointer, which turns null when a window is destroyed. A
    // later window created at the same address is therefore not mistaken for an answered one.
    if (!modal || m_steps.isEmpty() || m_answered.contains(modal))
        return;
    // Marked before the step is queued, so that the next tick, 5 ms later, does not spend a second
    // step on the same window.
    m_answered << modal;
    // Queued: a step must not run inside this timer's slot, which a nested
    // modal loop would re-enter.
    QMetaObject::invokeMethod(
        this,
        [step = m_steps.takeFirst(), window = QPointer<QWidget>(modal)] {
            // The window may be gone by the time the queued call runs; its step is then used up
            // without being run.
            if (window)
                step(window);
        },
        Qt::QueuedConnection);
}

ModalSteps::Step ModalSteps::chooseFile(const QString& name, QString* shownFolder)
{
    // Everything is captured by value because the step runs after this function has returned. A
    // shownFolder that is given must still exist at that time.
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        // This is the object name of the line edit in Qt's own file dialog, so the step depends on
        // that dialog and not on a native one.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->setText(name);
        // accept is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalSteps::Step ModalSteps::press(int code, QString* text)
{
    return [=](QWidget* modal) {
        auto* box = qobject_cast<MyMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        if (text)
            *text = box->text();
        QAbstractButton* button = box->codedButton(code);
        ASSERT_NE(button, nullptr);
        button->click();
    };
}

// Unlike Configure and Query, this passes nothing on to the real Translator. It answers S_OK so
// that the window carries on as if the request had been accepted.
HRESULT TranslatorRecorder::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    SentRequest request;
    request.command = command ? guidToString(*command) : QString();
    request.key = wideToString(path ? path->str : nullptr);
    request.size = size;
    // The size is what marks the data as a device array. A request of size 0, such as a reboot,
    // leaves the devices list empty.
    if (size == int(kxDevRecordSize) && data) {
        const auto* list = static_cast<const tagKXDEVS*>(data);
        for (ULONG i = 0; i < list->count; ++i)
            request.devices << guidToString(list->items[i].id);
    }
    sent << request;
    return S_OK;
}

HRESULT DocumentView::QueryInterface(REFIID riid, void** ppv)
{
    // The list answers for itself, so the window works on the document's real event list and only
    // the services go through this view.
    if (riid == IID_IKXEventList)
        return m_list->QueryInterface(riid, ppv);
    return answerAs<IKXClientServices>(this, riid, ppv);
}

HRESULT DocumentView::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    // Everything but the Translator key, a null key included, goes to the real services unchanged.
    if (!key || *key != DocGuid::TranslatorInterface)
        return m_services->Get(key, path, size, data);
    // Tested before data, so the refusal is the same whether or not the caller gave a place for
    // the pointer.
    if (withoutTranslator)
        return E_FAIL;
    if (!data)
        return E_POINTER;
    // By the COM rule the pointer handed out carries its own reference, which the receiver
    // releases.
    m_translator->AddRef();
    *static_cast<IKXTrans**>(data) = m_translator;
    return S_OK;
}

void DevInfoFixture::SetUp()
{
    DocFixture::SetUp();
    const QString appDir = dir.filePath("app");
    const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + "/Devices");
    ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
    // Set once the models are in place; startDevices reads the variable again to find the copy of
    // the model it rewrites.
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_UTILITY_TRANSLATOR_SERVER));
    sink1.onNotify = [this](const Note& note) {
        // Notifications that arrive before the window is made, those of discovery among them, are
        // dropped here.
        if (!dialog)
            return;
        GUID event{};
        stringToGuid(note.event, event);
        KXStrInfo path(note.path);
        // A null path and an empty one stay different: only a path that was null reaches the
        // window as a null pointer. Empty data is passed as null.
        dialog->notify(&event, note.pathIsNull ? nullptr : path.record(), note.size,
                       note.data.isEmpty() ? nullptr : note.data.constData());
    };
}

// The window goes first because it works on the view, which in turn points to the recorder. Both
// hold plain pointers, so neither keeps the objects behind it alive. The simulator's deviations
// are read after it has stopped, when no more can be added.
void DevInfoFixture::TearDown()
{
    dialog.reset();
    view.reset();
    trans.reset();
    DocFixture::TearDown();
    recorder.reset();
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());
}

// Needs a count of at least 1, since the area is taken from the first device found. The steps
// depend on each other in this order, and the first one to fail ends the function.
bool DevInfoFixture::startDevices(int count)
{
    for (int n = 0; n < count; ++n) {
        // Device 0 gets loopback(10), device 3 gets loopback(13); the adapter below uses
        // loopback(2), which stays clear of them.
        SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
        for (auto& item : profile.identity) {
            if (item.first == QLatin1String("DNAME"))
                item.second = QStringLiteral("TestAmp");
            if (item.first == QLatin1String("CNAME01"))
                item.second = QStringLiteral("NZ40_VFF");
        }
        sim.addDevice(profile);
    }
    if (!sim.start())
        return false;
    // The port is asked for once the simulator has started, and published before the document and
    // its Translator are made.
    qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
    createDocument(Core::Ordinary);
    DocPath none(QString{});
    if (FAILED(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()))
        || !trans)
        return false;
    KXIpInfo adapter;
    adapter.record()->ip = loopback(2);
    adapter.record()->netmask = 0xFF000000u;
    adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
    // Discovery goes straight to the real Translator. The recorder, made further down, would have
    // swallowed the request and no device would be found.
    if (FAILED(trans->Query(&kNetworkInterface, none.record(), int(kxIpRecordSize), adapter.record()))
        || FAILED(trans->Request(&kDiscovery, none.record(), 0, nullptr)))
        return false;
    // Waits for the full number of devices and for state 1 on each main unit. The size is compared
    // first because all_of holds for an empty list.
    const bool found = pumpUntil([&] {
        const auto listed = documentDevices(list.get());
        if (listed.size() != count)
            return false;
        return std::all_of(listed.begin(), listed.end(),
                           [&](const DocumentDevice& d) { return mainUnitStatus(list.get(), d.id) == 1; });
    });
    if (!found)
        return false;
    // The window reads the card of a removable slot. The model's slot turns
    // removable only now: the Translator's own handling of such a slot while
    // it registers a device is not what these tests look at.
    QFile model(QString::fromLocal8Bit(qgetenv("TARNEL_APPDIR")) + "/Devices/TestAmp");
    if (!model.open(QIODevice::WriteOnly | QIODevice::Truncate) || model.write(removableSlotDescription()) <= 0)
        return false;
    model.close();
    // In the order of the simulated devices, which the MAC addresses follow.
    auto listed = documentDevices(list.get());
    // The document may list the devices in the order they answered. Sorting by MAC address makes
    // devices.at(n) the device of simulator profile n, which rowOf relies on.
    std::sort(listed.begin(), listed.end(),
              [](const DocumentDevice& a, const DocumentDevice& b) { return a.mac < b.mac; });
    for (const DocumentDevice& d : listed)
        devices << d.id;
    area = listed.at(0).area;

    KXCurInfo current;
    current.record()->flags = 1;
    current.record()->area.id = area;
    if (FAILED(setInWrite(DocGuid::CurrentState, QString(), current.record())))
        return false;
    recorder = std::make_unique<TranslatorRecorder>(trans.get());
    view = std::make_unique<DocumentView>(services.get(), list.get(), recorder.get());
    // From this assignment on, the sink passes notifications to the window, so those raised while
    // setup runs reach it too.
    dialog = std::make_unique<DeviceInformationDlg>(nullptr, "DeviceInformationDlg");
    return dialog->setup(view.get());
}

QString DevInfoFixture::key(int n) const
{
    return guidToString(device(n));
}

void DevInfoFixture::setState(int n, DWORD state)
{
    // A device's GUID followed by the null GUID names its main unit, the part whose state
    // mainUnitStatus reads back.
    DocPath unit(key(n) + "/" + kxNullGuidText);
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof state), &state), S_OK);
}

// Reads the whole record, lets the caller alter it and writes it back, so fields the caller leaves
// alone keep their values.
void DevInfoFixture::changeDevice(int n, const std::function<void(tagKXDEV&)>& change)
{
    KXDevInfo record;
    DocPath path(key(n));
    ASSERT_EQ(list->Get(&DocGuid::Device, path.record(), record.record()), S_OK);
    change(*record.record());
    ASSERT_EQ(setInWrite(DocGuid::Device, key(n), record.record()), S_OK);
}

void DevInfoFixture::setHexIds(bool on)
{
    // The list passed to Set only points to this record, so the record has to live until that call
    // returns.
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::HexIdPreference;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = on ? 1 : 0;
    // As the preferences dialog writes it: the application's list.
    tagKXPREFERENCES list{1, preference.record()};
    ASSERT_EQ(services->Set(&DocGuid::AppPreferences, nullptr, int(kxPrefRecordSize), &list), S_OK);
}

void DevInfoFixture::deliver()
{
    // Only events posted to the window are sent. Whatever else waits in the queue stays there
    // until an event loop runs.
    QCoreApplication::sendPostedEvents(dialog.get());
}

// The condition is tested before the deadline, so one that already holds gives true without
// running the loop, even with a timeout of 0.
bool DevInfoFixture::pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The devices answer on other threads, which post to this one: wait for
    // events, woken now and then to look at the deadline.
    QTimer wake;
    wake.start(5);
    QEventLoop loop;
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Looks for the MAC address because a row's position need not follow the device numbers. Gives
// null when the device has no row, as in state 0. A row that went and came back is a new item, so
// ask again instead of keeping the pointer.
QTreeWidgetItem* DevInfoFixture::rowOf(int n) const
{
    const QString wanted = sim.profile(n).mac;
    for (int i = 0; i < dialog->listViewDevice->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = dialog->listViewDevice->topLevelItem(i);
        if (item->text(DeviceInformationDlg::MacAddress) == wanted)
            return item;
    }
    return nullptr;
}

QStringList DevInfoFixture::column(int column) const
{
    QStringList texts;
    for (int i = 0; i < dialog->listViewDevice->topLevelItemCount(); ++i)
        texts << dialog->listViewDevice->topLevelItem(i)->text(column);
    return texts;
}
