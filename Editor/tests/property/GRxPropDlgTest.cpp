// The GRx property window on the shipped descriptions and databases through
// the real property manager: its frame (tabs, waiting page, deferred load,
// calibration buttons, unit preferences), its six pages and their writes,
// the output voltage calculator and the frequency type change. Every model
// carries the series' own component in its "Limiter" memory.

#include "FolderFunctions.h"
#include "FormTexts.h"
#include "GRxPropDlgFixture.h"

#include "GRxBindings.h"
#include "GRxPropDlg.h"
#include "GRxValidators.h"
#include "KXEFreqChangeDlg.h"
#include "MyMessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace familytest;

// Every model opens the window by the "AmpProp" request, loaded before it is
// shown, its tabs in page order; every row of the table is bound to its
// control, and the series' component is where the model keeps it.
TEST_F(GRxPropDlgs, EveryModelOpensTheWindowWithItsTabsAndBindings)
{
    const QStringList tabs = {
        "General", "Limiter", "Input Alert", "Output Alert", "Input Signal Chain Check", "Output Signal Chain Check"};
    for (const QString& device : {kGr2, kGr6, kGr8}) {
        CGRxPropDlg* dialog = open<CGRxPropDlg>(device, 1);
        ASSERT_NE(dialog, nullptr) << qPrintable(device);
        EXPECT_TRUE(dialog->isReady());
        EXPECT_EQ(dialog->widgetStack->currentWidget(), dialog->tabWidget);
        QStringList shown;
        for (int i = 0; i < dialog->tabWidget->count(); ++i)
            shown << dialog->tabWidget->tabText(i);
        EXPECT_EQ(shown, tabs);
        EXPECT_EQ(dialog->currentPage(), 1);
        EXPECT_EQ(dialog->tabWidget->currentWidget(), dialog->tabLimiter);
        EXPECT_EQ(dialog->objectName(), "CGRxPropDlg");

        ASSERT_EQ(grxBindingTable().count, 249u);
        for (const PropBindingRow& r : grxBindingTable()) {
            const QString name = QString::fromLatin1(r.objectName);
            ASSERT_TRUE(dialog->bindings().contains(name)) << r.objectName;
            EXPECT_NE(dialog->bindings().value(name).control, nullptr) << r.objectName;
            EXPECT_EQ(dialog->bindings().value(name).control, dialog->findChild<QWidget*>(name)) << r.objectName;
        }
    }
    // The reference level and the amp gain of CH A: every model reads them
    // from its "Limiter" memory.
    for (const QString& device : {kGr2, kGr6, kGr8}) {
        SCOPED_TRACE(device.toStdString());
        auto* dialog = open<CGRxPropDlg>(device);
        const PrmBinding gain = dialog->bindings().value("m_spinBox1_31");
        EXPECT_EQ(gain.prmNo, 5);
        EXPECT_EQ(gain.prmIdHead, 1);
        EXPECT_EQ(gain.address, "_0_1_0_0_1_");
        EXPECT_NE(gain.valueType, 0);
        EXPECT_EQ(dialog->m_spinBox2_11->offset(), 118) << "the default of the limiter memory's maximum input";
    }

    // The speaker output elements follow the normal copies of the pairs.
    int prmNo = 1, head = 2;
    QString address = QStringLiteral("_0_4_1_0_2_");
    CGRxPropDlg::seriesBinding(prmNo, head, address);
    EXPECT_EQ(std::tuple(prmNo, head, address), std::tuple(5, 1, QStringLiteral("_0_7_1_0_2_")));
    prmNo = 1, head = 1, address = QStringLiteral("_0_4_1_0_2_");
    CGRxPropDlg::seriesBinding(prmNo, head, address);
    EXPECT_EQ(std::tuple(prmNo, head, address), std::tuple(1, 1, QStringLiteral("_0_4_1_0_2_")));
}

