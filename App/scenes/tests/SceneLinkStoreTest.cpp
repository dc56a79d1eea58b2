// The scene link manager's operations on the real document with the real
// Link Setup panel: store with and without the amplifiers' scenes, the
// overwrite question, recall, copy and paste, and the members an operation
// waits for.
#include "SceneTestSupport.h"

#include "CustomCheckListItem.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SceneEvents.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QSignalSpy>

namespace {

using Op = SceneLinkDlg::SLinkOperation;

// Clicks the scene link dialog's buttons and compares what the document then holds with the
// dialog's cached link and its current operation. The fixture gives it one device with two
// amplifiers and a second device with a smaller model. A typical test adds scenes and links, opens
// the dialog, selects a row, lines up the answers for the modal boxes and clicks. The click starts
// the operation, and settle() then delivers the queued announcements that carry it back to Idle. A
// check placed between the click and settle() therefore sees the operation half done, and one
// placed after it sees the result.
class SceneLinkStore : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so the
        // failure has to be checked before the list and area are used.
        if (HasFatalFailure())
            return;
        // Offline devices: the document keeps the scenes itself and the
        // overwrite question needs no address.
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 26, 0);
        // The boxes count amplifiers from 0: the ones added here as 1 and 2 appear as "0:Left" and
        // "1:Right" in the expected texts, while the device keeps its 26.
        addAmp(SceneIds::rack, SceneIds::ampA, QStringLiteral("Left"), QStringLiteral("ScnEight"), 1, 0);
        addAmp(SceneIds::rack, SceneIds::ampB, QStringLiteral("Right"), QStringLiteral("ScnEight"), 2, 0);
        addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 3, 0);
        // Rack and left belong to the same device but are two separate members: one path names the
        // device's own scenes, the other those of one amplifier. A link over this fixture can so
        // have up to four members.
        rack = path(SceneIds::rack);
        left = path(SceneIds::rack, SceneIds::ampA);
        right = path(SceneIds::rack, SceneIds::ampB);
        stage = path(SceneIds::stage);
    }

    // The link's members in the document: member key -> scene GUID text.
    QMap<QString, QString> members(DWORD link)
    {
        // A failed read and a link without members both give an empty map, so a test that expects
        // no members also checks title() to know whether the link exists. The map keeps its keys
        // in ascending order, which is why expected key lists are sorted before they are compared.
        QMap<QString, QString> found;
        KXSLinkItemData items;
        KXStrInfo at(guidToString(area) + QLatin1Char('/') + QString::number(link));
        if (!getDocRecords(list.get(), &DocGuid::SceneLinkItem, at.record(), items.list()))
            return found;
        for (ULONG i = 0; i < items.count(); ++i)
            found.insert(guidToString(items.items()[i].device) + QLatin1Char('/') + guidToString(items.items()[i].amp),
                         guidToString(items.items()[i].scene));
        return found;
    }

    QString title(DWORD link)
    {
        KXSLinkInfo record;
        KXStrInfo at(guidToString(area) + QLatin1Char('/') + QString::number(link));
        if (!getDocRecord(list.get(), &DocGuid::SceneLink, at.record(), record.record()))
            return QStringLiteral("<none>");
        return wideToString(record.record()->label);
    }

    // What a user does in the Link Setup panel: "---" chosen for the rows.
    void unassign(SceneLinkDlg& dlg, const QStringList& rows)
    {
        // Entry 0 of the scene box is "---". The row is made current and pressed in its scene
        // column before the entry is chosen, in the order a user's clicks would arrive. Tests
        // select the link's row first, then change its assignments here. A path without a row ends
        // this helper with a fatal failure, but the calling test runs on.
        SceneLinkWidget& widget = *dlg.linkWidget();
        for (const QString& at : rows) {
            CCustomCheckListItem* row = widget.findRow(at);
            ASSERT_TRUE(row) << at.toStdString();
            widget.listViewScene->setCurrentItem(row);
            widget.listViewScene_pressed(row, SceneLinkWidget::ColScene);
            widget.cmbScene_activated(0);
        }
    }

    void select(SceneLinkDlg& dlg, DWORD number) { dlg.listViewSceneLink->setCurrentItem(dlg.row(number)); }

    [[nodiscard]] QStringList writesOf(const GUID& type) const
    {
        // The gate notes a write as "<type>|<path>". The type is cut off and the path is put in
        // upper case, so that a difference in the case of GUID text does not matter; callers
        // convert their expected paths in the same way.
        QStringList paths;
        const QString prefix = guidToString(type) + QLatin1Char('|');
        for (const QString& write : std::as_const(gate->writes)) {
            if (write.startsWith(prefix))
                paths << write.mid(prefix.size()).toUpper();
        }
        return paths;
    }

    QString rack, left, right, stage;
};

