// The device tree's context menu on the document: the entries each kind of
// selection and each device state enables, the unmatched variant, cards with
// and without an editor form, the paste entry by the copy buffer, and the
// menu run as a user runs it.
#include "TreeMenuTestSupport.h"

#include "CopyCtrManager.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"
#include "SharedGuids.h"
#include "TreeContext.h"
#include "TreeModel.h"
#include "TestPaths.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString menuNullText = QLatin1String(kxNullGuidText);

// The enabled entries of the common device cases.
const char* const kCopy = "Copy[All current parameters,Selected parameters...]";

} // namespace

class TreeContextMenu : public TreeMenuFixture {
protected:
    // Hall: TreeAmp devices 1 to 4 in the states 0 to 3 (2 with a card), a
    // WOP3 (5, found) with an amp, RLQ devices 6 (found) and 7 (lost). In no
    // area: a found TreeAmp (8) with a card, a found RLQ (9), a lost TreeAmp
    // (10).
    void SetUp() override
    {
        TreeMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        addArea(areaGuid(1), QStringLiteral("Hall"));
        // The cases below name the states: 0 is lost, 1 found, 2 monitored and 3 online. The area,
        // the model and the state together decide which entries a device gets.
        const struct {
            int n;
            bool inHall;
            QString model;
            DWORD state;
        } devices[] = {
            {1, true, TreeWindowModels::amp, 0}, {2, true, TreeWindowModels::amp, 1},
            {3, true, TreeWindowModels::amp, 2}, {4, true, TreeWindowModels::amp, 3},
            {5, true, TreeWindowModels::wop, 1}, {6, true, TreeMenuModels::rlq, 1},
            {7, true, TreeMenuModels::rlq, 0},   {8, false, TreeWindowModels::amp, 1},
            {9, false, TreeMenuModels::rlq, 1},  {10, false, TreeWindowModels::amp, 0},
        };
        for (const auto& d : devices) {
            addDevice(deviceId(d.n), d.inHall ? areaGuid(1) : GUID_NULL, QStringLiteral("Unit %1").arg(d.n), d.model);
            if (d.state != 0)
                setStatus(deviceId(d.n), d.state);
        }
        addAmp(deviceId(5), ampId(1), TreeWindowModels::amp, 1, QStringLiteral("A"));
        // Devices 2 and 8 get the same card, one in Hall and one in the folder, so that their
        // menus differ only by where the device stands.
        insertCard(deviceId(2), QStringLiteral("30"), 1);
        insertCard(deviceId(8), QStringLiteral("30"), 1);
        // The window is opened once the document is complete; tests that add to it later have to
        // call pump() themselves.
        ASSERT_TRUE(openWindow());
        pump();
    }

    // The path names the card but not its device, so the cards of devices 2 and 8 share it. A test
    // has to select the row it means with selectAnchor before it asks for the menu.
    static QString cardPath() { return QStringLiteral("3/30/1"); }
    // Gives the first child row of the device, or null when the device has no row or no children,
    // so callers check it before use.
    QTreeWidgetItem* cardOf(int n) const
    {
        QTreeWidgetItem* device = item(devicePath(n));
        return device && device->childCount() > 0 ? device->child(0) : nullptr;
    }
};

