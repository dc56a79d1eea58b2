#include "FirmwareDlgFixture.h"

#include "AppGuids.h"
#include "DeviceTestPaths.h"
#include "DocumentLists.h"
#include "TestPaths.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "TestDatabases.h"

#include <GuidPath.h>
#include <TransportTestSupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const GUID networkInterface = kxGuid("{E8E32B90-B5C6-4AD9-89FF-91C921C48D26}");
const GUID discovery = kxGuid("{233C27ED-F21E-47B7-A0E2-C6AB0001A662}");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

HRESULT RecordingTrans::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

HRESULT RecordingTrans::Configure(const GUID* command, tagKXSTR* path, int size, void* data)
{
    const QString key = path ? wideToString(path->str) : QString();
    if (command && *command == DocGuid::DeviceAddress && addresses.contains(key) && data) {
        static_cast<tagKXDWORD*>(data)->value = addresses.value(key);
        return S_OK;
    }
    return m_real->Configure(command, path, size, data);
}

HRESULT RecordingTrans::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    Sent one{command ? *command : GUID{}, path ? wideToString(path->str) : QString(), size, {}};
    if (const auto* devices = static_cast<const tagKXDEVS*>(data)) {
        for (ULONG i = 0; i < devices->count; ++i)
            one.devices << guidToString(devices->items[i].id);
    }
    sent << one;
    if (requests == Requests::Refuse)
        return E_FAIL;
    if (requests == Requests::Swallow)
        return S_OK;
    return m_real->Request(command, path, size, data);
}

HRESULT DocumentWithTrans::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv && riid == kxIidOf<IKXEventList>())
        return m_list->QueryInterface(riid, ppv);
    return answerAs<IKXClientServices>(this, riid, ppv);
}

HRESULT DocumentWithTrans::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (key && *key == DocGuid::TranslatorInterface && data) {
        m_trans->AddRef();
        *static_cast<IKXTrans**>(data) = m_trans;
        return S_OK;
    }
    return ForwardingServices::Get(key, path, size, data);
}

BoxAnswers::BoxAnswers(QList<int> answers) : m_answers(std::move(answers))
{
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswers::poll);
    m_timer.start(0);
}

void BoxAnswers::poll()
{
    auto* box = qobject_cast<MyMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    seen << QStringLiteral("%1:%2").arg(int(box->icon())).arg(box->text());
    const int code = m_answers.isEmpty() ? MyButton::Ok : m_answers.takeFirst();
    if (QAbstractButton* button = box->codedButton(code))
        button->click();
    else
        box->reject();
}

void FirmwareDlgFixture::SetUp()
{
    DocFixture::SetUp();
    const QString appDir = dir.filePath(QStringLiteral("app"));
    const QDir fixtures(QString::fromUtf8(TARNEL_DEVICE_FIXTURES) + QStringLiteral("/Devices"));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/Devices")));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + QStringLiteral("/Devices/") + name));
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_FIRMWARE_TRANSLATOR_SERVER));
}

void FirmwareDlgFixture::TearDown()
{
    dialog.reset();
    document.reset();
    trans.reset();
    realTrans.reset();
    DocFixture::TearDown();
    sim.stop();
}

