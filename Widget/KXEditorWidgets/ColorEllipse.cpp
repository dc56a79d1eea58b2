/*
 * Paints an ellipse and cuts the window shape with the same routine, so both follow the same
 * geometry and settings. paintEvent runs drawShape with the real colours, while updateMask runs it
 * into a bitmap that becomes the window region. A double click on the selected ellipse or a
 * propertyStatus write leads to openProperty, which lets the dialog edit a record of the settings
 * and applies it only on acceptance.
 */
#include "ColorEllipse.h"

#include "ColorEllipseProperty.h"
#include "PropertyDialogRegistry.h"

#include <QBitmap>
#include <QComboBox>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPainter>
#include <QSpinBox>

KXEColorEllipse::KXEColorEllipse(QWidget* parent, const char* name) : CustomColorFrame(parent, name) {}

void KXEColorEllipse::setPropertyStatus(const bool status)
{
    if (status)
        openProperty();
}

void KXEColorEllipse::mouseDoubleClickEvent(QMouseEvent*)
{
    if (selectedInEditMode())
        openProperty();
}

QRect KXEColorEllipse::ellipseRect() const
{
    // The pen is centred on the ellipse's edge, so half of it would fall outside without the
    // inset. With a line of 5 in a 100 x 60 widget, inset is 2 and the result starts at (2, 2) and
    // measures 95 x 55.
    const int inset = int(topLineWidth()) / 2;
    // Qt 6 draws an ellipse one pixel wider and taller than its rectangle.
    return rect().adjusted(inset, inset, -inset - 1, -inset - 1);
}

void KXEColorEllipse::drawShape(QPainter* p, const QColor& fill, const QColor& outline, const QColor& selection)
{
    const QRect r = ellipseRect();
    if (insideDense()) {
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawEllipse(r);
    }
    // Width 0 is skipped because Qt draws a zero-width pen as a one-pixel line. lineType 0 becomes
    // Qt::SolidLine, which is 1, since Qt::NoPen takes 0.
    if (topLineWidth() != 0) {
        QPen pen(outline, int(topLineWidth()), Qt::PenStyle(int(lineType()) + 1));
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        p->drawEllipse(r);
    }
    drawFrame(p, selection);
}

void KXEColorEllipse::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRect(e->rect());
    drawShape(&p, insideColor(), frameColor(), QColor::fromRgb(kSelectionRgb));
}

void KXEColorEllipse::updateMask()
{
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    drawShape(&p, Qt::color1, Qt::color1, Qt::color1);
    p.end();
    setWindowRegion(bitmap);
}

void KXEColorEllipse::openProperty()
{
    GuardedRun<QDialog> run(PropertyDialogRegistry::create(QStringLiteral("KXEColorEllipseProperty"), this));
    auto* dialog = qobject_cast<KXEColorEllipseProperty*>(run.dialog());
    if (!dialog)
        return;
    ColorEllipsePropertyData data;
    readShapeData(data);
    // The controls are filled before they are connected, so these first values do not run
    // checkValue.
    dialog->setPropertyData(&data);
    connect(dialog->widthVal, &QSpinBox::valueChanged, dialog, &KXEColorEllipseProperty::checkValue);
    connect(dialog->heightVal, &QSpinBox::valueChanged, dialog, &KXEColorEllipseProperty::checkValue);
    connect(dialog->lineType, &QComboBox::activated, dialog, &KXEColorEllipseProperty::checkValue);
    connect(dialog->lineWidth, &QSpinBox::valueChanged, dialog, &KXEColorEllipseProperty::checkValue);
    connect(dialog->fillingColorOn, &QGroupBox::toggled, dialog, &KXEColorEllipseProperty::checkValue);
    emit prepareProperty();
    // Accepted means the dialog, and this ellipse it belongs to, still exist.
    if (run.exec(propertyDialogRunner()) != QDialog::Accepted)
        return;
    data = dialog->propertyData();

    ShapeChanges changes;
    setUpdatesEnabled(false);
    applyShapeSize(data, changes);
    applyShapeLineAndFill(data, data.insideDense, changes);
    if (endShapeChanges(changes)) {
        emit propertiesChanged(changes.names);
        update();
    }
}