TEST_F(SceneLinkStore, AStoreOnAnEmptyRowWithTheBoxOffAsksTheTitleAndLinksOnlyExistingScenes)
{
    // Only the left amplifier and the stage own a scene 2. The rack and the right amplifier have
    // none, so the link must end up with exactly two members.
    const QString a2 = addScene(left, 2, QStringLiteral("A2"));
    const QString s2 = addScene(stage, 2, QStringLiteral("S2"));
    SceneLinkDlg& dlg = openLinkDlg();
    dlg.checkBoxStore->setChecked(false);
    select(dlg, 2);
    {
        SceneModalAnswers answers({SceneModalAnswers::enter(QStringLiteral("Evening"))});
        dlg.pushButtonStore->click();
        // The operation is set within the click itself, before an announcement has been delivered.
        EXPECT_EQ(dlg.operation(), Op::StoreNewLinkOnly);
        settle();
        // The proposed title is built from the row's number with two digits, and comparing the
        // whole list also proves that no second question came up.
        EXPECT_EQ(answers.seen, QStringList{"input:Enter name for Scene 02 :=Scene 02"});
    }
    EXPECT_EQ(title(2), "Evening");
    EXPECT_EQ(members(2), (QMap<QString, QString>{{left, a2}, {stage, s2}}));
    EXPECT_EQ(dlg.cachedLink(2)->items, members(2));
    EXPECT_TRUE(storedScenes(right).isEmpty()) << "nothing is stored with the box off";
    EXPECT_EQ(dlg.operation(), Op::Idle);
    EXPECT_EQ(dlg.row(2)->text(SceneLinkDlg::ColTitle), "Evening");

    // A cancelled title writes nothing.
    select(dlg, 3);
    {
        SceneModalAnswers answers({SceneModalAnswers::reject()});
        dlg.pushButtonStore->click();
        settle();
        EXPECT_EQ(answers.seen.size(), 1);
    }
    EXPECT_EQ(title(3), "<none>");
    // The cache must not keep an entry for the cancelled row, or the dialog would treat it as
    // holding a link.
    EXPECT_FALSE(dlg.cachedLink(3));
    EXPECT_EQ(dlg.operation(), Op::Idle);
}

TEST_F(SceneLinkStore, AStoreOnAnEmptyRowWithTheBoxOnStoresScenesNamedAfterTheLink)
{
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 4);
    // With its row at "---" the rack must get neither a scene nor a place in the link, which the
    // checks on storedScenes(rack) and members(4) confirm.
    unassign(dlg, {rack});
    {
        SceneModalAnswers answers({SceneModalAnswers::enter(QStringLiteral("Night"))});
        dlg.pushButtonStore->click();
        EXPECT_EQ(dlg.operation(), Op::StoreNewWithScenes);
        // Three rounds of announcements: the link, its scenes' stores, and
        // the members those write.
        for (int round = 0; round < 3; ++round)
            settle();
        EXPECT_EQ(answers.seen.size(), 1);
    }
    EXPECT_EQ(title(4), "Night");
    // The text is the scene's name, a bar and its flags in hexadecimal, so "Night|0" is a scene
    // without flags. The amplifiers take the link's number 4, while the stage, whose numbers end
    // at 3, takes 3.
    EXPECT_EQ(storedScenes(left).value(4), "Night|0");
    EXPECT_EQ(storedScenes(right).value(4), "Night|0");
    EXPECT_EQ(storedScenes(stage).value(3), "Night|0");
    EXPECT_TRUE(storedScenes(rack).isEmpty());
    QStringList linked{left, right, stage};
    linked.sort();
    EXPECT_EQ(members(4).keys(), linked);
    EXPECT_EQ(dlg.cachedLink(4)->items, members(4));
    EXPECT_EQ(dlg.operation(), Op::Idle);
}

