// Journeys through the program as a user makes them. The first: a new
// project, a device of a shipped model added and renamed in the tree, online
// with a simulated device of that model, the amplifier's window opened from
// the tree and a fader moved both ways, scenes stored and recalled in the
// Scene Manager with the fader following, offline again, saved, closed and
// opened. The second: devices the search found, taken online from the
// devices and synchronised from them again after values changed on both
// sides. The third: the README's "Trying it out", with its commands, in a
// network of the test's own. Every step goes through the program's own
// windows (menus, the tree's context menu, the dialogs' buttons, the window's
// controls); the document and the simulator are only read to check.
//
// The first two run the device simulator as a child process on loopback.
// The program ignores loopback adapters, so these tests hand the Translator
// the loopback adapter itself and ask it to search, as a device search on a
// real network would find the devices.
#include "JourneySupport.h"

#include "UserDefinedManagerDlg.h"

#include <HeapInUse.h>

#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QHostAddress>

namespace {

TEST_F(JourneyTest, ANewProjectGoesOnlineWithItsDeviceAndComesBackFromItsFolder)
{
    // 1. A new project, shown in the tree window.
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    ASSERT_TRUE(treeWindow() && treeWindow()->isVisible());
    const QList<QTreeWidgetItem*> areas = rowsOf(Kind::AreaKind);
    ASSERT_EQ(areas.size(), 1);
    QTreeWidgetItem* area = areas.first();
    const QString areaPath = area->text(CTreeDeviceListView::PathColumn);
    // The new project's own area, not one of the project the program began with.
    const QList<GUID> projectAreas = documentAreas(window->eventList.get());
    ASSERT_EQ(projectAreas.size(), 1);
    EXPECT_EQ(areaPath, QStringLiteral("0/") + guidToString(projectAreas.first()));

    // 2. A device of the shipped model into the area, then its new label.
    addShippedDevice(area);
    const QList<QTreeWidgetItem*> devices = rowsOf(Kind::DeviceKind);
    ASSERT_EQ(devices.size(), 1);
    const QString device = removeFirstPathPart(devices.first()->text(CTreeDeviceListView::PathColumn));
    EXPECT_EQ(devices.first()->parent(), area);
    EXPECT_EQ(devices.first()->text(CTreeDeviceListView::ModelColumn), kJourneyModel);
    // The device's own amplifier, which its row stands for.
    EXPECT_EQ(ampsOf(device), 1);
    {
        ModalScript script({expectDialog<CTreeRenameDlg>([&](CTreeRenameDlg* dialog) {
            QTest::keyClick(dialog->m_NameEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->m_NameEdit, kJourneyLabel);
            QTest::mouseClick(dialog->buttonOk, Qt::LeftButton);
        })});
        treeCommand(row(Kind::DeviceKind, device), {QStringLiteral("Rename &Label...")});
        EXPECT_EQ(script.seen.size(), 1);
    }
    // The tree hears of the new label once the program gets back to its loop.
    EXPECT_TRUE(pump(
        [&] {
            return row(Kind::DeviceKind, device)->text(CTreeDeviceListView::LabelColumn).trimmed() == kJourneyLabel;
        },
        5000));

    // 3. The simulated device is found as the project's device and taken
    // online from the project.
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(device) == 1; })) << statusOf(device);
    ASSERT_EQ(documentDevices(window->eventList.get()).size(), 1);
    goOnline({device}, true, "JourneyOnline.png");
    const CTreeIconManager icons;
    EXPECT_EQ(row(Kind::DeviceKind, device)->icon(0).pixmap(16, 16).toImage(),
              QIcon(icons.ampPixmap(kJourneyModel, 3, true)).pixmap(16, 16).toImage());
    grab(treeWindow(), "JourneyTree.png");

    // 4. The amplifier's window, opened from the tree: its model's own form.
    // A fader of it moved to the left with the mouse by its knob; the
    // value text beside it follows.
    QPointer<QWidget> editor = openEditor(device, Opening::DoubleClick);
    ASSERT_TRUE(editor);
    QWidget* fader = editor->findChild<QWidget*>(kJourneyFader);
    ASSERT_TRUE(fader);
    // The project's current state went to the device, which still holds a
    // current state for each of its scene memories.
    const QMap<QString, qint64> held = simulator.files(0);
    for (const QString& current :
         {QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), QStringLiteral("CURRENT:\\0300\\CURRENT.PST")})
        EXPECT_GT(held.value(current), 0) << qPrintable(current);
    MovedFader moved;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    // The device changes it to a value of its own: the fader follows. Then
    // back to the moved value, which the project keeps.
    ASSERT_TRUE(simulator.raiseChange(moved.address, shiftedValue(moved.value, 50)));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != moved.knob; })) << knobLeftOf(fader);
    grab(editor, "JourneyEditor.png");
    ASSERT_TRUE(simulator.raiseChange(moved.address, moved.value));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) == moved.knob; })) << knobLeftOf(fader);
    grab(editor, "JourneyEditor.png");

    // 5. The Scene Manager from its menu entry: the moved value stored into
    // the empty row, the device's own change of it over the model's
    // "Default" scene, then each recalled with the window's own buttons:
    // the device takes the scene's values back and the fader follows what
    // it announces.
    window->actionSceneManager->trigger();
    auto* scenes = qobject_cast<SceneMemoryManager*>(window->subWindow(SubWindowId::SceneMemoryManager));
    ASSERT_TRUE(scenes && scenes->isVisible());
    ASSERT_TRUE(pump([&] { return scenes->row(2) && scenes->row(2)->text(1) == QStringLiteral("Default"); }));
    ASSERT_FALSE(scenes->sceneOf(scenes->row(0))) << "the model's preset scenes leave row 00 free";
    const auto press = [&](QPushButton* button, unsigned number, QList<ModalScript::Step> answers = {}) {
        QTreeWidget* rows = scenes->listViewScene;
        rows->scrollToItem(scenes->row(number));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(scenes->row(number)).center());
        ModalScript script(answers);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(script.seen.size(), answers.size()) << qPrintable(script.seen.join('|'));
    };
    press(scenes->pushBtnStore, 0, {expectDialog<QInputDialog>([](QInputDialog* dialog) {
              EXPECT_EQ(dialog->textValue(), QStringLiteral("Scene 00"));
              dialog->accept();
          })});
    EXPECT_TRUE(pump([&] { return scenes->row(0)->text(1) == QStringLiteral("Scene 00"); }));
    ASSERT_TRUE(simulator.change(moved.address, shiftedValue(moved.value, 50)));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != moved.knob; })) << knobLeftOf(fader);
    const int changedKnob = knobLeftOf(fader);
    press(scenes->pushBtnStore, 2);
    EXPECT_TRUE(pump([&] { return scenes->txtDevCurScn->text() == QStringLiteral("02 : Default"); }))
        << qPrintable(scenes->txtDevCurScn->text());
    press(scenes->pushBtnRecall, 0);
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) == moved.knob; })) << knobLeftOf(fader);
    EXPECT_TRUE(pump([&] { return scenes->txtDevCurScn->text() == QStringLiteral("00 : Scene 00"); }))
        << qPrintable(scenes->txtDevCurScn->text());
    grab(scenes, "JourneyScenes.png");
    press(scenes->pushBtnRecall, 2);
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) == changedKnob; })) << knobLeftOf(fader);
    press(scenes->pushBtnRecall, 0);
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) == moved.knob; })) << knobLeftOf(fader);
    window->actionSceneManager->trigger();
    EXPECT_FALSE(scenes->isVisible());

    // 6. Offline again, saved, a new project, and the saved one opened.
    goOffline({device});
    const QRect layout(60, 80, 700, 520);
    treeWindow()->setGeometry(layout);
    {
        ModalScript script({ModalScript::name(QStringLiteral("Journey")), ModalScript::folder(shows)});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 2) << qPrintable(script.seen.join('|'));
    }
    grab(window.get(), "JourneyMain.png");
    const QString saved = QDir(shows).filePath(QStringLiteral("Journey"));
    {
        ModalScript none;
        chooseFileEntry(QStringLiteral("&New"));
        EXPECT_EQ(none.seen, QStringList());
    }
    EXPECT_FALSE(row(Kind::DeviceKind, device));
    treeWindow()->setGeometry(QRect(10, 10, 640, 480));
    {
        ModalScript script({ModalScript::folder(saved)});
        chooseFileEntry(QStringLiteral("&Open..."));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    EXPECT_EQ(window->projectPath, QDir::toNativeSeparators(saved));
    ASSERT_TRUE(row(Kind::DeviceKind, device));
    EXPECT_EQ(row(Kind::DeviceKind, device)->text(CTreeDeviceListView::LabelColumn).trimmed(), kJourneyLabel);
    EXPECT_EQ(row(Kind::DeviceKind, device)->parent()->text(CTreeDeviceListView::PathColumn), areaPath);
    EXPECT_EQ(ampsOf(device), 1);
    EXPECT_EQ(treeWindow()->geometry().size(), layout.size());
    // The moved fader stands where it was left.
    editor = openEditor(device, Opening::ShowMenu);
    ASSERT_TRUE(editor);
    fader = editor->findChild<QWidget*>(kJourneyFader);
    ASSERT_TRUE(fader);
    EXPECT_EQ(knobLeftOf(fader), moved.knob);
}

