// The editor manager's services on the shipped document with a fixture
// amplifier: the user's rights as the document's users and roles give them,
// window requests as an advised sink receives them, preferences kept by the
// document, and IKXEditor::Execute with panel windows open.

#include "WindowDocFixture.h"

#include "CptLinkMng.h"

#include "EditorGuids.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QMenu>

#include <algorithm>
#include <cstring>

namespace {

// Drives the editor manager, mng, against a started document and checks three sides of it: what
// its methods return, what it leaves in the document, and the notes that sink1 receives. SetUp
// provides one device, kFormDev1; tests that work on an area add that area first and then insert
// device records that name it. Many tests run a table of cases in a loop over one shared document,
// so rights, links, scenes and the current device left by one row are still there for the next,
// and the order of rows and steps matters. Menu and marking tests also open a panel window and
// read its widgets.
const QString& kAdmin = kDocAdmin;
// Bit 15 of a link's flag word: the link is on.
constexpr DWORD kLinkOn = 0x8000;

class ServerOnDocument : public WindowDocFixture {
protected:
    // The base call names DocServerFixture, so set-up that WindowDocFixture might add does not run
    // by itself; prepare() and startDocument() are called here instead. The device goes in last
    // because inserting it needs the running document.
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        ASSERT_EQ(insertDevice(kFormDev1), S_OK);
    }

    // Makes an empty form with any missing folders on its way. The tests need the file for its
    // folder and name, not its content. A failed ASSERT leaves only this helper, so the calling
    // test goes on and fails later at the lookup.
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
        // Every note goes, not only the window requests that are returned. Callers also use this
        // to drain what their own preparation caused, so a note of another event must be read
        // before this call.
        sink1.notes.clear();
        return requests;
    }
    // Copies into a zeroed record, bounded by the smaller of the two sizes, so a short note leaves
    // the rest zero instead of reading past its data. Pointers inside the item are copied as bare
    // values, and their strings may be gone once the notification has returned; compare
    // identifiers and numbers from the result, not strings.
    static tagKXOPENWND requestOf(const Note& note)
    {
        tagKXOPENWND request{};
        std::memcpy(&request, note.data.constData(), std::min<std::size_t>(note.data.size(), sizeof request));
        return request;
    }
    // The flag word selects which part of the current state is asked for: 0x2 goes with the device
    // read here, 16 with the scene read in the scene test. An empty string means that there was no
    // answer, which also compares unequal to any device.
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

