// The utility dialog's Setup pages: each setting is one device parameter,
// found through the item's UI description, shown for one item or merged over
// several, written to every item it was read from and followed when the
// document reports a change.
#include "UtilityDlg.h"

#include "DocQueries.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "PrmTargets.h"
#include "PrmValue.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "userPassDialog.h"

#include <QButtonGroup>
#include <QSignalBlocker>

namespace {

// What the parameter record's request word asks for: its value.
constexpr DWORD valueSelector = 16;
// The right that both write methods ask for before they touch a target.
constexpr DWORD settingsEditRight = 0x1;

// These ids are the keys of the UI description, of targetsById and of the values in idByTarget.
// The password and calibration ids lack their last part, an index from 0 to 3 that is appended for
// each digit or port.
const QString vaSceneId = QStringLiteral("VA/0/0/SceneRecallEnable/0");
const QString powerOnDelayId = QStringLiteral("PowerSequencer/0/0/PowerOnDelay/0");
const QString contrastId = QStringLiteral("BackLight/0/0/Contrast/0");
const QString dimmerPreferenceId = QStringLiteral("Dimmer/0/0/Preference/0");
const QString dimmerEditorId = QStringLiteral("Dimmer/0/0/EditorOn/0");
const QString passwordId = QStringLiteral("Lock/0/0/Password");
const QString gpiMinId = QStringLiteral("GPI/0/0/CalibrationMin");
const QString gpiMaxId = QStringLiteral("GPI/0/0/CalibrationMax");

// Tells which pair of view methods, for one item and for several, shows a row of groupSettings.
enum class Page { Misc, Scene, PanelLock, Lcd };

// The settings shown by a button group, with their caption and box.
struct GroupSetting {
    // The click slots repeat these ids as literals, so a changed id must be changed there too, or
    // writeParamU16 finds no targets for it.
    const char* id;
    Page page;
    // Pointers to members let one constant table serve any dialog instance; the methods bind them
    // with this->*.
    QLabel* Ui_UtilityDlg::*caption;
    QGroupBox* Ui_UtilityDlg::*box;
    // The ids of the group's buttons are the parameter's values: reads select the button with that
    // id, and the click slots write the id back.
    QButtonGroup* Ui_UtilityDlg::*group;
};

// A new row is shown and followed without further code, since the view methods and notifyParams
// loop over the table. Writing it still takes a click slot.
const GroupSetting groupSettings[] = {
    {"Panel/0/0/HomeDispType/0", Page::Misc, &Ui_UtilityDlg::textLabelPnlLabel, &Ui_UtilityDlg::buttonGroupPnlLabel,
     &Ui_UtilityDlg::buttonGroupPnlLabelIds},
    {"EvntScd/0/0/On/0", Page::Misc, &Ui_UtilityDlg::textLabelEvtScd, &Ui_UtilityDlg::buttonGroupEventSheduler,
     &Ui_UtilityDlg::buttonGroupEventShedulerIds},
    {"Scene/0/0/SceneRecallEnable/0", Page::Scene, &Ui_UtilityDlg::textLabelSceneRecall,
     &Ui_UtilityDlg::buttonGroupSceneRecall, &Ui_UtilityDlg::buttonGroupSceneRecallIds},
    {"Memory/0/0/LastMemResumeOn/0", Page::Scene, &Ui_UtilityDlg::textLabelLastMemResume,
     &Ui_UtilityDlg::buttonGroupLastMem, &Ui_UtilityDlg::buttonGroupLastMemIds},
    {"Lock/0/0/PanelLockType/0", Page::PanelLock, &Ui_UtilityDlg::textLabelUserLock,
     &Ui_UtilityDlg::buttonGroupUserLock, &Ui_UtilityDlg::buttonGroupUserLockIds},
    {"Lock/0/0/MuteType/0", Page::PanelLock, &Ui_UtilityDlg::textLabelMuteLockTitle,
     &Ui_UtilityDlg::buttonGroupMuteLock, &Ui_UtilityDlg::buttonGroupMuteLockIds},
    {"Lock/0/0/AttLockOn/0", Page::PanelLock, &Ui_UtilityDlg::textLabelAttLockTitle, &Ui_UtilityDlg::buttonGroupAttLock,
     &Ui_UtilityDlg::buttonGroupAttLockIds},
    {"BackLight/0/0/BackLightOn/0", Page::Lcd, &Ui_UtilityDlg::textLabelBKLight, &Ui_UtilityDlg::buttonGroupLCDBacl,
     &Ui_UtilityDlg::buttonGroupLCDBaclIds},
};

// The value is a union, so callers compare type before they rely on a member. This overload serves
// records read by the dialog, the next one those that arrive in notifications.
const KXPRM_VAL& valueOf(const KXPrmInfo& record)
{
    return record.record()->vals[kxPrmValueSlot];
}

const KXPRM_VAL& valueOf(const tagKXPRM& record)
{
    return record.vals[kxPrmValueSlot];
}

void selectButton(QButtonGroup* group, int id)
{
    // A value without a button of its own leaves the present choice standing.
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

// A value merged over the selected items: found when one of them has the
// setting, same while every value of the expected type agrees.
struct Merged {
    bool found = false;
    bool same = false;
    // Set by the first value of the expected type, which all later ones are compared with.
    bool typed = false;
    int value = 0;

    void take(const KXPRM_VAL& read, DWORD type)
    {
        // Set before the type test: an item that has the setting in another type still enables the
        // controls, but has no say in whether the values agree.
        found = true;
        if (read.type != type)
            return;
        // The signed member matters for settings that use -1, which would read as 65535 through
        // u16.
        const int number = type == KXPrmType::Int16 ? int(read.value.i16) : int(read.value.u16);
        if (!typed) {
            typed = true;
            same = true;
            value = number;
        } else if (number != value) {
            // Nothing sets same back to true, so 1, 2, 1 counts as different although the last
            // value equals the first.
            same = false;
        }
    }
};

} // namespace

QString UtilityDlg::uiAddress(const QString& uiType, const QString& id)
{
    // The cache holds one map from id to address for each UI type. An unknown type or id gives an
    // empty string, which readItemParam takes to mean that the item lacks the setting.
    const auto map = uiDescCache.constFind(uiType);
    if (map == uiDescCache.cend())
        return QString();
    return map->value(id);
}

// Turns the id into the address given by the item's UI description, then asks the document for the
// value. The address's first part names the component and the rest is the parameter id. False
// covers a missing setting, an id that does not parse and a refused read alike, and the callers
// then grey out the controls.
bool UtilityDlg::readItemParam(QTreeWidgetItem* item, KXPrmInfo& record, const QString& id, bool remember)
{
    const QString address = uiAddress(item->text(UiTypeColumn), id);
    if (address.isEmpty())
        return false;
    if (!stringToPrmId(&record.record()->id, removeFirstPathPart(address)))
        return false;
    record.record()->select = valueSelector;
    const QString itemPath = appendPath(item->text(DeviceGuidColumn), item->text(CardGuidColumn));
    // The component is addressed by device, card and component, the same three parts that
    // notifyParams takes from the head of a reported path.
    KXStrInfo component(appendPath(itemPath, firstPathPart(address)));
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, component.record(), record.record()))
        return false;
    // Registered after the read has succeeded, so that writes go to items whose value could be
    // read.
    if (remember)
        rememberTarget(appendPath(itemPath, address), id);
    return true;
}

