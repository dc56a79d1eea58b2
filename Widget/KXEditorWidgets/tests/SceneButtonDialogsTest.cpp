// The scene recall and scene store buttons' property dialogs as their
// openers run them, one table per dialog: made by the registry for an owner
// whose host answers the scene lists, given the map, answered by the test's
// runner and choosers (the scene chooser among them).

#include "GuidPath.h"
#include "MapDialogCases.h"
#include "ParameterTextProperty.h"
#include "SceneDialogs.h"
#include "SceneLists.h"
#include "SceneRecallButtonProperty.h"
#include "SceneStoreButtonProperty.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// An opener as the scene buttons are: it declares the list requests, and
// its host fills them while they are emitted.
class SceneOwner : public QWidget {
    Q_OBJECT

signals:
    // The list is passed by reference and read by the emitter after the emit, so a receiver has to
    // be connected directly and fill it before returning.
    void getSceneRecallList(SCENE_RECALL_LIST& list);
    void getSceneStoreList(SCENE_STORE_LIST& list);
};

const QString kDevA = QStringLiteral("{D0000000-0000-4000-8000-00000000000A}");
const QString kDevB = QStringLiteral("{D0000000-0000-4000-8000-00000000000B}");
const QString kAmp1 = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kScene7 = QStringLiteral("{5C000000-0000-4000-8000-000000000007}");
const QString kScene123 = QStringLiteral("{5C000000-0000-4000-8000-000000000123}");
const QString kSceneLong = QStringLiteral("{5C000000-0000-4000-8000-0000000000FF}");
// The null id in its written form. The tables use it and an empty string in turn, because the
// dialogs have to take both as no id.
const QString kNull = QString::fromLatin1(kxNullGuidText);
// Used by both lists under number 9, to make the button shorten its text.
const QString kLongName = QStringLiteral("Evening programme with every zone of the hall at full level");
const QFont kSceneFont(QStringLiteral("Sans"), 9);

GUID guidOf(const QString& text)
{
    // Starts as the null id so that the result is not left uninitialised, whatever the text holds.
    GUID guid = GUID_NULL;
    stringToGuid(text, guid);
    return guid;
}

// Every entry gets the same labels, the link included, so that entries differ only in kind, ids,
// number and name.
SCENE_RECALL_INFO recallEntry(int kind, const QString& device, const QString& amp, const QString& scene, int number,
                              const QString& name)
{
    SCENE_RECALL_INFO e;
    e.kind = kind;
    e.device = guidOf(device);
    e.amp = guidOf(amp);
    e.deviceLabel = QStringLiteral("Rack A");
    e.ampLabel = QStringLiteral("Amp 1");
    e.scene = guidOf(scene);
    e.number = number;
    e.name = name;
    return e;
}

// A scene link (no ids), an amplifier's current scene (no scene id), two
// scenes of that amplifier, one under the current's number, and one with a
// name too long for the button.
SCENE_RECALL_LIST recallList()
{
    // The cases refer to these by index: 0 the link, 1 the current scene, 2 Warm, 3 Cold, 4 the
    // long name. Current and Cold share number 123 on purpose: a map with a null scene id must
    // show Current, while one with Cold's id must show Cold even if its number says 7.
    return {recallEntry(0, kNull, kNull, kNull, 5, "Link five"), recallEntry(2, kDevA, kAmp1, kNull, 123, "Current"),
            recallEntry(1, kDevA, kAmp1, kScene7, 7, "Warm"), recallEntry(1, kDevA, kAmp1, kScene123, 123, "Cold"),
            recallEntry(1, kDevA, kAmp1, kSceneLong, 9, kLongName)};
}

SCENE_STORE_INFO storeEntry(const QString& device, const QString& amp, int sceneCount, const QStringList& scenes)
{
    SCENE_STORE_INFO e;
    e.device = guidOf(device);
    e.amp = guidOf(amp);
    e.deviceLabel = QStringLiteral("Rack");
    e.ampLabel = QStringLiteral("Amp 1");
    // An entry without an amplifier counts none; otherwise it stands for a single one.
    e.count = amp == kNull ? 0 : 1;
    e.sceneCount = sceneCount;
    e.scenes = scenes;
    return e;
}