// A system view of the new project's device: Tools > System View Creator,
// the device dragged from the list into the first cell, Create;
// the editor server builds the panel from the shipped simple views and opens
// it, and the project holds the panel.
TEST_F(JourneyTest, ASystemViewOfTheDeviceOpensAsItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    const QList<QTreeWidgetItem*> areas = rowsOf(Kind::AreaKind);
    ASSERT_EQ(areas.size(), 1);
    ASSERT_NO_FATAL_FAILURE(addShippedDevice(areas.first()));
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    {
        ModalScript script({expectDialog<KXPanelCreatorDlg>([&](KXPanelCreatorDlg* dialog) {
            EXPECT_EQ(dialog->comboBoxType->currentText(), QStringLiteral("Standard"));
            KXDevListView* list = dialog->listViewDevice;
            ASSERT_EQ(list->topLevelItemCount(), 1);
            // The device stands for its one amplifier.
            QTreeWidgetItem* amp = list->topLevelItem(0);
            ASSERT_TRUE(amp->flags() & Qt::ItemIsDragEnabled);
            KXDevBox* cell = dialog->panelGrid->cell(0, 0);
            dragIntoCell(list, amp, cell);
            ASSERT_TRUE(cell->device());
            EXPECT_FALSE(cell->picture().isNull());
            grab(dialog, "JourneySystemView.png");
            QTest::mouseClick(dialog->pushButtonCreate, Qt::LeftButton);
        })});
        window->actionSystemViewCreator->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:System View Creator")});
    }
    QWidget* panel = newPanelWindow(before, 10000);
    ASSERT_TRUE(panel);
    grab(panel, "JourneySystemViewPanel.png");
    KXCCPanelData panels;
    KXStrInfo areaPath(guidToString(documentAreas(window->eventList.get()).value(0)));
    ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::CCPanel, areaPath.record(), panels.list()));
    ASSERT_EQ(panels.count(), 1u);
    EXPECT_EQ(wideToString(panels.items()[0].label), QStringLiteral("System View 1"));
}

