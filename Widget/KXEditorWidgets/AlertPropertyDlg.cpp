/*
 * Moves an alert's width and height between the property map and two spin boxes: fillControls
 * loads them, and each edit goes through recordChange together with the label of its field.
 */
#include "AlertPropertyDlg.h"

KXEAlertPropertyDlg::KXEAlertPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(362, 94));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEAlertPropertyDlg::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEAlertPropertyDlg::heightChanged);
    init();
}

void KXEAlertPropertyDlg::fillControls(const PropertyMap& map)
{
    // A key missing from the map leaves its spin box as it stands. setValue emits valueChanged
    // when the number differs.
    if (auto it = map.constFind(QStringLiteral("width")); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = map.constFind(QStringLiteral("height")); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
}

void KXEAlertPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEAlertPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}
