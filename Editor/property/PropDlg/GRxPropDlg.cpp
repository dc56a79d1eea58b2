#include "GRxPropDlg.h"

#include "CalibrationByPilotToneDlg.h"
#include "CalibrationByProgramSourceDlg.h"
#include "CalibrationTexts.h"
#include "DialogFlags.h"
#include "GRxBindings.h"
#include "GRxValidators.h"
#include "KXEFreqChangeDlg.h"
#include "OnlineState.h"
#include "PropertyMng.h"
#include "SharedGuids.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Where the binding table puts the series' component, and where the GR2x
// and GR6x descriptions hold it.
constexpr int tablePrmNo = 1;
constexpr int tableCpt = 2;
constexpr int limiterPrmNo = 5;
constexpr int limiterCpt = 1;
// The table counts the component's elements once each; the databases list
// the sensitivities, speaker output voltages and powers and the two
// limiters twice (normal, then bridged) and the document counts every entry.
// A table element is the database element of its normal selection.
constexpr unsigned normalElements[] = {0, 1, 3, 5, 7, 8, 9, 11, 13};

// The impedance windows show ohms with one decimal.
constexpr int limitScale = 10;

// The pilot tones' frequency type.
constexpr int freqTypePrmNo = 1;
constexpr int freqTypePrmIdHead = 1;
constexpr const char freqTypeAddress[] = "_0_22_0_0_0_";

// The calibration results are read from, and their thresholds written to,
// the amplifier's setting block.
constexpr int calibrationPrmNo = 1;
constexpr int resultPrmIdHead = 1;
// The pilot tones' settings are in the amplifier's own component, the
// Output Alert impedance windows in the series' one.
constexpr int pilotTargetPrmIdHead = 1;
constexpr int alertTargetPrmIdHead = 2;

struct CalibrationStep {
    const char* source;
    const char* first;  // the level, or the impedance maximum
    const char* second; // the detection threshold, or the impedance minimum
};

// clang-format off
const CalibrationStep pilotLevelSteps[] = {
    {"_0_18_0_0_2_", "_0_17_0_0_2_", "_0_17_0_0_8_"},
    {"_0_18_0_0_3_", "_0_17_0_0_3_", "_0_17_0_0_9_"},
    {"_0_18_1_0_2_", "_0_17_1_0_2_", "_0_17_1_0_8_"},
    {"_0_18_1_0_3_", "_0_17_1_0_3_", "_0_17_1_0_9_"},
};
const CalibrationStep pilotImpedanceSteps[] = {
    {"_0_18_0_0_4_", "_0_17_0_0_4_", "_0_17_0_0_5_"},
    {"_0_18_0_0_5_", "_0_17_0_0_6_", "_0_17_0_0_7_"},
    {"_0_18_1_0_4_", "_0_17_1_0_4_", "_0_17_1_0_5_"},
    {"_0_18_1_0_5_", "_0_17_1_0_6_", "_0_17_1_0_7_"},
};
const CalibrationStep programImpedanceSteps[] = {
    {"_0_18_0_0_6_", "_0_4_0_0_0_", "_0_4_0_0_1_"},
    {"_0_18_1_0_6_", "_0_4_1_0_0_", "_0_4_1_0_1_"},
};
// clang-format on

// The calculator's voltage in tenths of a volt, 0.1 V to 10000 V for its
// level; 0 dBu is 0.775 V.
constexpr int minTenthsOfVolt = 1;
constexpr int maxTenthsOfVolt = 100000;
constexpr double dbuVolts = 0.775;

