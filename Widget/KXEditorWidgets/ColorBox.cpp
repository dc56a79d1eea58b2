/*
 * Paints a square-cornered or rounded box, plain or with a raised or sunken bevel, and cuts the
 * widget's window shape to match. paintEvent and updateMask share the geometry of calcCornerCurve,
 * outlineRect and roundBevelRect, so a change to what one draws has to be followed in the other.
 * The setters of style and corners rebuild the shape and then ask for a repaint. openProperty
 * copies the current values into a dialog and, once it is accepted, applies the changed ones
 * through those same setters.
 */
#include "ColorBox.h"

#include "BoxPropertyDlg.h"
#include "PropertyDialogRegistry.h"

#include <QBitmap>
#include <QComboBox>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPainter>
#include <QSpinBox>

namespace {

// Qt 6 strokes a rectangle one pixel wider and taller than the old toolkit
// did: an outline from pixel (l, t) to pixel (r, b) is the rectangle r - l
// wide.
QRect strokeRect(const QRect& pixels)
{
    return pixels.adjusted(0, 0, -1, -1);
}

QPen bevelPen(const QColor& colour, int width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

void drawRound(QPainter& p, const QRect& r, int xRnd, int yRnd)
{
    p.drawRoundedRect(r, xRnd, yRnd, Qt::RelativeSize);
}

// The three rounded rectangles of a rounded raised or sunken box, each
// (w - 5) x (h - 5): the first two stroked, the last filled without a pen.
QRect roundBevelRect(const QSize& size, int offset, bool stroked)
{
    const QRect r(offset, offset, size.width() - 5, size.height() - 5);
    return stroked ? strokeRect(r) : r;
}

} // namespace

KXEColorBox::KXEColorBox(QWidget* parent, const char* name) : KXEColorFrame(parent, name) {}

void KXEColorBox::setBoxStyle(BoxStyle style)
{
    if (style == m_boxStyle)
        return;
    m_boxStyle = style;
    updateMask();
    update();
}

void KXEColorBox::setRoundCorner(bool flg)
{
    if (flg == m_roundCorner)
        return;
    m_roundCorner = flg;
    updateMask();
    update();
}

void KXEColorBox::setCornerCurve(int curve)
{
    if (curve == m_cornerCurve)
        return;
    m_cornerCurve = curve;
    updateMask();
    update();
}

// Both results stay 0, meaning square corners, when rounding is off or the curve number is not 0,
// 1 or 2.
void KXEColorBox::calcCornerCurve(int& xRnd, int& yRnd) const
{
    xRnd = 0;
    yRnd = 0;
    if (!m_roundCorner)
        return;
    int radius = 0;
    switch (m_cornerCurve) {
    case 0:
        radius = 10;
        break;
    case 1:
        radius = 25;
        break;
    case 2:
        radius = 40;
        break;
    default:
        return;
    }
    // Relative radii are percentages of half a side, so dividing by the full side gives arcs of
    // about half the listed radius in pixels, alike in both directions. Curve 1 on a 200 x 50 box
    // gives 12 and 50, about 12 pixels each way; curve 2 on a 20 pixel side gives 200, cut to 99.
    xRnd = qBound(0, radius * 100 / width(), 99);
    yRnd = qBound(0, radius * 100 / height(), 99);
}

int KXEColorBox::outlineWidth() const
{
    return m_boxStyle != Plain ? 2 : int(topLineWidth());
}

QRect KXEColorBox::outlineRect() const
{
    const int l = outlineWidth();
    if (l <= 1)
        return rect();
    // A pen is centred on its path, so the path moves inward to keep a wide stroke inside the
    // widget: 3 pixels on a 100 x 50 box give (1, 1) to (98, 48). An even width has no centre
    // pixel, hence the different rounding on the far sides.
    return QRect(QPoint(l / 2, l / 2), QPoint(width() - 1 - (l - 1) / 2, height() - 1 - (l - 1) / 2));
}

void KXEColorBox::paintPlain(QPainter& p, const QRect& r, int xRnd, int yRnd)
{
    // Line types count from 0, but Qt's pen style 0 is NoPen; adding one makes type 0 a solid
    // line.
    QPen pen(frameColor(), int(topLineWidth()), Qt::PenStyle(int(lineType()) + 1), Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    if (insideDense()) {
        p.setBrush(insideColor());
        if (xRnd == 0 && yRnd == 0)
            p.drawRect(strokeRect(r));
        else
            drawRound(p, strokeRect(r), xRnd, yRnd);
        p.setBrush(Qt::NoBrush);
    }
    drawRound(p, strokeRect(r), xRnd, yRnd);
}

// Builds the bevel by overlap, so the order matters: the second colour lies 5 pixels right of and
// below the first, and the filling, at 2, covers the middle of both. On a 100 x 60 box all three
// are 95 x 55, which leaves the first colour along the top and left and the second along the
// bottom and right.
void KXEColorBox::paintRoundBevel(QPainter& p, int xRnd, int yRnd)
{
    const QColor light(Qt::lightGray);
    const QColor dark(Qt::darkGray);
    const QColor first = m_boxStyle == Raised ? light : dark;
    const QColor second = m_boxStyle == Raised ? dark : light;
    p.setPen(bevelPen(first, 4));
    p.setBrush(first);
    drawRound(p, roundBevelRect(size(), 0, true), xRnd, yRnd);
    p.setPen(bevelPen(second, 4));
    p.setBrush(second);
    drawRound(p, roundBevelRect(size(), 5, true), xRnd, yRnd);
    p.setPen(Qt::NoPen);
    p.setBrush(insideColor());
    drawRound(p, roundBevelRect(size(), 2, false), xRnd, yRnd);
}

void KXEColorBox::paintBevel(QPainter& p)
{
    const int w = width();
    const int h = height();
    const QRect r(QPoint(1, 1), QPoint(w - 1, h - 1));
    // Under the bevel, whose lines cover every edge pixel: the filling, with
    // the painter's own pen.
    p.setBrush(insideColor());
    p.drawRect(strokeRect(rect()));
    p.setBrush(Qt::NoBrush);

    const QColor light(Qt::lightGray);
    const QColor dark(Qt::darkGray);
    const QColor topLeft = m_boxStyle == Raised ? light : dark;
    const QColor bottomRight = m_boxStyle == Raised ? dark : light;
    p.setPen(bevelPen(topLeft, 2));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn later, these two lines take over the corners they share with the first pair; the
    // triangles below give part of two corners back.
    p.setPen(bevelPen(bottomRight, 2));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom() + 1);

    // Where the two colours meet at the top-right and bottom-left corners.
    p.setPen(bevelPen(topLeft, 1));
    p.setBrush(topLeft);
    const QPolygon corner({QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(0, 0)});
    p.drawPolygon(corner.translated(w - 3, 0), Qt::WindingFill);
    p.drawPolygon(corner.translated(0, h - 3), Qt::WindingFill);
}

void KXEColorBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRect(e->rect());
    int xRnd = 0;
    int yRnd = 0;
    calcCornerCurve(xRnd, yRnd);
    switch (m_boxStyle) {
    case Plain:
        paintPlain(p, outlineRect(), xRnd, yRnd);
        break;
    case Raised:
    case Sunken:
        if (m_roundCorner)
            paintRoundBevel(p, xRnd, yRnd);
        else
            paintBevel(p);
        break;
    }
    drawFrame(&p, QColor::fromRgb(kSelectionRgb));
}

