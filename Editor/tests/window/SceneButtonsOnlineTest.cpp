// The scene recall and store buttons of a panel on the first road, with
// one amplifier online in the simulator that keeps two scenes: a store
// click stores at the device, a recall click recalls there, and the
// document's report lights the button; a role without the right to recall
// finds the button disabled, and a forced request reaches no device.

#include "WindowOnlineFixture.h"

#include <SimModel.h>

#include <QImage>
#include <QTest>

namespace {

// The scene the panel's recall button is bound to.
const QString kSecond = QStringLiteral("{5C000000-0000-4000-8000-000000000002}");
const QString kFirst = QStringLiteral("{5C000000-0000-4000-8000-000000000001}");

} // namespace

class SceneButtonsOnline : public WindowOnline {
protected:
    int simulatedDevices() const override { return 1; }
    void SetUp() override
    {
        WindowOnline::SetUp();
        ASSERT_EQ(devices.size(), 1);
        device = devices[0];
        // The panel's area holds the device: the window's scene lists and
        // its store look only at the devices of its area.
        addArea(kDocArea);
        KXStrInfo at(device);
        KXDevInfo record;
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, at.record(), record.record()));
        stringToGuid(kDocArea, record.record()->area);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, at.record(), record.record()));
        for (const auto& [id, number, name] : {std::tuple{kFirst, 1, "First"}, std::tuple{kSecond, 2, "Second"}}) {
            KXScnInfo scene;
            stringToGuid(id, scene.record()->id);
            scene.record()->no = DWORD(number);
            scene.setName(QLatin1String(name));
            ASSERT_EQ(insertInWrite(DocGuid::Scene, ampOf(device) + "/" + id, scene.record(), sizeof(tagKXSCN)), S_OK);
        }
        // A new device of the model: its preset scenes in the memory.
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(simulatedModel(), model, error)) << qPrintable(error);
        model.makeNew(sim, 0);
        goOnline(device);
    }
    QWidget* button(CWidgetMng* window, const char* name)
    {
        QWidget* w = control<QWidget>(window, name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    // The scene commands the device took: sub-command (0 recall, 1 store),
    // device index and scene number each.
    QList<QList<quint32>> sceneCommands() const
    {
        QList<QList<quint32>> commands;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x00 && r.record.subClass == 0x06 && r.record.blocks.value(0).size() >= 3) {
                const SimBlock& p = r.record.blocks.at(0);
                commands.append({p.at(0).toU32(), p.at(1).toU32(), p.at(2).toU32()});
            }
        }
        return commands;
    }
    // A lit button shows its on colour: the gradation's middle row is the
    // colour itself, and its left end is clear of the label.
    static bool isLit(QWidget* button)
    {
        const QRgb body = button->grab().toImage().pixel(2, button->height() / 2);
        return body == button->property("onButtonColor").value<QColor>().rgb();
    }
    // Runs the loop until the check holds.
    bool settles(const std::function<bool()>& check)
    {
        return waitFor([&] {
            QCoreApplication::processEvents();
            return check();
        });
    }

    QString device;
};

TEST_F(SceneButtonsOnline, AStoreStoresAtTheDeviceAndARecallRecallsThere)
{
    CWidgetMng* window = openPanel("ScenePanel.ui", device, device);
    QWidget* recall = button(window, "recall");
    QWidget* store = button(window, "store");
    ASSERT_TRUE(recall && store);
    window->window()->show();
    ASSERT_TRUE(settles([&] { return recall->isEnabled() && store->isEnabled(); }))
        << "the administrator may recall and store";

    click(store);
    ASSERT_TRUE(settles([&] { return !sceneCommands().isEmpty(); }));
    EXPECT_EQ(sceneCommands(), (QList<QList<quint32>>{{1, 0, 1}})) << "a store of the button's number";
    EXPECT_EQ(sim.scenes(0).scenes.value({0, 1}).name, "First") << "the device keeps the project's scene";
    EXPECT_TRUE(settles([&] { return isLit(store); })) << "the stored scene is the current one";
    EXPECT_FALSE(isLit(recall));

    click(recall);
    ASSERT_TRUE(settles([&] { return !sim.scenes(0).recalls.isEmpty(); }));
    EXPECT_EQ(sim.scenes(0).recalls, (QList<QPair<quint8, quint16>>{{0, 2}}));
    EXPECT_TRUE(settles([&] { return isLit(recall); })) << "the recalled scene lights its button";
    EXPECT_FALSE(isLit(store));
}

TEST_F(SceneButtonsOnline, ARoleWithoutTheRecallRightHasItsButtonDisabledAndItsRequestGoesNowhere)
{
    // A role with every right but recalling scenes.
    giveAdminRole(kDocArea, 1);
    setRoleRights(1, ~DWORD(0x2));
    selectArea(kDocArea);
    CWidgetMng* window = openPanel("ScenePanel.ui", device, device);
    QWidget* recall = button(window, "recall");
    QWidget* store = button(window, "store");
    ASSERT_TRUE(recall && store);
    window->window()->show();
    ASSERT_TRUE(settles([&] { return store->isEnabled(); })) << "the role may store";
    EXPECT_FALSE(recall->isEnabled());

    // A request that skips the button's check is refused by the write.
    SCENE_RECALL_INFO forced;
    forced.kind = 1;
    stringToGuid(device, forced.device);
    stringToGuid(kSecond, forced.scene);
    forced.number = 2;
    window->setCurrentScene(forced);
    click(store);
    ASSERT_TRUE(settles([&] { return isLit(store); }));
    EXPECT_EQ(sceneCommands(), (QList<QList<quint32>>{{1, 0, 1}})) << "the store, and no recall";

    mng->setEditMode(true);
    EXPECT_TRUE(settles([&] { return recall->isEnabled(); })) << "in edit mode the button is there to be edited";
    mng->setEditMode(false);
    EXPECT_TRUE(settles([&] { return !recall->isEnabled(); }));
}