TEST_F(TreeContextMenu, EachSelectionAndStateEnablesItsEntries)
{
    // The first entry of the Show submenu depends on the model: RLQ devices offer the detail view,
    // the other amplifiers the signal path view.
    const QString detailShow = QStringLiteral("Show[Device Detail View,Device Properties]");
    const QString signalShow = QStringLiteral("Show[Signal Path View,Device Properties]");
    const struct {
        const char* what;
        QStringList paths;
        QString expected;
    } cases[] = {
        // The area: new devices below 253, rename and refresh; never delete.
        {"area", {areaPath(1)}, "New Device...|Rename Label...|Device Information|Alert Setup...|Refresh"},
        {"areas", {areaPath(1), devicePath(1)}, "Device Information|Alert Setup..."},
        {"lost amplifier",
         {devicePath(1)},
         QStringLiteral("%1|Rename Label...|Change Device ID...|Disengage Device Matching|Delete|Scene Manager|%2|"
                        "NZ Card Type...|Device Information|Alert Setup...")
             .arg(kCopy, signalShow)},
        {"found amplifier",
         {devicePath(2)},
         QStringLiteral("%1|Rename Label...|Change Device ID...|Disengage Device Matching|Scene Manager|%2|"
                        "NZ Card Type...|Individual Event Log|Reset Fault Output|Identify|Device Information|"
                        "Utility...|Alert Setup...")
             .arg(kCopy, signalShow)},
        {"monitored amplifier",
         {devicePath(3)},
         QStringLiteral("%1|Disengage Device Matching|Scene Manager|%2|NZ Card Type...|Individual Event Log|"
                        "Reset Fault Output|Identify|Device Information|Utility...|Alert Setup...")
             .arg(kCopy, signalShow)},
        {"online amplifier",
         {devicePath(4)},
         QStringLiteral("%1|Rename Label...|Change Device ID...|Scene Manager|%2|Individual Event Log|"
                        "Reset Fault Output|Identify|Device Information|Utility...|Alert Setup...")
             .arg(kCopy, signalShow)},
        {"control device",
         {devicePath(5)},
         "New Device...|Rename Label...|Change Device ID...|Disengage Device Matching|Scene Manager|"
         "Individual Event Log|Reset Fault Output|Identify|Device Information|Utility...|Alert Setup..."},
        {"found RLQ",
         {devicePath(6)},
         QStringLiteral("%1|Rename Label...|Disengage Device Matching|Scene Manager|%2|Individual Event Log|"
                        "Reset Fault Output|Identify|Device Information|Utility...|Alert Setup...")
             .arg(kCopy, detailShow)},
        {"lost RLQ",
         {devicePath(7)},
         QStringLiteral("%1|Rename Label...|Change Device ID...|Disengage Device Matching|Delete|Scene Manager|%2|"
                        "Device Information|Alert Setup...")
             .arg(kCopy, detailShow)},
        {"amp of the control device",
         {ampPath(1)},
         QStringLiteral("%1|Rename Label...|Change Amp ID...|Delete|Scene Manager|%2|Device Information|"
                        "Alert Setup...")
             .arg(kCopy, signalShow)},
        {"two devices",
         {devicePath(2), devicePath(4)},
         "Disengage Device Matching|Delete|Reset Fault Output|Device Information|Alert Setup..."},
        {"amp and more", {ampPath(1), ampPath(1)}, "Delete|Device Information|Alert Setup..."},
        // The folder: matching only for a found device outside the RLQ series.
        {"found in the folder", {devicePath(8)}, "Device Matching...|Alert Setup...|Move"},
        {"RLQ in the folder", {devicePath(9)}, "Alert Setup...|Move"},
        {"lost in the folder", {devicePath(10)}, "Alert Setup...|Move"},
        {"several in the folder", {devicePath(8), devicePath(10)}, "Alert Setup...|Move"},
        {"the folder itself", {QStringLiteral("4/") + menuNullText}, "<none>"},
    };
    // All cases run on the same window, so building a menu must not change the document or the
    // tree for the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(menuFor(c.paths).toStdString(), c.expected.toStdString());
    }
}

TEST_F(TreeContextMenu, AnAreaAtItsDeviceLimitOffersNoNewDevice)
{
    addArea(areaGuid(2), QStringLiteral("Stage"));
    // Numbers 100 to 351 put 252 devices into an area of their own, one below the limit, so the
    // devices of Hall do not disturb the count.
    for (int n = 100; n < 100 + 252; ++n)
        addDevice(deviceId(n), areaGuid(2), QStringLiteral("Bare"), TreeMenuModels::bare);
    pump();
    const QString stage = areaPath(2);
    EXPECT_TRUE(menuFor({stage}).startsWith(QLatin1String("New Device...|")));
    // This is device 253. The entry has to go with exactly this one, which a limit off by one
    // would miss.
    addDevice(deviceId(352), areaGuid(2), QStringLiteral("Bare"), TreeMenuModels::bare);
    pump();
    EXPECT_FALSE(menuFor({stage}).contains(QLatin1String("New Device...")));
}