SCENE_STORE_LIST storeList()
{
    // Each scene text starts with its number and ends with its name, parted by slashes. Only the
    // first two slashes separate, so the second text yields the name Act 1/Part 2. The x of the
    // other device is no number and is read as 0, which the choice of scene 0 relies on.
    return {storeEntry(kDevA, kAmp1, 50, {"7/0/Morning", "45/1/Act 1/Part 2", "9/0/" + kLongName}),
            storeEntry(kDevB, kNull, 20, {"x/0/Not a number"})};
}

// What the host answered, and how often it was asked.
struct SceneHost {
    // The counters run on across all the cases of a table, so a check of an exact count depends on
    // the case's place in it.
    int recallAsks = 0;
    int storeAsks = 0;

    std::function<void(SceneOwner&)> attach()
    {
        // The returned function keeps a pointer to this host, so the host has to outlive the
        // runCases call it is passed to.
        return [this](SceneOwner& owner) {
            QObject::connect(&owner, &SceneOwner::getSceneRecallList, [this](SCENE_RECALL_LIST& list) {
                ++recallAsks;
                // Replaces the caller's list as a whole, so repeated requests do not pile up
                // entries.
                list = recallList();
            });
            QObject::connect(&owner, &SceneOwner::getSceneStoreList, [this](SCENE_STORE_LIST& list) {
                ++storeAsks;
                list = storeList();
            });
        };
    }
};

PropertyMap sceneButtonEntries(std::initializer_list<std::pair<const char*, QVariant>> scene)
{
    // The alignment 0x41 is Left plus a vertical bit. Picking Right gives 0x42 and Center 0x44, so
    // the 0x40 stays; starting from 0x1C1 and picking Left again gives 0x41, so the 0x180 is
    // dropped.
    PropertyMap map = entries({{"width", 80},
                               {"height", 24},
                               {"offText", QString("Go")},
                               {"font", kSceneFont},
                               {"editMark", false},
                               {"editMarkText", QString(" * ")},
                               {"titleAlign", 0x41},
                               {"offButtonColor", kRed},
                               {"onButtonColor", kRed}});
    // The false beside each value is the entry's changed mark: a map starts unmarked, and what a
    // case finds marked afterwards was marked by the dialog.
    for (const auto& [key, value] : scene)
        map.insert(QLatin1String(key), {value, false});
    return map;
}

// The default is the stored scene Warm. The number is unsigned here and in the expected maps, so
// both sides hold the same type in their QVariant.
PropertyMap recallEntries(const QString& sceneId = kScene7, uint number = 7)
{
    return sceneButtonEntries(
        {{"sceneRecallType", 1}, {"devID", kDevA}, {"ampID", kAmp1}, {"sceneID", sceneId}, {"sceneNo", number}});
}

PropertyMap storeEntries(const QString& device = kDevA, const QString& amp = kAmp1, uint number = 7)
{
    return sceneButtonEntries({{"devID", device}, {"ampID", amp}, {"sceneNo", number}});
}

PropertyMap with(PropertyMap map, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // Only the value is replaced and the changed mark stays as it was. The map came in by value,
    // so the caller's own is untouched.
    for (const auto& [key, value] : values)
        map[QLatin1String(key)].value = value;
    return map;
}

PropertyMap without(PropertyMap map, const char* key)
{
    map.remove(QLatin1String(key));
    return map;
}

// The indicator's contents, greyed out while it is unticked.
const std::string kIndicatorOff = "lineEditEditMark textLabelEditMark";

bool fitsButton(const QPushButton* button)
{
    // Measures with the button's own font, since the text was shortened to a pixel width and not
    // to a number of characters.
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) <= button->width();
}

