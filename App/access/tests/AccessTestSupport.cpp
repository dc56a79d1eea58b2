/*
 * Builds a real document in a temporary program folder, fills it with a small project and opens
 * the access dialog on it. SetUp() prepares files, environment and class registrations before the
 * document is created, then writes the project through the document's own requests;
 * releaseDocument() drops the dialog ahead of the document. The gate and the recording Translator
 * stand between dialog and document and keep what passes as text that tests can compare. The modal
 * answers close the boxes that would otherwise block a test.
 */
#include "AccessTestSupport.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include "MyMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstring>

HRESULT EventListGate::GetList(const GUID* type, tagKXSTR* path, void* out)
{
    // Refused before the document sees the read, so the dialog meets a failing list while the data
    // stays intact. A null type is passed on.
    if (type && refusedLists.contains(*type))
        return E_FAIL;
    return m_list->GetList(type, path, out);
}

HRESULT EventListGate::Set(const GUID* type, tagKXSTR* path, const void* in)
{
    // Recorded before the call, whatever the document answers, and then forwarded, so the document
    // changes as it would without the gate.
    if (type && recordedSets.contains(*type))
        sets << guidToString(*type) + QLatin1Char('|') + wideToString(path ? path->str : nullptr);
    return m_list->Set(type, path, in);
}

HRESULT RecordingTrans::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IKXTrans)
        return E_NOINTERFACE;
    *ppv = static_cast<IKXTrans*>(this);
    // The caller receives a counted reference, as COM requires. The count never deletes the
    // object, which the test owns.
    AddRef();
    return S_OK;
}

HRESULT RecordingTrans::Request(const GUID* command, tagKXSTR* path, int size, void* data)
{
    // Everything is turned into text or copied during the call, so the caller may free its data as
    // soon as this returns.
    const QString commandText = command ? guidToString(*command) : QString();
    requests << QStringLiteral("%1|%2|%3").arg(commandText, wideToString(path ? path->str : nullptr)).arg(size);
    if (command && *command == DocGuid::SetRole && data) {
        // The list is read by its own count, giving for example "0:,1:,2:,4:,8:" for five roles
        // without passwords.
        const auto* list = static_cast<const tagKXROLES*>(data);
        QStringList texts;
        for (ULONG i = 0; i < list->count; ++i)
            texts << QStringLiteral("%1:%2").arg(list->items[i].id).arg(wideToString(list->items[i].password));
        roles << texts.join(QLatin1Char(','));
    } else if (data && size > 0) {
        // Data of other commands is kept as raw bytes; a later one replaces it.
        abortRecord = QByteArray(static_cast<const char*>(data), size);
    }
    // Given after recording, so a refused request still shows in requests.
    return requestAnswer;
}

namespace {

ModalAnswerRules accessRules()
{
    ModalAnswerRules rules;
    // Lets a test add an answer when its window is already open; the window then waits for it.
    rules.waitForSteps = true;
    return rules;
}

} // namespace

ModalAnswers::ModalAnswers() : ModalAnswerScript({}, accessRules()) {}

// Returns a function that runs later, when the box is open. It holds texts as a bare pointer, so
// the list has to live until the answer has been used.
ModalAnswers::Answer ModalAnswers::box(QStringList* texts, int code)
{
    return [texts, code](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box) << "the next window is no message box";
        // Read before the click, which closes the box.
        if (texts)
            texts->append(box->text());
        // Only MyMessageBox knows program codes. A plain QMessageBox, a code of 0 or a code the
        // box lacks falls through to the first button.
        auto* coded = qobject_cast<MyMessageBox*>(box);
        if (code && coded && coded->codedButton(code)) {
            coded->codedButton(code)->click();
            return;
        }
        box->buttons().value(0)->click();
    };
}

void AccessFixture::SetUp()
{
    DocServerFixture::SetUp();
    // A fresh program folder inside the test's directory, so device models and icons are copies
    // and the fixtures are never written to.
    appDir = dir.filePath("app");
    const QDir fixtures(QString::fromUtf8(TARNEL_ACCESS_FIXTURES) + "/Devices");
    ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
    // The tree's state icons lie in the program's "image" folder.
    const QDir images(QString::fromUtf8(TARNEL_ACCESS_IMAGES));
    ASSERT_TRUE(QDir().mkpath(appDir + "/image"));
    for (const QString& name : images.entryList({QStringLiteral("Button_*_prm*.png")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(images.filePath(name), appDir + "/image/" + name));
    // Has to be set before the document is created, so that whatever looks up the program folder
    // finds this one.
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    // The databases, the document's server and the Translator are registered before
    // CoCreateInstance, which finds a class only through its registration.
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_ACCESS_DOC_SERVER));
    registerServers(Servers::Translator);
    IKXInitialize* document = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                               reinterpret_cast<void**>(&document)),
              S_OK);
    openDocument(document);
    // Runs last, as it writes through the event list of the opened document.
    buildProject();
}