TEST_F(SceneLinkStore, AStoreWithTheBoxOnAndNothingAssignedMakesTheLinkWithoutMembers)
{
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 5);
    // With no row assigned there is no scene store to wait for, so the operation has to finish on
    // the link's own announcement.
    unassign(dlg, {rack, left, right, stage});
    SceneModalAnswers answers({SceneModalAnswers::enter(QStringLiteral("Empty"))});
    dlg.pushButtonStore->click();
    settle();
    // The title proves that the link was written; the empty member map below would look the same
    // without a link.
    EXPECT_EQ(title(5), "Empty");
    EXPECT_TRUE(members(5).isEmpty());
    EXPECT_TRUE(storedScenes(left).isEmpty());
    EXPECT_EQ(dlg.operation(), Op::Idle);
}

TEST_F(SceneLinkStore, StoringNewScenesOnALinkAsksNothingAndTheMembersFollowTheirStores)
{
    addSceneLink(7, QStringLiteral("Seven"));
    // The overwrite question is switched on, yet none may appear: no device has a scene here, so
    // nothing would be overwritten.
    setConfirmSceneStore(true);
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 7);
    // The button is made bold beforehand so that the check after the store can show that a
    // finished store clears it.
    emit dlg.linkWidget()->setStoreButtonBold(true);
    QSignalSpy stored(&dlg, &SceneLinkDlg::setSceneLinkStore);
    SceneModalAnswers answers;
    dlg.pushButtonStore->click();
    EXPECT_EQ(dlg.operation(), Op::StoreWithScenes);
    // One member is awaited for each assigned row: rack, left, right and stage. The link gets a
    // member once the store of its scene has been announced, so the list must be full now and
    // empty after settle().
    EXPECT_EQ(dlg.awaitedMembers().size(), 4);
    settle();
    EXPECT_TRUE(answers.seen.isEmpty()) << answers.seen.join(';').toStdString();
    // On an existing link the new scenes are named after their own number and not after the link's
    // title "Seven".
    EXPECT_EQ(storedScenes(left).value(7), "Scene 07|0");
    EXPECT_EQ(storedScenes(right).value(7), "Scene 07|0");
    // The stage's model has four scenes: its last one stands for 7.
    EXPECT_EQ(storedScenes(stage).value(3), "Scene 03|0");
    const QMap<QString, QString> written = members(7);
    QStringList everyRow{rack, left, right, stage};
    everyRow.sort();
    EXPECT_EQ(written.keys(), everyRow);
    EXPECT_EQ(dlg.cachedLink(7)->items, written);
    EXPECT_EQ(dlg.operation(), Op::Idle);
    EXPECT_TRUE(dlg.awaitedMembers().isEmpty());
    EXPECT_FALSE(dlg.storeButtonBold());
    // The signal must come once for the whole link, not once per member, and carries the link's
    // number and title.
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.first().at(0).value<DWORD>(), 7u);
    EXPECT_EQ(stored.first().at(1).toString(), "Seven");
}

