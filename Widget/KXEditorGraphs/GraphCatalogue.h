#pragma once
// The catalogue of the graph plug-in: its five keys in their fixed order
// (CatalogueTable.h).

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace GraphCatalogue {

// The group of every key in a form designer, shared with the widget plug-in.
inline constexpr char kGroup[] = "KXEditorWidgets";

[[nodiscard]] QStringList keys();
[[nodiscard]] QStringList builtKeys();
// The size of a key's graph; invalid for a key that builds nothing.
[[nodiscard]] QSize defaultSize(const QString& key);
// A new graph of the key's class, child of parent and named name (null keeps
// the object name empty); null for any other key.
[[nodiscard]] QWidget* create(const QString& key, QWidget* parent, const char* name);
// The key's own icon in a form designer; null for a key not in the catalogue.
[[nodiscard]] QIcon icon(const QString& key);

} // namespace GraphCatalogue
