// The notification message window against the document: label caches,
// message lines, tracked operations and the close button, the automatic
// close after scene operations, and the calibration status window.

#include "LogsTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDomDocument>
#include <QSignalSpy>

namespace {

// The result codes the messages carry. A failure has the top bit set, as a failing HRESULT has,
// and ends an operation just as finished does.
constexpr DWORD started = 1;
constexpr DWORD finished = 0;
constexpr DWORD failed = 0x80000000;
constexpr GUID someCommand = kxGuid("{11111111-2222-4333-8444-555555555555}");
// Messages with this command appear in the calibration status window and not in the notification
// window.
constexpr GUID calibrationOther = kxGuid("{E20A160A-CA6F-4F5D-A9C0-6C9770E4C185}");
constexpr GUID closeAfterRecall = kxGuid("{07C21E45-146E-4E15-A997-F76734B5E209}");

// Tests open the window themselves after SetUp, so they can first prepare devices or read failures
// that the binding should meet.
class NotifyMessageDlgTest : public LogWindowsFixture {
protected:
    // Hall holds device 1 "Front" (ID 10) with amplifiers 1 "A" and 3 "C",
    // and device 2 "Stage" (ID 7).
    void SetUp() override
    {
        LogWindowsFixture::SetUp();
        if (HasFatalFailure())
            return;
        addArea(areaGuid(1), QStringLiteral("Hall"));
        AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Front"), TreeModels::plain, 10);
        addAmp(deviceId(1), ampId(1), TreeModels::plain, 1, QStringLiteral("A"));
        addAmp(deviceId(1), ampId(3), TreeModels::plain, 3, QStringLiteral("C"));
        // Given no ID here; the expected labels such as "Stage/7" rely on the helper's 7.
        addDevice(deviceId(2), areaGuid(1), QStringLiteral("Stage"));
    }

    static QString key(int device, const QString& amp = kNullKey) { return appendPath(deviceId(device), amp); }
    [[nodiscard]] bool closeEnabled() const { return notifyWindow->NotifyCloseButton->isEnabled(); }
    // Reports a device's status through the document; the tests pass 0 for a device that is lost.
    void state(const QString& path, DWORD value)
    {
        KXStrInfo where(path);
        ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, where.record(), int(sizeof value), &value), S_OK);
    }
};

TEST_F(NotifyMessageDlgTest, TheFormAsBuilt)
{
    ASSERT_TRUE(openNotifyWindow());
    NotifyMessageDlg& w = *notifyWindow;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarnel"));
    EXPECT_TRUE(w.NotifyMessageText->isReadOnly());
    EXPECT_TRUE(w.NotifyDetailsButton->isHidden());
    EXPECT_EQ(w.NotifyCloseButton->text(), QStringLiteral("&Close"));
    // The form's size holds unless the layout needs more, taken separately for width and height: a
    // minimum of 450 by 200 would give 450 by 227.
    EXPECT_EQ(w.size(), QSize(414, 227).expandedTo(w.minimumSizeHint()));
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowTitleHint);
    EXPECT_EQ(w.deviceLabel(deviceId(1)), QStringLiteral("Front/10"));
    // The amplifier number is shown one lower, 3 as 2, while a device ID such as 10 is shown
    // unchanged.
    EXPECT_EQ(w.ampLabel(key(1, ampId(3))), QStringLiteral("C/2"));
    EXPECT_EQ(w.deviceLabel(deviceId(2)), QStringLiteral("Stage/7"));
}

// The caches follow the document; a record of the wrong size changes nothing.
TEST_F(NotifyMessageDlgTest, TheLabelCachesFollowTheDocument)
{
    ASSERT_TRUE(openNotifyWindow());
    addDevice(deviceId(3), areaGuid(1), QStringLiteral("Side"));
    addAmp(deviceId(3), ampId(4), TreeModels::plain, 5, QStringLiteral("E"));
    // The caches are read only after posted events have run, so a check must not come before
    // deliver().
    deliver();
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(3)), QStringLiteral("Side/7"));
    EXPECT_EQ(notifyWindow->ampLabel(key(3, ampId(4))), QStringLiteral("E/4"));

    KXDevInfo record;
    KXStrInfo path(deviceId(3));
    // Starts from the stored record, so that the label is the only difference the window is told
    // of.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
    record.setLabel(QStringLiteral("Wing"));
    // One byte short of a device record: the window has to ignore it, and the label stays
    // "Side/7". Both calls go straight to the window, so the document's own record is not changed.
    notifyWindow->documentNotify(&DocGuid::DeviceChanged, path.record(), int(kxDevRecordSize) - 1, record.record());
    deliver();
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(3)), QStringLiteral("Side/7"));
    notifyWindow->documentNotify(&DocGuid::DeviceChanged, path.record(), int(kxDevRecordSize), record.record());
    deliver();
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(3)), QStringLiteral("Wing/7"));
}

