// The utility dialog's device clock and battery.
#include "UtilityDlg.h"

bool UtilityDlg::viewClock(QTreeWidgetItem*)
{
    return true;
}

void UtilityDlg::clockTimeout() {}
void UtilityDlg::receiveBattery(const QString&, const QString&) {}
void UtilityDlg::receiveClockInfo(const QString&, const tagKXCLOCK*) {}
