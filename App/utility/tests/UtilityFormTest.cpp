// The utility dialog's form: its widget tree as stock tools read it, the
// button ids that become device values, the controls wired to each other and
// to the slot code, the texts through the translator and the pictures.
#include "UtilityDlg.h"
#include "UtilityDlgTestPaths.h"
#include "UtilityTestSupport.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTranslator>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The slot code's entry points, recorded instead of run.
class RecordingUtilityDlg : public UtilityDlg {
public:
    using UtilityDlg::languageChange;
    QStringList calls;
    void buttonGroupEventSheduler_clicked(int id) override { note("EventSheduler", id); }
    void buttonGroupPnlLabel_clicked(int id) override { note("PnlLabel", id); }
    void lineEditPwrDelay_textChanged(const QString& text) override { calls << "PwrDelay:" + text; }
    void buttonGroupSceneRecall_clicked(int id) override { note("SceneRecall", id); }
    void comboBoxEmgSnc_activated(int index) override { note("EmgSnc", index); }
    void buttonGroupLastMem_clicked(int id) override { note("LastMem", id); }
    void buttonGroupUserLock_clicked(int id) override { note("UserLock", id); }
    void buttonGroupMuteLock_clicked(int id) override { note("MuteLock", id); }
    void buttonGroupAttLock_clicked(int id) override { note("AttLock", id); }
    void buttonGroupLCDBacl_clicked(int id) override { note("LCDBacl", id); }
    void buttonGroupDimmer_clicked(int id) override { note("Dimmer", id); }
    void checkBoxDimmerPriority_clicked() override { calls << "DimmerPriority"; }
    void spinBoxLCDContrast_valueChanged(int value) override { note("Contrast", value); }
    void pushButtonGPIReset_clicked() override { calls << "GPIReset"; }
    void pushButtonGPIMin_clicked() override { calls << "GPIMin"; }
    void pushButtonGPIMax_clicked() override { calls << "GPIMax"; }
    void pushButtonChgLockPass_clicked() override { calls << "ChgLockPass"; }
    void toolBoxSeup_currentChanged(int index) override { note("ToolBox", index); }
    void listViewDevice_selectionChanged() override { calls << "Selection"; }

private:
    void note(const char* slot, int value) { calls << QStringLiteral("%1:%2").arg(QLatin1String(slot)).arg(value); }
};

template <class W>
W* child(const QWidget& dialog, const char* name)
{
    return dialog.findChild<W*>(QLatin1String(name));
}

// Every text passes through here; the marker shows which ones did.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "UtilityDlg") != 0 || !source || !*source)
            return QString();
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    [[nodiscard]] bool isEmpty() const override { return false; }
};

