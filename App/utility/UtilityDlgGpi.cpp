// The utility dialog's GPI tab.
#include "UtilityDlg.h"

bool UtilityDlg::viewGpi(QTreeWidgetItem*, const bool&)
{
    return true;
}

void UtilityDlg::clearGpiView() {}
void UtilityDlg::gpiTimeout() {}
void UtilityDlg::receiveGpiCalibration(const QString&, const tagKXDWORDS*) {}
void UtilityDlg::receiveGPIItems(const int, const tagKXPRM&) {}
void UtilityDlg::pushButtonGPIReset_clicked() {}
void UtilityDlg::pushButtonGPIMin_clicked() {}
void UtilityDlg::pushButtonGPIMax_clicked() {}
