// The tree window: attaching (the first area), the notification table with
// its size checks and filters, the wakes its notifications come by, the
// toolbar flags, Refresh and the settings.
#include "TreeWindowTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TreeTabWidget.h"
#include "UpdateGuard.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace treeWindowTest {

using namespace TreeWindowEvents;

namespace {

const GUID treeWindowKind = kxGuid("{258E2B0D-F335-4E06-8265-DB79BD5C7CF0}");

using Posted = QList<std::pair<int, int>>;

// The order in which posted events reach the tree window (watched) and
// another window (this one).
class Arrivals : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() >= QEvent::User)
            log << QStringLiteral("tree %1").arg(int(event->type()));
        return false;
    }
    void customEvent(QEvent* event) override { log << QStringLiteral("other %1").arg(int(event->type())); }

    QStringList log;
};

} // namespace

class TreeWindowTest : public TreeWindowFixture {};

TEST_F(TreeWindowTest, AttachingMakesTheFirstAreaOnlyWhenThereIsNone)
{
    ASSERT_TRUE(openWindow());
    pump();
    EXPECT_EQ(areaNames(), QStringList{QStringLiteral("Work Space")});
    ASSERT_EQ(overlay->currentWrites, QList<DWORD>{1u});
    KXStrInfo everything{QString()};
    KXAreaData areas;
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Area, everything.record(), areas.list()));
    EXPECT_EQ(guidToString(overlay->currentArea), guidToString(areas.items()[0].id));
    // The tree shows the new area, with the one page and no tab bar.
    ASSERT_NE(tree()->areaRow(), nullptr);
    EXPECT_EQ(tree()->areaRow()->text(0), QStringLiteral(" Work Space"));
    EXPECT_EQ(window->m_tabWidget->count(), 1);
    EXPECT_EQ(window->m_tabWidget->tabText(0), QStringLiteral(" Devices "));
    EXPECT_TRUE(window->m_tabWidget->tabBar()->isHidden());

    // A second window on a project with an area makes none.
    window.reset();
    overlay->currentWrites.clear();
    ASSERT_TRUE(openWindow());
    pump();
    EXPECT_EQ(areaNames().size(), 1);
    EXPECT_TRUE(overlay->currentWrites.isEmpty());
}