namespace {

// The group controls of a view of a group whose one member is a whole GR8x:
// each takes its addresses from its templates through the member, so that
// one list is bound, with an address of each template it names: a whole
// amplifier brings every channel's parameter of a control that names one per
// channel (the mute of channel A and of channel B), and the amplifier's one
// parameter where there is one (the power switch). A parameter's controls
// hear its description (the toggle buttons and relative controls are
// enabled, the value texts show the member's value); a meter is bound to the
// meter the member reports for that channel (GRx_Status numbers thermal 0
// and 1, output level 8 and 9).
void expectGroupControlsBound(QWidget* view)
{
    struct Control {
        const char* className;
        QList<int> meters;
    };
    const Control controls[] = {
        {"KXERelativeFader", {}},
        {"KXEValueGraph", {}},
        {"KXERelativeStepButton", {}},
        {"KXERelativeNumberBox", {}},
        {"KXEGroupToggleButton", {}},
        {"KXEValueText", {}},
        {"KXEGroupAlert", {}},
        {"KXEGroupLamp", {}},
        {"KXEGroupThermalMeter", {0, 1}},
        {"KXEGroupOutputLevelMeter", {8, 9}},
    };
    const QList<QWidget*> all = view->findChildren<QWidget*>();
    bool muteSeen = false;
    for (const Control& control : controls) {
        SCOPED_TRACE(control.className);
        int found = 0;
        for (QWidget* w : all) {
            if (qstrcmp(w->metaObject()->className(), control.className) != 0)
                continue;
            ++found;
            const QStringList templates = w->property("templateNamedID").toString().split(QLatin1Char(','));
            const QStringList bound = w->property("templateNamedAddressList").toStringList();
            ASSERT_EQ(bound.size(), 1) << "the one member's list";
            const QStringList addresses = bound.first().split(QLatin1Char(','));
            EXPECT_EQ(addresses.size(), templates.size()) << qPrintable(bound.first());
            if (qstrcmp(control.className, "KXEGroupToggleButton") == 0
                && templates.first().contains(QLatin1String("/Mute/"))) {
                muteSeen = true;
                QList<int> channels;
                for (const QString& address : addresses)
                    channels.append(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(2).toInt());
                EXPECT_EQ(channels, (QList<int>{0, 1})) << "the mute of each channel: " << qPrintable(bound.first());
            }
            if (!control.meters.isEmpty()) {
                QList<int> meters;
                for (const QString& address : addresses) {
                    const QStringList numbers = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
                    ASSERT_EQ(numbers.size(), 5) << qPrintable(address);
                    EXPECT_EQ(numbers.mid(1, 3), QStringList(3, QStringLiteral("-1"))) << qPrintable(address);
                    meters.append(numbers.last().toInt());
                }
                EXPECT_EQ(meters, control.meters);
            } else if (qstrcmp(control.className, "KXEValueText") == 0) {
                const QString text = w->property("shownText").toString();
                EXPECT_FALSE(text.isEmpty() || text == QLatin1String("-")) << qPrintable(w->objectName());
            } else if (w->property("parameterType").toInt() != 0) {
                EXPECT_TRUE(w->isEnabled()) << qPrintable(w->objectName());
            }
        }
        EXPECT_GT(found, 0);
    }
    EXPECT_TRUE(muteSeen);
    // The meter type menu knows the group, as its group meters beside it do,
    // so that its choice reaches them and is remembered for the group.
    const QWidget* menu = nullptr;
    const QWidget* meter = nullptr;
    for (const QWidget* w : all) {
        if (qstrcmp(w->metaObject()->className(), "KXEMeterTypeMenu") == 0)
            menu = w;
        else if (qstrcmp(w->metaObject()->className(), "KXEGroupThermalMeter") == 0)
            meter = w;
    }
    ASSERT_TRUE(menu && meter);
    EXPECT_EQ(menu->parentWidget(), meter->parentWidget());
    EXPECT_FALSE(menu->property("groupID").toString().isEmpty());
    EXPECT_EQ(menu->property("groupID"), meter->property("groupID"));
    EXPECT_EQ(menu->property("widgetIndex"), meter->property("widgetIndex"));
    // The name control shows the names of a system or function group's
    // levels; a user-defined group names none of its own (its name is the
    // caption's), so it keeps the form's text.
    const QLabel* name = view->findChild<QLabel*>(QStringLiteral("groupName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(qstrcmp(name->metaObject()->className(), "KXEGroupName"), 0);
}

} // namespace

// A group made in the User Defined Group Manager of the System menu, given
// the device's amplifier there, opens its view from the manager: the shipped group form of the device's ui type and its channel
// form, their group controls bound to the member's parameters and meters.
TEST_F(JourneyTest, AGroupMadeInTheGroupManagerOpensItsViewFromThere)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    const QList<QTreeWidgetItem*> areas = rowsOf(Kind::AreaKind);
    ASSERT_EQ(areas.size(), 1);
    ASSERT_NO_FATAL_FAILURE(addShippedDevice(areas.first()));
    const QString device =
        removeFirstPathPart(rowsOf(Kind::DeviceKind).value(0)->text(CTreeDeviceListView::PathColumn));
    const QString area = guidToString(documentAreas(window->eventList.get()).value(0));
    {
        ModalScript script({expectDialog<UserDefinedManagerDlg>([&](UserDefinedManagerDlg* dialog) {
            EXPECT_FALSE(dialog->pushButtonView->isEnabled()) << "no group yet";
            QTest::mouseClick(dialog->pushButtonAdd, Qt::LeftButton);
            dialog->tableUserDefine->setCurrentCell(0, 0);
            EXPECT_FALSE(dialog->pushButtonView->isEnabled()) << "a group not written yet has no view";
            // The device's amplifier, all its channels, joins the group.
            ASSERT_EQ(dialog->listViewArea->topLevelItemCount(), 1);
            dialog->listViewArea->clearSelection();
            dialog->listViewArea->topLevelItem(0)->setSelected(true);
            ASSERT_TRUE(dialog->pushButtonAddMember->isEnabled());
            QTest::mouseClick(dialog->pushButtonAddMember, Qt::LeftButton);
            EXPECT_EQ(dialog->listViewMembers->topLevelItemCount(), 1);
            QTest::mouseClick(dialog->pushButtonOK, Qt::LeftButton);
        })});
        window->actionUserDefinedManager->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:User Defined Group Manager")});
    }
    KXGpData groups;
    KXStrInfo areaPath(area);
    ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::Group, areaPath.record(), groups.list()));
    ASSERT_EQ(groups.count(), 1u);
    EXPECT_EQ(wideToString(groups.items()[0].label), QStringLiteral("User Defined 1"));
    EXPECT_EQ(groups.items()[0].type, 2u);
    const QString group = appendPath(area, guidToString(groups.items()[0].id));

    KXAmpData amps;
    KXStrInfo devicePath(device);
    ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::Amplifier, devicePath.record(), amps.list()));
    ASSERT_EQ(amps.count(), 1u);
    KXGpItemData members;
    KXStrInfo groupPath(group);
    ASSERT_TRUE(getDocRecords(window->eventList.get(), &DocGuid::GroupMember, groupPath.record(), members.list()));
    ASSERT_EQ(members.count(), 1u);
    EXPECT_EQ(guidToString(members.items()[0].dev).toLower(), device.toLower());
    EXPECT_EQ(members.items()[0].amp, amps.items()[0].id);
    EXPECT_EQ(members.items()[0].ch, 0u);

    // Each of the manager's view buttons opens its view of the group: the
    // group view, then the channel group view, each a window of its own.
    struct View {
        QPushButton* UserDefinedManagerDlg::*button;
        const char* frame;
        const char* picture;
    };
    const View views[] = {
        {&UserDefinedManagerDlg::pushButtonView, "Group", "JourneyGroupView.png"},
        {&UserDefinedManagerDlg::pushButtonChannelView, "Channel Group", "JourneyChannelGroupView.png"}};
    for (const View& shown : views) {
        SCOPED_TRACE(shown.frame);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        {
            ModalScript script({expectDialog<UserDefinedManagerDlg>([&](UserDefinedManagerDlg* dialog) {
                dialog->tableUserDefine->setCurrentCell(0, 0);
                QPushButton* button = dialog->*shown.button;
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                if (shown.button == &UserDefinedManagerDlg::pushButtonView)
                    grab(dialog, "JourneyGroupManager.png");
                QTest::mouseClick(dialog->pushButtonCancel, Qt::LeftButton);
            })});
            window->actionUserDefinedManager->trigger();
            EXPECT_EQ(script.seen.size(), 1);
        }
        QWidget* view = nullptr;
        EXPECT_TRUE(pump(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (!top->isVisible() || before.contains(top))
                        continue;
                    for (const QGroupBox* frame : top->findChildren<QGroupBox*>()) {
                        if (frame->title() == QLatin1String(shown.frame))
                            view = top;
                    }
                }
                return view != nullptr;
            },
            10000));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Group Detail - User Defined 1"));
        ASSERT_NO_FATAL_FAILURE(expectGroupControlsBound(view));
        // The view fits the screen: the window shows the whole form, with
        // no scroll bar in either direction.
        auto* area = qobject_cast<QScrollArea*>(view);
        ASSERT_TRUE(area && area->widget());
        EXPECT_EQ(area->viewport()->size(), area->widget()->size());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        grab(view, shown.picture);
    }
}

