// The operator's day after the first hour, as one person walks it through the
// program's own windows against simulated devices of two series: a saved
// project of three devices in two areas opened and synchronised both ways,
// area by area; scenes stored, recalled, renamed and protected in the Scene
// Manager; a scene link over two devices stored in the Scene Link Manager
// and recalled from the main window; offline, saved and opened again with
// all of it back. After each step the simulator is asked what it
// found wrong in what the devices were sent, and the step fails on any.
#include "JourneySupport.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "SceneLinkDlg.h"

namespace {

const QString kRlqModel = QStringLiteral("RLQ4");
const QString kSecondAreaName = QStringLiteral("Balcony");

class SecondJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        // IDs 1 and 2 of the GRx series, ID 3 of the RLQ series.
        simulatorCount = 3;
        simulatorModels = QStringList{kJourneyModel, kJourneyModel, kRlqModel};
        JourneyTest::SetUp();
    }

    // What the simulated devices hold after a step, with nothing a device
    // would have refused.
    void checkDevices(const char* step) { EXPECT_EQ(simulator.deviations(), QStringList()) << "after " << step; }

    // The saved project the journey opens: the three devices the search
    // found, the RLQ one in an area of its own. The program makes a project's
    // one area itself, so the second is written into the document as another
    // program's project would carry it.
    void makeSavedProject(QStringList& devices)
    {
        ASSERT_NO_FATAL_FAILURE(startWithNewProject());
        searchDevices();
        ASSERT_TRUE(pump([&] {
            devices = QStringList{deviceWithId(1), deviceWithId(2), deviceWithId(3)};
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const QString& device) { return !device.isEmpty() && statusOf(device) == 1; });
        })) << qPrintable(devices.join(QLatin1Char(',')));
        KXAreaInfo area;
        ASSERT_EQ(CoCreateGuid(&area.record()->id), S_OK);
        ASSERT_TRUE(area.setName(kSecondAreaName));
        KXStrInfo areaPath(guidToString(area.record()->id));
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Area, areaPath.record(), area.record(), nullptr));
        KXDevInfo rlq;
        KXStrInfo rlqPath(devices.at(2));
        ASSERT_TRUE(getDocRecord(window->eventList.get(), &DocGuid::Device, rlqPath.record(), rlq.record()));
        rlq.record()->area = area.record()->id;
        ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::Device, rlqPath.record(), rlq.record()));
        ModalScript script({ModalScript::name(QStringLiteral("Second")), ModalScript::folder(shows)});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 2) << qPrintable(script.seen.join('|'));
    }

    // File > New, then File > Open... on the saved project.
    void reopen()
    {
        {
            ModalScript none;
            chooseFileEntry(QStringLiteral("&New"));
            EXPECT_EQ(none.seen, QStringList());
        }
        ModalScript script({ModalScript::folder(QDir(shows).filePath(QStringLiteral("Second")))});
        chooseFileEntry(QStringLiteral("&Open..."));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }

    // The device's window from the tree's Show menu, which makes the
    // device's area the current one.
    void makeCurrentBy(const QString& device)
    {
        treeCommand(row(Kind::DeviceKind, device), {QStringLiteral("&Show"), QStringLiteral("&Device Detail View")});
        GUID wanted{};
        for (const DocumentDevice& d : documentDevices(window->eventList.get())) {
            if (guidToString(d.id) == device)
                wanted = d.area;
        }
        ASSERT_TRUE(pump([&] {
            KXCurInfo current;
            return readCurrent(window->eventList.get(), CurrentPart::Area, *current.record())
                   && current.record()->area.id == wanted;
        }));
    }

    [[nodiscard]] QString areaOf(const QString& device) const
    {
        QTreeWidgetItem* item = row(Kind::DeviceKind, device);
        return item && item->parent() ? item->parent()->text(CTreeDeviceListView::LabelColumn).trimmed() : QString();
    }
};

