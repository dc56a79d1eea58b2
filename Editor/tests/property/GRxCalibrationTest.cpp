// The GRx window's two calibration dialogs on the shipped descriptions and
// databases through the real property manager: the thresholds they
// recommend, the window's writes of them, the tone settings they bind, and
// the dialogs kept between openings. GR6x carries the series' component (the
// Output Alert windows) in its "Limiter" memory.

#include "FormTexts.h"
#include "GRxPropDlgFixture.h"

#include "CalibrationByPilotToneDlg.h"
#include "CalibrationByProgramSourceDlg.h"
#include "CalibrationTexts.h"
#include "GRxPropDlg.h"
#include "MyMessageBox.h"

#include <QSignalSpy>

using namespace familytest;

namespace {

const QString kOhm(QChar(0x03A9));

class GRxCalibration : public GRxPropDlgs {
protected:
    CGRxPropDlg* openPilot(const QString& device = kGr6)
    {
        CGRxPropDlg* frame = open<CGRxPropDlg>(device);
        if (frame)
            frame->calibrationByPilotTone();
        return frame;
    }
    // The values written since recordWrites, in order, for the controls named.
    std::vector<std::pair<QString, int>> writesTo(const CPropDlg* frame, const QStringList& names)
    {
        std::vector<std::pair<QString, int>> found;
        for (const Written& w : written) {
            for (const QString& name : names) {
                if (sameId(w.id, idOf(frame, qPrintable(name))))
                    found.emplace_back(name, w.value);
            }
        }
        return found;
    }
    using Writes = std::vector<std::pair<QString, int>>;
};

} // namespace

TEST(GRxCalibrationTexts, ImpedanceWindowsAndThresholdLevels)
{
    using namespace CalibrationText;
    const struct {
        int impedance;
        QString max, min;
    } windows[] = {
        {-1, "*****" + kOhm, "*****" + kOhm},  {0, "0.0" + kOhm, "0.0" + kOhm},
        {3, "0.6" + kOhm, "0.1" + kOhm},       {80, "16.0" + kOhm, "4.0" + kOhm},
        {1250, "250.0" + kOhm, "62.5" + kOhm}, {1300, "250.0" + kOhm, "65.0" + kOhm},
    };
    for (const auto& c : windows) {
        EXPECT_EQ(impedanceText(c.impedance, true), c.max) << c.impedance;
        EXPECT_EQ(impedanceText(c.impedance, false), c.min) << c.impedance;
    }
    const struct {
        int level;
        QString volts, dbu, other;
    } levels[] = {
        {0, "****V", "****dBu", "****"}, {1, "0.0V", "-17.8dBu", ""}, {2, "0.1V", "-17.8dBu", ""},
        {100, "7.0V", "19.1dBu", ""},    {16, "1.1V", "3dBu", ""},    {2000, "141.4V", "22.2dBu", ""},
    };
    for (const auto& c : levels) {
        EXPECT_EQ(thresholdText(c.level, "V"), c.volts) << c.level;
        EXPECT_EQ(thresholdText(c.level, "dBu"), c.dbu) << c.level;
        EXPECT_EQ(thresholdText(c.level, ""), c.other) << c.level;
    }
}

// The pilot-tone apply turns each measured result into its two targets: the
// level and its threshold, the impedance window (capped as shown, the
// minimum first when the new maximum is below the current minimum); an
// unmeasured result writes nothing, a disabled target is skipped.
TEST_F(GRxCalibration, ThePilotToneApplyWritesEveryMeasuredResult)
{
    CGRxPropDlg* frame = openPilot();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->pilotToneDlg(), nullptr);
    const QStringList levelA = {"m_spinBox6_31", "m_spinBox6_51"};
    const QStringList highA = {"m_spinBox6_52", "m_spinBox6_53"};
    const QStringList lowA = {"m_spinBox6_62", "m_spinBox6_63"};
    const QStringList channelB = {"m_spinBox6_33", "m_spinBox6_81", "m_spinBox6_82",
                                  "m_spinBox6_83", "m_spinBox6_92", "m_spinBox6_93"};

    setValue(frame, "m_pLineEditResultChAHiFreqLevel", 100);
    recordWrites();
    frame->applyCalibrationByPilotTone();
    EXPECT_EQ(writesTo(frame, levelA), (Writes{{"m_spinBox6_31", 100}, {"m_spinBox6_51", 70}}));
    EXPECT_TRUE(writesTo(frame, highA + lowA + channelB).empty()) << "unmeasured impedances and CH B";

    const struct {
        int impedance;
        int currentMin, currentMax;
        Writes expected;
    } impedances[] = {
        {75, 0, 2500, {{"m_spinBox6_52", 150}, {"m_spinBox6_53", 37}}},
        {1, 0, 2500, {{"m_spinBox6_52", 2}, {"m_spinBox6_53", 0}}},
        {1300, 0, 2500, {{"m_spinBox6_52", 2500}, {"m_spinBox6_53", 650}}},
        {10, 40, 60, {{"m_spinBox6_53", 5}, {"m_spinBox6_52", 20}}},
        {100, 40, 60, {{"m_spinBox6_52", 200}, {"m_spinBox6_53", 50}}},
    };
    setValue(frame, "m_pLineEditResultChAHiFreqLevel", 0);
    for (const auto& c : impedances) {
        setValue(frame, "m_spinBox6_53", 0);
        setValue(frame, "m_spinBox6_52", c.currentMax);
        setValue(frame, "m_spinBox6_53", c.currentMin);
        setValue(frame, "m_pLineEditResultChAHiFreqImp", c.impedance);
        recordWrites();
        frame->applyCalibrationByPilotTone();
        EXPECT_EQ(writesTo(frame, highA), c.expected) << c.impedance;
        EXPECT_TRUE(writesTo(frame, levelA + lowA).empty()) << c.impedance;
    }

    // The threshold disabled: the level alone is written.
    setValue(frame, "m_pLineEditResultChAHiFreqImp", -1);
    setValue(frame, "m_pLineEditResultChAHiFreqLevel", 50);
    announceAccess(frame, "m_spinBox6_51", 1);
    recordWrites();
    frame->applyCalibrationByPilotTone();
    EXPECT_EQ(writesTo(frame, levelA), (Writes{{"m_spinBox6_31", 50}}));
}

