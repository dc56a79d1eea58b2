// The editor manager's services on the shipped document with a fixture
// amplifier: the user's rights as the document's users and roles give them,
// window requests as an advised sink receives them, preferences kept by the
// document, and IKXEditor::Execute with panel windows open.

#include "WindowDocFixture.h"

#include "EditorGuids.h"
#include "UpdateGuard.h"

#include <QDir>

#include <cstring>

namespace {

const QString kAdmin = QString::fromLatin1(kxNullGuidText);

class ServerOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        ASSERT_EQ(insertDevice(kFormDev1), S_OK);
    }

    void addArea(const QString& id)
    {
        KXAreaInfo area;
        stringToGuid(id, area.record()->id);
        area.setName(QStringLiteral("Hall"));
        ASSERT_EQ(insertInWrite(DocGuid::Area, id, area.record(), sizeof(tagKXAREA)), S_OK);
    }
    // The user (the administrator unless named) is logged on in the area.
    void selectArea(const QString& id, const QString& user = kAdmin)
    {
        tagKXCUR cur{};
        cur.flags = 0x1 | 0x8;
        stringToGuid(id, cur.area.id);
        stringToGuid(user, cur.user.id);
        ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), &cur), S_OK);
    }
    void giveAdminRole(const QString& area, DWORD role)
    {
        KXRecordArea record{};
        std::memcpy(record.bytes, &role, sizeof role);
        ASSERT_EQ(setInWrite(DocGuid::UserAreaRole, kAdmin + "/" + area, record.bytes), S_OK);
    }
    void setRoleRights(DWORD role, DWORD rights)
    {
        KXStrInfo path(QString::number(role));
        KXRoleInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
        record.record()->security = rights;
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, path.record(), record.record()));
    }
    void setAdminPassword(const QString& password)
    {
        KXStrInfo path(kAdmin);
        KXUserInfo admin;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
        CoTaskMemFree(admin.record()->password);
        admin.record()->password = toWideString(password);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::User, path.record(), admin.record()));
    }
    static void writeForm(const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<UI/>");
    }
    // The window requests the first sink received since the last call.
    QList<Note> takeRequests()
    {
        QList<Note> requests;
        for (const Note& note : sink1.notes) {
            if (note.event == text(DocGuid::WindowRequest))
                requests.append(note);
        }
        sink1.notes.clear();
        return requests;
    }
    static tagKXOPENWND requestOf(const Note& note)
    {
        tagKXOPENWND request{};
        std::memcpy(&request, note.data.constData(), std::min<std::size_t>(note.data.size(), sizeof request));
        return request;
    }
    QString currentDevice()
    {
        KXCurInfo cur;
        cur.record()->flags = 0x2;
        if (!mng->getCur(QString(), cur.record()))
            return QString();
        return guidToString(cur.record()->dev.id);
    }
};

} // namespace

