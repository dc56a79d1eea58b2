// The family property dialogs (FamilyPropDlgFixture.h): an H7y, an LM-Z
// and a QN500 from the shipped descriptions, a DW and an FJ amplifier from
// the tests' own. Every dialog is also grabbed into the screenshot folder.

#include "FamilyPropDlgFixture.h"

#include "DWPropDlg.h"
#include "EmbeddedImages.h"
#include "FJPropDlg.h"
#include "FormTexts.h"
#include "GRxPropDlg.h"
#include "HyPropDlg.h"
#include "PropControls.h"
#include "QNPropDlg.h"

#include <QUiLoader>

#include <functional>
#include <memory>

namespace {

using namespace familytest;

// Every row of each family's table is bound to its control and reads a real
// parameter of the family's description: its range comes from the document.
TEST_F(FamilyPropDlgs, EachTableBindsEveryRowToItsControlAndParameter)
{
    struct Row {
        const char* model;
        QString device;
        PropBindingTable table;
        int rows;
    };
    const Row rows[] = {
        {"H7y", kHy, CHyPropDlg::bindingTable(), 34},   {"LM9031Z", kLmz, CLMZPropDlg::bindingTable(), 34},
        {"DWTest", kDw, CDWPropDlg::bindingTable(), 7}, {"FJTest", kFj, CFJPropDlg::bindingTable(), 14},
        {"QN500", kQn, CQNPropDlg::bindingTable(), 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        CPropDlg* dialog = open<CPropDlg>(row.device);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isReady());
        EXPECT_EQ(int(row.table.count), row.rows);
        EXPECT_EQ(dialog->bindings().size(), row.rows);
        for (const PropBindingRow& binding : row.table) {
            SCOPED_TRACE(binding.objectName);
            const auto found = dialog->bindings().constFind(QString::fromLatin1(binding.objectName));
            ASSERT_NE(found, dialog->bindings().constEnd());
            ASSERT_NE(found->control, nullptr);
            EXPECT_EQ(found->control, dialog->findChild<QWidget*>(binding.objectName));
            PrmBinding parsed;
            ASSERT_TRUE(CPropDlg::parseBindingText(QString::fromLatin1(binding.binding), parsed));
            EXPECT_EQ(found->prmNo, parsed.prmNo);
            EXPECT_EQ(found->prmIdHead, parsed.prmIdHead);
            EXPECT_EQ(found->address, parsed.address);
            EXPECT_GT(found->max, found->min) << "the parameter is the description's";
        }
        grabPages(dialog, dialog->findChild<QTabWidget*>("tabWidget"),
                  QStringLiteral("PropertyDialog-%1").arg(row.model));
        dialog->hide();
    }
}

// The model text alone picks the family: ordered, exact and case-sensitive
// tests; the RLQ dialog takes its channels, output variant and digital input
// from the text.
TEST(PropDialogSelection, TheModelTextPicksTheFamily)
{
    const struct {
        const char* model;
        PropFamily family;
    } cases[] = {
        {"H7y", PropFamily::Hy},     {"H9y", PropFamily::Hy},        {"H6y", PropFamily::Hy},
        {"H7yX", PropFamily::None},  {"h7y", PropFamily::None},      {"LM9031Z", PropFamily::LMZ},
        {"LM", PropFamily::LMZ},     {"QN500", PropFamily::QN},      {"DW4250", PropFamily::DW},
        {"RLQ8-D", PropFamily::RLQ}, {"RLQ", PropFamily::RLQ},       {"rlq4", PropFamily::None},
        {"FJ8000", PropFamily::FJ},  {"GR6x", PropFamily::GRx},      {"GR6xy", PropFamily::None},
        {"", PropFamily::None},      {"XLM9031Z", PropFamily::None}, {"UVO", PropFamily::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPropertyMng::familyOf(QString::fromLatin1(c.model)), c.family) << c.model;

    const struct {
        const char* model;
        int channels;
        int variant;
        bool dante;
    } rlq[] = {
        // The fifth character is the output variant, 1 where it is no
        // digit; a digit is taken as it is.
        {"RLQ4", 4, 1, false},   {"RLQ8-D", 8, 1, true},  {"RLQ42", 4, 2, false},
        {"RLQ81-D", 8, 1, true}, {"RLQ40", 4, 0, false},  {"RLQ43", 4, 3, false},
        {"RLQ", 0, 1, false},    {"RLQX1-D", 0, 1, true}, {"RLQ4-d", 4, 1, false},
    };
    for (const auto& c : rlq) {
        const RlqModel parsed = CPropertyMng::rlqModelOf(QString::fromLatin1(c.model));
        EXPECT_EQ(parsed.channels, c.channels) << c.model;
        EXPECT_EQ(parsed.outputVariant, c.variant) << c.model;
        EXPECT_EQ(parsed.dante, c.dante) << c.model;
    }
}

// The "AmpProp" request opens the family's dialog as a dialog window with
// title bar and system menu, captioned model, " Device Properties - " and the
// amplifier's label as they are, with the program's icon.
TEST_F(FamilyPropDlgs, TheRequestOpensTheFamilysDialogWindow)
{
    const QImage icon = embeddedImage(QStringLiteral("ZI2.duv")).convertToFormat(QImage::Format_ARGB32);
    const struct {
        QString device;
        std::function<bool(CPropDlg*)> isFamily;
    } cases[] = {
        {kHy, [](CPropDlg* d) { return dynamic_cast<CHyPropDlg*>(d) && !dynamic_cast<CLMZPropDlg*>(d); }},
        {kLmz, [](CPropDlg* d) { return dynamic_cast<CLMZPropDlg*>(d) != nullptr; }},
        {kQn, [](CPropDlg* d) { return dynamic_cast<CQNPropDlg*>(d) != nullptr; }},
        {kDw, [](CPropDlg* d) { return dynamic_cast<CDWPropDlg*>(d) != nullptr; }},
        {kFj, [](CPropDlg* d) { return dynamic_cast<CFJPropDlg*>(d) != nullptr; }},
    };
    for (const auto& c : cases) {
        CPropDlg* dialog = open<CPropDlg>(c.device);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isFamily(dialog)) << qPrintable(dialog->windowTitle());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowType(), Qt::Dialog);
        EXPECT_EQ(dialog->windowIcon().pixmap(icon.size()).toImage().convertToFormat(QImage::Format_ARGB32), icon);
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
        EXPECT_FALSE(flags
                     & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    }

    // Spaces in the label stay as they are.
    const QString spaced = QStringLiteral("{D2000000-0000-4000-8000-000000000007}");
    ASSERT_EQ(addDevice(spaced, QStringLiteral("QN500"), QStringLiteral(" Left  stack ")), S_OK);
    CPropDlg* dialog = open<CPropDlg>(spaced);
    ASSERT_NE(dialog, nullptr);
    KXDevInfo device;
    ASSERT_TRUE(mng->getDev(spaced, device.record()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QN500 Device Properties - %1(%2h): Left  stack ")
                                         .arg(device.record()->no)
                                         .arg(device.record()->no, 2, 16, QLatin1Char('0')));
}

// A new dialog opens where the dialog of the first item path stands, not
// where the first or the last opened one does.
TEST_F(FamilyPropDlgs, ANewDialogOpensOverTheFirstPathsDialog)
{
    CPropDlg* fj = open<CPropDlg>(kFj);
    CPropDlg* hy = open<CPropDlg>(kHy);
    CPropDlg* qn = open<CPropDlg>(kQn);
    ASSERT_TRUE(fj && hy && qn);
    EXPECT_EQ(qn->pos(), hy->pos()) << "opened where the previous one was";
    qn->hide();
    fj->move(50, 60);
    hy->move(70, 80);
    qn->move(90, 100);
    CPropDlg* lmz = open<CPropDlg>(kLmz);
    ASSERT_NE(lmz, nullptr);
    EXPECT_EQ(lmz->pos(), QPoint(70, 80));
}

// A model of no family opens nothing.
TEST_F(FamilyPropDlgs, AModelOfNoFamilyOpensNothing)
{
    const QString id = QStringLiteral("{D2000000-0000-4000-8000-000000000020}");
    ASSERT_EQ(addDevice(id, QStringLiteral("WOP3")), S_OK);
    EXPECT_EQ(open<CPropDlg>(id), nullptr);
    EXPECT_FALSE(pm->entries().contains(ampPath(id).toUpper()));
}

// The LM-Z dialog is the Hy dialog: the same tabs, texts and bindings.
TEST_F(FamilyPropDlgs, TheLmzDialogIsTheHyDialog)
{
    CHyPropDlg* hy = open<CHyPropDlg>(kHy);
    CHyPropDlg* lmz = open<CLMZPropDlg>(kLmz);
    ASSERT_TRUE(hy && lmz);
    EXPECT_EQ(lmz->objectName(), hy->objectName());
    TextMap hyTexts = visibleTexts(*hy);
    TextMap lmzTexts = visibleTexts(*lmz);
    hyTexts.remove(".windowTitle");
    lmzTexts.remove(".windowTitle");
    EXPECT_EQ(lmzTexts, hyTexts);
    EXPECT_EQ(lmz->bindings().keys(), hy->bindings().keys());
    lmz->deviceStateChanged(lmz->itemPath(), kOnline);
    EXPECT_TRUE(allEnabled(lmz->m_buttonGroup1, false));
    EXPECT_EQ(lmz->m_pixmapValue1->pictureName(), "sw_stereo.png");
}

// The output mode follows the device state of the dialog's own amplifier:
// online the radio buttons are locked and the picture shows the switch,
// else they are free and the switch is greyed, whatever the mode.
TEST_F(FamilyPropDlgs, HyOutputModeFollowsTheDeviceState)
{
    write(kHy, "1/2/_0_0_0_0_0_", 1);
    CHyPropDlg* dialog = open<CHyPropDlg>(kHy);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, true)) << "made offline";
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_disable.png");
    EXPECT_TRUE(dialog->m_radioButton2->isChecked());