TEST_F(TreeContextMenu, PasteFollowsTheCopyBufferFolder)
{
    EXPECT_FALSE(menuFor({devicePath(2)}).contains(QLatin1String("|Paste|")));
    // Once this call has set up the buffer's folder, Paste is enabled although nothing was copied:
    // the entry follows the folder, not its contents.
    ASSERT_FALSE(copyBufferPath(services.get(), true).isEmpty());
    for (const QStringList& paths : {QStringList{devicePath(2)}, QStringList{ampPath(1)},
                                     QStringList{devicePath(2), devicePath(4)}, QStringList{ampPath(1), ampPath(1)}}) {
        SCOPED_TRACE(paths.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(menuFor(paths).contains(QLatin1String("Paste")));
    }
    // A control device copies and pastes nothing.
    EXPECT_FALSE(menuFor({devicePath(5)}).contains(QLatin1String("Paste")));
}

TEST_F(TreeContextMenu, CardsOfferTheirEditorOnlyWithAFormAndOutsideTheFolder)
{
    ASSERT_NE(cardOf(2), nullptr);
    ASSERT_EQ(cardOf(2)->text(CTreeDeviceListView::PathColumn), cardPath());
    tree()->selectAnchor(cardOf(2));
    EXPECT_EQ(menuFor({cardPath()}), QString());
    editor.hasForm = true;
    EXPECT_EQ(menuFor({cardPath()}), QStringLiteral("Show[I/O Card Editor]"));
    // The device's own menu offers the editor of its first card.
    EXPECT_TRUE(menuFor({devicePath(2)}).contains(QLatin1String("Device Properties,I/O Card Editor]")));
    // The menu has to ask the editor whether there is a form; a fixed answer could not follow the
    // change of hasForm above.
    EXPECT_GT(editor.questions, 0);

    // A card of a device in the folder gets no menu at all.
    ASSERT_NE(cardOf(8), nullptr);
    // hasForm is still true here, so the missing menu is due to the folder and not to a missing
    // form.
    tree()->selectAnchor(cardOf(8));
    EXPECT_EQ(menuFor({cardPath()}), QStringLiteral("<none>"));
}

TEST_F(TreeContextMenu, AnIdentifyingDeviceShowsTheCheckMark)
{
    CTreeDevice* entry = tree()->treeModel()->findDevice(deviceId(2));
    ASSERT_NE(entry, nullptr);
    for (const quint8 flag : {quint8(0), quint8(1)}) {
        SCOPED_TRACE(int(flag));
        // The flag is set directly in the tree's model, without a request to the device. Each pass
        // builds a new menu, so an icon from the pass before cannot remain.
        entry->setIconFlag1(flag);
        CTreeContext menu(tree()->treeModel(), tree());
        // The menu is given a reference of its own to the document, apart from the one the tree
        // holds.
        tree()->document()->AddRef();
        menu.attachDocument(tree()->document());
        ASSERT_TRUE(tree()->prepareMenu({devicePath(2)}, &menu));
        EXPECT_EQ(menu.actIdentify->icon().isNull(), flag == 0);
    }
}

// Right-clicks as a user makes them: Escape does nothing, a chosen entry
// runs its command.
TEST_F(TreeContextMenu, TheMenuRunsTheChosenCommandAndEscapeNone)
{
    tree()->selectAnchor(item(devicePath(4)));
    // Opens the menu with a right click, triggers the entry whose text is choice and closes the
    // menu. Returns "shown" if the menu came up, otherwise an empty text, so the caller's
    // comparison fails.
    const auto rightClick = [this](const QString& choice) {
        QString shown;
        // The timer has to be set before the event is sent: sendEvent does not return while the
        // menu is open, and the timer fires inside the menu's own event loop.
        QTimer::singleShot(0, [&shown, choice] {
            auto* menu = qobject_cast<CTreeContext*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = QStringLiteral("shown");
            // Only the entries of the menu itself are searched, not those of its submenus. Their
            // texts contain the "&" of the shortcut key, so choice has to contain it too.
            for (QAction* action : menu->actions()) {
                if (!choice.isEmpty() && action->text() == choice)
                    action->trigger();
            }
            // Closing without a trigger stands for Escape. It is needed after a chosen entry as
            // well, because triggering an action from code does not close the menu.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree()->mapToGlobal(QPoint(5, 5)));
        // The event goes to the viewport, which is where a scrolling view receives its mouse and
        // context menu events.
        QApplication::sendEvent(tree()->viewport(), &event);
        return shown;
    };
    translator.requests.clear();
    EXPECT_EQ(rightClick(QString()), QStringLiteral("shown"));
    EXPECT_TRUE(translator.requests.isEmpty());
    EXPECT_EQ(rightClick(QStringLiteral("Reset Fault &Output")), QStringLiteral("shown"));
    EXPECT_EQ(translator.requests, QStringList{QStringLiteral("{26247E3D-A93C-44AD-A2FB-839E15D9C2F1}|") + deviceId(4)
                                               + QLatin1Char('/') + menuNullText + QLatin1Char('|')});
}

// The commands that open main-window dialogs and the toolbar's flags pass
// from the device tree through the tab widget up to the tree window.
TEST_F(TreeContextMenu, WindowCommandsAndTheSelectionReachTheTreeWindow)
{
    QString devicePathInDocument;
    // The signals name the device by its path in the document, not by the tree's path that
    // execMenuCommand takes, so the expected argument is translated first.
    ASSERT_TRUE(tree()->documentPathOf(devicePath(4), devicePathInDocument));
    // The spies listen to the window at the top of the chain, so a link missing anywhere below
    // shows up as a signal that does not arrive.
    QSignalSpy devInfo(window.get(), &CTreeView::callDevInfo);
    QSignalSpy update(window.get(), &CTreeView::callAutoIPUpdate);
    QSignalSpy utility(window.get(), &CTreeView::callUtility);
    QSignalSpy scenes(window.get(), &CTreeView::callSceneDlg);
    QSignalSpy alert(window.get(), &CTreeView::callAlert);
    const struct {
        int command;
        QSignalSpy* spy;
        QList<QVariant> arguments;
    } rows[] = {
        {CTreeContext::DeviceInformation, &devInfo, {true}},
        {CTreeContext::Update, &update, {}},
        {CTreeContext::ShowUtility, &utility, {devicePathInDocument}},
        {CTreeContext::ShowSceneMng, &scenes, {devicePathInDocument}},
        {CTreeContext::ShowAlrtSetup, &alert, {devicePathInDocument}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        tree()->execMenuCommand(row.command, {devicePath(4)});
        // takeFirst needs an entry to take, so the count has to be asserted and not just expected.
        ASSERT_EQ(row.spy->count(), 1);
        EXPECT_EQ(row.spy->takeFirst(), row.arguments);
        // takeFirst has emptied the row's own spy, so all five have to read 0 now. This also
        // catches a command that sets off another's signal.
        for (const auto& other : rows)
            EXPECT_EQ(other.spy->count(), 0);
    }

    // A click on a row sets the flags the selection allows.
    const auto click = [this](const QString& path) {
        // The row is selected first because the slot is called directly, without the mouse event
        // that would otherwise select it.
        select({path});
        tree()->slotMouseButtonClicked(Qt::LeftButton, item(path), QPoint(), 0);
    };
    click(devicePath(4));
    EXPECT_FALSE(window->isNewDeviceEnabled());
    EXPECT_TRUE(window->isDetailEnabled());
    // The area needs the opposite of both flags set for the device before, so a flag that is not
    // updated by the second click fails here.
    click(areaPath(1));
    EXPECT_TRUE(window->isNewDeviceEnabled());
    EXPECT_FALSE(window->isDetailEnabled());
}

// The menu as a user sees it for a found amplifier, kept beside the other
// pictures of the build.
TEST_F(TreeContextMenu, TheDeviceMenuIsDrawnWithItsEntriesAndSubmenus)
{
    CTreeContext menu(tree()->treeModel(), tree());
    tree()->document()->AddRef();
    menu.attachDocument(tree()->document());
    ASSERT_TRUE(tree()->prepareMenu({devicePath(2)}, &menu));
    // The menu is never popped up, so it has to be given its size here before it is drawn.
    menu.adjustSize();
    const QPixmap picture = menu.grab();
    // A menu without its entries would be far lower than these 360 pixels, so an empty picture
    // does not pass.
    EXPECT_GT(picture.height(), 20 * 18);
    // mkpath also succeeds when the folder exists already, so repeated runs simply replace the
    // pictures.
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(TARNEL_TREE_MENU_SCREENSHOT_DIR)));
    EXPECT_TRUE(picture.save(QString::fromUtf8(TARNEL_TREE_MENU_SCREENSHOT_DIR) + QStringLiteral("/DeviceMenu.png")));
    // The submenu is a widget of its own and does not appear in the picture of the menu, so it is
    // sized and saved separately.
    menu.showMenu->adjustSize();
    EXPECT_TRUE(menu.showMenu->grab().save(QString::fromUtf8(TARNEL_TREE_MENU_SCREENSHOT_DIR)
                                           + QStringLiteral("/DeviceShowMenu.png")));
}
