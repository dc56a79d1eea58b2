#pragma once
// The catalogue of the widget plug-in: the 84 widget keys in their fixed
// order, and what each key builds. A key is the class name of the widget it
// builds, compared exactly (case matters); the same text names the class in
// .ui forms and in the editor's per-class property tables.
//
// Keys whose class is not in the plug-in build nothing (null). Two keys,
// "KXEGroupLineVoltMeter" and "KXEGroupFanSpeedMeter", are listed but are
// never built.

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace WidgetCatalogue {

// The group that every key belongs to in a form designer.
inline constexpr char kGroup[] = "KXEditorWidgets";

// The 84 keys in catalogue order.
[[nodiscard]] QStringList keys();
// The keys that build a widget, in catalogue order: what a form designer is
// offered.
[[nodiscard]] QStringList builtKeys();
// The size a form designer gives a new widget of a key that builds one;
// invalid for any other key.
[[nodiscard]] QSize defaultSize(const QString& key);
// A new widget of the key's class, child of parent and named name (null
// keeps the object name empty); null for a key that builds nothing.
// Properties come afterwards, from the form and from the host.
[[nodiscard]] QWidget* create(const QString& key, QWidget* parent, const char* name);
// The key's own icon in a form designer; null for a key not in the catalogue.
[[nodiscard]] QIcon icon(const QString& key);

} // namespace WidgetCatalogue