// Keeps two indexes in step: idByTarget leads from a reported path to the setting, and targetsById
// from the setting to all paths a write must reach. The target has to be spelled exactly as
// notifyParams builds its key, or the change is not followed.
void UtilityDlg::rememberTarget(const QString& target, const QString& id)
{
    idByTarget.insert(target, id);
    // The reference is to the map's own entry, which is null when the id is new, so the assignment
    // below stores the new object in the map.
    PrmTargets*& targets = targetsById[id];
    if (!targets)
        targets = new PrmTargets(m_eventList);
    targets->append(target);
}

// Writes the value to every target remembered for the id. False means that no read has registered
// the id, that the right is missing or that the targets reported a failure.
bool UtilityDlg::writeParamU16(const QString& id, WORD value)
{
    PrmTargets* targets = targetsById.value(id);
    // The controls follow the rights as they were when the pages filled; the
    // write itself asks again, for a user who changed meanwhile.
    if (!targets || !hasAccessRight(m_eventList, settingsEditRight))
        return false;
    return targets->writeU16(value);
}

// The signed counterpart, for the scene number and the password digits, where -1 is a valid value.
bool UtilityDlg::writeParamS16(const QString& id, SHORT value)
{
    PrmTargets* targets = targetsById.value(id);
    if (!targets || !hasAccessRight(m_eventList, settingsEditRight))
        return false;
    return targets->writeS16(value);
}