// The calculator's formula and the arrow of its "Apply" buttons, black on
// transparent.
// clang-format off
const char* const arrowLeft[] = {"11 11 2 1", "  c None", ". c #000000",
    "           ",
    "    .      ",
    "   ..      ",
    "  ...      ",
    " ..........",
    "...........",
    " ..........",
    "  ...      ",
    "   ..      ",
    "    .      ",
    "           ",
};
const char* const rootOpen[] = {"24 18 2 1", "  c None", ". c #000000",
    "          ..............",
    "          ..            ",
    "          ..            ",
    "         ..        ..   ",
    "         ..       ..    ",
    "         ..      ..     ",
    "         ..      ..     ",
    "        ..      ..      ",
    "        ..      ..      ",
    "        ..      ..      ",
    " ...    ..      ..      ",
    ".  ..  ..       ..      ",
    "   ..  ..        ..     ",
    "    .. ..        ..     ",
    "     . ..         ..    ",
    "     ...           ..   ",
    "      ..                ",
    "                        ",
};
const char* const times[] = {"12 18 2 1", "  c None", ". c #000000",
    "            ",
    "            ",
    "            ",
    "            ",
    "            ",
    "  ..    ..  ",
    "   ..  ..   ",
    "    ....    ",
    "     ..     ",
    "    ....    ",
    "   ..  ..   ",
    "  ..    ..  ",
    "  .      .  ",
    "            ",
    "            ",
    "            ",
    "            ",
    "            ",
};
const char* const closeParen[] = {"18 18 2 1", "  c None", ". c #000000",
    "                  ",
    "                  ",
    "                  ",
    "      ..          ",
    "       ..         ",
    "        ..        ",
    "        ..        ",
    "         ..       ",
    "         ..       ",
    "         ..       ",
    "         ..       ",
    "         ..       ",
    "        ..        ",
    "        ..        ",
    "       ..         ",
    "      ..          ",
    "                  ",
    "                  ",
};
// clang-format on

// The calculator's inputs end in their unit (GRxValidators.h).
int numberBeforeUnit(const QString& text, bool* ok)
{
    return text.left(text.size() - 1).toInt(ok, 10);
}

template <class Limit>
void pairLimits(Limit* upper, Limit* lower)
{
    upper->setPartner(lower);
    lower->setPartner(upper);
}

} // namespace

CGRxPropDlg::CGRxPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                         Qt::WindowFlags flags, bool deferLoad, const QString& model)
    : FamilyPropDlg(manager, path, parent, name, flags)
{
    setUpForm(QSize(500, 500), [this] {
        // "Link ON" comes first on screen but stands for the value 1.
        QButtonGroup* gainMode = m_buttonGroup1_21->buttons();
        gainMode->setId(radioLinkOn, 1);
        gainMode->setId(radioLinkOff, 0);
        QButtonGroup* abLink = m_buttonGroup7_11->buttons();
        abLink->setId(radioABLinkOn, 1);
        abLink->setId(radioABLinkOff, 0);
        pictureRootOpen->setPixmap(QPixmap(rootOpen));
        pictureTimes->setPixmap(QPixmap(times));
        pictureClose->setPixmap(QPixmap(closeParen));
        const QIcon arrow{QPixmap(arrowLeft)};
        buttonApplyA->setIcon(arrow);
        buttonApplyB->setIcon(arrow);
        editOutputPower->setValidator(new PowerValidator(this));
        editLoadImpedance->setValidator(new ImpedanceValidator(this));
    });
    bindTable(grxBindingTable());
    pairLimits(m_slider4_23, m_slider4_24);
    pairLimits(m_spinBox4_23, m_spinBox4_24);
    pairLimits(m_slider4_33, m_slider4_34);
    pairLimits(m_spinBox4_33, m_spinBox4_34);
    pairLimits(m_slider6_52, m_slider6_53);
    pairLimits(m_spinBox6_52, m_spinBox6_53);
    pairLimits(m_slider6_62, m_slider6_63);
    pairLimits(m_spinBox6_62, m_spinBox6_63);
    pairLimits(m_slider6_82, m_slider6_83);
    pairLimits(m_spinBox6_82, m_spinBox6_83);
    pairLimits(m_slider6_92, m_slider6_93);
    pairLimits(m_spinBox6_92, m_spinBox6_93);
    for (CLimitSpinBox* limit :
         {m_spinBox4_23, m_spinBox4_24, m_spinBox4_33, m_spinBox4_34, m_spinBox6_52, m_spinBox6_53, m_spinBox6_62,
          m_spinBox6_63, m_spinBox6_82, m_spinBox6_83, m_spinBox6_92, m_spinBox6_93})
        limit->setScale(limitScale);
    m_lineEdit6_21->setCompanion(m_button6_21);
    // The device reports an undetected tone as the bottom of the range.
    for (CVLineEdit* detected : {m_lineEdit6_51, m_lineEdit6_61, m_lineEdit6_81, m_lineEdit6_91})
        detected->m_infinityAtMin = true;
    m_limiterMemory = hasLimiterMemory(model);
    if (m_limiterMemory) {
        for (PrmBinding& binding : m_bindings) {
            seriesBinding(binding.prmNo, binding.prmIdHead, binding.address);
            if (binding.offsetLink)
                seriesBinding(binding.offsetLink->prmNo, binding.offsetLink->prmIdHead, binding.offsetLink->address);
        }
    }
    connect(tabWidget, &QTabWidget::currentChanged, this, &CGRxPropDlg::tabChanged);
    connect(m_button6_21, &QPushButton::clicked, this, &CGRxPropDlg::openFreqChangeDlg);
    connect(buttonCalculate, &QPushButton::clicked, this, &CGRxPropDlg::calcOutputVoltage);
    connect(buttonApplyA, &QPushButton::clicked, this, &CGRxPropDlg::applyChAThreshold);
    connect(buttonApplyB, &QPushButton::clicked, this, &CGRxPropDlg::applyChBThreshold);
    connect(m_groupBox7_71, &QGroupBox::toggled, this, &CGRxPropDlg::applyButtonCheck);
    connect(m_groupBox7_72, &QGroupBox::toggled, this, &CGRxPropDlg::applyButtonCheck);
    connect(buttonCalibrationPilotTone, &QPushButton::clicked, this, &CGRxPropDlg::calibrationByPilotTone);
    connect(buttonCalibrationProgramSource, &QPushButton::clicked, this, &CGRxPropDlg::calibrationByProgramSource);
    finishConstruction(deferLoad);
}