    setState(kHy, kOnline);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, false));
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_bridge.png");
    write(kHy, "1/2/_0_0_0_0_0_", 2);
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_parallel.png") << "the picture follows the mode";
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, false)) << "a notification's access mode frees nothing";
    grabPages(dialog, dialog->tabWidget, QStringLiteral("PropertyDialog-H7y-online"));

    setState(kOther, kOffline);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, false)) << "another amplifier's state changes nothing";
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_parallel.png");

    setState(kHy, 0);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, true));
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_disable.png");

    // The manager's state notification while the document says offline,
    // then a load: the load's access modes do not free the buttons.
    EXPECT_FALSE(dialog->deviceStateChanged(dialog->itemPath(), kOnline));
    dialog->loadPrms(PropParts::All);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, false)) << "kept until the next state notification";
    EXPECT_EQ(dialog->m_pixmapValue1->pictureName(), "sw_disable.png") << "the load reads the device offline";
    setState(kHy, kOffline);
    EXPECT_TRUE(allEnabled(dialog->m_buttonGroup1, true));
}

// The impedance limits keep Max at or above Min, the voltages take their
// units from the preferences, and switching tabs writes nothing.
TEST_F(FamilyPropDlgs, HyLimitsUnitsAndTabs)
{
    CHyPropDlg* dialog = open<CHyPropDlg>(kHy);
    ASSERT_NE(dialog, nullptr);
    dialog->m_slider5->setValue(1000);
    EXPECT_EQ(read(kHy, "1/2/_0_5_0_0_0_"), 1000);
    dialog->m_slider6->setValue(1500);
    EXPECT_EQ(dialog->m_slider6->value(), 1000) << "Min stops at Max";
    EXPECT_EQ(read(kHy, "1/2/_0_5_0_0_1_"), 1000);
    EXPECT_TRUE(dialog->m_spinBox5->text().startsWith("100.0")) << qPrintable(dialog->m_spinBox5->text());

    for (QSpinBox* spin : {dialog->m_spinBox1, dialog->m_spinBox2, dialog->m_spinBox3, dialog->m_spinBox7})
        EXPECT_EQ(spin->suffix(), "dBu") << "no preference: dBu";
    setPreference(DocGuid::AnalogInMeterPoint[1], 0);
    for (QSpinBox* spin : {dialog->m_spinBox1, dialog->m_spinBox2})
        EXPECT_EQ(spin->suffix(), "V");
    for (QSpinBox* spin : {dialog->m_spinBox3, dialog->m_spinBox7})
        EXPECT_EQ(spin->suffix(), "dBu") << "the output voltages follow their own preference";
    setPreference(DocGuid::SpeakerOutMeterPoint[1], 0);
    EXPECT_EQ(dialog->m_spinBox7->suffix(), "V");

    for (const QPointer<ManualTimer>& timer : timers) {
        if (timer && timer->active)
            timer->fire();
    }
    for (int page : {1, 2, 0, 2})
        dialog->tabWidget->setCurrentIndex(page);
    EXPECT_FALSE(anyPending()) << "no write was started";
    for (const PrmBinding& b : dialog->bindings())
        EXPECT_EQ(b.commitState, PropCommit::Committed);
}