void UtilityDlg::writeU16OrWarn(const QString& id, WORD value)
{
    if (!writeParamU16(id, value))
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
}

// ---- single item ------------------------------------------------------------------------------

void UtilityDlg::viewGroupSetting(QTreeWidgetItem* item, const bool& editable, const QString& id, QLabel* caption,
                                  QGroupBox* control, QButtonGroup* group)
{
    KXPrmInfo record;
    // The caption tells whether the item has the setting at all, while the box also needs the
    // right to edit. A setting that can be seen but not changed thus has a live caption over a
    // disabled box.
    if (!readItemParam(item, record, id, true)) {
        caption->setEnabled(false);
        control->setEnabled(false);
        return;
    }
    caption->setEnabled(true);
    control->setEnabled(editable);
    if (valueOf(record).type == KXPrmType::UInt16)
        selectButton(group, valueOf(record).value.u16);
}

bool UtilityDlg::viewMisc(QTreeWidgetItem* item, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Misc)
            viewGroupSetting(item, editable, QLatin1String(setting.id), this->*setting.caption, this->*setting.box,
                             this->*setting.group);
    }
    KXPrmInfo delay;
    if (!readItemParam(item, delay, powerOnDelayId, true)) {
        textLabelPwrDelay->setEnabled(false);
        groupBoxPwrDelay->setEnabled(false);
    } else {
        textLabelPwrDelay->setEnabled(true);
        groupBoxPwrDelay->setEnabled(editable);
        if (valueOf(delay).type == KXPrmType::UInt16)
            lineEditPwrDelay->setText(QString::number(valueOf(delay).value.u16));
    }
    return true;
}

bool UtilityDlg::viewScene(QTreeWidgetItem* item, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Scene)
            viewGroupSetting(item, editable, QLatin1String(setting.id), this->*setting.caption, this->*setting.box,
                             this->*setting.group);
    }
    KXPrmInfo scene;
    // The list is filled first because clearing it would lose an index set earlier. With no scenes
    // the || skips the read, so the setting is not registered either.
    if (!fillEmgScenes(item->text(SceneCountColumn).toInt(), tr("OFF"))
        || !readItemParam(item, scene, vaSceneId, true)) {
        textLabelVAScene->setEnabled(false);
        buttonGroupVAScene->setEnabled(false);
        return true;
    }
    textLabelVAScene->setEnabled(true);
    buttonGroupVAScene->setEnabled(editable);
    // Row 0 is OFF and stands for -1, so each scene sits one row below its number: value 4 selects
    // row 5, which reads "04".
    if (valueOf(scene).type == KXPrmType::Int16)
        comboBoxEmgSnc->setCurrentIndex(valueOf(scene).value.i16 + 1);
    return true;
}