void saveShot(QWidget& widget, const QString& name)
{
    const QDir out(QString::fromUtf8(TARNEL_UTILITY_DLG_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    QCoreApplication::sendPostedEvents();
    widget.grab().save(out.filePath(name));
}

} // namespace

TEST(UtilityForm, StockLoaderReadsTheFormWithEveryNamedWidget)
{
    UtilityDlg dialog;
    QFile file(QString::fromUtf8(TARNEL_UTILITY_DLG_FORM));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> loaded(loader.load(&file));
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    EXPECT_EQ(loaded->objectName(), "UtilityDlg");
    EXPECT_EQ(loaded->windowTitle(), "Utility");
    for (const QWidget* built : dialog.findChildren<QWidget*>()) {
        const QString name = built->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << name.toStdString();
    }
    // The loader knows the level bars by the class they extend.
    EXPECT_TRUE(loaded->findChild<QProgressBar*>(QStringLiteral("lengthProgressBar3")));
    EXPECT_EQ(loaded->findChild<QRadioButton*>(QStringLiteral("radioButtonUserLockPartial"))->property("buttonId"), 3);
}

TEST(UtilityForm, WindowPagesAndToolBoxAreThoseOfTheForm)
{
    UtilityDlg dialog;
    EXPECT_EQ(dialog.objectName(), "UtilityDlg");
    EXPECT_EQ(UtilityDlg(nullptr, "Other").objectName(), "Other");
    EXPECT_EQ(dialog.windowTitle(), "Utility");
    EXPECT_GE(dialog.width(), 782);
    EXPECT_GE(dialog.height(), 469);
    EXPECT_EQ(dialog.listViewDevice->minimumWidth(), 285);
    EXPECT_EQ(dialog.listViewDevice->maximumWidth(), 285);
    EXPECT_EQ(dialog.listViewDevice->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(dialog.listViewDevice->allColumnsShowFocus());
    EXPECT_TRUE(dialog.listViewDevice->header()->isSortIndicatorShown());
    EXPECT_EQ(dialog.listViewDevice->headerItem()->text(0), "Device");
    EXPECT_EQ(dialog.listViewDevice->headerItem()->text(1), "ID");
    EXPECT_EQ(dialog.listViewDevice->headerItem()->text(2), "Model");
    // Return confirms an entry; it never closes the dialog.
    EXPECT_FALSE(dialog.pushButtonClose->isDefault());
    EXPECT_FALSE(dialog.pushButtonClose->autoDefault());
    EXPECT_EQ(dialog.pushButtonClose->text(), "&Close");
    EXPECT_EQ(dialog.tabWidget->minimumSize(), QSize(432, 381));

    const char* const pages[][2] = {
        {"TabPage", "Information"}, {"tab", "Setup"}, {"TabPage_2", "Date/Time"}, {"TabPage_3", "GPI"}};
    ASSERT_EQ(dialog.tabWidget->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.tabWidget->widget(i)->objectName(), pages[i][0]);
        EXPECT_EQ(dialog.tabWidget->tabText(i), pages[i][1]);
    }
    const char* const items[][2] = {
        {"page1", "Misc"}, {"page2", "Scene"}, {"page", "Front Panel Operation"}, {"page_2", "LCD"}};
    ASSERT_EQ(dialog.toolBoxSeup->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.toolBoxSeup->widget(i)->objectName(), items[i][0]);
        EXPECT_EQ(dialog.toolBoxSeup->itemText(i), items[i][1]);
    }
    EXPECT_EQ(dialog.toolBoxSeup->currentIndex(), 3);
    EXPECT_EQ(dialog.toolBoxSeup->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(dialog.toolBoxSeup->minimumWidth(), 442);

    // What init hides for good, and the display-only Date/Time tab.
    for (QWidget* hidden :
         QList<QWidget*>{dialog.textLabelUserLockPass, dialog.groupBoxLockPass, dialog.textLabelEvtScd,
                         dialog.buttonGroupEventSheduler, dialog.textLabelPwrDelay, dialog.groupBoxPwrDelay})
        EXPECT_TRUE(dialog.isHidden() || hidden->isHidden()) << hidden->objectName().toStdString();
    dialog.show();
    for (QWidget* hidden :
         QList<QWidget*>{dialog.textLabelUserLockPass, dialog.groupBoxLockPass, dialog.textLabelEvtScd,
                         dialog.buttonGroupEventSheduler, dialog.textLabelPwrDelay, dialog.groupBoxPwrDelay})
        EXPECT_FALSE(hidden->isVisibleTo(&dialog)) << hidden->objectName().toStdString();
    EXPECT_FALSE(dialog.checkBoxDST->isEnabled());
    EXPECT_EQ(dialog.checkBoxDST->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.buttonGroupDst->title(), "         Enable Daylight Saving Time");
    EXPECT_FALSE(dialog.pushButtonChgLockPass->autoDefault());
    EXPECT_EQ(dialog.buttonGroupLCDBacl->minimumSize(), QSize(170, 40));
    for (QLabel* value : {dialog.textLabelBattery, dialog.textLabelFVer, dialog.textLabelIpAdd, dialog.textLabelMac,
                          dialog.textLabelDate, dialog.textLabelLockPass, dialog.textLabelDstEndTime}) {
        EXPECT_EQ(value->frameShape(), QFrame::Panel) << value->objectName().toStdString();
        EXPECT_EQ(value->frameShadow(), QFrame::Sunken) << value->objectName().toStdString();
    }
    for (int i = 0; i < 4; ++i) {
        dialog.tabWidget->setCurrentIndex(i);
        saveShot(dialog, QStringLiteral("utility-tab%1.png").arg(i));
    }
    for (int i = 0; i < 3; ++i) {
        dialog.tabWidget->setCurrentIndex(1);
        dialog.toolBoxSeup->setCurrentIndex(i);
        saveShot(dialog, QStringLiteral("utility-setup%1.png").arg(i));
    }
}

TEST(UtilityForm, SampleRowsAndItemsComeWithTheTextsAndInitRemovesTheRows)
{
    RecordingUtilityDlg dialog;
    EXPECT_EQ(dialog.listViewDevice->topLevelItemCount(), 0);
    dialog.listViewDevice->setSortingEnabled(false);
    dialog.languageChange();
    const char* const rows[][2] = {
        {"WOP3", "WOP3"}, {"WOP3(1)", "WOP3"}, {"GR8x", "GR8x"}, {"GR2x", "GR2x"}, {"GR6x", "GR6x"}};
    ASSERT_EQ(dialog.listViewDevice->topLevelItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dialog.listViewDevice->topLevelItem(i)->text(0), rows[i][0]);
        EXPECT_EQ(dialog.listViewDevice->topLevelItem(i)->text(1), rows[i][1]);
    }
    ASSERT_EQ(dialog.comboBoxEmgSnc->count(), 3);
    EXPECT_EQ(dialog.comboBoxEmgSnc->itemText(0), "");
    EXPECT_EQ(dialog.comboBoxEmgSnc->itemText(1), "New Item");
    EXPECT_EQ(dialog.comboBoxEmgSnc->currentIndex(), 0);
    EXPECT_EQ(dialog.textLabelSerialNo->text(), "12345678");
    EXPECT_EQ(dialog.textLabelDstStartDate->text(), "Second Sunday March");
    // Group titles and the port boxes' texts stay empty.
    EXPECT_EQ(dialog.buttonGroupUserLock->title(), "");
    EXPECT_EQ(dialog.groupBoxLockPass->title(), "");
    EXPECT_EQ(dialog.checkBoxGPI2->text(), "");
}