TEST_F(ServerOnDocument, RightsAreReadAnewFromTheRoleOfTheLoggedOnUser)
{
    const struct {
        const char* what;
        int role;     // the administrator's role in the area, -1 none
        DWORD rights; // that role's rights word
        bool managed; // the administrator has a password
        DWORD accessWord;
        bool load, store, recall, storeScenes, hidden;
    } cases[] = {
        {"rights 0x10000", 1, 0x10000, false, 0, true, false, false, false, false},
        {"no record, no access management", -1, 0, false, 0, false, false, true, true, false},
        // Granting a role that cannot be read is safe only when nobody's
        // rights are managed.
        {"no record, access management", -1, 0, true, 0, false, false, false, false, false},
        {"level 3 (role value 4), word 0x80", 4, 0xFFFFFFFF, false, 0x80, true, true, true, true, true},
        {"level 0, word 0x80", 0, 0xFFFFFFFF, false, 0x80, true, true, true, true, false},
        // The level is the role value, never the rights word beside it.
        {"role value 0 with rights 0x80", 0, 0x80, false, 0x80, false, false, false, false, false},
        {"role value 0 with rights 0x4", 0, 0x4, false, 0x80, false, false, false, true, false},
        {"0x2000 at level 0", 0, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 1", 1, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 2", 2, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 4", 8, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString area = QStringLiteral("{AE000000-0000-4000-8000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
        addArea(area);
        if (c.role >= 0) {
            giveAdminRole(area, DWORD(c.role));
            setRoleRights(DWORD(c.role), c.rights);
        }
        setAdminPassword(c.managed ? QStringLiteral("secret") : QString());
        selectArea(area, c.role >= 0 ? kAdmin : QStringLiteral("{05E40000-0000-4000-8000-000000000099}"));
        EXPECT_EQ(mng->canUseLibrary(1), c.load);
        EXPECT_EQ(mng->canUseLibrary(0), c.store);
        EXPECT_EQ(mng->mayRecallScenes(), c.recall);
        EXPECT_EQ(mng->mayStoreScenes(), c.storeScenes);
        EXPECT_EQ(mng->isPrmHidden(c.accessWord), c.hidden);
        if (c.role >= 0)
            EXPECT_EQ(mng->accessLevel(), LONG(c.role));
    }
    setAdminPassword(QString());
}

TEST_F(ServerOnDocument, WindowRequestsReachEverySinkWithTheirItemRecords)
{
    const QString amp = ampOf(kFormDev1);
    KXCptInfo cpt;
    ASSERT_TRUE(mng->getCpt(amp + "/1/1", cpt));
    const QString form = wideToString(cpt.record()->name);
    const QString folder = wideToString(cpt.record()->dbName);
    ASSERT_FALSE(form.isEmpty());
    ASSERT_FALSE(folder.isEmpty());
    // The form names the request carries, read while the record's strings live.
    QStringList formNames;
    sink1.onNotify = [&formNames](const Note& note) {
        if (note.event == text(DocGuid::WindowRequest) && note.data.size() >= int(kxOpenWndRecordSize)) {
            const tagKXOPENWND* request = reinterpret_cast<const tagKXOPENWND*>(note.data.constData());
            if (request->kind == DocGuid::Component) {
                tagKXCPT item{};
                std::memcpy(&item, request->item.bytes, sizeof item);
                formNames << wideToString(item.name);
            }
        }
    };

    mng->openEditor("CptEditor", amp + "/1/1", 0, 0);
    EXPECT_TRUE(takeRequests().isEmpty()) << "no form, no request";
    EXPECT_NE(currentDevice(), kFormDev1) << "and the current device stays";

    writeForm(CKXEditorMngCore::formsFolder() + folder + "/" + form + ".ui");
    writeForm(CKXEditorMngCore::formsFolder() + folder + "/Second.ui");
    addArea(kDocArea);
    const QString panel = kDocArea + "/" + kDocPanel;
    tagKXCCPANEL panelRecord{};
    stringToGuid(kDocPanel, panelRecord.id);
    panelRecord.label = toWideString(QStringLiteral("Gains"));
    const HRESULT inserted = insertInWrite(DocGuid::CCPanel, panel, &panelRecord, sizeof panelRecord);
    CoTaskMemFree(panelRecord.label);
    ASSERT_EQ(inserted, S_OK);
    takeRequests();

    const GUID linkList = kxGuid("{C1AA56BD-EFEA-493B-BB22-E343C0FBDD8F}");
    const GUID signalPath = kxGuid("{5D364E32-2F90-451C-BEDC-EF531048EB70}");
    const struct {
        const char* kind;
        QString path;
        int onlyIfMarked;
        bool sent;
        GUID kindId;
        QString pathSent;
        QString formName;
    } cases[] = {
        {"PrmLinkList", amp, 0, true, linkList, QString(), QString()},
        {"AmpDetail", amp + "/1/1", 0, true, DocGuid::Amplifier, amp + "/1/1", QString()},
        {"AmpSgPr", amp + "/1/1", 0, true, signalPath, amp, QString()},
        {"AmpProp", amp + "/1/1", 0, true, kxGuid("{E331009E-A282-43B3-8BF0-9569C6C9F58B}"), amp, QString()},
        {"CptEditor", amp + "/1/1", 0, true, DocGuid::Component, amp + "/1/1", form},
        {"CptEditor", amp + "/1/1/Second", 0, true, DocGuid::Component, amp + "/1/1/Second", "Second"},
        {"CptEditor", amp + "/1/1/..", 0, false, GUID{}, QString(), QString()},
        {"CptEditor", amp + "/1/9", 0, false, GUID{}, QString(), QString()},
        {"CCPanel", panel, 1, false, GUID{}, QString(), QString()},
        {"CCPanel", panel, 0, true, DocGuid::CCPanel, panel, QString()},
        {"ampdetail", amp, 0, false, GUID{}, QString(), QString()},
        {"AmpDetail", kFormDev2 + "/" + kxNullGuidText, 0, false, GUID{}, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind, c.path).toStdString());
        formNames.clear();
        // Only "AmpProp" keeps its property page.
        const int page = QLatin1String(c.kind) == QLatin1String("AmpProp") ? 3 : 7;
        mng->openEditor(QString::fromLatin1(c.kind), c.path, c.onlyIfMarked, page);
        const QList<Note> requests = takeRequests();
        ASSERT_EQ(requests.size(), c.sent ? 1 : 0);
        if (!c.sent)
            continue;
        const tagKXOPENWND request = requestOf(requests[0]);
        EXPECT_EQ(requests[0].size, int(kxOpenWndRecordSize));
        EXPECT_EQ(text(request.kind), text(c.kindId));
        EXPECT_EQ(request.flags, 1u);
        EXPECT_EQ(request.word24, 0);
        EXPECT_EQ(requests[0].path, c.pathSent);
        if (c.kindId == linkList)
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(request.item.bytes), sizeof request.item.bytes),
                      QByteArray(int(sizeof request.item.bytes), 0));
        if (!c.formName.isEmpty())
            EXPECT_EQ(formNames, QStringList{c.formName});
    }
    EXPECT_EQ(currentDevice(), kFormDev1) << "an amplifier or component request made it current";
    EXPECT_EQ(mng->requestedPropertyPage(), 3) << "kept from the \"AmpProp\" request";

    mng->exitApp();
    ASSERT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink1.notes[0].event, text(EditorGuid::ExitApp));
    EXPECT_EQ(sink1.notes[0].size, 0);
    sink1.onNotify = nullptr;
}

