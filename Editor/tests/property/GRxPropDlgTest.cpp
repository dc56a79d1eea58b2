// The GRx property window on the shipped descriptions and databases through
// the real property manager: its frame (tabs, waiting page, deferred load,
// calibration buttons, unit preferences), the "General", "Input Alert",
// "Input Signal Chain Check" and "Output Alert" pages and their writes.
// GR8x lacks the series' own component, GR2x carries it in its "Limiter"
// memory.

#include "FamilyPropDlgFixture.h"

#include "GRxBindings.h"
#include "GRxPropDlg.h"

#include <QButtonGroup>
#include <QTest>

namespace {

using namespace familytest;

// The rows of the built pages: "General", "Input Alert", "Input Signal Chain
// Check" and "Output Alert".
constexpr std::size_t kBuiltRows = 17 + 36 + 44 + 82;

struct Written {
    KXPRM_ID id;
    int value;
};

class GRxPropDlgs : public FamilyPropDlgs {
protected:
    void TearDown() override
    {
        sink1.onNotify = {};
        FamilyPropDlgs::TearDown();
    }
    // The document's record of a bound control's parameter.
    bool record(const CPropDlg* dialog, const char* name, KXPrmInfo& info, bool offset = false)
    {
        const PrmBinding b = dialog->bindings().value(QString::fromLatin1(name));
        const int prmNo = offset ? b.offsetLink->prmNo : b.prmNo;
        const int head = offset ? b.offsetLink->prmIdHead : b.prmIdHead;
        const QString address = offset ? b.offsetLink->address : b.address;
        if (!CPropDlg::prmFromAddress(address, head, info.record()->id))
            return false;
        info.record()->id = CPropDlg::documentPrmId(info.record()->id);
        info.record()->select = 0x1FF;
        return mng->getPrm(dialog->itemPath() + "/" + QString::number(prmNo), info.record());
    }
    int value(const CPropDlg* dialog, const char* name)
    {
        KXPrmInfo info;
        EXPECT_TRUE(record(dialog, name, info)) << name;
        return CPropDlg::prmValToInt(info.record()->vals[kxPrmValueSlot]);
    }
    void setValue(const CPropDlg* dialog, const char* name, int v, bool offset = false)
    {
        KXPrmInfo info;
        ASSERT_TRUE(record(dialog, name, info, offset)) << name;
        info.record()->vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(int(info.record()->vals[kxPrmValueSlot].type), v);
        info.record()->select = 0x10;
        const PrmBinding b = dialog->bindings().value(QString::fromLatin1(name));
        mng->setPrm(dialog->itemPath() + "/" + QString::number(offset ? b.offsetLink->prmNo : b.prmNo), info.record(),
                    true);
        QCoreApplication::sendPostedEvents();
    }
    // The parameter as the document announces it, with another access word.
    void announceAccess(CPropDlg* dialog, const char* name, DWORD access)
    {
        KXPrmInfo info;
        ASSERT_TRUE(record(dialog, name, info)) << name;
        info.record()->flags = access;
        info.record()->select = 0x10;
        tagKXPRMS prms{1, info.record()};
        dialog->prmsChanged(dialog->itemPath() + "/" + QString::number(dialog->bindings().value(name).prmNo), prms);
    }
    // Every parameter write the document announces from now on.
    void recordWrites()
    {
        written.clear();
        sink1.onNotify = [this](const Note& note) {
            if (note.event != guidToString(DocGuid::ParametersChanged) || !note.dataPointer)
                return;
            const auto* prms = static_cast<const tagKXPRMS*>(note.dataPointer);
            for (ULONG i = 0; i < prms->count && prms->items; ++i)
                written.push_back({prms->items[i].id, CPropDlg::prmValToInt(prms->items[i].vals[kxPrmValueSlot])});
        };
    }
    static bool sameId(const KXPRM_ID& a, const KXPRM_ID& b)
    {
        return a.cpt == b.cpt && a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
    }
    KXPRM_ID idOf(const CPropDlg* dialog, const char* name)
    {
        KXPrmInfo info;
        EXPECT_TRUE(record(dialog, name, info)) << name;
        return info.record()->id;
    }
    ManualTimer* timer(DialogTimer* t) { return static_cast<ManualTimer*>(t); }
    // Typed in and confirmed with Return, as the user does.
    static void type(QSpinBox* spin, const QString& text)
    {
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    }

    std::vector<Written> written;
};

} // namespace

