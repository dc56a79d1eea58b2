/*
 * Sets up the radio button dialog on the shared state rows and passes the on text and on colour,
 * each with its label, to offered with its key.
 */
#include "RadioButtonProperty.h"

KXERadioButtonProperty::KXERadioButtonProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : ButtonStateDialog(parent, name, modal, flags)
{
    setUpForm(QSize(327, 287));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);
    connectStateRows();
    init();
}

void KXERadioButtonProperty::fillControls(const PropertyMap& map)
{
    fillStateRows(map);
    offered(map, "onText", {lineEditOnText, textLabelOnText});
    offered(map, "onButtonColor", {pushButtonOnColor, textLabelOnColor});
}