TEST_F(SceneLinkStore, AProtectedSceneChosenProtectedIsWrittenNotStoredAndLeftOutOfTheQuestion)
{
    addSceneLink(7, QStringLiteral("Seven"));
    // Flag 0x1 marks the scene as protected. The rack gets no scene at all, so its store creates
    // one and has nothing to ask about; that leaves right and stage for the question.
    const QString guarded = addScene(left, 7, QStringLiteral("Guarded"), 0x1);
    const QString open = addScene(right, 7, QStringLiteral("Open"));
    const QString last = addScene(stage, 3, QStringLiteral("Last"));
    addSceneLinkItem(7, left, guarded);
    addSceneLinkItem(7, right, open);
    addSceneLinkItem(7, stage, last);
    setConfirmSceneStore(true);
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 7);
    // One spy serves both halves of the test: its count must still be 0 after the cancelled store
    // and reach 1 after the confirmed one.
    QSignalSpy stored(&dlg, &SceneLinkDlg::setSceneLinkStore);

    // Cancelled: nothing written, nothing reported to the main window.
    gate->writes.clear();
    {
        SceneModalAnswers answers({SceneModalAnswers::click(QStringLiteral("Cancel"))});
        dlg.pushButtonStore->click();
        settle();
        ASSERT_EQ(answers.seen.size(), 1);
        // The device-level scene shows the device alone; the protected one
        // is not stored over and so not listed.
        EXPECT_TRUE(answers.seen.first().startsWith(
            "textbox:Scene will be overwritten.\nAre you sure?|3:Stage\n26:Rack - 1:Right\n"))
            << answers.seen.first().toStdString();
    }
    EXPECT_TRUE(gate->writes.isEmpty()) << gate->writes.join(';').toStdString();
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(dlg.operation(), Op::Idle);

    {
        SceneModalAnswers answers({SceneModalAnswers::click(QStringLiteral("OK"))});
        dlg.pushButtonStore->click();
        settle();
        EXPECT_EQ(answers.seen.size(), 1);
    }
    const QString guardedPath = (left + QLatin1Char('/') + guarded).toUpper();
    // The protected scene goes out as a Scene write, which is not a SceneStore, so its stored
    // settings are not replaced. The right amplifier's scene is stored under its old identifier,
    // and the link's member for it therefore stays valid.
    EXPECT_TRUE(writesOf(DocGuid::Scene).contains(guardedPath));
    EXPECT_FALSE(writesOf(DocGuid::SceneStore).contains(guardedPath));
    EXPECT_TRUE(writesOf(DocGuid::SceneStore).contains((right + QLatin1Char('/') + open).toUpper()));
    EXPECT_EQ(members(7).value(left), guarded);
    EXPECT_EQ(members(7).value(right), open);
    EXPECT_TRUE(members(7).contains(rack));
    EXPECT_EQ(dlg.operation(), Op::Idle);
    EXPECT_EQ(stored.count(), 1);
}

