/*
 * Loads three groups of preferences into the dialog's controls and writes them back when the user
 * accepts. One table, preferenceRows, ties each stored key to a control and a kind of conversion;
 * loadGroup and saveGroup both walk it, so the two must agree on every kind. setDocument supplies
 * the event list, used for the access check and the device record, and the client services,
 * through which the groups are read and written. accept checks the access right and the library
 * folder first, then saves group by group and stops at the first failure.
 */
#include "PreferencesDlg.h"

#include "DevDesc.h"
#include "DocQueries.h"
#include "FolderDialog.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <cmath>
#include <iterator>

namespace {

constexpr AccessRights rightPreferences = 0x01;

// How a preference's value reaches its control and comes back.
enum class Control {
    Combo,     // the item index
    Check,     // 1 when ticked
    Spin,      // the number
    Matching,  // 0 loose, 1 strict
    Folder,    // the user library folder, a text
    IdDisplay, // 1 hexadecimal, 0 decimal
};

// Ties one stored preference to its control. For Combo, Check and Spin the control is cast to its
// class without a check, so the kind given here must match the widget in the form.
struct PreferenceRow {
    int group; // the dialog's Group
    GUID key;
    Control control;
    // The object name that findChild looks up. Matching, Folder and IdDisplay rows reach their
    // controls through members instead.
    const char* widget;
};

// In the order OK writes them, group by group.
const PreferenceRow preferenceRows[] = {
    {0, DocGuid::StartupChoice, Control::Combo, "cmbBoxOnStartup"},
    {0, DocGuid::ConfirmSceneStore, Control::Check, "chkBoxCnfSceneStore"},
    {0, DocGuid::SaveAfterSync, Control::Check, "chkBoxSaveAfterSync"},
    {0, DocGuid::AutoSaveOn, Control::Check, "checkBoxEnableAutoSave"},
    {0, DocGuid::AutoSaveMinutes, Control::Spin, "spinBoxAutoSaveInterval"},
    {0, DocGuid::KeepBindingOffline, Control::Matching, "buttonGroupDeivceMatching"},
    {0, DocGuid::CloseAfterRecall, Control::Check, "chkBoxCloseRecall"},
    {0, DocGuid::CloseAfterSceneEdit, Control::Check, "chkBoxCloseEdit"},
    {0, DocGuid::LibraryFolder, Control::Folder, "lineEditUserLibrary"},
    {0, DocGuid::HexIdPreference, Control::IdDisplay, "buttonGroupDevID"},
    {1, DocGuid::KnobMouseMode, Control::Combo, "cmbBoxKnobMode"},
    {1, DocGuid::SliderMouseMode, Control::Combo, "cmbBoxSliderMode"},
    {2, DocGuid::AnalogInMeterPoint[0], Control::Combo, "comboBoxAnalogIn_GR"},
    {2, DocGuid::SpeakerOutMeterPoint[0], Control::Combo, "comboBoxSpeakerOut_GR"},
    {2, DocGuid::AnalogInMeterPoint[1], Control::Combo, "comboBoxAnalogIn_Hy"},
    {2, DocGuid::SpeakerOutMeterPoint[1], Control::Combo, "comboBoxSpeakerOut_Hy"},
    {2, DocGuid::SpeakerOutMeterPoint[2], Control::Combo, "comboBoxSpeakerOut_DwFjQn"},
    {2, DocGuid::SpeakerOutMeterPoint[3], Control::Combo, "comboBoxSpeakerOut_RLQ"},
    {2, DocGuid::PeakHold, Control::Check, "checkBoxPankHold"},
    {2, DocGuid::MeterSwitch, Control::Check, "checkBoxMeterEnable"},
    {2, DocGuid::MeterRequestTime, Control::Spin, "spinBoxMeterTime"},
};

// Indexed by int(group), the same number the rows above carry, so a further group needs its key at
// its own number.
const GUID groupListKeys[] = {DocGuid::AppPreferences, DocGuid::EditorPreferences, DocGuid::MeterPreferences};

// The series families of the meter-unit tabs, in the order of their groups.
const QStringList seriesFamilies[] = {
    {QStringLiteral("GRx")},
    {QStringLiteral("Hy"), QStringLiteral("LM-Z")},
    {QStringLiteral("QN"), QStringLiteral("FJ"), QStringLiteral("DW")},
    {QStringLiteral("RLQ")},
};

// A stored value read as a number, by the width its type gives; texts and
// types without a number give 0.
LONG numberOf(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return value.value.i8;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return value.value.i16;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return value.value.i32;
    default:
        return 0;
    }
}

