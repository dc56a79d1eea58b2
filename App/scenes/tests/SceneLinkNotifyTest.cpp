// The scene link widget following the document's notifications, handed to it
// by its host inside the document's broadcast and acted on from the event
// loop.
#include "SceneTestSupport.h"

#include "CustomCheckListItem.h"
#include "SceneLinkDlg.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>

namespace {

// Sets out two areas: the fixture's own area holds the rack with one amplifier and two scenes, and
// the second area, the foyer, holds the stage with one amplifier. A widget opened on the first
// area starts with the rack's rows, and the stage is at hand to be moved in.
class SceneLinkNotify : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the inserts
        // below would go on with a half-built document unless this is asked.
        if (HasFatalFailure())
            return;
        KXAreaInfo other;
        other.record()->id = SceneIds::otherArea;
        other.setName(QStringLiteral("Foyer"));
        KXStrInfo at(guidToString(SceneIds::otherArea));
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, at.record(), other.record(), nullptr));
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 1);
        addAmp(SceneIds::rack, SceneIds::ampA, QStringLiteral("Left: Main"), QStringLiteral("ScnEight"), 1);
        addDevice(SceneIds::stage, SceneIds::otherArea, QStringLiteral("Stage"), QStringLiteral("ScnEight"), 12);
        // Amplifier numbers are handed over counting from one and shown counting from zero: the 1
        // given to ampA above appears in its row as "0:Left: Main".
        addAmp(SceneIds::stage, SceneIds::ampB, QStringLiteral("Right"), QStringLiteral("ScnEight"), 3);
        rackPath = path(SceneIds::rack);
        // Scene numbers do count from zero, so Intro shows as "00" and Finale as "05". addScene
        // gives back the scene's id as text, which is what a row's ColSceneGuid column is compared
        // with.
        intro = addScene(rackPath, 0, QStringLiteral("Intro"));
        finale = addScene(rackPath, 5, QStringLiteral("Finale"));
    }

    // A notification as the document would broadcast it for a scene.
    void notifyScene(SceneLinkWidget& widget, const GUID& event, const QString& at, const QString& scene, DWORD number)
    {
        // The record is made by hand and handed straight to the widget. The document itself is not
        // changed, so a test can report a store or a recall without performing one.
        KXScnInfo record;
        stringToGuid(scene, record.record()->id);
        record.record()->no = number;
        record.setName(QStringLiteral("Stored"));
        // The path is device path, slash, scene id, in lower case. It is kept in a named string
        // because utf16() points into that string's buffer, which has to last through the notify
        // call.
        const QString full = (at + QLatin1Char('/') + scene).toLower();
        widget.notify(&event, reinterpret_cast<LPCWSTR>(full.utf16()), int(kxScnRecordSize), record.record());
        // The widget acts on a notification from the event loop, so a check made before this would
        // still see the old row.
        settle();
    }

    QString rackPath;
    QString intro;
    QString finale;
};

TEST_F(SceneLinkNotify, ADeviceMovedIntoTheAreaGetsItsRowsAndLosesThemWhenMovedOut)
{
    SceneLinkWidget& widget = openWidget();
    EXPECT_FALSE(widget.findRow(path(SceneIds::stage)));
    moveDevice(SceneIds::stage, area);
    settle();
    CCustomCheckListItem* stage = widget.findRow(path(SceneIds::stage));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->text(SceneLinkWidget::ColId), "12");
    // No notification is sent for the amplifier itself. Its row has to come from the move of its
    // device, and the move back has to take it away again.
    EXPECT_TRUE(widget.findRow(path(SceneIds::stage, SceneIds::ampB)));
    moveDevice(SceneIds::stage, SceneIds::otherArea);
    settle();
    EXPECT_FALSE(widget.findRow(path(SceneIds::stage)));
    EXPECT_FALSE(widget.findRow(path(SceneIds::stage, SceneIds::ampB)));
    EXPECT_TRUE(widget.findRow(rackPath));
}