TEST_F(SceneLinkStore, AStoreOverAReadOnlySceneIsRefusedWithItsReasonAndWritesNothing)
{
    // Scene 01 of the left amplifier is its fixed start-up scene: protected
    // and read only, as the shipped models describe it.
    const QString startup = addScene(left, 1, QStringLiteral("Startup"), 0x30003);
    addSceneLink(2, QStringLiteral("Two"));
    const QString fixedTwo = addScene(right, 2, QStringLiteral("Fixed"), 0x30003);
    SceneLinkDlg& dlg = openLinkDlg();
    QSignalSpy stored(&dlg, &SceneLinkDlg::setSceneLinkStore);
    const QString refusal = QStringLiteral("textbox:A read-only scene cannot be stored over.\n"
                                           "Choose another scene for it in Link Setup.|");

    // The line holds the entry expected after the common refusal text: device, amplifier, scene
    // number and scene name of the scene that blocks the store.
    struct Case {
        const char* what;
        DWORD link;
        QString line;
    };
    // Row 1 has no link, so a title box opened too early would be the first thing seen and fail
    // the comparison. Row 2 has a link without members. In both cases the other rows could be
    // stored, but one read-only scene must stop the whole operation.
    const Case cases[] = {
        {"an empty row: refused before its title is asked", 1, QStringLiteral("26:Rack - 0:Left : 01 : Startup\n")},
        {"a row with a link", 2, QStringLiteral("26:Rack - 1:Right : 02 : Fixed\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(dlg, c.link);
        gate->writes.clear();
        {
            SceneModalAnswers answers({SceneModalAnswers::click(QStringLiteral("OK"))});
            dlg.pushButtonStore->click();
            // As many rounds as a successful store gets, so that a write made late in the chain
            // would show up as well.
            for (int round = 0; round < 3; ++round)
                settle();
            ASSERT_EQ(answers.seen.size(), 1) << answers.seen.join(';').toStdString();
            EXPECT_EQ(answers.seen.first(), refusal + c.line);
        }
        EXPECT_TRUE(gate->writes.isEmpty()) << gate->writes.join(';').toStdString();
        EXPECT_EQ(dlg.operation(), Op::Idle);
    }
    EXPECT_EQ(title(1), "<none>");
    EXPECT_TRUE(members(2).isEmpty());
    EXPECT_EQ(storedScenes(left).value(1), "Startup|30003");
    EXPECT_EQ(storedScenes(right).value(2), "Fixed|30003");
    EXPECT_EQ(stored.count(), 0) << "the main window is not told of a store that did not happen";
    (void)startup;
    (void)fixedTwo;

    // Another scene chosen for the read-only one is stored as chosen.
    select(dlg, 1);
    SceneLinkWidget& widget = *dlg.linkWidget();
    CCustomCheckListItem* row = widget.findRow(left);
    ASSERT_TRUE(row);
    widget.listViewScene->setCurrentItem(row);
    widget.listViewScene_pressed(row, SceneLinkWidget::ColScene);
    // Entry 0 is "---" and the scenes follow from number 0, so entry 6 stands for scene 05. That
    // is the number found in the document further down, while the read-only scene 01 stays as it
    // was.
    widget.cmbScene_activated(6);
    {
        SceneModalAnswers answers({SceneModalAnswers::enter(QStringLiteral("One"))});
        dlg.pushButtonStore->click();
        for (int round = 0; round < 3; ++round)
            settle();
        EXPECT_EQ(answers.seen.size(), 1) << answers.seen.join(';').toStdString();
    }
    EXPECT_EQ(title(1), "One");
    EXPECT_EQ(storedScenes(left).value(5), "One|0");
    EXPECT_EQ(storedScenes(left).value(1), "Startup|30003");
    EXPECT_EQ(dlg.operation(), Op::Idle);
}

TEST_F(SceneLinkStore, RecallWritesTheCachedLinkAndItsAnnouncementSelectsTheRow)
{
    addSceneLink(4, QStringLiteral("Four"));
    SceneLinkDlg& dlg = openLinkDlg();
    // Row 5 holds no link, so the click must end without a write.
    select(dlg, 5);
    gate->writes.clear();
    dlg.pushButtonRecall->click();
    EXPECT_TRUE(gate->writes.isEmpty()) << "an empty row recalls nothing";
    select(dlg, 4);
    dlg.pushButtonRecall->click();
    // The selection is moved away before the announcement arrives. If row 4 is current after
    // settle(), the announcement has put it there and not the click.
    select(dlg, 1);
    settle();
    EXPECT_EQ(writesOf(DocGuid::SceneLinkRecall), QStringList{(guidToString(area) + QStringLiteral("/4")).toUpper()});
    EXPECT_EQ(dlg.listViewSceneLink->currentItem(), dlg.row(4));
}

TEST_F(SceneLinkStore, PastingAnEmptyCopyOntoALinkAsksToDeleteIt)
{
    addSceneLink(3, QStringLiteral("Three"));
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 10);
    dlg.pushButtonCopy->click();
    // Copying an empty row leaves no link in the buffer, yet Paste is enabled: "nothing" counts as
    // a copy, and pasting it means deleting the target.
    EXPECT_FALSE(dlg.copyBuffer());
    ASSERT_TRUE(dlg.pushButtonPaste->isEnabled());
    select(dlg, 3);
    // Answering No must leave the link in place, so its title is read back from the document at
    // the end.
    SceneModalAnswers answers({SceneModalAnswers::press(MyButton::No)});
    dlg.pushButtonPaste->click();
    settle();
    EXPECT_EQ(answers.seen, QStringList{"box:Are you sure you want to delete Scene Link No.03?"});
    EXPECT_EQ(title(3), "Three");
}

TEST_F(SceneLinkStore, AThreeMemberPasteOntoAnEmptyRowEndsWithItsThirdMember)
{
    const QString a1 = addScene(left, 1, QStringLiteral("A1"));
    const QString b1 = addScene(right, 1, QStringLiteral("B1"));
    const QString s1 = addScene(stage, 1, QStringLiteral("S1"));
    addSceneLink(1, QStringLiteral("One"));
    addSceneLinkItem(1, left, a1);
    addSceneLinkItem(1, right, b1);
    addSceneLinkItem(1, stage, s1);
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 1);
    dlg.pushButtonCopy->click();
    select(dlg, 9);
    dlg.pushButtonPaste->click();
    EXPECT_EQ(dlg.operation(), Op::Paste);
    // Delivers the link's own announcement and leaves other queued events waiting. At this point
    // the link exists but its three members are still outstanding, so the operation must remain
    // Paste; going Idle here would end it too early.
    QCoreApplication::sendPostedEvents(&dlg, SceneEvent::SLinkInserted);
    EXPECT_EQ(dlg.operation(), Op::Paste);
    EXPECT_EQ(dlg.awaitedMembers().size(), 3);
    settle();
    EXPECT_EQ(title(9), "One");
    // The members point at the very scenes of the copied link. They keep number 1 although the row
    // is 9, as a paste takes over references and does not store new scenes.
    EXPECT_EQ(members(9), (QMap<QString, QString>{{left, a1}, {right, b1}, {stage, s1}}));
    EXPECT_EQ(dlg.operation(), Op::Idle);
    EXPECT_FALSE(dlg.storeButtonBold());
}