void AccessFixture::releaseDocument()
{
    // The dialog works on the document's interfaces, so it is destroyed while they are still
    // there.
    dialog.reset();
    DocServerFixture::releaseDocument();
}

// A new project brings its own area, whose id the tests cannot know beforehand and so read from
// the current state.
GUID AccessFixture::currentArea()
{
    KXCurInfo current;
    EXPECT_TRUE(readCurrent(list.get(), CurrentPart::Area, *current.record()));
    return current.record()->area.id;
}

void AccessFixture::addArea(const GUID& id, const QString& name)
{
    KXAreaInfo area;
    area.record()->id = id;
    area.setName(name);
    // The id appears twice, in the record and as the path, and the two must agree.
    KXStrInfo path(guidToString(id));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
}

void AccessFixture::addUser(const GUID& id, const QString& name, DWORD security)
{
    KXUserInfo user;
    user.record()->id = id;
    user.record()->name = toWideString(name);
    user.record()->password = toWideString(QStringLiteral("Secret1"));
    user.record()->security = security;
    KXStrInfo path(guidToString(id));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, path.record(), user.record(), nullptr));
}

// The path joins user and area, so a user holds one role per area, and only the role's id is
// filled in.
void AccessFixture::setAreaRole(const GUID& user, const GUID& area, DWORD role)
{
    KXRoleInfo record;
    record.record()->id = role;
    KXStrInfo path(guidToString(user) + "/" + guidToString(area));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, path.record(), record.record()));
}

void AccessFixture::setRole(DWORD id, const QString& label, DWORD security)
{
    KXRoleInfo role;
    role.record()->id = id;
    role.setName(label);
    role.record()->security = security;
    // Roles are addressed by their decimal number, "4" for role 4, and not by a GUID. They exist
    // from the start, which is why this sets and does not insert.
    KXStrInfo path(QString::number(id));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, path.record(), role.record()));
}

void AccessFixture::logOn(const GUID& user)
{
    KXCurInfo current;
    current.record()->user.id = user;
    // Names the user as the part of the current state that this record fills.
    current.record()->flags = CurrentPart::User;
    KXStrInfo root(QString{});
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::CurrentState, root.record(), current.record()));
}

void AccessFixture::addDevice(const QString& id, const QString& label, const QString& model, WORD number)
{
    KXDevInfo device;
    ASSERT_TRUE(stringToGuid(id, device.record()->id));
    // The device joins the area that is current at the time of the call.
    device.record()->area = currentArea();
    device.setLabel(label);
    device.record()->desc = toWideString(model);
    device.record()->no = number;
    KXStrInfo path(id);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
}

void AccessFixture::addAmp(const QString& device, const QString& amp, const QString& label, const QString& model,
                           WORD number)
{
    KXAmpInfo record;
    ASSERT_TRUE(stringToGuid(amp, record.record()->id));
    record.setName(label);
    record.record()->desc = toWideString(model);
    record.record()->no = number;
    // The path is the owning device; the amplifier's own GUID travels in the record only.
    KXStrInfo path(device);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Amplifier, path.record(), record.record(), nullptr));
}

// Renames the project's first area to Hall, adds Stage, two users and their roles, labels four of
// the five roles and inserts Rack. Role 0 is left as the project made it.
void AccessFixture::buildProject()
{
    // A new project holds the Administrator, one area and the five roles.
    const GUID hall = currentArea();
    KXAreaInfo hallRecord;
    hallRecord.record()->id = hall;
    hallRecord.setName(QStringLiteral("Hall"));
    KXStrInfo hallPath(guidToString(hall));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Area, hallPath.record(), hallRecord.record()));
    secondArea = AccessIds::stage;
    addArea(secondArea, QStringLiteral("Stage"));
    addUser(AccessIds::alice, QStringLiteral("Alice"), 1);
    addUser(AccessIds::bob, QStringLiteral("Bob"), 0);
    // Alice has role 4 in Hall and 8 in Stage. Bob is given role 2 in Hall and nothing in Stage,
    // which leaves a user without an assigned role there.
    setAreaRole(AccessIds::alice, hall, 4);
    setAreaRole(AccessIds::alice, secondArea, 8);
    setAreaRole(AccessIds::bob, hall, 2);
    // The upper 16 bits are set in each of the four, so the roles differ in the low bits:
    // 0xFFFF0009, 0xFFFF0008, 0xFFFF0007 and 0xFFFF0000.
    setRole(1, QStringLiteral("Operator"), 0xFFFF0000u | 1 | 8);
    setRole(2, QStringLiteral("Viewer"), 0xFFFF0000u | 8);
    setRole(4, QStringLiteral("Engineer"), 0xFFFF0000u | 1 | 2 | 4);
    setRole(8, QStringLiteral("Guest"), 0xFFFF0000u);

    KXDevInfo device;
    ASSERT_TRUE(stringToGuid(AccessIds::device, device.record()->id));
    device.record()->area = hall;
    device.setLabel(QStringLiteral("Rack"));
    device.record()->desc = toWideString(QStringLiteral("AccRole"));
    // Number 1 is taken here, so devices that tests add start at 2.
    device.record()->no = 1;
    KXStrInfo devicePath(AccessIds::device);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, devicePath.record(), device.record(), nullptr));
}

