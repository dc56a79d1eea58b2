/*
 * Draws a picture strip with two buttons and turns a mouse press on either into a signal for the
 * host. The press handler, the painting and areaRect() share the same two rectangles, so the
 * clickable and the highlighted places agree. The pressed area is set only while the signal is
 * being handled.
 */
#include "LibraryArea.h"

#include "BitmapText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

const QSize kStripSize(173, 26);
// Covers x 45 to 104, the load button x 111 to 170; a press at x 107 falls in the gap and hits
// neither.
const QRect kStoreRect(45, 2, 60, 22);
const QRect kLoadRect(111, 2, 60, 22);

} // namespace

KXELibraryArea::KXELibraryArea(QWidget* parent, const char* name) : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setPixmap(loadCachedPixmap(QStringLiteral("LibraryArea.PNG")));
    // The picture's size whatever a form asks for: the buttons sit at fixed
    // places on it.
    setFixedSize(kStripSize);
}

KXELibraryArea::Area KXELibraryArea::areaAt(const QPoint& point)
{
    if (kStoreRect.contains(point))
        return StoreArea;
    if (kLoadRect.contains(point))
        return LoadArea;
    return NoArea;
}

QRect KXELibraryArea::areaRect(Area area)
{
    switch (area) {
    case StoreArea:
        return kStoreRect;
    case LoadArea:
        return kLoadRect;
    default:
        return {};
    }
}

void KXELibraryArea::resetStatus()
{
    m_pressedArea = NoArea;
    update();
}

void KXELibraryArea::mousePressEvent(QMouseEvent* e)
{
    const Area area = areaAt(e->position().toPoint());
    // Stops presses beside the buttons, and a second press on a button whose signal is still being
    // handled.
    if (area == m_pressedArea)
        return;
    m_pressedArea = area;
    // Only schedules the painting: the pressed picture appears once the host's menu or dialog runs
    // its own event loop inside the emit.
    update(areaRect(area));
    const QPoint global = e->globalPosition().toPoint();
    if (area == StoreArea)
        emit storeLibrary(global);
    else if (area == LoadArea)
        emit loadLibrary(global);
    m_pressedArea = NoArea;
    update();
}

void KXELibraryArea::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (m_pressedArea == NoArea)
        return;
    const bool store = m_pressedArea == StoreArea;
    QPainter p(this);
    p.drawPixmap(areaRect(Area(m_pressedArea)).topLeft(),
                 loadCachedPixmap(store ? QStringLiteral("StoreButtonOn.png") : QStringLiteral("LoadButtonOn.png")));
}
