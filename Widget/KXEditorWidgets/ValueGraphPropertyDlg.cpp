/*
 * Edits the size and four colours of a value graph through a property map. fillControls loads the
 * spin boxes and colour buttons from the map; the slots send each edit back through recordChange
 * or chooseColorEntry, naming the map key, the control's value or button, and the label that
 * belongs to it. The key strings are the only tie between the two directions, so a renamed key has
 * to change in both.
 */
#include "ValueGraphPropertyDlg.h"

KXEValueGraphPropertyDlg::KXEValueGraphPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(380, 300));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEValueGraphPropertyDlg::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEValueGraphPropertyDlg::heightChanged);
    connect(pushButtonUpperColor, &QPushButton::clicked, this, &KXEValueGraphPropertyDlg::openUpperColorDlg);
    connect(pushButtonLowerColor, &QPushButton::clicked, this, &KXEValueGraphPropertyDlg::openLowerColorDlg);
    connect(pushButtonSectionColor, &QPushButton::clicked, this, &KXEValueGraphPropertyDlg::openSectionColorDlg);
    connect(pushButtonBackgroundColor, &QPushButton::clicked, this, &KXEValueGraphPropertyDlg::openBackgroundColorDlg);
    init();
}

void KXEValueGraphPropertyDlg::fillControls(const PropertyMap& map)
{
    // Looks up without inserting: a key the map lacks leaves its control as the form set it up.
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    // The background is the one colour whose key, "fillColor", does not follow the button's name;
    // openBackgroundColorDlg uses the same key.
    const std::pair<const char*, QPushButton*> swatches[] = {{"upperColor", pushButtonUpperColor},
                                                             {"lowerColor", pushButtonLowerColor},
                                                             {"sectionColor", pushButtonSectionColor},
                                                             {"fillColor", pushButtonBackgroundColor}};
    for (const auto& [key, button] : swatches)
        if (auto it = entry(key); it != map.cend())
            setColorButtonIcon(button, it->value.value<QColor>());
}

// Runs for a typed number and also for setValue in fillControls, but not when the value set equals
// the one already shown.
void KXEValueGraphPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEValueGraphPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEValueGraphPropertyDlg::openUpperColorDlg()
{
    chooseColorEntry(QStringLiteral("upperColor"), pushButtonUpperColor, textLabelUpper);
}

void KXEValueGraphPropertyDlg::openLowerColorDlg()
{
    chooseColorEntry(QStringLiteral("lowerColor"), pushButtonLowerColor, textLabelLower);
}

void KXEValueGraphPropertyDlg::openSectionColorDlg()
{
    chooseColorEntry(QStringLiteral("sectionColor"), pushButtonSectionColor, textLabelSection);
}

// Passes "fillColor", the key fillControls reads for this button; another key would separate the
// shown colour from the edited one.
void KXEValueGraphPropertyDlg::openBackgroundColorDlg()
{
    chooseColorEntry(QStringLiteral("fillColor"), pushButtonBackgroundColor, textLabelBackground);
}
