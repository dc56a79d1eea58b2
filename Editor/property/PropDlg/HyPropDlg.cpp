#include "HyPropDlg.h"

#include "OnlineState.h"
#include "PropertyMng.h"
#include "SharedGuids.h"

namespace {

// Object name and binding of every bound control, in binding order. The
// output component (2) lists the bridged copy of its voltage and of its power
// alerts after the normal one, and the document counts every element of the
// list (it applies no selection of one of each pair): the speaker output
// rows name the normal copies, so (counted from 0) power is element 3 and
// impedance 5.
constexpr PropBindingRow hyBindings[] = {
    {"m_buttonGroup1", "1/2/_0_0_0_0_0_"}, {"m_pixmapValue1", "1/2/_0_0_0_0_0_"}, {"m_checkBox1", "1/1/_0_3_0_0_1_"},
    {"m_slider1", "1/1/_0_3_0_0_0_"},      {"m_spinBox1", "1/1/_0_3_0_0_0_"},     {"m_checkBox2", "1/1/_0_3_1_0_1_"},
    {"m_slider2", "1/1/_0_3_1_0_0_"},      {"m_spinBox2", "1/1/_0_3_1_0_0_"},     {"m_checkBox3", "1/2/_0_1_0_0_1_"},
    {"m_slider3", "1/2/_0_1_0_0_0_"},      {"m_spinBox3", "1/2/_0_1_0_0_0_"},     {"m_checkBox4", "1/2/_0_3_0_0_1_"},
    {"m_slider4", "1/2/_0_3_0_0_0_"},      {"m_spinBox4", "1/2/_0_3_0_0_0_"},     {"m_checkBox5", "1/2/_0_5_0_0_2_"},
    {"m_slider5", "1/2/_0_5_0_0_0_"},      {"m_spinBox5", "1/2/_0_5_0_0_0_"},     {"m_slider6", "1/2/_0_5_0_0_1_"},
    {"m_spinBox6", "1/2/_0_5_0_0_1_"},     {"m_checkBox6", "1/2/_0_1_1_0_1_"},    {"m_slider7", "1/2/_0_1_1_0_0_"},
    {"m_spinBox7", "1/2/_0_1_1_0_0_"},     {"m_checkBox7", "1/2/_0_3_1_0_1_"},    {"m_slider8", "1/2/_0_3_1_0_0_"},
    {"m_spinBox8", "1/2/_0_3_1_0_0_"},     {"m_checkBox8", "1/2/_0_5_1_0_2_"},    {"m_slider9", "1/2/_0_5_1_0_0_"},
    {"m_spinBox9", "1/2/_0_5_1_0_0_"},     {"m_slider10", "1/2/_0_5_1_0_1_"},     {"m_spinBox10", "1/2/_0_5_1_0_1_"},
    {"m_slider11", "1/1/_0_4_0_0_0_"},     {"m_spinBox11", "1/1/_0_4_0_0_0_"},    {"m_slider12", "1/1/_0_4_1_0_0_"},
    {"m_spinBox12", "1/1/_0_4_1_0_0_"},
};

// The impedance limits show ohms with one decimal.
constexpr int limitScale = 10;
const QString disabledSwitch = QStringLiteral("sw_disable.png");
const QString modeSwitches[] = {QStringLiteral("sw_stereo.png"), QStringLiteral("sw_bridge.png"),
                                QStringLiteral("sw_parallel.png")};

} // namespace

CHyPropDlg::CHyPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                       Qt::WindowFlags flags, bool deferLoad)
    : ModeLockedPropDlg(manager, path, parent, name, flags)
{
    setUpForm(QSize(500, 400), [this] {
        // Only the last picture sizes the widget: all three are alike.
        for (int mode = 0; mode < 3; ++mode)
            m_pixmapValue1->addPixmap(mode, modeSwitches[mode], mode == 2);
    });
    m_modeLock.setGroups({m_buttonGroup1});
    bindTable(bindingTable());
    m_slider5->setPartner(m_slider6);
    m_slider6->setPartner(m_slider5);
    m_spinBox5->setPartner(m_spinBox6);
    m_spinBox6->setPartner(m_spinBox5);
    m_slider9->setPartner(m_slider10);
    m_slider10->setPartner(m_slider9);
    m_spinBox9->setPartner(m_spinBox10);
    m_spinBox10->setPartner(m_spinBox9);
    for (CLimitSpinBox* limit : {m_spinBox5, m_spinBox6, m_spinBox9, m_spinBox10})
        limit->setScale(limitScale);
    connect(tabWidget, &QTabWidget::currentChanged, this, &CHyPropDlg::tabChanged);
    finishConstruction(deferLoad);
}

CHyPropDlg::~CHyPropDlg() = default;

PropBindingTable CHyPropDlg::bindingTable()
{
    return propBindingTable(hyBindings);
}

bool CHyPropDlg::deviceStateChanged(const QString& path, int state)
{
    if (ModeLockedPropDlg::deviceStateChanged(path, state))
        return true;
    showModeSwitch(state == int(OnlineState::Online));
    return false;
}

void CHyPropDlg::loadPrms(int parts)
{
    ModeLockedPropDlg::loadPrms(parts);
    showModeSwitch(isOnline());
}

void CHyPropDlg::showModeSwitch(bool online)
{
    for (int mode = 0; mode < 3; ++mode)
        m_pixmapValue1->addPixmap(mode, online ? modeSwitches[mode] : disabledSwitch, false);
    m_pixmapValue1->update();
}

void CHyPropDlg::refresh()
{
    // The Hy group's meter points of the preferences are the units of its
    // input and output voltages.
    applyUnitPreference(DocGuid::AnalogInMeterPoint[1], {m_spinBox1, m_spinBox2});
    applyUnitPreference(DocGuid::SpeakerOutMeterPoint[1], {m_spinBox3, m_spinBox7});
}
