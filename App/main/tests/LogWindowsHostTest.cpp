// The log windows as the main window hosts them: the alert popup it builds at
// start, the notification window it makes for each project and tells every
// notification, the device-lost popup's locate request reaching the main
// window's tree, and both windows' geometry in the panel state.
#include "MainTestSupport.h"

#include "AlertDlg.h"
#include "DialogFlags.h"
#include "EventLogDlg.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyMessageDlg.h"
#include "SharedGuids.h"
#include "SubWindows.h"
#include "TreeDeviceListView.h"
#include "TreeTabWidget.h"
#include "TreeView.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QTest>

namespace {

// The area and the two message ids are GUID constants worked out at compile time. The device id
// stays text because it serves mostly as a part of paths; addRack parses it once for the record.
constexpr GUID logsHostArea = kxGuid("{A8E00000-0000-4000-8000-000000000001}");
const QString logsHostDevice = QStringLiteral("{D8E00000-0000-4000-8000-000000000001}");
constexpr GUID logsHostMessage = kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");
constexpr GUID logsHostDeviceLost = kxGuid("{24CFD843-E21D-4CFF-8C1F-795E7AE65D1D}");

// Fixture that gives each test its own document and a started, shown main window. The tests write
// to the document through window->eventList or services() and then look at what the log windows
// made of it.
class LogWindowsHostTest : public MainFixture {
protected:
    // The document is registered before the window is made, so the window finds it while starting.
    // If an assertion fails here, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        MainFixture::SetUp();
        registerDocument();
        window = std::make_unique<ProgramWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
    }
    // The window goes first, so it does not outlive what MainFixture set up.
    void TearDown() override
    {
        window.reset();
        MainFixture::TearDown();
    }

    // Looks the window up at each call instead of keeping a pointer. The result is null if there
    // is no such window or if it is of another type.
    [[nodiscard]] NotifyMessageDlg* notifyWindow() const
    {
        return qobject_cast<NotifyMessageDlg*>(window->subWindow(SubWindowId::NotifyMessageDlg));
    }

    // Area "Hall" with the device "Rack" (ID 3).
    void addRack()
    {
        KXAreaInfo area;
        area.record()->id = logsHostArea;
        area.setName(QStringLiteral("Hall"));
        KXStrInfo areaPath(guidToString(logsHostArea));
        // The area goes in before the device, because the device record refers to it by id. A
        // failed assertion in this helper leaves addRack alone; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Area, areaPath.record(), area.record(), nullptr));
        KXDevInfo device;
        ASSERT_TRUE(stringToGuid(logsHostDevice, device.record()->id));
        device.record()->area = logsHostArea;
        device.setLabel(QStringLiteral("Rack"));
        device.record()->desc = toWideString(QStringLiteral("NoSuchModel"));
        device.record()->no = 3;
        KXStrInfo devicePath(logsHostDevice);
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Device, devicePath.record(), device.record(), nullptr));
        deliver();
    }
    // Asks the event list for its client services interface. The pointer is empty if the interface
    // is not given, which is why the first test using Notify asserts on it before calling through
    // it.
    [[nodiscard]] KXComPtr<IKXClientServices> services() const
    {
        return KXComPtr<IKXEventList>(window->eventList).query<IKXClientServices>();
    }

    // Sends what is queued without running an event loop, so timers do not fire here. The four
    // rounds leave room for a handler that posts a further event.
    static void deliver()
    {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<ProgramWindow> window;
};

TEST_F(LogWindowsHostTest, TheMainWindowBuildsTheAlertPopupAndTheNotificationWindow)
{
    AlertDlg* alert = window->alertDlg;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), window.get());
    EXPECT_TRUE(alert->isHidden());
    // The flags are compared as a whole, so one flag too many fails as surely as one missing.
    EXPECT_EQ(alert->windowFlags(), kDialogFrameFlags);
    NotifyMessageDlg* messages = notifyWindow();
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->parentWidget(), window.get());
    EXPECT_EQ(messages->windowFlags(), kDialogFrameFlags);
}