bool UtilityDlg::viewPanelLock(QTreeWidgetItem* item, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::PanelLock)
            viewGroupSetting(item, editable, QLatin1String(setting.id), this->*setting.caption, this->*setting.box,
                             this->*setting.group);
    }
    short digits[4] = {-1, -1, -1, -1};
    if (readPanelPasswords(item, digits, true)) {
        textLabelUserLockPass->setEnabled(true);
        pushButtonChgLockPass->setEnabled(editable);
        // The mask has four characters when the digits were read and is empty otherwise;
        // receiveUserPass relies on that length. Digits 3, 7, -1, -1 give "**--".
        passwordMask.clear();
        for (short digit : digits)
            passwordMask += digit == -1 ? QLatin1Char('-') : QLatin1Char('*');
        showLockMask();
    } else {
        passwordMask.clear();
        textLabelUserLockPass->setEnabled(false);
        pushButtonChgLockPass->setEnabled(false);
    }
    return true;
}

bool UtilityDlg::viewLcd(QTreeWidgetItem* item, const bool& editable)
{
    KXPrmInfo contrast;
    if (!readItemParam(item, contrast, contrastId, true)) {
        textLabelLCDContrastTitle->setEnabled(false);
        spinBoxLCDContrast->setEnabled(false);
        sliderLCD->setEnabled(false);
    } else {
        textLabelLCDContrastTitle->setEnabled(true);
        spinBoxLCDContrast->setEnabled(editable);
        sliderLCD->setEnabled(editable);
        if (valueOf(contrast).type == KXPrmType::UInt16) {
            // The spin box and the slider show the same parameter, so both are set from the one
            // value.
            spinBoxLCDContrast->setValue(valueOf(contrast).value.u16);
            sliderLCD->setValue(valueOf(contrast).value.u16);
        }
    }
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Lcd)
            viewGroupSetting(item, editable, QLatin1String(setting.id), this->*setting.caption, this->*setting.box,
                             this->*setting.group);
    }
    KXPrmInfo preference;
    KXPrmInfo editor;
    // The dimmer box needs both parameters. When the first cannot be read, the second is neither
    // asked for nor registered.
    if (!readItemParam(item, preference, dimmerPreferenceId, true)
        || !readItemParam(item, editor, dimmerEditorId, true)) {
        groupBoxDimmer->setEnabled(false);
        return true;
    }
    groupBoxDimmer->setEnabled(editable);
    if (valueOf(preference).type == KXPrmType::UInt16) {
        const bool on = valueOf(preference).value.u16 != 0;
        checkBoxDimmerPriority->setChecked(on);
        // The on and off buttons have a meaning only while the preference is set, so any value
        // other than 0 enables them.
        radioButtonDimmerOn->setEnabled(on);
        radioButtonDimmerOff->setEnabled(on);
    }
    if (valueOf(editor).type == KXPrmType::UInt16)
        selectButton(buttonGroupDimmerIds, valueOf(editor).value.u16);
    return true;
}

// Rebuilds the list with the given text in row 0 and the scenes after it: a count of 3 gives OFF,
// 00, 01, 02. False tells the caller that there is no scene to choose, with row 0 still in place.
bool UtilityDlg::fillEmgScenes(int count, const QString& first)
{
    comboBoxEmgSnc->clear();
    comboBoxEmgSnc->addItem(first);
    if (count <= 0)
        return false;
    for (int scene = 0; scene < count; ++scene)
        comboBoxEmgSnc->addItem(QString::asprintf("%02d", scene));
    return true;
}

// Copies the digits out only when all four were read as signed 16-bit values; on failure the
// caller's array stays untouched.
bool UtilityDlg::readPanelPasswords(QTreeWidgetItem* item, short digits[4], bool remember)
{
    bool typed = true;
    short read[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        KXPrmInfo record;
        if (!readItemParam(item, record, appendPath(passwordId, QString::number(i)), remember))
            return false;
        typed = typed && valueOf(record).type == KXPrmType::Int16;
        // Taken before the type is judged, which does no harm because the whole set is dropped
        // when one type differs.
        read[i] = valueOf(record).value.i16;
    }
    if (!typed)
        return false;
    for (int i = 0; i < 4; ++i)
        digits[i] = read[i];
    return true;
}

