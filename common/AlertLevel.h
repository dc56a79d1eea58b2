#pragma once
// The four alert types, as the device's alert lists, the alert setup and the
// event-log files know them (1 "Fault", 2 "Error", 3 "Warning",
// 4 "Information"), and the level each has in a log record's alertType: one
// bit, the fault the highest (8) and the information the lowest (1), so that
// a window filters records by a mask of levels.

#include <QString>
#include <QtGlobal>

// 8, 4, 2 or 1 for the types 1 to 4; 0 for any other.
[[nodiscard]] quint32 alertLevelOfType(quint32 type);
// The type of a single level bit; 0 for any other mask.
[[nodiscard]] quint32 alertTypeOfLevel(quint32 level);

// "Fault" to "Information" for 1 to 4, else empty; and back, 0 for a text that
// names no type.
[[nodiscard]] QString alertTypeText(int type);
[[nodiscard]] int alertTypeValue(const QString& text);
