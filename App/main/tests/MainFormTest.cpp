#include "MainTestSupport.h"

#include "TestPaths.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUiLoader>

namespace {

// A menu's entries as text: action texts, "-" for a separator, ">title" for
// a submenu.
QStringList entries(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? ">" + a->menu()->title() : a->text());
    return out;
}

} // namespace

TEST(MainForm, TheFormLoadsInStockLoaderWithTheNamedWidgets)
{
    QUiLoader loader;
    QFile file(QString::fromUtf8(TARNEL_MAIN_FORM));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_TRUE(form) << loader.errorString().toStdString();
    EXPECT_EQ(form->objectName(), "MainPanel");
    EXPECT_EQ(form->minimumSize(), QSize(668, 65));
    EXPECT_EQ(form->maximumSize(), QSize(668, 65));
    const char* names[] = {"groupBase", "frameArea", "line2_2_2", "line2_2", "pushBtnSoloMode",
                           "pushBtnSceneLinkList", "lCDSlinkId", "textLabelSceneName", "pushBtnSolo",
                           "textLSoloMode", "pushBtnSceneLinkDlg", "labeLEdit", "pushBtnSync",
                           "toolBtnCustomControlPanel", "toolBtnEventLog", "toolBtnSceneDlg", "toolBtnTreeView",
                           "lineMenuBar", "toolBtnDeviceInformation", "pixmapLabelDropArrow"};
    for (const char* name : names)
        EXPECT_TRUE(form->findChild<QWidget*>(name)) << name;
    EXPECT_EQ(form->findChild<QWidget*>("groupBase")->geometry(), QRect(2, 22, 872, 43));
}

TEST(MainForm, ANewPanelShowsUntitledWithTheSoloActionsDisabled)
{
    RecordingPanel panel;
    EXPECT_EQ(panel.windowTitle(), "Tarnel - Untitled");
    EXPECT_EQ(panel.objectName(), "MainPanel");
    EXPECT_EQ(panel.size(), QSize(668, 65));
    EXPECT_EQ(panel.menuBar()->geometry().height(), 28);
    EXPECT_TRUE(panel.acceptDrops());
    EXPECT_TRUE(panel.lCDSlinkId->isHidden());
    EXPECT_FALSE(panel.labeLEdit->isHidden());
    EXPECT_EQ(panel.toolBtnTreeView->text(), "");
    EXPECT_EQ(panel.textLSoloMode->text(), " Mix");
    EXPECT_EQ(panel.toolBtnSceneDlg->tooltip(), "Show/Hide Scene Manager ");
    for (QAction* a : {panel.actionSoloMasterEnable, panel.actionSoloMasterDisable, panel.actionSoloMix,
                       panel.actionSoloLast})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(panel.actionSoloMasterEnable->isChecked());
    EXPECT_TRUE(panel.actionSoloMasterDisable->isChecked());
    EXPECT_TRUE(panel.actionSoloMix->isChecked());
    EXPECT_FALSE(panel.actionSoloLast->isCheckable());
    EXPECT_TRUE(panel.autoSaveTimer && !panel.autoSaveTimer->isActive());
}

