/*
 * Shows a number box's properties in the form's controls and turns each user change back into a
 * map entry. fillControls copies the entries it finds into the controls and disables the text
 * colour and mode controls when their keys are absent. The slots go the other way: each hands its
 * key, the new value or the button, and mostly a label to an inherited helper. The spin-box mode
 * is shifted by one on both paths, because combo items count from 0 and modes from -1.
 */
#include "EditBoxProperty.h"

namespace {

// The combo's items run from "Auto" (-1) over "Hide" (0) to "Show" (1).
constexpr int kModeOffset = 1;

} // namespace

KXEEditBoxProperty::KXEEditBoxProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(380, 420));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEEditBoxProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEEditBoxProperty::heightChanged);
    connect(pushButtonTextFont, &QPushButton::clicked, this, &KXEEditBoxProperty::openTextFontDlg);
    connect(pushButtonBoxColor, &QPushButton::clicked, this, &KXEEditBoxProperty::openBoxColorDlg);
    connect(pushButtonTextColor, &QPushButton::clicked, this, &KXEEditBoxProperty::openTextColorDlg);
    connect(pushButtonParameter, &QPushButton::clicked, this, &KXEEditBoxProperty::openParamList);
    // activated reports user choices alone, so the index set in fillControls does not come back as
    // a change; QSpinBox::valueChanged also fires when code sets a different number.
    connect(comboBoxSpinboxMode, &QComboBox::activated, this, &KXEEditBoxProperty::spinboxModeChanged);
    init();
    m_prmDialog = nullptr;
}

void KXEEditBoxProperty::fillControls(const PropertyMap& map)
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
    else
        pushButtonTextColor->setEnabled(false);
    if (auto it = entry("spinboxMode"); it != map.cend()) {
        // A stored -1 selects item 0 "Auto", and a stored 1 selects item 2 "Show".
        showComboItem(comboBoxSpinboxMode, it->value.toInt() + kModeOffset);
    } else {
        // Without the key the greyed combo rests on item 1, "Hide", and nothing is recorded.
        comboBoxSpinboxMode->setCurrentIndex(kModeOffset);
        comboBoxSpinboxMode->setEnabled(false);
    }
    fillParameterButton(map, pushButtonParameter);
}

void KXEEditBoxProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEEditBoxProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEEditBoxProperty::openTextFontDlg()
{
    chooseFontEntry(QStringLiteral("font"), pushButtonTextFont);
}

void KXEEditBoxProperty::openBoxColorDlg()
{
    chooseColorEntry(QStringLiteral("baseColor"), pushButtonBoxColor, textLabelBoxColor);
}

void KXEEditBoxProperty::openTextColorDlg()
{
    chooseColorEntry(QStringLiteral("textColor"), pushButtonTextColor, textLabelTextColor);
}

// Undoes the shift of fillControls: item 2 is recorded as mode 1, item 0 as -1.
void KXEEditBoxProperty::spinboxModeChanged()
{
    // Only the title turns bold: the combo box would take it on.
    if (recordChange(QStringLiteral("spinboxMode"), comboBoxSpinboxMode->currentIndex() - kModeOffset,
                     groupBoxSpinboxSetting))
        restoreFontWeight(comboBoxSpinboxMode, QFont::Normal);
}

void KXEEditBoxProperty::openParamList()
{
    // The helper gets the address of the pointer, so the dialog it makes is kept here for the next
    // press.
    chooseParameterEntry(QStringLiteral("namedAddress"), pushButtonParameter, &m_prmDialog);
}
