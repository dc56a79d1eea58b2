#pragma once
// The base of the drawn shape controls: the settings every shape shares, the
// rectangular frame drawn from them, and the window shape that lets the
// controls behind a shape show through and take their own clicks. It also
// carries the edit-mode plumbing: the host's questions (answered through the
// reference argument before the emission returns, Part of the editor's
// contract), the one-pixel selection frame and the attachment to the resize
// overlay of the top-level window.
//
// Pixel rules are those of the old toolkit: Qt 6 draws a rectangle outline
// one pixel wider and taller, so outlines here are drawn one pixel smaller.

#include <QColor>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QBitmap;
class QPainter;

class CustomColorFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor frameColor READ frameColor WRITE setFrameColor)
    Q_PROPERTY(uint topLineWidth READ topLineWidth WRITE setTopLineWidth)
    Q_PROPERTY(uint bottomLineWidth READ bottomLineWidth WRITE setBottomLineWidth)
    Q_PROPERTY(uint leftLineWidth READ leftLineWidth WRITE setLeftLineWidth)
    Q_PROPERTY(uint rightLineWidth READ rightLineWidth WRITE setRightLineWidth)
    Q_PROPERTY(QString rightLineColor READ rightLineColor WRITE setRightLineColorStr)
    Q_PROPERTY(bool drawSelectFrame READ drawSelectFrame WRITE setDrawSelectFrame DESIGNABLE false)
    Q_PROPERTY(bool insideDense READ insideDense WRITE setInsideDense)
    Q_PROPERTY(QColor insideColor READ insideColor WRITE setInsideColor)
    Q_PROPERTY(LineType lineType READ lineType WRITE setLineType)
    Q_DISABLE_COPY(CustomColorFrame)

