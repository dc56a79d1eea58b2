// The editor manager's shared counts and its services for the windows, on the
// recording host: what reaches the Translator and the document, and what the
// windows are asked to do.

#include "EditorHostFixture.h"

#include "EditorGuids.h"
#include "EditorWindow.h"
#include "GuiResources.h"
#include "GuidPath.h"
#include "SharedGuids.h"

#include <QCoreApplication>

#include <cstring>

// Named: the test sources are compiled in batches.
namespace services {

// Ids in the braced text form of a GUID. The tests join them with slashes into document paths,
// such as device/amplifier/component.
const QString kArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");
const QString kOtherArea = QStringLiteral("{AE000000-0000-4000-8000-000000000002}");
const QString kDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000002}");
const QString kAmp1 = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kAmp2 = QStringLiteral("{A0000000-0000-4000-8000-000000000002}");

template <class T>
T* taskArray(std::size_t count)
{
    // The array comes from the COM task allocator, so whoever receives it can release it with
    // CoTaskMemFree. A count of 0 still asks for one byte, which keeps an empty list distinct from
    // a null pointer.
    auto* items = static_cast<T*>(CoTaskMemAlloc(count ? count * sizeof(T) : 1));
    // Zeroing matters because the host callbacks fill in just the fields a test needs; text
    // pointers left alone must read as null.
    std::memset(static_cast<void*>(items), 0, count ? count * sizeof(T) : 1);
    return items;
}

bool same(const QString& path, const QString& expected)
{
    // Hex digits of a GUID may come back in either case after a trip through the binary form, so
    // paths are compared without regard to case.
    return path.compare(expected, Qt::CaseInsensitive) == 0;
}

// A window whose answers are plain fields, so a test can change its state between two calls to the
// manager.
class FakeWindow final : public EditorWindow {
public:
    FakeWindow(int kind, bool visible, bool fullScreen = false) : kind(kind), visible(visible), fullScreen(fullScreen)
    {
    }
    void updateFromPrm(const QString&, const tagKXPRM&) override {}
    [[nodiscard]] int editorKind() const override { return kind; }
    [[nodiscard]] bool isWindowVisible() const override { return visible; }
    [[nodiscard]] const QString& itemPath() const override { return path; }
    [[nodiscard]] QString caption() const override { return QString(); }
    void closeWindow() override
    {
        // Closing also hides the window, as the manager would then see it through isWindowVisible.
        // A test that wants it closed a second time must set visible again first.
        visible = false;
        ++closed;
    }
    [[nodiscard]] bool isFullScreen() const override { return fullScreen; }
    void showLinkFrames(const tagKXLINK_ITEMS&) override {}

    int kind;
    bool visible;
    bool fullScreen;
    int closed = 0;
    QString path;
};

// Unlike a fixture that starts the editor in SetUp, this one leaves start() to each test, so host
// callbacks can be installed before it.
class ManagerServices : public EditorOnHost {
protected:
    void SetUp() override
    {
        EditorOnHost::SetUp();
        // The host keeps the address of a fixture member. The member outlives TearDown, because it
        // is destroyed with the fixture object.
        host.translator = &translator;
    }
    void TearDown() override
    {
        // The quota test changes these counts, so they go back to 0 before the base fixture's own
        // teardown runs.
        setGuiResourceCounts(0, 0);
        EditorOnHost::TearDown();
    }
    // The Translator commands, without their size and list count.
    QStringList translatorCommands() const
    {
        QStringList commands;
        // Keeps the first three blank-separated parts: "Query id path 24 1" becomes "Query id
        // path". This relies on the path having no blank in it.
        for (const QString& call : translator.calls)
            commands << call.section(QLatin1Char(' '), 0, 2);
        return commands;
    }

    RecordingTranslator translator;
};

