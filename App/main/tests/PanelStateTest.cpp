// The panel state document: its exact order, what reading it changes, and
// where windows may stand on the screen.
#include "MainTestSupport.h"

#include "AlertDlg.h"
#include "SceneLinkDlg.h"
#include "SceneMemoryManager.h"
#include "SharedGuids.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDomDocument>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>

namespace {

QStringList childNames(const QDomElement& root)
{
    QStringList names;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

QDomDocument parsed(const QString& text)
{
    QDomDocument document;
    document.setContent(text);
    return document;
}

QString elementText(const QDomElement& element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    return text;
}

} // namespace

using PanelStateTest = DocumentWindowFixture;

TEST_F(PanelStateTest, WriteThenReadRoundTripsInTheExactOrder)
{
    const QString stored = QStringLiteral(
        "<MainPanel><SpLibraryConvert Open=\"/lib/in\" Save=\"/lib/out\"/><LogSetup Path=\"/logs\"/>"
        "<FirmUpdate Path=\"/firmware\"/><Synchronization CloseWindowFlag=\"7\">"
        "<SynchroDlgSize posX=\"40\" posY=\"50\" width=\"300\" height=\"200\"/></Synchronization>"
        "<SpLibraryManager Path=\"/add\"/><CCPanelOpen><CCPanel ID=\"{A}\"/><CCPanel ID=\"{A}\"/></CCPanelOpen>"
        "</MainPanel>");
    window->readPanelState(parsed(stored));
    // A place the geometry reader keeps as it is.
    window->move(50, 60);
    // The device information window keeps its own layout too: put it where
    // fitting it to the screen leaves it.
    QWidget* information = window->subWindow(SubWindowId::DeviceInformationDlg);
    ASSERT_NE(information, nullptr);
    information->move(2, 71);
    // The popups' and the event log window's too: the reader moves a window
    // at the screen's edge.
    for (QWidget* popup :
         {window->subWindow(SubWindowId::NotifyMessageDlg), window->subWindow(SubWindowId::EventLogDlg),
          static_cast<QWidget*>(window->findChild<AlertDlg*>())}) {
        if (popup)
            popup->move(60, 70);
    }
    EXPECT_EQ(window->synchronizationCloseFlag(), 7);
    EXPECT_EQ(window->synchronizationRect(), QRect(40, 50, 300, 200));
    EXPECT_EQ(window->ccPanelOpenList(), QStringList({"{A}", "{A}"}));
    EXPECT_EQ(window->logFolder(), QStringLiteral("/logs"));

    QDomDocument written;
    window->writePanelState(written);
    const QDomElement root = written.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("MainPanel"));
    EXPECT_EQ(childNames(root),
              QStringList({"SceneManager", "SceneLink", "DeviceInformation", "TreeView", "EventLog", "NotifyMessage",
                           "Alert", "NetworkSetup", "SpLibraryConvert", "LogSetup", "FirmUpdate", "Synchronization",
                           "SpLibraryManager", "CCPanelOpen", "MainPanel"}));
    for (const char* shown : {"SceneManager", "Alert"})
        EXPECT_EQ(root.firstChildElement(shown).attribute("show"), QStringLiteral("0")) << shown;
    // A new project shows the tree window.
    EXPECT_EQ(root.firstChildElement("TreeView").attribute("show"), QStringLiteral("1"));
    EXPECT_FALSE(root.firstChildElement("NetworkSetup").hasAttribute("show"));
    EXPECT_EQ(root.firstChildElement("SpLibraryConvert").attribute("Open"), QStringLiteral("/lib/in"));
    EXPECT_EQ(root.firstChildElement("SpLibraryConvert").attribute("Save"), QStringLiteral("/lib/out"));
    EXPECT_EQ(root.firstChildElement("FirmUpdate").attribute("Path"), QStringLiteral("/firmware"));
    EXPECT_EQ(root.firstChildElement("SpLibraryManager").attribute("Path"), QStringLiteral("/add"));
    EXPECT_EQ(root.firstChildElement("DeviceInformation").firstChildElement("DeviceInformationDlg").attribute("posY"),
              QStringLiteral("71"))
        << "the device information window's own layout";
    const QDomElement sync = root.firstChildElement("Synchronization");
    EXPECT_EQ(sync.attribute("CloseWindowFlag"), QStringLiteral("7"));
    EXPECT_EQ(sync.firstChildElement("SynchroDlgSize").attribute("width"), QStringLiteral("300"));
    const QDomElement main = root.firstChildElement("MainPanel");
    EXPECT_EQ(main.attribute("width").toInt(), window->width());
    // The frame's place: where the window stands, title bar included.
    EXPECT_EQ(main.attribute("posY").toInt(), window->pos().y());