TEST_F(SceneLinkStore, APasteOntoALinkKeepsItsMembersOfAmplifiersTheCopyLacks)
{
    const QString a1 = addScene(left, 1, QStringLiteral("A1"));
    const QString b0 = addScene(right, 0, QStringLiteral("B0"));
    // A scene of the target's number, which the panel would offer.
    addScene(right, 2, QStringLiteral("B2"));
    addSceneLink(1, QStringLiteral("One"));
    addSceneLinkItem(1, left, a1);
    addSceneLink(2, QStringLiteral("Two"));
    addSceneLinkItem(2, right, b0);
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 1);
    dlg.pushButtonCopy->click();
    select(dlg, 2);
    dlg.pushButtonPaste->click();
    settle();
    EXPECT_EQ(title(2), "One");
    // The left amplifier comes from the copy. The right one is missing there, so it keeps scene
    // B0, and B2 is not taken although its number matches the row. The title, in contrast, is
    // replaced by the copy's.
    EXPECT_EQ(members(2), (QMap<QString, QString>{{left, a1}, {right, b0}}));
    EXPECT_EQ(dlg.operation(), Op::Idle);
}

TEST_F(SceneLinkStore, AMemberOfTheSameNumberInAnotherAreaLeavesTheShownLinkAlone)
{
    const QString a1 = addScene(left, 1, QStringLiteral("A1"));
    addSceneLink(3, QStringLiteral("Three"));
    addSceneLinkItem(3, left, a1);
    SceneLinkDlg& dlg = openLinkDlg();
    tagKXSLINK_ITEM other{};
    ASSERT_TRUE(stringToGuid(SceneIds::rack, other.device));
    ASSERT_TRUE(stringToGuid(SceneIds::ampA, other.amp));
    // Device and amplifier are those of the shown member and only the scene differs. If the area
    // in the path were ignored, the change would replace a1 in the cache and the removal would
    // drop it.
    CoCreateGuid(&other.scene);
    // A member's path is area, link number, device and amplifier. Here nothing but the area
    // differs from the link on show.
    const QString elsewhere = guidToString(SceneIds::otherArea) + QStringLiteral("/3/") + left;
    for (const GUID& change : {DocGuid::SceneLinkItemChanged, DocGuid::SceneLinkItemRemoved}) {
        dlg.notifyDocument(change, reinterpret_cast<LPCWSTR>(elsewhere.utf16()), int(kxSLinkItemRecordSize), &other);
        settle();
        EXPECT_EQ(dlg.cachedLink(3)->items, (SceneLinkItemMap{{left, a1}}));
    }
}

TEST_F(SceneLinkStore, AStoreFromTheSceneManagerWhileALinkStoreWaitsJoinsNoLink)
{
    addSceneLink(7, QStringLiteral("Seven"));
    SceneLinkDlg& dlg = openLinkDlg();
    select(dlg, 7);
    unassign(dlg, {rack, right, stage});
    dlg.pushButtonStore->click();
    // No event has been delivered since the click, so the link store is still waiting for the left
    // amplifier when the other store is written.
    ASSERT_EQ(dlg.awaitedMembers(), QStringList{left});
    // Meanwhile another window stores a scene of the right amplifier.
    KXScnInfo scene;
    CoCreateGuid(&scene.record()->id);
    scene.record()->no = 5;
    scene.setName(QStringLiteral("Elsewhere"));
    KXStrInfo at(right + QLatin1Char('/') + guidToString(scene.record()->id));
    // The write goes straight to the document under the same type as the dialog's own scene
    // stores. Its path, an amplifier not being awaited, is what tells the two apart.
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::SceneStore, at.record(), scene.record()));
    settle();
    EXPECT_EQ(members(7).keys(), QStringList{left});
    EXPECT_EQ(dlg.operation(), Op::Idle);
    // Once idle, a store from elsewhere joins nothing either.
    addScene(right, 6, QStringLiteral("Later"));
    settle();
    EXPECT_EQ(members(7).keys(), QStringList{left});
}

} // namespace
