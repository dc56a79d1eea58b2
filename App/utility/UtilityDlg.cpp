// The utility dialog's form: its texts, the button ids, the pictures and the
// connections to the slot code.
#include "UtilityDlg.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

UtilityDlg::UtilityDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(782, 469), [this] {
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
    });
    makeConnections();
    watchContrastEntry();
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

void UtilityDlg::watchContrastEntry()
{
    auto* edit = spinBoxLCDContrast->findChild<QLineEdit*>();
    if (!edit)
        return;
    // Computed: the range is the box's own.
    connect(edit, &QLineEdit::inputRejected, this, [this] {
        textLabelLCDContrastReason->setText(tr("The contrast must be from %1 to %2 %.")
                                                .arg(spinBoxLCDContrast->minimum())
                                                .arg(spinBoxLCDContrast->maximum()));
    });
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (spinBoxLCDContrast->hasAcceptableInput())
            textLabelLCDContrastReason->clear();
    });
}

void UtilityDlg::languageChange()
{
    FormDialog::languageChange();
    // The sample rows and items are placeholders that init and the slot code
    // replace before the dialog shows. They stay out of the form: a
    // retranslated form would write into the rows and items that replaced
    // them.
    listViewDevice->clear();
    const char* const sampleRows[][2] = {
        {"WOP3", "WOP3"}, {"WOP3(1)", "WOP3"}, {"GR8x", "GR8x"}, {"GR2x", "GR2x"}, {"GR6x", "GR6x"}};
    for (const auto& row : sampleRows)
        new QTreeWidgetItem(listViewDevice, {tr(row[0]), tr(row[1])});
    comboBoxEmgSnc->clear();
    comboBoxEmgSnc->addItem(QString());
    comboBoxEmgSnc->addItem(tr("New Item"));
    comboBoxEmgSnc->addItem(tr("New Item"));
    comboBoxEmgSnc->setCurrentIndex(0);
}