// Devices the project does not hold yet: found by the search, they go
// online in the dialog's default direction, the devices' side taken into the
// project. A value moved online, and one the device changes itself, is what
// the device holds and what a later synchronisation from it keeps; the saved
// project has it too.
class JourneyFoundDevices : public JourneyTest {
protected:
    void SetUp() override
    {
        simulatorCount = 2;
        JourneyTest::SetUp();
    }
};

namespace {

// The ID the project holds of each device, in the order given.
QList<int> idsOf(IKXEventList* list, const QStringList& devices)
{
    QList<int> ids;
    const QList<DocumentDevice> held = documentDevices(list);
    for (const QString& device : devices) {
        for (const DocumentDevice& d : held) {
            if (guidToString(d.id) == device)
                ids << d.no;
        }
    }
    return ids;
}

} // namespace

TEST_F(JourneyFoundDevices, GoOnlineFromTheDevicesAndKeepWhatTheyHold)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    goOnline(devices, false);
    QStringList labels;
    for (const QString& device : devices)
        labels << labelOf(device);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Rack 1"), QStringLiteral("Rack 2")}))
        << "the synchronisation from the devices keeps the labels they hold";
    EXPECT_EQ(idsOf(window->eventList.get(), devices), (QList<int>{1, 2})) << "and the IDs they hold";

    QPointer<QWidget> editor = openEditor(devices.first(), Opening::ShowMenu);
    // The view names the scene the device reports as current, its startup
    // scene.
    const auto sceneName = [&] {
        auto* name = editor ? editor->findChild<QLabel*>(QStringLiteral("sceneName")) : nullptr;
        return name ? name->text() : QStringLiteral("(no scene name)");
    };
    EXPECT_EQ(sceneName(), QStringLiteral("No.01 / Name:Startup"));
    QWidget* fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    MovedFader moved;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    // Then the device itself moves it a step further.
    const QString devicesValue = shiftedValue(moved.value, 50);
    ASSERT_TRUE(simulator.change(moved.address, devicesValue));
    int devicesKnob = -1;
    EXPECT_TRUE(pump([&] {
        devicesKnob = knobLeftOf(fader);
        return devicesKnob != moved.knob;
    }));
    EXPECT_EQ(simulator.values().value(moved.address), devicesValue);

    goOffline(devices);
    goOnline(devices, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(knobLeftOf(fader), devicesKnob) << "the synchronisation from the devices kept the device's value";
    EXPECT_EQ(simulator.values().value(moved.address), devicesValue);
    EXPECT_EQ(idsOf(window->eventList.get(), devices), (QList<int>{1, 2}));
    goOffline(devices);

    {
        ModalScript script({ModalScript::name(QStringLiteral("Found")), ModalScript::folder(shows)});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 2) << qPrintable(script.seen.join('|'));
    }
    {
        ModalScript none;
        chooseFileEntry(QStringLiteral("&New"));
    }
    {
        ModalScript script({ModalScript::folder(QDir(shows).filePath(QStringLiteral("Found")))});
        chooseFileEntry(QStringLiteral("&Open..."));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    editor = openEditor(devices.first(), Opening::ShowMenu);
    ASSERT_TRUE(editor);
    fader = editor->findChild<QWidget*>(kJourneyFader);
    ASSERT_TRUE(fader);
    EXPECT_EQ(knobLeftOf(fader), devicesKnob);
}

