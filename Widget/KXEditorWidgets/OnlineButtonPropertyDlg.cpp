/*
 * Sets up the form, then the buttons, the state rows and init; fillControls passes the whole map
 * on to the base's state rows.
 */
#include "OnlineButtonPropertyDlg.h"

KXEOnlineButtonPropertyDlg::KXEOnlineButtonPropertyDlg(QWidget* parent, const char* name, bool modal,
                                                       Qt::WindowFlags flags)
    : ButtonStateDialog(parent, name, modal, flags)
{
    setUpForm(QSize(359, 275));
    setUpPropertyButtons(this, pushButtonOk, pushButtonCancel);
    connectStateRows();
    init();
}

void KXEOnlineButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    fillStateRows(map);
}