// The program-source apply writes the Output Alert impedance windows of the
// series' component and nothing of the Output Signal Chain Check page.
TEST_F(GRxCalibration, TheProgramSourceApplyTouchesOnlyTheAlertWindows)
{
    CGRxPropDlg* frame = open<CGRxPropDlg>(kGr6);
    ASSERT_NE(frame, nullptr);
    frame->calibrationByProgramSource();
    CCalibrationByProgramSourceDlg* dialog = frame->programSourceDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->m_pButtonOK->isEnabled());
    EXPECT_EQ(dialog->m_pLineEditMaxChBImp->text(), "*****" + kOhm);
    setValue(frame, "m_pLineEditChBResImp", 80);
    EXPECT_TRUE(dialog->m_pButtonOK->isEnabled());
    EXPECT_EQ(dialog->m_pLineEditMaxChBImp->text(), "16.0" + kOhm);
    EXPECT_EQ(dialog->m_pLineEditMinChBImp->text(), "4.0" + kOhm);
    EXPECT_EQ(dialog->m_pLineEditMaxChAImp->text(), "*****" + kOhm);

    recordWrites();
    QStringList outputCheck;
    for (QSpinBox* spin : frame->tabOutputCheck->findChildren<QSpinBox*>())
        outputCheck << spin->objectName();
    dialog->m_pButtonOK->click();
    EXPECT_EQ(writesTo(frame, {"m_spinBox4_23", "m_spinBox4_24", "m_spinBox4_33", "m_spinBox4_34"}),
              (Writes{{"m_spinBox4_33", 160}, {"m_spinBox4_34", 40}}));
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(writesTo(frame, outputCheck).empty());
    EXPECT_TRUE(dialog->isHidden());
}

// "OK" is off until the first result and emits apply before it closes; only
// the measured channel is written. Cancel writes nothing, and reopening
// shows the same dialog with the values the document holds, parsing no
// binding again.
TEST_F(GRxCalibration, ThePilotToneDialogAppliesOnOkAndIsKept)
{
    CGRxPropDlg* frame = openPilot();
    ASSERT_NE(frame, nullptr);
    CCalibrationByPilotToneDlg* dialog = frame->pilotToneDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->m_pButtonOK->isEnabled());
    for (QLineEdit* threshold : {dialog->m_pLineEditThChAHiFreqLevel, dialog->m_pLineEditThChBLoFreqLevel})
        EXPECT_TRUE(threshold->text().startsWith("****")) << qPrintable(threshold->text());
    EXPECT_EQ(dialog->m_pLineEditMinChALoFreqImp->text(), "*****" + kOhm);

    setValue(frame, "m_pLineEditResultChBLoFreqImp", 75);
    EXPECT_TRUE(dialog->m_pButtonOK->isEnabled());
    EXPECT_EQ(dialog->m_pLineEditMaxChBLoFreqImp->text(), "15.0" + kOhm);

    bool visibleAtApply = false;
    QObject::connect(dialog, &CCalibrationByPilotToneDlg::emitApply, [&] { visibleAtApply = dialog->isVisible(); });
    QSignalSpy accepted(dialog, &QDialog::accepted);
    recordWrites();
    dialog->m_pButtonOK->click();
    EXPECT_TRUE(visibleAtApply);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(writesTo(frame, {"m_spinBox6_92", "m_spinBox6_93"}),
              (Writes{{"m_spinBox6_92", 150}, {"m_spinBox6_93", 37}}));
    EXPECT_EQ(written.size(), 2u) << "only CH B's low tone";

    const int records = frame->bindings().size();
    frame->calibrationByPilotTone();
    setValue(frame, "m_pLineEditResultChBLoFreqImp", 1300);
    recordWrites();
    dialog->m_pButtonCancel->click();
    EXPECT_TRUE(written.empty());
    frame->calibrationByPilotTone();
    EXPECT_EQ(frame->pilotToneDlg(), dialog);
    EXPECT_EQ(frame->bindings().size(), records);
    EXPECT_EQ(dialog->m_pLineEditMaxChBLoFreqImp->text(), "250.0" + kOhm);
    dialog->hide();
}