// Every GRx model of the shipped Devices folder: each row of the binding
// table, and each reference level behind a dBFS control, names a parameter
// the model's memories hold, and the window loads it.
TEST_F(GRxPropDlgs, EveryShippedModelBindsEveryRow)
{
    const QDir shipped(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices");
    QStringList models;
    for (const QString& name : shipped.entryList(QDir::Files, QDir::Name)) {
        if (isModelDescriptionName(name) && CPropertyMng::familyOf(name) == PropFamily::GRx)
            models << name;
    }
    for (const char* model : {"GR2x", "GR6x", "GR8x"})
        ASSERT_TRUE(models.contains(QLatin1String(model))) << model;
    int added = 0;
    for (const QString& model : models) {
        SCOPED_TRACE(model.toStdString());
        const QString device = QStringLiteral("{D2000000-0000-4000-8000-0000000001%1}").arg(++added, 2, 10, QChar('0'));
        ASSERT_EQ(addDevice(device, model), S_OK);
        auto* dialog = open<CGRxPropDlg>(device);
        ASSERT_NE(dialog, nullptr);
        for (const PropBindingRow& row : grxBindingTable()) {
            SCOPED_TRACE(row.objectName);
            const PrmBinding binding = dialog->bindings().value(QString::fromLatin1(row.objectName));
            KXPrmInfo held;
            EXPECT_TRUE(record(dialog, row.objectName, held))
                << binding.prmNo << "/" << binding.prmIdHead << "/" << qPrintable(binding.address);
            EXPECT_NE(binding.valueType, 0) << "loaded";
            if (binding.offsetLink) {
                KXPrmInfo reference;
                EXPECT_TRUE(record(dialog, row.objectName, reference, true));
            }
        }
    }
}

// Built with the deferred flag the window shows only "Please wait..." and
// takes no change until its load has run.
TEST_F(GRxPropDlgs, TheDeferredWindowWaitsForItsLoad)
{
    const QString path = ampPath(kGr2);
    auto dialog = std::make_unique<CGRxPropDlg>(pm, path, nullptr, nullptr, CPropertyMng::dialogWindowFlags(), true,
                                                QStringLiteral("GR2x"));
    EXPECT_FALSE(dialog->isReady());
    EXPECT_EQ(dialog->widgetStack->currentWidget(), dialog->waitLabel);
    EXPECT_EQ(dialog->waitLabel->text(), "Please wait...");
    const int before = value(dialog.get(), "m_checkBox1_11");
    dialog->m_checkBox1_11->setChecked(before == 0);
    EXPECT_EQ(value(dialog.get(), "m_checkBox1_11"), before) << "no write before the load";
    QCoreApplication::sendPostedEvents(dialog.get());
    EXPECT_TRUE(dialog->isReady());
    EXPECT_EQ(dialog->widgetStack->currentWidget(), dialog->tabWidget);
    EXPECT_EQ(dialog->m_checkBox1_11->isChecked(), before != 0) << "the load shows the document's value";
}

// The calibration buttons: off after a load while offline, on with the
// window's own amplifier online, untouched by another amplifier's state.
TEST_F(GRxPropDlgs, TheCalibrationButtonsFollowTheAmplifiersOwnState)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    const auto both = [dialog](bool on) {
        return dialog->buttonCalibrationPilotTone->isEnabled() == on
               && dialog->buttonCalibrationProgramSource->isEnabled() == on;
    };
    EXPECT_TRUE(both(false));
    setState(kGr8, kOnline);
    EXPECT_TRUE(both(true));
    setState(kGr2, kOffline);
    EXPECT_TRUE(both(true)) << "another amplifier's state";
    QCoreApplication::postEvent(dialog, new QEvent(QEvent::Type(PropEvent::Reload)));
    QCoreApplication::sendPostedEvents(dialog);
    EXPECT_TRUE(both(true)) << "a load while online leaves them";
    setState(kGr8, kOffline);
    EXPECT_TRUE(both(false));
}

// The radio groups write the id of the chosen button; "Override Channel
// Link" in the redundant-mode frame writes only its own parameter (which the
// component holds unless the mode is "Override").
TEST_F(GRxPropDlgs, TheGeneralPageWritesItsChoices)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    setValue(dialog, "m_buttonGroup1_11", 2);
    const int mode = value(dialog, "m_buttonGroup1_11");
    QAbstractButton* selected = dialog->m_buttonGroup1_11->buttons()->checkedButton();
    EXPECT_EQ(dialog->m_buttonGroup1_11->buttons()->buttons().size(), 3) << "the check box is no choice";
    const int link = value(dialog, "m_checkBox1_01");
    dialog->m_checkBox1_01->click();
    EXPECT_EQ(value(dialog, "m_checkBox1_01"), 1 - link);
    dialog->m_checkBox1_01->click();
    EXPECT_EQ(value(dialog, "m_checkBox1_01"), link);
    EXPECT_EQ(value(dialog, "m_buttonGroup1_11"), mode);
    EXPECT_EQ(dialog->m_buttonGroup1_11->buttons()->checkedButton(), selected);

    const struct {
        QAbstractButton* button;
        const char* group;
        int written;
    } clicks[] = {
        {dialog->radioLinkOn, "m_buttonGroup1_21", 1},          {dialog->radioLinkOff, "m_buttonGroup1_21", 0},
        {dialog->m_radioButton1_43, "m_buttonGroup1_41", 2},    {dialog->m_radioButton1_42, "m_buttonGroup1_41", 1},
        {dialog->radioRedundantBackup, "m_buttonGroup1_11", 1},
    };
    for (const auto& c : clicks) {
        c.button->click();
        EXPECT_EQ(value(dialog, c.group), c.written) << qPrintable(c.button->text());
    }
    setValue(dialog, "m_buttonGroup1_21", 1);
    EXPECT_TRUE(dialog->radioLinkOn->isChecked()) << "1 selects Link ON";
}

// The override thresholds show their dBFS value against the channel's
// reference level, the limiter memory's maximum input (+11.8 dBu by default).
TEST_F(GRxPropDlgs, TheOverrideThresholdShowsDbuAndVoltsByTheReference)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    setValue(dialog, "m_spinBox1_11", -100);
    EXPECT_EQ(dialog->m_slider1_11->value(), -100);
    const struct {
        DWORD preference;
        const char* threshold;
        const char* thresholdUnit;
    } cases[] = {{1, "1.8", "dBu"}, {0, "953m", "V"}, {2, "-10.0", "dBFS"}};
    for (const auto& c : cases) {
        setPreference(DocGuid::AnalogInMeterPoint[0], c.preference);
        EXPECT_EQ(dialog->m_spinBox1_11->cleanText(), c.threshold) << c.preference;
        EXPECT_EQ(dialog->m_spinBox1_11->suffix().trimmed(), c.thresholdUnit) << c.preference;
    }
    // On dBFS the sensitivities stay in dBu.
    auto* gr2 = open<CGRxPropDlg>(kGr2);
    EXPECT_EQ(gr2->m_spinBox1_32->suffix().trimmed(), "dBu");
    EXPECT_EQ(gr2->m_spinBox1_13->suffix().trimmed(), "dBFS");
}