// Subscriptions are counted per component path and meter number. The Translator hears of the
// change from 0 to 1 and of the one from 1 to 0, and of nothing in between.
TEST_F(ManagerServices, OneMeterIsPolledOnceHoweverManyWindowsShowIt)
{
    ASSERT_EQ(start(), S_OK);
    const QString cpt = kDev1 + "/" + kAmp1 + "/2/1";
    const QString startPoll = "Query " + guidText(EditorGuid::StartMeters) + " " + cpt;
    const QString stopPoll = "Query " + guidText(EditorGuid::StopMeters) + " " + cpt;
    const struct {
        const char* what;
        // Each step is one meterSubscribe call, true to subscribe and false to release. In "two
        // windows" the count runs 1, 2, 1, 0, so one start and one stop are expected.
        std::vector<bool> steps;
        QStringList commands;
    } cases[] = {
        {"two windows", {true, true, false, false}, {startPoll, stopPoll}},
        {"again", {true, false, true}, {startPoll, stopPoll, startPoll}},
        // A release at 0 is ignored, so the next window's meter is polled.
        {"release at 0", {true, false, false, true}, {startPoll, stopPoll, startPoll}},
        {"never subscribed", {false}, {}},
    };
    int meter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        translator.calls.clear();
        // A new meter number per case, since a case may end with its meter still held: "again"
        // leaves a count of 1, which would swallow the first start of the next case.
        ++meter;
        for (bool on : c.steps)
            mng()->meterSubscribe(cpt, meter, on);
        QStringList expected;
        for (const QString& command : c.commands)
            expected << command;
        EXPECT_EQ(translatorCommands(), expected);
        // In "release at 0" the count runs 1, 0, 0, 1. Had the second release taken it to -1, the
        // last subscription would only reach 0 and start nothing.
        EXPECT_GE(mng()->meterCount(cpt, meter), 0);
    }
    // The request names the meter in its one component record.
    translator.calls.clear();
    // The cases used meters 1 to 4, so 9 begins at 0 and must send a start. Here the whole call is
    // compared, with the record size and list count that translatorCommands cuts off.
    mng()->meterSubscribe(cpt, 9, true);
    ASSERT_EQ(translator.calls.size(), 1);
    EXPECT_EQ(translator.calls[0], startPoll + QStringLiteral(" %1 1").arg(kxCptRecordSize));
}

// Before the program is first online the Translator has no device manager
// and refuses every start: a view opened then must still get its meters.
TEST_F(ManagerServices, AMeterTheTranslatorRefusedStartsWhenItsDeviceBecomesActive)
{
    ASSERT_EQ(start(), S_OK);
    const QString cpt = kDev1 + "/" + kAmp1 + "/2";
    const QString startPoll = "Query " + guidText(EditorGuid::StartMeters) + " " + cpt;
    const QString stopPoll = "Query " + guidText(EditorGuid::StopMeters) + " " + cpt;
    // Reports a device state the way the main program does, through the manager's notify, with the
    // state as a single DWORD record.
    const auto deviceState = [&](const QString& path, DWORD state) {
        KXStrInfo text{path};
        EXPECT_EQ(mng()->notify(&DocGuid::DeviceStatus, text.record(), int(kxDwordRecordSize), &state), S_OK);
    };
    // The subscriptions are counted although the start fails, and the manager has to remember that
    // these two meters still lack their poll.
    translator.result = E_FAIL;
    mng()->meterSubscribe(cpt, 4, true);
    mng()->meterSubscribe(cpt, 5, true);
    translator.result = S_OK;
    translator.calls.clear();

    // The first call has the right state at the wrong device, the second the right device in state
    // 1, which does not count as active.
    deviceState(kDev2, 2);
    deviceState(kDev1, 1);
    EXPECT_TRUE(translator.calls.isEmpty()) << "another device, or one not active, starts nothing";
    // The path is in lower case and carries an amplifier, yet the meters of the device must be
    // found. Two equal commands are expected, one each for meters 4 and 5, because the meter
    // number is not part of the compared text.
    deviceState(kDev1.toLower() + "/" + kAmp1, 2);
    EXPECT_EQ(translatorCommands(), (QStringList{startPoll, startPoll}));
    translator.calls.clear();
    deviceState(kDev1, 3);
    EXPECT_TRUE(translator.calls.isEmpty()) << "a meter started once is not started again";
    // Meter 5 stays subscribed, so one stop is expected here and not two.
    mng()->meterSubscribe(cpt, 4, false);
    EXPECT_EQ(translatorCommands(), QStringList{stopPoll});

    // A meter released while still refused is neither started nor stopped.
    translator.result = E_FAIL;
    mng()->meterSubscribe(cpt, 6, true);
    // The release takes back the start that was still owed. When the device then reports state 2,
    // meter 6 has no subscriber and meter 5 is already running, so nothing is sent.
    mng()->meterSubscribe(cpt, 6, false);
    translator.result = S_OK;
    translator.calls.clear();
    deviceState(kDev1, 2);
    EXPECT_TRUE(translator.calls.isEmpty());
}

