#pragma once
// The colour ellipse: an ellipse inscribed in the widget, with an outline of
// topLineWidth in lineType and frameColor and an optional filling. Its
// window shape is exactly what it paints (ring or disc, dashed as the
// outline is) plus the selection frame. The other line widths and the right
// line colour have no effect here; the gradient properties are kept for
// forms that store them and do nothing.

#include "CustomColorFrame.h"

#include <QStringList>

class KXEColorEllipse : public CustomColorFrame {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(int paintStyle READ paintStyle WRITE setPaintStyle)
    Q_PROPERTY(int gradMode READ gradMode WRITE setGradMode)
    Q_PROPERTY(QColor gradColorStart READ gradColorStart WRITE setGradColorStart)
    Q_PROPERTY(QColor gradColorEnd READ gradColorEnd WRITE setGradColorEnd)
    Q_DISABLE_COPY(KXEColorEllipse)

public:
    explicit KXEColorEllipse(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] int paintStyle() const { return 0; }
    [[nodiscard]] int gradMode() const { return 0; }
    [[nodiscard]] QColor gradColorStart() const { return QColor(0, 0, 0); }
    [[nodiscard]] QColor gradColorEnd() const { return QColor(0, 0, 0); }
    [[nodiscard]] QObject* qObject() { return this; }

public slots:
    virtual void setPropertyStatus(const bool status);
    virtual void openProperty();
    void setPaintStyle(const int) {}
    void setGradMode(const int) {}
    void setGradColorStart(const QColor&) {}
    void setGradColorEnd(const QColor&) {}

signals:
    void prepareProperty();
    void propertiesChanged(QStringList list);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateMask() override;

private:
    // The ellipse's rectangle, inset by half the outline so that a thick
    // outline stays inside the widget.
    [[nodiscard]] QRect ellipseRect() const;
    // Filling, outline and selection frame, in the given colours: the real
    // ones for painting, color1 for the mask.
    void drawShape(QPainter* p, const QColor& fill, const QColor& outline, const QColor& selection);
};
