// The utility dialog's form: its texts, the button ids, the pictures and the
// connections to the slot code.
#include "UtilityDlg.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QPixmap>
#include <QTimer>

UtilityDlg::UtilityDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("UtilityDlg"));
    setModal(modal);
    takeButtonIds();
    // The form format keeps no sort indicator for a tree's header.
    listViewDevice->header()->setSortIndicatorShown(true);
    const QPixmap minArrow = QPixmap::fromImage(minArrowImage());
    const QPixmap maxArrow = QPixmap::fromImage(maxArrowImage());
    const QPixmap scale = QPixmap::fromImage(scaleImage());
    for (QLabel* label : {pixmapGPIMin1, pixmapGPIMin2, pixmapGPIMin3, pixmapGPIMin4})
        label->setPixmap(minArrow);
    for (QLabel* label : {pixmapGPIMax1, pixmapGPIMax2, pixmapGPIMax3, pixmapGPIMax4})
        label->setPixmap(maxArrow);
    for (QLabel* label : {pixmapLabel1_3_2_3_2, pixmapLabel1_3_2_3, pixmapLabel1_3_2_3_3, pixmapLabel1_3_2_3_4})
        label->setPixmap(scale);
    languageChange();
    resize(QSize(782, 469).expandedTo(minimumSizeHint()));
    makeConnections();
    keepTabOrder();
    init();
}

UtilityDlg::~UtilityDlg()
{
    destroy();
}

QList<QButtonGroup*> UtilityDlg::buttonGroups() const
{
    return {buttonGroupPnlLabelIds, buttonGroupEventShedulerIds, buttonGroupSceneRecallIds,
            buttonGroupLastMemIds,  buttonGroupUserLockIds,      buttonGroupMuteLockIds,
            buttonGroupAttLockIds,  buttonGroupLCDBaclIds,       buttonGroupDimmerIds};
}

void UtilityDlg::takeButtonIds()
{
    for (QButtonGroup* group : buttonGroups()) {
        for (QAbstractButton* button : group->buttons())
            group->setId(button, button->property("buttonId").toInt());
    }
}

void UtilityDlg::keepTabOrder()
{
    // The form's tab stops run from the tab widget into its pages out of
    // their order. Qt counts everything inside a widget whose focus proxy is
    // its own child (the tab bar) as part of it and would move each stop
    // behind all of the pages, so the chain is laid while the tab widget
    // stands for itself alone, its tab bar right behind it as Qt wants it
    // once the proxy is back.
    const QList<QWidget*> order{listViewDevice,
                                tabWidget,
                                tabWidget->tabBar(),
                                spinBoxLCDContrast,
                                sliderLCD,
                                radioButtonLCDOn,
                                radioButtonUserLockPanel,
                                radioButtonMuteLockOn,
                                radioButtonAttLockOn,
                                pushButtonChgLockPass,
                                radioButtonSceneRecallOn,
                                comboBoxEmgSnc,
                                radioButtonLastMemOn,
                                radioButtonPnlScene,
                                radioButtonEventShedulerOn,
                                checkBoxDST,
                                checkBoxGPIAll,
                                checkBoxGPI1,
                                checkBoxGPI2,
                                checkBoxGPI3,
                                checkBoxGPI4,
                                pushButtonGPIReset,
                                pushButtonGPIMax,
                                pushButtonGPIMin,
                                pushButtonClose};
    QWidget* proxy = tabWidget->focusProxy();
    tabWidget->setFocusProxy(nullptr);
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    tabWidget->setFocusProxy(proxy);
}

