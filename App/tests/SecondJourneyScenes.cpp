// 2. Device > Scene Manager and System > Scene Link Manager.
#include "SecondJourney.h"

#include "MyMessageBox.h"
#include "SceneLinkDlg.h"

bool SecondJourney::projectHolds(int device, const QString& address, const QString& typeAndValue) const
{
    // A simulator address: the unit word (memory, amplifier), then the
    // identifier words, big-endian.
    const QByteArray bytes = QByteArray::fromHex(address.toLatin1());
    const QStringList value = typeAndValue.split(QLatin1Char(' '));
    if (bytes.size() != 18 || value.size() != 2)
        return false;
    const auto word = [&](int at) { return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1))); };
    const QString amp = ampKeyOf(deviceWithId(device + 1), quint8(bytes.at(1)));
    if (amp.isEmpty())
        return false;
    KXPrmInfo prm;
    prm.record()->id.cpt = word(4);
    prm.record()->id.elm = word(6);
    prm.record()->id.x = word(8);
    prm.record()->id.y = word(10);
    prm.record()->id.prm = word(12);
    prm.record()->id.index = (quint32(word(14)) << 16) | word(16);
    prm.record()->select = 255;
    KXStrInfo path(amp + QLatin1Char('/') + QString::number(quint8(bytes.at(0))));
    if (!getDocRecord(window->eventList.get(), &DocGuid::Parameter, path.record(), prm.record()))
        return false;
    return prm.record()->vals[kxPrmValueSlot].value.u16 == value.at(1).toUShort(nullptr, 16);
}

void SecondJourney::scenesAndSceneLinks()
{
    // Device > Scene Manager: scene 0 stored from the device, the fader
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

    // System > Scene Link Manager. Link 01 would store over each amplifier's
    // scene 01, the model's read-only start-up scene: refused with its
    // reason, nothing written. Link 03 stores the devices' values over
    // their scenes 03.
    window->actionSceneLinkManager->trigger();
    auto* links = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
    ASSERT_TRUE(links && links->isVisible());
    const auto pickRow = [&](DWORD number) {
        ASSERT_TRUE(links->row(number));
        links->listViewSceneLink->scrollToItem(links->row(number));
        QTest::mouseClick(links->listViewSceneLink->viewport(), Qt::LeftButton, {},
                          links->listViewSceneLink->visualItemRect(links->row(number)).center());
    };
    ASSERT_NO_FATAL_FAILURE(pickRow(1));
    if (!links->checkBoxStore->isChecked())
        QTest::mouseClick(links->checkBoxStore, Qt::LeftButton);
    {
        ModalScript script({expectDialog<MyMessageLabelTextBox>([](MyMessageLabelTextBox* box) { box->done(0); })});
        QTest::mouseClick(links->pushButtonStore, Qt::LeftButton);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
        EXPECT_FALSE(links->cachedLink(1)) << "no link is made for a refused store";
    }
    ASSERT_NO_FATAL_FAILURE(pickRow(3));
    // Both devices at one value, 0 in the fader's type, which the link
    // stores: the fader then has room to move left in the next step.
    const QString before = simulator.values(0).value(moved.address);
    ASSERT_FALSE(before.isEmpty());
    const QString stored = before.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" 0000");
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(simulator.change(moved.address, stored, n));
    ASSERT_TRUE(pump([&] {
        return simulator.values(0).value(moved.address) == stored && simulator.values(1).value(moved.address) == stored;
    }));
    // The store takes what the project holds: each device's own change must
    // have reached it first, or that device's scene keeps its older value.
    EXPECT_TRUE(pump([&] { return projectHolds(0, moved.address, stored) && projectHolds(1, moved.address, stored); }));
    {
        ModalScript script({expectDialog<QInputDialog>([](QInputDialog* dialog) {
            dialog->setTextValue(QStringLiteral("Both Racks"));
            dialog->accept();
        })});
        QTest::mouseClick(links->pushButtonStore, Qt::LeftButton);
        EXPECT_TRUE(pump([&] {
            const SceneLinkEntry* link = links->cachedLink(3);
            return link && link->items.size() == 2;
        })) << (links->cachedLink(3) ? links->cachedLink(3)->items.size() : -1);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    grab(links, "SecondJourneySceneLink.png");
    // Both devices move away from that value themselves, down, as 0 is the
    // top of the fader's range: a value above it the program would not take
    // in, and a recall would find nothing to set. The link recalled from the
    // main window's scene-link display reaches both.
    const QString linked = simulator.values(0).value(moved.address);
    ASSERT_FALSE(linked.isEmpty());
    const QString moved40 = shiftedValue(linked, -40);
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(simulator.change(moved.address, moved40, n));
    EXPECT_TRUE(pump([&] { return knobLeftOf(fader) != devicesKnob; }));
    EXPECT_TRUE(
        pump([&] { return projectHolds(0, moved.address, moved40) && projectHolds(1, moved.address, moved40); }));
    // The store's results still come in, one per device, and the program's
    // notification window shows each as it comes: a window shown while the
    // menu is open puts the menu away unpicked, as it does for a user, who
    // then opens it again. One more try than devices covers every result.
    bool picked = false;
    bool missing = false;
    for (int attempt = 0; attempt < 3 && !picked && !missing; ++attempt) {
        MenuPick pick({QStringLiteral("03 : Both Racks")});
        QTest::mouseClick(window->pushBtnSceneLinkList, Qt::LeftButton);
        picked = pick.picked;
        missing = pick.missing;
    }
    EXPECT_TRUE(picked) << (missing ? "the link is not offered" : "the menu was put away each time");
    // The link holds each amplifier's scene 03 as the store left it: both
    // devices take the stored value back.
    QString recalled;
    EXPECT_TRUE(pump([&] {
        recalled = simulator.values(0).value(moved.address);
        return recalled == stored && simulator.values(1).value(moved.address) == stored;
    })) << qPrintable(recalled)
        << ", " << qPrintable(simulator.values(1).value(moved.address)) << " against " << qPrintable(stored);
    EXPECT_EQ(window->textLabelSceneName->text(), QStringLiteral("Both Racks"));
    checkDevices("the Scene Link Manager");
    // Both windows closed again from their menus.
    window->actionSceneLinkManager->trigger();
    window->actionSceneManager->trigger();
}

// The renamed protected scene and the scene link.
void SecondJourney::scenesAndSceneLinksBack()
{
    window->actionSceneManager->trigger();
    auto* scenes = qobject_cast<SceneMemoryManager*>(window->subWindow(SubWindowId::SceneMemoryManager));
    ASSERT_TRUE(scenes && scenes->isVisible());
    EXPECT_TRUE(pump([&] {
        return scenes->row(0) && scenes->row(0)->text(1) == QStringLiteral("Late Evening")
               && scenes->row(0)->text(2) == QStringLiteral("ON");
    })) << qPrintable(scenes->row(0) ? scenes->row(0)->text(1) + QLatin1Char('|') + scenes->row(0)->text(2)
                                     : QString());
    window->actionSceneLinkManager->trigger();
    auto* links = qobject_cast<SceneLinkDlg*>(window->subWindow(SubWindowId::SceneLinkDlg));
    ASSERT_TRUE(links && links->isVisible());
    EXPECT_TRUE(pump([&] {
        const SceneLinkEntry* link = links->cachedLink(3);
        return link && link->items.size() == 2 && links->row(3)->text(SceneLinkDlg::ColTitle) == "Both Racks";
    }));
}