// The recall chooser's answer: accepted on the given entry, on none
// (accepted without a selection), or cancelled; it checks that the chooser
// opened on the stored scene.
std::function<int(QDialog*)> recallChoice(std::optional<SCENE_RECALL_INFO> chosen, bool accept = true,
                                          std::optional<SCENE_RECALL_INFO> current = {})
{
    // Captures by copy, because the function runs later, when the click opens the chooser, and its
    // arguments may be temporaries.
    return [=](QDialog* d) {
        auto* chooser = qobject_cast<KXESceneRecallDialog*>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return int(QDialog::Rejected);
        SCENE_RECALL_INFO shown;
        // The chooser has a selection on opening only if the stored scene was found. A case that
        // passes no current scene therefore also checks that nothing was preselected.
        EXPECT_EQ(chooser->getSceneRecallInfo(shown), current.has_value());
        if (current)
            EXPECT_TRUE(isSameScene(shown, *current));
        // The selection is set even when the answer will be a cancel, so a cancelled case proves
        // that selecting alone writes nothing.
        if (chosen)
            chooser->setCurrentItem(*chosen);
        else
            chooser->sceneList()->clearSelection();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
}

std::function<int(QDialog*)> storeChoice(std::optional<SCENE_STORE_INFO> chosen, bool accept = true)
{
    // Unlike the recall answer this does not look at what the chooser opened on; one of the store
    // cases checks that with a function of its own.
    return [=](QDialog* d) {
        auto* chooser = qobject_cast<KXESceneStoreDialog*>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return int(QDialog::Rejected);
        if (chosen)
            chooser->setCurrentItem(*chosen);
        else
            chooser->sceneTable()->clearSelection();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
}

SCENE_STORE_INFO storeTarget(const QString& device, const QString& amp, DWORD number)
{
    // Carries no scene texts: the chooser is given device, amplifier and number, and the name
    // shown afterwards has to come from the host's list.
    SCENE_STORE_INFO target = storeEntry(device, amp, 0, {});
    target.sceneNo = number;
    return target;
}

} // namespace

TEST(SceneRecallButtonDialog, FillsMarksAndChoosesAsTheUserAndTheMapSay)
{
    using D = KXESceneRecallButtonProperty;
    SceneHost host;
    const SCENE_RECALL_LIST list = recallList();
    // Each case gives a title, the starting map, the user's actions, the map expected afterwards,
    // the widgets expected bold and the widgets expected greyed out. The host is shared by all
    // cases of the call.
    runCases<D, SceneOwner>(
        "KXESceneRecallButtonProperty", &D::pushButtonOK,
        {
            {"filling marks nothing, bolds nothing and shows a wide width clamped",
             with(recallEntries(), {{"width", 2500}}),
             [&](D& d, DialogScript&) {
                 // The spin box stops at 2000, but the expected map still holds 2500: showing a
                 // clamped value must not write it back.
                 EXPECT_EQ(d.spinBoxWidth->value(), 2000);
                 EXPECT_EQ(d.lineEditOffText->text(), "Go");
                 EXPECT_FALSE(d.groupBoxEditMark->isChecked());
                 EXPECT_EQ(d.lineEditEditMark->text(), " * ");
                 EXPECT_EQ(d.comboBoxAlignment->currentText(), "Left");
                 EXPECT_EQ(swatchOf(d.pushButtonOnColor), kRed);
                 EXPECT_EQ(d.pushButtonSelectScene->text(), "07 : Warm");
                 // Holds only because this case is the first to use the host; one opening of the
                 // dialog asks for the list once.
                 EXPECT_EQ(host.recallAsks, 1);
             },
             describe(with(recallEntries(), {{"width", 2500}})), "", kIndicatorOff},
            {"changed and back stays marked, the last value stored", recallEntries(),
             [](D& d, DialogScript&) {
                 // Ends at the starting 80, yet the width is expected to be marked and its label
                 // bold: the marks record that a control was touched, not that the value differs.
                 d.spinBoxWidth->stepUp();
                 d.spinBoxWidth->stepDown();
                 typeAndDelete(d.lineEditOffText, "ab");
                 d.spinBoxHeight->setValue(30);
             },
             describeChanged(recallEntries(), {{"width", 80}, {"height", 30}, {"offText", QString("Go")}}),
             "textLabelHeight textLabelOffText textLabelWidth", kIndicatorOff},
            {"Right keeps the vertical bits", recallEntries(),
             [](D& d, DialogScript&) { pick(d.comboBoxAlignment, 2); },
             describeChanged(recallEntries(), {{"titleAlign", 0x42}}), "textLabelAlignment", kIndicatorOff},
            {"re-picking the shown choice marks and clears foreign bits",
             with(recallEntries(), {{"titleAlign", 0x1C1}}), [](D& d, DialogScript&) { pick(d.comboBoxAlignment, 0); },
             describeChanged(recallEntries(), {{"titleAlign", 0x41}}), "textLabelAlignment", kIndicatorOff},
            {"toggling the indicator bolds its title only", recallEntries(),
             [](D& d, DialogScript&) {
                 // Ticking the box changes its title to bold, and the checks make sure that the
                 // font does not spread to the widgets inside it.
                 d.groupBoxEditMark->setChecked(true);
                 EXPECT_FALSE(isBold(d.textLabelEditMark));
                 EXPECT_FALSE(isBold(d.lineEditEditMark));
             },
             describeChanged(recallEntries(), {{"editMark", true}}), "groupBoxEditMark", ""},
            {"after an indicator text change its label stays bold", with(recallEntries(), {{"editMark", true}}),
             [](D& d, DialogScript&) {
                 d.lineEditEditMark->setText(" Edited ");
                 // Unticking and ticking again restyles the box and its contents, after which the
                 // label of the edited text still has to be bold and the text field itself not.
                 d.groupBoxEditMark->setChecked(false);
                 d.groupBoxEditMark->setChecked(true);
                 EXPECT_TRUE(isBold(d.textLabelEditMark));
                 EXPECT_FALSE(isBold(d.lineEditEditMark));
             },
             describeChanged(recallEntries(), {{"editMark", true}, {"editMarkText", QString(" Edited ")}}),
             "groupBoxEditMark", ""},
            {"123 is shown whole; a null id finds the scene by number", recallEntries(kNull, 123),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectScene->text(), "123 : Current"); },
             describe(recallEntries(kNull, 123)), "", kIndicatorOff},
            {"an id finds its scene whatever the number", recallEntries(kScene123, 7),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectScene->text(), "123 : Cold"); },
             describe(recallEntries(kScene123, 7)), "", kIndicatorOff},
            {"a scene link without ids is found by its number",
             with(recallEntries(kNull, 5), {{"devID", QString()}, {"ampID", kNull}}),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectScene->text(), "05 : Link five"); },
             describe(with(recallEntries(kNull, 5), {{"devID", QString()}, {"ampID", kNull}})), "", kIndicatorOff},
            {"an unknown scene keeps the button's text", recallEntries(kNull, 8),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectScene->text(), "Select Scene..."); },
             describe(recallEntries(kNull, 8)), "", kIndicatorOff},
            {"a long name ends in \" ...\" and fits", recallEntries(kSceneLong, 9),
             [](D& d, DialogScript&) {
                 const QString shown = d.pushButtonSelectScene->text();
                 EXPECT_TRUE(shown.endsWith(" ...")) << shown.toStdString();
                 // The first five characters are the number and its separator, as in "09 : ", so
                 // the comparison with the long name starts at position 5.
                 EXPECT_TRUE(kLongName.startsWith(shown.mid(5, 10))) << shown.toStdString();
                 EXPECT_TRUE(fitsButton(d.pushButtonSelectScene));
             },
             describe(recallEntries(kSceneLong, 9)), "", kIndicatorOff},
            {"a choice writes the scene keys and bolds the scene label; a text is kept", recallEntries(),
             [&](D& d, DialogScript& script) {
                 // The chooser has to open on Warm, the stored scene, and is answered with Cold.
                 // All five scene keys are expected to be marked, even those whose value stays the
                 // same, such as the device.
                 script.inner = recallChoice(list[3], true, list[2]);
                 d.pushButtonSelectScene->click();
                 EXPECT_EQ(d.pushButtonSelectScene->text(), "123 : Cold");
                 // The button's caption takes the scene's text only when it was empty before; here
                 // it said Go.
                 EXPECT_EQ(d.lineEditOffText->text(), "Go");
             },
             describeChanged(recallEntries(), {{"sceneRecallType", 1},
                                               {"devID", kDevA},
                                               {"ampID", kAmp1},
                                               {"sceneID", kScene123},
                                               {"sceneNo", 123u}}),
             "textLabelScene", kIndicatorOff},
            {"a choice of a link writes null ids; only the keys the map holds; an empty text takes the scene's",
             without(with(recallEntries(), {{"offText", QString()}}), "sceneRecallType"),
             [&](D& d, DialogScript& script) {
                 // No current scene is passed: the map lacks sceneRecallType, and the chooser is
                 // expected to open without a selection. The missing key must not be added by the
                 // choice either.
                 script.inner = recallChoice(list[0]);
                 d.pushButtonSelectScene->click();
                 EXPECT_EQ(d.lineEditOffText->text(), "05 : Link five");
             },
             describeChanged(without(with(recallEntries(), {{"offText", QString()}}), "sceneRecallType"),
                             {{"devID", kNull},
                              {"ampID", kNull},
                              {"sceneID", kNull},
                              {"sceneNo", 5u},
                              {"offText", QString("05 : Link five")}}),
             "textLabelOffText textLabelScene", kIndicatorOff},
            {"an empty text takes a long scene's shortened text", with(recallEntries(), {{"offText", QString()}}),
             [&](D& d, DialogScript& script) {
                 script.inner = recallChoice(list[4], true, list[2]);
                 d.pushButtonSelectScene->click();
                 EXPECT_TRUE(d.pushButtonSelectScene->text().endsWith(" ..."));
                 EXPECT_TRUE(fitsButton(d.pushButtonSelectScene));
                 // The caption takes the text as shortened for the button, not the full name. The
                 // expected map gets the same text from makeSceneText of a fresh dialog.
                 EXPECT_EQ(d.lineEditOffText->text(), d.pushButtonSelectScene->text());
             },
             describeChanged(with(recallEntries(), {{"offText", QString()}}),
                             {{"sceneRecallType", 1},
                              {"devID", kDevA},
                              {"ampID", kAmp1},
                              {"sceneID", kSceneLong},
                              {"sceneNo", 9u},
                              {"offText", KXESceneRecallButtonProperty().makeSceneText(list[4])}}),
             "textLabelOffText textLabelScene", kIndicatorOff},
            {"a cancelled choice changes nothing", with(recallEntries(), {{"offText", QString()}}),
             [&](D& d, DialogScript& script) {
                 // The chooser holds Cold when it is cancelled, and the caption is empty, so a
                 // choice taken by mistake would show in the map as well.
                 script.inner = recallChoice(list[3], false, list[2]);
                 d.pushButtonSelectScene->click();
                 EXPECT_EQ(d.pushButtonSelectScene->text(), "07 : Warm");
             },
             describe(with(recallEntries(), {{"offText", QString()}})), "", kIndicatorOff},
            {"an empty choice changes nothing", with(recallEntries(), {{"offText", QString()}}),
             [&](D& d, DialogScript& script) {
                 // Accepted with the selection cleared, which has to count the same as a cancel.
                 script.inner = recallChoice(std::nullopt, true, list[2]);
                 d.pushButtonSelectScene->click();
             },
             describe(with(recallEntries(), {{"offText", QString()}})), "", kIndicatorOff},
        },
        host.attach());

    // Counted anew, because the two cases that follow must not ask for the list at all; the check
    // stands after both.
    host.recallAsks = 0;
    runCases<D, SceneOwner>(
        "KXESceneRecallButtonProperty", &D::pushButtonOK,
        {
            {"all ids null and number 0 ask no list",
             with(recallEntries(kNull, 0), {{"devID", kNull}, {"ampID", QString()}}),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectScene->text(), "Select Scene..."); },
             describe(with(recallEntries(kNull, 0), {{"devID", kNull}, {"ampID", QString()}})), "", kIndicatorOff},
            {"keys the map lacks leave their controls and record nothing", entries({{"width", 40}}),
             [](D& d, DialogScript& script) {
                 // The colour chooser is given an answer, so the click below does pick a colour,
                 // and the map still has to stay as it was because it has no key for it.
                 script.nextColour = kBlue;
                 d.lineEditOffText->setText("x");
                 d.groupBoxEditMark->setChecked(false);
                 pick(d.comboBoxAlignment, 1);
                 d.pushButtonOnColor->click();
                 // The map holds no indicator text, so this is the one the dialog starts with.
                 EXPECT_EQ(d.lineEditEditMark->text(), " Edited ");
             },
             "width=40", "", kIndicatorOff},
        },
        host.attach());
    EXPECT_EQ(host.recallAsks, 0);
}

