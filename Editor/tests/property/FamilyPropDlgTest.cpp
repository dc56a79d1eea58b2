// The family property dialogs on the shipped document through the real
// editor manager: an H7y, an LM-Z and a QN500 from the shipped descriptions,
// a DW and an FJ amplifier from the tests' own (families/). Each dialog is
// opened by the "AmpProp" request, so device states and preferences reach it
// as the document and the editor manager deliver them. Timers are fired by
// hand; every dialog is also grabbed into the screenshot folder.

#include "../window/WindowDocFixture.h"

#include "DWPropDlg.h"
#include "FJPropDlg.h"
#include "FormTexts.h"
#include "HyPropDlg.h"
#include "ManualDialogTimer.h"
#include "PropertyMng.h"
#include "QNPropDlg.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRadioButton>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kHy = QStringLiteral("{D2000000-0000-4000-8000-000000000001}");
const QString kLmz = QStringLiteral("{D2000000-0000-4000-8000-000000000002}");
const QString kQn = QStringLiteral("{D2000000-0000-4000-8000-000000000003}");
const QString kDw = QStringLiteral("{D2000000-0000-4000-8000-000000000004}");
const QString kFj = QStringLiteral("{D2000000-0000-4000-8000-000000000005}");
const QString kOther = QStringLiteral("{D2000000-0000-4000-8000-000000000006}");

constexpr DWORD kOnline = 3;
constexpr DWORD kOffline = 1;

struct Family {
    const char* model;
    QString device;
    std::function<CPropDlg*(CPropertyMng*, const QString&, bool)> make;
};

template <class Dialog>
std::function<CPropDlg*(CPropertyMng*, const QString&, bool)> maker()
{
    return [](CPropertyMng* manager, const QString& path, bool deferLoad) {
        return new Dialog(manager, path, nullptr, nullptr, Qt::Window, deferLoad);
    };
}

const Family kFamilies[] = {
    {"H7y", kHy, maker<CHyPropDlg>()},    {"LM9031Z", kLmz, maker<CLMZPropDlg>()}, {"QN500", kQn, maker<CQNPropDlg>()},
    {"DWTest", kDw, maker<CDWPropDlg>()}, {"FJTest", kFj, maker<CFJPropDlg>()},
};

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + "/" + name);
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << qPrintable(name);
    }
}