// The device network goes while the devices are online and comes back a
// while later, the simulator restarted: the strip leaves ONLINE as the
// devices are lost, and the program finds them again by itself. Every
// further loss and return leaves the program's heap as it was: a round that
// keeps what it made would add up over an evening of them.
TEST_F(JourneyFoundDevices, DevicesThatLeaveTheNetworkAreFoundAgainWhenItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    goOnline(devices, false);
    const auto allAt = [&](quint32 status) {
        return std::all_of(devices.cbegin(), devices.cend(),
                           [&](const QString& device) { return statusOf(device) == status; });
    };
    const quint16 port = simulator.port();
    const auto stripOnline = [&] { return window->pushBtnSync->property("online").toBool(); };
    const auto leaveAndComeBack = [&] {
        EXPECT_EQ(simulator.stop(), QString());
        ASSERT_TRUE(pump([&] { return allAt(0) && !stripOnline(); })) << "the strip says ONLINE";

        QStringList arguments{QStringLiteral("--count"), QString::number(simulatorCount), QStringLiteral("--port"),
                              QString::number(port)};
        for (const QString& model : std::as_const(simulatorModels))
            arguments << QStringLiteral("--model") << model;
        ASSERT_TRUE(simulator.start(arguments));
        ASSERT_TRUE(pump([&] { return allAt(1); }));
        EXPECT_FALSE(stripOnline());
        goOnline(devices, false);
    };
    ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
    // The first rounds fill what the program keeps once made (the lost
    // devices' popup, pools of the connections' threads).
    ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
    const std::size_t heap = heapInUse();
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
        ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
    const std::size_t grown = heapInUse() > heap ? heapInUse() - heap : 0;
    EXPECT_LT(grown, std::size_t(kRounds) * 128 * 1024) << grown << " bytes more after " << kRounds << " rounds";
    goOffline(devices);
}