CGRxPropDlg::~CGRxPropDlg() = default;

bool CGRxPropDlg::hasLimiterMemory(const QString& model)
{
    return CPropertyMng::familyOf(model) == PropFamily::GRx;
}

void CGRxPropDlg::seriesBinding(int& prmNo, int& prmIdHead, QString& address)
{
    KXPRM_ID id{};
    if (prmNo != tablePrmNo || prmIdHead != tableCpt || !prmFromAddress(address, prmIdHead, id)
        || id.elm >= std::size(normalElements))
        return;
    id.elm = WORD(normalElements[id.elm]);
    id.cpt = WORD(limiterCpt);
    prmNo = limiterPrmNo;
    prmIdHead = limiterCpt;
    address = addressFromPrmId(id);
}

void CGRxPropDlg::loadPrms(int parts)
{
    widgetStack->setCurrentWidget(waitLabel);
    FamilyPropDlg::loadPrms(parts);
    if (!isOnline())
        enableCalibration(false);
    widgetStack->setCurrentWidget(tabWidget);
}

bool CGRxPropDlg::deviceStateChanged(const QString& path, int state)
{
    if (FamilyPropDlg::deviceStateChanged(path, state))
        return true;
    enableCalibration(state == int(OnlineState::Online));
    return false;
}

void CGRxPropDlg::enableCalibration(bool on)
{
    buttonCalibrationProgramSource->setEnabled(on);
    buttonCalibrationPilotTone->setEnabled(on);
}

