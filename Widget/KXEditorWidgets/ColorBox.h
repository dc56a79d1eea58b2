#pragma once
// The colour box: a rectangle drawn either as a plain outline (optionally
// filled, optionally with rounded corners) or as a raised or sunken panel.
// A plain box takes frameColor, topLineWidth and lineType for its outline;
// a raised or sunken one is always filled with insideColor and draws its
// bevel in the toolkit's light and dark grey, 2 pixels wide, whatever those
// say. The other line widths and the right line colour do nothing here.
//
// Its window shape is what it draws: an unfilled plain box is an outline
// whose interior lets clicks through. Changing a box setting rebuilds the
// shape and repaints at once, visible or not.

#include "ColorFrame.h"

class KXEColorBox : public KXEColorFrame {
    Q_OBJECT
    Q_PROPERTY(BoxStyle boxStyle READ boxStyle WRITE setBoxStyle)
    Q_PROPERTY(bool roundCorner READ roundCorner WRITE setRoundCorner)
    Q_PROPERTY(int cornerCurve READ cornerCurve WRITE setCornerCurve)
    Q_DISABLE_COPY(KXEColorBox)

public:
    enum BoxStyle { Plain = 0, Raised = 1, Sunken = 2 };
    Q_ENUM(BoxStyle)

    explicit KXEColorBox(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] BoxStyle boxStyle() const { return m_boxStyle; }
    [[nodiscard]] bool roundCorner() const { return m_roundCorner; }
    // 0 small, 1 medium, 2 large; any other value gives square corners.
    [[nodiscard]] int cornerCurve() const { return m_cornerCurve; }

    // The roundness of the corners in percent of half the width and of half
    // the height (0 square to 99 fully round) for the current size; both 0
    // unless roundCorner is set.
    void calcCornerCurve(int& xRnd, int& yRnd) const;

public slots:
    virtual void setBoxStyle(BoxStyle style);
    virtual void setRoundCorner(bool flg);
    void openProperty() override;
    virtual void setCornerCurve(int curve);

protected:
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

    // The outline's thickness: 2 for a raised or sunken box, topLineWidth
    // for a plain one.
    [[nodiscard]] int outlineWidth() const;
    // The rectangle whose outline, drawn with a pen of outlineWidth, stays
    // inside the widget; in pixel coordinates, right and bottom included.
    [[nodiscard]] QRect outlineRect() const;

private:
    void paintPlain(QPainter& p, const QRect& r, int xRnd, int yRnd);
    void paintRoundBevel(QPainter& p, int xRnd, int yRnd);
    void paintBevel(QPainter& p);

    BoxStyle m_boxStyle = Plain;
    bool m_roundCorner = false;
    int m_cornerCurve = 1;
};
