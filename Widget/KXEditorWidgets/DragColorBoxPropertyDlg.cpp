/*
 * Shows the polygon box's properties in a form and records the user's edits under the map keys of
 * KXEDragColorBox::openProperty. fillControls sets the controls from the map, and the slots record
 * each change under the matching key. showOutline and showFill enable only the controls that
 * matter for the chosen line and fill. They are called both while the form is filled and after a
 * choice by the user, so that the form fits the values in either case.
 */
#include "DragColorBoxPropertyDlg.h"

#include "ColorEllipseProperty.h"

#include <initializer_list>

KXEDragColorBoxPropertyDlg::KXEDragColorBoxPropertyDlg(QWidget* parent, const char* name, bool modal,
                                                       Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    // Item 0 of the outline styles is "None", which has no picture.
    setUpForm(QSize(389, 470), [this] { KXEColorEllipseProperty::showLineStylePictures(lineType, 1); });
    setUpPropertyButtons(this, pushButton1, pushButton2);

    using D = KXEDragColorBoxPropertyDlg;
    // width and height are the form's spin boxes here, not the size functions of QWidget.
    connect(width, &QSpinBox::valueChanged, this, &D::widthChanged);
    connect(height, &QSpinBox::valueChanged, this, &D::heightChanged);
    // activated fires only for a choice by the user, not when the item is set in code. That is why
    // fillControls calls showOutline and showFill itself.
    connect(lineType, &QComboBox::activated, this, &D::lineTypeChanged);
    connect(lineSize, &QSpinBox::valueChanged, this, &D::lineSizeChanged);
    connect(polygonForm, &QComboBox::activated, this, &D::polygonFormChanged);
    connect(button_SelectLineColor, &QPushButton::clicked, this, &D::openLineColorDlg);
    connect(gradateDirection, &QComboBox::activated, this, &D::gradateDirectionChanged);
    connect(cornerStyle, &QComboBox::activated, this, &D::cornerStyleChanged);
    connect(paintStyle, &QComboBox::activated, this, &D::paintStyleChanged);
    connect(button_SelectStartGradColor, &QPushButton::clicked, this, &D::openStartGradColorDlg);
    connect(button_SelectEndGradColor, &QPushButton::clicked, this, &D::openEndGradColorDlg);
    init();
}

// Takes the item's number, in which 0 is no outline, and not the box's own line type, which is one
// lower.
void KXEDragColorBoxPropertyDlg::showOutline(int lineStyle)
{
    const bool drawn = lineStyle != 0;
    // The element type is spelled out because the list mixes pointers to different widget classes.
    for (QWidget* w : std::initializer_list<QWidget*>{labelLineSize, labelCornerStyle, labelLineColor, lineSize,
                                                      cornerStyle, button_SelectLineColor})
        w->setEnabled(drawn);
}

// 0 (no fill) disables all colour controls, 1 (solid) enables only the start colour, and 2
// (gradient) also the end colour and the direction. Other numbers leave the form as it is.
void KXEDragColorBoxPropertyDlg::showFill(int fill)
{
    if (fill < 0 || fill > 2)
        return;
    labelGradMode->setEnabled(fill == 2);
    gradateDirection->setEnabled(fill == 2);
    labelGradColorStart->setEnabled(fill != 0);
    button_SelectStartGradColor->setEnabled(fill != 0);
    labelGradColorEnd->setEnabled(fill == 2);
    button_SelectEndGradColor->setEnabled(fill == 2);
}