// The DW and FJ output modes are the user's while offline; the FJ dialog
// keeps its two channel pairs apart.
TEST_F(FamilyPropDlgs, DwAndFjOutputModes)
{
    CFJPropDlg* fj = open<CFJPropDlg>(kFj);
    ASSERT_NE(fj, nullptr);
    EXPECT_TRUE(allEnabled(fj->m_buttonGroup1, true) && allEnabled(fj->m_buttonGroup2, true));
    fj->m_radioButton5->click();
    EXPECT_EQ(read(kFj, "1/1/_0_0_1_0_0_"), 1) << "CH C/D bridged";
    EXPECT_EQ(read(kFj, "1/1/_0_0_0_0_0_"), 0) << "CH A/B untouched";
    int changed = 0;
    for (const PrmBinding& b : fj->bindings())
        changed += b.commitState != PropCommit::Committed ? 1 : 0;
    EXPECT_EQ(changed, 1);
    setState(kFj, kOnline);
    EXPECT_TRUE(allEnabled(fj->m_buttonGroup1, false) && allEnabled(fj->m_buttonGroup2, false));
    setState(kFj, 0);
    EXPECT_TRUE(allEnabled(fj->m_buttonGroup1, true) && allEnabled(fj->m_buttonGroup2, true));

    CDWPropDlg* dw = open<CDWPropDlg>(kDw);
    ASSERT_NE(dw, nullptr);
    setState(kDw, kOnline);
    EXPECT_TRUE(allEnabled(dw->m_buttonGroup1, false));
    setState(kDw, kOffline);
    EXPECT_TRUE(allEnabled(dw->m_buttonGroup1, true));
    // Online by the manager's word while the document says offline, then a
    // load: the load's access modes do not free the buttons.
    dw->deviceStateChanged(dw->itemPath(), kOnline);
    dw->loadPrms(PropParts::All);
    EXPECT_TRUE(allEnabled(dw->m_buttonGroup1, false)) << "an offline load frees nothing";
    setState(kDw, kOffline);
    EXPECT_TRUE(allEnabled(dw->m_buttonGroup1, true)) << "the next state notification does";
}