void UtilityDlg::showLockMask()
{
    // One digit that is set is enough for four stars, so the label does not reveal how many digits
    // the password has.
    if (passwordMask.contains(QLatin1Char('*')))
        textLabelLockPass->setText(QStringLiteral("****"));
    else
        textLabelLockPass->clear();
}

// ---- several items ----------------------------------------------------------------------------

void UtilityDlg::viewMultiGroupSetting(QList<QTreeWidgetItem*>& items, const bool& editable, const QString& id,
                                       QLabel* caption, QGroupBox* control, QButtonGroup* group)
{
    Merged merged;
    // Every item is read even after two values differ, because the read also registers the item as
    // a target. A later click then writes to all items that have the setting.
    for (QTreeWidgetItem* item : std::as_const(items)) {
        KXPrmInfo record;
        if (readItemParam(item, record, id, true))
            merged.take(valueOf(record), KXPrmType::UInt16);
    }
    caption->setEnabled(merged.found);
    control->setEnabled(merged.found && editable);
    // When the values differ no button is chosen, and the group keeps the state it had.
    if (merged.same)
        selectButton(group, merged.value);
}

bool UtilityDlg::viewMultiMisc(QList<QTreeWidgetItem*>& items, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Misc)
            viewMultiGroupSetting(items, editable, QLatin1String(setting.id), this->*setting.caption,
                                  this->*setting.box, this->*setting.group);
    }
    Merged delay;
    for (QTreeWidgetItem* item : std::as_const(items)) {
        KXPrmInfo record;
        if (readItemParam(item, record, powerOnDelayId, true))
            delay.take(valueOf(record), KXPrmType::UInt16);
    }
    textLabelPwrDelay->setEnabled(delay.found);
    groupBoxPwrDelay->setEnabled(delay.found && editable);
    // The field gets a number when all values agree; otherwise its text is left alone.
    if (delay.same)
        lineEditPwrDelay->setText(QString::number(delay.value));
    return true;
}

bool UtilityDlg::viewMultiScene(QList<QTreeWidgetItem*>& items, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Scene)
            viewMultiGroupSetting(items, editable, QLatin1String(setting.id), this->*setting.caption,
                                  this->*setting.box, this->*setting.group);
    }
    Merged scene;
    for (QTreeWidgetItem* item : std::as_const(items)) {
        KXPrmInfo record;
        if (readItemParam(item, record, vaSceneId, true))
            scene.take(valueOf(record), KXPrmType::Int16);
    }
    // This must come before the index is set, because it clears the list. If none of the items has
    // scenes, the setting counts as absent even though its value could be read.
    if (!fillMultiEmgScenes(items))
        scene.found = false;
    textLabelVAScene->setEnabled(scene.found);
    comboBoxEmgSnc->setEnabled(scene.found && editable);
    // Values that differ fall back to row 0, and a common value moves down one row as in
    // viewScene.
    comboBoxEmgSnc->setCurrentIndex(scene.found && scene.same ? scene.value + 1 : 0);
    return true;
}

// Offers the scenes that all items with scenes have in common. Counts of 16, 0 and 8 give 8, since
// a count of 0, or a text that is no number, is passed over.
bool UtilityDlg::fillMultiEmgScenes(const QList<QTreeWidgetItem*>& items)
{
    int smallest = 0;
    for (QTreeWidgetItem* item : items) {
        const int count = item->text(SceneCountColumn).toInt();
        if (count > 0 && (smallest == 0 || count < smallest))
            smallest = count;
    }
    return fillEmgScenes(smallest, tr("OFF"));
}

