#pragma once
// A buried form widget: one that an undoable delete, insert or conversion
// took away. It stays a child of its form, hidden, with this prefix in front
// of its object name; every part of the editor treats it as gone, and the
// form writer leaves it out.

#include <QLatin1String>
#include <QObject>
#include <QString>

inline constexpr QLatin1String kBuriedWidgetPrefix{"qt_dead_widget_"};

[[nodiscard]] inline bool isBuriedWidget(const QObject* object)
{
    return object && object->objectName().startsWith(kBuriedWidgetPrefix);
}