// The tone settings are written at once: the low tone asks first and No
// writes nothing, Yes stays written when the dialog is cancelled; the
// "Speaker Output" switches the four
// thresholds, not the measured values.
TEST_F(GRxCalibration, ToneSettingsAreWrittenAtOnceAndTheUnitSwitchesTheThresholds)
{
    CGRxPropDlg* frame = openPilot();
    ASSERT_NE(frame, nullptr);
    CCalibrationByPilotToneDlg* dialog = frame->pilotToneDlg();
    ASSERT_NE(dialog, nullptr);
    bool asked = false;
    recordWrites();
    answerNextBox(MyButton::No, &asked);
    dialog->m_pCheckBoxChALoFreq->click();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dialog->m_pCheckBoxChALoFreq->isChecked());
    EXPECT_TRUE(written.empty());
    answerNextBox(MyButton::Yes, &asked);
    dialog->m_pCheckBoxChBLoFreq->click();
    EXPECT_TRUE(asked);
    dialog->m_pButtonCancel->click();
    EXPECT_EQ(value(frame, "m_pCheckBoxChBLoFreq"), 1);
    dialog->m_pCheckBoxChAHiFreq->click();
    EXPECT_EQ(value(frame, "m_pCheckBoxChAHiFreq"), 1);

    setValue(frame, "m_pLineEditResultChAHiFreqLevel", 100);
    setValue(frame, "m_pLineEditResultChBLoFreqLevel", 16);
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 0);
    EXPECT_EQ(dialog->m_pLineEditThChAHiFreqLevel->text(), "7.0V");
    EXPECT_EQ(dialog->m_pLineEditThChBLoFreqLevel->text(), "1.1V");
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 1);
    EXPECT_EQ(dialog->m_pLineEditThChAHiFreqLevel->text(), "19.1dBu");
    EXPECT_EQ(dialog->m_pLineEditThChBLoFreqLevel->text(), "3dBu");
    EXPECT_EQ(dialog->m_pLineEditThChALoFreqLevel->text(), "****dBu");
    EXPECT_EQ(value(frame, "m_pLineEditResultChAHiFreqLevel"), 100);
}

// A parent that is no GRx window gets no controls: the window finds none to
// fill and the dialog's windows stay empty.
TEST_F(GRxCalibration, AnotherParentLeavesTheControlsUnregistered)
{
    CGRxPropDlg* frame = open<CGRxPropDlg>(kGr6);
    ASSERT_NE(frame, nullptr);
    QWidget other;
    CCalibrationByProgramSourceDlg dialog(&other, nullptr, true, Qt::Dialog);
    dialog.registerControls(&other);
    dialog.registerControls(nullptr);
    EXPECT_FALSE(frame->bindings().contains("m_pLineEditChAResImp"));
    frame->registerControl("m_pLineEditChAResImp", nullptr);
    frame->loadControl("m_pLineEditChAResImp", PropParts::All);
    EXPECT_TRUE(dialog.m_pLineEditMaxChAImp->text().isEmpty());
}

// Both dialogs as the user sees them, with their forms' texts.
TEST_F(GRxCalibration, Pictures)
{
    CGRxPropDlg* frame = openPilot(kGr2);
    ASSERT_NE(frame, nullptr);
    frame->calibrationByProgramSource();
    // Before any binding fills them, the texts are the forms'.
    CCalibrationByPilotToneDlg pilot(nullptr, nullptr, true, Qt::Dialog);
    CCalibrationByProgramSourceDlg program(nullptr, nullptr, true, Qt::Dialog);
    EXPECT_TRUE(textsAreTheForms(pilot, formTexts<Ui::CCalibrationByPilotToneDlg>(), {}));
    EXPECT_TRUE(textsAreTheForms(program, formTexts<Ui::CCalibrationByProgramSourceDlg>(), {}));
    EXPECT_EQ(frame->pilotToneDlg()->font().family(), "Sorvek PJN8 Expanded");
    EXPECT_EQ(frame->pilotToneDlg()->m_pCheckBoxChALoFreq->m_message.count('\n'), 4);
    const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (QDialog* dialog :
         {static_cast<QDialog*>(frame->pilotToneDlg()), static_cast<QDialog*>(frame->programSourceDlg())}) {
        for (int round = 0; round < kLayoutDepth; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(dialog->grab().save(folder + "/" + dialog->objectName() + ".png"));
        dialog->hide();
    }
}
