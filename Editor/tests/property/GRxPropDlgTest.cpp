// The GRx property window on the shipped descriptions and databases through
// the real property manager: its frame (tabs, waiting page, deferred load,
// calibration buttons), the "General" and "Input Alert" pages and their
// writes. GR8x lacks the series' own component, GR2x carries it in its
// "Limiter" memory.

#include "FamilyPropDlgFixture.h"

#include "GRxBindings.h"
#include "GRxPropDlg.h"

#include <QButtonGroup>
#include <QTest>

namespace {

using namespace familytest;

// The rows of the two built pages: "General" and "Input Alert".
constexpr std::size_t kBuiltRows = 17 + 36;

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
