// The editor manager's notification dispatch, its open requests and editor
// events, and its window list, against the shipped document: stand-in
// windows where only the manager's rules matter, real windows built from the
// fixture forms where a request must open one.

#include "EditorEvents.h"
#include "PrmValText.h"
#include "WidgetMngFactory.h"
#include "WindowDocFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>

#include <algorithm>

namespace {

// A window of the manager's list that records what the manager asks of it.
class StandInWindow : public EditorWindow {
public:
    // The base part registers itself while it is being built, so a call the manager makes from
    // inside addWindow reaches StandInWindow's functions, not the overrides of a class derived
    // from it.
    StandInWindow(CKXEditorMngCore* mng, int kind, const QString& path, const QString& area = QString())
        : m_mng(mng), m_kind(kind), m_path(path), m_area(area)
    {
        // Comes after the member initialisers, so kind, path and area already hold their values if
        // the manager asks for them during registration.
        mng->addWindow(this);
    }
    // For a window that closeWindow has already taken out this is a second removeWindow with the
    // same pointer, so the manager has to accept a window it no longer lists.
    ~StandInWindow() override { m_mng->removeWindow(this); }
    // Counts the call and drops the record: the tests ask who was told of a change, not what the
    // change was.
    void updateFromPrm(const QString&, const tagKXPRM&) override { ++prmCalls; }
    [[nodiscard]] int editorKind() const override { return m_kind; }
    [[nodiscard]] bool isWindowVisible() const override { return visible; }
    [[nodiscard]] const QString& itemPath() const override { return m_path; }
    [[nodiscard]] QString caption() const override { return m_path; }
    [[nodiscard]] QString areaId() const override { return m_area; }
    // Leaves the manager's list but does not delete the object. The fixture's standIns vector
    // still owns it, so a test can read closed and raised afterwards.
    void closeWindow() override
    {
        closed = true;
        visible = false;
        m_mng->removeWindow(this);
    }
    [[nodiscard]] bool isFullScreen() const override { return false; }
    void showLinkFrames(const tagKXLINK_ITEMS&) override {}
    // A show without activation makes the window visible but leaves raised alone, so raised counts
    // the requests to bring it to the front and not every show.
    void showWindow(bool activate) override
    {
        visible = true;
        raised += activate ? 1 : 0;
    }
    void hideWindow() override { visible = false; }
    // Keeps the path even when it is empty: a list with one empty string means one reload without
    // a path, an empty list means no reload.
    void reload(const QString& path) override { reloads << path; }
    void applyPeakHoldPref() override { ++peakHoldCalls; }

    bool visible = true;
    bool closed = false;
    int raised = 0;
    int prmCalls = 0;
    int peakHoldCalls = 0;
    QStringList reloads;

private:
    CKXEditorMngCore* m_mng;
    int m_kind;
    QString m_path;
    QString m_area;
};

// Keeps the numbers of the events posted to the manager and, when asked,
// keeps them from being handled.
class EventRecorder : public QObject {
public:
    // Runs when an event is delivered, not when it is posted. Returning true ends the delivery, so
    // the manager never handles that event; returning false hands it on.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // QEvent::User is 1000, so the numbers 1000 to 1100 are recorded. Everything else, such as
        // Qt's queued calls (MetaCall), goes through unrecorded even while swallowing.
        if (event->type() < QEvent::User || event->type() > QEvent::Type(1100))
            return false;
        types.push_back(int(event->type()));
        // The class of the event is tested besides its number, because its fields are reached
        // through that class. Each list grows only with its own events, so an index into
        // panelPaths or windows does not match the same index in types.
        if (auto* panel = dynamic_cast<OpenCustomControlPanelEvent*>(event))
            panelPaths << panel->path();
        if (auto* open = dynamic_cast<OpenAmpViewEvent*>(event))
            propertyFlags << open->propertyDialog();
        if (auto* window = dynamic_cast<EditorWindowEvent*>(event)) {
            windows << window->window();
            windowPaths << window->path();
        }
        // The recording above is already done here, so a swallowed event still shows up in types
        // and in the lists.
        return swallow && !passed.contains(int(event->type()));
    }
    // On by default: a test sees which events were posted without real windows being built. Tests
    // that need the manager to act set it to false before they deliver.
    bool swallow = true;
    // Handled even while swallowing.
    QSet<int> passed;
    QStringList panelPaths;
    // A vector: Qt compares empty lists with a null memcmp, which the
    // sanitizer reports.
    std::vector<int> types;
    QList<int> propertyFlags;
    QList<EditorWindow*> windows;
    QStringList windowPaths;
};

const QString kDev = kFormDev1;
const QString kAmp = ampOf(kFormDev1);

