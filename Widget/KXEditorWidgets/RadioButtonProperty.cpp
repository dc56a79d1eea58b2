#include "RadioButtonProperty.h"

#include "ButtonDialogParts.h"

KXERadioButtonProperty::KXERadioButtonProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(327, 287));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);
    connectButtonControls(this);
    init();
}

void KXERadioButtonProperty::fillControls(const PropertyMap& map)
{
    fillButtonControls(this, map);
    if (!map.contains(QStringLiteral("onText"))) {
        lineEditOnText->setEnabled(false);
        textLabelOnText->setEnabled(false);
    }
    if (!map.contains(QStringLiteral("onButtonColor"))) {
        pushButtonOnColor->setEnabled(false);
        textLabelOnColor->setEnabled(false);
    }
}

void KXERadioButtonProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXERadioButtonProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXERadioButtonProperty::offTextChanged()
{
    recordChange(QStringLiteral("offText"), lineEditOffText->text(), textLabelOffText);
}

void KXERadioButtonProperty::onTextChanged()
{
    recordChange(QStringLiteral("onText"), lineEditOnText->text(), textLabelOnText);
}

void KXERadioButtonProperty::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), pushButtonFont);
}

void KXERadioButtonProperty::openOnColorDlg()
{
    chooseColorEntry(QStringLiteral("onButtonColor"), pushButtonOnColor, textLabelOnColor);
}

void KXERadioButtonProperty::openOffColorDlg()
{
    chooseColorEntry(QStringLiteral("offButtonColor"), pushButtonOffColor, textLabelOffColor);
}
