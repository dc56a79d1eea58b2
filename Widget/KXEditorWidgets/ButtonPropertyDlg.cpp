/*
 * Connects a toggle button's property form to a property map: the constructor sets up the form and
 * wires its rows, fillControls loads the map into them, and the slots pass an edited value on
 * under its map key. The shared base supplies the size, font, OFF and ON rows, while the Mixed
 * rows and the parameter are handled here. The form has to be set up before any connection is
 * made, because the connections use its controls.
 */
#include "ButtonPropertyDlg.h"

KXEButtonPropertyDlg::KXEButtonPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : ButtonStateDialog(parent, name, modal, flags)
{
    setUpForm(QSize(334, 379));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connectStateRows();
    connect(lineEditMixText, &QLineEdit::textChanged, this, &KXEButtonPropertyDlg::mixTextChanged);
    connect(pushButtonMixColor, &QPushButton::clicked, this, &KXEButtonPropertyDlg::openMixColorDlg);
    connect(pushButtonParameter, &QPushButton::clicked, this, &KXEButtonPropertyDlg::openParamList);
    init();
    m_prmDialog = nullptr;
}

void KXEButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    fillStateRows(map);
    // fillStateRows has already shown the ON values, so these two calls just grey out a row whose
    // key is absent and their result is not needed.
    offered(map, "onText", {lineEditOnText, textLabelOnText});
    offered(map, "onButtonColor", {pushButtonOnColor, textLabelOnColor});
    if (offered(map, "mixText", {lineEditMixText, textLabelMixText}))
        lineEditMixText->setText(map.value(QStringLiteral("mixText")).value.toString());
    if (offered(map, "mixButtonColor", {pushButtonMixColor, textLabelMixColor}))
        setColorButtonIcon(pushButtonMixColor, map.value(QStringLiteral("mixButtonColor")).value.value<QColor>());
    fillParameterButton(map, pushButtonParameter);
    offered(map, "namedAddress", {groupBoxParameter});
}

void KXEButtonPropertyDlg::mixTextChanged()
{
    recordChange(QStringLiteral("mixText"), lineEditMixText->text(), textLabelMixText);
}

void KXEButtonPropertyDlg::openMixColorDlg()
{
    chooseColorEntry(QStringLiteral("mixButtonColor"), pushButtonMixColor, textLabelMixColor);
}

void KXEButtonPropertyDlg::openParamList()
{
    chooseParameterEntry(QStringLiteral("namedAddress"), pushButtonParameter, &m_prmDialog);
}
