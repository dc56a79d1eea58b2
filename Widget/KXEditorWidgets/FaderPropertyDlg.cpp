/*
 * Connects the controls of the fader form to the entries of a property map. fillControls carries
 * the entries into the controls, and each slot records the new state of its control under the same
 * key, so a key must be spelled alike in both places. A change of direction sets the four size
 * boxes, whose own signals then record the sizes. The two cap boxes share one QSize entry, which
 * recordKnobSize updates one side at a time.
 */
#include "FaderPropertyDlg.h"

#include <QSize>

KXEFaderPropertyDlg::KXEFaderPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(410, 581));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    // valueChanged also fires when code sets a different value. directionChanged relies on this to
    // get the swapped sizes recorded.
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEFaderPropertyDlg::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEFaderPropertyDlg::heightChanged);
    // activated is sent for a choice by the user only, so showing the stored direction in
    // fillControls does not swap the sizes.
    connect(comboBoxDirection, &QComboBox::activated, this, &KXEFaderPropertyDlg::directionChanged);
    // toggled, unlike clicked, also fires when setChecked changes the state from code.
    connect(groupBoxBackgroundColor, &QGroupBox::toggled, this, &KXEFaderPropertyDlg::backgroundColorStatusChanged);
    connect(pushButtonBackgroundColor, &QPushButton::clicked, this, &KXEFaderPropertyDlg::openBackgroundColorDlg);
    connect(spinBoxNotchNumber, &QSpinBox::valueChanged, this, &KXEFaderPropertyDlg::notchNumberChanged);
    connect(pushButtonNotchColor, &QPushButton::clicked, this, &KXEFaderPropertyDlg::openNotchColorDlg);
    // clicked is not sent by setChecked, so filling the box records nothing.
    connect(checkBoxShowScale, &QCheckBox::clicked, this, &KXEFaderPropertyDlg::showScaleStatusChanged);
    connect(pushButtonStringColor, &QPushButton::clicked, this, &KXEFaderPropertyDlg::openStringColorDlg);
    connect(pushButtonParameter, &QPushButton::clicked, this, &KXEFaderPropertyDlg::openParamList);
    connect(pushButtonKnobColor, &QPushButton::clicked, this, &KXEFaderPropertyDlg::openKnobColorDlg);
    connect(spinBoxKnobWidth, &QSpinBox::valueChanged, this, &KXEFaderPropertyDlg::knobWidthChanged);
    connect(spinBoxKnobHeight, &QSpinBox::valueChanged, this, &KXEFaderPropertyDlg::knobHeightChanged);
    // Runs last, when the form exists and the connections above are in place.
    init();
}

// An entry the map lacks leaves its control as it was; for the notch number and the parameter, the
// control or its group is disabled as well.
void KXEFaderPropertyDlg::fillControls(const PropertyMap& map)
{
    // constFind tells a missing entry from one holding 0 or false, and unlike operator[] on a
    // changeable map it never adds the key.
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("direction"); it != map.cend())
        showComboItem(comboBoxDirection, it->value.toInt());
    if (auto it = entry("fillBackground"); it != map.cend())
        groupBoxBackgroundColor->setChecked(it->value.toBool());
    if (auto it = entry("baseColor"); it != map.cend())
        setColorButtonIcon(pushButtonBackgroundColor, it->value.value<QColor>());
    if (auto it = entry("notchNumber"); it != map.cend())
        spinBoxNotchNumber->setValue(it->value.toInt());
    else
        spinBoxNotchNumber->setEnabled(false);
    if (auto it = entry("notchColor"); it != map.cend())
        setColorButtonIcon(pushButtonNotchColor, it->value.value<QColor>());
    // One entry feeds two boxes. Setting the width can call knobWidthChanged while the height box
    // still shows its old number, which is why recordKnobSize takes the other side from the map.
    if (auto it = entry("thumbSize"); it != map.cend()) {
        const QSize cap = it->value.toSize();
        spinBoxKnobWidth->setValue(cap.width());
        spinBoxKnobHeight->setValue(cap.height());
    }
    if (auto it = entry("thumbColor"); it != map.cend())
        setColorButtonIcon(pushButtonKnobColor, it->value.value<QColor>());
    if (auto it = entry("showScale"); it != map.cend())
        checkBoxShowScale->setChecked(it->value.toBool());
    if (auto it = entry("scaleStringColor"); it != map.cend())
        setColorButtonIcon(pushButtonStringColor, it->value.value<QColor>());
    fillParameterButton(map, pushButtonParameter);
    if (!map.contains(QStringLiteral("namedAddress")))
        groupBoxParameter->setEnabled(false);
}

void KXEFaderPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEFaderPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEFaderPropertyDlg::directionChanged()
{
    // The sizes are swapped only if recordChange returns true for the direction.
    if (!recordChange(QStringLiteral("direction"), comboBoxDirection->currentIndex(), textLabelDirection))
        return;
    // The fader turns by a quarter and keeps its shape; each spin box that
    // really changes reports its own entry.
    const int width = spinBoxWidth->value();
    // All four numbers are read before the first setValue, since each call overwrites a box whose
    // number is still needed. A fader of 40 x 200 with a cap of 30 x 15 becomes 200 x 40 with a
    // cap of 15 x 30; QSpinBox limits a number outside its range.
    const int height = spinBoxHeight->value();
    const int capWidth = spinBoxKnobWidth->value();
    const int capHeight = spinBoxKnobHeight->value();
    spinBoxWidth->setValue(height);
    spinBoxHeight->setValue(width);
    spinBoxKnobWidth->setValue(capHeight);
    spinBoxKnobHeight->setValue(capWidth);
}

void KXEFaderPropertyDlg::backgroundColorStatusChanged()
{
    recordGroupChange(QStringLiteral("fillBackground"), groupBoxBackgroundColor, {pushButtonBackgroundColor});
}

void KXEFaderPropertyDlg::notchNumberChanged()
{
    recordChange(QStringLiteral("notchNumber"), spinBoxNotchNumber->value(), textLabelNotchNumber);
}

void KXEFaderPropertyDlg::showScaleStatusChanged()
{
    recordChange(QStringLiteral("showScale"), checkBoxShowScale->isChecked(), checkBoxShowScale);
}

// A negative width or height means that side keeps its stored size. With 20 x 40 in the map, a
// call with 30 and -1 records 30 x 40. Without a map or a thumbSize entry nothing is recorded.
void KXEFaderPropertyDlg::recordKnobSize(int width, int height, QWidget* label)
{
    if (!pMap)
        return;
    const auto it = pMap->constFind(QStringLiteral("thumbSize"));
    if (it == pMap->cend())
        return;
    QSize cap = it->value.toSize();
    if (width >= 0)
        cap.setWidth(width);
    if (height >= 0)
        cap.setHeight(height);
    recordChange(QStringLiteral("thumbSize"), cap, label);
}

void KXEFaderPropertyDlg::knobWidthChanged()
{
    recordKnobSize(spinBoxKnobWidth->value(), -1, textLabelKnobWidth);
}

void KXEFaderPropertyDlg::knobHeightChanged()
{
    recordKnobSize(-1, spinBoxKnobHeight->value(), textLabelKnobHeight);
}

void KXEFaderPropertyDlg::openBackgroundColorDlg()
{
    chooseColorEntry(QStringLiteral("baseColor"), pushButtonBackgroundColor);
}

void KXEFaderPropertyDlg::openNotchColorDlg()
{
    chooseColorEntry(QStringLiteral("notchColor"), pushButtonNotchColor, textLabelNotchColor);
}

void KXEFaderPropertyDlg::openKnobColorDlg()
{
    chooseColorEntry(QStringLiteral("thumbColor"), pushButtonKnobColor, textLabelThumbColor);
}

void KXEFaderPropertyDlg::openStringColorDlg()
{
    chooseColorEntry(QStringLiteral("scaleStringColor"), pushButtonStringColor, textLabelStringColor);
}

void KXEFaderPropertyDlg::openParamList()
{
    // The member is passed by address so that the helper can store the dialog in it.
    chooseParameterEntry(QStringLiteral("namedAddress"), pushButtonParameter, &m_prmDialog);
}