// A value the device changed while offline, before any Tarnel -> Device:
// the next synchronisation from the devices takes it from the device's
// current state into the project.
TEST_F(JourneyFoundDevices, ADeviceChangeMadeOfflineComesInFromTheDevices)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    goOnline(devices, false);
    QPointer<QWidget> editor = openEditor(devices.first(), Opening::ShowMenu);
    QWidget* fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    MovedFader moved;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    goOffline(devices);

    const QString devicesValue = shiftedValue(moved.value, 50);
    ASSERT_TRUE(simulator.change(moved.address, devicesValue));
    QCoreApplication::processEvents();
    EXPECT_EQ(knobLeftOf(fader), moved.knob) << "offline, the project keeps its own value";
    goOnline(devices, false);
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != moved.knob; }))
        << "the synchronisation from the devices took the device's value";
    EXPECT_EQ(simulator.values().value(moved.address), devicesValue);
}

// Devices that give no current state: the synchronisation from them fails
// for each, with the reason, and none of them counts as completed.
class JourneyDevicesWithoutState : public JourneyFoundDevices {
protected:
    void SetUp() override
    {
        simulatorOptions << QStringLiteral("--no-current-state");
        JourneyFoundDevices::SetUp();
    }
};

TEST_F(JourneyDevicesWithoutState, TheSynchronisationFromThemFailsWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    QStringList reasons;
    synchronization([&](SynchronizationDlg* dialog) {
        EXPECT_TRUE(dialog->radioButtonDtoA->isChecked()) << "the default direction";
        ModalScript answers({expectDialog<SyncWarnDialog>([&](SyncWarnDialog* warnings) {
            reasons = warnings->reasons;
            QTest::mouseClick(warnings->buttonOk, Qt::LeftButton);
        })});
        answers.leaveAlone(dialog);
        QTest::mouseClick(dialog->pushBtnOnline, Qt::LeftButton);
        EXPECT_TRUE(pump([&] { return !answers.seen.isEmpty() && dialog->canClose(); }))
            << qPrintable(answers.seen.join('|'));
        QStringList statuses;
        for (int i = 0; i < dialog->listView->topLevelItemCount(); ++i)
            statuses << dialog->listView->topLevelItem(i)->text(3);
        EXPECT_EQ(statuses, QStringList(devices.size(), QStringLiteral("Synchronization Error")));
    });
    ASSERT_EQ(reasons.size(), devices.size());
    for (const QString& reason : std::as_const(reasons))
        EXPECT_TRUE(reason.startsWith(QStringLiteral("The device holds no current state \"CURRENT:\\")))
            << qPrintable(reason);
    for (const QString& device : devices)
        EXPECT_NE(statusOf(device), 3u) << "not online";
}