void UtilityDlg::makeConnections()
{
    connect(listViewDevice, &QTreeWidget::itemSelectionChanged, this, &UtilityDlg::listViewDevice_selectionChanged);
    connect(pushButtonClose, &QPushButton::clicked, this, &UtilityDlg::reject);
    connect(toolBoxSeup, &QToolBox::currentChanged, this, &UtilityDlg::toolBoxSeup_currentChanged);
    connect(buttonGroupPnlLabelIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupPnlLabel_clicked);
    connect(lineEditPwrDelay, &QLineEdit::textChanged, this, &UtilityDlg::lineEditPwrDelay_textChanged);
    connect(buttonGroupEventShedulerIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupEventSheduler_clicked);
    connect(buttonGroupSceneRecallIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupSceneRecall_clicked);
    connect(comboBoxEmgSnc, &QComboBox::activated, this, &UtilityDlg::comboBoxEmgSnc_activated);
    connect(buttonGroupLastMemIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupLastMem_clicked);
    connect(buttonGroupUserLockIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupUserLock_clicked);
    connect(buttonGroupMuteLockIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupMuteLock_clicked);
    connect(buttonGroupAttLockIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupAttLock_clicked);
    connect(pushButtonChgLockPass, &QPushButton::clicked, this, &UtilityDlg::pushButtonChgLockPass_clicked);
    connect(buttonGroupLCDBaclIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupLCDBacl_clicked);
    connect(spinBoxLCDContrast, &QSpinBox::valueChanged, this, &UtilityDlg::spinBoxLCDContrast_valueChanged);
    connect(sliderLCD, &QSlider::valueChanged, this, &UtilityDlg::spinBoxLCDContrast_valueChanged);
    connect(buttonGroupDimmerIds, &QButtonGroup::idClicked, this, &UtilityDlg::buttonGroupDimmer_clicked);
    connect(checkBoxDimmerPriority, &QCheckBox::clicked, this, &UtilityDlg::checkBoxDimmerPriority_clicked);
    for (QCheckBox* port : {checkBoxGPI1, checkBoxGPI2, checkBoxGPI3, checkBoxGPI4})
        connect(checkBoxGPIAll, &QCheckBox::toggled, port, &QCheckBox::setChecked);
    connect(pushButtonGPIMax, &QPushButton::clicked, this, &UtilityDlg::pushButtonGPIMax_clicked);
    connect(pushButtonGPIMin, &QPushButton::clicked, this, &UtilityDlg::pushButtonGPIMin_clicked);
    connect(pushButtonGPIReset, &QPushButton::clicked, this, &UtilityDlg::pushButtonGPIReset_clicked);
}