TEST_F(SceneLinkNotify, AnInsertedAreaIsShownAndTheShownAreaRemovedLeavesNoRow)
{
    SceneLinkWidget& widget = openWidget();
    KXAreaInfo hall;
    const GUID hallId = kxGuid("{A2EA5000-0000-4000-8000-000000000003}");
    hall.record()->id = hallId;
    hall.setName(QStringLiteral("Hall"));
    KXStrInfo at(guidToString(hallId));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Area, at.record(), hall.record(), nullptr));
    settle();
    // The widget switches to the inserted area by itself. The rack's rows go with the old area,
    // and the hall has no devices yet, hence the zero below.
    EXPECT_EQ(widget.shownArea().id, hallId);
    EXPECT_EQ(widget.listViewScene->topLevelItemCount(), 0);

    // Back in the foyer, whose removal rebuilds the list for it.
    KXAreaInfo foyer;
    foyer.record()->id = SceneIds::otherArea;
    ASSERT_TRUE(widget.setArea(*foyer.record()));
    ASSERT_TRUE(widget.findRow(path(SceneIds::stage)));
    // The stage leaves the foyer before the foyer is removed. The list rebuilt on the removal then
    // finds no device there and must end up empty, while the widget goes on naming the foyer as
    // its area.
    moveDevice(SceneIds::stage, area);
    settle();
    KXStrInfo foyerPath(guidToString(SceneIds::otherArea));
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Area, foyerPath.record(), foyer.record()));
    settle();
    EXPECT_EQ(widget.shownArea().id, SceneIds::otherArea);
    EXPECT_EQ(widget.listViewScene->topLevelItemCount(), 0);
}

TEST_F(SceneLinkNotify, AnotherUserTakesTheRightsOfHisOwnRole)
{
    SceneLinkWidget& widget = openWidget();
    EXPECT_TRUE(widget.editRight());
    // The role written here carries 0x2, which gives no edit right. The rewrite to 0x3 further
    // down does give it, so the lowest bit is what makes the difference.
    logOnWithRights(0x2);
    settle();
    EXPECT_FALSE(widget.editRight());
    EXPECT_FALSE(widget.checkBoxAllSelect->isEnabled());
    // The same user once his role may edit.
    KXRoleInfo role;
    KXStrInfo roleNumber(QStringLiteral("1"));
    // The role is read before it is changed, so that writing it back alters its security field and
    // leaves the rest of the record as stored.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
    role.record()->security = 0x3;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), role.record()));
    KXCurInfo current;
    current.record()->user.id = SceneIds::operatorUser;
    current.record()->flags = 0x08;
    const GUID changed = DocGuid::CurrentState;
    // The user stays the same, so no new log-on announces the changed role. The notification is
    // sent by hand to make the widget look up the rights again.
    widget.notify(&changed, nullptr, int(kxCurRecordSize), current.record());
    settle();
    EXPECT_TRUE(widget.editRight());
    // The rights before are not kept for a role that cannot be read.
    KXAreaInfo nowhere;
    widget.setArea(*nowhere.record());
    // The very notification that granted the right above must now withdraw it. A right remembered
    // from the earlier lookup would leave editRight() true here.
    widget.notify(&changed, nullptr, int(kxCurRecordSize), current.record());
    settle();
    EXPECT_FALSE(widget.editRight());
}

TEST_F(SceneLinkNotify, InsertedAndRemovedDevicesAndAmplifiersComeAndGo)
{
    SceneLinkWidget& widget = openWidget();
    const QString drum = QStringLiteral("{DE500000-0000-4000-8000-000000000007}");
    // Device and amplifier are both inserted before the one settle below, so two notifications are
    // waiting when the event loop runs, and the amplifier's row needs the device's row as its
    // parent.
    addDevice(drum, area, QStringLiteral("Drums"), QStringLiteral("ScnEight"), 7);
    const QString extra = QStringLiteral("{A5500000-0000-4000-8000-00000000000C}");
    addAmp(drum, extra, QStringLiteral("Sub"), QStringLiteral("ScnEight"), 4);
    settle();
    ASSERT_TRUE(widget.findRow(path(drum)));
    CCustomCheckListItem* sub = widget.findRow(path(drum, extra));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->text(SceneLinkWidget::ColName), "3:Sub");

    KXAmpInfo amp;
    stringToGuid(extra, amp.record()->id);
    // The amplifier is removed under device path and amplifier id, the device further down under
    // its bare id. The KXStrInfo temporary lives to the end of the full expression, so its record
    // stays valid during the call.
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Amplifier, KXStrInfo(path(drum, extra)).record(), amp.record()));
    settle();
    EXPECT_FALSE(widget.findRow(path(drum, extra)));
    KXDevInfo device;
    stringToGuid(drum, device.record()->id);
    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, KXStrInfo(drum).record(), device.record()));
    settle();
    EXPECT_FALSE(widget.findRow(path(drum)));
}