TEST(UtilityForm, EachRadioButtonCarriesTheValueItsGroupWrites)
{
    RecordingUtilityDlg dialog;
    struct Case {
        QRadioButton* button;
        const char* text;
        const char* call;
    };
    const Case cases[] = {
        {dialog.radioButtonPnlScene, "Scene Name", "PnlLabel:0"},
        {dialog.radioButtonPnlLibrary, "Sp. Lib. Name", "PnlLabel:1"},
        {dialog.radioButtonEventShedulerOn, "ON", "EventSheduler:1"},
        {dialog.radioButtonEventShedulerOff, "OFF", "EventSheduler:0"},
        {dialog.radioButtonSceneRecallOn, "Enable", "SceneRecall:1"},
        {dialog.radioButtonSceneRecallOff, "Disable", "SceneRecall:0"},
        {dialog.radioButtonLastMemOn, "ON", "LastMem:1"},
        {dialog.radioButtonLastMemOff, "OFF", "LastMem:0"},
        {dialog.radioButtonUserLockOff, "Normal", "UserLock:0"},
        {dialog.radioButtonUserLockEdit, "View Only", "UserLock:1"},
        {dialog.radioButtonUserLockPanel, "Full Lock", "UserLock:2"},
        {dialog.radioButtonUserLockPartial, "Partial Lock", "UserLock:3"},
        {dialog.radioButtonMuteLockOff, "Normal", "MuteLock:0"},
        {dialog.radioButtonMuteLockOn, "Lock", "MuteLock:1"},
        {dialog.radioButtonAttLockOff, "Normal", "AttLock:0"},
        {dialog.radioButtonAttLockOn, "Lock", "AttLock:1"},
        {dialog.radioButtonLCDOn, "ON", "LCDBacl:1"},
        {dialog.radioButtonLCDOff, "Auto OFF", "LCDBacl:0"},
        {dialog.radioButtonDimmerOn, "ON", "Dimmer:1"},
        {dialog.radioButtonDimmerOff, "OFF", "Dimmer:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.button->text(), c.text);
        dialog.calls.clear();
        c.button->click();
        EXPECT_EQ(dialog.calls, QStringList{QString::fromLatin1(c.call)});
    }
    // The groups stand in group boxes of their own names, each button in the
    // box of its group.
    for (QButtonGroup* group : dialog.buttonGroups()) {
        ASSERT_FALSE(group->buttons().isEmpty());
        const QString box = group->objectName().chopped(3);
        for (QAbstractButton* button : group->buttons())
            EXPECT_EQ(button->parentWidget()->objectName(), box);
        EXPECT_TRUE(group->exclusive());
    }
}

TEST(UtilityForm, ControlsReachTheirSlots)
{
    RecordingUtilityDlg dialog;
    dialog.comboBoxEmgSnc->setCurrentIndex(0);
    emit dialog.comboBoxEmgSnc->activated(2);
    dialog.pushButtonGPIReset->click();
    dialog.pushButtonGPIMax->click();
    dialog.pushButtonGPIMin->click();
    dialog.pushButtonChgLockPass->click();
    dialog.checkBoxDimmerPriority->click();
    dialog.toolBoxSeup->setCurrentIndex(1);
    EXPECT_EQ(dialog.calls,
              (QStringList{"EmgSnc:2", "GPIReset", "GPIMax", "GPIMin", "ChgLockPass", "DimmerPriority", "ToolBox:1"}));

    // Slider and spin box share one slot, 0 to 100 in steps of 5.
    dialog.calls.clear();
    EXPECT_EQ(dialog.spinBoxLCDContrast->value(), 100);
    EXPECT_EQ(dialog.spinBoxLCDContrast->suffix(), "%");
    for (QAbstractSlider* slider : {static_cast<QAbstractSlider*>(dialog.sliderLCD)}) {
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 100);
        EXPECT_EQ(slider->singleStep(), 5);
        EXPECT_EQ(slider->pageStep(), 5);
    }
    EXPECT_EQ(dialog.spinBoxLCDContrast->minimum(), 0);
    EXPECT_EQ(dialog.spinBoxLCDContrast->maximum(), 100);
    EXPECT_EQ(dialog.spinBoxLCDContrast->singleStep(), 5);
    dialog.spinBoxLCDContrast->stepDown();
    EXPECT_EQ(dialog.calls, (QStringList{"Contrast:95"}));
    dialog.calls.clear();
    dialog.sliderLCD->setValue(50);
    dialog.sliderLCD->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dialog.calls, (QStringList{"Contrast:50", "Contrast:45"}));

    // The list's selection.
    dialog.calls.clear();
    auto* item = new QTreeWidgetItem(dialog.listViewDevice, {"Rack"});
    item->setSelected(true);
    EXPECT_EQ(dialog.calls, QStringList{"Selection"});

    // Close rejects.
    dialog.show();
    dialog.pushButtonClose->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UtilityForm, AllPortsDrivesTheFourPortBoxesButNotTheOtherWayRound)
{
    UtilityDlg dialog;
    QCheckBox* ports[] = {dialog.checkBoxGPI1, dialog.checkBoxGPI2, dialog.checkBoxGPI3, dialog.checkBoxGPI4};
    dialog.checkBoxGPIAll->setChecked(true);
    for (QCheckBox* port : ports)
        EXPECT_TRUE(port->isChecked());
    dialog.checkBoxGPI2->setChecked(false);
    EXPECT_TRUE(dialog.checkBoxGPIAll->isChecked());
    dialog.checkBoxGPIAll->setChecked(false);
    dialog.checkBoxGPI3->setChecked(true);
    EXPECT_FALSE(dialog.checkBoxGPIAll->isChecked());
    dialog.checkBoxGPIAll->setChecked(true);
    dialog.checkBoxGPIAll->setChecked(false);
    for (QCheckBox* port : ports)
        EXPECT_FALSE(port->isChecked());
}

