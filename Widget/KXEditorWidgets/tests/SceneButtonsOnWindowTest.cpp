// A scene recall and a scene store button in a panel of a real editor
// window on the shipped document, whose amplifier keeps two scenes: the
// document's scene reports light the buttons and show the edit mark, and
// their dialogs choose among the scenes the window lists, the choice
// reaching the buttons, the window and the saved form.

#include "PanelDialogsFixture.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "MetaDataBase.h"
#include "SceneButtons.h"
#include "SceneDialogs.h"
#include "SceneLists.h"
#include "SceneRecallButtonProperty.h"
#include "SceneStoreButtonProperty.h"
#include "SharedGuids.h"

#include <DocPath.h>

#include <QPushButton>
#include <QSignalSpy>

namespace {

const QString kWarm = QStringLiteral("{5C000000-0000-4000-8000-000000000003}");
const QString kCold = QStringLiteral("{5C000000-0000-4000-8000-000000000005}");

GUID guidOf(const QString& text)
{
    GUID guid = GUID_NULL;
    stringToGuid(text, guid);
    return guid;
}

class SceneButtonsOnWindow : public PanelDialogsFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        addArea(kDocArea);
        ASSERT_EQ(insertDevice(kFormDev1, kDocArea), S_OK);
        addScene(kWarm, 0, "Warm");
        addScene(kCold, 1, "Cold");
        window = openPanel("FaderPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        recall = qobject_cast<KXESceneRecallButton*>(add("KXESceneRecallButton", "recall", QRect(10, 10, 90, 24)));
        store = qobject_cast<KXESceneStoreButton*>(add("KXESceneStoreButton", "store", QRect(10, 40, 90, 24)));
        ASSERT_TRUE(recall && store);
    }
    void addScene(const QString& id, DWORD number, const char* name)
    {
        KXScnInfo scene;
        stringToGuid(id, scene.record()->id);
        scene.record()->no = number;
        scene.setName(QLatin1String(name));
        ASSERT_EQ(insertInWrite(DocGuid::Scene, ampOf(kFormDev1) + "/" + id, scene.record(), sizeof(tagKXSCN)), S_OK);
    }
    // Binds both buttons to scene 0 of the form device's amplifier.
    void bindToWarm()
    {
        for (KXESceneRecallButton* button : {static_cast<KXESceneRecallButton*>(store), recall}) {
            button->setDevID(kFormDev1);
            button->setAmpID(QString::fromLatin1(kxNullGuidText));
            button->setSceneNo(0);
        }
        recall->setSceneRecallType(1);
        recall->setSceneID(kWarm);
        recall->setEnabledEditMark(true);
    }
    // The document's report of a notification on the manager.
    HRESULT notify(const GUID& event, const QString& path, int size, const void* data)
    {
        DocPath at(path);
        return mng->notify(&event, at.record(), size, data);
    }
    HRESULT reportRecalled(const QString& id, DWORD number)
    {
        KXScnInfo scene;
        stringToGuid(id, scene.record()->id);
        scene.record()->no = number;
        return notify(DocGuid::SceneRecall, ampOf(kFormDev1) + "/" + id, int(kxScnRecordSize), scene.record());
    }
    HRESULT reportEdited(DWORD edited)
    {
        return notify(DocGuid::SceneStateCleared, ampOf(kFormDev1), int(sizeof edited), &edited);
    }
    static bool isLit(const KXESceneRecallButton* button) { return button->isAtTop(); }

    // Answers the button's dialog D with user and OK, and the scene chooser
    // C that it opens with chooser; true when both ran once.
    template <class D, class C>
    bool play(QWidget* button, std::function<void(D&)> user, std::function<void(C&)> chooser)
    {
        int outer = 0;
        int inner = 0;
        setPropertyDialogRunner([&](QDialog* d) {
            if (auto* choice = qobject_cast<C*>(d)) {
                ++inner;
                chooser(*choice);
                return int(QDialog::Accepted);
            }
            auto* dialog = qobject_cast<D*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            ++outer;
            user(*dialog);
            dialog->pushButtonOK->click();
            return dialog->result();
        });
        button->setProperty("propertyStatus", true);
        setPropertyDialogRunner({});
        return outer == 1 && inner == 1;
    }

    KXESceneRecallButton* recall = nullptr;
    KXESceneStoreButton* store = nullptr;
};

} // namespace

