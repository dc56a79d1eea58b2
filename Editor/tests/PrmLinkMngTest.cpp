// The link manager on the recording host: which link events reach its link
// window and with which record, the window's editable state and geometry, the
// document services, and the component restrictions of the descriptions.

#include "EditorHostFixture.h"

#include "EditorGuids.h"
#include "GuidPath.h"
#include "PrmLinkDevDesc.h"
#include "PrmLinkMng.h"
#include "RecordingLinkDialog.h"
#include "SharedGuids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstring>
#include <functional>

// Named: the test sources are compiled in batches.
namespace prmlinks {

// Written in upper case. Ids that come back from a record are raised to upper case before they are
// compared with these.
const QString kDev = QStringLiteral("{D0000000-0000-4000-8000-000000000001}");
const QString kAmp = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kArea = QStringLiteral("{AE000000-0000-4000-8000-000000000001}");

// Starts the editor in SetUp and replaces the real link window by a recording one. Tests then
// compare the ordered texts of the window operations.
class LinkManager : public EditorOnHost {
protected:
    void SetUp() override
    {
        EditorOnHost::SetUp();
        ASSERT_EQ(start(), S_OK);
        // The manager asks the factory for its window when it first needs one, so it has to be set
        // before any test shows or restores the window.
        links()->setDialogFactory([this](CPrmLinkMng*) {
            auto made = std::make_unique<RecordingLinkDialog>();
            // Ownership goes to the manager with the returned pointer. The fixture keeps a plain
            // pointer for looking at the window, which stays null until one is made, and several
            // tests check for just that.
            dialog = made.get();
            return made;
        });
    }
    CPrmLinkMng* links() const { return mng()->linkManager(); }
    // Yields the operations since the last call. Called with its result unused, it drops what the
    // setup of a test has caused, such as the setEditable sent on showing.
    QStringList delivered() { return deliveredTo(links(), dialog); }
    // The current state as the host answers it: the role's edit permission.
    void allowEditing(bool allowed)
    {
        // This replaces the whole onGet callback, so one that a test set earlier is gone, and
        // every request but the current state then fails. The flag is captured by value because
        // the callback outlives this call.
        host.onGet = [allowed](const GUID& type, const QString&, void* out) -> HRESULT {
            if (type != DocGuid::CurrentState)
                return E_FAIL;
            static_cast<tagKXCUR*>(out)->role.security = allowed ? 1 : 0;
            return S_OK;
        };
    }

