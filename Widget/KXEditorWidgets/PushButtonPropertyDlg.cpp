/*
 * Edits a push button's size, text, font, colour and type through a property map. fillControls
 * shows the entries and disables the controls for a missing text, font or type; the slots record
 * edits under the same keys. The type also decides whether the text group is enabled, both on
 * filling and after each recorded click.
 */
#include "PushButtonPropertyDlg.h"

#include <QButtonGroup>

KXEPushButtonPropertyDlg::KXEPushButtonPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags), m_typeGroup(new QButtonGroup(this))
{
    setUpForm(QSize(366, 271));
    setUpPropertyButtons(this, pushButtonOk, pushButtonCancel);
    // The ids follow the stored type values, but typeChanged reads the radio button and not the
    // id.
    m_typeGroup->addButton(radioButtonText, 0);
    m_typeGroup->addButton(radioButtonPicture, 1);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEPushButtonPropertyDlg::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEPushButtonPropertyDlg::heightChanged);
    connect(lineEditText, &QLineEdit::textChanged, this, &KXEPushButtonPropertyDlg::textChanged);
    connect(pushButtonFont, &QPushButton::clicked, this, &KXEPushButtonPropertyDlg::openTextFontDlg);
    connect(pushButtonColor, &QPushButton::clicked, this, &KXEPushButtonPropertyDlg::openColorDlg);
    // Every click counts, one on the button already selected too.
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &KXEPushButtonPropertyDlg::typeChanged);
    init();
}

void KXEPushButtonPropertyDlg::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("text"); it != map.cend()) {
        lineEditText->setText(it->value.toString());
    } else {
        // Disabled on the widget itself: Qt keeps such a child disabled even when its parent is
        // enabled again, so typeChanged cannot bring it back.
        lineEditText->setEnabled(false);
        textLabelText->setEnabled(false);
    }
    if (!map.contains(QStringLiteral("font")))
        pushButtonFont->setEnabled(false);
    if (auto it = entry("color"); it != map.cend())
        setColorButtonIcon(pushButtonColor, it->value.value<QColor>());
    if (auto it = entry("type"); it != map.cend()) {
        // Any type but 0 is a picture.
        const bool text = it->value.toInt() == 0;
        (text ? radioButtonText : radioButtonPicture)->setChecked(true);
        // Set here because idClicked comes only from user clicks, so the setChecked above does not
        // run typeChanged.
        groupBoxText->setEnabled(text);
    } else {
        radioButtonText->setEnabled(false);
        radioButtonPicture->setEnabled(false);
    }
}

void KXEPushButtonPropertyDlg::textChanged()
{
    recordChange(QStringLiteral("text"), lineEditText->text(), textLabelText);
}

void KXEPushButtonPropertyDlg::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), pushButtonFont);
}

void KXEPushButtonPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEPushButtonPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEPushButtonPropertyDlg::openColorDlg()
{
    chooseColorEntry(QStringLiteral("color"), pushButtonColor);
}

void KXEPushButtonPropertyDlg::typeChanged()
{
    const bool text = radioButtonText->isChecked();
    // A stored type of 3 shows as a picture and stays 3 until a radio button is clicked; a click
    // on Picture then writes 1. The group follows only a recorded change.
    if (recordChange(QStringLiteral("type"), text ? 0 : 1, textLabelType))
        groupBoxText->setEnabled(text);
}
