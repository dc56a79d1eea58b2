#pragma once
// The property window of the GRx amplifiers (GR2x, GR6x, GR8x): six tabs
// ("General", "Limiter", "Input Alert", "Output Alert", "Input Signal Chain
// Check", "Output Signal Chain Check") over a "Please wait..." page that
// shows while the window reads the amplifier. Every control named in the
// series' binding table (GRxBindings.h) is bound to its parameter; the two
// calibration buttons are usable only while the amplifier is online. The
// impedance windows of the speaker outputs and of the pilot tones are limit
// pairs (Max never below Min); the project's GRx meter points choose the
// units of the input levels and of the speaker levels. The Limiter page holds
// an output voltage calculator whose result its "Apply" buttons write to a
// channel's voltage limiter threshold; "Change..." on the Output Signal Chain
// Check page picks the pilot tones' frequency type. The two calibration
// dialogs, made at their first opening and kept, bind their controls here
// (registerControl, loadControl): the window starts their measurement and
// writes the thresholds their results recommend.
//
// The binding table names the series' own component (amp mode, gain mode,
// sensitivities and the reference levels of the dBFS controls, the speaker
// outputs and the limiters) as component 2 of the control memory. Every
// model's description carries it as the "Limiter" memory's only component
// (GR8x the GR6x's), with the elements whose limits change with the bridged
// amp mode listed twice; seriesBinding converts the table's numbering to
// theirs. On an amplifier whose description lacks it those controls find no
// parameter and stay disabled.

#include "FamilyPropDlg.h"
#include "GuardedRun.h"

#include "ui_GRxPropDlg.h"

class CCalibrationByPilotToneDlg;
class CCalibrationByProgramSourceDlg;

class CGRxPropDlg : public FamilyPropDlg<Ui::CGRxPropDlg> {
    Q_OBJECT

public:
    CGRxPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags,
                bool deferLoad, const QString& model);
    ~CGRxPropDlg() override;

    // Whether the model's description carries the series' component in the
    // "Limiter" memory: every model of the series.
    [[nodiscard]] static bool hasLimiterMemory(const QString& model);
    // A binding of the table in the numbering of such a description; any
    // other binding as it is.
    static void seriesBinding(int& prmNo, int& prmIdHead, QString& address);

    bool deviceStateChanged(const QString& path, int state) override;
    void refresh() override;
    void loadPrms(int parts) override;

    // The control of the binding record `name` (made empty when there is
    // none); loading one such record alone, with the parts of loadPrms.
    void registerControl(const QString& name, QWidget* control);
    void loadControl(const QString& name, int parts);
    // A calibration dialog's controls of `table`, registered with `frame`
    // when it is a GRx window; any other object leaves them unregistered.
    static void registerControls(QObject* frame, const QWidget* dialog, const PropBindingTable& table);
    // One result turned into its two targets under the amplifier's path and
    // `prmNo`: a level (0 not measured) writes itself and sqrt(2) x level /
    // 2; an impedance (-1 not measured) twice itself, at most 2500, as the
    // maximum and half of it as the minimum, the minimum first when the new
    // maximum is below the current minimum. Values are held to the target's
    // range; a target the user may not change is skipped.
    void applyLevelResult(int srcPrmNo, int srcPrmIdHead, const QString& srcAddress, int prmNo, int prmIdHead,
                          const QString& first, const QString& second);
    void applyImpedanceResult(int srcPrmNo, int srcPrmIdHead, const QString& srcAddress, int prmNo, int prmIdHead,
                              const QString& maxAddress, const QString& minAddress);

    [[nodiscard]] CCalibrationByPilotToneDlg* pilotToneDlg() const { return m_pilotToneDlg; }
    [[nodiscard]] CCalibrationByProgramSourceDlg* programSourceDlg() const { return m_programSourceDlg; }

    // Answers the frequency change dialog instead of its modal loop (tests).
    void setFreqDialogRunner(const ModalRunner& runner) { m_freqDialogRunner = runner; }
    // The level the calculator found last, in dBu.
    [[nodiscard]] double outputLevel() const { return m_outputLevel; }

public slots:
    // Switching tabs reads and writes nothing.
    void tabChanged() {}
    // Asks for the pilot tones' frequency type and writes the one accepted,
    // once and as final; the document's notification shows it.
    void openFreqChangeDlg();
    // V = sqrt(P x R) from the calculator's inputs, shown in the speaker
    // output unit; inputs that are no numbers change nothing.
    void calcOutputVoltage();
    // The calculated level, in tenths of a dB, as if typed into the channel's
    // voltage limiter threshold.
    void applyChAThreshold();
    void applyChBThreshold();
    // An "Apply" is usable while its limiter is on and a result is shown.
    void applyButtonCheck();
    // The calibration dialogs, shown without waiting; their controls are
    // bound at the first opening and refreshed at every later one.
    void calibrationByPilotTone();
    void calibrationByProgramSource();
    // Asks the amplifier to start the measurement; a failed request changes
    // nothing.
    void startCalibrationByPilotTone();
    void startCalibrationByProgramSource();
    // The recommended thresholds of every measured result: pilot tones into
    // the Output Signal Chain Check settings, the program source into the
    // Output Alert impedance windows.
    void applyCalibrationByPilotTone();
    void applyCalibrationByProgramSource();

private:
    void enableCalibration(bool on);
    void applyThreshold(QWidget* threshold);
    // The records of a calibration dialog's table, made once.
    void bindCalibrationTable(const PropBindingTable& table);
    void loadCalibrationTable(const PropBindingTable& table, int parts);
    PrmBinding* findBinding(int prmNo, int prmIdHead, const QString& address);
    // One target of an apply, when the user may change it.
    void writeResult(int prmNo, int prmIdHead, const QString& address, int value);

    double m_outputLevel = 0;
    bool m_limiterMemory = false;
    CCalibrationByPilotToneDlg* m_pilotToneDlg = nullptr;
    CCalibrationByProgramSourceDlg* m_programSourceDlg = nullptr;
    ModalRunner m_freqDialogRunner;
};
