#pragma once
// The property dialog of the two-channel DW amplifiers: the output mode ("General"),
// which the user sets to match the switch on the amplifier (these series do
// not report it), and the speaker output voltage alert thresholds per
// channel ("Output Alert"), each control bound by the binding table. The
// output mode is locked while the device is online; the thresholds show
// volts or dBu by a project preference.

#include "FamilyPropDlg.h"

#include "ui_DWPropDlg.h"

class CDWPropDlg : public ModeLockedPropDlg<Ui::CDWPropDlg> {
    Q_OBJECT

public:
    CDWPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags,
               bool deferLoad);
    ~CDWPropDlg() override;

    // The rows in the order the dialog binds them.
    [[nodiscard]] static PropBindingTable bindingTable();

    void refresh() override;

public slots:
    // Switching tabs reads and writes nothing.
    void tabChanged() {}
};