class EditorDispatch : public WindowDocFixture {
protected:
    // Calls DocServerFixture::SetUp directly, past WindowDocFixture, and then takes the steps one
    // by one, so that the form file can be written between prepare and startDocument.
    void SetUp() override
    {
        DocServerFixture::SetUp();
        CWidgetMngFactory::install();
        prepare();
        // The amplifier view of the fixture model.
        writeFile(dir.filePath("app") + "/UI/Amp/TestAmp.ui", R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Amp</class>
 <widget class="QWidget" name="Amp">
  <property name="geometry"><rect><x>0</x><y>0</y><width>120</width><height>40</height></rect></property>
  <widget class="KXEValueText" name="gainText">
   <property name="geometry"><rect><x>10</x><y>10</y><width>70</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_1_1_5_0_0_1_</string></property>
  </widget>
 </widget>
</ui>
)");
        // The form is on disk by now, so the document starts with it in place.
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
        // Installed last, so whatever is delivered to the manager while the document starts and
        // the devices are inserted does not appear in the recorder's lists.
        mng->installEventFilter(&recorder);
    }
    void releaseDocument() override
    {
        standIns.clear();
        WindowDocFixture::releaseDocument();
    }
    // The returned pointer stays valid while the vector grows, since the vector moves the
    // unique_ptrs and not the windows. It dangles after standIns.clear().
    StandInWindow* standIn(int kind, const QString& path, const QString& area = QString())
    {
        standIns.push_back(std::make_unique<StandInWindow>(mng, kind, path, area));
        return standIns.back().get();
    }
    // The size is passed on unchecked so that a test can send a wrong one. The path record belongs
    // to the local DocPath and lives until this function returns.
    HRESULT notify(const GUID& event, const QString& path, int size, const void* data)
    {
        DocPath wide(path);
        return mng->notify(&event, wide.record(), size, data);
    }
    // The posted events are delivered (and, while swallowed, only recorded).
    void deliver() { QCoreApplication::sendPostedEvents(mng, 0); }
    // Bit 0 of the flags makes the request an open one; with the bit clear it is a close request.
    HRESULT requestWindow(const GUID& kind, const QString& path, const void* item, size_t size, bool open)
    {
        tagKXOPENWND request{};
        request.kind = kind;
        request.flags = open ? 1 : 0;
        std::memcpy(request.item.bytes, item, size);
        return notify(DocGuid::WindowRequest, path, int(kxOpenWndRecordSize), &request);
    }
    // An empty area or user leaves that id zero in the record. The flags are independent of what
    // is filled in, so a test can send an area whose flag is not set. Other parts, such as the
    // device, are set by the caller afterwards.
    tagKXCUR currentState(DWORD flags, const QString& area = QString(), const QString& user = QString())
    {
        tagKXCUR cur{};
        cur.flags = flags;
        if (!area.isEmpty())
            stringToGuid(area, cur.area.id);
        if (!user.isEmpty())
            stringToGuid(user, cur.user.id);
        return cur;
    }

    EventRecorder recorder;
    std::vector<std::unique_ptr<StandInWindow>> standIns;
};

// ---- the table ---------------------------------------------------------------------------------------

struct RuleCase {
    // Kept as text so that a failing row can be named in the trace; the test converts it into a
    // GUID.
    const char* guid;
    int size; // -1: no check; -2: only a null record is refused
    // The answer to a zeroed record of the right size, which is S_OK for every row but the last.
    HRESULT good;
};