// Each row sets up an area, a role and a password state, then asks the same manager again, so a
// right remembered from an earlier row would show. The rows tell the rights bits apart: 0x10000
// gives loading only, 0x4 storing scenes only, and 0x1 designing only.
TEST_F(ServerOnDocument, RightsAreReadAnewFromTheRoleOfTheLoggedOnUser)
{
    const struct {
        const char* what;
        // The values are single bits, not level numbers: 0, 1, 2, 4 and 8 are levels 0 to 4.
        // Access word 0x80 hides a parameter at value 4 but not at 0, while 0x2000 hides it at
        // each value tried with it: 0, 1, 2 and 8.
        int role;     // the administrator's role in the area, -1 none
        DWORD rights; // that role's rights word
        bool managed; // the administrator has a password
        DWORD accessWord;
        bool load, store, recall, storeScenes, hidden;
        // Rows that end after the hidden column get true for both. The two differ in the row
        // without a record or access management: designing is allowed there, yet the design right
        // itself is reported as absent.
        bool design = true, designRight = true;
    } cases[] = {
        {"rights 0x10000", 1, 0x10000, false, 0, true, false, false, false, false, false, false},
        {"no record, no access management", -1, 0, false, 0, false, false, true, true, false, true, false},
        // Granting a role that cannot be read is safe only when nobody's
        // rights are managed.
        {"no record, access management", -1, 0, true, 0, false, false, false, false, false, false, false},
        {"rights bit 0 under access management", 1, 0x1, true, 0, false, false, false, false, false, true, true},
        {"level 3 (role value 4), word 0x80", 4, 0xFFFFFFFF, false, 0x80, true, true, true, true, true},
        {"level 0, word 0x80", 0, 0xFFFFFFFF, false, 0x80, true, true, true, true, false},
        // The level is the role value, never the rights word beside it.
        {"role value 0 with rights 0x80", 0, 0x80, false, 0x80, false, false, false, false, false, false, false},
        {"role value 0 with rights 0x4", 0, 0x4, false, 0x80, false, false, false, true, false, false, false},
        {"0x2000 at level 0", 0, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 1", 1, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 2", 2, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
        {"0x2000 at level 4", 8, 0xFFFFFFFF, false, 0x2000, true, true, true, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is padded to twelve decimal digits, so row 1 gets the identifier ending in
        // 000000000001, which is still a well-formed GUID. With an area of its own, no row meets
        // the role given to the administrator in an earlier one.
        const QString area = QStringLiteral("{AE000000-0000-4000-8000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
        addArea(area);
        if (c.role >= 0) {
            giveAdminRole(area, DWORD(c.role));
            // Rights are set by role value without an area, so a later row with the same value
            // replaces them: value 0 appears with 0xFFFFFFFF, 0x80, 0x4 and 0xFFFFFFFF again. They
            // must be written anew in each row before the area is selected.
            setRoleRights(DWORD(c.role), c.rights);
        }
        // Set or cleared in every row, because a password left from a managed row would turn the
        // next one into a managed row too.
        setAdminPassword(c.managed ? QStringLiteral("secret") : QString());
        // The identifier ending in 99 belongs to no user that this test gives a role, which is how
        // role -1 becomes a role that cannot be read.
        selectArea(area, c.role >= 0 ? kAdmin : QStringLiteral("{05E40000-0000-4000-8000-000000000099}"));
        EXPECT_EQ(mng->canUseLibrary(1), c.load);
        EXPECT_EQ(mng->canUseLibrary(0), c.store);
        EXPECT_EQ(mng->mayRecallScenes(), c.recall);
        EXPECT_EQ(mng->mayStoreScenes(), c.storeScenes);
        EXPECT_EQ(mng->isPrmHidden(c.accessWord), c.hidden);
        EXPECT_EQ(mng->mayDesign(), c.design);
        EXPECT_EQ(mng->hasDesignRight(), c.designRight);
        if (c.role >= 0) {
            // Both calls report the role value, so the last row expects 8 although its text speaks
            // of level 4. Without a role there is no value to compare, hence the condition.
            EXPECT_EQ(mng->accessLevel(), LONG(c.role));
            // The controls' role follows the user logged on since the
            // server was made.
            EXPECT_EQ(mng->currentRoleId(), DWORD(c.role));
        }
    }
    setAdminPassword(QString());
}

// Sends one request per row through openEditor() and compares the note with the kind, path and
// item expected for it. It starts without any form file to show that a component without a form
// sends nothing, so the files must not be written earlier.
TEST_F(ServerOnDocument, WindowRequestsReachEverySinkWithTheirItemRecords)
{
    const QString amp = ampOf(kFormDev1);
    KXCptInfo cpt;
    // The component's record supplies both parts of the form's place, dbName as the folder and
    // name as the file. Either one empty would still make a path, but one to a different file, so
    // the test stops on that.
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
    // This second form serves the row whose path has a further part: "/1/1" opens the form named
    // after the component, "/1/1/Second" the named one. A further part of ".." is refused.
    writeForm(CKXEditorMngCore::formsFolder() + folder + "/Second.ui");
    addArea(kDocArea);
    const QString panel = kDocArea + "/" + kDocPanel;
    tagKXCCPANEL panelRecord{};
    stringToGuid(kDocPanel, panelRecord.id);
    panelRecord.label = toWideString(QStringLiteral("Gains"));
    const HRESULT inserted = insertInWrite(DocGuid::CCPanel, panel, &panelRecord, sizeof panelRecord);
    // The label is freed before the result is asserted, so that a failed insertion does not leak
    // it. This relies on insertInWrite() being done with the string when it returns.
    CoTaskMemFree(panelRecord.label);
    ASSERT_EQ(inserted, S_OK);
    const QString group = kDocArea + "/{6B000000-0000-4000-8000-000000000001}";
    KXGpInfo groupRecord;
    // The section from index 1 on drops the area in front of the slash and leaves the group's own
    // identifier, which is the part its record holds.
    ASSERT_TRUE(stringToGuid(group.section('/', 1), groupRecord.record()->id));
    groupRecord.setName(QStringLiteral("Left"));
    ASSERT_EQ(insertInWrite(DocGuid::Group, group, groupRecord.record(), sizeof(tagKXGP)), S_OK);
    // Drains the notes that the insertions caused, so that the first row counts only its own
    // request.
    takeRequests();

    const GUID linkList = kxGuid("{C1AA56BD-EFEA-493B-BB22-E343C0FBDD8F}");
    const GUID signalPath = kxGuid("{5D364E32-2F90-451C-BEDC-EF531048EB70}");
    // The path sent need not be the path asked for: "AmpSgPr" and "AmpProp" are cut from the
    // component down to its amplifier, and "PrmLinkList" sends none. The panel appears twice to
    // show onlyIfMarked: with 1 nothing is sent for this panel, with 0 the request goes out. The
    // names are matched with their case, so "ampdetail" sends nothing, and kFormDev2 is not
    // inserted in this test, so its amplifier does not exist.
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
        {"GpDetail", group, 0, true, DocGuid::Group, group, QString()},
        {"GpCh", group, 0, true, kxGuid("{1EA88C9E-8402-4334-89DF-E07D3CC3730D}"), group, QString()},
        {"GpDetail", kDocArea + "/{6B000000-0000-4000-8000-000000000009}", 0, false, GUID{}, QString(), QString()},
        {"ampdetail", amp, 0, false, GUID{}, QString(), QString()},
        {"AmpDetail", kFormDev2 + "/" + kxNullGuidText, 0, false, GUID{}, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind, c.path).toStdString());
        // The sink appends to this list on every component request, so without the clearing the
        // row for "Second" would also hold the name from the row before.
        formNames.clear();
        // Only "AmpProp" keeps its property page.
        const int page = QLatin1String(c.kind) == QLatin1String("AmpProp") ? 3 : 7;
        mng->openEditor(QString::fromLatin1(c.kind), c.path, c.onlyIfMarked, page);
        const QList<Note> requests = takeRequests();
        // This has to stop the test on a wrong count, because the first request is read by index
        // below.
        ASSERT_EQ(requests.size(), c.sent ? 1 : 0);
        if (!c.sent)
            continue;
        const tagKXOPENWND request = requestOf(requests[0]);
        EXPECT_EQ(requests[0].size, int(kxOpenWndRecordSize));
        EXPECT_EQ(text(request.kind), text(c.kindId));
        EXPECT_EQ(request.flags, 1u);
        EXPECT_EQ(request.word24, 0);
        EXPECT_EQ(requests[0].path, c.pathSent);
        if (c.kindId == linkList) {
            // The link list concerns no single item, so its whole item area must be zero, not
            // merely its first fields.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(request.item.bytes), sizeof request.item.bytes),
                      QByteArray(int(sizeof request.item.bytes), 0));
        }
        if (!c.formName.isEmpty()) {
            EXPECT_EQ(formNames, QStringList{c.formName});
        }
        if (c.pathSent == group) {
            tagKXGP sentGroup{};
            std::memcpy(&sentGroup, request.item.bytes, sizeof sentGroup);
            EXPECT_EQ(guidToString(sentGroup.id), group.section('/', 1)) << "the group's own record goes with it";
        }
    }
    EXPECT_EQ(currentDevice(), kFormDev1) << "an amplifier or component request made it current";
    // The rows after "AmpProp" passed page 7, so a request of another kind that stored its page
    // would leave 7 here.
    EXPECT_EQ(mng->requestedPropertyPage(), 3) << "kept from the \"AmpProp\" request";

    mng->exitApp();
    // The last row's takeRequests() emptied the sink, so the single note can only come from
    // exitApp(). It is an event without data.
    ASSERT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink1.notes[0].event, text(EditorGuid::ExitApp));
    EXPECT_EQ(sink1.notes[0].size, 0);
    // The handler holds a reference to formNames, which dies with this test, while the sink
    // belongs to the fixture. A note that arrived during tear-down would otherwise be written into
    // a dead list.
    sink1.onNotify = nullptr;
}

