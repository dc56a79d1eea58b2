/*
 * Drives the status displays of the main panel and reads back what its widgets show. The tests
 * reach a RecordingPanel in two ways: they call its displayOut methods directly, or they post
 * notifications. After notifyWord and postNotifyData the tests call deliver() before they look at
 * the result, while postNotifyState is checked straight away. The panel's list of recorded calls
 * shows what was passed on, and tests clear it to leave out the set-up. No panel is shared between
 * tests.
 */
#include "MainTestSupport.h"

#include "EmbeddedImages.h"
#include "NotifyEvent.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSplashScreen>
#include <QTemporaryDir>

#include <cstring>

// D1 at 1 and D2 at 3 give Online. With D2 at 0, D1's 1 remains and gives Offline, and once D1 is
// at 0 too the state is Lost.
TEST(Status, TheOverallStateIsTheHighestKnownDeviceState)
{
    RecordingPanel panel;
    postNotifyState(panel, 1, "{M1}/{D1}");
    postNotifyState(panel, 3, "{M1}/{D2}");
    EXPECT_EQ(panel.onlineState, OnlineState::Online);
    EXPECT_TRUE(panel.isOnlineState());
    postNotifyState(panel, 0, "{M1}/{D2}");
    EXPECT_EQ(panel.onlineState, OnlineState::Offline);
    EXPECT_FALSE(panel.isOnlineState());
    // 7 lies outside the states 0 to 3, so it must not lift the overall state above D1's 1.
    postNotifyState(panel, 7, "{M1}/{D3}");
    EXPECT_EQ(panel.onlineState, OnlineState::Offline);
    // D9 never reported before, so its 0 takes nothing away.
    postNotifyState(panel, 0, "{M1}/{D9}");
    postNotifyState(panel, 0, "{M1}/{D1}");
    EXPECT_EQ(panel.onlineState, OnlineState::Lost);
    EXPECT_TRUE(panel.calls.contains(QStringLiteral("takeSoloDeviceState:{M1}/{D1}:0")));
}

TEST(Status, TheSyncButtonShowsOnlineAndKeepsItsImageForState2)
{
    RecordingPanel panel;
    panel.displayOutSyncState(3);
    EXPECT_TRUE(panel.pushBtnSync->property("online").toBool());
    // State 2 comes straight after 3, so a button that treated 2 as offline would fail here.
    panel.displayOutSyncState(2);
    EXPECT_TRUE(panel.pushBtnSync->property("online").toBool());
    panel.displayOutSyncState(0);
    EXPECT_FALSE(panel.pushBtnSync->property("online").toBool());
}

