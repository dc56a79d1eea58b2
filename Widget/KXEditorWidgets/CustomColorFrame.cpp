/*
 * Keeps the outline, filling and selection state of a rectangular frame and turns them into a
 * window mask and painted pixels, which have to cover the same bands. Setters store a value and
 * refresh the mask, the painting or both, depending on what the value affects; a resize rebuilds
 * the mask through event(). Questions about the editor go out as signals whose reference arguments
 * are preset, so that an unanswered question can be told from an answer or falls back to a fixed
 * one.
 */
#include "CustomColorFrame.h"

#include "ResizeMarkerGroup.h"
#include "WidgetsLog.h"

#include <QBitmap>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

CustomColorFrame::CustomColorFrame(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The control paints every pixel it shows itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    setMaximumSize(2000, 2000);
}

void CustomColorFrame::setFrameColor(const QColor& color)
{
    // The validity is compared as well because an invalid colour has the same rgb() as black. The
    // alpha part does not count: rgb() leaves it out.
    if (color.rgb() == m_frameColor.rgb() && color.isValid() == m_frameColor.isValid())
        return;
    m_frameColor = color;
    if (isVisible())
        update();
}

// A thickness changes which pixels belong to the window, so the mask is rebuilt before the
// repaint. The colour setters need the repaint alone. The other three thickness setters work the
// same way.
void CustomColorFrame::setTopLineWidth(const uint width)
{
    m_topLineWidth = width;
    if (isVisible()) {
        updateMask();
        update();
    }
}

void CustomColorFrame::setBottomLineWidth(const uint width)
{
    m_bottomLineWidth = width;
    if (isVisible()) {
        updateMask();
        update();
    }
}

void CustomColorFrame::setLeftLineWidth(const uint width)
{
    m_leftLineWidth = width;
    if (isVisible()) {
        updateMask();
        update();
    }
}

void CustomColorFrame::setRightLineWidth(const uint width)
{
    m_rightLineWidth = width;
    if (isVisible()) {
        updateMask();
        update();
    }
}

void CustomColorFrame::setRightLineColorStr(const QString& color)
{
    if (color == m_rightLineColor)
        return;
    m_rightLineColor = color;
    if (isVisible())
        update();
}

void CustomColorFrame::setDrawSelectFrame(const bool draw)
{
    // Returning on an unchanged state keeps the control from being attached to the resize overlay
    // twice.
    if (draw == m_drawSelectFrame)
        return;
    m_drawSelectFrame = draw;
    if (getEditorType() != 0) {
        if (draw)
            addResizeMarker(this);
        else
            removeResizeMarker(this);
    }
    updateMask();
    update();
}

void CustomColorFrame::selectWithOwnMarker(bool draw, const std::function<void()>& make,
                                           const std::function<void()>& drop)
{
    if (draw == m_drawSelectFrame)
        return;
    m_drawSelectFrame = draw;
    // Without a host the type stays 1 but askEditMode() answers false, so the second branch runs.
    // For this reason drop can be called without a make before it and has to cope with that.
    int type = 1;
    emit getEditorType(type);
    if (type != 0) {
        if (draw && askEditMode()) {
            addResizeMarker(this);
            make();
        } else {
            removeResizeMarker(this);
            drop();
        }
    }
    update();
    updateMask();
}

bool CustomColorFrame::endShapeChanges(const ShapeChanges& changes)
{
    // The counterpart of a setUpdatesEnabled(false) that the caller makes before applying the
    // dialog's answer. The mask is rebuilt once here, however many settings changed.
    setUpdatesEnabled(true);
    if (changes.maskNeeded)
        updateMask();
    return !changes.names.isEmpty();
}

void CustomColorFrame::setInsideDense(const bool dense)
{
    if (dense == m_insideDense)
        return;
    m_insideDense = dense;
    if (isVisible()) {
        updateMask();
        update();
    }
}

void CustomColorFrame::setInsideColor(const QColor& color)
{
    if (color == m_insideColor)
        return;
    m_insideColor = color;
    // The colour shows only through the filling and never alters the window shape, so no mask
    // update is needed.
    if (m_insideDense && isVisible())
        update();
}

void CustomColorFrame::setLineType(const LineType type)
{
    if (type == m_lineType)
        return;
    m_lineType = type;
    if (isVisible()) {
        updateMask();
        update();
    }
}

// Class names are compared, so a subclass with its own meta object does not count as the same
// class. A null w gives false.
void CustomColorFrame::widgetCategory(const QWidget* w, int, bool* result)
{
    if (!result)
        return;
    *result = w && qstrcmp(w->metaObject()->className(), metaObject()->className()) == 0;
}