// One preference gives the voltage unit of every DW, FJ and QN threshold.
TEST_F(FamilyPropDlgs, OnePreferenceSetsTheVoltsOfDwFjAndQn)
{
    CDWPropDlg* dw = open<CDWPropDlg>(kDw);
    CFJPropDlg* fj = open<CFJPropDlg>(kFj);
    CQNPropDlg* qn = open<CQNPropDlg>(kQn);
    ASSERT_TRUE(dw && fj && qn);
    const std::vector<QSpinBox*> spins{dw->m_spinBox1, dw->m_spinBox2, fj->m_spinBox1, fj->m_spinBox2,
                                       fj->m_spinBox3, fj->m_spinBox4, qn->m_spinBox1, qn->m_spinBox2};
    for (QSpinBox* spin : spins)
        EXPECT_EQ(spin->suffix(), "dBu") << qPrintable(spin->objectName());
    setPreference(DocGuid::AnalogInMeterPoint[1], 0);
    EXPECT_EQ(qn->m_spinBox1->suffix(), "dBu") << "another series' preference";
    setPreference(DocGuid::SpeakerOutMeterPoint[2], 0);
    for (QSpinBox* spin : spins) {
        EXPECT_EQ(spin->suffix(), "V") << qPrintable(spin->objectName());
        EXPECT_TRUE(spin->text().endsWith("V"));
    }
}