// Every notification the editor takes, in the order of its table, with the
// size of a good record.
const RuleCase kRules[] = {
    {"{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}", int(kxOpenWndRecordSize), S_OK},
    {"{DE225195-B7E8-443A-8720-33E90F990B0C}", int(kxPrmRecordSize), S_OK},
    {"{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}", int(kxSoloRecordSize), S_OK},
    {"{5E35CC79-EC27-4AA8-A4AB-D8EBECBD5EDA}", 6, S_OK},
    {"{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}", int(kxAreaRecordSize), S_OK},
    {"{6B5551F5-C6FF-4064-9F54-33F02C26B083}", int(kxDevRecordSize), S_OK},
    {"{9D1BDAA5-83B8-4019-9891-2E7D89B59C4F}", int(kxAmpRecordSize), S_OK},
    {"{92E9A671-CC2F-45F4-BA18-DA47841E7331}", int(kxGpRecordSize), S_OK},
    {"{A3297C48-A537-43B6-836C-EEE215B31B87}", int(kxCCPanelRecordSize), S_OK},
    {"{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}", 4, S_OK},
    {"{CAB1894E-F8CE-43FD-98C8-853BF093F42C}", int(kxScnRecordSize), S_OK},
    {"{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}", int(kxScnRecordSize), S_OK},
    {"{2D516FD5-335C-4734-A5BC-6DF36D542065}", -1, S_OK},
    {"{F8157331-F262-49FF-ACA5-B9A828984DCD}", int(kxScnRecordSize), S_OK},
    {"{A714757E-AF3E-40E8-9996-195B9B82766F}", -1, S_OK},
    {"{EE8AC39A-4B29-4360-93BC-180F3113224B}", int(kxCptPresetRecordSize), S_OK},
    {"{945061EC-2FA3-4364-823D-AF9FE926E4C7}", -1, S_OK},
    {"{8CF7144A-E3B2-4F21-B657-7210F09B48E6}", int(kxPrefRecordSize), S_OK},
    {"{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}", int(kxPrefRecordSize), S_OK},
    {"{C5933050-B9B9-4229-BB13-B11986A9801B}", int(kxPrefRecordSize), S_OK},
    {"{E6272269-EA90-4264-A939-81CA44688D00}", -1, S_OK},
    {"{3F774413-EAE2-494C-8101-D59566245022}", -1, S_OK},
    {"{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}", -1, S_OK},
    {"{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}", -1, S_OK},
    {"{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize), S_OK},
    {"{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}", int(kxLinkRecordSize), S_OK},
    {"{981A4CE2-CD69-4FE9-816C-85A9B274CF94}", -1, S_OK},
    {"{E6809C76-BCF6-4BBC-BF7B-875410223BAA}", int(kxLinkItemRecordSize), S_OK},
    {"{25F4294D-0619-44AC-A4F2-3C0167656BBA}", -1, S_OK},
    {"{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}", int(kxLinkRecordSize), S_OK},
    {"{FA549640-C3E1-4547-B41D-E1F436C6222A}", int(kxLinkRecordSize), S_OK},
    {"{7EA307C2-45FB-487B-A517-55EBF1BDF630}", -1, S_OK},
    {"{D80E88E2-2984-42B6-843E-18B4A4F45763}", int(kxLinkItemRecordSize), S_OK},
    {"{30F54141-8DCF-4DF2-8FA8-6F588977CF43}", -1, S_OK},
    {"{2D7B42E4-815F-4814-98C6-8413F435F6DC}", int(kxLinkRecordSize), S_OK},
    {"{F95E384A-A861-4CDA-AFD8-2078F59295BE}", int(kxLinkRecordSize), S_OK},
    {"{B229E34C-1403-4104-955F-42CDD67D5828}", int(kxLinkRecordSize), S_OK},
    {"{57D1790D-7C69-47F0-A2D5-A76096B1691A}", int(kxLinkRecordSize), S_OK},
    {"{2A68428B-69C0-46E7-AEEC-A711FF7A0149}", -1, S_OK},
    {"{2CA09FCF-A06F-4EFB-AD4C-D6467586465C}", int(kxLinkRecordSize), S_OK},
    {"{4D44DBED-676D-4C54-8AD8-F140053D7595}", int(kxLinkItemRecordSize), S_OK},
    {"{DA11938B-8B72-4598-A0F8-4A164A27F5D7}", -1, S_OK},
    {"{8901925D-1FC3-4FB8-8068-564C2041B45B}", int(kxLinkRecordSize), S_OK},
    {"{75282A26-29F3-4688-831A-5E788A1343E9}", 4, S_OK},
    {"{39153512-FABC-47D6-BC3F-CA6652ED747F}", -1, S_OK},
    {"{139739E4-33E6-427E-AF60-F499EF88542F}", -1, S_OK},
    {"{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", 4, S_OK},
    {"{6B91C7D3-1507-4247-9A80-1A7A852E66B2}", -1, S_OK},
    {"{B7F0D0F5-9C6F-43C8-BA80-1839AE0C10BE}", 36, S_OK},
    {"{2753196D-0BA7-4708-A021-3E73C73E996B}", -1, S_OK},
    {"{DF51F3C5-F9CA-4834-8193-133F698BB6A9}", -1, S_OK},
    {"{87787601-FB93-41E3-B601-A27725519CBF}", -1, S_OK},
    {"{2B008C58-325B-4B35-BC16-4D9FD3CF3632}", -1, S_OK},
    {"{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}", -2, E_NOTIMPL},
};
// Counts the rows of this table, not those of the dispatcher: a notification added to the manager
// goes unnoticed here until a row is added and the number raised by hand.
static_assert(std::size(kRules) == 54, "the dispatcher knows 54 notifications");

// Sends each notification a null record, then one of a wrong size, then a good one, as far as its
// rule allows. A row of size 4 expects E_POINTER for null, E_INVALIDARG for 8 bytes and S_OK for
// 4. A row of -1 expects S_OK for null and for the zeroed record. The row of -2 expects E_POINTER
// for null and E_NOTIMPL otherwise.
TEST_F(EditorDispatch, EveryNotificationChecksItsRecordAndAnswers)
{
    QSet<QString> seen;
    for (const RuleCase& rule : kRules) {
        SCOPED_TRACE(rule.guid);
        // Together with the static_assert on the length this makes the rows 54 different
        // notifications; a copied row cannot fill the place of a forgotten one.
        EXPECT_FALSE(seen.contains(rule.guid)) << "listed twice";
        seen.insert(rule.guid);
        GUID event{};
        ASSERT_TRUE(stringToGuid(QString::fromLatin1(rule.guid), event));
        // A zeroed record: an empty list, a request of no kind, a state of
        // no parts.
        KXRecordArea zero{};
        // The two negative marks are not sizes, so those rows are sent with size 0.
        const int good = rule.size >= 0 ? rule.size : 0;
        if (rule.size == -1) {
            EXPECT_EQ(notify(event, kAmp, 0, nullptr), rule.good) << "no check: a null record is fine";
        } else {
            // The size is the right one here, so the null pointer alone can be the cause of the
            // refusal.
            EXPECT_EQ(notify(event, kAmp, good, nullptr), E_POINTER);
        }
        if (rule.size >= 0)
            EXPECT_EQ(notify(event, kAmp, good + 4, zero.bytes), E_INVALIDARG);
        EXPECT_EQ(notify(event, kAmp, good, zero.bytes), rule.good);
        // Events a row has posted are swallowed before the next row starts, so they do not pile up
        // across the table.
        deliver();
    }
    KXRecordArea zero{};
    // A GUID outside the table is answered with E_NOTIMPL although its record is not null, while a
    // missing GUID is E_POINTER.
    EXPECT_EQ(notify(kxGuid("{00000001-0000-0000-0000-000000000000}"), kAmp, 4, zero.bytes), E_NOTIMPL);
    EXPECT_EQ(mng->notify(nullptr, nullptr, 0, nullptr), E_POINTER);
}

TEST_F(EditorDispatch, RecordsThatReachNobody)
{
    // An open window for the very path used below, so that a record let through by mistake would
    // have somebody to reach.
    StandInWindow* view = standIn(0, kAmp);
    // An amplifier record of 20 bytes is refused before any window.
    KXRecordArea zero{};
    EXPECT_EQ(notify(DocGuid::AmpChanged, kAmp, 20, zero.bytes), E_INVALIDARG);
    // A new link of another kind than 1 is taken and posts nothing.
    tagKXLINK link{};
    link.type = 2;
    EXPECT_EQ(notify(DocGuid::LinkNew, kAmp, int(kxLinkRecordSize), &link), S_OK);
    // The end of an update changes nothing.
    EXPECT_EQ(notify(DocGuid::EndOfUpdate, QString(), 0, nullptr), S_OK);
    deliver();
    // Checked after deliver, since the recorder learns of an event only at its delivery. Before it
    // the list would be empty whatever had been posted.
    EXPECT_TRUE(recorder.types.empty());
    EXPECT_TRUE(view->visible);
    EXPECT_EQ(view->prmCalls, 0);
}

// Follows one hold from begin to end with three windows: a panel (kind 6), a component editor for
// item A (kind 4) and an amplifier view (kind 0). Parameter changes of the held item are kept from
// the first two, which are reloaded once the hold ends.
TEST_F(EditorDispatch, BulkUpdatesEndInOrderAndHoldParameterChanges)
{
    const QString itemA = kAmp + "/1/1";
    const QString itemB = ampOf(kFormDev2) + "/1/1";
    StandInWindow* panel = standIn(6, kDocArea + "/" + kDocPanel);
    StandInWindow* editorA = standIn(4, itemA);
    StandInWindow* view = standIn(0, kAmp);
    const GUID begins = kxGuid("{DF51F3C5-F9CA-4834-8193-133F698BB6A9}");
    const GUID ends = kxGuid("{87787601-FB93-41E3-B601-A27725519CBF}");
    ASSERT_EQ(notify(begins, itemA, 0, nullptr), S_OK);
    EXPECT_EQ(mng->bulkUpdatePath(), itemA);

    // A change of the held item reaches the amplifier views only.
    tagKXPRM record{};
    // The notified path stops at the channel and the record supplies the component: kAmp/1 with
    // component 1 is itemA, the item being held.
    record.id.cpt = 1;
    tagKXPRMS list{1, &record};
    ASSERT_EQ(notify(DocGuid::ParametersChanged, kAmp + "/1", int(kxPrmRecordSize), &list), S_OK);
    EXPECT_EQ(view->prmCalls, 1);
    EXPECT_EQ(editorA->prmCalls, 0);
    EXPECT_EQ(panel->prmCalls, 0);

    // A second begin ends the first: A's windows get their reloads first.
    ASSERT_EQ(notify(begins, itemB, 0, nullptr), S_OK);
    // The manager holds one path at a time, so the new begin replaces A instead of being stacked
    // on it.
    EXPECT_EQ(mng->bulkUpdatePath(), itemB);
    // A foreign end keeps B.
    ASSERT_EQ(notify(ends, itemA, 0, nullptr), S_OK);
    EXPECT_EQ(mng->bulkUpdatePath(), itemB);
    // Swallowing can be switched off this late because the events of the first hold are still in
    // the queue; from here on the manager handles them.
    recorder.swallow = false;
    deliver();
    // The numbers are compared in order: 1079 has to be delivered before 1074.
    EXPECT_EQ(recorder.types, (std::vector<int>{1079, 1074}));
    // The panel is given the first part of the item's path, as cut by pathHead, while the
    // component editor gets an empty path. The amplifier view already heard of the change during
    // the hold and is not reloaded.
    EXPECT_EQ(panel->reloads, QStringList{pathHead(3, itemA)});
    EXPECT_EQ(editorA->reloads, QStringList{QString()});
    EXPECT_TRUE(view->reloads.isEmpty());

    // An end clears the hold when its path is the held one. The same notification with itemA left
    // B in place above.
    ASSERT_EQ(notify(ends, itemB, 0, nullptr), S_OK);
    EXPECT_TRUE(mng->bulkUpdatePath().isEmpty());
    ASSERT_EQ(notify(DocGuid::ParametersChanged, kAmp + "/1", int(kxPrmRecordSize), &list), S_OK);
    EXPECT_EQ(editorA->prmCalls, 1) << "with nothing held, every window hears of it";
}

TEST_F(EditorDispatch, CurrentStateKeepsUserAreaAndLevelAndPostsTheLogOnOnce)
{
    const QString user = QStringLiteral("{0E000000-0000-4000-8000-000000000001}");
    // The record carries an area too, but with flag 0x8 alone the manager takes the user and
    // ignores the area, so currentAreaId stays empty.
    tagKXCUR cur = currentState(0x8, kDocArea, user);
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    EXPECT_EQ(mng->currentUserId(), user);
    EXPECT_TRUE(mng->currentAreaId().isEmpty());
    deliver();
    EXPECT_TRUE(recorder.types.empty()) << "F = 0x8 alone does not log on";

    // Filled beforehand with the start of a copied selection, so that the check for an empty
    // clipboard further down proves something.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(QStringLiteral("<!DOCTYPE UI-SELECTION>"));
    // The flags are now 0x49, that is 0x8 from before plus 0x1 and 0x40, and this time the area in
    // the record is taken.
    cur = currentState(0x9 | 0x40, kDocArea, user);
    cur.role.id = 4;
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    EXPECT_EQ(mng->currentAreaId(), kDocArea);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "a new area empties the clipboard";
    // Already cleared when notify returns, before the log-on event is delivered. That is what
    // keeps the second, identical record from posting another one.
    EXPECT_FALSE(mng->firstLogOnPending());
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    deliver();
    // Two log-on records were sent before this delivery, and a single 1008 comes out.
    EXPECT_EQ(recorder.types, std::vector<int>{1008});
}

TEST_F(EditorDispatch, CurrentStateHidesWindowsOfOtherItemsAndShowsTheSelected)
{
    // All three windows report the same area, so a difference in what happens to them comes from
    // the device or from their kind.
    StandInWindow* mine = standIn(0, kAmp, kDocArea);
    StandInWindow* other = standIn(0, ampOf(kFormDev2), kDocArea);
    StandInWindow* group = standIn(2, kDocArea + "/{6B000000-0000-4000-8000-000000000001}", kDocArea);
    // 0x1 brings in the area and 0x2 the device. With device 1 current the view of device 2 is
    // hidden, and once device 2 is current the two change places.
    tagKXCUR cur = currentState(0x1 | 0x2, kDocArea);
    stringToGuid(kFormDev1, cur.dev.id);
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    EXPECT_TRUE(mine->visible);
    EXPECT_FALSE(other->visible);
    EXPECT_TRUE(group->visible) << "group windows do not follow the device";
    stringToGuid(kFormDev2, cur.dev.id);
    // Without 0x1 the area set by the first record stays current, so only the device changes.
    cur.flags = 0x2;
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    EXPECT_FALSE(mine->visible);
    EXPECT_TRUE(other->visible) << "a hidden view of an amplifier without number shows again";
}

TEST_F(EditorDispatch, PreferencesAndTheLibraryFolder)
{
    // One preference with no window open still sets the kept flags.
    tagKXPREFERENCE pref{};
    pref.kind = DocGuid::MeterSwitch;
    pref.value.value.u32 = 1;
    ASSERT_EQ(notify(DocGuid::MeterPreference, QString(), int(kxPrefRecordSize), &pref), S_OK);
    EXPECT_TRUE(mng->meterFlag());
    // The same record is used again with its value still 1; only the kind changes from the meter
    // switch to the peak hold.
    pref.kind = DocGuid::PeakHold;
    // Opened between the two notifications, so the single peakHoldCalls comes from the second one.
    StandInWindow* view = standIn(0, kAmp);
    ASSERT_EQ(notify(DocGuid::MeterPreference, QString(), int(kxPrefRecordSize), &pref), S_OK);
    EXPECT_TRUE(mng->peakHold());
    EXPECT_EQ(view->peakHoldCalls, 1);

    // The list form takes the library folder and still answers E_NOTIMPL.
    tagKXPREFERENCE items[2]{};
    items[0].kind = DocGuid::PeakHold;
    items[1].kind = DocGuid::LibraryFolder;
    items[1].value.type = KXPrmType::Text;
    ASSERT_TRUE(stringToPrmVal(QStringLiteral("C:/Lib/Presets"), &items[1].value));
    tagKXPREFERENCES list{2, items};
    EXPECT_EQ(notify(DocGuid::AppPreferences, QString(), 0, &list), E_NOTIMPL);
    // The folder is kept with backslashes: C:/Lib/Presets went in with forward ones. The E_NOTIMPL
    // above therefore does not mean that the list was ignored.
    EXPECT_EQ(mng->notifiedLibraryFolder(), QStringLiteral("C:\\Lib\\Presets"));
    // The converted text belongs to the test, which frees it after the manager has been asked. The
    // first entry holds no text.
    freePrefRecord(&items[1]);
}

// ---- open requests --------------------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    int kind;
    GUID request;
    bool open;
    // What happens to the window open for the path: raised, closed or left.
    int raised;
    bool closed;
    // The events expected while that window is open. Raising and closing act on the window
    // directly and post nothing.
    std::vector<int> posted;
};