int CustomColorFrame::getEditorType()
{
    // The preset -1 shows whether anyone answered. The signal and this method share a name and are
    // told apart by the int argument.
    int type = -1;
    emit getEditorType(type);
    if (type == -1) {
        qCDebug(lcWidgets).noquote()
            << QStringLiteral("failure : %1::getEditorType()\n").arg(QLatin1String(metaObject()->className()));
        return 0;
    }
    return type;
}

bool CustomColorFrame::askEditMode()
{
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

void CustomColorFrame::drawFrame(QPainter* painter, const QColor& color)
{
    if (!painter || !m_drawSelectFrame || !askEditMode())
        return;
    QPen pen(color, 0, getEditorType() != 0 ? Qt::DotLine : Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given size, so for a control of 100 x 20 a
    // rectangle of 99 x 19 covers columns 0 to 99 and rows 0 to 19.
    painter->drawRect(0, 0, width() - 1, height() - 1);
}

QColor CustomColorFrame::rightLinePaintColor() const
{
    // "255,0,0" gives red, while "255,0" and "255,x,0" both fall back to frameColor.
    const QStringList parts = m_rightLineColor.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return m_frameColor;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return m_frameColor;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void CustomColorFrame::setWindowRegion(const QRegion& region)
{
    setShapeMask(this, region);
}

void CustomColorFrame::setWindowRegion(const QBitmap& bitmap)
{
    setWindowRegion(QRegion(bitmap));
}

bool CustomColorFrame::event(QEvent* e)
{
    // updateMask() is virtual, so this one place also reshapes the derived controls when their
    // size changes.
    if (e->type() == QEvent::Resize)
        updateMask();
    return QWidget::event(e);
}

void CustomColorFrame::updateMask()
{
    // A filled frame covers its whole rectangle and needs no mask.
    if (m_insideDense) {
        clearMask();
        return;
    }
    const int w = width();
    const int h = height();
    const int t = int(m_topLineWidth);
    const int b = int(m_bottomLineWidth);
    const int l = int(m_leftLineWidth);
    const int r = int(m_rightLineWidth);
    QRegion region;
    // The top and bottom bands stop one pixel short of the right edge.
    if (t > 0)
        region += QRect(0, 0, w - 1, t);
    if (b > 0)
        region += QRect(0, h - b, w - 1, b);
    if (l > 0)
        region += QRect(0, 0, l, h);
    if (r > 0)
        region += QRect(w - r, 0, r, h);
    // The ring is the full rectangle less one inset by a pixel on each side. It keeps the
    // selection frame visible where no line runs, even with all four thicknesses at 0.
    if (m_drawSelectFrame)
        region += QRegion(0, 0, w, h) - QRegion(1, 1, w - 2, h - 2);
    setWindowRegion(region);
}

void CustomColorFrame::paintEvent(QPaintEvent* e)
{
    const int w = width();
    const int h = height();
    QPixmap buffer(size());
    // Pixels that no line covers are left undefined by the lines; they show
    // only where the filling is, which leaves the last column to the window
    // colour when the right line is 0 wide.
    buffer.fill(palette().color(QPalette::Window));
    QPainter p(&buffer);
    if (m_insideDense)
        p.fillRect(0, 0, w - 1, h, m_insideColor);
    // The lines are wide pens centred on the widget's edges, of which only
    // the inner half is visible: exactly the bands of the mask.
    const int t = int(m_topLineWidth);
    // These bands have to match those in updateMask(): a pixel painted outside the mask is not
    // seen. The right line is filled last, so its own colour wins in the corners it shares with
    // the top and bottom lines.
    const int b = int(m_bottomLineWidth);
    const int l = int(m_leftLineWidth);
    const int r = int(m_rightLineWidth);
    if (t > 0)
        p.fillRect(0, 0, w - 1, t, m_frameColor);
    if (b > 0)
        p.fillRect(0, h - b, w - 1, b, m_frameColor);
    if (l > 0)
        p.fillRect(0, 0, l, h, m_frameColor);
    if (r > 0)
        p.fillRect(w - r, 0, r, h, rightLinePaintColor());
    drawFrame(&p, QColor::fromRgb(kSelectionRgb));
    p.end();
    QPainter onWidget(this);
    // The buffer is as large as the widget, so the exposed rectangle serves as both target and
    // source.
    onWidget.drawPixmap(e->rect(), buffer, e->rect());
}