// Writes each preference through one manager and reads it through the next, so a value that was
// kept only in memory is lost on the way and fails the test.
TEST_F(ServerOnDocument, PreferencesRoundTripThroughTheDocument)
{
    // Neither 0 nor 1, so a load that reports success without writing the flag is noticed.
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
    // mng still points to the manager from before the start-up. It has to be fetched again after
    // each startUp(), or the checks would ask the old one for values it was given itself.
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
    // Filled beforehand to show that an empty preference is a value like any other: reading it
    // must overwrite the caller's string, not leave it as it was.
    folder = QStringLiteral("kept");
    mng->libFolderPref(folder);
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(mng->setPrefFlag2(false));
    ASSERT_EQ(editorObject->startUp(), S_OK);
    mng = editorObject->manager();
    EXPECT_FALSE(mng->prefFlag2());
}

// Goes through the three commands of Execute and their answers, including the refusals for missing
// data and for a wrong record size. The open-panel list is asked for first with no panel open, so
// no window may be opened before that check.
TEST_F(ServerOnDocument, ExecuteAnswersByCommand)
{
    KXComPtr<IKXEditor> execute = editor.query<IKXEditor>();
    ASSERT_TRUE(execute);
    writeForm(CKXEditorMngCore::formsFolder() + "Forms/The Gain Page.ui");
    // A matching file really exists at this place, so the row with the folder "../Outside" fails
    // because of its folder and not for want of a file.
    writeForm(QDir::cleanPath(CKXEditorMngCore::formsFolder() + "../Outside/Gain.ui"));

    // A component record as the device tree asks with it.
    auto askForm = [&](const GUID& kind, const char* label, const char* folder) {
        // The answer comes back in the flags of the request itself: 0x80000000 when a form is
        // found and 0 when not, with S_OK in both cases. A caller that looks only at the result
        // cannot tell them apart.
        tagKXOPENWND request{};
        request.kind = kind;
        tagKXCPT cpt{};
        cpt.label = toWideString(QString::fromLatin1(label));
        // No form file carries this name, so a hit can come only from the label: "Gain" is found
        // in "The Gain Page.ui".
        cpt.name = toWideString(QStringLiteral("Missing"));
        cpt.dbName = toWideString(QString::fromLatin1(folder));
        std::memcpy(request.item.bytes, &cpt, sizeof cpt);
        const HRESULT hr = execute->Execute(&EditorGuid::QueryCptForm, nullptr, LONG(kxOpenWndRecordSize), &request);
        // The request holds copies of these pointers, so the strings must live until Execute has
        // returned. Afterwards only the flags of the request may be read.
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
    // Set to a value other than zero so that the check below can see whether the S_FALSE answer
    // left the record alone or cleared it.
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
        // A fresh zeroed area for each row. That it is still zero afterwards shows that a refused
        // call writes nothing, not even part of an answer.
        KXRecordArea untouched{};
        EXPECT_EQ(execute->Execute(&c.command, nullptr, c.size, c.data ? untouched.bytes : nullptr), c.result);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(untouched.bytes), sizeof untouched.bytes),
                  QByteArray(int(sizeof untouched.bytes), 0));
    }
    tagKXSTRS panels{};
    // A marker that is compared but not dereferenced. Starting from null could not show whether
    // the call left the pointer alone or wrote null to it.
    panels.items = reinterpret_cast<tagKXSTR*>(&panels);
    EXPECT_EQ(execute->Execute(&EditorGuid::ListOpenPanels, nullptr, LONG(kxStrRecordSize), &panels), S_OK);
    EXPECT_EQ(panels.count, 0u);
    EXPECT_EQ(panels.items, reinterpret_cast<tagKXSTR*>(&panels)) << "no array when there is nothing to list";

    CWidgetMng* shown = openPanel("GroupGainPanel.ui");
    openPanel("GroupGainPanel.ui");
    ASSERT_NE(shown->window(), nullptr);
    // Only the first of the two open panels is shown; the second stays hidden through the listing.
    shown->window()->show();
    // The record still holds the marker pointer from the check above, so it is cleared before a
    // call that hands back a real array.
    panels = tagKXSTRS{};
    EXPECT_EQ(execute->Execute(&EditorGuid::ListOpenPanels, nullptr, LONG(kxStrRecordSize), &panels), S_OK);
    ASSERT_EQ(panels.count, 2u);
    ASSERT_NE(panels.items, nullptr);
    EXPECT_EQ(wideToString(panels.items[0].str), "Custom Control Panel - Gains");
    EXPECT_EQ(wideToString(panels.items[1].str), kDocArea + "/" + kDocPanel);
    // The caller owns the answer, both the strings and the array. The strings go first, since
    // their pointers are stored in the array.
    for (ULONG i = 0; i < panels.count; ++i)
        CoTaskMemFree(panels.items[i].str);
    CoTaskMemFree(panels.items);
}