TEST_F(EditorDispatch, OpenRequestsRaiseCloseOrPostPerKind)
{
    const GUID ampProp = kxGuid("{E331009E-A282-43B3-8BF0-9569C6C9F58B}");
    const GUID ampCh = kxGuid("{A11D94DC-5769-4515-8F71-6FF286EF5DDD}");
    const GUID gpCh = kxGuid("{1EA88C9E-8402-4334-89DF-E07D3CC3730D}");
    const GUID signalPath = kxGuid("{5D364E32-2F90-451C-BEDC-EF531048EB70}");
    const OpenCase cases[] = {
        {"AmpDetail raise", 0, DocGuid::Amplifier, true, 1, false, {}},
        {"AmpDetail close", 0, DocGuid::Amplifier, false, 0, true, {}},
        {"AmpProp never raises", 0, ampProp, true, 0, false, {1000}},
        {"AmpCh raise", 1, ampCh, true, 1, false, {}},
        {"GpDetail close", 2, DocGuid::Group, false, 0, true, {}},
        {"GpCh raise", 3, gpCh, true, 1, false, {}},
        {"CptEditor close", 4, DocGuid::Component, false, 0, true, {}},
        {"AmpSgPr raise", 5, signalPath, true, 1, false, {}},
        {"CCPanel raise", 6, DocGuid::CCPanel, true, 1, false, {}},
    };
    // No case reads the item, so one zeroed record serves them all and its size is given as 0.
    KXRecordArea item{};
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.types.clear();
        StandInWindow* window = standIn(c.kind, kAmp);
        ASSERT_EQ(requestWindow(c.request, kAmp, item.bytes, 0, c.open), S_OK);
        deliver();
        EXPECT_EQ(window->raised, c.raised);
        EXPECT_EQ(window->closed, c.closed);
        EXPECT_EQ(recorder.types, c.posted);
        standIns.clear();
        // With no window open, an open request posts the kind's event.
        recorder.types.clear();
        // Both requests go out before anything is delivered, so the one event compared below has
        // to cover the pair: the open request posts it and the close request adds none.
        ASSERT_EQ(requestWindow(c.request, kAmp, item.bytes, 0, true), S_OK);
        ASSERT_EQ(requestWindow(c.request, kAmp, item.bytes, 0, false), S_OK);
        deliver();
        // Indexed by window kind, and not in rising order: kind 2 gives 1002, kind 3 gives 1004,
        // kind 4 gives 1006, kind 5 gives 1007 and kind 6 gives 1005.
        const int expected[] = {1000, 1001, 1002, 1004, 1006, 1007, 1005};
        EXPECT_EQ(recorder.types, std::vector<int>{expected[c.kind == 6   ? 6
                                                            : c.kind == 5 ? 5
                                                                          : c.kind]})
            << "a close request for no window posts nothing";
    }
}