TEST(UtilityForm, PowerOnDelayTakesTwoDigitsAtMost)
{
    RecordingUtilityDlg dialog;
    EXPECT_FALSE(dialog.lineEditPwrDelay->isEnabled());
    // Qt leaves the blank fill character out of the mask it reports.
    EXPECT_EQ(dialog.lineEditPwrDelay->inputMask(), "99");
    dialog.lineEditPwrDelay->setEnabled(true);
    QTest::keyClicks(dialog.lineEditPwrDelay, "4x57");
    EXPECT_EQ(dialog.lineEditPwrDelay->text(), "45");
    EXPECT_EQ(dialog.calls.last(), "PwrDelay:45");
}

TEST(UtilityForm, TabOrderAndBuddiesFollowTheForm)
{
    UtilityDlg dialog;
    const QStringList order{"listViewDevice",        "tabWidget",
                            "spinBoxLCDContrast",    "sliderLCD",
                            "radioButtonLCDOn",      "radioButtonUserLockPanel",
                            "radioButtonMuteLockOn", "radioButtonAttLockOn",
                            "pushButtonChgLockPass", "radioButtonSceneRecallOn",
                            "comboBoxEmgSnc",        "radioButtonLastMemOn",
                            "radioButtonPnlScene",   "radioButtonEventShedulerOn",
                            "checkBoxDST",           "checkBoxGPIAll",
                            "checkBoxGPI1",          "checkBoxGPI2",
                            "checkBoxGPI3",          "checkBoxGPI4",
                            "pushButtonGPIReset",    "pushButtonGPIMax",
                            "pushButtonGPIMin",      "pushButtonClose"};
    QStringList chain;
    QWidget* widget = dialog.listViewDevice;
    do {
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != dialog.listViewDevice);
    EXPECT_EQ(chain, order);

    const char* const buddies[][2] = {{"textLabelPnlLabel", "radioButtonPnlScene"},
                                      {"textLabelEvtScd", "radioButtonEventShedulerOn"},
                                      {"textLabelSceneRecall", "radioButtonSceneRecallOn"},
                                      {"textLabelVAScene", "comboBoxEmgSnc"},
                                      {"textLabelLastMemResume", "radioButtonLastMemOn"},
                                      {"textLabelUserLock", "radioButtonUserLockPanel"},
                                      {"textLabelMuteLockTitle", "radioButtonMuteLockOn"},
                                      {"textLabelAttLockTitle", "radioButtonAttLockOn"},
                                      {"textLabelLCDContrastTitle", "spinBoxLCDContrast"},
                                      {"textLabelBKLight", "radioButtonLCDOn"},
                                      {"textLabelP1", "checkBoxGPI1"},
                                      {"textLabelP2", "checkBoxGPI2"},
                                      {"textLabelP3", "checkBoxGPI3"},
                                      {"textLabelP4", "checkBoxGPI4"},
                                      {"textLabelAllPorts", "checkBoxGPIAll"}};
    for (const auto& pair : buddies) {
        SCOPED_TRACE(pair[0]);
        QLabel* label = child<QLabel>(dialog, pair[0]);
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->buddy());
        EXPECT_EQ(label->buddy()->objectName(), pair[1]);
    }
}