TEST_F(TreeWindowTest, NotificationTablePostsEachEventAtItsSizeOnly)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::labelled);
    addNumberedAmp(deviceId(1), ampId(1), 1, TreeModels::labelled);
    addDevice(deviceId(2), areaGuid(1), QStringLiteral("Carded"), TreeWindowModels::amp);

    // Nothing before attaching.
    window = std::make_unique<RecordingTreeView>();
    KXRecordArea zero{};
    window->notify(&deviceAdded, nullptr, int(kxDevRecordSize), zero.bytes);
    EXPECT_TRUE(window->posted.isEmpty());
    ASSERT_TRUE(window->attachDocument(KXComPtr<IUnknown>(static_cast<IKXClientServices*>(&*document))));
    pump();
    window->posted.clear();

    struct Case {
        GUID event;
        int size;
        Posted expected;
    };
    const Case cases[] = {
        {DocGuid::AreaInserted, int(kxAreaRecordSize), {{1003, 3}}},
        {DocGuid::AreaRemoved, int(kxAreaRecordSize), {{1004, 3}}},
        {DocGuid::AreaRenamed, int(kxAreaRecordSize), {{1005, 3}}},
        {deviceAdded, int(kxDevRecordSize), {{1006, 17}}},
        {deviceAdded, int(kxDevRecordSize) - 1, {}},
        {deviceAdded, int(kxDevRecordSize) + 1, {}},
        {deviceRemoved, int(kxDevRecordSize), {{1007, 17}}},
        {DocGuid::DeviceChanged, int(kxDevRecordSize), {{1008, 17}}},
        {kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}"), int(kxAmpRecordSize), {{1009, 1}}},
        {kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}"), int(kxAmpRecordSize), {{1010, 1}}},
        {DocGuid::AmpChanged, int(kxAmpRecordSize), {{1011, 1}}},
        {DocGuid::AmpChanged, int(kxAmpRecordSize) + 4, {}},
        {DocGuid::CurrentState, int(kxCurRecordSize), {{1044, 14}}},
        {DocGuid::DeviceStatus, 4, {{1045, 51}}},
        {DocGuid::DeviceStatus, 8, {}},
        {DocGuid::RequestResult, int(kxResultRecordSize), {{1047, 37}}},
        {DocGuid::Identify, 4, {{1052, 58}}},
        {DocGuid::AlertRecord, int(kxLogRecordSize), {{1040, 30}}},
        {DocGuid::AppPreference, int(kxPrefRecordSize), {}},
        {DocGuid::Meters, 4, {}},
    };
    KXRecordArea record{};
    const QString path = appendPath(deviceId(1), QLatin1String(kxNullGuidText));
    KXStrInfo where(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(guidToString(c.event).toStdString() + " size " + std::to_string(c.size));
        window->posted.clear();
        window->notify(&c.event, where.record(), c.size, record.bytes);
        EXPECT_EQ(window->posted, c.expected);
    }

    // An odd second word of a log record posts nothing.
    window->posted.clear();
    tagKXLOG log{};
    log.alertType = 3;
    window->notify(&DocGuid::AlertRecord, where.record(), int(kxLogRecordSize), &log);
    EXPECT_TRUE(window->posted.isEmpty());

    // A preference change posts 1060 without data; the model and the tree take it.
    window->notify(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), record.bytes);
    pump();

    // A component event passes only for the device's card memory.
    KXCptInfo card;
    for (const auto& [slotPath, expected] :
         {std::pair{slotPath(deviceId(2), QStringLiteral("30/1")), Posted{{1031, 10}}},
          std::pair{slotPath(deviceId(2), QStringLiteral("17/1")), Posted{}},
          std::pair{slotPath(deviceId(9), QStringLiteral("30/1")), Posted{}}}) {
        SCOPED_TRACE(slotPath.toStdString());
        window->posted.clear();
        KXStrInfo at(slotPath);
        window->notify(&componentAdded, at.record(), int(kxCptRecordSize), card.record());
        EXPECT_EQ(window->posted, expected);
    }

    // A parameter array posts once, with the whole array, when one record
    // is the model's channel label; otherwise nothing.
    tagKXPRM prms[3]{};
    prms[2].id = KXPRM_ID{100, 11, 1, 2, 3, 0, 4};
    const QString parameterPath = appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("17"));
    KXStrInfo at(parameterPath);
    for (const auto& [count, expected] : {std::pair{ULONG(2), Posted{}}, std::pair{ULONG(3), Posted{{1034, 36}}}}) {
        window->posted.clear();
        tagKXPRMS array{count, prms};
        window->notify(&DocGuid::ParametersChanged, at.record(), int(kxPrmRecordSize), &array);
        EXPECT_EQ(window->posted, expected);
    }

    // An open-window request keeps only its window kind.
    tagKXOPENWND request{};
    request.kind = treeWindowKind;
    request.flags = 1;
    std::memset(request.item.bytes, 0x5A, 16);
    window->posted.clear();
    window->notify(&DocGuid::WindowRequest, where.record(), int(kxNotifyRawSize), &request);
    ASSERT_EQ(window->posted, (Posted{{1051, 57}}));
    EXPECT_EQ(window->lastRaw.left(16), QByteArray(reinterpret_cast<const char*>(&treeWindowKind), 16));
    EXPECT_EQ(window->lastRaw.mid(16), QByteArray(int(kxNotifyRawSize) - 16, '\0'));
    pump();
}

