#pragma once
// The resize handles of the selected controls of an editor window in edit
// mode: one transparent overlay per top-level window draws eight 7 x 7
// squares around every attached control, tracks the pointer over them and
// resizes the control on the editor's grid. Outside the squares the overlay's
// mask lets the form below take every click.
//
// Controls join with addResizeMarker and leave with removeResizeMarker;
// bound controls reach the same two through SelectFrameOverlay. The overlay
// goes with its last control and the registry of overlays with its last
// overlay. A control that is destroyed while attached is detached then.
//
// Where handle squares of two controls overlap, the control attached later
// wins: controls are kept in attach order, not in the order of their
// addresses, so the choice does not depend on where the allocator put them.
//
// A target control is expected to declare grid(QPoint&) and
// resizeEnd(QRect,QRect); the overlay relays its own signals through them
// while a drag runs. GUI thread only.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <array>

// The handles of one control, in top-level coordinates: top left, top
// centre, top right, centre left, centre right, bottom left, bottom centre,
// bottom right.
using HandleRects = std::array<QRect, 8>;

[[nodiscard]] HandleRects handleRectsFor(const QRect& geometry);

// The cursor over handle 0 to 7: diagonal at the corners, vertical at the top
// and bottom centres, horizontal at the sides.
[[nodiscard]] Qt::CursorShape handleCursor(int handle);

// The geometry a drag of handle 0 to 7 to p (in the coordinates of the
// target's parent) gives a target now at current: each edge the handle moves
// snaps to the grid, a left or top edge keeps the minimum size, and with
// keepAspect a corner handle makes the height follow the width in the
// proportion of start. Any other handle leaves current.
[[nodiscard]] QRect dragHandleGeometry(int handle, const QPoint& p, const QRect& current, const QRect& start,
                                       const QPoint& grid, const QSize& minimum, bool keepAspect);

class KXEResizeMarkerGroup : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXEResizeMarkerGroup)

public:
    explicit KXEResizeMarkerGroup(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEResizeMarkerGroup() override;

    void addWidget(QWidget* control);
    void removeWidget(QWidget* control);
    [[nodiscard]] bool isEmpty() const { return m_markers.isEmpty(); }
    [[nodiscard]] QList<QWidget*> widgets() const;
    [[nodiscard]] HandleRects handleRects(const QWidget* control) const;

    // The refresh timer's id, -1 when none runs. A refresh runs on the
    // second tick after the last request; a test steps it by sending
    // QTimerEvents of this id.
    [[nodiscard]] int refreshTimer() const { return m_timer; }

    // The registry's overlay of a top-level widget, or null.
    [[nodiscard]] static KXEResizeMarkerGroup* overlayOf(const QWidget* topLevel);
    [[nodiscard]] static bool registryExists();

signals:
    void getGridValue(QPoint& point);
    void resizeEnd(QRect oldRect, QRect newRect);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void updateMask();

private:
    struct Marker {
        QWidget* control;
        HandleRects rects;
    };

    void controlDestroyed(QObject* control);
    void scheduleRefresh(bool hide);
    void trackHandle(const QPoint& pos);
    void setHandleCursor(int handle);
    void recomputeHandles();
    [[nodiscard]] int indexOf(const QObject* control) const;
    void endDrag();

    QList<Marker> m_markers;
    int m_timer = -1;
    int m_countdown = 2;
    QWidget* m_target = nullptr;
    int m_handle = -1;
    QRect m_startGeometry;
    QPoint m_grid{1, 1};
    bool m_resizing = false;
};

// Installs a widget's shape. An empty region shows nothing and takes no
// clicks; Qt alone would read it as "no mask", the whole widget.
void setShapeMask(QWidget* widget, const QRegion& region);

// Attaches a control to the overlay of its top-level window, creating the
// registry and the overlay as needed.
void addResizeMarker(QWidget* control);
// Detaches it; deletes an overlay left empty and a registry left empty.
void removeResizeMarker(QWidget* control);