TEST_F(SceneLinkNotify, TheSceneNumberRangeFollowsInsertedDevicesAsAFullCountWould)
{
    SceneLinkWidget& widget = openWidget();
    // The maximum is the highest scene number, one less than the scene count: ScnEight has eight
    // scenes, 0 to 7.
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 7);
    // An area without devices leaves the range as it was; the first device
    // inserted there sets it to its own model's, lower ones after it leave it.
    KXAreaInfo empty;
    empty.record()->id = SceneIds::otherArea;
    // Moving the stage out of the foyer is what makes the foyer an area without devices for the
    // setArea below.
    moveDevice(SceneIds::stage, area);
    settle();
    widget.setArea(*empty.record());
    ASSERT_EQ(widget.listViewScene->topLevelItemCount(), 0);
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 7);

    struct Case {
        const char* id;
        const char* model;
        int maximum;
    };
    // The old maximum of 7 must not count as a device's: the first ScnFour brings it down to 3.
    // NoScenes then leaves 3, ScnEight raises it to 7, and the second ScnFour leaves 7.
    const Case cases[] = {{"{DE500000-0000-4000-8000-000000000021}", "ScnFour", 3},
                          {"{DE500000-0000-4000-8000-000000000022}", "NoScenes", 3},
                          {"{DE500000-0000-4000-8000-000000000023}", "ScnEight", 7},
                          {"{DE500000-0000-4000-8000-000000000024}", "ScnFour", 7}};
    // The four cases take the numbers 20 to 23, and the late device further down gets 24.
    WORD number = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        addDevice(QLatin1String(c.id), SceneIds::otherArea, QStringLiteral("New"), QLatin1String(c.model), number++);
        settle();
        ASSERT_TRUE(widget.findRow(path(QLatin1String(c.id))));
        EXPECT_EQ(widget.spinBoxSceneNo->maximum(), c.maximum);
    }
    // A removal counts again, and a device inserted after it starts from there.
    widget.removeRow(path(QLatin1String(cases[2].id)));
    // The ScnEight row was the one that held the range at 7. Two ScnFour rows and one NoScenes row
    // are left, so a fresh count gives 3.
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 3);
    addDevice(QStringLiteral("{DE500000-0000-4000-8000-000000000025}"), SceneIds::otherArea, QStringLiteral("Late"),
              QStringLiteral("NoScenes"), number);
    settle();
    EXPECT_EQ(widget.spinBoxSceneNo->maximum(), 3);
}

TEST_F(SceneLinkNotify, AStoredSceneOfTheCurrentSceneModeIsBoldUnlessItIsTheStoredItem)
{
    addSceneLink(1, QStringLiteral("Opening"));
    // Intro is the item stored for the rack in link 1. The bold checks below measure the row's
    // scene against it.
    addSceneLinkItem(1, rackPath, intro);
    SceneLinkWidget& widget = openWidget();
    const SceneLinkItemMap items{{rackPath, intro}};
    widget.loadSceneLink(1, &items);
    widget.radioButtonCurrentScene->setChecked(true);
    // Loading the link and switching the mode may have reported to the host already. Clearing the
    // list leaves just the reports caused by the notifications below.
    host->storeBold.clear();

    // Finale differs from the stored Intro, so the row takes it and turns bold. The recall of
    // Intro below brings the row back to the stored item and ends the bold, which the host hears
    // as true, then false.
    notifyScene(widget, DocGuid::SceneStore, rackPath, finale, 5);
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), finale);
    EXPECT_TRUE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    notifyScene(widget, DocGuid::SceneRecall, rackPath, intro, 0);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), intro);
    EXPECT_FALSE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    EXPECT_EQ(host->storeBold, QList<bool>({true, false}));

    // An unchecked row in that mode keeps its scene.
    rack->setOn(false);
    // This is the same notification that changed the row at the start of the test. With the row
    // unchecked, Intro has to stay.
    notifyScene(widget, DocGuid::SceneStore, rackPath, finale, 5);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColSceneGuid), intro);
}