bool UtilityDlg::viewMultiPanelLock(QList<QTreeWidgetItem*>& items, const bool& editable)
{
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::PanelLock)
            viewMultiGroupSetting(items, editable, QLatin1String(setting.id), this->*setting.caption,
                                  this->*setting.box, this->*setting.group);
    }
    bool found = false;
    for (QTreeWidgetItem* item : std::as_const(items)) {
        bool all = true;
        for (int i = 0; i < 4 && all; ++i) {
            KXPrmInfo record;
            // The digit itself is not used: the read checks that it exists and registers it, so
            // that a new password reaches this item.
            all = readItemParam(item, record, appendPath(passwordId, QString::number(i)), true);
        }
        // One item with all four digits is enough to offer the change.
        found = found || all;
    }
    textLabelUserLockPass->setEnabled(found);
    pushButtonChgLockPass->setEnabled(found && editable);
    return true;
}

bool UtilityDlg::viewMultiLcd(QList<QTreeWidgetItem*>& items, const bool& editable)
{
    Merged contrast;
    Merged preference;
    Merged editor;
    for (QTreeWidgetItem* item : std::as_const(items)) {
        KXPrmInfo record;
        if (readItemParam(item, record, contrastId, true))
            contrast.take(valueOf(record), KXPrmType::UInt16);
        KXPrmInfo preferenceRecord;
        KXPrmInfo editorRecord;
        // Taken as a pair, so an item that lacks one of the two does not count for the other, as
        // in viewLcd.
        if (readItemParam(item, preferenceRecord, dimmerPreferenceId, true)
            && readItemParam(item, editorRecord, dimmerEditorId, true)) {
            preference.take(valueOf(preferenceRecord), KXPrmType::UInt16);
            editor.take(valueOf(editorRecord), KXPrmType::UInt16);
        }
    }
    textLabelLCDContrastTitle->setEnabled(contrast.found);
    spinBoxLCDContrast->setEnabled(contrast.found && editable);
    sliderLCD->setEnabled(contrast.found && editable);
    if (contrast.same) {
        spinBoxLCDContrast->setValue(contrast.value);
        sliderLCD->setValue(contrast.value);
    }
    for (const GroupSetting& setting : groupSettings) {
        if (setting.page == Page::Lcd)
            viewMultiGroupSetting(items, editable, QLatin1String(setting.id), this->*setting.caption,
                                  this->*setting.box, this->*setting.group);
    }
    // Since the two are taken together, the preference being found means that the editor value was
    // found as well.
    groupBoxDimmer->setEnabled(preference.found && editable);
    if (preference.same) {
        checkBoxDimmerPriority->setChecked(preference.value != 0);
        radioButtonDimmerOn->setEnabled(preference.value != 0);
        radioButtonDimmerOff->setEnabled(preference.value != 0);
    }
    if (editor.same)
        selectButton(buttonGroupDimmerIds, editor.value);
    return true;
}

// ---- writes -----------------------------------------------------------------------------------

void UtilityDlg::buttonGroupEventSheduler_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("EvntScd/0/0/On/0"), WORD(id));
}

void UtilityDlg::buttonGroupPnlLabel_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Panel/0/0/HomeDispType/0"), WORD(id));
}

void UtilityDlg::lineEditPwrDelay_textChanged(const QString& text)
{
    // Runs on every change of the text, so typing 15 writes 1 and then 15. Text that is empty or
    // no number is written as 0, and WORD keeps the low 16 bits of a larger number.
    writeU16OrWarn(powerOnDelayId, WORD(text.trimmed().toUInt()));
}

void UtilityDlg::buttonGroupSceneRecall_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Scene/0/0/SceneRecallEnable/0"), WORD(id));
}

void UtilityDlg::comboBoxEmgSnc_activated(int index)
{
    // Reverses the shift made in viewScene: row 0 writes -1 and row 5 writes scene 4.
    if (!writeParamS16(vaSceneId, SHORT(index - 1)))
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
}

void UtilityDlg::buttonGroupLastMem_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Memory/0/0/LastMemResumeOn/0"), WORD(id));
}

void UtilityDlg::buttonGroupUserLock_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Lock/0/0/PanelLockType/0"), WORD(id));
}

