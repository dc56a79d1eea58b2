/*
 * Shows the device or amplifier and scene number stored in a store button's property map and lets
 * the user choose another target. fillFromOpener finds the list entry with the stored ids and
 * labels the select button with the stored number and its scene name. openSceneList runs the
 * chooser over a fresh list and writes an accepted target back under the keys that storedTarget
 * reads.
 */
#include "SceneStoreButtonProperty.h"

#include "GuidPath.h"
#include "SceneDialogs.h"
#include "SceneLists.h"

namespace {

// The target the map names; missing keys count as null ids and 0.
SCENE_STORE_INFO storedTarget(const PropertyMap& map)
{
    SCENE_STORE_INFO target;
    target.device = mapGuid(map, "devID");
    target.amp = mapGuid(map, "ampID");
    target.sceneNo = map.value(QStringLiteral("sceneNo")).value.toUInt();
    return target;
}

// A scene text's number: its first "/"-part in decimal, 0 when it is none.
DWORD sceneTextNumber(const QString& text)
{
    bool ok = false;
    // A text without a slash is taken whole, so "12" gives 12 just as "12/x/Intro" does.
    const DWORD number = text.section(QLatin1Char('/'), 0, 0).toUInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

KXESceneStoreButtonProperty::KXESceneStoreButtonProperty(QWidget* parent, const char* name, bool modal,
                                                         Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(350, 383), [this] {
        bindControls({textLabelWidth,    spinBoxWidth,           textLabelHeight,    spinBoxHeight,
                      textLabelOffText,  lineEditOffText,        groupBoxEditMark,   textLabelEditMark,
                      lineEditEditMark,  pushButtonFont,         textLabelAlignment, comboBoxAlignment,
                      textLabelOffColor, pushButtonOffColor,     textLabelOnColor,   pushButtonOnColor,
                      textLabelScene,    pushButtonSelectDevice, pushButtonOK,       pushButtonCancel});
    });
    finishControls();
    init();
    // This text has to equal the signal's signature, which the compiler does not check.
    relayToOpener("getSceneStoreList(SCENE_STORE_LIST&)");
}

QString KXESceneStoreButtonProperty::makeSceneText(const SCENE_STORE_INFO& info) const
{
    QString text = QString::asprintf("%03u", unsigned(info.sceneNo));
    for (const QString& scene : info.scenes)
        if (sceneTextNumber(scene) == info.sceneNo) {
            // Takes everything from the third part on, with its slashes: number 7 and
            // "7/x/Verse/2" give "007 : Verse/2". The second part is skipped, and a text with
            // fewer than three parts leaves the name empty.
            text += QStringLiteral(" : ") + scene.section(QLatin1Char('/'), 2);
            break;
        }
    return fitSceneButton(text);
}

void KXESceneStoreButtonProperty::fillFromOpener(const PropertyMap& map)
{
    const SCENE_STORE_INFO stored = storedTarget(map);
    // One of the two ids is enough to name a target. The key test is needed because a missing
    // number reads as 0, which could not be told from a stored 0.
    if ((stored.device == GUID_NULL && stored.amp == GUID_NULL) || !map.contains(QStringLiteral("sceneNo")))
        return;
    SCENE_STORE_LIST list;
    emit getSceneStoreList(list);
    for (const SCENE_STORE_INFO& entry : list)
        if (entry.device == stored.device && entry.amp == stored.amp) {
            // The entry supplies the scene texts and the map supplies the number. If the entry's
            // own number were 1 and the map held 7, makeSceneText must look up 7, so the number is
            // replaced in a copy.
            SCENE_STORE_INFO target = entry;
            target.sceneNo = stored.sceneNo;
            pushButtonSelectDevice->setText(makeSceneText(target));
            return;
        }
}

void KXESceneStoreButtonProperty::openSceneList()
{
    if (!pMap)
        return;
    // Has to outlive the chooser, which receives its address; being declared earlier, it is
    // destroyed later.
    SCENE_STORE_LIST list;
    emit getSceneStoreList(list);
    GuardedRun<KXESceneStoreDialog> chooser(
        new KXESceneStoreDialog(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    chooser->setSceneStoreList(&list);
    chooser->setCurrentItem(storedTarget(*pMap));
    // Accepted means the chooser, and this dialog its parent, survived the
    // nested loop.
    SCENE_STORE_INFO chosen;
    // The chooser is asked for its record only after acceptance. Without a record the map keeps
    // its previous target.
    if (chooser.exec(propertyDialogRunner()) != QDialog::Accepted || !chooser->getSceneStoreInfo(chosen))
        return;
    // Both ids are written even when one is null, so no id of the previous target is left beside
    // the new one.
    storeSceneEntry("devID", guidToString(chosen.device));
    storeSceneEntry("ampID", guidToString(chosen.amp));
    storeSceneEntry("sceneNo", uint(chosen.sceneNo));
    showChosenScene(makeSceneText(chosen));
}