TEST_F(SceneLinkNotify, ASceneItemOfAnotherLinkOrAreaChangesNoRow)
{
    addSceneLink(1, QStringLiteral("Opening"));
    addSceneLink(2, QStringLiteral("Interval"));
    SceneLinkWidget& widget = openWidget();
    widget.loadSceneLink(1, nullptr);
    host->storeBold.clear();
    CCustomCheckListItem* rack = widget.findRow(rackPath);

    // Link 1 is loaded, so an item stored for the same device in link 2 must leave the rack's row
    // at its dashes.
    addSceneLinkItem(2, rackPath, finale);
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    // The same link number in another area.
    KXSLinkItemInfo item;
    stringToGuid(finale, item.record()->scene);
    const GUID inserted = kxGuid("{A36EC759-CDD8-4132-BF52-7E3D0800BE28}");
    // An item's path is area, link number and device path. The number 1 and the device match what
    // is shown here, so the leading area is the one part that can tell the widget to ignore it.
    const QString foreign = guidToString(SceneIds::otherArea) + QStringLiteral("/1/") + rackPath;
    widget.notify(&inserted, reinterpret_cast<LPCWSTR>(foreign.utf16()), int(kxSLinkItemRecordSize), item.record());
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
    EXPECT_TRUE(host->storeBold.isEmpty());

    // The counterpart to both cases above: an item of the loaded link does reach the row. It shows
    // that the silence before came from the link and the area, and that items are followed at all.
    addSceneLinkItem(1, rackPath, finale);
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "05 : Finale");
    EXPECT_FALSE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    EXPECT_EQ(host->storeBold, QList<bool>{false});
}

TEST_F(SceneLinkNotify, SceneChangesFollowTheRowsThatShowTheScene)
{
    SceneLinkWidget& widget = openWidget();
    const SceneLinkItemMap items{{rackPath, intro}};
    widget.loadSceneLink(1, &items);
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    KXScnInfo renamed;
    stringToGuid(intro, renamed.record()->id);
    // The record gets a new name but no number, so it keeps 0, which is also Intro's number. The
    // row therefore reads "00 : Doors", and as the scene is still the stored item it is not bold.
    renamed.setName(QStringLiteral("Doors"));
    const QString at = (rackPath + QLatin1Char('/') + intro).toLower();
    widget.notify(&DocGuid::SceneSet, reinterpret_cast<LPCWSTR>(at.utf16()), int(kxScnRecordSize), renamed.record());
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "00 : Doors");
    EXPECT_FALSE(SceneLinkWidget::isBold(rack, SceneLinkWidget::ColScene));
    notifyScene(widget, DocGuid::SceneDeleted, rackPath, intro, 0);
    EXPECT_EQ(rack->text(SceneLinkWidget::ColScene), "---");
}

TEST_F(SceneLinkNotify, TheIdPreferenceSwitchedTwiceRestoresEveryIdText)
{
    SceneLinkWidget& widget = openWidget();
    CCustomCheckListItem* rack = widget.findRow(rackPath);
    CCustomCheckListItem* left = widget.findRow(path(SceneIds::rack, SceneIds::ampA));
    const GUID preferences = DocGuid::AppPreferences;
    setHexIds(true);
    // The preference notification has neither path nor record. The widget has to read the new
    // setting for itself.
    widget.notify(&preferences, nullptr, 0, nullptr);
    settle();
    EXPECT_TRUE(widget.hexIds());
    // Both texts are made anew in hexadecimal with two digits and an h: device number 1 becomes
    // "01h", and the amplifier's 0 becomes "00h" before its name.
    EXPECT_EQ(rack->text(SceneLinkWidget::ColId), "01h");
    EXPECT_EQ(left->text(SceneLinkWidget::ColName), "00h:Left: Main");
    // The setting already in force changes nothing.
    widget.notify(&preferences, nullptr, 0, nullptr);
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColId), "01h");
    setHexIds(false);
    widget.notify(&preferences, nullptr, 0, nullptr);
    settle();
    EXPECT_EQ(rack->text(SceneLinkWidget::ColId), "1");
    EXPECT_EQ(left->text(SceneLinkWidget::ColName), "0:Left: Main");
}

TEST_F(SceneLinkNotify, ARecordOfTheWrongSizeOrAnUnknownChangeIsPassedOver)
{
    SceneLinkWidget& widget = openWidget();
    KXDevInfo device;
    stringToGuid(SceneIds::stage, device.record()->id);
    // The record names the shown area, so if it were accepted in spite of its size the stage would
    // get a row. That makes the missing row below a real check.
    device.record()->area = area;
    const GUID changed = DocGuid::DeviceChanged;
    const QString at = SceneIds::stage;
    // The size given is 12 instead of the record's own. Such a call returns 0, as does the unknown
    // event below, and nothing may follow later from the event loop either, which is why the rows
    // are checked after a settle.
    EXPECT_EQ(widget.notify(&changed, reinterpret_cast<LPCWSTR>(at.utf16()), 12, device.record()), 0);
    const GUID unknown = kxGuid("{01234567-89AB-4CDE-8F01-23456789ABCD}");
    EXPECT_EQ(widget.notify(&unknown, nullptr, 0, nullptr), 0);
    settle();
    EXPECT_FALSE(widget.findRow(path(SceneIds::stage)));
    EXPECT_EQ(widget.listViewScene->topLevelItemCount(), 1);
}

