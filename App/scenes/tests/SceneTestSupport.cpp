#include "SceneTestSupport.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "KXData.h"
#include "MyMessageBox.h"
#include "UpdateGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimerEvent>
#include <QDir>
#include <QFile>

#include <cstring>

namespace {

constexpr GUID sceneLinkItemType = kxGuid("{72D3D976-FE7E-462D-B25B-84365988DAA0}");

template <class T>
KXRecordArea areaOf(const T& record)
{
    KXRecordArea area{};
    std::memcpy(area.bytes, &record, sizeof record);
    return area;
}

} // namespace

// ---- SceneDocGate -------------------------------------------------------------------------

HRESULT SceneDocGate::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    if (refusedListPaths.contains(wideToString(path ? path->str : nullptr)))
        return E_FAIL;
    return m_list->GetList(type, path, out);
}

HRESULT SceneDocGate::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    if ((type && refusedSets.contains(*type)) || refusedSetPaths.contains(wideToString(path ? path->str : nullptr)))
        return E_FAIL;
    const HRESULT hr = m_list->Set(type, path, in);
    if (SUCCEEDED(hr) && type)
        writes << guidToString(*type) + QLatin1Char('|') + wideToString(path ? path->str : nullptr);
    return hr;
}

// ---- SceneLinkHost ------------------------------------------------------------------------

SceneLinkHost::SceneLinkHost()
{
    widget = new SceneLinkWidget(this);
    widget->hide();
    QObject::connect(widget, &SceneLinkWidget::setStoreButtonBold, this, [this](bool bold) { storeBold << bold; });
}

// ---- SceneModalAnswers -------------------------------------------------------------------

namespace {

// A box by its text, an input by its label and value, a text box by its
// heading and text, any other window by its title.
QString sceneWindowText(QWidget* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return QStringLiteral("box:") + box->text();
    if (auto* input = qobject_cast<QInputDialog*>(window))
        return QStringLiteral("input:") + input->labelText() + QLatin1Char('=') + input->textValue();
    if (auto* text = window->findChild<QTextEdit*>()) {
        QString heading;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                heading = label->text();
        }
        return QStringLiteral("textbox:") + heading + QLatin1Char('|') + text->toPlainText();
    }
    return QStringLiteral("dialog:") + window->windowTitle();
}

ModalAnswerRules sceneRules()
{
    ModalAnswerRules rules;
    rules.describe = &sceneWindowText;
    return rules;
}

} // namespace

SceneModalAnswers::SceneModalAnswers(QList<Step> steps) : ModalAnswerScript(std::move(steps), sceneRules()) {}

SceneModalAnswers::Step SceneModalAnswers::enter(const QString& text)
{
    return [text](QWidget* window) {
        auto* input = qobject_cast<QInputDialog*>(window);
        ASSERT_TRUE(input);
        input->setTextValue(text);
        input->accept();
    };
}

SceneModalAnswers::Step SceneModalAnswers::click(const QString& text)
{
    return [text](QWidget* window) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

SceneModalAnswers::Step SceneModalAnswers::reject()
{
    return [](QWidget* window) { static_cast<QDialog*>(window)->reject(); };
}

// ---- SceneFixture -------------------------------------------------------------------------

void SceneFixture::SetUp()
{
    DocServerFixture::SetUp();
    appDir = dir.filePath(QStringLiteral("app"));
    const QDir fixtures(QString::fromUtf8(TARNEL_SCENE_FIXTURES) + QStringLiteral("/Devices"));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/Devices")));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + QStringLiteral("/Devices/") + name));
    // The pictures the program ships beside it.
    const QDir images(QString::fromUtf8(TARNEL_SCENE_IMAGES));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/image")));
    for (const QString& name : images.entryList({QStringLiteral("grx_*.png")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(images.filePath(name), appDir + QStringLiteral("/image/") + name));
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_SCENE_DOC_SERVER));
    registerServers(Servers::Translator);
    IKXInitialize* document = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                               reinterpret_cast<void**>(&document)),
              S_OK);
    openDocument(document);
    gate = std::make_unique<SceneDocGate>(init.get());
    area = projectArea();
    // The manager hands every notification to the widget, inside the
    // document's broadcast.
    sink1.onNotify = [this](const Note& note) {
        GUID event{};
        stringToGuid(note.event, event);
        const auto* path = reinterpret_cast<LPCWSTR>(note.path.utf16());
        if (host)
            host->widget->notify(&event, note.pathIsNull ? nullptr : path, note.size, note.dataPointer);
        if (manager)
            manager->notifyDocument(event, note.pathIsNull ? nullptr : path, note.size, note.dataPointer);
        if (linkDlg)
            linkDlg->notifyDocument(event, note.pathIsNull ? nullptr : path, note.size, note.dataPointer);
    };
}

void SceneFixture::releaseDocument()
{
    host.reset();
    manager.reset();
    linkDlg.reset();
    if (gate)
        EXPECT_EQ(gate->refs(), 1u);
    gate.reset();
    DocServerFixture::releaseDocument();
}

GUID SceneFixture::projectArea()
{
    KXCurInfo current;
    EXPECT_TRUE(readCurrent(list.get(), CurrentPart::Area, *current.record()));
    return current.record()->area.id;
}

QString SceneFixture::path(const QString& device, const QString& amp)
{
    return device + QLatin1Char('/') + amp;
}