TEST_F(EditorDispatch, OneGroupWindowAtATimeAndASecondComponentEditor)
{
    KXRecordArea item{};
    // Kinds 2 and 3 are both group windows and fall together, although neither is for the group
    // named in the request; the amplifier view of kind 0 stays.
    StandInWindow* group = standIn(2, kDocArea + "/G1");
    StandInWindow* chGroup = standIn(3, kDocArea + "/G2");
    StandInWindow* amp = standIn(0, kAmp);
    // A close request for a group with no window still closes the others.
    ASSERT_EQ(requestWindow(DocGuid::Group, kDocArea + "/G3", item.bytes, 0, false), S_OK);
    deliver();
    EXPECT_TRUE(group->closed);
    EXPECT_TRUE(chGroup->closed);
    EXPECT_FALSE(amp->closed);
    EXPECT_TRUE(recorder.types.empty());

    // An editor of the component's element form leaves room for the plain one.
    class ElementEditor : public StandInWindow {
    public:
        using StandInWindow::StandInWindow;
        // Claims each path that its own path starts with: the editor of kAmp/1/1/Gate answers yes
        // for kAmp/1/1. The manager must not take that answer as a reason to raise it in place of
        // opening the component's own editor.
        [[nodiscard]] bool isEditorFor(const QString& path, int kind) const override
        {
            return kind == 4 && itemPath().startsWith(path);
        }
    };
    const QString cpt = kAmp + "/1/1";
    // Added by hand because standIn() builds the plain class.
    standIns.push_back(std::make_unique<ElementEditor>(mng, 4, cpt + "/Gate"));
    ASSERT_EQ(requestWindow(DocGuid::Component, cpt, item.bytes, 0, true), S_OK);
    deliver();
    EXPECT_EQ(recorder.types, std::vector<int>{1006});
    EXPECT_EQ(standIns.back()->raised, 0);
}

