#include "CalibrationByPilotToneDlg.h"

#include "CalibrationTexts.h"
#include "GRxPropDlg.h"

#include <initializer_list>

namespace {

// clang-format off
const PropBindingRow kControls[] = {
    {"m_pComboBoxType", "1/1/_0_22_0_0_0_"},
    {"m_pCheckBoxChAHiFreq", "1/1/_0_18_0_0_0_"},
    {"m_pCheckBoxChALoFreq", "1/1/_0_18_0_0_1_"},
    {"m_pCheckBoxChBHiFreq", "1/1/_0_18_1_0_0_"},
    {"m_pCheckBoxChBLoFreq", "1/1/_0_18_1_0_1_"},
    {"m_pLineEditResultChAHiFreqLevel", "1/1/_0_18_0_0_2_"},
    {"m_pLineEditResultChAHiFreqImp", "1/1/_0_18_0_0_4_"},
    {"m_pLineEditResultChALoFreqLevel", "1/1/_0_18_0_0_3_"},
    {"m_pLineEditResultChALoFreqImp", "1/1/_0_18_0_0_5_"},
    {"m_pLineEditResultChBHiFreqLevel", "1/1/_0_18_1_0_2_"},
    {"m_pLineEditResultChBHiFreqImp", "1/1/_0_18_1_0_4_"},
    {"m_pLineEditResultChBLoFreqLevel", "1/1/_0_18_1_0_3_"},
    {"m_pLineEditResultChBLoFreqImp", "1/1/_0_18_1_0_5_"},
};
// clang-format on

// The process text's least size at 96 dots per inch.
constexpr int kDesignDpi = 96;
constexpr QSize kProcessSize(480, 70);

} // namespace

CCalibrationByPilotToneDlg::CCalibrationByPilotToneDlg(QWidget* parent, const DialogName& name, bool modal,
                                                       Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(640, 600), [this] {
        m_pLabelArrow->setPixmap(CalibrationText::downArrow());
        // The least size keeps the process text readable on any resolution.
        const double scale = logicalDpiX() / double(kDesignDpi);
        labelProcess->setMinimumSize(int(kProcessSize.width() * scale), int(kProcessSize.height() * scale));
    });
    connect(m_pButtonStart, &QPushButton::clicked, this, &CCalibrationByPilotToneDlg::emitCalibrationStart);
    connect(m_pButtonOK, &QPushButton::clicked, this, &CCalibrationByPilotToneDlg::emitApply);
    connect(m_pButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    using D = CCalibrationByPilotToneDlg;
    connect(m_pLineEditResultChAHiFreqImp, &CBaseLineEdit::updateCurrentValue, this, &D::calcImpChAHi);
    connect(m_pLineEditResultChALoFreqImp, &CBaseLineEdit::updateCurrentValue, this, &D::calcImpChALo);
    connect(m_pLineEditResultChBHiFreqImp, &CBaseLineEdit::updateCurrentValue, this, &D::calcImpChBHi);
    connect(m_pLineEditResultChBLoFreqImp, &CBaseLineEdit::updateCurrentValue, this, &D::calcImpChBLo);
    connect(m_pLineEditResultChAHiFreqLevel, &CBaseLineEdit::updateCurrentValue, this, &D::calcLevelChAHi);
    connect(m_pLineEditResultChALoFreqLevel, &CBaseLineEdit::updateCurrentValue, this, &D::calcLevelChALo);
    connect(m_pLineEditResultChBHiFreqLevel, &CBaseLineEdit::updateCurrentValue, this, &D::calcLevelChBHi);
    connect(m_pLineEditResultChBLoFreqLevel, &CBaseLineEdit::updateCurrentValue, this, &D::calcLevelChBLo);
}

CCalibrationByPilotToneDlg::~CCalibrationByPilotToneDlg() = default;

PropBindingTable CCalibrationByPilotToneDlg::controlTable()
{
    return propBindingTable(kControls);
}

void CCalibrationByPilotToneDlg::registerControls(QObject* frame)
{
    CGRxPropDlg::registerControls(frame, this, controlTable());
}

void CCalibrationByPilotToneDlg::setLevelUnit(int unit)
{
    for (CVLineEdit* level : {m_pLineEditResultChAHiFreqLevel, m_pLineEditResultChALoFreqLevel,
                              m_pLineEditResultChBHiFreqLevel, m_pLineEditResultChBLoFreqLevel})
        level->setUnitMode(unit);
    calcLevelChAHi();
    calcLevelChALo();
    calcLevelChBHi();
    calcLevelChBLo();
}

void CCalibrationByPilotToneDlg::calcImpChAHi()
{
    calcImp(m_pLineEditResultChAHiFreqImp, m_pLineEditMaxChAHiFreqImp, m_pLineEditMinChAHiFreqImp);
}

void CCalibrationByPilotToneDlg::calcImpChALo()
{
    calcImp(m_pLineEditResultChALoFreqImp, m_pLineEditMaxChALoFreqImp, m_pLineEditMinChALoFreqImp);
}

void CCalibrationByPilotToneDlg::calcImpChBHi()
{
    calcImp(m_pLineEditResultChBHiFreqImp, m_pLineEditMaxChBHiFreqImp, m_pLineEditMinChBHiFreqImp);
}

void CCalibrationByPilotToneDlg::calcImpChBLo()
{
    calcImp(m_pLineEditResultChBLoFreqImp, m_pLineEditMaxChBLoFreqImp, m_pLineEditMinChBLoFreqImp);
}

void CCalibrationByPilotToneDlg::calcLevelChAHi()
{
    calcLevel(m_pLineEditResultChAHiFreqLevel, m_pLineEditThChAHiFreqLevel);
}

void CCalibrationByPilotToneDlg::calcLevelChALo()
{
    calcLevel(m_pLineEditResultChALoFreqLevel, m_pLineEditThChALoFreqLevel);
}

void CCalibrationByPilotToneDlg::calcLevelChBHi()
{
    calcLevel(m_pLineEditResultChBHiFreqLevel, m_pLineEditThChBHiFreqLevel);
}

void CCalibrationByPilotToneDlg::calcLevelChBLo()
{
    calcLevel(m_pLineEditResultChBLoFreqLevel, m_pLineEditThChBLoFreqLevel);
}

void CCalibrationByPilotToneDlg::calcImp(const CBaseLineEdit* impedance, QLineEdit* max, QLineEdit* min)
{
    // The window is computed from the measurement, never bound.
    CalibrationText::showImpedanceWindow(impedance->boundValue(), max, min);
    updateOk();
}

void CCalibrationByPilotToneDlg::calcLevel(const CBaseLineEdit* level, QLineEdit* threshold)
{
    // The threshold is computed from the measurement in the level's unit.
    threshold->setText(CalibrationText::thresholdText(level->boundValue(), level->suffix()));
    updateOk();
}

void CCalibrationByPilotToneDlg::updateOk()
{
    bool measured = false;
    for (const CBaseLineEdit* level : {m_pLineEditResultChAHiFreqLevel, m_pLineEditResultChALoFreqLevel,
                                       m_pLineEditResultChBHiFreqLevel, m_pLineEditResultChBLoFreqLevel})
        measured = measured || level->boundValue() != CalibrationText::kNoLevel;
    for (const CBaseLineEdit* impedance : {m_pLineEditResultChAHiFreqImp, m_pLineEditResultChALoFreqImp,
                                           m_pLineEditResultChBHiFreqImp, m_pLineEditResultChBLoFreqImp})
        measured = measured || impedance->boundValue() != CalibrationText::kNoImpedance;
    m_pButtonOK->setEnabled(measured);
}
