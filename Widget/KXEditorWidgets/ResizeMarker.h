#pragma once
// A control's own resize marker, for controls that do not join the window's
// resize overlay: a transparent widget beside its target (same parent),
// 3 pixels larger on every side and masked to the eight 7 x 7 handle
// squares. Dragging a handle resizes the target with the overlay's grid and
// edge rules; the owner moves the marker along (followTarget) whenever the
// target's geometry changes. The router's variant only takes sizes in steps
// of half the router's minimum size, both directions together.
//
// Every marker of the process shares one grid step, which the host's answer
// to getGridValue replaces at each press. GUI thread only.

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

// The grid step of every widget's own marker; (1, 1) until the first press.
[[nodiscard]] QPoint& sharedGridStep();

// What a shape does with a marker laid over it (null: nothing) on one of its
// own events: a move or resize gives the marker the shape's geometry, show
// and hide show and hide it, a new parent puts it directly under the shape.
void followShapeEvent(QWidget* marker, QWidget* shape, QEvent::Type type);

// A shape's own marker (the draggable box's and line's) is a sibling of the
// shape, made by make(parent) on selection and shown above the others; a
// shape without a parent gets none, since the marker would be a window.
template <class Marker, class Make>
void makeShapeMarker(QWidget* shape, QPointer<Marker>& marker, Make&& make)
{
    if (marker || !shape->parentWidget())
        return;
    marker = make(shape->parentWidget());
    marker->show();
    marker->raise();
}

template <class Marker>
void dropShapeMarker(QPointer<Marker>& marker)
{
    delete marker.data();
    marker = nullptr;
}

class KXEResizeMarker : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXEResizeMarker)

public:
    // Named "KXEResizeMarker_<name>"; placed around the target at once.
    KXEResizeMarker(QWidget* parent, const char* name, QWidget* target);
    ~KXEResizeMarker() override;

    [[nodiscard]] QWidget* target() const { return m_target; }
    // The handle being dragged, -1 when none.
    [[nodiscard]] int handle() const { return m_handle; }

    // Places the marker around the target: (x - 3, y - 3), 7 pixels wider
    // and taller, in the parent's coordinates.
    void followTarget();
    // The first handle (0 top left to 7 bottom right) whose square holds the
    // point, in marker coordinates; -1 for none or without a target.
    [[nodiscard]] int handleAt(const QPoint& point) const;
    // A point in target coordinates snapped to the shared grid in the
    // parent's coordinates, kept within the target; nothing without a
    // target. A grid step of 0 leaves that axis alone.
    void snapPoint(int x, int y, QPoint& point) const;
    // The top-left corners of the eight squares, in marker coordinates.
    [[nodiscard]] std::array<QPoint, 8> handlePoints() const;

signals:
    // In/out: the receiver replaces the point with the grid step.
    void getGridValue(QPoint& point);
    void resizeEnd(QRect oldRect, QRect newRect);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    virtual void updateMask();

    // The target's geometry for a drag to the event's position, by the
    // overlay's rules; the target's minimum size bounds the left and top
    // edges when keepMinimum is set.
    [[nodiscard]] QRect draggedGeometry(QMouseEvent* e, bool keepMinimum) const;

    QPointer<QWidget> m_target;
    int m_handle = -1;
    QRect m_startGeometry;
};

class KXERouterResizeMarker : public KXEResizeMarker {
    Q_OBJECT
    Q_DISABLE_COPY(KXERouterResizeMarker)

public:
    KXERouterResizeMarker(QWidget* parent, const char* name, QWidget* router);

    // The size a drag may give a matrix: the first of the steps (minimum,
    // minimum + half the minimum, ...) that the request reaches, both
    // directions together; growing, a step is taken once the request passes
    // it by half a step, shrinking, the result is the first step larger than
    // the request. lastRect is the geometry the matrix had; the edge it was
    // not dragged by stays, or, for an edge handle, the matrix grows about
    // its centre in the other direction. A minimum below 2 steps by 1 pixel.
    [[nodiscard]] static QRect quantizeSize(const QRect& requested, const QRect& lastRect, int handle,
                                            const QSize& minimum, const QSize& maximum);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QRect m_lastRect;
};
