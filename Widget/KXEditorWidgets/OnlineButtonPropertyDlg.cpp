#include "OnlineButtonPropertyDlg.h"

#include "ButtonDialogParts.h"

KXEOnlineButtonPropertyDlg::KXEOnlineButtonPropertyDlg(QWidget* parent, const char* name, bool modal,
                                                       Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(359, 275));
    setUpPropertyButtons(this, pushButtonOk, pushButtonCancel);
    connectButtonControls(this);
    init();
}

void KXEOnlineButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    fillButtonControls(this, map);
}

void KXEOnlineButtonPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEOnlineButtonPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEOnlineButtonPropertyDlg::offTextChanged()
{
    recordChange(QStringLiteral("offText"), lineEditOffText->text(), textLabelOffText);
}

void KXEOnlineButtonPropertyDlg::onTextChanged()
{
    recordChange(QStringLiteral("onText"), lineEditOnText->text(), textLabelOnText);
}

void KXEOnlineButtonPropertyDlg::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), pushButtonFont);
}

void KXEOnlineButtonPropertyDlg::openOffColorDlg()
{
    chooseColorEntry(QStringLiteral("offButtonColor"), pushButtonOffColor, textLabelOffColor);
}

void KXEOnlineButtonPropertyDlg::openOnColorDlg()
{
    chooseColorEntry(QStringLiteral("onButtonColor"), pushButtonOnColor, textLabelOnColor);
}
