/*
 * Shows a knob's properties in a form and records the user's edits under the keys of a property
 * map. fillControls carries the map into the controls, and each control's signal leads to a slot
 * that records the new value under the same key. The keys are those that KXEDial::openProperty
 * puts into the map and reads back, so both places must change together.
 */
#include "DialProperty.h"

KXEDialProperty::KXEDialProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    // Comes first because the buttons and connections below use the form's widgets.
    setUpForm(QSize(420, 330));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEDialProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEDialProperty::heightChanged);
    connect(pushButtonDialColor, &QPushButton::clicked, this, &KXEDialProperty::openDialColorDlg);
    // toggled, like the spin boxes' valueChanged, also fires when fillControls sets a new state.
    // The check box below uses clicked, which setChecked does not emit.
    connect(groupBoxFillBackground, &QGroupBox::toggled, this, &KXEDialProperty::fillBackgroundChanged);
    connect(pushButtonBkColor, &QPushButton::clicked, this, &KXEDialProperty::openBackgroundColorDlg);
    connect(checkBoxShowMinMaxValue, &QCheckBox::clicked, this, &KXEDialProperty::showMinMaxValueChanged);
    connect(pushButtonParameter, &QPushButton::clicked, this, &KXEDialProperty::openParamList);
    init();
    m_prmDialog = nullptr;
}

// A key that is missing from the map leaves its control as it is. constFind is used so that
// looking for a key does not add it.
void KXEDialProperty::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("knobColor"); it != map.cend())
        setColorButtonIcon(pushButtonDialColor, it->value.value<QColor>());
    if (auto it = entry("fillBackground"); it != map.cend())
        groupBoxFillBackground->setChecked(it->value.toBool());
    if (auto it = entry("fillColor"); it != map.cend())
        setColorButtonIcon(pushButtonBkColor, it->value.value<QColor>());
    if (auto it = entry("showScale"); it != map.cend())
        checkBoxShowMinMaxValue->setChecked(it->value.toBool());
    // Takes the whole map because the button depends on entries that only a dial that can be
    // rebound supplies.
    fillParameterButton(map, pushButtonParameter);
}

void KXEDialProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEDialProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEDialProperty::openDialColorDlg()
{
    chooseColorEntry(QStringLiteral("knobColor"), pushButtonDialColor);
}

void KXEDialProperty::showMinMaxValueChanged()
{
    recordChange(QStringLiteral("showScale"), checkBoxShowMinMaxValue->isChecked(), checkBoxShowMinMaxValue);
}

void KXEDialProperty::fillBackgroundChanged()
{
    recordGroupChange(QStringLiteral("fillBackground"), groupBoxFillBackground, {pushButtonBkColor});
}

void KXEDialProperty::openBackgroundColorDlg()
{
    chooseColorEntry(QStringLiteral("fillColor"), pushButtonBkColor);
}

void KXEDialProperty::openParamList()
{
    // The address of m_prmDialog is passed so that the dialog made at the first press is kept
    // there and used again at the next.
    chooseParameterEntry(QStringLiteral("namedAddress"), pushButtonParameter, &m_prmDialog);
}