// The redundant mode's access state: read only takes just its three radios;
// hidden takes the whole frame.
TEST_F(GRxPropDlgs, TheRedundantModeAccessGovernsOnlyItsRadiosOrTheWholeFrame)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    // "Override": the component holds none of the frame's controls.
    setValue(dialog, "m_buttonGroup1_11", 2);
    announceAccess(dialog, "m_buttonGroup1_11", 1);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1_11, false));
    EXPECT_TRUE(dialog->m_checkBox1_01->isEnabled());
    EXPECT_TRUE(dialog->m_spinBox1_11->isEnabled());
    EXPECT_TRUE(dialog->m_buttonGroup1_11->isEnabled()) << "the frame itself";
    announceAccess(dialog, "m_buttonGroup1_11", 0);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1_11, true));
    announceAccess(dialog, "m_buttonGroup1_11", 2);
    EXPECT_FALSE(dialog->m_buttonGroup1_11->isVisible());
    EXPECT_FALSE(dialog->m_checkBox1_01->isVisible());
    EXPECT_TRUE(dialog->m_checkBox1_11->isVisible()) << "Auto Return is outside the frame";
    dialog->hide();
}

// Input Alert: a channel switch writes its own parameter alone, the volts
// unit reaches only the analog thresholds, and a dBu level typed in is
// stored in dBFS.
TEST_F(GRxPropDlgs, TheInputAlertPageWritesOnlyTheControlsOwnParameter)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(value(dialog, "m_checkBox2_33"), 0);
    recordWrites();
    dialog->m_checkBox2_33->click();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(sameId(written[0].id, idOf(dialog, "m_checkBox2_33")));
    EXPECT_EQ(written[0].value, 1);
    EXPECT_EQ(dialog->bindings().value("m_checkBox2_33").address, "_0_3_2_0_1_");
    EXPECT_TRUE(dialog->m_slider2_33->isEnabled()) << "the switch does not govern its threshold";

    const QString slotUnit = dialog->m_spinBox2_21->suffix();
    const QString slotText = dialog->m_spinBox2_21->cleanText();
    setPreference(DocGuid::AnalogInMeterPoint[0], 0);
    EXPECT_EQ(dialog->m_spinBox2_11->suffix().trimmed(), "V");
    EXPECT_EQ(dialog->m_spinBox2_13->suffix().trimmed(), "V");
    EXPECT_EQ(dialog->m_spinBox2_21->suffix(), slotUnit);
    EXPECT_EQ(dialog->m_spinBox2_21->cleanText(), slotText);

    setPreference(DocGuid::AnalogInMeterPoint[0], 1);
    dialog->m_spinBox2_11->selectAll();
    QTest::keyClicks(dialog->m_spinBox2_11, "4.0");
    QTest::keyClick(dialog->m_spinBox2_11, Qt::Key_Return);
    EXPECT_EQ(value(dialog, "m_spinBox2_11"), -78) << "4.0 dBu below the reference of +11.8 dBu";
    EXPECT_EQ(dialog->m_slider2_11->value(), -78);
}

// A monitoring box governs its threshold, detected level and interval: off
// as loaded at 0, on (and 1 written) when the user checks it. The access
// state of a control inside it does not undo that.
TEST_F(GRxPropDlgs, AMonitoringBoxGovernsItsControls)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(value(dialog, "m_groupBox3_30"), 0);
    QWidget* const inside[] = {dialog->m_slider3_21, dialog->m_spinBox3_21, dialog->m_lineEdit3_21,
                               dialog->m_slider3_22, dialog->m_spinBox3_22};
    for (QWidget* control : inside)
        EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
    announceAccess(dialog, "m_spinBox3_22", 0);
    EXPECT_FALSE(dialog->m_spinBox3_22->isEnabled()) << "editable, but inside a box that is off";

    recordWrites();
    dialog->m_groupBox3_30->setChecked(true);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(sameId(written[0].id, idOf(dialog, "m_groupBox3_30")));
    EXPECT_EQ(written[0].value, 1);
    for (QWidget* control : inside)
        EXPECT_TRUE(control->isEnabled()) << qPrintable(control->objectName());
    EXPECT_FALSE(dialog->m_spinBox3_52->isEnabled()) << "CH B's notch filter is still off";
    EXPECT_TRUE(dialog->m_lineEdit3_21->isReadOnly());
    EXPECT_FALSE(dialog->m_lineEdit3_21->dragEnabled());
}

// A detected level at the bottom of its range is the device's "-INFINITY":
// the infinity sign in dBFS and dBu, 0 in volts; a level above it is shown
// against the channel's reference level. The slot inputs show the device's
// text and unit whatever the preference.
TEST_F(GRxPropDlgs, DetectedLevelsShowInfinityAndFollowTheAnalogUnit)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    const QString minusInfinity = QStringLiteral("-") + QChar(0x221E);
    const struct {
        DWORD preference;
        QString analog;
    } cases[] = {{2, minusInfinity + "dBFS"}, {1, minusInfinity + "dBu"}, {0, QStringLiteral("0V")}};
    for (const auto& c : cases) {
        setPreference(DocGuid::AnalogInMeterPoint[0], c.preference);
        EXPECT_EQ(dialog->m_lineEdit3_21->text(), c.analog) << c.preference;
        EXPECT_EQ(dialog->m_lineEdit3_41->text(), c.analog) << c.preference;
        EXPECT_EQ(dialog->m_lineEdit3_71->text(), minusInfinity + "dBFS") << c.preference;
    }
    setValue(dialog, "m_lineEdit3_21", -100);
    setPreference(DocGuid::AnalogInMeterPoint[0], 1);
    EXPECT_EQ(dialog->m_lineEdit3_21->text(), "1.8dBu") << "-10.0 dBFS over +11.8 dBu";
    EXPECT_EQ(dialog->m_lineEdit3_41->text(), minusInfinity + "dBu");
}

