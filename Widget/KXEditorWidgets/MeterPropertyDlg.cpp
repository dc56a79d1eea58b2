/*
 * Carries a meter's display settings between a property map and the controls of a form. On the way
 * in, fillControls copies map entries into the controls; on the way out, each control's signal
 * runs a slot that records the new state under the same key. Plain values go through recordChange,
 * the two checkable groups through recordGroupChange and the colour through chooseColorEntry. A
 * key must therefore be spelled alike in fillControls and in its slot, or an edit would not be
 * read back.
 */
#include "MeterPropertyDlg.h"

KXEMeterPropertyDlg::KXEMeterPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(395, 297));
    setUpPropertyButtons(this, pushButtonOk, pushButtonCancel);

    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEMeterPropertyDlg::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEMeterPropertyDlg::heightChanged);
    connect(groupBoxBackgroundColor, &QGroupBox::toggled, this, &KXEMeterPropertyDlg::backgroundColorStatusChanged);
    connect(pushButtonBackgroundColor, &QPushButton::clicked, this, &KXEMeterPropertyDlg::openBackgroundColorDlg);
    connect(groupBoxShowScale, &QGroupBox::toggled, this, &KXEMeterPropertyDlg::showScaleChanged);
    // QComboBox::activated is emitted for a choice by the user only, whereas valueChanged and
    // toggled also fire when code changes the state, as fillControls does.
    connect(comboBoxScaleType, &QComboBox::activated, this, &KXEMeterPropertyDlg::scaleTypeChanged);
    connect(comboBoxScalePos, &QComboBox::activated, this, &KXEMeterPropertyDlg::scalePositionChanged);
    connect(checkBoxShowThreshold, &QCheckBox::toggled, this, &KXEMeterPropertyDlg::showThresholdChanged);
    init();
}

void KXEMeterPropertyDlg::fillControls(const PropertyMap& map)
{
    // A lookup without a match gives cend(), so each control below is touched only when the map
    // has its key; a missing entry does not become 0 or false.
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("fillBackground"); it != map.cend())
        groupBoxBackgroundColor->setChecked(it->value.toBool());
    if (auto it = entry("fillColor"); it != map.cend())
        setColorButtonIcon(pushButtonBackgroundColor, it->value.value<QColor>());
    if (auto it = entry("showScale"); it != map.cend())
        groupBoxShowScale->setChecked(it->value.toBool());
    if (auto it = entry("scaleType"); it != map.cend())
        showComboItem(comboBoxScaleType, it->value.toInt());
    if (auto it = entry("scalePos"); it != map.cend())
        showComboItem(comboBoxScalePos, it->value.toInt());
    // The one entry whose absence changes a control; a missing key elsewhere leaves its control as
    // it was.
    if (auto it = entry("showThreshold"); it != map.cend())
        checkBoxShowThreshold->setChecked(it->value.toBool());
    else
        checkBoxShowThreshold->setEnabled(false);
}

void KXEMeterPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEMeterPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEMeterPropertyDlg::backgroundColorStatusChanged()
{
    recordGroupChange(QStringLiteral("fillBackground"), groupBoxBackgroundColor, {pushButtonBackgroundColor});
}

void KXEMeterPropertyDlg::openBackgroundColorDlg()
{
    chooseColorEntry(QStringLiteral("fillColor"), pushButtonBackgroundColor);
}

void KXEMeterPropertyDlg::showScaleChanged()
{
    // Only the title turns bold: the labels keep their own marks and the
    // combo boxes never carry one.
    recordGroupChange(QStringLiteral("showScale"), groupBoxShowScale,
                      {textLabelScaleType, textLabelScalePos, comboBoxScaleType, comboBoxScalePos});
}

void KXEMeterPropertyDlg::scaleTypeChanged()
{
    // The item's position is what gets stored: the second item is recorded as 1, and fillControls
    // hands that 1 to showComboItem. Reordering the items in the form would change the meaning of
    // values already stored.
    recordChange(QStringLiteral("scaleType"), comboBoxScaleType->currentIndex(), textLabelScaleType);
}

void KXEMeterPropertyDlg::scalePositionChanged()
{
    recordChange(QStringLiteral("scalePos"), comboBoxScalePos->currentIndex(), textLabelScalePos);
}

void KXEMeterPropertyDlg::showThresholdChanged()
{
    // The check box carries its own caption, so it also stands where the other slots pass a
    // separate text label.
    recordChange(QStringLiteral("showThreshold"), checkBoxShowThreshold->isChecked(), checkBoxShowThreshold);
}
