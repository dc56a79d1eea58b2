// The slot code behind the utility dialog's form.
#include "UtilityDlg.h"

#include <QTimer>

void UtilityDlg::init()
{
    listViewDevice->clear();
    listViewDevice->sortItems(1, Qt::AscendingOrder);
    // Pages and labels are appended in step, so one index finds a page in tabPages and its text in
    // tabLabels. A second run would append them all again.
    for (int i = 0; i < tabWidget->count(); ++i) {
        tabPages << tabWidget->widget(i);
        tabLabels << tabWidget->tabText(i);
    }
    // The index counts from 0, so 3 opens the fourth page.
    toolBoxSeup->setCurrentIndex(3);
    clockTimer = new QTimer(this);
    connect(clockTimer, &QTimer::timeout, this, [] {});
    gpiTimer = new QTimer(this);
    connect(gpiTimer, &QTimer::timeout, this, [] {});
    // The casts give the braced list a single element type; pointers to different widget classes
    // would not deduce one. A widget hidden explicitly stays hidden when its parent is shown.
    for (QWidget* hidden : {static_cast<QWidget*>(textLabelUserLockPass), static_cast<QWidget*>(groupBoxLockPass),
                            static_cast<QWidget*>(textLabelEvtScd), static_cast<QWidget*>(buttonGroupEventSheduler),
                            static_cast<QWidget*>(textLabelPwrDelay), static_cast<QWidget*>(groupBoxPwrDelay)})
        hidden->hide();
}

void UtilityDlg::destroy()
{
    // The list holds copies of the two pointers, so deleting through it leaves the members
    // dangling until they are set to null below. With them null, a repeated call does nothing.
    // Deleting a timer also takes it off its parent's child list, so the dialog does not delete it
    // again.
    for (QTimer* timer : {clockTimer, gpiTimer}) {
        if (timer)
            timer->stop();
        delete timer;
    }
    clockTimer = nullptr;
    gpiTimer = nullptr;
}

void UtilityDlg::listViewDevice_selectionChanged() {}
void UtilityDlg::toolBoxSeup_currentChanged(int) {}
void UtilityDlg::buttonGroupEventSheduler_clicked(int) {}
void UtilityDlg::buttonGroupPnlLabel_clicked(int) {}
void UtilityDlg::lineEditPwrDelay_textChanged(const QString&) {}
void UtilityDlg::buttonGroupSceneRecall_clicked(int) {}
void UtilityDlg::comboBoxEmgSnc_activated(int) {}
void UtilityDlg::buttonGroupLastMem_clicked(int) {}
void UtilityDlg::buttonGroupUserLock_clicked(int) {}
void UtilityDlg::buttonGroupMuteLock_clicked(int) {}
void UtilityDlg::buttonGroupAttLock_clicked(int) {}
void UtilityDlg::buttonGroupLCDBacl_clicked(int) {}
void UtilityDlg::buttonGroupDimmer_clicked(int) {}
void UtilityDlg::checkBoxDimmerPriority_clicked() {}
void UtilityDlg::spinBoxLCDContrast_valueChanged(int) {}
void UtilityDlg::pushButtonGPIReset_clicked() {}
void UtilityDlg::pushButtonGPIMin_clicked() {}
void UtilityDlg::pushButtonGPIMax_clicked() {}
void UtilityDlg::pushButtonChgLockPass_clicked() {}