    // What was written reads back to the same document.
    window->readPanelState(written);
    QDomDocument again;
    window->writePanelState(again);
    EXPECT_EQ(again.toString().toStdString(), written.toString().toStdString());
}

// The scene windows wait until wanted: the layouts the panel state gives one
// never made are what it writes back, as the window made with the project
// writes them.
TEST_F(PanelStateTest, AWindowNeverMadeWritesTheLayoutItWasGiven)
{
    const SubWindowId scenes[] = {SubWindowId::SceneMemoryManager, SubWindowId::SceneLinkDlg};
    for (SubWindowId id : scenes) {
        QWidget* made = window->subWindow(id);
        ASSERT_TRUE(made);
        made->move(60, 70);
        made->resize(made->width() + 31, made->height() + 17);
    }
    QDomDocument given;
    window->writePanelState(given);

    const auto written = [&](bool makeFirst) {
        window->createSubWindows();
        if (makeFirst) {
            for (SubWindowId id : scenes)
                EXPECT_TRUE(window->subWindow(id));
        }
        window->readPanelState(given);
        EXPECT_EQ(window->findChild<SceneMemoryManager*>() != nullptr, makeFirst);
        EXPECT_EQ(window->findChild<SceneLinkDlg*>() != nullptr, makeFirst);
        QDomDocument document;
        window->writePanelState(document);
        return document;
    };
    const QDomDocument late = written(false);
    const QDomDocument early = written(true);
    EXPECT_EQ(late.toString().toStdString(), early.toString().toStdString());
    for (const char* element : {"SceneManager", "SceneLink"}) {
        SCOPED_TRACE(element);
        const QString givenText = elementText(given.documentElement().firstChildElement(element));
        const QString lateText = elementText(late.documentElement().firstChildElement(element));
        EXPECT_EQ(lateText.toStdString(), givenText.toStdString());
        EXPECT_TRUE(lateText.contains(QStringLiteral("posX=\"60\""))) << lateText.toStdString();
    }
}

TEST_F(PanelStateTest, ReadingKeepsEightBitsAndIgnoresAnotherRoot)
{
    window->readPanelState(parsed("<MainPanel><Synchronization CloseWindowFlag=\"300\"/></MainPanel>"));
    EXPECT_EQ(window->synchronizationCloseFlag(), 44);
    window->readPanelState(parsed("<MainPanel><Synchronization CloseWindowFlag=\"many\"/></MainPanel>"));
    EXPECT_EQ(window->synchronizationCloseFlag(), 0);

    window->readPanelState(parsed("<MainPanel><Synchronization CloseWindowFlag=\"9\"/></MainPanel>"));
    const QPoint place = window->pos();
    window->readPanelState(parsed("<Other><Synchronization CloseWindowFlag=\"3\"/>"
                                  "<MainPanel posX=\"200\" posY=\"200\" width=\"668\" height=\"65\"/></Other>"));
    EXPECT_EQ(window->synchronizationCloseFlag(), 9);
    EXPECT_EQ(window->pos(), place);
}

TEST_F(PanelStateTest, FitToScreenKeepsWhatIsWithinReach)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect monitor = screen->geometry();
    const QRect work = screen->availableGeometry();
    const QPoint moved(work.left(), work.top() + 30);
    const int right = monitor.x() + monitor.width();
    const int bottom = monitor.y() + monitor.height();
    struct Case {
        QPoint corner;
        bool stays;
    };
    const Case cases[] = {
        {{right - 100, 10}, true},  {{right - 99, 10}, false}, {{10, bottom - 30}, true},
        {{10, bottom - 29}, false}, {{-100, 10}, true},        {{-101, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.corner.x()).arg(c.corner.y()).toStdString());
        EXPECT_EQ(MainPanel::fitToScreen(QRect(c.corner, QSize(200, 100))), c.stays ? c.corner : moved);
    }
}

TEST_F(PanelStateTest, AProjectsShowFlagOpensOrClosesTheTree)
{
    window->readPanelStateWithVisibility(parsed("<MainPanel><TreeView show=\"1\"/><Alert show=\"1\"/></MainPanel>"));
    EXPECT_TRUE(window->actionTree->isChecked());
    window->readPanelStateWithVisibility(parsed("<MainPanel><TreeView/></MainPanel>"));
    EXPECT_FALSE(window->actionTree->isChecked());
    // A new project already shows the tree: showing it again is the direct
    // call alone; hiding it is the action's change and the direct call.
    EXPECT_EQ(window->treeToggles, QStringList({"tree:1", "tree:0", "tree:0"}));
    // Folders and the synchronisation option of a project are not applied.
    window->readPanelStateWithVisibility(parsed("<MainPanel><Synchronization CloseWindowFlag=\"5\"/></MainPanel>"));
    EXPECT_EQ(window->synchronizationCloseFlag(), 0);
}