// Whether a stored value counts as "on": a number of the type's width, or a
// float or double, other than 0.
bool isSet(const KXPRM_VAL& value)
{
    // A text never counts as on, not even "1".
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return value.value.u8 != 0;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return value.value.u16 != 0;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return value.value.u32 != 0;
    case KXPrmType::Float:
        return value.value.f != 0.0f;
    case KXPrmType::Double:
        return value.value.d != 0.0;
    default:
        return false;
    }
}

// A spin box's number: the integer types as 32 bits, float and double
// rounded; a text is no number and leaves the box as it is.
void setSpinFromValue(QSpinBox* spin, const KXPRM_VAL& value)
{
    // The range test relies on the integer types lying between Int8 and Bits32 in KXPrmType.
    // Halves round away from zero, so a float of 2.5 gives 3.
    if (value.type >= KXPrmType::Int8 && value.type <= KXPrmType::Bits32)
        spin->setValue(int(value.value.i32));
    else if (value.type == KXPrmType::Float)
        spin->setValue(int(std::lround(value.value.f)));
    else if (value.type == KXPrmType::Double)
        spin->setValue(int(std::lround(value.value.d)));
}

} // namespace

PreferencesDlg::PreferencesDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags), m_deviceMatching(new QButtonGroup(this)),
      m_deviceIdDisplay(new QButtonGroup(this))
{
    // The callback uses both button groups, which is why the initialiser list creates them first.
    setUpForm(QSize(422, 541), [this] {
        m_deviceMatching->addButton(radioButtonLooseMatching, 0);
        m_deviceMatching->addButton(radioButtonStrictMatching, 1);
        // Hexadecimal is button 0 but is stored as 1; saveGroup swaps the two on the way out.
        m_deviceIdDisplay->addButton(radioButtonHex, 0);
        m_deviceIdDisplay->addButton(radioButtonDec, 1);
    });
    connect(buttonOk, &QPushButton::clicked, this, &PreferencesDlg::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &PreferencesDlg::reject);
    connect(checkBoxEnableAutoSave, &QCheckBox::toggled, this, &PreferencesDlg::checkBoxEnableAutoSave_toggled);
    connect(pushButtonBrowse, &QPushButton::clicked, this, &PreferencesDlg::pushButtonBrowse_clicked);
    connect(radioButtonDec, &QRadioButton::toggled, this, &PreferencesDlg::radioButtonDec_toggled);
    connect(radioButtonHex, &QRadioButton::toggled, this, &PreferencesDlg::radioButtonHex_toggled);
    initDialog();
}

PreferencesDlg::~PreferencesDlg()
{
    destroyDialog();
    // The document is released last, as the other two interfaces were queried from it.
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

void PreferencesDlg::initDialog()
{
    setupControls();
    setSeriesTitles();
}

void PreferencesDlg::setupControls()
{
    cmbBoxFont->addItems(QFontDatabase::families());
    for (QGroupBox* group : {groupBoxGrx, groupBoxHyLm7z, groupBoxDwFjQn, groupBoxRlq})
        group->setTitle(QString());
    // chkBoxSaveAfterSync is hidden but still has its row in preferenceRows, so it is loaded and
    // written back with its group.
    for (QWidget* hidden : std::initializer_list<QWidget*>{chkBoxSaveAfterSync, textLabelEditBoxZoom, cmbBoxZoom,
                                                           textLabelEditBoxFont, cmbBoxFont})
        hidden->hide();
    // The range must stand before anything is loaded, because setValue clamps to it: a stored 20
    // shows as 50 and is saved as 50 the next time.
    spinBoxMeterTime->setRange(50, 1000);
    spinBoxMeterTime->setSingleStep(5);
    // The page and its spin box stay children of the dialog, so the meter
    // request interval is still loaded and written back.
    tabPreferences->removeTab(tabPreferences->count() - 1);
}

void PreferencesDlg::setSeriesTitles()
{
    // Titles each meter box with those series of its family that have a description in the devices
    // folder, each named once. Files are visited by name regardless of case, and this sets the
    // order: if an LM-Z file comes before the first Hy file, the title reads "LM-Z/Hy". A family
    // without files keeps an empty title.
    const QString folder = devicesDirPath();
    QStringList titles[std::size(seriesFamilies)];
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!isModelDescriptionName(name))
            continue;
        DevDesc desc;
        desc.load(deviceFilePath(name));
        QString key;
        if (!desc.deviceKey(key))
            continue;
        const QString series = pathPart(key, 5);
        for (std::size_t family = 0; family < std::size(seriesFamilies); ++family) {
            if (seriesFamilies[family].contains(series) && !titles[family].contains(series))
                titles[family].append(series);
        }
    }
    // Must follow the order of seriesFamilies, since both are read with the same index.
    QGroupBox* const groups[] = {groupBoxGrx, groupBoxHyLm7z, groupBoxDwFjQn, groupBoxRlq};
    for (std::size_t family = 0; family < std::size(groups); ++family)
        groups[family]->setTitle(titles[family].join(QLatin1Char('/')));
}

