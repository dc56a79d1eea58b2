/*
 * Moves the line's properties between a PropertyMap and the form's controls: fillControls shows
 * the entries, and the slots record a new value under the same key, together with the label of its
 * row.
 */
#include "DragColorLinePropertyDlg.h"

#include "ColorEllipseProperty.h"

KXEDragColorLinePropertyDlg::KXEDragColorLinePropertyDlg(QWidget* parent, const char* name, bool modal,
                                                         Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(368, 309), [this] { KXEColorEllipseProperty::showLineStylePictures(lineType); });
    setUpPropertyButtons(this, pushButton1, pushButton2);

    // QSpinBox emits valueChanged for setValue as well, so filling the form can run these slots;
    // QComboBox::activated comes from the user's choice alone.
    connect(width, &QSpinBox::valueChanged, this, &KXEDragColorLinePropertyDlg::widthChanged);
    connect(height, &QSpinBox::valueChanged, this, &KXEDragColorLinePropertyDlg::heightChanged);
    connect(lineType, &QComboBox::activated, this, &KXEDragColorLinePropertyDlg::lineTypeChanged);
    connect(lineSize, &QSpinBox::valueChanged, this, &KXEDragColorLinePropertyDlg::lineSizeChanged);
    connect(topLeftMark, &QComboBox::activated, this, &KXEDragColorLinePropertyDlg::topLeftArrowChanged);
    connect(bottomRightMark, &QComboBox::activated, this, &KXEDragColorLinePropertyDlg::bottomRightArrowChanged);
    connect(button_SelectLineColor, &QPushButton::clicked, this, &KXEDragColorLinePropertyDlg::openLineColorDlg);
    init();
}

void KXEDragColorLinePropertyDlg::fillControls(const PropertyMap& map)
{
    // constFind adds nothing to the map, and a missing key leaves its control as it was.
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        width->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        height->setValue(it->value.toInt());
    if (auto it = entry("lineType"); it != map.cend())
        showComboItem(lineType, it->value.toInt());
    if (auto it = entry("topLineWidth"); it != map.cend())
        lineSize->setValue(it->value.toInt());
    if (auto it = entry("frameColor"); it != map.cend())
        setColorButtonIcon(button_SelectLineColor, it->value.value<QColor>());
    // A missing or false entry leaves the colour row's state alone; the button has its colour icon
    // even when it is greyed out.
    if (auto it = entry("gradation"); it != map.cend() && it->value.toBool()) {
        labelLineColor->setEnabled(false);
        button_SelectLineColor->setEnabled(false);
    }
    if (auto it = entry("leftEnd"); it != map.cend())
        showComboItem(topLeftMark, it->value.toInt());
    if (auto it = entry("rightEnd"); it != map.cend())
        showComboItem(bottomRightMark, it->value.toInt());
}

void KXEDragColorLinePropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), width->value(), textLabelWidth);
}

void KXEDragColorLinePropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), height->value(), textLabelHeight);
}

void KXEDragColorLinePropertyDlg::lineTypeChanged()
{
    // The item index is the stored line type: item 1 stores 1, which KXEDragColorLine::linePen
    // turns into Qt pen style 2, a dashed line.
    recordChange(QStringLiteral("lineType"), lineType->currentIndex(), labelLineType);
}

void KXEDragColorLinePropertyDlg::lineSizeChanged()
{
    recordChange(QStringLiteral("topLineWidth"), lineSize->value(), labelLineSize);
}

void KXEDragColorLinePropertyDlg::openLineColorDlg()
{
    chooseColorEntry(QStringLiteral("frameColor"), button_SelectLineColor, labelLineColor);
}

void KXEDragColorLinePropertyDlg::topLeftArrowChanged()
{
    // The item index is the end code the line draws from, item 1 for the arrow and item 2 for the
    // disc, so the order of the combo's items matters.
    recordChange(QStringLiteral("leftEnd"), topLeftMark->currentIndex(), labelTopLeftArrow);
}

void KXEDragColorLinePropertyDlg::bottomRightArrowChanged()
{
    recordChange(QStringLiteral("rightEnd"), bottomRightMark->currentIndex(), labelBottomRightArrow);
}