// A device-lost message from the document opens the popup; its locate
// request goes round the document to the main window, whose tree selects
// the device.
TEST_F(LogWindowsHostTest, TheDeviceLostPopupLocatesTheDeviceInTheMainWindowsTree)
{
    addRack();

    // The key joins the device id and the null GUID. The message repeats this key with the label
    // behind it, and the popup is expected to show just that last part, "Rack".
    const QString key = appendPath(logsHostDevice, QLatin1String(kxNullGuidText));
    KXResultInfo lost;
    lost.record()->progress = 1;
    lost.record()->message = toWideString(appendPath(key, QStringLiteral("Rack")));
    lost.record()->guid = logsHostDeviceLost;
    KXStrInfo path(key);
    ASSERT_TRUE(services());
    ASSERT_EQ(services()->Notify(&logsHostMessage, path.record(), int(kxResultRecordSize), lost.record()), S_OK);
    // The popup is looked for after the posted events went out, since the message may reach the
    // notification window through the queue.
    deliver();

    ASSERT_NE(notifyWindow(), nullptr);
    DeviceLostDlg* popup = notifyWindow()->deviceLostDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Rack"));
    popup->pushButtonActiveDevice->click();
    deliver();
    auto* tree = qobject_cast<CTreeView*>(window->subWindow(SubWindowId::TreeView));
    ASSERT_NE(tree, nullptr);
    // Tree items are found by a path made of the item kind as a number, a slash and the device id.
    QTreeWidgetItem* rack = tree->m_tabWidget->deviceTreeView()->findItemByPath(
        QStringLiteral("%1/%2").arg(int(CTreeDeviceListView::DeviceKind)).arg(logsHostDevice));
    ASSERT_NE(rack, nullptr);
    EXPECT_TRUE(rack->isSelected());
    // Locating the device leaves the popup open.
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(LogWindowsHostTest, ThePanelStateKeepsTheAlertAndNotificationGeometry)
{
    window->alertDlg->setGeometry(QRect(40, 60, 430, 150));
    notifyWindow()->setGeometry(QRect(50, 70, 520, 260));
    QDomDocument state;
    window->writePanelState(state);
    const QDomElement root = state.documentElement();
    // The geometry sits two elements deep, and for the notification window both carry the same
    // name. A missing outer element gives a null inner one, so the check fails without a crash.
    EXPECT_FALSE(
        root.firstChildElement(QStringLiteral("Alert")).firstChildElement(QStringLiteral("AlertDlg")).isNull());
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("NotifyMessage"))
                     .firstChildElement(QStringLiteral("NotifyMessage"))
                     .isNull());

    // Both windows get other sizes before the state is read back; otherwise the comparisons below
    // would hold even if nothing were restored. Positions are not compared.
    window->alertDlg->resize(500, 200);
    notifyWindow()->resize(600, 300);
    window->readPanelState(state);
    EXPECT_EQ(window->alertDlg->size(), QSize(430, 150));
    EXPECT_EQ(notifyWindow()->size(), QSize(520, 260));
}

// The event log window in the main window: its action shows and hides it, a
// log from the document reaches it and raises the main window's alert popup,
// and the panel state keeps its layout with the file name for fetched logs.
TEST_F(LogWindowsHostTest, TheEventLogWindowTakesTheDocumentsLogsAndTheMainWindowsPopup)
{
    addRack();
    auto* eventLog = qobject_cast<EventLogDlg*>(window->subWindow(SubWindowId::EventLogDlg));
    ASSERT_NE(eventLog, nullptr);
    EXPECT_EQ(eventLog->parentWidget(), window.get());
    EXPECT_EQ(eventLog->getLogPath(), window->logFolder());
    const QString key = appendPath(logsHostDevice, QLatin1String(kxNullGuidText));
    ASSERT_NE(eventLog->entry(key), nullptr);

    // Hall becomes the current area through the document.
    KXCurInfo current;
    current.record()->area.id = logsHostArea;
    current.record()->flags = 0x1;
    KXStrInfo root(QString{});
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::CurrentState, root.record(), current.record()));
    // No posted events are sent between the write and this check, so the window's area has to be
    // right as soon as the write returns.
    EXPECT_EQ(eventLog->currentArea(), logsHostArea);

    KXLogInfo log;
    log.record()->alertType = 0x4;
    log.record()->alertNo = 9;
    log.record()->status = 1;
    log.record()->text = toWideString(QStringLiteral("Mains low"));
    KXStrInfo path(key);
    ASSERT_EQ(services()->Notify(&DocGuid::AlertRecord, path.record(), int(kxLogRecordSize), log.record()), S_OK);
    EXPECT_TRUE(window->alertDlg->isVisible());
    EXPECT_EQ(window->alertDlg->textLabelMsg->text(), QStringLiteral("Mains low"));
    EXPECT_EQ(window->alertDlg->key(), key);
    // The row key is the device key with the alert number behind it, here 9 from alertNo above.
    ASSERT_NE(eventLog->rowOf(appendPath(key, QStringLiteral("9"))), nullptr);
    EXPECT_EQ(eventLog->rowOf(appendPath(key, QStringLiteral("9")))->text(EventLogDlg::Device), QStringLiteral("Rack"));

    window->actionEventLog->setChecked(true);
    EXPECT_TRUE(eventLog->isVisible());
    // The main window's keys work while the event log window has the focus.
    const bool sceneManager = window->actionSceneManager->isChecked();
    // Ctrl+1 goes to the event log window but has to toggle an action of the main window. The
    // state before it was saved because the check is for a change, not for a fixed value.
    QTest::keyClick(eventLog, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NE(window->actionSceneManager->isChecked(), sceneManager);
    eventLog->hide();
    EXPECT_FALSE(window->actionEventLog->isChecked());

    QDomDocument state;
    window->writePanelState(state);
    const QDomElement element = state.documentElement().firstChildElement(QStringLiteral("EventLog"));
    EXPECT_TRUE(element.hasAttribute(QStringLiteral("Path")));
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("EventLogDlg")).isNull());
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("columnWidthMap")).isNull());
}

} // namespace
