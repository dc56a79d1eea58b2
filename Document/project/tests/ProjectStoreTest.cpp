// Save, open and new against the whole document: the round trip, the file's
// frame, refused files, the setup copy and the project preferences.

#include "ProjectTestSupport.h"

#include "FileOpKill.h"
#include "FolderFunctions.h"
#include "LinkGuids.h"
#include "PreferenceData.h"
#include "PreferenceGuids.h"
#include "RecordRoutines.h"
#include "SafeXml.h"
#include "ScopedBuffer.h"
#include "SetupFolderCopy.h"
#include "Users.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

const char* const kHallArea = "{A2EA0000-0000-4000-8000-0000000000AA}";
const char* const kOperator = "{05E50000-0000-4000-8000-000000000001}";
const GUID kMessageEvent = kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");

// The event list reads a whole record area from every record it is given.
template <class T>
KXRecordArea recordArea(const T& record)
{
    KXRecordArea area{};
    std::memcpy(area.bytes, &record, sizeof record);
    return area;
}

QStringList childNames(const QDomElement& parent)
{
    QStringList names;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ProjectStoreTest : public ProjectFixture {
protected:
    QString ampPath() const { return deviceId(1) + "/" + kxNullGuidText; }

    // A project with something in every collection: two areas, a device with
    // a memory value and a scene (data files in the setup folder), a second
    // user, a global link, the auto-login, and a current device and amplifier.
    void buildProject()
    {
        const QString workspace = guidToString(core->currentArea()).toLower();
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        ASSERT_EQ(joinArea(deviceId(1), core->currentArea()), S_OK);
        ASSERT_EQ(writeAttenuation(ampPath(), 1, -12), S_OK);
        ASSERT_EQ(storeScene(ampPath(), sceneId(1), 3, "Evening"), S_OK);

        KXAreaInfo hall;
        stringToGuid(kHallArea, hall.record()->id);
        hall.setName("Hall");
        DocPath hallPath(kHallArea);
        ASSERT_EQ(list->Insert(&DocGuid::Area, hallPath.record(), recordArea(*hall.record()).bytes, nullptr), S_OK);

        tagKXUESR user{};
        stringToGuid(kOperator, user.id);
        KXStrInfo name(QStringLiteral("Operator"));
        user.name = name.record()->str;
        user.security = 2;
        DocPath userPath(kOperator);
        ASSERT_EQ(list->Insert(&Users::userType, userPath.record(), recordArea(user).bytes, nullptr), S_OK);

        tagKXLINK link{};
        link.id = 12;
        DocPath linkPath(workspace + "/12");
        ASSERT_EQ(list->Insert(&DocGuid::GlobalLink, linkPath.record(), recordArea(link).bytes, nullptr), S_OK);

        KXStrInfo autoLogin(QString(kOperator) + "/3");
        ASSERT_EQ(list->Set(&DocGuid::AutoLogin, nullptr, recordArea(*autoLogin.record()).bytes), S_OK);

        // The selection as a loaded project has it; choosing it is another
        // part's request.
        QDomDocument document;
        QDomElement main = document.createElement("Main");
        QDomElement app = document.createElement("AppInfomation");
        app.setAttribute("CurArea", guidToString(core->currentArea()));
        app.setAttribute("CurDevice", deviceId(1));
        app.setAttribute("CurAmp", ampId(1));
        main.appendChild(app);
        ASSERT_EQ(core->loadAppInfo(main), S_OK);
    }

    [[nodiscard]] QString workingSetup() const { return docObject->workingSetupFolder(); }

    QString preferenceText(const GUID& key)
    {
        KXPrefInfo preference;
        preference.record()->kind = key;
        if (FAILED(docObject->preferenceData()->Get(&DocGuid::AppPreference, guidToString(key), preference.record())))
            return "<none>";
        return wideToString(preference.record()->value.value.str);
    }
};

TEST_F(ProjectStoreTest, SaveNewOpenRestoresTheWholeProject)
{
    buildProject();
    const QString a = folder("Stage");
    ASSERT_EQ(save(a), S_OK);
    const QString saved = projectText(a);
    // The setup files are written scrambled again, with other key rows: their
    // names are compared, their content through the document.
    const QStringList setup = setupCopyFiles(a).keys();
    EXPECT_FALSE(setup.isEmpty());
    EXPECT_EQ(tree(workingSetup()).keys(), setup);

    ASSERT_EQ(open(QString()), S_OK);
    EXPECT_EQ(deviceCount(), 0);
    EXPECT_TRUE(tree(workingSetup()).isEmpty());
    EXPECT_EQ(core->autoLoginFlags(), 0);

    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
    EXPECT_EQ(sceneIds(ampPath()), QStringList{sceneId(1)});
    EXPECT_EQ(guidToString(core->autoLoginUser()), QString(kOperator));
    EXPECT_EQ(core->autoLoginFlags(), 3);
    EXPECT_EQ(tree(workingSetup()).keys(), setup);

    // Whatever the document holds is written again exactly as it was read:
    // areas, devices, memories, scenes, users, roles, links, the selection.
    const QString b = folder("Copy");
    ASSERT_EQ(save(b), S_OK);
    EXPECT_EQ(projectText(b), saved);
    EXPECT_EQ(setupCopyFiles(b).keys(), setup);
}

TEST_F(ProjectStoreTest, TheSavedFileHoldsTheFrameInOrder)
{
    buildProject();
    const QString a = folder("Frame");
    ASSERT_EQ(save(a), S_OK);
    EXPECT_TRUE(QFileInfo::exists(a + "/Frame.tnp"));
    const QString text = projectText(a);
    EXPECT_TRUE(text.startsWith("<FileInfo>\n <FileHeader "));
    // No component is present: nothing is spliced in before the closing tag.
    EXPECT_TRUE(text.endsWith("</FileInfo>\n"));

    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(childNames(root), (QStringList{"FileHeader", "FileSecurity", "UserInfomation", "Clock", "Main"}));
    const QDomElement header = root.firstChildElement("FileHeader");
    EXPECT_EQ(header.attribute("ID"), "Sorvek Tarnel:ProjectFile:{E9FC34A6-5487-409c-9081-593A76399599}");
    EXPECT_EQ(header.attribute("Version"), "1.1.0");
    const QDomElement security = root.firstChildElement("FileSecurity");
    EXPECT_TRUE(security.hasAttribute("ID") && security.attribute("ID").isEmpty());
    EXPECT_TRUE(security.hasAttribute("Password") && security.attribute("Password").isEmpty());
    EXPECT_EQ(childNames(root.firstChildElement("UserInfomation")), (QStringList{"UserMap", "AutoLogin"}));
    const QDomElement autoLogin = root.firstChildElement("UserInfomation").firstChildElement("AutoLogin");
    EXPECT_EQ(autoLogin.attribute("ID"), QString(kOperator));
    EXPECT_EQ(autoLogin.attribute("Flags"), "3");
    EXPECT_EQ(childNames(root.firstChildElement("Clock")).value(0), "ClockSetup");
    const QDomElement main = root.firstChildElement("Main");
    EXPECT_EQ(childNames(main), (QStringList{"AppInfomation", "AreaMap", "DeviceMap", "RoleMap", "Logsetup"}));
    const QDomElement app = main.firstChildElement("AppInfomation");
    EXPECT_EQ(app.attribute("CurArea"), guidToString(core->currentArea()));
    EXPECT_EQ(app.attribute("CurDevice"), deviceId(1));
    EXPECT_EQ(app.attribute("CurAmp"), ampId(1));
}

// What an XML file may hold leaves room for sixteen areas of 253 devices,
// every amplifier with three scenes (the README's "Limits of a project").
TEST_F(ProjectStoreTest, SixteenFullAreasOfDevicesAreWithinTheLimitsOfAProjectFile)
{
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(storeScene(ampPath(), sceneId(k), DWORD(k), "Scene"), S_OK);
    const QString a = folder("Full");
    ASSERT_EQ(save(a), S_OK);
    QString text = projectText(a);
    const qsizetype from = text.indexOf("<Device ");
    const QString end = "</Device>\n";
    const qsizetype to = text.indexOf(end, from) + end.size();
    ASSERT_TRUE(from > 0 && to > from);
    text.insert(to, QString(text.mid(from, to - from)).repeated(16 * 253 - 1));
    QDomDocument document;
    QString error;
    EXPECT_TRUE(ProjectFile::parse(scrambledBytes(text.toUtf8()), document, error)) << error.toStdString();
    EXPECT_EQ(document.elementsByTagName("Device").size(), 16 * 253);
}

TEST_F(ProjectStoreTest, ADamagedOrForeignFileIsRefusedAndTheOpenProjectStays)
{
    buildProject();
    const QString a = folder("Live");
    ASSERT_EQ(save(a), S_OK);
    const QByteArray good = fileBytes(a + "/Live.tnp");
    const QMap<QString, QByteArray> working = tree(workingSetup());
    const QString text = projectText(a);
    // The saved text with every match of `pattern` replaced.
    auto edited = [&](const QString& pattern, const QString& replacement) {
        const QRegularExpression expression(pattern);
        EXPECT_TRUE(expression.match(text).hasMatch()) << pattern.toStdString();
        return scrambledBytes(QString(text).replace(expression, replacement).toUtf8());
    };
    const QString header = "<FileInfo>\n";
    // In a section no reader looks into, so only the limits can refuse them.
    auto notes = [&](const QString& content) { return edited(header, header + " <Notes>" + content + "</Notes>\n"); };
    const QString deviceIndex = "(<Device [^>]*)FIndex=\"1\"";
    const QString ampIndex = "(<Amp [^>]*)FIndex=\"1\"";
    auto flipped = [&](qsizetype at, char bit) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ bit);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        // What the open's failure text says after the file's path.
        const char* why;
    } cases[] = {
        {"empty", QByteArray(), "no project file container"},
        {"trailer only", good.right(4), "no project file container"},
        // Refused as a container or as a text, as the scrambler's key row falls.
        {"truncated", good.left(good.size() / 2), ""},
        {"trailer bit flipped", flipped(good.size() - 3, char(0x80)), "no project file container"},
        {"payload bit flipped", flipped(0, char(0x04)), "the project text is damaged"},
        {"another program's file",
         edited("\\{E9FC34A6-5487-409c-9081-593A76399599\\}", "{E9FC34A6-5487-409C-9081-593A76399599}"),
         "a project file of another program"},
        {"a section before the header", edited(header, header + " <Main/>\n"), "comes before the file header"},
        {"elements nested deeper than the limit",
         notes(QString("<e>").repeated(maxXmlDepth) + QString("</e>").repeated(maxXmlDepth)), "nest deeper than 256"},
        {"more elements than any project", notes(QString("<e/>").repeated(xmlLimits.nodes)),
         "more than 200000 elements"},
        {"another root", scrambledBytes("<Project/>"), "no project file"},
        {"plain text", text.toUtf8(), "no project file container"},
        {"an area ID that is no GUID", edited("(<Area [^>]*)ID=\"\\{A2EA", "\\1ID=\"hall"), "the Area element \"hall"},
        {"a group member that names no device",
         edited("<GroupMap/>",
                "<GroupMap><GP ID=\"" + QString(kOperator) + "\"><GPItem Dev=\"x\" CH=\"0\"/></GP></GroupMap>"),
         "names no device and amplifier"},
        {"a user ID that is no GUID", edited("(<User [^>]*)ID=\"\\{05E5", "\\1ID=\"{05E5-"),
         "the User element \"{05E5-"},
        {"a device folder number that leads outside", edited(deviceIndex, "\\1FIndex=\"../../../outside\""),
         "has the FIndex \"../../../outside\""},
        {"a device folder number that is a path", edited(deviceIndex, "\\1FIndex=\"/opt/elsewhere\""),
         "has the FIndex \"/opt/elsewhere\""},
        {"a device folder number that is no number", edited(deviceIndex, "\\1FIndex=\"x\""), "has the FIndex \"x\""},
        {"a device folder number of 0", edited(deviceIndex, "\\1FIndex=\"0\""), "has the FIndex \"0\""},
        {"an amplifier folder number that is no number", edited(ampIndex, "\\1FIndex=\"2x\""),
         "the Amp element \"{00000000-0000-0000-0000-000000000000}\" has the FIndex \"2x\""},
        // Without these the project would open empty, or fail once the open
        // project had gone; a save would then write a file without devices.
        {"no Main section", edited("<Main>[\\s\\S]*</Main>\\n", ""), "it has no \"Main\" section"},
        {"no device map", edited("<DeviceMap>[\\s\\S]*</DeviceMap>\\n", ""),
         "its \"Main\" section has no \"DeviceMap\""},
        {"no area map", edited("<AreaMap>[\\s\\S]*</AreaMap>\\n", ""), "its \"Main\" section has no \"AreaMap\""},
        {"no user information", edited("<UserInfomation>[\\s\\S]*</UserInfomation>\\n", ""),
         "it has no \"UserInfomation\" section"},
        {"no user map", edited("<UserMap>[\\s\\S]*</UserMap>\\n", ""),
         "its \"UserInfomation\" section has no \"UserMap\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString damaged = folder(QString("Damaged-%1").arg(&c - cases));
        ASSERT_TRUE(QDir().mkpath(damaged + "/Tarnel Setup"));
        ASSERT_TRUE(writeBytes(ProjectFile::filePath(damaged), c.bytes));
        EXPECT_EQ(open(damaged), DocResult::OpenRefused);
        const QString why = openFailure();
        EXPECT_TRUE(why.startsWith(ProjectFile::filePath(damaged) + ": ")) << why.toStdString();
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
        EXPECT_EQ(projectPath(), a);
        EXPECT_EQ(deviceCount(), 1);
        EXPECT_EQ(guidToString(core->autoLoginUser()), QString(kOperator));
        EXPECT_EQ(tree(workingSetup()), working);
        EXPECT_EQ(fileBytes(a + "/Live.tnp"), good);
        EXPECT_EQ(fileBytes(ProjectFile::filePath(damaged)), c.bytes);
    }
    // A folder without a project file or without its setup copy: refused the same way.
    const QString empty = folder("Empty");
    EXPECT_EQ(open(empty), DocResult::OpenRefused);
    EXPECT_EQ(openFailure(), empty + ": it holds no project file (*.tnp)");
    const QString noSetup = folder("NoSetup");
    ASSERT_TRUE(writeBytes(ProjectFile::filePath(noSetup), good));
    EXPECT_EQ(open(noSetup), DocResult::OpenRefused);
    EXPECT_EQ(openFailure(), noSetup + ": it has no setup folder \"Tarnel Setup\"");
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(deviceCount(), 1);
    // A successful open leaves no failure to tell.
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(openFailure(), QString());
}