// Compares whole lists, so the order of entries counts as well as their content. Two models are
// needed, because one list has to show a memory of the RLQ series without scenes and another the
// signal path, neither of which comes from TestAmp.
TEST_F(ServerOnDocument, ComponentAndParameterListsComeFromTheDocumentsMemories)
{
    // A model of the RLQ series whose memory 2 keeps no scenes, and a signal
    // path memory; both built on the real databases.
    QFile rlq(dir.filePath("app/Devices/RLQ-Test"));
    ASSERT_TRUE(rlq.open(QIODevice::WriteOnly));
    rlq.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="RLQ-Test" version="V1.0" type="Slave" ch="4" ui_type="2" series="RLQ"/>
 <Mems>
  <Mem id="2" storage="dev" role="0" alert="0" linkmax="16" label="Outputs" safe="0">
   <Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Out" library="0" link="1" uid="1"/>
  </Mem>
  <Mem id="3" storage="dev" role="0" alert="0" linkmax="16" label="Signal Path" safe="0">
   <Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Spk" library="0" link="1" uid="1"/>
   <Cpt type="built_in" db="SetupRLQ" cpt="Setup Information for UVO" label="Setup" library="0" link="0" uid="2"/>
  </Mem>
 </Mems>
</DeviceDescription>
)");
    // Closing writes out what is still buffered. The description has to be complete on disk before
    // a device of this model is inserted and its components are read.
    rlq.close();
    addArea(kDocArea);
    const QString dev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
    // Both devices name the area, since the component list is asked for by area. kFormDev1 from
    // SetUp appears in none of the expected lists.
    for (const auto& [id, model] : {std::pair{kFormDev2, "RLQ-Test"}, std::pair{dev3, "TestAmp"}}) {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        stringToGuid(kDocArea, device.record()->area);
        device.setLabel(QStringLiteral("Rack %1").arg(model));
        device.record()->desc = toWideString(QString::fromLatin1(model));
        ASSERT_EQ(insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV)), S_OK);
    }
    // The signal path's speaker component is found by a form file whose name
    // holds its label, in the folder of its database.
    KXCptInfo spk;
    ASSERT_TRUE(mng->getCpt(ampOf(kFormDev2) + "/3/1", spk));
    writeForm(CKXEditorMngCore::formsFolder() + wideToString(spk.record()->dbName) + "/My Spk Page.ui");

    const QString rlqRack = QStringLiteral("Rack RLQ-Test");
    const QString ampRack = QStringLiteral("Rack TestAmp");
    const auto row = [](const QString& amp, const char* cpt, const QString& rack, const char* label) {
        // The list is flat, with four strings for each component: its path, the device label twice
        // and the component's label. Kind 0, for example, expects three components and so twelve
        // strings.
        return QStringList{amp + "/" + cpt, rack, rack, QString::fromLatin1(label)};
    };
    const QString rlqAmp = ampOf(kFormDev2);
    const QString testAmp = ampOf(dev3);
    // Memories come in the order of their numbers as text, so 17 stands before 2 in the list of
    // all components. Sorting them as numbers would break the last row.
    const struct {
        int kind;
        QStringList expected;
    } cases[] = {
        // Scene memories, and memory 2 of the RLQ series though it keeps none.
        {0, row(rlqAmp, "2/1", rlqRack, "Out") + row(testAmp, "1/1", ampRack, "Amp")
                + row(testAmp, "2/1", ampRack, "Out")},
        {1, row(rlqAmp, "3/1", rlqRack, "Spk")},
        // Every component of every memory; the card slot holds none yet.
        {2, row(rlqAmp, "2/1", rlqRack, "Out") + row(rlqAmp, "3/1", rlqRack, "Spk")
                + row(rlqAmp, "3/2", rlqRack, "Setup") + row(testAmp, "1/1", ampRack, "Amp")
                + row(testAmp, "17/1", ampRack, "Setup") + row(testAmp, "17/2", ampRack, "Slot 2")
                + row(testAmp, "17/3", ampRack, "Slot 3") + row(testAmp, "2/1", ampRack, "Out")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList list;
        mng->getCptList(kDocArea, c.kind, list);
        EXPECT_EQ(list, c.expected);
    }

    // Each parameter offered as its seven-part address, the element's name and
    // its own; an element of eight rows offers each row.
    QStringList parameters;
    mng->getParameterList(rlqAmp + "/2/1", parameters);
    // Each parameter takes three strings, and the loop below steps by three on the strength of
    // this check.
    ASSERT_EQ(parameters.size() % 3, 0);
    EXPECT_EQ(parameters.mid(0, 6),
              (QStringList{"4/0/0/2/0/8/1", "DantePatch", "OutChNo", "4/1/0/2/0/8/1", "DantePatch", "OutChNo"}));
    // Index 24 follows from the rows: the first element has eight, its address counting up in the
    // second part ("4/0/...", "4/1/..."), and 8 times 3 strings fill 0 to 23. The next element
    // starts here.
    EXPECT_EQ(parameters.mid(24, 6), (QStringList{"5/0/0/1/0/4/1", "SignalProcessing", "ATT", "5/0/0/2/0/4/1",
                                                  "SignalProcessing", "DigitalATT"}));
    for (int i = 0; i < parameters.size(); i += 3)
        EXPECT_EQ(parameters[i].split('/').size(), 7) << parameters[i].toStdString();
    QStringList same;
    mng->getParameterList(testAmp + "/1/1", same);
    EXPECT_EQ(same, parameters) << "one component type offers the same list in every model";
}