void UtilityDlg::buttonGroupMuteLock_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Lock/0/0/MuteType/0"), WORD(id));
}

void UtilityDlg::buttonGroupAttLock_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("Lock/0/0/AttLockOn/0"), WORD(id));
}

void UtilityDlg::buttonGroupLCDBacl_clicked(int id)
{
    writeU16OrWarn(QStringLiteral("BackLight/0/0/BackLightOn/0"), WORD(id));
}

void UtilityDlg::buttonGroupDimmer_clicked(int id)
{
    writeU16OrWarn(dimmerEditorId, WORD(id));
}

void UtilityDlg::checkBoxDimmerPriority_clicked()
{
    const bool on = checkBoxDimmerPriority->isChecked();
    if (!writeParamU16(dimmerPreferenceId, on ? 1 : 0)) {
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
        return;
    }
    // Reached after a successful write, so the two buttons do not follow a preference that was not
    // stored.
    radioButtonDimmerOn->setEnabled(on);
    radioButtonDimmerOff->setEnabled(on);
}

void UtilityDlg::spinBoxLCDContrast_valueChanged(int value)
{
    if (!writeParamU16(contrastId, WORD(value))) {
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
        return;
    }
    // With one target the document's change notification aligns the two.
    PrmTargets* targets = targetsById.value(contrastId);
    // notifyParams passes over settings with more than one target, so the spin box and the slider
    // are brought together here. Their signals are blocked because a changed value would be
    // announced again and could start another write.
    if (targets && targets->paths().size() >= 2) {
        const QSignalBlocker spinBlocker(spinBoxLCDContrast);
        const QSignalBlocker sliderBlocker(sliderLCD);
        spinBoxLCDContrast->setValue(value);
        sliderLCD->setValue(value);
    }
}

void UtilityDlg::pushButtonChgLockPass_clicked()
{
    GuardedRun<userPassDialog> dialog(new userPassDialog(this));
    if (dialog.exec() != QDialog::Accepted)
        return;
    short digits[4] = {-1, -1, -1, -1};
    dialog->getPassword(digits[0], digits[1], digits[2], digits[3]);
    // The digits are four separate parameters. The loop ends at the first failure, with one
    // warning and the earlier digits already written.
    for (int i = 0; i < 4; ++i) {
        if (!writeParamS16(appendPath(passwordId, QString::number(i)), digits[i])) {
            warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
            return;
        }
    }
}

// ---- notifications ----------------------------------------------------------------------------

HRESULT UtilityDlg::notifyParams(const QString& path, int size, const void* data)
{
    // The size is checked against the fixed record size and does not depend on how many items the
    // list holds.
    if (size != int(kxPrmRecordSize))
        return E_INVALIDARG;
    if (!data)
        return E_POINTER;
    const auto* list = static_cast<const tagKXPRMS*>(data);
    // Rebuilds the key under which rememberTarget stored the setting: device, card and component
    // in upper case, then the parameter id as text.
    const QString base = pathHead(3, path).toUpper();
    for (ULONG i = 0; i < list->count && list->items; ++i) {
        const tagKXPRM& record = list->items[i];
        const QString key = appendPath(base, prmIdToString(record.id));
        const auto found = idByTarget.constFind(key);
        // Changes to parameters that have not been read for display are passed over.
        if (found == idByTarget.cend())
            continue;
        // The id is copied out of the map, as it is compared many times below.
        const QString id = found.value();
        PrmTargets* targets = targetsById.value(id);
        // Several selected items are not followed from notifications.
        if (!targets || targets->paths().size() != 1)
            continue;
        bool handled = false;
        for (const GroupSetting& setting : groupSettings) {
            if (id == QLatin1String(setting.id)) {
                receiveGroupBtnItems(this->*setting.group, record);
                handled = true;
            }
        }
        if (handled)
            continue;
        // Indexed settings are recognised without their last part: "GPI/0/0/CalibrationMin/2"
        // becomes the text of gpiMinId. The receivers take the port or digit from the record's own
        // index instead.
        const QString family = removeLastPathPart(id);
        if (id == dimmerEditorId)
            receiveGroupBtnItems(buttonGroupDimmerIds, record);
        else if (id == vaSceneId)
            receiveVASceneNo(record);
        else if (id == contrastId)
            receiveLcdConstract(record);
        else if (id == dimmerPreferenceId)
            receiveDimmerPriority(record);
        else if (id == powerOnDelayId)
            receivePowerOnDelay(record);
        else if (family == gpiMinId)
            receiveGPIItems(1, record);
        else if (family == gpiMaxId)
            receiveGPIItems(2, record);
        else if (family == passwordId)
            receiveUserPass(pathHead(2, key), record);
    }
    return S_OK;
}