TEST(SceneStoreButtonDialog, FillsMarksAndChoosesAsTheUserAndTheMapSay)
{
    using D = KXESceneStoreButtonProperty;
    SceneHost host;
    runCases<D, SceneOwner>(
        "KXESceneStoreButtonProperty", &D::pushButtonOK,
        {
            {"filling marks nothing, bolds nothing and shows a wide width clamped",
             with(storeEntries(), {{"height", 2500}}),
             [&](D& d, DialogScript&) {
                 // As with the width in the recall table, the map keeps 2500 while the box shows
                 // its limit.
                 EXPECT_EQ(d.spinBoxHeight->value(), 2000);
                 EXPECT_EQ(d.comboBoxAlignment->currentText(), "Left");
                 // Store numbers are padded to three digits, where the recall dialog uses two: 7
                 // is 007 here and 07 there.
                 EXPECT_EQ(d.pushButtonSelectDevice->text(), "007 : Morning");
                 // Also tied to being the first case that uses this host.
                 EXPECT_EQ(host.storeAsks, 1);
             },
             describe(with(storeEntries(), {{"height", 2500}})), "", kIndicatorOff},
            {"Center keeps the vertical bits", storeEntries(),
             [](D& d, DialogScript&) { pick(d.comboBoxAlignment, 1); },
             describeChanged(storeEntries(), {{"titleAlign", 0x44}}), "textLabelAlignment", kIndicatorOff},
            {"a name holding \"/\" is kept whole", storeEntries(kDevA, kAmp1, 45),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectDevice->text(), "045 : Act 1/Part 2"); },
             describe(storeEntries(kDevA, kAmp1, 45)), "", kIndicatorOff},
            {"a number without scene text shows alone; a text that is no number counts as 0",
             storeEntries(kDevB, QString(), 12),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectDevice->text(), "012"); },
             describe(storeEntries(kDevB, QString(), 12)), "", kIndicatorOff},
            {"a long name ends in \" ...\" and fits", storeEntries(kDevA, kAmp1, 9),
             [](D& d, DialogScript&) {
                 EXPECT_TRUE(d.pushButtonSelectDevice->text().startsWith("009 : Evening"));
                 EXPECT_TRUE(d.pushButtonSelectDevice->text().endsWith(" ..."));
                 EXPECT_TRUE(fitsButton(d.pushButtonSelectDevice));
             },
             describe(storeEntries(kDevA, kAmp1, 9)), "", kIndicatorOff},
            {"a choice writes device, amplifier and number, never the empty text",
             with(storeEntries(), {{"offText", QString()}}),
             [](D& d, DialogScript& script) {
                 // Scene 0 of the second device is the entry whose number could not be read, so
                 // its name appears after 000.
                 script.inner = storeChoice(storeTarget(kDevB, kNull, 0));
                 d.pushButtonSelectDevice->click();
                 EXPECT_EQ(d.pushButtonSelectDevice->text(), "000 : Not a number");
                 // The recall dialog would fill an empty caption at this point; the store dialog
                 // leaves it empty and unmarked.
                 EXPECT_TRUE(d.lineEditOffText->text().isEmpty());
             },
             describeChanged(with(storeEntries(), {{"offText", QString()}}),
                             {{"devID", kDevB}, {"ampID", kNull}, {"sceneNo", 0u}}),
             "textLabelScene", kIndicatorOff},
            {"the chooser opens on the stored scene; a cancelled or empty choice changes nothing", storeEntries(),
             [](D& d, DialogScript& script) {
                 // First answer: look at what the chooser opened on and cancel. The number 7 has
                 // to come from the map, since nothing was chosen before.
                 script.inner = [](QDialog* dialog) {
                     auto* chooser = qobject_cast<KXESceneStoreDialog*>(dialog);
                     SCENE_STORE_INFO shown;
                     EXPECT_TRUE(chooser && chooser->getSceneStoreInfo(shown));
                     EXPECT_EQ(shown.sceneNo, 7u);
                     return int(QDialog::Rejected);
                 };
                 d.pushButtonSelectDevice->click();
                 // The answer is replaced between the clicks, so the second chooser is accepted
                 // with nothing selected. One expected map then covers both ways of choosing
                 // nothing.
                 script.inner = storeChoice(std::nullopt);
                 d.pushButtonSelectDevice->click();
             },
             describe(storeEntries()), "", kIndicatorOff},
        },
        host.attach());

    // The table before has already raised the counter; from here on a single request would fail
    // the check at the end. Either a missing number or the lack of both ids is enough to skip the
    // list.
    host.storeAsks = 0;
    runCases<D, SceneOwner>(
        "KXESceneStoreButtonProperty", &D::pushButtonOK,
        {
            {"no sceneNo asks no list", without(storeEntries(), "sceneNo"),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectDevice->text(), "Select Scene..."); },
             describe(without(storeEntries(), "sceneNo")), "", kIndicatorOff},
            {"both ids null ask no list", storeEntries(kNull, QString(), 3),
             [](D& d, DialogScript&) { EXPECT_EQ(d.pushButtonSelectDevice->text(), "Select Scene..."); },
             describe(storeEntries(kNull, QString(), 3)), "", kIndicatorOff},
        },
        host.attach());
    EXPECT_EQ(host.storeAsks, 0);
}