// A device whose amplifiers cannot be read keeps the later devices cached.
TEST_F(NotifyMessageDlgTest, AFailedAmplifierReadStillCachesTheLaterDevices)
{
    // Set before the window opens because binding fills the caches.
    overlay->failingListReads << deviceId(1);
    ASSERT_TRUE(openNotifyWindow());
    // An amplifier that isn't cached gives an empty label, not an error, while its device is still
    // known.
    EXPECT_EQ(notifyWindow->ampLabel(key(1, ampId(1))), QString());
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(1)), QStringLiteral("Front/10"));
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(2)), QStringLiteral("Stage/7"));
}

TEST_F(NotifyMessageDlgTest, ConnectFailuresShareOneHeader)
{
    ASSERT_TRUE(openNotifyWindow());
    // The text's parts are the operation, the PC's address and the device's address; the PC is the
    // same in the three messages.
    for (const char* device : {"127.0.0.10", "127.0.0.11", "127.0.0.12"})
        message(failed, 0, QStringLiteral("Connect/127.0.0.2/") + QLatin1String(device));
    deliver();
    const QString text = messageText();
    EXPECT_EQ(text.count(QStringLiteral("TCP connection failed.")), 1);
    EXPECT_EQ(text.count(QStringLiteral("PC : ")), 1);
    EXPECT_EQ(text.count(QStringLiteral("127.0.0.2")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Failed devices : ")), 1);
    for (const char* device : {"127.0.0.10", "127.0.0.11", "127.0.0.12"})
        EXPECT_EQ(text.count(QLatin1String(device)), 1) << device;
    EXPECT_TRUE(text.contains(QStringLiteral("A device may have a different network address than the PC.\n")));
    // Only the network part of an address is bold.
    EXPECT_TRUE(
        notifyWindow->NotifyMessageText->toHtml().contains(QStringLiteral("font-weight:700;\">127.0.0</span>.12")));
    EXPECT_TRUE(notifyWindow->isVisible());
    EXPECT_TRUE(closeEnabled());
    grab(*notifyWindow, QStringLiteral("NotifyMessageConnect"));
}

TEST_F(NotifyMessageDlgTest, TrackedOperationsGreyTheCloseButtonUntilTheyEnd)
{
    ASSERT_TRUE(openNotifyWindow());
    // The key is itself two parts, device and amplifier, so the text that follows it is the third
    // part.
    message(started, 1, key(2) + QStringLiteral("/Sending"), someCommand);
    deliver();
    EXPECT_FALSE(closeEnabled());
    EXPECT_TRUE(notifyWindow->isVisible());
    EXPECT_TRUE(notifyWindow->isModal());
    // The pending list holds the key of the target, without the message text.
    EXPECT_EQ(notifyWindow->pendingKeys(), QStringList{key(2)});
    // The title bar cannot close it meanwhile.
    notifyWindow->close();
    // The close request is refused while the operation is pending, so the window can't vanish
    // before the result arrives.
    EXPECT_TRUE(notifyWindow->isVisible());

    // The end is matched by its key, so it must carry the same device and amplifier as the start.
    message(finished, 1, key(2) + QStringLiteral("/Sent"), someCommand);
    deliver();
    EXPECT_TRUE(closeEnabled());
    // The end unlocks the window but doesn't hide it, so the result stays readable until the user
    // closes it.
    EXPECT_TRUE(notifyWindow->isVisible());
    EXPECT_FALSE(notifyWindow->isModal()) << "with nothing running it blocks no other window";
    EXPECT_TRUE(notifyWindow->pendingKeys().isEmpty());
    EXPECT_TRUE(messageText().contains(QStringLiteral("7:Stage : Sending\n")));
    EXPECT_TRUE(messageText().contains(QStringLiteral("7:Stage : Sent")));

    // Two starts for one key, one end removes both.
    message(started, 1, key(1, ampId(3)) + QStringLiteral("/One"), someCommand);
    message(started, 1, key(1, ampId(3)) + QStringLiteral("/Two"), someCommand);
    deliver();
    // A second start for the same key is kept as an entry of its own, giving 2 here; the single
    // end that follows clears both.
    EXPECT_EQ(notifyWindow->pendingKeys().size(), 2);
    EXPECT_TRUE(messageText().contains(QStringLiteral("10:Front - 2:C : One")));
    // A failure ends the operation as a finish does, or the close button would stay grey after an
    // error.
    message(failed, 1, key(1, ampId(3)) + QStringLiteral("/Failed"), someCommand);
    deliver();
    EXPECT_TRUE(notifyWindow->pendingKeys().isEmpty());
    EXPECT_TRUE(closeEnabled());

    // "Insert" and "Connect" operations are counted, not listed.
    message(started, 1, QStringLiteral("Insert/Loading project."));
    deliver();
    // There is no device key to list for these, so only the count shows that something is running
    // and keeps the button grey.
    EXPECT_EQ(notifyWindow->runningCount(), 1);
    EXPECT_FALSE(closeEnabled());
    // A final message allows closing while operations still run.
    message(failed, 2, QStringLiteral("Insert/Failed loading project file."));
    deliver();
    // Kind 2 opens the way out even without an end message for the start above.
    EXPECT_TRUE(closeEnabled());
    EXPECT_TRUE(messageText().endsWith(QStringLiteral("Failed loading project file.")));
    // Closing also resets the window: the text is cleared and the running count returns to 0, so
    // leftovers can't lock it the next time it appears.
    notifyWindow->NotifyCloseButton->click();
    EXPECT_TRUE(notifyWindow->isHidden());
    EXPECT_TRUE(messageText().isEmpty());
    EXPECT_EQ(notifyWindow->runningCount(), 0);
}

// The document's message of a completed save is all there is to read: the
// window shows it and leaves the other windows to the user, the tree's
// buttons among them, until the user closes it; a tracked operation started
// then holds the program again while it runs.
TEST_F(NotifyMessageDlgTest, ACompletedSaveBlocksNoOtherWindow)
{
    ASSERT_TRUE(openNotifyWindow());
    // Kind 0 only reports and starts nothing to wait for, so the window appears without becoming
    // modal.
    message(finished, 0, QStringLiteral("Insert/Completed saving project file."),
            kxGuid("{E3A651EB-F22E-4C5F-BE63-294EEBA55148}"));
    deliver();
    EXPECT_TRUE(notifyWindow->isVisible());
    EXPECT_TRUE(closeEnabled());
    EXPECT_FALSE(notifyWindow->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    message(started, 1, key(2) + QStringLiteral("/Sending"), someCommand);
    deliver();
    EXPECT_TRUE(notifyWindow->isVisible());
    // The window is already visible here, so it has to turn modal while shown and not just when it
    // opens.
    EXPECT_TRUE(notifyWindow->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), notifyWindow.get());
}

TEST_F(NotifyMessageDlgTest, ALostDeviceEndsItsPendingOperations)
{
    ASSERT_TRUE(openNotifyWindow());
    // Without pending operations a lost device adds no line.
    state(key(2), 0);
    EXPECT_TRUE(messageText().isEmpty());
    message(started, 1, key(2) + QStringLiteral("/Sending"), someCommand);
    deliver();
    ASSERT_FALSE(closeEnabled());
    // Checked without deliver(): the status notification ends the pending operation at once.
    // Without this, a device that never answers would keep the button grey.
    state(key(2), 0);
    EXPECT_TRUE(closeEnabled());
    EXPECT_TRUE(notifyWindow->pendingKeys().isEmpty());
    EXPECT_TRUE(messageText().endsWith(QStringLiteral("7:Stage : Communication timed out: Aborted.")));
}

TEST_F(NotifyMessageDlgTest, HexadecimalIdsFollowThePreference)
{
    ASSERT_TRUE(openNotifyWindow());
    // Not delivered before the preference changes, and still expected with decimal IDs: the change
    // must not reach back to an earlier message.
    message(finished, 0, key(1, ampId(3)) + QStringLiteral("/Decimal"));
    // As the preferences dialog stores it: the list, which the document
    // announces as changed.
    KXPrefInfo hex;
    hex.record()->kind = DocGuid::HexIdPreference;
    // The type has to match the union member written on the next line, as it tells a reader which
    // member is valid.
    hex.record()->value.type = KXPrmType::UInt32;
    hex.record()->value.value.u32 = 1;
    // The list only points at hex's record, so hex has to live until Set has returned.
    tagKXPREFERENCES list{1, hex.record()};
    ASSERT_EQ(services->Set(&DocGuid::AppPreferences, nullptr, int(kxPrefRecordSize), &list), S_OK);
    deliver();
    EXPECT_TRUE(notifyWindow->hexDisplay());
    message(finished, 0, key(1, ampId(3)) + QStringLiteral("/Hex"));
    deliver();
    EXPECT_TRUE(messageText().contains(QStringLiteral("10:Front - 2:C : Decimal")));
    // The same device and amplifier in hexadecimal: ID 10 becomes 0Ah, and amplifier 3, shown one
    // lower, becomes 02h. Both have at least two digits.
    EXPECT_TRUE(messageText().contains(QStringLiteral("0Ah:Front - 02h:C : Hex")));
}

TEST_F(NotifyMessageDlgTest, SilentCommandsShowNothing)
{
    ASSERT_TRUE(openNotifyWindow());
    // A started message of kind 1 would normally show the window and list its key; for these two
    // commands it must do neither.
    for (const GUID& command :
         {kxGuid("{F54857CE-341D-4784-A59D-1A84B98C4CA6}"), kxGuid("{5AB06178-2D53-4D65-8350-8E98C8CDFBD6}")})
        message(started, 1, key(2) + QStringLiteral("/Quiet"), command);
    deliver();
    EXPECT_TRUE(messageText().isEmpty());
    EXPECT_TRUE(notifyWindow->isHidden());
    EXPECT_TRUE(notifyWindow->pendingKeys().isEmpty());
}

TEST_F(NotifyMessageDlgTest, SceneOperationsCloseTheWindowWhenThePreferenceSaysSo)
{
    ASSERT_TRUE(openNotifyWindow());
    message(started, 1, key(2) + QStringLiteral("/Recalling"), DocGuid::SceneRecall);
    message(finished, 1, key(2) + QStringLiteral("/Recalled"), DocGuid::SceneRecall);
    deliver();
    // Without the preference the window stays open after a finished recall.
    EXPECT_TRUE(notifyWindow->isVisible());

    setPreference(closeAfterRecall, 1);
    message(started, 1, key(2) + QStringLiteral("/Storing"), DocGuid::SceneStore);
    // The preference is on now, but a finished store leaves the window open; only a recall closes
    // it.
    message(finished, 1, key(2) + QStringLiteral("/Stored"), DocGuid::SceneStore);
    deliver();
    EXPECT_TRUE(notifyWindow->isVisible());
    message(started, 1, key(2) + QStringLiteral("/Recalling"), DocGuid::SceneRecall);
    deliver();
    // The start of a recall doesn't close the window; its end does.
    EXPECT_TRUE(notifyWindow->isVisible());
    message(finished, 1, key(2) + QStringLiteral("/Recalled"), DocGuid::SceneRecall);
    deliver();
    EXPECT_TRUE(notifyWindow->isHidden());
    // The automatic close clears the text just as the close button does.
    EXPECT_TRUE(messageText().isEmpty());
}

// Labels, names and texts from outside are shown as typed; only the
// window's own markup counts as such.
TEST_F(NotifyMessageDlgTest, MarkupInLabelsAndTextsShowsAsTyped)
{
    // Added before the window opens, so the label reaches it through the first filling of the
    // caches.
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("<b>x</b>"));
    ASSERT_TRUE(openNotifyWindow());
    // Message parts cannot hold "/", so the texts' markup opens only.
    message(finished, 0, key(4) + QStringLiteral("/a &amp; <i>b"));
    message(finished, 0, QStringLiteral("Insert/<u>file"));
    // Both address parts hold markup, because the device address is split to make its network part
    // bold and each piece must still show as typed.
    message(failed, 0, QStringLiteral("Connect/<b>pc/10.0.<i>9"));
    deliver();
    const QString text = messageText();
    // The entity stays as typed too: "&amp;" must not turn into a lone "&".
    EXPECT_TRUE(text.contains(QStringLiteral("7:<b>x</b> : a &amp; <i>b\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<u>file\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  <b>pc\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  10.0.<i>9")));
    // An italic style could only come from one of the typed tags having been read as markup.
    EXPECT_FALSE(notifyWindow->NotifyMessageText->toHtml().contains(QStringLiteral("font-style:italic")));
}

TEST_F(NotifyMessageDlgTest, CalibrationMessagesOpenTheStatusWindowAndStopThroughTheTranslator)
{
    ASSERT_TRUE(openNotifyWindow());
    // The first calibration message creates and shows the status window, so its pointer is fetched
    // only after deliver().
    message(started, 1, key(1, ampId(1)) + QStringLiteral("/Calibrating"), calibrationOther);
    deliver();
    CCalibrationMessageDlg* status = notifyWindow->calibrationDialog();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->objectName(), QStringLiteral("Calibration Status"));
    EXPECT_EQ(status->runningCount(), 1);
    EXPECT_EQ(status->button()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(status->messageView()->toPlainText().contains(QStringLiteral("10:Front - 0:A : Calibrating")));
    // The line went to the status window alone; the notification window stays empty.
    EXPECT_TRUE(messageText().isEmpty());
    grab(*status, QStringLiteral("CalibrationStatus"));

    // Drops what was recorded earlier, so the one request counted below is the one the click
    // caused.
    translator.requests.clear();
    status->button()->click();
    ASSERT_EQ(translator.requests.size(), 1);
    // The stop request names the amplifier whose calibration is running, taken from the key of the
    // start message.
    EXPECT_EQ(translator.requests.at(0), QStringLiteral("{E6B20AE1-4953-4599-A218-2A141686E3E1}|") + key(1, ampId(1))
                                             + QStringLiteral("|01000000"));

    message(finished, 1, key(1, ampId(1)) + QStringLiteral("/Done"), calibrationOther);
    deliver();
    // The end message brings the count to 0, and the button changes from "Stop" to "Close".
    EXPECT_EQ(status->runningCount(), 0);
    EXPECT_EQ(status->button()->text(), QStringLiteral("Close"));
}

TEST_F(NotifyMessageDlgTest, TheGeometryIsKeptUnderNotifyMessage)
{
    ASSERT_TRUE(openNotifyWindow());
    QRect rect(30, 40, 500, 300);
    notifyWindow->setNotifyMessageDlgPos(rect);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("NotifyMessage"));
    // The geometry goes into a child of the given element. That the outer element here has the
    // same name makes no difference; the check looks at the child.
    notifyWindow->saveGeometry(element);
    EXPECT_EQ(element.firstChildElement(QStringLiteral("NotifyMessage")).attribute(QStringLiteral("height")),
              QStringLiteral("300"));
    // Never bound to a document: loading the geometry must work without one. It takes the same
    // outer element that was given to saveGeometry.
    NotifyMessageDlg other;
    other.loadGeometry(element);
    EXPECT_EQ(other.size(), QSize(500, 300));
}

TEST_F(NotifyMessageDlgTest, BindingFailsWithoutDocumentOrTranslator)
{
    notifyWindow = std::make_unique<NotifyMessageDlg>();
    EXPECT_FALSE(notifyWindow->setDocument(nullptr));
    // The document itself is present now, so this failure comes from the missing Translator alone.
    document->withoutTranslator = true;
    EXPECT_FALSE(notifyWindow->setDocument(static_cast<IKXClientServices*>(&*document)));
    // The project does hold device 1, so the empty label shows that a failed binding leaves the
    // caches unfilled.
    EXPECT_EQ(notifyWindow->deviceLabel(deviceId(1)), QString());
}

} // namespace
