#pragma once
// The pilot-tone calibration of a GRx amplifier: per channel and tone the
// level and speaker impedance the amplifier detects, with the detection
// threshold and impedance window they recommend. Its tone settings and
// measured values are bound controls of the property window that opens it
// (CGRxPropDlg), which reads, writes and refreshes them; the dialog only
// computes the recommendations, asks the window to start the measurement
// (emitCalibrationStart) and, on "OK", to write them (emitApply, before it
// closes).
//
// GUI thread only.

#include "FormDialog.h"
#include "PropDlg.h"

#include "ui_CalibrationByPilotToneDlg.h"

class CCalibrationByPilotToneDlg : public FormDialog<Ui::CCalibrationByPilotToneDlg> {
    Q_OBJECT
public:
    CCalibrationByPilotToneDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags);
    ~CCalibrationByPilotToneDlg() override;

    // The bound controls: object name and binding text, in load order.
    [[nodiscard]] static PropBindingTable controlTable();
    // Hands every bound control to `frame` when it is a GRx property window;
    // any other object leaves them unregistered.
    void registerControls(QObject* frame);
    // The level unit (0 volts, 1 dBu) of the four detected levels; the
    // thresholds follow.
    void setLevelUnit(int unit);

signals:
    void emitCalibrationStart();
    void emitApply();

protected slots:
    void calcImpChAHi();
    void calcImpChALo();
    void calcImpChBHi();
    void calcImpChBLo();
    void calcLevelChAHi();
    void calcLevelChALo();
    void calcLevelChBHi();
    void calcLevelChBLo();

private:
    void calcImp(const CBaseLineEdit* impedance, QLineEdit* max, QLineEdit* min);
    void calcLevel(const CBaseLineEdit* level, QLineEdit* threshold);
    void updateOk();
};
