/*
 * Checks the main panel from its raw form up to its painted pixels. The form is loaded by itself
 * through QUiLoader; the other tests build their own RecordingPanel, so no menu, timer or device
 * state carries over from one test to the next. Events and signals are sent straight to the
 * widgets and menus, so results do not depend on a real pointer or an opened menu. Pictures are
 * compared as RGB32 images, either exactly or, for edge colours, with a tolerance.
 */
#include "MainTestSupport.h"

#include "TestPaths.h"

#include "EmbeddedImages.h"

#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QUiLoader>

#include <memory>

namespace {

// A menu's entries as text: action texts, "-" for a separator, ">title" for
// a submenu.
QStringList entries(const QMenu* menu)
{
    // The separator test comes first, then the submenu test, and plain text is the fallback.
    // Titles keep their mnemonic ampersand, so the Solo submenu reads ">S&olo".
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? ">" + a->menu()->title() : a->text());
    return out;
}

// The panel's image buttons.
QList<PushButton*> imageButtons(RecordingPanel& panel)
{
    return {panel.pushBtnSoloMode, panel.pushBtnSceneLinkList,      panel.pushBtnSolo,     panel.pushBtnSceneLinkDlg,
            panel.pushBtnSync,     panel.toolBtnCustomControlPanel, panel.toolBtnEventLog, panel.toolBtnSceneDlg,
            panel.toolBtnTreeView, panel.toolBtnDeviceInformation};
}