// A group link is shared by key, here "G" and 3. Two acquires need two releases before the
// document link goes.
TEST_F(ManagerServices, AGroupLinkIsMadeOnceAndRemovedAfterItsLastRelease)
{
    ASSERT_EQ(start(), S_OK);
    tagKXLINK link{};
    int index = 0;
    // Set to the opposite of the expected answer, so the check below fails if the call leaves it
    // unwritten. The reset of index before the second acquire serves the same end.
    bool existed = true;
    ASSERT_TRUE(mng()->acquireGpLink("G", 3, &link, &index, &existed));
    EXPECT_EQ(index, 41);
    EXPECT_FALSE(existed);
    index = 0;
    ASSERT_TRUE(mng()->acquireGpLink("G", 3, &link, &index, &existed));
    EXPECT_EQ(index, 41);
    EXPECT_TRUE(existed);
    EXPECT_EQ(host.calls.filter("Insert").size(), 1) << "one document link";

    // The removal is addressed by the index handed out, 41, while acquire and release use the key
    // number 3.
    const QString removal = "Remove " + guidText(DocGuid::GroupLink) + " G/41";
    mng()->releaseGpLink("G", 3);
    // Events are run after the first release too, so a removal queued too early, with one holder
    // left, would show up here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.calls.contains(removal));
    mng()->releaseGpLink("G", 3);
    EXPECT_FALSE(host.calls.contains(removal)) << "removed from the event loop, not at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls.filter(removal).size(), 1);
    mng()->releaseGpLink("G", 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls.filter(removal).size(), 1) << "a release of a key not held does nothing";
}

// The walk lists a group's own members first and then goes into the groups inside it, extending
// the path by the inner id at each level.
TEST_F(ManagerServices, GroupMembersAreCollectedFromNestedGroups)
{
    const QString outer = kArea + "/{6B000000-0000-4000-8000-000000000001}";
    const QString inner = "{6B000000-0000-4000-8000-000000000002}";
    bool innerReadable = true;
    host.onGetList = [&](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type == DocGuid::GroupMember) {
            if (same(path, outer + "/" + inner) && !innerReadable)
                return E_FAIL;
            auto* list = static_cast<tagKXGP_ITEMS*>(out);
            list->count = 1;
            list->items = taskArray<tagKXGP_ITEM>(1);
            // Every group answers one member, told apart by path: the outer one gives device 1 and
            // channel 0, any other device 2 and channel 2.
            stringToGuid(same(path, outer) ? kDev1 : kDev2, list->items[0].dev);
            stringToGuid(kAmp1, list->items[0].amp);
            list->items[0].ch = same(path, outer) ? 0 : 2;
            return S_OK;
        }
        if (type == DocGuid::Group) {
            auto* list = static_cast<tagKXGPS*>(out);
            // Only the outer group contains another. The inner one answers an empty list with
            // success, which ends the walk without an error.
            const bool hasInner = same(path, outer);
            list->count = hasInner ? 1 : 0;
            list->items = taskArray<tagKXGP>(list->count);
            if (hasInner)
                stringToGuid(inner, list->items[0].id);
            return S_OK;
        }
        return E_FAIL;
    };
    ASSERT_EQ(start(), S_OK);
    QStringList members;
    ASSERT_TRUE(mng()->collectGpMembers(outer, members));
    EXPECT_EQ(members, (QStringList{kDev1 + "/" + kAmp1 + "/0", kDev2 + "/" + kAmp1 + "/2"}));
    host.calls.clear();
    members.clear();
    innerReadable = false;
    // A failure in the inner group makes the whole result false, but what was collected before it
    // is not taken back, so a caller must look at the return value to know the list is partial.
    EXPECT_FALSE(mng()->collectGpMembers(outer, members));
    EXPECT_EQ(members, QStringList{kDev1 + "/" + kAmp1 + "/0"}) << "the outer group's members stay";
    EXPECT_EQ(host.calls.filter("Begin").size(), 1) << "one read transaction around the walk";
}