public:
    // A subclass that draws with it uses the pen style one above the value.
    // Fixed to int: the draggable box also keeps -1, no outline.
    enum LineType : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
    Q_ENUM(LineType)

    explicit CustomColorFrame(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QColor& frameColor() const { return m_frameColor; }
    [[nodiscard]] uint topLineWidth() const { return m_topLineWidth; }
    [[nodiscard]] uint bottomLineWidth() const { return m_bottomLineWidth; }
    [[nodiscard]] uint leftLineWidth() const { return m_leftLineWidth; }
    [[nodiscard]] uint rightLineWidth() const { return m_rightLineWidth; }
    [[nodiscard]] const QString& rightLineColor() const { return m_rightLineColor; }
    [[nodiscard]] bool drawSelectFrame() const { return m_drawSelectFrame; }
    [[nodiscard]] bool insideDense() const { return m_insideDense; }
    [[nodiscard]] const QColor& insideColor() const { return m_insideColor; }
    [[nodiscard]] LineType lineType() const { return m_lineType; }

public slots:
    virtual void setFrameColor(const QColor& color);
    virtual void setTopLineWidth(const uint width);
    virtual void setBottomLineWidth(const uint width);
    virtual void setLeftLineWidth(const uint width);
    virtual void setRightLineWidth(const uint width);
    virtual void setRightLineColorStr(const QString& color);
    virtual void setDrawSelectFrame(const bool draw);
    virtual void setInsideDense(const bool dense);
    virtual void setInsideColor(const QColor& color);
    virtual void setLineType(const LineType type);
    // Whether w is a control of the same class; nothing for a null result.
    virtual void widgetCategory(const QWidget* w, int type, bool* result);

signals:
    void grid(QPoint& point);
    void getEditorType(int& type);
    void resizeEnd(QRect oldRect, QRect newRect);
    void isEditMode(bool& editMode);

protected:
    // 0 when no host answers (with a debug text), else the host's answer.
    int getEditorType();
    // False when no host answers.
    bool askEditMode();
    // A double click opens the property dialog only on a selected control
    // while the host reports edit mode.
    [[nodiscard]] bool selectedInEditMode() { return m_drawSelectFrame && askEditMode(); }
    // For a shape with a marker of its own (the draggable line and box):
    // stores the selection and, unless the host's editor type is 0 (asked
    // with 1 preset, so that an unhosted shape counts as outside edit mode),
    // attaches the shape to the resize overlay while selected in edit mode
    // and detaches it otherwise, and with it the shape's own
    // marker, which make or drop builds or removes; then it redraws and
    // reshapes. Nothing happens when the selection stays as it is.
    void selectWithOwnMarker(bool draw, const std::function<void()>& make, const std::function<void()>& drop);

    // What the answer of a shape's property dialog changed: the property
    // names in the order applied, and whether the window shape must follow.
    struct ShapeChanges {
        QStringList names;
        bool maskNeeded = false;
    };
    // The size, outline and filling a shape's property dialog starts from.
    template <class Data>
    void readShapeData(Data& data) const
    {
        data.width = width();
        data.height = height();
        data.lineType = int(lineType());
        data.lineWidth = int(topLineWidth());
        data.frameColor = frameColor();
        data.insideDense = insideDense();
        data.insideColor = insideColor();
    }
    template <class Data>
    void applyShapeSize(const Data& data, ShapeChanges& changes)
    {
        const QSize newSize(data.widthChanged ? data.width : width(), data.heightChanged ? data.height : height());
        if (newSize == size())
            return;
        setGeometry(QRect(pos(), newSize));
        changes.names << QStringLiteral("size");
        changes.maskNeeded = true;
    }
    // dense: the filling to take where the dialog changed it.
    template <class Data>
    void applyShapeLineAndFill(const Data& data, bool dense, ShapeChanges& changes)
    {
        if (data.lineTypeChanged) {
            setLineType(LineType(data.lineType));
            changes.names << QStringLiteral("lineType");
            changes.maskNeeded = true;
        }
        if (data.lineWidthChanged) {
            setTopLineWidth(uint(data.lineWidth));
            changes.names << QStringLiteral("topLineWidth");
            changes.maskNeeded = true;
        }
        if (data.frameColorChanged) {
            setFrameColor(data.frameColor);
            changes.names << QStringLiteral("frameColor");
        }
        if (data.insideDenseChanged) {
            setInsideDense(dense);
            changes.names << QStringLiteral("insideDense");
            changes.maskNeeded = true;
        }
        if (data.insideColorChanged) {
            setInsideColor(data.insideColor);
            changes.names << QStringLiteral("insideColor");
        }
    }
    // Turns updates back on and reshapes where needed; true when anything
    // changed, for the caller to report and redraw.
    bool endShapeChanges(const ShapeChanges& changes);
    // The selection frame, in edit mode on a selected control: last in
    // painting with the selection colour, last in a mask with color1.
    void drawFrame(QPainter* painter, const QColor& color);
    // The colour of the right line: rightLineColor when it holds exactly
    // three decimal numbers, frameColor otherwise.
    [[nodiscard]] QColor rightLinePaintColor() const;

    // Every window shape of a shape control goes through these (QWidget's
    // setMask is not virtual). An empty region hides the whole control and
    // lets every click through: Qt would read it as "no mask".
    void setWindowRegion(const QRegion& region);
    void setWindowRegion(const QBitmap& bitmap);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    virtual void updateMask();

private:
    QColor m_frameColor{255, 255, 255};
    uint m_topLineWidth = 3;
    uint m_bottomLineWidth = 1;
    uint m_leftLineWidth = 1;
    uint m_rightLineWidth = 1;
    QString m_rightLineColor;
    bool m_drawSelectFrame = false;
    bool m_insideDense = false;
    QColor m_insideColor{0, 0, 0};
    LineType m_lineType = Solid;
};

// The selection colour of every shape control.
inline constexpr QRgb kSelectionRgb = 0xFFFF0080;
// The shapes' angles take pi as this constant, so that their pixels stay
// those of the stored forms' drawings.
inline constexpr double kShapePi = 3.141592;
