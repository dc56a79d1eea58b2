/*
 * Lets the user edit a pull-down menu's size, colours and font through a property map.
 * fillControls copies the entries into the controls, and each slot then writes one changed entry
 * back under the same key, so the key strings must match those the opener put into the map.
 */
#include "PullDownMenuProperty.h"

KXEPullDownMenuProperty::KXEPullDownMenuProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(380, 300));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    // The slots take no argument and read the spin box themselves, so the value sent with the
    // signal is dropped.
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEPullDownMenuProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEPullDownMenuProperty::heightChanged);
    connect(pushButtonTextFont, &QPushButton::clicked, this, &KXEPullDownMenuProperty::openTextFontDlg);
    connect(pushButtonBoxColor, &QPushButton::clicked, this, &KXEPullDownMenuProperty::openBoxColorDlg);
    connect(pushButtonTextColor, &QPushButton::clicked, this, &KXEPullDownMenuProperty::openTextColorDlg);
    init();
}

// A missing key leaves its control as the form set it, and later edits of it are not recorded. The
// font has no control to fill; its entry is used only when the font button is pressed.
void KXEPullDownMenuProperty::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("baseColor"); it != map.cend())
        setColorButtonIcon(pushButtonBoxColor, it->value.value<QColor>());
    if (auto it = entry("textColor"); it != map.cend())
        setColorButtonIcon(pushButtonTextColor, it->value.value<QColor>());
}

void KXEPullDownMenuProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEPullDownMenuProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEPullDownMenuProperty::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), pushButtonTextFont);
}

void KXEPullDownMenuProperty::openBoxColorDlg()
{
    chooseColorEntry(QStringLiteral("baseColor"), pushButtonBoxColor, textLabelBoxColor);
}

void KXEPullDownMenuProperty::openTextColorDlg()
{
    chooseColorEntry(QStringLiteral("textColor"), pushButtonTextColor, textLabelTextColor);
}
