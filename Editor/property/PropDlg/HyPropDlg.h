#pragma once
// The property dialog of the Hy amplifiers (H7y, H9y, H6y) and, as
// CLMZPropDlg, of every LM-Z model: the output mode ("General"), the analog
// input alert thresholds ("Input Alert") and the speaker output and thermal
// alert thresholds ("Output Alert"), each control bound by the binding table.
//
// While the device is online the output mode is the device's: the radio
// buttons are locked and the picture shows the switch position; otherwise
// the user picks the mode and the picture shows the switch greyed. The
// impedance limits are kept in order in pairs (Max at or above Min); the
// input and output voltage thresholds show volts or dBu by two project
// preferences.

#include "FamilyPropDlg.h"

#include "ui_HyPropDlg.h"

class CHyPropDlg : public ModeLockedPropDlg<Ui::CHyPropDlg> {
    Q_OBJECT

public:
    CHyPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags,
               bool deferLoad);
    ~CHyPropDlg() override;

    // The rows in the order the dialog binds them.
    [[nodiscard]] static PropBindingTable bindingTable();

    bool deviceStateChanged(const QString& path, int state) override;
    void refresh() override;
    void loadPrms(int parts) override;

public slots:
    // Switching tabs reads and writes nothing.
    void tabChanged() {}

private:
    // The switch position pictures while online, the greyed switch else.
    void showModeSwitch(bool online);
};

// The LM-Z series' dialog is the Hy dialog, text for text.
class CLMZPropDlg : public CHyPropDlg {
public:
    using CHyPropDlg::CHyPropDlg;
};