// The QN dialog ignores the device state and has one page.
TEST_F(FamilyPropDlgs, QnIgnoresTheStateAndShowsItsOnlyPage)
{
    CQNPropDlg* qn = open<CQNPropDlg>(kQn, 2);
    ASSERT_NE(qn, nullptr);
    EXPECT_EQ(qn->currentPage(), 0);
    qn->setCurrentPage(1);
    EXPECT_EQ(qn->currentPage(), 0);
    const auto snapshot = [qn] {
        QStringList state;
        for (QWidget* w : qn->findChildren<QWidget*>())
            state << QStringLiteral("%1 %2 %3").arg(w->objectName()).arg(w->isEnabled()).arg(w->isHidden());
        for (const PrmBinding& b : qn->bindings())
            state << QString::number(b.shownValue);
        return state;
    };
    const QStringList before = snapshot();
    setState(kQn, kOnline);
    EXPECT_EQ(snapshot(), before);
    setState(kQn, 0);
    EXPECT_EQ(snapshot(), before);
}

// The forms as a stock Qt Designer reads them (the bound controls as their
// Qt classes), with every named widget of the dialogs, and the dialogs show
// the forms' texts; the caption, the units and the shown values of the
// read-only edits are computed.
TEST_F(FamilyPropDlgs, TheFormsOpenInStockDesignerWithTheDialogsTexts)
{
    struct Form {
        const char* file;
        const char* model;
        QString device;
        std::function<TextMap()> texts;
    };
    const Form forms[] = {
        {"HyPropDlg.ui", "H7y", kHy, &formTexts<Ui::CHyPropDlg, QWidget>},
        {"DWPropDlg.ui", "DWTest", kDw, &formTexts<Ui::CDWPropDlg, QWidget>},
        {"FJPropDlg.ui", "FJTest", kFj, &formTexts<Ui::CFJPropDlg, QWidget>},
        {"QNPropDlg.ui", "QN500", kQn, &formTexts<Ui::CQNPropDlg, QWidget>},
        {"GRxPropDlg.ui", "GR2x", kGr2, &formTexts<Ui::CGRxPropDlg, QWidget>},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.file);
        CPropDlg* dialog = open<CPropDlg>(form.device);
        ASSERT_NE(dialog, nullptr);
        QStringList computed{QStringLiteral(".windowTitle")};
        for (QSpinBox* spin : dialog->findChildren<QSpinBox*>())
            computed << spin->objectName() + ".suffix";
        for (CBaseLineEdit* edit : dialog->findChildren<CBaseLineEdit*>())
            computed << edit->objectName() + ".text";
        EXPECT_TRUE(textsAreTheForms(*dialog, form.texts(), computed));
        EXPECT_TRUE(dialog->windowTitle().startsWith(QString::fromLatin1(form.model) + " Device Properties - "));

        QFile file(QString::fromUtf8(TARNEL_PROPDLG_FORMS) + "/" + form.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // A promoted widget is made as its Qt class, which stock
                // Designer does without a word and the loader reports.
                if (type != QtDebugMsg && type != QtInfoMsg && !text.contains("defaulting to base class"))
                    warnings << text;
            });
        QUiLoader stock;
        stock.clearPluginPaths();
        std::unique_ptr<QWidget> loaded(stock.load(&file));
        qInstallMessageHandler(previous);
        ASSERT_TRUE(loaded) << qPrintable(stock.errorString());
        EXPECT_EQ(warnings.join('\n').toStdString(), "");
        for (const QWidget* widget : dialog->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
                EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << qPrintable(name);
        }
        dialog->hide();
    }
}

} // namespace
