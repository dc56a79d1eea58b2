#pragma once
// A point array in the Qt 6 form: a string list of "x,y" texts. Qt 6's form
// format has no point arrays, so they travel as a string list, which Qt
// Designer keeps as a dynamic property. A text without a number reads as 0
// for that coordinate.

#include <QPolygon>
#include <QStringList>

[[nodiscard]] QStringList pointArrayTexts(const QPolygon& points);
[[nodiscard]] QPolygon pointArrayFromTexts(const QStringList& texts);