// Typed Q values select the next table value upward; typed frequencies are
// whole hertz, "k" meaning kilohertz.
TEST_F(GRxPropDlgs, TypedQAndFrequencySelectTheirValues)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    dialog->m_groupBox3_31->setChecked(true);
    const struct {
        const char* typed;
        int index;
        const char* shown;
    } qs[] = {{"10.2", 31, "10.5"}, {"100", 0, "63"}, {"0.05", 112, "0.1"}, {"63", 0, "63"}};
    for (const auto& q : qs) {
        type(dialog->m_spinBox3_32, QString::fromLatin1(q.typed));
        EXPECT_EQ(value(dialog, "m_spinBox3_32"), q.index) << q.typed;
        EXPECT_EQ(dialog->m_spinBox3_32->cleanText(), q.shown) << q.typed;
        EXPECT_EQ(dialog->m_slider3_32->value(), q.index) << q.typed;
    }
    // 2.5 is cut to 2 Hz, which the database's range (from 5 Hz) holds at
    // its bottom.
    const struct {
        const char* typed;
        int hertz;
        const char* shown;
    } frequencies[] = {
        {"2k", 2000, "2.000k"}, {"20.7", 20, "20"}, {"2.5", 5, "5"}, {"1.5k", 1500, "1.500k"}, {"800", 800, "800"}};
    for (const auto& f : frequencies) {
        type(dialog->m_spinBox3_81, QString::fromLatin1(f.typed));
        EXPECT_EQ(value(dialog, "m_spinBox3_81"), f.hertz) << f.typed;
        EXPECT_EQ(dialog->m_spinBox3_81->cleanText(), f.shown) << f.typed;
        EXPECT_EQ(dialog->m_slider3_81->value(), f.hertz) << f.typed;
    }
}

// An impedance window's Max never goes below its Min nor Min above Max, in
// the spin boxes and the sliders; the clamped value is the one written.
TEST_F(GRxPropDlgs, TheImpedanceWindowKeepsMaxAboveMin)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->bindings().value("m_spinBox4_23").prmNo, 5) << "the speaker output of the limiter memory";
    setValue(dialog, "m_spinBox4_24", 40);
    EXPECT_EQ(dialog->m_spinBox4_24->cleanText(), "4.0");
    EXPECT_EQ(dialog->m_spinBox4_24->suffix(), QString(QChar(0x03A9)));
    type(dialog->m_spinBox4_23, "3.5");
    EXPECT_EQ(dialog->m_spinBox4_23->cleanText(), "4.0");
    EXPECT_EQ(value(dialog, "m_spinBox4_23"), 40);
    EXPECT_EQ(read(kGr2, "5/1/_0_7_0_0_0_"), 40) << "the normal element of the impedance pair";

    setValue(dialog, "m_slider4_33", 100);
    setValue(dialog, "m_slider4_34", 50);
    dialog->m_slider4_34->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(dialog->m_slider4_34->value(), 100) << "the Min slider stops at the Max slider";
    EXPECT_EQ(value(dialog, "m_slider4_34"), 100);
    dialog->m_slider4_33->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(dialog->m_slider4_33->value(), 100);
    EXPECT_EQ(dialog->m_spinBox4_33->value(), 100) << "its spin box follows the written value";
}

// The thermal thresholds snap every value they are given to the step, the
// half step (in whole numbers) going up.
TEST_F(GRxPropDlgs, ThermalThresholdsSnapToTheirStep)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_spinBox4_51->singleStep(), 5) << "the database's step";
    const struct {
        int step;
        int given;
        int shown;
    } cases[] = {{5, 86, 85}, {5, 87, 90}, {10, 84, 80}, {10, 85, 90}};
    for (const auto& c : cases) {
        for (QWidget* control :
             {static_cast<QWidget*>(dialog->m_spinBox4_52), static_cast<QWidget*>(dialog->m_slider4_52)}) {
            dialog->setControlStep(control, c.step, 0, 100);
            dialog->setControlValue(control, c.given);
        }
        EXPECT_EQ(dialog->m_spinBox4_52->value(), c.shown) << c.step << " " << c.given;
        EXPECT_EQ(dialog->m_slider4_52->value(), c.shown) << c.step << " " << c.given;
    }
    dialog->setControlStep(dialog->m_spinBox4_51, 5, 0, 100);
    type(dialog->m_spinBox4_51, "71");
    EXPECT_EQ(value(dialog, "m_spinBox4_51"), 70) << "a typed value is snapped before it is written";
}

// The speaker voltage thresholds follow "Speaker Output": 20.0 dBu is
// 7.75 V. The slot output channels bind their own channel, 16 as 15.
TEST_F(GRxPropDlgs, SpeakerThresholdsFollowTheirUnitAndSlotChannelsTheirIndex)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    setValue(dialog, "m_spinBox4_21", 200);
    const struct {
        DWORD preference;
        const char* shown;
        const char* unit;
    } cases[] = {{0, "7.75", "V"}, {1, "20.0", "dBu"}};
    for (const auto& c : cases) {
        setPreference(DocGuid::SpeakerOutMeterPoint[0], c.preference);
        EXPECT_EQ(dialog->m_spinBox4_21->cleanText(), c.shown) << c.preference;
        EXPECT_EQ(dialog->m_spinBox4_21->suffix().trimmed(), c.unit) << c.preference;
        EXPECT_EQ(dialog->m_spinBox4_31->suffix().trimmed(), c.unit) << c.preference;
    }
    EXPECT_EQ(value(dialog, "m_spinBox4_21"), 200) << "the unit changes only the display";

    recordWrites();
    dialog->m_checkBox4_41_16->click();
    dialog->m_spinBox4_41_10->stepDown();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].id.x, 15);
    EXPECT_EQ(written[0].id.elm, 5) << "slot output voltage, counted from 1";
    EXPECT_EQ(written[0].id.prm, 2) << "its switch";
    EXPECT_EQ(written[1].id.x, 9);
    EXPECT_EQ(written[1].id.prm, 1) << "its threshold";
}