// Device 1 lies in the first area with two amplifiers, device 2 in the other area with one.
TEST_F(ManagerServices, OnlineListsCountTheAmplifiersOfTheArea)
{
    host.onGetList = [](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type == DocGuid::Device) {
            auto* list = static_cast<tagKXDEVS*>(out);
            list->count = 2;
            list->items = taskArray<tagKXDEV>(2);
            stringToGuid(kDev1, list->items[0].id);
            stringToGuid(kArea, list->items[0].area);
            stringToGuid(kDev2, list->items[1].id);
            stringToGuid(kOtherArea, list->items[1].area);
            return S_OK;
        }
        if (type == DocGuid::Amplifier) {
            auto* list = static_cast<tagKXAMPS*>(out);
            const bool first = same(path, kDev1);
            list->count = first ? 2 : 1;
            list->items = taskArray<tagKXAMP>(list->count);
            stringToGuid(kAmp1, list->items[0].id);
            if (first)
                stringToGuid(kAmp2, list->items[1].id);
            return S_OK;
        }
        return E_FAIL;
    };
    host.onGet = [](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type != DocGuid::DeviceStatus)
            return E_FAIL;
        // Any path not named below reads successfully as state 0. That covers the second amplifier
        // of device 1 and the unknown one asked for at the end.
        DWORD state = 0;
        if (same(path, kDev1 + "/" + kAmp1))
            state = 3;
        else if (same(path, kDev2 + "/" + kAmp1))
            state = 2;
        std::memcpy(out, &state, sizeof state);
        return S_OK;
    };
    ASSERT_EQ(start(), S_OK);
    // Each entry is device/amplifier/state. The amplifier in state 0 is listed as well, so being
    // in this list does not mean being active; hasOnlineAmp answers that.
    EXPECT_EQ(mng()->onlineList(kArea), (QStringList{kDev1 + "/" + kAmp1 + "/3", kDev1 + "/" + kAmp2 + "/0"}));
    EXPECT_TRUE(mng()->hasOnlineAmp(kArea));
    EXPECT_TRUE(mng()->hasOnlineAmp(kOtherArea)) << "state 2 counts as active";
    EXPECT_FALSE(mng()->hasOnlineAmp(QStringLiteral("{AE000000-0000-4000-8000-000000000003}")));
    EXPECT_EQ(mng()->ampState(kDev1, kAmp1), 3u);
    EXPECT_EQ(mng()->ampState(kDev1, QStringLiteral("{A0000000-0000-4000-8000-000000000009}")), 0u);
}

TEST_F(ManagerServices, WindowsAreClosedAfterTheWalkAndPanelsAreSpared)
{
    ASSERT_EQ(start(), S_OK);
    // Kind 4 stands for an ordinary editor and kind 6 for a panel, the kind that
    // closeShownNonPanelEditors passes over.
    FakeWindow shownEditor(4, true);
    FakeWindow shownPanel(6, true);
    FakeWindow hidden(4, false);
    for (FakeWindow* window : {&shownEditor, &shownPanel, &hidden})
        mng()->addWindow(window);
    EXPECT_FALSE(mng()->hasFullScreenEditor());

    mng()->closeShownNonPanelEditors();
    EXPECT_EQ(shownEditor.closed, 1);
    EXPECT_EQ(shownPanel.closed, 0);
    // The first close hid the editor, and closeEditors skips hidden windows, so it is shown again
    // to be counted a second time.
    shownEditor.visible = true;
    mng()->closeEditors();
    EXPECT_EQ(shownEditor.closed, 2);
    EXPECT_EQ(shownPanel.closed, 1);
    EXPECT_EQ(hidden.closed, 0) << "hidden windows stay";

    // closeEditors has hidden this panel by now, so the answer follows from isFullScreen alone,
    // without regard to visibility.
    shownPanel.fullScreen = true;
    EXPECT_TRUE(mng()->hasFullScreenEditor());
    // The windows live on this function's stack and the manager was given their addresses, so they
    // are taken out before they go.
    for (FakeWindow* window : {&shownEditor, &shownPanel, &hidden})
        mng()->removeWindow(window);
}