TEST_F(ServerOnDocument, PreferencesRoundTripThroughTheDocument)
{
    int flag = 5;
    // A new project keeps peak hold off.
    EXPECT_TRUE(mng->loadPrefFlag2(flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(mng->prefFlag2());
    EXPECT_TRUE(mng->setPrefFlag2(true));
    mng->setLibFolderPref(QStringLiteral("/libraries/speakers"));
    ASSERT_TRUE(mng->storeLinkDialogGeometry(QStringLiteral("10/20/300/400")));

    // A new manager takes what the document keeps.
    ASSERT_EQ(editorObject->startUp(), S_OK);
    mng = editorObject->manager();
    EXPECT_TRUE(mng->loadPrefFlag2(flag));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(mng->prefFlag2());
    QString folder;
    mng->libFolderPref(folder);
    EXPECT_EQ(folder, "/libraries/speakers");
    EXPECT_EQ(mng->linkDialogGeometry(), "10/20/300/400");
    EXPECT_NE(mng->libraryFolder(), "/libraries/speakers") << "the start-up's library folder is another preference";

    mng->setLibFolderPref(QString());
    folder = QStringLiteral("kept");
    mng->libFolderPref(folder);
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(mng->setPrefFlag2(false));
    ASSERT_EQ(editorObject->startUp(), S_OK);
    mng = editorObject->manager();
    EXPECT_FALSE(mng->prefFlag2());
}

TEST_F(ServerOnDocument, ExecuteAnswersByCommand)
{
    KXComPtr<IKXEditor> execute = editor.query<IKXEditor>();
    ASSERT_TRUE(execute);
    writeForm(CKXEditorMngCore::formsFolder() + "Forms/The Gain Page.ui");
    writeForm(QDir::cleanPath(CKXEditorMngCore::formsFolder() + "../Outside/Gain.ui"));

    // A component record as the device tree asks with it.
    auto askForm = [&](const GUID& kind, const char* label, const char* folder) {
        tagKXOPENWND request{};
        request.kind = kind;
        tagKXCPT cpt{};
        cpt.label = toWideString(QString::fromLatin1(label));
        cpt.name = toWideString(QStringLiteral("Missing"));
        cpt.dbName = toWideString(QString::fromLatin1(folder));
        std::memcpy(request.item.bytes, &cpt, sizeof cpt);
        const HRESULT hr = execute->Execute(&EditorGuid::QueryCptForm, nullptr, LONG(kxOpenWndRecordSize), &request);
        for (LPWSTR s : {cpt.label, cpt.name, cpt.dbName})
            CoTaskMemFree(s);
        return std::make_pair(hr, request.flags);
    };
    const struct {
        const char* what;
        GUID kind;
        const char* label;
        const char* folder;
        DWORD flags;
    } forms[] = {
        {"a file whose name holds the component name", DocGuid::Component, "Gain", "Forms", 0x80000000},
        {"no such file", DocGuid::Component, "Delay", "Forms", 0},
        {"an amplifier's kind", DocGuid::Amplifier, "Gain", "Forms", 0},
        {"a folder outside the forms", DocGuid::Component, "Gain", "../Outside", 0},
    };
    for (const auto& c : forms) {
        SCOPED_TRACE(c.what);
        const auto answer = askForm(c.kind, c.label, c.folder);
        EXPECT_EQ(answer.first, S_OK);
        EXPECT_EQ(answer.second, c.flags);
    }

    // loadLibraryPreset: the document has no interface for the component.
    tagKXCPT_PRESET preset{};
    preset.number = 1;
    DocPath libraryPath(ampOf(kFormDev1) + "/Form/Folder/lib/file.lib");
    EXPECT_EQ(
        execute->Execute(&EditorGuid::LoadLibraryPreset, libraryPath.record(), LONG(kxCptPresetRecordSize), &preset),
        S_FALSE);
    EXPECT_EQ(preset.name, nullptr);
    EXPECT_EQ(preset.number, 1u);

    // listOpenPanels: none, then two with the second hidden.
    const struct {
        const char* what;
        GUID command;
        LONG size;
        bool data;
        HRESULT result;
    } checks[] = {
        {"listOpenPanels null data", EditorGuid::ListOpenPanels, 0, false, E_POINTER},
        {"queryCptForm null data", EditorGuid::QueryCptForm, 0, false, E_POINTER},
        {"loadLibraryPreset null data", EditorGuid::LoadLibraryPreset, 0, false, E_POINTER},
        {"listOpenPanels wrong size", EditorGuid::ListOpenPanels, LONG(kxStrRecordSize) + 1, true, E_INVALIDARG},
        {"queryCptForm wrong size", EditorGuid::QueryCptForm, LONG(kxCptPresetRecordSize), true, E_INVALIDARG},
        {"loadLibraryPreset wrong size", EditorGuid::LoadLibraryPreset, LONG(kxOpenWndRecordSize), true, E_INVALIDARG},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        KXRecordArea untouched{};
        EXPECT_EQ(execute->Execute(&c.command, nullptr, c.size, c.data ? untouched.bytes : nullptr), c.result);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(untouched.bytes), sizeof untouched.bytes),
                  QByteArray(int(sizeof untouched.bytes), 0));
    }
    tagKXSTRS panels{};
    panels.items = reinterpret_cast<tagKXSTR*>(&panels);
    EXPECT_EQ(execute->Execute(&EditorGuid::ListOpenPanels, nullptr, LONG(kxStrRecordSize), &panels), S_OK);
    EXPECT_EQ(panels.count, 0u);
    EXPECT_EQ(panels.items, reinterpret_cast<tagKXSTR*>(&panels)) << "no array when there is nothing to list";

    CWidgetMng* shown = openPanel("GroupGainPanel.ui");
    openPanel("GroupGainPanel.ui");
    ASSERT_NE(shown->window(), nullptr);
    shown->window()->show();
    panels = tagKXSTRS{};
    EXPECT_EQ(execute->Execute(&EditorGuid::ListOpenPanels, nullptr, LONG(kxStrRecordSize), &panels), S_OK);
    ASSERT_EQ(panels.count, 2u);
    ASSERT_NE(panels.items, nullptr);
    EXPECT_EQ(wideToString(panels.items[0].str), "Custom Control Panel - Gains");
    EXPECT_EQ(wideToString(panels.items[1].str), kDocArea + "/" + kDocPanel);
    for (ULONG i = 0; i < panels.count; ++i)
        CoTaskMemFree(panels.items[i].str);
    CoTaskMemFree(panels.items);
}