// "Analog Input" reaches the dBFS controls of pages 1 to 3 (dBFS, dBu or
// volts) and the sensitivities (dBu for dBFS); "Speaker Output" at -1, as
// good as missing, leaves pages 4, 6 and 7 in the unit they had and the
// calculated voltage as it was.
TEST_F(GRxPropDlgs, TheAnalogUnitReachesEveryInputLevelAndAMissingSpeakerUnitNothing)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    const auto pageTexts = [dialog] {
        QStringList texts;
        for (QWidget* page : {dialog->tabOutputAlert, dialog->tabOutputCheck, dialog->tabLimiter}) {
            for (QSpinBox* spin : page->findChildren<QSpinBox*>())
                texts << spin->objectName() + "=" + spin->text();
            for (QLineEdit* edit : page->findChildren<QLineEdit*>())
                texts << edit->objectName() + "=" + edit->text();
        }
        return texts;
    };
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 0);
    dialog->editOutputPower->setText("100W");
    dialog->editLoadImpedance->setText(QStringLiteral("8") + QChar(0x03A9));
    dialog->buttonCalculate->click();
    // Typed after the calculation: a rerun of the calculator would take it.
    dialog->editOutputPower->setText("200W");
    const QStringList pages = pageTexts();
    ASSERT_TRUE(pages.filter("m_spinBox4_21=").value(0).endsWith("V"));
    ASSERT_TRUE(pages.filter("m_spinBox6_31=").value(0).endsWith("V"));
    ASSERT_TRUE(pages.filter("m_spinBox7_71=").value(0).endsWith("V"));
    ASSERT_TRUE(pages.contains("editOutputVoltage=28.3V"));
    setPreference(DocGuid::SpeakerOutMeterPoint[0], DWORD(-1));
    ASSERT_EQ(pm->preferenceValue(DocGuid::SpeakerOutMeterPoint[0]), -1);
    const std::pair<DWORD, const char*> modes[] = {{2, "dBFS"}, {0, "V"}, {1, "dBu"}};
    for (const auto& [preference, unit] : modes) {
        setPreference(DocGuid::AnalogInMeterPoint[0], preference);
        for (CDBFSSpinBox* level : {dialog->m_spinBox1_11, dialog->m_spinBox1_13, dialog->m_spinBox2_11,
                                    dialog->m_spinBox2_13, dialog->m_spinBox3_21, dialog->m_spinBox3_41})
            EXPECT_EQ(level->suffix().trimmed(), unit) << qPrintable(level->objectName());
        for (CDBFSLineEdit* detected : {dialog->m_lineEdit3_21, dialog->m_lineEdit3_41})
            EXPECT_TRUE(detected->text().endsWith(QString::fromLatin1(unit))) << qPrintable(detected->text());
        for (CDBUSpinBox* sensitivity : {dialog->m_spinBox1_32, dialog->m_spinBox1_34})
            EXPECT_EQ(sensitivity->suffix().trimmed(), preference == 0 ? "V" : "dBu");
        EXPECT_EQ(pageTexts(), pages) << preference;
    }
    EXPECT_NEAR(dialog->outputLevel(), 31.25, 0.01) << "100 W into 8 ohms, not rerun with 200 W";
}

// A user change is written at once and once more as final 150 ms later;
// what the document did not take falls back at 300 ms. GR8x's amp mode and
// gain are written to its "Limiter" memory as GR2x's are; a control without
// a loaded parameter is off and writes nothing.
TEST_F(GRxPropDlgs, WritesAreImmediateThenFinalAndUnloadedControlsWriteNothing)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    recordWrites();
    dialog->m_spinBox2_15->stepUp();
    const int shown = dialog->m_spinBox2_15->value();
    ASSERT_EQ(written.size(), 1u) << "written at once";
    ManualTimer* commit = timer(dialog->commitTimer());
    ManualTimer* refresh = timer(dialog->refreshTimer());
    EXPECT_EQ(commit->interval, 150);
    EXPECT_EQ(refresh->interval, 300);
    commit->fire();
    ASSERT_EQ(written.size(), 2u) << "and once more as final";
    EXPECT_EQ(written[1].value, shown);
    commit->fire();
    EXPECT_EQ(written.size(), 2u);

    // While the document rewrites the item in bulk it confirms nothing.
    const QString item = (dialog->itemPath() + "/1").toLower();
    ASSERT_EQ(mng->notify(&DocGuid::LockWorkBegins, DocPath(item).record(), 0, nullptr), S_OK);
    dialog->m_spinBox2_16->stepUp();
    const int before = dialog->m_spinBox2_16->value() - 1;
    refresh->fire();
    EXPECT_EQ(dialog->m_spinBox2_16->value(), before);
    ASSERT_EQ(mng->notify(&DocGuid::LockWorkEnds, DocPath(item).record(), 0, nullptr), S_OK);

    CGRxPropDlg* gr8 = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(gr8, nullptr);
    EXPECT_TRUE(allEnabled(gr8->m_buttonGroup1_41, true)) << "the GR8x description holds the amp mode";
    ASSERT_TRUE(gr8->m_spinBox1_31->isEnabled());
    EXPECT_EQ(gr8->bindings().value("m_buttonGroup1_41").prmNo, 5);
    gr8->m_radioButton1_43->click();
    EXPECT_EQ(value(gr8, "m_buttonGroup1_41"), 2);
    const int gain = gr8->m_spinBox1_31->value() + 5;
    ASSERT_LE(gain, gr8->m_spinBox1_31->maximum());
    gr8->m_spinBox1_31->setValue(gain);
    timer(gr8->commitTimer())->fire();
    EXPECT_EQ(value(gr8, "m_spinBox1_31"), gain);

    // An amplifier of another series holds none of the bound parameters.
    CGRxPropDlg unbound(pm, ampPath(kOther), nullptr, nullptr, CPropertyMng::dialogWindowFlags(), false,
                        QStringLiteral("GR8x"));
    unbound.setTimerFactory([](QObject* owner) { return new ManualTimer(owner); });
    EXPECT_TRUE(allEnabled(unbound.m_buttonGroup1_41, false));
    EXPECT_FALSE(unbound.m_spinBox1_31->isEnabled());
    recordWrites();
    unbound.m_radioButton1_43->click();
    unbound.m_spinBox1_31->setValue(unbound.m_spinBox1_31->value() + 5);
    timer(unbound.commitTimer())->fire();
    EXPECT_TRUE(written.empty());
}