    RecordingLinkDialog* dialog = nullptr;
};

tagKXLINK linkWith(DWORD flags, DWORD cptLinkNo = 0)
{
    // All other fields are zero, so the record has type 0 and id 0 unless the test changes them. A
    // nonzero cptLinkNo marks a component link.
    tagKXLINK link{};
    link.flags = flags;
    link.cLinkId = cptLinkNo;
    return link;
}

TEST_F(LinkManager, NothingIsPostedBeforeTheWindowExistsAndItIsEditableOnceShown)
{
    allowEditing(true);
    // With no window there is nobody to tell, and a link event must not create one. These events
    // are not made up for later either: after showing, setEditable is the one operation delivered.
    links()->notifyGPLinkChanged(kArea + "/1", linkWith(0x8000));
    links()->setDeviceState(0);
    EXPECT_EQ(delivered(), QStringList());
    EXPECT_EQ(dialog, nullptr);

    links()->showLinkDialog(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->widget.isVisible());
    EXPECT_EQ(delivered(), QStringList{"setEditable 1"});
    // Hiding keeps the window object, so the pointer in the fixture can still be used on the next
    // line.
    links()->showLinkDialog(false);
    EXPECT_FALSE(dialog->widget.isVisible());
}

TEST_F(LinkManager, EachNotificationReachesItsWindowOperation)
{
    links()->showLinkDialog(true);
    // Drops the setEditable that showing the window caused, so the list below begins with the
    // first notification.
    delivered();
    const QString gc = kArea + "/4";
    // Both component link notifications come through the editor manager's
    // dispatcher, which checks the record's size first.
    const auto notify = [this](const GUID& event, const QString& path, int size, const tagKXLINK& link) {
        // The text object must live until notify returns, since the record passed to it is taken
        // from that object.
        KXStrInfo text{path};
        return mng()->notify(&event, text.record(), size, &link);
    };
    EXPECT_EQ(notify(DocGuid::SameCptLinkChanged, gc, int(kxLinkRecordSize), linkWith(0x10)), S_OK);
    EXPECT_EQ(notify(DocGuid::SameSubLinkChanged, gc + "/2", int(kxLinkRecordSize), linkWith(0x8000)), S_OK);
    // A size of 52 is not that of a link record. The call is refused, and no updateGCLink for row
    // 3 appears in the list below.
    EXPECT_EQ(notify(DocGuid::SameSubLinkChanged, gc + "/3", 52, linkWith(0x1)), E_INVALIDARG);
    // This posted event, the area change and the area removal each lead to one refreshLinkTree,
    // which makes the three equal entries in the expected list.
    QCoreApplication::postEvent(links(), new QEvent(QEvent::Type(1016)));
    links()->notifyAreaChanged(kArea);
    links()->notifyAreaRemoved(kArea);
    links()->notifyLPLinkItemRemoved(kDev + "/" + kAmp + "/1/3/1/5/0/0/1/0");
    tagKXCUR current{};
    current.flags = 1;
    stringToGuid(kArea, current.area.id);
    links()->notifyCurrentChanged(current);
    // The order of the calls above is kept. Flags are recorded in hexadecimal, so 0x10 reads as
    // "10" and 0x8000 as "8000".
    EXPECT_EQ(delivered(),
              (QStringList{"updateGCLink " + gc + " 10", "updateGCLink " + gc + "/2 8000", "refreshLinkTree 15",
                           "refreshLinkTree 15", "refreshLinkTree 15",
                           "removeLPLinkItem " + kDev + "/" + kAmp + "/1/3/1/5/0/0/1/0", "currentChanged " + kArea}));
}

// The dispatcher's workspace rows reach the window by the link events of
// their own, and a window that binds its controls asks for its page again.
TEST_F(LinkManager, WorkspaceNotificationsReachTheWindowThroughTheDispatcher)
{
    links()->showLinkDialog(true);
    delivered();
    const auto notify = [this](const GUID& event, const QString& path, int size, const void* record) {
        KXStrInfo text{path};
        return mng()->notify(&event, text.record(), size, record);
    };
    tagKXAREA area{};
    tagKXLINK global{};
    tagKXLINK local{};
    // Type 1 is the local mark. The global record keeps type 0, so of the two LinkNew
    // notifications just the second leads to addLPLink.
    local.type = 1;
    KXRecordArea none{};
    EXPECT_EQ(notify(DocGuid::AreaRenamed, kArea, int(kxAreaRecordSize), &area), S_OK);
    EXPECT_EQ(notify(DocGuid::LinkNew, kDev + "/" + kAmp + "/1", int(kxLinkRecordSize), &global), S_OK);
    EXPECT_EQ(notify(DocGuid::LinkNew, kDev + "/" + kAmp + "/1", int(kxLinkRecordSize), &local), S_OK);
    EXPECT_EQ(notify(DocGuid::PresetHeader, kDev, 0, nullptr), S_OK);
    // Sent twice for the same path on purpose: the second must not give another hidePopups.
    EXPECT_EQ(notify(DocGuid::LockWorkBegins, kDev + "/" + kAmp, 0, nullptr), S_OK);
    EXPECT_EQ(notify(DocGuid::LockWorkBegins, kDev + "/" + kAmp, 0, nullptr), S_OK);
    EXPECT_EQ(notify(DocGuid::AreaRemoved, kArea, 0, &none), S_OK);
    mng()->refreshLinkDialog();
    // The first two entries are out of calling order. Closing the popups and reselecting the page
    // are done directly, while the other operations wait as posted events until delivered() runs
    // them.
    EXPECT_EQ(delivered(), (QStringList{"hidePopups", "reselectCurrentPage", "refreshLinkTree 15",
                                        "addLPLink " + kDev + "/" + kAmp + "/1 0", "reloadLocalLinks " + kDev,
                                        "refreshLinkTree 15"}))
        << "the popups close once per item, at once; a link inserted without the local mark is no local link";
}

// A local link's notification may carry a partial write: the window gets the
// record as the document holds it, read at the link's own path.
TEST_F(LinkManager, LocalLinkEventsPassTheRecordReadAgain)
{
    links()->showLinkDialog(true);
    delivered();
    QStringList reads;
    host.onGet = [&reads](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type != DocGuid::Link)
            return E_FAIL;
        auto* link = static_cast<tagKXLINK*>(out);
        // Records the id and component link number that are already in the record when the read
        // arrives, because the manager has to fill in these keys before it asks.
        reads << QStringLiteral("%1 id %2 c %3").arg(path).arg(link->id).arg(link->cLinkId);
        // Differs from the 0x4 that is notified, so the flags in the window's operation tell which
        // of the two records was passed on: "8011" is the one read, "4" the one notified.
        link->flags = 0x8011;
        return S_OK;
    };
    const QString memory = kDev + "/" + kAmp + "/3";
    // For memory/7 the read goes to the full path with id 7. For the component link row memory/2/5
    // the last part is left off the path: it is read at memory/2 with id 5 and component link 2,
    // while the window still gets the full path.
    const struct {
        QString path;
        DWORD cptLinkNo;
        QString read;
        QString call;
    } cases[] = {
        {memory + "/7", 0, memory + "/7 id 7 c 0", "updateLPLink " + memory + "/7 8011"},
        {memory + "/2/5", 2, memory + "/2 id 5 c 2", "updateLCLink " + memory + "/2/5 8011"},
        // A four-part component link path has no row to read: the notified
        // record is passed.
        {memory + "/2", 2, QString(), "updateLCLink " + memory + "/2 4"},
        // A short local link path is never read past.
        {kDev + "/" + kAmp, 0, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        reads.clear();
        links()->notifyLocalLinkChanged(c.path, linkWith(0x4, c.cptLinkNo));
        EXPECT_EQ(delivered(), c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(reads, c.read.isEmpty() ? QStringList() : QStringList{c.read});
    }
}

// Editing needs both the role's permission and a device state other than 2. State 1 with a role
// that forbids editing is therefore read-only as well.
TEST_F(LinkManager, ADeviceStateOfTwoOrAForbiddingRoleMakesTheWindowReadOnly)
{
    const struct {
        int state;
        bool allowed;
        const char* call;
    } cases[] = {{2, true, "setEditable 0"}, {0, true, "setEditable 1"}, {1, false, "setEditable 0"}};
    links()->showLinkDialog(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Empties the record before each case, so the single entry checked below comes from
        // setDeviceState. Changing the permission alone tells the window nothing.
        delivered();
        allowEditing(c.allowed);
        // The role is read from the document during this call, so the permission has to be in
        // place before it.
        links()->setDeviceState(c.state);
        EXPECT_EQ(delivered(), QStringList{c.call});
    }
}

// The text is x/y/width/height. The size is first cut to the screen and the position then moved so
// that the window fits: x 900 with width 300 on a screen 1024 wide gives 1024 - 300 = 724, and y
// 700 with height 200 gives 768 - 200 = 568. Parts that are missing or not a number count as 0,
// and parts after the fourth are ignored.
TEST(LinkGeometry, SavedWindowsArePlacedOnTheScreen)
{
    const QSize screen(1024, 768);
    const struct {
        const char* text;
        QRect placed;
    } cases[] = {
        {"10/20/300/200", QRect(10, 20, 300, 200)},
        {"-5/-7/300/200", QRect(0, 0, 300, 200)},
        {"900/700/300/200", QRect(724, 568, 300, 200)},
        // Larger than the screen: kept on it, not pushed to a negative place.
        {"100/50/2000/1000", QRect(0, 0, 1024, 768)},
        {"10/20/300/200/99/1", QRect(10, 20, 300, 200)},
        {"x/20/300", QRect(0, 20, 300, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(placeOnScreen(geometryFromText(QString::fromLatin1(c.text)), screen), c.placed);
    }
    EXPECT_EQ(geometryText(QRect(10, 20, 300, 200)), "10/20/300/200");
}

// Restoring creates the window, if geometry was saved, but leaves it hidden; showing it is a
// separate step.
TEST_F(LinkManager, TheWindowGeometryRoundTripsThroughTheProjectPreference)
{
    links()->restoreDialogGeometry();
    EXPECT_EQ(dialog, nullptr) << "no saved geometry makes no window";
    ASSERT_TRUE(mng()->storeLinkDialogGeometry("10/20/300/200"));
    links()->restoreDialogGeometry();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->widget.isVisible());
    EXPECT_EQ(dialog->widget.geometry(), QRect(10, 20, 300, 200));
    // Changes all four numbers, so the text read back can't be the one stored earlier.
    dialog->widget.setGeometry(QRect(30, 40, 320, 210));
    links()->saveDialogGeometry();
    EXPECT_EQ(mng()->linkDialogGeometry(), "30/40/320/210");
}

TEST_F(LinkManager, TheCurrentAreaComesFromTheCurrentStateElseTheFirstArea)
{
    host.getResult = E_FAIL;
    // In Qt a null string equals an empty one, so this accepts either as "no area".
    EXPECT_EQ(links()->currentAreaId(), QString());
    host.onGet = [](const GUID& type, const QString&, void* out) -> HRESULT {
        if (type != DocGuid::CurrentState)
            return E_FAIL;
        stringToGuid(kArea, static_cast<tagKXCUR*>(out)->area.id);
        return S_OK;
    };
    // The id has been through its binary form, and its letters may come back in another case.
    EXPECT_EQ(links()->currentAreaId().toUpper(), kArea);
}

// Two document reads in order: the label set for the member, and if that read fails, the general
// name of the element.
TEST_F(LinkManager, AMembersLabelIsPreferredToItsElementsName)
{
    bool labelled = true;
    host.onGet = [&labelled](const GUID& type, const QString&, void* out) -> HRESULT {
        if (type == DocGuid::ElementName && labelled) {
            static_cast<tagKXSTR*>(out)->str = toWideString(QStringLiteral("Kick"));
            return S_OK;
        }
        if (type == DocGuid::Element) {
            static_cast<tagKXELM*>(out)->name = toWideString(QStringLiteral("Gain"));
            return S_OK;
        }
        return E_FAIL;
    };
    EXPECT_EQ(links()->elementName(kDev, kAmp, 1, 2, 5, 0, 0), "Kick");
    // The numbers after the amplifier go into the path in the order in which they are passed,
    // giving /1/2/5/0/0.
    EXPECT_TRUE(host.calls.contains("Get " + guidText(DocGuid::ElementName) + " " + kDev + "/" + kAmp + "/1/2/5/0/0"));
    labelled = false;
    EXPECT_EQ(links()->elementName(kDev, kAmp, 1, 2, 5, 0, 0), "Gain");
}

// The texts take two kinds of request: one for the range with its step and unit, and then one per
// end that asks for the text of that value.
TEST_F(LinkManager, RangeTextsShowInfinityTheUnitAndTheReversedOrder)
{
    DWORD attributes = 0;
    host.onGet = [&attributes](const GUID& type, const QString&, void* out) -> HRESULT {
        if (type != DocGuid::Parameter)
            return E_FAIL;
        auto* prm = static_cast<tagKXPRM*>(out);
        // The request for the range. The answer is minimum 0, maximum 1 and step 1, which is also
        // why twoState is expected below.
        if (prm->select == 0x8B) {
            prm->vals[kxPrmMinSlot] = KXPRM_VAL{1, 0, {}};
            prm->vals[kxPrmMinSlot].value.i8 = 0;
            prm->vals[kxPrmMaxSlot] = KXPRM_VAL{1, 0, {}};
            prm->vals[kxPrmMaxSlot].value.i8 = 1;
            prm->vals[kxPrmStepSlot] = KXPRM_VAL{1, 0, {}};
            prm->vals[kxPrmStepSlot].value.i8 = 1;
            prm->vals[kxPrmUnitSlot].type = KXPrmType::Text;
            prm->vals[kxPrmUnitSlot].value.str = toWideString(QStringLiteral("dB"));
            return S_OK;
        }
        // In a text request the value slot says which end is meant: 0 is the minimum, 1 the
        // maximum.
        const bool isMin = prm->vals[kxPrmValueSlot].value.i8 == 0;
        prm->vals[kxPrmTextSlot].type = KXPrmType::Text;
        // The blanks around the word are deliberate: it has to be recognised after trimming and
        // shown as the infinity sign with its minus kept.
        prm->vals[kxPrmTextSlot].value.str = toWideString(isMin ? QStringLiteral(" -INFINITY ") : QStringLiteral("10"));
        // The parameter's attributes go back in the same field that held the request, so they have
        // to be written after the request was examined.
        prm->select = attributes;
        return S_OK;
    };
    const KXPRM_ID address{1, 5, 0, 0, 1, 0, 0};
    PrmRangeTexts texts = links()->prmRangeTexts(kDev, kAmp, 1, address);
    EXPECT_EQ(texts.first, QString("-") + QChar(0x221E) + "dB");
    EXPECT_EQ(texts.second, "10dB");
    EXPECT_TRUE(texts.twoState);
    // With this attribute bit set the two texts change places, so first holds the text of the
    // maximum. The range itself is answered as before.
    attributes = 0x400000;
    texts = links()->prmRangeTexts(kDev, kAmp, 1, address);
    EXPECT_EQ(texts.first, "10dB");
    EXPECT_EQ(texts.second, QString("-") + QChar(0x221E) + "dB");
}

// Builds a parameter value of the given type by filling the union member that belongs to it. Types
// without a case of their own, such as 11, use the 32-bit integer.
KXPRM_VAL value(DWORD type, double v)
{
    KXPRM_VAL val{type, 0, {}};
    switch (type) {
    case 1:
        val.value.i8 = static_cast<signed char>(v);
        break;
    case 5:
        val.value.i16 = SHORT(v);
        break;
    case 9:
        // Goes through the signed type first, because converting a negative double straight to an
        // unsigned integer is undefined. So -1 becomes 0xFFFFFFFF.
        val.value.u32 = DWORD(LONG(v));
        break;
    case 10:
        val.value.f = float(v);
        break;
    case 12:
        val.value.d = v;
        break;
    default:
        val.value.i32 = LONG(v);
        break;
    }
    return val;
}

// The rule is maximum - minimum = step, whatever the sign: -100 to 100 by 200 is two-state, 0 to 2
// by 1 is not. For type 9 a minimum of -1 is stored as 0xFFFFFFFF, and its distance to 0 must
// still come out as 1. Type 11 is not two-state even for 0 to 1 by 1.
TEST(LinkRange, TwoStateMeansTheRangeHoldsExactlyOneStep)
{
    const struct {
        DWORD type;
        double min, max, step;
        bool twoState;
    } cases[] = {
        {1, 0, 1, 1, true},  {1, 0, 2, 1, false},     {1, -1, 0, 1, true},    {5, -100, 100, 200, true},
        {9, -1, 0, 1, true}, {10, 0, 0.5, 0.5, true}, {12, 0, 1, 0.5, false}, {11, 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.min << ".." << c.max << " by " << c.step);
        EXPECT_EQ(CPrmLinkMng::isTwoState(value(c.type, c.min), value(c.type, c.max), value(c.type, c.step)),
                  c.twoState);
    }
}

// The flags have two halves. The upper one is 0x8000 in all three cases, the lower one holds
// 0x8000 when the link is switched on and 0 when it is switched off.
TEST_F(LinkManager, LinkWritesCarryTheirModeWordKindAndSource)
{
    tagKXLINK_ITEM source{};
    stringToGuid(kDev, source.device);
    source.mem = 3;
    const struct {
        bool local;
        bool on;
        GUID type;
        DWORD flags;
    } cases[] = {{false, true, DocGuid::SameLink, 0x80008000},
                 {false, false, DocGuid::SameLink, 0x80000000},
                 {true, true, DocGuid::Link, 0x80008000}};
    // Without the permission the writes would be refused before they reach the host.
    allowEditing(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        host.calls.clear();
        host.setRecords.clear();
        // The local argument alone chooses the request type and the record's type field; the path
        // is the same in all cases. The id 12 is taken from the last part of the path.
        ASSERT_TRUE(links()->setPrmLinkOn(kArea + "/12", c.on, c.local, &source));
        EXPECT_TRUE(host.calls.contains("Set " + guidText(c.type) + " " + kArea + "/12"));
        ASSERT_EQ(host.setRecords.size(), 1);
        tagKXLINK written{};
        std::memcpy(&written, host.setRecords[0].constData(), sizeof written);
        EXPECT_EQ(written.id, 12u);
        EXPECT_EQ(written.flags, c.flags);
        EXPECT_EQ(written.type, c.local ? 1 : 0);
        // The source item is copied into the record for global links as well as for local ones.
        EXPECT_EQ(written.memberItem.mem, 3u);
        EXPECT_EQ(std::memcmp(&written.memberItem.device, &source.device, sizeof(GUID)), 0);
    }
}

// The right and the device state are read again at every write, whatever
// the window last heard.
TEST_F(LinkManager, LinkWritesAreRefusedWithoutTheRightOrWhileTheDeviceOnlyShowsLinks)
{
    const QString memory = kDev + "/" + kAmp + "/3";
    const struct {
        const char* what;
        bool allowed;
        int managerState;
        // The amplifier's state is read from the document, while managerState is the one given to
        // setDeviceState. A 2 in either place is enough to block the write.
        DWORD ampState;
        bool written;
    } cases[] = {
        {"allowed", true, 0, 1, true},
        {"without the right", false, 0, 1, false},
        {"device state 2", true, 2, 1, false},
        {"the link's amplifier in state 2", true, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in every case, since the manager keeps the state from one pass to the next.
        links()->setDeviceState(c.managerState);
        // Holding c by reference works because the writes below run within the same pass, and the
        // next pass installs a new callback.
        host.onGet = [&c](const GUID& type, const QString&, void* out) -> HRESULT {
            if (type == DocGuid::CurrentState) {
                static_cast<tagKXCUR*>(out)->role.security = c.allowed ? 1 : 0;
                return S_OK;
            }
            if (type == DocGuid::DeviceStatus) {
                std::memcpy(out, &c.ampState, sizeof c.ampState);
                return S_OK;
            }
            return E_FAIL;
        };
        host.setRecords.clear();
        host.removeRecords.clear();
        EXPECT_EQ(links()->setPrmLinkOn(memory + "/6", true, true, nullptr), c.written);
        EXPECT_EQ(links()->setCptLinkMode(memory + "/2", 0x00010001, true, nullptr), c.written);
        EXPECT_EQ(links()->removePrmLinkItem(memory + "/6/" + kDev + "/" + kAmp + "/3/1/1/0/0/1/0", true), c.written);
        // A permitted case makes two Set calls and one Remove, so 3 records. A refused one must
        // leave none, besides returning false.
        EXPECT_EQ(host.setRecords.size() + host.removeRecords.size(), c.written ? 3 : 0);
    }
}

// The path ends in the component, 5, but the document is called at the link, memory/2. The
// component travels in the record's componentItem together with the amplifier and memory taken
// from the path.
TEST_F(LinkManager, AComponentOfALocalComponentLinkIsRemovedAtItsLink)
{
    const QString memory = kDev + "/" + kAmp + "/3";
    allowEditing(true);
    ASSERT_TRUE(links()->removeCptLinkCpt(memory + "/2/5", true));
    EXPECT_TRUE(host.calls.contains("Remove " + guidText(DocGuid::LinkEntry) + " " + memory + "/2"));
    ASSERT_EQ(host.removeRecords.size(), 1);
    tagKXLINK removed{};
    std::memcpy(&removed, host.removeRecords[0].constData(), sizeof removed);
    EXPECT_EQ(removed.cLinkId, 2u);
    EXPECT_EQ(removed.componentItem.prm.cpt, 5);
    EXPECT_EQ(removed.componentItem.mem, 3u);
    EXPECT_EQ(removed.type, 1);
    EXPECT_EQ(guidToString(removed.componentItem.amp).toUpper(), kAmp);

    host.calls.clear();
    EXPECT_FALSE(links()->removeCptLinkCpt(memory + "/2", true)) << "a short path is refused";
    // The global form differs: the whole path goes to the document as given, under its own request
    // type.
    EXPECT_TRUE(links()->removeCptLinkCpt(kArea + "/4/" + kDev, false));
    EXPECT_TRUE(host.calls.contains("Remove " + guidText(DocGuid::LinkItemList) + " " + kArea + "/4/" + kDev));
}

// The "link" attributes of authored descriptions, by device and component.
TEST_F(LinkManager, ComponentRestrictionsAreReadOncePerDeviceFromItsDescription)
{
    const QString app = folder.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app + "/Devices"));
    setenv("TARNEL_APPDIR", app.toLocal8Bit().constData(), 1);
    QFile model(app + "/Devices/LinkModel");
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // Component 1 has link="1280", which is 1024 + 256, or 0x400 | 0x100. Component 2 has no link
    // attribute, and that of component 3 is not a number; both count as 0, no restriction.
    model.write(R"(<DeviceDescription><Dev model="LinkModel"/><Mems><Mem id="1">
        <Cpt type="built_in" db="A" cpt="X" label="a" library="0" link="1280" uid="1"/>
        <Cpt type="built_in" db="A" cpt="X" label="b/c" library="0" uid="2"/>
        <Cpt type="built_in" db="A" cpt="X" label="d" library="0" link="many" uid="3"/>
        </Mem></Mems></DeviceDescription>)");
    // Closing writes out the buffered text, which has to be on disk before the manager opens the
    // file.
    model.close();
    // The second device has an empty model name. The third uses a name with path parts, which is
    // not followed although it would lead to the file just written.
    QMap<QString, QString> descriptions{{kDev, "LinkModel"}, {"{D2}", ""}, {"{D3}", "../Devices/LinkModel"}};
    host.onGet = [&descriptions](const GUID& type, const QString& path, void* out) -> HRESULT {
        if (type != DocGuid::Device)
            return E_FAIL;
        static_cast<tagKXDEV*>(out)->desc = toWideString(descriptions.value(path));
        return S_OK;
    };
    // A result of 0 means the description was read and restricts nothing, as for component 9,
    // which it does not list. A result of -1 means that no description was available.
    const struct {
        QString device;
        int component;
        int restrictions;
    } cases[] = {
        {kDev, 1, 0x400 | 0x100}, {kDev, 2, 0}, {kDev, 3, 0}, {kDev, 9, 0}, {"{D2}", 1, -1}, {"{D3}", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.toStdString() << " " << c.component);
        EXPECT_EQ(links()->cptRestrictions(c.device, 1, c.component), c.restrictions);
    }
    // Four components of this device were asked for above, yet its record was read once; the later
    // answers come from what was kept.
    EXPECT_EQ(host.calls.filter("Get " + guidText(DocGuid::Device) + " " + kDev).size(), 1);
    unsetenv("TARNEL_APPDIR");
}

// Each service's document call: its request type, its path and, for the
// writes, the record it passes.
TEST_F(LinkManager, ServicesCallTheDocumentAtTheirPaths)
{
    // The memory path, device/amplifier/3, is the common prefix of the local link requests below.
    const QString memory = kDev + "/" + kAmp + "/3";
    // The lambdas in the table fill these by reference, so they are declared before it and outlive
    // it. Their contents are not checked; the test is about the calls.
    KXDevData devices;
    KXDevInfo device;
    KXAmpData amps;
    KXAmpInfo amp;
    KXMemData mems;
    KXCptInfo cpt;
    KXLinkData linkList;
    KXLinkItemData items;
    // The device list is asked for with an empty path, so its expected text ends in the blank
    // after the request type.
    const struct {
        const char* what;
        std::function<bool()> call;
        QString expected;
    } reads[] = {
        {"device list", [&] { return links()->getDeviceList(devices); }, "GetList " + guidText(DocGuid::Device) + " "},
        {"device", [&] { return links()->getDev(kDev, device); }, "Get " + guidText(DocGuid::Device) + " " + kDev},
        {"amplifiers", [&] { return links()->getAmpList(kDev, amps); },
         "GetList " + guidText(DocGuid::Amplifier) + " " + kDev},
        {"amplifier", [&] { return links()->getAmp(kDev, kAmp, amp); },
         "Get " + guidText(DocGuid::Amplifier) + " " + kDev + "/" + kAmp},
        {"memories", [&] { return links()->getMemList(kDev, kAmp, mems); },
         "GetList " + guidText(DocGuid::Memory) + " " + kDev + "/" + kAmp},
        {"component", [&] { return links()->getComponent(kDev, kAmp, 3, 2, cpt); },
         "Get " + guidText(DocGuid::Component) + " " + memory + "/2"},
        {"global links", [&] { return links()->getGPLinks(kArea, linkList); },
         "GetList " + guidText(DocGuid::SameLink) + " " + kArea},
        {"global members", [&] { return links()->getGPLinkItems(kArea, 4, items); },
         "GetList " + guidText(DocGuid::SameLinkMember) + " " + kArea + "/4"},
        {"local links", [&] { return links()->getLocalLinks(kDev, kAmp, 3, linkList); },
         "GetList " + guidText(DocGuid::Link) + " " + memory},
        {"local members", [&] { return links()->getLCLinkRecordItems(kDev, kAmp, 3, 7, items); },
         "GetList " + guidText(DocGuid::LinkData) + " " + memory + "/7"},
        {"component links", [&] { return links()->getGCLinks(kArea, linkList); },
         "GetList " + guidText(DocGuid::SameCptLink) + " " + kArea},
        {"component link rows", [&] { return links()->getGCLinkRecords(kArea, 4, linkList); },
         "GetList " + guidText(DocGuid::SameSubLink) + " " + kArea + "/4"},
        {"row members", [&] { return links()->getGCLinkRecordItems(kArea, 4, 2, items); },
         "GetList " + guidText(DocGuid::SameSubLinkMembers) + " " + kArea + "/4/2"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(host.calls.contains(c.expected)) << host.calls.join(" | ").toStdString();
    }

    // The 9 makes the source visible in the written record. In this table it is expected in the
    // local writes; the global ones leave the source out and have 0 there.
    tagKXLINK_ITEM source{};
    source.mem = 9;
    tagKXLINK given{};
    // Unlike the ids in the paths, 2 and 4, this 6 shows that the component link removals hand on
    // the given record unchanged and do not derive an id from the path.
    given.id = 6;
    given.flags = 0x1234;
    const struct {
        const char* what;
        std::function<bool()> call;
        QString expected;
        // For a row, id is the row number and cptLinkNo the component link. For a whole component
        // link id is 0, and the link's number from the path stands in cptLinkNo.
        DWORD id, cptLinkNo, flags;
        // The expected type field: 1 for local writes. The removals have 0 even when local,
        // because the given record is passed as it is.
        LONG local;
        DWORD sourceMem;
    } writes[] = {
        {"local row on", [&] { return links()->setCptRowOn(memory, 2, 5, true, true, &source); },
         "Set " + guidText(DocGuid::Link) + " " + memory + "/2/5", 5, 2, 0x80008000, 1, 9},
        {"global row off", [&] { return links()->setCptRowOn(kArea, 2, 5, false, false, &source); },
         "Set " + guidText(DocGuid::SameSubLink) + " " + kArea + "/2/5", 5, 2, 0x80000000, 0, 0},
        {"local row mode", [&] { return links()->setCptRowMode(memory, 2, 5, 0x00110011, true, &source); },
         "Set " + guidText(DocGuid::Link) + " " + memory + "/2/5", 5, 2, 0x00110011, 1, 9},
        {"local component link mode", [&] { return links()->setCptLinkMode(memory + "/2", 0x00100010, true, &source); },
         "Set " + guidText(DocGuid::Link) + " " + memory + "/2", 0, 2, 0x00100010, 1, 9},
        {"global component link mode",
         [&] { return links()->setCptLinkMode(kArea + "/4", 0x80008000, false, &source); },
         "Set " + guidText(DocGuid::SameCptLink) + " " + kArea + "/4", 0, 4, 0x80008000, 0, 0},
        {"local link removed", [&] { return links()->removePrmLink(memory + "/6", given, true); },
         "Remove " + guidText(DocGuid::Link) + " " + memory + "/6", 6, 0, 0x1234, 0, 0},
        {"global link removed", [&] { return links()->removePrmLink(kArea + "/6", given, false); },
         "Remove " + guidText(DocGuid::SameLink) + " " + kArea + "/6", 6, 0, 0x1234, 0, 0},
        {"local component link removed", [&] { return links()->removeCptLink(memory + "/2", given, true); },
         "Remove " + guidText(DocGuid::LinkEntry) + " " + memory + "/2", 6, 0, 0x1234, 0, 0},
        {"global component link removed", [&] { return links()->removeCptLink(kArea + "/4", given, false); },
         "Remove " + guidText(DocGuid::SameCptLink) + " " + kArea + "/4", 6, 0, 0x1234, 0, 0},
    };
    allowEditing(true);
    for (const auto& c : writes) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        host.setRecords.clear();
        host.removeRecords.clear();
        ASSERT_TRUE(c.call());
        EXPECT_TRUE(host.calls.contains(c.expected)) << host.calls.join(" | ").toStdString();
        // Each entry makes either one Set or one Remove, and the lists were cleared before the
        // call, so the record is in whichever list is not empty.
        const QList<QByteArray>& records = host.setRecords.isEmpty() ? host.removeRecords : host.setRecords;
        ASSERT_EQ(records.size(), 1);
        tagKXLINK written{};
        std::memcpy(&written, records[0].constData(), sizeof written);
        EXPECT_EQ(written.id, c.id);
        EXPECT_EQ(written.cLinkId, c.cptLinkNo);
        EXPECT_EQ(written.flags, c.flags);
        EXPECT_EQ(written.type, c.local);
        EXPECT_EQ(written.memberItem.mem, c.sourceMem);
    }
    host.calls.clear();
    EXPECT_FALSE(links()->setCptRowMode(kArea, 2, 5, 0x00110011, false, nullptr)) << "a global row has no mode";
    // The refusal must come before the document is touched, so a false result alone would not be
    // enough.
    EXPECT_TRUE(host.calls.filter("Set").isEmpty());
    // The last part "x" is no valid member, which shows that the path is handed on unread and that
    // local chooses just the request type.
    for (bool local : {true, false}) {
        host.calls.clear();
        ASSERT_TRUE(links()->removePrmLinkItem(memory + "/6/x", local));
        const GUID type = local ? DocGuid::LinkData : DocGuid::SameLinkMember;
        EXPECT_TRUE(host.calls.contains("Remove " + guidText(type) + " " + memory + "/6/x")) << local;
    }
}

// Component names come from the component record; parameter names and link states from the
// parameter record, with a different select value for each question.
TEST_F(LinkManager, NamesAndLinkStatesOfMembers)
{
    DWORD attributes = 0;
    DWORD asked = 0;
    bool readable = true;
    host.onGet = [&](const GUID& type, const QString&, void* out) -> HRESULT {
        if (!readable)
            return E_FAIL;
        if (type == DocGuid::Component) {
            static_cast<tagKXCPT*>(out)->label = toWideString(QStringLiteral("Input EQ"));
            return S_OK;
        }
        auto* prm = static_cast<tagKXPRM*>(out);
        // Keeps the request's select value so the test can check what was asked: 64 for the name,
        // 256 for the link state.
        asked = prm->select;
        prm->vals[kxPrmNameSlot].type = KXPrmType::Text;
        prm->vals[kxPrmNameSlot].value.str = toWideString(QStringLiteral("Gain"));
        prm->flags = attributes;
        return S_OK;
    };
    const KXPRM_ID address{1, 5, 0, 0, 1, 0, 0};
    EXPECT_EQ(links()->cptName(kDev, kAmp, 1, 1), "Input EQ");
    EXPECT_EQ(links()->prmName(kDev, kAmp, 1, address), "Gain");
    EXPECT_EQ(asked, 64u);
    // Two attribute bits decide the state: 0x1000 gives 1 and 0x2000 gives 2, and with both set 2
    // wins. 0xCFFF has every bit of the low word except these two and must give 0.
    const struct {
        DWORD attributes;
        int state;
    } states[] = {{0, 0}, {0x1000, 1}, {0x2000, 2}, {0x3000, 2}, {0xCFFF, 0}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.attributes);
        attributes = c.attributes;
        EXPECT_EQ(links()->prmLinkState(kDev, kAmp, 1, address), c.state);
        EXPECT_EQ(asked, 256u);
    }
    readable = false;
    EXPECT_EQ(links()->cptName(kDev, kAmp, 1, 1), QString());
    // Tested with isNull because a comparison with QString() would also accept an empty name, and
    // a failed read has to be told apart from that.
    EXPECT_TRUE(links()->prmName(kDev, kAmp, 1, address).isNull());
    // An unreadable parameter looks the same as an unlinked one to the caller: both are 0.
    EXPECT_EQ(links()->prmLinkState(kDev, kAmp, 1, address), 0);
}

TEST_F(LinkManager, ASelectedLinkIsShownFromTheEditorsEventLoop)
{
    // The selection is posted to the editor manager, so nothing is read during the call itself.
    // The first check proves that, and the second that the link's members are read once the event
    // is handled.
    links()->selectLinkGroup(2, kArea + "/4");
    EXPECT_TRUE(host.calls.filter(guidText(DocGuid::SameLinkMember)).isEmpty());
    // Delivers the events posted to the manager and no others, so the read below can't come from
    // another object's event.
    QCoreApplication::sendPostedEvents(mng());
    EXPECT_TRUE(host.calls.contains("GetList " + guidText(DocGuid::SameLinkMember) + " " + kArea + "/4"));
}

} // namespace prmlinks