class FamilyPropDlgs : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        const QString app = dir.filePath("app");
        copyFolder(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/Devices", app + "/Devices");
        copyFolder(QString::fromUtf8(TARNEL_PROP_FAMILIES) + "/Devices", app + "/Devices");
        qputenv("TARNEL_APPDIR", app.toLocal8Bit());
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("PropFamilies")}), 0);
        registerServer(TARNEL_DOC_SERVER);
        startDocument();
        pm = mng->propertyManager();
        ASSERT_NE(pm, nullptr);
        for (const Family& family : kFamilies) {
            ASSERT_EQ(addDevice(family.device, QString::fromLatin1(family.model)), S_OK) << family.model;
            CPropertyMng::setDialogMaker(QString::fromLatin1(family.model),
                                         [this, make = family.make](CPropertyMng* m, const QString& path, bool defer) {
                                             CPropDlg* dialog = make(m, path, defer);
                                             dialog->setTimerFactory([this](QObject* owner) {
                                                 auto* timer = new ManualTimer(owner);
                                                 timers.push_back(timer);
                                                 return timer;
                                             });
                                             return dialog;
                                         });
        }
        ASSERT_EQ(addDevice(kOther, QStringLiteral("H7y")), S_OK);
    }
    void TearDown() override
    {
        for (const Family& family : kFamilies)
            CPropertyMng::setDialogMaker(QString::fromLatin1(family.model), {});
        WindowDocFixture::TearDown();
    }

    HRESULT addDevice(const QString& id, const QString& model)
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        device.setLabel(model);
        device.record()->desc = toWideString(model);
        return insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV));
    }
    QString ampPath(const QString& device)
    {
        KXAmpData amps;
        EXPECT_TRUE(mng->getAmpList(device, amps));
        return amps.count() > 0 ? appendPath(device, guidToString(amps.items()[0].id)) : QString();
    }
    // The "AmpProp" request as the tree sends it, and the events it posts.
    template <class Dialog>
    Dialog* open(const QString& device, int page = 0)
    {
        mng->openEditor(QStringLiteral("AmpProp"), ampPath(device), 0, page);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        const auto found = pm->entries().constFind(ampPath(device).toUpper());
        return found == pm->entries().constEnd() ? nullptr : dynamic_cast<Dialog*>(found->dialog);
    }
    // The amplifier's state as the Translator writes it (a one-amplifier
    // model's amplifier is the null one).
    void setState(const QString& device, DWORD state)
    {
        ASSERT_EQ(ampPath(device), ampOf(device));
        setAmpState(device, state);
        QCoreApplication::sendPostedEvents();
    }
    // The project preference as the document hands the editor a change.
    void setPreference(const GUID& key, DWORD value)
    {
        tagKXPREFERENCE pref{};
        pref.kind = key;
        pref.value.type = KXPrmType::UInt32;
        pref.value.value.u32 = value;
        tagKXPREFERENCES prefs{1, &pref};
        ASSERT_EQ(mng->notify(&DocGuid::MeterPreferences, DocPath(QString()).record(), int(kxPrefRecordSize), &prefs),
                  S_OK);
        QCoreApplication::sendPostedEvents();
    }
    // A parameter of memory 1 by its binding text, as the document keeps it.
    int read(const QString& device, const char* binding)
    {
        PrmBinding b;
        KXPrmInfo record;
        EXPECT_TRUE(CPropDlg::parseBindingText(QString::fromLatin1(binding), b));
        EXPECT_TRUE(CPropDlg::prmFromAddress(b.address, b.prmIdHead, record.record()->id));
        record.record()->id = CPropDlg::documentPrmId(record.record()->id);
        record.record()->select = 0x1FF;
        EXPECT_TRUE(mng->getPrm(ampPath(device) + "/1", record.record())) << binding;
        return CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]);
    }
    void write(const QString& device, const char* binding, int value)
    {
        PrmBinding b;
        KXPrmInfo record;
        ASSERT_TRUE(CPropDlg::parseBindingText(QString::fromLatin1(binding), b));
        ASSERT_TRUE(CPropDlg::prmFromAddress(b.address, b.prmIdHead, record.record()->id));
        record.record()->id = CPropDlg::documentPrmId(record.record()->id);
        record.record()->select = 0x1FF;
        ASSERT_TRUE(mng->getPrm(ampPath(device) + "/1", record.record()));
        record.record()->vals[kxPrmValueSlot] =
            CPropDlg::intToPrmVal(int(record.record()->vals[kxPrmValueSlot].type), value);
        record.record()->select = 0x10;
        mng->setPrm(ampPath(device) + "/1", record.record(), true);
        QCoreApplication::sendPostedEvents();
    }
    static QList<QRadioButton*> radios(QWidget* group) { return group->findChildren<QRadioButton*>(); }
    static bool allEnabled(QWidget* group, bool enabled)
    {
        const QList<QRadioButton*> buttons = radios(group);
        return buttons.size() == 3 && std::all_of(buttons.begin(), buttons.end(), [&](QRadioButton* b) {
                   return b->isEnabled() == enabled;
               });
    }
    bool anyPending() const
    {
        return std::any_of(timers.begin(), timers.end(), [](const QPointer<ManualTimer>& t) { return t && t->active; });
    }
    void grabPages(CPropDlg* dialog, QTabWidget* tabs, const QString& stem)
    {
        const QString folder = QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        dialog->show();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, stem).arg(page)));
        }
        tabs->setCurrentIndex(0);
    }

    CPropertyMng* pm = nullptr;
    std::vector<QPointer<ManualTimer>> timers;
};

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
// the forms' texts; the caption and the units are computed.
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
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.file);
        CPropDlg* dialog = open<CPropDlg>(form.device);
        ASSERT_NE(dialog, nullptr);
        QStringList computed{QStringLiteral(".windowTitle")};
        for (QSpinBox* spin : dialog->findChildren<QSpinBox*>())
            computed << spin->objectName() + ".suffix";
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