void CGRxPropDlg::refresh()
{
    // The GRx group's analog input meter point is the unit of the input
    // levels: the dBFS thresholds and detected levels show dBFS, dBu or
    // volts, the sensitivities dBu (for dBFS too) or volts.
    const int mode = m_propertyMng ? m_propertyMng->preferenceValue(DocGuid::AnalogInMeterPoint[0]) : -1;
    if (mode != -1) {
        for (CDBFSSpinBox* level :
             {m_spinBox1_11, m_spinBox1_13, m_spinBox2_11, m_spinBox2_13, m_spinBox3_21, m_spinBox3_41})
            level->setUnitMode(mode);
        for (CDBUSpinBox* sensitivity : {m_spinBox1_32, m_spinBox1_34})
            sensitivity->setUnitMode(mode);
        for (CDBFSLineEdit* detected : {m_lineEdit3_21, m_lineEdit3_41})
            detected->setUnitMode(mode);
    }
    // Its speaker output meter point is the unit of the speaker levels: the
    // voltage alert and limiter thresholds, the pilot tone levels and their
    // detected levels; a calculated voltage is shown again in it.
    const int speaker = m_propertyMng ? m_propertyMng->preferenceValue(DocGuid::SpeakerOutMeterPoint[0]) : -1;
    if (speaker == -1)
        return;
    for (CDBUSpinBox* threshold : {m_spinBox4_21, m_spinBox4_31, m_spinBox7_71, m_spinBox7_74})
        threshold->setUnitMode(speaker);
    for (CVSpinBox* level : {m_spinBox6_31, m_spinBox6_32, m_spinBox6_33, m_spinBox6_34, m_spinBox6_51, m_spinBox6_61,
                             m_spinBox6_81, m_spinBox6_91})
        level->setUnitMode(speaker);
    for (CVLineEdit* detected : {m_lineEdit6_51, m_lineEdit6_61, m_lineEdit6_81, m_lineEdit6_91})
        detected->setUnitMode(speaker);
    if (m_pilotToneDlg)
        m_pilotToneDlg->setLevelUnit(speaker);
    if (!editOutputVoltage->text().isEmpty())
        calcOutputVoltage();
}

void CGRxPropDlg::openFreqChangeDlg()
{
    const auto found = std::find_if(m_bindings.cbegin(), m_bindings.cend(), [](const PrmBinding& b) {
        return b.prmNo == freqTypePrmNo && b.prmIdHead == freqTypePrmIdHead
               && b.address == QLatin1String(freqTypeAddress);
    });
    if (found == m_bindings.cend())
        return;
    const PrmBinding binding = *found;
    // The role may have changed since the last load.
    updateAccessLevel();
    if (accessBits(binding.access) != 0)
        return;
    // A type never loaded has no value type to write the choice in.
    if (binding.valueType == 0) {
        qWarning("ASSERT: \"%s\" in %s (%d)", "freqType.info()->val.type != KXVAL_TYPE_NONE",
                 "Editor/property/PropDlg/GRxPropDlg.cpp", __LINE__);
        return;
    }
    GuardedRun<KXEFreqChangeDlg> run(new KXEFreqChangeDlg(this, nullptr, true, kDialogFrameFlags));
    run->setWindowTitle(windowTitle());
    run->setFreqType(binding.value);
    int chosen = 0;
    if (run.exec([&chosen](KXEFreqChangeDlg& dialog, int) { chosen = dialog.freqType(); }, m_freqDialogRunner)
        != QDialog::Accepted)
        return;
    writeValue(binding, chosen, PropFlag::Final | PropFlag::Value);
}

void CGRxPropDlg::calcOutputVoltage()
{
    bool ok = false;
    const qint64 power = numberBeforeUnit(editOutputPower->text(), &ok);
    if (!ok)
        return;
    const qint64 impedance = numberBeforeUnit(editLoadImpedance->text(), &ok);
    if (!ok)
        return;
    const double volts = std::sqrt(double(power * impedance));
    const int tenths = int(volts * 10 + 0.5);
    const int limited = std::clamp(tenths, minTenthsOfVolt, maxTenthsOfVolt);
    m_outputLevel = 20 * std::log10((limited / 10.0) / dbuVolts);

    // The result is computed: a voltage to the tenth, or the level to the
    // tenth of a dB (halves away from zero) in its shortest form.
    QString result;
    const int unit = m_propertyMng ? m_propertyMng->preferenceValue(DocGuid::SpeakerOutMeterPoint[0]) : -1;
    if (unit == 0) {
        result = QStringLiteral("%1.%2V").arg(tenths / 10).arg(tenths % 10);
    } else if (unit == 1) {
        const double rounded = std::trunc((m_outputLevel + (m_outputLevel > 0 ? 0.05 : -0.05)) * 10) / 10;
        result = QString::number(rounded, 'g', 6) + QStringLiteral("dBu");
    }
    editOutputVoltage->setText(result);
    applyButtonCheck();
}