// A project counts as modified only once something changed it: neither File
// > New nor opening a project whose devices are on the network does.
TEST_F(JourneyFoundDevices, NewAndOpenedProjectsAreModifiedOnlyByAChange)
{
    ASSERT_NO_FATAL_FAILURE(startWithNewProject());
    QCoreApplication::processEvents();
    EXPECT_FALSE(projectModified()) << "a new project";
    {
        ModalScript none;
        chooseFileEntry(QStringLiteral("&New"));
        EXPECT_EQ(none.seen, QStringList()) << "New asks nothing for a project nothing changed";
    }
    EXPECT_FALSE(projectModified()) << "a second new project";

    searchDevices();
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    {
        ModalScript script({ModalScript::name(QStringLiteral("Present")), ModalScript::folder(shows)});
        chooseFileEntry(QStringLiteral("&Save"));
    }
    EXPECT_FALSE(projectModified()) << "a saved project";
    {
        ModalScript none;
        chooseFileEntry(QStringLiteral("&New"));
        EXPECT_EQ(none.seen, QStringList());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(projectModified()) << "a new project while devices are on the network";
    {
        ModalScript script({ModalScript::folder(QDir(shows).filePath(QStringLiteral("Present")))});
        chooseFileEntry(QStringLiteral("&Open..."));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    searchDevices();
    ASSERT_TRUE(pump([&] {
        devices = QStringList{deviceWithId(1), deviceWithId(2)};
        return std::all_of(devices.cbegin(), devices.cend(),
                           [&](const QString& device) { return !device.isEmpty() && statusOf(device) == 1; });
    }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(projectModified()) << "a project opened while its devices are on the network";
    EXPECT_FALSE(window->isWindowModified());

    KXDevInfo record;
    KXStrInfo path(devices.first());
    ASSERT_TRUE(getDocRecord(window->eventList.get(), &DocGuid::Device, path.record(), record.record()));
    CoTaskMemFree(record.record()->label);
    record.record()->label = toWideString(kJourneyLabel);
    ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::Device, path.record(), record.record()));
    EXPECT_TRUE(projectModified()) << "a new label changes the project";
}

// The README's "Trying it out" as a new user walks it, with its commands:
// the simulator started as the README starts it, on a network of its own
// behind the adapter "tarnelsim", and the program with the servers ./run
// registers (the Translator on the devices' own ports). The user picks that
// adapter in Network Setup, the search finds both devices, Tools >
// Synchronization takes them online in its default direction, a fader moves
// on the device, the device changes the value itself, and both go offline.
// This machine's network must not change, so the test runs itself again
// inside a network namespace of its own; it is skipped where none can be made.
const char* const kInsideOwnNetwork = "TARNEL_TRYING_IT_OUT_INSIDE";
const QString kSimulatorAdapter = QStringLiteral("tarnelsim");

class TryingItOut : public JourneyTest {
protected:
    static bool inside() { return qEnvironmentVariableIsSet(kInsideOwnNetwork); }

    void SetUp() override
    {
        if (!inside())
            return;
        MainFixture::SetUp();
        savedVersion = qApp->property("version");
        qApp->setProperty("version", QStringLiteral("V1.4.1"));
        qputenv("TARNEL_APPDIR", TARNEL_JOURNEY_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        for (const char* server : {TARNEL_JOURNEY_DOC_SERVER, TARNEL_JOURNEY_REAL_TRANSLATOR,
                                   TARNEL_JOURNEY_EDITOR_SERVER, TARNEL_JOURNEY_ADDRESS_SERVER})
            ASSERT_EQ(runRegsvr({QStringLiteral("/s"), QString::fromUtf8(server)}), 0);
        if (simulatorFirst) {
            ASSERT_NO_FATAL_FAILURE(startSimulator());
        }
        shots = QDir(QString::fromUtf8(TARNEL_JOURNEY_SCREENSHOT_DIR));
        ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    }

    void TearDown() override
    {
        if (!inside())
            return;
        window.reset();
        EXPECT_EQ(simulator.stop(), QString());
        // The adapter goes with the simulator.
        EXPECT_FALSE(QNetworkInterface::interfaceFromName(kSimulatorAdapter).isValid());
        qApp->setProperty("version", savedVersion);
        MainFixture::TearDown();
    }

    // The README's first command.
    void startSimulator()
    {
        ASSERT_TRUE(simulator.start({QStringLiteral("--netns"), QStringLiteral("--model"), kJourneyModel,
                                     QStringLiteral("--count"), QStringLiteral("2")}))
            << qPrintable(simulator.errors());
    }

    // This test again, inside a user and network namespace of its own with
    // its loopback up.
    static void runInOwnNetwork()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                                   .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kInsideOwnNetwork), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                              QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
                                              QStringLiteral("ip link set lo up || exit 77; exec \"$0\" \"$@\""),
                                              QCoreApplication::applicationFilePath(), filter});
        if (!run.waitForStarted())
            GTEST_SKIP() << "unshare cannot be started here";
        ASSERT_TRUE(run.waitForFinished(240000));
        const QByteArray errors = run.readAllStandardError();
        if (run.exitCode() == 77 || (run.exitCode() != 0 && errors.startsWith("unshare:")))
            GTEST_SKIP() << "no network namespace of our own here: " << errors.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString() << errors.toStdString();
    }

    // In Network Setup: the simulator's adapter picked from the list, the
    // address service left off, OK.
    ModalScript::Step pickSimulatorAdapter()
    {
        return expectDialog<AutoIpAssignDlg>([this](AutoIpAssignDlg* dialog) {
            const int entry = dialog->comboBoxNIC->findText(kSimulatorAdapter, Qt::MatchContains);
            ASSERT_GE(entry, 0) << "no adapter " << qPrintable(kSimulatorAdapter);
            dialog->comboBoxNIC->setCurrentIndex(entry);
            emit dialog->comboBoxNIC->activated(entry);
            if (dialog->dhcpServerEnable->isChecked())
                QTest::mouseClick(dialog->dhcpServerEnable, Qt::LeftButton);
            grab(dialog, "TryingItOutNetworkSetup.png");
            QTest::mouseClick(dialog->buttonStart, Qt::LeftButton);
        });
    }

    bool simulatorFirst = true;
};

