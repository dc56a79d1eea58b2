#include "GRxPropDlg.h"

#include "GRxBindings.h"
#include "OnlineState.h"
#include "PropertyMng.h"
#include "SharedGuids.h"

#include <QButtonGroup>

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
    });
    bindTable(grxBindingTable());
    pairLimits(m_slider4_23, m_slider4_24);
    pairLimits(m_spinBox4_23, m_spinBox4_24);
    pairLimits(m_slider4_33, m_slider4_34);
    pairLimits(m_spinBox4_33, m_spinBox4_34);
    for (CLimitSpinBox* limit : {m_spinBox4_23, m_spinBox4_24, m_spinBox4_33, m_spinBox4_34})
        limit->setScale(limitScale);
    if (hasLimiterMemory(model)) {
        for (PrmBinding& binding : m_bindings) {
            seriesBinding(binding.prmNo, binding.prmIdHead, binding.address);
            if (binding.offsetLink)
                seriesBinding(binding.offsetLink->prmNo, binding.offsetLink->prmIdHead, binding.offsetLink->address);
        }
    }
    connect(tabWidget, &QTabWidget::currentChanged, this, &CGRxPropDlg::tabChanged);
    finishConstruction(deferLoad);
}

CGRxPropDlg::~CGRxPropDlg() = default;

bool CGRxPropDlg::hasLimiterMemory(const QString& model)
{
    return model == QLatin1String("GR2x") || model == QLatin1String("GR6x");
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
    // Its speaker output meter point is the unit of the speaker voltage
    // thresholds.
    applyUnitPreference(DocGuid::SpeakerOutMeterPoint[0], {m_spinBox4_21, m_spinBox4_31});
}