TEST_F(PanelStateTest, TheStateTravelsAsAPreferenceAndAsTheProjectsPanelSection)
{
    window->readPanelState(parsed("<MainPanel><Synchronization CloseWindowFlag=\"12\"/></MainPanel>"));
    window->saveAPPPrefInfo();
    const QString text = preferenceText(window->clientServices.get(), DocGuid::PanelState);
    EXPECT_TRUE(text.contains(QStringLiteral("CloseWindowFlag=\"12\""))) << text.toStdString();
    window->readPanelState(parsed("<MainPanel><Synchronization CloseWindowFlag=\"1\"/></MainPanel>"));
    window->loadAPPPrefInfo();
    EXPECT_EQ(window->synchronizationCloseFlag(), 12);
}

// Every window opens with its whole frame, the title bar first, on the
// screen: the tool windows where the panel state puts their frames, kept
// inside when that would reach past an edge; the tree below the main
// window's frame; the dialogs of the menus centred over the main window.
TEST_F(PanelStateTest, EveryWindowsFrameStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* tree = window->subWindow(SubWindowId::TreeView);
    QWidget* information = window->subWindow(SubWindowId::DeviceInformationDlg);
    ASSERT_TRUE(tree && information);
    const QRect mainFrame = window->frameGeometry();
    EXPECT_GT(tree->frameGeometry().top(), mainFrame.bottom()) << "the tree stands below the main window";

    window->readPanelStateWithVisibility(parsed(
        QStringLiteral(
            "<MainPanel><TreeView show=\"1\"><Tree posX=\"40\" posY=\"0\" width=\"300\" height=\"200\"/></TreeView>"
            "<DeviceInformation show=\"1\"><DeviceInformationDlg posX=\"%1\" posY=\"%2\" width=\"300\" "
            "height=\"200\"/></DeviceInformation></MainPanel>")
            .arg(area.right() - 120)
            .arg(area.bottom() - 100)));
    EXPECT_EQ(tree->pos(), QPoint(40, 0)) << "the stored place is the frame's";
    for (QWidget* shown : {tree, information}) {
        SCOPED_TRACE(shown->metaObject()->className());
        EXPECT_TRUE(shown->isVisible());
        const QRect frame = shown->frameGeometry();
        // Wholly inside along each axis on which it fits, its title bar in
        // reach along one on which it does not.
        EXPECT_TRUE(area.contains(frame.topLeft()));
        EXPECT_TRUE(frame.width() > area.width() || frame.right() <= area.right()) << frame.right();
        EXPECT_TRUE(frame.height() > area.height() || frame.bottom() <= area.bottom()) << frame.bottom();
        EXPECT_LE(frame.top(), area.bottom() - 30);
        EXPECT_LE(frame.left(), area.right() - 100);
    }
    information->hide();

    // The menus' own dialogs, and those a command opens itself: the project
    // name of Save As and the folder chooser of Open.
    for (QAction* action : {window->actionPreference, window->actionClock, window->actionAbout,
                            window->actionSynchronization, window->actionSaveAs, window->actionOpen}) {
        SCOPED_TRACE(action->text().toStdString());
        QRect frame;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            frame = dialog->frameGeometry();
            // The synchronisation refuses Escape: the run is ended instead.
            dialog->done(QDialog::Rejected);
        });
        closer.start(5);
        action->trigger();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_GT(frame.top(), window->frameGeometry().bottom()) << "below the main window's menus and buttons";
        EXPECT_LE(qAbs(frame.center().x() - window->frameGeometry().center().x()), 2);
    }
}

// The main window is a strip at the top of the screen: a tool window that
// has no stored place opens clear of it, not over its menus and buttons.
TEST_F(PanelStateTest, AToolWindowWithoutAStoredPlaceOpensClearOfTheMainWindow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct Row {
        QAction* action;
        SubWindowId id;
    } rows[] = {
        {window->actionEventLog, SubWindowId::EventLogDlg},
        {window->actionDeviceInformation, SubWindowId::DeviceInformationDlg},
        {window->actionSceneManager, SubWindowId::SceneMemoryManager},
        {window->actionSceneLinkManager, SubWindowId::SceneLinkDlg},
        {window->actionTree, SubWindowId::TreeView},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action->text().toStdString());
        row.action->setChecked(true);
        QWidget* shown = window->subWindow(row.id);
        ASSERT_TRUE(shown && shown->isVisible());
        const QRect frame = shown->frameGeometry();
        EXPECT_FALSE(frame.intersects(window->frameGeometry())) << frame.x() << "," << frame.y();
        EXPECT_TRUE(area.contains(frame.topLeft()));
        row.action->setChecked(false);
    }
}