// Shows a value that came from the document. The blocker silences the group's signals while the
// button is checked, so that the change is not taken for a click and written back.
void UtilityDlg::receiveGroupBtnItems(QButtonGroup* group, const tagKXPRM& record)
{
    if (valueOf(record).type != KXPrmType::UInt16)
        return;
    const QSignalBlocker blocker(group);
    selectButton(group, valueOf(record).value.u16);
}

void UtilityDlg::receiveVASceneNo(const tagKXPRM& record)
{
    if (valueOf(record).type != KXPrmType::Int16)
        return;
    const QSignalBlocker blocker(comboBoxEmgSnc);
    // The same shift as in viewScene: -1 selects OFF, and scene 0 selects row 1.
    comboBoxEmgSnc->setCurrentIndex(valueOf(record).value.i16 + 1);
}

void UtilityDlg::receiveLcdConstract(const tagKXPRM& record)
{
    if (valueOf(record).type != KXPrmType::UInt16)
        return;
    // Both are blocked for the whole update, since either setValue could otherwise lead back into
    // spinBoxLCDContrast_valueChanged and write the value again.
    const QSignalBlocker spinBlocker(spinBoxLCDContrast);
    const QSignalBlocker sliderBlocker(sliderLCD);
    spinBoxLCDContrast->setValue(valueOf(record).value.u16);
    sliderLCD->setValue(valueOf(record).value.u16);
}

void UtilityDlg::receiveDimmerPriority(const tagKXPRM& record)
{
    if (valueOf(record).type != KXPrmType::UInt16)
        return;
    const bool on = valueOf(record).value.u16 != 0;
    const QSignalBlocker blocker(checkBoxDimmerPriority);
    checkBoxDimmerPriority->setChecked(on);
    // The two buttons are set by hand because the blocked check box announces nothing that could
    // update them.
    radioButtonDimmerOn->setEnabled(on);
    radioButtonDimmerOff->setEnabled(on);
}

void UtilityDlg::receivePowerOnDelay(const tagKXPRM& record)
{
    if (valueOf(record).type != KXPrmType::UInt16)
        return;
    // setText emits textChanged, which would send the value just received back to the device.
    const QSignalBlocker blocker(lineEditPwrDelay);
    lineEditPwrDelay->setText(QString::number(valueOf(record).value.u16));
}

void UtilityDlg::receiveUserPass(const QString& itemPath, const tagKXPRM& record)
{
    // A mask of another length means that viewPanelLock has not read the digits, so there is
    // nothing to update.
    if (!isSelectedItemPath(itemPath) || passwordMask.size() != 4 || valueOf(record).type != KXPrmType::Int16)
        return;
    const DWORD digit = record.id.index;
    // The index is unsigned, so this one comparison covers the whole range before it is used as a
    // position in the mask.
    if (digit >= 4)
        return;
    // Just the reported digit changes: with "**--", a 7 for index 2 gives "***-". A value of -1
    // marks the place as unset, and once all four are unset showLockMask clears the label.
    passwordMask[int(digit)] = valueOf(record).value.i16 == -1 ? QLatin1Char('-') : QLatin1Char('*');
    showLockMask();
}