// The edit state the document reports after a change to the amplifier's
// current scene marks the lit recall button, and 0 takes the mark away.
TEST_F(SceneButtonsOnWindow, TheReportedEditStateMarksTheLitButton)
{
    bindToWarm();
    ASSERT_EQ(reportRecalled(kWarm, 0), S_OK);
    ASSERT_TRUE(isLit(recall));
    EXPECT_TRUE(isLit(store)) << "a store button lights on its scene too";
    EXPECT_FALSE(recall->isEditMarkShown());

    ASSERT_EQ(reportEdited(1), S_OK);
    EXPECT_TRUE(recall->isEditMarkShown());
    ASSERT_EQ(reportEdited(0), S_OK);
    EXPECT_FALSE(recall->isEditMarkShown());

    ASSERT_EQ(reportEdited(1), S_OK);
    ASSERT_EQ(reportRecalled(kCold, 1), S_OK);
    EXPECT_FALSE(isLit(recall));
    EXPECT_FALSE(recall->isEditMarkShown()) << "another scene recalled darkens the button and its mark";
    ASSERT_EQ(reportEdited(1), S_OK);
    EXPECT_FALSE(recall->isEditMarkShown()) << "a dark button shows no mark";
}

// Each dialog offers the scenes the window lists for its area; the chosen
// one reaches the button, the window's changed properties and the form.
TEST_F(SceneButtonsOnWindow, AChosenSceneReachesTheButtonsTheWindowAndTheSavedForm)
{
    mng->setEditMode(true);
    QSignalSpy recallReports(recall, SIGNAL(propertiesChanged(QStringList)));
    QSignalSpy storeReports(store, SIGNAL(propertiesChanged(QStringList)));

    SCENE_RECALL_INFO cold;
    cold.kind = 1;
    cold.device = guidOf(kFormDev1);
    cold.scene = guidOf(kCold);
    cold.number = 1;
    using R = KXESceneRecallButtonProperty;
    EXPECT_TRUE((play<R, KXESceneRecallDialog>(
        recall, [](R& d) { d.pushButtonSelectScene->click(); },
        [&](KXESceneRecallDialog& chooser) { chooser.setCurrentItem(cold); })));
    EXPECT_EQ(recall->sceneRecallType(), 1);
    EXPECT_EQ(QUuid::fromString(recall->devID()), QUuid::fromString(kFormDev1));
    EXPECT_EQ(QUuid::fromString(recall->sceneID()), QUuid::fromString(kCold));
    EXPECT_EQ(recall->sceneNo(), 1);
    EXPECT_EQ(recall->offText(), "01 : Cold") << "an empty label takes the scene's text";

    SCENE_STORE_INFO target;
    target.device = guidOf(kFormDev1);
    target.sceneNo = 1;
    using S = KXESceneStoreButtonProperty;
    EXPECT_TRUE((play<S, KXESceneStoreDialog>(
        store,
        [](S& d) {
            d.pushButtonSelectDevice->click();
            EXPECT_EQ(d.pushButtonSelectDevice->text(), "001 : Cold");
        },
        [&](KXESceneStoreDialog& chooser) { chooser.setCurrentItem(target); })));
    EXPECT_EQ(QUuid::fromString(store->devID()), QUuid::fromString(kFormDev1));
    EXPECT_EQ(store->sceneNo(), 1);
    EXPECT_EQ(store->offText(), "SCENE STORE") << "a store button keeps its label";

    ASSERT_EQ(recallReports.size(), 1);
    const QStringList recallNames = recallReports.at(0).at(0).toStringList();
    for (const char* name : {"offText", "sceneRecallType", "devID", "ampID", "sceneID", "sceneNo"})
        EXPECT_TRUE(recallNames.contains(name) && MetaDataBase::changedProperties(recall).contains(name)) << name;
    ASSERT_EQ(storeReports.size(), 1);
    for (const char* name : {"devID", "ampID", "sceneNo"})
        EXPECT_TRUE(MetaDataBase::changedProperties(store).contains(name)) << name;
    EXPECT_TRUE(window->isModified());

    const QString form = savedForm();
    EXPECT_TRUE(savedProperty(form, "recall", "sceneID").contains(kCold, Qt::CaseInsensitive))
        << qPrintable(savedProperty(form, "recall", "sceneID"));
    EXPECT_TRUE(savedProperty(form, "recall", "sceneNo").contains("<number>1</number>"));
    EXPECT_TRUE(savedProperty(form, "store", "devID").contains(kFormDev1, Qt::CaseInsensitive));
    EXPECT_TRUE(savedProperty(form, "store", "sceneNo").contains("<number>1</number>"));
}
