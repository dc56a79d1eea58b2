/*
 * Ties the blink rows of the form to a property map and leaves the other rows to the shared base.
 * fillControls copies map entries into the controls, and the two slots pass on a chosen colour or
 * a toggled box under the same keys.
 */
#include "BlinkButtonPropertyDlg.h"

KXEBlinkButtonPropertyDlg::KXEBlinkButtonPropertyDlg(QWidget* parent, const char* name, bool modal,
                                                     Qt::WindowFlags flags)
    : ButtonStateDialog(parent, name, modal, flags)
{
    setUpForm(QSize(334, 330));
    setUpPropertyButtons(this, pushButtonOk, pushButtonCancel);

    connectStateRows();
    connect(pushButtonBlinkColor, &QPushButton::clicked, this, &KXEBlinkButtonPropertyDlg::openBlinkColorDlg);
    connect(groupBoxBlink, &QGroupBox::toggled, this, &KXEBlinkButtonPropertyDlg::blinkChanged);
    init();
}

void KXEBlinkButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    fillStateRows(map);
    // setChecked emits toggled when it changes the box, and blinkChanged is connected to that
    // signal.
    if (auto it = map.constFind(QStringLiteral("blink")); it != map.cend())
        groupBoxBlink->setChecked(it->value.toBool());
    else
        groupBoxBlink->setEnabled(false);
    // Without a colour entry the button keeps the icon it has.
    if (auto it = map.constFind(QStringLiteral("blinkButtonColor")); it != map.cend())
        setColorButtonIcon(pushButtonBlinkColor, it->value.value<QColor>());
}

void KXEBlinkButtonPropertyDlg::openBlinkColorDlg()
{
    chooseColorEntry(QStringLiteral("blinkButtonColor"), pushButtonBlinkColor);
}

void KXEBlinkButtonPropertyDlg::blinkChanged()
{
    // The colour button shows bold only for a colour of its own.
    recordGroupChange(QStringLiteral("blink"), groupBoxBlink, {pushButtonBlinkColor});
}