namespace {

// The path of Rack's parameters: the device, the null GUID for its own amplifier, then 1.
QString memoryPath()
{
    return AccessIds::device + "/" + QLatin1String(kxNullGuidText) + "/1";
}

} // namespace

DWORD AccessFixture::roleWord(const KXPRM_ID& id)
{
    KXPrmInfo prm;
    // The id and select go in as the question, and the role word comes back in flags.
    prm.record()->id = id;
    prm.record()->select = 256;
    KXStrInfo path(memoryPath());
    EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, path.record(), prm.record()));
    return prm.record()->flags;
}

void AccessFixture::setRoleWord(const KXPRM_ID& id, DWORD word)
{
    KXPrmInfo prm;
    prm.record()->id = id;
    prm.record()->select = 256;
    KXStrInfo path(memoryPath());
    // Reads the whole parameter first, so that the write changes the role word and hands the other
    // fields back as they were.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, path.record(), prm.record()));
    prm.record()->flags = word;
    // Set again so that the write does not depend on what the read left in this field.
    prm.record()->select = 256;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Parameter, path.record(), prm.record()));
}

QStringList AccessFixture::userNames()
{
    KXUserData users;
    KXStrInfo root(QString{});
    EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::User, root.record(), users.list()));
    QStringList names;
    for (ULONG i = 0; i < users.count(); ++i)
        names << wideToString(users.items()[i].name);
    return names;
}

DWORD AccessFixture::areaRole(const GUID& user, const GUID& area)
{
    KXRecordArea role{};
    KXStrInfo path(guidToString(user) + "/" + guidToString(area));
    // Read into a zeroed raw area, whose leading DWORD is the role id; it stays 0 if the read
    // fails and fills nothing.
    EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::UserAreaRole, path.record(), role.bytes));
    DWORD id = 0;
    std::memcpy(&id, role.bytes, sizeof id);
    return id;
}

KXRoleInfo* AccessFixture::readRole(DWORD id, KXRoleInfo& role)
{
    KXStrInfo path(QString::number(id));
    EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Role, path.record(), role.record()));
    // Points to the caller's own object, so there is nothing to free and it lives as long as the
    // argument does.
    return &role;
}

QString AccessFixture::autoLogOnText()
{
    KXStrInfo text;
    KXStrInfo root(QString{});
    // Asked through the services interface, unlike the other reads here, which use the event list.
    EXPECT_EQ(services->Get(&DocGuid::AutoLogin, root.record(), int(kxStrRecordSize), text.record()), S_OK);
    return wideToString(text.record()->str);
}

AccessDialog& AccessFixture::openDialog(IUnknown* host)
{
    // The new dialog is constructed before the old one is destroyed, and references to the old one
    // end here.
    dialog = std::make_unique<AccessDialog>(nullptr, "AccessManagementDlg");
    dialog->initialize(host ? host : init.get());
    return *dialog;
}

void AccessFixture::answerNextModal(std::function<void(QWidget*)> answer)
{
    // Call it before opening the window: the timer fires inside the window's own event loop. The
    // answer receives null if no modal window is open by then.
    QTimer::singleShot(0, qApp, [answer] { answer(QApplication::activeModalWidget()); });
}

void AccessFixture::grab(QWidget* widget, const QString& name)
{
    const QDir out(QString::fromUtf8(TARNEL_ACCESS_SCREENSHOTS));
    out.mkpath(QStringLiteral("."));
    // A failed save is not reported, so a missing picture does not fail the test.
    widget->grab().save(out.filePath(name + QStringLiteral(".png")));
}

int AccessFixture::notesOf(const GUID& event) const
{
    int count = 0;
    for (const Note& note : sink1.notes)
        count += note.event == text(event) ? 1 : 0;
    return count;
}
