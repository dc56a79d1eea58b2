#pragma once
// Where the log windows keep their position and size: a child element of
// the main window's settings element, with "posX", "posY", "width" and
// "height".

#include <QDomElement>
#include <QString>

class QWidget;

void savePopupGeometry(const QWidget& window, const QDomElement& element, const QString& tag);
// Applies the stored geometry only when element has a child named tag.
void loadPopupGeometry(QWidget& window, const QDomElement& element, const QString& tag);
