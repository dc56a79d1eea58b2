#include "MainTestSupport.h"

#include "AppGuids.h"
#include "UpdateGuard.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainEvents.h"
#include "NotifyEvent.h"
#include "SubWindows.h"
#include "DeviceInformationDlg.h"
#include "EventLogDlg.h"
#include "NotifyMessageDlg.h"
#include "TreeDeviceListView.h"
#include "TreeTabWidget.h"
#include "TreeView.h"
#include "Velmora2MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

using StartupTest = MainFixture;

namespace {

// Runs `act` and the events it leads to; every message box that opens
// meanwhile is answered at once and given back as "<icon>:<text>".
QStringList boxesShownBy(const std::function<void()>& act)
{
    QStringList shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << QStringLiteral("%1:%2").arg(int(box->icon())).arg(box->text());
            box->reject();
        }
    });
    answer.start(0);
    act();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    return shown;
}

// The class names of the windows as they show, in order.
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(QStringList& shown) : m_shown(shown) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_shown << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }

private:
    QStringList& m_shown;
};

// The window of the class, wherever it stands; null while none is made.
template <class W>
W* madeWindow()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* window = qobject_cast<W*>(widget))
            return window;
    }
    return nullptr;
}

} // namespace

TEST_F(StartupTest, TheWindowStartsWithTheDocumentAndLetsItGo)
{
    registerDocument();
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    ASSERT_TRUE(window->startedUp());
    EXPECT_EQ(window->windowTitle(), "Tarnel - Untitled[*]");
    EXPECT_FALSE(window->hasAddressServer());
    EXPECT_FALSE(window->hasEditor());
    EXPECT_TRUE(qobject_cast<CTreeView*>(window->subWindow(SubWindowId::TreeView)));
    EXPECT_FALSE(window->subWindow(SubWindowId::ClockSetupDlg));
    EXPECT_TRUE(window->actionSave->isEnabled());

    // A new project uses no access management: the logged-on nobody has
    // every right.
    DWORD rights = 0;
    EXPECT_TRUE(window->getRoleSecurity(GUID_NULL, GUID_NULL, rights));
    EXPECT_EQ(rights & 0x0B, 0x0Bu);
    window.reset();
}

// The windows made with the project at the start wait for the main window:
// they are made once it has shown and been painted, and the tree then shows
// beside it, never before it.
TEST_F(StartupTest, TheProjectsWindowsComeAfterTheMainWindow)
{
    registerDocument();
    QStringList shown;
    ShowRecorder recorder(shown);
    qApp->installEventFilter(&recorder);
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    ASSERT_TRUE(window->startedUp());
    ASSERT_TRUE(window->actionTree->isChecked());
    EXPECT_FALSE(madeWindow<CTreeView>());
    EXPECT_FALSE(madeWindow<EventLogDlg>());
    window->show();
    EXPECT_FALSE(madeWindow<CTreeView>()) << "the main window is not exposed yet";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&recorder);
    CTreeView* tree = madeWindow<CTreeView>();
    ASSERT_TRUE(tree);
    EXPECT_EQ(window->subWindow(SubWindowId::TreeView), tree);
    EXPECT_TRUE(madeWindow<EventLogDlg>());
    EXPECT_TRUE(madeWindow<DeviceInformationDlg>());
    EXPECT_TRUE(madeWindow<NotifyMessageDlg>());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(window->toolBtnTreeView->isChecked());
    const QStringList windows = shown.filter(QRegularExpression(QStringLiteral("^(Velmora2MainWindow|CTreeView)$")));
    EXPECT_EQ(windows, QStringList({"Velmora2MainWindow", "CTreeView"}));
}

