#include "FJPropDlg.h"

#include "OutputAlertUnit.h"

namespace {

// Object name and binding of every bound control, in binding order.
constexpr PropBindingRow fjBindings[] = {
    {"m_buttonGroup1", "1/1/_0_0_0_0_0_"}, {"m_buttonGroup2", "1/1/_0_0_1_0_0_"}, {"m_checkBox1", "1/1/_0_1_0_0_1_"},
    {"m_slider1", "1/1/_0_1_0_0_0_"},      {"m_spinBox1", "1/1/_0_1_0_0_0_"},     {"m_checkBox2", "1/1/_0_1_1_0_1_"},
    {"m_slider2", "1/1/_0_1_1_0_0_"},      {"m_spinBox2", "1/1/_0_1_1_0_0_"},     {"m_checkBox3", "1/1/_0_2_0_0_1_"},
    {"m_slider3", "1/1/_0_2_0_0_0_"},      {"m_spinBox3", "1/1/_0_2_0_0_0_"},     {"m_checkBox4", "1/1/_0_2_1_0_1_"},
    {"m_slider4", "1/1/_0_2_1_0_0_"},      {"m_spinBox4", "1/1/_0_2_1_0_0_"},
};

} // namespace

CFJPropDlg::CFJPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                       Qt::WindowFlags flags, bool deferLoad)
    : ModeLockedPropDlg(manager, path, parent, name, flags)
{
    setUpForm(QSize(500, 200));
    m_modeLock.setGroups({m_buttonGroup1, m_buttonGroup2});
    bindTable(bindingTable());
    connect(tabWidget, &QTabWidget::currentChanged, this, &CFJPropDlg::tabChanged);
    finishConstruction(deferLoad);
}

CFJPropDlg::~CFJPropDlg() = default;

PropBindingTable CFJPropDlg::bindingTable()
{
    return propBindingTable(fjBindings);
}

void CFJPropDlg::refresh()
{
    applyUnitPreference(outputAlertUnitKey(), {m_spinBox1, m_spinBox2, m_spinBox3, m_spinBox4});
}
