#include "PopupGeometry.h"

#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QWidget>

void savePopupGeometry(const QWidget& window, const QDomElement& element, const QString& tag)
{
    QDomElement parent = element;
    WindowStateXml::writeGeometryElement(parent, tag, WindowPlacement::storedGeometry(&window));
}

void loadPopupGeometry(QWidget& window, const QDomElement& element, const QString& tag)
{
    // The reader answers true for a missing child; only a stored one moves
    // the window.
    if (element.firstChildElement(tag).isNull())
        return;
    QDomElement child = element;
    QRect rect = WindowPlacement::storedGeometry(&window);
    if (!WindowStateXml::readGeometryElement(child, tag, rect))
        return;
    WindowPlacement::setStoredGeometry(&window, rect);
}