TEST_F(EditorDispatch, EventsFindViewsOpenedMeanwhile)
{
    recorder.swallow = false;
    const QString groupPath = kDocArea + "/G1";
    KXGpInfo group;
    // Posted directly instead of through a request, so that a view can be registered between
    // posting and handling. The event queue owns the event from here on.
    QCoreApplication::postEvent(mng, new OpenAmpGpViewEvent(groupPath, *group.record()));
    StandInWindow* view = standIn(2, groupPath);
    // Hidden first, so the raise has to bring back a window that is open but out of sight.
    view->visible = false;
    deliver();
    EXPECT_EQ(view->raised, 1) << "event 1002 raises the view opened meanwhile";
    EXPECT_EQ(mng->windows().size(), 1);
}

// ---- end to end through the document --------------------------------------------------------------

TEST_F(EditorDispatch, TheDocumentsBroadcastOpensRaisesAndClosesAnAmplifierView)
{
    recorder.swallow = false;
    mng->openEditor(QStringLiteral("AmpDetail"), kAmp, 0, 0);
    deliver();
    ASSERT_EQ(mng->windows().size(), 1);
    auto* view = dynamic_cast<CWidgetMng*>(mng->windows().first());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->editorKind(), 0);
    EXPECT_TRUE(view->isWindowVisible());
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    // The picture is for people to look at; its result is not checked, so a failed save does not
    // fail the test.
    view->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/opened-by-request.png");

    // Again: the open view is raised, no second one is built.
    mng->openEditor(QStringLiteral("AmpDetail"), kAmp, 0, 0);
    deliver();
    EXPECT_EQ(mng->windows().size(), 1);

    // The main program's close request, through the document's notify.
    KXAmpInfo amp;
    ASSERT_TRUE(mng->getAmp(kAmp, amp.record()));
    tagKXOPENWND request{};
    // The flags stay 0 from the braces, which makes this a close request.
    request.kind = DocGuid::Amplifier;
    std::memcpy(request.item.bytes, amp.record(), sizeof(tagKXAMP));
    DocPath path(kAmp);
    // Sent through the document's service and not through the manager's notify, so the request has
    // to travel the way from the document to the manager.
    ASSERT_EQ(services->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request), S_OK);
    deliver();
    EXPECT_TRUE(mng->windows().isEmpty()) << "a request with bit 0 clear closes the view";
    // Runs calls still queued for the manager. The recorder lets them pass, since MetaCall lies
    // below QEvent::User.
    QCoreApplication::sendPostedEvents(mng, QEvent::MetaCall);
    // One open event for the whole test: the second openEditor raised the view without posting,
    // and the close request posted none.
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), 1000), 1);
}