// Every model opens the window by the "AmpProp" request, loaded before it is
// shown, its tabs in page order; every control of the built pages is bound
// to its row, and the series' component is where the model keeps it.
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

        std::size_t row = 0;
        for (const PropBindingRow& r : grxBindingTable()) {
            const QString name = QString::fromLatin1(r.objectName);
            if (row++ < kBuiltRows) {
                ASSERT_TRUE(dialog->bindings().contains(name)) << r.objectName;
                EXPECT_EQ(dialog->bindings().value(name).control, dialog->findChild<QWidget*>(name)) << r.objectName;
            } else {
                EXPECT_FALSE(dialog->bindings().contains(name)) << r.objectName << " belongs to a later page";
            }
        }
    }
    // The reference level and the amp gain of CH A: GR2x reads them from its
    // "Limiter" memory, GR8x has no such parameter and keeps the default.
    auto* gr2 = open<CGRxPropDlg>(kGr2);
    const PrmBinding gain = gr2->bindings().value("m_spinBox1_31");
    EXPECT_EQ(gain.prmNo, 5);
    EXPECT_EQ(gain.prmIdHead, 1);
    EXPECT_EQ(gain.address, "_0_1_0_0_1_");
    EXPECT_NE(gain.valueType, 0);
    EXPECT_EQ(gr2->m_spinBox2_11->offset(), 118) << "the default of the limiter memory's maximum input";
    auto* gr8 = open<CGRxPropDlg>(kGr8);
    EXPECT_EQ(gr8->m_spinBox2_11->offset(), 240);
    EXPECT_EQ(gr8->bindings().value("m_spinBox1_31").valueType, 0);

    // The speaker output elements follow the normal copies of the pairs.
    int prmNo = 1, head = 2;
    QString address = QStringLiteral("_0_4_1_0_2_");
    CGRxPropDlg::seriesBinding(prmNo, head, address);
    EXPECT_EQ(std::tuple(prmNo, head, address), std::tuple(5, 1, QStringLiteral("_0_7_1_0_2_")));
    prmNo = 1, head = 1, address = QStringLiteral("_0_4_1_0_2_");
    CGRxPropDlg::seriesBinding(prmNo, head, address);
    EXPECT_EQ(std::tuple(prmNo, head, address), std::tuple(1, 1, QStringLiteral("_0_4_1_0_2_")));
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
// Link" in the redundant-mode frame writes only its own parameter.
TEST_F(GRxPropDlgs, TheGeneralPageWritesItsChoices)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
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

// The override thresholds show their dBFS value against the reference level:
// 240 until one is read.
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
    } cases[] = {{1, "14.0", "dBu"}, {0, "3.88", "V"}, {2, "-10.0", "dBFS"}};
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
    EXPECT_EQ(value(dialog, "m_spinBox2_11"), -200);
    EXPECT_EQ(dialog->m_slider2_11->value(), -200);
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
    EXPECT_EQ(dialog->m_lineEdit3_21->text(), "14.0dBu") << "-10.0 dBFS over +24.0 dBu";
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
// good as missing, leaves page 4 in the unit it had.
TEST_F(GRxPropDlgs, TheAnalogUnitReachesEveryInputLevelAndAMissingSpeakerUnitNothing)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    const auto pageTexts = [dialog] {
        QStringList texts;
        for (QSpinBox* spin : dialog->tabOutputAlert->findChildren<QSpinBox*>())
            texts << spin->objectName() + "=" + spin->text();
        return texts;
    };
    setPreference(DocGuid::SpeakerOutMeterPoint[0], 0);
    const QStringList page4 = pageTexts();
    ASSERT_TRUE(page4.filter("m_spinBox4_21=").value(0).endsWith("V"));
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
        EXPECT_EQ(pageTexts(), page4) << preference;
    }
}

// A user change is written at once and once more as final 150 ms later; what the document did not take falls back at 300 ms; a control
// without a loaded parameter is off and writes nothing.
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
    EXPECT_TRUE(allEnabled(gr8->m_buttonGroup1_41, false)) << "no amp mode in the GR8x description";
    EXPECT_FALSE(gr8->m_spinBox1_31->isEnabled());
    recordWrites();
    gr8->m_radioButton1_43->click();
    gr8->m_spinBox1_31->setValue(gr8->m_spinBox1_31->value() + 5);
    timer(gr8->commitTimer())->fire();
    EXPECT_TRUE(written.empty());
}

// The window as the user sees it, page by page.
TEST_F(GRxPropDlgs, Pictures)
{
    CGRxPropDlg* dialog = open<CGRxPropDlg>(kGr2);
    ASSERT_NE(dialog, nullptr);
    grabPages(dialog, dialog->tabWidget, QStringLiteral("grx"));
    dialog->hide();
}
