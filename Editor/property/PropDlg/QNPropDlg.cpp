/*
 * Builds the QN page from its form, a fixed binding table and a possibly deferred load, and on
 * refresh applies the output alert unit preference to both threshold spin boxes.
 */
#include "QNPropDlg.h"

#include "OutputAlertUnit.h"

namespace {

// Object name and binding of every bound control, in binding order.
constexpr PropBindingRow qnBindings[] = {
    {"m_checkBox1", "1/1/_0_0_0_0_1_"}, {"m_slider1", "1/1/_0_0_0_0_0_"}, {"m_spinBox1", "1/1/_0_0_0_0_0_"},
    {"m_checkBox2", "1/1/_0_0_1_0_1_"}, {"m_slider2", "1/1/_0_0_1_0_0_"}, {"m_spinBox2", "1/1/_0_0_1_0_0_"},
};

} // namespace

CQNPropDlg::CQNPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name,
                       Qt::WindowFlags flags, bool deferLoad)
    : FamilyPropDlg(manager, path, parent, name, flags)
{
    setUpForm(QSize(500, 200));
    // The rows name widgets of the form, so binding has to follow setUpForm.
    bindTable(bindingTable());
    finishConstruction(deferLoad);
}

CQNPropDlg::~CQNPropDlg() = default;

PropBindingTable CQNPropDlg::bindingTable()
{
    return propBindingTable(qnBindings);
}

void CQNPropDlg::refresh()
{
    applyUnitPreference(outputAlertUnitKey(), {m_spinBox1, m_spinBox2});
}