TEST(UtilityForm, GpiColumnsStandWhereTheMarkersExpectThem)
{
    UtilityDlg dialog;
    const char* const scales[] = {"pixmapLabel1_3_2_3_2", "pixmapLabel1_3_2_3", "pixmapLabel1_3_2_3_3",
                                  "pixmapLabel1_3_2_3_4"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const int x = 130 + 40 * n;
        auto* bar = child<LengthProgressBar>(dialog, QStringLiteral("lengthProgressBar%1").arg(n).toLatin1());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->geometry(), QRect(x, 100, 15, 150));
        EXPECT_EQ(child<QLabel>(dialog, scales[n - 1])->geometry(), QRect(x - 4, 100, 4, 150));
        EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("textLabelP%1").arg(n).toLatin1())->geometry(),
                  QRect(x, 50, 16, 21));
        EXPECT_EQ(child<QCheckBox>(dialog, QStringLiteral("checkBoxGPI%1").arg(n).toLatin1())->geometry(),
                  QRect(x, 80, 16, 16));
        // The markers stand at the bar's right edge.
        auto* max = child<QLabel>(dialog, QStringLiteral("pixmapGPIMax%1").arg(n).toLatin1());
        EXPECT_EQ(max->size(), QSize(7, 7));
        EXPECT_EQ(max->x(), bar->geometry().right() + 2);
        EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("pixmapGPIMin%1").arg(n).toLatin1())->size(), QSize(7, 7));
    }
    EXPECT_EQ(dialog.textLabelAllPorts->geometry(), QRect(70, 50, 90, 30));
    EXPECT_EQ(dialog.checkBoxGPIAll->geometry(), QRect(110, 80, 16, 16));
    EXPECT_EQ(dialog.pushButtonGPIReset->geometry(), QRect(90, 290, 60, 25));
    EXPECT_EQ(dialog.pushButtonGPIMax->geometry(), QRect(230, 290, 60, 25));
    EXPECT_EQ(dialog.pushButtonGPIMin->geometry(), QRect(300, 290, 60, 25));
}

