// The tree window as the main window hosts it: made for the project, shown
// and hidden through the main window's own tree action, told the document's
// notifications and asked to show a device.
#include "MainTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "SubWindows.h"
#include "TestPaths.h"
#include "TreeDeviceListView.h"
#include "TreeTabWidget.h"
#include "TreeView.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>

#include <cstring>

namespace {

constexpr GUID hostedArea = kxGuid("{A7E00000-0000-4000-8000-000000000001}");
const QString hostedDevice = QStringLiteral("{D7E00000-0000-4000-8000-000000000001}");

// Gives each test a started and shown main window on a registered document. The project is empty
// until a test calls buildProject.
class TreeWindowHostTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        registerDocument();
        window = std::make_unique<ProgramWindow>();
        // A failure here makes the framework skip the test body, while TearDown still runs.
        ASSERT_TRUE(window->startedUp());
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while what MainFixture set up still stands.
        window.reset();
        MainFixture::TearDown();
    }

    // Looked up on each call and not stored, because createSubWindows replaces the window. Null
    // when there is none or it has another type.
    [[nodiscard]] CTreeView* treeWindow() const
    {
        return qobject_cast<CTreeView*>(window->subWindow(SubWindowId::TreeView));
    }
    // Finds a row by its kind as a number, a slash and its key. The tree window must exist.
    [[nodiscard]] QTreeWidgetItem* row(int kind, const QString& key) const
    {
        return treeWindow()->m_tabWidget->deviceTreeView()->findItemByPath(QStringLiteral("%1/%2").arg(kind).arg(key));
    }

    // An area and a device in it, made through the document's own requests.
    void buildProject()
    {
        KXAreaInfo area;
        area.record()->id = hostedArea;
        area.setName(QStringLiteral("Hall"));
        KXStrInfo areaPath(guidToString(hostedArea));
        // The area goes in before the device, whose record names it. A failed ASSERT ends this
        // helper but not the calling test, which is why tests check the rows they look up.
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Area, areaPath.record(), area.record(), nullptr));
        KXDevInfo device;
        ASSERT_TRUE(stringToGuid(hostedDevice, device.record()->id));
        device.record()->area = hostedArea;
        device.setLabel(QStringLiteral("Rack"));
        // A model without a description: a shipped model's memories would
        // need component databases this registry does not hold.
        device.record()->desc = toWideString(QStringLiteral("NoSuchModel"));
        device.record()->no = 3;
        KXStrInfo devicePath(hostedDevice);
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Device, devicePath.record(), device.record(), nullptr));
        // Delivers what is queued for the tree window alone, so the rows are there on return.
        QCoreApplication::sendPostedEvents(treeWindow(), 0);
    }

    std::unique_ptr<ProgramWindow> window;
};

TEST_F(TreeWindowHostTest, TheTreeActionShowsTheProjectsAreasAndDevices)
{
    CTreeView* tree = treeWindow();
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isWindow());
    EXPECT_FALSE(tree->parentWidget());
    buildProject();

    // Unchecking first makes the later check a real change; setting a state the action already has
    // would signal nothing.
    window->actionTree->setChecked(false);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(window->toolBtnTreeView->isChecked());
    window->actionTree->setChecked(true);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_TRUE(window->toolBtnTreeView->isChecked());

    using Kind = CTreeDeviceListView::Kind;
    QTreeWidgetItem* hall = row(Kind::AreaKind, guidToString(hostedArea));
    QTreeWidgetItem* rack = row(Kind::DeviceKind, hostedDevice);
    ASSERT_TRUE(hall);
    ASSERT_TRUE(rack);
    // The tree puts a space before an area's name. The device's number, 3, stands in its second
    // column.
    EXPECT_EQ(hall->text(0), QStringLiteral(" Hall"));
    EXPECT_EQ(rack->parent(), hall);
    EXPECT_EQ(rack->text(1), QStringLiteral("3"));

    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(tree->grab().save(out.filePath(QStringLiteral("TreeWindowHosted.png"))));

    // Closed by the user: action and button follow.
    tree->close();
    EXPECT_FALSE(window->actionTree->isChecked());
    EXPECT_FALSE(window->toolBtnTreeView->isChecked());
}

TEST_F(TreeWindowHostTest, AMessageToShowADeviceSelectsItInTheShownTree)
{
    buildProject();
    // The tree is hidden first, so its visibility later proves that the message opened it.
    window->actionTree->setChecked(false);
    KXResultInfo result;
    // The device's own document path: its key and the null amplifier.
    result.record()->message = toWideString(appendPath(hostedDevice, QLatin1String(kxNullGuidText)));
    KXRecordArea area{};
    std::memcpy(area.bytes, result.record(), sizeof(KXRESULT));
    postNotifyData(window.get(), 1066, new NotifyData(37, QString(), area));
    // The notification is merely queued until the main window's events are sent.
    QCoreApplication::sendPostedEvents(window.get(), 0);

    CTreeView* tree = treeWindow();
    ASSERT_TRUE(tree->isVisible());
    QTreeWidgetItem* rack = row(CTreeDeviceListView::DeviceKind, hostedDevice);
    ASSERT_TRUE(rack);
    EXPECT_TRUE(rack->isSelected());
    // The window reported showing itself: the action follows.
    EXPECT_TRUE(window->actionTree->isChecked());
}

TEST_F(TreeWindowHostTest, ThePanelStateKeepsTheTreeWindowsLayout)
{
    CTreeView* tree = treeWindow();
    ASSERT_TRUE(tree);
    // Wider than the window's least width, which would take over.
    tree->setGeometry(QRect(20, 40, 720, 500));
    QDomDocument state;
    window->writePanelState(state);
    // The layout is stored under the document's root as a "TreeView" element, with the tree's own
    // part in "Tree" inside it.
    const QDomElement element = state.documentElement().firstChildElement(QStringLiteral("TreeView"));
    ASSERT_FALSE(element.isNull());
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("Tree")).isNull());

    // Moved to another size, so that reading the state has something to put back. Just the size is
    // compared, not the position.
    tree->setGeometry(QRect(10, 30, 760, 560));
    window->readPanelState(state);
    EXPECT_EQ(tree->geometry().size(), QSize(720, 500));
    // Changed again, so the second reading method is tested on its own work and not on what the
    // first restored.
    tree->setGeometry(QRect(10, 30, 760, 560));
    window->readPanelStateWithVisibility(state);
    EXPECT_EQ(tree->geometry().size(), QSize(720, 500));
}

TEST_F(TreeWindowHostTest, ASecondProjectKeepsTheShownTreeShown)
{
    window->actionTree->setChecked(true);
    // QPointer turns null when its widget is destroyed, which shows below that the first tree
    // window was deleted and not left behind.
    QPointer<QWidget> first = window->subWindow(SubWindowId::TreeView);
    // Making the sub windows again stands for opening a second project; the new tree must take
    // over the shown state.
    window->createSubWindows();
    CTreeView* second = treeWindow();
    ASSERT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_TRUE(window->actionTree->isChecked());
    EXPECT_TRUE(second->isVisible());
}

} // namespace