// The calculator: V = sqrt(P x R) to the tenth of a volt, or its level to the
// tenth of a dB, recalculated when the unit changes; "Apply" writes the level
// in tenths of a dB (+0.5, then toward zero) to the channel's voltage limiter
// threshold, at once and once more as final. GR2x's threshold runs from 0 to
// 45.0 dBu: the document keeps a level outside at the nearer end.
TEST_F(GRxPropDlgs, TheCalculatorShowsTheVoltageAndApplyWritesItsLevel)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->m_groupBox7_71->isChecked()) << "the voltage limiters are on by default";
    ASSERT_TRUE(dialog->m_groupBox7_72->isChecked());
    EXPECT_FALSE(dialog->buttonApplyA->isEnabled()) << "nothing calculated yet";
    const QString ohm(QChar(0x03A9));
    const struct {
        const char* power;
        const char* impedance;
        const char* volts;
        const char* dbu;
        double level;
        int stored;
    } cases[] = {
        {"100", "8", "28.3V", "31.2dBu", 31.250, 312},
        {"0", "0", "0.0V", "-17.8dBu", -17.786, 0},
        {"1", "1", "1.0V", "2.2dBu", 2.214, 22},
        {"10000", "10000", "10000.0V", "82.2dBu", 82.214, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        setPreference(DocGuid::SpeakerOutMeterPoint[0], 0);
        dialog->editOutputPower->setText(QString::fromLatin1(c.power) + "W");
        dialog->editLoadImpedance->setText(QString::fromLatin1(c.impedance) + ohm);
        dialog->buttonCalculate->click();
        EXPECT_EQ(dialog->editOutputVoltage->text(), c.volts);
        setPreference(DocGuid::SpeakerOutMeterPoint[0], 1);
        EXPECT_EQ(dialog->editOutputVoltage->text(), c.dbu);
        EXPECT_NEAR(dialog->outputLevel(), c.level, 0.001);
        ASSERT_TRUE(dialog->buttonApplyA->isEnabled());
        ASSERT_TRUE(dialog->buttonApplyB->isEnabled());
        recordWrites();
        dialog->buttonApplyB->click();
        timer(dialog->commitTimer())->fire();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_TRUE(sameId(written[0].id, idOf(dialog, "m_spinBox7_74")));
        EXPECT_EQ(written[0].value, c.stored);
        EXPECT_EQ(written[1].value, c.stored) << "the final write";
        EXPECT_EQ(value(dialog, "m_spinBox7_74"), c.stored);
        EXPECT_EQ(dialog->m_spinBox7_74->value(), c.stored);
    }
    // Bare units and a missing unit preference: the first changes nothing,
    // the second leaves no result and so no "Apply".
    const QString shown = dialog->editOutputVoltage->text();
    const double level = dialog->outputLevel();
    dialog->editOutputPower->setText("W");
    dialog->buttonCalculate->click();
    EXPECT_EQ(dialog->editOutputVoltage->text(), shown);
    EXPECT_EQ(dialog->outputLevel(), level);
    EXPECT_TRUE(dialog->buttonApplyA->isEnabled());
    dialog->editOutputPower->setText("100W");
    dialog->editLoadImpedance->setText(ohm);
    dialog->buttonCalculate->click();
    EXPECT_EQ(dialog->editOutputVoltage->text(), shown);

    // The "Apply" follows its limiter's check mark.
    dialog->m_groupBox7_71->setChecked(false);
    EXPECT_FALSE(dialog->buttonApplyA->isEnabled());
    EXPECT_TRUE(dialog->buttonApplyB->isEnabled());
    dialog->m_groupBox7_71->setChecked(true);
    EXPECT_TRUE(dialog->buttonApplyA->isEnabled());

    setPreference(DocGuid::SpeakerOutMeterPoint[0], DWORD(-1));
    dialog->editLoadImpedance->setText(QStringLiteral("8") + ohm);
    dialog->buttonCalculate->click();
    EXPECT_EQ(dialog->editOutputVoltage->text(), "");
    EXPECT_NEAR(dialog->outputLevel(), 31.25, 0.01) << "the level is kept for all that";
    EXPECT_FALSE(dialog->buttonApplyA->isEnabled());
    EXPECT_FALSE(dialog->buttonApplyB->isEnabled());
}

// The calculator's inputs: a whole number from 0 to 10000 that keeps its
// unit at the end, typed digits before it.
TEST(GRxValidators, TakeWholeNumbersUpTo10000WithTheirUnit)
{
    const PowerValidator power;
    const ImpedanceValidator impedance;
    const struct {
        const QValidator* validator;
        QString unit;
    } validators[] = {{&power, QStringLiteral("W")}, {&impedance, QString(QChar(0x03A9))}};
    const struct {
        const char* text;
        QValidator::State state;
        bool unitAdded;
    } cases[] = {
        {"", QValidator::Intermediate, false},   {"U", QValidator::Intermediate, false},
        {"100", QValidator::Intermediate, true}, {"100U", QValidator::Intermediate, false},
        {"0U", QValidator::Intermediate, false}, {"10000U", QValidator::Intermediate, false},
        {"10001", QValidator::Invalid, true},    {"10001U", QValidator::Invalid, false},
        {"-1", QValidator::Invalid, true},       {"-1U", QValidator::Invalid, false},
        {"abc", QValidator::Invalid, true},      {"1.5U", QValidator::Invalid, false},
        {"12U3", QValidator::Invalid, true},
    };
    for (const auto& v : validators) {
        for (const auto& c : cases) {
            const QString given = QString::fromLatin1(c.text).replace('U', v.unit);
            QString text = given;
            int pos = 0;
            EXPECT_EQ(v.validator->validate(text, pos), c.state) << qPrintable(given);
            EXPECT_EQ(text, c.unitAdded ? given + v.unit : given) << qPrintable(given);
        }
    }
    QLineEdit edit;
    edit.setValidator(&impedance);
    QTest::keyClicks(&edit, "8");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), QStringLiteral("8") + QChar(0x03A9));
    EXPECT_EQ(edit.cursorPosition(), 1) << "the cursor stays before the unit";
}

