#include "CalibrationByProgramSourceDlg.h"

#include "CalibrationTexts.h"
#include "GRxPropDlg.h"

namespace {

const PropBindingRow kProgramSourceControls[] = {
    {"m_pLineEditChAResImp", "1/1/_0_18_0_0_6_"},
    {"m_pLineEditChBResImp", "1/1/_0_18_1_0_6_"},
};

// The description's least size at 96 dots per inch.
constexpr int kProgramSourceDesignDpi = 96;
constexpr QSize kDescriptionSize(600, 30);

} // namespace

CCalibrationByProgramSourceDlg::CCalibrationByProgramSourceDlg(QWidget* parent, const DialogName& name, bool modal,
                                                               Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(620, 330), [this] {
        m_pLabelArrow->setPixmap(CalibrationText::downArrow());
        // The least size keeps the description readable on any resolution.
        const double scale = logicalDpiX() / double(kProgramSourceDesignDpi);
        labelDescription->setMinimumSize(int(kDescriptionSize.width() * scale), int(kDescriptionSize.height() * scale));
    });
    connect(m_pButtonStart, &QPushButton::clicked, this, &CCalibrationByProgramSourceDlg::emitCalibrationStart);
    connect(m_pButtonOK, &QPushButton::clicked, this, &CCalibrationByProgramSourceDlg::emitApply);
    connect(m_pButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pLineEditChAResImp, &CBaseLineEdit::updateCurrentValue, this,
            &CCalibrationByProgramSourceDlg::calcImpChA);
    connect(m_pLineEditChBResImp, &CBaseLineEdit::updateCurrentValue, this,
            &CCalibrationByProgramSourceDlg::calcImpChB);
}

CCalibrationByProgramSourceDlg::~CCalibrationByProgramSourceDlg() = default;

PropBindingTable CCalibrationByProgramSourceDlg::controlTable()
{
    return propBindingTable(kProgramSourceControls);
}

void CCalibrationByProgramSourceDlg::registerControls(QObject* frame)
{
    CGRxPropDlg::registerControls(frame, this, controlTable());
}

void CCalibrationByProgramSourceDlg::calcImpChA()
{
    calcImp(m_pLineEditChAResImp, m_pLineEditMaxChAImp, m_pLineEditMinChAImp);
}

void CCalibrationByProgramSourceDlg::calcImpChB()
{
    calcImp(m_pLineEditChBResImp, m_pLineEditMaxChBImp, m_pLineEditMinChBImp);
}

void CCalibrationByProgramSourceDlg::calcImp(const CBaseLineEdit* impedance, QLineEdit* max, QLineEdit* min)
{
    // The window is computed from the measurement, never bound.
    CalibrationText::showImpedanceWindow(impedance->boundValue(), max, min);
    m_pButtonOK->setEnabled(m_pLineEditChAResImp->boundValue() != CalibrationText::kNoImpedance
                            || m_pLineEditChBResImp->boundValue() != CalibrationText::kNoImpedance);
}