void FirmwareDlgFixture::startDevices(int count, const QByteArray& description)
{
    folder = dir.filePath(QStringLiteral("fw"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Prog")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Cpt")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Prog/main.bin"), "M2"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Cpt/a.bin"), "A2"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/FirmUpdate"), description));
    for (int n = 0; n < count; ++n) {
        SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
        profile.identity[0].second = QStringLiteral("TestAmp");
        profile.files.insert(QStringLiteral("g:\\PROG\\main.bin"), "M1");
        profile.files.insert(QStringLiteral("g:\\CPT\\a.bin"), "A1");
        sim.addDevice(profile);
    }
    ASSERT_TRUE(sim.start());
    qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
    createDocument(Core::Ordinary);
    DocPath none(QString{});
    ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), realTrans.putVoid()),
              S_OK);
    ASSERT_TRUE(realTrans);
    KXIpInfo adapter;
    adapter.record()->ip = loopback(2);
    adapter.record()->netmask = 0xFF000000u;
    adapter.record()->mac = toWideString(QStringLiteral("2/17/34/51/68/85"));
    ASSERT_EQ(realTrans->Query(&networkInterface, none.record(), int(kxIpRecordSize), adapter.record()), S_OK);
    ASSERT_EQ(realTrans->Request(&discovery, none.record(), 0, nullptr), S_OK);
    ASSERT_TRUE(pumpUntil([&] {
        const QList<DocumentDevice> devices = documentDevices(list.get());
        if (devices.size() != count)
            return false;
        for (const DocumentDevice& device : devices) {
            if (mainUnitStatus(list.get(), device.id) != 1)
                return false;
        }
        return true;
    }));
    // In address order, as the simulator numbers them.
    deviceIds.clear();
    for (int n = 0; n < count; ++n) {
        for (const DocumentDevice& device : documentDevices(list.get())) {
            KXStrInfo key(guidToString(device.id));
            tagKXDWORD address{};
            if (realTrans->Configure(&DocGuid::DeviceAddress, key.record(), int(kxDwordRecordSize), &address) == S_OK
                && address.value == loopback(10 + n))
                deviceIds << device.id;
        }
    }
    ASSERT_EQ(deviceIds.size(), count);
    trans = std::make_unique<RecordingTrans>(realTrans.get());
    document = std::make_unique<DocumentWithTrans>(list.get(), services.get(), trans.get());
    // The main window hands every notification on to the open dialog.
    sink1.onNotify = [this](const Note& note) {
        GUID event{};
        if (dialog && stringToGuid(note.event, event))
            dialog->notify(event, note.path, note.size, note.dataPointer);
    };
}

FirmwareUpdateDlg* FirmwareDlgFixture::open(int mode, const QStringList& ticked)
{
    dialog = std::make_unique<FirmwareUpdateDlg>(nullptr, "FirmwareUpdateDlg");
    progress = new ManualTimer;
    timeOut = new ManualTimer;
    dialog->setTimers(progress, timeOut);
    const QString nativeFolder = QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!dialog->setDocument(document.get(),
                             QStringLiteral("%1|%2|%3").arg(mode).arg(nativeFolder, ticked.join(QLatin1Char('/'))))) {
        dialog.reset();
        return nullptr;
    }
    dialog->show();
    return dialog.get();
}

void FirmwareDlgFixture::setState(int device, DWORD state)
{
    DocPath unit(deviceKey(device) + QLatin1Char('/') + QLatin1String(kxNullGuidText));
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof state), &state), S_OK);
    ASSERT_EQ(mainUnitStatus(list.get(), deviceIds.at(device)), state);
}

QTreeWidgetItem* FirmwareDlgFixture::rowOf(int device) const
{
    const quint32 ip = loopback(10 + device);
    const QString address =
        QString::asprintf("%03u.%03u.%03u.%03u", ip >> 24, ip >> 16 & 0xFF, ip >> 8 & 0xFF, ip & 0xFF);
    const QList<QTreeWidgetItem*> found = dialog->listViewDevice->findItems(address, Qt::MatchExactly, 2);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList FirmwareDlgFixture::statusTexts() const
{
    QStringList texts;
    for (int n = 0; n < deviceIds.size(); ++n)
        texts << (rowOf(n) ? rowOf(n)->text(3) : QStringLiteral("(none)"));
    return texts;
}

bool FirmwareDlgFixture::pumpUntil(const std::function<bool()>& done)
{
    return waitFor([&] {
        QCoreApplication::processEvents();
        return done();
    });
}

void FirmwareDlgFixture::report(int device, DWORD code, const QString& text, const GUID* command)
{
    KXResultInfo result;
    result.record()->result = code;
    result.record()->message = text.isNull() ? nullptr : toWideString(text);
    result.record()->guid = command ? *command : DocGuid::UpdateFirmware;
    dialog->notify(DocGuid::RequestResult, deviceKey(device) + QLatin1Char('/') + QLatin1String(kxNullGuidText),
                   int(kxResultRecordSize), result.record());
    QCoreApplication::processEvents();
}