// Stores and recalls through the same lists that the scene widgets use. The steps build on each
// other: scenes 7 and 1 are stored first, scene 1 is then protected, and the rights rows at the
// end recall scene 7.
TEST_F(ServerOnDocument, SceneWidgetsListStoreAndRecallTheAreasScenes)
{
    addArea(kDocArea);
    const QString empty = QStringLiteral("{AE000000-0000-4000-8000-0000000000EE}");
    addArea(empty);
    KXDevInfo device;
    stringToGuid(kFormDev2, device.record()->id);
    stringToGuid(kDocArea, device.record()->area);
    device.setLabel(QStringLiteral("Stage"));
    device.record()->desc = toWideString(QStringLiteral("TestAmp"));
    ASSERT_EQ(insertInWrite(DocGuid::Device, kFormDev2, device.record(), sizeof(tagKXDEV)), S_OK);
    // Both areas get a link with number 1, the number that a scene is stored under later. That
    // makes it possible to see links and scenes with equal numbers kept apart.
    for (const QString& area : {kDocArea, empty}) {
        KXSLinkInfo link;
        link.record()->number = 1;
        link.setName(QStringLiteral("Opening"));
        ASSERT_EQ(insertInWrite(DocGuid::SceneLink, area, link.record(), sizeof(tagKXSLINK)), S_OK);
    }
    const QString amp = ampOf(kFormDev2);
    // Takes the area's first entry afresh on each call and changes only the number, as a widget
    // would after the user's choice. With an empty list, value(0) gives a default entry instead of
    // reading out of range.
    const auto storeEntry = [&](DWORD number) {
        SCENE_STORE_LIST list;
        EXPECT_TRUE(mng->getSceneStoreList(kDocArea, list));
        SCENE_STORE_INFO entry = list.value(0);
        entry.sceneNo = number;
        return entry;
    };
    // Each scene reads as number, flags and name, as in "7/0/Scene 007". The text "<no entry>"
    // keeps an area without an amplifier apart from an amplifier without scenes.
    const auto storedScenes = [&] {
        SCENE_STORE_LIST list;
        EXPECT_TRUE(mng->getSceneStoreList(kDocArea, list));
        // The document keeps an amplifier's scenes by their identifiers, so
        // the list's order says nothing.
        QStringList scenes = list.isEmpty() ? QStringList{"<no entry>"} : list[0].scenes;
        scenes.sort();
        return scenes;
    };
    // The kind has to be compared too: the scene link "Opening" has number 1 and kind 0, and would
    // otherwise be found in place of scene 1. When nothing matches, a default record comes back.
    const auto sceneNumbered = [&](int number) {
        SCENE_RECALL_LIST offers;
        EXPECT_TRUE(mng->getSceneRecallList(kDocArea, offers));
        const auto found = std::find_if(offers.begin(), offers.end(),
                                        [number](const auto& e) { return e.kind == 1 && e.number == number; });
        return found == offers.end() ? SCENE_RECALL_INFO{} : *found;
    };

    // An area without devices offers only its scene links.
    SCENE_RECALL_LIST recall;
    ASSERT_TRUE(mng->getSceneRecallList(empty, recall));
    ASSERT_EQ(recall.size(), 1);
    EXPECT_EQ(recall[0].kind, 0);
    EXPECT_EQ(recall[0].number, 1);
    EXPECT_EQ(recall[0].name, "Opening");
    SCENE_STORE_LIST none;
    EXPECT_TRUE(mng->getSceneStoreList(empty, none));
    EXPECT_TRUE(none.isEmpty());

    // One entry per amplifier: the description's scene count, no slaves.
    SCENE_STORE_LIST store;
    ASSERT_TRUE(mng->getSceneStoreList(kDocArea, store));
    ASSERT_EQ(store.size(), 1);
    EXPECT_EQ(guidToString(store[0].device), kFormDev2);
    EXPECT_EQ(store[0].deviceLabel, "Stage");
    EXPECT_EQ(store[0].count, 0);
    EXPECT_EQ(store[0].sceneNo, 0u);
    EXPECT_EQ(store[0].sceneCount, 2);
    EXPECT_TRUE(store[0].scenes.isEmpty());

    // A new number makes "Scene 00n"; an existing one keeps its scene.
    bool allowed = false;
    mng->checkSceneStore(kDocArea, storeEntry(7), allowed);
    EXPECT_TRUE(allowed) << "a number without a scene may be stored";
    mng->setSceneStore(kDocArea, storeEntry(7));
    mng->setSceneStore(kDocArea, storeEntry(1));
    EXPECT_EQ(storedScenes(), (QStringList{"1/0/Scene 001", "7/0/Scene 007"}));
    recall.clear();
    ASSERT_TRUE(mng->getSceneRecallList(kDocArea, recall));
    // One scene link and the two scenes just stored.
    ASSERT_EQ(recall.size(), 3);
    EXPECT_EQ(recall[0].name, "Opening") << "the scene links come first";
    const SCENE_RECALL_INFO first = sceneNumbered(1);
    EXPECT_EQ(first.deviceLabel, "Stage");
    EXPECT_EQ(first.name, "Scene 001");
    // Copied by value, so it can be compared with the list that is fetched anew after the second
    // store.
    const GUID firstScene = first.scene;
    mng->setSceneStore(kDocArea, storeEntry(1));
    EXPECT_EQ(sceneNumbered(1).scene, firstScene) << "storing over a scene keeps its identifier";

    // A protected scene may not be overwritten, whatever the rights; a scene
    // without a name lists without a trailing "/".
    for (DWORD flags : {0x1u, 0x10000u}) {
        SCOPED_TRACE(flags);
        KXScnInfo scene;
        const QString path = amp + "/" + guidToString(firstScene);
        ASSERT_TRUE(mng->getScn(path, scene));
        // The flag word is replaced, not added to, so the second pass tests 0x10000 without 0x1.
        // The record is written straight to the document, past the manager's own checks, which
        // lets the loop change a scene that is already protected.
        scene.record()->flags = flags;
        scene.setName(QString());
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Scene, KXStrInfo(path).record(), scene.record()));
        allowed = true;
        mng->checkSceneStore(kDocArea, storeEntry(1), allowed);
        EXPECT_FALSE(allowed);
        // The flags print in decimal, so 0x10000 gives "1/65536". With the name cleared the entry
        // ends there.
        EXPECT_TRUE(storedScenes().contains(QStringLiteral("1/%1").arg(flags)));
    }

    // Without the rights, nothing is stored or recalled, also by a widget
    // that skips the check; without access management an unreadable role
    // grants both.
    const struct {
        const char* what;
        int role;
        DWORD rights;
        bool managed;
        bool storeAllowed;
        bool recallAllowed;
    } rights[] = {
        {"no scene rights", 1, 0, false, false, false},
        {"no role, access management", -1, 0, true, false, false},
        {"no role, no access management", -1, 0, false, true, true},
    };
    int n = 0;
    for (const auto& c : rights) {
        SCOPED_TRACE(c.what);
        if (c.role >= 0) {
            giveAdminRole(kDocArea, DWORD(c.role));
            setRoleRights(DWORD(c.role), c.rights);
        }
        setAdminPassword(c.managed ? QStringLiteral("secret") : QString());
        selectArea(kDocArea, c.role >= 0 ? kAdmin : QStringLiteral("{05E40000-0000-4000-8000-000000000099}"));
        // The rows use 21, 22 and 23, numbers without a scene. The answer then depends on the
        // rights alone, not on the protected scene 1 or on a scene stored by an earlier row.
        const DWORD number = 20 + DWORD(++n);
        // Starts as the opposite of the expected answer, so a check that leaves the variable
        // untouched fails.
        allowed = !c.storeAllowed;
        mng->checkSceneStore(kDocArea, storeEntry(number), allowed);
        EXPECT_EQ(allowed, c.storeAllowed);
        mng->setSceneStore(kDocArea, storeEntry(number));
        EXPECT_EQ(storedScenes().join(",").contains(QStringLiteral("Scene %1").arg(number, 3, 10, QLatin1Char('0'))),
                  c.storeAllowed);
        allowed = !c.recallAllowed;
        mng->checkSceneRecall(kDocArea, SCENE_RECALL_INFO{}, allowed);
        EXPECT_EQ(allowed, c.recallAllowed);
        // A widget that recalls without asking first recalls nothing either.
        SCENE_RECALL_LIST offers;
        mng->getSceneRecallList(kDocArea, offers);
        // The number alone is enough here, since the only scene link has number 1. The lookup also
        // shows that scenes are still offered without the right to recall; the refusal comes
        // later, at the recall.
        const auto seven = std::find_if(offers.begin(), offers.end(), [](const auto& e) { return e.number == 7; });
        ASSERT_NE(seven, offers.end());
        tagKXCUR cur{};
        cur.flags = 16;
        mng->getCur(amp, &cur);
        // Read after this row's store, so a change of the current scene made by the store is not
        // mistaken for one made by the recall below.
        const DWORD before = cur.scn.no;
        freeCurRecord(&cur);
        mng->setCurrentScene(kDocArea, *seven);
        // Cleared again because the strings of the first answer have been freed, and the second
        // call must not be handed their old pointers.
        cur = tagKXCUR{};
        cur.flags = 16;
        mng->getCur(amp, &cur);
        EXPECT_EQ(cur.scn.no, c.recallAllowed ? 7u : before);
        freeCurRecord(&cur);
    }
    setAdminPassword(QString());
}