TEST_F(ProjectStoreTest, ASetupFolderHoldingMoreThanFilesAndFoldersOrADamagedFileIsRefusedBeforeAnythingChanges)
{
    buildProject();
    const QString a = folder("Live");
    ASSERT_EQ(save(a), S_OK);
    const QMap<QString, QByteArray> working = tree(workingSetup());
    // The recall-safe data of the device's scene memory, which the open reads.
    QString recallSafe;
    for (const QString& file : setupCopyFiles(a).keys()) {
        if (file.endsWith("/recallsafe"))
            recallSafe = file;
    }
    ASSERT_FALSE(recallSafe.isEmpty());
    auto overwrite = [](const QByteArray& bytes) {
        return [bytes](const QString& entry) { return writeBytes(entry, bytes); };
    };
    const QString outsideFile = folder("Outside") + "/secret.dat";
    ASSERT_TRUE(writeBytes(outsideFile, "not the project's"));
    const QString outsideFolder = folder("Outside/folder");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto link = [](const QString& target) {
        return [target](const QString& entry) { return QFile::link(target, entry); };
    };
    const struct {
        const char* name;
        QString entry;
        std::function<bool(const QString&)> make;
        const char* why;
    } cases[] = {
        {"a link to an endless device, a folder down", "deeper/zero", link("/dev/zero"),
         "holds \"deeper/zero\", which is neither a folder nor a regular file"},
        {"a link to a FIFO", "fifo-link", link(fifo), "neither a folder nor a regular file"},
        {"a FIFO", "fifo",
         [](const QString& entry) { return ::mkfifo(QFile::encodeName(entry).constData(), 0600) == 0; },
         "neither a folder nor a regular file"},
        {"a link to a file outside the project", "imported.dat", link(outsideFile),
         "neither a folder nor a regular file"},
        {"a link to a folder", "folder-link", link(outsideFolder), "neither a folder nor a regular file"},
        {"a link to nothing", "dangling", link(dir.filePath("absent")), "neither a folder nor a regular file"},
        {"a damaged recall-safe file", recallSafe, overwrite("damaged"), "is damaged"},
        {"a recall-safe file cut short", recallSafe, overwrite(working.value(recallSafe).left(20)), "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hostile = folder(QString("Hostile-%1").arg(&c - cases));
        const QString setup = hostile + "/Tarnel Setup";
        ASSERT_TRUE(QFile::copy(ProjectFile::filePath(a), ProjectFile::filePath(hostile)));
        ASSERT_TRUE(QDir().mkpath(setup + "/deeper"));
        ASSERT_TRUE(copyFolder(setup, a + "/Tarnel Setup"));
        ASSERT_TRUE(c.make(setup + "/" + c.entry));
        EXPECT_EQ(open(hostile), DocResult::OpenRefused);
        const QString why = openFailure();
        EXPECT_TRUE(why.startsWith(hostile + ": ")) << why.toStdString();
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
        EXPECT_EQ(projectPath(), a);
        EXPECT_EQ(deviceCount(), 1);
        EXPECT_EQ(guidToString(core->autoLoginUser()), QString(kOperator));
        EXPECT_EQ(tree(workingSetup()), working);
    }
    // The setup copy a killed save left beside the old one, which settling
    // the project puts in place: it is the one looked at, not the old one
    // that stood there first.
    const QString killed = folder("Killed");
    ASSERT_TRUE(QFile::copy(ProjectFile::filePath(a), ProjectFile::filePath(killed)));
    QByteArray projectBytes;
    {
        QFile file(ProjectFile::filePath(a));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        projectBytes = file.readAll();
    }
    const QString suffix = ProjectFolder::backupSuffix();
    const QString newCopy = killed + "/Tarnel Setup" + suffix + ProjectFolder::newTreeMark;
    ASSERT_TRUE(QDir().mkpath(newCopy));
    ASSERT_TRUE(copyFolder(newCopy, a + "/Tarnel Setup"));
    ASSERT_TRUE(ProjectFolder::writeStamp(newCopy, ProjectFolder::digestOf(projectBytes), suffix));
    ASSERT_EQ(::mkfifo(QFile::encodeName(newCopy + "/fifo").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(killed + "/Tarnel Setup"));
    ASSERT_TRUE(copyFolder(killed + "/Tarnel Setup", a + "/Tarnel Setup"));
    ASSERT_TRUE(ProjectFolder::writeStamp(killed + "/Tarnel Setup", ProjectFolder::digestOf("an older file"),
                                          ProjectFolder::backupSuffix()));
    EXPECT_EQ(open(killed), DocResult::OpenRefused);
    EXPECT_TRUE(openFailure().contains(QLatin1String("holds \"fifo\", which is neither a folder nor a regular file")))
        << openFailure().toStdString();
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(tree(workingSetup()), working);

    // The setup folder itself as a link to a folder outside.
    const QString linked = folder("Linked");
    ASSERT_TRUE(QFile::copy(ProjectFile::filePath(a), ProjectFile::filePath(linked)));
    ASSERT_TRUE(copyFolder(outsideFolder, a + "/Tarnel Setup"));
    ASSERT_TRUE(QFile::link(outsideFolder, linked + "/Tarnel Setup"));
    EXPECT_EQ(open(linked), DocResult::OpenRefused);
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(tree(workingSetup()), working);
}

TEST_F(ProjectStoreTest, AnInstalledDescriptionTheMemoriesCannotBeBuiltFromIsRefusedBeforeTheProjectGoes)
{
    buildProject();
    const QString a = folder("First");
    ASSERT_EQ(save(a), S_OK);
    const QMap<QString, QByteArray> working = tree(workingSetup());
    // Every check of the file passes; the installation's description of the
    // amplifier's model names a component database there is none of.
    QByteArray description = fileBytes(appDir + "/Devices/TestAmp");
    description.replace("db=\"RLQ\"", "db=\"NoSuchDatabase\"");
    ASSERT_TRUE(writeBytes(appDir + "/Devices/BrokenAmp", description));
    QString text = projectText(a);
    text.replace(QRegularExpression("(<Amp [^>]*)Desc=\"TestAmp\""), "\\1Desc=\"BrokenAmp\"");
    const QString broken = folder("Broken");
    ASSERT_TRUE(QDir().mkpath(broken + "/Tarnel Setup"));
    ASSERT_TRUE(writeBytes(ProjectFile::filePath(broken), scrambledBytes(text.toUtf8())));

    EXPECT_EQ(open(broken), DocResult::OpenRefused);
    const QString why = openFailure();
    EXPECT_TRUE(why.startsWith(ProjectFile::filePath(broken) + ": the device description \"" + appDir
                               + "/Devices/BrokenAmp\" names the component"))
        << why.toStdString();
    EXPECT_TRUE(why.contains("of the database \"NoSuchDatabase\"")) << why.toStdString();
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(deviceCount(), 1);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
    EXPECT_EQ(tree(workingSetup()), working);
}

// The host's part of the project: it saves the text it holds and loads one
// back, refusing the text it is told to refuse.
class PanelDouble final : public IPersistStream {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPersistStream) {
            *ppv = static_cast<IPersistStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* stream) override
    {
        if (!stream) {
            state.clear();
            return S_OK;
        }
        QByteArray bytes;
        char chunk[256];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.append(chunk, qsizetype(read));
        QDomDocument text;
        if (!setXmlContent(text, bytes.left(bytes.indexOf('\0'))))
            return E_FAIL;
        const QString loaded = text.documentElement().text();
        if (!refused.isEmpty() && loaded == refused)
            return E_FAIL;
        state = loaded;
        return S_OK;
    }
    HRESULT Save(IStream* stream, BOOL) override
    {
        const QByteArray text = "<State>" + state.toUtf8() + "</State>";
        ULONG written = 0;
        return stream->Write(text.constData(), ULONG(text.size()), &written);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    QString state;
    QString refused;

private:
    KXRefCount m_refs;
};

class ProjectStoreRestoreTest : public ProjectStoreTest {
protected:
    // Outlives the document, which holds it until its end.
    PanelDouble panel;
};

// An open that fails once the open project is let go (its setup folder
// cannot be copied, a component refuses its section) gives that project back
// as it was: its devices, its unsaved changes, its folder and setup files.
TEST_F(ProjectStoreRestoreTest, AnOpenThatFailsAfterTheProjectWasLetGoGivesThePreviousProjectBack)
{
    ASSERT_EQ(init->Initialize(&panel), S_OK);
    buildProject();
    panel.state = "first";
    const QString a = folder("First");
    ASSERT_EQ(save(a), S_OK);
    // A second project with a device of its own, whose folder only its copy makes.
    ASSERT_EQ(insertDevice(deviceId(2), "TestAmp", "Second"), S_OK);
    panel.state = "second";
    const QString b = folder("Second");
    ASSERT_EQ(save(b), S_OK);

    struct Case {
        const char* name;
        std::function<void()> arm;
        QString failure;
        // The area added without a save.
        const char* area;
    };
    const QString workingFolder = docObject->workingFolder();
    const Case cases[] = {
        // Without spare folders, which could hold one of that name.
        {"copy fails",
         [&] {
             docObject->keptWorkingSetups().wait();
             ASSERT_TRUE(removeTree(spareFoldersOf(workingSetup())));
             FileOpKill::failAtEvery("/Devs/2", FileOpKill::Op::MakeFolder);
         },
         b + ": its setup folder cannot be copied into the working folder", "{6A11E000-0000-4000-8000-000000000001}"},
        {"panel refuses", [&] { panel.refused = "second"; },
         ProjectFile::filePath(b) + ": its Panel section cannot be read", "{6A11E000-0000-4000-8000-000000000002}"},
    };
    auto hasArea = [&](const char* id) {
        KXAreaInfo area;
        DocPath path(id);
        return SUCCEEDED(list->Get(&DocGuid::Area, path.record(), area.record()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(a), S_OK);
        ASSERT_EQ(deviceCount(), 1);
        ASSERT_EQ(writeAttenuation(ampPath(), 1, -30), S_OK);
        KXAreaInfo gallery;
        stringToGuid(c.area, gallery.record()->id);
        gallery.setName("Gallery");
        DocPath galleryPath(c.area);
        ASSERT_EQ(list->Insert(&DocGuid::Area, galleryPath.record(), recordArea(*gallery.record()).bytes, nullptr),
                  S_OK);
        panel.state = "changed";
        ASSERT_TRUE(modified());
        const QStringList setupFiles = tree(workingSetup()).keys();

        c.arm();
        EXPECT_EQ(open(b), DocResult::OpenRefused);
        FileOpKill::failAt("", FileOpKill::Op::MakeFolder, 0);
        panel.refused.clear();
        EXPECT_EQ(openFailure(), c.failure);
        EXPECT_EQ(projectPath(), a);
        EXPECT_EQ(deviceCount(), 1);
        EXPECT_EQ(readAttenuation(ampPath(), 1), -30);
        EXPECT_TRUE(hasArea(c.area));
        EXPECT_EQ(sceneIds(ampPath()), QStringList{sceneId(1)});
        EXPECT_EQ(guidToString(core->autoLoginUser()), QString(kOperator));
        EXPECT_EQ(panel.state, "changed");
        EXPECT_TRUE(modified());
        EXPECT_EQ(tree(workingSetup()).keys(), setupFiles);
        // Nothing of the failed open stays beside the working setup folder.
        // The setup folder that the open of `a` above kept aside may still be
        // going on its removal thread: that one is not the failed open's.
        waitForOldCopies();
        EXPECT_EQ(QDir(workingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Tarnel Setup"});

        // The project and its unsaved change are saved as they were, and the
        // second project opens once nothing stands in its way.
        ASSERT_EQ(save(a), S_OK);
        ASSERT_EQ(open(b), S_OK);
        EXPECT_EQ(deviceCount(), 2);
        EXPECT_EQ(panel.state, "second");
        ASSERT_EQ(open(a), S_OK);
        EXPECT_EQ(readAttenuation(ampPath(), 1), -30);
        EXPECT_TRUE(hasArea(c.area));
        EXPECT_EQ(panel.state, "changed");
        ASSERT_EQ(writeAttenuation(ampPath(), 1, -12), S_OK);
        panel.state = "first";
        ASSERT_EQ(save(a), S_OK);
    }
}

// A memory whose current values have no file in the setup folder, or one it
// cannot load, opens with its defaults: the open says which one and leaves
// the project modified, so that the next save writes the file again.
TEST_F(ProjectStoreTest, AMemoryWithoutAGoodFileOpensWithItsDefaultsAndIsTold)
{
    const QString file = "Tarnel Setup/Devs/1/1/1/current";
    // What becomes of the saved "current": empty for none at all.
    const struct {
        const char* what;
        QByteArray (*damage)(QByteArray);
        const char* told;
    } cases[] = {
        {"missing", nullptr, "is missing"},
        {"cut to half", [](QByteArray bytes) { return bytes.left(bytes.size() / 2); }, "cannot be read"},
        {"its payload garbled",
         [](QByteArray bytes) {
             for (qsizetype i = 8; i < bytes.size() - 4; i += 7)
                 bytes[i] = char(bytes[i] ^ 0x5a);
             return bytes;
         },
         "cannot be read"},
        {"a trailer naming no key row",
         [](QByteArray bytes) {
             bytes.replace(bytes.size() - 4, 4, QByteArray("\xff\xff\xff\x7f", 4));
             return bytes;
         },
         "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(QString()), S_OK);
        buildProject();
        ASSERT_EQ(writeAttenuation(ampPath(), 1, -12), S_OK);
        ASSERT_EQ(writeAttenuation(ampPath(), 2, -20), S_OK);
        const QString a = folder(QString("Gaps %1").arg(c.what));
        ASSERT_EQ(save(a), S_OK);
        const QString path = a + "/" + file;
        if (c.damage) {
            const QByteArray damaged = c.damage(fileBytes(path));
            ASSERT_NE(damaged, fileBytes(path));
            ASSERT_TRUE(writeBytes(path, damaged));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        ASSERT_EQ(open(QString()), S_OK);
        ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
        const LONG defaultValue = readAttenuation(ampPath(), 1);
        ASSERT_NE(defaultValue, -12);

        ASSERT_EQ(open(a), S_OK);
        EXPECT_EQ(readAttenuation(ampPath(), 1), defaultValue);
        EXPECT_EQ(readAttenuation(ampPath(), 2), -20);
        EXPECT_EQ(openNotice(), path + " " + c.told + ": memory 1 of device \"Rack\" opens with its defaults");
        EXPECT_TRUE(modified());

        // Saved, the project holds a good file again and opens without a word.
        ASSERT_EQ(save(a), S_OK);
        EXPECT_TRUE(QFileInfo::exists(path));
        ASSERT_EQ(open(a), S_OK);
        EXPECT_EQ(openNotice(), QString());
        EXPECT_FALSE(modified());
    }
}

// The read lets go of each device's part of the file once it has taken it:
// the devices after the first, in another area, still open with their
// values and scenes, are saved again as they were, and a file missing for
// the last one is told with that device's label.
TEST_F(ProjectStoreTest, EveryDeviceOfTheMapOpensAndALaterOnesMissingFileIsToldByItsLabel)
{
    buildProject();
    const QString hallDevice = deviceId(2);
    const QString lastDevice = deviceId(3);
    ASSERT_EQ(insertDevice(hallDevice, "TestAmp", "Hall rack"), S_OK);
    GUID hall{};
    ASSERT_TRUE(stringToGuid(kHallArea, hall));
    ASSERT_EQ(joinArea(hallDevice, hall), S_OK);
    ASSERT_EQ(insertDevice(lastDevice, "TestAmp", "Balcony"), S_OK);
    const auto ampOf = [](const QString& device) { return device + "/" + kxNullGuidText; };
    ASSERT_EQ(writeAttenuation(ampOf(hallDevice), 1, -7), S_OK);
    ASSERT_EQ(writeAttenuation(ampOf(lastDevice), 1, -3), S_OK);
    ASSERT_EQ(writeAttenuation(ampOf(lastDevice), 2, -30), S_OK);
    ASSERT_EQ(storeScene(ampOf(lastDevice), sceneId(2), 1, "Late"), S_OK);
    const QString a = folder("Three");
    ASSERT_EQ(save(a), S_OK);
    const QString saved = projectText(a);

    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(deviceCount(), 3);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
    EXPECT_EQ(readAttenuation(ampOf(hallDevice), 1), -7);
    EXPECT_EQ(readAttenuation(ampOf(lastDevice), 2), -30);
    EXPECT_EQ(sceneIds(ampOf(lastDevice)), QStringList{sceneId(2)});
    EXPECT_EQ(openNotice(), QString());
    const QString b = folder("Three again");
    ASSERT_EQ(save(b), S_OK);
    EXPECT_EQ(projectText(b), saved);

    const QString missing = a + "/Tarnel Setup/Devs/3/1/1/current";
    ASSERT_TRUE(QFile::remove(missing));
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(deviceCount(), 3);
    EXPECT_EQ(readAttenuation(ampOf(lastDevice), 2), -30);
    EXPECT_EQ(openNotice(), missing + " is missing: memory 1 of device \"Balcony\" opens with its defaults");
}

// A device map emptied in the project file would open as a project without
// devices, whose next save drops their data: the open says so.
TEST_F(ProjectStoreTest, AnEmptiedDeviceMapBesideDevicesDataIsTold)
{
    buildProject();
    const QString a = folder("Emptied");
    ASSERT_EQ(save(a), S_OK);
    QString text = projectText(a);
    const QRegularExpression deviceMap("<DeviceMap>.*</DeviceMap>", QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(deviceMap.match(text).hasMatch());
    text.replace(deviceMap, "<DeviceMap/>");
    ASSERT_TRUE(writeBytes(ProjectFile::filePath(a), scrambledBytes(text.toUtf8())));

    // The setup folder is now of another file than this one: as it is.
    ASSERT_EQ(keyedWrite(DocGuid::OpenProjectAsItIs, a), S_OK);
    EXPECT_EQ(deviceCount(), 0);
    EXPECT_EQ(openNotice(), ProjectFile::filePath(a)
                                + ": its \"DeviceMap\" names no device, but its setup folder holds data of 1 device "
                                  "(folders 1): the project opens without them");
    EXPECT_TRUE(modified());

    // A project without devices opens without a word.
    ASSERT_EQ(open(QString()), S_OK);
    const QString none = folder("None");
    ASSERT_EQ(save(none), S_OK);
    ASSERT_EQ(open(none), S_OK);
    EXPECT_EQ(openNotice(), QString());
    EXPECT_FALSE(modified());
}

TEST_F(ProjectStoreTest, ASecondSaveReplacesTheSetupCopyAndLeavesNoBackup)
{
    const QString a = folder("Twice");
    ASSERT_EQ(save(a), S_OK);
    ASSERT_TRUE(writeBytes(a + "/Tarnel Setup/stale.dat", "old"));
    ASSERT_TRUE(writeBytes(workingSetup() + "fresh.dat", "new"));
    ASSERT_EQ(save(a), S_OK);
    waitForOldCopies();
    EXPECT_EQ(QDir(a).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Tarnel Setup", "Twice.tnp"}));
    EXPECT_EQ(setupCopyFiles(a), tree(workingSetup()));
    EXPECT_TRUE(setupCopyFiles(a).contains("fresh.dat"));
}

TEST_F(ProjectStoreTest, TheNextSaveOrOpenMeetsNoOldCopyOfTheSaveBefore)
{
    // Enough folders that removing an old copy outlasts a save's return.
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(QDir().mkpath(workingSetup() + QString("wide/%1").arg(n)));
    const QString a = folder("Often");
    ASSERT_EQ(save(a), S_OK);
    const QStringList settled{"Often.tnp", "Tarnel Setup"};
    auto entries = [&] { return QDir(a).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(save(a), S_OK);
        // At most this save's own old copy, still going; none of the last.
        QStringList others = entries();
        for (const QString& name : settled)
            others.removeOne(name);
        EXPECT_LE(others.size(), 1) << qPrintable(others.join(", "));
        EXPECT_EQ(setupCopyFiles(a), tree(workingSetup()));
    }
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(entries(), settled);
    EXPECT_EQ(tree(workingSetup()), setupCopyFiles(a));
}

TEST_F(ProjectStoreTest, OnlyASuccessfulSaveRaisesTheSaveMessage)
{
    // The record's text lives only while the sinks are called.
    QStringList messages;
    sink1.onNotify = [&](const Note& note) {
        if (note.event != guidToString(kMessageEvent))
            return;
        EXPECT_TRUE(note.path.isEmpty());
        ASSERT_EQ(note.size, int(kxResultRecordSize));
        const auto* result = static_cast<const KXRESULT*>(note.dataPointer);
        EXPECT_EQ(result->result, 0u);
        EXPECT_EQ(result->guid, DocGuid::SaveProject);
        messages << wideToString(result->message);
    };
    const QString missing = dir.filePath("missing");
    EXPECT_EQ(save(missing), E_FAIL);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(save(QString()), E_FAIL);
    EXPECT_TRUE(messages.isEmpty());

    ASSERT_EQ(save(folder("Saved")), S_OK);
    EXPECT_EQ(messages, QStringList{"Insert/Completed saving project file."});
    sink1.onNotify = nullptr;
}

TEST_F(ProjectStoreTest, ANewProjectHoldsTheDefaultsAndForgetsTheLastProject)
{
    buildProject();
    const QString a = folder("Before");
    ASSERT_EQ(save(a), S_OK);
    EXPECT_EQ(preferenceText(kxGuid("{73D3200C-6923-4B70-8842-258EAAF9A6D2}")), a);
    ASSERT_EQ(open(QString()), S_OK);
    EXPECT_EQ(projectPath(), a);
    EXPECT_EQ(preferenceText(kxGuid("{73D3200C-6923-4B70-8842-258EAAF9A6D2}")), QString());
    EXPECT_EQ(preferenceText(kxGuid("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}")), a);
    EXPECT_EQ(deviceCount(), 0);
    const QString text = [&] {
        QDomDocument document;
        QDomElement userInfo = document.createElement("UserInfomation");
        QDomElement main = document.createElement("Main");
        document.appendChild(userInfo);
        userInfo.appendChild(main);
        core->saveUserInfo(userInfo);
        core->saveAppInfo(main);
        return document.toString();
    }();
    EXPECT_TRUE(text.contains("Name=\"Administrator\""));
    EXPECT_TRUE(text.contains("Label=\"Workspace\""));
    EXPECT_FALSE(text.contains("Operator"));
}

TEST_F(ProjectStoreTest, TheRecentProjectsRotate)
{
    const QStringList start = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
    const struct {
        const char* name;
        QString folder;
        QStringList expected;
    } cases[] = {
        {"already first", "p0", start},
        {"from slot 3", "p3", {"p3", "p0", "p1", "p2", "p4", "p5", "p6", "p7"}},
        {"from the last slot", "p7", {"p7", "p0", "p1", "p2", "p3", "p4", "p5", "p6"}},
        {"a new one", "new", {"new", "p0", "p1", "p2", "p3", "p4", "p5", "p6"}},
    };
    const GUID keys[] = {
        kxGuid("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}"), kxGuid("{6EE7C232-9702-4117-A2E4-5676980EC4B3}"),
        kxGuid("{8718E908-45BA-43C7-85A2-92B0597056E0}"), kxGuid("{5DD1CE6C-B0CD-4BE4-8CF6-81792EF1F140}"),
        kxGuid("{FBFF0ED6-FE87-452D-B824-F6889694B5A5}"), kxGuid("{4A3E0C96-B961-4B95-93DE-025B91348723}"),
        kxGuid("{95764005-F4F1-43FF-96A8-6BBA7F5D60F4}"), kxGuid("{38CE5D62-47ED-40A7-8C54-5A3887C5E32B}"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < 8; ++slot) {
            KXPrefInfo preference;
            preference.record()->kind = keys[slot];
            preference.record()->value.type = KXPrmType::Text;
            preference.record()->value.value.str = toWideString(start[slot]);
            ASSERT_EQ(docObject->preferenceData()->Set(&DocGuid::AppPreference, guidToString(keys[slot]),
                                                       preference.record(), nullptr),
                      S_OK);
        }
        ProjectStore(*docObject).rememberProject(c.folder);
        QStringList recent;
        for (const GUID& key : keys)
            recent << preferenceText(key);
        EXPECT_EQ(recent, c.expected);
        EXPECT_EQ(preferenceText(kxGuid("{73D3200C-6923-4B70-8842-258EAAF9A6D2}")), c.folder);
    }
}

TEST_F(ProjectStoreTest, SavingAnUnchangedProjectAgainWritesNoSetupFile)
{
    buildProject();
    const QString a = folder("Again");
    ASSERT_EQ(save(a), S_OK);
    const QString copy = a + "/Tarnel Setup";
    const QMap<QString, QByteArray> before = setupCopyFiles(a);
    ASSERT_FALSE(before.isEmpty());
    QMap<QString, ino_t> inodes;
    for (const QString& file : before.keys())
        inodes.insert(file, inodeOf(copy + "/" + file));

    ASSERT_EQ(save(a), S_OK);
    waitForOldCopies();
    EXPECT_EQ(QDir(a).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Again.tnp", "Tarnel Setup"}));
    EXPECT_EQ(setupCopyFiles(a), before);
    for (const QString& file : before.keys())
        EXPECT_EQ(inodeOf(copy + "/" + file), inodes.value(file)) << qPrintable(file);

    // A changed memory reaches the copy, and the project opens with it.
    ASSERT_EQ(writeAttenuation(ampPath(), 1, -20), S_OK);
    ASSERT_EQ(save(a), S_OK);
    EXPECT_NE(setupCopyFiles(a), before);
    EXPECT_EQ(setupCopyFiles(a).keys(), tree(workingSetup()).keys());
    ASSERT_EQ(open(QString()), S_OK);
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -20);
}

// The memories' components run logic of their own (the unit's patches and
// attenuator pairs, the card's bundles): opening takes their values as the
// files hold them, so that no file is written again and nothing is modified.
TEST_F(ProjectStoreTest, ASavedProjectOpensWithEveryMemoryFileUnchangedAndUnmodified)
{
    buildProject();
    const auto digests = [](const QMap<QString, QByteArray>& files) {
        QMap<QString, QByteArray> out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            out.insert(it.key(), QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex());
        return out;
    };
    const QString a = folder("Unchanged");
    ASSERT_EQ(save(a), S_OK);
    waitForOldCopies();
    const QMap<QString, QByteArray> saved = digests(setupCopyFiles(a));
    ASSERT_FALSE(saved.isEmpty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(open(QString()), S_OK);
        ASSERT_EQ(open(a), S_OK);
        waitForOldCopies();
        EXPECT_FALSE(modified()) << "opening changes nothing";
        EXPECT_EQ(digests(tree(workingSetup())), saved) << "the working files are the saved ones";
        EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
        ASSERT_EQ(save(a), S_OK);
        waitForOldCopies();
        EXPECT_EQ(digests(setupCopyFiles(a)), saved) << "saving the opened project writes the same bytes";
    }
}

TEST_F(ProjectStoreTest, OpeningLeavesTheWorkingFolderHoldingOnlyTheProjectsSetup)
{
    buildProject();
    const QString a = folder("Level");
    ASSERT_EQ(save(a), S_OK);
    const QMap<QString, QByteArray> saved = setupCopyFiles(a);
    // What the open project left: a stray file inside the setup folder and
    // beside it, and a setup file that differs from the saved one.
    ASSERT_TRUE(writeBytes(workingSetup() + "stray.dat", "stray"));
    ASSERT_TRUE(writeBytes(docObject->workingFolder() + "beside.dat", "beside"));
    ASSERT_TRUE(writeBytes(workingSetup() + saved.lastKey(), "changed"));

    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(tree(workingSetup()), saved);
    EXPECT_FALSE(QFileInfo::exists(docObject->workingFolder() + "beside.dat"));
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
}

// A new project leaves no file of the project before anywhere in the
// working folder, hidden or not, and an empty setup folder; the next open
// takes the folders kept aside and leaves only what it opened.
TEST_F(ProjectStoreTest, ANewProjectKeepsNoFileOfTheOneBeforeAndTheNextOpenReusesItsFolders)
{
    buildProject();
    const QString a = folder("Reused");
    ASSERT_EQ(save(a), S_OK);
    const QMap<QString, QByteArray> saved = setupCopyFiles(a);
    ASSERT_EQ(open(a), S_OK);
    const QString devices = workingSetup() + "Devs";
    const ino_t folderBefore = inodeOf(devices);
    ASSERT_NE(folderBefore, ino_t(0));

    ASSERT_EQ(open(QString()), S_OK);
    EXPECT_TRUE(tree(docObject->workingFolder()).isEmpty());
    EXPECT_TRUE(QDir(workingSetup()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(tree(workingSetup()), saved);
    EXPECT_EQ(tree(docObject->workingFolder()).size(), saved.size());
    EXPECT_EQ(inodeOf(devices), folderBefore);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
}

// An open over the open project, once it has gone ahead, keeps the folders
// of the project it let go, and none of its files, as a new project does:
// the next open over it takes them.
TEST_F(ProjectStoreTest, AnOpenOverTheOpenProjectKeepsItsFoldersForTheNextOpenAndNoFile)
{
    buildProject();
    const QString a = folder("First");
    ASSERT_EQ(save(a), S_OK);
    ASSERT_EQ(writeAttenuation(ampPath(), 1, -20), S_OK);
    const QString b = folder("Second");
    ASSERT_EQ(save(b), S_OK);
    const QMap<QString, QByteArray> savedA = setupCopyFiles(a);
    const QMap<QString, QByteArray> savedB = setupCopyFiles(b);
    ASSERT_NE(savedA, savedB);

    ASSERT_EQ(open(a), S_OK);
    const QString devices = workingSetup() + "Devs";
    const ino_t foldersOfA = inodeOf(devices);
    ASSERT_NE(foldersOfA, ino_t(0));

    ASSERT_EQ(open(b), S_OK);
    docObject->keptWorkingSetups().wait();
    const QString spare = spareFoldersOf(workingSetup());
    EXPECT_EQ(inodeOf(spare + "/Devs"), foldersOfA);
    EXPECT_TRUE(tree(spare).isEmpty()) << "no file of the project let go";
    EXPECT_EQ(tree(workingSetup()), savedB);
    EXPECT_EQ(tree(docObject->workingFolder()).size(), savedB.size());
    EXPECT_EQ(readAttenuation(ampPath(), 1), -20);

    ASSERT_EQ(open(a), S_OK);
    docObject->keptWorkingSetups().wait();
    EXPECT_EQ(inodeOf(devices), foldersOfA);
    EXPECT_EQ(tree(workingSetup()), savedA);
    EXPECT_EQ(tree(docObject->workingFolder()).size(), savedA.size());
    EXPECT_EQ(readAttenuation(ampPath(), 1), -12);
}

// The open gives the working folder second names of the saved files instead
// of copies, so no writer may write into a working file in place: each puts
// a new file in its place, and the saved project keeps its bytes until the
// save, which then holds what the working folder holds.
TEST_F(ProjectStoreTest, AWorkingFileChangedByAnyWriterLeavesTheSavedProjectAsItWasUntilTheSave)
{
    buildProject();
    const QString a = folder("Shared");
    ASSERT_EQ(save(a), S_OK);
    const QString sceneFile = [&] {
        for (const QString& file : setupCopyFiles(a).keys()) {
            if (!file.endsWith("/current") && !file.endsWith("/ExBit") && !file.endsWith("/recallsafe"))
                return file;
        }
        return QString();
    }();
    ASSERT_FALSE(sceneFile.isEmpty()) << qPrintable(setupCopyFiles(a).keys().join(' '));
    struct Writer {
        const char* name;
        std::function<bool()> write;
    };
    const Writer writers[] = {
        {"the document storing a scene again",
         [&] {
             return writeAttenuation(ampPath(), 1, -20) == S_OK
                    && storeScene(ampPath(), sceneId(1), 3, "Evening") == S_OK;
         }},
        // The writer of what a device sends, of alert, library and widget
        // setting files.
        {"the replacing writer", [&] { return replaceFileContent(workingSetup() + sceneFile, "sent by a device"); }},
        {"a memory's value, which the save writes", [&] { return writeAttenuation(ampPath(), 1, -30) == S_OK; }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        ASSERT_EQ(open(QString()), S_OK);
        ASSERT_EQ(open(a), S_OK);
        const QMap<QString, QByteArray> saved = setupCopyFiles(a);
        ASSERT_EQ(tree(workingSetup()), saved);
        for (const QString& file : saved.keys())
            EXPECT_EQ(inodeOf(workingSetup() + file), inodeOf(a + "/Tarnel Setup/" + file)) << qPrintable(file);

        ASSERT_TRUE(writer.write());
        EXPECT_EQ(setupCopyFiles(a), saved);
        ASSERT_EQ(save(a), S_OK);
        EXPECT_NE(setupCopyFiles(a), saved);
        EXPECT_EQ(setupCopyFiles(a), tree(workingSetup()));
    }
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(readAttenuation(ampPath(), 1), -30);
}

// ---- a save killed half-way ---------------------------------------------------------------------

TEST_F(ProjectStoreTest, ASaveKilledAfterItsTemporaryFileLeavesTheOldProjectFile)
{
    buildProject();
    const QString a = folder("Survivor");
    ASSERT_EQ(save(a), S_OK);
    const QByteArray before = fileBytes(a + "/Survivor.tnp");
    ASSERT_EQ(insertDevice(deviceId(2), "TestAmp"), S_OK);

    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            FileOpKill::killAtRenameTo(".tnp");
            save(a);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "killed with a temporary file of [1-9][0-9]* bytes");

    EXPECT_EQ(fileBytes(a + "/Survivor.tnp"), before);
    ASSERT_EQ(open(a), S_OK);
    EXPECT_EQ(deviceCount(), 1);
}

} // namespace
