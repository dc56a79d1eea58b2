/*
 * Adds the solo mode row to the shared state dialog: fillControls shows the map's value and
 * soloModeChanged records the user's choice.
 */
#include "SoloModeButtonPropertyDlg.h"

KXESoloModeButtonPropertyDlg::KXESoloModeButtonPropertyDlg(QWidget* parent, const char* name, bool modal,
                                                           Qt::WindowFlags flags)
    : ButtonStateDialog(parent, name, modal, flags)
{
    setUpForm(QSize(350, 334));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connectStateRows();
    // Every activation counts, the choice already shown too.
    connect(comboBoxSoloMode, &QComboBox::activated, this, &KXESoloModeButtonPropertyDlg::soloModeChanged);
    init();
}

void KXESoloModeButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    fillStateRows(map);
    if (auto it = map.constFind(QStringLiteral("soloMode")); it != map.cend())
        showComboItem(comboBoxSoloMode, it->value.toInt());
}

void KXESoloModeButtonPropertyDlg::soloModeChanged()
{
    // The item's index is itself the stored value, so reordering the combo box items changes what
    // saved numbers mean. Choosing the second item records 1.
    recordChange(QStringLiteral("soloMode"), comboBoxSoloMode->currentIndex(), textLabelSoloMode);
}