TEST_F(SceneLinkNotify, AConnectionStateChangeChangesTheRowsPicture)
{
    SceneLinkWidget& widget = openWidget();
    CCustomCheckListItem* left = widget.findRow(path(SceneIds::rack, SceneIds::ampA));
    // An icon's cache key changes when its content is replaced, so two keys tell whether the row
    // was given another picture without comparing pixels.
    const qint64 before = left->icon(0).cacheKey();
    setState(path(SceneIds::rack, SceneIds::ampA), 3);
    settle();
    EXPECT_NE(left->icon(0).cacheKey(), before);
    EXPECT_FALSE(left->icon(0).isNull());
}

// Everything a row shows and holds, row by row in list order.
QStringList rowsOf(SceneLinkWidget& widget)
{
    QStringList rows;
    for (CCustomCheckListItem* row : widget.allRows()) {
        QStringList texts;
        for (int column = 0; column < SceneLinkWidget::ColumnCount; ++column)
            texts << row->text(column);
        // The icon goes in as a hash of its pixels at size 16. Two widgets may hold equal pictures
        // under different cache keys, so the keys would not do for a comparison.
        const QImage icon = row->icon(SceneLinkWidget::ColName).pixmap(16).toImage();
        texts << QString::number(row->isOn()) << QString::number(row->isExpanded())
              << QString::number(SceneLinkWidget::isBold(row, SceneLinkWidget::ColScene))
              << QString::number(row->isSelected()) << QString::number(qHashBits(icon.constBits(), icon.sizeInBytes()));
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// A change of the document, as the held notifications' kinds come.
struct HeldCase {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // It takes the base fixture since SceneLinkHeld is declared after this struct and is itself
    // parameterised by it.
    void (*change)(SceneLinkNotify& fixture);
};

// The using declarations make inherited fixture members public. The lambdas in the table of cases
// are not members of the fixture and could not reach them otherwise.
class SceneLinkHeld : public SceneLinkNotify, public ::testing::WithParamInterface<HeldCase> {
public:
    using SceneLinkNotify::addAmp;
    using SceneLinkNotify::addDevice;
    using SceneLinkNotify::addScene;
    using SceneLinkNotify::addSceneLink;
    using SceneLinkNotify::addSceneLinkItem;
    using SceneLinkNotify::area;
    using SceneLinkNotify::intro;
    using SceneLinkNotify::list;
    using SceneLinkNotify::moveDevice;
    using SceneLinkNotify::path;
    using SceneLinkNotify::rackPath;
    using SceneLinkNotify::setHexIds;
    using SceneLinkNotify::setState;
};

const QString drum = QStringLiteral("{DE500000-0000-4000-8000-000000000007}");
const QString sub = QStringLiteral("{A5500000-0000-4000-8000-00000000000C}");

SceneLinkHeld& held(SceneLinkNotify& fixture)
{
    // The cast is valid because the parameterised test below passes itself, and it is a
    // SceneLinkHeld. Handing in a plain SceneLinkNotify would be undefined behaviour.
    return static_cast<SceneLinkHeld&>(fixture);
}

const HeldCase heldCases[] = {
    {"DevicesCome",
     [](SceneLinkNotify& f) {
         held(f).addDevice(drum, held(f).area, QStringLiteral("Drums"), QStringLiteral("ScnEight"), 7, 2);
         held(f).addAmp(drum, sub, QStringLiteral("Sub"), QStringLiteral("ScnEight"), 4, 3);
         held(f).moveDevice(SceneIds::stage, held(f).area);
     }},
    {"ADeviceGoes",
     [](SceneLinkNotify& f) {
         KXDevInfo device;
         stringToGuid(SceneIds::rack, device.record()->id);
         // A failed assertion here leaves the lambda but not the test that called it, which then
         // goes on to its comparisons.
         ASSERT_TRUE(removeDocRecord(held(f).list.get(), &DocGuid::Device, KXStrInfo(SceneIds::rack).record(),
                                     device.record()));
     }},
    {"StatesChangeTheLastCounts",
     [](SceneLinkNotify& f) {
         // Three states for the same amplifier arrive in a row, 3, then 0, then 2. A panel
         // catching up later has to end at 2, whatever it does with the earlier ones.
         for (DWORD state : {3u, 0u, 2u})
             held(f).setState(held(f).path(SceneIds::rack, SceneIds::ampA), state);
         held(f).setState(held(f).path(SceneIds::rack), 0);
     }},
    {"ADeviceComesAndItsStateChanges",
     [](SceneLinkNotify& f) {
         // The state is for a device whose row the hidden panel has not made yet, so catching up
         // must give the new row its later state too.
         held(f).addDevice(drum, held(f).area, QStringLiteral("Drums"), QStringLiteral("ScnEight"), 7, 1);
         held(f).setState(held(f).path(drum), 3);
     }},
    {"ScenesChange",
     [](SceneLinkNotify& f) {
         held(f).addSceneLink(1, QStringLiteral("Opening"));
         held(f).addSceneLinkItem(1, held(f).rackPath, held(f).intro);
         // Number 5 already has the scene Finale from SetUp, so this case stores to a number in
         // use.
         held(f).addScene(held(f).rackPath, 5, QStringLiteral("Finale again"));
     }},
    {"TheIdDisplaySwitches", [](SceneLinkNotify& f) { held(f).setHexIds(true); }},
};

TEST_P(SceneLinkHeld, AHiddenPanelShownLaterHasTheRowsOfOneShownAllAlong)
{
    SceneLinkDlg& shownDlg = openLinkDlg();
    shownDlg.show();
    shownDlg.pushButtonDetail->setChecked(true);
    SceneLinkWidget& shown = *shownDlg.linkWidget();
    ASSERT_TRUE(shown.isVisible());
    // The second dialog works on the same document but stays hidden. It is declared before the
    // guard further down, and that order matters when the test ends.
    SceneLinkDlg dlg;
    ASSERT_TRUE(dlg.initialize(gate.get()));
    const auto forward = sink1.onNotify;
    // Wraps the sink's handler: the first dialog is served as before, then the second is handed
    // the same notification within the same call. A null path is passed on as null, not as an
    // empty string.
    sink1.onNotify = [forward, &dlg](const Note& note) {
        forward(note);
        GUID event{};
        stringToGuid(note.event, event);
        dlg.notifyDocument(event, note.pathIsNull ? nullptr : reinterpret_cast<LPCWSTR>(note.path.utf16()), note.size,
                           note.dataPointer);
    };
    // The handler holds dlg by reference. Locals are destroyed in reverse order, so the guard puts
    // the old handler back before dlg is gone, also when a failed assertion leaves the test early.
    const auto restore = qScopeGuard([this, forward] { sink1.onNotify = forward; });
    settle();
    SceneLinkWidget& hidden = *dlg.linkWidget();
    const QStringList before = rowsOf(shown);
    // Both panels must start with equal rows, or a difference found later would say nothing about
    // the held change.
    ASSERT_EQ(rowsOf(hidden), before);

    GetParam().change(*this);
    settle();
    const QStringList after = rowsOf(shown);
    EXPECT_EQ(rowsOf(hidden), before) << "a hidden panel waits";
    dlg.resize(shownDlg.size());
    dlg.show();
    dlg.pushButtonDetail->setChecked(true);
    ASSERT_TRUE(hidden.isVisible());
    // There is no settle between opening the panel and this check. The rows must be up to date as
    // soon as it is visible, not after another turn of the event loop.
    EXPECT_EQ(rowsOf(hidden), after);
    dlg.resize(shownDlg.size());
    settle();
    // The grabs compare what is painted, including things rowsOf does not record. They need equal
    // sizes, hence the resize repeated after the detail part was opened.
    EXPECT_EQ(hidden.grab().toImage(), shown.grab().toImage());

    // Shown, both follow live.
    setState(path(SceneIds::stage), 3);
    // In the case where the stage has already come into the area, this move changes nothing and
    // the new state must make the difference. In the others, the move brings the stage's rows.
    moveDevice(SceneIds::stage, area);
    settle();
    EXPECT_NE(rowsOf(shown), after);
    EXPECT_EQ(rowsOf(hidden), rowsOf(shown));
}

// The case's name becomes the end of the test's name, so names in the table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, SceneLinkHeld, ::testing::ValuesIn(heldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

} // namespace