// Puts the same parameter into one link of the memory and two links of the area, so that each
// lookup has to choose. Which link wins depends on its collection and, among the area's links, on
// the order in which they were made.
TEST_F(ServerOnDocument, ParameterLinksAreFoundInTheirCollectionsAndFlagged)
{
    addArea(kDocArea);
    KXDevInfo device;
    stringToGuid(kFormDev2, device.record()->id);
    stringToGuid(kDocArea, device.record()->area);
    device.setLabel(QStringLiteral("Stage"));
    device.record()->desc = toWideString(QStringLiteral("TestAmp"));
    ASSERT_EQ(insertInWrite(DocGuid::Device, kFormDev2, device.record(), sizeof(tagKXDEV)), S_OK);
    const QString mem = ampOf(kFormDev2) + "/1";
    tagKXLINK_ITEM gain{};
    stringToGuid(kFormDev2, gain.device);
    gain.mem = 1;
    gain.prm = kGain;
    // Makes a link in the memory's own collection and puts the gain into it; keyLink does the same
    // in the area's collection. The document picks the number, which comes back through the
    // pointer and is needed for the item's path. A lambda that returns a value cannot use ASSERT,
    // so a failure here is reported and the test runs on.
    const auto memoryLink = [&] {
        tagKXLINK link{};
        link.type = 1;
        int number = 0;
        EXPECT_TRUE(mng->insertLink(mem, &link, &number));
        EXPECT_TRUE(mng->insertLinkItem(mem + "/" + QString::number(number), &gain));
        return DWORD(number);
    };
    const auto keyLink = [&] {
        tagKXLINK link{};
        int number = 0;
        EXPECT_TRUE(mng->insertPathLink(kDocArea, &link, &number));
        EXPECT_TRUE(mng->insertPathLinkItem(kDocArea + "/" + QString::number(number), &gain));
        return DWORD(number);
    };
    KXLinkInfo found;
    EXPECT_FALSE(mng->findParameterLink(kDocArea, mem + "/1", kGain, found)) << "no link yet";

    const DWORD inMemory = memoryLink();
    const DWORD firstKey = keyLink();
    const DWORD laterKey = keyLink();
    ASSERT_NE(firstKey, laterKey);
    ASSERT_TRUE(mng->findParameterLink(kDocArea, mem + "/1", kGain, found));
    EXPECT_EQ(found.record()->id, inMemory) << "the memory's own link comes first";
    KXLinkInfo memLink;
    KXLinkInfo lastKeyLink;
    // Asks for both collections at once, each with a result of its own, where findParameterLink()
    // above stops at the memory's link and hides the others.
    ASSERT_TRUE(mng->findParameterLinks(kDocArea, mem + "/1", kGain, memLink, lastKeyLink));
    EXPECT_EQ(memLink.record()->id, inMemory);
    EXPECT_EQ(lastKeyLink.record()->id, laterKey) << "the later of two key links";

    // The key's links match device, amplifier and memory in any letter case,
    // the address exactly; a five-part path keeps four parts and never
    // matches them.
    tagKXLINK_ITEM otherAddress = gain;
    // Differs from the gain in this one field, so the row shows that the whole address has to
    // agree, not just the device and the memory.
    otherAddress.prm.prm = 2;
    const struct {
        const char* what;
        QString path;
        KXPRM_ID prm;
        bool keyLinkFound;
    } cases[] = {
        {"lower-case path", (mem + "/1").toLower(), kGain, true},
        {"another address", mem + "/1", otherAddress.prm, false},
        {"five parts", mem + "/1/x", kGain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New records for each row, so a link found by an earlier row cannot pass for this row's
        // answer.
        KXLinkInfo unusedMem;
        KXLinkInfo key;
        mng->findParameterLinks(kDocArea, c.path, c.prm, unusedMem, key);
        EXPECT_EQ(key.record()->id == laterKey, c.keyLinkFound);
    }

    // Bit 0 of a memory link: mask 0x10000, value bit 0.
    const QString linkPath = mem + "/" + QString::number(inMemory);
    ASSERT_TRUE(mng->writeLinkBit0(linkPath, 1, 1));
    EXPECT_TRUE(mng->readLinkBit0(linkPath));
    ASSERT_TRUE(mng->writeLinkBit0(linkPath, 0, 1));
    EXPECT_FALSE(mng->readLinkBit0(linkPath));
    // A missing link reads the same as a cleared bit, so a caller cannot tell the two apart from
    // this result.
    EXPECT_FALSE(mng->readLinkBit0(mem + "/99")) << "no such link";
}

// Reads the submenu as text after each step, so one comparison covers entries, numbers, enabled
// state and check marks. The steps depend on one another: each addToLink() changes what the
// following menus offer.
TEST_F(ServerOnDocument, TheComponentLinkMenuOffersTheLinksAComponentMayJoin)
{
    addArea(kDocArea);
    const QString dev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
    for (const QString& id : {kFormDev2, dev3}) {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        stringToGuid(kDocArea, device.record()->area);
        device.setLabel(QStringLiteral("Stage"));
        device.record()->desc = toWideString(QStringLiteral("TestAmp"));
        ASSERT_EQ(insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV)), S_OK);
    }
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    // "<part>: <entry> <menu number> on|off [checked] | ..." of the submenu.
    const auto menuOf = [&](const QString& path, bool enabled, int restrictions = 0) {
        // A new link manager for each reading, so the menu is built from the links that the
        // document holds now.
        CCptLinkMng links(window, mng, kDocArea, path, enabled);
        QList<QMenu*> menus;
        QList<int> local;
        QList<int> global;
        QMenu* top = links.buildMenu(menus, local, global, restrictions);
        QStringList texts;
        for (QAction* part : top ? top->actions() : QList<QAction*>{}) {
            texts << part->text() + ":";
            for (QAction* a : part->menu()->actions()) {
                if (!a->isSeparator())
                    texts << QStringLiteral("%1 %2 %3%4")
                                 .arg(a->text())
                                 .arg(a->data().toInt(), 0, 16)
                                 .arg(a->isEnabled() ? "on" : "off", a->isChecked() ? " checked" : "");
            }
        }
        // The texts have been copied by now; the actions belong to these menus and may not be used
        // after this.
        qDeleteAll(menus);
        return texts.join(" | ");
    };
    const QString slot2 = ampOf(kFormDev2) + "/17/2";
    const QString slot3 = ampOf(kFormDev2) + "/17/3";
    const QString amp2 = ampOf(kFormDev2) + "/1/1";
    const QString amp3 = ampOf(dev3) + "/1/1";

    EXPECT_EQ(menuOf(slot2, true), "Global Link: | Add Group 8000 on | Local Link: | Add Group 4000 on");
    EXPECT_EQ(menuOf(slot2, true, 0x2 | 0x8), "Global Link: | Add Group 8000 off | Local Link: | Add Group 4000 off");
    // Number 0 asks for a new group, like the "Add Group" entry, and true makes it local. Further
    // down, number 1 joins the group that already exists.
    CCptLinkMng(window, mng, kDocArea, slot2, true).addToLink(0, true);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(mng->findCptMemLink(slot2, &first, &second));
    EXPECT_EQ(first, 1) << "the link's group word";
    EXPECT_EQ(second, 0);
    // Linked: its own link checked, nothing more to join locally.
    EXPECT_EQ(menuOf(slot2, true), "Global Link: | Add Group 8000 on | Local Link: | Link1 4001 off checked | "
                                   "Add Group 4000 off");
    // A card of the same kind may join it.
    EXPECT_EQ(menuOf(slot3, true),
              "Global Link: | Add Group 8000 on | Local Link: | Link1 4001 on | Add Group 4000 on");

    CCptLinkMng(window, mng, kDocArea, amp2, true).addToLink(0, false);
    // Both would otherwise still hold 1 and 0 from the memory link, the very values expected next,
    // and a lookup that wrote nothing would pass.
    first = second = 0;
    ASSERT_TRUE(mng->findCptKeyLink(kDocArea + "/" + amp2, &first, &second));
    EXPECT_EQ(first, 1) << "the group's number";
    EXPECT_EQ(menuOf(amp3, true), "Global Link: | Link1 8001 on | Add Group 8000 on | Local Link: | Add Group 4000 on");
    EXPECT_EQ(menuOf(amp3, false),
              "Global Link: | Link1 8001 off | Add Group 8000 off | Local Link: | Add Group 4000 off")
        << "without the right to design";
    // Joining the global group takes away only the global choices: its own link is checked and
    // can't be picked again, while a local group may still be added.
    CCptLinkMng(window, mng, kDocArea, amp3, true).addToLink(1, false);
    EXPECT_EQ(menuOf(amp3, true),
              "Global Link: | Link1 8001 off checked | Add Group 8000 off | Local Link: | Add Group 4000 on");
}