void CGRxPropDlg::applyChAThreshold()
{
    applyThreshold(m_spinBox7_71);
}

void CGRxPropDlg::applyChBThreshold()
{
    applyThreshold(m_spinBox7_74);
}

void CGRxPropDlg::applyThreshold(QWidget* threshold)
{
    onControlChanged(threshold, int(std::trunc(m_outputLevel * 10 + 0.5)));
}

void CGRxPropDlg::applyButtonCheck()
{
    const bool result = !editOutputVoltage->text().isEmpty();
    buttonApplyA->setEnabled(m_groupBox7_71->isChecked() && result);
    buttonApplyB->setEnabled(m_groupBox7_72->isChecked() && result);
}

// ---- calibration ---------------------------------------------------------------------------------------

void CGRxPropDlg::registerControl(const QString& name, QWidget* control)
{
    m_bindings[name].control = control;
}

void CGRxPropDlg::registerControls(QObject* frame, const QWidget* dialog, const PropBindingTable& table)
{
    auto* grx = qobject_cast<CGRxPropDlg*>(frame);
    if (!grx)
        return;
    for (const PropBindingRow& row : table) {
        const QString name = QString::fromLatin1(row.objectName);
        grx->registerControl(name, dialog->findChild<QWidget*>(name));
    }
}

void CGRxPropDlg::loadControl(const QString& name, int parts)
{
    const auto found = m_bindings.find(name);
    if (found == m_bindings.end())
        return;
    updateAccessLevel();
    loadControlOf(found.value(), parts);
}

void CGRxPropDlg::bindCalibrationTable(const PropBindingTable& table)
{
    for (const PropBindingRow& row : table) {
        PrmBinding binding;
        if (parseBindingText(QString::fromLatin1(row.binding), binding))
            m_bindings.insert(QString::fromLatin1(row.objectName), binding);
    }
}

void CGRxPropDlg::loadCalibrationTable(const PropBindingTable& table, int parts)
{
    for (const PropBindingRow& row : table)
        loadControl(QString::fromLatin1(row.objectName), parts);
}

void CGRxPropDlg::calibrationByPilotTone()
{
    const PropBindingTable table = CCalibrationByPilotToneDlg::controlTable();
    if (!m_pilotToneDlg) {
        m_pilotToneDlg = new CCalibrationByPilotToneDlg(this, nullptr, true, kDialogFrameFlags);
        bindCalibrationTable(table);
        m_pilotToneDlg->registerControls(this);
        loadCalibrationTable(table, PropParts::All);
        // The detected levels show the project's speaker unit from the start.
        const int speaker = m_propertyMng ? m_propertyMng->preferenceValue(DocGuid::SpeakerOutMeterPoint[0]) : -1;
        if (speaker != -1)
            m_pilotToneDlg->setLevelUnit(speaker);
        connect(m_pilotToneDlg, &CCalibrationByPilotToneDlg::emitCalibrationStart, this,
                &CGRxPropDlg::startCalibrationByPilotTone);
        connect(m_pilotToneDlg, &CCalibrationByPilotToneDlg::emitApply, this,
                &CGRxPropDlg::applyCalibrationByPilotTone);
    } else {
        loadCalibrationTable(table, PropParts::Value);
    }
    m_pilotToneDlg->show();
}

void CGRxPropDlg::calibrationByProgramSource()
{
    const PropBindingTable table = CCalibrationByProgramSourceDlg::controlTable();
    if (!m_programSourceDlg) {
        m_programSourceDlg = new CCalibrationByProgramSourceDlg(this, nullptr, true, kDialogFrameFlags);
        bindCalibrationTable(table);
        m_programSourceDlg->registerControls(this);
        loadCalibrationTable(table, PropParts::All);
        connect(m_programSourceDlg, &CCalibrationByProgramSourceDlg::emitCalibrationStart, this,
                &CGRxPropDlg::startCalibrationByProgramSource);
        connect(m_programSourceDlg, &CCalibrationByProgramSourceDlg::emitApply, this,
                &CGRxPropDlg::applyCalibrationByProgramSource);
    } else {
        loadCalibrationTable(table, PropParts::Value);
    }
    m_programSourceDlg->show();
}