void UtilityDlg::languageChange()
{
    setWindowTitle(tr("Utility"));
    listViewDevice->headerItem()->setText(0, tr("Device"));
    listViewDevice->headerItem()->setText(1, tr("ID"));
    listViewDevice->headerItem()->setText(2, tr("Model"));
    listViewDevice->clear();
    const char* const sampleRows[][2] = {
        {"WOP3", "WOP3"}, {"WOP3(1)", "WOP3"}, {"GR8x", "GR8x"}, {"GR2x", "GR2x"}, {"GR6x", "GR6x"}};
    for (const auto& row : sampleRows)
        new QTreeWidgetItem(listViewDevice, {tr(row[0]), tr(row[1])});
    pushButtonClose->setText(tr("&Close"));
    pushButtonClose->setShortcut(QKeySequence(tr("Alt+C")));

    groupBox8_2->setTitle(tr("Information"));
    textLabelBatteryTxt->setText(tr("Battery"));
    textLabelBattery->setText(tr("Low Battery"));
    textLabelFVerTxt->setText(tr("Firmware Version"));
    textLabelFVer->setText(tr("V2.000"));
    textLabelSerialNoTxt->setText(tr("Serial No."));
    textLabelSerialNo->setText(tr("12345678"));
    textLabelSlotTxt->setText(tr("Slot"));
    textLabelSlot->setText(tr("NZ-Card Name"));
    groupBox9->setTitle(tr("Network"));
    textLabelIpModeTxt->setText(tr("IP Address Mode"));
    textLabelIpMode->setText(tr("Auto"));
    textLabelIpAddTxt->setText(tr("IP Address"));
    textLabelIpAdd->setText(tr("192.168.000.001"));
    textLabelMacTxt->setText(tr("MAC Address"));
    textLabelMac->setText(tr("00 A0 DE 00 00 01"));
    textLabelExtPortTxt->setText(tr("IP Control Port No."));
    textLabelExtPort->setText(tr("Type 1 : 49152(C000)"));
    tabWidget->setTabText(tabWidget->indexOf(TabPage), tr("Information"));

    textLabelPnlLabel->setText(tr("&Home Screen Mode"));
    radioButtonPnlScene->setText(tr("Scene Name"));
    radioButtonPnlLibrary->setText(tr("Sp. Lib. Name"));
    textLabelPwrDelay->setText(tr("Power On Delay"));
    lineEditPwrDelay->setInputMask(tr("99; "));
    textLabel2->setText(tr("(Sec)"));
    textLabelEvtScd->setText(tr("&Event Scheduler"));
    radioButtonEventShedulerOn->setText(tr("ON"));
    radioButtonEventShedulerOff->setText(tr("OFF"));
    textLabelSceneRecall->setText(tr("Scene &Recall"));
    radioButtonSceneRecallOn->setText(tr("Enable"));
    radioButtonSceneRecallOff->setText(tr("Disable"));
    textLabelVAScene->setText(tr("&EMG Scene Setup"));
    comboBoxEmgSnc->clear();
    comboBoxEmgSnc->addItem(QString());
    comboBoxEmgSnc->addItem(tr("New Item"));
    comboBoxEmgSnc->addItem(tr("New Item"));
    comboBoxEmgSnc->setCurrentIndex(0);
    textLabelLastMemResume->setText(tr("&Last Memory Resume"));
    radioButtonLastMemOn->setText(tr("ON"));
    radioButtonLastMemOff->setText(tr("OFF"));
    textLabelUserLock->setText(tr("&Panel"));
    radioButtonUserLockOff->setText(tr("Normal"));
    radioButtonUserLockEdit->setText(tr("View Only"));
    radioButtonUserLockPanel->setText(tr("Full Lock"));
    radioButtonUserLockPartial->setText(tr("Partial Lock"));
    textLabelMuteLockTitle->setText(tr("&MUTE Key"));
    radioButtonMuteLockOff->setText(tr("Normal"));
    radioButtonMuteLockOn->setText(tr("Lock"));
    textLabelAttLockTitle->setText(tr("&Att. Dial"));
    radioButtonAttLockOff->setText(tr("Normal"));
    radioButtonAttLockOn->setText(tr("Lock"));
    textLabelUserLockPass->setText(tr("Lock Password"));
    textLabelLockPass->setText(tr("****"));
    pushButtonChgLockPass->setText(tr("Change &Password"));
    pushButtonChgLockPass->setShortcut(QKeySequence(tr("Alt+P")));
    textLabelLCDContrastTitle->setText(tr("&Contrast"));
    spinBoxLCDContrast->setSuffix(tr("%"));
    textLabelBKLight->setText(tr("&Backlight"));
    radioButtonLCDOn->setText(tr("ON"));
    radioButtonLCDOff->setText(tr("Auto OFF"));
    groupBoxDimmer->setTitle(tr("DIMMER"));
    checkBoxDimmerPriority->setText(tr("Priority to Soft"));
    radioButtonDimmerOn->setText(tr("ON"));
    radioButtonDimmerOff->setText(tr("OFF"));
    tabWidget->setTabText(tabWidget->indexOf(tab), tr("Setup"));

    textLabelDTLabel->setText(tr("Date/Time"));
    textLabelDate->setText(tr("2006/01/01"));
    textLabelTime->setText(tr("12:12:12"));
    buttonGroupDst->setTitle(tr("         Enable Daylight Saving Time"));
    textLabelOffset->setText(tr("Offset"));
    textLabelDstOffset->setText(tr("1:00"));
    textLabelOffsetHM->setText(tr("(hr.min)"));
    textLabelDSTStart->setText(tr("Start"));
    textLabelDstStartDate->setText(tr("Second Sunday March"));
    textLabelDstStartTime->setText(tr("2:00"));
    textLabelDSTEnd->setText(tr("End"));
    textLabelDstEndDate->setText(tr("First Sunday November"));
    textLabelDstEndTime->setText(tr("2:00"));
    textLabelDSTEndHM->setText(tr("(hr.min)"));
    tabWidget->setTabText(tabWidget->indexOf(TabPage_2), tr("Date/Time"));

    textLabelAllPorts->setText(tr("All &Ports"));
    textLabelP1->setText(tr("&1"));
    textLabelP2->setText(tr("&2"));
    textLabelP3->setText(tr("&3"));
    textLabelP4->setText(tr("&4"));
    pushButtonGPIReset->setText(tr("&Reset"));
    pushButtonGPIReset->setShortcut(QKeySequence(tr("Alt+R")));
    pushButtonGPIMax->setText(tr("M&ax"));
    pushButtonGPIMax->setShortcut(QKeySequence(tr("Alt+A")));
    pushButtonGPIMin->setText(tr("M&in"));
    pushButtonGPIMin->setShortcut(QKeySequence(tr("Alt+I")));
    tabWidget->setTabText(tabWidget->indexOf(TabPage_3), tr("GPI"));

    for (QGroupBox* box : {buttonGroupPnlLabel, buttonGroupEventSheduler, buttonGroupSceneRecall, buttonGroupVAScene,
                           buttonGroupLastMem, buttonGroupUserLock, buttonGroupMuteLock, buttonGroupAttLock,
                           buttonGroupLCDBacl, buttonGroupDimmer, groupBoxPwrDelay, groupBoxLockPass})
        box->setTitle(QString());
    for (QCheckBox* box : {checkBoxDST, checkBoxGPIAll, checkBoxGPI1, checkBoxGPI2, checkBoxGPI3, checkBoxGPI4})
        box->setText(QString());
}
