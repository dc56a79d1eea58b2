#pragma once
// The catalogue of the graph plug-in: its five widget keys in their fixed
// order and what each builds. A key is the class name of its widget,
// compared exactly (case matters). The level and phase graphs are listed but
// not built yet: their keys build nothing (null).

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace GraphCatalogue {

// The group of every key in a form designer, shared with the widget plug-in.
inline constexpr char kGroup[] = "KXEditorWidgets";

[[nodiscard]] QStringList keys();
// The keys that build a widget, in catalogue order.
[[nodiscard]] QStringList builtKeys();
// A new graph of the key's class, child of parent and named name (null keeps
// the object name empty); null for any other key.
[[nodiscard]] QWidget* create(const QString& key, QWidget* parent, const char* name);
// The 22 x 22 icon offered for every key: a black-framed white rectangle.
[[nodiscard]] QIcon icon();

} // namespace GraphCatalogue