// An amplifier's view follows the current device: opening another device's
// view hides it, and it comes back, the same window, when its device is
// opened again.
TEST_F(EditorDispatch, ASecondDevicesViewHidesTheFirstUntilItsDeviceIsOpenedAgain)
{
    recorder.swallow = false;
    mng->openEditor(QStringLiteral("AmpDetail"), kAmp, 0, 0);
    deliver();
    ASSERT_EQ(mng->windows().size(), 1);
    // Kept to compare the pointer at the end, which tells the same window shown again from a new
    // one built for the same path.
    EditorWindow* first = mng->windows().first();

    mng->openEditor(QStringLiteral("AmpDetail"), ampOf(kFormDev2), 0, 0);
    deliver();
    ASSERT_EQ(mng->windows().size(), 2) << "the first view is kept, not closed";
    EditorWindow* second = mng->windows().last();
    EXPECT_FALSE(first->isWindowVisible());
    EXPECT_TRUE(second->isWindowVisible());

    mng->openEditor(QStringLiteral("AmpDetail"), kAmp, 0, 0);
    deliver();
    ASSERT_EQ(mng->windows().size(), 2);
    EXPECT_EQ(mng->windows().first(), first);
    EXPECT_TRUE(first->isWindowVisible());
    EXPECT_FALSE(second->isWindowVisible());
}

TEST_F(EditorDispatch, AmpPropPostsEveryTimeAndAViewWithoutFormIsDropped)
{
    mng->openEditor(QStringLiteral("AmpProp"), kAmp, 0, 3);
    // Asked twice on purpose. Events are swallowed here, so no window opens, and two events of
    // number 1000 show that the property request is not merged with an earlier one.
    mng->openEditor(QStringLiteral("AmpProp"), kAmp, 0, 3);
    deliver();
    EXPECT_EQ(recorder.types, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(recorder.propertyFlags, (QList<int>{1, 1}));
    // The page number does not need the event to be handled: it is kept by the manager although
    // both events were swallowed.
    EXPECT_EQ(mng->requestedPropertyPage(), 3);

    // The channel view's form does not exist for the fixture model.
    recorder.swallow = false;
    // SetUp writes one form, the amplifier view's. The event is handled here, the window finds no
    // form, and nothing stays in the list.
    mng->openEditor(QStringLiteral("AmpCh"), kAmp + "/1", 0, 0);
    deliver();
    EXPECT_TRUE(mng->windows().isEmpty());
}

// A form that is there but cannot be read opens no view either, and the user
// is told which one; a second failure replaces the first message.
TEST_F(EditorDispatch, AViewWhoseFormCannotBeReadNamesTheForm)
{
    recorder.swallow = false;
    // The same file that SetUp wrote. Each case overwrites it while the document is running, so
    // the form has to be read when the view is opened.
    const QString form = dir.filePath("app") + "/UI/Amp/TestAmp.ui";
    const struct {
        const char* what;
        QByteArray text;
        const char* why;
    } cases[] = {
        {"cut short", "<?xml version=\"1.0\"?>\n<ui version=\"4.0\">\n <widget class=\"QWidget\" name=\"Amp\">",
         "line "},
        {"no form at all", "\x01\x02garbage", "line 1"},
        {"no widget", "<ui version=\"4.0\"><class>Amp</class></ui>", "it holds no widget that can be built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(form, c.text);
        mng->openEditor(QStringLiteral("AmpDetail"), kAmp, 0, 0);
        deliver();
        EXPECT_TRUE(mng->windows().isEmpty());
        QStringList shown;
        // The message does not block: deliver returns while the box is still open, and it is found
        // among the application's top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                shown << box->text();
        }
        // From the second case on, a count of one also shows that the box of the case before is
        // gone.
        ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
        // The message names the file with the platform's own separators, so the expected path is
        // converted in the same way.
        const QString start = "The form " + QDir::toNativeSeparators(form) + " cannot be read: ";
        EXPECT_TRUE(shown.first().startsWith(start)) << shown.first().toStdString();
        EXPECT_TRUE(shown.first().contains(c.why)) << shown.first().toStdString();
    }

    // A custom control panel's own form, on the same road.
    const QString panelId = "{9A000000-0000-4000-8000-0000000000AA}";
    // Custom panels are looked up by their id below the manager's data folder, unlike the
    // amplifier form, which lies below the app folder. The folder may not exist yet and is made
    // first.
    const QString panelForm = mng->dataFolder() + "/UI/CCPanel/" + panelId + ".ui";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(panelForm).path()));
    writeFile(panelForm, "<ui version=\"4.0\"><widget");
    KXCCPanelInfo panel;
    stringToGuid(panelId, panel.record()->id);
    QCoreApplication::postEvent(mng, new OpenCustomControlPanelEvent(kDocArea + "/" + panelId, *panel.record()));
    deliver();
    EXPECT_TRUE(mng->windows().isEmpty());
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            shown << box->text();
            QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
            box->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/form-cannot-be-read.png");
        }
    }
    // The box of the last amplifier case has to be replaced as well, although this failure comes
    // from another kind of window.
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.first().startsWith("The form " + QDir::toNativeSeparators(panelForm) + " cannot be read: "))
        << shown.first().toStdString();
}

// ---- log-on restore --------------------------------------------------------------------------------------