void SceneFixture::addDevice(const QString& id, const GUID& in, const QString& label, const QString& model, WORD number,
                             DWORD state)
{
    KXDevInfo device;
    ASSERT_TRUE(stringToGuid(id, device.record()->id));
    device.record()->area = in;
    device.setLabel(label);
    device.record()->desc = toWideString(model);
    device.record()->no = number;
    KXStrInfo at(id);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, at.record(), device.record(), nullptr));
    setState(path(id), state);
}

void SceneFixture::addAmp(const QString& device, const QString& amp, const QString& label, const QString& model,
                          WORD number, DWORD state)
{
    KXAmpInfo record;
    ASSERT_TRUE(stringToGuid(amp, record.record()->id));
    record.setName(label);
    record.record()->desc = toWideString(model);
    record.record()->no = number;
    KXStrInfo at(device);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Amplifier, at.record(), record.record(), nullptr));
    setState(path(device, amp), state);
}

void SceneFixture::setState(const QString& at, DWORD state)
{
    KXStrInfo where(at);
    const KXRecordArea record = areaOf(state);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, where.record(), record.bytes));
}

void SceneFixture::moveDevice(const QString& id, const GUID& to)
{
    KXDevInfo device;
    KXStrInfo at(id);
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, at.record(), device.record()));
    device.record()->area = to;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, at.record(), device.record()));
}

QString SceneFixture::addScene(const QString& at, DWORD number, const QString& label, DWORD flags)
{
    KXScnInfo scene;
    const QString id = newGuidText();
    stringToGuid(id, scene.record()->id);
    scene.record()->no = number;
    scene.setName(label);
    scene.record()->flags = flags;
    KXStrInfo where(at + QLatin1Char('/') + id);
    EXPECT_TRUE(insertDocRecord(list.get(), &DocGuid::Scene, where.record(), scene.record(), nullptr));
    return id;
}

void SceneFixture::addSceneLink(DWORD number, const QString& label)
{
    KXSLinkInfo link;
    link.record()->number = number;
    link.setName(label);
    KXStrInfo at(guidToString(area) + QLatin1Char('/') + QString::number(number));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::SceneLink, at.record(), link.record(), nullptr));
}

void SceneFixture::addSceneLinkItem(DWORD link, const QString& at, const QString& scene)
{
    KXSLinkItemInfo item;
    ASSERT_TRUE(stringToGuid(pathPart(at, 0), item.record()->device));
    ASSERT_TRUE(stringToGuid(pathPart(at, 1), item.record()->amp));
    ASSERT_TRUE(stringToGuid(scene, item.record()->scene));
    KXStrInfo where(guidToString(area) + QLatin1Char('/') + QString::number(link) + QLatin1Char('/') + at);
    ASSERT_TRUE(insertDocRecord(list.get(), &sceneLinkItemType, where.record(), item.record(), nullptr));
}

void SceneFixture::setHexIds(bool on)
{
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::HexIdPreference;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = on ? 1 : 0;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
}

void SceneFixture::setConfirmSceneStore(bool on)
{
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::ConfirmSceneStore;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = on ? 1 : 0;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()), S_OK);
}

void SceneFixture::setAreaRole(const GUID& user, DWORD role)
{
    KXRecordArea record = areaOf(role);
    KXStrInfo at(guidToString(user) + QLatin1Char('/') + guidToString(area));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, at.record(), record.bytes));
}

void SceneFixture::logOnWithRights(DWORD rights)
{
    KXUserInfo user;
    user.record()->id = SceneIds::operatorUser;
    user.record()->name = toWideString(QStringLiteral("Operator"));
    user.record()->password = toWideString(QStringLiteral("Secret1"));
    KXStrInfo userPath(guidToString(SceneIds::operatorUser));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
    setAreaRole(SceneIds::operatorUser, 1);
    KXRoleInfo role;
    KXStrInfo roleNumber(QStringLiteral("1"));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
    role.record()->security = rights;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
    KXCurInfo current;
    current.record()->user.id = SceneIds::operatorUser;
    current.record()->flags = CurrentPart::User;
    KXStrInfo root(QString{});
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, root.record(), current.record()));
}

SceneLinkWidget& SceneFixture::openWidget()
{
    host = std::make_unique<SceneLinkHost>();
    EXPECT_TRUE(host->widget->initialize(gate.get()));
    settle();
    host->storeBold.clear();
    return *host->widget;
}

SceneMemoryManager& SceneFixture::openManager()
{
    manager = std::make_unique<SceneMemoryManager>();
    EXPECT_TRUE(manager->initialize(gate.get()));
    settle();
    return *manager;
}

SceneLinkDlg& SceneFixture::openLinkDlg()
{
    linkDlg = std::make_unique<SceneLinkDlg>();
    EXPECT_TRUE(linkDlg->initialize(gate.get()));
    settle();
    return *linkDlg;
}

QMap<DWORD, QString> SceneFixture::storedScenes(const QString& at)
{
    QMap<DWORD, QString> scenes;
    KXScnData records;
    KXStrInfo where(at);
    EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::Scene, where.record(), records.list()));
    for (ULONG i = 0; i < records.count(); ++i) {
        const tagKXSCN& scene = records.items()[i];
        EXPECT_FALSE(scenes.contains(scene.no)) << "two scenes numbered " << scene.no;
        scenes.insert(scene.no, wideToString(scene.label) + QLatin1Char('|') + QString::number(scene.flags, 16));
    }
    return scenes;
}

void SceneFixture::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void SceneFixture::grab(QWidget* widget, const QString& name)
{
    const QString folder = QString::fromUtf8(TARNEL_SCENE_SCREENSHOTS);
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