// Colour 1 marks the pixels the widget keeps, colour 0 those cut away. An unfilled plain box keeps
// its outline and whatever drawFrame adds, not its inside.
void KXEColorBox::updateMask()
{
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    int xRnd = 0;
    int yRnd = 0;
    calcCornerCurve(xRnd, yRnd);
    const Qt::PenStyle style = m_boxStyle == Plain ? Qt::PenStyle(int(lineType()) + 1) : Qt::SolidLine;
    p.setPen(QPen(Qt::color1, outlineWidth(), style, Qt::FlatCap, Qt::MiterJoin));
    if (insideDense() || m_boxStyle != Plain)
        p.setBrush(Qt::color1);
    const QRect r = strokeRect(outlineRect());
    // A style the box does not know paints nothing of it; its shape holds
    // nothing either, or stale pixels would show there and take clicks.
    const bool knownStyle = m_boxStyle == Plain || m_boxStyle == Raised || m_boxStyle == Sunken;
    // One zero radius is enough, since drawRoundedRect then draws a plain rectangle too. Curve 0
    // on a side of 1001 pixels gets there: 1000 / 1001 is 0.
    if (knownStyle && (xRnd == 0 || yRnd == 0)) {
        p.drawRect(r);
    } else if (knownStyle && m_boxStyle != Plain) {
        for (int offset : {0, 5, 2})
            drawRound(p, roundBevelRect(size(), offset, true), xRnd, yRnd);
    } else if (knownStyle) {
        drawRound(p, r, xRnd, yRnd);
    }
    // The frame that paintEvent draws on top has to be part of the shape, or the mask would cut it
    // off.
    drawFrame(&p, Qt::color1);
    p.end();
    setWindowRegion(bitmap);
}