// The frequency change dialog: its form's texts, its two choices, Cancel as
// the default (so Enter cancels), the smallest size it opens at.
TEST(GRxFreqChangeDlg, PreselectsOnlyItsOwnChoicesAndEnterCancels)
{
    KXEFreqChangeDlg dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.languageChange();
    ASSERT_EQ(dialog.m_comboBoxFreq->count(), 2) << "a second languageChange keeps two items";
    EXPECT_EQ(dialog.m_comboBoxFreq->itemText(1), "10Hz(Low) & 20kHz(High)");
    EXPECT_GE(dialog.width(), 366);
    EXPECT_GE(dialog.height(), 150);
    EXPECT_EQ(dialog.objectName(), "KXEFreqChangeDlg");
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::KXEFreqChangeDlg>(), {}));
    const std::pair<int, int> presets[] = {{1, 1}, {2, 1}, {-1, 1}, {0, 0}, {7, 0}};
    for (const auto& [given, chosen] : presets) {
        dialog.setFreqType(given);
        EXPECT_EQ(dialog.freqType(), chosen) << given;
    }
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + "/grx-freqchange.png"));
    dialog.m_comboBoxFreq->setFocus();
    QTest::keyClick(dialog.m_comboBoxFreq, Qt::Key_Return);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
}

// "Change..." preselects the amplifier's type and writes the accepted one
// once, as final, starting no timer; Cancel writes nothing. Its access state
// takes the button along when it disables the edit, not when it hides it,
// and then the slot writes nothing.
TEST_F(GRxPropDlgs, TheFrequencyTypeIsChangedThroughItsDialog)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    setValue(dialog, "m_lineEdit6_21", 1);
    int opened = 0;
    int preselected = -1;
    QString caption;
    int answer = QDialog::Accepted;
    dialog->setFreqDialogRunner([&](QDialog* shown) {
        ++opened;
        auto* freq = static_cast<KXEFreqChangeDlg*>(shown);
        preselected = freq->freqType();
        caption = freq->windowTitle();
        return answer;
    });
    recordWrites();
    dialog->m_button6_21->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(caption, dialog->windowTitle());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(sameId(written[0].id, idOf(dialog, "m_lineEdit6_21")));
    EXPECT_EQ(written[0].value, 1);
    EXPECT_FALSE(anyPending()) << "a single final write";
    EXPECT_EQ(dialog->bindings().value("m_lineEdit6_21").commitState, PropCommit::Committed);

    answer = QDialog::Rejected;
    recordWrites();
    dialog->openFreqChangeDlg();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(written.empty());

    answer = QDialog::Accepted;
    dialog->show();
    dialog->tabWidget->setCurrentWidget(dialog->tabOutputCheck);
    announceAccess(dialog, "m_lineEdit6_21", 1);
    EXPECT_FALSE(dialog->m_lineEdit6_21->isEnabled());
    EXPECT_FALSE(dialog->m_button6_21->isEnabled());
    dialog->openFreqChangeDlg();
    announceAccess(dialog, "m_lineEdit6_21", 0);
    EXPECT_TRUE(dialog->m_button6_21->isEnabled());
    announceAccess(dialog, "m_lineEdit6_21", 2);
    EXPECT_TRUE(dialog->m_lineEdit6_21->isHidden());
    EXPECT_TRUE(dialog->m_button6_21->isVisible());
    dialog->openFreqChangeDlg();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(written.empty());
    dialog->hide();
}

// A frequency type the document never gave a value has no type to write
// the choice in: a warning, no dialog, no write.
TEST_F(GRxPropDlgs, ANeverLoadedFrequencyTypeOpensNothing)
{
    // An amplifier of another series: none of the bound parameters exists.
    CGRxPropDlg dialog(pm, ampPath(kOther), nullptr, nullptr, CPropertyMng::dialogWindowFlags(), false,
                       QStringLiteral("GR8x"));
    ASSERT_EQ(dialog.bindings().value("m_lineEdit6_21").valueType, 0);
    int opened = 0;
    dialog.setFreqDialogRunner([&](QDialog*) {
        ++opened;
        return int(QDialog::Accepted);
    });
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    recordWrites();
    dialog.openFreqChangeDlg();
    qInstallMessageHandler(previous);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("ASSERT: \"freqType.info()->val.type != KXVAL_TYPE_NONE\" in "))
        << qPrintable(warnings[0]);
}