TEST_F(SecondJourney, ASavedProjectOfTwoSeriesGoesOnlineRecallsScenesAndSceneLinksAndKeepsThem)
{
    // 1. The saved project opened: three devices of two series in two areas.
    QStringList devices;
    ASSERT_NO_FATAL_FAILURE(makeSavedProject(devices));
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_EQ(documentDevices(window->eventList.get()).size(), 3);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(row(Kind::DeviceKind, devices.at(n)));
        EXPECT_EQ(row(Kind::DeviceKind, devices.at(n))->text(CTreeDeviceListView::ModelColumn),
                  n < 2 ? kJourneyModel : kRlqModel);
    }
    EXPECT_EQ(areaOf(devices.at(2)), kSecondAreaName);
    EXPECT_NE(areaOf(devices.at(0)), kSecondAreaName);
    EXPECT_EQ(areaOf(devices.at(0)), areaOf(devices.at(1)));

    // Tools > Synchronization takes the current area's devices online: the
    // two GRx devices, the project to the devices, which hold its values.
    const QStringList grx = devices.mid(0, 2);
    // The search finds the project's devices again.
    searchDevices();
    ASSERT_TRUE(pump([&] {
        return std::all_of(devices.cbegin(), devices.cend(),
                           [&](const QString& device) { return statusOf(device) == 1; });
    }));
    goOnline(grx, true);
    for (int n = 0; n < 2; ++n)
        EXPECT_FALSE(simulator.values(n).isEmpty()) << "device " << n << " was sent the project's values";
    grab(treeWindow(), "SecondJourneyTree.png");
    QPointer<QWidget> editor = openEditor(devices.first(), Opening::ShowMenu);
    QWidget* fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    ASSERT_TRUE(fader);
    MovedFader moved;
    ASSERT_NO_FATAL_FAILURE(moveFaderLeft(fader, moved));
    // Offline, the device's own panel moves it; online again from the
    // devices, the project takes the device's value.
    goOffline(grx);
    const QString devicesValue = shiftedValue(moved.value, 50);
    ASSERT_TRUE(simulator.change(moved.address, devicesValue));
    EXPECT_EQ(simulator.values().value(moved.address), devicesValue);
    goOnline(grx, false, "SecondJourneyOnline.png");
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) > moved.knob; })) << knobLeftOf(fader);
    const int devicesKnob = knobLeftOf(fader);
    goOffline(grx);
    // The RLQ device's window makes its area the current one, which then
    // goes online on its own.
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(2)));
    goOnline({devices.at(2)}, true);
    EXPECT_FALSE(simulator.values(2).isEmpty()) << "the RLQ device was sent the project's values";
    goOffline({devices.at(2)});
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    goOnline(grx, true);
    checkDevices("going online both ways");

    // 2. Device > Scene Manager: scene 0 stored from the device, the fader
    // moved away, scene 0 recalled: fader and device hold the stored value.
    window->actionSceneManager->trigger();
    auto* scenes = qobject_cast<SceneMemoryManager*>(window->subWindow(SubWindowId::SceneMemoryManager));
    ASSERT_TRUE(scenes && scenes->isVisible());
    ASSERT_TRUE(pump([&] { return scenes->row(2) && scenes->row(2)->text(1) == QStringLiteral("Default"); }));
    const auto press = [&](QPushButton* button, unsigned number, QList<ModalScript::Step> answers = {}) {
        QTreeWidget* rows = scenes->listViewScene;
        rows->scrollToItem(scenes->row(number));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(scenes->row(number)).center());
        ModalScript script(answers);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(script.seen.size(), answers.size()) << qPrintable(script.seen.join('|'));
    };
    press(scenes->pushBtnStore, 0, {expectDialog<QInputDialog>([](QInputDialog* dialog) {
              dialog->setTextValue(QStringLiteral("Evening"));
              dialog->accept();
          })});
    EXPECT_TRUE(pump([&] { return scenes->row(0)->text(1) == QStringLiteral("Evening"); }));
    // The fader moved away on the device's own panel; the window follows.
    ASSERT_TRUE(simulator.change(moved.address, shiftedValue(devicesValue, -20)));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != devicesKnob; })) << knobLeftOf(fader);
    press(scenes->pushBtnRecall, 0);
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) == devicesKnob; })) << knobLeftOf(fader);
    EXPECT_TRUE(pump([&] { return simulator.values().value(moved.address) == devicesValue; }));
    // Renamed in place, then protected through the row's protect editor:
    // the name can no longer be edited.
    QTreeWidget* sceneRows = scenes->listViewScene;
    // A click on the selected row's name opens its editor.
    const QRect nameCell = sceneRows->visualRect(sceneRows->model()->index(0, 1));
    QTest::mouseClick(sceneRows->viewport(), Qt::LeftButton, {}, nameCell.center());
    QTest::mouseClick(sceneRows->viewport(), Qt::LeftButton, {}, nameCell.center());
    QLineEdit* nameEditor = nullptr;
    EXPECT_TRUE(pump(
        [&] {
            for (QLineEdit* line : sceneRows->findChildren<QLineEdit*>()) {
                if (line->isVisible())
                    nameEditor = line;
            }
            return nameEditor != nullptr;
        },
        3000));
    ASSERT_TRUE(nameEditor && nameEditor->isVisible());
    nameEditor->setText(QStringLiteral("Late Evening"));
    QTest::keyClick(nameEditor, Qt::Key_Return);
    // The row shows the new name at once; the scene holds it once the
    // device has taken it.
    EXPECT_TRUE(pump([&] {
        const tagKXSCN* scene = scenes->sceneOf(scenes->row(0));
        return scene && wideToString(scene->label) == QStringLiteral("Late Evening");
    }));
    const auto pressProtect = [&] {
        const QRect cell = sceneRows->visualItemRect(scenes->row(0));
        const QPoint at(sceneRows->header()->sectionViewportPosition(2) + 5, cell.center().y());
        QTest::mouseClick(sceneRows->viewport(), Qt::LeftButton, {}, at);
    };
    pressProtect();
    pressProtect();
    QComboBox* protect = scenes->protectEditor();
    ASSERT_TRUE(protect->isVisible());
    protect->setCurrentIndex(1);
    emit protect->activated(1);
    EXPECT_TRUE(pump([&] { return scenes->row(0)->text(2) == QStringLiteral("ON"); }));
    EXPECT_EQ(scenes->row(0)->text(1), QStringLiteral("Late Evening"));
    EXPECT_FALSE(scenes->row(0)->renamable);
    grab(scenes, "SecondJourneyScenes.png");
    checkDevices("the Scene Manager");

    // System > Scene Link Manager: link 01 stored over the area's two GRx
    // devices with their scenes.
    window->actionSceneLinkManager->trigger();
    auto* links = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
    ASSERT_TRUE(links && links->isVisible());
    ASSERT_TRUE(links->row(1));
    links->listViewSceneLink->scrollToItem(links->row(1));
    QTest::mouseClick(links->listViewSceneLink->viewport(), Qt::LeftButton, {},
                      links->listViewSceneLink->visualItemRect(links->row(1)).center());
    if (!links->checkBoxStore->isChecked())
        QTest::mouseClick(links->checkBoxStore, Qt::LeftButton);
    {
        ModalScript script({expectDialog<QInputDialog>([](QInputDialog* dialog) {
            dialog->setTextValue(QStringLiteral("Both Racks"));
            dialog->accept();
        })});
        QTest::mouseClick(links->pushButtonStore, Qt::LeftButton);
        EXPECT_TRUE(pump([&] {
            const SceneLinkEntry* link = links->cachedLink(1);
            return link && link->items.size() == 2;
        })) << (links->cachedLink(1) ? links->cachedLink(1)->items.size() : -1);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    grab(links, "SecondJourneySceneLink.png");
    // Both devices move away from that value themselves; the link recalled
    // from the main window's scene-link display reaches both.
    const QString linked = simulator.values(0).value(moved.address);
    ASSERT_FALSE(linked.isEmpty());
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(simulator.change(moved.address, shiftedValue(linked, 40), n));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != devicesKnob; }));
    {
        MenuPick pick({QStringLiteral("01 : Both Racks")});
        QTest::mouseClick(window->pushBtnSceneLinkList, Qt::LeftButton);
        EXPECT_TRUE(pick.picked);
    }
    // The link holds each amplifier's scene of its number, which on this
    // model is a preset: both devices take its value back.
    const QString changed = shiftedValue(linked, 40);
    QString recalled;
    EXPECT_TRUE(pump([&] {
        recalled = simulator.values(0).value(moved.address);
        return recalled != changed && simulator.values(1).value(moved.address) == recalled;
    })) << qPrintable(recalled);
    EXPECT_EQ(window->textLabelSceneName->text(), QStringLiteral("Both Racks"));
    checkDevices("the Scene Link Manager");

    // Offline, saved, closed and opened again: the devices in their areas,
    // the renamed protected scene and the scene link are back.
    goOffline(grx);
    window->actionSceneLinkManager->trigger();
    window->actionSceneManager->trigger();
    {
        // Saving an opened project asks its name again, the current one given.
        ModalScript script({ModalScript::name(QStringLiteral("Second"))});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
        EXPECT_EQ(script.shownName, QStringLiteral("Second"));
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_EQ(documentDevices(window->eventList.get()).size(), 3);
    EXPECT_EQ(areaOf(devices.at(2)), kSecondAreaName);
    EXPECT_EQ(areaOf(devices.at(0)), areaOf(devices.at(1)));
    searchDevices();
    ASSERT_TRUE(pump([&] { return statusOf(devices.at(0)) == 1; }));
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    window->actionSceneManager->trigger();
    scenes = qobject_cast<SceneMemoryManager*>(window->subWindow(SubWindowId::SceneMemoryManager));
    ASSERT_TRUE(scenes && scenes->isVisible());
    EXPECT_TRUE(pump([&] {
        return scenes->row(0) && scenes->row(0)->text(1) == QStringLiteral("Late Evening")
               && scenes->row(0)->text(2) == QStringLiteral("ON");
    })) << qPrintable(scenes->row(0) ? scenes->row(0)->text(1) + QLatin1Char('|') + scenes->row(0)->text(2)
                                     : QString());
    window->actionSceneLinkManager->trigger();
    links = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
    ASSERT_TRUE(links && links->isVisible());
    EXPECT_TRUE(pump([&] {
        const SceneLinkEntry* link = links->cachedLink(1);
        return link && link->items.size() == 2 && links->row(1)->text(SceneLinkDlg::ColTitle) == "Both Racks";
    }));
    checkDevices("the reopened project");
}

} // namespace