TEST(SceneButtonDialogs, OpenAtTheirSizesWithTheTextDialogsAlignmentPictures)
{
    // Built directly and without an opener; the table below only points to them and to their
    // alignment boxes.
    const KXESceneRecallButtonProperty recall;
    const KXESceneStoreButtonProperty store;
    const struct {
        const QDialog* dialog;
        const char* name;
        const char* title;
        QSize size;
        const QComboBox* alignment;
    } dialogs[] = {
        {&recall, "KXESceneRecallButtonProperty", "Scene Recall Button Properties", QSize(353, 383),
         recall.comboBoxAlignment},
        {&store, "KXESceneStoreButtonProperty", "Scene Store Button Properties", QSize(350, 383),
         store.comboBoxAlignment},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.dialog->objectName(), d.name);
        EXPECT_EQ(d.dialog->windowTitle(), d.title);
        // The sizes are lower bounds, because fonts and style may make the layout need more room.
        EXPECT_GE(d.dialog->width(), d.size.width());
        EXPECT_GE(d.dialog->height(), d.size.height());
        // Stops here if the count is wrong, since the loop below takes three icons from the box.
        ASSERT_EQ(d.alignment->count(), 3);
        // Both pictures are brought to one format before they are compared, as images of different
        // formats are unequal even when they look the same.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.alignment->itemIcon(i).pixmap(QSize(24, 11)).toImage().convertToFormat(QImage::Format_RGB32),
                      KXEParameterTextProperty::alignHPicture(i).convertToFormat(QImage::Format_RGB32));
    }
    // Without an opener that offers the lists a choice shows an empty
    // chooser and changes nothing.
    PropertyMap map = recallEntries();
    // Works on the map through the pointer it is given, so the map is declared first and outlives
    // the dialog.
    KXESceneRecallButtonProperty alone;
    alone.setProperty(&map);
    DialogScript script([](QDialog* d) {
        SCENE_RECALL_INFO none;
        auto* chooser = qobject_cast<KXESceneRecallDialog*>(d);
        // The map names a stored scene, but with no list to find it in the chooser has no
        // selection. The answer is still Accepted, so the unchanged map shows that an empty choice
        // is ignored.
        EXPECT_TRUE(chooser && !chooser->getSceneRecallInfo(none));
        return int(QDialog::Accepted);
    });
    alone.pushButtonSelectScene->click();
    // Proves that the chooser did open; without this the comparison of the maps would also pass if
    // the click did nothing.
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(describe(map), describe(recallEntries()));
}

#include "SceneButtonDialogsTest.moc"
