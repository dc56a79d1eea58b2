#pragma once
// Reading the value element of a .ui property: the element's tag names the
// value's type, its content holds the value. Both our own Qt 6 form format
// and the older tags that earlier editor forms carry are read.

#include "PointArrayTexts.h"

#include <QColor>
#include <QDomElement>
#include <QList>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <QVariant>

// The child elements of an element in document order, up to the first child
// node that is not an element: an XML comment or processing instruction ends
// the list, and what follows it is not read.
[[nodiscard]] QList<QDomElement> formChildElements(const QDomElement& element);

// The character data of the element's first child; empty without it.
[[nodiscard]] QString formElementText(const QDomElement& element);

// The value of a value element. defaultValue is used only by "font", whose
// children change only the members they name. For "string", comment receives
// the text of a "comment" element that directly follows the value element
// (older forms) or the value's own "comment" attribute; otherwise it is left
// as it was. An unknown tag gives an invalid value.
[[nodiscard]] QVariant readPropertyValue(const QDomElement& value, const QVariant& defaultValue, QString& comment);

// A colour from "red", "green" and "blue" children, each 0 when absent.
[[nodiscard]] QColor readColorElement(const QDomElement& element);