// The button's pictures are decoded once and again only when their file
// changes.
TEST(Status, TheSyncButtonShowsItsPictureFilesAsTheyAreNow)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("image")));
    const QString online = app.path() + QStringLiteral("/image/Button_Online.png");
    // A failed ASSERT leaves the lambda and not the test. The file is opened again after saving
    // because setFileTime needs an open file.
    const auto writePicture = [](const QString& path, const QColor& colour, int secondsAgo) {
        QImage picture(77, 19, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path, "PNG"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    // Both pictures are dated a minute back, so the rewrite further down gets a clearly newer time
    // even where file times are coarse.
    writePicture(online, Qt::red, 60);
    writePicture(app.path() + QStringLiteral("/image/Button_Offline.png"), Qt::blue, 60);
    // The variable belongs to the whole process: it is set before the panel is made and removed
    // after the panel is gone, so later tests do not see it.
    qputenv("TARNEL_APPDIR", app.path().toLocal8Bit());
    {
        RecordingPanel panel;
        const auto shown = [&] {
            // The pictures are one plain colour, so the centre pixel tells which file is on the
            // button.
            const QImage button = panel.pushBtnSync->grab().toImage();
            return button.pixelColor(button.width() / 2, button.height() / 2);
        };
        panel.displayOutSyncState(3);
        EXPECT_EQ(shown(), QColor(Qt::red));
        panel.displayOutSyncState(0);
        EXPECT_EQ(shown(), QColor(Qt::blue));
        writePicture(online, Qt::green, 0);
        panel.displayOutSyncState(3);
        EXPECT_EQ(shown(), QColor(Qt::green));
    }
    qunsetenv("TARNEL_APPDIR");
}

TEST(Status, TheBusyLampBurnsWhileAnyDeviceWritesItsFlash)
{
    const char* flash = "{053F372A-E85A-4861-AC33-ABD450523760}";
    RecordingPanel panel;
    ASSERT_TRUE(panel.busyLampLabel());
    EXPECT_FALSE(panel.busyLampOn());
    const auto set = [&](const char* manager, DWORD on) {
        notifyWord(panel, flash, QString::fromLatin1(manager), on);
        panel.deliver();
    };
    set("{A}", 1);
    set("{B}", 1);
    EXPECT_TRUE(panel.busyLampOn());
    set("{A}", 0);
    // {B} is still writing, so the end of {A} alone must not put the lamp out.
    EXPECT_TRUE(panel.busyLampOn());
    set("{B}", 0);
    EXPECT_FALSE(panel.busyLampOn());
    set("{A}", 1);
    set("{A}", 1);
    set("{A}", 0);
    // Two "on" words from {A} are ended by one "off": the panel must remember who is writing, not
    // count the words.
    EXPECT_FALSE(panel.busyLampOn());
    // The lamp also goes out when the last device goes offline.
    postNotifyState(panel, 3, "{C}/{D1}");
    set("{C}", 1);
    EXPECT_TRUE(panel.busyLampOn());
    // {C} never sent its "off" word. Its one known device dropping to 0 must remove the entry, or
    // the lamp would burn on.
    postNotifyState(panel, 0, "{C}/{D1}");
    EXPECT_FALSE(panel.busyLampOn());
    EXPECT_TRUE(panel.flashWritingDevices.isEmpty());
    EXPECT_EQ(panel.busyLampLabel()->pixmap().size(), embeddedImage("device_busy_off.png").size());
}

TEST(Status, TheCaptionNamesTheProjectFolder)
{
    RecordingPanel panel;
    // Both separators are tried, and the last folder is the name. "[*]" is Qt's placeholder for
    // the modified mark, which windowTitle() returns as written.
    panel.displayOutPjFileName("C:\\Shows\\Hall A", false);
    EXPECT_EQ(panel.windowTitle(), "Tarnel - Hall A[*]");
    panel.displayOutPjFileName("/home/user/Hall B", false);
    EXPECT_EQ(panel.windowTitle(), "Tarnel - Hall B[*]");
    panel.displayOutPjFileName(QString(), false);
    EXPECT_EQ(panel.windowTitle(), "Tarnel - Untitled[*]");
    panel.displayOutUserName("anyone");
    EXPECT_EQ(panel.windowTitle(), "Tarnel");
}

TEST(Status, RoleRightsEnableTheirControls)
{
    // 0x01 governs both update actions, 0x02 the scene link list and 0x08 the event log. The last
    // row sets all bits at once.
    struct Case {
        DWORD rights;
        bool firmware;
        bool sceneLinkList;
        bool eventLog;
    } cases[] = {
        {0, false, false, false},   {0x01, true, false, false},     {0x02, false, true, false},
        {0x08, false, false, true}, {0xFFFFFFFF, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        // A new panel per row keeps a control enabled by one case from passing the next.
        RecordingPanel panel;
        panel.displayOutRoleSecurity(c.rights);
        EXPECT_EQ(panel.actionFirmUpdate->isEnabled(), c.firmware);
        EXPECT_EQ(panel.actionRecoveryUpdate->isEnabled(), c.firmware);
        EXPECT_EQ(panel.pushBtnSceneLinkList->isEnabled(), c.sceneLinkList);
        EXPECT_EQ(panel.actionEventLog->isEnabled(), c.eventLog);
        EXPECT_EQ(panel.toolBtnEventLog->pressAnimationInterval(), c.eventLog ? 1 : 0);
    }
}

TEST(Status, LosingTheEventLogRightClosesAnOpenEventLog)
{
    RecordingPanel panel;
    panel.actionEventLog->setChecked(true);
    // Opening the log was itself recorded. Clearing here leaves just what the change of rights
    // causes.
    panel.calls.clear();
    panel.displayOutRoleSecurity(0);
    EXPECT_FALSE(panel.actionEventLog->isChecked());
    EXPECT_EQ(panel.calls.filter("eventLog"), QStringList({"eventLog:0"}));
    panel.actionEventLog->setEnabled(true);
    panel.actionEventLog->setChecked(true);
    panel.calls.clear();
    panel.displayOutRoleSecurity(0x08);
    EXPECT_TRUE(panel.actionEventLog->isChecked());
    // The list was cleared after the log was opened, so this entry comes from
    // displayOutRoleSecurity: an open log is reported open again when the right is held.
    EXPECT_EQ(panel.calls.filter("eventLog"), QStringList({"eventLog:1"}));
}

TEST(Status, SaveFollowsTheUserAndACurrentChangeWithoutUserLeavesIt)
{
    RecordingPanel panel;
    panel.displayOutUserSecurity(0);
    EXPECT_FALSE(panel.actionSave->isEnabled());
    EXPECT_FALSE(panel.actionSaveAs->isEnabled());
    panel.displayOutUserSecurity(1);
    EXPECT_TRUE(panel.actionSave->isEnabled());
    panel.displayOutUserSecurity(0);
    KXRecordArea current{};
    // With 0x02 alone the record announces no user, so Save must keep its disabled state.
    const DWORD areaOnly = 0x02;
    std::memcpy(current.bytes + offsetof(tagKXCUR, flags), &areaOnly, sizeof areaOnly);
    postNotifyData(&panel, 1044, new NotifyData(14, QString(), current));
    panel.deliver();
    EXPECT_FALSE(panel.actionSave->isEnabled());
    const DWORD user = 0x08;
    // This overwrites the flags, so 0x08 now stands alone and the user's security of 1 must enable
    // Save.
    std::memcpy(current.bytes + offsetof(tagKXCUR, flags), &user, sizeof user);
    reinterpret_cast<tagKXCUR*>(current.bytes)->user.security = 1;
    postNotifyData(&panel, 1044, new NotifyData(14, QString(), current));
    panel.deliver();
    EXPECT_TRUE(panel.actionSave->isEnabled());
}

TEST(Status, ChoosingASceneLinkShowsItWhetherOrNotItIsKnown)
{
    RecordingPanel panel;
    panel.setSLinkStore(4, "Evening");
    // No link with id 4 was set up, so the index is -1, yet the number and the name are still
    // shown.
    EXPECT_EQ(panel.currentSceneLinkIndex, -1);
    EXPECT_EQ(panel.lCDSlinkId->intValue(), 4);
    EXPECT_FALSE(panel.lCDSlinkId->isHidden());
    EXPECT_TRUE(panel.labeLEdit->isHidden());
    EXPECT_EQ(panel.textLabelSceneName->text(), "Evening");
}

TEST(Status, TheSplashIsKeptAndHiddenWhenTheSubWindowsAreMade)
{
    RecordingPanel panel;
    QSplashScreen splash;
    splash.show();
    panel.setSplashScreen(&splash);
    // A null pointer must not displace the splash already held.
    panel.setSplashScreen(nullptr);
    EXPECT_EQ(panel.splashScreen(), &splash);
    // The splash lives on the stack, so the panel may hide it but must not delete it.
    panel.createSubWindows();
    EXPECT_FALSE(splash.isVisible());
}

// The program deletes its splash screen once the window shows; the panel
// must not reach for it afterwards.
TEST(Status, ASplashDeletedBeforeTheSubWindowsAreMadeIsLetGo)
{
    RecordingPanel panel;
    auto* splash = new QSplashScreen;
    panel.setSplashScreen(splash);
    delete splash;
    EXPECT_EQ(panel.splashScreen(), nullptr);
    // There is nothing to compare: the test passes if the call does not touch the deleted splash.
    panel.createSubWindows();
}

// The overall state follows each device's latest value, however often a
// device reports: compared after every step with the highest value of a
// plain map of the same reports.
TEST(Status, TheOverallStateFollowsDevicesThatReportAgain)
{
    struct Step {
        const char* device;
        int value;
    };
    // The expected states are 3, 1, 2, 1, 3, 3, 1, 1, 0, 2, 0, 0, 1. At the fourth step D2's 9
    // replaces its 2 and does not count, which leaves D1's 1.
    const Step steps[] = {
        {"{M1}/{D1}", 3}, {"{M1}/{D1}", 1}, {"{M1}/{D2}", 2}, {"{M1}/{D2}", 9},  {"{M1}/{D3}", 3},
        {"{M1}/{D3}", 3}, {"{M1}/{D3}", 0}, {"{M1}/{D4}", 0}, {"{M1}/{D1}", -1}, {"{M1}/{D2}", 2},
        {"{M1}/{D2}", 0}, {"{M1}/{D1}", 0}, {"{M1}/{D5}", 1},
    };
    RecordingPanel panel;
    QMap<QString, int> reference;
    for (const Step& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(step.device)).arg(step.value).toStdString());
        postNotifyState(panel, step.value, step.device);
        // Values out of range are stored too, because they replace the device's earlier valid one.
        if (step.value != 0)
            reference.insert(QLatin1String(step.device), step.value);
        else
            reference.remove(QLatin1String(step.device));
        // Starting at 0 makes an empty map, or one without a valid value, come out as Lost.
        int highest = 0;
        for (int value : std::as_const(reference)) {
            if (value >= 0 && value <= 3)
                highest = std::max(highest, value);
        }
        EXPECT_EQ(int(panel.onlineState), highest);
    }
}
