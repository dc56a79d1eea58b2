#pragma once
// The property dialog of the two-channel QN amplifiers: one page, the
// speaker output voltage alert thresholds per channel ("Output Alert"),
// each control bound by the binding table. No output mode, so the device's
// online state changes nothing here; the thresholds show volts or dBu by a
// project preference.

#include "FamilyPropDlg.h"

#include "ui_QNPropDlg.h"

class CQNPropDlg : public FamilyPropDlg<Ui::CQNPropDlg> {
    Q_OBJECT

public:
    CQNPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags,
               bool deferLoad);
    ~CQNPropDlg() override;

    // The rows in the order the dialog binds them.
    [[nodiscard]] static PropBindingTable bindingTable();

    void refresh() override;
};
