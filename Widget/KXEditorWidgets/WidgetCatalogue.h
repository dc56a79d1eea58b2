#pragma once
// The catalogue of the widget plug-in: the 83 widget keys in their fixed
// order, and what each key builds. A key is the class name of the widget it
// builds, compared exactly (case matters); the same text names the class in
// .ui forms and in the editor's per-class property tables.
//
// Keys whose class is not in the plug-in build nothing (null). Two keys,
// "KXEGroupLineVoltMeter" and "KXEGroupFanSpeedMeter", are listed but are
// never built.

#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace WidgetCatalogue {

// The group that every key belongs to in a form designer.
inline constexpr char kGroup[] = "KXEditorWidgets";

// The 83 keys in catalogue order.
[[nodiscard]] QStringList keys();
// A new widget of the key's class, child of parent and named name (null
// keeps the object name empty); null for a key that builds nothing.
// Properties come afterwards, from the form and from the host.
[[nodiscard]] QWidget* create(const QString& key, QWidget* parent, const char* name);
// The one icon offered for every key.
[[nodiscard]] QIcon icon();

} // namespace WidgetCatalogue
