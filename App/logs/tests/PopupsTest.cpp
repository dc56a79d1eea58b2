// The alert and device-lost popups with the real tree window: what they
// show, their locate requests reaching the tree's selection, and how they
// close.

#include "AlertDlg.h"
#include "DeviceLostDlg.h"
#include "LogsTestSupport.h"

#include "GuidPath.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QSignalSpy>

namespace {

class PopupsTest : public LogWindowsFixture {
protected:
    void SetUp() override
    {
        LogWindowsFixture::SetUp();
        if (HasFatalFailure())
            return;
        addArea(areaGuid(1), QStringLiteral("Hall"));
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Front"), TreeWindowModels::amp);
        addDevice(deviceId(2), areaGuid(1), QStringLiteral("Stage"), TreeWindowModels::amp);
        setStatus(deviceId(1), 1);
        setStatus(deviceId(2), 1);
        ASSERT_TRUE(openWindow());
        pump();
    }

    [[nodiscard]] QTreeWidgetItem* deviceRow(int n) const { return row(CTreeDeviceListView::DeviceKind, deviceId(n)); }
    static QString deviceKey(int n) { return appendPath(deviceId(n), kNullKey); }
};

TEST_F(PopupsTest, TheAlertPopupShowsTheLastAlertAndLocatesItsDevice)
{
    AlertDlg alert(nullptr, nullptr, false, kDialogFrameFlags);
    EXPECT_EQ(alert.windowTitle(), QStringLiteral("Alert"));
    EXPECT_TRUE(alert.textLabelAmp->text().isEmpty());
    EXPECT_TRUE(alert.textLabelMsg->text().isEmpty());
    EXPECT_TRUE(alert.textLabelState->text().isEmpty());
    EXPECT_EQ(alert.size(), QSize(405, 132).expandedTo(alert.minimumSizeHint()));
    // The event log window's part: its locate request reaches the tree.
    QObject::connect(&alert, &AlertDlg::selectTreeView, window.get(), &CTreeView::broadcastToTree);

    alert.setAlert(QPixmap(), deviceKey(1), QStringLiteral("Front"), QStringLiteral("Temp high"),
                   QStringLiteral("Occurred"), nullptr);
    alert.setAlert(QPixmap(), deviceKey(2), QStringLiteral("Stage"), QStringLiteral("Fan stopped"),
                   QStringLiteral("Resolved"), nullptr);
    alert.show();
    EXPECT_EQ(alert.textLabelAmp->text(), QStringLiteral("Stage"));
    EXPECT_EQ(alert.textLabelMsg->text(), QStringLiteral("Fan stopped"));
    EXPECT_EQ(alert.textLabelState->text(), QStringLiteral("Resolved"));
    grab(alert, QStringLiteral("AlertDlg"));

    alert.pushButtonActiveDevice->click();
    deliver();
    ASSERT_NE(deviceRow(2), nullptr);
    EXPECT_EQ(selectedTreeRow(), deviceRow(2));
    EXPECT_TRUE(alert.isVisible());

    alert.pushButtonClose->click();
    EXPECT_TRUE(alert.isHidden());
    EXPECT_EQ(alert.key(), deviceKey(2));
}

TEST_F(PopupsTest, TheAlertPopupKeepsItsGeometryUnderItsOwnElement)
{
    AlertDlg alert(nullptr, nullptr, false, kDialogFrameFlags);
    alert.setGeometry(40, 50, 420, 140);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Alert"));
    document.appendChild(element);
    alert.saveGeometry(element);
    const QDomElement stored = element.firstChildElement(QStringLiteral("AlertDlg"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.attribute(QStringLiteral("width")), QStringLiteral("420"));

    AlertDlg other(nullptr, nullptr, false, kDialogFrameFlags);
    const QSize before = other.size();
    QDomElement empty = document.createElement(QStringLiteral("Alert"));
    other.loadGeometry(empty);
    EXPECT_EQ(other.size(), before);
    other.loadGeometry(element);
    EXPECT_EQ(other.size(), QSize(420, 140));
}

// A device without a label (as one read from a device that has none) is
// named by its ID, not left blank.
TEST_F(PopupsTest, TheDeviceLostPopupNamesADeviceWithoutALabelByItsId)
{
    ASSERT_TRUE(openNotifyWindow());
    QTreeWidgetItem* device = deviceRow(2);
    ASSERT_TRUE(device);
    device->setText(CTreeDeviceListView::LabelColumn, QStringLiteral("  "));
    const QString id = device->text(CTreeDeviceListView::DecimalIdColumn);
    ASSERT_FALSE(id.isEmpty());
    setStatus(deviceId(2), 0);
    pump();
    deliver();
    DeviceLostDlg* popup = notifyWindow->deviceLostDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("ID ") + id);
    EXPECT_EQ(popup->key(), deviceKey(2));
}

// The device tree's own device-lost message opens the popup; its locate
// request has the tree select the device, and the popup raises itself only
// after that selection, so that it stays above the tree.
TEST_F(PopupsTest, TheDeviceLostPopupLocatesTheDeviceAndStaysOnTop)
{
    ASSERT_TRUE(openNotifyWindow());
    setStatus(deviceId(2), 0);
    pump();
    deliver();
    DeviceLostDlg* popup = notifyWindow->deviceLostDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Device Lost"));
    EXPECT_EQ(popup->objectName(), QStringLiteral("Device Lost"));
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Stage"));
    EXPECT_EQ(popup->textLabel2->text(), QStringLiteral("Device\t\uFF1A"));
    EXPECT_EQ(popup->key(), deviceKey(2));
    EXPECT_FALSE(popup->pixmapLabelIcon->pixmap().isNull());
    grab(*popup, QStringLiteral("DeviceLostDlg"));

    // Where the tree stood when the popup raised itself.
    struct RaiseWatch : QObject {
        std::function<void()> onRaise;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (int(event->type()) == DeviceLostDlg::raiseEvent)
                onRaise();
            return false;
        }
    } watch;
    QTreeWidgetItem* selectedAtRaise = nullptr;
    int raises = 0;
    watch.onRaise = [&] {
        ++raises;
        selectedAtRaise = selectedTreeRow();
    };
    popup->installEventFilter(&watch);
    popup->pushButtonActiveDevice->click();
    deliver();
    EXPECT_EQ(shownDevices, QStringList{deviceKey(2)});
    EXPECT_EQ(raises, 1);
    ASSERT_NE(deviceRow(2), nullptr);
    EXPECT_EQ(selectedAtRaise, deviceRow(2));
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(PopupsTest, TheDeviceLostPopupIsRefilledHiddenOrRebuilt)
{
    ASSERT_TRUE(openNotifyWindow());
    setStatus(deviceId(1), 0);
    pump();
    deliver();
    QPointer<DeviceLostDlg> popup = notifyWindow->deviceLostDialog();
    ASSERT_TRUE(popup);
    setStatus(deviceId(2), 0);
    pump();
    deliver();
    EXPECT_EQ(notifyWindow->deviceLostDialog(), popup.data());
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Stage"));

    // The title bar only hides it: the next loss refills the same popup.
    QSignalSpy closed(popup.data(), &DeviceLostDlg::closeDeviceLostAlert);
    popup->close();
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(closed.count(), 0);
    setStatus(deviceId(1), 1);
    setStatus(deviceId(1), 0);
    pump();
    deliver();
    EXPECT_EQ(notifyWindow->deviceLostDialog(), popup.data());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Front"));

    // "&Close" hides it first, then tells the owner, which deletes it.
    bool hiddenWhenTold = false;
    QObject::connect(popup.data(), &DeviceLostDlg::closeDeviceLostAlert, popup.data(),
                     [&] { hiddenWhenTold = popup->isHidden(); });
    popup->pushButtonClose->click();
    EXPECT_TRUE(hiddenWhenTold);
    EXPECT_EQ(notifyWindow->deviceLostDialog(), nullptr);
    deliver();
    EXPECT_TRUE(popup.isNull());
    setStatus(deviceId(2), 1);
    setStatus(deviceId(2), 0);
    pump();
    deliver();
    ASSERT_NE(notifyWindow->deviceLostDialog(), nullptr);
    EXPECT_EQ(notifyWindow->deviceLostDialog()->textLabelAmp->text(), QStringLiteral("Stage"));
}

} // namespace