// A window of the project wanted before the main window's first paint is
// made then. Inside a write the document cannot be read: the windows are
// made once the write is over, from the document as it left it. Outside one
// they are made before they are told.
TEST_F(StartupTest, WindowsWantedBeforeTheFirstPaintAreMadeOnceTheDocumentCanBeRead)
{
    registerDocument();
    ProgramWindow window;
    ASSERT_TRUE(window.startedUp());
    const GUID hall = kxGuid("{A9E00000-0000-4000-8000-000000000001}");
    const QStringList boxes = boxesShownBy([&] {
        KXAreaInfo area;
        area.record()->id = hall;
        area.setName(QStringLiteral("Hall"));
        KXStrInfo path(guidToString(hall));
        ASSERT_TRUE(insertDocRecord(window.eventList.get(), &DocGuid::Area, path.record(), area.record(), nullptr));
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    CTreeView* tree = madeWindow<CTreeView>();
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(tree->m_tabWidget->deviceTreeView()->findItemByPath(
        QStringLiteral("%1/%2").arg(int(CTreeDeviceListView::Kind::AreaKind)).arg(guidToString(hall))));
}

// The tree's action turned on while a write holds the document, before the
// main window's first paint: nothing is made then, and the paint shows it.
TEST_F(StartupTest, TheTreeAskedForInsideAWriteShowsOnceTheMainWindowHasPainted)
{
    registerDocument();
    ProgramWindow window;
    ASSERT_TRUE(window.startedUp());
    ASSERT_TRUE(window.actionTree->isChecked());
    {
        const UpdateGuard write(window.eventList.get(), UpdateMode::Write);
        ASSERT_TRUE(write.isOpen());
        window.actionTree->setChecked(false);
        window.actionTree->setChecked(true);
        EXPECT_FALSE(madeWindow<CTreeView>());
    }
    ASSERT_TRUE(showStarted(&window));
    CTreeView* tree = madeWindow<CTreeView>();
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible());
}

TEST_F(StartupTest, ANotificationOutsideAWriteFindsTheWindowsMade)
{
    registerDocument();
    ProgramWindow window;
    ASSERT_TRUE(window.startedUp());
    auto services = KXComPtr<IKXEventList>(window.eventList).query<IKXClientServices>();
    ASSERT_TRUE(services);
    KXLogInfo log;
    log.record()->alertType = 0x4;
    log.record()->text = toWideString(QStringLiteral("Mains low"));
    KXStrInfo path(QStringLiteral("{D9E00000-0000-4000-8000-000000000001}"));
    const QStringList boxes = boxesShownBy([&] {
        ASSERT_EQ(services->Notify(&DocGuid::AlertRecord, path.record(), int(kxLogRecordSize), log.record()), S_OK);
        EXPECT_TRUE(madeWindow<EventLogDlg>());
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
}

TEST_F(StartupTest, AnUnreadableRoleGrantsNothingOnceAccessManagementIsUsed)
{
    registerDocument();
    DocumentWindow window;
    ASSERT_TRUE(window.startedUp());
    const GUID stranger = kxGuid("{6A0E9C1B-7D3F-4E52-9A11-3C5D2B7E8F90}");
    DWORD rights = 0;
    ASSERT_TRUE(window.getRoleSecurity(stranger, GUID_NULL, rights));
    EXPECT_EQ(rights, ~DWORD(0));

    KXUserInfo user;
    user.record()->id = kxGuid("{0B7C4D2E-91A5-4F36-8E27-D41C5A6B3F08}");
    user.record()->name = toWideString(QStringLiteral("Operator"));
    KXStrInfo empty{QString()};
    ASSERT_TRUE(insertDocRecord(window.eventList.get(), &DocGuid::User, empty.record(), user.record(), nullptr));
    ASSERT_TRUE(window.getRoleSecurity(stranger, GUID_NULL, rights));
    EXPECT_EQ(rights, 0u);
}

TEST_F(StartupTest, TheWindowTakesTheTranslatorAndEditorTheDocumentMade)
{
    registerDocument(true);
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    ASSERT_TRUE(window->startedUp());
    EXPECT_TRUE(window->hasTranslator());
    EXPECT_TRUE(window->hasEditor());
    // Every server, the doubles included, is let go with the window.
    window.reset();
}

TEST_F(StartupTest, WithoutADocumentServerTheStartFailsQuietly)
{
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    EXPECT_FALSE(window->startedUp());
    EXPECT_FALSE(window->isVisible());
    DWORD rights = 0;
    EXPECT_FALSE(window->getRoleSecurity(GUID_NULL, GUID_NULL, rights));
    window.reset();
}

TEST_F(StartupTest, AProjectThatCannotBeOpenedIsToldToTheUser)
{
    registerDocument();
    DocumentWindow window;
    ASSERT_TRUE(window.startedUp());
    const QString folder = dir.filePath(QStringLiteral("missing/Hall A"));
    const QStringList failed{QStringLiteral("3:Failed loading project file.\n") + folder
                             + QStringLiteral(": there is no such folder")};

    // Named on the command line: the start-up opens it before the window
    // shows, and it is told once the window shows.
    EXPECT_EQ(boxesShownBy([&] { EXPECT_FALSE(window.openProject(folder, true)); }), QStringList());
    EXPECT_EQ(boxesShownBy([&] { window.reportStartupFailures(); }), failed);
    EXPECT_EQ(boxesShownBy([&] { window.reportStartupFailures(); }), QStringList());
    // Handed over by a second start to the shown window: the folder of the
    // file is opened.
    window.show();
    const auto handOver = [&] {
        postNotifyData(&window, MainEvent::ProjectPath, new NotifyData(0, folder + QStringLiteral("/project.xpj")));
    };
    EXPECT_EQ(boxesShownBy(handOver), failed);
    // Online, a hand-over is refused before anything is opened.
    window.onlineState = OnlineState::Online;
    EXPECT_EQ(boxesShownBy(handOver), QStringList{QStringLiteral("2:Can not load file during Online(Monitor).")});
}

TEST_F(StartupTest, ASetupFolderOfAnotherProjectFileIsToldOnceTheWindowShows)
{
    registerDocument();
    DocumentWindow window;
    ASSERT_TRUE(window.startedUp());
    const QString folder = dir.filePath(QStringLiteral("Hall"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window.saveProjectFile(folder));
    ASSERT_TRUE(rewriteProjectFileOutside(folder + "/Hall.tnp"));

    // Nothing is asked before the window shows; the refusal is told then.
    EXPECT_EQ(boxesShownBy([&] { EXPECT_FALSE(window.openProject(folder, true)); }), QStringList());
    const QStringList told = boxesShownBy([&] { window.reportStartupFailures(); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("3:Failed loading project file.\n") + folder
                                        + QStringLiteral(": its setup folder belongs to another project file\n")))
        << told.first().toStdString();
}
