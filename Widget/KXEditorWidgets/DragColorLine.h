#pragma once
// The draggable line: a straight segment between two end points placed
// freely inside the widget, each end optionally an arrow head or a disc,
// drawn in frameColor or as a gradient from one end to the other. Its
// window shape is exactly what it draws, so everything beside the line is
// transparent to the eye and the mouse.
//
// End codes: 0 none, 1 arrow, 2 circle; any other code draws no finish but
// still shortens the shaft. Angles are those of the stored drawings: pi is
// kShapePi and pixel coordinates are truncated toward zero.
//
// While it is selected in an editor window (type not 0, edit mode on) it
// owns a KXELineDragMarker over itself that moves the ends. The colour
// line's terminal marks are inherited but follow the line only when a
// dialog change rebuilds them.

#include "ColorLine.h"
#include "LineDragMarker.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QPointer>

class KXEDragColorLine : public KXEColorLine {
    Q_OBJECT
    Q_PROPERTY(QPoint leftPoint READ leftPoint WRITE setLeftPoint)
    Q_PROPERTY(QPoint rightPoint READ rightPoint WRITE setRightPoint)
    Q_PROPERTY(int leftEnd READ leftEnd WRITE setLeftEnd)
    Q_PROPERTY(int rightEnd READ rightEnd WRITE setRightEnd)
    Q_PROPERTY(bool gradation READ gradation WRITE setGradationOn)
    Q_PROPERTY(QColor leftGradColor READ leftGradColor WRITE setLeftGradColor)
    Q_PROPERTY(QColor rightGradColor READ rightGradColor WRITE setRightGradColor)
    Q_DISABLE_COPY(KXEDragColorLine)

public:
    explicit KXEDragColorLine(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDragColorLine() override;

    [[nodiscard]] const QPoint& leftPoint() const { return m_leftPoint; }
    [[nodiscard]] const QPoint& rightPoint() const { return m_rightPoint; }
    [[nodiscard]] int leftEnd() const { return m_leftEnd; }
    [[nodiscard]] int rightEnd() const { return m_rightEnd; }
    [[nodiscard]] bool gradation() const { return m_gradation; }
    [[nodiscard]] const QColor& leftGradColor() const { return m_leftGradColor; }
    [[nodiscard]] const QColor& rightGradColor() const { return m_rightGradColor; }
    // The end-point marker while selected in edit mode, else null.
    [[nodiscard]] KXELineDragMarker* marker() const { return m_marker; }

    // The direction from p toward q in degrees, for a painter rotated about
    // p: atan2(dx, -dy) with kShapePi.
    [[nodiscard]] static double directionAngle(const QPoint& p, const QPoint& q);

public slots:
    // Stored only: the next mask update (every resize) shows them.
    virtual void setLeftPoint(QPoint leftPos);
    virtual void setRightPoint(QPoint rightPos);
    virtual void setLeftEnd(int leftEndMark);
    virtual void setRightEnd(int rightEndMark);
    virtual void setGradationOn(bool gradOn);
    virtual void setLeftGradColor(QColor leftGradationColor);
    virtual void setRightGradColor(QColor rightGradationColor);
    // The marker's report: each end that differs is taken and shown.
    virtual void positionChange(QPoint leftPos, QPoint rightPos);
    void openProperty() override;
    void setDrawSelectFrame(const bool b) override;

protected:
    virtual void drawLineArrow(QPainter* p, QPen pen, QPoint start, QPoint end);
    virtual void drawArrowCircle(QPainter* p, QPen pen, QPoint at, double angle, int type);
    virtual void drawDegLine(QPainter* p, QPen pen, QPoint origin, QPoint from, QPoint to, double angle);
    virtual void gradRectPaint(QPainter* p, QPen pen, QPoint start, QPoint end, QColor startColor, QColor endColor);
    virtual void makeMarkerList();

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    [[nodiscard]] QPen linePen(const QColor& colour) const;
    // Rebuilds the shape and repaints, only while shown.
    void refreshIfVisible();

    QPointer<KXELineDragMarker> m_marker;
    QPoint m_leftPoint{60, 20};
    QPoint m_rightPoint{60, 100};
    int m_leftEnd = 0;
    int m_rightEnd = 0;
    bool m_gradation = false;
    QColor m_leftGradColor{0, 0, 0};
    QColor m_rightGradColor{255, 255, 255};
    QPoint m_drawStart;
    QPoint m_drawEnd;
};
