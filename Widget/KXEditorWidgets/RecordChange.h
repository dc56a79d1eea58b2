#pragma once
// One step of a record-form dialog's checkValue(): a control whose value
// differs from the record moves the record along, sets the pair's changed
// flag and marks the widget bold. True when the control had changed. The
// record follows the control, so a change back is another change and the
// flag, once set, stays set.

#include "PropDlgHelper.h"

class QWidget;

template <class T>
bool takeRecordChange(bool& changed, T& recorded, const T& current, QWidget* mark)
{
    if (current == recorded)
        return false;
    changed = true;
    recorded = current;
    makeFontBold(mark);
    return true;
}