bool PreferencesDlg::setDocument(IUnknown* document, const QString&)
{
    // Everything from the previous document goes first, so a null document leaves the dialog with
    // none, and saveGroup then fails for lack of client services.
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    m_eventList = held.query<IKXEventList>();
    m_clientServices = held.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    m_document = held;
    return loadPreferences();
}

bool PreferencesDlg::loadPreferences()
{
    // The first group that cannot be read ends the loading; the controls of later groups stay as
    // they were.
    if (!loadAppPreferences() || !loadEditorPreferences() || !loadMeterPreferences())
        return false;
    applyAccessRight();
    return true;
}

bool PreferencesDlg::loadAppPreferences()
{
    return loadGroup(Group::App);
}
bool PreferencesDlg::loadEditorPreferences()
{
    return loadGroup(Group::Editor);
}
bool PreferencesDlg::loadMeterPreferences()
{
    return loadGroup(Group::Meter);
}

bool PreferencesDlg::loadGroup(Group group)
{
    KXPrefData records;
    if (!m_clientServices
        || FAILED(m_clientServices->Get(&groupListKeys[int(group)], nullptr, int(kxPrefRecordSize), records.list())))
        return false;
    for (ULONG i = 0; i < records.count(); ++i) {
        const tagKXPREFERENCE& record = records.items()[i];
        // A record whose key has no row in this group is passed over, and a control whose
        // preference is not in the list keeps its present state.
        for (const PreferenceRow& row : preferenceRows) {
            if (row.group != int(group) || row.key != record.kind)
                continue;
            QWidget* control = findChild<QWidget*>(QLatin1String(row.widget));
            switch (row.control) {
            case Control::Combo:
                setComboFromValue(static_cast<QComboBox*>(control), record.value);
                break;
            case Control::Check:
                setButtonFromValue(static_cast<QAbstractButton*>(control), record.value);
                // setChecked signals only a change. A box that is already unticked and loads 0
                // would send nothing, so the slot is called directly to bring the interval
                // controls in line.
                if (control == checkBoxEnableAutoSave)
                    checkBoxEnableAutoSave_toggled(isSet(record.value));
                break;
            case Control::Spin:
                setSpinFromValue(static_cast<QSpinBox*>(control), record.value);
                break;
            case Control::Matching:
                m_deviceMatching->button(isSet(record.value) ? 1 : 0)->setChecked(true);
                break;
            case Control::Folder:
                // Any type but text shows as an empty line, which accept refuses until a folder is
                // chosen. The line holds native separators; saveGroup turns them back into forward
                // slashes.
                lineEditUserLibrary->setText(record.value.type == KXPrmType::Text
                                                 ? QDir::toNativeSeparators(wideToString(record.value.value.str))
                                                 : QString());
                break;
            case Control::IdDisplay:
                // The slots are called directly so that the sample label is set even when the
                // button is already checked and would send no signal.
                if (isSet(record.value))
                    radioButtonHex_toggled(true);
                else
                    radioButtonDec_toggled(true);
                break;
            }
        }
    }
    return true;
}

bool PreferencesDlg::applyAccessRight()
{
    // Called after loading and again by accept. Cancel is not touched here, so the dialog can be
    // closed without the right.
    const bool granted = hasAccessRight(m_eventList, rightPreferences);
    tabPreferences->setEnabled(granted);
    buttonOk->setEnabled(granted);
    return granted;
}

void PreferencesDlg::setButtonFromValue(QAbstractButton* button, const KXPRM_VAL& value)
{
    button->setChecked(isSet(value));
}

