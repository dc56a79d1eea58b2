#pragma once
// KXELibraryArea: the fixed strip of an editor form from which the user
// stores the component's settings in a library or loads them from one. A
// press on the store or the load button asks the host with storeLibrary or
// loadLibrary and the pointer's global position; the button shows pressed
// while the host handles it (a menu or a dialog) and plain again after.
// GUI thread only.

#include <QLabel>
#include <QPoint>
#include <QRect>

class KXELibraryArea : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(KXELibraryArea)

public:
    enum Area { NoArea = -1, StoreArea = 1, LoadArea = 2 };

    explicit KXELibraryArea(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int pressedArea() const { return m_pressedArea; }
    // The button under the point, in the strip's coordinates.
    [[nodiscard]] static Area areaAt(const QPoint& point);
    [[nodiscard]] static QRect areaRect(Area area);

public slots:
    void resetStatus();

signals:
    void storeLibrary(QPoint globalPos);
    void loadLibrary(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int m_pressedArea = NoArea;
};