void KXEColorBox::openProperty()
{
    GuardedRun<QDialog> run(PropertyDialogRegistry::create(QStringLiteral("KXEBoxPropertyDlg"), this));
    auto* dialog = qobject_cast<KXEBoxPropertyDlg*>(run.dialog());
    if (!dialog)
        return;
    BoxPropertyData data;
    readShapeData(data);
    data.boxStyle = int(m_boxStyle);
    data.roundCorner = m_roundCorner;
    data.cornerCurve = m_cornerCurve;
    // The controls are filled before the connections below are made, so loading the data does not
    // set off checkValue through them.
    dialog->setPropertyData(&data);
    connect(dialog->widthVal, &QSpinBox::valueChanged, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->heightVal, &QSpinBox::valueChanged, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->styleType, &QComboBox::activated, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->check_RoundCorner, &QGroupBox::toggled, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->cornerCurve, &QComboBox::activated, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->lineType, &QComboBox::activated, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->lineSizeVal, &QSpinBox::valueChanged, dialog, &KXEBoxPropertyDlg::checkValue);
    connect(dialog->fillingColorOn, &QGroupBox::toggled, dialog, &KXEBoxPropertyDlg::checkValue);
    emit prepareProperty();
    // Accepted means the dialog, and this box it belongs to, still exist.
    if (run.exec(propertyDialogRunner()) != QDialog::Accepted)
        return;
    data = dialog->propertyData();

    ShapeChanges changes;
    setUpdatesEnabled(false);
    applyShapeSize(data, changes);
    if (data.roundCornerChanged) {
        setRoundCorner(data.roundCorner);
        changes.names << QStringLiteral("roundCorner");
    }
    if (data.cornerCurveChanged) {
        setCornerCurve(data.cornerCurve);
        changes.names << QStringLiteral("cornerCurve");
    }
    // A raised or sunken box is always filled.
    applyShapeLineAndFill(data, data.boxStyle != Plain || data.insideDense, changes);
    if (data.boxStyleChanged) {
        setBoxStyle(BoxStyle(data.boxStyle));
        changes.names << QStringLiteral("boxStyle");
        // If an unfilled plain box turned raised or sunken is still unfilled here, filling it
        // counts as a change of its own, and insideDense is reported beside boxStyle.
        if (data.boxStyle != Plain && !insideDense()) {
            setInsideDense(true);
            changes.names << QStringLiteral("insideDense");
        }
    }
    if (endShapeChanges(changes)) {
        emit propertiesChanged(changes.names);
        update();
    }
}