void CGRxPropDlg::startCalibrationByPilotTone()
{
    if (m_propertyMng)
        m_propertyMng->requestCalibration(m_path, true, true);
}

void CGRxPropDlg::startCalibrationByProgramSource()
{
    if (m_propertyMng)
        m_propertyMng->requestCalibration(m_path, false, true);
}

void CGRxPropDlg::applyCalibrationByPilotTone()
{
    // The role may have changed since the last load.
    updateAccessLevel();
    for (const CalibrationStep& step : pilotLevelSteps)
        applyLevelResult(calibrationPrmNo, resultPrmIdHead, QString::fromLatin1(step.source), calibrationPrmNo,
                         pilotTargetPrmIdHead, QString::fromLatin1(step.first), QString::fromLatin1(step.second));
    for (const CalibrationStep& step : pilotImpedanceSteps)
        applyImpedanceResult(calibrationPrmNo, resultPrmIdHead, QString::fromLatin1(step.source), calibrationPrmNo,
                             pilotTargetPrmIdHead, QString::fromLatin1(step.first), QString::fromLatin1(step.second));
}

void CGRxPropDlg::applyCalibrationByProgramSource()
{
    updateAccessLevel();
    for (const CalibrationStep& step : programImpedanceSteps)
        applyImpedanceResult(calibrationPrmNo, resultPrmIdHead, QString::fromLatin1(step.source), calibrationPrmNo,
                             alertTargetPrmIdHead, QString::fromLatin1(step.first), QString::fromLatin1(step.second));
}

PrmBinding* CGRxPropDlg::findBinding(int prmNo, int prmIdHead, const QString& address)
{
    int no = prmNo;
    int head = prmIdHead;
    QString at = address;
    if (m_limiterMemory)
        seriesBinding(no, head, at);
    for (PrmBinding& b : m_bindings) {
        if (b.prmNo == no && b.prmIdHead == head && b.address == at)
            return &b;
    }
    return nullptr;
}

void CGRxPropDlg::writeResult(int prmNo, int prmIdHead, const QString& address, int value)
{
    const PrmBinding* target = findBinding(prmNo, prmIdHead, address);
    // Never loaded, disabled or hidden: the user could not set it either.
    if (!target || target->valueType == 0 || accessBits(target->access) != 0)
        return;
    if (target->min <= target->max)
        value = std::clamp(value, target->min, target->max);
    writeValue(*target, value, PropFlag::Final | PropFlag::Value);
}

void CGRxPropDlg::applyLevelResult(int srcPrmNo, int srcPrmIdHead, const QString& srcAddress, int prmNo, int prmIdHead,
                                   const QString& first, const QString& second)
{
    const PrmBinding* source = findBinding(srcPrmNo, srcPrmIdHead, srcAddress);
    if (!source || source->value == CalibrationText::kNoLevel)
        return;
    const int level = source->value;
    writeResult(prmNo, prmIdHead, first, level);
    writeResult(prmNo, prmIdHead, second, CalibrationText::thresholdLevel(level));
}

void CGRxPropDlg::applyImpedanceResult(int srcPrmNo, int srcPrmIdHead, const QString& srcAddress, int prmNo,
                                       int prmIdHead, const QString& maxAddress, const QString& minAddress)
{
    const PrmBinding* source = findBinding(srcPrmNo, srcPrmIdHead, srcAddress);
    if (!source || source->value == CalibrationText::kNoImpedance)
        return;
    // The maximum the dialog showed, not twice the impedance beyond it.
    const int max = CalibrationText::impedanceMax(source->value);
    const int min = CalibrationText::impedanceMin(source->value);
    // The minimum never rises above the maximum in between.
    const PrmBinding* currentMin = findBinding(prmNo, prmIdHead, minAddress);
    if (currentMin && max < currentMin->value) {
        writeResult(prmNo, prmIdHead, minAddress, min);
        writeResult(prmNo, prmIdHead, maxAddress, max);
    } else {
        writeResult(prmNo, prmIdHead, maxAddress, max);
        writeResult(prmNo, prmIdHead, minAddress, min);
    }
}
