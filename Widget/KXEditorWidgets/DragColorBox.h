#pragma once
// The draggable box: a closed polygon of 3 to 8 vertices inside the widget,
// outlined with the frame pen (line type -1 draws no outline) and filled
// with nothing, the start colour or a two-colour gradient across the
// vertices' bounding rectangle. Its window shape is the polygon, filled or
// only its outline.
//
// The vertices are kept as n + 1 points, the last repeating the first, and
// change only through the marker, the stored polygonArray, a new vertex
// count from the dialog (a regular polygon for the current size) and the
// shift that keeps them inside after a wider outline; resizing the widget
// leaves them where they are. Forms store polygonArray as a list of "x,y"
// texts, which the box takes as points (polygonArrayValue).
//
// While it is selected in an editor window (type not 0, edit mode on) it
// owns a KXEBoxDragMarker over itself that works on the box's own polygon.

#include "BoxDragMarker.h"
#include "ColorBox.h"

#include <QColor>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QVariant>

class KXEDragColorBox : public KXEColorBox {
    Q_OBJECT
    // Held as a variant: a form stores the points as a string list, which
    // Qt's form loaders hand over unconverted (the toolkit has no conversion
    // between its own types to register); reading gives the QPolygon.
    Q_PROPERTY(QVariant polygonArray READ polygonArrayValue WRITE setPolygonArrayValue)
    Q_PROPERTY(int polygonForm READ polygonForm WRITE setPolygonNum)
    Q_PROPERTY(int cornerStyle READ cornerStyle WRITE setCornerStyle)
    Q_PROPERTY(int paintStyle READ paintStyle WRITE setPaintStyle)
    Q_PROPERTY(int gradateDirection READ gradateDirection WRITE setGradateDirection)
    Q_PROPERTY(QColor startGradColor READ startGradColor WRITE setStartGradColor)
    Q_PROPERTY(QColor endGradColor READ endGradColor WRITE setEndGradColor)
    Q_DISABLE_COPY(KXEDragColorBox)

public:
    static constexpr int kMinVertices = 3;
    static constexpr int kMaxVertices = 8;

    explicit KXEDragColorBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDragColorBox() override;

    [[nodiscard]] QPolygon polygonArray() const { return m_polygonArray; }
    [[nodiscard]] QVariant polygonArrayValue() const { return m_polygonArray; }
    // A QPolygon, or a string list of "x,y" texts; nothing for other values.
    void setPolygonArrayValue(const QVariant& value);
    [[nodiscard]] int polygonForm() const { return m_polygonForm; }
    // 0 miter, 1 bevel, 2 round; other values miter.
    [[nodiscard]] int cornerStyle() const { return m_cornerStyle; }
    // 0 none, 2 gradient, any other value solid in the start colour.
    [[nodiscard]] int paintStyle() const { return m_paintStyle; }
    // 0 top to bottom, other values left to right.
    [[nodiscard]] int gradateDirection() const { return m_gradateDirection; }
    [[nodiscard]] const QColor& startGradColor() const { return m_startGradColor; }
    [[nodiscard]] const QColor& endGradColor() const { return m_endGradColor; }
    // The vertex marker while selected in edit mode or after a dialog
    // rebuilt it, else null.
    [[nodiscard]] KXEBoxDragMarker* marker() const { return m_marker; }

public slots:
    // Stored only: the next mask update (every resize) shows them.
    virtual void setPolygonArray(QPolygon array);
    // A count outside 3 to 8 is refused. While hidden (a form being loaded)
    // only the number is stored; while shown the vertices become the
    // regular polygon and the marker is made anew.
    virtual void setPolygonNum(int polygon);
    virtual void setCornerStyle(int corner);
    virtual void setPaintStyle(int pStyle);
    virtual void setGradateDirection(int gradDirection);
    virtual void setStartGradColor(QColor startColor);
    virtual void setEndGradColor(QColor endColor);
    void openProperty() override;
    // The marker's report: the points become the vertices, the closing
    // point is set to the first again.
    virtual void positionChange(QPolygon array);
    void setDrawSelectFrame(const bool b) override;

protected:
    virtual void drawColorBox(QPainter* p, QPen pen, QBrush brush, QPolygon points);
    virtual void setArrayRect(QPolygon points, QRect& out);
    virtual void drawGradRect(QPainter* p, QRect rect, QColor start, QColor end, int direction);
    virtual void makeMarkerList();
    // The regular polygon of n vertices for the widget's size and outline.
    void defaultPointSet(int n);
    // Grows and shifts the widget and the vertices so that an outline of
    // lineWidth stays inside.
    void adjustGeometry(int lineWidth);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    [[nodiscard]] QPen outlinePen(const QColor& colour) const;
    void refreshIfVisible();

    QPointer<KXEBoxDragMarker> m_marker;
    int m_polygonForm = 3;
    QPolygon m_polygonArray;
    int m_cornerStyle = 0;
    int m_paintStyle = 0;
    int m_gradateDirection = 0;
    QColor m_startGradColor{0, 0, 0};
    QColor m_endGradColor{255, 255, 255};
    QPolygon m_drawArray;
};