// A new local component link is switched on: the links the document made
// for it take the flags, and the memory's link 0 keeps its own.
TEST_F(ServerOnDocument, ANewLocalComponentLinkSwitchesItsOwnLinksOnAndLeavesLinkZeroAlone)
{
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    const QString memory = ampOf(kFormDev1) + "/1";
    CCptLinkMng(window, mng, kDocArea, memory + "/1", true).addToLink(0, true);

    KXLinkData links;
    ASSERT_TRUE(mng->getLinkList(memory, links.list()));
    int members = 0;
    for (ULONG i = 0; i < links.count(); ++i) {
        // The list leaves out link 0, since each link in it is expected to be on and link 0 is
        // found to be off below.
        const tagKXLINK& link = links.items()[i];
        SCOPED_TRACE(link.id);
        EXPECT_EQ(link.cLinkId, 1u) << "the memory's one component link";
        EXPECT_TRUE(link.flags & kLinkOn);
        ++members;
    }
    // Also guards the loop, whose checks would all pass on an empty list.
    EXPECT_GT(members, 1) << "one link per parameter of the component";
    KXLinkInfo zero;
    // The memory's path without a link number addresses link 0, which has to be read by itself
    // because the list does not hold it.
    ASSERT_TRUE(mng->getLink(memory, zero.record()));
    EXPECT_EQ(zero.record()->id, 0u);
    EXPECT_FALSE(zero.record()->flags & kLinkOn) << "link 0 stays off";
}