void PreferencesDlg::setComboFromValue(QComboBox* combo, const KXPRM_VAL& value)
{
    int index = 0;
    // A text selects the item that matches it exactly, including case; findText gives -1 for no
    // match, which becomes 0. A number is the index itself: in a box of three items 2 selects the
    // last, while 3 falls back to 0 below.
    if (value.type == KXPrmType::Text)
        index = qMax(0, combo->findText(wideToString(value.value.str), Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        index = int(numberOf(value));
    // An index past the items would leave the box empty and write -1 back.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

void PreferencesDlg::checkBoxEnableAutoSave_toggled(bool on)
{
    textLabelAutoSaveInterval->setEnabled(on);
    spinBoxAutoSaveInterval->setEnabled(on);
}

void PreferencesDlg::radioButtonDec_toggled(bool on)
{
    // Switching between the two buttons signals both of them; the one going off is ignored, so the
    // label follows the one going on.
    if (!on)
        return;
    textLabelID->setText(QStringLiteral("10"));
    // Needed when loadGroup calls the slot directly. If this changes the button, its signal enters
    // the slot a second time and ends there, as the button is then already checked.
    radioButtonDec->setChecked(true);
}

void PreferencesDlg::radioButtonHex_toggled(bool on)
{
    if (!on)
        return;
    textLabelID->setText(toHexText(10));
    radioButtonHex->setChecked(true);
}

QString PreferencesDlg::chooseDirectory(const QString& start)
{
    return getExistingFolder(this, tr("Select a Directory"), start);
}

void PreferencesDlg::pushButtonBrowse_clicked()
{
    const QString chosen = chooseDirectory(QDir::fromNativeSeparators(lineEditUserLibrary->text()));
    // An empty answer leaves the folder shown as it is.
    if (!chosen.isEmpty())
        lineEditUserLibrary->setText(QDir::toNativeSeparators(chosen));
}

void PreferencesDlg::showWarning(const QString& text)
{
    warningBoxWithTexts(this, text);
}

void PreferencesDlg::showCritical(const QString& text)
{
    criticalBoxWithTexts(this, text);
}

void PreferencesDlg::accept()
{
    // The role may have changed while the dialog was open.
    if (!applyAccessRight())
        return;
    const QString folder = QDir::fromNativeSeparators(lineEditUserLibrary->text());
    // Tested before anything is written, so an empty line, a missing folder or the path of a file
    // saves no group at all.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showWarning(tr("Choose User Library Folder."));
        return;
    }
    // A failure leaves the dialog open; groups written before it stay stored.
    if (!saveAppPreferences() || !saveEditorPreferences() || !saveMeterPreferences())
        return;
    // Button 0 is loose matching. The record is cleared only after all three groups have been
    // stored.
    if (m_deviceMatching->checkedId() == 0)
        setClearMac();
    QDialog::accept();
}

bool PreferencesDlg::saveAppPreferences()
{
    return saveGroup(Group::App);
}
bool PreferencesDlg::saveEditorPreferences()
{
    return saveGroup(Group::Editor);
}
bool PreferencesDlg::saveMeterPreferences()
{
    return saveGroup(Group::Meter);
}

bool PreferencesDlg::saveGroup(Group group)
{
    // The holders own the text; the store reads the records side by side.
    KXPrefInfo holders[std::size(preferenceRows)];
    // Both arrays have room for the whole table, so no group can outgrow them; count tells how
    // many records are in use.
    tagKXPREFERENCE array[std::size(preferenceRows)];
    ULONG count = 0;
    for (const PreferenceRow& row : preferenceRows) {
        if (row.group != int(group))
            continue;
        // Each matching row takes the next holder, so the records end up in table order without
        // gaps.
        tagKXPREFERENCE& record = *holders[count++].record();
        record.kind = row.key;
        record.value.type = KXPrmType::UInt32;
        const QWidget* control = findChild<QWidget*>(QLatin1String(row.widget));
        DWORD value = 0;
        switch (row.control) {
        case Control::Combo:
            value = DWORD(static_cast<const QComboBox*>(control)->currentIndex());
            break;
        case Control::Check:
            value = static_cast<const QAbstractButton*>(control)->isChecked() ? 1 : 0;
            break;
        case Control::Spin:
            value = DWORD(static_cast<const QSpinBox*>(control)->value());
            break;
        case Control::Matching:
            value = m_deviceMatching->checkedId() == 0 ? 0 : 1;
            break;
        case Control::IdDisplay:
            // The stored value is 1 for hexadecimal, whose button id is 0: id 0 gives 1 and id 1
            // gives 0, which is how loadGroup reads it back.
            value = m_deviceIdDisplay->checkedId() == 0 ? 1 : 0;
            break;
        case Control::Folder:
            record.value.type = KXPrmType::Text;
            record.value.value.str = toWideString(QDir::fromNativeSeparators(lineEditUserLibrary->text()));
            // Goes on to the next row, past the assignment below, which would write a number into
            // a text record.
            continue;
        }
        record.value.value.u32 = value;
    }
    // The copies refer to text that the holders own, so the holders have to live until Set has
    // returned.
    for (ULONG i = 0; i < count; ++i)
        array[i] = *holders[i].record();
    tagKXPREFERENCES list{count, array};
    // Without client services this is false, and accept keeps the dialog open.
    return m_clientServices
           && SUCCEEDED(m_clientServices->Set(&groupListKeys[int(group)], nullptr, int(kxPrefRecordSize), &list));
}

void PreferencesDlg::setClearMac()
{
    KXStrInfo path{QString()};
    KXRecordArea none{};
    // A failure is shown but not passed back, so accept still closes the dialog.
    if (!setDocRecord(m_eventList.get(), &DocGuid::DeviceValue, path.record(), none.bytes))
        showCritical(tr("Mac Address could not be cleard."));
}
