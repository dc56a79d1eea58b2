#include "DWPropDlg.h"

#include "OutputAlertUnit.h"

namespace {

// Object name and binding of every bound control, in binding order.
constexpr PropBindingRow dwBindings[] = {
    {"m_buttonGroup1", "1/1/_0_0_0_0_0_"}, {"m_checkBox1", "1/1/_0_1_0_0_1_"}, {"m_slider1", "1/1/_0_1_0_0_0_"},
    {"m_spinBox1", "1/1/_0_1_0_0_0_"},     {"m_checkBox2", "1/1/_0_1_1_0_1_"}, {"m_slider2", "1/1/_0_1_1_0_0_"},
    {"m_spinBox2", "1/1/_0_1_1_0_0_"},
};

} // namespace

CDWPropDlg::CDWPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                       Qt::WindowFlags flags, bool deferLoad)
    : ModeLockedPropDlg(manager, path, parent, name, flags)
{
    setUpForm(QSize(500, 200));
    m_modeLock.setGroups({m_buttonGroup1});
    bindTable(bindingTable());
    connect(tabWidget, &QTabWidget::currentChanged, this, &CDWPropDlg::tabChanged);
    finishConstruction(deferLoad);
}

CDWPropDlg::~CDWPropDlg() = default;

PropBindingTable CDWPropDlg::bindingTable()
{
    return propBindingTable(dwBindings);
}

void CDWPropDlg::refresh()
{
    applyUnitPreference(outputAlertUnitKey(), {m_spinBox1, m_spinBox2});
}