// Selects a link that holds the gain and reads the marks from the widgets of an open panel.
// Selecting only requests the marking, so the event loop has to run before each reading that
// expects a change.
TEST_F(ServerOnDocument, ASelectedLinksMembersAreMarkedInTheWindows)
{
    ASSERT_EQ(insertDevice(kFormDev2), S_OK);
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    const QString mem = ampOf(kFormDev1) + "/1";
    tagKXLINK link{};
    link.type = 1;
    int number = 0;
    ASSERT_TRUE(mng->insertLink(mem, &link, &number));
    tagKXLINK_ITEM gain{};
    stringToGuid(kFormDev1, gain.device);
    gain.mem = 1;
    gain.prm = kGain;
    ASSERT_TRUE(mng->insertLinkItem(mem + "/" + QString::number(number), &gain));
    // A widget without this property gives an invalid value, which converts to false, so every
    // child can be asked. The names come in the order of findChildren(), and the comparison below
    // depends on it.
    const auto marked = [&] {
        QStringList names;
        for (QWidget* widget : window->formWidget()->findChildren<QWidget*>()) {
            if (widget->property("drawPrmLinkFrame").toBool())
                names << widget->objectName();
        }
        return names;
    };
    const QString linkPath = mem + "/" + QString::number(number);
    mng->selectLinkGroup(1, linkPath);
    EXPECT_TRUE(marked().isEmpty()) << "shown from the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(marked(), (QStringList{"gainText", "gainUp"})) << "the controls bound to the member";
    // Category 4 only clears; an unknown one clears and shows nothing.
    for (int category : {4, 1, 9}) {
        // The order 4, 1, 9 matters: 4 starts from the marks set above and clears them, 1 sets
        // them again, and only then does 9 have something to clear.
        mng->selectLinkGroup(category, linkPath);
        QCoreApplication::processEvents();
        EXPECT_EQ(marked().isEmpty(), category != 1) << category;
    }
}