// A key that is missing from the map leaves its control untouched. The shape and the line type
// arrive already shifted to item numbers, so they are shown as they come.
void KXEDragColorBoxPropertyDlg::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("polygonForm"); it != map.cend())
        showComboItem(polygonForm, it->value.toInt());
    if (auto it = entry("width"); it != map.cend())
        width->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        height->setValue(it->value.toInt());
    if (auto it = entry("lineType"); it != map.cend()) {
        showComboItem(lineType, it->value.toInt());
        // Only "None" changes the form's enabling; the number, not what the
        // combo box ended up showing, decides.
        if (it->value.toInt() == 0)
            showOutline(0);
    }
    if (auto it = entry("topLineWidth"); it != map.cend())
        lineSize->setValue(it->value.toInt());
    if (auto it = entry("frameColor"); it != map.cend())
        setColorButtonIcon(button_SelectLineColor, it->value.value<QColor>());
    if (auto it = entry("cornerStyle"); it != map.cend())
        showComboItem(cornerStyle, it->value.toInt());
    if (auto it = entry("paintStyle"); it != map.cend()) {
        showComboItem(paintStyle, it->value.toInt());
        // Called for each value, unlike showOutline above, since every fill has its own set of
        // enabled controls.
        showFill(it->value.toInt());
    }
    if (auto it = entry("gradateDirection"); it != map.cend())
        showComboItem(gradateDirection, it->value.toInt());
    if (auto it = entry("startGradColor"); it != map.cend())
        setColorButtonIcon(button_SelectStartGradColor, it->value.value<QColor>());
    if (auto it = entry("endGradColor"); it != map.cend())
        setColorButtonIcon(button_SelectEndGradColor, it->value.value<QColor>());
}

void KXEDragColorBoxPropertyDlg::polygonFormChanged()
{
    // Records the item number; the box adds 3, so item 2 means five vertices.
    recordChange(QStringLiteral("polygonForm"), polygonForm->currentIndex(), labelPolygonForm);
}

void KXEDragColorBoxPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), width->value(), textLabelWidth);
}

void KXEDragColorBoxPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), height->value(), textLabelHeight);
}

void KXEDragColorBoxPropertyDlg::lineTypeChanged()
{
    // The controls follow only if the change was recorded.
    if (recordChange(QStringLiteral("lineType"), lineType->currentIndex(), labelLineType))
        showOutline(lineType->currentIndex());
}

void KXEDragColorBoxPropertyDlg::lineSizeChanged()
{
    // The key is the box's property name and differs from the name of the control.
    recordChange(QStringLiteral("topLineWidth"), lineSize->value(), labelLineSize);
}

void KXEDragColorBoxPropertyDlg::openLineColorDlg()
{
    chooseColorEntry(QStringLiteral("frameColor"), button_SelectLineColor, labelLineColor);
}

void KXEDragColorBoxPropertyDlg::gradateDirectionChanged()
{
    // The box runs the gradient from top to bottom for 0 and from left to right otherwise, so the
    // order of the items matters.
    recordChange(QStringLiteral("gradateDirection"), gradateDirection->currentIndex(), labelGradMode);
}

void KXEDragColorBoxPropertyDlg::openStartGradColorDlg()
{
    // This colour also serves the solid fill, so the button is usable for fills 1 and 2.
    chooseColorEntry(QStringLiteral("startGradColor"), button_SelectStartGradColor, labelGradColorStart);
}

void KXEDragColorBoxPropertyDlg::openEndGradColorDlg()
{
    chooseColorEntry(QStringLiteral("endGradColor"), button_SelectEndGradColor, labelGradColorEnd);
}

void KXEDragColorBoxPropertyDlg::cornerStyleChanged()
{
    // The item number is stored unchanged and must fit the box's numbering: 0 miter, 1 bevel, 2
    // round.
    recordChange(QStringLiteral("cornerStyle"), cornerStyle->currentIndex(), labelCornerStyle);
}

void KXEDragColorBoxPropertyDlg::paintStyleChanged()
{
    // Switching from gradient (2) to solid (1), for example, disables the direction and the end
    // colour but leaves their recorded values alone.
    if (recordChange(QStringLiteral("paintStyle"), paintStyle->currentIndex(), labelPaintStyle))
        showFill(paintStyle->currentIndex());
}