TEST_F(EditorDispatch, LogOnRestoreOpensSavedAndMarkedPanelsOnceAndOnlyWithTheRight)
{
    // The area goes in first, since the panels below are inserted under its path.
    KXAreaInfo area;
    stringToGuid(kDocArea, area.record()->id);
    area.setName(QStringLiteral("Hall"));
    ASSERT_EQ(insertInWrite(DocGuid::Area, kDocArea, area.record(), sizeof(tagKXAREA)), S_OK);
    // Panel 1 is saved and marked, 2 is marked for every level, 3 is marked
    // with access word 0, 4 is saved but of no level the user has, 5 is not
    // marked.
    struct PanelCase {
        const char* id;
        // Non-zero marks the panel to be opened at log-on, whether or not it was saved.
        LONG open;
        // The access word, a set of bits checked against the user's level: 0xFF has the low eight
        // bits set, 0x100 lies outside them and 0 has none.
        DWORD role;
    };
    const PanelCase panels[] = {
        {"{9A000000-0000-4000-8000-000000000001}", 1, 0xFF}, {"{9A000000-0000-4000-8000-000000000002}", 1, 0xFF},
        {"{9A000000-0000-4000-8000-000000000003}", 1, 0},    {"{9A000000-0000-4000-8000-000000000004}", 0, 0x100},
        {"{9A000000-0000-4000-8000-000000000005}", 0, 0xFF},
    };
    for (const PanelCase& p : panels) {
        tagKXCCPANEL record{};
        stringToGuid(QString::fromLatin1(p.id), record.id);
        record.label = toWideString(QStringLiteral("Desk"));
        record.open = p.open;
        record.role = p.role;
        // The result is kept so that the label can be freed before the ASSERT, which leaves the
        // test at once when it fails.
        const HRESULT hr = insertInWrite(DocGuid::CCPanel, kDocArea + "/" + p.id, &record, sizeof record);
        CoTaskMemFree(record.label);
        ASSERT_EQ(hr, S_OK);
    }
    // Counts from 0, so panelPath(0) is panel 1 and panelPath(3) is panel 4.
    auto panelPath = [&](int n) { return kDocArea + "/" + panels[n].id; };
    for (int n : {0, 3}) {
        tagOPEN_EDITOR_INFO saved;
        saved.kind = QStringLiteral("CCPanel");
        saved.path = panelPath(n);
        mng->appendSavedEditor(saved);
    }
    // The log-on event is handled while everything else is still swallowed. The restore therefore
    // runs, and the panels it asks for are recorded without any panel form being needed.
    recorder.passed = {1008};
    tagKXCUR cur = currentState(0x9, kDocArea, QStringLiteral("{0E000000-0000-4000-8000-000000000001}"));
    ASSERT_EQ(notify(DocGuid::CurrentState, QString(), int(kxCurRecordSize), &cur), S_OK);
    deliver();
    deliver();
    // The expected list depends on the level the document reports. Level 0 is let in everywhere
    // and gets panels 1, 4, 2, 3; any other level gets 1 and 2. Saved panels come before marked
    // ones, panel 1 is both and appears once, and panel 5 is neither and never appears.
    const LONG level = mng->accessLevel();
    QStringList expected{panelPath(0)};
    if (level == 0)
        expected << panelPath(3);
    expected << panelPath(1);
    if (level == 0)
        expected << panelPath(2);
    EXPECT_EQ(recorder.panelPaths, expected) << "level " << level;
    // The saved list is used up by the restore, so the same entries cannot be opened from it a
    // second time.
    EXPECT_TRUE(mng->savedEditors().isEmpty());
}

// ---- window list ------------------------------------------------------------------------------------------

TEST_F(EditorDispatch, WindowListCurrentWindowPasteAndGrid)
{
    recorder.swallow = false;
    KXAmpInfo amp;
    ASSERT_TRUE(mng->getAmp(kAmp, amp.record()));
    // Built by the factory and handed to registerEditor with false, so the window is in the list
    // but not shown.
    EditorWindow* view =
        mng->registerEditor(CKXEditorMngCore::windowFactory()->create(mng, kAmp, amp.record(), 0), false);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(mng->windows().contains(view));
    EXPECT_FALSE(view->isWindowVisible()) << "registered without show";

    // The text stays on the clipboard throughout, so the changes of canPaste below come from the
    // current window alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("<!DOCTYPE UI-SELECTION>\n<UI-SELECTION/>"));
    EXPECT_FALSE(mng->canPaste()) << "no current window";
    mng->setCurrentEditor(view);
    EXPECT_TRUE(mng->canPaste());
    view->closeWindow();
    // Closing the current window clears the pointer to it at once, while the list is checked only
    // after the queued calls have run.
    EXPECT_EQ(mng->currentEditor(), nullptr);
    EXPECT_FALSE(mng->canPaste());
    QCoreApplication::sendPostedEvents(mng, QEvent::MetaCall);
    EXPECT_TRUE(mng->windows().isEmpty());

    mng->setEditMode(false);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "switching off empties it too";

    EXPECT_TRUE(mng->gridOn());
    // Step number 3 gives 15 on both axes; the argument is not the step itself.
    mng->gridChanged(3);
    EXPECT_EQ(mng->gridStepX(), 15);
    EXPECT_EQ(mng->gridStepY(), 15);
    mng->gridChanged(0);
    EXPECT_FALSE(mng->gridOn());
    // Sent twice to show that 0 switches the grid off and does not toggle it.
    mng->gridChanged(0);
    EXPECT_FALSE(mng->gridOn());
}

} // namespace