// A step's progress, which the tree passes by, shares its turn's wake; any
// other notification is taken where its own event stood among the other
// windows' events, after those before it.
TEST_F(TreeWindowTest, ProgressSharesATurnsWakeAndTheRestKeepTheirPlace)
{
    addArea(areaGuid(1), QStringLiteral("Hall"));
    ASSERT_TRUE(openWindow());
    pump();
    Arrivals arrivals;
    window->installEventFilter(&arrivals);

    KXRecordArea progress{};
    KXRESULT result{};
    result.result = 1;
    std::memcpy(progress.bytes, &result, sizeof result);
    KXStrInfo devicePath(appendPath(deviceId(1), QLatin1String(kxNullGuidText)));
    const auto sendProgress = [&] {
        window->notify(&DocGuid::RequestResult, devicePath.record(), int(kxResultRecordSize), progress.bytes);
    };
    KXAreaInfo area;
    area.record()->id = areaGuid(1);
    area.setName(QStringLiteral("Stage"));
    KXStrInfo areaPath(guidToString(areaGuid(1)));
    const auto sendRename = [&] {
        window->notify(&DocGuid::AreaRenamed, areaPath.record(), int(kxAreaRecordSize), area.record());
    };
    const int other = QEvent::User + 1;

    sendProgress();
    sendProgress();
    QCoreApplication::postEvent(&arrivals, new QEvent(QEvent::Type(other)));
    sendRename();
    QCoreApplication::postEvent(&arrivals, new QEvent(QEvent::Type(other)));
    sendProgress();
    sendProgress();
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(arrivals.log, (QStringList{"tree 1070", "other 1001", "tree 1070", "other 1001", "tree 1070"}));
    ASSERT_NE(tree()->areaRow(), nullptr);
    EXPECT_EQ(tree()->areaRow()->text(0), QStringLiteral(" Stage"));

    // A window that goes frees what it left queued (the sanitizer build
    // reports a leak otherwise).
    sendProgress();
    sendRename();
    sendProgress();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

TEST_F(TreeWindowTest, ItemButtonsStayClickableAndTheirSlotsCheckTheFlags)
{
    ASSERT_TRUE(openWindow());
    pump();
    window->deviceTreeViewSelectChange(true, false, false, false);
    for (QPushButton* button :
         {window->pushButton3, window->pushButton3_2, window->pushButton3_3, window->pushButton3_4})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(window->isNewDeviceEnabled());
    EXPECT_FALSE(window->isDetailEnabled());

    // Device Detail View does nothing while its flag is off: no window request.
    const int before = sink1.notes.size();
    window->pushButton3_2->click();
    EXPECT_EQ(sink1.notes.size(), before);

    QSignalSpy update(window.get(), &CTreeView::callAutoIPUpdate);
    window->pushButton7->click();
    EXPECT_EQ(update.count(), 1);

    // A key pressed in the window goes to the main window's accelerators.
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_FALSE(sink1.notes.isEmpty());
    EXPECT_EQ(sink1.notes.last().event, guidToString(DocGuid::AccelKey));
    EXPECT_EQ(sink1.notes.last().size, int(kxAccelKeyRecordSize));
}

TEST_F(TreeWindowTest, SettingsWithoutTreeKeepTheGeometry)
{
    ASSERT_TRUE(openWindow());
    const QRect before = window->geometry();
    ASSERT_FALSE(before.size().isEmpty());
    QDomDocument xml;
    QDomElement empty = xml.createElement(QStringLiteral("TreeView"));
    window->loadSettings(empty);
    EXPECT_EQ(window->geometry(), before);

    // What saveSettings writes comes back.
    window->setGeometry(QRect(40, 60, 500, 420));
    QDomElement saved = xml.createElement(QStringLiteral("TreeView"));
    window->saveSettings(saved);
    EXPECT_FALSE(saved.firstChildElement(QStringLiteral("Tree")).isNull());
    EXPECT_FALSE(saved.firstChildElement(QStringLiteral("columnWidthMap")).isNull());
    window->setGeometry(before);
    window->loadSettings(saved);
    EXPECT_EQ(window->geometry().size(), QSize(500, 420));
}

} // namespace treeWindowTest