TEST(UtilityForm, EveryTextButTheToolBoxLabelsIsTranslated)
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    UtilityDlg dialog;
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dialog.windowTitle(), "T:Utility");
    EXPECT_EQ(dialog.tabWidget->tabText(3), "T:GPI");
    EXPECT_EQ(dialog.listViewDevice->headerItem()->text(2), "T:Model");
    EXPECT_EQ(dialog.spinBoxLCDContrast->suffix(), "T:%");
    for (int i = 0; i < dialog.toolBoxSeup->count(); ++i)
        EXPECT_FALSE(dialog.toolBoxSeup->itemText(i).startsWith("T:"));
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            EXPECT_TRUE(label->text().startsWith("T:")) << label->objectName().toStdString();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // The tool box's own item buttons carry its fixed labels.
        if (!button->text().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")))
            EXPECT_TRUE(button->text().startsWith("T:")) << button->objectName().toStdString();
    }
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (!box->title().isEmpty())
            EXPECT_TRUE(box->title().startsWith("T:")) << box->objectName().toStdString();
    }
}

TEST(UtilityForm, PicturesAreDrawnRowByRow)
{
    struct Case {
        QImage image;
        QRgb colour;
    };
    const QRgb background = qRgb(0xec, 0xe9, 0xd8);
    const int widths[] = {2, 4, 6, 8, 6, 4, 2};
    for (const Case& c :
         {Case{UtilityDlg::minArrowImage(), qRgb(0, 0, 0xff)}, Case{UtilityDlg::maxArrowImage(), qRgb(0xff, 0, 0)}}) {
        ASSERT_EQ(c.image.size(), QSize(9, 7));
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                const bool filled = x < 8 && x >= 8 - widths[y];
                EXPECT_EQ(c.image.pixel(x, y), filled ? c.colour : background) << x << "," << y;
            }
        }
    }
    const QImage scale = UtilityDlg::scaleImage();
    ASSERT_EQ(scale.size(), QSize(3, 150));
    for (int y = 0; y < 150; ++y) {
        QRgb expected = qRgb(0xe7, 0xe7, 0xd6);
        if (y == 0 || y == 149)
            expected = qRgb(0x33, 0x33, 0x33);
        else if (y % 15 == 0)
            expected = qRgb(0, 0, 0);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(scale.pixel(x, y), expected) << y;
    }
    UtilityDlg dialog;
    EXPECT_EQ(dialog.pixmapGPIMax2->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              UtilityDlg::maxArrowImage());
    EXPECT_TRUE(dialog.pixmapGPIMin4->hasScaledContents());
}