// Output Signal Chain Check: "Speaker Output" reaches the twelve levels and
// nothing else of the page; an undetected tone reads minus infinity in dBu;
// an impedance Min stops at its Max; the low tone asks before it goes on.
TEST_F(GRxPropDlgs, TheOutputCheckPageFollowsTheSpeakerUnitAndAsksForTheLowTone)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    const auto pageTexts = [dialog] {
        QMap<QString, QString> texts;
        for (QSpinBox* spin : dialog->tabOutputCheck->findChildren<QSpinBox*>())
            texts[spin->objectName()] = spin->text();
        for (QLineEdit* edit : dialog->tabOutputCheck->findChildren<QLineEdit*>())
            texts[edit->objectName()] = edit->text();
        return texts;
    };
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 0);
    const QMap<QString, QString> volts = pageTexts();
    const KXPRM_ID level = idOf(dialog, "m_spinBox6_31");
    const int stored = value(dialog, "m_spinBox6_31");
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 1);
    const QMap<QString, QString> dbu = pageTexts();
    QStringList changed;
    for (auto it = volts.cbegin(); it != volts.cend(); ++it) {
        if (dbu.value(it.key()) != it.value())
            changed << it.key();
    }
    changed.sort();
    EXPECT_EQ(changed, QStringList({"m_lineEdit6_51", "m_lineEdit6_61", "m_lineEdit6_81", "m_lineEdit6_91",
                                    "m_spinBox6_31", "m_spinBox6_32", "m_spinBox6_33", "m_spinBox6_34", "m_spinBox6_51",
                                    "m_spinBox6_61", "m_spinBox6_81", "m_spinBox6_91"}));
    EXPECT_TRUE(sameId(idOf(dialog, "m_spinBox6_31"), level));
    EXPECT_EQ(value(dialog, "m_spinBox6_31"), stored) << "the unit changes only the display";

    const QString minusInfinity = QStringLiteral("-") + QChar(0x221E);
    EXPECT_EQ(dialog->m_lineEdit6_51->text(), minusInfinity + "dBu");
    setValue(dialog, "m_lineEdit6_51", 1);
    EXPECT_EQ(dialog->m_lineEdit6_51->text(), "-17.8dBu") << "0.1 V";

    dialog->m_groupBox6_51->setChecked(true);
    setValue(dialog, "m_spinBox6_52", 80);
    type(dialog->m_spinBox6_53, "9.5");
    EXPECT_EQ(dialog->m_spinBox6_53->cleanText(), "8.0");
    EXPECT_EQ(value(dialog, "m_spinBox6_53"), 80);

    bool asked = false;
    recordWrites();
    answerNextBox(MyButton::No, &asked);
    dialog->m_groupBox6_61->setChecked(true);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dialog->m_groupBox6_61->isChecked());
    EXPECT_TRUE(written.empty());
    answerNextBox(MyButton::Yes, &asked);
    dialog->m_groupBox6_91->setChecked(true);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialog->m_groupBox6_91->isChecked());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(sameId(written[0].id, idOf(dialog, "m_groupBox6_91")));
    EXPECT_EQ(written[0].value, 1);
}

// The window as the user sees it, page by page.
TEST_F(GRxPropDlgs, Pictures)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    grabPages(dialog, dialog->tabWidget, QStringLiteral("grx"));
    dialog->hide();
}

// The series component's own logic holds Auto Return and the override
// channel link while the redundant mode is off: the dialog shows them as a
// view-only role sees them and refuses the user's change; "Override" frees
// them once the document reports it.
TEST_F(GRxPropDlgs, ValuesTheComponentHoldsAreShownAsNotEditableAndRefuseTheUsersChange)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(value(dialog, "m_buttonGroup1_11"), 0);
    EXPECT_FALSE(dialog->m_checkBox1_11->isEnabled());
    EXPECT_FALSE(dialog->m_checkBox1_01->isEnabled());
    const int autoReturn = value(dialog, "m_checkBox1_11");
    recordWrites();
    EXPECT_NE(dialog->onControlChanged(dialog->m_checkBox1_11, autoReturn ? 0 : 1), 0);
    timer(dialog->commitTimer())->fire();
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(value(dialog, "m_checkBox1_11"), autoReturn);

    dialog->radioRedundantOverride->click();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(value(dialog, "m_buttonGroup1_11"), 2);
    EXPECT_TRUE(dialog->m_checkBox1_11->isEnabled());
    EXPECT_TRUE(dialog->m_checkBox1_01->isEnabled());
    dialog->m_checkBox1_11->click();
    timer(dialog->commitTimer())->fire();
    EXPECT_EQ(value(dialog, "m_checkBox1_11"), autoReturn ? 0 : 1);
}

// The limiter memory holds the sensitivity twice, the second copy with the
// bridged ranges: in the bridged mode the dialog's controls read and write
// that copy, with its range, without the dialog being opened again.
TEST_F(GRxPropDlgs, TheBridgedModeBindsTheBridgedCopyWithItsRange)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr8);
    ASSERT_NE(dialog, nullptr);
    QSpinBox* gain = dialog->m_spinBox1_31;
    EXPECT_EQ(gain->minimum(), 198);
    EXPECT_EQ(gain->maximum(), 438);
    const auto limiterValue = [&](WORD elm) {
        KXPrmInfo info;
        info.record()->id = KXPRM_ID{1, elm, 0, 0, 2, 0, 0};
        info.record()->select = 0x1FF;
        EXPECT_TRUE(mng->getPrm(dialog->itemPath() + "/5", info.record()));
        return CPropDlg::prmValToInt(info.record()->vals[kxPrmValueSlot]);
    };
    const int normal = limiterValue(2);

    dialog->m_radioButton1_42->click();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(value(dialog, "m_buttonGroup1_41"), 1);
    EXPECT_EQ(gain->minimum(), 258);
    EXPECT_EQ(gain->maximum(), 498);
    EXPECT_EQ(gain->value(), limiterValue(3));
    gain->setValue(490);
    timer(dialog->commitTimer())->fire();
    EXPECT_EQ(limiterValue(3), 490) << "the bridged copy";
    EXPECT_EQ(limiterValue(2), normal);

    dialog->m_radioButton1_41->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(gain->maximum(), 438);
    EXPECT_EQ(gain->value(), normal);
}
