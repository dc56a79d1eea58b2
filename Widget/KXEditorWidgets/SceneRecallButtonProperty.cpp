/*
 * Shows the scene stored in a recall button's property map and lets the user choose another.
 * fillFromOpener reads the map, asks for the project's list through getSceneRecallList and puts
 * the matching entry's text on the select button. openSceneList fetches a fresh list, runs the
 * chooser over it and writes the accepted scene back under the keys that storedScene reads.
 */
#include "SceneRecallButtonProperty.h"

#include "GuidPath.h"
#include "SceneDialogs.h"
#include "SceneLists.h"

namespace {

// The scene the map names; missing keys count as null ids and 0.
SCENE_RECALL_INFO storedScene(const PropertyMap& map)
{
    SCENE_RECALL_INFO scene;
    scene.kind = map.value(QStringLiteral("sceneRecallType")).value.toInt();
    scene.device = mapGuid(map, "devID");
    scene.amp = mapGuid(map, "ampID");
    scene.scene = mapGuid(map, "sceneID");
    scene.number = int(map.value(QStringLiteral("sceneNo")).value.toUInt());
    return scene;
}

// The kind code is never compared; the number only for a scene without id.
bool isStoredScene(const SCENE_RECALL_INFO& entry, const SCENE_RECALL_INFO& stored)
{
    if (entry.device != stored.device || entry.amp != stored.amp)
        return false;
    // A scene with an id is still found after its number changed. With a null id, a stored number
    // 5 matches the first entry numbered 5 of that device and amplifier.
    return stored.scene == GUID_NULL ? entry.number == stored.number : entry.scene == stored.scene;
}

} // namespace

KXESceneRecallButtonProperty::KXESceneRecallButtonProperty(QWidget* parent, const char* name, bool modal,
                                                           Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(353, 383), [this] {
        bindControls({textLabelWidth,    spinBoxWidth,          textLabelHeight,    spinBoxHeight,
                      textLabelOffText,  lineEditOffText,       groupBoxEditMark,   textLabelEditMark,
                      lineEditEditMark,  pushButtonFont,        textLabelAlignment, comboBoxAlignment,
                      textLabelOffColor, pushButtonOffColor,    textLabelOnColor,   pushButtonOnColor,
                      textLabelScene,    pushButtonSelectScene, pushButtonOK,       pushButtonCancel});
    });
    finishControls();
    init();
    // The signature is plain text that must match the signal's declaration; the compiler does not
    // notice when the two drift apart.
    relayToOpener("getSceneRecallList(SCENE_RECALL_LIST&)");
}

QString KXESceneRecallButtonProperty::makeSceneText(const SCENE_RECALL_INFO& info) const
{
    // Only the number goes through the format string. The name is appended afterwards, so a
    // percent sign in it is harmless: 7 and "Intro" give "07 : Intro" before fitting.
    return fitSceneButton(QString::asprintf("%02d : ", info.number) + info.name);
}

void KXESceneRecallButtonProperty::fillFromOpener(const PropertyMap& map)
{
    const SCENE_RECALL_INFO stored = storedScene(map);
    // Without any id or number no scene has been stored, so the list is not requested and the
    // button keeps its text.
    if (stored.device == GUID_NULL && stored.amp == GUID_NULL && stored.scene == GUID_NULL && stored.number == 0)
        return;
    SCENE_RECALL_LIST list;
    emit getSceneRecallList(list);
    for (const SCENE_RECALL_INFO& entry : list)
        if (isStoredScene(entry, stored)) {
            // The text is built from the list's entry because the record read from the map carries
            // no name. If nothing matches, the button text stays unchanged.
            pushButtonSelectScene->setText(makeSceneText(entry));
            return;
        }
}

void KXESceneRecallButtonProperty::openSceneList()
{
    if (!pMap)
        return;
    // The chooser is given a pointer to this list, so the list is declared first and thereby
    // destroyed after the chooser's guard.
    SCENE_RECALL_LIST list;
    emit getSceneRecallList(list);
    GuardedRun<KXESceneRecallDialog> chooser(
        new KXESceneRecallDialog(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    chooser->setSceneRecallList(&list);
    chooser->setCurrentItem(storedScene(*pMap));
    // Accepted means the chooser, and this dialog its parent, survived the
    // nested loop.
    SCENE_RECALL_INFO chosen;
    // The chooser may be read only after an accepted run, so the order of the two tests matters.
    // If it then yields no record, nothing is written.
    if (chooser.exec(propertyDialogRunner()) != QDialog::Accepted || !chooser->getSceneRecallInfo(chosen))
        return;
    // These five keys must stay in step with storedScene, which reads them back; the ids are
    // written as text.
    storeSceneEntry("sceneRecallType", chosen.kind);
    storeSceneEntry("devID", guidToString(chosen.device));
    storeSceneEntry("ampID", guidToString(chosen.amp));
    storeSceneEntry("sceneID", guidToString(chosen.scene));
    storeSceneEntry("sceneNo", uint(chosen.number));
    const QString text = makeSceneText(chosen);
    showChosenScene(text);
    // An off text of blanks alone counts as filled and is kept.
    if (lineEditOffText->text().isEmpty())
        lineEditOffText->setText(text);
}
