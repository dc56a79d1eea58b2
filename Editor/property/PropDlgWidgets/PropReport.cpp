/*
 * Matches the dialog by class name before the static_cast, looking at the control's window and at
 * most one parent above.
 */
#include "PropReport.h"

#include "PropDlg.h"

bool reportToPropDlg(QWidget* control, int value, bool orParentDialog)
{
    QWidget* top = control->window();
    if (!top->inherits("CPropDlg") && orParentDialog)
        top = top->parentWidget();
    if (!top || !top->inherits("CPropDlg"))
        return false;
    static_cast<CPropDlg*>(top)->onControlChanged(control, value);
    return true;
}
