#include "PopupGeometry.h"

#include "WindowStateXml.h"

#include <QWidget>

void savePopupGeometry(const QWidget& window, const QDomElement& element, const QString& tag)
{
    QDomElement parent = element;
    WindowStateXml::writeGeometryElement(parent, tag, QRect(window.pos(), window.size()));
}

void loadPopupGeometry(QWidget& window, const QDomElement& element, const QString& tag)
{
    // The reader answers true for a missing child; only a stored one moves
    // the window.
    if (element.firstChildElement(tag).isNull())
        return;
    QDomElement child = element;
    QRect rect = window.geometry();
    if (!WindowStateXml::readGeometryElement(child, tag, rect))
        return;
    window.resize(rect.size());
    window.move(rect.topLeft());
}