// The README's other order: the program first, in a fresh home folder, then
// the simulator.
class TryingItOutSimulatorLater : public TryingItOut {
protected:
    void SetUp() override
    {
        simulatorFirst = false;
        TryingItOut::SetUp();
    }
};

TEST_F(TryingItOut, TheReadmesStepsTakeTheSimulatedDevicesOnline)
{
    if (!inside()) {
        runInOwnNetwork();
        return;
    }
    // ./run: with nothing stored the program asks for the adapter at its
    // start; otherwise System > Network Setup... does.
    {
        ModalScript start({pickSimulatorAdapter()});
        window = std::make_unique<JourneyWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
        if (start.seen.isEmpty()) {
            ModalScript chosen({pickSimulatorAdapter()});
            window->actionNetworkSetup->trigger();
            EXPECT_EQ(chosen.seen, QStringList{QStringLiteral("dialog:Network Setup")});
        } else {
            EXPECT_EQ(start.seen, QStringList{QStringLiteral("dialog:Network Setup")});
        }
    }
    // The search through that adapter finds both devices for the project.
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    window->actionTree->setChecked(true);
    goOnline(devices, false, "TryingItOutOnline.png");

    // A fader of the first device's window, which the device then holds
    // ("values 0"); then the device changes it itself ("change 0 ...").
    QPointer<QWidget> editor = openEditor(devices.first(), Opening::ShowMenu);
    QWidget* fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    MovedFader moved;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    ASSERT_TRUE(simulator.change(moved.address, shiftedValue(moved.value, 50)));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != moved.knob; })) << knobLeftOf(fader);
    goOffline(devices);
}

// "When the simulator is started after the program, choose File > New":
// the program hears of the new adapter at once (the Network Setup list shows
// it), File > New asks for the adapter with it listed, the search through it
// finds both devices, and the choice is stored as the dialog closes, so that
// the next New asks nothing.
TEST_F(TryingItOutSimulatorLater, TheSimulatorStartedAfterTheProgramIsFoundAfterFileNew)
{
    if (!inside()) {
        runInOwnNetwork();
        return;
    }
    {
        ModalScript none;
        window = std::make_unique<JourneyWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
        EXPECT_EQ(none.seen, QStringList()) << "only the loopback adapter is there: nothing to ask";
    }
    auto* setup = window->findChild<AutoIpAssignDlg*>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->comboBoxNIC->currentText(), QStringLiteral("None"));
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    EXPECT_TRUE(pump([&] { return setup->comboBoxNIC->findText(kSimulatorAdapter, Qt::MatchContains) >= 0; }, 10000))
        << qPrintable(setup->comboBoxNIC->currentText());
    {
        ModalScript script({pickSimulatorAdapter()});
        chooseFileEntry(QStringLiteral("&New"));
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Network Setup")});
    }
    // Stored as Setting.xml holds it, before any exit.
    const QString simulatorAddress = QString::number(QHostAddress(QStringLiteral("169.254.100.1")).toIPv4Address());
    EXPECT_TRUE(preferenceText(window->clientServices.get(), DocGuid::PanelState)
                    .contains(QStringLiteral("IPAddress=\"%1\"").arg(simulatorAddress)))
        << qPrintable(preferenceText(window->clientServices.get(), DocGuid::PanelState));
    {
        ModalScript none;
        chooseFileEntry(QStringLiteral("&New"));
        EXPECT_EQ(none.seen, QStringList());
    }
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(waitForFoundDevices(devices));
    EXPECT_EQ(devices.size(), 2);
}

} // namespace