QImage grabbed(QWidget* w)
{
    // The fixed format matters because QImage equality also compares formats; the strips are
    // converted to the same one before they are compared with a grab.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool sameColour(QRgb a, QRgb b)
{
    // All three channels must differ by less than 24: 200 against 223 still matches, 200 against
    // 224 does not. Alpha is not looked at.
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

} // namespace

TEST(MainForm, TheFormLoadsInStockLoaderWithTheNamedWidgets)
{
    QUiLoader loader;
    QFile file(QString::fromUtf8(TARNEL_MAIN_FORM));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The form is loaded without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<QWidget> form(loader.load(&file));
    // Has to stop the test here, because the lines below dereference form.
    ASSERT_TRUE(form) << loader.errorString().toStdString();
    EXPECT_EQ(form->objectName(), "MainPanel");
    // Equal minimum and maximum sizes fix the window at 668 x 65.
    EXPECT_EQ(form->minimumSize(), QSize(668, 65));
    EXPECT_EQ(form->maximumSize(), QSize(668, 65));
    const char* names[] = {"groupBase",
                           "frameArea",
                           "line2_2_2",
                           "line2_2",
                           "pushBtnSoloMode",
                           "pushBtnSceneLinkList",
                           "lCDSlinkId",
                           "textLabelSceneName",
                           "pushBtnSolo",
                           "textLSoloMode",
                           "pushBtnSceneLinkDlg",
                           "labeLEdit",
                           "pushBtnSync",
                           "toolBtnCustomControlPanel",
                           "toolBtnEventLog",
                           "toolBtnSceneDlg",
                           "toolBtnTreeView",
                           "lineMenuBar",
                           "toolBtnDeviceInformation",
                           "pixmapLabelDropArrow"};
    // The lookup asks for a plain QWidget, so it proves that the name exists but says nothing
    // about the widget's class.
    for (const char* name : names)
        EXPECT_TRUE(form->findChild<QWidget*>(name)) << name;
    // The group is wider than the window, reaching x = 2 + 872 = 874 against 668, while its lower
    // edge, 22 + 43 = 65, meets the window's height exactly.
    EXPECT_EQ(form->findChild<QWidget*>("groupBase")->geometry(), QRect(2, 22, 872, 43));
}

TEST(MainForm, ANewPanelShowsUntitledWithTheSoloActionsDisabled)
{
    RecordingPanel panel;
    // The "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it unreplaced.
    EXPECT_EQ(panel.windowTitle(), "Tarnel - Untitled[*]");
    EXPECT_EQ(panel.objectName(), "MainPanel");
    EXPECT_EQ(panel.size(), QSize(668, 65));
    EXPECT_EQ(panel.menuBar()->geometry().height(), 28);
    EXPECT_TRUE(panel.acceptDrops());
    // The panel is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells a widget that was hidden itself from one merely waiting for its parent.
    EXPECT_TRUE(panel.lCDSlinkId->isHidden());
    EXPECT_FALSE(panel.labeLEdit->isHidden());
    EXPECT_EQ(panel.toolBtnTreeView->text(), "");
    EXPECT_EQ(panel.textLSoloMode->text(), " Mix");
    // The trailing space is part of the expected text. This is the button's own tooltip(), not
    // QWidget's toolTip().
    EXPECT_EQ(panel.toolBtnSceneDlg->tooltip(), "Show/Hide Scene Manager ");
    for (QAction* a :
         {panel.actionSoloMasterEnable, panel.actionSoloMasterDisable, panel.actionSoloMix, panel.actionSoloLast})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(panel.actionSoloMasterEnable->isChecked());
    EXPECT_TRUE(panel.actionSoloMasterDisable->isChecked());
    EXPECT_TRUE(panel.actionSoloMix->isChecked());
    // Unlike Mix, which starts checked, this entry can carry no check mark.
    EXPECT_FALSE(panel.actionSoloLast->isCheckable());
    // The pointer is tested first, so a missing timer fails the expectation instead of crashing
    // the test.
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
    // Comparing whole lists checks order and count as well as wording, so an added, dropped or
    // moved entry or separator needs a change here too. Submenus show up only as a ">" title in
    // their parent and have their own expectation.
    EXPECT_EQ(entries(panel.fileMenu), QStringList({"&New", "&Open...", "&Save", "Save &As...", "-", "&Preferences...",
                                                    "-", "&Log Off", "E&xit"}));
    EXPECT_EQ(entries(panel.viewMenu),
              QStringList({"&Tree", ">&Custom Control Panel", "&Event Log", "&Device Information"}));
    EXPECT_EQ(entries(panel.customControlPanelMenu), QStringList({"&New Custom Control Panel..."}));
    EXPECT_EQ(entries(panel.deviceSetupMenu), QStringList({"&Scene Manager",
                                                           "&Alert Setup...",
                                                           "-",
                                                           "&Word Clock...",
                                                           "-",
                                                           "Speaker &Processor Library Manager",
                                                           "-",
                                                           "&Clock...",
                                                           "&Language...",
                                                           "-",
                                                           "&GPI...",
                                                           "&Event Scheduler...",
                                                           "&Power On Sequence Setup...",
                                                           "-",
                                                           "&Utility...",
                                                           "-",
                                                           "&IP Address...",
                                                           "IP C&ontrol Port No....",
                                                           "-",
                                                           ">&Firmware Update"}));
    EXPECT_EQ(entries(panel.firmwareUpdateMenu), QStringList({"&Firmware Update...", "&Recovery Update..."}));
    EXPECT_EQ(entries(panel.systemMenu),
              QStringList({"&Scene Link Manager", "-", "&Parameter Link", "&User Defined Group Manager...", "-",
                           "&Network Setup...", "&Restore From Devices...", "-", "&Access Management..."}));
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
    // The search is recursive, so actions that belong to submenus or to other children of the
    // panel are covered as well.
    for (QAction* a : panel.findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            withKeys << a->text() + "=" + a->shortcut().toString();
    // findChildren returns objects in tree order; sorting frees the expected list from the order
    // in which the actions were created.
    withKeys.sort();
    EXPECT_EQ(withKeys, QStringList({"&New=Ctrl+N", "&Open...=Ctrl+O", "&Save=Ctrl+S", "&Scene Manager=Ctrl+1",
                                     "&Synchronization=Ctrl+4"}));
    EXPECT_TRUE(panel.actionTree->isCheckable());
    EXPECT_FALSE(panel.actionAlertSetup->isCheckable());
    // Without a tip of its own, a QAction derives one from its text with the ampersand and dots
    // removed. Finding both here shows that the tip was set explicitly.
    EXPECT_EQ(panel.actionIPAddress->toolTip(), "&IP Address...");
}

// Which actions are enabled in each state: without a project loaded yet,
// with the project shown offline, and with a device online.
TEST(MainForm, ActionsAreEnabledPerState)
{
    RecordingPanel panel;
    // The rows run in order on one panel, so each starts from the state the previous one left. The
    // last row returns from 3 to 0 and proves that going online is undone: New and Open come back
    // and Utility is disabled again.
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
    // Showing the project is what turns Save on. It must come before the loop, whose rows describe
    // a panel with a project shown.
    panel.displayOutInitMainPanel();
    EXPECT_TRUE(panel.actionSave->isEnabled());
    EXPECT_TRUE(panel.actionSaveAs->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postNotifyState(panel, c.deviceState);
        // Emitting aboutToShow by hand runs what is connected to it without popping up a menu, so
        // the enabled flags are read as a user opening the menu would find them.
        emit panel.fileMenu->aboutToShow();
        emit panel.deviceSetupMenu->aboutToShow();
        EXPECT_EQ(panel.actionNew->isEnabled(), c.newOpen);
        EXPECT_EQ(panel.actionOpen->isEnabled(), c.newOpen);
        EXPECT_EQ(panel.actionUtility->isEnabled(), c.utility);
        // Like their neighbours, the windows of the Device and System menus
        // open in every state.
        for (QAction* a :
             {panel.actionTree, panel.actionAlertSetup, panel.actionSynchronization, panel.actionExit,
              panel.actionAbout, panel.actionPreference, panel.actionEventScheduler, panel.actionPowerSequenceSetup,
              panel.actionAccessManagement, panel.actionRestoreFromDevices, panel.actionUserDefinedManager})
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
}

TEST(MainForm, TheMenusCanBeDestroyedTwice)
{
    // Deriving from the panel lets the test call destroyMenus() from within the class.
    struct Panel : RecordingPanel {
        void destroyTwice()
        {
            destroyMenus();
            destroyMenus();
        }
    } panel;
    panel.destroyTwice();
    // The pointers must be null and not merely deleted, since a second call could not tell a
    // dangling pointer from a live menu.
    EXPECT_EQ(panel.actionNew, nullptr);
    EXPECT_EQ(panel.fileMenu, nullptr);
    EXPECT_TRUE(panel.menuBar()->actions().isEmpty());
}

// The square panel buttons cut their strips into 26 x 26 frames: every frame
// must hold the whole button, and the button shows the frame of its state.
TEST(MainForm, EachFrameOfAnImageButtonIsTheWholeButton)
{
    RecordingPanel panel;
    panel.show();
    const QSize frame(26, 26);
    for (const char* name : {"Button_TreeView.png", "Button_CustomControlPanel.png", "Button_EventLog.png",
                             "Button_DeviceInfo.png", "Button_SceneMng.png", "Button_SceneLink.png"}) {
        SCOPED_TRACE(name);
        const QImage strip = embeddedImage(QLatin1String(name)).convertToFormat(QImage::Format_RGB32);
        // The strip is 52 x 52, two by two frames. A wrong size ends the test, because the cuts
        // below would then miss the frames.
        ASSERT_EQ(strip.size(), frame * 2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                SCOPED_TRACE(testing::Message() << "frame " << column << "," << row);
                // Column 1, row 0 gives the offset (26, 0), so the cut covers x from 26 to 51 and
                // y from 0 to 25.
                const QImage f = strip.copy(QRect(QPoint(column, row) * 26, frame));
                // The panel grey of the corner runs along all four edges; the
                // middle is the button's.
                const QRgb background = f.pixel(0, 0);
                // 0 and 25 are the first and last pixels of a 26 pixel frame and 13 is near its
                // middle, so one point is sampled on each side. A frame cut off-centre would bring
                // the button's colour to an edge.
                for (const QPoint edge : {QPoint(13, 0), QPoint(25, 13), QPoint(13, 25), QPoint(0, 13)})
                    EXPECT_TRUE(sameColour(f.pixel(edge), background)) << edge.x() << "," << edge.y();
                // Four pixels in from the left at mid-height, at least one channel must differ by
                // 24 or more, so a blank frame cannot pass.
                EXPECT_FALSE(sameColour(f.pixel(4, 13), background));
            }
    }

    // The tree button at rest, then with the pointer over it.
    PushButton* tree = panel.toolBtnTreeView;
    const QImage strip = embeddedImage(QStringLiteral("Button_TreeView.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tree->size(), frame);
    // An exact comparison without tolerance: at rest the button paints the top left frame and
    // nothing else.
    EXPECT_EQ(grabbed(tree), strip.copy(QRect(QPoint(0, 0), frame)));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tree->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(tree, &enter);
    auto* pointer = tree->findChild<QTimer*>(QStringLiteral("pointerTimer"));
    ASSERT_TRUE(pointer);
    // Ticks are delivered by hand, so the test does not wait for real time. It sends at most four
    // and stops early once the timer is no longer active.
    for (int tick = 0; tick < 4 && pointer->isActive(); ++tick) {
        // QTimer ignores an event with a foreign id, and a restarted timer gets a new one, so the
        // id is read afresh on every tick.
        QTimerEvent event(pointer->timerId());
        QCoreApplication::sendEvent(pointer, &event);
    }
    // Hovering moves the button to column 1, which the next line confirms in pixels as the frame
    // starting at x = 26.
    EXPECT_EQ(tree->column(), 1);
    EXPECT_EQ(grabbed(tree), strip.copy(QRect(QPoint(26, 0), frame)));
}

// The image buttons show their tips in a window of their own, never a
// toolkit tip beside it.
// The start decodes the window's pictures ahead of it: the window made
// meanwhile looks as one made without.
TEST(MainForm, APanelMadeWhileItsPicturesArePrefetchedLooksTheSame)
{
    // The prefetch object stays alive while the first panel is built, shown and grabbed, so that
    // panel is made while pictures may still be decoding.
    auto prefetch = std::make_unique<ImagePrefetch>(MainPanel::startPictures());
    RecordingPanel during;
    during.show();
    const QImage withPrefetch = grabbed(&during);
    // Ends the prefetch before the second panel is built, which makes that one the reference
    // without it.
    prefetch.reset();
    RecordingPanel after;
    after.show();
    EXPECT_EQ(withPrefetch, grabbed(&after));
}

TEST(MainForm, TheImageButtonsShowOnlyTheirOwnTip)
{
    RecordingPanel panel;
    panel.show();
    for (PushButton* button : imageButtons(panel)) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Rules out an empty pass: a button without any tip would also show no toolkit tip.
        EXPECT_FALSE(button->tooltip().isEmpty());
        // This is the event Qt sends when the pointer rests on a widget. QWidget's default
        // handling answers it with a QToolTip if toolTip() is set, so the button has to keep its
        // text out of that path.
        QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), button->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(button, &help);
        EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        // Dismisses a tip that did appear, so one button's failure is not meant to spill over to
        // the next.
        QToolTip::hideText();
    }
}
