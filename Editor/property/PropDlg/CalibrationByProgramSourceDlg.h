#pragma once
// The program-source calibration of a GRx amplifier: per channel the speaker
// impedance the amplifier detects while it plays its ordinary signal, with
// the impedance window it recommends. The two measured values are bound
// controls of the property window that opens it (CGRxPropDlg); the dialog
// computes the windows, asks the window to start the measurement
// (emitCalibrationStart) and, on "OK", to write them (emitApply, before it
// closes).
//
// GUI thread only.

#include "FormDialog.h"
#include "PropDlg.h"

#include "ui_CalibrationByProgramSourceDlg.h"

class CCalibrationByProgramSourceDlg : public FormDialog<Ui::CCalibrationByProgramSourceDlg> {
    Q_OBJECT
public:
    CCalibrationByProgramSourceDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags);
    ~CCalibrationByProgramSourceDlg() override;

    // The bound controls: object name and binding text, in load order.
    [[nodiscard]] static PropBindingTable controlTable();
    // Hands both line edits to `frame` when it is a GRx property window; any
    // other object leaves them unregistered.
    void registerControls(QObject* frame);

signals:
    void emitCalibrationStart();
    void emitApply();

protected slots:
    void calcImpChA();
    void calcImpChB();

private:
    void calcImp(const CBaseLineEdit* impedance, QLineEdit* max, QLineEdit* min);
};