TEST(MainForm, TheMenusHoldTheirEntriesInOrder)
{
    RecordingPanel panel;
    QStringList titles;
    for (QAction* a : panel.menuBar()->actions())
        if (a->menu())
            titles << a->menu()->title();
    EXPECT_EQ(titles, QStringList({"&File", "&View", "&Device", "&System", "&Tools", "&About"}));
    EXPECT_EQ(entries(panel.fileMenu),
              QStringList({"&New", "&Open...", "&Save", "Save &As...", "-", "&Preferences...", "-", "E&xit"}));
    EXPECT_EQ(entries(panel.viewMenu),
              QStringList({"&Tree", ">&Custom Control Panel", "&Event Log", "&Device Information"}));
    EXPECT_EQ(entries(panel.customControlPanelMenu), QStringList({"&New Custom Control Panel..."}));
    EXPECT_EQ(entries(panel.deviceSetupMenu),
              QStringList({"&Scene Manager", "&Alert Setup...", "-", "&Word Clock...", "-",
                           "Speaker &Processor Library Manager", "-", "&Clock...", "&Language...", "-", "&GPI...",
                           "-", "&Utility...", "-", "&IP Address...", "IP C&ontrol Port No....", "-",
                           ">&Firmware Update"}));
    EXPECT_EQ(entries(panel.firmwareUpdateMenu), QStringList({"&Firmware Update...", "&Recovery Update..."}));
    EXPECT_EQ(entries(panel.systemMenu),
              QStringList({"&Scene Link Manager", "-", "&Parameter Link", "-", "&Network Setup..."}));
    EXPECT_EQ(entries(panel.toolsMenu),
              QStringList({"&Synchronization", "-", ">S&olo", "-", "&Custom Control Panel Manager...",
                           "System &View Creator...", "-", "Speaker Processor &Library Converter..."}));
    EXPECT_EQ(entries(panel.soloMenu),
              QStringList({"Solo Master &Enable", "Solo Master &Disable", "-", "&Mix Solo", "&Last Solo"}));
    EXPECT_EQ(entries(panel.aboutMenu), QStringList({"&About Tarnel"}));
}

TEST(MainForm, OnlyFiveActionsHaveAccelerators)
{
    RecordingPanel panel;
    QStringList withKeys;
    for (QAction* a : panel.findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            withKeys << a->text() + "=" + a->shortcut().toString();
    withKeys.sort();
    EXPECT_EQ(withKeys, QStringList({"&New=Ctrl+N", "&Open...=Ctrl+O", "&Save=Ctrl+S", "&Scene Manager=Ctrl+1",
                                     "&Synchronization=Ctrl+4"}));
    EXPECT_TRUE(panel.actionTree->isCheckable());
    EXPECT_FALSE(panel.actionAlertSetup->isCheckable());
    EXPECT_EQ(panel.actionIPAddress->toolTip(), "&IP Address...");
}

// Which actions are enabled in each state: without a project loaded yet,
// with the project shown offline, and with a device online.
TEST(MainForm, ActionsAreEnabledPerState)
{
    RecordingPanel panel;
    struct Case {
        const char* name;
        int deviceState;
        bool newOpen;
        bool utility;
    } cases[] = {
        {"offline", 0, true, false},
        {"monitoring", 2, false, true},
        {"online", 3, false, true},
        {"back offline", 0, true, false},
    };
    // Before a project is shown, Save follows the panel's initial state.
    panel.displayOutUserSecurity(0);
    EXPECT_FALSE(panel.actionSave->isEnabled());
    panel.displayOutInitMainPanel();
    EXPECT_TRUE(panel.actionSave->isEnabled());
    EXPECT_TRUE(panel.actionSaveAs->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postNotifyState(panel, c.deviceState);
        emit panel.fileMenu->aboutToShow();
        emit panel.deviceSetupMenu->aboutToShow();
        EXPECT_EQ(panel.actionNew->isEnabled(), c.newOpen);
        EXPECT_EQ(panel.actionOpen->isEnabled(), c.newOpen);
        EXPECT_EQ(panel.actionUtility->isEnabled(), c.utility);
        for (QAction* a : {panel.actionTree, panel.actionAlertSetup, panel.actionSynchronization, panel.actionExit,
                           panel.actionAbout, panel.actionPreference})
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
}

TEST(MainForm, TheMenusCanBeDestroyedTwice)
{
    struct Panel : RecordingPanel {
        void destroyTwice()
        {
            destroyMenus();
            destroyMenus();
        }
    } panel;
    panel.destroyTwice();
    EXPECT_EQ(panel.actionNew, nullptr);
    EXPECT_EQ(panel.fileMenu, nullptr);
    EXPECT_TRUE(panel.menuBar()->actions().isEmpty());
}