// Either count must stay below 4000, with the extra added to the user count: 3499 + 500 = 3999
// passes, 3500 + 500 = 4000 does not. A GDI count of 4000 fails by itself.
TEST_F(ManagerServices, QuotaLeavesRoomForTheWindowsToCome)
{
    ASSERT_EQ(start(), S_OK);
    const struct {
        DWORD user;
        DWORD gdi;
        DWORD extra;
        bool ok;
    } cases[] = {
        {4000, 10, 0, false},   {3999, 10, 0, true}, {3499, 10, 500, true},
        {3500, 10, 500, false}, {0, 4000, 0, false}, {0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.user << "/" << c.gdi << "+" << c.extra);
        setGuiResourceCounts(c.user, c.gdi);
        EXPECT_EQ(mng()->handleQuotaOk(c.extra), c.ok);
    }
}

TEST_F(ManagerServices, TheMainProgramIsAskedToGoOnlineOrOffline)
{
    ASSERT_EQ(start(), S_OK);
    for (bool online : {false, true}) {
        SCOPED_TRACE(online);
        host.notifications.clear();
        host.notifyRecords.clear();
        mng()->requestOnline(QStringLiteral("ignored"), online);
        // The two blanks before the size enclose an empty path: the text given to requestOnline
        // does not appear in the notification.
        ASSERT_EQ(host.notifications,
                  QStringList{guidText(DocGuid::WindowRequest) + QStringLiteral("  %1").arg(kxOpenWndRecordSize)});
        tagKXOPENWND request{};
        // Copied out instead of cast, as the bytes of a QByteArray need not be aligned for the
        // record.
        std::memcpy(&request, host.notifyRecords[0].constData(), sizeof request);
        EXPECT_EQ(guidText(request.kind), guidText(EditorGuid::OnlineRequest));
        EXPECT_EQ(request.flags, 1u);
        DWORD word = 0;
        // The item field carries no id here. Its first four bytes hold a DWORD, 3 for online and 1
        // for offline, while flags is 1 in both cases.
        std::memcpy(&word, request.item.bytes, sizeof word);
        EXPECT_EQ(word, online ? 3u : 1u);
    }
}

TEST_F(ManagerServices, AnUnreadableSceneLinkListOrDescriptionLeavesTheRestListed)
{
    const QString app = folder.filePath("app");
    // Points the description lookup at a folder in which this test writes nothing, so the model
    // "NoSuchModel" has no description to load.
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    host.onGetList = [](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type == DocGuid::Device) {
            auto* list = static_cast<tagKXDEVS*>(out);
            list->count = 1;
            list->items = taskArray<tagKXDEV>(1);
            stringToGuid(kDev1, list->items[0].id);
            stringToGuid(kArea, list->items[0].area);
            list->items[0].desc = toWideString(QStringLiteral("NoSuchModel"));
            return S_OK;
        }
        if (type == DocGuid::Amplifier) {
            auto* list = static_cast<tagKXAMPS*>(out);
            list->count = 1;
            list->items = taskArray<tagKXAMP>(1);
            stringToGuid(kAmp1, list->items[0].id);
            return S_OK;
        }
        // Scenes are answered at the amplifier's path and nowhere else, which also shows that the
        // list is asked for per amplifier.
        if (type == DocGuid::Scene && same(path, kDev1 + "/" + kAmp1)) {
            auto* list = static_cast<tagKXSCNS*>(out);
            list->count = 1;
            list->items = taskArray<tagKXSCN>(1);
            list->items[0].no = 4;
            list->items[0].label = toWideString(QStringLiteral("Evening"));
            return S_OK;
        }
        return E_FAIL; // the scene links among them
    };
    ASSERT_EQ(start(), S_OK);
    SCENE_RECALL_LIST recall;
    // The scene links fail to load, yet the call succeeds and still returns the amplifier's scene,
    // number 4, as an entry of kind 1.
    ASSERT_TRUE(mng()->getSceneRecallList(kArea, recall));
    ASSERT_EQ(recall.size(), 1);
    EXPECT_EQ(recall[0].kind, 1);
    EXPECT_EQ(recall[0].number, 4);
    EXPECT_EQ(recall[0].name, "Evening");
    SCENE_STORE_LIST store;
    EXPECT_TRUE(mng()->getSceneStoreList(kArea, store));
    EXPECT_TRUE(store.isEmpty()) << "a device without its description offers no store";
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("TARNEL_APPDIR");
}

} // namespace services
